// vorn.cfg: the file operations, the writer's exact bytes, the reader's rules, and writes that
// fail midway.
#include "frontend/password.h"
#include "platform/config.h"
#include "platform/control.h"
#include "platform/sound.h"
#include "resources/init.h"
#include "test_support.h"

#include <SDL.h>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <string>

using testsupport::ChangeDir;
using testsupport::TempDir;

namespace {

const char* const kDefaultFile = "mus_volume=100\n"
                                 "sfx_volume=80\n"
                                 "gfx_scheme=0\n"
                                 "last_pw=AAAA\n"
                                 "gph_volume=50\n"
                                 "j_pause=15\n"
                                 "j_start=13\n"
                                 "j_up=0\n"
                                 "j_down=4\n"
                                 "j_left=2\n"
                                 "j_right=6\n";

std::string as_text(const std::vector<unsigned char>& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

void write_text(const std::string& path, const std::string& text) {
    testsupport::write_bytes(path, std::vector<unsigned char>(text.begin(), text.end()));
}

// The temporary files a save of `name` left in `dir` ("<name>.tmp.XXXXXX").
int leftover_temps(const TempDir& dir, const std::string& name) {
    int n = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir.path()))
        if (e.path().filename().string().rfind(name + ".tmp", 0) == 0) n++;
    return n;
}

class ConfigFile : public ::testing::Test {
  protected:
    void SetUp() override { reset_config_settings(); }
    void TearDown() override {
        set_write_fault(-1, false);
        reset_config_settings();
    }
    void load(const std::string& text) {
        write_text(dir.file("vorn.cfg"), text);
        loadConfig();
    }
    std::string saved() { return as_text(testsupport::read_bytes(dir.file("vorn.cfg"))); }

    TempDir dir;
    ChangeDir cd{dir.path()};
};

} // namespace

TEST(FileName, WithoutAndWithFolder) {
    EXPECT_STREQ(filename(nullptr, "vorn", "cfg"), "vorn.cfg");
    EXPECT_STREQ(filename(nullptr, "vorn", "hi"), "vorn.hi");
    // A folder (an installed game's user data directory) is joined with a slash.
    EXPECT_STREQ(filename("saves", "vorn", "hi"), "saves/vorn.hi");
    EXPECT_EQ(filename(nullptr, "a", "b"), fname_buf); // one shared buffer
    // A name longer than the buffer is cut, never written past it.
    std::string longname(2000, 'x');
    EXPECT_EQ(strlen(filename(nullptr, longname.c_str(), "cfg")), sizeof fname_buf - 1);
}

TEST_F(ConfigFile, LoadBinFileReadsExactlyTheFile) {
    testsupport::write_bytes(dir.file("data.bin"), {1, 2, 0, 4, 5});
    int size = -1;
    unsigned char* buf = loadBINFile(dir.file("data.bin").c_str(), &size);
    ASSERT_NE(buf, nullptr);
    EXPECT_EQ(size, 5);
    EXPECT_EQ(0, memcmp(buf, "\x01\x02\x00\x04\x05", 5));
    free(buf);
    buf = loadBINFile(dir.file("data.bin").c_str(), nullptr); // the size pointer may be none
    ASSERT_NE(buf, nullptr);
    free(buf);

    EXPECT_EQ(loadBINFile(dir.file("missing.bin").c_str(), &size), nullptr);
    write_text(dir.file("empty.bin"), "");
    EXPECT_EQ(loadBINFile(dir.file("empty.bin").c_str(), &size), nullptr);
    EXPECT_EQ(loadBINFile(dir.path().c_str(), &size), nullptr); // a directory is no file
}

TEST_F(ConfigFile, BinFileSizeMeasuresAndRewinds) {
    write_text(dir.file("seven"), "1234567");
    FILE* f = fopen(dir.file("seven").c_str(), "rb");
    ASSERT_NE(f, nullptr);
    fgetc(f);
    fgetc(f);
    EXPECT_EQ(binfilesize(f), 7);
    EXPECT_EQ(fgetc(f), '1'); // back at the start
    fclose(f);
    EXPECT_EQ(binfilesize(nullptr), 0);
}

