// Level tests: the rules model (frame by frame, against the tricky cases of the play rules),
// the solver, the source format and the compiler, and every level of the game.
#include "game/map_data.h"
#include "levelinfo.h"
#include "rules.h"
#include "small_board.h"
#include "solver.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>

using namespace vornlv;

namespace {

int at(int row, int col) {
    return cell_index(row, col);
}

// Plays frames with `held` until the player stands again or the attempt ends.
void step(Play& p, int dir) {
    p.frame(dir);
    while (p.outcome == RUNNING && !p.standing())
        p.frame(MOVE_NONE);
}

// ---- move acceptance -------------------------------------------------------------------

TEST(MoveRules, AcceptanceTable) {
    struct Case {
        int from, to, dir;
        bool ok;
    };
    const Case cases[] = {
        {TILE_FLOOR, TILE_FLOOR, MOVE_UP, true},
        {TILE_FLOOR, TILE_HORIZONTAL, MOVE_UP, false},
        {TILE_FLOOR, TILE_HORIZONTAL, MOVE_DOWN, false},
        {TILE_FLOOR, TILE_HORIZONTAL, MOVE_LEFT, true},
        {TILE_FLOOR, TILE_VERTICAL, MOVE_LEFT, false},
        {TILE_FLOOR, TILE_VERTICAL, MOVE_RIGHT, false},
        {TILE_FLOOR, TILE_VERTICAL, MOVE_UP, true},
        {TILE_FLOOR, TILE_HOLE, MOVE_RIGHT, true},
        {TILE_VERTICAL, TILE_FLOOR, MOVE_UP, true},
        {TILE_VERTICAL, TILE_FLOOR, MOVE_DOWN, true},
        {TILE_VERTICAL, TILE_FLOOR, MOVE_LEFT, false},
        {TILE_VERTICAL, TILE_FLOOR, MOVE_RIGHT, false},
        {TILE_HORIZONTAL, TILE_FLOOR, MOVE_UP, false},
        {TILE_HORIZONTAL, TILE_FLOOR, MOVE_DOWN, false},
        {TILE_HORIZONTAL, TILE_FLOOR, MOVE_LEFT, true},
        {TILE_HORIZONTAL, TILE_FLOOR, MOVE_RIGHT, true},
        {TILE_PUSH_UP, TILE_FLOOR, MOVE_UP, true},
        {TILE_PUSH_UP, TILE_FLOOR, MOVE_DOWN, false},
        {TILE_PUSH_UP, TILE_FLOOR, MOVE_LEFT, false},
        {TILE_PUSH_DOWN, TILE_FLOOR, MOVE_DOWN, true},
        {TILE_PUSH_DOWN, TILE_FLOOR, MOVE_UP, false},
        {TILE_PUSH_LEFT, TILE_FLOOR, MOVE_LEFT, true},
        {TILE_PUSH_LEFT, TILE_FLOOR, MOVE_RIGHT, false},
        {TILE_PUSH_LEFT, TILE_FLOOR, MOVE_UP, false},
        {TILE_PUSH_RIGHT, TILE_FLOOR, MOVE_RIGHT, true},
        {TILE_PUSH_RIGHT, TILE_FLOOR, MOVE_LEFT, false},
        {TILE_PUSH_RIGHT, TILE_FLOOR, MOVE_DOWN, false},
        {TILE_TELEPORT, TILE_FLOOR, MOVE_UP, true},
        {TILE_TELEPORT, TILE_FLOOR, MOVE_LEFT, true},
        {TILE_CRUMBLE, TILE_DOUBLE, MOVE_DOWN, true},
        {TILE_DOUBLE, TILE_CRUMBLE, MOVE_RIGHT, true},
        {TILE_CRUMBLE, TILE_PUSH_LEFT, MOVE_RIGHT, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(move_accepted(c.from, c.to, c.dir), c.ok)
            << "from " << c.from << " to " << c.to << " dir " << dir_char(c.dir);
}

// ---- the frame model -------------------------------------------------------------------

TEST(FrameRules, CrumblingTileVanishesInTheFrameTheNextMoveIsAccepted) {
    Level lv = board({"Soo#"});
    Play p(lv);
    step(p, MOVE_RIGHT);
    EXPECT_EQ(p.frames, 6);
    EXPECT_EQ(p.cell[at(1, 2)].steps, 1);
    EXPECT_EQ(p.tiles_left, 2);
    p.frame(MOVE_RIGHT); // accepted: the tile left behind goes in this very frame
    EXPECT_EQ(p.cell[at(1, 2)].tile, TILE_HOLE);
    EXPECT_EQ(p.tiles_left, 1);
    EXPECT_EQ(p.score, 1);
    while (!p.standing())
        p.frame(MOVE_NONE);
    step(p, MOVE_RIGHT);
    EXPECT_EQ(p.outcome, WON);
    EXPECT_EQ(p.score, 2 + 100 + p.time_left);
}

TEST(FrameRules, DoubleTileTurnsSingleThenVanishes) {
    Level lv = board({"SO#"});
    Play p(lv);
    step(p, MOVE_RIGHT);
    step(p, MOVE_RIGHT);
    EXPECT_EQ(p.cell[at(1, 2)].tile, TILE_CRUMBLE);
    EXPECT_EQ(p.cell[at(1, 2)].steps, 0);
    EXPECT_EQ(p.tiles_left, 1); // turning single does not count
    EXPECT_EQ(p.score, 2);
    step(p, MOVE_LEFT);
    EXPECT_EQ(p.outcome, RUNNING);
    step(p, MOVE_LEFT);
    EXPECT_EQ(p.cell[at(1, 2)].tile, TILE_HOLE);
    EXPECT_EQ(p.outcome, WON);
}

TEST(FrameRules, StandingOnACrumblingTile) {
    struct Case {
        const char* row;
        int alarm_frame; // frames of standing after the arrival until the alarm
        int give_frame;  // ... until the tile gives way
    };
    // Reached by a move: alarm in the 24th frame, gives way in the 50th. Reached by a push
    // (which leaves the standing count at 0): the 25th and the 51st.
    const Case cases[] = {{"So#", 24, 50}, {"S>o#", 25, 51}};
    for (const Case& c : cases) {
        Level lv = board({c.row});
        Play p(lv);
        step(p, MOVE_RIGHT);
        ASSERT_EQ(p.cell[p.pos].tile, TILE_CRUMBLE) << c.row;
        int n = 0;
        while (p.alarms == 0)
            p.frame(MOVE_NONE), n++;
        EXPECT_EQ(n, c.alarm_frame) << c.row;
        while (p.outcome == RUNNING)
            p.frame(MOVE_NONE), n++;
        EXPECT_EQ(n, c.give_frame) << c.row;
        EXPECT_EQ(p.outcome, FELL) << c.row;
        EXPECT_EQ(p.score, 0) << c.row; // giving way earns nothing
    }
}

TEST(FrameRules, DoubleTileGivesWayTwice) {
    Level lv = board({"SO#"});
    Play p(lv);
    step(p, MOVE_RIGHT);
    for (int i = 0; i < 50; i++)
        p.frame(MOVE_NONE);
    EXPECT_EQ(p.cell[at(1, 2)].tile, TILE_CRUMBLE);
    EXPECT_EQ(p.outcome, RUNNING);
    for (int i = 0; i < 51; i++)
        p.frame(MOVE_NONE);
    EXPECT_EQ(p.outcome, FELL);
}

TEST(FrameRules, FallingHappensWhenTheStepIsComplete) {
    Level lv = board({"S.o"});
    Play p(lv);
    p.frame(MOVE_RIGHT);
    for (int i = 0; i < 4; i++) {
        p.frame(MOVE_NONE);
        EXPECT_EQ(p.outcome, RUNNING);
    }
    p.frame(MOVE_NONE);
    EXPECT_EQ(p.outcome, FELL);
    EXPECT_EQ(p.frames, 6);
}

TEST(FrameRules, PushesIgnoreAcceptanceAndChain) {
    struct Case {
        std::initializer_list<const char*> rows;
        int dir;
        bool accepted;
        int row, col; // where the player comes to rest
        int pushes;
        int outcome;
    };
    const Case cases[] = {
        // A move up onto a horizontal-only tile is refused ...
        {{"-o", "S#"}, MOVE_UP, false, 2, 1, 0, RUNNING},
        // ... a push up onto it is not.
        {{"-o", "^#", "S#"}, MOVE_UP, true, 1, 1, 1, RUNNING},
        // A move sideways onto a vertical-only tile is refused, a push is not.
        {{"S|o", "##."}, MOVE_RIGHT, false, 1, 1, 0, RUNNING},
        {{"S>|o"}, MOVE_RIGHT, true, 1, 3, 1, RUNNING},
        // Chains: right, right, down, then rest on floor.
        {{"S>>v.", "...#o"}, MOVE_RIGHT, true, 2, 4, 3, RUNNING},
        // A chain that runs into a hole drops the player.
        {{"S>>.", "o"}, MOVE_RIGHT, true, 1, 4, 2, FELL},
        // A push that ends on a pad teleports; the far pad has no push under it.
        {{"S>T...T#o"}, MOVE_RIGHT, true, 1, 7, 1, RUNNING},
        // A push off the board.
        {{"S#o", "v", "v"}, MOVE_DOWN, true, 4, 1, 2, FELL},
    };
    for (const Case& c : cases) {
        Level lv = board(c.rows);
        Play p(lv);
        p.frame(c.dir);
        EXPECT_EQ(p.moves, c.accepted ? 1 : 0) << *c.rows.begin();
        while (p.outcome == RUNNING && !p.standing())
            p.frame(MOVE_NONE);
        EXPECT_EQ(p.pos, at(c.row, c.col)) << *c.rows.begin();
        EXPECT_EQ(p.pushes, c.pushes) << *c.rows.begin();
        EXPECT_EQ(p.outcome, c.outcome) << *c.rows.begin();
    }
}

TEST(FrameRules, PushStepsTakeFiveFramesAfterTheArrival) {
    Level lv = board({"S>>#o"});
    Play p(lv);
    step(p, MOVE_RIGHT);
    EXPECT_EQ(p.frames, 6 + 5 + 5);
    EXPECT_EQ(p.pos, at(1, 4));
}

TEST(FrameRules, TeleportOncePerArrivalThenPush) {
    // Arriving on the first pad moves the player to the second; the push tile beside the
    // second pad is not under the player, so nothing else happens.
    Level lv = board({"ST.#T>#", "o"});
    Play p(lv);
    step(p, MOVE_RIGHT);
    EXPECT_EQ(p.pos, at(1, 5));
    EXPECT_EQ(p.teleports, 1);
    EXPECT_EQ(p.pushes, 0);
    // Leaving a pad never teleports; walking back onto it does.
    step(p, MOVE_LEFT);
    EXPECT_EQ(p.pos, at(1, 4));
    EXPECT_EQ(p.teleports, 1);
    step(p, MOVE_RIGHT);
    EXPECT_EQ(p.pos, at(1, 2));
    EXPECT_EQ(p.teleports, 2);
}

TEST(FrameRules, OnlyPlayerMovesMarkATileLeft) {
    // A crumbling tile carrying the teleporter flag: the player arrives (one visit), is
    // teleported away, and the tile keeps its single visit: it stays, and walking onto it
    // again makes it vanish under the player.
    Level lv = board({"So...o#"});
    lv.warp[at(1, 2)] = 1;
    lv.warp[at(1, 6)] = 1;
    lv.derive();
    Play p(lv);
    step(p, MOVE_RIGHT);
    EXPECT_EQ(p.pos, at(1, 6));
    EXPECT_EQ(p.cell[at(1, 2)].tile, TILE_CRUMBLE);
    EXPECT_EQ(p.cell[at(1, 2)].steps, 1);
    EXPECT_EQ(p.cell[at(1, 6)].steps, 0); // teleported onto: not a visit
    EXPECT_EQ(p.tiles_left, 2);
    // Walking off the far pad (never entered by a move) leaves it standing.
    step(p, MOVE_RIGHT);
    EXPECT_EQ(p.cell[at(1, 6)].tile, TILE_CRUMBLE);
    step(p, MOVE_LEFT); // onto the pad: a visit, and teleported back onto the first pad
    EXPECT_EQ(p.pos, at(1, 2));
    EXPECT_EQ(p.cell[at(1, 2)].tile, TILE_CRUMBLE); // not entered by a move: still one visit
}

TEST(FrameRules, WalkingBackOntoAVisitedTileDropsThePlayer) {
    // Crumbling tiles with the teleporter flag at (1,2) and (1,7). Entered by a move, a tile
    // counts one visit; teleported away, it keeps that visit; walked onto again, it gets its
    // second visit and vanishes in the frame of the move, so the arrival teleports the player
    // onto the other pad, which has gone by then: the player falls although no tile is left.
    Level lv = board({"So####o#"});
    lv.warp[at(1, 2)] = 1;
    lv.warp[at(1, 7)] = 1;
    lv.derive();
    Play p(lv);
    step(p, MOVE_RIGHT); // onto (1,2), teleported to (1,7): no visit there
    EXPECT_EQ(p.pos, at(1, 7));
    EXPECT_EQ(p.cell[at(1, 7)].steps, 0);
    step(p, MOVE_RIGHT);
    step(p, MOVE_LEFT); // onto (1,7): one visit; teleported back onto (1,2)
    EXPECT_EQ(p.pos, at(1, 2));
    EXPECT_EQ(p.cell[at(1, 7)].steps, 1);
    EXPECT_EQ(p.tiles_left, 2);
    step(p, MOVE_RIGHT); // leaving (1,2) by a move: it vanishes
    EXPECT_EQ(p.cell[at(1, 2)].tile, TILE_HOLE);
    EXPECT_EQ(p.tiles_left, 1);
    for (int i = 0; i < 3; i++)
        step(p, MOVE_RIGHT);
    EXPECT_EQ(p.pos, at(1, 6));
    p.frame(MOVE_RIGHT); // the second visit: (1,7) vanishes at once
    EXPECT_EQ(p.cell[at(1, 7)].tile, TILE_HOLE);
    EXPECT_EQ(p.tiles_left, 0);
    EXPECT_EQ(p.outcome, RUNNING); // still moving
    while (p.outcome == RUNNING)
        p.frame(MOVE_NONE);
    EXPECT_EQ(p.pos, at(1, 2));
    EXPECT_EQ(p.outcome, FELL); // the fall check comes before the win check

    // And plainly: a tile that has vanished is a hole to walk back into.
    Level plain = board({"S#", ".o", ".#o"});
    Play q(plain);
    step(q, MOVE_RIGHT);
    step(q, MOVE_DOWN);
    step(q, MOVE_DOWN);
    EXPECT_EQ(q.cell[at(2, 2)].tile, TILE_HOLE);
    step(q, MOVE_UP);
    EXPECT_EQ(q.outcome, FELL);
}

TEST(FrameRules, ClockAndEmptyLevels) {
    Level empty = board({"S#"});
    Play e(empty);
    e.frame(MOVE_NONE);
    EXPECT_EQ(e.outcome, WON);  // nothing to clear: won in the first frame
    EXPECT_EQ(e.time_left, 19); // the first frame takes a second

    Level lv = board({"So#"});
    Play p(lv, 1000);
    while (p.outcome == RUNNING)
        p.frame(MOVE_NONE);
    // The player stands on the start floor forever: the clock runs out after 20 seconds.
    EXPECT_EQ(p.outcome, TIME_UP);
    EXPECT_EQ(p.time_left, 0);
    EXPECT_NEAR(p.frames, 19 * 30, 2);
}

TEST(FrameRules, TimeLimitIsTheTileCountClamped) {
    std::string many(20, 'o');
    Level small = board({"So"});
    EXPECT_EQ(small.time_limit(), 20);
    Level mid = board({"S", many.c_str(), many.c_str(), "ooooo"});
    EXPECT_EQ(mid.time_limit(), 45);
    Level big = board(
        {"S", many.c_str(), many.c_str(), many.c_str(), many.c_str(), many.c_str(), many.c_str()});
    EXPECT_EQ(big.crumbling(), 120);
    EXPECT_EQ(big.time_limit(), 99);
}

// ---- the solver ------------------------------------------------------------------------

TEST(Solver, SmallLevels) {
    struct Case {
        std::initializer_list<const char*> rows;
        bool solvable;
    };
    const Case cases[] = {
        {{"Soooo#"}, true},
        {{"SoooO#"}, true},
        {{"#ooo", "o..o", "S..o", "oooo"}, true},
        // Single tiles at the end of a corridor next to the floor: in and back out.
        {{"oSo"}, true},
        // Two tips two tiles long: the second tile of each is a trap.
        {{"ooSoo"}, false},
        // A tile that can only be reached past a vertical-only tile from the side.
        {{"S|o#"}, false},
        // A double tile at the end of a corridor: the second visit has no way back.
        {{"SooO"}, false},
        // A push chain that leads back across the board.
        {{"So>>>o#", "......."}, true},
        // Teleporters joining two islands.
        {{"SoT..Too#"}, true},
        // The last tile must be left onto something that does not crumble.
        {{"Soo"}, false},
        {{"So"}, true},
    };
    for (const Case& c : cases) {
        Level lv = board(c.rows);
        SolveResult r = solve(lv);
        EXPECT_EQ(r.solved, c.solvable) << *c.rows.begin();
        EXPECT_FALSE(r.gave_up);
        if (r.solved) {
            Replay rp = replay(lv, r.solution);
            EXPECT_EQ(rp.outcome, WON) << *c.rows.begin() << ": " << rp.message;
            EXPECT_EQ(rp.moves_done, (int)r.solution.size());
        }
    }
}

TEST(Solver, StepModelAgreesWithTheFrameModel) {
    // Random move sequences on every level: the solver's step model and the frame model must
    // agree about refused moves, falls and wins.
    std::mt19937 rng(7);
    int compared = 0;
    for (const char* set : {"normal", "classic"}) {
        for (const auto& path : list_sources(std::string(VORN_LEVEL_SOURCE_DIR) + "/" + set)) {
            Level lv;
            std::string err;
            ASSERT_TRUE(load_source(path, lv, err)) << err;
            for (int trial = 0; trial < 20; trial++) {
                // Walk the recorded solution part of the way, then wander.
                std::string moves = lv.solution.substr(0, rng() % (lv.solution.size() + 1));
                for (int i = 0; i < 12; i++)
                    moves += "UDLR"[rng() % 4];
                Play p(lv);
                size_t done = 0;
                for (; done < moves.size() && p.outcome == RUNNING; done++) {
                    int before = p.moves;
                    p.frame(char_dir(moves[done]));
                    if (p.moves == before) break;
                    while (p.outcome == RUNNING && !p.standing())
                        p.frame(MOVE_NONE);
                }
                std::string played = moves.substr(0, std::min(done + 1, moves.size()));
                StepResult st = step_play(lv, played);
                if (done < moves.size() && p.outcome == RUNNING) {
                    EXPECT_EQ(st.illegal_at, (int)done) << lv.name << " " << played;
                } else if (p.outcome == FELL) {
                    EXPECT_TRUE(st.dead) << lv.name << " " << played;
                } else if (p.outcome == WON) {
                    EXPECT_TRUE(step_play(lv, moves.substr(0, done)).won) << lv.name;
                }
                compared++;
            }
        }
    }
    EXPECT_GT(compared, 0);
}

// ---- source format and compiler ---------------------------------------------------------

TEST(SourceFormat, Errors) {
    struct Case {
        std::string text;
        const char* error; // part of the message
    };
    const std::string row(20, '.');
    const std::string rows11 = [&] {
        std::string s;
        for (int i = 0; i < 11; i++)
            s += row + "\n";
        return s;
    }();
    const std::string ok_grid = "grid:\nS" + row.substr(1) + "\n" + rows11;
    const Case cases[] = {
        {"title: x\n", "no grid"},
        {"grid:\nS...\n", "exactly 20"},
        {"grid:\nS..x" + row.substr(4) + "\n" + rows11, "unknown tile"},
        {"solution: UX\n" + ok_grid, "only U, D, L, R"},
        {"colour: red\n" + ok_grid, "unknown key"},
        {"grid:\n" + row + "\n", "12 rows"},
    };
    Level good;
    std::string good_err;
    EXPECT_TRUE(parse_source(ok_grid, good, good_err)) << good_err;
    for (const Case& c : cases) {
        Level lv;
        std::string err;
        EXPECT_FALSE(parse_source(c.text, lv, err)) << c.text;
        EXPECT_NE(err.find(c.error), std::string::npos) << err;
    }
}

TEST(SourceFormat, DesignRules) {
    struct Case {
        std::initializer_list<const char*> rows;
        const char* error;
    };
    const Case cases[] = {
        {{"o#o"}, "exactly one start"},
        {{"SoS"}, "exactly one start"},
        {{"SoT"}, "one pair"},
        {{"SoTTT"}, "one pair"},
    };
    for (const Case& c : cases) {
        Level lv = board(c.rows);
        std::string err;
        EXPECT_FALSE(check_level(lv, err));
        EXPECT_NE(err.find(c.error), std::string::npos) << err;
    }
    std::string err;
    EXPECT_TRUE(check_level(board({"SoT.T"}), err)) << err;
}

TEST(Compiler, EncodesEveryTileCode) {
    Level lv = board({"S.oO#|-^v<>T", "T"});
    auto bytes = encode_vlf(lv);
    ASSERT_EQ(bytes.size(), 3840u);
    // cell (1,1): the start: start flag, kind 3, variant 1
    const int want_start[4] = {1, 3, 1, 0};
    for (int f = 0; f < 4; f++)
        EXPECT_EQ(bytes[f * 4], want_start[f]);
    // cell (1,12): a teleporter pad: kind 5, variant 2, warp flag
    const uint8_t* pad = bytes.data() + 11 * 16;
    EXPECT_EQ(pad[0], 0);
    EXPECT_EQ(pad[4], 5);
    EXPECT_EQ(pad[8], 2);
    EXPECT_EQ(pad[12], 1);
    // cell (1,10): push-left tile: kind 3, variant 2
    EXPECT_EQ(bytes[9 * 16 + 4], 3);
    EXPECT_EQ(bytes[9 * 16 + 8], 2);
    Level back;
    ASSERT_TRUE(decode_vlf(bytes, back));
    EXPECT_EQ(back.tile, lv.tile);
    EXPECT_EQ(back.start, lv.start);
    EXPECT_EQ(back.warp, lv.warp);
    EXPECT_EQ(back.warp1, at(1, 12));
    EXPECT_EQ(back.warp2, at(2, 1));
    EXPECT_FALSE(decode_vlf(std::vector<uint8_t>(3839), back));
}

// ---- every level of the game ------------------------------------------------------------

struct LevelCase {
    std::string set;  // "normal" or "classic"
    std::string name; // file name without extension
};

void PrintTo(const LevelCase& c, std::ostream* os) {
    *os << c.set << "/" << c.name;
}

std::vector<LevelCase> all_levels() {
    std::vector<LevelCase> out;
    char buf[32];
    for (int i = 1; i <= 48; i++) {
        std::snprintf(buf, sizeof buf, "vorn-%03d", i);
        out.push_back({"normal", buf});
    }
    for (int i = 1; i <= 32; i++) {
        std::snprintf(buf, sizeof buf, "lev%03d", i);
        out.push_back({"classic", buf});
    }
    return out;
}

class EveryLevel : public ::testing::TestWithParam<LevelCase> {
  protected:
    void SetUp() override {
        const LevelCase& c = GetParam();
        std::string err;
        ASSERT_TRUE(load_source(
            std::string(VORN_LEVEL_SOURCE_DIR) + "/" + c.set + "/" + c.name + ".lvl", lv, err))
            << err;
        ASSERT_TRUE(check_level(lv, err)) << err;
    }
    Level lv;
};

TEST_P(EveryLevel, CompiledFileMatchesTheSource) {
    std::string data;
    ASSERT_TRUE(read_file(std::string(VORN_LEVEL_BUILD_DIR) + "/" + lv.name + ".vlf", data));
    ASSERT_EQ(data.size(), 3840u);
    std::vector<uint8_t> bytes(data.begin(), data.end());
    EXPECT_EQ(bytes, encode_vlf(lv));
    Level back;
    ASSERT_TRUE(decode_vlf(bytes, back));
    EXPECT_EQ(grid_text(back), grid_text(lv));

    // The game's own loader reads the same board.
    for (int r = 0; r < MAP_ROWS; r++)
        for (int c = 0; c < MAP_COLS; c++)
            Map[r][c] = MapCell{};
    parse_level(bytes.data(), (int)bytes.size());
    for (int r = 1; r <= 12; r++) {
        for (int c = 1; c <= 20; c++) {
            const MapCell& m = Map[r][c];
            const int tile = rules::tile_code(m.kind, m.variant);
            int i = cell_index(r, c);
            EXPECT_EQ(tile, lv.tile[i]) << lv.name << " row " << r << " col " << c;
            EXPECT_EQ(m.start, lv.start[i]) << lv.name << " row " << r << " col " << c;
            EXPECT_EQ(m.warp, lv.warp[i]) << lv.name << " row " << r << " col " << c;
        }
    }
}

TEST_P(EveryLevel, RecordedSolutionWinsWithTimeToSpare) {
    RecordCheck rc = check_recorded(lv);
    EXPECT_TRUE(rc.ok) << lv.name << ": " << rc.summary;
    EXPECT_GE(rc.clock.fraction, required_fraction(level_number(lv.name)));
    // The recording is one key press per step.
    EXPECT_EQ(key_timeline(lv, lv.solution).size(), lv.solution.size());
}

TEST_P(EveryLevel, SolverFindsASolution) {
    SolveOptions opt;
    opt.max_seconds = 60;
    SolveResult r = solve(lv, opt);
    ASSERT_TRUE(r.solved) << lv.name << (r.gave_up ? ": gave up" : ": no solution") << " after "
                          << r.states << " states";
    Replay rp = replay(lv, r.solution);
    EXPECT_EQ(rp.outcome, WON) << lv.name << ": " << rp.message;
    EXPECT_EQ(rp.moves_done, (int)r.solution.size());
}

INSTANTIATE_TEST_SUITE_P(Levels, EveryLevel, ::testing::ValuesIn(all_levels()),
                         [](const ::testing::TestParamInfo<LevelCase>& info) {
                             std::string n = info.param.name;
                             for (char& ch : n)
                                 if (ch == '-') ch = '_';
                             return n;
                         });

TEST(LevelSet, ClassicLevelsAreTheirOwn) {
    // No classic level copies a normal one.
    for (int i = 1; i <= 32; i++) {
        char a[64], b[64];
        Level cl;
        std::string err;
        std::snprintf(a, sizeof a, "%s/classic/lev%03d.lvl", VORN_LEVEL_SOURCE_DIR, i);
        ASSERT_TRUE(load_source(a, cl, err)) << err;
        for (int j = 1; j <= 48; j++) {
            Level nl;
            std::snprintf(b, sizeof b, "%s/normal/vorn-%03d.lvl", VORN_LEVEL_SOURCE_DIR, j);
            ASSERT_TRUE(load_source(b, nl, err)) << err;
            EXPECT_NE(grid_text(cl), grid_text(nl)) << a << " copies " << b;
        }
    }
}

} // namespace
