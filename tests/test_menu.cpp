// Title menu: the sine tables, the scroll line, the high-score timer, the entries, themes,
// touch, and leaving.
#include "screen_test.h"
#include "frontend/highscores.h"
#include "frontend/menu.h"
#include "frontend/password.h"
#include "game/main.h"
#include "platform/control.h"
#include "platform/script.h"
#include "resources/init.h"
#include "video/gfx.h"

#include <SDL.h>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <string>

namespace {

// Fixture for the title menu. Before each case it sets the globals the menu reads and writes to
// known values: level 1, no pending high score, theme 0, last password "AAAA" and a fresh player
// record.
class MenuScreen : public testsupport::ScreenTest {
  protected:
    void SetUp() override {
        ScreenTest::SetUp();
        curr_map = 1;
        got_highscore = 0;
        gfx_scheme = 0;
        // Five bytes are copied: the four letters and the terminating zero.
        memcpy(last_pw, "AAAA", 5);
        Player = PlayerRecord{};
    }
    // Clears the same globals again so that a case cannot leave a theme, password or high-score
    // flag behind for later tests.
    void TearDown() override {
        ScreenTest::TearDown();
        got_highscore = 0;
        gfx_scheme = 0;
        memcpy(last_pw, "AAAA", 5);
    }
    // Runs the menu on `script`; a quit at frame `limit` guards against a menu that never ends.
    void run_menu(const std::string& script, int limit = 6000) {
        // An ASSERT in a void helper returns only from run_menu, so menu() is not entered with a
        // script that failed to load, and the parse error is printed.
        ASSERT_TRUE(script_load_text(script.c_str())) << script_error();
        script_set_frame_limit(limit);
        menu();
    }
};

// Builds one script line, e.g. press(880, "return") gives "880 press return\n". Cases concatenate
// these to form multi-event scripts.
std::string press(int frame, const char* key) {
    return std::to_string(frame) + " press " + key + "\n";
}

} // namespace

// Both tables have 512 steps per turn, are scaled by 1024 and are truncated toward zero, not
// rounded. For example, 1024 * sin(2π·8/512) ≈ 100.4 gives tsin[8] = 100, and 1024 * cos(2π/512) ≈
// 1023.9 gives tcos[1] = 1023.
TEST(SineTables, AreTruncatedSinesAndCosines) {
    for (int i = 0; i < 512; i++) {
        double angle = 2.0 * M_PI * i / 512.0;
        EXPECT_EQ(tsin[i], (int)(1024.0 * sin(angle))) << "tsin " << i;
        EXPECT_EQ(tcos[i], (int)(1024.0 * cos(angle))) << "tcos " << i;
    }
    EXPECT_EQ(tsin[1], 12);
    EXPECT_EQ(tsin[8], 100);
    EXPECT_EQ(tsin[128], 1024);
    EXPECT_EQ(tsin[384], -1024);
    EXPECT_EQ(tcos[0], 1024);
    EXPECT_EQ(tcos[1], 1023);
}

// The text is 40 leading spaces, the readable line, then 11 spaces and a closing '~' at index
// 1162, giving 1163 characters.
TEST(ScrollText, LengthAndCharacterSet) {
    std::string t = scrolltext;
    ASSERT_EQ(t.size(), (size_t)SCROLLTEXT_LENGTH);
    EXPECT_EQ(t.substr(0, 40), std::string(40, ' '));
    EXPECT_NE(t[40], ' ');
    EXPECT_EQ(t.substr(1163 - 12), std::string(11, ' ') + "~");
    EXPECT_NE(t[1163 - 13], ' ');
    const std::string allowed = "abcdefghijklmnopqrstuvwxyz012458 ,-.";
    // Only the readable part, indices 40 to 1150, is checked against the allowed set. The padding
    // on both sides is checked above.
    for (size_t i = 40; i < 1163 - 12; i++)
        EXPECT_NE(allowed.find(t[i]), std::string::npos)
            << "character " << i << " '" << t[i] << "'";
    EXPECT_EQ(t.find('~'), 1162u);
    EXPECT_NE(t.find("vorn"), std::string::npos);
}