TEST_F(ConfigFile, DefaultsAreWrittenAsElevenLines) {
    dumpConfig();
    EXPECT_EQ(saved(), kDefaultFile);
}

TEST_F(ConfigFile, TheProgramStartsWithTheResetSettings) {
    // Started without a vorn.cfg and quit at once, the program saves the settings it started
    // with: those reset_config_settings puts back.
    TempDir run_dir;
    const testsupport::ProgramRun run = testsupport::run_program(run_dir, "10 quit\n");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(testsupport::read_text(run_dir.file("vorn.cfg")), kDefaultFile);
}

TEST_F(ConfigFile, NoFileOrEmptyFileKeepsDefaults) {
    loadConfig();
    dumpConfig();
    EXPECT_EQ(saved(), kDefaultFile);
    load("");
    EXPECT_EQ(music_volume, 100);
    EXPECT_STREQ(last_pw, "AAAA");
}

TEST_F(ConfigFile, RoundTripKeepsEverythingTheFileHolds) {
    music_volume = 30;
    sound_volume = 0;
    gfx_scheme = 2;
    memcpy(last_pw, "JEKM", 5);
    _gph_volume = 77;
    const int joys[7] = {10, 11, 12, 13, 14, 16, 17};
    for (int s = 0; s < 7; s++)
        joy_buttons[s] = joys[s];
    key_buttons[SLOT_UP] = 'w';
    dumpConfig();
    EXPECT_EQ(saved(), "mus_volume=30\nsfx_volume=0\ngfx_scheme=2\nlast_pw=JEKM\ngph_volume=77\n"
                       "j_pause=14\nj_start=16\nj_up=10\nj_down=11\nj_left=12\nj_right=13\n");

    reset_config_settings();
    loadConfig();
    EXPECT_EQ(music_volume, 30);
    EXPECT_EQ(sound_volume, 0);
    EXPECT_EQ(gfx_scheme, 2);
    EXPECT_STREQ(last_pw, "JEKM");
    EXPECT_EQ(_gph_volume, 77);
    for (int s = 0; s < 6; s++)
        EXPECT_EQ(joy_buttons[s], joys[s]) << "slot " << s;
    EXPECT_EQ(joy_buttons[SLOT_SELECT], 9);   // SELECT is not stored
    EXPECT_EQ(key_buttons[SLOT_UP], SDLK_UP); // keys are not written
}

// One reading rule per row: the file's text and what it leaves in the settings.
struct ReadCase {
    const char* what;
    const char* text;
    int music, sound, scheme, gph;
    const char* pw; // 4 bytes
    int joy[6];     // slots 0..5
    int key[6];
};

class ConfigReading : public ConfigFile, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(ConfigReading, FileGivesValues) {
    const ReadCase& c = GetParam();
    load(c.text);
    EXPECT_EQ(music_volume, c.music);
    EXPECT_EQ(sound_volume, c.sound);
    EXPECT_EQ(gfx_scheme, c.scheme);
    EXPECT_EQ(_gph_volume, c.gph);
    EXPECT_EQ(0, memcmp(last_pw, c.pw, 4)) << std::string(last_pw, 4);
    EXPECT_EQ(last_pw[4], 0);
    for (int s = 0; s < 6; s++) {
        EXPECT_EQ(joy_buttons[s], c.joy[s]) << "joystick slot " << s;
        EXPECT_EQ(key_buttons[s], c.key[s]) << "key slot " << s;
    }
}

#define DJ                                                                                         \
    { 0, 4, 2, 6, 15, 13 }
#define DK                                                                                         \
    { 273, 274, 276, 275, 27, 13 }
