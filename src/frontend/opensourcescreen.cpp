// Credits roll: the team and the free software behind the game roll up through the lower part
// of the title picture and vanish behind its upper part.
#include "frontend/opensourcescreen.h"

#include "game/main.h"
#include "platform/control.h"
#include "platform/fpshelper.h"
#include "resources/init.h"
#include "video/gfx.h"

namespace {

struct CreditLine {
    bool heading; // medium font; otherwise the small font
    const char* text;
};

// One name a line: who made each part, then the libraries, fonts and tools it stands on.
const CreditLine credit_lines[CREDIT_LINES] = {
    {true, "CODE:~"},
    {false, "the vorn team~"},
#ifdef VORN_WEB
    // The browser build: Emscripten's SDL, and pictures read by stb_image instead of SDL.
    {false, "sdl 1.2 of emscripten~"},
    {false, "stb-image~"},
#else
    {false, "sdl 1.2~"},
    {false, "sdl-mixer 1.2~"},
#endif
    {false, "libmikmod~"},
    {false, "zlib~"},
    {true, "GRAPHICS:~"},
    {false, "the vorn team~"},
    {false, "drawn by code in gfxgen~"},
    {false, "freetype~"},
    {true, "FONTS:~"},
    {false, "dejavu sans bold~"},
    {false, "lat15-vga8 console font~"},
    {true, "MUSIC AND SOUND:~"},
    {false, "the vorn team~"},
    {false, "synthesised by sfxgen~"},
    {true, "LEVELS:~"},
    {false, "the vorn team~"},
    {true, "TOOLS:~"},
    {false, "gcc~"},
#ifdef VORN_WEB
    {false, "emscripten~"},
#endif
    {false, "cmake~"},
    {false, "googletest~"},
};

} // namespace

const char* credit_text(int line) {
    return line >= 0 && line < CREDIT_LINES ? credit_lines[line].text : nullptr;
}

bool credit_is_heading(int line) {
    return line >= 0 && line < CREDIT_LINES && credit_lines[line].heading;
}

void show_opensource() {
    initFPS();
    int top = 224;
    for (;;) {
        unsigned flags = check_controls(nullptr, nullptr, 0, 0, 0, nullptr);
        bool done = (flags & CTRL_QUIT) != 0 || (flags & (CTRL_UP | CTRL_SELECT | CTRL_START));
        drawPic(screen, 0, 108, 320, 132, vornmenu, 0, 108, 320, 240);
        for (int k = 0; k < CREDIT_LINES; k++) {
            int y = top + 24 * k;
            if (credit_lines[k].heading)
                put_text(screen, 8, y, credit_lines[k].text);
            else
                put_text1(screen, 8, y, credit_lines[k].text);
        }
        drawPic(screen, 0, 0, 320, 108, vornmenu, 0, 0, 320, 108);
        GFX_Flip(screen);
        controlFPS();
        if (top == -464 || done) return;
        top -= 2;
    }
}
