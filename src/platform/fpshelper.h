// Frame pacing (30 frames per second in groups of three per 100 ms) and the handheld timer.
#pragma once
#include <SDL.h>
#include <cstdint>

extern uint32_t gp2x_ticks_per_second; // handheld timer ticks per millisecond (7.372 MHz)
extern volatile uint32_t* memregs32;   // the handheld's mapped hardware registers, or null
extern int gp2x_dev_mem;               // descriptor of /dev/mem while the timer is open

extern uint32_t fpsCurTick; // clock time at the end of the last frame
extern uint32_t fpsGrpTick; // clock time at the start of the current group of three frames
extern int cntFrames;       // frames done in the current group, 0..2
extern int fpsSum;          // milliseconds over budget carried to the next frame
extern int framesSkipped;   // frames in a row that ran over budget without a wait, 0..2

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

// --- The pacing clock --------------------------------------------------------------
// The pacing rule reads a millisecond clock and waits on it. On the desktop that is a
// monotonic clock and a sleeping wait; on the handheld the hardware counter and its busy
// wait.
using PacingClock = uint32_t (*)();
using PacingWait = void (*)(uint32_t ms);
// Test hook: installs a fake clock and wait; null restores the build's own pair.
void fps_set_clock(PacingClock clock, PacingWait wait);

// The desktop pacing clock: milliseconds of CLOCK_MONOTONIC.
uint32_t fps_monotonic_ms();
// Sleeps `ms` milliseconds measured on the monotonic clock (no spinning).
void fps_monotonic_wait(uint32_t ms);

// --- The virtual clock (scripted mode and recording) ---------------------------------
// While on, game_ticks() returns the virtual clock, which advances only by frame budgets
// (controlFPS) and game_delay. With `paced_by_it` the pacing itself runs on the virtual clock
// and never sleeps (scripted mode); without, the pacing keeps its real clock and a shadow
// pacing state advances the virtual clock exactly as a scripted run would (recording).
// Starting it when it is off sets it to 0; when it is on, only the pacing choice changes.
void virtual_clock_start(bool paced_by_it);
void virtual_clock_stop();
bool virtual_clock_active();
