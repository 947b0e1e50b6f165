// Vorn level tools: the solver. A depth-first search over (player cell, tiles still standing,
// double tiles still double) with a memo of the states already proven hopeless, pruned by a
// reachability test (every tile still standing must be reachable and leavable) and ordered so
// that moves into tight corners come first.
#pragma once

#include "level.h"

#include <cstdint>
#include <string>

namespace vornlv {

struct SolveOptions {
    uint64_t max_states = 20000000; // give up after expanding this many states
    double max_seconds = 60.0;      // or after this much time
};

struct SolveResult {
    bool solved = false;
    bool gave_up = false;   // stopped by a limit: the level may still be winnable
    std::string solution;   // the moves, one letter per step
    int pushes = 0;         // push steps the solution takes
    uint64_t states = 0;    // states expanded
    uint64_t dead_ends = 0; // states with no way on, or cut off by the reachability test
    uint64_t memo_hits = 0; // states met again after being proven hopeless
    double seconds = 0;
    std::string error; // a level the solver cannot handle
};

SolveResult solve(const Level& lv, const SolveOptions& opt = SolveOptions());

// Step model of the solver: plays `moves` from the start and tells whether they win. Used to
// cross-check the solver's model against the frame model.
struct StepResult {
    bool won = false;
    bool dead = false;   // fell off
    int illegal_at = -1; // index of a refused move
    int pushes = 0;
};
StepResult step_play(const Level& lv, const std::string& moves);

} // namespace vornlv
