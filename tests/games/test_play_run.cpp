// The real program plays level 1 to its level-won screen under a script.
//
// The way through level 1 is found here, from the level as the game loads it, by the level
// tools' solver; the level tools' frame model times each step, and the steps become a script
// of one key press each. The program runs headless and without sound (so the splash screen
// waits for START instead of the end of its tune). Proof of the win: the level-2 start screen
// stores level 2's password, which the program saves in vorn.cfg when the run ends.
#include "level_plan.h"
#include "solver.h"

#include "frontend/password.h"
#include "game/map_data.h"
#include "resources/winzda.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace {

// --- running the program -----------------------------------------------------------------

TEST(PlayRun, Level1IsPlayedToItsLevelWonScreen) {
    ASSERT_TRUE(std::filesystem::exists(VORN_GAME_DIR "/vorn"));

    // Level 1 as the game loads it, and a way through it.
    vorngames::LevelPlan plan;
    {
        testsupport::ChangeDir in(VORN_GAME_DIR);
        openArchives();
        const int loaded = init_maps(1, 0);
        closeArchives();
        ASSERT_NE(loaded, 0) << "level 1 is missing from the maps archive";
        ASSERT_GT(MapData.tiles_left, 0);
        const vornlv::SolveResult way = vornlv::solve(vorngames::loaded_level());
        ASSERT_TRUE(way.solved) << "no way through level 1 found";
        plan = vorngames::plan_loaded_level(way.solution);
        ASSERT_EQ(plan.error, "");
    }

    // Splash (START once the logo rests), credits (START), title menu (START on its first
    // entry); the level-start screen is confirmed by a press on the status bar, which does
    // nothing anywhere before it and does not steer in play.
    const int confirm = 200;
    std::ostringstream s;
    s << "100 press return\n110 press return\n130 press return\n";
    s << confirm - 2 << " capture start1.bmp\n";
    s << confirm << " click 0 0\n";
    int frame = confirm + 1; // the first frame of play
    s << frame + 20 << " capture play.bmp\n";
    for (const vorngames::MovePlan& m : plan.moves) {
        s << frame << " press " << vorngames::move_key(m.letter) << "\n";
        frame += m.frames;
    }
    ASSERT_LT(plan.play_frames, (plan.limit - 1) * 30) << "the way is too slow for the clock";
    // The last step arrives in frame - 1 and opens the level-won screen.
    s << frame + 1 << " capture won.bmp\n";
    s << frame + 3 << " click 0 0\n";
    s << frame + 6 << " capture start2.bmp\n";
    s << frame + 8 << " quit\n";

    testsupport::TempDir dir;
    // Without sound the splash screen waits for START instead of the end of its tune.
    const testsupport::ProgramRun run =
        testsupport::run_program(dir, s.str(), "SDL_AUDIODRIVER=no-such-driver");
    const std::string& output = run.output;
    EXPECT_EQ(run.status, 0) << output;
    for (const char* shot : {"start1.bmp", "play.bmp", "won.bmp", "start2.bmp"})
        EXPECT_TRUE(std::filesystem::exists(dir.file(shot))) << shot << " was not presented\n"
                                                             << output;
    EXPECT_EQ(testsupport::config_value(dir.file("vorn.cfg"), "last_pw"), std::string(pw[1], 4))
        << "the level-2 start screen was not reached\n"
        << s.str();
    EXPECT_NE(testsupport::read_bytes(dir.file("won.bmp")),
              testsupport::read_bytes(dir.file("play.bmp")));

    // Keep the pictures for a look when asked to.
    if (const char* keep = std::getenv("VORN_PLAY_RUN_KEEP")) {
        std::filesystem::create_directories(keep);
        for (const char* shot : {"start1.bmp", "play.bmp", "won.bmp", "start2.bmp", "run.script"})
            std::filesystem::copy_file(dir.file(shot), std::string(keep) + "/" + shot,
                                       std::filesystem::copy_options::overwrite_existing);
    }
}

} // namespace
