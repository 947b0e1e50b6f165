// Settings screen (volumes, screen mode cycle, scaling, reset, leaving) and the control
// remapping screen (by key, by joystick button, leaving).
#include "frontend/settings.h"
#include "game/main.h"
#include "platform/config.h"
#include "platform/control.h"
#include "platform/script.h"
#include "platform/sound.h"
#include "video/gfx.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <string>

namespace {

// Video starts once per suite. Each test begins windowed at zoom 0 with default config, no quit
// and no last key or button; so does each case of the looping tests, which call SetUp and TearDown
// themselves. TearDown rebuilds the screen and restores default controls, so a remap or mode
// change does not reach the next case.
class SettingsScreen : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0); }
    static void TearDownTestSuite() {
        SDL_Quit();
        screen = nullptr;
        fscreen = nullptr;
    }
    void SetUp() override {
        zoom = 0;
        full_screen = 0;
        ASSERT_EQ(init_screen(), 0);
        reset_config_settings();
        quit_vorn = 0;
        last_key = last_button = -1;
    }
    void TearDown() override {
        script_reset();
        quit_vorn = 0;
        zoom = 0;
        full_screen = 0;
        init_screen();
        resetdefault_controls();
    }
    // The 500-frame limit turns a screen that never leaves into a delivered quit rather than an
    // endless loop.
    void play(const std::string& script) {
        ASSERT_TRUE(script_load_text(script.c_str())) << script_error();
        script_set_frame_limit(500);
    }
};

std::string press(int frame, const char* key) {
    return std::to_string(frame) + " press " + key + "\n";
}

// Presses `key` `n` times, every second frame from `frame`; returns the lines.
std::string presses(int& frame, const char* key, int n) {
    std::string s;
    for (int i = 0; i < n; i++, frame += 2)
        s += press(frame, key);
    return s;
}

// Renders one settings row into a string, ending in the small font's ~.
std::string line(int row, int full, int scaling, bool changed) {
    char buf[96];
    format_settings_line(buf, sizeof buf, row, full, scaling, changed);
    return buf;
}

std::string control_line(int row) {
    char buf[96];
    format_control_line(buf, sizeof buf, row);
    return buf;
}

} // namespace

// --- volumes -------------------------------------------------------------------------------

TEST_F(SettingsScreen, VolumesStepByTenAndWrap) {
    // Volumes step by 10 and wrap: 95 and 100 raised give 0, and 5 and 0 lowered give 100. An
    // off-step 55 keeps its 5 until it wraps to 0, then goes on in tens. START and SELECT raise
    // like RIGHT, LEFT and RIGHT in one frame cancel, and row 3 ignores both.
    struct Case {
        const char* what;
        int music, sound;
        std::string keys; // before the final PAUSE that leaves
        int want_music, want_sound;
    } cases[] = {
        {"95 raised gives 0", 95, 80, press(0, "right"), 0, 80},
        {"5 lowered gives 100", 5, 80, press(0, "left"), 100, 80},
        {"100 raised gives 0", 100, 80, press(0, "right"), 0, 80},
        {"0 lowered gives 100", 0, 80, press(0, "left"), 100, 80},
        {"START raises", 40, 80, press(0, "return"), 50, 80},
        {"a file value of 55 cycles 65, 75, 85, 95, 0, 10", 55, 80,
         press(0, "right") + press(2, "right") + press(4, "right") + press(6, "right") +
             press(8, "right") + press(10, "right"),
         10, 80},
        {"effects on the second row", 100, 80, press(0, "down") + press(2, "right"), 100, 90},
        {"effects 100 raised gives 0", 100, 100, press(0, "down") + press(2, "space"), 100, 0},
        {"effects 0 lowered gives 100", 100, 0, press(0, "down") + press(2, "left"), 100, 100},
        {"LEFT and RIGHT in one frame", 50, 80, "0 key down left\n0 key down right\n", 50, 80},
        {"other rows ignore LEFT and RIGHT", 50, 50,
         press(0, "down") + press(2, "down") + press(4, "left") + press(6, "right"), 50, 50},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        music_volume = c.music;
        sound_volume = c.sound;
        // Escape at frame 20 leaves, so every case ends after 21 frames with no quit.
        play(c.keys + press(20, "escape"));
        settings();
        EXPECT_EQ(music_volume, c.want_music);
        EXPECT_EQ(sound_volume, c.want_sound);
        EXPECT_EQ(quit_vorn, 0);
        EXPECT_EQ(script_frame(), 21);
        TearDown();
    }
}

// --- screen mode and scaling ---------------------------------------------------------------

