// The display shapes (direct and scaling), the blit with its clipping and 16-bit coordinates,
// and presentation through the scaling filters.
#include "filter_code.h"
#include "game/main.h"
#include "platform/script.h"
#include "video/gfx.h"
#include "video/scaling.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace {

class Video : public ::testing::Test {
  protected:
    void SetUp() override {
        script_reset();
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
        zoom = 0;
        full_screen = 0;
    }
    void TearDown() override {
        if (screen && screen != SDL_GetVideoSurface()) SDL_FreeSurface(screen);
        screen = nullptr;
        fscreen = nullptr;
        zoom = 0;
        display_bits_for_test = 0;
        SDL_Quit();
    }
};

Uint16 pixel(SDL_Surface* s, int x, int y) {
    return *reinterpret_cast<Uint16*>(static_cast<Uint8*>(s->pixels) + y * s->pitch + x * 2);
}

// A 16-bit surface whose pixel (x, y) holds 1 + x + 64 y (never 0), for tracing copies.
SDL_Surface* numbered(int w, int h) {
    SDL_Surface* s = SDL_CreateRGBSurface(0, w, h, 16, 0xF800, 0x07E0, 0x001F, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            *reinterpret_cast<Uint16*>(static_cast<Uint8*>(s->pixels) + y * s->pitch + x * 2) =
                static_cast<Uint16>(1 + x + 64 * y);
    return s;
}

TEST_F(Video, DirectShape) {
    ASSERT_EQ(init_screen(), 0);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(fscreen, nullptr);
    EXPECT_EQ(screen, SDL_GetVideoSurface());
    EXPECT_EQ(screen->w, 320);
    EXPECT_EQ(screen->h, 240);
    EXPECT_EQ(screen->format->BitsPerPixel, 16);
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), 0);
}

TEST_F(Video, SwitchingShapes) {
    zoom = 2;
    ASSERT_EQ(init_screen(), 0);
    ASSERT_NE(fscreen, nullptr);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(fscreen, SDL_GetVideoSurface());
    EXPECT_EQ(fscreen->w, 640);
    EXPECT_EQ(fscreen->h, 480);
    EXPECT_NE(screen, fscreen);
    EXPECT_EQ(screen->w, 320);
    EXPECT_EQ(screen->h, 240);
    EXPECT_EQ(screen->format->BitsPerPixel, fscreen->format->BitsPerPixel);
    EXPECT_EQ(screen->format->Rmask, fscreen->format->Rmask);
    EXPECT_EQ(screen->format->Gmask, fscreen->format->Gmask);
    EXPECT_EQ(screen->format->Bmask, fscreen->format->Bmask);
    EXPECT_EQ(screen->flags & SDL_HWSURFACE, 0u);

    // Twice in a row: a fresh off-screen surface, one live screen (ASan sees any leak).
    ASSERT_EQ(init_screen(), 0);
    EXPECT_NE(screen, fscreen);

    zoom = 0;
    ASSERT_EQ(init_screen(), 0);
    EXPECT_EQ(fscreen, nullptr);
    EXPECT_EQ(screen, SDL_GetVideoSurface());
    EXPECT_EQ(screen->w, 320);
}

TEST_F(Video, ModeTable) {
    struct Case {
        int zoom, full;
        int display_w, display_h;
        bool separate_screen;
    };
    const Case cases[] = {
        {0, 0, 320, 240, false}, {0, 1, 320, 240, false}, {1, 0, 640, 480, true},
        {5, 7, 640, 480, true},  {0, 0, 320, 240, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "zoom " << c.zoom << " full_screen " << c.full);
        zoom = c.zoom;
        full_screen = c.full;
        ASSERT_EQ(init_screen(), 0);
        SDL_Surface* display = SDL_GetVideoSurface();
        ASSERT_NE(display, nullptr);
        EXPECT_EQ(display->w, c.display_w);
        EXPECT_EQ(display->h, c.display_h);
        EXPECT_EQ(display->format->BitsPerPixel, 16);
        // The dummy driver keeps the full-screen request in the display's flags.
        EXPECT_EQ((display->flags & SDL_FULLSCREEN) != 0, c.full != 0);
        EXPECT_EQ(fscreen, c.separate_screen ? display : nullptr);
        EXPECT_EQ(screen != display, c.separate_screen);
        EXPECT_EQ(screen->w, 320);
        EXPECT_EQ(screen->h, 240);
    }
}

