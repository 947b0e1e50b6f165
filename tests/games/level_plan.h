// Playing recorded level solutions through the real game: which level sources exist, how many
// frames each recorded move takes in the level the game loaded, what the level clock shows at
// the win, and the script lines that play a level from its start screen to its won screen.
#pragma once

#include "level.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vorngames {

// One level source with a recorded solution.
struct LevelEntry {
    std::string path;    // assets/levels/<set>/<name>.lvl
    vornlv::Level level; // as parsed from the source
    int number = 0;      // level number (1-48, or 1-32 in the classic set)
    bool classic = false;
};

// The level sources of one set, sorted by number. Sources that do not parse are reported in
// `errors` (one line each) and left out.
std::vector<LevelEntry> level_sources(bool classic, std::vector<std::string>* errors);

// One recorded move as the game will play it.
struct MovePlan {
    char letter = '?';    // U, D, L or R
    int frames = 0;       // from the frame it is accepted to the next frame the player stands
    int pushes = 0;       // push steps it sets off
    int col = 0, row = 0; // where the player stands afterwards
};

// The level the game loaded (Map and MapData after init_maps) in the level tools' model.
vornlv::Level loaded_level();

// The moves of a level in the grid the game loaded, played one move at a time through the level
// tools' frame model. `error` is empty when the moves win the level
// exactly with the last move.
struct LevelPlan {
    std::vector<MovePlan> moves;
    std::string error;
    int play_frames = 0; // frames of play up to and including the winning frame
    int limit = 0;       // seconds on the level clock at the start
    int singles = 0;     // crumbling tiles at the start
    int doubles = 0;     // double crumbling tiles at the start
    int start_col = 0, start_row = 0;
    // Points the cleared tiles give: 1 per crumbling tile, 2 + 1 per double one.
    int tile_points() const { return singles + 3 * doubles; }
};
LevelPlan plan_loaded_level(const std::string& solution);

// Seconds the level clock loses from the first frame of play up to and including frame
// `last_frame` (0 = the first) when play starts at clock time t0: the first frame takes one
// second unless the clock is still in its first second, then every crossed second.
int seconds_lost(uint32_t t0, int last_frame);

// Script lines for one level: the level-start screen opens at `frame`; it is confirmed after
// `start_wait` frames, the moves are pressed one frame each, and the level-won screen is
// confirmed after `won_wait` frames. Returns the frame in which the next screen opens.
// `won_screen` receives the frame in which the level-won screen opens.
int level_script(const LevelPlan& plan, int frame, int start_wait, int won_wait, std::string& out,
                 int* won_screen = nullptr);

// The SDL key name of a move letter.
const char* move_key(char letter);

} // namespace vorngames
