// Vorn level tools: the level grid as the tools see it, the source format and the level files.
//
// A level source (assets/levels/<set>/<name>.lvl) is a small text file:
//
//   # comment lines start with '#'
//   title: First Steps
//   idea: one sentence: what the player must discover
//   solution: RRDDLLUU           (the recorded winning moves, one letter U/D/L/R per step)
//   grid:
//   12 lines of exactly 20 characters, one per board row, top to bottom
//
// Legend of the grid characters (tile codes in brackets):
//   .  hole (0)                   o  crumbling tile (1)        O  double crumbling tile (2)
//   #  floor (3)                  |  vertical-only tile (4)    -  horizontal-only tile (5)
//   ^  push-up tile (6)           v  push-down tile (7)        <  push-left tile (8)
//   >  push-right tile (9)        T  teleporter pad (10)       S  start cell (floor, start flag)
//
// A level has exactly one S and either no T or exactly two (the pair of teleporters).
#pragma once

#include "game/play_rules.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace vornlv {

constexpr int ROWS = rules::GRID_ROWS; // board rows 1..12 plus a border row above and below
constexpr int COLS = rules::GRID_COLS; // board columns 1..20 plus a border column each side
constexpr int BOARD_ROWS = rules::BOARD_ROWS;
constexpr int BOARD_COLS = rules::BOARD_COLS;
constexpr int CELLS = ROWS * COLS;
constexpr int FILE_SIZE = BOARD_ROWS * BOARD_COLS * 16; // 3840 bytes

// Tile codes are the game's TileCode (game/play_rules.h), moves its Move.

inline int cell_index(int row, int col) {
    return row * COLS + col;
}
inline int cell_row(int idx) {
    return idx / COLS;
}
inline int cell_col(int idx) {
    return idx % COLS;
}

// The grid of one level, with everything the rules need.
struct Level {
    std::string name;                   // base name of the level file, e.g. "vorn-001"
    std::string title;                  // the designer's title
    std::string idea;                   // the one idea the level is built around ("" if none)
    std::string solution;               // recorded moves ("" when none is recorded)
    std::array<uint8_t, CELLS> tile{};  // tile code per cell; the border stays 0
    std::array<uint8_t, CELLS> warp{};  // 1 = teleporter cell
    std::array<uint8_t, CELLS> start{}; // 1 = start cell (as marked in the file)
    int start_cell = 0;                 // index of the start cell (the last one marked, row-major)
    int warp1 = 0;                      // first teleporter cell in row-major order (0 = none)
    int warp2 = 0;                      // second teleporter cell (0 = none)

    int count(int code) const;
    int crumbling() const { return count(TILE_CRUMBLE) + count(TILE_DOUBLE); }
    // clamp(crumbling tiles, 20, 99): the level clock in seconds
    int time_limit() const;
    // Recomputes start_cell, warp1 and warp2 from the flags.
    void derive();
};

// Character of a tile code in the source grid, and back (-1 for unknown characters).
char tile_char(int code);
int char_tile(char ch);

// Parses a level source. On failure returns false and sets err (with the line number).
bool parse_source(const std::string& text, Level& out, std::string& err);
bool load_source(const std::string& path, Level& out, std::string& err);
// The source text of a level (used to rewrite the solution line).
std::string grid_text(const Level& lv);
// Checks the design rules: exactly one start, zero or two teleporters, start on the board.
bool check_level(const Level& lv, std::string& err);
// Loads a source and checks it, as every level tool does first; on failure prints
// "path: reason" to `errors` and returns false.
bool load_checked(const std::string& path, Level& out, std::FILE* errors);

// Encodes the 3840-byte level file; decodes one the way the game's loader reads it.
std::vector<uint8_t> encode_vlf(const Level& lv);
bool decode_vlf(const std::vector<uint8_t>& data, Level& out);

bool read_file(const std::string& path, std::string& out);
// Writes only when the content differs; returns false on an I/O error.
bool write_if_changed(const std::string& path, const std::string& data, bool* changed = nullptr);

// All level sources (*.lvl) below a directory, sorted by file name.
std::vector<std::string> list_sources(const std::string& dir);

} // namespace vornlv
