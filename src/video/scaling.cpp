// The 2x scaling filters: each reads all of `screen` (320 x 240) and writes the doubled
// picture into `fscreen` (640 x 480). Both surfaces share one 16-bit pixel format; rows are
// addressed through each surface's pitch.
//
// Speed: every filter is one pass written as plain loops over a whole row with a trip count
// the compiler knows (320 for the real screen), no edge tests inside the loop and no
// aliasing between source and destination (__restrict), so g++ -O2 turns the inner loops into
// SIMD code on x86 and ARM alike. The edges are peeled out: either a padded copy of the row
// repeats the edge pixel, or the edge column is rewritten after the row loop.
#include "video/scaling.h"

#include "video/gfx.h"

#include <cstdlib>
#include <cstring>
#include <type_traits>

uint32_t* aabuf = nullptr;

namespace {

constexpr int kMaxW = 320; // the size of `screen`; aabuf and the line buffers are made for it
constexpr int kMaxH = 240;
constexpr int kPad = 8; // room left and right of a row copy in a line buffer

using Full = std::integral_constant<int, kMaxW>;

// The area a filter works on: the source, its doubled destination, and the size that fits.
struct Frame {
    const uint8_t* src;
    int src_pitch;
    uint8_t* dst;
    int dst_pitch;
    int w, h;
    const SDL_PixelFormat* fmt;

