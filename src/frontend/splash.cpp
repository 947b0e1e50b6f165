// Splash screen. (Stand-in: being written.)
#include "frontend/splash.h"

SDL_Surface* kz_zibo = nullptr;
SDL_Surface* kz_logo = nullptr;
int j = 360, dj = 0, gx = 0, gy = 0;
void start_screen() {}
void ziboInit() {}
void ziboRender(SDL_Surface*) {}
