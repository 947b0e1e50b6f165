// Frame pacing (30 frames per second in groups of three per 100 ms) and the handheld timer.
#pragma once
#include <SDL.h>
#include <cstdint>

extern uint32_t gp2x_ticks_per_second;
extern volatile uint32_t* memregs32;
extern int gp2x_dev_mem;

extern uint32_t fpsCurTick;
extern uint32_t fpsGrpTick;
extern int cntFrames;
extern int fpsSum;
extern int framesSkipped;

void initFPS();
int controlFPS();

void gp2x_timer_init();
uint32_t gp2x_timer_read();
void gp2x_timer_delay(uint32_t ms);
void gp2x_timer_close();

// The game's millisecond clock: SDL_GetTicks, or the virtual clock of the scripted mode.
// Every game rule and screen timeout reads this instead of SDL_GetTicks.
uint32_t game_ticks();
// SDL_Delay, or an advance of the virtual clock in the scripted mode.
void game_delay(uint32_t ms);
