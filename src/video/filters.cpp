// The 2x scaling filters and the display conversion: each filter reads all of `screen` (320 x
// 240, 16 bits) and writes the doubled picture into `fscreen` (640 x 480). `fscreen` either
// shares the 16-bit format of `screen`, or is a 32-bit display surface: then each filter writes
// 32-bit pixels directly, in the same pass, converted exactly as SDL's blit would (see `Wide`).
// Rows are addressed through each surface's pitch.
//
// Speed: every filter is one pass written as plain loops over a whole row with a trip count
// the compiler knows (320 for the real screen), no edge tests inside the loop and no
// aliasing between source and destination (__restrict), so that g++ turns the inner loops into
// SIMD code on x86 and ARM alike. It does so with its full cost model, which CMakeLists.txt
// sets for this file (-fvect-cost-model=dynamic): the cheap one of a plain -O2 leaves the
// loops that widen 16-bit pixels to 32 bits scalar. The edges are peeled out: either a padded copy
// of the row repeats the edge pixel, or the edge column is rewritten after the row loop. On a
// 32-bit display the row loops convert as they write (see docs/performance.md for what was
// measured).
//
// This file is compiled once for the processor the game is built for, and on x86-64 twice more,
// for AVX2 and for AVX-512, each into a namespace of its own (VORN_FILTER_NS); scaling.cpp
// chooses one at start-up. Everything here must stay internal to that namespace: no inline
// function or template of a shared header may be instantiated out of line, or the linker could
// hand the AVX2 copy to the baseline code (tests/video/filter_symbols.sh checks the object).
#include "video/filters.h"

#include "video/gfx.h"
#include "video/scaling.h"

#include <cstdlib>
#include <cstring>
#include <type_traits>

#ifndef VORN_FILTER_NS
#define VORN_FILTER_NS filters_baseline
#endif

