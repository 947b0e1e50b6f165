// Play engine, message screens and play-field drawing. (Stand-in: being written.)
#include "game/game.h"

int px, py, dir, animframe, offx, offy, r, explode_index;
Dissolve dissolve[16];
int explosions[8];
const char* OUCHWords[4] = {"OUCH", "DANG", "NOOO", "MEEH"};
const char* DONEWords[4] = {"DONE", "NICE", "COOL", "YEAH"};
const char* WELLDONEWords[4] = {"WELL DONE", "ADMIRABLE", "EXCELLENT", "SPLENDID!"};
const char* EndTexts[8] = {"you have done it. your mission~", "is accomplished. all 64 levels~",
                           "are mastered and we hope it has~", "been a pleasure for you to guide~",
                           "teodin and vorn on their task.~", "~", "thanks for playing vorn~", nullptr};
char tmp_string_c[8] = "YES~";

void setup_backgroundpattern() {}
void draw_map(SDL_Surface*) {}
void draw_dissolves(SDL_Surface*) {}
void add_dissolve(int, int) {}
void add_explosion(int, int) {}
void draw_explosions(SDL_Surface*) {}
void draw_raster() {}
void show_text() {}
void engine() {}
void aktion(int) {}
