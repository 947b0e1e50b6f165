// The five 2x scaling filters, checked pixel for pixel against plain reference versions of
// their rules on small frames, on full 320 x 240 frames and on the edge cases, for every
// version of their machine code.
#include "filter_code.h"
#include "video/gfx.h"
#include "video/scaling.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace {

using Picture = std::vector<uint16_t>; // w * h pixels, row by row

// ---- reference versions, written straight from the rules, one display pixel at a time ----

struct Ref {
    // The source is held by reference, so the Picture must outlive the Ref. at() does no range
    // check, so callers keep x in 0..w-1 and y in 0..h-1.
    const Picture& src;
    int w, h;
    uint16_t at(int x, int y) const { return src[static_cast<size_t>(y) * w + x]; }
};

// 5-6-5: red shift 11, green shift 5, blue shift 0.
constexpr int RS = 11, GS = 5, BS = 0;

// Masking both pixels before the add clears the low bit of each masked channel, so no channel's
// carry spills into its neighbour after the shift halves each channel. For example, with the
// Bilinear mask 0xF7DF, white with white gives (0xF7DF + 0xF7DF) >> 1 = 0xF7DF. The sum fits
// easily in 32 bits.
uint16_t ref_avg(uint32_t a, uint32_t b, uint32_t m) {
    return static_cast<uint16_t>(((a & m) + (b & m)) >> 1);
}

// Each source pixel fills a 2 x 2 block. The display is dw = 2w wide, so the block for (x, y)
// starts at row 2y, column 2x.
Picture ref_zoom2(const Ref& s) {
    Picture d(static_cast<size_t>(4) * s.w * s.h);
    const int dw = 2 * s.w;
    for (int y = 0; y < s.h; ++y)
        for (int x = 0; x < s.w; ++x)
            for (int j = 0; j < 2; ++j)
                for (int i = 0; i < 2; ++i)
                    d[(2 * y + j) * dw + 2 * x + i] = s.at(x, y);
    return d;
}

Picture ref_scanline(const Ref& s) {
    // k keeps only the top bit of each channel: 0x8000 (red), 0x0400 (green) and 0x0010 (blue),
    // together 0x8410. Shifting right by 2 turns each into an eighth of full scale, so white
    // becomes 0x2104 on odd rows, while any channel below half becomes 0.
    const uint32_t k = ((0x20u << GS) | (0x10u << RS) | (0x10u << BS)) & 0xFFFF;
    Picture d(static_cast<size_t>(4) * s.w * s.h);
    const int dw = 2 * s.w;
    for (int y = 0; y < s.h; ++y)
        for (int x = 0; x < s.w; ++x) {
            uint16_t p = s.at(x, y);
            d[2 * y * dw + 2 * x] = d[2 * y * dw + 2 * x + 1] = p;
            d[(2 * y + 1) * dw + 2 * x] = d[(2 * y + 1) * dw + 2 * x + 1] =
                static_cast<uint16_t>((p & k) >> 2);
        }
    return d;
}

// B, D, F and H are the neighbours above, left, right and below E. At the picture's border a
// missing neighbour counts as E. A corner takes a neighbour's colour only when B != H and D != F
// and the two neighbours touching that corner are equal; otherwise the 2 x 2 block is plain E.
Picture ref_scale2x(const Ref& s) {
    Picture d(static_cast<size_t>(4) * s.w * s.h);
    const int dw = 2 * s.w;
    for (int y = 0; y < s.h; ++y)
        for (int x = 0; x < s.w; ++x) {
            uint16_t E = s.at(x, y);
            uint16_t B = y > 0 ? s.at(x, y - 1) : E;
            uint16_t D = x > 0 ? s.at(x - 1, y) : E;
            uint16_t F = x < s.w - 1 ? s.at(x + 1, y) : E;
            uint16_t H = y < s.h - 1 ? s.at(x, y + 1) : E;
            uint16_t tl = E, tr = E, bl = E, br = E;
            if (B != H && D != F) {
                tl = D == B ? D : E;
                tr = B == F ? F : E;
                bl = D == H ? D : E;
                br = H == F ? F : E;
            }
            d[2 * y * dw + 2 * x] = tl;
            d[2 * y * dw + 2 * x + 1] = tr;
            d[(2 * y + 1) * dw + 2 * x] = bl;
            d[(2 * y + 1) * dw + 2 * x + 1] = br;
        }
    return d;
}