const ReadCase read_cases[] = {
    {"plain values", "mus_volume=40\nsfx_volume=60\ngfx_scheme=1\ngph_volume=9\n", 40, 60, 1, 9,
     "AAAA", DJ, DK},
    {"volume above 100", "mus_volume=250\n", 100, 80, 0, 50, "AAAA", DJ, DK},
    {"negative volume", "mus_volume=-5\nsfx_volume=-1\ngph_volume=-7\n", 100, 100, 0, 100, "AAAA",
     DJ, DK},
    {"hardware volume above 100", "gph_volume=101\n", 100, 80, 0, 100, "AAAA", DJ, DK},
    {"last line wins", "mus_volume=5\nsfx_volume=20\nmus_volume=7\n", 7, 20, 0, 50, "AAAA", DJ, DK},
    {"names inside words", "xmus_volume=5\n#sfx_volume=30\n", 5, 30, 0, 50, "AAAA", DJ, DK},
    {"no digits reads 0", "mus_volume=abc\n", 0, 80, 0, 50, "AAAA", DJ, DK},
    {"leading blanks and sign", "mus_volume=  +42\n", 42, 80, 0, 50, "AAAA", DJ, DK},
    {"comments and blank lines", "# my settings\n\nsfx_volume=10\n\nhello\n", 100, 10, 0, 50,
     "AAAA", DJ, DK},
    {"theme above the three", "gfx_scheme=7\n", 100, 80, 0, 50, "AAAA", DJ, DK},
    {"negative theme", "gfx_scheme=-1\n", 100, 80, 0, 50, "AAAA", DJ, DK},
    {"password", "last_pw=XERU\n", 100, 80, 0, 50, "XERU", DJ, DK},
    {"short password takes the next bytes", "last_pw=AB\ngph_volume=20\n", 100, 80, 0, 20, "AB\ng",
     DJ, DK},
    {"password cut by the end of the file", "gfx_scheme=1\nlast_pw=AB", 100, 80, 1, 50, "AB\0\0",
     DJ, DK},
    {"joystick bindings",
     "j_up=1\nj_down=3\nj_left=5\nj_right=7\nj_pause=8\nj_start=10\n",
     100,
     80,
     0,
     50,
     "AAAA",
     {1, 3, 5, 7, 8, 10},
     DK},
    {"negative binding keeps the default", "j_down=-3\nk_left=-1\n", 100, 80, 0, 50, "AAAA", DJ,
     DK},
    {"later joystick line wins without a key line",
     "j_up=5\nj_up=7\n",
     100,
     80,
     0,
     50,
     "AAAA",
     {7, 4, 2, 6, 15, 13},
     DK},
    {"early stop once key and joystick are found",
     "k_up=w\nj_up=5\nj_up=7\n",
     100,
     80,
     0,
     50,
     "AAAA",
     {5, 4, 2, 6, 15, 13},
     {'w', 274, 276, 275, 27, 13}},
    {"key letter", "k_up=w\n", 100, 80, 0, 50, "AAAA", DJ, {119, 274, 276, 275, 27, 13}},
    {"key number", "k_pause=273\n", 100, 80, 0, 50, "AAAA", DJ, {273, 274, 276, 275, 273, 13}},
    {"capital letter reads 0", "k_up=W\n", 100, 80, 0, 50, "AAAA", DJ, {0, 274, 276, 275, 27, 13}},
    {"key outside the key table is kept",
     "k_start=5000\n",
     100,
     80,
     0,
     50,
     "AAAA",
     DJ,
     {273, 274, 276, 275, 27, 5000}},
    {"last name needs two more bytes", "j_right=7", 100, 80, 0, 50, "AAAA", DJ, DK},
    {"last name with its line feed",
     "j_right=7\n",
     100,
     80,
     0,
     50,
     "AAAA",
     {0, 4, 2, 7, 15, 13},
     DK},
    {"value at the very end of the file", "sfx_volume=30", 100, 30, 0, 50, "AAAA", DJ, DK},
};
#undef DJ
#undef DK

INSTANTIATE_TEST_SUITE_P(Rules, ConfigReading, ::testing::ValuesIn(read_cases),
                         [](const ::testing::TestParamInfo<ReadCase>& info) {
                             std::string name;
                             for (const char* p = info.param.what; *p; p++)
                                 name += isalnum((unsigned char)*p) ? *p : '_';
                             return name;
                         });

// --- writes that stop midway -------------------------------------------------------------

