// Settings screen (volumes, controls, screen mode, scaling, reset) and the control remapping
// screen.
#include "frontend/settings.h"

#include "game/main.h"
#include "platform/control.h"
#include "platform/fpshelper.h"
#include "platform/sound.h"
#include "resources/init.h"
#include "video/gfx.h"

#include <cstdio>

namespace {

// Rows are numbered from 1, matching the rows check_controls reports and the drawing offset of 12
// * (row - 1).
enum SettingsRow {
    ROW_MUSIC = 1,
    ROW_SFX,
    ROW_CONTROLS,
    ROW_SCREEN,
    ROW_SCALING,
    ROW_RESET,
    ROW_EXIT,
};
constexpr int SETTINGS_ROWS = 7;

// edit_zoom and edit_full are working copies of zoom and full_screen; they are written back and
// the screen rebuilt only when changed is set by the time settings returns.
struct SettingsVisit {
    int row = ROW_MUSIC;
    int edit_zoom = 0;
    int edit_full = 0;
    bool changed = false;
    bool leave = false;
};

// Volumes wrap instead of clamping: 100 + 10 gives 0, 0 - 10 gives 100, and 95 + 10 = 105 also
// gives 0.
int step_volume(int v, int delta) {
    v += delta;
    if (v < 0) return 100;
    if (v > 100) return 0;
    return v;
}

void change_music_volume(int delta) {
    music_volume = step_volume(music_volume, delta);
    Mix_VolumeMusic(music_volume);
}

void change_sound_volume(int delta) {
    sound_volume = step_volume(sound_volume, delta);
    Mix_Volume(-1, sound_volume);
    // The effect plays at the new volume, so each step is heard.
    play_sfx(SFX_SELECT);
}

void step_scaling(SettingsVisit& s, int delta) {
    // Scaling cannot be changed in the plain 320 x 240 window (edit_zoom 0); otherwise it cycles
    // 1..5 and wraps at both ends.
    if (s.edit_zoom == 0) return;
    s.edit_zoom += delta;
    if (s.edit_zoom < 1) s.edit_zoom = 5;
    if (s.edit_zoom > 5) s.edit_zoom = 1;
    s.changed = true;
}

void left_action(SettingsVisit& s) {
    if (s.row == ROW_MUSIC) change_music_volume(-10);
    if (s.row == ROW_SFX) change_sound_volume(-10);
    if (s.row == ROW_SCALING) step_scaling(s, -1);
}

void right_action(SettingsVisit& s) {
    if (s.row == ROW_MUSIC) change_music_volume(+10);
    if (s.row == ROW_SFX) change_sound_volume(+10);
    if (s.row == ROW_SCALING) step_scaling(s, +1);
}

// START or a second click on a value row acts like right: it raises the volume or the scaling.
void activate(SettingsVisit& s) {
    switch (s.row) {
    case ROW_MUSIC:
    case ROW_SFX:
    case ROW_SCALING:
        right_action(s);
        break;
    case ROW_CONTROLS:
        controls();
        break;
    case ROW_SCREEN:
        step_screen_mode(s.edit_full, s.edit_zoom);
        s.changed = true;
        break;
    case ROW_RESET:
        reset_todefault();
        // reset_todefault already rebuilt the screen, so the working copies are only synced and
        // changed stays as it was.
        s.edit_zoom = zoom;
        s.edit_full = full_screen;
        break;
    case ROW_EXIT:
        s.leave = true;
        break;
    }
}

void draw_settings(const SettingsVisit& s) {
    char line[96];
    drawPic(screen, 0, 0, 320, 240, vornmenu, 0, 0, 320, 240);
    put_text(screen, 96, 112, "SETTINGS");
    for (int row = 1; row <= SETTINGS_ROWS; row++) {
        format_settings_line(line, sizeof line, row, s.edit_full, s.edit_zoom, s.changed);
        put_text1(screen, 24, 136 + 12 * (row - 1), line);
    }
    // The cursor line sits at y = 122 + 12 * row, so row 1 is at 134, two pixels above its text at
    // 136.
    put_text1(screen, 12, 122 + 12 * s.row, ".                                   .~");
}

const char* const control_labels[7] = {"    UP", "  DOWN", "  LEFT", " RIGHT",
                                       " PAUSE", " START", "SELECT"};
// Seven controls plus the "back to settings" row.
constexpr int CONTROL_ROWS = 8;

} // namespace

void step_screen_mode(int& full, int& scaling) {
    // The cycle is plain window (0, 0), then boxed 640 x 480 (0, 1), then full screen (1, 1), then
    // back to (0, 0).
    if (!full && scaling == 0) {
        scaling = 1; // boxed 640 x 480
    } else if (!full) {
        full = 1; // full screen, same scaling
    } else {
        // Full screen, with or without scaling, goes back to the plain window. (Full screen
        // with scaling 0 only arises from a reset; it joins the cycle here.)
        full = 0;
        scaling = 0;
    }
}

void format_settings_line(char* out, size_t size, int row, int full, int scaling, bool changed) {
    switch (row) {
    case ROW_MUSIC:
        snprintf(out, size, "MUSIC VOLUME:      %03d%%~", music_volume);
        break;
    case ROW_SFX:
        snprintf(out, size, "SFX VOLUME:        %03d%%~", sound_volume);
        break;
    case ROW_CONTROLS:
        snprintf(out, size, "SET CONTROLS       PRESS START~");
        break;
    case ROW_SCREEN:
        snprintf(out, size, "SCREEN SETTINGS:   %s~",
                 full ? "FULL SCREEN" : (scaling ? "BOXED 640 x 480" : "BOXED 320 x 240"));
        break;
    case ROW_SCALING:
        // zoom_modes is indexed by scaling, 0..5.
        snprintf(out, size, "SCALING SETTINGS:  %s~", zoom_modes[scaling]);
        break;
    case ROW_RESET:
        snprintf(out, size, "RESET TO DEFAULT~");
        break;
    case ROW_EXIT:
        snprintf(out, size, "%s", changed ? "APPLY AND EXIT~" : "EXIT TO MENU~");
        break;
    default:
        snprintf(out, size, "~");
    }
}

