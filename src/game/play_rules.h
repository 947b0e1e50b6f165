// The rules of play that depend on nothing but their arguments: the tile code of a level-file
// cell, the start and teleporters of a level, which tiles crumble, which moves are accepted,
// where a push tile shoves, the teleport on arrival, the standing count, what the tile pass does
// to a cell, and the frame step that strings them together. The play engine, the level tools
// (their frame model and solver) and the tests' planners all use these functions; none keeps a
// copy of its own. No globals: everything comes in through the arguments.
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

// --- the grid and the marks of a level ---

constexpr int GRID_ROWS = 14;  // 12 rows of board plus a border row above and below
constexpr int GRID_COLS = 22;  // 20 columns of board plus a border column left and right
constexpr int BOARD_ROWS = 12; // the board: rows 1..12 ...
constexpr int BOARD_COLS = 20; // ... and columns 1..20; the border stays holes

// A cell of the grid by column and row.
struct CellPos {
    int column;
    int row;
    constexpr bool operator==(const CellPos& o) const { return column == o.column && row == o.row; }
};

// The start and the teleporter pads of a level, from the flags of its board cells: the last
// start cell in reading order (row by row from the top), the first two teleporter cells (more
// are ignored); column and row 0 when there is none.
struct LevelMarks {
    CellPos start{0, 0};
    CellPos pad1{0, 0};
    CellPos pad2{0, 0};
};
// `is_start(column, row)` and `is_warp(column, row)` read the flags of a board cell.
template <class IsStart, class IsWarp>
constexpr LevelMarks level_marks(IsStart is_start, IsWarp is_warp) {
    LevelMarks m;
    int warps = 0;
    for (int row = 1; row <= BOARD_ROWS; ++row) {
        for (int column = 1; column <= BOARD_COLS; ++column) {
            if (is_warp(column, row)) {
                if (warps == 0) m.pad1 = {column, row};
                if (warps == 1) m.pad2 = {column, row};
                ++warps;
            }
            if (is_start(column, row)) m.start = {column, row};
        }
    }
    return m;
}

// --- the frame step ---
//
// One frame of play, as the engine runs it and the level tools model it: the level clock, the
// player's move or travel (with the standing count, arrivals, teleports and pushes), the tile
// pass and the end checks. The grid is the caller's: GRID_ROWS x GRID_COLS cells in reading
// order, each with an int `tile` (a TileCode) and an int `steps` (the visit counter); a
// position outside it reads as a hole. What the frame did comes back as events, in the order
// it happened, for the caller to draw, sound and count; nothing else is touched.

// The state of one attempt that one frame hands to the next.
struct Attempt {
    CellPos at{0, 0};         // the player's cell; changes when a move or push starts
    int moving = MOVE_NONE;   // the move under way, MOVE_NONE while standing
    int move_step = 0;        // frames of the move done so far, 0..TRAVEL_FRAMES
    int stand_time = 0;       // frames of standing on a crumbling tile
    unsigned last_second = 0; // the clock's second in the previous frame
    int time_left = 0;        // seconds on the level clock
    int tiles_left = 0;       // crumbling tiles still to clear
};

// What a frame is given.
struct FrameInput {
    int move = MOVE_NONE; // the move a standing player chooses (ignored while travelling)
    unsigned second = 0;  // the second of the game's clock in this frame
};

enum EventKind {
    EVENT_SECOND,    // the level clock lost a second; `detail`: the seconds left
    EVENT_WALK,      // a chosen move starts from `at`; `detail`: the move
    EVENT_ALARM,     // the standing alarm on `at`
    EVENT_GIVE_WAY,  // the tile `at` gave way under the player; `detail`: the TileChange
    EVENT_ARRIVE,    // a move or push ends on `at`; `detail`: the move
    EVENT_TELEPORT,  // the player was moved to the pad `at`
    EVENT_PUSH,      // the push tile `at` shoves the player on; `detail`: the move
    EVENT_TILE_PASS, // the tile pass changed the tile `at`; `detail`: the TileChange
};
struct Event {
    int kind;
    CellPos at;
    int detail;
};

// How a frame leaves the attempt; the first that applies, in this order.
enum Outcome { ATTEMPT_RUNS = 0, ATTEMPT_WON = 1, ATTEMPT_FELL = 2, ATTEMPT_TIME_UP = 3 };

struct FrameEvents {
    // The clock, a move or the travel's end with a teleport and a push, and at most one change
    // per board cell in the tile pass.
    static constexpr int CAPACITY = 8 + BOARD_ROWS * BOARD_COLS;
    Event list[CAPACITY];
    int count = 0;
    int outcome = ATTEMPT_RUNS;

    const Event* begin() const { return list; }
    const Event* end() const { return list + count; }
    void add(int kind, CellPos at, int detail) {
        if (count < CAPACITY) list[count++] = Event{kind, at, detail};
    }
};

