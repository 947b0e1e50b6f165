// Recorded level solutions turned into frame-exact input for the real game.
#include "level_plan.h"

#include "levelinfo.h"
#include "rules.h"

#include "game/map_data.h"
#include "game/play_rules.h"
#include "platform/pacing.h"

#include <algorithm>
#include <cstdio>
#include <sstream>

namespace vorngames {

namespace {

// Formats a message into a 200-byte buffer; snprintf cuts longer text short and still ends it with
// NUL, so the returned string is at most 199 characters.
template <class... Args> std::string describe(const char* fmt, Args... args) {
    char buf[200];
    std::snprintf(buf, sizeof buf, fmt, args...);
    return buf;
}

} // namespace

// Reads every source of one set below VORN_SOURCE_DIR; a source that fails to parse or has no
// usable level number is reported in `errors` when given, and is dropped either way.
std::vector<LevelEntry> level_sources(bool classic, std::vector<std::string>* errors) {
    const std::string dir = std::string(VORN_SOURCE_DIR) +
                            (classic ? "/assets/levels/classic" : "/assets/levels/normal");
    std::vector<LevelEntry> out;
    for (const std::string& path : vornlv::list_sources(dir)) {
        LevelEntry e;
        e.path = path;
        std::string err;
        if (!vornlv::load_source(path, e.level, err)) {
            if (errors) errors->push_back(path + ": " + err);
            continue;
        }
        if (e.level.name.empty()) {
            const size_t slash = path.find_last_of('/');
            // A nameless level takes its file name minus the four-character extension: for
            // "a/L07.lvl" (size 9, slash 1) this is substr(2, 3), "L07". Without a slash, npos + 1
            // wraps to 0 and the length to size - 4.
            e.level.name = path.substr(slash + 1, path.size() - slash - 5);
        }
        e.number = vornlv::level_number(e.level.name);
        e.classic = classic;
        // Normal levels run 1..48 and classic ones 1..32; any number outside that range is
        // refused.
        if (e.number < 1 || e.number > (classic ? 32 : 48)) {
            if (errors)
                errors->push_back(path + ": no level number in 1.." + (classic ? "32" : "48"));
            continue;
        }
        out.push_back(std::move(e));
    }
    std::sort(out.begin(), out.end(),
              [](const LevelEntry& a, const LevelEntry& b) { return a.number < b.number; });
    return out;
}

vornlv::Level loaded_level() {
    // Both models must share one grid so that cell_index addresses the same cell in Map and in the
    // tools' arrays. Positions pass row (y) first, then column (x).
    static_assert(vornlv::ROWS == MAP_ROWS && vornlv::COLS == MAP_COLS, "one grid layout");
    vornlv::Level lv;
    for (int r = 0; r < MAP_ROWS; ++r) {
        for (int c = 0; c < MAP_COLS; ++c) {
            const int i = vornlv::cell_index(r, c);
            lv.tile[i] = static_cast<uint8_t>(Map[r][c].tile);
            lv.warp[i] = static_cast<uint8_t>(Map[r][c].warp);
            lv.start[i] = static_cast<uint8_t>(Map[r][c].start);
        }
    }
    lv.start_cell = vornlv::cell_index(MapData.start_y, MapData.start_x);
    lv.warp1 = vornlv::cell_index(MapData.warp1_y, MapData.warp1_x);
    lv.warp2 = vornlv::cell_index(MapData.warp2_y, MapData.warp2_x);
    return lv;
}

LevelPlan plan_loaded_level(const std::string& solution) {
    LevelPlan plan;
    for (int r = 0; r < MAP_ROWS; ++r) {
        for (int c = 0; c < MAP_COLS; ++c) {
            if (Map[r][c].tile == TILE_CRUMBLE) plan.singles++;
            if (Map[r][c].tile == TILE_DOUBLE) plan.doubles++;
        }
    }
    plan.start_col = MapData.start_x;
    plan.start_row = MapData.start_y;
    plan.limit = MapData.time_left;
    // The clock counter and the grid must agree before any move is tried, or the frame model would
    // be judged against a different level.
    if (MapData.tiles_left != plan.singles + plan.doubles) {
        plan.error = "the loaded level counts " + std::to_string(MapData.tiles_left) +
                     " tiles to clear, the grid holds " +
                     std::to_string(plan.singles + plan.doubles);
        return plan;
    }
    if (solution.empty()) {
        plan.error = "no recorded solution";
        return plan;
    }

    // The moves are played through the level tools' frame model, each pressed in the first
    // frame the player stands.
    vornlv::Play play(loaded_level());
    // No move with its pushes takes longer than one push over every cell, four times.
    const int longest_move = 6 + 4 * vornlv::CELLS * rules::TRAVEL_FRAMES;
    for (size_t i = 0; i < solution.size(); ++i) {
        const int n = static_cast<int>(i) + 1;
        MovePlan m;
        m.letter = solution[i];
        const int move = vornlv::char_dir(m.letter);
        if (move == MOVE_NONE) {
            plan.error = describe("move %d: '%c' is not a move", n, m.letter);
            return plan;
        }
        if (play.outcome == vornlv::WON) {
            plan.error = describe(
                "the level is won after move %d already; move %d (%c) and %d more are left over",
                n - 1, n, m.letter, static_cast<int>(solution.size() - i - 1));
            return plan;
        }
        // These counters are taken before the move so that the frames, moves and pushes it adds
        // can be measured.
        const int first_frame = play.frames;
        const int moves_before = play.moves;
        const int pushes_before = play.pushes;
        play.frame(move);
        // The frame model counts a move only when it accepts it, so an unchanged count means the
        // direction was refused.
        if (play.moves == moves_before) {
            plan.error = describe("move %d (%c) is refused at column %d, row %d", n, m.letter,
                                  vornlv::cell_col(play.pos), vornlv::cell_row(play.pos));
            return plan;
        }
        // Idle frames run until the player stands again or play stops. A win, a fall or time
        // running out leaves RUNNING.
        while (play.outcome == vornlv::RUNNING && !play.standing()) {
            if (play.frames - first_frame > longest_move) {
                plan.error =
                    describe("move %d (%c) starts a push loop that never ends", n, m.letter);
                return plan;
            }
            play.frame(MOVE_NONE);
        }
        m.col = vornlv::cell_col(play.pos);
        m.row = vornlv::cell_row(play.pos);
        if (play.outcome == vornlv::FELL) {
            plan.error = describe("move %d (%c) ends over a hole at column %d, row %d", n, m.letter,
                                  m.col, m.row);
            return plan;
        }
        if (play.outcome == vornlv::TIME_UP) {
            plan.error = describe("the clock runs out during move %d (%c)", n, m.letter);
            return plan;
        }
        // The count includes the accepting frame, so the next move falls in frame first_frame +
        // frames, the first standing frame; level_script relies on this.
        m.frames = play.frames - first_frame;
        m.pushes = play.pushes - pushes_before;
        plan.play_frames += m.frames;
        plan.moves.push_back(m);
    }
    // A win before the last move is caught at the next letter; this catches moves that run out
    // while tiles are still left.
    if (play.tiles_left != 0)
        plan.error =
            "the moves leave " + std::to_string(play.tiles_left) + " crumbling tiles on the board";
    return plan;
}

// Counts each change of whole second across frames 0..last_frame. `previous` starts at 0, so frame
// 0 counts unless it is still in second 0. If frame 0 reads 1968 ms, it is in second 1 and counts
// one; a later frame reaching 2000 ms counts another.
int seconds_lost(uint32_t t0, int last_frame) {
    int lost = 0;
    uint32_t previous = 0;
    for (int k = 0; k <= last_frame; ++k) {
        const uint32_t second = (t0 + paced_ms(k)) / 1000;
        if (second != previous) ++lost;
        previous = second;
    }
    return lost;
}

// Any letter other than U, D, L or R gives "?".
const char* move_key(char letter) {
    switch (letter) {
    case 'U':
        return "up";
    case 'D':
        return "down";
    case 'L':
        return "left";
    case 'R':
        return "right";
    default:
        return "?";
    }
}

// With frame 0 and start_wait 58, return is pressed in frame 58 and the first move in 59. Moves of
// 6 and 11 frames are pressed in 59 and 65, and the won screen opens in 76. With won_wait 2 it is
// confirmed in 78, and 79 is returned.
int level_script(const LevelPlan& plan, int frame, int start_wait, int won_wait, std::string& out,
                 int* won_screen) {
    std::ostringstream s;
    s << frame + start_wait << " press return\n";
    int f = frame + start_wait + 1; // the first frame of play
    for (const MovePlan& m : plan.moves) {
        s << f << " press " << move_key(m.letter) << "\n";
        f += m.frames;
    }
    // The last move arrives in frame f - 1, which opens the level-won screen.
    if (won_screen) *won_screen = f;
    s << f + won_wait << " press return\n";
    out += s.str();
    return f + won_wait + 1;
}

} // namespace vorngames