// Each block's top-left pixel keeps E. In the bottom source row the lower pixels repeat the upper
// ones. In the last column the right pixels take no right neighbour. Inside the picture, the
// bottom-right pixel averages the two horizontal averages.
Picture ref_bilinear(const Ref& s) {
    // The mask works out to 0xF7DE | 1 = 0xF7DF. The low bits of red and green are dropped before
    // averaging, but blue keeps its low bit, so 0x0001 and 0x0003 average exactly to 0x0002.
    const uint32_t m = ((~((1u << RS) | (1u << GS) | (1u << BS))) & 0xFFFF) | 1;
    Picture d(static_cast<size_t>(4) * s.w * s.h);
    const int dw = 2 * s.w;
    for (int y = 0; y < s.h; ++y)
        for (int x = 0; x < s.w; ++x) {
            uint16_t E = s.at(x, y), tl = E, tr, bl, br;
            const bool right = x == s.w - 1, bottom = y == s.h - 1;
            if (bottom) {
                tr = right ? E : ref_avg(E, s.at(x + 1, y), m);
                bl = tl;
                br = tr;
            } else if (right) {
                uint16_t H = s.at(x, y + 1);
                tr = E;
                bl = br = ref_avg(E, H, m);
            } else {
                uint16_t F = s.at(x + 1, y), H = s.at(x, y + 1), I = s.at(x + 1, y + 1);
                tr = ref_avg(E, F, m);
                bl = ref_avg(E, H, m);
                br = ref_avg(ref_avg(E, F, m), ref_avg(H, I, m), m);
            }
            d[2 * y * dw + 2 * x] = tl;
            d[2 * y * dw + 2 * x + 1] = tr;
            d[(2 * y + 1) * dw + 2 * x] = bl;
            d[(2 * y + 1) * dw + 2 * x + 1] = br;
        }
    return d;
}

// The game's choice for the pixels the blur leaves open: the last display column repeats the
// column before it, and the top display row of the bottom source row repeats the row below.
Picture ref_antialias(const Ref& s) {
    // The three shifted bits are distinct, so XOR equals OR here. The mask is 0xF7DE, and unlike
    // Bilinear's it also drops blue's low bit.
    const uint32_t m = (~((1u << GS) ^ (1u << RS) ^ (1u << BS))) & 0xFFFF;
    auto M = [&](int x, int y) { return s.at(x, y) & m; };
    auto half = [](uint32_t sum) { return static_cast<uint16_t>(sum >> 1); };
    const int dw = 2 * s.w, dh = 2 * s.h;
    // Every display pixel starts as 0xBEEF, so a pixel the steps below failed to set would show up
    // in a comparison.
    Picture d(static_cast<size_t>(dw) * dh, 0xBEEF);
    auto put = [&](int x, int y, uint16_t v) { d[static_cast<size_t>(y) * dw + x] = v; };
    for (int y = 0; y + 1 < s.h; ++y) {
        for (int x = 0; x + 1 < s.w; ++x) {
            put(2 * x, 2 * y, s.at(x, y));
            put(2 * x + 1, 2 * y, half(M(x, y) + M(x + 1, y)));
            put(2 * x, 2 * y + 1, half(M(x, y) + M(x, y + 1)));
            // The bottom-right pixel averages the right and lower neighbours, and E itself takes
            // no part.
            put(2 * x + 1, 2 * y + 1, half(M(x + 1, y) + M(x, y + 1)));
        }
        // The last source column has no right neighbour. Its E and the pixel below are copied
        // without averaging.
        put(dw - 2, 2 * y, s.at(s.w - 1, y));
        put(dw - 2, 2 * y + 1, s.at(s.w - 1, y + 1));
    }
    // Only the lower display row (dh - 1) of the last source row is computed here. Row dh - 2 is
    // filled from it at the end.
    const int y = s.h - 1;
    for (int x = 0; x + 1 < s.w; ++x) {
        put(2 * x, dh - 1, s.at(x, y));
        put(2 * x + 1, dh - 1, half(M(x, y) + M(x + 1, y)));
    }
    put(dw - 2, dh - 1, s.at(s.w - 1, y));
    // The open pixels.
    for (int yy = 0; yy < dh; ++yy)
        put(dw - 1, yy, d[static_cast<size_t>(yy) * dw + dw - 2]);
    for (int x = 0; x < dw; ++x)
        put(x, dh - 2, d[static_cast<size_t>(dh - 1) * dw + x]);
    return d;
}