TEST_F(Video, AModeThatCannotBeSetEndsTheProgram) {
    // Also when the settings screen asks for a new mode: the screen loops see quit_vorn and
    // return, and the program ends in order instead of running on without a picture.
    const char* old = getenv("SDL_VIDEODRIVER");
    const std::string saved = old ? old : "";
    for (int mode : {0, 2}) {
        SCOPED_TRACE(mode);
        zoom = mode;
        ASSERT_EQ(init_screen(), 0);
        // Video stops under the surfaces: nothing is left for init_screen to free.
        if (fscreen) SDL_FreeSurface(screen);
        screen = fscreen = nullptr;
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        setenv("SDL_VIDEODRIVER", "no-such-driver", 1);
        quit_vorn = 0;
        testing::internal::CaptureStdout();
        const int result = init_screen();
        fflush(stdout);
        const std::string out = testing::internal::GetCapturedStdout();
        if (old)
            setenv("SDL_VIDEODRIVER", saved.c_str(), 1);
        else
            unsetenv("SDL_VIDEODRIVER");
        EXPECT_EQ(result, -1);
        EXPECT_EQ(out.rfind("SDL Error: ", 0), 0u) << out;
        EXPECT_EQ(screen, nullptr);
        EXPECT_EQ(fscreen, nullptr);
        EXPECT_EQ(quit_vorn, 1);
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0);
    }
    quit_vorn = 0;
}

