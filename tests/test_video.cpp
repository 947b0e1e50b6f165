// The display shapes (direct and scaling), the blit with its clipping and 16-bit coordinates,
// and presentation through the scaling filters.
#include "game/main.h"
#include "platform/script.h"
#include "video/gfx.h"

#include <gtest/gtest.h>

#include <cstdlib>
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

} // namespace
