// Vorn level tools: the rules of play, as a frame-by-frame model of one attempt and as the
// step model the solver searches with.
#pragma once

#include "level.h"

#include "game/play_rules.h"

#include <string>

namespace vornlv {

// Moves are the game's Move (game/play_rules.h): MOVE_NONE (standing), MOVE_UP .. MOVE_RIGHT.
char dir_char(int dir); // 'U', 'D', 'L', 'R' ('?' for anything else)
int char_dir(char ch);  // MOVE_UP..MOVE_RIGHT, MOVE_NONE for anything else
int neighbour(int cell, int dir);
int push_dir(int tile); // direction a push tile shoves in, MOVE_NONE for other tiles
// May a move chosen by the player leave a cell of code `from` towards a cell of code `to`?
bool move_accepted(int from, int to, int dir);

enum Outcome {
    RUNNING = rules::ATTEMPT_RUNS,
    WON = rules::ATTEMPT_WON,
    FELL = rules::ATTEMPT_FELL,
    TIME_UP = rules::ATTEMPT_TIME_UP,
};
const char* outcome_name(int outcome);

// One attempt, frame by frame, through the game's own frame step (rules::step): clock,
// movement, tile pass, end checks. The clock is the game's paced clock (platform/pacing.h),
// starting at start_ms in the first frame of play. The rules' state (the player's cell, the
// move under way, the standing count, the level clock, the tiles left) is the base class's.
struct Play : rules::Attempt {
    struct Cell {
        int tile;
        int steps;
    };
    explicit Play(const Level& lv, int start_ms = 1500);

    // Plays one frame with `held` the direction held (MOVE_NONE for no input).
    void frame(int held);
    bool standing() const { return moving == MOVE_NONE; }
    int ticks(int n) const;

    Level level;
    Cell cell[CELLS];
    int pos; // the player's cell, as an index (`at` in the base class)
    int start_ms;
    int frames = 0; // frames played
    int score = 0;
    int outcome = RUNNING;
    // Counters for tests and statistics.
    int moves = 0, pushes = 0, teleports = 0, alarms = 0, give_ways = 0;

  private:
    rules::LevelMarks marks_;
};

// Plays a move string through the frame model, each move chosen in the first frame the player
// stands. The result tells how the attempt ended.
struct Replay {
    int outcome = RUNNING; // WON when the moves win the level
    int frames = 0;        // frames up to and including the winning (or losing) frame
    int moves_done = 0;    // moves accepted
    int pushes = 0;        // push steps taken
    int time_left = 0;     // clock at the end
    int refused_at = -1;   // index of the first refused move, -1 if none
    std::string message;
};
Replay replay(const Level& lv, const std::string& moves, int start_ms = 1500);

// Seconds left on a level clock of `limit` seconds after `frames` frames of play, in the worst
// phase of the game's clock.
int worst_seconds_left(int limit, int frames);

// Clock check of a recorded solution: the seconds the player still has at the end in the
// worst clock phase, budgeting six frames for every step, pushes included.
struct ClockCheck {
    int limit = 0;         // seconds on the level clock
    int budget_frames = 0; // 6 x (moves + push steps)
    int worst_left = 0;    // seconds left in the worst case
    double fraction = 0;   // worst_left / limit
};
ClockCheck clock_check(const Level& lv, int moves, int pushes);
// The fraction of the clock a solution must leave: 40% on levels 1-16, 15% everywhere.
double required_fraction(int level_number);

} // namespace vornlv