TEST(ScreenModeCycle, OneStepPerActivation) {
    // One activation steps boxed 320 x 240 to boxed 640 x 480 (scaling 1), and any boxed scaling
    // to full screen keeping that scaling. Full screen goes back to boxed 320 x 240 with scaling
    // 0.
    struct Case {
        int full, scaling, want_full, want_scaling;
        const char* shown;
    } cases[] = {
        {0, 0, 0, 1, "SCREEN SETTINGS:   BOXED 640 x 480~"},
        {0, 1, 1, 1, "SCREEN SETTINGS:   FULL SCREEN~"},
        {0, 4, 1, 4, "SCREEN SETTINGS:   FULL SCREEN~"},
        {1, 5, 0, 0, "SCREEN SETTINGS:   BOXED 320 x 240~"},
        {1, 0, 0, 0, "SCREEN SETTINGS:   BOXED 320 x 240~"}, // left by a reset
    };
    for (const auto& c : cases) {
        int full = c.full, scaling = c.scaling;
        step_screen_mode(full, scaling);
        EXPECT_EQ(full, c.want_full) << c.full << "," << c.scaling;
        EXPECT_EQ(scaling, c.want_scaling) << c.full << "," << c.scaling;
        EXPECT_EQ(line(4, full, scaling, true), c.shown);
    }
}

TEST_F(SettingsScreen, Lines) {
    // Volumes print as three digits with a %. Any nonzero scaling shows the boxed 640 x 480 mode
    // and, on row 5, its filter name, while scaling 0 shows NOT AVAILABLE. The changed flag turns
    // row 7 into APPLY AND EXIT.
    music_volume = 5;
    sound_volume = 100;
    EXPECT_EQ(line(1, 0, 0, false), "MUSIC VOLUME:      005%~");
    EXPECT_EQ(line(2, 0, 0, false), "SFX VOLUME:        100%~");
    EXPECT_EQ(line(3, 0, 0, false), "SET CONTROLS       PRESS START~");
    EXPECT_EQ(line(4, 0, 0, false), "SCREEN SETTINGS:   BOXED 320 x 240~");
    EXPECT_EQ(line(4, 0, 3, false), "SCREEN SETTINGS:   BOXED 640 x 480~");
    EXPECT_EQ(line(4, 1, 0, false), "SCREEN SETTINGS:   FULL SCREEN~");
    EXPECT_EQ(line(5, 0, 0, false), "SCALING SETTINGS:  NOT AVAILABLE~");
    EXPECT_EQ(line(5, 0, 3, false), "SCALING SETTINGS:  BILINEAR AA~");
    EXPECT_EQ(line(6, 0, 0, false), "RESET TO DEFAULT~");
    EXPECT_EQ(line(7, 0, 0, false), "EXIT TO MENU~");
    EXPECT_EQ(line(7, 0, 0, true), "APPLY AND EXIT~");
}

