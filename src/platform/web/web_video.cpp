// The browser build's surfaces, blits and presentation (see web_sdl.h). Every surface the game
// makes or loads is plain memory in its own format, drawn by the C code below with SDL 1.2's
// rules (clipping, colour keys, fills, truncating format conversion); the display surface is
// a 32-bit surface in memory that each flip copies onto the page's canvas.
#define VORN_WEB_SHIM_IMPL
#include "platform/web/web_sdl.h"

#include "platform/script.h"
#include "platform/web/web_hooks.h"

#include <emscripten.h>

#include <cstdlib>
#include <cstring>

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_BMP
#define STBI_NO_STDIO
#include <stb/stb_image.h>

namespace {

// A surface of ours: SDL's struct first, then what SDL 1.2 keeps in the format.
struct Soft {
    SDL_Surface s;
    SDL_PixelFormat fmt;
    bool keyed;
    Uint32 key;
};

Soft* display = nullptr; // the surface SDL_SetVideoMode handed out

Soft* soft(SDL_Surface* s) {
    return reinterpret_cast<Soft*>(s);
}

void mask_info(Uint32 mask, Uint8& shift, Uint8& loss) {
    shift = 0;
    loss = 8;
    if (!mask) return;
    while (!(mask & 1)) {
        mask >>= 1;
        ++shift;
    }
    while (mask & 1) {
        mask >>= 1;
        if (loss > 0) --loss;
    }
}

Uint32 get_pixel(const Uint8* p, int bpp) {
    switch (bpp) {
    case 1:
        return *p;
    case 2:
        return *reinterpret_cast<const Uint16*>(p);
    case 3:
        return p[0] | p[1] << 8 | p[2] << 16;
    default:
        return *reinterpret_cast<const Uint32*>(p);
    }
}

void put_pixel(Uint8* p, int bpp, Uint32 v) {
    switch (bpp) {
    case 1:
        *p = static_cast<Uint8>(v);
        break;
    case 2:
        *reinterpret_cast<Uint16*>(p) = static_cast<Uint16>(v);
        break;
    case 3:
        p[0] = v & 0xFF;
        p[1] = (v >> 8) & 0xFF;
        p[2] = (v >> 16) & 0xFF;
        break;
    default:
        *reinterpret_cast<Uint32*>(p) = v;
    }
}

// A channel of pixel `v` widened to 8 bits as SDL 1.2 does (the low bits zero).
inline Uint8 channel(Uint32 v, Uint32 mask, Uint8 shift, Uint8 loss) {
    return static_cast<Uint8>(((v & mask) >> shift) << loss);
}

// The low blit of the already clipped rectangles.
void lower_blit(Soft* src, const SDL_Rect& sr, Soft* dst, const SDL_Rect& dr) {
    const SDL_PixelFormat* sf = &src->fmt;
    const SDL_PixelFormat* df = &dst->fmt;
    const int sb = sf->BytesPerPixel, db = df->BytesPerPixel;
    const bool same =
        sb == db && sf->Rmask == df->Rmask && sf->Gmask == df->Gmask && sf->Bmask == df->Bmask;
    for (int y = 0; y < sr.h; ++y) {
        const Uint8* s =
            static_cast<const Uint8*>(src->s.pixels) + (sr.y + y) * src->s.pitch + sr.x * sb;
        Uint8* d = static_cast<Uint8*>(dst->s.pixels) + (dr.y + y) * dst->s.pitch + dr.x * db;
        if (same && !src->keyed) {
            memcpy(d, s, static_cast<size_t>(sr.w * sb));
            continue;
        }
        if (same && sb == 2) {
            const Uint16* s16 = reinterpret_cast<const Uint16*>(s);
            Uint16* d16 = reinterpret_cast<Uint16*>(d);
            const Uint16 key = static_cast<Uint16>(src->key);
            for (int x = 0; x < sr.w; ++x)
                if (s16[x] != key) d16[x] = s16[x];
            continue;
        }
        for (int x = 0; x < sr.w; ++x, s += sb, d += db) {
            const Uint32 v = get_pixel(s, sb);
            if (src->keyed && (v & ~sf->Amask) == src->key) continue;
            if (same) {
                put_pixel(d, db, v);
                continue;
            }
            const Uint8 r = channel(v, sf->Rmask, sf->Rshift, sf->Rloss);
            const Uint8 g = channel(v, sf->Gmask, sf->Gshift, sf->Gloss);
            const Uint8 b = channel(v, sf->Bmask, sf->Bshift, sf->Bloss);
            put_pixel(d, db, web_MapRGB(df, r, g, b));
        }
    }
}

struct MemRW {
    SDL_RWops rw;
    const Uint8* base;
    int size;
};

} // namespace

