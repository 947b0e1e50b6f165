// Screen set-up, the one blit operation, frame presentation and bitmap-font text.
#include "video/gfx.h"

#include "game/main.h"
#include "platform/script.h"
#include "resources/init.h"
#include "video/scaling.h"

#include <cstdio>
#include <cstring>

SDL_Surface* screen = nullptr;
SDL_Surface* fscreen = nullptr;
int zoom = 0;
int full_screen = 0;
const char* const zoom_modes[6] = {"NOT AVAILABLE", "SIMPLE",   "SCALE2X",
                                   "BILINEAR AA",   "SCANLINE", "BLUR"};

int display_bits_for_test = 0;

namespace {
constexpr Uint32 MODE_FLAGS = SDL_HWSURFACE | SDL_DOUBLEBUF; // 0x40000001

// The 320 x 240 window when the display is not 16-bit: `screen` is then drawn off-screen and
// converted into it on presentation. Null in every other shape.
SDL_Surface* window = nullptr;

// The depth the display surface is opened at: 32 when the display itself has 32-bit pixels
// (the usual desktop), so that our own one-pass conversion replaces SDL's generic one on every
// flip; 16 otherwise (the handheld's display, 24-bit packed displays, the dummy driver).
int display_bits() {
    if (display_bits_for_test) return display_bits_for_test;
    const SDL_VideoInfo* info = SDL_GetVideoInfo();
    return info && info->vfmt && info->vfmt->BytesPerPixel == 4 ? 32 : 16;
}

// A display surface of `w` x `h` at the display's depth, or at 16 bits when the 32-bit one is
// not of a format the presentation can write.
SDL_Surface* open_display(int w, int h, Uint32 flags) {
    SDL_Surface* d = SDL_SetVideoMode(w, h, display_bits(), flags);
    if (d && d->format->BytesPerPixel != 2 && d->format->BytesPerPixel != 4)
        d = SDL_SetVideoMode(w, h, 16, flags);
    return d;
}

// The 16-bit drawing surface used when the display is 32-bit: RGB 5-6-5, as the 16-bit
// displays give it.
SDL_Surface* drawing_surface() {
    return SDL_CreateRGBSurface(SDL_SWSURFACE, 320, 240, 16, 0xF800, 0x07E0, 0x001F, 0);
}
} // namespace

int init_screen() {
    // SDL ignores a request to free the display surface: only an off-screen `screen` goes.
    if (fscreen) SDL_FreeSurface(fscreen);
    if (screen) SDL_FreeSurface(screen);
    fscreen = nullptr;
    screen = nullptr;
    window = nullptr;
    const Uint32 flags = MODE_FLAGS | (full_screen ? SDL_FULLSCREEN : 0);
    if (zoom != 0) {
        fscreen = open_display(640, 480, flags);
        if (fscreen && fscreen->format->BytesPerPixel == 4) {
            screen = drawing_surface();
            if (screen && !can_convert(screen, fscreen)) {
                // A 32-bit format the filters cannot write: scale at 16 bits as SDL converts.
                SDL_FreeSurface(screen);
                screen = nullptr;
                fscreen = SDL_SetVideoMode(640, 480, 16, flags);
            }
        }
        if (fscreen && !screen && fscreen->format->BytesPerPixel == 2) {
            const SDL_PixelFormat* f = fscreen->format;
            screen = SDL_CreateRGBSurface(0, 320, 240, f->BitsPerPixel, f->Rmask, f->Gmask,
                                          f->Bmask, f->Amask);
        }
    } else {
        SDL_Surface* d = open_display(320, 240, flags);
        if (d && d->format->BytesPerPixel == 4) {
            screen = drawing_surface();
            if (screen && !can_convert(screen, d)) {
                // A 32-bit format the conversion cannot write: draw on a 16-bit display.
                SDL_FreeSurface(screen);
                screen = nullptr;
                d = SDL_SetVideoMode(320, 240, 16, flags);
                if (d && d->format->BytesPerPixel == 2) screen = d;
            } else if (screen) {
                window = d;
            }
        } else {
            screen = d;
        }
    }
    if (!screen) {
        printf("SDL Error: %s\n", SDL_GetError());
        fscreen = nullptr;
        // Nothing can run without `screen`: the program ends in order (every screen loop
        // returns on quit_vorn, main shuts down). SDL is shut down there (freestuff).
        quit_vorn = 1;
        return -1;
    }
    SDL_ShowCursor(0);
    return 0;
}

