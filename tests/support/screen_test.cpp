/*
 * Suite set-up starts SDL video and the screen with zoom and full screen off; each test resets the
 * controls and quit flag, and the suite end shuts SDL and clears both screen pointers.
 */
#include "screen_test.h"

#include "game/main.h"
#include "platform/control.h"
#include "platform/script.h"
#include "video/gfx.h"

#include <SDL.h>

namespace testsupport {

void ScreenTest::SetUpTestSuite() {
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0);
    zoom = 0;
    full_screen = 0;
    ASSERT_EQ(init_screen(), 0);
}

void ScreenTest::TearDownTestSuite() {
    SDL_Quit();
    screen = nullptr;
    fscreen = nullptr;
}

void ScreenTest::SetUp() {
    resetdefault_controls();
    quit_vorn = 0;
}

void ScreenTest::TearDown() {
    script_reset();
    quit_vorn = 0;
}

} // namespace testsupport
