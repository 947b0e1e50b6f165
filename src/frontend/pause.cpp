// Pause screen: resume, restart the level (while a spare life is left) or end the game.
#include "frontend/pause.h"

#include "frontend/password.h"
#include "game/main.h"
#include "platform/control.h"
#include "platform/fpshelper.h"
#include "resources/init.h"
#include "video/gfx.h"

#include <cstdio>

namespace {

// Slot 0 is empty so that the PauseChoice values 1..3 index the texts directly.
const char* const choice_texts[4] = {"", "RESUME~", "RESTART~", "MAIN MENU~"};

// Cycles backward MAINMENU, RESTART, RESUME, skipping RESTART when fewer than two lives remain;
// step_forward is the same cycle in reverse.
int step_back(int choice) {
    if (choice == PAUSE_RESUME) return PAUSE_MAINMENU;
    if (choice == PAUSE_MAINMENU) return Player.lives >= 2 ? PAUSE_RESTART : PAUSE_RESUME;
    return PAUSE_RESUME;
}

int step_forward(int choice) {
    if (choice == PAUSE_RESUME) return Player.lives >= 2 ? PAUSE_RESTART : PAUSE_MAINMENU;
    if (choice == PAUSE_RESTART) return PAUSE_MAINMENU;
    return PAUSE_RESUME;
}

} // namespace

int pause_screen() {
    int choice = PAUSE_RESUME;
    int list_x = 12, list_y = 192;
    initFPS();
    for (;;) {
        int row = -1;
        unsigned flags = check_controls(&list_x, &list_y, 0, 36, 12, &row);
        int candidate = choice;
        bool done = false;
        // A touched row becomes the candidate and confirms only if it was already chosen.
        if (row != -1) {
            candidate = row;
            done = row == choice; // a second touch on the same row confirms it
        }
        // Quitting confirms whatever is chosen and returns it.
        if (flags & CTRL_QUIT) done = true;
        if (flags & CTRL_LEFT) candidate = step_back(candidate);
        if (flags & CTRL_RIGHT) candidate = step_forward(candidate);
        if (flags & (CTRL_START | CTRL_SELECT)) done = true;
        // Pause forces MAINMENU and overrides any left/right or touch change made in this frame.
        if (flags & CTRL_PAUSE) {
            done = true;
            choice = PAUSE_MAINMENU;
        } else {
            choice = candidate;
        }
        if (quit_vorn == 1) return choice;

        if (screen) SDL_FillRect(screen, nullptr, 0);
        drawPic(screen, 0, 0, 320, 240, paused, 0, 0, 320, 240);
        // A password is shown only for levels 2..64, and pw is indexed by curr_map - 1.
        if (curr_map > 1 && curr_map <= 64) {
            put_text1(screen, 5, 8, "PASSWORD:~");
            snprintf(tmp_string, sizeof tmp_string, "%s~", pw[curr_map - 1]);
            put_text1(screen, 5, 20, tmp_string);
        }
        put_text(screen, 2, 204, "MENU~");
        put_text1(screen, 2, 224, choice_texts[choice]);
        GFX_Flip(screen);
        controlFPS();
        if (done) return choice;
    }
}

int pause() {
    return pause_screen();
}
