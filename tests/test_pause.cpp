// Pause screen: the choices with one and with more lives, PAUSE, touch and quit.
#define VORN_NO_PAUSE_ALIAS
#include "screen_test.h"
#include "frontend/pause.h"
#include "game/main.h"
#include "platform/control.h"
#include "platform/script.h"
#include "video/gfx.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <string>

namespace {

class PauseScreen : public testsupport::ScreenTest {
  protected:
    void SetUp() override {
        ScreenTest::SetUp();
        // Level 5 is past level 1, so the pause screen looks up and draws a password.
        curr_map = 5;
    }
    void TearDown() override {
        ScreenTest::TearDown();
        curr_map = 1;
    }
};

struct PauseCase {
    const char* what;
    int lives;
    const char* script;
    // choice is the value pause_screen returns, quit is the expected quit_vorn, and frames is
    // script_frame() after the return.
    int choice, quit, frames;
};

} // namespace

// The rows are RESUME, RESTART and MAIN MENU, and LEFT and RIGHT wrap around them. With one life,
// LEFT and RIGHT skip RESTART, but a touch can still select it. A touch at y 192, 205 or 227 hits
// a row, while 228 is below them. Input at frame 2 returns with script_frame() at 3.
TEST_F(PauseScreen, Choices) {
    const PauseCase cases[] = {
        {"START at once resumes", 1, "0 press return\n", PAUSE_RESUME, 0, 1},
        {"SELECT at once resumes", 3, "0 press space\n", PAUSE_RESUME, 0, 1},
        {"one life: RIGHT skips RESTART", 1, "0 press right\n2 press return\n", PAUSE_MAINMENU, 0,
         3},
        {"one life: RIGHT twice wraps to RESUME", 1,
         "0 press right\n2 press right\n4 press return\n", PAUSE_RESUME, 0, 5},
        {"one life: LEFT gives MAIN MENU", 1, "0 press left\n2 press return\n", PAUSE_MAINMENU, 0,
         3},
        {"one life: LEFT twice skips RESTART", 1, "0 press left\n2 press left\n4 press return\n",
         PAUSE_RESUME, 0, 5},
        {"two lives: RIGHT gives RESTART", 2, "0 press right\n2 press return\n", PAUSE_RESTART, 0,
         3},
        {"two lives: RIGHT twice gives MAIN MENU", 2,
         "0 press right\n2 press right\n4 press return\n", PAUSE_MAINMENU, 0, 5},
        {"two lives: LEFT twice gives RESTART", 2, "0 press left\n2 press left\n4 press return\n",
         PAUSE_RESTART, 0, 5},
        {"UP and DOWN do nothing", 3, "0 press up\n2 press down\n4 press return\n", PAUSE_RESUME, 0,
         5},
        {"PAUSE returns MAIN MENU", 3, "0 press escape\n", PAUSE_MAINMENU, 0, 1},
        {"PAUSE wins over the selection", 3, "0 press right\n2 press escape\n", PAUSE_MAINMENU, 0,
         3},
        {"PAUSE and LEFT in one frame", 3, "0 key down left\n0 key down escape\n", PAUSE_MAINMENU,
         0, 1},
        {"joystick START", 3, "0 press right\n2 joy down 13\n", PAUSE_RESTART, 0, 3},
        {"a touch selects, a second confirms", 3, "0 click 20 205\n2 click 20 205\n", PAUSE_RESTART,
         0, 3},
        {"a touch on RESTART with one life", 1, "0 click 20 205\n2 press return\n", PAUSE_RESTART,
         0, 3},
        {"a touch on the third row", 1, "0 click 20 227\n2 press space\n", PAUSE_MAINMENU, 0, 3},
        {"a touch below the rows does nothing", 3, "0 click 20 228\n2 press return\n", PAUSE_RESUME,
         0, 3},
        {"a touch on the selected row confirms it", 3, "0 click 20 192\n", PAUSE_RESUME, 0, 1},
        {"quit returns the current choice", 2, "0 press right\n2 quit\n", PAUSE_RESTART, 1, 3},
    };
    for (const PauseCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Resets the globals for each case; lives are set afterwards, so the screen sees the
        // case's lives.
        SetUp();
        Player.lives = c.lives;
        ASSERT_TRUE(script_load_text(c.script)) << script_error();
        // A script that never confirms still ends at frame 200.
        script_set_frame_limit(200);
        EXPECT_EQ(pause_screen(), c.choice);
        EXPECT_EQ(quit_vorn, c.quit);
        EXPECT_EQ(script_frame(), c.frames);
        TearDown();
    }
}

TEST_F(PauseScreen, DrawsOnLevelOneAndOnTheLastLevels) {
    // The password is looked up from level 2 on; the table holds 64, so no level reads past it.
    for (int level : {1, 2, 48, 64, 65}) {
        SCOPED_TRACE(level);
        curr_map = level;
        // START at frame 1 leaves the screen after it has drawn at least one frame on this level.
        ASSERT_TRUE(script_load_text("1 press return\n"));
        EXPECT_EQ(pause_screen(), PAUSE_RESUME);
        script_reset();
    }
}
