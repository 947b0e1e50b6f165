// The frame step (rules::step in game/play_rules.h) on its own: what a frame reports and in
// which order, the end checks, and a grid read outside its border. The engine's and the level
// tools' use of it are tested in test_engine.cpp and tests/levels.
#include "game/play_rules.h"

#include "level.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Cell {
    int tile;
    int steps;
};

// A grid drawn in the level sources' legend, its top-left character on board row 1, column
// 1, with the attempt set up as a level's start: the player on S, the clock at `time_left`.
struct Board {
    Cell grid[rules::GRID_ROWS * rules::GRID_COLS] = {};
    rules::Attempt attempt;
    rules::LevelMarks marks;
    unsigned second = 0; // the clock's second the next frame is given

    explicit Board(const std::vector<std::string>& rows, int time_left = 20) {
        std::vector<bool> start(rules::GRID_ROWS * rules::GRID_COLS), warp(start.size());
        for (size_t r = 0; r < rows.size(); ++r) {
            for (size_t c = 0; c < rows[r].size(); ++c) {
                const int i = vornlv::cell_index(static_cast<int>(r) + 1, static_cast<int>(c) + 1);
                grid[i].tile = vornlv::char_tile(rows[r][c]);
                start[i] = rows[r][c] == 'S';
                warp[i] = rows[r][c] == 'T';
                if (rules::is_crumbling(grid[i].tile)) attempt.tiles_left++;
            }
        }
        marks = rules::level_marks([&](int c, int r) { return start[vornlv::cell_index(r, c)]; },
                                   [&](int c, int r) { return warp[vornlv::cell_index(r, c)]; });
        attempt.at = marks.start;
        attempt.time_left = time_left;
    }
    rules::FrameEvents frame(int move = MOVE_NONE) {
        rules::FrameInput in;
        in.move = move;
        in.second = second;
        return rules::step(grid, attempt, marks, in);
    }
    // A whole move: the frame it starts in, then the frames of travel up to the arrival.
    // Returns the events of the frame it starts in.
    rules::FrameEvents walk(int move) {
        const rules::FrameEvents ev = frame(move);
        for (int k = 1; k <= rules::TRAVEL_FRAMES; ++k)
            frame();
        return ev;
    }
    const Cell& at(int column, int row) const { return grid[vornlv::cell_index(row, column)]; }
};

// The events of a frame as text: "walk(2,1) arrive(3,1) ...".
std::string describe(const rules::FrameEvents& events) {
    static const char* const names[] = {"second", "walk",     "alarm", "give-way",
                                        "arrive", "teleport", "push",  "tile-pass"};
    std::string s;
    for (const rules::Event& e : events) {
        if (!s.empty()) s += ' ';
        s += std::string(names[e.kind]) + "(" + std::to_string(e.at.column) + "," +
             std::to_string(e.at.row) + ")";
    }
    return s;
}

TEST(FrameStep, LevelClockEndsTheAttemptInTheFrameItReachesZero) {
    // The engine's rule: the clock ends an attempt when it shows 0. It starts at 20 seconds or
    // more and loses at most one a frame, so play never sees it below 0; a clock set below 0
    // by hand is not taken as run out.
    const struct {
        int time_left;   // before the frame
        bool new_second; // the frame starts a new second of the game's clock
        int after;       // the level clock after the frame
        int outcome;
    } table[] = {
        {2, true, 1, rules::ATTEMPT_RUNS},    {1, true, 0, rules::ATTEMPT_TIME_UP},
        {1, false, 1, rules::ATTEMPT_RUNS},   {0, false, 0, rules::ATTEMPT_TIME_UP},
        {-1, false, -1, rules::ATTEMPT_RUNS}, {0, true, -1, rules::ATTEMPT_RUNS},
    };
    for (const auto& t : table) {
        Board b({"So"}, t.time_left);
        b.second = t.new_second ? 1 : 0;
        const rules::FrameEvents ev = b.frame();
        const std::string what =
            std::to_string(t.time_left) + (t.new_second ? " s, new second" : " s");
        EXPECT_EQ(b.attempt.time_left, t.after) << what;
        EXPECT_EQ(ev.outcome, t.outcome) << what;
        EXPECT_EQ(describe(ev), t.new_second ? "second(1,1)" : "") << what;
        EXPECT_EQ(b.attempt.last_second, b.second) << what;
    }
}

TEST(FrameStep, FellAndWonComeBeforeTimeUp) {
    // The last second runs out in the frame the player lands on a hole, or clears the last tile.
    Board fell({"S."}, 1);
    fell.frame(MOVE_RIGHT);
    for (int k = 1; k < rules::TRAVEL_FRAMES; ++k)
        ASSERT_EQ(fell.frame().outcome, rules::ATTEMPT_RUNS);
    fell.second = 1;
    EXPECT_EQ(fell.frame().outcome, rules::ATTEMPT_FELL);
    EXPECT_EQ(fell.attempt.time_left, 0);

    Board won({"So#"}, 1);
    won.walk(MOVE_RIGHT);
    const rules::FrameEvents ev = won.frame(MOVE_RIGHT); // leaves the last crumbling tile
    EXPECT_EQ(won.attempt.tiles_left, 0);
    EXPECT_EQ(ev.outcome, rules::ATTEMPT_RUNS) << "still moving";
    for (int k = 1; k < rules::TRAVEL_FRAMES; ++k)
        won.frame();
    won.second = 1;
    EXPECT_EQ(won.frame().outcome, rules::ATTEMPT_WON);
    EXPECT_EQ(won.attempt.time_left, 0);
    EXPECT_EQ(rules::win_points(won.attempt.time_left), rules::POINTS_WIN);
}