extern "C" {

SDL_Surface* web_CreateRGBSurface(Uint32 flags, int w, int h, int bpp, Uint32 rmask, Uint32 gmask,
                                  Uint32 bmask, Uint32 amask) {
    if (w < 0 || h < 0 || (bpp != 8 && bpp != 15 && bpp != 16 && bpp != 24 && bpp != 32))
        return nullptr;
    Soft* s = static_cast<Soft*>(calloc(1, sizeof(Soft)));
    if (!s) return nullptr;
    const int bytes = (bpp + 7) / 8;
    s->fmt.BitsPerPixel = static_cast<Uint8>(bpp);
    s->fmt.BytesPerPixel = static_cast<Uint8>(bytes);
    if (bpp == 16 && !rmask && !gmask && !bmask) { // SDL 1.2's default 16-bit masks
        rmask = 0x7C00;
        gmask = 0x03E0;
        bmask = 0x001F;
    }
    if (bpp >= 24 && !rmask && !gmask && !bmask) {
        rmask = 0xFF0000;
        gmask = 0x00FF00;
        bmask = 0x0000FF;
    }
    s->fmt.Rmask = rmask;
    s->fmt.Gmask = gmask;
    s->fmt.Bmask = bmask;
    s->fmt.Amask = amask;
    mask_info(rmask, s->fmt.Rshift, s->fmt.Rloss);
    mask_info(gmask, s->fmt.Gshift, s->fmt.Gloss);
    mask_info(bmask, s->fmt.Bshift, s->fmt.Bloss);
    mask_info(amask, s->fmt.Ashift, s->fmt.Aloss);
    s->s.flags = flags & ~SDL_SRCCOLORKEY;
    s->s.format = &s->fmt;
    s->s.w = w;
    s->s.h = h;
    s->s.pitch = (w * bytes + 3) & ~3;
    s->s.pixels = calloc(static_cast<size_t>(s->s.pitch) * static_cast<size_t>(h) + 4, 1);
    s->s.clip_rect = SDL_Rect{0, 0, w, h};
    s->s.refcount = 1;
    if (!s->s.pixels) {
        free(s);
        return nullptr;
    }
    return &s->s;
}

void web_FreeSurface(SDL_Surface* s) {
    // As in SDL 1.2, the display surface is not freed by the game.
    if (!s || soft(s) == display) return;
    free(s->pixels);
    free(s);
}

int web_LockSurface(SDL_Surface*) {
    return 0;
}

void web_UnlockSurface(SDL_Surface*) {}

Uint32 web_MapRGB(const SDL_PixelFormat* f, Uint8 r, Uint8 g, Uint8 b) {
    return (static_cast<Uint32>(r >> f->Rloss) << f->Rshift) |
           (static_cast<Uint32>(g >> f->Gloss) << f->Gshift) |
           (static_cast<Uint32>(b >> f->Bloss) << f->Bshift) | f->Amask;
}

int web_SetColorKey(SDL_Surface* s, Uint32 flags, Uint32 key) {
    if (!s) return -1;
    Soft* o = soft(s);
    o->keyed = (flags & SDL_SRCCOLORKEY) != 0;
    o->key = key;
    return 0;
}

int web_FillRect(SDL_Surface* dst, SDL_Rect* rect, Uint32 color) {
    if (!dst) return -1;
    SDL_Rect r = dst->clip_rect;
    if (rect) {
        // Clipped to the surface, as SDL_IntersectRect does; the caller's rectangle is updated.
        int x0 = rect->x > r.x ? rect->x : r.x, y0 = rect->y > r.y ? rect->y : r.y;
        int x1 = rect->x + rect->w < r.x + r.w ? rect->x + rect->w : r.x + r.w;
        int y1 = rect->y + rect->h < r.y + r.h ? rect->y + rect->h : r.y + r.h;
        if (x1 <= x0 || y1 <= y0) {
            rect->w = rect->h = 0;
            return 0;
        }
        r = SDL_Rect{x0, y0, x1 - x0, y1 - y0};
        *rect = r;
    }
    const int bpp = dst->format->BytesPerPixel;
    for (int y = r.y; y < r.y + r.h; ++y) {
        Uint8* p = static_cast<Uint8*>(dst->pixels) + y * dst->pitch + r.x * bpp;
        for (int x = 0; x < r.w; ++x, p += bpp)
            put_pixel(p, bpp, color);
    }
    return 0;
}

int web_UpperBlit(SDL_Surface* src, SDL_Rect* srcrect, SDL_Surface* dst, SDL_Rect* dstrect) {
    if (!src || !dst) return -1;
    SDL_Rect full{0, 0, 0, 0};
    if (!dstrect) dstrect = &full;
    // SDL 1.2's clipping: the source rectangle to the source, then to the destination.
    int srcx, srcy, w, h;
    if (srcrect) {
        srcx = srcrect->x;
        w = srcrect->w;
        if (srcx < 0) {
            w += srcx;
            dstrect->x = static_cast<Sint16>(dstrect->x - srcx);
            srcx = 0;
        }
        if (src->w - srcx < w) w = src->w - srcx;
        srcy = srcrect->y;
        h = srcrect->h;
        if (srcy < 0) {
            h += srcy;
            dstrect->y = static_cast<Sint16>(dstrect->y - srcy);
            srcy = 0;
        }
        if (src->h - srcy < h) h = src->h - srcy;
    } else {
        srcx = srcy = 0;
        w = src->w;
        h = src->h;
    }
    const SDL_Rect& clip = dst->clip_rect;
    int dx = clip.x - dstrect->x;
    if (dx > 0) {
        w -= dx;
        dstrect->x += dx;
        srcx += dx;
    }
    dx = dstrect->x + w - clip.x - clip.w;
    if (dx > 0) w -= dx;
    int dy = clip.y - dstrect->y;
    if (dy > 0) {
        h -= dy;
        dstrect->y += dy;
        srcy += dy;
    }
    dy = dstrect->y + h - clip.y - clip.h;
    if (dy > 0) h -= dy;
    if (w > 0 && h > 0) {
        dstrect->w = w;
        dstrect->h = h;
        lower_blit(soft(src), SDL_Rect{srcx, srcy, w, h}, soft(dst), *dstrect);
        return 0;
    }
    dstrect->w = dstrect->h = 0;
    return 0;
}

SDL_Surface* web_LoadBMP_RW(SDL_RWops* rw, int freesrc) {
    if (!rw) return nullptr;
    MemRW* m = reinterpret_cast<MemRW*>(rw);
    int w = 0, h = 0, n = 0;
    // stb_image (2.27) reads every BMP the game has; 16-bit pictures come back with each field
    // widened by repeating its top bits, so the top bits give back the file's own values.
    unsigned char* rgb = stbi_load_from_memory(m->base, m->size, &w, &h, &n, 3);
    if (freesrc) web_RWclose(rw);
    if (!rgb) {
        SDL_SetError("Unsupported BMP");
        return nullptr;
    }
    SDL_Surface* s = web_CreateRGBSurface(0, w, h, 16, 0xF800, 0x07E0, 0x001F, 0);
    if (s) {
        for (int y = 0; y < h; ++y) {
            Uint16* row = reinterpret_cast<Uint16*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
            const unsigned char* p = rgb + static_cast<size_t>(y) * w * 3;
            for (int x = 0; x < w; ++x, p += 3)
                row[x] = static_cast<Uint16>((p[0] >> 3) << 11 | (p[1] >> 2) << 5 | p[2] >> 3);
        }
    }
    stbi_image_free(rgb);
    return s;
}

int web_SaveBMP(SDL_Surface*, const char*) {
    return -1; // frame capture is the desktop's scripted mode
}

const SDL_VideoInfo* web_GetVideoInfo(void) {
    static SDL_PixelFormat f;
    static SDL_VideoInfo info;
    f.BitsPerPixel = 32;
    f.BytesPerPixel = 4;
    info.vfmt = &f;
    info.current_w = 320;
    info.current_h = 240;
    return &info;
}

SDL_Surface* web_SetVideoMode(int w, int h, int, Uint32 flags) {
    // The canvas gets the size; the pixels live in our surface, in the canvas's byte order
    // (R, G, B, then the opaque byte the presentation fills in).
    SDL_SetVideoMode(w, h, 32, 0);
    if (display) {
        Soft* old = display;
        display = nullptr;
        web_FreeSurface(&old->s);
    }
    display = soft(web_CreateRGBSurface(0, w, h, 32, 0x0000FF, 0x00FF00, 0xFF0000, 0));
    web_full_screen_wanted((flags & SDL_FULLSCREEN) != 0);
    return display ? &display->s : nullptr;
}

int web_Flip(SDL_Surface* s) {
    if (s && soft(s) == display) web_present(s->pixels, s->w, s->h, s->pitch);
    return 0;
}

void web_WM_SetIcon(SDL_Surface*, Uint8*) {}

Uint8* web_GetKeyState(int* numkeys) {
    return SDL_GetKeyboardState(numkeys);
}

const char* web_GetKeyName(int key) {
    const char* name = script_key_name(key);
    return name ? name : "unknown key";
}

void web_Delay(Uint32 ms) {
    web_wait(ms);
}

SDL_RWops* web_RWFromConstMem(const void* mem, int size) {
    MemRW* m = static_cast<MemRW*>(calloc(1, sizeof(MemRW)));
    if (!m) return nullptr;
    m->base = static_cast<const Uint8*>(mem);
    m->size = size;
    return &m->rw;
}

int web_RWclose(SDL_RWops* rw) {
    free(rw);
    return 0;
}

} // extern "C"
