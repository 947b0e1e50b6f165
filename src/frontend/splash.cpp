// Splash screen: the studio's mascot floats on a looping curve while the logo slides in; the
// intro tune starts when the logo comes to rest, and the screen ends with the tune.
#include "frontend/splash.h"

#include "frontend/menu.h"
#include "game/main.h"
#include "platform/control.h"
#include "platform/fpshelper.h"
#include "platform/sound.h"
#include "resources/init.h"
#include "video/gfx.h"

// Both surfaces are loaded by ziboInit and are freed and set back to null at the end of
// start_screen.
SDL_Surface* kz_zibo = nullptr;
SDL_Surface* kz_logo = nullptr;
// j is the logo's left x, starting at 360, right of the 320-wide screen; dj is the mascot's curve
// phase; gx, gy keep the mascot's last position so the next frame can erase it.
int j = 360, dj = 0, gx = 0, gy = 0;

namespace {

int width_of(const SDL_Surface* s) {
    return s ? s->w : 0;
}
int height_of(const SDL_Surface* s) {
    return s ? s->h : 0;
}

// Where the logo comes to rest.
int logo_rest_x() {
    return (320 - width_of(kz_logo)) >> 1;
}

void set_magenta_key(SDL_Surface* s) {
    if (s) SDL_SetColorKey(s, SDL_SRCCOLORKEY | SDL_RLEACCEL, SDL_MapRGB(s->format, 255, 0, 255));
}

void fill_black(SDL_Surface* dst, int x, int y, int w, int h) {
    if (!dst) return;
    SDL_Rect r;
    r.x = (Sint16)x;
    r.y = (Sint16)y;
    r.w = (Uint16)w;
    r.h = (Uint16)h;
    SDL_FillRect(dst, &r, 0);
}

} // namespace

void ziboInit() {
    kz_zibo = VORN_LoadBMP("gfx/kz-zibo.bmp");
    set_magenta_key(kz_zibo);
    kz_logo = VORN_LoadBMP("gfx/kz-logo.bmp");
    set_magenta_key(kz_logo);
    if (screen) SDL_FillRect(screen, nullptr, 0);
    j = 360;
    dj = 0;
    gx = 0;
    gy = 0;
}

void ziboRender(SDL_Surface* dst) {
    int zw = width_of(kz_zibo), zh = height_of(kz_zibo);
    int lw = width_of(kz_logo), lh = height_of(kz_logo);
    // The screen is cleared only once, in ziboInit, so each frame blacks out last frame's mascot
    // and logo rectangles before drawing again.
    fill_black(dst, gx, gy, zw, zh);
    fill_black(dst, j, 180 - lh, lw, lh);

    // Phases are masked to 0..511. The y phase runs three times as fast as the x phase, which
    // traces a looping curve around (160, 100).
    gx = (tcos[dj & 511] >> 7) - (zw >> 1) + 160;
    gy = (tsin[(3 * dj) & 511] >> 7) - (zh >> 1) + 100;
    drawPic(dst, gx, gy, zw, zh, kz_zibo, 0, 0, zw, zh);

    int rest = logo_rest_x();
    if (j > rest) {
        j -= 4;
        // The tune starts only when j lands exactly on the rest x. For a 200-wide logo, rest is
        // 60, and 360 reaches it in 75 steps of 4.
        if (j == rest && music[0]) play_music(0, 1);
    }
    drawPic(dst, j, 180 - lh, lw, lh, kz_logo, 0, 0, lw, lh);
}

void start_screen() {
    ziboInit();
    initFPS();
    bool done = false;
    while (!done) {
        unsigned flags = check_controls(nullptr, nullptr, 0, 0, 0, nullptr);
        if (flags & CTRL_QUIT) done = true;
        dj += 2;
        // Skipping and the end of the tune only count once the logo has stopped moving.
        if (j <= logo_rest_x()) {
            if (flags & (CTRL_START | CTRL_SELECT))
                done = true;
            else if (music[0] && !Mix_PlayingMusic())
                done = true;
        }
        if (quit_vorn == 1) break;
        ziboRender(screen);
        GFX_Flip(screen);
        controlFPS();
    }
    SDL_FreeSurface(kz_zibo);
    SDL_FreeSurface(kz_logo);
    kz_zibo = nullptr;
    kz_logo = nullptr;
    stop_music();
}
