// Passwords: the table, CONTINUE's lookup, letter editing, the password screen with its cheat
// codes (by button and by touch), and the level chooser.
#include "screen_test.h"
#include "frontend/password.h"
#include "game/main.h"
#include "platform/control.h"
#include "platform/fpshelper.h"
#include "platform/script.h"
#include "video/gfx.h"

#include <SDL.h>
#include <cstring>
#include <gtest/gtest.h>
#include <set>
#include <string>

namespace {

// Each code switches on one effect in VerdictsAndCodes: BIRK gives 3 bonus lives, FUMO infinite
// lives, GADE a time bonus of 999, HWIP the classic mode.
const char* const kCheats[4] = {"BIRK", "FUMO", "GADE", "HWIP"};

// The password screen and the level chooser on a headless screen, fed by a script.
class PasswordScreen : public testsupport::ScreenTest {
  protected:
    // Every case starts on level 1, in the normal mode, with a default PlayerRecord. These are
    // globals, so a cheat set by one case would otherwise still be set in the next.
    void SetUp() override {
        ScreenTest::SetUp();
        curr_map = 1;
        classic_mode = 0;
        Player = PlayerRecord{};
    }
    // Clears the mode and the Player again after the base teardown, so a cheat from these tests
    // does not reach tests that run later.
    void TearDown() override {
        ScreenTest::TearDown();
        classic_mode = 0;
        Player = PlayerRecord{};
    }
    // Plays `script`, guarded by a quit request at frame 400.
    void play(const std::string& script) {
        // The ASSERT leaves only this helper, not the calling test, so a bad script shows up as
        // this failure followed by a screen run with no input.
        ASSERT_TRUE(script_load_text(script.c_str())) << script_error();
        script_set_frame_limit(400);
    }
    // Script lines that type `text` as key presses, one every second frame from `frame`.
    static std::string typed(const std::string& text, int frame) {
        std::string s;
        for (char c : text) {
            // Keys are pressed by their lowercase names. For example, typed("BIRK", 0) presses b,
            // i, r, k at frames 0, 2, 4, 6, so the callers' confirming line at frame 10 comes
            // after the last letter.
            s += std::to_string(frame) + " press " + std::string(1, (char)tolower(c)) + "\n";
            frame += 2;
        }
        return s;
    }
};

} // namespace

// Each word must be exactly four capitals and must differ from AAAA, from every cheat code and
// from the others. AAAA is the default that CheckLastPw shows matches nothing, and a repeated word
// would name two levels.
TEST(PasswordTable, SixtyFourDistinctFourLetterWords) {
    std::set<std::string> seen;
    for (int i = 0; i < 64; i++) {
        std::string w = pw[i];
        ASSERT_EQ(w.size(), 4u) << i;
        for (char c : w)
            EXPECT_TRUE(c >= 'A' && c <= 'Z') << w;
        EXPECT_NE(w, "AAAA");
        for (const char* cheat : kCheats)
            EXPECT_NE(w, cheat);
        EXPECT_TRUE(seen.insert(w).second) << "repeated " << w;
    }
}

// check_lastpw sets curr_map to the index plus one when last_pw equals one of pw[0] to pw[47].
// Otherwise it leaves curr_map alone, which is why the unmatched cases start from a level other
// than 1.
TEST(CheckLastPw, LooksUpTheLevelsInPlay) {
    struct Case {
        const char* last;
        int before, after;
    } cases[] = {
        {"AAAA", 1, 1},  // the default matches nothing
        {pw[0], 5, 1},   // level 1
        {pw[9], 1, 10},  //
        {pw[47], 1, 48}, // the last level in play
        {pw[48], 7, 7},  // level 49 and above are never accepted
        {pw[63], 7, 7},  //
        {"HWIP", 3, 3},  // a cheat code is no level
    };
    for (const Case& c : cases) {
        // Copies five bytes, the four letters and the terminator; the table test shows each pw
        // entry is four characters long.
        memcpy(last_pw, c.last, 5);
        curr_map = c.before;
        check_lastpw();
        EXPECT_EQ(curr_map, c.after) << c.last;
    }
    // Puts the globals back to the default password and level 1 for later tests.
    memcpy(last_pw, "AAAA", 5);
    curr_map = 1;
}

// --- letter editing, one frame at a time ---------------------------------------------------