TEST_F(Video, DrawPicClipsAndWrapsCoordinates) {
    ASSERT_EQ(init_screen(), 0);
    SDL_Surface* src = numbered(32, 16);
    struct Case {
        const char* name;
        int dx, dy, dw, dh, sx, sy, sw, sh;
        // expected copies: destination (x, y) <- source (x, y); -1 = untouched
        std::vector<std::vector<int>> probes; // {dst_x, dst_y, src_x, src_y}
    };
    const Case cases[] = {
        {"whole source rectangle despite a small destination size",
         10,
         20,
         1,
         1,
         0,
         0,
         16,
         16,
         {{10, 20, 0, 0}, {25, 35, 15, 15}, {26, 20, -1, -1}, {10, 36, -1, -1}}},
        {"source rectangle past the source's edge copies the inside",
         0,
         0,
         16,
         16,
         24,
         8,
         16,
         16,
         {{0, 0, 24, 8}, {7, 7, 31, 15}, {8, 0, -1, -1}, {0, 8, -1, -1}}},
        {"negative destination x copies the visible columns",
         -5,
         0,
         16,
         16,
         0,
         0,
         16,
         16,
         {{0, 0, 5, 0}, {10, 3, 15, 3}, {11, 0, -1, -1}}},
        {"coordinates above 32767 wrap to negative values",
         65536 + 3,
         65536 + 4,
         16,
         16,
         0,
         0,
         4,
         4,
         {{3, 4, 0, 0}, {6, 7, 3, 3}, {7, 4, -1, -1}}},
        {"32768 + 2 is -32766: nothing visible",
         32768 + 2,
         0,
         16,
         16,
         0,
         0,
         16,
         16,
         {{2, 0, -1, -1}, {0, 0, -1, -1}}},
        {"source x above 32767 wraps too",
         0,
         0,
         16,
         16,
         65536 + 16,
         0,
         4,
         4,
         {{0, 0, 16, 0}, {3, 3, 19, 3}}},
        {"width uses the low 16 bits only",
         0,
         0,
         16,
         16,
         0,
         0,
         65536 + 2,
         1,
         {{0, 0, 0, 0}, {1, 0, 1, 0}, {2, 0, -1, -1}}},
        {"destination past the right edge is clipped",
         318,
         238,
         16,
         16,
         0,
         0,
         16,
         16,
         {{318, 238, 0, 0}, {319, 239, 1, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SDL_FillRect(screen, nullptr, 0);
        EXPECT_EQ(drawPic(screen, c.dx, c.dy, c.dw, c.dh, src, c.sx, c.sy, c.sw, c.sh), 0);
        for (const auto& p : c.probes) {
            Uint16 want = p[2] < 0 ? 0 : static_cast<Uint16>(1 + p[2] + 64 * p[3]);
            EXPECT_EQ(pixel(screen, p[0], p[1]), want) << "at " << p[0] << "," << p[1];
        }
    }
    SDL_FreeSurface(src);
}

TEST_F(Video, DrawPicHonoursTheColourKeyAndNullSurfaces) {
    ASSERT_EQ(init_screen(), 0);
    SDL_Surface* src = numbered(4, 1);
    *static_cast<Uint16*>(src->pixels) = 0xF81F; // magenta in 5-6-5
    SDL_SetColorKey(src, SDL_SRCCOLORKEY | SDL_RLEACCEL, SDL_MapRGB(src->format, 255, 0, 255));
    SDL_FillRect(screen, nullptr, 0x1234);
    EXPECT_EQ(drawPic(screen, 0, 0, 4, 1, src, 0, 0, 4, 1), 0);
    EXPECT_EQ(pixel(screen, 0, 0), 0x1234);
    EXPECT_EQ(pixel(screen, 1, 0), 2);
    EXPECT_EQ(drawPic(screen, 0, 0, 4, 1, nullptr, 0, 0, 4, 1), -1);
    EXPECT_EQ(drawPic(nullptr, 0, 0, 4, 1, src, 0, 0, 4, 1), -1);
    SDL_FreeSurface(src);
}

TEST_F(Video, ScalingShapePresentsTheWholePicture) {
    for (int mode = 1; mode <= 5; ++mode) {
        SCOPED_TRACE(zoom_modes[mode]);
        zoom = mode;
        ASSERT_EQ(init_screen(), 0);
        SDL_FillRect(fscreen, nullptr, 0);
        const Uint32 white = SDL_MapRGB(screen->format, 255, 255, 255);
        SDL_FillRect(screen, nullptr, white);
        GFX_Flip(screen);
        // The four corners of the display show the picture's corners (all filters keep a
        // block's top-left pixel; the far corners show the white frame in every filter).
        EXPECT_EQ(pixel(fscreen, 0, 0), white);
        EXPECT_EQ(pixel(fscreen, 638, 0), white);
        EXPECT_EQ(pixel(fscreen, 0, 476), white);
        EXPECT_EQ(pixel(fscreen, 638, 476), white);
    }
    // A mode number no filter knows still presents a picture.
    zoom = 9;
    ASSERT_EQ(init_screen(), 0);
    SDL_FillRect(screen, nullptr, 0xFFFF);
    GFX_Flip(screen);
    EXPECT_EQ(pixel(fscreen, 639, 479), 0xFFFF);
}

TEST_F(Video, FlipOfADirectScreenAndAMissingScreen) {
    ASSERT_EQ(init_screen(), 0);
    GFX_Flip(screen);
    GFX_Flip(nullptr); // nothing to present, nothing happens
    GFX_Shutdown();
    EXPECT_EQ(zoom_modes[0], std::string("NOT AVAILABLE"));
    EXPECT_EQ(zoom_modes[5], std::string("BLUR"));
}

// ---- a 32-bit display --------------------------------------------------------------------

// A game-like frame: flat areas with edges (which Scale2X rounds) and a band of noise.
void paint_test_frame(SDL_Surface* s) {
    std::mt19937 rng(7);
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x) {
            Uint16 v;
            if (y >= 200)
                v = static_cast<Uint16>(rng());
            else if ((x / 16 + y / 16) % 3 == 0)
                v = 0xF81F;
            else if ((x - y) % 23 == 0)
                v = 0x07E0;
            else
                v = static_cast<Uint16>(0x0841 * ((x / 40 + y / 30) % 31));
            *reinterpret_cast<Uint16*>(static_cast<Uint8*>(s->pixels) + y * s->pitch + x * 2) = v;
        }
}

Uint32 pixel32(SDL_Surface* s, int x, int y) {
    return *reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch + x * 4);
}

// The 32-bit presentation and conversion, for every version of the filters' machine code.
class VideoPresent : public EveryFilterCodeOf<Video> {};
class VideoConversion : public EveryFilterCode {};

TEST_P(VideoPresent, ThirtyTwoBitDisplayShowsWhatSdlsConversionShowed) {
    // On a 32-bit display the game draws into a 16-bit `screen` and presents it converted in
    // its own pass (fused with the filter at 2x). The picture must be exactly what the 16-bit
    // display surface, converted by SDL's blit, showed before.
    for (int mode = 0; mode <= 5; ++mode) {
        SCOPED_TRACE(testing::Message() << "zoom " << mode);
        display_bits_for_test = 32;
        zoom = mode;
        ASSERT_EQ(init_screen(), 0);
        SDL_Surface* display = SDL_GetVideoSurface();
        ASSERT_NE(display, nullptr);
        ASSERT_EQ(display->format->BitsPerPixel, 32);
        EXPECT_EQ(display->w, mode ? 640 : 320);
        EXPECT_EQ(fscreen, mode ? display : nullptr);
        ASSERT_NE(screen, display);
        EXPECT_EQ(screen->format->BitsPerPixel, 16);
        EXPECT_EQ(screen->format->Rmask, 0xF800u);
        EXPECT_EQ(screen->format->Gmask, 0x07E0u);
        EXPECT_EQ(screen->format->Bmask, 0x001Fu);
        paint_test_frame(screen);

        // The old way: the 16-bit picture (filtered at 2x), then SDL's blit to the display.
        SDL_Surface* wide =
            SDL_CreateRGBSurface(0, display->w, display->h, 16, 0xF800, 0x07E0, 0x001F, 0);
        if (mode) {
            fscreen = wide;
            scale_frame(mode);
            fscreen = display;
        } else {
            SDL_BlitSurface(screen, nullptr, wide, nullptr);
        }
        SDL_Surface* expected =
            SDL_CreateRGBSurface(0, display->w, display->h, 32, display->format->Rmask,
                                 display->format->Gmask, display->format->Bmask, 0);
        SDL_BlitSurface(wide, nullptr, expected, nullptr);

        GFX_Flip(screen);
        int differing = 0;
        for (int y = 0; y < display->h; ++y)
            for (int x = 0; x < display->w; ++x)
                if (pixel32(display, x, y) != pixel32(expected, x, y) && differing++ < 3)
                    ADD_FAILURE() << "(" << x << ", " << y << "): " << std::hex
                                  << pixel32(display, x, y) << " instead of "
                                  << pixel32(expected, x, y);
        EXPECT_EQ(differing, 0);
        SDL_FreeSurface(wide);
        SDL_FreeSurface(expected);
    }
}

TEST_F(Video, SixteenBitDisplayKeepsTheDirectShape) {
    // The handheld: `screen` is the display itself at zoom 0, and shares its format at 2x.
    display_bits_for_test = 16;
    for (int mode : {0, 3}) {
        zoom = mode;
        ASSERT_EQ(init_screen(), 0);
        SDL_Surface* display = SDL_GetVideoSurface();
        EXPECT_EQ(display->format->BitsPerPixel, 16);
        EXPECT_EQ(screen == display, mode == 0);
    }
}

TEST_P(VideoConversion, ConvertsEveryPixelValueLikeSdl) {
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0);
    struct Case {
        Uint32 r, g, b;
    };
    // The usual X11 layout and the reversed one some displays use.
    for (const Case& c : {Case{0xFF0000, 0xFF00, 0xFF}, Case{0xFF, 0xFF00, 0xFF0000}}) {
        SDL_Surface* src = SDL_CreateRGBSurface(0, 320, 240, 16, 0xF800, 0x07E0, 0x001F, 0);
        // Every 16-bit value at least once (320 x 240 > 65536).
        for (int i = 0; i < 320 * 240; ++i)
            *reinterpret_cast<Uint16*>(static_cast<Uint8*>(src->pixels) + (i / 320) * src->pitch +
                                       (i % 320) * 2) = static_cast<Uint16>(i);
        SDL_Surface* ours = SDL_CreateRGBSurface(0, 320, 240, 32, c.r, c.g, c.b, 0);
        SDL_Surface* sdls = SDL_CreateRGBSurface(0, 320, 240, 32, c.r, c.g, c.b, 0);
        ASSERT_TRUE(can_convert(src, ours));
        convert_frame(src, ours);
        SDL_BlitSurface(src, nullptr, sdls, nullptr);
        int differing = 0;
        for (int y = 0; y < 240; ++y)
            for (int x = 0; x < 320; ++x)
                differing += pixel32(ours, x, y) != pixel32(sdls, x, y);
        EXPECT_EQ(differing, 0) << std::hex << c.r;
        // A format with alpha, or a 16-bit one, is not converted here.
        SDL_Surface* alpha = SDL_CreateRGBSurface(0, 8, 8, 32, c.r, c.g, c.b, 0xFF000000);
        EXPECT_FALSE(can_convert(src, alpha));
        EXPECT_FALSE(can_convert(src, src));
        SDL_FreeSurface(alpha);
        SDL_FreeSurface(src);
        SDL_FreeSurface(ours);
        SDL_FreeSurface(sdls);
    }
    SDL_Quit();
}

