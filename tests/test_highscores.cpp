// High scores: placing a score, the name entry, the table screen, and the 66-byte vorn.hi with
// writes that fail midway.
#include "screen_test.h"
#include "frontend/highscores.h"
#include "game/main.h"
#include "platform/config.h"
#include "platform/control.h"
#include "platform/script.h"
#include "test_support.h"
#include "video/gfx.h"

#include <SDL.h>
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using testsupport::ChangeDir;
using testsupport::TempDir;

namespace {

// Fills the six-entry table from two lists that must each hold at least six items. Every name slot
// is zeroed over seven bytes before at most six characters go in, so "ANNA" becomes A N N A and
// three NULs, and every name set here ends with a NUL.
void set_table(const std::vector<int>& scores, const std::vector<std::string>& names) {
    for (int i = 0; i < 6; i++) {
        high_scores[i] = scores[i];
        memset(high_names[i], 0, 7);
        memcpy(high_names[i], names[i].c_str(), std::min<size_t>(names[i].size(), 6));
    }
}

// Copies the six scores into a vector so whole tables can be compared with EXPECT_EQ and printed
// on failure.
std::vector<int> scores() {
    return std::vector<int>(high_scores, high_scores + 6);
}

// Turns each slot into a string that stops at the first NUL or after seven bytes. A slot holding
// seven characters and no NUL still yields all seven and nothing past the slot.
std::vector<std::string> names() {
    std::vector<std::string> out;
    for (auto& slot : high_names)
        out.emplace_back(slot, strnlen(slot, 7));
    return out;
}

// Every test starts from the default table, 600 down to 100 with the names ANNA to FLO, with
// got_highscore cleared; the expected tables below are worked out from these values.
class HighScores : public testsupport::ScreenTest {
  protected:
    void SetUp() override {
        ScreenTest::SetUp();
        got_highscore = 0;
        set_table({600, 500, 400, 300, 200, 100}, {"ANNA", "BO", "CY", "DEE", "EVA", "FLO"});
    }
    void TearDown() override {
        ScreenTest::TearDown();
        // set_write_fault is called here with -1 and no power cut after every test, so the write
        // fault a test sets is not what the next test starts with.
        set_write_fault(-1, false);
        got_highscore = 0;
    }
    // Loads a script of timed input events that the code under test reads as it runs its frames,
    // and sets a limit of 3000 frames on it. The ASSERT only returns from this helper, so after a
    // load failure the caller goes on with the failure recorded.
    void play(const std::string& script) {
        ASSERT_TRUE(script_load_text(script.c_str())) << script_error();
        script_set_frame_limit(3000);
    }
};

// Builds one press line per character, two frames apart from the given frame: typed("ab", 0) gives
// "0 press a" and "2 press b". A line after it must use a later frame, as the cases' return at
// frame 10 does.
std::string typed(const std::string& keys, int frame) {
    std::string s;
    for (char c : keys) {
        s += std::to_string(frame) + " press " + std::string(1, c) + "\n";
        frame += 2;
    }
    return s;
}

} // namespace

// --- placing a score -----------------------------------------------------------------------

TEST_F(HighScores, PlacingAScore) {
    // Six spaces, not an empty string: every case presses return at frame 0, so the new entry
    // keeps the blank name the entry starts with.
    const std::string blank = "      ";
    struct Case {
        const char* what;
        int score, place;
        std::vector<int> scores;
        std::vector<std::string> names;
    } cases[] = {
        {"equal to the sixth earns nothing",
         100,
         0,
         {600, 500, 400, 300, 200, 100},
         {"ANNA", "BO", "CY", "DEE", "EVA", "FLO"}},
        {"one more earns place 6",
         101,
         6,
         {600, 500, 400, 300, 200, 101},
         {"ANNA", "BO", "CY", "DEE", "EVA", blank}},
        {"beating all moves everyone down",
         601,
         1,
         {601, 600, 500, 400, 300, 200},
         {blank, "ANNA", "BO", "CY", "DEE", "EVA"}},
        {"in the middle",
         450,
         3,
         {600, 500, 450, 400, 300, 200},
         {"ANNA", "BO", blank, "CY", "DEE", "EVA"}},
        {"equal to an entry ranks below it",
         500,
         3,
         {600, 500, 500, 400, 300, 200},
         {"ANNA", "BO", blank, "CY", "DEE", "EVA"}},
        {"a negative score",
         -1,
         0,
         {600, 500, 400, 300, 200, 100},
         {"ANNA", "BO", "CY", "DEE", "EVA", "FLO"}},
    };
    // SetUp and TearDown are called by hand for each case, so every case begins from the default
    // table with no script or fault left from the one before; the fixture still runs them once
    // more around the whole test.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        play("0 press return\n"); // confirms the name entry at once
        // check_highscore returns the place from 1 to 6, or 0 when the score does not beat the
        // sixth. A score equal to an entry goes below it, so 500 lands at place 3 under BO's 500,
        // the entries below move down one, and the last is dropped.
        EXPECT_EQ(check_highscore(c.score), c.place);
        EXPECT_EQ(scores(), c.scores);
        EXPECT_EQ(names(), c.names);
        TearDown();
    }
}