struct EditCase {
    const char* what;
    const char* text; // before
    // A key of -1 means no key this frame; otherwise it is a character or an SDL key code, with 8
    // for Backspace and 127 for Delete. held is a mask of CTRL_ bits, and tap is a touch on the
    // cursor's letter.
    int cursor, key, held;
    bool tap;
    const char* want; // after
    // want_repeat is the held-key wait left after the frame. It is 5 whenever a held direction or
    // tap was handled, even one that changed nothing, such as LEFT at 0. It is 0 after a typed key
    // or when nothing held could act.
    int want_cursor, want_repeat;
};

TEST(PasswordEdit, OneFrame) {
    const EditCase cases[] = {
        {"UP on A gives Z", "AAAA", 0, -1, CTRL_UP, false, "ZAAA", 0, 5},
        {"UP steps back", "MAAA", 0, -1, CTRL_UP, false, "LAAA", 0, 5},
        {"DOWN on Z gives A", "AZAA", 1, -1, CTRL_DOWN, false, "AAAA", 1, 5},
        {"DOWN steps forward", "AAAA", 3, -1, CTRL_DOWN, false, "AAAB", 3, 5},
        {"UP on a space gives Z", "ABC ", 3, -1, CTRL_UP, false, "ABCZ", 3, 5},
        {"DOWN on a space gives !", "ABC ", 3, -1, CTRL_DOWN, false, "ABC!", 3, 5},
        {"tap on the cursor's letter steps forward", "AAAA", 2, -1, 0, true, "AABA", 2, 5},
        {"UP wins over DOWN", "BBBB", 0, -1, CTRL_UP | CTRL_DOWN, false, "ABBB", 0, 5},
        {"UP and DOWN do nothing right of the letters, LEFT acts", "AAAA", 4, -1,
         CTRL_UP | CTRL_LEFT, false, "AAAA", 3, 5},
        {"UP alone right of the letters", "AAAA", 4, -1, CTRL_UP, false, "AAAA", 4, 0},
        {"LEFT stops at 0", "AAAA", 0, -1, CTRL_LEFT, false, "AAAA", 0, 5},
        {"RIGHT stops at 4", "AAAA", 4, -1, CTRL_RIGHT, false, "AAAA", 4, 5},
        {"RIGHT moves on", "AAAA", 1, -1, CTRL_RIGHT, false, "AAAA", 2, 5},
        {"typed letter", "AAAA", 0, 'j', 0, false, "JAAA", 1, 0},
        {"typed capital", "AAAA", 1, 'Q', 0, false, "AQAA", 2, 0},
        {"typed at 3 fills the last letter", "AAAA", 3, 'z', 0, false, "AAAZ", 4, 0},
        {"typed at 4 does nothing", "AAAA", 4, 'z', 0, false, "AAAA", 4, 0},
        {"typed digit is ignored", "AAAA", 0, '5', 0, false, "AAAA", 0, 0},
        {"cursor key is no letter", "AAAA", 0, SDLK_UP, 0, false, "AAAA", 0, 0},
        {"Backspace at 4 blanks the last letter", "JEKM", 4, 8, 0, false, "JEK ", 3, 0},
        {"Backspace at 0 removes the first letter", "JEKM", 0, 8, 0, false, "EKM ", 0, 0},
        {"Backspace in the middle", "JEKM", 2, 8, 0, false, "JKM ", 1, 0},
        {"Delete works like Backspace", "JEKM", 1, 127, 0, false, "EKM ", 0, 0},
        {"typed then held in one frame", "AAAA", 0, 'c', CTRL_DOWN, false, "CBAA", 1, 5},
    };
    for (const EditCase& c : cases) {
        PasswordEdit e;
        // Each case starts from a default PasswordEdit and sets only the text and the cursor, so
        // the wait starts at its default.
        memcpy(e.text, c.text, 5);
        e.cursor = c.cursor;
        password_edit_step(e, c.key, c.held, c.tap);
        EXPECT_STREQ(e.text, c.want) << c.what;
        EXPECT_EQ(e.cursor, c.want_cursor) << c.what;
        EXPECT_EQ(e.repeat, c.want_repeat) << c.what;
    }
}

// A step sets the wait to 5, and the five frames after it do nothing. DOWN held from frame 0
// therefore steps at frames 0, 6 and 12, giving B for frames 0-5, C for 6-11 and D for 12-17.
TEST(PasswordEdit, HeldDownStepsOnceEverySixFrames) {
    PasswordEdit e;
    std::string letters;
    for (int frame = 0; frame < 18; frame++) {
        password_edit_step(e, -1, CTRL_DOWN, false);
        letters += e.text[0];
    }
    EXPECT_EQ(letters, "BBBBBBCCCCCCDDDDDD");
    // While the wait runs, typed keys are skipped too.
    e.repeat = 2;
    password_edit_step(e, 'x', 0, false);
    EXPECT_EQ(e.text[1], 'A');
    EXPECT_EQ(e.cursor, 0);
}