// Each put_scrolltext call moves the text one pixel, advances scrollIndex by 8 modulo 512 and sets
// bouncey to (tsin[scrollIndex] >> 7) + 223. The first step gives 100 >> 7 = 0, so 223. The
// extremes ±1024 >> 7 = ±8 give 215 and 231.
TEST_F(MenuScreen, ScrollLineStepsBobsAndWraps) {
    scrolltextpos = 0;
    scrollIndex = 0;
    bouncey = 224;
    put_scrolltext();
    EXPECT_EQ(scrolltextpos, 1);
    EXPECT_EQ(scrollIndex, 8);
    EXPECT_EQ(bouncey, (tsin[8] >> 7) + 223);
    int lowest = 1000, highest = -1000;
    for (int n = 1; n < 64; n++) {
        put_scrolltext();
        lowest = std::min(lowest, bouncey);
        highest = std::max(highest, bouncey);
    }
    EXPECT_EQ(scrollIndex, 0); // 64 steps of 8 make one turn
    EXPECT_EQ(bouncey, 223);
    EXPECT_EQ(lowest, 215);
    EXPECT_EQ(highest, 231);
    // The text starts over after 1163 x 8 pixels.
    scrolltextpos = 1163 * 8 - 2;
    put_scrolltext();
    EXPECT_EQ(scrolltextpos, 1163 * 8 - 1);
    put_scrolltext();
    // 1163 characters of 8 pixels make 9304 positions, and the step after 9303 wraps to 0.
    EXPECT_EQ(scrolltextpos, 0);
}

// --- the high-score timer -----------------------------------------------------------------

TEST_F(MenuScreen, HighScoreTableEveryThirtySeconds) {
    // At 30 frames per second the table comes up on frame 901 of the menu, takes the next press
    // and closes itself after 900 frames; the next one follows 901 menu frames later. A press
    // on START that meets the menu starts the game at once (the menu returns on that frame).
    struct Case {
        const char* what;
        // This value is stored in got_highscore before the run. A nonzero value opens the table on
        // the first frame.
        int got;
        std::string script;
        int returns_after; // check_controls calls
    } cases[] = {
        {"START before 30 s starts the game", 0, press(880, "return"), 881},
        {"after 30 s the table takes the press", 0, press(920, "return") + press(960, "return"),
         961},
        {"UP and DOWN do not delay the table", 0,
         press(300, "up") + press(600, "down") + press(920, "return") + press(960, "return"), 961},
        {"the table closes itself; the next comes 30 s later", 0, press(2680, "return"), 2681},
        {"...and takes a press after those 30 s", 0, press(2720, "return") + press(2760, "return"),
         2761},
        {"got_highscore shows the table at once", 4, press(0, "return") + press(5, "return"), 6},
        {"no table without got_highscore", 0, press(0, "return"), 1},
        {"the table restarts the clock", 4, press(0, "return") + press(880, "return"), 881},
        {"...and 30 s after it closed the next one comes", 4,
         press(0, "return") + press(920, "return") + press(960, "return"), 961},
    };
    // TEST_F runs the fixture only once, so each case calls SetUp and TearDown itself to start
    // from the same globals.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        got_highscore = c.got;
        run_menu(c.script);
        // In every case the menu returns by itself without a quit, on the expected frame, and
        // got_highscore ends up 0.
        EXPECT_EQ(quit_vorn, 0);
        // script_frame counts polls from frame 0, so a press at frame N that ends the menu gives N
        // + 1.
        EXPECT_EQ(script_frame(), c.returns_after);
        EXPECT_EQ(got_highscore, 0);
        TearDown();
    }
}

// got_highscore opens the table at once. The return at frame 10 closes the table and the return at
// frame 20 starts the game: 21 frames in all.
TEST_F(MenuScreen, ScrollLineRunsOnThroughTheTable) {
    got_highscore = 1;
    int pos = scrolltextpos, index = scrollIndex;
    // Table frames 0..10, menu frames 11..20; every one of them draws one scroll step.
    run_menu(press(10, "return") + press(20, "return"));
    EXPECT_EQ(script_frame(), 21);
    // The expected position is 21 pixels on, wrapping at 9304, and 21 × 8 = 168 steps of the sine
    // index, wrapping at 512.
    EXPECT_EQ(scrolltextpos, (pos + 21) % (1163 * 8));
    EXPECT_EQ(scrollIndex, (index + 8 * 21) % 512);
}

// --- entries ----------------------------------------------------------------------------

