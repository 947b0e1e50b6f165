// Every level is fair: its recorded solution, played through the real engine with scripted
// input on the virtual clock, wins it, and leaves enough of the level clock for a player who is
// slower than a recording.
//
// Each level runs as the game runs it: init_maps, then engine(), whose level-start screen is
// confirmed with START; every recorded move is one press of its direction key, held for the one
// frame in which the player stands and the move is accepted (a step then takes six frames and
// every push it sets off five more); the level-won screen is confirmed with START. The start
// screen is confirmed in the frame that makes the first frame of play the worst clock phase:
// the clock loses its first second at once and its second one in the frame after.
#include "level_plan.h"
#include "levelinfo.h"
#include "rules.h"

#include "frontend/highscores.h"
#include "game/game.h"
#include "game/main.h"
#include "game/map_data.h"
#include "platform/control.h"
#include "platform/fpshelper.h"
#include "platform/pacing.h"
#include "platform/script.h"
#include "resources/init.h"
#include "resources/winzda.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace vorngames {
// Test names and messages show a level by its name.
void PrintTo(const LevelEntry& e, std::ostream* os) {
    *os << e.level.name;
}
} // namespace vorngames

namespace {

using vorngames::LevelEntry;
using vorngames::LevelPlan;

// The level-start screen is confirmed in its frame 58: the first frame of play then reads the
// clock at 1968 ms, which takes a second off at once and the next one in the frame after.
constexpr int kStartWait = 58;
constexpr int kWonWait = 2;

class LevelProof : public ::testing::TestWithParam<LevelEntry> {
  protected:
    static void SetUpTestSuite() {
        in_game_dir_ = std::make_unique<testsupport::ChangeDir>(VORN_GAME_DIR);
        resetdefault_controls(); // the default keys, as the program starts with them
        openArchives();
        ASSERT_EQ(init_vorn(), 0) << "the game does not start (pictures, screen)";
    }
    static void TearDownTestSuite() {
        script_reset();
        freestuff();
        closeArchives();
        in_game_dir_.reset();
    }
    void TearDown() override {
        script_reset();
        quit_vorn = 0;
    }

    // A fresh game at the level, as main sets it up.
    static bool load(const LevelEntry& e) {
        Player = PlayerRecord{0, 3, 1, 0, 0, 0};
        curr_map = e.number;
        classic_mode = e.classic ? 1 : 0;
        cont = 0;
        fin = 0;
        end_game = 0;
        quit_vorn = 0;
        return init_maps(e.number, e.classic ? 1 : 0) != 0;
    }

    // Runs the engine once with `script`, with a quit request at `quit_frame`; returns the
    // number of frames it polled (-1 when the script is refused).
    static int run(const std::string& script, int quit_frame) {
        if (!script_load_text(script.c_str())) {
            ADD_FAILURE() << script_error();
            return -1;
        }
        script_set_frame_limit(quit_frame);
        engine();
        const int frames = script_frame();
        script_reset();
        return frames;
    }

    // The first move at which the engine's player stands somewhere else than the rules walk
    // says, found by playing the moves up to each one and stopping the engine there.
    static std::string first_divergence(const LevelEntry& e, const LevelPlan& plan) {
        int frame = kStartWait + 1;
        for (size_t k = 0; k < plan.moves.size(); ++k) {
            const vorngames::MovePlan& m = plan.moves[k];
            if (!load(e)) return "the level no longer loads";
            std::ostringstream s;
            s << kStartWait << " press return\n";
            int f = kStartWait + 1;
            for (size_t i = 0; i <= k; ++i) {
                s << f << " press " << vorngames::move_key(plan.moves[i].letter) << "\n";
                f += plan.moves[i].frames;
            }
            // The engine stops at `f`, the frame in which the next move would be accepted.
            run(s.str(), f);
            const bool stopped_by_quit = quit_vorn == 1;
            quit_vorn = 0;
            const int col = (px + 16) / 16, row = (py - 32) / 16;
            char buf[400];
            if (!stopped_by_quit) {
                std::snprintf(
                    buf, sizeof buf,
                    "the engine ended the attempt before move %zu (%c, accepted in play frame %d) "
                    "was done: lives %d, tiles left %d, clock %d, player at column %d, row %d",
                    k + 1, m.letter, frame - kStartWait - 1, Player.lives, MapData.tiles_left,
                    MapData.time_left, col, row);
                return buf;
            }
            if (px != m.col * 16 - 16 || py != m.row * 16 + 32) {
                std::snprintf(
                    buf, sizeof buf,
                    "after move %zu (%c, accepted in play frame %d) the engine's player stands at "
                    "column %d, row %d (sprite %d,%d); the rules walk puts it at column %d, row %d",
                    k + 1, m.letter, frame - kStartWait - 1, col, row, px, py, m.col, m.row);
                return buf;
            }
            frame = f;
        }
        return "every move ends where the rules walk says";
    }

