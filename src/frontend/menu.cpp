// Title menu, the scroll line along its bottom edge, and the sine tables.
#include "frontend/menu.h"

#include "frontend/highscores.h"
#include "frontend/password.h"
#include "frontend/settings.h"
#include "game/main.h"
#include "platform/control.h"
#include "platform/fpshelper.h"
#include "platform/hooks.h"
#include "resources/init.h"
#include "video/gfx.h"

#include <cstdint>

// --- sine tables ----------------------------------------------------------------------------
// tsin[i] = 1024 sin(2 pi i / 512) and tcos[i] = 1024 cos(2 pi i / 512), truncated toward zero,
// computed at compile time.
namespace {

// Long-double pi, used only to build the series argument 2 pi k / 512 so the compile-time tables
// lose nothing before truncation.
constexpr long double kPi = 3.141592653589793238462643383279502884L;

// sin(x) for 0 <= x <= pi / 2, by its power series (far more precise than the table needs).
constexpr long double sin_series(long double x) {
    // Each term is the previous one times -x^2 / ((2n)(2n+1)), stepping from x to -x^3/3! to
    // x^5/5! and so on; 29 terms past x is far more than the angles up to pi/2 need.
    long double term = x, sum = x;
    for (int n = 1; n < 30; n++) {
        term *= -x * x / ((2.0L * n) * (2.0L * n + 1.0L));
        sum += term;
    }
    return sum;
}

// sin(2 pi k / 512) for 0 <= k <= 128; the quarter turn is exact.
constexpr long double quarter_sin(int k) {
    // The two ends are returned exactly, so 1024 * s yields exactly 0 and 1024 rather than a
    // series value just under 1 truncating to 1023.
    if (k == 0) return 0.0L;
    if (k == 128) return 1.0L;
    return sin_series(2.0L * kPi * k / 512.0L);
}

constexpr int sin_entry(int i) {
    // Masking folds any index into 0..511; cos_entry passes i + 128, so for example 400 + 128 =
    // 528 becomes 16.
    i &= 511;
    // Folds the full turn onto the first quarter by symmetry; for example, i = 300 lies in the
    // third quarter and gives -quarter_sin(44).
    long double s = i <= 128   ? quarter_sin(i)
                    : i <= 256 ? quarter_sin(256 - i)
                    : i <= 384 ? -quarter_sin(i - 256)
                               : -quarter_sin(512 - i);
    // The cast truncates toward zero for negative values too: 1024 sin(2 pi / 512) is about 12.57
    // and becomes 12, while its mirror becomes -12.
    return (int)(1024.0L * s); // truncation toward zero
}

constexpr int cos_entry(int i) {
    // Cosine is sine a quarter turn (128 entries) ahead, wrapped by the mask in sin_entry.
    return sin_entry(i + 128);
}

// These checks pin the truncation and the exact ends at compile time, so any change to the series
// or the folding that moves an entry fails the build.
static_assert(sin_entry(1) == 12 && sin_entry(8) == 100, "tsin");
static_assert(sin_entry(128) == 1024 && sin_entry(384) == -1024, "tsin");
static_assert(cos_entry(0) == 1024 && cos_entry(1) == 1023, "tcos");

} // namespace

// The macros expand F over 4, 16, 64 and then 256 consecutive indices; two T256 blocks give
// exactly the 512 initialisers, each a constant expression.
#define VORN_T4(F, i) F(i), F(i + 1), F(i + 2), F(i + 3)
#define VORN_T16(F, i) VORN_T4(F, i), VORN_T4(F, i + 4), VORN_T4(F, i + 8), VORN_T4(F, i + 12)
#define VORN_T64(F, i) VORN_T16(F, i), VORN_T16(F, i + 16), VORN_T16(F, i + 32), VORN_T16(F, i + 48)
#define VORN_T256(F, i)                                                                            \
    VORN_T64(F, i), VORN_T64(F, i + 64), VORN_T64(F, i + 128), VORN_T64(F, i + 192)