// --- the password screen -------------------------------------------------------------------

struct ScreenCase {
    const char* what;
    std::string script;
    // classic is the expected classic_mode after the screen returns.
    int curr_map, bonus_lives, infinite_lives, time_bonus, classic;
    int frames; // check_controls calls until the screen returned
};

TEST_F(PasswordScreen, VerdictsAndCodes) {
    // A click at 10,10 confirms the screen. The cases below send it at frame 20, so touch cases
    // end at frame 21, while a key at frame 10 ends at 11.
    const std::string by_touch = "20 click 10 10\n";
    const ScreenCase cases[] = {
        {"AAAA is not valid", "0 press return\n", 1, 0, 0, 0, 0, 1},
        {"level password by START", typed(pw[11], 0) + "10 press return\n", 12, 0, 0, 0, 0, 11},
        {"level password by SELECT", typed(pw[1], 0) + "10 press space\n", 2, 0, 0, 0, 0, 11},
        {"level password by touch", typed(pw[47], 0) + by_touch, 48, 0, 0, 0, 0, 21},
        {"level 49 is not valid", typed(pw[48], 0) + "10 press return\n", 1, 0, 0, 0, 0, 11},
        {"BIRK", typed("BIRK", 0) + "10 press return\n", 1, 3, 0, 0, 0, 11},
        {"FUMO", typed("FUMO", 0) + "10 press return\n", 1, 0, 1, 0, 0, 11},
        {"GADE", typed("GADE", 0) + "10 press return\n", 1, 0, 0, 999, 0, 11},
        {"GADE by touch", typed("GADE", 0) + by_touch, 1, 0, 0, 999, 0, 21},
        {"HWIP by START", typed("HWIP", 0) + "10 press return\n", 1, 0, 0, 0, 1, 11},
        {"HWIP by joystick START", typed("HWIP", 0) + "10 joy down 13\n11 joy up 13\n", 1, 0, 0, 0,
         1, 11},
        {"HWIP by touch is not valid", typed("HWIP", 0) + by_touch, 1, 0, 0, 0, 0, 21},
        {"a touch on the letters edits, it does not confirm",
         "0 click 131 170\n5 click 131 170\n10 press return\n", 1, 0, 0, 0, 0, 11},
        {"PAUSE does not leave", "0 press escape\n10 press return\n", 1, 0, 0, 0, 0, 11},
    };
    for (const ScreenCase& c : cases) {
        SCOPED_TRACE(c.what);
        // TEST_F runs SetUp once before the body. Calling SetUp and TearDown around every case
        // resets level, mode and Player between cases.
        SetUp();
        play(c.script);
        enter_pw();
        // No case asks to quit, so leaving the screen must come from a confirmation.
        EXPECT_EQ(quit_vorn, 0);
        EXPECT_EQ(script_frame(), c.frames);
        EXPECT_EQ(curr_map, c.curr_map);
        EXPECT_EQ(Player.bonus_lives, c.bonus_lives);
        EXPECT_EQ(Player.infinite_lives, c.infinite_lives);
        EXPECT_EQ(Player.time_bonus, c.time_bonus);
        EXPECT_EQ(classic_mode, c.classic);
        TearDown();
    }
}

TEST_F(PasswordScreen, LettersByStepping) {
    // pw[2] is "POPO": P = A + 15, O = A + 14. Steps with DOWN held, one every six frames.
    ASSERT_STREQ(pw[2], "POPO");
    std::string s;
    int frame = 0;
    auto hold = [&](const char* key, int steps) {
        s += std::to_string(frame) + " key down " + key + "\n";
        // Holding from frame f to f + 6·steps − 5 gives exactly `steps` steps. For example, DOWN
        // for 15 steps goes down at 0 and up at 85, stepping at 0, 6, …, 84.
        frame += 6 * steps - 5;
        s += std::to_string(frame) + " key up " + key + "\n";
        frame += 5; // let the wait run out
    };
    hold("down", 15);
    // RIGHT held for a single frame moves the cursor one letter.
    hold("right", 1);
    hold("up", 12); // A - 12 wraps: Z, Y, ..., O
    hold("right", 1);
    hold("down", 15);
    hold("right", 1);
    hold("down", 14);
    s += std::to_string(frame) + " press return\n";
    play(s);
    enter_pw();
    // POPO is pw[2], so confirming it selects level 3.
    EXPECT_EQ(curr_map, 3);
}

