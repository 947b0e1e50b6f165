// Vorn level tools: the rules of play.
#include "rules.h"

#include "game/play_rules.h"

namespace vornlv {

char dir_char(int dir) {
    switch (dir) {
    case UP:
        return 'U';
    case DOWN:
        return 'D';
    case LEFT:
        return 'L';
    case RIGHT:
        return 'R';
    default:
        return '?';
    }
}

int char_dir(char ch) {
    switch (ch) {
    case 'U':
        return UP;
    case 'D':
        return DOWN;
    case 'L':
        return LEFT;
    case 'R':
        return RIGHT;
    default:
        return NONE;
    }
}

int neighbour(int cell, int dir) {
    return cell + rules::move_dy(dir) * COLS + rules::move_dx(dir);
}

int push_dir(int tile) {
    return rules::push_move(tile);
}

bool move_accepted(int from, int to, int dir) {
    return rules::move_accepted(dir, from, to);
}

const char* outcome_name(int outcome) {
    switch (outcome) {
    case RUNNING:
        return "running";
    case WON:
        return "won";
    case FELL:
        return "fell off";
    case TIME_UP:
        return "time up";
    default:
        return "?";
    }
}

Play::Play(const Level& lv, int start) : level(lv), start_ms(start) {
    for (int i = 0; i < CELLS; i++)
        cell[i] = Cell{lv.tile[i], 0};
    pos = lv.start_cell;
    tiles_left = lv.crumbling();
    time_left = lv.time_limit();
}

int Play::ticks(int n) const {
    static const int within[3] = {0, 34, 68};
    return start_ms + (n / 3) * 100 + within[n % 3];
}

void Play::enter(int c) {
    cell[c].steps = rules::steps_after_entering(cell[c].tile, cell[c].steps);
}

bool Play::change(int c, int how) {
    if (how == rules::TILE_VANISHES) {
        cell[c].tile = HOLE;
        tiles_left--;
    } else if (how == rules::TILE_TURNS_SINGLE) {
        cell[c].tile = CRUMBLE;
    } else {
        return false;
    }
    cell[c].steps = 0;
    return true;
}

void Play::arrive() {
    // One arrival teleports at most once, then a push tile may shove the player on.
    if (rules::teleport(pos, level.warp1, level.warp2)) teleports++;
    const int pd = rules::push_move(cell[pos].tile);
    if (pd != NONE) {
        pos = neighbour(pos, pd);
        pushes++;
        enter(pos);
        stand_time = 0;
        moving = pd;
        move_step = 0;
    } else {
        moving = 0;
        move_step = 0;
    }
}

void Play::frame(int held) {
    if (outcome != RUNNING) return;
    int second = ticks(frames) / 1000;
    if (second != last_second) time_left--;

    if (moving == 0) {
        bool moved = false;
        if (held != NONE) {
            int nb = neighbour(pos, held);
            if (move_accepted(cell[pos].tile, cell[nb].tile, held)) {
                cell[pos].steps = rules::steps_after_leaving(cell[pos].steps);
                pos = nb;
                moving = held;
                moves++;
                enter(pos);
                stand_time = rules::stand(cell[pos].tile, 0).stand_time;
                moved = true;
            }
        }
        if (!moved) {
            const rules::Standing st = rules::stand(cell[pos].tile, stand_time);
            stand_time = st.stand_time;
            if (st.alarm) alarms++;
            if (st.give_way && change(pos, rules::give_way(cell[pos].tile))) give_ways++;
        }
    } else {
        move_step++;
        if (move_step == rules::TRAVEL_FRAMES) arrive();
    }

    // Tile pass.
    for (int r = 1; r <= BOARD_ROWS; r++) {
        for (int c = 1; c <= BOARD_COLS; c++) {
            const int i = cell_index(r, c);
            const rules::TileChange ch = rules::tile_pass(cell[i].tile, cell[i].steps);
            if (change(i, ch))
                score += ch == rules::TILE_VANISHES ? rules::POINTS_VANISH : rules::POINTS_SINGLE;
        }
    }

    if (moving == 0 && cell[pos].tile == HOLE) {
        outcome = FELL;
    } else if (moving == 0 && tiles_left == 0) {
        outcome = WON;
        score += rules::POINTS_WIN + time_left;
    } else if (time_left <= 0) {
        outcome = TIME_UP;
    }
    last_second = second;
    frames++;
}

Replay replay(const Level& lv, const std::string& moves, int start_ms) {
    Replay r;
    Play p(lv, start_ms);
    for (size_t i = 0; i < moves.size() && p.outcome == RUNNING; i++) {
        int d = char_dir(moves[i]);
        int before = p.moves;
        p.frame(d);
        if (p.moves == before) {
            r.refused_at = (int)i;
            r.message =
                "move " + std::to_string(i + 1) + " (" + std::string(1, moves[i]) + ") is refused";
            break;
        }
        while (p.outcome == RUNNING && !p.standing())
            p.frame(NONE);
    }
    r.outcome = p.outcome;
    r.frames = p.frames;
    r.moves_done = p.moves;
    r.pushes = p.pushes;
    r.time_left = p.time_left;
    if (r.message.empty()) {
        if (p.outcome == WON && p.moves < (int)moves.size())
            r.message = "won after " + std::to_string(p.moves) + " of " +
                        std::to_string(moves.size()) + " moves";
        else if (p.outcome == RUNNING)
            r.message = "the moves end with " + std::to_string(p.tiles_left) + " tiles left";
        else if (p.outcome != WON)
            r.message = std::string(outcome_name(p.outcome)) + " after " + std::to_string(p.moves) +
                        " moves";
    }
    return r;
}

ClockCheck clock_check(const Level& lv, int moves, int pushes) {
    ClockCheck c;
    c.limit = lv.time_limit();
    c.budget_frames = 6 * (moves + pushes);
    // The first frame takes a second; the frames after it cross at most one second boundary
    // more than their length in whole seconds.
    int last = c.budget_frames > 0 ? c.budget_frames - 1 : 0;
    int elapsed_ms = (last / 3) * 100 + 68;
    c.worst_left = c.limit - 1 - (elapsed_ms / 1000 + 1);
    c.fraction = c.limit > 0 ? (double)c.worst_left / c.limit : 0;
    return c;
}

double required_fraction(int level_number) {
    return level_number >= 1 && level_number <= 16 ? 0.40 : 0.15;
}

} // namespace vornlv