TEST_F(SettingsScreen, ScreenModeAndScalingAreAppliedOnLeaving) {
    // Row 4 is three downs from row 1, and row 5 is three ups because the cursor wraps from row 1
    // to 7, then to 6 and 5. Scaling wraps within 1 to 5. A click at y 173 first selects row 4,
    // and a second click activates it.
    struct Case {
        const char* what;
        int zoom, full;
        std::string keys;
        int want_zoom, want_full;
    } cases[] = {
        {"one activation: boxed 640 x 480", 0, 0,
         press(0, "down") + press(2, "down") + press(4, "down") + press(6, "return"), 1, 0},
        {"three activations: back to boxed 320 x 240", 0, 0,
         press(0, "down") + press(2, "down") + press(4, "down") + press(6, "return") +
             press(8, "return") + press(10, "return"),
         0, 0},
        {"scaling LEFT from 1 gives 5", 1, 0,
         press(0, "up") + press(2, "up") + press(4, "up") + press(6, "left"), 5, 0},
        {"scaling RIGHT from 5 gives 1", 5, 0,
         press(0, "up") + press(2, "up") + press(4, "up") + press(6, "right"), 1, 0},
        {"scaling activation steps forward", 2, 1,
         press(0, "up") + press(2, "up") + press(4, "up") + press(6, "space"), 3, 1},
        {"scaling off ignores LEFT, RIGHT and START", 0, 0,
         press(0, "up") + press(2, "up") + press(4, "up") + press(6, "left") + press(8, "right") +
             press(10, "return"),
         0, 0},
        {"a click selects, a second click activates", 0, 0, "0 click 100 173\n2 click 100 173\n", 1,
         0},
        {"a click on another row only selects it", 0, 0, "0 click 100 173\n", 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        zoom = c.zoom;
        full_screen = c.full;
        play(c.keys + press(20, "escape"));
        settings();
        EXPECT_EQ(zoom, c.want_zoom);
        EXPECT_EQ(full_screen, c.want_full);
        // The game surface stays 320 x 240 in every mode; fscreen is rebuilt 640 wide only when
        // zoom turns on or changes.
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(screen->w, 320);
        EXPECT_EQ(screen->h, 240);
        if (c.want_zoom != 0 && c.want_zoom != c.zoom) {
            ASSERT_NE(fscreen, nullptr); // the display was rebuilt in the 640 x 480 shape
            EXPECT_EQ(fscreen->w, 640);
        }
        TearDown();
    }
}

TEST_F(SettingsScreen, LeavingThroughTheWindowStillAppliesTheMode) {
    // The quit at frame 8 leaves the screen, but the pending mode change is still applied, giving
    // zoom 1 and a 640-wide fscreen.
    play(press(0, "down") + press(2, "down") + press(4, "down") + press(6, "return") + "8 quit\n");
    settings();
    EXPECT_EQ(quit_vorn, 1);
    EXPECT_EQ(script_frame(), 9);
    EXPECT_EQ(zoom, 1);
    ASSERT_NE(fscreen, nullptr);
    EXPECT_EQ(fscreen->w, 640);
}

TEST_F(SettingsScreen, ExitRowLeaves) {
    // Up from row 1 wraps to row 7, EXIT TO MENU, whose START leaves at frame 2.
    play(press(0, "up") + press(2, "return"));
    settings();
    EXPECT_EQ(script_frame(), 3);
    EXPECT_EQ(quit_vorn, 0);
}

TEST_F(SettingsScreen, ResetToDefault) {
    music_volume = 30;
    sound_volume = 10;
    key_buttons[SLOT_UP] = 'w';
    joy_buttons[SLOT_START] = 3;
    // Row 6 is five steps down; reset, then leave without a changed mark.
    int f = 0;
    std::string keys = presses(f, "down", 5);
    keys += press(f, "return");
    play(keys + press(f + 2, "escape"));
    settings();
    // The defaults are music 100, effects 80, UP on the up key, START on joystick button 13, and
    // full screen with zoom 0 and no fscreen.
    EXPECT_EQ(music_volume, 100);
    EXPECT_EQ(sound_volume, 80);
    EXPECT_EQ(key_buttons[SLOT_UP], SDLK_UP);
    EXPECT_EQ(joy_buttons[SLOT_START], 13);
    EXPECT_EQ(full_screen, 1);
    EXPECT_EQ(zoom, 0);
    EXPECT_EQ(fscreen, nullptr);
    ASSERT_NE(screen, nullptr);
    // From there the screen-mode row goes to the plain window.
    script_reset();
    // From full screen at scaling 0, one activation gives the boxed 320 x 240 window, the (1, 0)
    // case of step_screen_mode.
    play(press(0, "down") + press(2, "down") + press(4, "down") + press(6, "return") +
         press(8, "escape"));
    settings();
    EXPECT_EQ(full_screen, 0);
    EXPECT_EQ(zoom, 0);
}

// --- control remapping ---------------------------------------------------------------------

TEST_F(SettingsScreen, RemapLines) {
    // Each row shows the slot name right-aligned in six characters, then the joystick button in at
    // least three digits, then the key name. Key codes outside the table, negative ones included,
    // read as unknown key.
    EXPECT_EQ(control_line(1), "    UP: 000 up~");
    EXPECT_EQ(control_line(4), " RIGHT: 006 right~");
    EXPECT_EQ(control_line(5), " PAUSE: 015 escape~");
    EXPECT_EQ(control_line(6), " START: 013 return~");
    EXPECT_EQ(control_line(7), "SELECT: 009 space~");
    EXPECT_EQ(control_line(8), "  BACK TO SETTINGS~");
    key_buttons[SLOT_UP] = 5000; // only a hand-edited file holds such a code
    joy_buttons[SLOT_UP] = 1234;
    EXPECT_EQ(control_line(1), "    UP: 1234 unknown key~");
    key_buttons[SLOT_UP] = -4;
    EXPECT_EQ(control_line(1), "    UP: 1234 unknown key~");
}

TEST_F(SettingsScreen, Remapping) {
    // START on a control row starts a capture for that row; the next key rebinds only its key, and
    // the next joystick button only its button. Joystick button 13 starts a capture as START does,
    // Escape is bound rather than leaving, and a key beats a button in the same frame.
    struct Case {
        const char* what;
        std::string script;
        int slot, key, joy;
    } cases[] = {
        {"UP by the W key", press(0, "return") + press(3, "w"), SLOT_UP, 'w', 0},
        {"DOWN by joystick button 12",
         press(0, "down") + "2 joy down 13\n3 joy up 13\n"
                            "5 joy down 12\n6 joy up 12\n",
         SLOT_DOWN, SDLK_DOWN, 12},
        {"Escape while capturing binds it", press(0, "return") + press(2, "escape"), SLOT_UP,
         SDLK_ESCAPE, 0},
        {"a key wins over a button in the same frame",
         press(0, "return") + "2 joy down 7\n" + press(2, "q"), SLOT_UP, 'q', 0},
        // The cursor may move while a capture waits; the capture still binds the row it was
        // started on (it used to bind the row under the cursor, and row 8 lost it).
        {"the stick moves the cursor while capturing",
         press(0, "return") + "2 axis 1 32000\n" + press(4, "x"), SLOT_UP, 'x', 0},
        {"the stick moves the cursor to row 8 while capturing",
         press(0, "return") + "2 axis 1 -32000\n" + press(4, "x"), SLOT_UP, 'x', 0},
        {"a click on row 8 while capturing",
         press(0, "return") + "2 click 100 221\n" + "4 joy down 11\n5 joy up 11\n", SLOT_UP,
         SDLK_UP, 11},
        {"a click on row 3 while capturing",
         press(0, "down") + press(2, "return") + "4 click 100 161\n" + press(6, "k"), SLOT_DOWN,
         'k', 4},
        {"SELECT binds to SELECT itself",
         press(0, "up") + press(2, "up") + press(4, "space") + press(6, "space"), SLOT_SELECT,
         SDLK_SPACE, 9},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        play(c.script + "30 quit\n");
        controls();
        EXPECT_EQ(key_buttons[c.slot], c.key);
        EXPECT_EQ(joy_buttons[c.slot], c.joy);
        // The defaults are in slot order UP, DOWN, LEFT, RIGHT, PAUSE, START, SELECT, and every
        // slot but the remapped one must still hold its key.
        for (int s = 0; s < 7; s++) {
            if (s == c.slot) continue;
            int default_keys[7] = {SDLK_UP,     SDLK_DOWN,   SDLK_LEFT, SDLK_RIGHT,
                                   SDLK_ESCAPE, SDLK_RETURN, SDLK_SPACE};
            EXPECT_EQ(key_buttons[s], default_keys[s]) << "slot " << s;
        }
        TearDown();
    }
    // The new binding is live at once: after W took UP, W moves the cursor up.
    SetUp();
    // The w pressed at frame 3 is the capture. The w at frame 5 moves up from row 1, wrapping to
    // row 8, and return at frame 7 leaves, so 8 frames pass.
    play(press(0, "return") + press(3, "w") + press(5, "w") + press(7, "return"));
    controls(); // W on row 1 goes to row 8, whose START leaves
    EXPECT_EQ(script_frame(), 8);
    EXPECT_EQ(quit_vorn, 0);
}

TEST_F(SettingsScreen, RemappingIsLeft) {
    // Each case leaves by a different route, and frames count the polls until controls returns:
    // PAUSE at frame 0 gives 1. Only the close request sets quit_vorn.
    struct Case {
        const char* what;
        std::string script;
        int frames, quit;
    } cases[] = {
        {"row 8 by START", press(0, "up") + press(2, "return"), 3, 0},
        {"PAUSE", press(0, "escape"), 1, 0},
        {"a click on the selected row 8", "0 click 100 221\n2 click 100 221\n", 3, 0},
        {"a click on a selected control row does nothing", "0 click 100 137\n2 press escape\n", 3,
         0},
        {"the window's close request", "4 quit\n", 5, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        play(c.script);
        controls();
        EXPECT_EQ(script_frame(), c.frames);
        EXPECT_EQ(quit_vorn, c.quit);
        TearDown();
    }
}

TEST_F(SettingsScreen, SetControlsRowOpensRemapping) {
    // Row 3 opens the remapping screen; PAUSE there returns to the settings, PAUSE again leaves.
    play(press(0, "down") + press(2, "down") + press(4, "return") + press(6, "return") +
         press(8, "a") + press(10, "escape") + press(12, "escape"));
    settings();
    EXPECT_EQ(key_buttons[SLOT_UP], 'a');
    EXPECT_EQ(script_frame(), 13);
}
