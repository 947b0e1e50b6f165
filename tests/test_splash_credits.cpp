// Splash screen and credits roll: how each one ends, the logo's and the mascot's motion, and
// the roll's lines and layering.
#include "screen_test.h"
#include "frontend/menu.h"
#include "frontend/opensourcescreen.h"
#include "frontend/splash.h"
#include "game/main.h"
#include "platform/control.h"
#include "platform/script.h"
#include "platform/sound.h"
#include "resources/init.h"
#include "video/gfx.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

class FrontScreen : public testsupport::ScreenTest {
  protected:
    void play(const std::string& script, int limit) {
        ASSERT_TRUE(script_load_text(script.c_str())) << script_error();
        script_set_frame_limit(limit);
    }
};

SDL_Surface* filled(int w, int h, Uint8 r, Uint8 g, Uint8 b) {
    SDL_Surface* s = SDL_CreateRGBSurface(0, w, h, 16, 0xF800, 0x07E0, 0x001F, 0);
    SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, r, g, b));
    return s;
}

Uint16 pixel(SDL_Surface* s, int x, int y) {
    return static_cast<Uint16*>(s->pixels)[y * s->pitch / 2 + x];
}

// A 4-channel "M.K." module of one empty pattern: enough for the mixer to load it.
std::vector<unsigned char> empty_module() {
    std::vector<unsigned char> mod(1084 + 1024, 0);
    memcpy(mod.data(), "empty", 5);
    mod[950] = 1;   // song length
    mod[951] = 127; // restart
    memcpy(mod.data() + 1080, "M.K.", 4);
    return mod;
}

} // namespace

// --- splash --------------------------------------------------------------------------------
// Without the archive both pictures are missing: the logo is 0 pixels wide, rests at x = 160
// and arrives after (360 - 160) / 4 = 50 frames.

TEST_F(FrontScreen, SplashEndings) {
    struct Case {
        const char* what;
        std::string script;
        int frames, quit, j;
    } cases[] = {
        {"START while the logo slides in does nothing", "10 press return\n49 press return\n", 300,
         1, 160},
        {"START after it arrived ends at once", "10 press return\n50 press return\n", 51, 0, 160},
        {"SELECT by joystick after it arrived", "60 joy down 9\n", 61, 0, 160},
        {"a quit ends at once", "5 quit\n", 6, 1, 340},
        {"without the tune nothing else ends it", "", 300, 1, 160},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        play(c.script, 299);
        start_screen();
        EXPECT_EQ(script_frame(), c.frames);
        EXPECT_EQ(quit_vorn, c.quit);
        EXPECT_EQ(j, c.j);
        EXPECT_EQ(kz_zibo, nullptr);
        EXPECT_EQ(kz_logo, nullptr);
        TearDown();
    }
}

TEST_F(FrontScreen, SplashEndsWhenTheTuneIsOver) {
    // With the music volume at 0 the tune never plays, so it is over as soon as the logo is in.
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0);
    if (Mix_OpenAudio(22050, AUDIO_S16LSB, 2, 2048) != 0) GTEST_SKIP() << Mix_GetError();
    std::vector<unsigned char> mod = empty_module();
    SDL_RWops* rw = SDL_RWFromConstMem(mod.data(), (int)mod.size());
    music[0] = Mix_LoadMUS_RW(rw);
    if (!music[0]) {
        SDL_FreeRW(rw);
        Mix_CloseAudio();
        GTEST_SKIP() << "the mixer cannot load a module here: " << Mix_GetError();
    }
    int volume = music_volume;
    music_volume = 0;
    play("", 299);
    start_screen();
    EXPECT_EQ(script_frame(), 51); // the frame after the logo's arrival
    EXPECT_EQ(quit_vorn, 0);
    music_volume = volume;
    Mix_FreeMusic(music[0]);
    music[0] = nullptr;
    SDL_FreeRW(rw);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