// ---- surfaces --------------------------------------------------------------------------

SDL_Surface* make_surface(int w, int h, int extra_pitch, std::vector<uint8_t>& store) {
    // With no extra pitch, SDL chooses the rows itself. Otherwise the surface sits over the
    // caller's store, with rows 2w + extra_pitch bytes long and padding filled with 0xA5. The
    // store must outlive the surface, which Surfaces ensures by keeping it as a member.
    if (extra_pitch == 0) return SDL_CreateRGBSurface(0, w, h, 16, 0xF800, 0x07E0, 0x001F, 0);
    const int pitch = 2 * w + extra_pitch;
    store.assign(static_cast<size_t>(pitch) * h, 0xA5);
    return SDL_CreateRGBSurfaceFrom(store.data(), w, h, 16, pitch, 0xF800, 0x07E0, 0x001F, 0);
}

// The pitch is in bytes, so the row offset is added to a byte pointer before it becomes a pixel
// pointer.
uint16_t* pixel(SDL_Surface* s, int x, int y) {
    return reinterpret_cast<uint16_t*>(static_cast<uint8_t*>(s->pixels) + y * s->pitch) + x;
}

// Sets up `screen` (w x h) and `fscreen` (2w x 2h plus a margin), optionally with rows wider
// than the picture, and restores the globals afterwards.
class Surfaces {
  public:
    // The filters take no arguments and read the globals screen and fscreen. Each Surfaces
    // therefore replaces both, and its destructor frees them and sets them to null.
    Surfaces(int w, int h, int extra_pitch = 0, int margin = 0) : w_(w), h_(h), margin_(margin) {
        screen = make_surface(w, h, extra_pitch, src_store_);
        fscreen = make_surface(2 * w + margin, 2 * h + margin, extra_pitch, dst_store_);
    }
    ~Surfaces() {
        SDL_FreeSurface(screen);
        SDL_FreeSurface(fscreen);
        screen = fscreen = nullptr;
    }
    // A copy would free the same two surfaces a second time.
    Surfaces(const Surfaces&) = delete;
    Surfaces& operator=(const Surfaces&) = delete;

    void load(const Picture& p) {
        for (int y = 0; y < h_; ++y)
            for (int x = 0; x < w_; ++x)
                *pixel(screen, x, y) = p[static_cast<size_t>(y) * w_ + x];
    }
    // Fills the whole display, margin included, with a value no filter produces here.
    void clear_display(uint16_t v) {
        for (int y = 0; y < fscreen->h; ++y)
            for (int x = 0; x < fscreen->w; ++x)
                *pixel(fscreen, x, y) = v;
    }
    // Only the 2w x 2h doubled picture is read, leaving out any margin or row padding. It is
    // packed into a dense Picture of width 2w to compare with a reference.
    Picture display() const {
        Picture d(static_cast<size_t>(4) * w_ * h_);
        for (int y = 0; y < 2 * h_; ++y)
            for (int x = 0; x < 2 * w_; ++x)
                d[static_cast<size_t>(y) * 2 * w_ + x] = *pixel(fscreen, x, y);
        return d;
    }
    uint16_t at(int x, int y) const { return *pixel(fscreen, x, y); }
    int w() const { return w_; }
    int h() const { return h_; }

  private:
    int w_, h_, margin_;
    std::vector<uint8_t> src_store_, dst_store_;
};

// run reads the globals that Surfaces sets, and ref computes the expected display from the same
// source picture.
struct Filter {
    const char* name;
    void (*run)();
    Picture (*ref)(const Ref&);
};
// The order matters: kFilters[4] is used as antiAlias2, and the modes test compares all pairs by
// index.
const Filter kFilters[] = {
    {"zoom2", zoom2, ref_zoom2},
    {"Scale2X", Scale2X, ref_scale2x},
    {"Bilinear2", Bilinear2, ref_bilinear},
    {"Scanline2x", Scanline2x, ref_scanline},
    {"antiAlias2", antiAlias2, ref_antialias},
};

Picture uniform(int w, int h, uint16_t v) {
    return Picture(static_cast<size_t>(w) * h, v);
}