// Points for a tile the tile pass changed.
constexpr int tile_pass_points(int change) {
    return change == TILE_VANISHES       ? POINTS_VANISH
           : change == TILE_TURNS_SINGLE ? POINTS_SINGLE
                                         : 0;
}
// Points for a won level with `time_left` seconds on the clock.
constexpr int win_points(int time_left) {
    return POINTS_WIN + time_left;
}

namespace detail {

template <class Cell> Cell* cell_at(Cell* grid, CellPos p) {
    if (p.row < 0 || p.row >= GRID_ROWS || p.column < 0 || p.column >= GRID_COLS) return nullptr;
    return &grid[p.row * GRID_COLS + p.column];
}

template <class Cell> int tile_at(Cell* grid, CellPos p) {
    const Cell* c = cell_at(grid, p);
    return c ? c->tile : TILE_HOLE;
}

constexpr CellPos next(CellPos p, int move) {
    return {p.column + move_dx(move), p.row + move_dy(move)};
}

// A tile change on a cell: it vanishes into a hole or turns single; its visit count restarts.
template <class Cell> void change_tile(Cell& c, int change, Attempt& a) {
    if (change == TILE_VANISHES) {
        c.tile = TILE_HOLE;
        a.tiles_left -= 1;
    } else {
        c.tile = TILE_CRUMBLE;
    }
    c.steps = 0;
}

// A move or push starts: the player's cell changes now, and a visit starts there.
template <class Cell> void start_travel(Cell* grid, Attempt& a, int move) {
    a.at = next(a.at, move);
    if (Cell* c = cell_at(grid, a.at)) c->steps = steps_after_entering(c->tile, c->steps);
    a.moving = move;
    a.move_step = 0;
    a.stand_time = 0;
}

// The standing rule for one frame: the count on a crumbling tile, the alarm, the give-way.
template <class Cell> void stand_still(Cell* grid, Attempt& a, FrameEvents& ev) {
    Cell* here = cell_at(grid, a.at);
    const Standing st = stand(here ? here->tile : TILE_HOLE, a.stand_time);
    a.stand_time = st.stand_time;
    if (st.alarm) ev.add(EVENT_ALARM, a.at, 0);
    if (!st.give_way || !here) return;
    const TileChange change = give_way(here->tile);
    if (change == TILE_KEPT) return;
    change_tile(*here, change, a);
    ev.add(EVENT_GIVE_WAY, a.at, change);
}

} // namespace detail

template <class Cell>
FrameEvents step(Cell* grid, Attempt& a, const LevelMarks& level, const FrameInput& in) {
    FrameEvents ev;
    // A new second of the clock takes one off the level clock.
    if (in.second != a.last_second) {
        a.time_left -= 1;
        ev.add(EVENT_SECOND, a.at, a.time_left);
    }
    a.last_second = in.second;

    if (a.moving == MOVE_NONE) {
        // Standing: the chosen move starts if it is accepted; the standing count goes on (on
        // the new cell, when the player has just left).
        if (move_accepted(in.move, detail::tile_at(grid, a.at),
                          detail::tile_at(grid, detail::next(a.at, in.move)))) {
            if (Cell* here = detail::cell_at(grid, a.at))
                here->steps = steps_after_leaving(here->steps);
            ev.add(EVENT_WALK, a.at, in.move);
            detail::start_travel(grid, a, in.move);
        }
        detail::stand_still(grid, a, ev);
    } else if (++a.move_step >= TRAVEL_FRAMES) {
        // The travel ends: a teleporter pad sends the player to the other pad (once), then a
        // push tile shoves on.
        ev.add(EVENT_ARRIVE, a.at, a.moving);
        if (teleport(a.at, level.pad1, level.pad2)) ev.add(EVENT_TELEPORT, a.at, 0);
        const int push = push_move(detail::tile_at(grid, a.at));
        if (push != MOVE_NONE) {
            ev.add(EVENT_PUSH, a.at, push);
            detail::start_travel(grid, a, push);
        } else {
            a.moving = MOVE_NONE;
            a.move_step = 0;
        }
    }

    // The tile pass: visited crumbling tiles vanish, visited double ones turn single.
    for (int row = 1; row <= BOARD_ROWS; ++row) {
        for (int column = 1; column <= BOARD_COLS; ++column) {
            Cell& c = grid[row * GRID_COLS + column];
            const TileChange change = tile_pass(c.tile, c.steps);
            if (change == TILE_KEPT) continue;
            detail::change_tile(c, change, a);
            ev.add(EVENT_TILE_PASS, CellPos{column, row}, change);
        }
    }

    // The end of the attempt: fell off, won, time up. The level clock starts at 20 seconds or
    // more and loses at most one a frame, so it ends the attempt in the frame it reaches 0.
    if (a.moving == MOVE_NONE && detail::tile_at(grid, a.at) == TILE_HOLE)
        ev.outcome = ATTEMPT_FELL;
    else if (a.moving == MOVE_NONE && a.tiles_left == 0)
        ev.outcome = ATTEMPT_WON;
    else if (a.time_left == 0)
        ev.outcome = ATTEMPT_TIME_UP;
    return ev;
}

} // namespace rules