TEST_F(FrontScreen, LogoSlidesToItsRestAndStops) {
    struct Case {
        int width, frames_to_rest, rest;
    } cases[] = {
        {320, 90, 0},   // rests at x = 0 after 90 frames
        {200, 75, 60},  // a multiple of 8 arrives exactly
        {100, 63, 108}, // (320 - 100) / 2 = 110 is missed: it stops 2 pixels to the left
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        kz_logo = filled(c.width, 20, 255, 255, 255);
        kz_zibo = nullptr;
        SDL_FillRect(screen, nullptr, 0);
        j = 360;
        dj = 0;
        gx = gy = 0;
        int frames = 0;
        while (j > (320 - c.width) / 2 && frames < 200) {
            ziboRender(screen);
            frames++;
        }
        EXPECT_EQ(frames, c.frames_to_rest);
        EXPECT_EQ(j, c.rest);
        for (int k = 0; k < 5; k++)
            ziboRender(screen);
        EXPECT_EQ(j, c.rest);
        // Drawn with its bottom edge on y = 180; nothing is left where it came from.
        ASSERT_EQ(SDL_LockSurface(screen), 0);
        EXPECT_NE(pixel(screen, c.rest, 179), 0);
        EXPECT_EQ(pixel(screen, c.rest, 180), 0);
        if (c.rest + c.width < 320) {
            EXPECT_EQ(pixel(screen, c.rest + c.width, 170), 0);
        }
        SDL_UnlockSurface(screen);
        SDL_FreeSurface(kz_logo);
        kz_logo = nullptr;
    }
}

TEST_F(FrontScreen, MascotCirclesAboveTheCentre) {
    kz_zibo = filled(32, 24, 255, 255, 0);
    kz_logo = nullptr;
    SDL_FillRect(screen, nullptr, 0);
    j = 360;
    gx = gy = 0;
    for (int step : {0, 2, 64, 100, 256, 510}) {
        dj = step;
        ziboRender(screen);
        EXPECT_EQ(gx, (tcos[step & 511] >> 7) - 16 + 160) << step;
        EXPECT_EQ(gy, (tsin[(3 * step) & 511] >> 7) - 12 + 100) << step;
        EXPECT_LE(std::abs(gx + 16 - 160), 8);
        EXPECT_LE(std::abs(gy + 12 - 100), 8);
    }
    dj = 0;
    ziboRender(screen);
    EXPECT_EQ(gx, 152);
    EXPECT_EQ(gy, 88);
    // Only the last place shows the mascot: the previous one was erased.
    dj = 128; // x = 160 - 16 + 0, y = 100 - 12 + (tsin[384] >> 7) = 80
    ziboRender(screen);
    ASSERT_EQ(SDL_LockSurface(screen), 0);
    EXPECT_NE(pixel(screen, 144, 80), 0);
    EXPECT_EQ(pixel(screen, 152 + 31, 88 + 23), 0);
    SDL_UnlockSurface(screen);
    SDL_FreeSurface(kz_zibo);
    kz_zibo = nullptr;
}

// --- credits -------------------------------------------------------------------------------