    const uint16_t* srow(int y) const {
        return reinterpret_cast<const uint16_t*>(src + y * src_pitch);
    }
    uint16_t* drow(int y) const { return reinterpret_cast<uint16_t*>(dst + y * dst_pitch); }
};

bool usable(const SDL_Surface* s) {
    return s && s->format && s->format->BytesPerPixel == 2 && s->w > 0 && s->h > 0;
}

// Size of the picture both surfaces can hold: at most 320 x 240 source pixels.
void frame_size(int& w, int& h) {
    w = screen->w < fscreen->w / 2 ? screen->w : fscreen->w / 2;
    h = screen->h < fscreen->h / 2 ? screen->h : fscreen->h / 2;
    if (w > kMaxW) w = kMaxW;
    if (h > kMaxH) h = kMaxH;
}

// Takes fscreen then screen (released in the opposite order by release_both).
bool lock_both(Frame& f) {
    if (!usable(screen) || !usable(fscreen)) return false;
    frame_size(f.w, f.h);
    if (f.w <= 0 || f.h <= 0) return false;
    if (SDL_LockSurface(fscreen) < 0) return false;
    if (SDL_LockSurface(screen) < 0) {
        SDL_UnlockSurface(fscreen);
        return false;
    }
    f.src = static_cast<const uint8_t*>(screen->pixels);
    f.src_pitch = screen->pitch;
    f.dst = static_cast<uint8_t*>(fscreen->pixels);
    f.dst_pitch = fscreen->pitch;
    f.fmt = screen->format;
    return true;
}

void release_both() {
    SDL_UnlockSurface(screen);
    SDL_UnlockSurface(fscreen);
}

// Runs body(y, n) for every row, with n a compile-time 320 when the row is full width, so
// that the row loops get a known trip count, and the plain width otherwise.
template <class Body> void for_width(int w, Body&& body) {
    if (w == kMaxW)
        body(Full{});
    else
        body(w);
}

// A line buffer holding a copy of one source row with its edge pixels repeated left and
// right, so that row loops can read x - 1 and x + 1 without tests.
struct LineBuffer {
    uint16_t data[kPad + kMaxW + kPad];
    uint16_t* row() { return data + kPad; }
    const uint16_t* load(const uint16_t* src, int w) {
        std::memcpy(data + kPad, src, static_cast<size_t>(w) * 2);
        for (int i = 0; i < kPad; ++i) {
            data[i] = src[0];
            data[kPad + w + i] = src[w - 1];
        }
        return data + kPad;
    }
};
LineBuffer line_a, line_b;

inline uint16_t bits16(int v) {
    return static_cast<uint16_t>(v & 0xFFFF);
}

// ((a AND m) + (b AND m)) >> 1, exactly, in 16-bit arithmetic: x + y = 2 (x AND y) + (x XOR y).
inline uint16_t pair_avg(uint16_t a, uint16_t b, uint16_t m) {
    uint16_t x = a & m, y = b & m;
    return static_cast<uint16_t>((x & y) + ((x ^ y) >> 1));
}

// ---- zoom2 ------------------------------------------------------------------------------
template <class N>
inline void double_row(const uint16_t* __restrict s, uint16_t* __restrict d, N n) {
    for (int x = 0; x < n; ++x) {
        d[2 * x] = s[x];
        d[2 * x + 1] = s[x];
    }
}

// ---- Scanline2x -------------------------------------------------------------------------
template <class N>
inline void scanline_row(const uint16_t* __restrict s, uint16_t* __restrict d0,
                         uint16_t* __restrict d1, uint16_t k, N n) {
    for (int x = 0; x < n; ++x) {
        uint16_t p = s[x];
        uint16_t q = static_cast<uint16_t>((p & k) >> 2);
        d0[2 * x] = p;
        d0[2 * x + 1] = p;
        d1[2 * x] = q;
        d1[2 * x + 1] = q;
    }
}

// ---- Scale2X ----------------------------------------------------------------------------
// e is a padded row (e[-1] and e[n] repeat the edge pixels); b and h are the rows above and
// below, already clamped to e's own row at the top and bottom. Selects instead of branches.
template <class N>
inline void scale2x_row(const uint16_t* __restrict b, const uint16_t* __restrict e,
                        const uint16_t* __restrict h, uint16_t* __restrict d0,
                        uint16_t* __restrict d1, N n) {
    for (int x = 0; x < n; ++x) {
        uint16_t B = b[x], D = e[x - 1], E = e[x], F = e[x + 1], H = h[x];
        bool edge = (B != H) & (D != F);
        d0[2 * x] = (edge & (D == B)) ? D : E;
        d0[2 * x + 1] = (edge & (B == F)) ? F : E;
        d1[2 * x] = (edge & (D == H)) ? D : E;
        d1[2 * x + 1] = (edge & (H == F)) ? F : E;
    }
}

// ---- Bilinear2 --------------------------------------------------------------------------
// e and h are padded rows (the current one and the one below). Column n - 1 is rewritten by
// the caller.
template <class N>
inline void bilinear_row(const uint16_t* __restrict e, const uint16_t* __restrict h,
                         uint16_t* __restrict d0, uint16_t* __restrict d1, uint16_t m, N n) {
    for (int x = 0; x < n; ++x) {
        uint16_t E = e[x], F = e[x + 1], H = h[x], I = h[x + 1];
        uint16_t ef = pair_avg(E, F, m);
        uint16_t hi = pair_avg(H, I, m);
        d0[2 * x] = E;
        d0[2 * x + 1] = ef;
        d1[2 * x] = pair_avg(E, H, m);
        d1[2 * x + 1] = pair_avg(ef, hi, m);
    }
}

// The bottom source row: E and avg(E, F); the rightmost pair is rewritten by the caller.
template <class N>
inline void bilinear_last_row(const uint16_t* __restrict e, uint16_t* __restrict d0, uint16_t m,
                              N n) {
    for (int x = 0; x < n; ++x) {
        d0[2 * x] = e[x];
        d0[2 * x + 1] = pair_avg(e[x], e[x + 1], m);
    }
}

// ---- antiAlias2 -------------------------------------------------------------------------
constexpr int kAaRowWords = 2 * kMaxW; // aabuf rows are always 320 entries apart
constexpr size_t kAaBytes = static_cast<size_t>(kMaxW) * kMaxH * 2 * sizeof(uint32_t); // 614,400

template <class N>
inline void aa_fill_row(const uint16_t* __restrict s, uint32_t* __restrict a, uint16_t m, N n) {
    for (int x = 0; x < n; ++x) {
        uint16_t p = s[x];
        a[2 * x] = p;
        a[2 * x + 1] = static_cast<uint16_t>(p & m);
    }
}

inline uint16_t half(uint32_t a, uint32_t b) {
    return static_cast<uint16_t>((a + b) >> 1);
}

// Splits an aabuf row into its pixels (word 0) and masked pixels (word 1), as 16-bit rows the
// row loop below can read with unit stride. Entry n of the masked row is set to 0: it is read
// for the rightmost column, whose results the caller rewrites.
template <class N>
inline void aa_split_row(const uint32_t* __restrict a, uint16_t* __restrict p,
                         uint16_t* __restrict mk, N n) {
    for (int x = 0; x < n; ++x) {
        p[x] = static_cast<uint16_t>(a[2 * x]);
        mk[x] = static_cast<uint16_t>(a[2 * x + 1]);
    }
    mk[static_cast<int>(n)] = 0;
}

// ep/em: pixels and masked pixels of row y; hm: masked pixels of row y + 1.
template <class N>
inline void aa_row(const uint16_t* __restrict ep, const uint16_t* __restrict em,
                   const uint16_t* __restrict hm, uint16_t* __restrict d0, uint16_t* __restrict d1,
                   N n) {
    for (int x = 0; x < n; ++x) {
        uint32_t ME = em[x], MF = em[x + 1], MH = hm[x];
        d0[2 * x] = ep[x];
        d0[2 * x + 1] = half(ME, MF);
        d1[2 * x] = half(ME, MH);
        d1[2 * x + 1] = half(MF, MH);
    }
}

// Split rows of aabuf: pixels and masked pixels of two source rows.
struct AaRows {
    uint16_t p[kMaxW + kPad];
    uint16_t m[kMaxW + kPad];
};
AaRows aa_rows_a, aa_rows_b;

} // namespace