// With colours 0 every pixel is any 16-bit value. With 2 to 4, only the first entries of the
// palette are used, so equal neighbours are common and Scale2X's equality branches get exercised.
Picture random_picture(int w, int h, std::mt19937& rng, int colours) {
    static const uint16_t palette[4] = {0x0000, 0xFFFF, 0xF800, 0x07E0};
    Picture p(static_cast<size_t>(w) * h);
    for (auto& v : p)
        v = colours ? palette[rng() % colours] : static_cast<uint16_t>(rng());
    return p;
}

// Reports the first differing display pixel, so a failure says where.
::testing::AssertionResult same_display(const Picture& got, const Picture& want, int dw) {
    // Both pictures hold 4wh pixels, so display index i is at column i % dw and row i / dw.
    for (size_t i = 0; i < want.size(); ++i)
        if (got[i] != want[i]) {
            char msg[128];
            std::snprintf(msg, sizeof msg, "display (%d, %d): got 0x%04X, want 0x%04X",
                          static_cast<int>(i % dw), static_cast<int>(i / dw), got[i], want[i]);
            return ::testing::AssertionFailure() << msg;
        }
    return ::testing::AssertionSuccess();
}

void expect_like_reference(const Filter& f, Surfaces& s, const Picture& pic,
                           const std::string& what) {
    s.load(pic);
    // Clearing first means output left over from the previous filter cannot pass as this filter's
    // result.
    s.clear_display(0x1234);
    f.run();
    EXPECT_TRUE(same_display(s.display(), f.ref(Ref{pic, s.w(), s.h()}), 2 * s.w()))
        << f.name << ", " << what;
    // The filters must lock and unlock in pairs, so both lock counts are back to 0 afterwards.
    EXPECT_EQ(screen->locked, 0) << f.name << " left screen locked";
    EXPECT_EQ(fscreen->locked, 0) << f.name << " left fscreen locked";
}

// ---- the cases ---------------------------------------------------------------------------

class ScalingReference : public EveryFilterCode {};
// Each suite derives from EveryFilterCode and is instantiated at the end of the file, so it runs
// once for each version of the filter code.
class ScalingEdgeCases : public EveryFilterCode {};
class ScalingAntiAlias : public EveryFilterCode {};
class ScalingModes : public EveryFilterCode {};

TEST_P(ScalingReference, RandomFramesOfManySizesMatchTheRules) {
    // 320 x 240 is the game's screen (the fast path); the others are small frames that put
    // every edge rule close together, including one-row and one-column pictures.
    const int sizes[][2] = {{320, 240}, {7, 5}, {1, 1}, {1, 6}, {9, 1}, {2, 2}, {33, 17}, {320, 3}};
    // A fixed seed makes every run draw the same pictures, so a failure repeats.
    std::mt19937 rng(12345);
    for (const auto& sz : sizes)
        for (int colours : {0, 2, 4}) {
            Surfaces s(sz[0], sz[1]);
            Picture pic = random_picture(sz[0], sz[1], rng, colours);
            for (const Filter& f : kFilters)
                expect_like_reference(f, s, pic,
                                      std::to_string(sz[0]) + "x" + std::to_string(sz[1]) +
                                          " colours " + std::to_string(colours));
        }
}

// Six extra bytes leave 3 unused pixels at the end of each row. A filter that stepped rows by 2w
// instead of the pitch would read and write the wrong pixels.
TEST_P(ScalingReference, RowsAreAddressedThroughThePitch) {
    std::mt19937 rng(7);
    for (const auto& sz : {std::pair{320, 240}, std::pair{11, 4}}) {
        Surfaces s(sz.first, sz.second, /*extra_pitch=*/6);
        ASSERT_EQ(screen->pitch, 2 * sz.first + 6);
        Picture pic = random_picture(sz.first, sz.second, rng, 3);
        for (const Filter& f : kFilters)
            expect_like_reference(f, s, pic, "padded rows");
    }
}

TEST_P(ScalingReference, NothingIsWrittenOutsideTheDoubledPicture) {
    std::mt19937 rng(99);
    // A margin of 5 makes fscreen 31 x 17. Every pixel at x >= 26 or y >= 12 lies outside the 26 x
    // 12 doubled picture and must keep 0x1234.
    Surfaces s(13, 6, 0, /*margin=*/5);
    Picture pic = random_picture(13, 6, rng, 4);
    for (const Filter& f : kFilters) {
        s.load(pic);
        s.clear_display(0x1234);
        f.run();
        for (int y = 0; y < fscreen->h; ++y)
            for (int x = 0; x < fscreen->w; ++x) {
                if (x >= 26 || y >= 12) {
                    ASSERT_EQ(s.at(x, y), 0x1234) << f.name << " wrote (" << x << ", " << y << ")";
                }
            }
    }
}

