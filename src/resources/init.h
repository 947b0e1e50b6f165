// Start-up, picture loading, graphic themes and release.
#pragma once
#include <SDL.h>

extern SDL_Surface* icon;              // the window icon
extern SDL_Surface* tiles1;            // tile sheet of levels 1-24
extern SDL_Surface* tiles2;            // tile sheet of levels 25-48
extern SDL_Surface* classic_tiles;     // tile sheet of the classic mode
extern SDL_Surface* tiles;             // alias of the tile set in use
extern SDL_Surface* tiles_back;        // the background patterns
extern SDL_Surface* tiles_backcurrent; // the 32 x 32 pattern of the current attempt
extern SDL_Surface* top;               // the status bar (themed)
extern SDL_Surface* font_large;        // 32 x 32 font
extern SDL_Surface* font_small;        // 8 x 8 font
extern SDL_Surface* font_medium;       // 16 x 16 font
extern SDL_Surface* anim;              // the player in its four facings, and the life icon
extern SDL_Surface* vornmenu;          // title menu backdrop (themed), also behind the end text
extern SDL_Surface* paused;            // pause screen backdrop (themed)
extern SDL_Surface* gameover;          // game-over screen (themed)
extern SDL_Surface* letsgo;            // level-start screen (themed)
extern SDL_Surface* raster;            // the dimming raster over a frozen board
extern SDL_Surface* scoreboard;        // high-score table backdrop

extern int gfx_scheme;                   // 0, 1, 2: the graphic theme of the pictures marked themed
extern const char* const score_names[8]; // names of the default high-score table

int init_vorn();
SDL_Surface* VORN_LoadBMP(const char* path);
// Sets a colour key that matches no pixel of the 16-bit surface `s`: every pixel stays, and
// SDL copies the surface on its fast keyed path instead of the slow plain one.
void set_opaque_key(SDL_Surface* s);
int load_newtheme();
void freestuff();
