// Vorn level tools: checks of recorded solutions, key timelines and the level table.
#pragma once

#include "level.h"
#include "rules.h"
#include "solver.h"

#include <string>
#include <utility>
#include <vector>

namespace vornlv {

// The level number of a level file name: "vorn-007" -> 7, "lev012" -> 12, 0 if none.
int level_number(const std::string& name);
bool is_classic(const std::string& name);

struct RecordCheck {
    bool ok = false;
    std::string summary;
    int moves = 0;
    int pushes = 0;
    int frames = 0; // frames of play up to the winning frame
    ClockCheck clock;
};
// Plays the moves through the frame model (at several clock phases) and the step model, and
// checks the clock margin the level's number asks for.
RecordCheck check_solution(const Level& lv, const std::string& moves);
RecordCheck check_recorded(const Level& lv);

// Rewrites the "solution:" line of a source file (adds one before "grid:" if it has none).
bool set_recorded_solution(const std::string& path, const std::string& moves, std::string& err);

// Frame of play (0 = the first frame after the level-start screen) in which each move of a
// solution must be held, with its key letter.
std::vector<std::pair<int, char>> key_timeline(const Level& lv, const std::string& moves);

// Key presses of a route, timed by the frame model: each key in the first frame the player
// stands again; at a person's pace the first after 8 s of looking at the board, then one every
// 0.4 s, or at the next stand if that comes later (pushes take the engine's time).
constexpr int HUMAN_LOOK_FRAMES = 240; // 8 s at 30 frames a second
constexpr int HUMAN_STEP_FRAMES = 12;  // 0.4 s: 2.5 steps a second
struct PressPlan {
    std::vector<int> frames; // frame of play (0 = the first) of each key pressed
    int end_frame = 0;       // frames of play until the attempt ends, or the player stands
                             // again after the last key
    int model_outcome = 0;   // how the model's attempt ended (RUNNING when the route ran out)
};
// With `clock` false the level clock never runs out (to measure how long a route takes).
PressPlan plan_presses(const Level& lv, const std::string& route, bool human, bool clock = true);

// The clock a route leaves at a person's pace (plan_presses with `human`), in the worst clock
// phase, counted as clock_check counts: the first frame takes a second, and the frames after it
// cross at most one second boundary more than their length in whole seconds.
struct HumanClock {
    bool won = false; // the route wins (the clock aside)
    int frames = 0;   // frames of play up to and including the winning frame
    int limit = 0;    // seconds on the level clock
    int left = 0;     // seconds left (negative: the clock runs out that much too early)
    double fraction() const { return limit ? (double)left / limit : 0; }
};
HumanClock human_clock(const Level& lv, const std::string& route);

// Figures of the design report (report.h) as the table prints them; left empty, the table
// has no design columns.
struct TableDesign {
    std::string routes, forced, slab, twin, walker, human, lookahead;
};

struct TableRow {
    Level level;
    SolveResult solve;
    RecordCheck record;
    TableDesign design;
};
// The level table in Markdown, with the design columns when the rows have them, and the idea.
std::string level_table(const std::vector<TableRow>& rows);

} // namespace vornlv