TEST_F(ConfigFile, WriteThatFailsMidwayLeavesTheOldFile) {
    music_volume = 30;
    memcpy(last_pw, "TAPA", 5);
    dumpConfig();
    const std::string old_file = saved();
    const long new_size = (long)old_file.size(); // the new file has about the same size

    for (bool power_cut : {false, true}) {
        for (long after : {0L, 1L, 14L, new_size / 2, new_size - 1}) {
            SCOPED_TRACE(testing::Message()
                         << "after " << after << " bytes, power cut " << power_cut);
            music_volume = 90;
            memcpy(last_pw, "XYSY", 5);
            set_write_fault(after, power_cut);
            dumpConfig();
            EXPECT_EQ(saved(), old_file);
            EXPECT_EQ(leftover_temps(dir, "vorn.cfg") > 0, power_cut);

            reset_config_settings();
            loadConfig(); // the next start finds the old settings
            EXPECT_EQ(music_volume, 30);
            EXPECT_STREQ(last_pw, "TAPA");
        }
    }
    // A later complete write replaces the file and the torn leftover.
    music_volume = 60;
    dumpConfig();
    EXPECT_EQ(saved().substr(0, 14), "mus_volume=60\n");
    EXPECT_EQ(leftover_temps(dir, "vorn.cfg"), 0);
}

TEST_F(ConfigFile, AtomicWriteReportsFailureAndCleansUp) {
    EXPECT_EQ(write_file_atomic(dir.file("no/such/dir/file").c_str(), "x", 1), -1);
    EXPECT_EQ(write_file_atomic(dir.file("f").c_str(), "abc", 3), 0);
    EXPECT_EQ(as_text(testsupport::read_bytes(dir.file("f"))), "abc");
    // The target is a directory: the rename fails and the temporary file is removed.
    std::filesystem::create_directory(dir.file("d"));
    EXPECT_EQ(write_file_atomic(dir.file("d").c_str(), "abc", 3), -1);
    EXPECT_EQ(leftover_temps(dir, "d"), 0);
    // The fault hook is used up by one write.
    set_write_fault(1, false);
    EXPECT_EQ(write_file_atomic(dir.file("f").c_str(), "xyz", 3), -1);
    EXPECT_EQ(write_file_atomic(dir.file("f").c_str(), "xyz", 3), 0);
    EXPECT_EQ(as_text(testsupport::read_bytes(dir.file("f"))), "xyz");
}

// --- what a save replaces ----------------------------------------------------------------