TEST(FrameStep, EventsComeInTheOrderOfTheFrame) {
    // Right onto a crumbling tile, right again onto a pad whose partner is a push-right cell
    // (marked as a teleporter): the tile left behind goes in the frame the second walk starts,
    // the arrival on the pad teleports and the partner pushes on at once.
    Board b({"SoT", "...", ">#."});
    b.marks.pad2 = {1, 3};
    EXPECT_EQ(describe(b.frame(MOVE_RIGHT)), "walk(1,1)");
    for (int k = 1; k < rules::TRAVEL_FRAMES; ++k)
        EXPECT_EQ(describe(b.frame(MOVE_RIGHT)), "") << "travel frame " << k;
    b.second = 1;
    EXPECT_EQ(describe(b.frame(MOVE_RIGHT)), "second(2,1) arrive(2,1)");
    EXPECT_EQ(b.at(2, 1).steps, 1);

    rules::FrameEvents ev = b.frame(MOVE_RIGHT);
    EXPECT_EQ(describe(ev), "walk(2,1) tile-pass(2,1)");
    EXPECT_EQ(ev.list[1].detail, rules::TILE_VANISHES);
    EXPECT_EQ(b.at(2, 1).tile, TILE_HOLE);
    EXPECT_EQ(b.attempt.tiles_left, 0);
    EXPECT_EQ(ev.outcome, rules::ATTEMPT_RUNS) << "the last tile is gone, but the player moves";
    for (int k = 1; k < rules::TRAVEL_FRAMES; ++k)
        b.frame();
    ev = b.frame();
    EXPECT_EQ(describe(ev), "arrive(3,1) teleport(1,3) push(1,3)");
    EXPECT_EQ(ev.list[2].detail, MOVE_RIGHT);
    EXPECT_EQ(b.attempt.moving, MOVE_RIGHT);
    for (int k = 1; k < rules::TRAVEL_FRAMES; ++k)
        b.frame();
    ev = b.frame();
    EXPECT_EQ(describe(ev), "arrive(2,3)");
    EXPECT_EQ(ev.outcome, rules::ATTEMPT_WON);
}

TEST(FrameStep, DoubleTileTurnsSingleAndGivingWayIsReported) {
    // Leaving a double tile turns it single (no tile is cleared). Walked onto again, the single
    // tile sounds the alarm in the 24th frame of standing and gives way in the 50th (the frame
    // the walk started in counted as the first), and the player falls.
    Board b({"SO#"});
    b.walk(MOVE_RIGHT);
    rules::FrameEvents ev = b.walk(MOVE_RIGHT);
    EXPECT_EQ(describe(ev), "walk(2,1) tile-pass(2,1)");
    EXPECT_EQ(ev.list[1].detail, rules::TILE_TURNS_SINGLE);
    EXPECT_EQ(b.at(2, 1).tile, TILE_CRUMBLE);
    EXPECT_EQ(b.at(2, 1).steps, 0);
    EXPECT_EQ(b.attempt.tiles_left, 1);
    b.walk(MOVE_LEFT);
    std::string alarms, give_ways;
    for (int k = 1; k <= rules::STAND_GIVE_WAY + 1 && b.attempt.tiles_left == 1; ++k) {
        ev = b.frame();
        if (describe(ev) == "alarm(2,1)") alarms += std::to_string(k) + " ";
        if (describe(ev) == "give-way(2,1)") give_ways += std::to_string(k) + " ";
    }
    EXPECT_EQ(alarms, "24 ") << "frames of standing before the alarm";
    EXPECT_EQ(give_ways, "50 ") << "frames of standing before the give-way";
    EXPECT_EQ(b.at(2, 1).tile, TILE_HOLE);
    EXPECT_EQ(ev.outcome, rules::ATTEMPT_FELL);
}

TEST(FrameStep, TheGridOutsideItsBorderReadsAsAHole) {
    // A level without a start cell puts the player on the border corner (column 0, row 0): a
    // walk off the grid is accepted from the hole there and ends in a fall, and nothing outside
    // the grid is touched.
    Board b({"#o"});
    ASSERT_EQ(b.attempt.at, (rules::CellPos{0, 0}));
    EXPECT_EQ(b.frame(MOVE_LEFT).outcome, rules::ATTEMPT_RUNS);
    EXPECT_EQ(b.attempt.at, (rules::CellPos{-1, 0}));
    rules::FrameEvents ev;
    for (int k = 1; k <= rules::TRAVEL_FRAMES; ++k)
        ev = b.frame();
    EXPECT_EQ(describe(ev), "arrive(-1,0)");
    EXPECT_EQ(ev.outcome, rules::ATTEMPT_FELL);
    Board still({"#o"});
    EXPECT_EQ(still.frame().outcome, rules::ATTEMPT_FELL);
}

} // namespace