void zoom2() {
    Frame f;
    if (!lock_both(f)) return;
    for_width(f.w, [&](auto n) {
        for (int y = 0; y < f.h; ++y) {
            uint16_t* d0 = f.drow(2 * y);
            double_row(f.srow(y), d0, n);
            std::memcpy(f.drow(2 * y + 1), d0, static_cast<size_t>(f.w) * 4);
        }
    });
    release_both();
}

void Scanline2x() {
    Frame f;
    if (!lock_both(f)) return;
    const uint16_t k =
        bits16((0x20 << f.fmt->Gshift) | (0x10 << f.fmt->Rshift) | (0x10 << f.fmt->Bshift));
    for_width(f.w, [&](auto n) {
        for (int y = 0; y < f.h; ++y)
            scanline_row(f.srow(y), f.drow(2 * y), f.drow(2 * y + 1), k, n);
    });
    release_both();
}

void Scale2X() {
    Frame f;
    if (!lock_both(f)) return;
    for_width(f.w, [&](auto n) {
        for (int y = 0; y < f.h; ++y) {
            const uint16_t* e = line_a.load(f.srow(y), f.w);
            const uint16_t* b = f.srow(y > 0 ? y - 1 : y);
            const uint16_t* h = f.srow(y + 1 < f.h ? y + 1 : y);
            scale2x_row(b, e, h, f.drow(2 * y), f.drow(2 * y + 1), n);
        }
    });
    release_both();
}

void Bilinear2() {
    Frame f;
    if (!lock_both(f)) return;
    const SDL_PixelFormat* fm = f.fmt;
    const uint16_t m = bits16(~((1 << fm->Rshift) | (1 << fm->Gshift) | (1 << fm->Bshift)) | 1);
    const int w = f.w;
    for_width(w, [&](auto n) {
        LineBuffer* cur = &line_a;
        LineBuffer* next = &line_b;
        const uint16_t* e = cur->load(f.srow(0), w);
        for (int y = 0; y + 1 < f.h; ++y) {
            const uint16_t* h = next->load(f.srow(y + 1), w);
            uint16_t* d0 = f.drow(2 * y);
            uint16_t* d1 = f.drow(2 * y + 1);
            bilinear_row(e, h, d0, d1, m, n);
            // Rightmost column: E twice above, avg(E, H) twice below.
            const uint16_t E = e[w - 1], EH = pair_avg(E, h[w - 1], m);
            d0[2 * w - 2] = d0[2 * w - 1] = E;
            d1[2 * w - 2] = d1[2 * w - 1] = EH;
            e = h;
            LineBuffer* t = cur;
            cur = next;
            next = t;
        }
        // Bottom row: both display rows alike; the rightmost column gives E and E.
        uint16_t* d0 = f.drow(2 * f.h - 2);
        bilinear_last_row(e, d0, m, n);
        d0[2 * w - 2] = d0[2 * w - 1] = e[w - 1];
        std::memcpy(f.drow(2 * f.h - 1), d0, static_cast<size_t>(w) * 4);
    });
    release_both();
}