// Both saves replace the file they find the way it was set up: a symbolic link is written
// through to its target and stays a link, and the file keeps its mode. (The atomic rename
// used to put a new 0644 file in the link's place.)
TEST_F(ConfigFile, SavesWriteThroughLinksAndKeepTheMode) {
    namespace fs = std::filesystem;
    const struct {
        const char* what;
        std::string link;   // the name the game uses, a link ("" = no link)
        std::string target; // the file written
        fs::perms mode;
    } cases[] = {
        {"vorn.cfg linked into a folder", "vorn.cfg", "keep/settings.txt", fs::perms(0644)},
        {"vorn.cfg linked relatively, 0600", "vorn.cfg", "keep/vorn.cfg", fs::perms(0600)},
        {"vorn.hi linked, 0640", "vorn.hi", "keep/scores", fs::perms(0640)},
        {"vorn.hi with mode 0600", "", "vorn.hi", fs::perms(0600)},
        {"vorn.cfg with mode 0660", "", "vorn.cfg", fs::perms(0660)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(dir.file("keep"));
        fs::remove(dir.file("vorn.cfg"));
        fs::remove(dir.file("vorn.hi"));
        fs::create_directory(dir.file("keep"));
        write_text(dir.file(c.target), "old");
        fs::permissions(dir.file(c.target), c.mode);
        if (!c.link.empty())
            // One link absolute, the others relative to the link's folder.
            fs::create_symlink(c.link == "vorn.hi" ? dir.file(c.target) : c.target,
                               dir.file(c.link));
        music_volume = 70;
        const std::string name = c.link.empty() ? c.target : c.link;
        const bool cfg = name == "vorn.cfg";
        if (cfg) {
            dumpConfig();
        } else {
            const std::vector<unsigned char> table(66, 'T');
            ASSERT_EQ(write_file_atomic("vorn.hi", table.data(), table.size()), 0);
        }
        if (!c.link.empty()) {
            EXPECT_TRUE(fs::is_symlink(dir.file(c.link)));
        }
        const std::string text = as_text(testsupport::read_bytes(dir.file(c.target)));
        EXPECT_EQ(text.substr(0, 14), cfg ? "mus_volume=70\n" : std::string(14, 'T'));
        EXPECT_EQ(fs::status(dir.file(c.target)).permissions(), c.mode);
        EXPECT_EQ(leftover_temps(dir, "vorn.cfg") + leftover_temps(dir, "vorn.hi"), 0);
        for (const auto& e : fs::directory_iterator(dir.file("keep")))
            EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
    }
    // A dangling link: the target is created where the link points.
    fs::remove(dir.file("vorn.cfg"));
    fs::remove_all(dir.file("keep"));
    fs::create_directory(dir.file("keep"));
    fs::create_symlink("keep/new.cfg", dir.file("vorn.cfg"));
    dumpConfig();
    EXPECT_TRUE(fs::is_symlink(dir.file("vorn.cfg")));
    EXPECT_EQ(saved().substr(0, 14), "mus_volume=70\n");
}

// A save that fails says so in one line on standard error, with the file and the reason.
TEST_F(ConfigFile, AFailedSaveIsReported) {
    const struct {
        const char* what;
        long fault;
        std::string says;
    } cases[] = {
        {"full disk", 10,
         "Vorn could not save the settings to vorn.cfg: No space left on device\n"},
        {"temporary file cannot be made", -1,
         "Vorn could not save the settings to gone/vorn.cfg: No such file or directory\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.fault >= 0)
            set_write_fault(c.fault, false);
        else
            configFolder = "gone"; // a folder that is not there
        testing::internal::CaptureStderr();
        dumpConfig();
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.says);
        configFolder = nullptr;
    }
    testing::internal::CaptureStderr();
    dumpConfig();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

// --- a vorn.cfg that is not a settings file ----------------------------------------------

// vorn.cfg is read as vorn.hi is: opened without blocking, a regular file of at most 64 KB
// only. Anything else is named in one line and kept: the defaults are not written over it at
// exit; settings the player changes move it aside (numbered, none replaced) and are saved. (A
// fifo blocked the start, a 1 GB file was read whole, and an unreadable one was replaced by the
// defaults without a word.)
TEST_F(ConfigFile, AFileThatIsNotSettingsIsKeptAndNamed) {
    namespace fs = std::filesystem;
    enum Kind { FOLDER, HUGE_FILE, LINK_LOOP, FIFO };
    const struct {
        const char* what;
        Kind kind;
        std::string says;
    } cases[] = {
        {"a folder", FOLDER, "vorn.cfg is not a regular file"},
        {"a sparse 1 GB file", HUGE_FILE, "vorn.cfg is 1073741824 bytes, not a settings file"},
        {"a link to itself", LINK_LOOP,
         "vorn.cfg cannot be read (Too many levels of symbolic links)"},
        {"a fifo", FIFO, "vorn.cfg is not a regular file"},
    };
    auto kind_of = [&](const std::string& path) {
        const fs::file_status st = fs::symlink_status(path);
        return fs::is_symlink(st)     ? LINK_LOOP
               : fs::is_directory(st) ? FOLDER
               : fs::is_fifo(st)      ? FIFO
                                      : HUGE_FILE;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(dir.file("vorn.cfg"));
        if (c.kind == FOLDER) fs::create_directory(dir.file("vorn.cfg"));
        if (c.kind == HUGE_FILE) {
            write_text(dir.file("vorn.cfg"), "mus_volume=5\n");
            fs::resize_file(dir.file("vorn.cfg"), 1ull << 30);
        }
        if (c.kind == LINK_LOOP) fs::create_symlink("vorn.cfg", dir.file("vorn.cfg"));
        if (c.kind == FIFO) {
            ASSERT_EQ(mkfifo(dir.file("vorn.cfg").c_str(), 0600), 0);
        }
        reset_config_settings();
        testing::internal::CaptureStderr();
        loadConfig(); // neither blocks nor reads 1 GB
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  c.says + "; the default settings are used and the file is left as it is\n");
        EXPECT_EQ(music_volume, 100) << "the defaults";
        // Unchanged settings leave the file alone at exit.
        testing::internal::CaptureStderr();
        dumpConfig();
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        EXPECT_EQ(kind_of(dir.file("vorn.cfg")), c.kind);
        if (c.kind == HUGE_FILE) {
            EXPECT_EQ(fs::file_size(dir.file("vorn.cfg")), 1ull << 30);
        }
        // Changed settings are saved; the file found is kept beside them.
        music_volume = 20;
        dumpConfig();
        EXPECT_EQ(saved().substr(0, 14), "mus_volume=20\n");
    }
    // Every file that was set aside is still there, none replaced by the next.
    EXPECT_EQ(kind_of(dir.file("vorn.cfg.bad")), FOLDER);
    EXPECT_EQ(fs::file_size(dir.file("vorn.cfg.bad.1")), 1ull << 30);
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(dir.file("vorn.cfg.bad.2"))));
    EXPECT_TRUE(fs::is_fifo(dir.file("vorn.cfg.bad.3")));
}

