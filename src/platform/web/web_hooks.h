// The browser build's page-facing pieces (web_main.cpp): the pacing wait that gives the page
// its turn, the presentation onto the canvas and the full-screen request.
#pragma once
#include <cstdint>

// Sleeps `ms` milliseconds while the page runs (Asyncify).
void web_wait(uint32_t ms);
// Copies a 32-bit surface (bytes R, G, B, unused) onto the canvas, opaque.
void web_present(const void* pixels, int w, int h, int pitch);
// The game's full-screen setting: the page follows it at the next key press or click (the
// browser allows full screen only in answer to one).
void web_full_screen_wanted(bool on);