TEST_F(MenuScreen, EntriesStartLeaveAndContinue) {
    // Two DOWN presses reach the third entry and return opens the password screen. The four
    // letters of pw[11] are then typed on frames 6 to 12, which the cases expect to yield level
    // 12.
    std::string password_then = press(0, "down") + press(2, "down") + press(4, "return");
    std::string word = pw[11];
    for (int k = 0; k < 4; k++)
        password_then += press(6 + 2 * k, std::string(1, (char)tolower(word[k])).c_str());
    password_then += press(14, "return"); // verdict; the menu is back on frame 15 at PASSWORD
    struct Case {
        const char* what;
        const char* last;
        std::string script;
        // These are the expected curr_map and quit_vorn values after the menu returns. CONTINUE
        // with pw[n] is expected to give level n + 1, as pw[9] gives 10 and pw[30] gives 31.
        int curr_map, quit;
    } cases[] = {
        {"RUN VORN", "AAAA", press(0, "return"), 1, 0},
        {"RUN VORN by SELECT", "AAAA", press(0, "space"), 1, 0},
        {"CONTINUE with AAAA starts at level 1", "AAAA", press(0, "down") + press(2, "return"), 1,
         0},
        {"CONTINUE after a level was reached", pw[9], press(0, "down") + press(2, "return"), 10, 0},
        {"CONTINUE with a password past the levels in play", pw[50],
         press(0, "down") + press(2, "return"), 1, 0},
        {"password, then RUN VORN", "AAAA",
         password_then + press(16, "up") + press(18, "up") + press(20, "return"), 12, 0},
        {"password, then CONTINUE matching nothing", "AAAA",
         password_then + press(16, "up") + press(18, "return"), 12, 0},
        {"UP on RUN VORN selects EXIT", "AAAA", press(0, "up") + press(2, "return"), 1, 1},
        {"DOWN on EXIT selects RUN VORN", "AAAA",
         press(0, "up") + press(2, "down") + press(4, "return"), 1, 0},
        {"UP and DOWN in one frame cancel", "AAAA",
         "0 key down up\n0 key down down\n2 press return\n", 1, 0},
        {"PAUSE ends the program", "AAAA", press(0, "escape"), 1, 1},
        {"the window's close request", "AAAA", "0 quit\n", 1, 1},
        {"a quit inside the password screen", "AAAA",
         press(0, "down") + press(2, "down") + press(4, "return") + "7 quit\n", 1, 1},
        {"first touch selects, second activates", pw[30], "0 click 150 130\n2 click 150 130\n", 31,
         0},
        {"touch above the list does nothing", "AAAA", "0 click 150 99\n2 press return\n", 1, 0},
        {"touch on the last row selects EXIT, a second ends the program", "AAAA",
         "0 click 150 219\n2 click 150 219\n", 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        memcpy(last_pw, c.last, 5);
        run_menu(c.script);
        EXPECT_EQ(curr_map, c.curr_map);
        EXPECT_EQ(quit_vorn, c.quit);
        EXPECT_LT(script_frame(), 100); // it returned on its own, long before the guard
        TearDown();
    }
}

// Themes run 0 to 2 and wrap both ways: LEFT from 0 gives 2 and RIGHT from 2 gives 0. Presses on
// any other entry leave the theme alone.
TEST_F(MenuScreen, ThemesCycleOnTheFirstEntryOnly) {
    struct Case {
        const char* what;
        int scheme;
        std::string script;
        int want;
    } cases[] = {
        {"LEFT from 0 gives 2", 0, press(0, "left"), 2},
        {"RIGHT from 2 gives 0", 2, press(0, "right"), 0},
        {"RIGHT from 0 gives 1", 0, press(0, "right"), 1},
        {"LEFT then LEFT", 0, press(0, "left") + press(2, "left"), 1},
        {"LEFT and RIGHT in one frame", 1, "0 key down left\n0 key down right\n", 1},
        {"not on the second entry", 0, press(0, "down") + press(2, "left") + press(4, "up"), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        gfx_scheme = c.scheme;
        // Each case ends with ESCAPE at frame 8, which leaves the menu, so gfx_scheme can be read
        // after all earlier presses.
        run_menu(c.script + press(8, "escape"));
        EXPECT_EQ(gfx_scheme, c.want);
        TearDown();
    }
}
