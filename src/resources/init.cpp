// Start-up, picture loading, graphic themes and release.
#include "resources/init.h"

#include "frontend/highscores.h"
#include "game/main.h"
#include "platform/config.h"
#include "platform/control.h"
#include "platform/script.h"
#include "platform/sound.h"
#include "resources/winzda.h"
#include "video/gfx.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>

SDL_Surface *icon, *tiles1, *tiles2, *classic_tiles, *tiles, *tiles_back, *tiles_backcurrent, *top,
    *font_large, *font_small, *font_medium, *anim, *vornmenu, *paused, *gameover, *letsgo, *raster,
    *scoreboard;
int gfx_scheme = DEFAULT_GFX_SCHEME;
const char* const score_names[8] = {"VORN", "TEODIN", "ZIBO", "ACE", "PIXEL", "TILE", "KZ", "R.T."};

namespace {

// Transparency in every keyed picture is magenta, mapped into the picture's own format.
// Pictures drawn whole are run-length encoded. Sheets from which single cells are cut (tiles,
// fonts, the player) are not: SDL walks an encoded sheet's rows up to the cell on every blit,
// which made a frame of play several times slower while drawing exactly the same pixels.
enum KeyUse { DRAWN_WHOLE, CUT_INTO_CELLS };

void set_magenta_key(SDL_Surface* s, KeyUse use = DRAWN_WHOLE) {
    if (!s) return;
    Uint32 flags = SDL_SRCCOLORKEY | (use == DRAWN_WHOLE ? SDL_RLEACCEL : 0);
    SDL_SetColorKey(s, flags, SDL_MapRGB(s->format, 255, 0, 255));
}

} // namespace

void set_opaque_key(SDL_Surface* s) {
    if (!s || s->format->BytesPerPixel != 2 || SDL_LockSurface(s) != 0) return;
    static bool used[65536];
    std::fill(std::begin(used), std::end(used), false);
    for (int y = 0; y < s->h; ++y) {
        const Uint16* row =
            reinterpret_cast<const Uint16*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < s->w; ++x)
            used[row[x]] = true;
    }
    SDL_UnlockSurface(s);
    Uint32 key = 0;
    while (used[key])
        ++key; // at most w * h values are used, so a free one exists
    SDL_SetColorKey(s, SDL_SRCCOLORKEY, key);
}

namespace {

SDL_Surface* load_keyed(const char* path, KeyUse use = DRAWN_WHOLE) {
    SDL_Surface* s = VORN_LoadBMP(path);
    set_magenta_key(s, use);
    return s;
}

void release(SDL_Surface*& s) {
    SDL_FreeSurface(s); // a null surface is fine
    s = nullptr;
}

// A keyed picture in the theme's colours ("fontbig2.bmp" for the suffix "2"), or the base
// picture when the archive has none for that theme: texts and boxes show whatever the theme.
SDL_Surface* load_themed(const char* name, const char* suffix, KeyUse use) {
    char path[64];
    snprintf(path, sizeof path, "gfx/%s%s.bmp", name, suffix);
    SDL_Surface* s = load_keyed(path, use);
    if (!s && suffix[0]) {
        snprintf(path, sizeof path, "gfx/%s.bmp", name);
        s = load_keyed(path, use);
    }
    return s;
}

// SDL with its video (and, where it starts, its audio). An audio driver that cannot start must
// not cost the picture: the video starts alone; init_sound then reports the missing device and
// the game plays on silently.
int start_sdl_with_chosen_driver() {
    if (SDL_Init(SDL_INIT_AUDIO | SDL_INIT_VIDEO) == 0) return 0;
    if (SDL_Init(SDL_INIT_VIDEO) == 0) return 0;
    return -1;
}

int start_sdl() {
    const char* asked = getenv("SDL_VIDEODRIVER");
#ifndef VORN_WEB
    if (!asked || !*asked) {
        // Left to itself, SDL falls back to a text-mode driver (colour characters in the
        // terminal) when no display is found. Only drivers that show a picture are tried; a
        // text-mode one is used only when the player names it in SDL_VIDEODRIVER.
        static const char* const graphic_drivers[] = {"x11",      "dga",     "fbcon",
                                                      "directfb", "svgalib", "ggi"};
        std::string first_error;
        for (const char* driver : graphic_drivers) {
            setenv("SDL_VIDEODRIVER", driver, 1);
            const int started = start_sdl_with_chosen_driver();
            if (first_error.empty()) first_error = SDL_GetError();
            unsetenv("SDL_VIDEODRIVER");
            if (started == 0) return 0;
            SDL_Quit();
        }
        const char* display = getenv("DISPLAY");
        fprintf(stderr, "Vorn cannot start: no display found (%s)\n",
                display && *display ? first_error.c_str() : "DISPLAY is not set");
        return -1;
    }
#endif
    if (start_sdl_with_chosen_driver() == 0) return 0;
    printf("SDL Error: %s\n", SDL_GetError());
    SDL_Quit();
    return -1;
}

} // namespace

