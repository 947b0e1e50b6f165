// Vorn level tools: the rules of play.
#include "rules.h"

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
    switch (dir) {
    case UP:
        return cell - COLS;
    case DOWN:
        return cell + COLS;
    case LEFT:
        return cell - 1;
    case RIGHT:
        return cell + 1;
    default:
        return cell;
    }
}

int push_dir(int tile) {
    switch (tile) {
    case PUSH_UP:
        return UP;
    case PUSH_DOWN:
        return DOWN;
    case PUSH_LEFT:
        return LEFT;
    case PUSH_RIGHT:
        return RIGHT;
    default:
        return NONE;
    }
}

bool move_accepted(int from, int to, int dir) {
    switch (dir) {
    case UP:
        return (from == CRUMBLE || from == DOUBLE || from == FLOOR || from == VERTICAL ||
                from == PUSH_UP || from == TELEPORT) &&
               to != HORIZONTAL;
    case DOWN:
        return (from == CRUMBLE || from == DOUBLE || from == FLOOR || from == VERTICAL ||
                from == PUSH_DOWN || from == TELEPORT) &&
               to != HORIZONTAL;
    case LEFT:
        return from != VERTICAL && from != PUSH_UP && from != PUSH_DOWN && from != PUSH_RIGHT &&
               to != VERTICAL;
    case RIGHT:
        return from != VERTICAL && from != PUSH_UP && from != PUSH_DOWN && from != PUSH_LEFT &&
               to != VERTICAL;
    default:
        return false;
    }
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
    if (cell[c].tile == CRUMBLE || cell[c].tile == DOUBLE) cell[c].steps++;
}

void Play::arrive() {
    // One arrival teleports at most once, then a push tile may shove the player on.
    if (pos == level.warp1) {
        pos = level.warp2;
        teleports++;
    } else if (pos == level.warp2) {
        pos = level.warp1;
        teleports++;
    }
    int pd = push_dir(cell[pos].tile);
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
                if (cell[pos].steps == 1) cell[pos].steps = 2;
                pos = nb;
                moving = held;
                moves++;
                enter(pos);
                stand_time = 0;
                if (cell[pos].tile == CRUMBLE || cell[pos].tile == DOUBLE) {
                    if (++stand_time == 25) alarms++;
                }
                moved = true;
            }
        }
        if (!moved) {
            Cell& c = cell[pos];
            if (stand_time == 50) {
                if (c.tile == CRUMBLE) {
                    c.tile = HOLE;
                    c.steps = 0;
                    tiles_left--;
                    give_ways++;
                } else if (c.tile == DOUBLE) {
                    c.tile = CRUMBLE;
                    c.steps = 0;
                    give_ways++;
                }
                stand_time = 0;
            } else if (c.tile == CRUMBLE || c.tile == DOUBLE) {
                if (++stand_time == 25) alarms++;
            }
        }
    } else {
        move_step++;
        if (move_step == 5) arrive();
    }

    // Tile pass.
    for (int r = 1; r <= BOARD_ROWS; r++) {
        for (int c = 1; c <= BOARD_COLS; c++) {
            Cell& t = cell[cell_index(r, c)];
            if (t.tile == CRUMBLE && t.steps >= 2) {
                t.tile = HOLE;
                t.steps = 0;
                tiles_left--;
                score += 1;
            } else if (t.tile == DOUBLE && t.steps >= 2) {
                t.tile = CRUMBLE;
                t.steps = 0;
                score += 2;
            }
        }
    }

    if (moving == 0 && cell[pos].tile == HOLE) {
        outcome = FELL;
    } else if (moving == 0 && tiles_left == 0) {
        outcome = WON;
        score += 100 + time_left;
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