// With all six at 0, a score of 1 beats every entry and takes place 1, while a later score of 0
// only equals the sixth and earns nothing.
TEST_F(HighScores, AllZeroTableTakesAScoreOfOne) {
    set_table({0, 0, 0, 0, 0, 0}, {"A", "B", "C", "D", "E", "F"});
    play("0 press return\n");
    EXPECT_EQ(check_highscore(1), 1);
    EXPECT_EQ(scores(), (std::vector<int>{1, 0, 0, 0, 0, 0}));
    // Clears the script that ran the first name entry before the second call, which places no
    // score.
    script_reset();
    EXPECT_EQ(check_highscore(0), 0);
}

TEST_F(HighScores, NamesWithoutTheirNulMoveDownInsideTheirSlots) {
    memcpy(high_names[0], "ABCDEFG", 7); // seven bytes, no NUL: only a damaged file holds that
    play("0 press return\n");
    // The damaged name moves down whole: all seven bytes land in slot 2, and BO goes to slot 3
    // unchanged.
    EXPECT_EQ(check_highscore(700), 1);
    // Read with an explicit length of seven, because the slot has no NUL to stop at.
    EXPECT_EQ(std::string(high_names[1], 7), "ABCDEFG");
    EXPECT_EQ(std::string(high_names[2], strnlen(high_names[2], 7)), "BO");
}

// --- the name entry ------------------------------------------------------------------------