TEST(CreditLines, HeadingsNamesAndCharacterSet) {
    const char* const headings[] = {"CODE:~",   "GRAPHICS:~", "FONTS:~", "MUSIC AND SOUND:~",
                                    "LEVELS:~", "TOOLS:~"};
    const int heading_lines[] = {0, 6, 10, 13, 16, 18};
    for (int h = 0; h < 6; h++) {
        EXPECT_TRUE(credit_is_heading(heading_lines[h])) << h;
        EXPECT_STREQ(credit_text(heading_lines[h]), headings[h]);
    }
    int headings_seen = 0;
    std::string names;
    const std::string small_font = "abcdefghijklmnopqrstuvwxyz0123456789 ,.-:!+%*()";
    for (int k = 0; k < CREDIT_LINES; k++) {
        std::string t = credit_text(k);
        ASSERT_GE(t.size(), 2u);
        EXPECT_EQ(t.find('~'), t.size() - 1) << t;
        if (credit_is_heading(k)) {
            headings_seen++;
            EXPECT_LE(8 + 16 * (t.size() - 1), 320u) << t; // medium font fits from x = 8
            continue;
        }
        EXPECT_LE(t.size() - 1, 39u) << t; // fits the screen from x = 8
        for (char c : t.substr(0, t.size() - 1))
            EXPECT_NE(small_font.find(c), std::string::npos) << t;
        // one name a line, not two joined
        EXPECT_EQ(t.find(" and "), std::string::npos) << t;
        EXPECT_EQ(t.find(" - "), std::string::npos) << t;
        names += t;
    }
    EXPECT_EQ(headings_seen, 6);
    // Every library the game links and every font its pictures are drawn from is named; no
    // tool is credited that made nothing of it.
    for (const char* must : {"sdl 1.2", "sdl-mixer", "libmikmod", "zlib", "freetype", "dejavu",
                             "lat15-vga8", "the vorn team"})
        EXPECT_NE(names.find(must), std::string::npos) << must;
    for (const char* wrong : {"sox", "imagemagick", "unknown"})
        EXPECT_EQ(names.find(wrong), std::string::npos) << wrong;
    EXPECT_EQ(credit_text(CREDIT_LINES), nullptr);
}

TEST_F(FrontScreen, CreditsEndings) {
    struct Case {
        const char* what;
        const char* script;
        int frames, quit;
    } cases[] = {
        {"left alone it runs out after 345 frames", "", 345, 0},
        {"UP cuts it short", "10 press up\n", 11, 0},
        {"SELECT cuts it short", "20 press space\n", 21, 0},
        {"START cuts it short", "0 press return\n", 1, 0},
        {"joystick START", "30 joy down 13\n", 31, 0},
        {"DOWN, LEFT, RIGHT, PAUSE and touches do not",
         "10 press down\n12 press left\n14 press right\n16 press escape\n18 click 100 150\n", 345,
         0},
        {"a quit ends it after the frame", "40 quit\n", 41, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        play(c.script, 1000);
        show_opensource();
        EXPECT_EQ(script_frame(), c.frames);
        EXPECT_EQ(quit_vorn, c.quit);
        TearDown();
    }
}

TEST_F(FrontScreen, CreditTextStaysBelowTheUpperPicture) {
    // A blue title picture and all-white fonts: no white may reach rows 0..107.
    SDL_Surface* saved[3] = {vornmenu, font_small, font_medium};
    vornmenu = filled(320, 240, 0, 0, 255);
    font_small = filled(8 * 50, 8, 255, 255, 255);
    font_medium = filled(16, 16 * 96, 255, 255, 255);
    const Uint16 blue = (Uint16)SDL_MapRGB(screen->format, 0, 0, 255);
    const Uint16 white = (Uint16)SDL_MapRGB(screen->format, 255, 255, 255);
    for (int frames : {1, 60, 120, 200, 344}) {
        SCOPED_TRACE(frames);
        play(std::to_string(frames - 1) + " press return\n", 1000);
        show_opensource();
        script_reset();
        ASSERT_EQ(SDL_LockSurface(screen), 0);
        int white_below = 0;
        for (int y = 0; y < 240; y++) {
            for (int x = 0; x < 320; x++) {
                Uint16 p = pixel(screen, x, y);
                if (y < 108) {
                    ASSERT_EQ(p, blue) << x << "," << y;
                } else if (p == white) {
                    white_below++;
                }
            }
        }
        SDL_UnlockSurface(screen);
        if (frames < 300) {
            EXPECT_GT(white_below, 0); // some text is still in view
        }
    }
    SDL_FreeSurface(vornmenu);
    SDL_FreeSurface(font_small);
    SDL_FreeSurface(font_medium);
    vornmenu = saved[0];
    font_small = saved[1];
    font_medium = saved[2];
}
