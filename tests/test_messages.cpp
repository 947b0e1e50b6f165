// The message screens between attempts: confirmation, the continue answer, the nested
// game-over screen, the password of the level-start screen and the blinking prompt.
//
// The screens run through the scripted mode; their pictures are plain coloured surfaces made
// here, so that what a frame shows can be read back from its capture.
#include "frontend/password.h"
#include "game/game.h"
#include "game/main.h"
#include "game/map_data.h"
#include "platform/control.h"
#include "platform/script.h"
#include "resources/init.h"
#include "level_picture.h"
#include "screen_test.h"
#include "test_support.h"
#include "video/gfx.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

SDL_Surface* solid(int w, int h, Uint8 r, Uint8 g, Uint8 b) {
    SDL_Surface* s = SDL_CreateRGBSurface(0, w, h, 16, 0xf800, 0x07e0, 0x001f, 0);
    SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, r, g, b));
    return s;
}

Uint16 pixel(SDL_Surface* s, int x, int y) {
    return static_cast<const Uint16*>(s->pixels)[y * s->pitch / 2 + x];
}

class Messages : public testsupport::ScreenTest {
  protected:
    static void SetUpTestSuite() {
        ScreenTest::SetUpTestSuite();
        // Full-screen pictures in distinct colours, solid fonts.
        letsgo = solid(320, 240, 0, 0, 255);
        gameover = solid(320, 240, 255, 0, 0);
        vornmenu = solid(320, 240, 0, 255, 0);
        font_medium = solid(16, 16 * 96, 255, 255, 255);
        font_small = solid(8 * 64, 8, 255, 255, 0);
    }
    static void TearDownTestSuite() {
        for (SDL_Surface** s : {&letsgo, &gameover, &vornmenu, &font_medium, &font_small}) {
            SDL_FreeSurface(*s);
            *s = nullptr;
        }
        ScreenTest::TearDownTestSuite();
    }
    void SetUp() override {
        ScreenTest::SetUp();
        testsupport::reset_game_state();
        dir = 0;
    }

    // Runs one screen with the script; a quit arrives at frame 200 should it never end.
    void run(int mode, const std::string& script) {
        ASSERT_TRUE(script_load_text(script.c_str())) << script_error();
        script_set_frame_limit(200);
        quit_vorn = 0;
        aktion(mode);
        frames = script_frame();
        script_reset();
    }
    int frames = 0;
};

TEST_F(Messages, ButtonOrPointerConfirms) {
    for (const char* confirm : {"press return", "press space", "click 300 10", "click 0 239"}) {
        run(AKTION_FELL, std::string("3 ") + confirm + "\n");
        EXPECT_EQ(frames, 4) << confirm;
        EXPECT_EQ(quit_vorn, 0) << confirm;
        EXPECT_EQ(end_game, 0) << confirm;
    }
    // Direction keys and pause do not confirm.
    run(AKTION_TIMEUP, "1 press up\n2 press escape\n3 press right\n10 quit\n");
    EXPECT_EQ(frames, 11);
    EXPECT_EQ(quit_vorn, 1);
}

TEST_F(Messages, EveryScreenOpensWithYesAndTakesTheLastAnswer) {
    cont = 0;
    run(AKTION_START, "0 press return\n");
    EXPECT_EQ(cont, 1);
    EXPECT_STREQ(tmp_string_c, "YES~");

    run(AKTION_FELL, "0 press down\n1 press return\n");
    EXPECT_EQ(cont, 0);
    run(AKTION_FELL, "0 press right\n1 press left\n2 press return\n");
    EXPECT_EQ(cont, 1);
    // Both in one frame: "no" wins.
    run(AKTION_FELL, "0 press up\n0 press down\n1 press return\n");
    EXPECT_EQ(cont, 0);
    EXPECT_STREQ(tmp_string_c, "NO~");
}

