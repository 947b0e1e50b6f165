// The rules of play that depend on nothing but their arguments: the tile code of a level-file
// cell, which tiles crumble, which moves are accepted, where a push tile shoves, the teleport on
// arrival, the standing count and what the tile pass does to a cell. The play engine, the level
// tools (their frame model and solver) and the tests' planners all use these functions; none
// keeps a copy of its own. No globals: everything comes in through the arguments.
#pragma once

// Tile codes: the `tile` field of a grid cell.
enum TileCode {
    TILE_HOLE = 0,
    TILE_CRUMBLE = 1,
    TILE_DOUBLE = 2,
    TILE_FLOOR = 3,
    TILE_VERTICAL = 4,
    TILE_HORIZONTAL = 5,
    TILE_PUSH_UP = 6,
    TILE_PUSH_DOWN = 7,
    TILE_PUSH_LEFT = 8,
    TILE_PUSH_RIGHT = 9,
    TILE_TELEPORT = 10,
};

// Moves of the player, in the numbering of the engine's `moving` (0 = standing).
enum Move { MOVE_NONE = 0, MOVE_UP = 1, MOVE_DOWN = 2, MOVE_LEFT = 3, MOVE_RIGHT = 4 };

namespace rules {

constexpr int STAND_ALARM = 25;    // frames of standing on a crumbling tile before the alarm
constexpr int STAND_GIVE_WAY = 50; // ... and before it gives way
constexpr int TRAVEL_FRAMES = 5;   // frames of travel after the frame a move starts
constexpr int POINTS_VANISH = 1;   // a visited crumbling tile vanishes
constexpr int POINTS_SINGLE = 2;   // a visited double crumbling tile turns single
constexpr int POINTS_WIN = 100;    // a won level, plus the seconds left

// --- level files ---

// Tile code of a cell read from a level file: kinds 1..5 are the codes 1..5 in variant 1 and
// 6..10 in variant 2; anything else is a hole.
constexpr int tile_code(int kind, int variant) {
    if (kind < 1 || kind > 5) return TILE_HOLE;
    if (variant == 1) return kind;
    if (variant == 2) return kind + 5;
    return TILE_HOLE;
}

struct KindVariant {
    int kind;
    int variant;
};
// The (kind, variant) a level file stores for a tile code; (0, 0) for a hole.
constexpr KindVariant kind_variant(int code) {
    if (code <= 0 || code > 10) return {0, 0};
    if (code <= 5) return {code, 1};
    return {code - 5, 2};
}

// One 16-byte cell of a level file as the game reads it. A file may also mark the start as
// kind 1 variant 3 and a teleporter as kind 5 variant 2 without the flags; the start cell is
// always a floor tile.
struct FileCell {
    int start;   // 1 = the player's start
    int warp;    // 1 = a teleporter
    int kind;    // kind and variant as the grid keeps them
    int variant; // (0 = left as it was)
};
constexpr FileCell file_cell(int start_flag, int kind, int variant, int warp_flag) {
    const int warp = warp_flag != 0 || (kind == 5 && variant == 2);
    if (start_flag != 0 || (kind == 1 && variant == 3)) return {1, warp, 3, 1};
    return {0, warp, kind, variant};
}

// Seconds on the level clock for `crumbling` tiles to clear: at least 20, at most 99.
constexpr int time_limit(int crumbling) {
    return crumbling < 20 ? 20 : (crumbling > 99 ? 99 : crumbling);
}

// --- moves ---

constexpr bool is_crumbling(int tile) {
    return tile == TILE_CRUMBLE || tile == TILE_DOUBLE;
}

// Column and row step of a move (0 for MOVE_NONE).
constexpr int move_dx(int move) {
    return move == MOVE_LEFT ? -1 : move == MOVE_RIGHT ? 1 : 0;
}
constexpr int move_dy(int move) {
    return move == MOVE_UP ? -1 : move == MOVE_DOWN ? 1 : 0;
}
// The sprite's facing after a move: 0 down, 1 up, 2 left, 3 right.
constexpr int move_facing(int move) {
    return move == MOVE_UP ? 1 : move == MOVE_LEFT ? 2 : move == MOVE_RIGHT ? 3 : 0;
}

// Is a move chosen by the player accepted from a cell of code `here` towards one of code
// `there`? Vertical-only and push tiles restrict the ways out, vertical-only and
// horizontal-only tiles the ways in. A push is never tested.
constexpr bool move_accepted(int move, int here, int there) {
    switch (move) {
    case MOVE_UP:
        return (here == TILE_CRUMBLE || here == TILE_DOUBLE || here == TILE_FLOOR ||
                here == TILE_VERTICAL || here == TILE_PUSH_UP || here == TILE_TELEPORT) &&
               there != TILE_HORIZONTAL;
    case MOVE_DOWN:
        return (here == TILE_CRUMBLE || here == TILE_DOUBLE || here == TILE_FLOOR ||
                here == TILE_VERTICAL || here == TILE_PUSH_DOWN || here == TILE_TELEPORT) &&
               there != TILE_HORIZONTAL;
    case MOVE_LEFT:
        return here != TILE_VERTICAL && here != TILE_PUSH_UP && here != TILE_PUSH_DOWN &&
               here != TILE_PUSH_RIGHT && there != TILE_VERTICAL;
    case MOVE_RIGHT:
        return here != TILE_VERTICAL && here != TILE_PUSH_UP && here != TILE_PUSH_DOWN &&
               here != TILE_PUSH_LEFT && there != TILE_VERTICAL;
    default:
        return false;
    }
}

// The move a push tile shoves the player on with on arrival; MOVE_NONE for other tiles.
constexpr int push_move(int tile) {
    return tile >= TILE_PUSH_UP && tile <= TILE_PUSH_RIGHT ? tile - TILE_PUSH_UP + MOVE_UP
                                                           : MOVE_NONE;
}

// The visit counter of a crumbling tile: a move or push onto it starts a visit, a move off a
// tile with one visit under way completes it (the tile pass then acts on it).
constexpr int steps_after_entering(int tile, int steps) {
    return is_crumbling(tile) ? steps + 1 : steps;
}
constexpr int steps_after_leaving(int steps) {
    return steps == 1 ? 2 : steps;
}

// The teleport on arrival: a player arriving on one teleporter pad is moved to the other one;
// one arrival teleports at most once. True when `at` was a pad (and has been moved). `At` is
// any position type with == (a cell index, a column and row).
template <class At> constexpr bool teleport(At& at, const At& pad1, const At& pad2) {
    if (at == pad1) {
        at = pad2;
        return true;
    }
    if (at == pad2) {
        at = pad1;
        return true;
    }
    return false;
}

// --- standing and the tile pass ---

// One frame of standing: the count goes up on a crumbling tile; at STAND_GIVE_WAY the tile gives
// way and the count starts again.
struct Standing {
    int stand_time; // the count after this frame
    bool alarm;     // the alarm sounds in this frame
    bool give_way;  // the tile under the player gives way in this frame
};
constexpr Standing stand(int tile, int stand_time) {
    if (stand_time == STAND_GIVE_WAY) return {0, false, true};
    if (!is_crumbling(tile)) return {stand_time, false, false};
    return {stand_time + 1, stand_time + 1 == STAND_ALARM, false};
}

// What the tile pass, or a give-way, does to a cell.
enum TileChange { TILE_KEPT, TILE_VANISHES, TILE_TURNS_SINGLE };
// The tile pass: a crumbling tile whose visit is complete (steps >= 2) vanishes, a double one
// turns single.
constexpr TileChange tile_pass(int tile, int steps) {
    if (steps < 2) return TILE_KEPT;
    if (tile == TILE_CRUMBLE) return TILE_VANISHES;
    if (tile == TILE_DOUBLE) return TILE_TURNS_SINGLE;
    return TILE_KEPT;
}
// A tile that gives way under a player who stood on it too long.
constexpr TileChange give_way(int tile) {
    return tile == TILE_CRUMBLE  ? TILE_VANISHES
           : tile == TILE_DOUBLE ? TILE_TURNS_SINGLE
                                 : TILE_KEPT;
}

} // namespace rules