int drawPic(SDL_Surface* dst, int dst_x, int dst_y, int dst_w, int dst_h, SDL_Surface* src,
            int src_x, int src_y, int src_w, int src_h) {
    // Only the low 16 bits of each value take part: x and y signed, w and h unsigned.
    SDL_Rect s{static_cast<Sint16>(src_x), static_cast<Sint16>(src_y), static_cast<Uint16>(src_w),
               static_cast<Uint16>(src_h)};
    SDL_Rect d{static_cast<Sint16>(dst_x), static_cast<Sint16>(dst_y), static_cast<Uint16>(dst_w),
               static_cast<Uint16>(dst_h)};
    return SDL_UpperBlit(src, &s, dst, &d);
}

void GFX_Flip(SDL_Surface* surface) {
    if (!surface) return;
    script_capture_frame();
    if (zoom == 0) {
        if (window) {
            convert_frame(surface, window);
            SDL_Flip(window);
        } else {
            SDL_Flip(surface);
        }
        return;
    }
    if (!fscreen) return;
    scale_frame(zoom);
    SDL_Flip(fscreen);
}

void GFX_Shutdown() {}

// --- Text ------------------------------------------------------------------------------

int small_font_cell(unsigned char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
    if (c >= 'a' && c <= 'z') return c - 'a' + 10;
    switch (c) {
    case '!':
        return 36;
    case ',':
        return 37;
    case '.':
        return 38;
    case '+':
        return 39;
    case '-':
        return 40;
    case '%':
        return 41;
    case ':':
    case '?':
        return 42;
    case '*':
        return 43;
    case '(':
        return 48;
    case ')':
        return 49;
    default:
        return c;
    }
}

namespace {

// One glyph: the s x s cell at (cx, cy) of `font` onto `dst` at (x, y), clipped by SDL.
inline void blit_cell(SDL_Surface* font, int cx, int cy, int s, SDL_Surface* dst, Sint16 x, int y) {
    SDL_Rect src{static_cast<Sint16>(cx), static_cast<Sint16>(cy), static_cast<Uint16>(s),
                 static_cast<Uint16>(s)};
    SDL_Rect to{x, static_cast<Sint16>(y), static_cast<Uint16>(s), static_cast<Uint16>(s)};
    SDL_UpperBlit(font, &src, dst, &to);
}

// The medium and large fonts: one column of cells in ASCII order from the space.
void put_ascii(SDL_Surface* font, int s, SDL_Surface* dst, int x, int y, const char* text) {
    if (!text) return;
    script_log_text(x, y, text, strlen(text));
    Sint16 pen = static_cast<Sint16>(x);
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
        blit_cell(font, 0, s * (static_cast<int>(*p) - 32), s, dst, pen, y);
        pen = static_cast<Sint16>(pen + s);
    }
}

} // namespace

void put_text1(SDL_Surface* dst, int x, int y, const char* text) {
    if (static_cast<unsigned int>(y) > 232u || !text) return;
    Sint16 pen = static_cast<Sint16>(x);
    // Every caller ends its text with '~'; a NUL ends it as well.
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
    for (; *p && *p != static_cast<unsigned char>(ENDCHAR); ++p) {
        if (*p != static_cast<unsigned char>(SPACECHAR))
            blit_cell(font_small, 8 * small_font_cell(*p), 0, 8, dst, pen, y);
        pen = static_cast<Sint16>(pen + 8);
    }
    script_log_text(x, y, text, static_cast<size_t>(reinterpret_cast<const char*>(p) - text));
}

void put_text(SDL_Surface* dst, int x, int y, const char* text) {
    if (static_cast<unsigned int>(y) > 224u) return;
    put_ascii(font_medium, 16, dst, x, y, text);
}

void put_text_large(SDL_Surface* dst, int x, int y, const char* text) {
    put_ascii(font_large, 32, dst, x, y, text);
}
