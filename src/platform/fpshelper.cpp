// Frame pacing. (Stand-in: being written.)
#include "platform/fpshelper.h"

uint32_t gp2x_ticks_per_second = 7372;
volatile uint32_t* memregs32 = nullptr;
int gp2x_dev_mem = 0;
uint32_t fpsCurTick, fpsGrpTick;
int cntFrames, fpsSum, framesSkipped;
void initFPS() {}
int controlFPS() { return 0; }
void gp2x_timer_init() {}
uint32_t gp2x_timer_read() { return 0; }
void gp2x_timer_delay(uint32_t) {}
void gp2x_timer_close() {}
uint32_t game_ticks() { return SDL_GetTicks(); }
void game_delay(uint32_t ms) { SDL_Delay(ms); }
