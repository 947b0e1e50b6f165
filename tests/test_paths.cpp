// Where the game finds its archives and keeps vorn.cfg and vorn.hi: a game directory keeps
// everything in the working directory; an installed game reads the installed archives and
// keeps its files in the user's data directory.
#include "platform/config.h"
#include "platform/paths.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/stat.h>

using testsupport::ChangeDir;
using testsupport::TempDir;
namespace fs = std::filesystem;

namespace {

// Sets (or with null unsets) an environment variable for the lifetime of the object.
class EnvVar {
  public:
    // Remembers whether the variable existed, and its value, before changing it. The value is
    // copied into a string because the pointer getenv returns may not survive the setenv below.
    EnvVar(const char* name, const char* value) : name_(name) {
        if (const char* old = getenv(name)) {
            had_ = true;
            old_ = old;
        }
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    // Restores the earlier value, or unsets the variable if it had none, so later tests see the
    // environment unchanged.
    ~EnvVar() {
        if (had_)
            setenv(name_.c_str(), old_.c_str(), 1);
        else
            unsetenv(name_.c_str());
    }

  private:
    std::string name_, old_;
    bool had_ = false;
};

class Paths : public ::testing::Test {
  protected:
    // Clears the paths and folder that getConfigFolder chose, so the next test decides them afresh
    // in its own directory.
    void TearDown() override {
        paths_reset();
        configFolder = nullptr;
    }
};

} // namespace

// An absolute XDG_DATA_HOME gives that directory plus /vorn. Failing that, an absolute HOME gives
// HOME/.local/share/vorn. Otherwise the result is empty; an empty or relative value counts as
// unset.
TEST(UserDataDir, FollowsTheXdgRules) {
    struct Case {
        const char* xdg;
        const char* home;
        const char* expected;
    } cases[] = {
        {"/data/xdg", "/home/ann", "/data/xdg/vorn"},
        {nullptr, "/home/ann", "/home/ann/.local/share/vorn"},
        {"", "/home/ann", "/home/ann/.local/share/vorn"},             // empty: as if unset
        {"relative/xdg", "/home/ann", "/home/ann/.local/share/vorn"}, // relative: ignored
        {"/data/xdg", nullptr, "/data/xdg/vorn"},
        {nullptr, nullptr, ""},
        {nullptr, "", ""},
        {nullptr, "home/ann", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(user_data_dir(c.xdg, c.home), c.expected)
            << (c.xdg ? c.xdg : "(unset)") << ", " << (c.home ? c.home : "(unset)");
}

// Each missing level is created with mode 0700, checked here on the first one. An existing
// directory succeeds, while a regular file anywhere on the path, or an empty path, fails.
TEST(MakeDirectories, CreatesMissingParentsPrivatelyAndFailsOnAFile) {
    TempDir tmp;
    const std::string deep = tmp.file("a/b/c");
    EXPECT_TRUE(make_directories(deep));
    EXPECT_TRUE(is_directory(deep));
    struct stat st {};
    ASSERT_EQ(stat(tmp.file("a").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_TRUE(make_directories(deep)) << "an existing directory is fine";

    testsupport::write_bytes(tmp.file("file"), {'x'});
    EXPECT_FALSE(make_directories(tmp.file("file")));
    EXPECT_FALSE(make_directories(tmp.file("file/below")));
    EXPECT_FALSE(make_directories(""));
}

// The directory beside the program, joined with the relative path but not normalized, is tried
// first, then the prefix. A directory is taken only if it holds gfx.zda, and the result is empty
// when neither does.
TEST(InstalledDataDir, PrefersTheTreeBesideTheProgramThenThePrefix) {
    TempDir tmp;
    make_directories(tmp.file("usr/games"));
    make_directories(tmp.file("usr/share/games/vorn/data"));
    make_directories(tmp.file("prefix/data"));
    make_directories(tmp.file("empty/data"));
    testsupport::write_bytes(tmp.file("usr/share/games/vorn/data/gfx.zda"), {'Z'});
    testsupport::write_bytes(tmp.file("prefix/data/gfx.zda"), {'Z'});
    const std::string exe = tmp.file("usr/games/vorn");
    const std::string rel = "../share/games/vorn/data";

    EXPECT_EQ(installed_data_dir(exe, rel, tmp.file("prefix/data")),
              tmp.file("usr/games/../share/games/vorn/data"));
    EXPECT_EQ(installed_data_dir(exe, "../share/vorn/data", tmp.file("prefix/data")),
              tmp.file("prefix/data"));
    // A directory without the picture archive is not taken.
    EXPECT_EQ(installed_data_dir(exe, "../../empty/data", tmp.file("empty/data")), "");
    // With no program path and no prefix there is nothing to try.
    EXPECT_EQ(installed_data_dir("", rel, ""), "");
}

TEST_F(Paths, AGameDirectoryKeepsEverythingInTheWorkingDirectory) {
    TempDir tmp;
    make_directories(tmp.file("data"));
    // XDG_DATA_HOME points inside the temporary directory, so the last check would see anything
    // created there.
    EnvVar xdg("XDG_DATA_HOME", tmp.file("xdg").c_str());
    ChangeDir in(tmp.path());
    getConfigFolder();
    EXPECT_STREQ(data_dir(), "./data");
    // A null folder makes filename give a bare name, so the file lands in the working directory.
    EXPECT_EQ(configFolder, nullptr);
    EXPECT_STREQ(filename(configFolder, "vorn", "cfg"), "vorn.cfg");
    EXPECT_FALSE(fs::exists(tmp.file("xdg"))) << "a game directory creates nothing elsewhere";
}

TEST_F(Paths, ADataLinkCountsAsAGameDirectory) {
    TempDir tmp;
    make_directories(tmp.file("built/data"));
    make_directories(tmp.file("game"));
    fs::create_directory_symlink(tmp.file("built/data"), tmp.file("game/data"));
    EnvVar xdg("XDG_DATA_HOME", tmp.file("xdg").c_str());
    ChangeDir in(tmp.file("game"));
    getConfigFolder();
    EXPECT_STREQ(data_dir(), "./data");
    EXPECT_EQ(configFolder, nullptr);
}

TEST_F(Paths, ElsewhereTheFilesGoToTheUserDataDirectory) {
    struct Case {
        const char* name;
        const char* xdg; // relative to the temporary directory; null: unset
        const char* dir; // the expected folder, relative to the temporary directory
    } cases[] = {
        {"XDG_DATA_HOME set", "xdg", "xdg/vorn"},
        {"XDG_DATA_HOME unset", nullptr, "home/.local/share/vorn"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir tmp;
        make_directories(tmp.file("run"));
        make_directories(tmp.file("home"));
        const std::string xdg_path = c.xdg ? tmp.file(c.xdg) : "";
        EnvVar xdg("XDG_DATA_HOME", c.xdg ? xdg_path.c_str() : nullptr);
        EnvVar home("HOME", tmp.file("home").c_str());
        ChangeDir in(tmp.file("run"));
        getConfigFolder();
        ASSERT_NE(configFolder, nullptr);
        // The run directory has no data folder, so the files move to the user directory, which
        // getConfigFolder creates.
        EXPECT_EQ(std::string(configFolder), tmp.file(c.dir));
        EXPECT_TRUE(is_directory(tmp.file(c.dir))) << "created on first run";
        EXPECT_EQ(std::string(filename(configFolder, "vorn", "hi")), tmp.file(c.dir) + "/vorn.hi");
        // The test program is not installed: its archives are the game directory's (absent
        // here) unless an installed game is under the configured prefix.
        const std::string data = data_dir();
        // Without a game directory, data_dir is either "./data" or an installed directory, which
        // must then hold gfx.zda.
        if (data != "./data") {
            EXPECT_TRUE(fs::exists(data + "/gfx.zda")) << data;
        }
        // The fixture's TearDown runs only after the whole loop, so each case resets here.
        paths_reset();
        configFolder = nullptr;
    }
}

TEST_F(Paths, AUserDirectoryThatCannotBeMadeLeavesTheWorkingDirectory) {
    TempDir tmp;
    make_directories(tmp.file("run"));
    testsupport::write_bytes(tmp.file("blocked"), {'x'});
    // XDG_DATA_HOME names a regular file, so the user directory cannot be made. Because the value
    // is absolute, HOME is never consulted.
    EnvVar xdg("XDG_DATA_HOME", tmp.file("blocked").c_str());
    ChangeDir in(tmp.file("run"));
    getConfigFolder();
    EXPECT_EQ(configFolder, nullptr);
    EXPECT_STREQ(filename(configFolder, "vorn", "cfg"), "vorn.cfg");
}