// A link is written through only to a regular file (or one yet to be made); a link to a
// device, a fifo or a folder is left alone and the save goes beside it, with a line that says
// so. (Run as root, the game renamed a regular file over the device a vorn.cfg linked to.)
TEST_F(ConfigFile, ALinkToWhatIsNotAFileIsNotWrittenThrough) {
    namespace fs = std::filesystem;
    for (const bool fifo : {true, false}) {
        SCOPED_TRACE(fifo ? "a link to a fifo" : "a link to a folder");
        fs::remove_all(dir.file("target"));
        fs::remove(dir.file("vorn.cfg"));
        fs::remove(dir.file("vorn.cfg.saved"));
        if (fifo)
            ASSERT_EQ(mkfifo(dir.file("target").c_str(), 0600), 0);
        else
            fs::create_directory(dir.file("target"));
        fs::create_symlink("target", dir.file("vorn.cfg"));
        testing::internal::CaptureStderr();
        EXPECT_EQ(write_file_atomic("vorn.cfg", "abc", 3), 0);
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  "vorn.cfg links to target, which is not a regular file: saved to "
                  "vorn.cfg.saved instead\n");
        EXPECT_EQ(fs::is_fifo(dir.file("target")), fifo);
        EXPECT_EQ(fs::is_directory(dir.file("target")), !fifo);
        EXPECT_TRUE(fs::is_symlink(fs::symlink_status(dir.file("vorn.cfg"))));
        EXPECT_EQ(as_text(testsupport::read_bytes(dir.file("vorn.cfg.saved"))), "abc");
    }
}

// The temporary file of a save is made with O_EXCL under a name of its own: a planted or
// leftover "vorn.cfg.tmp" that links elsewhere is never opened, so its target is not written.
// (The save opened vorn.cfg.tmp with O_CREAT|O_TRUNC and wrote through such a link.) What an
// earlier save cut short left is removed, links as links.
TEST_F(ConfigFile, TemporaryFilesAreNeverOpenedThroughAnExistingName) {
    namespace fs = std::filesystem;
    write_text(dir.file("victim"), "precious");
    for (const char* planted : {"vorn.cfg.tmp", "vorn.hi.tmp", "vorn.cfg.tmp.AAAAAA"})
        fs::create_symlink(dir.file("victim"), dir.file(planted));
    write_text(dir.file("vorn.hi.tmp.BBBBBB"), "torn");
    music_volume = 30;
    dumpConfig();
    const std::vector<unsigned char> table(66, 'T');
    ASSERT_EQ(write_file_atomic("vorn.hi", table.data(), table.size()), 0);
    EXPECT_EQ(as_text(testsupport::read_bytes(dir.file("victim"))), "precious");
    EXPECT_EQ(saved().substr(0, 14), "mus_volume=30\n");
    EXPECT_EQ(testsupport::read_bytes(dir.file("vorn.hi")), table);
    EXPECT_FALSE(fs::exists(fs::symlink_status(dir.file("vorn.cfg.tmp.AAAAAA"))));
    EXPECT_FALSE(fs::exists(dir.file("vorn.hi.tmp.BBBBBB")));
}
