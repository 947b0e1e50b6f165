// Vorn level tools: the rules of play.
#include "rules.h"

#include "game/play_rules.h"
#include "platform/pacing.h"

namespace vornlv {

char dir_char(int dir) {
    switch (dir) {
    case MOVE_UP:
        return 'U';
    case MOVE_DOWN:
        return 'D';
    case MOVE_LEFT:
        return 'L';
    case MOVE_RIGHT:
        return 'R';
    default:
        return '?';
    }
}

int char_dir(char ch) {
    switch (ch) {
    case 'U':
        return MOVE_UP;
    case 'D':
        return MOVE_DOWN;
    case 'L':
        return MOVE_LEFT;
    case 'R':
        return MOVE_RIGHT;
    default:
        return MOVE_NONE;
    }
}

// Cells are numbered row by row with COLS to a row, so a vertical step shifts the index by a whole
// row and a horizontal step by one; the result is not bounds-checked.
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

// Every cell starts with its level tile and a step count of zero; the start cell and both pads are
// also kept as column and row pairs for rules::step.
Play::Play(const Level& lv, int start) : level(lv), start_ms(start) {
    for (int i = 0; i < CELLS; i++)
        cell[i] = Cell{lv.tile[i], 0};
    pos = lv.start_cell;
    marks_.start = {cell_col(lv.start_cell), cell_row(lv.start_cell)};
    marks_.pad1 = {cell_col(lv.warp1), cell_row(lv.warp1)};
    marks_.pad2 = {cell_col(lv.warp2), cell_row(lv.warp2)};
    at = marks_.start;
    tiles_left = lv.crumbling();
    time_left = lv.time_limit();
}

// Paced clock time of frame n, offset by start_ms; frame() divides it by 1000 to hand rules::step
// the whole second it is in.
int Play::ticks(int n) const {
    return start_ms + static_cast<int>(paced_ms(n));
}

// An ended attempt stays frozen. Win points are added after the step, so they use the clock as
// this frame left it, and pos is re-derived from the base class's `at`.
void Play::frame(int held) {
    if (outcome != RUNNING) return;
    rules::FrameInput in;
    in.move = held;
    in.second = static_cast<unsigned>(ticks(frames) / 1000);
    const rules::FrameEvents events = rules::step(cell, *this, marks_, in);
    for (const rules::Event& e : events) {
        switch (e.kind) {
        case rules::EVENT_WALK:
            moves++;
            break;
        case rules::EVENT_PUSH:
            pushes++;
            break;
        case rules::EVENT_TELEPORT:
            teleports++;
            break;
        case rules::EVENT_ALARM:
            alarms++;
            break;
        case rules::EVENT_GIVE_WAY:
            give_ways++;
            break;
        case rules::EVENT_TILE_PASS:
            score += rules::tile_pass_points(e.detail);
            break;
        default:
            break;
        }
    }
    outcome = events.outcome;
    if (outcome == WON) score += rules::win_points(time_left);
    pos = cell_index(at.row, at.column);
    frames++;
}

Replay replay(const Level& lv, const std::string& moves, int start_ms) {
    Replay r;
    Play p(lv, start_ms);
    // Each move is held for exactly one frame. If the walk counter did not rise, the move was
    // refused and the replay stops there.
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
        // Frames with no input are played until the player stands again, so the next move is taken
        // in the first standing frame.
        while (p.outcome == RUNNING && !p.standing())
            p.frame(MOVE_NONE);
    }
    r.outcome = p.outcome;
    r.frames = p.frames;
    r.moves_done = p.moves;
    r.pushes = p.pushes;
    r.time_left = p.time_left;
    // A refusal message is kept. A clean win with every move used leaves the message empty;
    // otherwise it reports an early win, moves that ran out with tiles still left, or a fall or
    // timeout.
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

int worst_seconds_left(int limit, int frames) {
    // The first frame takes a second; the frames after it cross at most one second boundary
    // more than their length in whole seconds, counted up to the last frame of the pacing
    // group the last frame falls in.
    const int last = frames > 0 ? frames - 1 : 0;
    // Rounds up to the last frame of the pacing group that holds the last frame. With groups of 4
    // frames, for instance, 10 frames give last 9 and group_end 11.
    const int group_end = last / PACE_GROUP_FRAMES * PACE_GROUP_FRAMES + PACE_GROUP_FRAMES - 1;
    const int elapsed_ms = static_cast<int>(paced_ms(group_end));
    // For example, limit 60 with elapsed_ms 2500 gives 60 - 1 - (2 + 1) = 56 seconds.
    return limit - 1 - (elapsed_ms / 1000 + 1);
}

ClockCheck clock_check(const Level& lv, int moves, int pushes) {
    ClockCheck c;
    c.limit = lv.time_limit();
    c.budget_frames = 6 * (moves + pushes);
    c.worst_left = worst_seconds_left(c.limit, c.budget_frames);
    // A zero limit gives a fraction of 0 instead of dividing by zero.
    c.fraction = c.limit > 0 ? (double)c.worst_left / c.limit : 0;
    return c;
}

// Numbers outside 1 to 16, including 0 or negative ones, fall into the 0.15 case.
double required_fraction(int level_number) {
    return level_number >= 1 && level_number <= 16 ? 0.40 : 0.15;
}

} // namespace vornlv