TEST_F(HighScores, NameEntry) {
    // Each case is a script for the name entry that a score of 350 starts, with the expected
    // six-character name and the expected quit_vorn. Held DOWN from frame 0 to 13 shows the
    // repeat: the step at frame 0 turns the blank place into 0, then one step every sixth frame
    // gives 1 at frame 6 and 2 at frame 12.
    struct Case {
        const char* what;
        std::string script;
        const char* name;
        int quit;
    } cases[] = {
        {"letters become capitals, padded", typed("ab", 0) + "10 press return\n", "AB    ", 0},
        {"seven typed, six kept", typed("abcdefg", 0) + "20 press return\n", "ABCDEF", 0},
        {"punctuation is ignored", typed("a,b.", 0) + "10 press return\n", "AB    ", 0},
        {"digits are kept", typed("r2d2", 0) + "10 press return\n", "R2D2  ", 0},
        {"the space key is SELECT: it ends the entry", typed("k", 0) + "2 press space\n", "K     ",
         0},
        {"Backspace at 6 blanks the last place",
         typed("abcdef", 0) + "12 press backspace\n" + "14 press z\n16 press return\n", "ABCDEZ",
         0},
        {"UP on a space gives Z", "0 key down up\n1 key up up\n3 press return\n", "Z     ", 0},
        {"DOWN on a space gives 0", "0 key down down\n1 key up down\n3 press return\n", "0     ",
         0},
        {"held DOWN steps every sixth frame", "0 key down down\n13 key up down\n20 press return\n",
         "2     ", 0},
        {"RIGHT then UP",
         "0 key down right\n1 key up right\n6 key down up\n7 key up up\n"
         "9 press return\n",
         " Z    ", 0},
        {"a tap on the cursor's place steps forward", "0 click 116 170\n2 press return\n", "0     ",
         0},
        {"a tap on another place moves the cursor", "0 click 161 170\n1 press x\n3 press return\n",
         "   X  ", 0},
        {"a touch outside the name ends the entry", typed("q", 0) + "3 click 10 10\n", "Q     ", 0},
        {"PAUSE has no effect", "0 press escape\n" + typed("p", 2) + "4 press return\n", "P     ",
         0},
        {"joystick START ends it", typed("jo", 0) + "6 joy down 13\n", "JO    ", 0},
        {"quit ends it", typed("ed", 0) + "6 quit\n", "ED    ", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        play(c.script);
        // 350 lies between DEE's 300 and CY's 400, so it takes place 4, which is index 3 of the
        // arrays.
        EXPECT_EQ(check_highscore(350), 4);
        EXPECT_EQ(std::string(high_names[3]), c.name);
        EXPECT_EQ(high_scores[3], 350);
        EXPECT_EQ(quit_vorn, c.quit);
        // Every case ends its entry well before frame 100, so the entry ends on the scripted input
        // and not by running into the frame limit.
        EXPECT_LT(script_frame(), 100);
        TearDown();
    }
}

// Drives name_edit_step one frame at a time without a screen, passing the name, cursor, repeat
// count, one key code (-1 none, 8 Backspace, 127 Delete), held control bits and a tap flag. DOWN
// steps a place forward through space, 0 to 9, A to Z and back to space; UP steps it backward. A
// held control that acts sets repeat to 5. While repeat is above zero, a held control only counts
// it down, but a typed key still acts and counts it down too. Backspace removes the character
// before the cursor, or the first at 0, padding with a space.
TEST(NameEdit, OneFrame) {
    struct Case {
        const char* what;
        const char* name;
        int cursor, repeat, key, held;
        bool tap;
        const char* want;
        int want_cursor, want_repeat;
    } cases[] = {
        {"typed lower case", "      ", 0, 0, 'q', 0, false, "Q     ", 1, 0},
        {"typed while waiting", "      ", 2, 3, '7', 0, false, "  7   ", 3, 2},
        {"typed at 6 is ignored", "ABCDEF", 6, 0, 'x', 0, false, "ABCDEF", 6, 0},
        {"a key above 254 is no character", "      ", 0, 0, SDLK_UP, 0, false, "      ", 0, 0},
        {"Backspace at 0 removes the first", "ABCDEF", 0, 0, 8, 0, false, "BCDEF ", 0, 0},
        {"Backspace in the middle", "ABCDEF", 3, 0, 8, 0, false, "ABDEF ", 2, 0},
        {"Backspace at 6", "ABCDEF", 6, 0, 8, 0, false, "ABCDE ", 5, 0},
        {"Delete while waiting", "ABCDEF", 1, 4, 127, 0, false, "BCDEF ", 0, 3},
        {"UP on A wraps to 9", "A     ", 0, 0, -1, CTRL_UP, false, "9     ", 0, 5},
        {"DOWN on 9 wraps to A", "9     ", 0, 0, -1, CTRL_DOWN, false, "A     ", 0, 5},
        {"DOWN on Z gives a space", "Z     ", 0, 0, -1, CTRL_DOWN, false, "      ", 0, 5},
        {"a character outside the set is left alone", "#     ", 0, 0, -1, CTRL_UP | CTRL_RIGHT,
         false, "#     ", 0, 0},
        {"UP at 6 falls through to RIGHT, which stops at 6", "ABCDEF", 6, 0, -1,
         CTRL_UP | CTRL_RIGHT, false, "ABCDEF", 6, 5},
        {"LEFT stops at 0", "      ", 0, 0, -1, CTRL_LEFT, false, "      ", 0, 5},
        {"held while waiting counts down", "      ", 0, 2, -1, CTRL_DOWN, false, "      ", 0, 1},
    };
    for (const auto& c : cases) {
        // Seven bytes are copied, the six-character literal and its NUL, so EXPECT_STREQ below can
        // read the name as a C string.
        char name[7];
        memcpy(name, c.name, 7);
        NameEdit e{name, c.cursor, c.repeat};
        name_edit_step(e, c.key, c.held, c.tap);
        EXPECT_STREQ(name, c.want) << c.what;
        EXPECT_EQ(e.cursor, c.want_cursor) << c.what;
        EXPECT_EQ(e.repeat, c.want_repeat) << c.what;
    }
}

// --- the table screen ----------------------------------------------------------------------

TEST_F(HighScores, TableScreenClosesOnControlsOnly) {
    // frames is the script frame at which show_highscores returned: a closing event at frame f
    // gives f + 1, and with no input the screen returns at frame 900.
    struct Case {
        const char* what;
        const char* script;
        int frames;
    } cases[] = {
        {"a control key", "4 press up\n", 5},
        {"START", "0 press return\n", 1},
        {"a joystick button bound to a control", "2 joy down 13\n", 3},
        {"a stick movement", "3 axis 1 -32000\n", 4},
        {"quit", "6 quit\n", 7},
        {"a touch does not close it", "0 click 100 100\n5 press down\n", 6},
        {"a key bound to nothing does not close it", "0 press a\n5 press down\n", 6},
        {"left alone it closes after 30 s", "", 900},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        // Set to 2 beforehand, so the check after the call shows that the table screen clears
        // got_highscore on every way of closing.
        got_highscore = 2;
        play(c.script);
        show_highscores();
        EXPECT_EQ(script_frame(), c.frames);
        EXPECT_EQ(got_highscore, 0);
        TearDown();
    }
}

// A line is a two-digit place, the score right-aligned in eleven characters, a space, the name and
// a closing ~; with the last argument true, the place is blanked. The name is taken up to its
// first NUL or seven bytes, so a full slot prints seven characters and bytes after a NUL never
// print.
TEST_F(HighScores, TableLinesStayInsideTheirSlots) {
    char line[64];
    set_table({123456, 5, 0, -7, 99999, 1}, {"ALICE", "", "X", "Y", "Z", "W"});
    format_highscore_line(line, sizeof line, 0, false);
    EXPECT_STREQ(line, "01     123456 ALICE~");
    format_highscore_line(line, sizeof line, 0, true);
    EXPECT_STREQ(line, "       123456 ALICE~");
    memcpy(high_names[1], "ABCDEFG", 7); // no NUL in the slot
    format_highscore_line(line, sizeof line, 1, false);
    EXPECT_STREQ(line, "02          5 ABCDEFG~");
    memcpy(high_names[2], "AB\0XYZW", 7); // bytes after the NUL are not shown
    format_highscore_line(line, sizeof line, 2, false);
    EXPECT_STREQ(line, "03          0 AB~");
    // A short buffer is cut, never overrun.
    char small[8];
    // With an eight-byte buffer, the line is cut to seven characters and a NUL.
    format_highscore_line(small, sizeof small, 0, false);
    EXPECT_EQ(strlen(small), 7u);
}

// --- the file ------------------------------------------------------------------------------

class HighScoreFile : public HighScores {
  protected:
    // dir is declared before cd, and members are built in declaration order, so the temporary
    // folder exists before cd makes it the working folder where vorn.hi is read and written.
    TempDir dir;
    ChangeDir cd{dir.path()};
};

// The file holds the six scores as four-byte little-endian integers, then the six seven-byte name
// slots: 6 × 4 + 6 × 7 = 66. The head shows 0x01020304 stored as 04 03 02 01 and -2 as FE FF FF
// FF.
TEST_F(HighScoreFile, WrittenAsSixtySixBytes) {
    set_table({0x01020304, -2, 300, 0, 7, 1}, {"ANNA", "BO", "CY", "DEE", "EVA", "FLO"});
    memcpy(high_names[1], "BO\0junk", 7); // bytes after the NUL are kept as they are
    write_highscores();
    std::vector<unsigned char> bytes = testsupport::read_bytes(dir.file("vorn.hi"));
    ASSERT_EQ(bytes.size(), 66u);
    const unsigned char head[8] = {4, 3, 2, 1, 0xFE, 0xFF, 0xFF, 0xFF};
    EXPECT_EQ(0, memcmp(bytes.data(), head, 8));
    // Names begin at byte 24 and each slot is written whole, seven bytes, so BO's slot keeps the
    // bytes after its NUL.
    EXPECT_EQ(0, memcmp(bytes.data() + 24, "ANNA\0\0\0BO\0junk", 14));

    // Filling the table with other values first means every value that matches afterwards came
    // from the file.
    set_table({1, 1, 1, 1, 1, 1}, {"", "", "", "", "", ""});
    read_highscores();
    EXPECT_EQ(scores(), (std::vector<int>{0x01020304, -2, 300, 0, 7, 1}));
    EXPECT_EQ(names(), (std::vector<std::string>{"ANNA", "BO", "CY", "DEE", "EVA", "FLO"}));
    EXPECT_EQ(0, memcmp(high_names[1], "BO\0junk", 7));
}

TEST_F(HighScoreFile, OnlyAFileOfExactlySixtySixBytesIsRead) {
    // Each wrong size, including an empty file, leaves the default table from SetUp in place.
    for (size_t size : {0u, 1u, 65u, 67u, 200u}) {
        SCOPED_TRACE(size);
        testsupport::write_bytes(dir.file("vorn.hi"), std::vector<unsigned char>(size, 0x11));
        read_highscores();
        EXPECT_EQ(scores(), (std::vector<int>{600, 500, 400, 300, 200, 100}));
        EXPECT_EQ(names()[0], "ANNA");
    }
    // A missing file likewise leaves the table unchanged.
    std::filesystem::remove(dir.file("vorn.hi"));
    read_highscores();
    EXPECT_EQ(high_scores[0], 600);
    // All zeros: six zero scores and empty names.
    testsupport::write_bytes(dir.file("vorn.hi"), std::vector<unsigned char>(66, 0));
    read_highscores();
    EXPECT_EQ(scores(), (std::vector<int>{0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(names()[5], "");
}

// Each pass enters 700 as NEW at place 1, then makes the save fail after 0 bytes, 1 byte, the 24
// score bytes, 33 bytes or one short of 66, with and without a power cut. The file on disk must
// stay byte for byte the old one, and reading it must give back the old table.
TEST_F(HighScoreFile, WriteThatFailsMidwayLosesNothing) {
    write_highscores();
    const std::vector<unsigned char> old_file = testsupport::read_bytes(dir.file("vorn.hi"));
    ASSERT_EQ(old_file.size(), 66u);
    for (bool power_cut : {false, true}) {
        for (long after : {0L, 1L, 24L, 33L, 65L}) {
            SCOPED_TRACE(testing::Message() << after << " bytes, power cut " << power_cut);
            // Since read_highscores restores the old table at the end of each pass, 700 takes
            // place 1 again in every pass.
            play(typed("NEW", 1) + "10 press return\n");
            EXPECT_EQ(check_highscore(700), 1);
            script_reset();
            set_write_fault(after, power_cut);
            write_highscores();
            EXPECT_EQ(testsupport::read_bytes(dir.file("vorn.hi")), old_file);
            read_highscores(); // the next start finds the old table
            EXPECT_EQ(scores(), (std::vector<int>{600, 500, 400, 300, 200, 100}));
            EXPECT_EQ(names()[0], "ANNA");
        }
    }
    // With the old table read back and no score entered since, this save leaves the file as it
    // was.
    write_highscores();
    EXPECT_EQ(testsupport::read_bytes(dir.file("vorn.hi")), old_file);
    // A score whose save failed is saved by the next save of the same run, and the torn
    // temporary files of the failed saves are cleared away.
    play("0 press return\n");
    EXPECT_EQ(check_highscore(450), 3);
    script_reset();
    // The first save after the 450 fails partway with a power cut; the second, with nothing
    // entered between, must still write the table that holds 450.
    set_write_fault(10, true);
    write_highscores();
    write_highscores();
    read_highscores();
    EXPECT_EQ(scores(), (std::vector<int>{600, 500, 450, 400, 300, 200}));
    // No file whose name contains vorn.hi.tmp may remain in the folder after these saves.
    for (const auto& e : std::filesystem::directory_iterator(dir.path()))
        EXPECT_EQ(e.path().filename().string().find("vorn.hi.tmp"), std::string::npos) << e.path();
}

// A vorn.hi that is not a table stays as the player left it: the default table is not written
// over it at exit. Only a new score replaces it, and then the old file is kept as vorn.hi.bad.
// (A 67-byte file used to lose all six scores at exit.)
TEST_F(HighScoreFile, AFileThatIsNotATableIsKeptUnlessANewScoreIsEntered) {
    // 66 bytes of 0x22 and a newline: 67 bytes, one more than a table.
    std::vector<unsigned char> stray(66, 0x22);
    stray.push_back('\n');
    const struct {
        const char* what;
        bool fifo;
        std::vector<unsigned char> bytes;
    } cases[] = {
        {"67 bytes", false, stray},
        {"1 byte", false, {'x'}},
        {"a fifo", true, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(dir.file("vorn.hi"));
        std::filesystem::remove(dir.file("vorn.hi.bad"));
        // For the fifo case, the file kind is checked below instead of its bytes.
        if (c.fifo)
            ASSERT_EQ(mkfifo(dir.file("vorn.hi").c_str(), 0600), 0);
        else
            testsupport::write_bytes(dir.file("vorn.hi"), c.bytes);
        testing::internal::CaptureStderr();
        read_highscores(); // a fifo must not block here
        EXPECT_NE(testing::internal::GetCapturedStderr().find("vorn.hi is not a high-score table"),
                  std::string::npos);
        EXPECT_EQ(scores(), (std::vector<int>{600, 500, 400, 300, 200, 100}));
        // With no new score, this save must leave vorn.hi untouched and make no vorn.hi.bad.
        write_highscores();
        EXPECT_EQ(std::filesystem::is_fifo(dir.file("vorn.hi")), c.fifo);
        if (!c.fifo) {
            EXPECT_EQ(testsupport::read_bytes(dir.file("vorn.hi")), c.bytes);
        }
        EXPECT_FALSE(std::filesystem::exists(dir.file("vorn.hi.bad")));

        // A new score: the rejected file goes aside, the new table takes its place.
        play(typed("ZED", 1) + "10 press return\n");
        EXPECT_EQ(check_highscore(700), 1);
        script_reset();
        write_highscores();
        // The rejected file keeps its kind and its bytes under the name vorn.hi.bad.
        EXPECT_EQ(std::filesystem::is_fifo(dir.file("vorn.hi.bad")), c.fifo);
        if (!c.fifo) {
            EXPECT_EQ(testsupport::read_bytes(dir.file("vorn.hi.bad")), c.bytes);
        }
        // Ones first, so matching the expected table proves the new vorn.hi was read: 700 at the
        // top and FLO's 100 dropped.
        set_table({1, 1, 1, 1, 1, 1}, {"", "", "", "", "", ""});
        read_highscores();
        EXPECT_EQ(scores(), (std::vector<int>{700, 600, 500, 400, 300, 200}));
        EXPECT_EQ(names()[0], "ZED   ");
        // SetUp does not run between these cases, so the default table is put back by hand for the
        // next one.
        set_table({600, 500, 400, 300, 200, 100}, {"ANNA", "BO", "CY", "DEE", "EVA", "FLO"});
    }
}

// Every file set aside is kept: a second rejected vorn.hi replaced by a new score goes to
// vorn.hi.bad.1, not over the first. A vorn.hi that cannot be read at all is named with the
// reason. (The second vorn.hi.bad replaced the first; an unreadable file said nothing.)
TEST_F(HighScoreFile, EveryRejectedFileIsKeptAndTheReasonNamed) {
    // Only vorn.hi is removed before each case and the kept files stay, so each case finds the
    // earlier ones and its file goes to the next free name: vorn.hi.bad, then .bad.1, .bad.2 and
    // .bad.3.
    const struct {
        const char* what;
        bool loop; // vorn.hi a link to itself: cannot be opened at all
        std::vector<unsigned char> bytes;
        const char* says;
        const char* kept_as;
    } cases[] = {
        {"65 bytes", false, std::vector<unsigned char>(65, 'a'),
         "vorn.hi is not a high-score table", "vorn.hi.bad"},
        {"67 bytes", false, std::vector<unsigned char>(67, 'b'),
         "vorn.hi is not a high-score table", "vorn.hi.bad.1"},
        {"a link to itself",
         true,
         {},
         "vorn.hi cannot be read (Too many levels of symbolic links)",
         "vorn.hi.bad.2"},
        {"1 byte", false, {'c'}, "vorn.hi is not a high-score table", "vorn.hi.bad.3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(dir.file("vorn.hi"));
        if (c.loop)
            std::filesystem::create_symlink("vorn.hi", dir.file("vorn.hi"));
        else
            testsupport::write_bytes(dir.file("vorn.hi"), c.bytes);
        testing::internal::CaptureStderr();
        read_highscores();
        // The whole stderr output is compared, so the message must be exactly this one line.
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  std::string(c.says) +
                      "; the default table is shown and the file is left as it is\n");
        play("0 press return\n");
        EXPECT_EQ(check_highscore(700), 1);
        script_reset();
        testing::internal::CaptureStderr();
        write_highscores();
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  std::string("vorn.hi was kept as ") + c.kept_as + "\n");
        // The link itself is kept; it is checked without following it, since it leads nowhere.
        if (c.loop) {
            EXPECT_TRUE(
                std::filesystem::is_symlink(std::filesystem::symlink_status(dir.file(c.kept_as))));
        } else {
            EXPECT_EQ(testsupport::read_bytes(dir.file(c.kept_as)), c.bytes);
        }
        // The new table takes the name vorn.hi as a plain 66-byte file.
        EXPECT_EQ(std::filesystem::file_size(dir.file("vorn.hi")), 66u);
        set_table({600, 500, 400, 300, 200, 100}, {"ANNA", "BO", "CY", "DEE", "EVA", "FLO"});
    }
    // After all four cases, the first rejected file is still under vorn.hi.bad, not replaced by a
    // later one.
    EXPECT_EQ(testsupport::read_bytes(dir.file("vorn.hi.bad")),
              std::vector<unsigned char>(65, 'a'));
}

// Two games in one folder: each read the table at its start and each enters a score; both
// save at the same moment. Every score is in the file afterwards, in its place. (The second
// save used to write its own table over the first one's new score.)
TEST_F(HighScoreFile, TwoGamesInOneFolderKeepEachOthersScores) {
    write_highscores(); // the table {600, ..., 100} on disk
    // The rounds use 450 and 350, then 451 and 349, then 452 and 348; in round 0 the expected
    // table is 600, 500, 450, 400, 350, 300.
    for (int round = 0; round < 3; round++) {
        SCOPED_TRACE(round);
        read_highscores(); // both games start from the same table
        const int scores_entered[2] = {450 + round, 350 - round};
        const char* typed_names[2] = {"ONE", "TWO"};
        int go[2], ready[2];
        // ready tells the parent that each game holds its score; go then releases both at once,
        // with one byte for each.
        ASSERT_EQ(pipe(go), 0);
        ASSERT_EQ(pipe(ready), 0);
        pid_t games[2];
        for (int g = 0; g < 2; g++) {
            // After fork, each child has its own copy of the table, so neither entry sees the
            // other's score before saving.
            games[g] = fork();
            ASSERT_GE(games[g], 0);
            if (games[g] == 0) {
                play(typed(typed_names[g], 1) + "10 press return\n");
                const int place = check_highscore(scores_entered[g]);
                script_reset();
                char c = 0;
                // Both games hold their new score; then both save at once.
                if (write(ready[1], "r", 1) != 1 || read(go[0], &c, 1) != 1) _exit(3);
                write_highscores();
                // _exit ends the child without running exit handlers or flushing inherited stdio
                // buffers; the code is 0 only if the score was placed, 2 otherwise.
                _exit(place > 0 ? 0 : 2);
            }
        }
        char c;
        for (int g = 0; g < 2; g++)
            ASSERT_EQ(read(ready[0], &c, 1), 1);
        // Two bytes, one for each waiting game's read.
        ASSERT_EQ(write(go[1], "gg", 2), 2);
        for (pid_t game : games) {
            int status = 0;
            waitpid(game, &status, 0);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        }
        // All four descriptors are closed in the parent each round, so they do not pile up over
        // the rounds.
        for (int fd : {go[0], go[1], ready[0], ready[1]})
            close(fd);
        read_highscores();
        // The six defaults and both new scores, sorted from high to low, with the two lowest
        // dropped.
        std::vector<int> expected = {600, 500, 400, 300, 200, 100};
        for (int score : scores_entered) {
            expected.push_back(score);
        }
        std::sort(expected.begin(), expected.end(), std::greater<int>());
        expected.resize(6);
        EXPECT_EQ(scores(), expected);
        const std::vector<std::string> n = names();
        // Both typed names must appear, padded to six characters; only their presence is checked,
        // not their slots.
        EXPECT_NE(std::find(n.begin(), n.end(), "ONE   "), n.end());
        EXPECT_NE(std::find(n.begin(), n.end(), "TWO   "), n.end());
        write_highscores(); // nothing new: the file is left as it is
        set_table({600, 500, 400, 300, 200, 100}, {"ANNA", "BO", "CY", "DEE", "EVA", "FLO"});
        // vorn.hi is removed and the default table written afresh, so the next round starts from
        // the same table on disk.
        std::filesystem::remove(dir.file("vorn.hi"));
        write_highscores();
    }
}