TEST_F(Messages, PointerAndButtonInOneFrameOpenTheGameOverScreenOnce) {
    Player.lives = 0;
    // Frame 0 confirms twice; the game-over screen polls frames 1 (right: "no") and 2 (start).
    run(AKTION_WON, "0 click 10 10\n0 press return\n1 press right\n2 press return\n");
    EXPECT_EQ(frames, 3);
    EXPECT_EQ(end_game, 1);
    EXPECT_EQ(quit_vorn, 0);
    EXPECT_EQ(cont, 0);
    EXPECT_EQ(Player.flawless, 1);
}

TEST_F(Messages, GameOverScreenIsShownOncePerGame) {
    Player.lives = 0;
    run(AKTION_FELL, "0 press return\n1 press return\n");
    EXPECT_EQ(frames, 2);
    EXPECT_EQ(end_game, 1);
    // A later screen of the same game with no lives left does not show it again.
    run(AKTION_TIMEUP, "0 press return\n");
    EXPECT_EQ(frames, 1);
    // With lives left it never opens.
    end_game = 0;
    Player.lives = 1;
    run(AKTION_FELL, "0 press return\n");
    EXPECT_EQ(frames, 1);
    EXPECT_EQ(end_game, 0);
}

TEST_F(Messages, AnswerBeforeTheGameOverScreenHasNoLastingEffect) {
    Player.lives = 0;
    run(AKTION_FELL, "0 press down\n1 press return\n2 press return\n");
    EXPECT_EQ(cont, 1);
    EXPECT_STREQ(tmp_string_c, "YES~");
}

TEST_F(Messages, OuterScreenStillAnswersWithTheBitsItPolled) {
    Player.lives = 0;
    // Down and start in one frame: the game-over screen is answered "yes" and closed, then the
    // outer screen's down of that frame still turns the answer to "no".
    run(AKTION_FELL, "0 press down\n0 press return\n1 press return\n");
    EXPECT_EQ(cont, 0);
}

TEST_F(Messages, GameOverShowsTheAnswerInTheFrameAfterTheKey) {
    testsupport::TempDir dir;
    const std::string before = dir.file("before.bmp"), after = dir.file("after.bmp");
    Player.lives = 0;
    end_game = 1; // open it directly
    run(AKTION_GAMEOVER,
        "2 press right\n2 capture " + before + "\n3 capture " + after + "\n4 press return\n");
    EXPECT_EQ(cont, 0);
    SDL_Surface* a = SDL_LoadBMP(before.c_str());
    SDL_Surface* b = SDL_LoadBMP(after.c_str());
    ASSERT_TRUE(a && b);
    // "YES~" draws three small-font cells at x 2..25, "NO~" two: the third cell tells them apart.
    SDL_Surface* sa = SDL_ConvertSurface(a, screen->format, 0);
    SDL_Surface* sb = SDL_ConvertSurface(b, screen->format, 0);
    const Uint16 yellow = SDL_MapRGB(screen->format, 255, 255, 0);
    EXPECT_EQ(pixel(sa, 20, 220), yellow);
    EXPECT_NE(pixel(sb, 20, 220), yellow);
    EXPECT_EQ(pixel(sb, 10, 220), yellow);
    for (SDL_Surface* s : {a, b, sa, sb})
        SDL_FreeSurface(s);
}

TEST_F(Messages, QuitEndsTheNestedAndTheOuterScreen) {
    Player.lives = 0;
    run(AKTION_FELL, "0 press return\n1 quit\n");
    EXPECT_EQ(frames, 2);
    EXPECT_EQ(quit_vorn, 1);
    EXPECT_EQ(end_game, 1);
}

TEST_F(Messages, LevelStartRemembersThePasswordFromLevel2On) {
    strcpy(last_pw, "ZZZZ");
    curr_map = 1;
    run(AKTION_START, "0 press return\n");
    EXPECT_STREQ(last_pw, "ZZZZ");
    // The password line is drawn at the top left only from level 2 on.
    const Uint16 yellow = SDL_MapRGB(screen->format, 255, 255, 0);
    EXPECT_NE(pixel(screen, 5, 9), yellow);

    for (int level : {2, 17, 48}) {
        curr_map = level;
        run(AKTION_START, "0 press return\n");
        EXPECT_EQ(std::string(last_pw), std::string(pw[level - 1], 4)) << level;
        EXPECT_EQ(pixel(screen, 5, 9), yellow) << level;  // "PASSWORD~"
        EXPECT_EQ(pixel(screen, 5, 21), yellow) << level; // the password
    }
}

