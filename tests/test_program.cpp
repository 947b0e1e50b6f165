// The real program, headless, under the scripted mode: from start-up through the first screens
// to a quit request, then the orderly shut-down that writes vorn.cfg and vorn.hi.
#include "test_support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>

namespace {

struct GameRun {
    int status = -1; // exit status, or -1 when the program did not end by itself
    std::string output;
};

// Runs the game in `dir` with the given script; `timeout` guards against a hang.
GameRun run_game(const testsupport::TempDir& dir, const std::string& script, const std::string& extra_env = "") {
    const std::string script_path = dir.file("run.script");
    {
        std::ofstream out(script_path);
        out << script;
    }
    const std::string log = dir.file("run.log");
    const std::string cmd = "cd '" + dir.path() + "' && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy " +
                            extra_env + " VORN_SCRIPT='" + script_path + "' timeout -s KILL 120 '" +
                            VORN_GAME_DIR "/vorn' > '" + log + "' 2>&1";
    GameRun run;
    int rc = std::system(cmd.c_str());
    if (rc != -1 && WIFEXITED(rc)) run.status = WEXITSTATUS(rc);
    std::ifstream in(log);
    std::stringstream ss;
    ss << in.rdbuf();
    run.output = ss.str();
    return run;
}

class Program : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(std::filesystem::exists(VORN_GAME_DIR "/vorn"));
        std::filesystem::create_directory_symlink(VORN_GAME_DIR "/data", dir.file("data"));
    }
    testsupport::TempDir dir;
};

TEST_F(Program, RunsToAQuitRequestAndSavesItsFiles) {
    // A few seconds of virtual time through the splash screen and on, then the window is closed.
    const GameRun run = run_game(dir, "# let the opening screens run, then close the window\n"
                                  "30 press return\n"
                                  "+60 press return\n"
                                  "+60 press escape\n"
                                  "+200 quit\n");
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_TRUE(std::filesystem::exists(dir.file("vorn.cfg"))) << run.output;
    ASSERT_TRUE(std::filesystem::exists(dir.file("vorn.hi"))) << run.output;
    EXPECT_EQ(std::filesystem::file_size(dir.file("vorn.hi")), 66u);
}

TEST_F(Program, QuitAtTheFirstFrame) {
    const GameRun run = run_game(dir, "0 quit\n");
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_TRUE(std::filesystem::exists(dir.file("vorn.cfg")));
    EXPECT_TRUE(std::filesystem::exists(dir.file("vorn.hi")));
}

TEST_F(Program, TwoRunsOfOneScriptCaptureTheSamePicture) {
    const std::string script = "100 capture shot.bmp\n101 quit\n";
    ASSERT_EQ(run_game(dir, script).status, 0);
    const auto first = testsupport::read_bytes(dir.file("shot.bmp"));
    ASSERT_FALSE(first.empty());
    std::filesystem::rename(dir.file("shot.bmp"), dir.file("first.bmp"));
    ASSERT_EQ(run_game(dir, script).status, 0);
    EXPECT_EQ(testsupport::read_bytes(dir.file("shot.bmp")), first);
}

TEST_F(Program, BadScriptEndsAtOnceWithAMessage) {
    const GameRun run = run_game(dir, "1 fly away\n");
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.output.find("unknown command 'fly'"), std::string::npos) << run.output;
    EXPECT_FALSE(std::filesystem::exists(dir.file("vorn.cfg")));
}

TEST_F(Program, NoVideoEndsInOrderWithAFailureStatus) {
    const GameRun run = run_game(dir, "0 quit\n", "SDL_VIDEODRIVER=no-such-driver");
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_NE(run.output.find("SDL Error: "), std::string::npos) << run.output;
}

} // namespace