TEST_P(ScalingEdgeCases, UniformFrames) {
    for (uint16_t colour :
         {uint16_t{0xFFFF}, uint16_t{0x0000}, uint16_t{0x8410}, uint16_t{0x1234}}) {
        Surfaces s(320, 240);
        s.load(uniform(320, 240, colour));
        for (auto run : {zoom2, Scale2X}) {
            // Clearing to the complement means a pixel the filter missed cannot count as the
            // colour.
            s.clear_display(static_cast<uint16_t>(~colour));
            run();
            Picture d = s.display();
            EXPECT_EQ(std::count(d.begin(), d.end(), colour), 640 * 480) << std::hex << colour;
        }
    }
    // Bilinear: the top-left pixel of each block keeps the colour, the averaged ones lose the low
    // bit of red and green.
    Surfaces s(320, 240);
    s.load(uniform(320, 240, 0xFFFF));
    Bilinear2();
    // Since white is uniform, 0xF7DF marks every averaged pixel. At the right edge tr keeps E, so
    // (638, 0) and (639, 0) stay white. Along the bottom the lower row repeats the upper one, so
    // (0, 479) stays white and (1, 479) is averaged.
    for (auto [x, y, want] : {std::tuple{0, 0, 0xFFFF},
                              {1, 0, 0xF7DF},
                              {0, 1, 0xF7DF},
                              {1, 1, 0xF7DF},
                              {100, 100, 0xFFFF},
                              {101, 101, 0xF7DF},
                              {638, 0, 0xFFFF},
                              {639, 0, 0xFFFF},
                              {639, 1, 0xF7DF},
                              {0, 479, 0xFFFF},
                              {1, 479, 0xF7DF},
                              {639, 479, 0xFFFF}})
        EXPECT_EQ(s.at(x, y), want) << "Bilinear2 at " << x << "," << y;
}

// Each source lights one channel's top bit or none. 0xF800 keeps 0x8000 and shifts to 0x2000,
// 0x0400 gives 0x0100, 0x0010 gives 0x0004, and 0x7BEF has every top bit clear.
TEST_P(ScalingEdgeCases, ScanlineDarkensOddRows) {
    struct Case {
        uint16_t source, odd;
    };
    // White: an eighth of full scale in each channel. Channels all below half: black.
    for (Case c : {Case{0xFFFF, 0x2104}, Case{0x7BEF, 0x0000}, Case{0xF800, 0x2000},
                   Case{0x0400, 0x0100}, Case{0x0010, 0x0004}}) {
        Surfaces s(320, 240);
        s.load(uniform(320, 240, c.source));
        Scanline2x();
        for (int y : {0, 1, 2, 3, 478, 479})
            for (int x : {0, 1, 320, 638, 639})
                ASSERT_EQ(s.at(x, y), y % 2 ? c.odd : c.source)
                    << std::hex << c.source << " at " << x << "," << y;
    }
}

// Around the lone pixel B == H and D == F, so no corner changes and it stays a plain 2 x 2 block.
TEST_P(ScalingEdgeCases, Scale2XKeepsAnIsolatedPixelSquare) {
    Surfaces s(9, 7);
    Picture pic = uniform(9, 7, 0x001F);
    pic[3 * 9 + 4] = 0xFFE0; // (4, 3)
    s.load(pic);
    Scale2X();
    for (int y = 0; y < 14; ++y)
        for (int x = 0; x < 18; ++x)
            ASSERT_EQ(s.at(x, y), x / 2 == 4 && y / 2 == 3 ? 0xFFE0 : 0x001F) << x << "," << y;
}

// For E = (1, 1): B and D are white while F and H are black. B != H and D != F, so tl takes D, tr
// and bl stay E, and br takes F, which is black as well.
TEST_P(ScalingEdgeCases, Scale2XRoundsADiagonal) {
    // A staircase: E at (1, 1) with B == D (white above and left) gets a white top-left pixel.
    Surfaces s(3, 3);
    const uint16_t W = 0xFFFF, K = 0x0000;
    s.load({W, W, W, W, K, K, W, K, K});
    Scale2X();
    EXPECT_EQ(s.at(2, 2), W);
    EXPECT_EQ(s.at(3, 2), K);
    EXPECT_EQ(s.at(2, 3), K);
    EXPECT_EQ(s.at(3, 3), K);
}