TEST_F(PasswordScreen, BackspaceThenRetype) {
    // Type a wrong last letter, take it back and type the right one.
    std::string word = pw[20];
    // The wrong last letter is Q, or R when the right one is Q, so it always differs. Letters go
    // at frames 0-6; Backspace at 8, with the cursor at 4, blanks the last letter and moves back
    // to 3. The right letter at 10 refills it, and START comes at 12.
    std::string wrong = word.substr(0, 3) + (word[3] == 'Q' ? "R" : "Q");
    play(typed(wrong, 0) + "8 press backspace\n10 press " + std::string(1, (char)tolower(word[3])) +
         "\n12 press return\n");
    enter_pw();
    EXPECT_EQ(curr_map, 21);
}

TEST_F(PasswordScreen, CheatsLastUntilTheScreenOpensAgain) {
    for (const char* cheat : {"BIRK", "FUMO", "GADE"}) {
        SCOPED_TRACE(cheat);
        play(typed(cheat, 0) + "10 press return\n");
        enter_pw();
        // Each of these codes sets one of the three fields, so a non-zero sum shows the code took
        // effect.
        EXPECT_NE(Player.bonus_lives + Player.infinite_lives + Player.time_bonus, 0);
        // Player is not reset here, so the cheat is still on when the screen opens again; only the
        // confirmed level password clears it.
        script_reset();
        // Opening the screen again and confirming a level password switches the cheat off.
        play(typed(pw[4], 0) + "10 press return\n");
        enter_pw();
        EXPECT_EQ(curr_map, 5);
        EXPECT_EQ(Player.bonus_lives, 0);
        EXPECT_EQ(Player.infinite_lives, 0);
        EXPECT_EQ(Player.time_bonus, 0);
        script_reset();
    }
    // The classic mode stays on for the rest of the run.
    play(typed("HWIP", 0) + "10 press return\n");
    enter_pw();
    script_reset();
    // AAAA is confirmed after HWIP; classic_mode must still be 1 although this password matched
    // nothing.
    play("0 press return\n");
    enter_pw();
    EXPECT_EQ(classic_mode, 1);
}

TEST_F(PasswordScreen, VerdictHoldsForOneSecond) {
    play("0 press return\n");
    uint32_t before = game_ticks();
    enter_pw();
    // While a script runs, game_ticks is the virtual clock, so the one-second verdict passes
    // without real waiting.
    EXPECT_GE(game_ticks() - before, 1000u);
}

TEST_F(PasswordScreen, QuitLeavesAtOnceWithoutVerdict) {
    // The letters go in at frames 0-6, and quit and START both come at frame 8. The screen returns
    // at the end of that frame, so script_frame() reads 9.
    play(typed(pw[6], 0) + "8 quit\n8 press return\n");
    enter_pw();
    EXPECT_EQ(quit_vorn, 1);
    EXPECT_EQ(script_frame(), 9);
    // The lookup ran (START came in the same frame), but no verdict was waited for.
    EXPECT_EQ(curr_map, 7);
}

// --- the level chooser ---------------------------------------------------------------------

TEST_F(PasswordScreen, LevelChooserWrapsAndCountsEveryFrame) {
    // The chooser wraps between 1 and 48 and steps once for each frame a direction is held. For
    // example, UP held from 10 goes down at 0 and up at 5, covering frames 0-4, which is five
    // steps to 15.
    struct Case {
        const char* what;
        int start;
        std::string script;
        int want;
    } cases[] = {
        {"DOWN on 1 gives 48", 1, "0 key down down\n1 key up down\n3 press return\n", 48},
        {"UP on 48 gives 1", 48, "0 key down up\n1 key up up\n3 press return\n", 1},
        {"held UP counts once per frame", 10, "0 key down up\n5 key up up\n7 press space\n", 15},
        {"held DOWN by joystick", 3, "0 joy down 4\n2 joy up 4\n3 joy down 13\n", 1},
        {"START at once keeps the level", 17, "0 press return\n", 17},
        {"quit ends after the frame", 9, "0 key down up\n2 quit\n", 11},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        // Set after SetUp, because SetUp puts curr_map back to 1.
        curr_map = c.start;
        play(c.script);
        select_level();
        EXPECT_EQ(curr_map, c.want);
        TearDown();
    }
}