void antiAlias2() {
    if (!usable(screen) || !usable(fscreen)) return;
    int w, h;
    frame_size(w, h);
    if (w <= 0 || h <= 0) return;

    // 1. screen -> aabuf, holding only the lock on screen.
    if (SDL_LockSurface(screen) < 0) return;
    if (!aabuf) aabuf = static_cast<uint32_t*>(std::calloc(1, kAaBytes));
    if (!aabuf) {
        SDL_UnlockSurface(screen);
        return;
    }
    const SDL_PixelFormat* fm = screen->format;
    const uint16_t m = bits16(~((1 << fm->Gshift) ^ (1 << fm->Rshift) ^ (1 << fm->Bshift)));
    {
        const uint8_t* src = static_cast<const uint8_t*>(screen->pixels);
        const int pitch = screen->pitch;
        for_width(w, [&](auto n) {
            for (int y = 0; y < h; ++y)
                aa_fill_row(reinterpret_cast<const uint16_t*>(src + y * pitch),
                            aabuf + y * kAaRowWords, m, n);
        });
    }
    SDL_UnlockSurface(screen);

    // 2. aabuf -> fscreen, holding only the lock on fscreen.
    if (SDL_LockSurface(fscreen) < 0) return;
    uint8_t* dst = static_cast<uint8_t*>(fscreen->pixels);
    const int dpitch = fscreen->pitch;
    auto drow = [&](int y) { return reinterpret_cast<uint16_t*>(dst + y * dpitch); };
    for_width(w, [&](auto n) {
        AaRows* cur = &aa_rows_a;
        AaRows* next = &aa_rows_b;
        aa_split_row(aabuf, cur->p, cur->m, n);
        for (int y = 0; y + 1 < h; ++y) {
            aa_split_row(aabuf + (y + 1) * kAaRowWords, next->p, next->m, n);
            uint16_t* d0 = drow(2 * y);
            uint16_t* d1 = drow(2 * y + 1);
            aa_row(cur->p, cur->m, next->m, d0, d1, n);
            // Rightmost column: E above and H (unaveraged) below; the last display column
            // repeats its neighbour.
            d0[2 * w - 2] = d0[2 * w - 1] = cur->p[w - 1];
            d1[2 * w - 2] = d1[2 * w - 1] = next->p[w - 1];
            AaRows* t = cur;
            cur = next;
            next = t;
        }
    });
    // Bottom source row: the last display row gets E and half(M(E) + M(F)), E in the rightmost
    // pair; the display row above it repeats it.
    {
        const uint32_t* e = aabuf + (h - 1) * kAaRowWords;
        uint16_t* d1 = drow(2 * h - 1);
        for (int x = 0; x + 1 < w; ++x) {
            d1[2 * x] = static_cast<uint16_t>(e[2 * x]);
            d1[2 * x + 1] = half(e[2 * x + 1], e[2 * x + 3]);
        }
        d1[2 * w - 2] = d1[2 * w - 1] = static_cast<uint16_t>(e[2 * (w - 1)]);
        std::memcpy(drow(2 * h - 2), d1, static_cast<size_t>(w) * 4);
    }
    SDL_UnlockSurface(fscreen);
}

void scale_frame(int mode) {
    switch (mode) {
    case 2:
        Scale2X();
        break;
    case 3:
        Bilinear2();
        break;
    case 4:
        Scanline2x();
        break;
    case 5:
        antiAlias2();
        break;
    default:
        zoom2();
        break; // 1 "SIMPLE"
    }
}
