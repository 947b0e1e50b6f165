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

// Figures of the design report (report.h) as the table prints them; left empty, the table
// has no design columns.
struct TableDesign {
    std::string routes, forced, slab, twin, walker;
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
