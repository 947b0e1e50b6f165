// Start-up and pictures: a small gfx archive built here, the graphic themes (0, 1, 2, -1 and
// an out-of-range value), colour keys, member names of picture paths, the default high-score
// table, the window caption, release at exit, and a video system that cannot start.
#include "frontend/highscores.h"
#include "game/main.h"
#include "platform/script.h"
#include "resources/init.h"
#include "resources/winzda.h"
#include "test_support.h"
#include "video/gfx.h"
#include "zdawriter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// The bytes of a w x h 16-bit BMP filled with one colour.
std::vector<unsigned char> bmp(int w, int h, Uint8 r, Uint8 g, Uint8 b) {
    SDL_Surface* s = SDL_CreateRGBSurface(0, w, h, 16, 0xF800, 0x07E0, 0x001F, 0);
    SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, r, g, b));
    std::vector<unsigned char> buf(64 + w * h * 4);
    SDL_RWops* rw = SDL_RWFromMem(buf.data(), static_cast<int>(buf.size()));
    SDL_SaveBMP_RW(s, rw, 0);
    buf.resize(static_cast<size_t>(SDL_RWtell(rw)));
    SDL_RWclose(rw);
    SDL_FreeSurface(s);
    return buf;
}

class Assets : public ::testing::Test {
  protected:
    void SetUp() override {
        script_reset();
        std::vector<ZdaMember> m;
        const char* plain[] = {"icon.bmp",         "vorn-tiles-1.bmp",  "vorn-tiles-2.bmp",
                               "vorn-tiles-0.bmp", "vorn-texturen.bmp", "fontbig.bmp",
                               "fontsmall.bmp",    "fontmedium.bmp",    "vorn-anim.bmp",
                               "trans16x16.bmp",   "scrbrd.bmp"};
        int n = 1;
        for (const char* name : plain)
            m.push_back({name, bmp(8 * n++, 8, 10, 20, 30)});
        // Themed pictures: the width tells the theme (10 base, 20 for "2", 30 for "3").
        const char* themed[] = {"vorn-gameover", "vorn-letsgo", "vorn-title", "vorn-paused",
                                "vorn-top"};
        for (const char* base : themed) {
            m.push_back({std::string(base) + ".bmp", bmp(10, 4, 200, 0, 0)});
            m.push_back({std::string(base) + "2.bmp", bmp(20, 4, 0, 200, 0)});
            m.push_back({std::string(base) + "3.bmp", bmp(30, 4, 0, 0, 200)});
        }
        // Themed fonts and password boxes for some themes only (the width tells which): the
        // others fall back to the base ones (fontbig.bmp 48 wide, fontsmall.bmp 56,
        // fontmedium.bmp 64, scrbrd.bmp 88).
        m.push_back({"fontbig2.bmp", bmp(100, 8, 0, 200, 0)});
        m.push_back({"fontmedium2.bmp", bmp(110, 8, 0, 200, 0)});
        m.push_back({"fontbig3.bmp", bmp(120, 8, 0, 0, 200)});
        m.push_back({"scrbrd2.bmp", bmp(130, 8, 0, 200, 0)}); // the password box of theme 1
        m.push_back({"fontsmall3.bmp", bmp(140, 8, 0, 0, 200)});
        std::filesystem::create_directories(dir.file("data"));
        testsupport::write_bytes(dir.file("data/gfx.zda"), zda_build(m));
        cd = new testsupport::ChangeDir(dir.path());
        openArchives();
        gfx_scheme = 0;
    }
    void TearDown() override {
        freestuff(); // also ends SDL
        closeArchives();
        gfx_scheme = 0;
        script_reset();
        delete cd;
    }
    testsupport::TempDir dir;
    testsupport::ChangeDir* cd = nullptr;
};

bool keyed_magenta(SDL_Surface* s) {
    return s && (s->flags & SDL_SRCCOLORKEY) &&
           s->format->colorkey == SDL_MapRGB(s->format, 255, 0, 255);
}

// SDL marks RLE as wanted, and as done once the first blit has encoded it.
bool run_length_encoded(SDL_Surface* s) {
    return s && (s->flags & (SDL_RLEACCELOK | SDL_RLEACCEL));
}

