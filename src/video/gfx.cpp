// Screen, blit, presentation and text. (Stand-in: being written.)
#include "video/gfx.h"

SDL_Surface* screen = nullptr;
SDL_Surface* fscreen = nullptr;
int zoom = 0;
int full_screen = 0;
const char* const zoom_modes[6] = {"NOT AVAILABLE", "SIMPLE", "SCALE2X", "BILINEAR AA", "SCANLINE", "BLUR"};

int init_screen() { return -1; }
int drawPic(SDL_Surface*, int, int, int, int, SDL_Surface*, int, int, int, int) { return -1; }
void GFX_Flip(SDL_Surface*) {}
void GFX_Shutdown() {}
void put_text(SDL_Surface*, int, int, const char*) {}
void put_text1(SDL_Surface*, int, int, const char*) {}
void put_text_large(SDL_Surface*, int, int, const char*) {}
int small_font_cell(unsigned char c) { return c; }