TEST_P(VideoConversion, FiltersWriteTheReversedLayoutLikeSdl) {
    // The filters' general 32-bit writer (any channel order), against SDL's conversion of the
    // filter's 16-bit picture.
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0);
    screen = SDL_CreateRGBSurface(0, 320, 240, 16, 0xF800, 0x07E0, 0x001F, 0);
    paint_test_frame(screen);
    SDL_Surface* narrow = SDL_CreateRGBSurface(0, 640, 480, 16, 0xF800, 0x07E0, 0x001F, 0);
    SDL_Surface* expected = SDL_CreateRGBSurface(0, 640, 480, 32, 0xFF, 0xFF00, 0xFF0000, 0);
    SDL_Surface* ours = SDL_CreateRGBSurface(0, 640, 480, 32, 0xFF, 0xFF00, 0xFF0000, 0);
    for (int mode = 1; mode <= 5; ++mode) {
        SCOPED_TRACE(mode);
        fscreen = narrow;
        scale_frame(mode);
        SDL_BlitSurface(narrow, nullptr, expected, nullptr);
        fscreen = ours;
        scale_frame(mode);
        int differing = 0;
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x)
                differing += pixel32(ours, x, y) != pixel32(expected, x, y);
        EXPECT_EQ(differing, 0);
    }
    fscreen = nullptr;
    SDL_FreeSurface(screen);
    screen = nullptr;
    SDL_FreeSurface(narrow);
    SDL_FreeSurface(expected);
    SDL_FreeSurface(ours);
    SDL_Quit();
}

