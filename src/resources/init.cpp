// Start-up, picture loading, graphic themes and release. (Stand-in: being written.)
#include "resources/init.h"
#include "resources/winzda.h"

#include <cstdlib>

SDL_Surface *icon, *tiles1, *tiles2, *classic_tiles, *tiles, *tiles_back, *tiles_backcurrent, *top,
    *font_large, *font_small, *font_medium, *anim, *vornmenu, *paused, *gameover, *letsgo, *raster,
    *scoreboard;
int gfx_scheme = 0;
const char* const score_names[8] = {"VORN", "TEODIN", "ZIBO", "ACE", "PIXEL", "TILE", "KZ", "R.T."};

SDL_Surface* VORN_LoadBMP(const char* path) {
    int length = 0;
    unsigned char* data = loadZDAFile(ARCHIVE_GFX, zda_member_name(path), "", &length);
    if (!data) return nullptr;
    SDL_Surface* surface = SDL_LoadBMP_RW(SDL_RWFromConstMem(data, length), 1);
    free(data);
    return surface;
}

int init_vorn() { return -1; }
int load_newtheme() { return 0; }
void freestuff() {}