TEST_F(Messages, PromptBlinksSevenFramesOnThenEightOff) {
    testsupport::TempDir dir;
    std::string script;
    for (int f = 0; f < 24; ++f)
        script +=
            std::to_string(f) + " capture " + dir.file("f" + std::to_string(f) + ".bmp") + "\n";
    script += "24 press return\n";
    run(AKTION_START, script);
    const Uint16 white = SDL_MapRGB(screen->format, 255, 255, 255);
    for (int f = 0; f < 24; ++f) {
        SDL_Surface* raw = SDL_LoadBMP(dir.file("f" + std::to_string(f) + ".bmp").c_str());
        ASSERT_NE(raw, nullptr) << f;
        SDL_Surface* s = SDL_ConvertSurface(raw, screen->format, 0);
        const bool visible = f < 7 || (f >= 15 && f < 23); // 7 on, 8 off, 8 on, off again
        EXPECT_EQ(pixel(s, 50, 210) == white, visible) << "frame " << f;
        SDL_FreeSurface(s);
        SDL_FreeSurface(raw);
    }
}

TEST_F(Messages, LastLevelWonShowsTheEndTextAndEndsTheGame) {
    testsupport::TempDir dir;
    curr_map = maxmap;
    run(AKTION_WON, "0 press up\n1 capture " + dir.file("end.bmp") + "\n1 press return\n");
    EXPECT_EQ(fin, 1);
    EXPECT_EQ(cont, 0); // forced in every frame, whatever was answered before
    SDL_Surface* raw = SDL_LoadBMP(dir.file("end.bmp").c_str());
    ASSERT_NE(raw, nullptr);
    SDL_Surface* s = SDL_ConvertSurface(raw, screen->format, 0);
    const Uint16 yellow = SDL_MapRGB(screen->format, 255, 255, 0);
    const Uint16 white = SDL_MapRGB(screen->format, 255, 255, 255);
    // Line 0 has 31 characters with the "~": it starts at x 164 - 124 = 40 and ends at 279.
    EXPECT_NE(pixel(s, 39, 130), yellow);
    EXPECT_EQ(pixel(s, 40, 130), yellow);
    EXPECT_EQ(pixel(s, 279, 130), yellow);
    EXPECT_NE(pixel(s, 280, 130), yellow);
    // Line 6, "thanks for playing vorn~" (24): x 68 to 251 at y 200.
    EXPECT_EQ(pixel(s, 68, 202), yellow);
    EXPECT_NE(pixel(s, 67, 202), yellow);
    // The prompt sits at y 216 here.
    EXPECT_EQ(pixel(s, 50, 217), white);
    EXPECT_NE(pixel(s, 50, 210), white);
    SDL_FreeSurface(s);
    SDL_FreeSurface(raw);
}

TEST_F(Messages, EndOfTheGameLeadsToTheMenuWhateverComesWithTheConfirmation) {
    curr_map = maxmap;
    // A yes in the very frame that confirms the end text.
    run(AKTION_WON, "0 key down up\n0 key down return\n");
    EXPECT_EQ(fin, 1);
    EXPECT_EQ(cont, 0);
    EXPECT_EQ(frames, 1);
}

TEST_F(Messages, FrozenBoardScreensStopTheScroll) {
    dir = 0;
    offy = 3;
    run(AKTION_TIMEUP, "2 press return\n");
    EXPECT_EQ(dir, 5);
    EXPECT_EQ(offy, 4); // moved in the first frame only
}

TEST_F(Messages, FellOffScreenShowsExplosionFramesUpTo8) {
    explode_index = 0;
    run(AKTION_FELL, "12 press return\n");
    EXPECT_EQ(explode_index, 8);
    explode_index = 0;
    run(AKTION_FELL, "3 press return\n");
    EXPECT_EQ(explode_index, 4);
}

} // namespace
