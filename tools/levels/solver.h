// Vorn level tools: the solver. One depth-first search over (player cell, tiles still
// standing, double tiles still double), pruned by a reachability test (every tile still
// standing must be reachable and leavable) and ordered so that moves onto crumbling tiles, and
// among them into tight corners, come first. The solver, the winnability test and the design
// report's walks over every path all run it, each with its own rule for the states it meets:
// the solver keeps every state met with the fewest moves it was reached in (met again in no
// fewer moves, it is skipped), the winnability test searches each state once and remembers
// which states are won or lost, the walks remember what they found below a state.
#pragma once

#include "level.h"

#include <cstdint>
#include <memory>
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
    uint64_t too_slow = 0;  // routes that cleared the board but not before the clock ran out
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

// The moves and push steps a route may take and still win before the clock runs out: the clock
// check's worst case (six frames a step, pushes included) leaves at least a second.
int clock_steps(const Level& lv);

// The step model as a board to explore move by move, for tools that look at more than one
// solution (the design report). A state is what the solver searches: the player's cell, the
// crumbling tiles still standing and the double tiles still double (bit k is the k-th
// crumbling or double tile in row-major order).
struct StepState {
    uint64_t present[2] = {0, 0};
    uint64_t dbl[2] = {0, 0};
    int pos = 0;
    bool operator==(const StepState& o) const {
        return pos == o.pos && present[0] == o.present[0] && present[1] == o.present[1] &&
               dbl[0] == o.dbl[0] && dbl[1] == o.dbl[1];
    }
};
struct StepStateHash {
    size_t operator()(const StepState& s) const;
};

enum StepOutcome {
    STEP_REFUSED = 0, // the move is not accepted (or its pushes would never end)
    STEP_FELL = 1,    // the player comes to rest over a hole
    STEP_MOVED = 2,   // the player stands again
};

// With `clock`, a route must also win within clock_steps(lv) moves and push steps: the searches
// then take the moves and push steps used so far (`used`) into account.
class StepModel {
  public:
    explicit StepModel(const Level& lv, bool clock = false);
    ~StepModel();
    StepModel(const StepModel&) = delete;
    StepModel& operator=(const StepModel&) = delete;

    bool ok() const; // false for a level the solver cannot handle
    const std::string& error() const;
    StepState start() const;
    // Plays move `dir` from s; `out` and `pushes` are set when the player stands again.
    StepOutcome play(const StepState& s, int dir, StepState& out, int* pushes = nullptr) const;
    bool won(const StepState& s) const { return !(s.present[0] | s.present[1]); }
    // The solver's cut: true when s can be proven hopeless without searching.
    bool hopeless(const StepState& s) const;
    // Can the level still be won from s, reached after `used` moves and push steps? 1 yes, 0 no,
    // -1 not known (the search expanded max_states states). Answers are remembered between
    // calls.
    int winnable(const StepState& s, uint64_t max_states = 2000000, int used = 0);
    // What earlier searches found about s without searching: 1 winnable, 0 lost, -1 not known.
    int known(const StepState& s, int used = 0) const;
    // Tells the model that s, reached after `used`, lies on a winning route.
    void note_winnable(const StepState& s, int used = 0);
    int budget() const;               // clock_steps(level) with the clock, else -1
    uint64_t states_searched() const; // states expanded by winnable() so far

    struct Impl;                          // the move graph and what the searches found
    Impl& impl() const { return *impl_; } // for the searches (solver.cpp)

  private:
    std::unique_ptr<Impl> impl_;
};

// Walks every path of states from a state that never comes back to a state on it, and folds
// what it finds: the number of winning paths (routes), or the length of the longest path
// (how long a lost position can still be played). A state's answer is remembered only when
// its walk met no state of the current path, because only then does the answer not depend on
// how the state was reached. A count leaves out the moves the model knows to lose and tries
// first those it knows to win. With the model's clock a path ends where the clock runs out,
// and a route counts only when it wins in time. `until_hopeless` ends a longest path also at
// a state the solver's cut finds lost (where the loss shows on the board).
class PathWalk {
  public:
    enum Mode { COUNT_WINS, LONGEST };
    PathWalk(StepModel& m, Mode mode, uint64_t cap, bool until_hopeless = false);
    ~PathWalk();
    PathWalk(const PathWalk&) = delete;
    PathWalk& operator=(const PathWalk&) = delete;

    // Starts a new walk from s, reached after `used` moves and push steps, with its own limits
    // (the remembered answers stay).
    uint64_t run(const StepState& s, uint64_t max_states, double seconds, int used = 0);
    bool stopped() const; // a limit was hit: the answer is a bound
    bool capped() const;  // the count reached the cap
    uint64_t expanded() const;

    struct Impl;

  private:
    std::unique_ptr<Impl> impl_;
};

} // namespace vornlv
