// Level grid and level files.
#pragma once
#include "game/play_rules.h" // TileCode and the rules on it

#include <string>

struct MapCell {
    int kind;    // kind read from the level file (1..5 meaningful)
    int variant; // variant read from the level file (1..2 meaningful)
    int start;   // 1 = the player's start cell
    int warp;    // 1 = a teleporter cell
    int tile;    // tile code used by the game rules; 0 = hole
    int steps;   // visit counter of a crumbling tile
};

constexpr int MAP_ROWS = rules::GRID_ROWS; // 12 rows of board plus a border row above and below
constexpr int MAP_COLS = rules::GRID_COLS; // 20 columns of board plus a border column each side
constexpr int LEVEL_FILE_SIZE = 12 * 20 * 16;

// Map[row][column]; the board is rows 1..12, columns 1..20; the border stays holes.
extern MapCell Map[MAP_ROWS][MAP_COLS];

struct MapDataRecord {
    int start_x, start_y; // column and row of the start cell
    int warp1_x, warp1_y; // first teleporter cell (0 if none)
    int warp2_x, warp2_y; // second teleporter cell (0 if none)
    int time_left;        // seconds on the level clock
    int tiles_left;       // crumbling tiles still to clear
};
extern MapDataRecord MapData;

// Empties the grid, reads the level and derives MapData. Non-zero when the level was read.
int init_maps(int level, int classic);
// The member name of a level: "vorn-NNN.vlf", or "levNNN.vlf" for the classic levels 1 to 32.
std::string level_member_name(int level, int classic);
// Why a level cannot be played ("no level vorn-003.vlf in PATH", "... is empty", "... is
// short (N of 3840 bytes)", "... is damaged"), or "" when its member is whole.
std::string level_member_problem(int level, int classic);
// Reads the level member into the emptied grid. 1 on success, 0 when it cannot be loaded.
int LoadLevel(int level, int classic);
// Fills the already-emptied grid from a level file's bytes (shorter data leaves the missing
// cells empty). Used by LoadLevel; the tests also feed it level files directly.
void parse_level(const unsigned char* data, int size);