TEST_F(Assets, ThemesPickTheirPictures) {
    struct Case {
        int scheme;
        int width;                   // 0: no such set in the archive, the five pictures stay null
        int small, big, medium, box; // widths of the fonts and the password box: themed, or
                                     // the base ones when the theme has none
    };
    // A scheme above 2 (only a hand-edited configuration holds one) asks for "vorn-title4.bmp"
    // and so on, which the archive does not have; its texts still print in the base fonts.
    const Case cases[] = {
        {0, 10, 56, 48, 64, 88},  {1, 20, 56, 100, 110, 130}, {2, 30, 140, 120, 64, 88},
        {-1, 10, 56, 48, 64, 88}, {-7, 10, 56, 48, 64, 88},   {3, 0, 56, 48, 64, 88},
        {99, 0, 56, 48, 64, 88},  {1, 20, 56, 100, 110, 130}, {0, 10, 56, 48, 64, 88}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scheme);
        gfx_scheme = c.scheme;
        load_newtheme();
        EXPECT_EQ(gfx_scheme, c.scheme); // the setting itself is left alone
        const struct {
            SDL_Surface* font;
            int width;
        } fonts[] = {{font_small, c.small}, {font_large, c.big}, {font_medium, c.medium}};
        for (const auto& f : fonts) {
            ASSERT_NE(f.font, nullptr);
            EXPECT_EQ(f.font->w, f.width);
            EXPECT_TRUE(keyed_magenta(f.font));
            EXPECT_FALSE(run_length_encoded(f.font)); // cut into cells
        }
        // The box is drawn whole.
        ASSERT_NE(scoreboard, nullptr);
        EXPECT_EQ(scoreboard->w, c.box);
        EXPECT_TRUE(keyed_magenta(scoreboard));
        EXPECT_TRUE(run_length_encoded(scoreboard));
        SDL_Surface* themed[] = {gameover, letsgo, vornmenu, paused, top};
        if (c.width == 0) {
            for (SDL_Surface* s : themed)
                EXPECT_EQ(s, nullptr);
            continue;
        }
        for (SDL_Surface* s : themed) {
            ASSERT_NE(s, nullptr);
            EXPECT_EQ(s->w, c.width);
        }
        EXPECT_TRUE(keyed_magenta(top));
        EXPECT_TRUE(run_length_encoded(top));
        for (SDL_Surface* s : {gameover, letsgo, vornmenu, paused})
            EXPECT_EQ(s->flags & SDL_SRCCOLORKEY, 0u);
    }
    EXPECT_STREQ(tmp_string, "gfx/vorn-top.bmp"); // paths are composed in the shared buffer
}

TEST_F(Assets, PictureMemberNames) {
    struct Case {
        const char* path;
        bool found;
    };
    const Case cases[] = {
        {"gfx/fontbig.bmp", true},  {"fontbig.bmp", true},      {"x\\fontbig.bmp", true},
        {"a/b/fontbig.bmp", false}, {"gfx/missing.bmp", false}, {"", false},
    };
    for (const Case& c : cases) {
        SDL_Surface* s = VORN_LoadBMP(c.path);
        EXPECT_EQ(s != nullptr, c.found) << c.path;
        if (s) {
            EXPECT_EQ(s->w, 48); // fontbig.bmp is the sixth plain picture
            SDL_FreeSurface(s);
        }
    }
}

