// Start-up, picture loading, graphic themes and release.
#pragma once
#include <SDL.h>

extern SDL_Surface* icon;
extern SDL_Surface* tiles1;
extern SDL_Surface* tiles2;
extern SDL_Surface* classic_tiles;
extern SDL_Surface* tiles; // alias of the tile set in use
extern SDL_Surface* tiles_back;
extern SDL_Surface* tiles_backcurrent;
extern SDL_Surface* top;
extern SDL_Surface* font_large;
extern SDL_Surface* font_small;
extern SDL_Surface* font_medium;
extern SDL_Surface* anim;
extern SDL_Surface* vornmenu;
extern SDL_Surface* paused;
extern SDL_Surface* gameover;
extern SDL_Surface* letsgo;
extern SDL_Surface* raster;
extern SDL_Surface* scoreboard;

extern int gfx_scheme; // 0, 1, 2: the graphic theme
extern const char* const score_names[8];

int init_vorn();
SDL_Surface* VORN_LoadBMP(const char* path);
// Sets a colour key that matches no pixel of the 16-bit surface `s`: every pixel stays, and
// SDL copies the surface on its fast keyed path instead of the slow plain one.
void set_opaque_key(SDL_Surface* s);
int load_newtheme();
void freestuff();
