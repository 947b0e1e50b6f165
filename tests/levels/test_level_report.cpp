// Design report tests: the step model open to tools, the report's figures on small boards
// whose answers are known, and the design checks of the whole level set (outlines, random
// walker, ideas, clock).
#include "levelinfo.h"
#include "report.h"
#include "small_board.h"
#include "solver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <random>
#include <set>

using namespace vornlv;

namespace {

// The same rows shifted, mirrored left-right and top-bottom inside a w x h box.
Level transformed(std::initializer_list<const char*> rows, bool lr, bool tb, int dr, int dc,
                  const char* name) {
    std::vector<std::string> in(rows.begin(), rows.end());
    size_t w = 0;
    for (auto& r : in)
        w = std::max(w, r.size());
    for (auto& r : in)
        r.resize(w, '.');
    if (tb) std::reverse(in.begin(), in.end());
    if (lr)
        for (auto& r : in)
            std::reverse(r.begin(), r.end());
    std::vector<std::string> out(dr, "");
    for (auto& r : in)
        out.push_back(std::string(dc, '.') + r);
    std::string text = "title: t\ngrid:\n";
    for (int i = 0; i < 12; i++) {
        std::string line = i < (int)out.size() ? out[i] : "";
        line.resize(20, '.');
        text += line + "\n";
    }
    Level lv;
    lv.name = name;
    std::string err;
    EXPECT_TRUE(parse_source(text, lv, err)) << err;
    return lv;
}

std::string source_dir() {
    return VORN_LEVEL_SOURCE_DIR;
}

// ---- the step model ---------------------------------------------------------------------

TEST(StepModel, PlaysLikeTheStepReplayAndKnowsWinnableStates) {
    struct Case {
        std::initializer_list<const char*> rows;
        const char* moves;
        bool winnable_at_start;
    };
    const Case cases[] = {
        {{"Soooo#"}, "RRRRR", true}, {{"SoT..Too#"}, "RRRRR", true}, {{"ooSoo"}, "", false},
        {{"SooO"}, "", false},       {{"oSoo#"}, "LRRRR", true},
    };
    for (const Case& c : cases) {
        Level lv = board(c.rows);
        StepModel m(lv);
        ASSERT_TRUE(m.ok()) << m.error();
        StepState s = m.start();
        EXPECT_EQ(m.winnable(s), c.winnable_at_start ? 1 : 0) << *c.rows.begin();
        EXPECT_EQ(m.known(s), c.winnable_at_start ? 1 : 0) << *c.rows.begin();
        EXPECT_EQ(solve(lv).solved, c.winnable_at_start) << *c.rows.begin();
        for (const char* p = c.moves; *p; p++)
            ASSERT_EQ(m.play(s, char_dir(*p), s), STEP_MOVED) << *c.rows.begin();
        EXPECT_EQ(m.won(s), *c.moves != 0) << *c.rows.begin();
    }

    Level lv = board({"S|o#", "oo.."});
    StepModel m(lv);
    StepState s = m.start(), out;
    EXPECT_EQ(m.play(s, MOVE_RIGHT, out), STEP_REFUSED); // onto a vertical-only tile from the side
    EXPECT_EQ(m.play(s, MOVE_UP, out), STEP_FELL);
    ASSERT_EQ(m.play(s, MOVE_DOWN, out), STEP_MOVED);
    EXPECT_EQ(m.play(out, MOVE_UP, out), STEP_MOVED);  // back onto the floor
    EXPECT_EQ(m.play(out, MOVE_DOWN, out), STEP_FELL); // the tile below is gone
}

TEST(StepModel, WinnableGivesUpAtTheStateLimit) {
    // A wide board the search cannot finish in three states.
    Level lv = board({"Soooooooo", "ooooooooo", "ooooooooo", "ooooooooo", "oooooooo#"});
    StepModel m(lv);
    EXPECT_EQ(m.winnable(m.start(), 3), -1);
    EXPECT_EQ(m.known(m.start()), -1);
}

// ---- the figures on boards whose answers are known ---------------------------------------

TEST(Report, Routes) {
    struct Case {
        std::initializer_list<const char*> rows;
        uint64_t routes;
        bool capped;
    };
    const Case cases[] = {
        {{"Soooo#"}, 1, false},                       // a corridor
        {{"So", "oo"}, 2, false},                     // a ring: round either way
        {{"oSoo#"}, 1, false},                        // the spur first, then the corridor
        {{"ooSoo"}, 0, false},                        // two tips: no way
        {{"S##", "###", "##o"}, 24, false},           // 12 ways across the floor, 2 ways off
        {{"S###", "####", "####", "###o"}, 50, true}, // many more: at the cap
    };
    for (const Case& c : cases) {
        RouteCount rc = count_routes(board(c.rows), 50, 1000000, 30.0);
        EXPECT_EQ(rc.routes, c.routes) << *c.rows.begin();
        EXPECT_EQ(rc.capped, c.capped) << *c.rows.begin();
        EXPECT_FALSE(rc.limited) << *c.rows.begin();
    }
    // A limit that stops the count is reported.
    RouteCount small = count_routes(board({"S###", "####", "####", "###o"}), 1000, 5, 30.0);
    EXPECT_TRUE(small.limited);
    EXPECT_LT(small.routes, 1000u);
}

// Every winning path of states that never repeats one, counted one by one.
uint64_t routes_by_hand(const StepModel& m, const StepState& s, std::vector<StepState>& path) {
    uint64_t n = 0;
    path.push_back(s);
    for (int d = MOVE_UP; d <= MOVE_RIGHT; d++) {
        StepState c;
        if (m.play(s, d, c) != STEP_MOVED) continue;
        if (m.won(c))
            n++;
        else if (std::find(path.begin(), path.end(), c) == path.end())
            n += routes_by_hand(m, c, path);
    }
    path.pop_back();
    return n;
}

// The most moves that can be made from s without coming back to a state or falling (with
// `until_hopeless`, or reaching a state the solver's cut finds lost).
int longest_by_hand(const StepModel& m, const StepState& s, std::vector<StepState>& path,
                    bool until_hopeless = false) {
    if (until_hopeless && m.hopeless(s)) return 0;
    int best = 0;
    path.push_back(s);
    for (int d = MOVE_UP; d <= MOVE_RIGHT; d++) {
        StepState c;
        if (m.play(s, d, c) != STEP_MOVED || m.won(c)) continue;
        if (std::find(path.begin(), path.end(), c) == path.end())
            best = std::max(best, 1 + longest_by_hand(m, c, path, until_hopeless));
    }
    path.pop_back();
    return best;
}

TEST(Report, FiguresAgreeWithPlainSearchOnRandomBoards) {
    // Small random boards of every tile kind: the route count (with its memo of states and
    // its cuts) against counting every path, the remembered winnability search against the
    // solver, and the forced moves and wrong turns along the solver's route against trying
    // every path from each move.
    std::mt19937 rng(11);
    const char kinds[] = "ooooooOO##|-^v<>";
    int boards = 0, winnable = 0, with_traps = 0, shown_late = 0;
    for (int trial = 0; trial < 400; trial++) {
        std::string rows[3];
        for (auto& r : rows) {
            r.clear();
            for (int c = 0; c < 4; c++)
                r += rng() % 5 == 0 ? '.' : kinds[rng() % (sizeof kinds - 1)];
        }
        rows[rng() % 3][rng() % 4] = 'S';
        Level lv = board({rows[0].c_str(), rows[1].c_str(), rows[2].c_str()});
        StepModel m(lv);
        ASSERT_TRUE(m.ok());
        std::vector<StepState> path;
        // A board without crumbling tiles is won at once: by the empty route.
        uint64_t expected = m.won(m.start()) ? 1 : routes_by_hand(m, m.start(), path);
        RouteCount rc = count_routes(lv, 1000000, 10000000, 60.0);
        ASSERT_FALSE(rc.limited);
        EXPECT_EQ(rc.routes, expected) << rows[0] << "/" << rows[1] << "/" << rows[2];
        EXPECT_EQ(m.winnable(m.start()), solve(lv).solved ? 1 : 0)
            << rows[0] << "/" << rows[1] << "/" << rows[2];
        boards++;
        winnable += expected > 0;
        if (expected == 0 || m.won(m.start())) continue;

        // Forced moves and wrong turns along the solver's route, by hand.
        lv.solution = solve(lv).solution;
        RouteChoices rc2 = route_choices(lv, 10000000, 10000000);
        ASSERT_TRUE(rc2.ok) << rc2.error;
        int forced = 0, lookahead = 0, deepest = -1;
        std::vector<int> traps;
        StepState s = m.start();
        for (char ch : lv.solution) {
            int good = 0, here = -1;
            for (int d = MOVE_UP; d <= MOVE_RIGHT; d++) {
                StepState c;
                if (m.play(s, d, c) != STEP_MOVED) continue;
                if (m.won(c) || routes_by_hand(m, c, path) > 0) {
                    good++;
                } else {
                    traps.push_back(longest_by_hand(m, c, path));
                    here = std::max(here, longest_by_hand(m, c, path, true));
                }
            }
            forced += good == 1;
            lookahead += here >= LOOKAHEAD_MOVES;
            deepest = std::max(deepest, here);
            m.play(s, char_dir(ch), s);
        }
        EXPECT_EQ(rc2.forced, forced) << rows[0] << "/" << rows[1] << "/" << rows[2];
        EXPECT_EQ(rc2.trap_moves, traps) << rows[0] << "/" << rows[1] << "/" << rows[2];
        EXPECT_EQ(rc2.lookahead, lookahead) << rows[0] << "/" << rows[1] << "/" << rows[2];
        EXPECT_EQ(rc2.lookahead_deepest, deepest) << rows[0] << "/" << rows[1] << "/" << rows[2];
        EXPECT_FALSE(rc2.lookahead_limited);
        shown_late += deepest > 0;
        EXPECT_EQ(rc2.unknown, 0);
        EXPECT_FALSE(rc2.trap_limited);
        with_traps += !traps.empty();
    }
    EXPECT_GT(winnable, 10); // the comparison saw boards with routes, and with wrong turns
    EXPECT_LT(winnable, boards);
    EXPECT_GT(with_traps, 5);
    EXPECT_GT(shown_late, 0); // and with wrong turns the cut does not see at once
}

TEST(Report, TheClockClosesRoutesThatWinTooLate) {
    // A winding corridor of floor to the one crumbling tile (a 20 s clock): the tile at the end
    // of the last row takes 104 moves to reach and leave, the one near its start 89.
    const std::initializer_list<const char*> far = {
        "S###################", "...................#", "####################",
        "#...................", "####################", "...................#",
        "####################", "#...................", "###################o"};
    const std::initializer_list<const char*> near = {
        "S###################", "...................#", "####################",
        "#...................", "####################", "...................#",
        "####################", "#...................", "####o###############"};
    const Level lv_far = board(far), lv_near = board(near);
    const int budget = clock_steps(lv_far);
    ASSERT_EQ(budget, clock_steps(lv_near));
    ASSERT_GE(budget, 89) << "the near tile is meant to be in time";
    ASSERT_LT(budget, 89 + 2) << "the near tile is meant to leave less than two moves of slack";
    EXPECT_EQ(clock_check(lv_far, budget, 0).worst_left, 1);
    EXPECT_EQ(clock_check(lv_far, budget + 1, 0).worst_left, 0);

    struct Case {
        const Level& lv;
        uint64_t routes;
    } cases[] = {{lv_far, 0}, {lv_near, 2}}; // the near tile is left to the left or the right
    for (const Case& c : cases) {
        // Without the clock both are won; with it only the near one.
        StepModel timeless(c.lv);
        EXPECT_EQ(timeless.winnable(timeless.start()), 1);
        StepModel timed(c.lv, true);
        EXPECT_EQ(timed.winnable(timed.start()), c.routes > 0 ? 1 : 0);
        EXPECT_EQ(count_routes(c.lv, 1000, 1000000, 30.0).routes, c.routes);
    }
    // From a state reached with moves already spent, the clock may no longer allow it.
    StepModel timed(lv_near, true);
    EXPECT_EQ(timed.winnable(timed.start(), 100000, budget - 89), 1);
    EXPECT_EQ(timed.winnable(timed.start(), 100000, budget - 88), 0);
    EXPECT_EQ(timed.known(timed.start(), budget - 89), 1);
    EXPECT_EQ(timed.known(timed.start(), budget - 88), 0);

    // A recorded route that is too slow has no forced moves or traps: the report says why.
    Level slow = lv_far;
    slow.solution = std::string(19, 'R') + "DD" + std::string(19, 'L') + "DD" +
                    std::string(19, 'R') + "DD" + std::string(19, 'L') + "DD" +
                    std::string(19, 'R') + "L";
    ASSERT_TRUE(step_play(slow, slow.solution).won);
    EXPECT_EQ(route_choices(slow, 1000).error, "the recorded route runs out of time");
    // A wrong turn that only wastes time is a trap the clock springs: in the near corridor,
    // any step back costs two moves, more than the slack.
    Level near_route = lv_near;
    near_route.solution = std::string(19, 'R') + "DD" + std::string(19, 'L') + "DD" +
                          std::string(19, 'R') + "DD" + std::string(19, 'L') + "DD" +
                          std::string(4, 'R') + "L";
    ASSERT_EQ(near_route.solution.size(), 89u);
    const RouteChoices rc = route_choices(near_route, 100000, 100000);
    ASSERT_TRUE(rc.ok) << rc.error;
    EXPECT_EQ(rc.forced, rc.stands - 1); // all but the last step, off the tile either way
    // Without the clock a step back loses nothing: the wrong turns are the clock's alone, a
    // step back at every stand but the first (at the start) and the last (on the tile).
    EXPECT_EQ(rc.traps(), 87);
    // ... each showing only when the clock runs out: the player can still walk on.
    EXPECT_GE(rc.lookahead_deepest, LOOKAHEAD_MOVES);
}

TEST(Report, ForcedMovesAndTraps) {
    struct Case {
        std::initializer_list<const char*> rows;
        const char* solution;
        int stands, forced;
        std::vector<int> traps; // moves each wrong turn can still be played
    };
    const Case cases[] = {
        // A corridor: every move forced; the one wrong turn, back onto the start, is stuck.
        {{"Soooo#"}, "RRRRR", 5, 5, {0}},
        // The spur must be taken first: going right at once still allows three moves (on to
        // the end, or back and into the spur); stepping back onto the start later is stuck.
        {{"oSoo#"}, "LRRRR", 5, 5, {3, 0}},
        // A ring: both ways round win, so the first move is free; turning back halfway
        // still allows two moves.
        {{"So", "oo"}, "RDLU", 4, 3, {2}},
        // The double tile is crossed on the way out and again on the way back; turning back
        // at once leaves two moves before the player is stuck.
        {{"SOo"}, "RRLL", 4, 4, {2}},
        // A longer corridor after the wrong turn fails later.
        {{"oSoooo#"}, "LRRRRRR", 7, 7, {4, 0}},
    };
    for (const Case& c : cases) {
        RouteChoices rc = route_choices(board(c.rows, c.solution), 100000, 100000);
        ASSERT_TRUE(rc.ok) << *c.rows.begin() << ": " << rc.error;
        EXPECT_EQ(rc.stands, c.stands) << *c.rows.begin();
        EXPECT_EQ(rc.forced, c.forced) << *c.rows.begin();
        EXPECT_EQ(rc.unknown, 0) << *c.rows.begin();
        EXPECT_EQ(rc.trap_moves, c.traps) << *c.rows.begin();
        EXPECT_FALSE(rc.trap_limited);
    }
    // Routes that do not win are reported, not guessed at.
    RouteChoices wrong = route_choices(board({"oSoooo#"}, "RR"), 1000);
    EXPECT_FALSE(wrong.ok);
    EXPECT_EQ(wrong.error, "the recorded route does not win");
    EXPECT_EQ(route_choices(board({"Soo#"}), 1000).error, "no recorded route");
}

TEST(Report, Slab) {
    struct Case {
        std::initializer_list<const char*> rows;
        int tiles, in_slab;
    };
    const Case cases[] = {
        {{"Soooo#"}, 6, 0},       {{"So", "oo"}, 4, 4}, {{"Soo", "ooo", "ooo"}, 9, 9},
        {{"Soo.", ".ooo"}, 6, 4}, // one 2 x 2 block in the middle, two corners outside
        {{"So.o", "o.oo"}, 6, 0}, // checkered: no full block
    };
    for (const Case& c : cases) {
        Slab s = slab(board(c.rows));
        EXPECT_EQ(s.tiles, c.tiles) << *c.rows.begin();
        EXPECT_EQ(s.in_slab, c.in_slab) << *c.rows.begin();
    }
}

TEST(Report, OutlineOverlap) {
    const std::initializer_list<const char*> el = {"Sooo", "o...", "o...", "oooo"};
    Level a = transformed(el, false, false, 0, 0, "a");
    struct Case {
        bool lr, tb;
        int dr, dc;
    };
    // Shifted and mirrored copies are the same outline.
    const Case same[] = {{false, false, 3, 7}, {true, false, 0, 0},  {false, true, 5, 2},
                         {true, true, 8, 16},  {true, false, 6, 11}, {false, false, 0, 16}};
    for (const Case& c : same) {
        Level b = transformed(el, c.lr, c.tb, c.dr, c.dc, "b");
        EXPECT_DOUBLE_EQ(outline_overlap(outline(a), outline(b)), 1.0)
            << c.lr << c.tb << " " << c.dr << "," << c.dc;
    }
    // Two cells against three in a row: two in common of three.
    EXPECT_DOUBLE_EQ(outline_overlap(outline(board({"S#"})), outline(board({"", "..S##"}))),
                     2.0 / 3.0);
    // A row of four against a column of four: one cell in common of seven (no rotations).
    EXPECT_DOUBLE_EQ(
        outline_overlap(outline(board({"S###"})), outline(board({"S", "#", "#", "#"}))), 1.0 / 7.0);

    // The twin is the most similar other level, never the level itself.
    std::vector<Level> set = {a, transformed(el, true, true, 4, 4, "mirror"),
                              board({"S###"}, "", "row")};
    Twin t = find_twin(a, set);
    EXPECT_EQ(t.name, "mirror");
    EXPECT_DOUBLE_EQ(t.overlap, 1.0);
    EXPECT_EQ(find_twin(a, {a}).name, "");
}

TEST(Report, RandomWalker) {
    // A plain line that a push tile keeps the walker from leaving backwards is always won; a
    // start with a spur that must come first is lost whenever the walker heads the wrong way
    // first (1 in 2) or steps back onto the start after the spur (1 in 2 of the rest).
    Walker line = random_walker(board({"S>oooo#"}), 500, 1);
    EXPECT_EQ(line.wins, 500);
    EXPECT_EQ(line.tries, 500);
    Walker fork = random_walker(board({"oSoo#"}), 2000, 1);
    EXPECT_GT(fork.wins, 400);
    EXPECT_LT(fork.wins, 600);
    // No way to win at all.
    EXPECT_EQ(random_walker(board({"ooSoo"}), 200, 1).wins, 0);
    // The same seed gives the same walk.
    EXPECT_EQ(random_walker(board({"oSoo#"}), 2000, 1).wins, fork.wins);
    // A walker that wanders on floor tiles runs out of time.
    Level floor = board({"S######o", "########", "########", "########", "########"});
    Walker slow = random_walker(floor, 200, 1);
    EXPECT_LT(slow.wins, 200);
}

TEST(Report, BlockAndCsv) {
    Level lv = board({"oSoo#"}, "LRRRR");
    lv.idea = "the spur first, then \"the\" corridor, all the way";
    std::vector<Level> set = {lv, board({"S####"}, "", "vorn-002")};
    ReportOptions opt;
    opt.walkers = 100;
    Report r = make_report(lv, set, opt);
    std::string block = report_block(r);
    for (const char* part :
         {"routes  1\n", "forced  5 of 5 moves (100%)",
          "traps   2 wrong turns into dead ends, failing 0 to 3 moves later",
          "the latest to fail: move 1: R instead of L\n", "  lookahead ", "slab    0% of 5 tiles",
          "twin    vorn-002 (100%)", "walker  ", "clock   ", "idea    the spur first"})
        EXPECT_NE(block.find(part), std::string::npos) << part << "\n" << block;
    std::string row = report_csv_row(r);
    EXPECT_EQ(row.rfind("vorn-030,t,1,0,0,5,5,100.0,0,2,0,3,0,0.0,5,vorn-002,100.0,", 0), 0u)
        << row;
    EXPECT_NE(row.find(",\"the spur first, then \"\"the\"\" corridor, all the way\"\n"),
              std::string::npos)
        << row;
    // As many fields as the header names.
    auto fields = [](const std::string& line) {
        int n = 1;
        bool quoted = false;
        for (char ch : line) {
            if (ch == '"') quoted = !quoted;
            if (ch == ',' && !quoted) n++;
        }
        return n;
    };
    EXPECT_EQ(fields(row), fields(report_csv_header()));
}

TEST(Report, HumanPaceClock) {
    // 8 s of looking (240 frames), then a key every 12 frames, or when the player stands again
    // if pushes take longer; the last step arrives 6 frames after its key. The seconds left are
    // counted as the clock check counts them (the worst clock phase).
    const std::string straight = std::string(19, 'R') + "L";
    const std::string detour = std::string(18, 'R') + std::string(18, 'L') + std::string(5, 'R') +
                               std::string(5, 'L') + straight;
    struct Case {
        std::initializer_list<const char*> rows;
        std::string route;
        int frames, left;
        const char* line;
    } cases[] = {
        {{"S##################o"},
         straight,
         240 + 12 * 19 + 6,
         3,
         "human   3 s of 20 s left (15%) at 2.5 steps a second after 8 s of looking\n"},
        // Three pushes: the first move takes 6 + 15 frames, so the second key waits for it.
        {{"S>>>oo#"}, "RRR", 240 + 21 + 12 + 6, 9, "human   9 s of 20 s left (45%)"},
        {{"S##################o"},
         detour,
         240 + 12 * 65 + 6,
         -16,
         "human   time up: 16 s short of the 20 s clock"},
    };
    for (const Case& c : cases) {
        const Level lv = board(c.rows, c.route.c_str());
        const HumanClock h = human_clock(lv, c.route);
        EXPECT_TRUE(h.won) << c.route;
        EXPECT_EQ(h.frames, c.frames) << c.route;
        EXPECT_EQ(h.left, c.left) << c.route;
        ReportOptions opt;
        opt.walkers = 10;
        const Report r = make_report(lv, {lv}, opt);
        EXPECT_NE(report_block(r).find(c.line), std::string::npos) << report_block(r);
        // At frame pace a step takes six frames and a push five, within the clock check's
        // budget of six for each.
        const RecordCheck rc = check_recorded(lv);
        const int frame_pace = plan_presses(lv, c.route, false, false).end_frame;
        EXPECT_EQ(frame_pace, 6 * rc.moves + 5 * rc.pushes) << c.route;
        EXPECT_LE(frame_pace, rc.clock.budget_frames) << c.route;
    }
    // A route that does not win has no figure.
    const Level lv = board({"S#o"}, "R");
    EXPECT_FALSE(human_clock(lv, "R").won);
    EXPECT_NE(report_block(make_report(lv, {lv}, ReportOptions())).find("human   -\n"),
              std::string::npos);
}

TEST(Report, WithoutARecordedRouteTheSolversRouteIsUsed) {
    Level lv = board({"oSoo#"});
    Report r = make_report(lv, {lv}, ReportOptions());
    ASSERT_TRUE(r.choices.ok);
    EXPECT_TRUE(r.choices.solver_route);
    EXPECT_EQ(r.choices.stands, 5);
    EXPECT_EQ(r.choices.forced, 5);
    std::string block = report_block(r);
    EXPECT_NE(block.find("forced  5 of 5 moves (100%) along the solver's route (no recorded "
                         "route wins)\n"),
              std::string::npos)
        << block;
    EXPECT_NE(block.find("clock   - (no recorded solution)"), std::string::npos) << block;
    // A level no route wins has no such figures at all.
    Report none = make_report(board({"ooSoo"}), {}, ReportOptions());
    EXPECT_FALSE(none.choices.ok);
    EXPECT_NE(report_block(none).find("forced  - (no recorded route)"), std::string::npos);
}

TEST(Report, LevelTableColumns) {
    TableRow row;
    row.level = board({"oSoo#"}, "LRRRR");
    row.level.idea = "left | then right";
    row.record = check_recorded(row.level);
    std::string plain = level_table({row});
    EXPECT_NE(plain.find("| dead ends | idea |\n"), std::string::npos) << plain;
    EXPECT_NE(plain.find("| left \\| then right |\n"), std::string::npos) << plain;
    row.design = {">=1000", "80%", "12%", "lev001 (55%)", "0.5%", "5 s (25%)", "2"};
    std::string full = level_table({row});
    EXPECT_NE(full.find("| dead ends | routes | forced | slab | twin | walker | human pace | "
                        "lookahead | idea |\n"),
              std::string::npos)
        << full;
    EXPECT_NE(full.find("| >=1000 | 80% | 12% | lev001 (55%) | 0.5% | 5 s (25%) | 2 | left \\| "
                        "then right |\n"),
              std::string::npos)
        << full;
    // Every line has as many cells as the header.
    auto cells = [](const std::string& line) {
        int n = 0;
        for (size_t i = 0; i < line.size(); i++)
            if (line[i] == '|' && (i == 0 || line[i - 1] != '\\')) n++;
        return n;
    };
    size_t a = full.find('\n'), b = full.find('\n', a + 1);
    EXPECT_EQ(cells(full.substr(0, a)), cells(full.substr(a + 1, b - a - 1)));
    EXPECT_EQ(cells(full.substr(0, a)), cells(full.substr(b + 1)));
}

// ---- design checks of the whole level set -----------------------------------------------
//
// What the levels from 13 on are held to: they are designed by hand around one idea each, do
// not repeat another level's outline, cannot be won by wandering, and some of them press the
// clock. Each check lists the problems it finds in a set of levels; the checks are tried on
// small sets first, then run on the game's levels.

constexpr double MAX_OUTLINE_OVERLAP = 0.80; // shifted or mirrored copies score 1.0
constexpr double MAX_WALKER_SHARE = 0.02;    // of 2000 random walks, from level 13 on
constexpr double PRESSING_CLOCK = 0.25;      // at a person's pace, a level leaving less presses
constexpr int MIN_PRESSING_LEVELS = 6;       // among the levels after 24

// Levels 13-48 of normal play and every classic level.
bool designed(const Level& lv) {
    return is_classic(lv.name) || level_number(lv.name) >= 13;
}

// Held to the random-walker check: the designed levels except the classic set's first, which
// opens that mode as gently as level 1 opens normal play (a player may start classic mode
// without having played normal play).
bool wander_proof(const Level& lv) {
    return designed(lv) && !(is_classic(lv.name) && level_number(lv.name) == 1);
}

using Problems = std::vector<std::string>;

Problems shared_outlines(const std::vector<Level>& levels) {
    Problems out;
    std::vector<Outline> outlines;
    for (const Level& lv : levels)
        outlines.push_back(outline(lv));
    for (size_t i = 0; i < levels.size(); i++)
        for (size_t j = i + 1; j < levels.size(); j++) {
            double o = outline_overlap(outlines[i], outlines[j]);
            if (o >= MAX_OUTLINE_OVERLAP)
                out.push_back(levels[i].name + " and " + levels[j].name + " overlap " +
                              std::to_string((int)(o * 100)) + "%");
        }
    return out;
}

Problems walker_wins(const std::vector<Level>& levels) {
    Problems out;
    for (const Level& lv : levels) {
        if (!wander_proof(lv)) continue;
        Walker w = random_walker(lv, 2000, ReportOptions().seed);
        if (w.share() > MAX_WALKER_SHARE)
            out.push_back(lv.name + ": the random walker wins " + std::to_string(w.wins) + " of " +
                          std::to_string(w.tries));
    }
    return out;
}

// An idea as compared: lower case, words separated by single spaces, no final full stop.
std::string idea_key(const std::string& idea) {
    std::string out;
    for (char ch : idea) {
        if (std::isspace((unsigned char)ch)) {
            if (!out.empty() && out.back() != ' ') out += ' ';
        } else {
            out += (char)std::tolower((unsigned char)ch);
        }
    }
    while (!out.empty() && (out.back() == ' ' || out.back() == '.'))
        out.pop_back();
    return out;
}

Problems missing_ideas(const std::vector<Level>& levels) {
    Problems out;
    std::map<std::string, std::string> seen; // idea -> level
    for (const Level& lv : levels) {
        if (!designed(lv)) continue;
        if (idea_key(lv.idea).empty()) {
            out.push_back(lv.name + " has no idea: line");
            continue;
        }
        auto ins = seen.emplace(idea_key(lv.idea), lv.name);
        if (!ins.second) out.push_back(lv.name + " has the idea of " + ins.first->second);
    }
    return out;
}

// At a person's pace (8 s of looking, then 2.5 steps a second) every recorded route wins with
// a second or more to spare, and at least six levels after 24 leave under a quarter of their
// clock: there the clock presses a player who already knows the way.
Problems human_clocks(const std::vector<Level>& levels) {
    Problems out;
    std::string pressing;
    int n = 0;
    for (const Level& lv : levels) {
        if (lv.solution.empty()) continue;
        const HumanClock h = human_clock(lv, lv.solution);
        if (!h.won) {
            out.push_back(lv.name + ": the recorded route does not win");
        } else if (h.left < 1) {
            out.push_back(lv.name + ": at a person's pace the clock runs out " +
                          std::to_string(1 - h.left) + " s too early");
        } else if (level_number(lv.name) > 24 && h.fraction() < PRESSING_CLOCK) {
            n++;
            pressing += " " + lv.name;
        }
    }
    if (n < MIN_PRESSING_LEVELS)
        out.push_back(
            "only " + std::to_string(n) +
            " levels after 24 leave under 25% of the clock at a person's pace:" + pressing);
    return out;
}

std::string join(const Problems& p) {
    std::string s;
    for (const auto& line : p)
        s += line + "\n";
    return s;
}

TEST(DesignChecks, Outlines) {
    const std::initializer_list<const char*> el = {"Sooo", "o...", "o...", "oooo"};
    const std::initializer_list<const char*> bar = {"Soooooo"};
    std::vector<Level> distinct = {transformed(el, false, false, 0, 0, "vorn-013"),
                                   transformed(bar, false, false, 3, 3, "vorn-014")};
    EXPECT_EQ(join(shared_outlines(distinct)), "");
    std::vector<Level> mirrored = distinct;
    mirrored.push_back(transformed(el, true, false, 2, 9, "lev001"));
    EXPECT_EQ(join(shared_outlines(mirrored)), "vorn-013 and lev001 overlap 100%\n");
}

TEST(DesignChecks, Walkers) {
    // A corridor the walker cannot leave is won every time; one that forks at the start is
    // lost often, but not often enough; a level before 13 is not held to it, nor the classic
    // set's opening level.
    std::vector<Level> set = {board({"oSoo#"}, "", "vorn-020"), board({"S>oooo#"}, "", "lev002"),
                              board({"S>oooo#"}, "", "vorn-012"), board({"S>oooo#"}, "", "lev001")};
    Problems p = walker_wins(set);
    ASSERT_EQ(p.size(), 2u) << join(p);
    EXPECT_EQ(p[0].rfind("vorn-020: the random walker wins ", 0), 0u) << p[0];
    EXPECT_EQ(p[1], "lev002: the random walker wins 2000 of 2000");
    // A slab is won by sweeping it row by row, but hardly ever by wandering.
    Level maze = board({"Sooooo", "oooooo", "oooooo#"}, "", "lev003");
    ASSERT_TRUE(solve(maze).solved);
    EXPECT_EQ(join(walker_wins({maze})), "");
}

TEST(DesignChecks, Ideas) {
    std::vector<Level> set = {board({"S#"}, "", "vorn-012"), board({"S#"}, "", "vorn-013"),
                              board({"S#"}, "", "lev001"), board({"S#"}, "", "lev002")};
    set[2].idea = "The spur first.";
    set[3].idea = "the  spur first";
    EXPECT_EQ(join(missing_ideas(set)),
              "vorn-013 has no idea: line\nlev002 has the idea of lev001\n");
    set[1].idea = "the double tile twice";
    set[0].idea = " . "; // levels before 13 need none, and may have an empty one
    EXPECT_EQ(join(missing_ideas(set)), "lev002 has the idea of lev001\n");
    set[1].idea = " . ";
    EXPECT_EQ(join(missing_ideas(set)),
              "vorn-013 has no idea: line\nlev002 has the idea of lev001\n");
    set[1].idea = "the double tile twice";
    set[3].idea = "the push that cannot be undone";
    EXPECT_EQ(join(missing_ideas(set)), "");
}

TEST(DesignChecks, Clock) {
    // One crumbling tile at the end of a row of floor: a 20 s clock. Straight there and off
    // again takes 20 steps, 8 s at a person's pace after 8 s of looking: under a quarter of the
    // clock is left. Two steps to a tile beside the start leave half of it; walking the floor
    // to and fro first runs out.
    const char* row = "S##################o";
    const std::string straight = std::string(19, 'R') + "L";
    const std::string detour = std::string(18, 'R') + std::string(18, 'L') + std::string(5, 'R') +
                               std::string(5, 'L') + straight;
    Level slack = board({"So"}, "RL", "vorn-030");
    Level press = board({row}, straight.c_str(), "vorn-031");
    Level late = board({row}, detour.c_str(), "vorn-032");
    RecordCheck src = check_recorded(slack), trc = check_recorded(press);
    ASSERT_GT(src.moves, 0) << src.summary;
    ASSERT_GT(trc.moves, 0) << trc.summary;
    EXPECT_GE(human_clock(slack, slack.solution).fraction(), 0.5);
    EXPECT_LT(human_clock(press, press.solution).fraction(), PRESSING_CLOCK);
    EXPECT_GT(human_clock(press, press.solution).left, 0);

    std::vector<Level> set(MIN_PRESSING_LEVELS, slack);
    EXPECT_EQ(join(human_clocks(set)).find("only 0 levels"), 0u);
    set.assign(MIN_PRESSING_LEVELS - 1, press);
    set.push_back(slack);
    EXPECT_EQ(join(human_clocks(set)).find("only 5 levels"), 0u);
    set.push_back(press);
    EXPECT_EQ(join(human_clocks(set)), "");
    // A pressing level numbered 24 or lower does not count.
    Level early = press;
    early.name = "vorn-024";
    set.back() = early;
    EXPECT_EQ(join(human_clocks(set)).find("only 5 levels"), 0u);
    // A route that runs out at a person's pace is named, however many levels press.
    set.back() = press;
    set.push_back(late);
    const Problems p = human_clocks(set);
    ASSERT_EQ(p.size(), 1u) << join(p);
    EXPECT_EQ(p[0].find("vorn-032: at a person's pace the clock runs out"), 0u) << p[0];
}

std::vector<Level> all_levels() {
    std::vector<Level> out;
    for (const char* set : {"normal", "classic"}) {
        for (const auto& path : list_sources(source_dir() + "/" + set)) {
            Level lv;
            std::string err;
            EXPECT_TRUE(load_source(path, lv, err)) << err;
            out.push_back(lv);
        }
    }
    return out;
}

TEST(LevelDesign, TheSetIsComplete) {
    std::vector<Level> all = all_levels();
    EXPECT_EQ(all.size(), 80u);
    EXPECT_EQ(std::count_if(all.begin(), all.end(), designed), 68);
}

// The level-start screen shows the title: two levels of one name would read as a repeat.
TEST(LevelDesign, EveryTitleIsItsOwn) {
    std::map<std::string, std::string> seen; // title -> level
    std::string repeats;
    for (const Level& lv : all_levels()) {
        auto ins = seen.emplace(lv.title, lv.name);
        if (!ins.second) repeats += lv.name + " has the title of " + ins.first->second + "\n";
    }
    EXPECT_EQ(repeats, "");
}

TEST(LevelDesign, NoTwoLevelsShareAnOutline) {
    EXPECT_EQ(join(shared_outlines(all_levels())), "");
}

TEST(LevelDesign, RandomWalkersRarelyWin) {
    EXPECT_EQ(join(walker_wins(all_levels())), "");
}

TEST(LevelDesign, EveryDesignedLevelHasItsOwnIdea) {
    EXPECT_EQ(join(missing_ideas(all_levels())), "");
}

TEST(LevelDesign, EveryRouteWinsAtAPersonsPaceAndSomePress) {
    EXPECT_EQ(join(human_clocks(all_levels())), "");
}

} // namespace