SDL_Surface* VORN_LoadBMP(const char* path) {
    int length = 0;
    unsigned char* data = loadZDAFile(ARCHIVE_GFX, zda_member_name(path), "", &length);
    if (!data) return nullptr;
    SDL_Surface* surface = SDL_LoadBMP_RW(SDL_RWFromConstMem(data, length), 1);
    free(data);
    // SDL's loader takes a bit count it has no blitter for (a damaged header's 4102 becomes a
    // 6-bit surface), and the first blit of such a picture dereferences a null pointer. Only
    // the depths SDL can draw are kept; anything else is a missing picture.
    if (surface) {
        const SDL_PixelFormat* f = surface->format;
        const int bits = f ? f->BitsPerPixel : 0;
        // An 8-bit picture draws through its palette; a header with colour masks and a bit
        // count that wraps to 8 (4104) gives a palette-less 8-bit surface whose blit crashes too.
        // A header whose width or height is 0 or negative (a height of INT_MIN) gives a surface
        // without pixels that every blit would read past.
        const bool drawable = surface->w > 0 && surface->h > 0 && surface->pixels &&
                              (bits == 8 || bits == 15 || bits == 16 || bits == 24 || bits == 32) &&
                              f->BytesPerPixel == (bits + 7) / 8 &&
                              (bits != 8 || (f->palette && f->palette->ncolors > 0 &&
                                             (f->Rmask | f->Gmask | f->Bmask) == 0));
        if (!drawable) {
            SDL_FreeSurface(surface);
            surface = nullptr;
        }
    }
    return surface;
}

int init_vorn() {
    release(icon);
    icon = load_keyed("gfx/icon.bmp");
    srand(vorn_random_seed());
    if (start_sdl() != 0) return -1;
    init_win32();
    SDL_WM_SetIcon(icon, nullptr);
    SDL_WM_SetCaption("Vorn v" VORN_VERSION, "vornicon");

    if (init_screen() != 0) return -1;
    init_sound();
    init_controls();

    tiles1 = load_keyed("gfx/vorn-tiles-1.bmp", CUT_INTO_CELLS);
    tiles2 = load_keyed("gfx/vorn-tiles-2.bmp", CUT_INTO_CELLS);
    classic_tiles = load_keyed("gfx/vorn-tiles-0.bmp", CUT_INTO_CELLS);
    tiles = tiles1;
    tiles_back = VORN_LoadBMP("gfx/vorn-texturen.bmp");
    {
        const SDL_PixelFormat* f = screen->format;
        tiles_backcurrent = SDL_CreateRGBSurface(0, 32, 32, f->BitsPerPixel, f->Rmask, f->Gmask,
                                                 f->Bmask, f->Amask);
    }
    top = load_keyed("gfx/vorn-top.bmp");
    anim = load_keyed("gfx/vorn-anim.bmp", CUT_INTO_CELLS);
    vornmenu = VORN_LoadBMP("gfx/vorn-title.bmp");
    paused = VORN_LoadBMP("gfx/vorn-paused.bmp");
    gameover = VORN_LoadBMP("gfx/vorn-gameover.bmp");
    letsgo = VORN_LoadBMP("gfx/vorn-letsgo.bmp");
    raster = load_keyed("gfx/trans16x16.bmp");

    // The default high-score table: each score draws its random number before the name.
    for (int i = 0; i < 6; ++i) {
        high_scores[i] = 569 - 100 * i - (rand() & 63);
        const char* name = score_names[rand() & 7];
        strncpy(high_names[i], name, sizeof high_names[i] - 1);
        high_names[i][sizeof high_names[i] - 1] = '\0';
    }

    load_newtheme(); // also the fonts and the box that take the theme's colours
    return 0;
}

// The pictures of the theme gfx_scheme: the three fonts and the password box too.
int load_newtheme() {
    release(gameover);
    release(letsgo);
    release(vornmenu);
    release(paused);
    release(top);
    release(font_small);
    release(font_large);
    release(font_medium);
    release(scoreboard);
    // Themes are 0, 1 and 2, the suffixes "", "2" and "3"; below 0 means the base set. A
    // scheme above 2 names pictures the archive does not have: those screens show no background.
    char suffix[12] = "";
    if (gfx_scheme > 0) snprintf(suffix, sizeof suffix, "%d", gfx_scheme + 1);

    font_small = load_themed("fontsmall", suffix, CUT_INTO_CELLS);
    font_large = load_themed("fontbig", suffix, CUT_INTO_CELLS);
    font_medium = load_themed("fontmedium", suffix, CUT_INTO_CELLS);
    scoreboard = load_themed("scrbrd", suffix, DRAWN_WHOLE);

    snprintf(tmp_string, sizeof tmp_string, "gfx/vorn-gameover%s.bmp", suffix);
    gameover = VORN_LoadBMP(tmp_string);
    snprintf(tmp_string, sizeof tmp_string, "gfx/vorn-letsgo%s.bmp", suffix);
    letsgo = VORN_LoadBMP(tmp_string);
    snprintf(tmp_string, sizeof tmp_string, "gfx/vorn-title%s.bmp", suffix);
    vornmenu = VORN_LoadBMP(tmp_string);
    snprintf(tmp_string, sizeof tmp_string, "gfx/vorn-paused%s.bmp", suffix);
    paused = VORN_LoadBMP(tmp_string);
    snprintf(tmp_string, sizeof tmp_string, "gfx/vorn-top%s.bmp", suffix);
    top = VORN_LoadBMP(tmp_string);
    set_magenta_key(top);
    return 0;
}

void freestuff() {
    // SDL ignores the display surface here; only off-screen surfaces are released.
    release(screen);
    if (fscreen) release(fscreen);
    release(tiles1);
    release(tiles2);
    release(classic_tiles);
    release(tiles_back);
    tiles = nullptr;
    release(tiles_backcurrent);
    release(top);
    release(font_small);
    release(font_medium);
    release(font_large);
    release(anim);
    release(vornmenu);
    release(gameover);
    release(letsgo);
    release(paused);
    release(scoreboard);
    release(raster);
    destroy_controls();
    destroy_sound();
    SDL_Quit();
}