namespace VORN_FILTER_NS {
namespace {

constexpr int kMaxW = 320; // the size of `screen`; aabuf and the line buffers are made for it
constexpr int kMaxH = 240;
constexpr int kPad = 8; // room left and right of a row copy in a line buffer

// The full row width as a compile-time constant (a type of this file's own, so that nothing of
// a shared header is instantiated for it).
struct Full {
    constexpr operator int() const { return kMaxW; }
};

// How a filter's 16-bit result pixel is written to the destination. `Same` keeps it: the
// destination shares the source's format. `Wide` expands it to a 32-bit pixel with 8-bit
// channels the way SDL's own blit does (each channel shifted up, the low bits zero, no alpha),
// so that converting in the filter's pass shows exactly what a separate conversion would.
// `conv` (Wide, Wide565) gives the same 32-bit pixel as a value, for rows converted whole.
struct Same {
    using Out = uint16_t; // the element type a destination row is addressed in
    static constexpr int bytes = 2;
    void put(uint16_t* d, int i, uint16_t p) const { d[i] = p; }
};
struct Wide {
    using Out = uint32_t;
    static constexpr int bytes = 4;
    // Per channel: the source field's shift and mask, and the shift that puts its top bit at
    // the top of the destination's 8-bit field.
    int rs, gs, bs;
    uint32_t rm, gm, bm;
    int rd, gd, bd;
    uint32_t conv(uint16_t p) const {
        return (((p >> rs) & rm) << rd) | (((p >> gs) & gm) << gd) | (((p >> bs) & bm) << bd);
    }
    void put(uint32_t* d, int i, uint16_t p) const { d[i] = conv(p); }
};
// Wide for the usual pair, 5-6-5 into 0x00RRGGBB, written as two 16-bit halves: green and blue
// fit the low half (0xGGBB) and red the high one (0x00RR), each made in 16-bit lanes, so the
// compiler needs only an interleave to form the 32-bit pixels (little-endian layout).
struct Wide565 {
    using Out = uint16_t;
    static constexpr int bytes = 4;
    void put(uint16_t* d, int i, uint16_t p) const {
        d[2 * i] = static_cast<uint16_t>(((p << 5) & 0xFC00) | ((p << 3) & 0x00F8));
        d[2 * i + 1] = static_cast<uint16_t>((p >> 8) & 0x00F8);
    }
    uint32_t conv(uint16_t p) const {
        const uint32_t v = p;
        return ((v & 0xF800) << 8) | ((v & 0x07E0) << 5) | ((v & 0x001F) << 3);
    }
};

// Can `to` (4 bytes a pixel) be written by Wide from the 16-bit format `from`?
bool wide_format(const SDL_PixelFormat* from, const SDL_PixelFormat* to) {
    return from->BytesPerPixel == 2 && to->BytesPerPixel == 4 && to->Rloss == 0 && to->Gloss == 0 &&
           to->Bloss == 0 && to->Amask == 0;
}

Wide wide_for(const SDL_PixelFormat* from, const SDL_PixelFormat* to) {
    return Wide{from->Rshift,
                from->Gshift,
                from->Bshift,
                0xFFu >> from->Rloss,
                0xFFu >> from->Gloss,
                0xFFu >> from->Bloss,
                from->Rloss + to->Rshift,
                from->Gloss + to->Gshift,
                from->Bloss + to->Bshift};
}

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
    template <class T = uint16_t> T* drow(int y) const {
        return reinterpret_cast<T*>(dst + y * dst_pitch);
    }
};

bool usable(const SDL_Surface* s) {
    return s && s->format && s->format->BytesPerPixel == 2 && s->w > 0 && s->h > 0;
}

// A destination the filters can write: the source's own format, or a 32-bit one Wide makes.
bool usable_dst(const SDL_Surface* d, const SDL_Surface* s) {
    if (!d || !d->format || d->w <= 0 || d->h <= 0) return false;
    return d->format->BytesPerPixel == 2 || wide_format(s->format, d->format);
}

// Size of the picture both surfaces can hold: at most 320 x 240 source pixels, scaled by
// `scale` (2 for the filters, 1 for a plain conversion).
void frame_size(const SDL_Surface* src, const SDL_Surface* dst, int scale, int& w, int& h) {
    w = src->w < dst->w / scale ? src->w : dst->w / scale;
    h = src->h < dst->h / scale ? src->h : dst->h / scale;
    if (w > kMaxW) w = kMaxW;
    if (h > kMaxH) h = kMaxH;
}

// Takes dst then src (released in the opposite order by release_pair).
bool lock_pair(Frame& f, SDL_Surface* src, SDL_Surface* dst, int scale) {
    if (!usable(src) || !usable_dst(dst, src)) return false;
    frame_size(src, dst, scale, f.w, f.h);
    if (f.w <= 0 || f.h <= 0) return false;
    if (SDL_LockSurface(dst) < 0) return false;
    if (SDL_LockSurface(src) < 0) {
        SDL_UnlockSurface(dst);
        return false;
    }
    f.src = static_cast<const uint8_t*>(src->pixels);
    f.src_pitch = src->pitch;
    f.dst = static_cast<uint8_t*>(dst->pixels);
    f.dst_pitch = dst->pitch;
    f.fmt = src->format;
    return true;
}

void release_pair(SDL_Surface* src, SDL_Surface* dst) {
    SDL_UnlockSurface(src);
    SDL_UnlockSurface(dst);
}

// Calls body(px) with the pixel writer that turns pixels of `from` into pixels of `to`.
template <class Body>
void with_writer(const SDL_PixelFormat* from, const SDL_PixelFormat* to, Body&& body) {
    if (to->BytesPerPixel == 2)
        body(Same{});
    else if (SDL_BYTEORDER == SDL_LIL_ENDIAN && from->Rmask == 0xF800 && from->Gmask == 0x07E0 &&
             from->Bmask == 0x001F && to->Rmask == 0xFF0000 && to->Gmask == 0xFF00 &&
             to->Bmask == 0xFF)
        body(Wide565{});
    else
        body(wide_for(from, to));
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

// A source row converted to 32-bit display pixels by `px` (Wide or Wide565), its edge pixels
// repeated left and right.
struct WideLine {
    uint32_t data[kPad + kMaxW + kPad];
    template <class Px, class N> const uint32_t* load(const uint16_t* __restrict src, Px px, N n) {
        uint32_t* __restrict d = data + kPad;
        for (int x = 0; x < n; ++x)
            d[x] = px.conv(src[x]);
        const int w = static_cast<int>(n);
        for (int i = 0; i < kPad; ++i) {
            data[i] = d[0];
            d[w + i] = d[w - 1];
        }
        return d;
    }
};
WideLine wide_lines[3];

inline uint16_t bits16(int v) {
    return static_cast<uint16_t>(v & 0xFFFF);
}

// ((a AND m) + (b AND m)) >> 1, exactly, in 16-bit arithmetic: x + y = 2 (x AND y) + (x XOR y).
inline uint16_t pair_avg(uint16_t a, uint16_t b, uint16_t m) {
    uint16_t x = a & m, y = b & m;
    return static_cast<uint16_t>((x & y) + ((x ^ y) >> 1));
}

// ---- conversion to a 32-bit display ------------------------------------------------------
template <class Px, class N>
inline void convert_row(const uint16_t* __restrict s, typename Px::Out* __restrict d, Px px, N n) {
    for (int x = 0; x < n; ++x)
        px.put(d, x, s[x]);
}

// Every row function below writes its display pixels through a writer `px` (Same, Wide or
// Wide565), straight into the destination rows: on a 32-bit display the conversion is part of
// the filter's own loop, with no line buffer between the two (the second pass over a line
// buffer measured the same or slower; see docs/performance.md).

// ---- zoom2 ------------------------------------------------------------------------------
// Both display rows of a source row, each source pixel converted once (on a 32-bit display) and
// written four times from the same register: cheaper than copying the first row into the second.
template <class Px, class N>
inline void double_rows_to(const uint16_t* __restrict s, typename Px::Out* __restrict d0,
                           typename Px::Out* __restrict d1, Px px, N n) {
    for (int x = 0; x < n; ++x) {
        const uint16_t p = s[x];
        px.put(d0, 2 * x, p);
        px.put(d0, 2 * x + 1, p);
        px.put(d1, 2 * x, p);
        px.put(d1, 2 * x + 1, p);
    }
}

// ---- Scanline2x -------------------------------------------------------------------------
template <class Px, class N>
inline void scanline_row(const uint16_t* __restrict s, typename Px::Out* __restrict d0,
                         typename Px::Out* __restrict d1, uint16_t k, Px px, N n) {
    for (int x = 0; x < n; ++x) {
        const uint16_t p = s[x];
        const uint16_t q = static_cast<uint16_t>((p & k) >> 2);
        px.put(d0, 2 * x, p);
        px.put(d0, 2 * x + 1, p);
        px.put(d1, 2 * x, q);
        px.put(d1, 2 * x + 1, q);
    }
}

// The same for the usual pair (Wide565): the darkened pixel is made from the converted one. The
// mask k keeps the top bit of each 5-6-5 channel and the shift moves it two bits down inside
// its channel; converted, that is the top bit of each 8-bit channel moved two bits down.
template <class N>
inline void scanline_row565(const uint16_t* __restrict s, uint16_t* __restrict d0,
                            uint16_t* __restrict d1, N n) {
    for (int x = 0; x < n; ++x) {
        const uint16_t p = s[x];
        const uint16_t lo = static_cast<uint16_t>(((p << 5) & 0xFC00) | ((p << 3) & 0x00F8));
        const uint16_t hi = static_cast<uint16_t>((p >> 8) & 0x00F8);
        const uint16_t dlo = static_cast<uint16_t>((lo & 0x8080) >> 2);
        const uint16_t dhi = static_cast<uint16_t>((hi & 0x0080) >> 2);
        d0[4 * x] = lo;
        d0[4 * x + 1] = hi;
        d0[4 * x + 2] = lo;
        d0[4 * x + 3] = hi;
        d1[4 * x] = dlo;
        d1[4 * x + 1] = dhi;
        d1[4 * x + 2] = dlo;
        d1[4 * x + 3] = dhi;
    }
}

// ---- Scale2X ----------------------------------------------------------------------------
// e is a padded row (e[-1] and e[n] repeat the edge pixels); b and h are the rows above and
// below, already clamped to e's own row at the top and bottom. Selects instead of branches.
template <class Px, class N>
inline void scale2x_row(const uint16_t* __restrict b, const uint16_t* __restrict e,
                        const uint16_t* __restrict h, typename Px::Out* __restrict d0,
                        typename Px::Out* __restrict d1, Px px, N n) {
    for (int x = 0; x < n; ++x) {
        uint16_t B = b[x], D = e[x - 1], E = e[x], F = e[x + 1], H = h[x];
        bool edge = (B != H) & (D != F);
        px.put(d0, 2 * x, (edge & (D == B)) ? D : E);
        px.put(d0, 2 * x + 1, (edge & (B == F)) ? F : E);
        px.put(d1, 2 * x, (edge & (D == H)) ? D : E);
        px.put(d1, 2 * x + 1, (edge & (H == F)) ? F : E);
    }
}

// The same on rows converted to 32 bits: 5-6-5 to 8-8-8 is one to one, so the comparisons
// choose the same pixels. (scale2x_row through a 32-bit writer is much slower: the vectoriser
// interleaves its four outputs with long shuffle chains; it serves only sources with bits
// outside their colour fields.)
template <class N>
inline void scale2x_row32(const uint32_t* __restrict b, const uint32_t* __restrict e,
                          const uint32_t* __restrict h, uint32_t* __restrict d0,
                          uint32_t* __restrict d1, N n) {
    for (int x = 0; x < n; ++x) {
        uint32_t B = b[x], D = e[x - 1], E = e[x], F = e[x + 1], H = h[x];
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
template <class Px, class N>
inline void bilinear_row(const uint16_t* __restrict e, const uint16_t* __restrict h,
                         typename Px::Out* __restrict d0, typename Px::Out* __restrict d1,
                         uint16_t m, Px px, N n) {
    for (int x = 0; x < n; ++x) {
        uint16_t E = e[x], F = e[x + 1], H = h[x], I = h[x + 1];
        uint16_t ef = pair_avg(E, F, m);
        uint16_t hi = pair_avg(H, I, m);
        px.put(d0, 2 * x, E);
        px.put(d0, 2 * x + 1, ef);
        px.put(d1, 2 * x, pair_avg(E, H, m));
        px.put(d1, 2 * x + 1, pair_avg(ef, hi, m));
    }
}

// The bottom source row: E and avg(E, F); the rightmost pair is rewritten by the caller.
template <class Px, class N>
inline void bilinear_last_row(const uint16_t* __restrict e, typename Px::Out* __restrict d0,
                              uint16_t m, Px px, N n) {
    for (int x = 0; x < n; ++x) {
        px.put(d0, 2 * x, e[x]);
        px.put(d0, 2 * x + 1, pair_avg(e[x], e[x + 1], m));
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
template <class Px, class N>
inline void aa_row(const uint16_t* __restrict ep, const uint16_t* __restrict em,
                   const uint16_t* __restrict hm, typename Px::Out* __restrict d0,
                   typename Px::Out* __restrict d1, Px px, N n) {
    for (int x = 0; x < n; ++x) {
        uint32_t ME = em[x], MF = em[x + 1], MH = hm[x];
        px.put(d0, 2 * x, ep[x]);
        px.put(d0, 2 * x + 1, half(ME, MF));
        px.put(d1, 2 * x, half(ME, MH));
        px.put(d1, 2 * x + 1, half(MF, MH));
    }
}

// The bottom source row of aabuf: E and half(M(E) + M(F)); the rightmost pair is rewritten by
// the caller.
template <class Px, class N>
inline void aa_last_row(const uint32_t* __restrict e, typename Px::Out* __restrict d, Px px, N n) {
    for (int x = 0; x + 1 < n; ++x) {
        px.put(d, 2 * x, static_cast<uint16_t>(e[2 * x]));
        px.put(d, 2 * x + 1, half(e[2 * x + 1], e[2 * x + 3]));
    }
}

// Split rows of aabuf: pixels and masked pixels of two source rows.
struct AaRows {
    uint16_t p[kMaxW + kPad];
    uint16_t m[kMaxW + kPad];
};
AaRows aa_rows_a, aa_rows_b;

// The display rows a filter writes, with the writer `px` that makes their pixels: the
// destination's own rows, 16-bit (Same) or 32-bit (Wide, Wide565).
template <class Px> struct Rows {
    using Writer = Px;
    using Out = typename Px::Out;
    static constexpr bool wide = !std::is_same<Px, Same>::value; // a 32-bit destination
    const Frame& f;
    Px px;
    Out* row(int y) const { return f.drow<Out>(y); }
    void put(int y, int x, uint16_t p) const { px.put(row(y), x, p); }
    void copy(int from, int to) const {
        std::memcpy(f.drow<uint8_t>(to), f.drow<uint8_t>(from),
                    static_cast<size_t>(f.w) * 2 * Px::bytes);
    }
};

// Runs `filter(frame, rows)` from `screen` to `fscreen` with the rows their formats ask for.
template <class Filter> void run_filter(Filter&& filter) {
    Frame f;
    if (!lock_pair(f, screen, fscreen, 2)) return;
    with_writer(screen->format, fscreen->format, [&](auto px) {
        Rows<decltype(px)> rows{f, px};
        filter(f, rows);
    });
    release_pair(screen, fscreen);
}

} // namespace

void zoom2() {
    run_filter([](const Frame& f, const auto& rows) {
        for_width(f.w, [&](auto n) {
            for (int y = 0; y < f.h; ++y) {
                double_rows_to(f.srow(y), rows.row(2 * y), rows.row(2 * y + 1), rows.px, n);
            }
        });
    });
}

void Scanline2x() {
    run_filter([](const Frame& f, const auto& rows) {
        const uint16_t k =
            bits16((0x20 << f.fmt->Gshift) | (0x10 << f.fmt->Rshift) | (0x10 << f.fmt->Bshift));
        for_width(f.w, [&](auto n) {
            for (int y = 0; y < f.h; ++y) {
                if constexpr (std::is_same<typename std::decay_t<decltype(rows)>::Writer,
                                           Wide565>::value)
                    scanline_row565(f.srow(y), rows.row(2 * y), rows.row(2 * y + 1), n);
                else
                    scanline_row(f.srow(y), rows.row(2 * y), rows.row(2 * y + 1), k, rows.px, n);
            }
        });
    });
}

void Scale2X() {
    run_filter([](const Frame& f, const auto& rows) {
        // On a 32-bit display, when every bit of the source pixel is a colour bit (5-6-5), the
        // conversion is one to one: the source rows are converted once each and the filter
        // runs on 32-bit pixels, choosing the same pixels as on 16-bit ones.
        if constexpr (std::decay_t<decltype(rows)>::wide) {
            const SDL_PixelFormat* fm = f.fmt;
            if ((fm->Rmask | fm->Gmask | fm->Bmask) == 0xFFFF) {
                for_width(f.w, [&](auto n) {
                    // Rows y - 1, y and y + 1, in three line buffers used in turn.
                    const uint32_t* up = wide_lines[0].load(f.srow(0), rows.px, n);
                    const uint32_t* mid = up;
                    int slot = 1;
                    for (int y = 0; y < f.h; ++y) {
                        const uint32_t* down = mid;
                        if (y + 1 < f.h) {
                            down = wide_lines[slot].load(f.srow(y + 1), rows.px, n);
                            slot = slot == 2 ? 0 : slot + 1;
                        }
                        scale2x_row32(up, mid, down, f.drow<uint32_t>(2 * y),
                                      f.drow<uint32_t>(2 * y + 1), n);
                        up = mid;
                        mid = down;
                    }
                });
                return;
            }
        }
        for_width(f.w, [&](auto n) {
            for (int y = 0; y < f.h; ++y) {
                const uint16_t* e = line_a.load(f.srow(y), f.w);
                const uint16_t* b = f.srow(y > 0 ? y - 1 : y);
                const uint16_t* h = f.srow(y + 1 < f.h ? y + 1 : y);
                scale2x_row(b, e, h, rows.row(2 * y), rows.row(2 * y + 1), rows.px, n);
            }
        });
    });
}

void Bilinear2() {
    run_filter([](const Frame& f, const auto& rows) {
        const SDL_PixelFormat* fm = f.fmt;
        const uint16_t m = bits16(~((1 << fm->Rshift) | (1 << fm->Gshift) | (1 << fm->Bshift)) | 1);
        const int w = f.w;
        for_width(w, [&](auto n) {
            LineBuffer* cur = &line_a;
            LineBuffer* next = &line_b;
            const uint16_t* e = cur->load(f.srow(0), w);
            for (int y = 0; y + 1 < f.h; ++y) {
                const uint16_t* h = next->load(f.srow(y + 1), w);
                bilinear_row(e, h, rows.row(2 * y), rows.row(2 * y + 1), m, rows.px, n);
                // Rightmost column: E twice above, avg(E, H) twice below.
                const uint16_t E = e[w - 1], EH = pair_avg(E, h[w - 1], m);
                rows.put(2 * y, 2 * w - 2, E);
                rows.put(2 * y, 2 * w - 1, E);
                rows.put(2 * y + 1, 2 * w - 2, EH);
                rows.put(2 * y + 1, 2 * w - 1, EH);
                e = h;
                LineBuffer* t = cur;
                cur = next;
                next = t;
            }
            // Bottom row: both display rows alike; the rightmost column gives E and E.
            const int y = 2 * f.h - 2;
            bilinear_last_row(e, rows.row(y), m, rows.px, n);
            rows.put(y, 2 * w - 2, e[w - 1]);
            rows.put(y, 2 * w - 1, e[w - 1]);
            rows.copy(y, y + 1);
        });
    });
}

namespace {

// The second half of antiAlias2: aabuf into the display rows.
template <class Rows> void aa_output(const Frame& f, const Rows& rows) {
    const int w = f.w, h = f.h;
    for_width(w, [&](auto n) {
        AaRows* cur = &aa_rows_a;
        AaRows* next = &aa_rows_b;
        aa_split_row(aabuf, cur->p, cur->m, n);
        for (int y = 0; y + 1 < h; ++y) {
            aa_split_row(aabuf + (y + 1) * kAaRowWords, next->p, next->m, n);
            aa_row(cur->p, cur->m, next->m, rows.row(2 * y), rows.row(2 * y + 1), rows.px, n);
            // Rightmost column: E above and H (unaveraged) below; the last display column
            // repeats its neighbour.
            rows.put(2 * y, 2 * w - 2, cur->p[w - 1]);
            rows.put(2 * y, 2 * w - 1, cur->p[w - 1]);
            rows.put(2 * y + 1, 2 * w - 2, next->p[w - 1]);
            rows.put(2 * y + 1, 2 * w - 1, next->p[w - 1]);
            AaRows* t = cur;
            cur = next;
            next = t;
        }
        // Bottom source row: the last display row gets E and half(M(E) + M(F)), E in the
        // rightmost pair; the display row above it repeats it.
        const uint32_t* e = aabuf + (h - 1) * kAaRowWords;
        aa_last_row(e, rows.row(2 * h - 1), rows.px, w);
        rows.put(2 * h - 1, 2 * w - 2, static_cast<uint16_t>(e[2 * (w - 1)]));
        rows.put(2 * h - 1, 2 * w - 1, static_cast<uint16_t>(e[2 * (w - 1)]));
        rows.copy(2 * h - 1, 2 * h - 2);
    });
}

} // namespace

void antiAlias2() {
    if (!usable(screen) || !usable_dst(fscreen, screen)) return;
    int w, h;
    frame_size(screen, fscreen, 2, w, h);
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
    Frame f{nullptr, 0, static_cast<uint8_t*>(fscreen->pixels), fscreen->pitch, w, h, fm};
    with_writer(screen->format, fscreen->format, [&](auto px) {
        Rows<decltype(px)> rows{f, px};
        aa_output(f, rows);
    });
    SDL_UnlockSurface(fscreen);
}

bool can_convert(const SDL_Surface* src, const SDL_Surface* dst) {
    return usable(src) && dst && dst->format && wide_format(src->format, dst->format);
}

void convert_frame(SDL_Surface* src, SDL_Surface* dst) {
    Frame f;
    if (!VORN_FILTER_NS::can_convert(src, dst) || !lock_pair(f, src, dst, 1)) return;
    with_writer(src->format, dst->format, [&](auto px) {
        using Out = typename decltype(px)::Out;
        for_width(f.w, [&](auto n) {
            for (int y = 0; y < f.h; ++y)
                convert_row(f.srow(y), f.drow<Out>(y), px, n);
        });
    });
    release_pair(src, dst);
}

extern const FilterTable table = {zoom2,      Scale2X,     Bilinear2,    Scanline2x,
                                  antiAlias2, can_convert, convert_frame};

} // namespace VORN_FILTER_NS