const int tsin[512] = {VORN_T256(sin_entry, 0), VORN_T256(sin_entry, 256)};
const int tcos[512] = {VORN_T256(cos_entry, 0), VORN_T256(cos_entry, 256)};

#undef VORN_T4
#undef VORN_T16
#undef VORN_T64
#undef VORN_T256

// --- the scroll line ------------------------------------------------------------------------
namespace {

// One screen width of spaces, so that the text enters from the right edge, the prose, eleven
// spaces and the end mark.
constexpr char kScrollText[] =
    "                                        "
    "welcome to vorn, a puzzle of tiles that float over the void. the board has 12 rows of "
    "20 tiles, and every crumbling tile must be walked onto and off again until it falls "
    "away. the double crumbling stone needs two visits, so plan the route before the first "
    "step. one-way tiles only let you move along their rails, push tiles shove you on "
    "whether you like it or not, and a pair of teleporter pads throws you from one end of "
    "the board to the other. step into a hole, wander off the edge, stand too long on a "
    "crumbling tile or let the clock run out, and a life is gone. clear a level without a "
    "single fall and an extra life is yours. there are 48 levels in all, from gentle first "
    "steps to boards that take some real planning, and every level from level 2 on has a "
    "password of four letters, so a later game can start where the last one ended. pick "
    "one of the three themes with left and right on the first menu entry, set the music, "
    "the effects, the keys and the screen in the settings, and try to earn a place among "
    "the six best scores. made with care by the vorn team - have fun, good luck, and "
    "always mind the gap."

    "           ~";
// put_scrolltext wraps its position at SCROLLTEXT_LENGTH, so the prose and this constant must
// change together; the NUL is not counted.
static_assert(sizeof kScrollText - 1 == SCROLLTEXT_LENGTH, "the scroll text has a fixed length");

} // namespace

const char* scrolltext = kScrollText;
// Counts pixels scrolled: 8 per character.
int scrolltextpos = 0;
// Phase index into tsin for the bounce of the scroll line.
int scrollIndex = 0;
// Baseline y of the scroll line; put_scrolltext recomputes it after each frame, so a new value
// takes effect in the next frame.
int bouncey = 224;

void put_scrolltext() {
    // Twenty 16-pixel background tiles cover the 320-pixel width, starting two pixels above the
    // text, and erase the previous frame's line before it is redrawn.
    for (int x = 0; x < 320; x += 16)
        drawPic(screen, x, bouncey - 2, 16, 12, tiles_back, 512, 0, 16, 12);
    // pos >> 3 picks the first character and pos & 7 shifts the line left by 0..7 pixels; for
    // example, pos 21 starts at character 2 drawn at x = -5.
    put_text1(screen, -(scrolltextpos & 7), bouncey, scrolltext + (scrolltextpos >> 3));
    // Steps of 8 reach 512 exactly, so one bounce takes 64 frames and the equality test is enough
    // to wrap.
    scrollIndex += 8;
    if (scrollIndex == 512) scrollIndex = 0;
    // tsin >> 7 lies in -8..8, so the line bounces between y = 215 and 231.
    bouncey = (tsin[scrollIndex] >> 7) + 223;
    scrolltextpos++;
    // After 8 * 1163 = 9304 frames the text starts over from its leading screen of spaces.
    if ((scrolltextpos >> 3) == SCROLLTEXT_LENGTH) scrolltextpos = 0;
}