TEST_P(ScalingEdgeCases, BilinearAveragesRedAndBlack) {
    Surfaces s(4, 2);
    s.load({0xF800, 0x0000, 0xF800, 0xF800, 0x0000, 0x0000, 0xF800, 0xF800});
    Bilinear2();
    EXPECT_EQ(s.at(0, 0), 0xF800);
    EXPECT_EQ(s.at(1, 0), 0x7800); // avg(red, black)
    EXPECT_EQ(s.at(0, 1), 0x7800); // avg(red, black) downwards
    EXPECT_EQ(s.at(1, 1), 0x3800); // avg(0x7800, 0): red 15 loses its low bit first
    EXPECT_EQ(s.at(3, 0), 0x7800); // avg(black, red)
}

TEST_P(ScalingEdgeCases, BilinearKeepsTheBlueLowBit) {
    Surfaces s(2, 1);
    s.load({0x0001, 0x0003});
    Bilinear2();
    EXPECT_EQ(s.at(1, 0), 0x0002); // (1 + 3) / 2: blue averages exactly
}

// With mask 0xF7DE, red 0xF800 stays 0xF000 and blue 0x001F becomes 0x001E before the halving.
TEST_P(ScalingEdgeCases, AntiAliasBottomRightIsTheRightAndLowerNeighbours) {
    Surfaces s(3, 3);
    const uint16_t E = 0xFFFF, F = 0xF800, H = 0x001F;
    s.load({E, F, E, H, E, E, E, E, E});
    antiAlias2();
    EXPECT_EQ(s.at(0, 0), E);
    EXPECT_EQ(s.at(1, 1), (0xF000 + 0x001E) >> 1); // half(M(F) + M(H)); E does not take part
    EXPECT_EQ(s.at(1, 0), (0xF7DE + 0xF000) >> 1); // half(M(E) + M(F))
    EXPECT_EQ(s.at(0, 1), (0xF7DE + 0x001E) >> 1); // half(M(E) + M(H))
}

// Full 320 x 240 random frames run the fast path. Its last column and its open row and column must
// follow the same choice as ref_antialias.
TEST_P(ScalingEdgeCases, AntiAliasEdges) {
    std::mt19937 rng(5);
    Surfaces s(320, 240);
    Picture pic = random_picture(320, 240, rng, 0);
    s.load(pic);
    s.clear_display(0x1234);
    antiAlias2();
    auto P = [&](int x, int y) { return pic[static_cast<size_t>(y) * 320 + x]; };
    for (int y = 0; y < 239; ++y) {
        ASSERT_EQ(s.at(638, 2 * y), P(319, y));         // E
        ASSERT_EQ(s.at(638, 2 * y + 1), P(319, y + 1)); // H, not averaged
        ASSERT_EQ(s.at(639, 2 * y), P(319, y));         // the open column repeats its neighbour
        ASSERT_EQ(s.at(639, 2 * y + 1), P(319, y + 1));
    }
    for (int x = 0; x < 319; ++x) {
        ASSERT_EQ(s.at(2 * x, 479), P(x, 239));
        ASSERT_EQ(s.at(2 * x + 1, 479), ((P(x, 239) & 0xF7DE) + (P(x + 1, 239) & 0xF7DE)) >> 1);
    }
    EXPECT_EQ(s.at(638, 479), P(319, 239));
    EXPECT_EQ(s.at(639, 479), P(319, 239));
    for (int x = 0; x < 640; ++x)
        ASSERT_EQ(s.at(x, 478), s.at(x, 479)) << x; // the open row repeats row 479
}