void reset_todefault() {
    music_volume = DEFAULT_MUSIC_VOLUME;
    sound_volume = DEFAULT_SOUND_VOLUME;
    resetdefault_controls();
    // The default is full screen with scaling 0, a pair the screen-mode cycle reaches only from
    // here.
    full_screen = 1;
    zoom = 0;
    init_screen();
}

void settings() {
    SettingsVisit s;
    s.edit_zoom = zoom;
    s.edit_full = full_screen;
    int list_x = 24, list_y = 136;
    initFPS();
    for (;;) {
        int clicked = -1;
        unsigned bits = check_controls(&list_x, &list_y, 0, 84, 12, &clicked);
        if (clicked != -1) {
            // The first click on a row selects it, and a second one activates it.
            if (clicked == s.row)
                activate(s);
            else
                s.row = clicked;
        }
        if (bits & CTRL_UP) s.row = s.row == 1 ? SETTINGS_ROWS : s.row - 1;
        if (bits & CTRL_DOWN) s.row = s.row == SETTINGS_ROWS ? 1 : s.row + 1;
        if (bits & CTRL_LEFT) left_action(s);
        if (bits & CTRL_RIGHT) right_action(s);
        if (bits & CTRL_PAUSE) s.leave = true;
        if (bits & CTRL_QUIT) {
            quit_vorn = 1;
            s.leave = true;
        }
        if (bits & (CTRL_START | CTRL_SELECT)) activate(s);
        // A break, not a return: on quitting, changed settings are still applied below.
        if (quit_vorn == 1) break;

        draw_settings(s);
        GFX_Flip(screen);
        controlFPS();
        if (s.leave) break;
    }
    // Applied once on leaving, so moving through modes does not rebuild the screen each step.
    if (s.changed) {
        zoom = s.edit_zoom;
        full_screen = s.edit_full;
        init_screen();
    }
}

void format_control_line(char* out, size_t size, int row) {
    // The back row and any row outside 1..CONTROL_ROWS get the same back line.
    if (row == CONTROL_ROWS || row < 1 || row > CONTROL_ROWS) {
        snprintf(out, size, "  BACK TO SETTINGS~");
        return;
    }
    int slot = row - 1;
    int key = key_buttons[slot];
    // SDL names only the codes inside its key table; anything else (from a hand-edited file)
    // must not be looked up.
    const char* name = key >= 0 && key < SDLK_LAST ? SDL_GetKeyName((SDLKey)key) : "unknown key";
    // The joystick button is printed as three digits, zero-padded, before the key name.
    snprintf(out, size, "%s: %03d %s~", control_labels[slot], joy_buttons[slot], name);
}

void controls() {
    int row = 1;
    bool capture = false, leave = false;
    int capture_slot = 0; // the control a capture binds: the row it was started on
    int list_x = 80, list_y = 136;
    initFPS();
    for (;;) {
        int clicked = -1;
        unsigned bits = check_controls(&list_x, &list_y, 0, 96, 12, &clicked);
        if (capture) {
            // The cursor may have moved meanwhile (a click, the stick): the capture still
            // belongs to the row it was started on.
            if (last_key != -1) {
                key_buttons[capture_slot] = last_key;
                capture = false;
                // Clearing the bits keeps the press that was just bound from also moving the
                // cursor or starting another capture.
                bits = 0;
            } else if (last_button != -1) {
                joy_buttons[capture_slot] = last_button;
                capture = false;
                bits = 0;
            }
        }
        if (clicked != -1) {
            if (clicked == row) {
                // A second click confirms only on the back row; on a control row, capture starts
                // with START or SELECT.
                if (row == CONTROL_ROWS) leave = true;
            } else {
                row = clicked;
            }
        }
        if (bits & CTRL_UP) row = row == 1 ? CONTROL_ROWS : row - 1;
        if (bits & CTRL_DOWN) row = row == CONTROL_ROWS ? 1 : row + 1;
        if (bits & CTRL_PAUSE) leave = true;
        if (bits & CTRL_QUIT) {
            quit_vorn = 1;
            leave = true;
        }
        if (bits & (CTRL_START | CTRL_SELECT)) {
            if (row == CONTROL_ROWS) {
                leave = true;
            } else {
                // The press that starts the capture must not become the new binding.
                last_button = -1;
                last_key = -1;
                // The short delay lets the starting press pass; capture then begins on the next
                // frame.
                game_delay(100);
                capture = true;
                capture_slot = row - 1;
            }
        }
        if (quit_vorn == 1) return;

        char line[96];
        drawPic(screen, 0, 0, 320, 240, vornmenu, 0, 0, 320, 240);
        put_text(screen, 96, 112, "CONTROLS");
        for (int r = 1; r <= CONTROL_ROWS; r++) {
            format_control_line(line, sizeof line, r);
            put_text1(screen, 80, 136 + 12 * (r - 1), line);
        }
        // The mark sits at x 64 on the current row, on the same 12-pixel grid as the lines.
        put_text1(screen, 64, 122 + 12 * row, ".~");
        if (capture) put_text1(screen, 8, 232, "PRESS KEY OR BUTTON FOR THIS CONTROL!~");
        GFX_Flip(screen);
        controlFPS();
        if (leave) return;
    }
}