// --- the menu -------------------------------------------------------------------------------
namespace {

// The entry text is indexed 0..4 while the cursor runs 1..5, hence the cursor - 1 used when
// drawing.
const char* const menu_entries[5] = {"RUN VORN", "CONTINUE", "PASSWORD", "SETTINGS", "  EXIT"};

// Entries are numbered from 1 so that the rows check_controls reports and the cursor can be
// compared directly.
enum MenuEntry { ENTRY_RUN = 1, ENTRY_CONTINUE, ENTRY_PASSWORD, ENTRY_SETTINGS, ENTRY_EXIT };

struct MenuState {
    int cursor = ENTRY_RUN;
    bool start = false;
    bool leave = false;
    // Tick count at the last activity that resets the idle timer; password and settings reset it
    // on return, so time spent in them does not count toward the high-score show.
    uint32_t idle_clock = 0;
};

// What START, SELECT or a second touch does on an entry.
void activate(MenuState& m, int entry) {
    switch (entry) {
    case ENTRY_RUN:
        m.start = true;
        break;
    case ENTRY_CONTINUE:
        // check_lastpw sets curr_map from last_pw before the game starts; with no match, the
        // current level stands.
        check_lastpw();
        m.start = true;
        break;
    case ENTRY_PASSWORD:
        enter_pw();
        // Resetting the idle clock here keeps the high-score show from starting the moment the
        // password screen returns.
        m.idle_clock = game_ticks();
        break;
    case ENTRY_SETTINGS:
        settings();
        platform_save_point();
        m.idle_clock = game_ticks();
        break;
    case ENTRY_EXIT:
        // The menu returns at the quit_vorn check below in this same frame, without drawing.
        quit_vorn = 1;
        break;
    }
}

// Cycles gfx_scheme through 0..2 in either direction, so -1 from 0 gives 2, and reloads the theme
// on every step.
void step_theme(int delta) {
    gfx_scheme += delta;
    if (gfx_scheme < 0) gfx_scheme = 2;
    if (gfx_scheme > 2) gfx_scheme = 0;
    load_newtheme();
}

} // namespace

void menu() {
    MenuState m;
    m.idle_clock = game_ticks();
    // List origin passed to check_controls; its row height of 24 matches the 24-pixel spacing of
    // the entries drawn below.
    int list_x = 96, list_y = 100;
    initFPS();
    for (;;) {
        // Unsigned subtraction keeps the idle test right across a wrap of the tick counter; 30000
        // ticks without activity, or a pending high score, shows the table.
        if ((uint32_t)(game_ticks() - m.idle_clock) > 30000 || got_highscore != 0) {
            show_highscores();
            m.idle_clock = game_ticks();
        }
        int row = -1;
        unsigned flags = check_controls(&list_x, &list_y, 0, 120, 24, &row);

        // The first touch on an entry selects it, a second one activates it (EXIT included).
        if (row != -1) {
            if (row == m.cursor)
                activate(m, m.cursor);
            else
                m.cursor = row;
        }

        // Up and down wrap between the first and last entries, 1 and 5.
        if (flags & CTRL_UP) m.cursor = m.cursor == 1 ? 5 : m.cursor - 1;
        if (flags & CTRL_DOWN) m.cursor = m.cursor == 5 ? 1 : m.cursor + 1;
        // Left and right mean something only on the first entry, where they change the theme.
        if (m.cursor == ENTRY_RUN) {
            if (flags & CTRL_LEFT) step_theme(-1);
            if (flags & CTRL_RIGHT) step_theme(+1);
        }
        // Pause ends the whole program, not only the menu; the quit_vorn test below returns before
        // m.leave is read.
        if (flags & CTRL_PAUSE) {
            quit_vorn = 1;
            m.leave = true;
        }
        if (flags & (CTRL_START | CTRL_SELECT)) activate(m, m.cursor);
        // Placed after every activation, so EXIT or quitting from a sub-screen leaves at once
        // without drawing another frame.
        if (quit_vorn == 1) return;

        drawPic(screen, 0, 0, 320, 240, vornmenu, 0, 0, 320, 240);
        for (int e = 0; e < 5; e++)
            put_text(screen, 96, 100 + 24 * e, menu_entries[e]);
        // Marks sit at x 64, left and right of the highlighted entry, on the same 24-pixel grid as
        // the entries.
        put_text(screen, 64, 100 + 24 * (m.cursor - 1), ".          .");
        put_scrolltext();
        GFX_Flip(screen);
        controlFPS();
        // RUN and CONTINUE return only after this frame is shown, so the last menu frame stays on
        // screen as play starts.
        if (m.start || m.leave) return;
    }
}