// aabuf keeps two uint32 entries per source pixel. The second call must use the same buffer and
// still match the reference, so entries left from the first picture must not show.
TEST_P(ScalingAntiAlias, ReusesItsBufferAndKeepsPixelAndMaskedPixel) {
    std::mt19937 rng(3);
    Surfaces s(320, 240);
    Picture first = random_picture(320, 240, rng, 0);
    s.load(first);
    antiAlias2();
    ASSERT_NE(aabuf, nullptr);
    uint32_t* const buffer = aabuf;
    // Entry (x, y) at 2 * (320 y + x): the pixel, then the pixel without its low channel bits.
    for (auto [x, y] : {std::pair{0, 0}, {319, 0}, {5, 7}, {0, 239}, {319, 239}}) {
        const uint16_t p = first[static_cast<size_t>(y) * 320 + x];
        EXPECT_EQ(aabuf[2 * (320 * y + x)], p);
        EXPECT_EQ(aabuf[2 * (320 * y + x) + 1], p & 0xF7DEu);
    }
    Picture second = random_picture(320, 240, rng, 4);
    expect_like_reference(kFilters[4], s, second, "second call");
    EXPECT_EQ(aabuf, buffer);
}

// scale_frame picks a filter by mode number. Each mode's display is compared with its reference.
TEST_P(ScalingModes, EachModeRunsItsFilter) {
    std::mt19937 rng(11);
    Surfaces s(16, 12);
    Picture pic = random_picture(16, 12, rng, 4);
    s.load(pic);
    const Ref ref{pic, 16, 12};
    struct Case {
        int mode;
        Picture (*ref)(const Ref&);
    };
    // Modes outside 1..5 (only the command line can give them) fall back to plain doubling.
    for (Case c :
         {Case{1, ref_zoom2}, Case{2, ref_scale2x}, Case{3, ref_bilinear}, Case{4, ref_scanline},
          Case{5, ref_antialias}, Case{0, ref_zoom2}, Case{6, ref_zoom2}, Case{-1, ref_zoom2}}) {
        s.clear_display(0x1234);
        scale_frame(c.mode);
        EXPECT_TRUE(same_display(s.display(), c.ref(ref), 32)) << "mode " << c.mode;
    }
    // The five filters really differ on this frame, so the mapping above is checked.
    for (int a = 0; a < 5; ++a)
        for (int b = a + 1; b < 5; ++b)
            EXPECT_NE(kFilters[a].ref(ref), kFilters[b].ref(ref));
}

// With either global null, every filter must return without writing. fscreen is restored before
// clear_display, and (15, 15) is the last pixel of the 16 x 16 display.
TEST_P(ScalingModes, MissingDisplayWritesNothing) {
    Surfaces s(8, 8);
    SDL_Surface* display = fscreen;
    fscreen = nullptr;
    for (const Filter& f : kFilters)
        f.run(); // must simply return
    fscreen = display;
    SDL_Surface* source = screen;
    screen = nullptr;
    s.clear_display(0x1234);
    for (const Filter& f : kFilters)
        f.run();
    screen = source;
    EXPECT_EQ(s.at(0, 0), 0x1234);
    EXPECT_EQ(s.at(15, 15), 0x1234);
}

// best ends as the last code in the order built_filter_codes gives that the processor can run. The
// current code must equal it.
TEST(ScalingCodes, TheBestCodeTheProcessorRunsIsChosen) {
#if defined(__x86_64__)
    EXPECT_TRUE(filter_code_built(FilterCode::avx2)) << "the AVX2 filters are missing";
    EXPECT_TRUE(filter_code_built(FilterCode::avx512)) << "the AVX-512 filters are missing";
#endif
    EXPECT_TRUE(filter_code_runs(FilterCode::baseline));
    FilterCode best = FilterCode::baseline;
    for (FilterCode c : built_filter_codes())
        if (filter_code_runs(c)) best = c;
    EXPECT_EQ(filter_code(), best);
    // A code the build lacks or the processor cannot run is refused, and nothing changes.
    for (FilterCode c : kFilterCodes) {
        if (filter_code_runs(c)) continue;
        // use_filter_code must refuse such a code and leave the current choice as it was.
        EXPECT_FALSE(use_filter_code(c)) << filter_code_name(c);
        EXPECT_EQ(filter_code(), best);
    }
}

// Each suite is run once for each filter code version that EveryFilterCode covers.
INSTANTIATE_FOR_EVERY_FILTER_CODE(ScalingReference);
INSTANTIATE_FOR_EVERY_FILTER_CODE(ScalingEdgeCases);
INSTANTIATE_FOR_EVERY_FILTER_CODE(ScalingAntiAlias);
INSTANTIATE_FOR_EVERY_FILTER_CODE(ScalingModes);
} // namespace
