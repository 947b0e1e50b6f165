// Play engine, message screens and play-field drawing.
#pragma once
#include <SDL.h>

// --- play-field drawing ---
extern int px, py;        // player sprite's top-left corner in screen pixels
extern int dir;           // facing: 0 down, 1 up, 2 left, 3 right (5 stops the scroll)
extern int animframe;     // 0..15, advanced once per play frame
extern int offx, offy;    // window into the background pattern, 0..15
extern int r;             // pattern row chosen by the last setup_backgroundpattern
extern int explode_index; // frame of the fall explosion on the fell-off screen

struct Dissolve {
    int counter; // 0 = free; 1..16 = frames shown so far + 1
    int x;       // column - 1
    int y;       // row - 1
};
extern Dissolve dissolve[16];
extern int explosions[8]; // -1 free, else column << 16 | row << 8 | frame

void setup_backgroundpattern();
void draw_map(SDL_Surface* dst);
void draw_dissolves(SDL_Surface* dst);
void add_dissolve(int column, int row);
void add_explosion(int column, int row);
void draw_explosions(SDL_Surface* dst);
void draw_raster();
void show_text();

// --- play engine ---
void engine();

// --- message screens ---
enum AktionMode {
    AKTION_TIMEUP = 1,
    AKTION_FELL = 3,
    AKTION_START = 4,
    AKTION_WON = 5,
    AKTION_GAMEOVER = 6
};
extern const char* OUCHWords[4];
extern const char* DONEWords[4];
extern const char* WELLDONEWords[4];
extern const char* EndTexts[8]; // seven lines and a null end-of-table entry
extern char tmp_string_c[8];    // "YES~" or "NO~"
void aktion(int mode);