TEST_F(Assets, StartUpLoadsEverything) {
    ASSERT_TRUE(script_load_text("")); // a fixed seed: the default table repeats
    ASSERT_EQ(init_vorn(), 0);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(fscreen, nullptr);
    char* title = nullptr;
    char* icon_title = nullptr;
    SDL_WM_GetCaption(&title, &icon_title);
    EXPECT_STREQ(title, "Vorn v" VORN_VERSION); // project(VERSION) in CMakeLists.txt
    EXPECT_STREQ(icon_title, "vornicon");

    // Pictures drawn whole are run-length encoded; sheets cut into cells are not, since SDL
    // would walk the encoded rows up to the cell on every blit.
    SDL_Surface* drawn_whole[] = {icon, top, raster, scoreboard};
    for (SDL_Surface* s : drawn_whole) {
        EXPECT_TRUE(keyed_magenta(s));
        EXPECT_TRUE(run_length_encoded(s));
    }
    SDL_Surface* cut_into_cells[] = {tiles1,     tiles2,      classic_tiles, font_large,
                                     font_small, font_medium, anim};
    for (SDL_Surface* s : cut_into_cells) {
        EXPECT_TRUE(keyed_magenta(s));
        EXPECT_FALSE(run_length_encoded(s));
    }
    SDL_Surface* unkeyed[] = {tiles_back, vornmenu, paused, gameover, letsgo};
    for (SDL_Surface* s : unkeyed) {
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->flags & SDL_SRCCOLORKEY, 0u);
    }
    EXPECT_EQ(tiles, tiles1);
    EXPECT_EQ(tiles1->w, 16);
    EXPECT_EQ(font_small->w, 56);
    ASSERT_NE(tiles_backcurrent, nullptr);
    EXPECT_EQ(tiles_backcurrent->w, 32);
    EXPECT_EQ(tiles_backcurrent->h, 32);
    EXPECT_EQ(tiles_backcurrent->format->BitsPerPixel, screen->format->BitsPerPixel);
    EXPECT_EQ(tiles_backcurrent->format->Rmask, screen->format->Rmask);

    // The default high-score table: six falling scores in their ranges, known names.
    std::vector<int> first(high_scores, high_scores + 6);
    for (int i = 0; i < 6; ++i) {
        EXPECT_LE(high_scores[i], 569 - 100 * i);
        EXPECT_GE(high_scores[i], 506 - 100 * i);
        if (i > 0) {
            EXPECT_LT(high_scores[i], high_scores[i - 1]);
        }
        bool known = false;
        for (const char* n : score_names)
            known = known || strcmp(n, high_names[i]) == 0;
        EXPECT_TRUE(known) << high_names[i];
    }
    // Each entry draws its score's random number first, then its name's.
    srand(vorn_random_seed());
    for (int i = 0; i < 6; ++i) {
        const int score = 569 - 100 * i - (rand() & 63);
        const char* name = score_names[rand() & 7];
        EXPECT_EQ(high_scores[i], score) << i;
        EXPECT_STREQ(high_names[i], name) << i;
    }
    freestuff();
    for (SDL_Surface* s :
         {tiles1, tiles2, classic_tiles, tiles, tiles_back, tiles_backcurrent, top, font_small,
          font_medium, font_large, anim, vornmenu, gameover, letsgo, paused, scoreboard, raster})
        EXPECT_EQ(s, nullptr);
    EXPECT_EQ(SDL_WasInit(SDL_INIT_EVERYTHING), 0u);

    // The same seed gives the same table.
    ASSERT_TRUE(script_load_text(""));
    ASSERT_EQ(init_vorn(), 0);
    EXPECT_EQ(std::vector<int>(high_scores, high_scores + 6), first);
}

TEST_F(Assets, ScalingShapeAtStartAndRelease) {
    zoom = 1;
    ASSERT_EQ(init_vorn(), 0);
    ASSERT_NE(fscreen, nullptr);
    EXPECT_NE(screen, fscreen);
    EXPECT_EQ(tiles_backcurrent->format->BitsPerPixel, 16);
    freestuff();
    EXPECT_EQ(screen, nullptr);
    EXPECT_EQ(fscreen, nullptr);
    zoom = 0;
}

TEST_F(Assets, NoVideoReportsFailure) {
    const char* old = getenv("SDL_VIDEODRIVER");
    std::string saved = old ? old : "";
    setenv("SDL_VIDEODRIVER", "no-such-driver", 1);
    testing::internal::CaptureStdout();
    int result = init_vorn();
    fflush(stdout);
    std::string out = testing::internal::GetCapturedStdout();
    if (old)
        setenv("SDL_VIDEODRIVER", saved.c_str(), 1);
    else
        unsetenv("SDL_VIDEODRIVER");
    EXPECT_NE(result, 0);
    EXPECT_EQ(out.rfind("SDL Error: ", 0), 0u) << out;
    EXPECT_EQ(screen, nullptr);
    freestuff(); // the orderly end after a failed start is safe
}

} // namespace