TEST_P(VideoConversion, FiltersWriteAnySizePitchAndSourceFormatLikeSdl) {
    // The 32-bit writers at sizes other than the full screen (the row loops then run with a
    // count known only at run time), into rows padded past the picture, and from a 5-5-5
    // source whose top bit is no colour: two source pixels that differ only there are one
    // display colour, but the filters still tell them apart as they do at 16 bits. Each
    // against SDL's conversion of the filter's 16-bit picture; the padding stays untouched.
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0);
    struct Masks {
        Uint32 r, g, b;
    };
    const Masks m565{0xF800, 0x07E0, 0x001F}, m555{0x7C00, 0x03E0, 0x001F};
    const Masks usual{0xFF0000, 0xFF00, 0xFF}, reversed{0xFF, 0xFF00, 0xFF0000};
    struct Case {
        const char* name;
        int w, h;     // source size
        Masks src;    // source format
        Masks dst;    // display format
        int pad;      // pixels of padding at the end of each display row
        bool top_bit; // paint pixels that differ only in the top (no colour) bit
    };
    const Case cases[] = {
        {"full screen, padded rows", 320, 240, m565, usual, 3, false},
        {"odd size", 37, 23, m565, usual, 0, false},
        {"odd size, padded rows", 37, 23, m565, usual, 5, false},
        {"odd size, reversed order", 37, 23, m565, reversed, 1, false},
        {"one pixel", 1, 1, m565, usual, 2, false},
        {"one column", 1, 9, m565, reversed, 0, false},
        {"one row", 11, 1, m565, usual, 0, false},
        {"5-5-5 full screen", 320, 240, m555, usual, 0, true},
        {"5-5-5 odd size", 29, 17, m555, reversed, 2, true},
    };
    constexpr Uint32 kUntouched = 0xA5A5A5A5;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        screen = SDL_CreateRGBSurface(0, c.w, c.h, 16, c.src.r, c.src.g, c.src.b, 0);
        ASSERT_NE(screen, nullptr);
        if (c.top_bit) {
            // Two colours, each with and without the top bit, at random.
            std::mt19937 rng(11);
            const Uint16 colours[4] = {0x1234, 0x9234, 0x5678, 0xD678};
            for (int y = 0; y < c.h; ++y)
                for (int x = 0; x < c.w; ++x)
                    *reinterpret_cast<Uint16*>(static_cast<Uint8*>(screen->pixels) +
                                               y * screen->pitch + x * 2) = colours[rng() & 3];
        } else {
            paint_test_frame(screen);
        }
        const int dw = 2 * c.w, dh = 2 * c.h, pitch = (dw + c.pad) * 4;
        SDL_Surface* narrow = SDL_CreateRGBSurface(0, dw, dh, 16, c.src.r, c.src.g, c.src.b, 0);
        SDL_Surface* expected = SDL_CreateRGBSurface(0, dw, dh, 32, c.dst.r, c.dst.g, c.dst.b, 0);
        std::vector<Uint32> rows(static_cast<size_t>(pitch / 4) * dh);
        SDL_Surface* ours =
            SDL_CreateRGBSurfaceFrom(rows.data(), dw, dh, 32, pitch, c.dst.r, c.dst.g, c.dst.b, 0);
        ASSERT_TRUE(narrow && expected && ours);
        for (int mode = 1; mode <= 5; ++mode) {
            SCOPED_TRACE(zoom_modes[mode]);
            fscreen = narrow;
            scale_frame(mode);
            SDL_BlitSurface(narrow, nullptr, expected, nullptr);
            std::fill(rows.begin(), rows.end(), kUntouched);
            fscreen = ours;
            scale_frame(mode);
            int differing = 0, padding_written = 0;
            for (int y = 0; y < dh; ++y) {
                for (int x = 0; x < dw; ++x)
                    if (pixel32(ours, x, y) != pixel32(expected, x, y) && differing++ < 3)
                        ADD_FAILURE()
                            << "(" << x << ", " << y << "): " << std::hex << pixel32(ours, x, y)
                            << " instead of " << pixel32(expected, x, y);
                for (int x = dw; x < dw + c.pad; ++x)
                    padding_written += rows[static_cast<size_t>(y) * (pitch / 4) + x] != kUntouched;
            }
            EXPECT_EQ(differing, 0);
            EXPECT_EQ(padding_written, 0);
        }
        fscreen = nullptr;
        SDL_FreeSurface(ours);
        SDL_FreeSurface(expected);
        SDL_FreeSurface(narrow);
        SDL_FreeSurface(screen);
        screen = nullptr;
    }
    SDL_Quit();
}

INSTANTIATE_FOR_EVERY_FILTER_CODE(VideoPresent);
INSTANTIATE_FOR_EVERY_FILTER_CODE(VideoConversion);
} // namespace
