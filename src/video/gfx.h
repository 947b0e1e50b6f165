// Screen set-up, the blit, frame presentation and bitmap-font text.
#pragma once
#include <SDL.h>

extern SDL_Surface* screen;  // the 320 x 240 drawing surface (16 bits)
extern SDL_Surface* fscreen; // the 640 x 480 display in a scaling mode, else null
extern int zoom;             // 0 direct, 1..5 scaling modes
extern int full_screen;      // non-zero = full screen
extern const char* const zoom_modes[6];
// Test hook: when non-zero, the display depth init_screen opens at (16 or 32) instead of the
// display's own.
extern int display_bits_for_test;

// Returns 0 when the display is ready, -1 when no video mode could be set.
int init_screen();
int drawPic(SDL_Surface* dst, int dst_x, int dst_y, int dst_w, int dst_h, SDL_Surface* src,
            int src_x, int src_y, int src_w, int src_h);
void GFX_Flip(SDL_Surface* surface);
void GFX_Shutdown();

constexpr char ENDCHAR = '~';
constexpr char SPACECHAR = ' ';
constexpr char EXCLMCHAR = '!';

void put_text(SDL_Surface* dst, int x, int y, const char* text);       // 16 x 16, up to NUL
void put_text1(SDL_Surface* dst, int x, int y, const char* text);      // 8 x 8, up to '~'
void put_text_large(SDL_Surface* dst, int x, int y, const char* text); // 32 x 32, up to NUL
// The small-font cell of a character.
int small_font_cell(unsigned char c);
