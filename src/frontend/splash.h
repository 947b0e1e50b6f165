// Splash screen: the studio's mascot and logo, ended by the intro tune.
#pragma once
#include <SDL.h>

extern SDL_Surface* kz_zibo;
extern SDL_Surface* kz_logo;
extern int j, dj, gx, gy;

void start_screen();
void ziboInit();
void ziboRender(SDL_Surface* dst);
