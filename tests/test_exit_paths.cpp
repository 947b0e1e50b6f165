// The real program on the ways it can end: quit signals, a lost display, missing data, and saves
// that fail or meet a vorn.hi that is not a table. Each run is a child process watched from here.
#include "test_support.h"
#include "zdawriter.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using testsupport::TempDir;

// The game running headless in `dir` under `script`, started in the background.
class Game {
  public:
    Game(const TempDir& dir, const std::string& script, const std::vector<std::string>& env = {},
         bool link_data = true, const std::string& program = VORN_GAME_DIR "/vorn",
         const std::string& subdir = "", bool no_file_writes = false)
        : dir_(dir) {
        std::error_code ec;
        if (link_data && !fs::exists(dir.file("data")))
            fs::create_directory_symlink(VORN_GAME_DIR "/data", dir.file("data"), ec);
        std::ofstream(dir.file("run.script")) << script;
        pid_ = fork();
        if (pid_ == 0) {
            if (chdir((dir.path() + subdir).c_str()) != 0) _exit(126);
            if (!subdir.empty() && symlink((dir.path() + "/run.script").c_str(), "run.script"))
                _exit(126);
            if (!subdir.empty() && symlink((dir.path() + "/run.log").c_str(), "run.log") &&
                errno != EEXIST)
                _exit(126);
            FILE* log = fopen("run.log", "w");
            if (!log) _exit(126);
            dup2(fileno(log), 1);
            dup2(fileno(log), 2);
            if (no_file_writes) {
                // No write to a regular file gets through (as on a full disk, also for root);
                // the output reaches the log through a pipe and a copier that is not limited.
                int out[2];
                if (pipe(out) != 0) _exit(126);
                if (fork() == 0) {
                    close(out[1]);
                    char buf[4096];
                    ssize_t n;
                    while ((n = read(out[0], buf, sizeof buf)) > 0)
                        if (write(fileno(log), buf, (size_t)n) != n) break;
                    _exit(0);
                }
                dup2(out[1], 1);
                dup2(out[1], 2);
                close(out[0]);
                close(out[1]);
                ::signal(SIGXFSZ, SIG_IGN);
                struct rlimit none {
                    0, 0
                };
                setrlimit(RLIMIT_FSIZE, &none);
            }
            setenv("SDL_VIDEODRIVER", "dummy", 1);
            setenv("SDL_AUDIODRIVER", "dummy", 1);
            setenv("VORN_SCRIPT", "run.script", 1);
            for (const std::string& e : env) {
                if (e.find('=') == std::string::npos)
                    unsetenv(e.c_str()); // a bare name: the variable is not set at all
                else
                    putenv(strdup(e.c_str()));
            }
            // A cross build runs the game through its emulator (qemu-user for armhf).
            const char* emulator = VORN_TEST_EMULATOR;
            if (*emulator)
                execlp(emulator, emulator, program.c_str(), (char*)nullptr);
            else
                execl(program.c_str(), "vorn", (char*)nullptr);
            _exit(127);
        }
    }
    ~Game() {
        if (pid_ > 0 && !ended_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    // Waits until `file` appears in the run's directory (the script captures it once the game
    // is up); false when the game ended first or it took too long.
    bool wait_for(const std::string& file, int seconds = 60) {
        for (int i = 0; i < seconds * 20; i++) {
            if (fs::exists(dir_.file(file))) return true;
            if (!running()) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }
    void signal(int sig) { kill(pid_, sig); }
    bool running() {
        if (ended_) return false;
        int status = 0;
        pid_t r = wait4(pid_, &status, WNOHANG, &usage_);
        if (r == pid_) finish(status);
        return !ended_;
    }
    // Waits for the end (killing the game after `seconds`); the exit status, 128 + signal when
    // a signal ended it.
    int wait(int seconds = 60) {
        for (int i = 0; i < seconds * 20 && running(); i++)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        if (!ended_) {
            kill(pid_, SIGKILL);
            int status = 0;
            wait4(pid_, &status, 0, &usage_);
            finish(status);
        }
        return status_;
    }
    long peak_kilobytes() const { return usage_.ru_maxrss; }
    std::string output() const { return testsupport::read_text(dir_.file("run.log")); }

  private:
    void finish(int status) {
        ended_ = true;
        status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    const TempDir& dir_;
    pid_t pid_ = -1;
    bool ended_ = false;
    int status_ = -1;
    struct rusage usage_ {};
};

// A script that lets the game run on (through the menu's idle screens) until it is ended from
// outside, and says when it is up.
const char* const RUN_ON = "5 capture ready.bmp\n";

// --- quit signals ----------------------------------------------------------------------------

// A closed terminal (SIGHUP), SIGQUIT and SIGTERM end the game in order: both files are
// written. SIGPIPE does not end it at all. (SIGHUP and SIGQUIT used to end it on the spot.)
TEST(ExitPaths, QuitSignalsEndInOrderAndSave) {
    const struct {
        const char* name;
        std::vector<int> signals;
    } cases[] = {
        {"SIGHUP", {SIGHUP}},
        {"SIGQUIT", {SIGQUIT}},
        {"SIGTERM", {SIGTERM}},
        {"SIGPIPE, then SIGTERM", {SIGPIPE, SIGTERM}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        Game game(dir, RUN_ON);
        ASSERT_TRUE(game.wait_for("ready.bmp")) << game.output();
        for (int sig : c.signals) {
            game.signal(sig);
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            if (sig == SIGPIPE) {
                EXPECT_TRUE(game.running()) << "SIGPIPE ended the game";
            }
        }
        EXPECT_EQ(game.wait(), 0) << game.output();
        EXPECT_TRUE(fs::exists(dir.file("vorn.cfg")));
        ASSERT_TRUE(fs::exists(dir.file("vorn.hi")));
        EXPECT_EQ(fs::file_size(dir.file("vorn.hi")), 66u);
    }
}

// --- a lost display --------------------------------------------------------------------------

// Under a real X server that goes away while the game runs: the game cannot go on, but it saves
// both files before it ends (with a failure status).
TEST(ExitPaths, LostDisplayConnectionStillSaves) {
    if (system("command -v Xvfb >/dev/null 2>&1") != 0) GTEST_SKIP() << "Xvfb is not installed";
    TempDir dir;
    // Xvfb picks a free display itself and writes its number to the pipe once it accepts
    // clients.
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    pid_t xvfb = fork();
    if (xvfb == 0) {
        close(ready[0]);
        int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        dup2(null, 2);
        const std::string fd = std::to_string(ready[1]);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-nolisten", "tcp", "-screen", "0",
               "640x480x24", (char*)nullptr);
        _exit(127);
    }
    close(ready[1]);
    // The server never outlives the test, whatever fails.
    struct Server {
        pid_t pid;
        ~Server() {
            if (pid > 0) {
                kill(pid, SIGKILL);
                waitpid(pid, nullptr, 0);
            }
        }
    } server{xvfb};
    std::string number;
    struct pollfd pfd {
        ready[0], POLLIN, 0
    };
    char c = 0;
    while (poll(&pfd, 1, 20000) == 1 && read(ready[0], &c, 1) == 1 && c != '\n')
        number += c;
    close(ready[0]);
    if (number.empty()) GTEST_SKIP() << "Xvfb did not start";
    const int display = std::stoi(number);
    {
        // What was changed in the game must reach the file: RIGHT on the title menu's first
        // entry picks the second theme.
        Game game(dir,
                  "100 press return\n106 press return\n110 press right\n"
                  "120 capture ready.bmp\n",
                  {"SDL_VIDEODRIVER=x11", "DISPLAY=:" + std::to_string(display)});
        ASSERT_TRUE(game.wait_for("ready.bmp")) << game.output();
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        kill(xvfb, SIGKILL);
        waitpid(xvfb, nullptr, 0);
        server.pid = -1;
        // The killed server leaves its socket and lock behind.
        std::error_code ec;
        fs::remove("/tmp/.X11-unix/X" + number, ec);
        fs::remove("/tmp/.X" + number + "-lock", ec);
        EXPECT_EQ(game.wait(), 1) << game.output();
        ASSERT_TRUE(fs::exists(dir.file("vorn.hi"))) << game.output();
        EXPECT_EQ(fs::file_size(dir.file("vorn.hi")), 66u);
        EXPECT_EQ(testsupport::config_value(dir.file("vorn.cfg"), "gfx_scheme"), "1")
            << game.output();
    }
}

// --- no display ----------------------------------------------------------------------------------

// Without a display the game says so and ends with status 1, as its manual page says; it does not
// fall back to a text-mode driver drawing escape codes into the terminal (which SDL does unless
// told otherwise). A text-mode driver is used only when asked for through SDL_VIDEODRIVER.
TEST(ExitPaths, WithoutADisplayTheGameSaysSoAndEnds) {
    if (fs::exists("/dev/fb0")) GTEST_SKIP() << "this machine has a framebuffer console";
    const struct {
        const char* what;
        std::vector<std::string> env;
        std::string says;
    } cases[] = {
        {"DISPLAY unset",
         {"SDL_VIDEODRIVER", "DISPLAY"},
         "Vorn cannot start: no display found (DISPLAY is not set)\n"},
        {"DISPLAY naming no server",
         {"SDL_VIDEODRIVER", "DISPLAY=:64999"},
         "Vorn cannot start: no display found ("},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const std::vector<unsigned char> saved_hi(66, 9);
        testsupport::write_bytes(dir.file("vorn.hi"), saved_hi);
        Game game(dir, "900 quit\n", c.env);
        EXPECT_EQ(game.wait(20), 1) << game.output();
        const std::string out = game.output();
        EXPECT_NE(out.find(c.says), std::string::npos) << out;
        EXPECT_EQ(out.find('\x1b'), std::string::npos) << "escape codes were drawn:\n" << out;
        EXPECT_EQ(testsupport::read_bytes(dir.file("vorn.hi")), saved_hi);
    }
}

// --- missing data ----------------------------------------------------------------------------

// Without its pictures or levels the game cannot run: it says which archive is missing and
// where it looked, ends with status 1 and leaves the saved files alone. (It used to open a
// black window and wait for ever.)
TEST(ExitPaths, MissingDataEndsAtOnceAndSaysWhere) {
    const struct {
        const char* what;
        std::vector<std::string> archives; // the archives that are there
        bool damage_gfx;
        std::string says;
    } cases[] = {
        {"no data directory", {}, false, "no picture archive at "},
        {"no gfx.zda", {"sfx", "maps"}, false, "no picture archive at "},
        {"no maps.zda", {"gfx", "sfx"}, false, "no level archive at "},
        {"a gfx.zda that is not an archive", {"gfx", "sfx", "maps"}, true, "the picture archive "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        if (!c.archives.empty()) fs::create_directory(dir.file("data"));
        for (const std::string& a : c.archives)
            fs::copy_file(VORN_GAME_DIR "/data/" + a + ".zda", dir.file("data/" + a + ".zda"));
        if (c.damage_gfx)
            testsupport::write_bytes(dir.file("data/gfx.zda"), {'G', 'I', 'F', '8', '9', 'a'});
        const std::vector<unsigned char> saved_hi(66, 7);
        testsupport::write_bytes(dir.file("vorn.hi"), saved_hi);
        std::ofstream(dir.file("vorn.cfg")) << "mus_volume=40\n";
        Game game(dir, "900 quit\n", {}, false);
        EXPECT_EQ(game.wait(20), 1) << game.output();
        const std::string out = game.output();
        EXPECT_NE(out.find(c.says), std::string::npos) << out;
        EXPECT_NE(out.find(dir.path() + "/data/"), std::string::npos) << out;
        EXPECT_EQ(testsupport::read_bytes(dir.file("vorn.hi")), saved_hi);
        EXPECT_EQ(testsupport::read_text(dir.file("vorn.cfg")), "mus_volume=40\n");
    }
}

// A level member that is missing or short, or a level archive that cannot be read, ends the
// game before play with the member's name, the real reason and the path looked at, also for an
// installed game. (Such a level was played on an empty board; an installed game's missing archive
// was reported at the working directory; an unreadable archive was called damaged.)
TEST(ExitPaths, ABrokenLevelOrArchiveIsNamedWhereItWasLookedFor) {
    const std::vector<ZdaMember> levels =
        zda_parse(testsupport::read_bytes(VORN_GAME_DIR "/data/maps.zda"));
    enum Maps { WITHOUT_LEVEL_3, SHORT_LEVEL_3, A_DIRECTORY, INSTALLED_WITHOUT_MAPS };
    const struct {
        const char* what;
        Maps maps;
        std::string says; // "@" stands for the run's directory
    } cases[] = {
        {"a missing level", WITHOUT_LEVEL_3,
         "Vorn cannot start: no level vorn-003.vlf in @/data/maps.zda\n"},
        {"a short level", SHORT_LEVEL_3,
         "Vorn cannot start: the level vorn-003.vlf in @/data/maps.zda is short (100 of 3840 "
         "bytes)\n"},
        {"an unreadable level archive", A_DIRECTORY,
         "Vorn cannot start: the level archive @/data/maps.zda cannot be read (Is a "
         "directory)\n"},
        {"an installed game without its level archive", INSTALLED_WITHOUT_MAPS,
         "Vorn cannot start: no level archive at @/inst/share/vorn/data/maps.zda (No such file "
         "or directory)\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const std::string data = c.maps == INSTALLED_WITHOUT_MAPS ? "inst/share/vorn/data" : "data";
        fs::create_directories(dir.file(data));
        for (const char* a : {"gfx", "sfx"})
            fs::copy_file(VORN_GAME_DIR "/data/" + std::string(a) + ".zda",
                          dir.file(data + "/" + a + ".zda"));
        std::vector<ZdaMember> members;
        for (const ZdaMember& m : levels) {
            if (m.name != "vorn-003.vlf")
                members.push_back(m);
            else if (c.maps == SHORT_LEVEL_3)
                members.push_back({m.name, {m.data.begin(), m.data.begin() + 100}});
            else if (c.maps != WITHOUT_LEVEL_3)
                members.push_back(m);
        }
        if (c.maps == A_DIRECTORY)
            fs::create_directory(dir.file("data/maps.zda"));
        else if (c.maps != INSTALLED_WITHOUT_MAPS)
            testsupport::write_bytes(dir.file("data/maps.zda"), zda_build(members));
        std::string program = VORN_GAME_DIR "/vorn", subdir;
        std::vector<std::string> env;
        if (c.maps == INSTALLED_WITHOUT_MAPS) {
            fs::create_directories(dir.file("inst/bin"));
            fs::create_directories(dir.file("play"));
            program = dir.file("inst/bin/vorn");
            fs::copy_file(VORN_GAME_DIR "/vorn", program);
            subdir = "/play";
            env = {"HOME=" + dir.path(), "XDG_DATA_HOME=" + dir.file("home")};
        }
        Game game(dir, "900 quit\n", env, false, program, subdir);
        EXPECT_EQ(game.wait(20), 1) << game.output();
        std::string says = c.says;
        says.replace(says.find('@'), 1, dir.path());
        EXPECT_NE(game.output().find(says), std::string::npos) << game.output();
        EXPECT_FALSE(fs::exists(dir.file(subdir + "/vorn.hi"))) << "the game went on";
    }
}

// Without a readable sound archive the game plays silently and says what is wrong with the
// archive, not that each tune is missing from it. (A damaged header gave "intro.mod is not in the
// sfx archive".)
TEST(ExitPaths, AnUnusableSoundArchiveIsNamedAsSuch) {
    const struct {
        const char* what;
        bool directory;
        const char* says; // after the run's directory
    } cases[] = {
        {"a damaged header", false, "/data/sfx.zda is damaged\n"},
        {"a folder", true, "/data/sfx.zda cannot be read (Is a directory)\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        fs::create_directory(dir.file("data"));
        for (const char* a : {"gfx", "maps"})
            fs::copy_file(VORN_GAME_DIR "/data/" + std::string(a) + ".zda",
                          dir.file("data/" + std::string(a) + ".zda"));
        if (c.directory)
            fs::create_directory(dir.file("data/sfx.zda"));
        else
            testsupport::write_bytes(dir.file("data/sfx.zda"), {'Z', 'D', 'A', 0, 9, 9, 9, 9});
        Game game(dir, "60 quit\n", {}, false);
        EXPECT_EQ(game.wait(), 0) << game.output();
        const std::string out = game.output();
        EXPECT_NE(out.find("Failed with the sound archive " + dir.path() + c.says),
                  std::string::npos)
            << out;
        EXPECT_EQ(out.find("is not in the sfx archive"), std::string::npos) << out;
    }
}

// --- vorn.hi that is not a table -------------------------------------------------------------

// A vorn.hi of the wrong size is kept as the player left it, not replaced by the default table
// at exit; a huge one is not read into memory. (A 67-byte file lost its six scores.)
TEST(ExitPaths, AWrongSizedScoreFileIsKept) {
    std::vector<unsigned char> stray(66, 0);
    stray[0] = 0x40;
    stray[1] = 0x9C; // 40000 points
    stray.push_back('\n');
    for (const auto& bytes : {stray, std::vector<unsigned char>(65, 'x')}) {
        SCOPED_TRACE(bytes.size());
        TempDir dir;
        testsupport::write_bytes(dir.file("vorn.hi"), bytes);
        Game game(dir, "60 quit\n");
        EXPECT_EQ(game.wait(), 0) << game.output();
        EXPECT_EQ(testsupport::read_bytes(dir.file("vorn.hi")), bytes);
        EXPECT_FALSE(fs::exists(dir.file("vorn.hi.bad")));
        EXPECT_NE(game.output().find("vorn.hi is not a high-score table"), std::string::npos)
            << game.output();
    }
    TempDir dir;
    { std::ofstream big(dir.file("vorn.hi")); }
    fs::resize_file(dir.file("vorn.hi"), 1536ull * 1024 * 1024); // 1.5 GB, sparse
    Game game(dir, "60 quit\n");
    EXPECT_EQ(game.wait(), 0) << game.output();
    EXPECT_EQ(fs::file_size(dir.file("vorn.hi")), 1536ull * 1024 * 1024);
    EXPECT_LT(game.peak_kilobytes(), 512 * 1024) << "the whole file was read";
}

// --- saves that fail -------------------------------------------------------------------------

// A save that cannot be written says so on standard error, naming the file and the reason, and
// the program still ends in order. (It used to end as if all was well.)
TEST(ExitPaths, FailedSavesAreReported) {
    TempDir dir;
    // Leftover temporary names no longer matter: the saves make their own.
    fs::create_directory(dir.file("vorn.hi.tmp"));
    fs::create_directory(dir.file("vorn.cfg.tmp"));
    Game game(dir, "60 quit\n", {}, true, VORN_GAME_DIR "/vorn", "", true);
    EXPECT_EQ(game.wait(), 0) << game.output();
    std::string out;
    for (int i = 0; i < 100; i++) { // the copier of the output may still be writing
        out = game.output();
        if (out.find("the settings") != std::string::npos) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_NE(out.find("Vorn could not save the high scores to vorn.hi: File too large\n"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("Vorn could not save the settings to vorn.cfg: File too large\n"),
              std::string::npos)
        << out;
    EXPECT_FALSE(fs::exists(dir.file("vorn.hi")));
}

// --- a score is saved when it is made ----------------------------------------------------------

// The table is saved as soon as the name is entered, and the settings as soon as the settings
// screen is left: a SIGKILL (or a crash, whose handler in SDL re-raises the signal) afterwards
// loses nothing. (Both files were written at shut-down only.)
TEST(ExitPaths, ScoresAndSettingsAreSavedWhenTheyAreMade) {
    // Splash and credits, then from the title menu:
    const struct {
        const char* what;
        std::string script;
    } cases[] = {
        // the menu's first entry, the level's start screen; in play PAUSE twice leaves for the
        // main menu, and the name entry opens
        {"a name entered", "130 press return\n200 click 0 0\n230 press escape\n240 press escape\n"
                           "250 press z\n255 press return\n270 capture done.bmp\n"},
        // SETTINGS, the music volume down by 10, PAUSE leaves the screen
        {"the settings screen left", "130 press down\n135 press down\n140 press down\n"
                                     "145 press return\n160 press left\n170 press escape\n"
                                     "190 capture done.bmp\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        // A table of scores of -1: a game left at once with 0 points earns the first place.
        std::vector<unsigned char> table(66, 0);
        for (int i = 0; i < 24; i++)
            table[i] = 0xFF;
        testsupport::write_bytes(dir.file("vorn.hi"), table);
        Game game(dir, "100 press return\n110 press return\n" + c.script,
                  {"SDL_AUDIODRIVER=no-such-driver"});
        ASSERT_TRUE(game.wait_for("done.bmp")) << game.output();
        game.signal(SIGKILL);
        EXPECT_EQ(game.wait(), 128 + SIGKILL);
        const std::vector<unsigned char> saved = testsupport::read_bytes(dir.file("vorn.hi"));
        ASSERT_EQ(saved.size(), 66u);
        if (c.script.find("press z") != std::string::npos) {
            const std::vector<unsigned char> first_score(saved.begin(), saved.begin() + 4);
            EXPECT_EQ(first_score, std::vector<unsigned char>(4, 0)) << "0 points in first place";
            EXPECT_EQ(std::string((const char*)saved.data() + 24), "Z     ");
        } else {
            EXPECT_EQ(saved, table) << "no score was entered";
            EXPECT_EQ(testsupport::config_value(dir.file("vorn.cfg"), "mus_volume"), "90");
        }
    }
}

} // namespace