    static std::unique_ptr<testsupport::ChangeDir> in_game_dir_;
};
std::unique_ptr<testsupport::ChangeDir> LevelProof::in_game_dir_;

// The level the game loaded is the level of the source (the maps archive is up to date).
std::string compare_with_source(const vornlv::Level& lv) {
    std::ostringstream diff;
    int cells = 0;
    for (int r = 1; r <= 12; ++r) {
        for (int c = 1; c <= 20; ++c) {
            if (Map[r][c].tile == lv.tile[vornlv::cell_index(r, c)]) continue;
            if (++cells <= 3)
                diff << " cell (column " << c << ", row " << r << "): loaded " << Map[r][c].tile
                     << ", source " << int(lv.tile[vornlv::cell_index(r, c)]) << ";";
        }
    }
    if (cells > 3) diff << " and " << cells - 3 << " more cells;";
    if (MapData.start_x != vornlv::cell_col(lv.start_cell) ||
        MapData.start_y != vornlv::cell_row(lv.start_cell))
        diff << " start cell differs;";
    if (lv.warp1 && (MapData.warp1_x != vornlv::cell_col(lv.warp1) ||
                     MapData.warp1_y != vornlv::cell_row(lv.warp1)))
        diff << " first teleporter differs;";
    if (lv.warp2 && (MapData.warp2_x != vornlv::cell_col(lv.warp2) ||
                     MapData.warp2_y != vornlv::cell_row(lv.warp2)))
        diff << " second teleporter differs;";
    return diff.str();
}

TEST_P(LevelProof, RecordedSolutionWinsThroughTheEngine) {
    const LevelEntry& e = GetParam();
    const std::string& solution = e.level.solution;
    if (solution.empty()) GTEST_SKIP() << e.path << " has no recorded solution yet";
    const std::string what = e.level.name + " (" + (e.classic ? "classic " : "") + "level " +
                             std::to_string(e.number) + ", \"" + e.level.title + "\")";

    ASSERT_TRUE(load(e)) << what << " is missing from the maps archive";
    const std::string diff = compare_with_source(e.level);
    ASSERT_TRUE(diff.empty())
        << what << ": the maps archive does not hold the source's level (is the build's game data "
        << "older than the source?):" << diff;

    const LevelPlan plan = vorngames::plan_loaded_level(solution);
    ASSERT_TRUE(plan.error.empty())
        << what << ": the recorded solution does not win by the rules: " << plan.error;

    std::string script;
    int won_screen = 0;
    const int end = vorngames::level_script(plan, 0, kStartWait, kWonWait, script, &won_screen);
    // A quit request in the frame after the last one the run needs ends any run that goes astray.
    const int polled = run(script, end);
    const bool went_astray = quit_vorn == 1;
    quit_vorn = 0;

    // The clock as the rules run it: play starts after the start screen's frames.
    const uint32_t t0 = paced_ms(kStartWait + 1);
    const int expected_left = plan.limit - vorngames::seconds_lost(t0, plan.play_frames - 1);
    const int next = e.number == maxmap ? 1 : e.number + 1;
    const bool won =
        !went_astray && curr_map == next && Player.lives == 4 && MapData.tiles_left == 0;
    if (!won) {
        const vornlv::Replay model = vornlv::replay(e.level, solution);
        ADD_FAILURE() << what << " is NOT won by its recorded solution through the engine ("
                      << solution.size() << " moves, " << plan.play_frames << " frames of play): "
                      << (went_astray ? "the engine still ran when the script ended; " : "")
                      << "level now " << curr_map << ", lives " << Player.lives << ", tiles left "
                      << MapData.tiles_left << ", clock " << MapData.time_left << " s.\n  "
                      << first_divergence(e, plan) << "\n  the level tools' frame model says: "
                      << vornlv::outcome_name(model.outcome) << " after " << model.frames
                      << " frames" << (model.message.empty() ? "" : " (" + model.message + ")");
        return;
    }

    EXPECT_EQ(polled, end) << what << ": the level-won screen opened in another frame than frame "
                           << won_screen << " of the script";
    EXPECT_EQ(MapData.time_left, expected_left) << what << ": the clock at the win";
    EXPECT_EQ(Player.score, plan.tile_points() + 100 + MapData.time_left)
        << what << ": points of " << plan.singles << " crumbling and " << plan.doubles
        << " double tiles, the win and the seconds left";
    EXPECT_EQ(Player.flawless, 1);
    EXPECT_EQ(fin, e.number == maxmap ? 1 : 0);

    // A player is slower than a recording: the clock must keep a margin.
    const double left = static_cast<double>(MapData.time_left) / plan.limit;
    const double needed = e.number <= 16 ? 0.40 : 0.15;
    EXPECT_GE(left, needed) << what << " is won with only " << MapData.time_left << " of "
                            << plan.limit << " s left (" << static_cast<int>(left * 100)
                            << "%); it needs " << static_cast<int>(needed * 100) << "%";
    std::printf("[ proof    ] %-9s %3zu moves, %4d frames, %2d of %2d s left (%3d%%), %4d points\n",
                e.level.name.c_str(), solution.size(), plan.play_frames, MapData.time_left,
                plan.limit, static_cast<int>(left * 100), Player.score);
}

std::string level_test_name(const ::testing::TestParamInfo<LevelEntry>& info) {
    std::string name = info.param.level.name;
    for (char& c : name)
        if (!isalnum(static_cast<unsigned char>(c))) c = '_';
    return name;
}

std::vector<LevelEntry> sources(bool classic) {
    std::vector<std::string> errors;
    std::vector<LevelEntry> out = vorngames::level_sources(classic, &errors);
    for (const std::string& err : errors)
        std::fprintf(stderr, "level source not read: %s\n", err.c_str());
    return out;
}

INSTANTIATE_TEST_SUITE_P(Normal, LevelProof, ::testing::ValuesIn(sources(false)), level_test_name);
INSTANTIATE_TEST_SUITE_P(Classic, LevelProof, ::testing::ValuesIn(sources(true)), level_test_name);

// Every source file is read (a file that does not parse has no proof at all).
TEST(LevelSources, AllSourcesAreRead) {
    for (bool classic : {false, true}) {
        std::vector<std::string> errors;
        vorngames::level_sources(classic, &errors);
        for (const std::string& err : errors)
            ADD_FAILURE() << err;
    }
}

} // namespace
