// Vorn level tools: the design report. Figures that tell a level designer how a level plays:
// how many winning routes it has, how often the player has exactly one good move, the wrong
// turns that lead into dead ends and how late they fail, how much of it is solid slab, which
// other level has the most similar outline, how often a random walker wins, and the clock the
// recorded route leaves, played frame-perfect and at a person's pace.
#pragma once

#include "level.h"
#include "levelinfo.h"
#include "rules.h"
#include "solver.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vornlv {

struct ReportOptions {
    int walkers = 2000;             // random walks per level
    uint32_t seed = 20261214;       // of the walker (the same for every level)
    uint64_t route_cap = 1000;      // stop counting routes here
    uint64_t max_states = 10000;    // states each search for a way to win may expand
    uint64_t route_states = 200000; // states the route count may expand
    uint64_t trap_states = 5000;    // states the walk after each wrong turn may expand
    double seconds = 30.0;          // time the route count may take (a guard: the state limit
                                    // ends it long before on any machine)
};

// Winning move sequences from the start that never come back to a state they have been in.
struct RouteCount {
    uint64_t routes = 0;  // counted, at most the cap
    bool capped = false;  // routes reached the cap
    bool limited = false; // the state or time limit stopped the count: routes is a lower bound
    uint64_t states = 0;  // states expanded
};
RouteCount count_routes(const Level& lv, uint64_t cap, uint64_t max_states, double seconds);
// The same on a model that may already know which states are won or lost.
RouteCount count_routes(StepModel& m, uint64_t cap, uint64_t max_states, double seconds);

constexpr int LOOKAHEAD_MOVES = 3; // "several moves": a wrong turn that shows this late

// The moves along the recorded route: at how many of them exactly one move keeps the level
// winnable, and the wrong turns (accepted moves that do not drop the player at once but leave
// the level unwinnable) with the number of moves each can still be played afterwards.
struct RouteChoices {
    bool ok = false;           // the recorded route wins in the step model
    bool solver_route = false; // make_report used the solver's route: the recorded one fails
    std::string error;
    int stands = 0;              // moves of the recorded route
    int forced = 0;              // stands with exactly one move that keeps the level winnable
    int unknown = 0;             // alternatives the search could not decide (counted as winnable)
    std::vector<int> trap_moves; // per wrong turn: longest play after it before stuck or fall
    std::vector<std::string> trap_turns; // per wrong turn: "move 12: L instead of U"
    bool trap_limited = false;           // some of those lengths are only lower bounds
    // Look-ahead: for each wrong turn, the most moves that can still be made after it before
    // the loss shows (the solver's cut sees a tile stranded, or the player is stuck, falls or
    // runs out of time); a stand counts when its worst wrong turn shows LOOKAHEAD_MOVES or more
    // moves later.
    int lookahead = 0;              // stands that need looking ahead
    int lookahead_deepest = -1;     // the most moves before a wrong turn shows, -1 without traps
    std::string lookahead_turn;     // that wrong turn
    bool lookahead_limited = false; // some of the walks were cut short: lower bounds
    int traps() const { return (int)trap_moves.size(); }
    int fails_latest() const;   // the longest of trap_moves, -1 without traps
    int fails_earliest() const; // the shortest, -1 without traps
    double forced_share() const { return stands ? (double)forced / stands : 0; }
};
RouteChoices route_choices(const Level& lv, uint64_t max_states, uint64_t trap_states = 5000);
RouteChoices route_choices(StepModel& m, const Level& lv, uint64_t max_states,
                           uint64_t trap_states);

// Share of the tile cells (not holes) that lie inside a full 2 x 2 block of tiles.
struct Slab {
    int tiles = 0;
    int in_slab = 0;
    double share() const { return tiles ? (double)in_slab / tiles : 0; }
};
Slab slab(const Level& lv);

// The outline of a level (its tile cells) and the largest Jaccard overlap of two outlines
// over all shifts and the four mirrorings (none, left-right, top-bottom, both).
struct Outline {
    uint32_t row[BOARD_ROWS] = {}; // bit c-1 = column c is a tile
    int cells = 0;
};
Outline outline(const Level& lv);
double outline_overlap(const Outline& a, const Outline& b);

struct Twin {
    std::string name; // "" when there is no other level
    double overlap = 0;
};
// The level of `set` (other than one named like lv) whose outline overlaps lv's most.
Twin find_twin(const Level& lv, const std::vector<Level>& set);

// A random walker: at every stand picks uniformly among the accepted moves that do not drop
// it, and loses when none is left or the clock runs out.
struct Walker {
    int tries = 0;
    int wins = 0;
    double share() const { return tries ? (double)wins / tries : 0; }
};
Walker random_walker(const Level& lv, int tries, uint32_t seed);

struct Report {
    Level level;
    RouteCount routes;
    RouteChoices choices;
    Slab slab;
    Twin twin;
    Walker walker;
    RecordCheck record; // the recorded route and the clock it leaves
    HumanClock human;   // the clock the recorded route leaves at a person's pace
    double seconds = 0; // time taken
    double route_seconds = 0, choice_seconds = 0, walker_seconds = 0;
};
Report make_report(const Level& lv, const std::vector<Level>& set, const ReportOptions& opt);

std::string report_block(const Report& r);
std::string report_csv_header();
std::string report_csv_row(const Report& r);

} // namespace vornlv
