// The real program, headless, under the scripted mode: from start-up through the first screens
// to a quit request, then the orderly shut-down that writes vorn.cfg and vorn.hi.
#include "test_support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using testsupport::ProgramRun;

class Program : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(std::filesystem::exists(VORN_GAME_DIR "/vorn")); }
    testsupport::TempDir dir;
};

TEST_F(Program, RunsToAQuitRequestAndSavesItsFiles) {
    // A few seconds of virtual time through the splash screen and on, then the window is closed.
    const ProgramRun run =
        testsupport::run_program(dir, "# let the opening screens run, then close the window\n"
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
    const ProgramRun run = testsupport::run_program(dir, "0 quit\n");
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_TRUE(std::filesystem::exists(dir.file("vorn.cfg")));
    EXPECT_TRUE(std::filesystem::exists(dir.file("vorn.hi")));
}

TEST_F(Program, TwoRunsOfOneScriptCaptureTheSamePicture) {
    const std::string script = "100 capture shot.bmp\n101 quit\n";
    ASSERT_EQ(testsupport::run_program(dir, script).status, 0);
    const auto first = testsupport::read_bytes(dir.file("shot.bmp"));
    ASSERT_FALSE(first.empty());
    std::filesystem::rename(dir.file("shot.bmp"), dir.file("first.bmp"));
    ASSERT_EQ(testsupport::run_program(dir, script).status, 0);
    EXPECT_EQ(testsupport::read_bytes(dir.file("shot.bmp")), first);
}

TEST_F(Program, BadScriptEndsAtOnceWithAMessage) {
    const ProgramRun run = testsupport::run_program(dir, "1 fly away\n");
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.output.find("unknown command 'fly'"), std::string::npos) << run.output;
    EXPECT_FALSE(std::filesystem::exists(dir.file("vorn.cfg")));
}

TEST_F(Program, NoVideoEndsInOrderWithAFailureStatusAndKeepsTheSavedScores) {
    std::vector<unsigned char> saved(66);
    for (size_t i = 0; i < saved.size(); i++)
        saved[i] = (unsigned char)(i * 3 + 1);
    testsupport::write_bytes(dir.file("vorn.hi"), saved);
    const ProgramRun run =
        testsupport::run_program(dir, "0 quit\n", "SDL_VIDEODRIVER=no-such-driver");
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_NE(run.output.find("SDL Error: "), std::string::npos) << run.output;
    // The table was never read, so the saved one is not overwritten.
    EXPECT_EQ(testsupport::read_bytes(dir.file("vorn.hi")), saved);
}

} // namespace
