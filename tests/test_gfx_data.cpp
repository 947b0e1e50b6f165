// The pictures of data/gfx.zda, loaded the way the game loads them (VORN_LoadBMP), checked for
// the sizes their users draw from and for content faults that would show on screen.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "resources/init.h"
#include "resources/winzda.h"
#include "test_support.h"
#include "zdawriter.h"

namespace {

constexpr uint16_t KEY = 0xF81F; // magenta in 5-6-5

struct Pic {
    SDL_Surface* s = nullptr;
    explicit Pic(const std::string& name) { s = VORN_LoadBMP(("gfx/" + name).c_str()); }
    ~Pic() {
        if (s) SDL_FreeSurface(s);
    }
    Pic(const Pic&) = delete;
    Pic& operator=(const Pic&) = delete;
    int w() const { return s->w; }
    int h() const { return s->h; }
    uint16_t at(int x, int y) const {
        return *(const uint16_t*)((const uint8_t*)s->pixels + y * s->pitch + x * 2);
    }
    // Counts over a rectangle.
    int keyed(int x0, int y0, int w, int h) const {
        int n = 0;
        for (int y = y0; y < y0 + h; ++y)
            for (int x = x0; x < x0 + w; ++x)
                n += at(x, y) == KEY;
        return n;
    }
    int colours(int x0, int y0, int w, int h) const {
        std::set<uint16_t> c;
        for (int y = y0; y < y0 + h; ++y)
            for (int x = x0; x < x0 + w; ++x)
                if (at(x, y) != KEY) c.insert(at(x, y));
        return (int)c.size();
    }
    // Mean luminance (0..255) of the opaque pixels of a rectangle.
    double luma(int x0, int y0, int w, int h) const {
        double sum = 0;
        int n = 0;
        for (int y = y0; y < y0 + h; ++y)
            for (int x = x0; x < x0 + w; ++x) {
                uint16_t v = at(x, y);
                if (v == KEY) continue;
                sum += 0.299 * ((v >> 11) * 255 / 31) + 0.587 * (((v >> 5) & 63) * 255 / 63) +
                       0.114 * ((v & 31) * 255 / 31);
                ++n;
            }
        return n ? sum / n : 0;
    }
    bool same_cells(int ax, int ay, int bx, int by, int size) const {
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
                if (at(ax + x, ay + y) != at(bx + x, by + y)) return false;
        return true;
    }
};

class GfxData : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        dir_ = new testsupport::ChangeDir(VORN_GAME_DIR);
        openArchives();
    }
    static void TearDownTestSuite() {
        closeArchives();
        delete dir_;
        dir_ = nullptr;
    }
    static testsupport::ChangeDir* dir_;
};
testsupport::ChangeDir* GfxData::dir_ = nullptr;

struct Size {
    const char* name;
    int min_w, min_h; // at least
    bool exact;       // exactly min_w x min_h
};

const Size SIZES[] = {
    {"icon.bmp", 16, 16, false},
    {"vorn-tiles-1.bmp", 144, 64, false},
    {"vorn-tiles-2.bmp", 144, 64, false},
    {"vorn-tiles-0.bmp", 144, 64, false},
    {"vorn-texturen.bmp", 528, 64, false},
    {"vorn-top.bmp", 320, 48, true},
    {"vorn-top2.bmp", 320, 48, true},
    {"vorn-top3.bmp", 320, 48, true},
    {"fontsmall.bmp", 400, 8, false},
    {"fontsmall2.bmp", 400, 8, false},
    {"fontsmall3.bmp", 400, 8, false},
    {"fontmedium.bmp", 16, 16 * 95, false},
    {"fontbig.bmp", 32, 32 * 95, false},
    {"fontmedium2.bmp", 16, 16 * 95, false},
    {"fontmedium3.bmp", 16, 16 * 95, false},
    {"fontbig2.bmp", 32, 32 * 95, false},
    {"fontbig3.bmp", 32, 32 * 95, false},
    {"vorn-anim.bmp", 64, 16, false},
    {"trans16x16.bmp", 16, 16, true},
    {"scrbrd.bmp", 104, 24, true},
    {"scrbrd2.bmp", 104, 24, true},
    {"scrbrd3.bmp", 104, 24, true},
    {"kz-zibo.bmp", 8, 8, false},
    {"kz-logo.bmp", 8, 8, false},
    {"vorn-title.bmp", 320, 240, true},
    {"vorn-title2.bmp", 320, 240, true},
    {"vorn-title3.bmp", 320, 240, true},
    {"vorn-paused.bmp", 320, 240, true},
    {"vorn-paused2.bmp", 320, 240, true},
    {"vorn-paused3.bmp", 320, 240, true},
    {"vorn-gameover.bmp", 320, 240, true},
    {"vorn-gameover2.bmp", 320, 240, true},
    {"vorn-gameover3.bmp", 320, 240, true},
    {"vorn-letsgo.bmp", 320, 240, true},
    {"vorn-letsgo2.bmp", 320, 240, true},
    {"vorn-letsgo3.bmp", 320, 240, true},
};

TEST_F(GfxData, EveryMemberLoadsIn565WithTheSizeItsUsersNeed) {
    for (const Size& m : SIZES) {
        SCOPED_TRACE(m.name);
        Pic p(m.name);
        ASSERT_NE(p.s, nullptr) << "VORN_LoadBMP failed";
        EXPECT_EQ(p.s->format->BitsPerPixel, 16);
        EXPECT_EQ(p.s->format->Rmask, 0xF800u);
        EXPECT_EQ(p.s->format->Gmask, 0x07E0u);
        EXPECT_EQ(p.s->format->Bmask, 0x001Fu);
        if (m.exact) {
            EXPECT_EQ(p.w(), m.min_w);
            EXPECT_EQ(p.h(), m.min_h);
        } else {
            EXPECT_GE(p.w(), m.min_w);
            EXPECT_GE(p.h(), m.min_h);
        }
        const int keyed = p.keyed(0, 0, p.w(), p.h()) > 0 ? 1 : 0;
        EXPECT_GT(p.colours(0, 0, p.w(), p.h()) + keyed, 1) << "a picture of one colour";
    }
}

TEST_F(GfxData, LoadsWithAndWithoutDirectoryAlike) {
    SDL_Surface* a = VORN_LoadBMP("gfx/fontbig.bmp");
    SDL_Surface* b = VORN_LoadBMP("fontbig.bmp");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(a->h, b->h);
    SDL_FreeSurface(a);
    SDL_FreeSurface(b);
    EXPECT_EQ(VORN_LoadBMP("gfx/no-such-picture.bmp"), nullptr);
}

// A picture whose header gives no pixels (a width or height of 0 or below) counts as missing:
// SDL makes an empty surface of it, and the first blit of the title read past its end.
TEST(DamagedPicture, AHeaderWithoutPixelsIsAMissingPicture) {
    const std::vector<ZdaMember> real =
        zda_parse(testsupport::read_bytes(VORN_GAME_DIR "/data/gfx.zda"));
    std::vector<unsigned char> title;
    for (const ZdaMember& m : real)
        if (m.name == "vorn-title.bmp") title = m.data;
    ASSERT_GT(title.size(), 54u) << "vorn-title.bmp is not in the built archive";
    const struct {
        const char* what;
        int offset; // 18: width, 22: height (little-endian 32-bit)
        uint32_t value;
    } cases[] = {
        {"height INT_MIN", 22, 0x80000000u},
        {"height 0", 22, 0},
        {"width 0", 18, 0},
        {"width -1", 18, 0xFFFFFFFFu},
        {"width INT_MIN", 18, 0x80000000u},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<unsigned char> bmp = title;
        for (int b = 0; b < 4; ++b)
            bmp[c.offset + b] = (unsigned char)(c.value >> (8 * b));
        testsupport::TempDir dir;
        std::filesystem::create_directories(dir.file("data"));
        testsupport::write_bytes(dir.file("data/gfx.zda"),
                                 zda_build({{"vorn-title.bmp", bmp}, {"intact.bmp", title}}));
        testsupport::ChangeDir cd(dir.path());
        openArchives();
        SDL_Surface* damaged = VORN_LoadBMP("gfx/vorn-title.bmp");
        SDL_Surface* intact = VORN_LoadBMP("gfx/intact.bmp");
        EXPECT_EQ(damaged, nullptr) << "kept a " << (damaged ? damaged->w : 0) << " x "
                                    << (damaged ? damaged->h : 0) << " surface";
        EXPECT_NE(intact, nullptr) << "the undamaged copy must still load";
        SDL_FreeSurface(damaged);
        SDL_FreeSurface(intact);
        closeArchives();
    }
}

TEST_F(GfxData, TileSheetsHaveOpaqueDistinctTilesAndKeyedEffects) {
    const char* sets[] = {"vorn-tiles-1.bmp", "vorn-tiles-2.bmp", "vorn-tiles-0.bmp"};
    for (const char* name : sets) {
        SCOPED_TRACE(name);
        Pic t(name);
        ASSERT_NE(t.s, nullptr);
        // Board tiles are drawn over whatever the last frame left: they must be fully opaque.
        for (int y = 0; y < 32; y += 16)
            for (int x = 0; x < 144; x += 16) {
                SCOPED_TRACE("cell " + std::to_string(x) + "," + std::to_string(y));
                EXPECT_EQ(t.keyed(x, y, 16, 16), 0);
                EXPECT_GE(t.colours(x, y, 16, 16), 3);
            }
        // Every tile code of the board looks different: kinds 1, 3-5 of row 0 and the double
        // frame, push tiles and pad of row 1.
        const int cells[][2] = {{0, 0},  {32, 0},  {48, 0},  {64, 0},  {80, 0},
                                {0, 16}, {16, 16}, {32, 16}, {48, 16}, {80, 16}};
        for (size_t i = 0; i < std::size(cells); ++i)
            for (size_t j = i + 1; j < std::size(cells); ++j)
                EXPECT_FALSE(t.same_cells(cells[i][0], cells[i][1], cells[j][0], cells[j][1], 16))
                    << "cells " << i << " and " << j << " are the same picture";
        // Animations move: neighbouring frames differ.
        for (int f = 0; f < 3; ++f) {
            EXPECT_FALSE(t.same_cells(80 + 16 * f, 0, 96 + 16 * f, 0, 16))
                << "double tile frame " << f;
            EXPECT_FALSE(t.same_cells(80 + 16 * f, 16, 96 + 16 * f, 16, 16))
                << "teleporter frame " << f;
        }
        // Explosion frames 0-7 are keyed shapes; the fire grows first.
        for (int f = 0; f < 8; ++f) {
            EXPECT_GT(t.keyed(16 * f, 32, 16, 16), 0) << "explosion frame " << f;
            EXPECT_LT(t.keyed(16 * f, 32, 16, 16), 256) << "explosion frame " << f;
        }
        EXPECT_GT(t.keyed(0, 32, 16, 16), t.keyed(64, 32, 16, 16));
        // The dissolve crumbles to (almost) nothing.
        int prev = -1;
        for (int f = 0; f < 4; ++f) {
            int k = t.keyed(16 * f, 48, 16, 16);
            EXPECT_GT(k, prev) << "dissolve frame " << f << " must show less than the one before";
            prev = k;
        }
        EXPECT_GT(prev, 200);
    }
    Pic a("vorn-tiles-1.bmp"), b("vorn-tiles-2.bmp"), c("vorn-tiles-0.bmp");
    EXPECT_GT(std::fabs(a.luma(0, 0, 144, 32) - b.luma(0, 0, 144, 32)) +
                  std::fabs(a.luma(0, 0, 16, 16) - b.luma(0, 0, 16, 16)),
              8.0)
        << "the two worlds look alike";
}

TEST_F(GfxData, VoidPatternsAreDarkerThanEveryTile) {
    Pic back("vorn-texturen.bmp");
    ASSERT_NE(back.s, nullptr);
    double darkest_tile = 1e9;
    for (const char* name : {"vorn-tiles-1.bmp", "vorn-tiles-2.bmp", "vorn-tiles-0.bmp"}) {
        Pic t(name);
        ASSERT_NE(t.s, nullptr);
        for (int x : {0, 32, 48, 64, 80})
            darkest_tile = std::min(darkest_tile, t.luma(x, 0, 16, 16));
    }
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 32; ++c) {
            SCOPED_TRACE("pattern column " + std::to_string(c) + " row " + std::to_string(r));
            EXPECT_EQ(back.keyed(c * 16, r * 16, 16, 16), 0);
            EXPECT_GE(back.colours(c * 16, r * 16, 16, 16), 2);
            EXPECT_LT(back.luma(c * 16, r * 16, 16, 16), darkest_tile);
        }
    // The scroll line's backing cell at (512, 0), 16 x 12.
    EXPECT_EQ(back.keyed(512, 0, 16, 12), 0);
    EXPECT_GE(back.colours(512, 0, 16, 12), 2);
}

TEST_F(GfxData, StatusBarsShowTheVoidThroughTheirWindowOnly) {
    for (const char* name : {"vorn-top.bmp", "vorn-top2.bmp", "vorn-top3.bmp"}) {
        SCOPED_TRACE(name);
        Pic top(name);
        ASSERT_NE(top.s, nullptr);
        EXPECT_EQ(top.keyed(128, 32, 192, 16), 192 * 16) << "window x 128-319, y 32-47";
        EXPECT_EQ(top.keyed(0, 0, 320, 32), 0);
        EXPECT_EQ(top.keyed(0, 32, 128, 16), 0);
        // Calm panels behind LEVEL, TIME and the lives: few colours.
        EXPECT_LE(top.colours(144, 6, 80, 8), 2);
        EXPECT_LE(top.colours(240, 6, 64, 8), 2);
        EXPECT_LE(top.colours(144, 16, 160, 14), 3);
    }
}

TEST_F(GfxData, ThemesLookDifferent) {
    for (const char* kind : {"title", "paused", "gameover", "letsgo", "top"}) {
        SCOPED_TRACE(kind);
        Pic t0(std::string("vorn-") + kind + ".bmp"), t1(std::string("vorn-") + kind + "2.bmp"),
            t2(std::string("vorn-") + kind + "3.bmp");
        ASSERT_TRUE(t0.s && t1.s && t2.s);
        const int w = t0.w(), h = t0.h();
        int diff01 = 0, diff02 = 0, diff12 = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                diff01 += t0.at(x, y) != t1.at(x, y);
                diff02 += t0.at(x, y) != t2.at(x, y);
                diff12 += t1.at(x, y) != t2.at(x, y);
            }
        EXPECT_GT(diff01, w * h / 2);
        EXPECT_GT(diff02, w * h / 2);
        EXPECT_GT(diff12, w * h / 2);
    }
}

TEST_F(GfxData, FontCellsFollowTheirLayouts) {
    Pic small("fontsmall.bmp"), medium("fontmedium.bmp"), big("fontbig.bmp");
    ASSERT_TRUE(small.s && medium.s && big.s);
    // Small font: digits, letters and the mapped punctuation all have ink; ':' differs from '.'.
    for (int cell : {0, 1, 9, 10, 22, 35, 36, 37, 38, 39, 40, 41, 42, 43, 47, 48, 49}) {
        SCOPED_TRACE("small cell " + std::to_string(cell));
        EXPECT_LT(small.keyed(cell * 8, 0, 8, 8), 64);
    }
    EXPECT_FALSE(small.same_cells(42 * 8, 0, 38 * 8, 0, 8));
    EXPECT_FALSE(small.same_cells(0, 0, 24 * 8, 0, 8)) << "0 and O";
    // Medium and large: space and "~" empty, printable characters inked, all cells distinct.
    struct F {
        Pic& p;
        int s;
    };
    for (F f : {F{medium, 16}, F{big, 32}}) {
        SCOPED_TRACE("cell size " + std::to_string(f.s));
        EXPECT_EQ(f.p.keyed(0, 0, f.s, f.s), f.s * f.s) << "space";
        EXPECT_EQ(f.p.keyed(0, f.s * ('~' - 32), f.s, f.s), f.s * f.s) << "~ must be empty";
        for (int c = '!'; c < '~'; ++c) {
            SCOPED_TRACE(std::string(1, (char)c));
            EXPECT_LT(f.p.keyed(0, f.s * (c - 32), f.s, f.s), f.s * f.s);
            EXPECT_GE(f.p.colours(0, f.s * (c - 32), f.s, f.s), 3) << "fill, outline and shadow";
        }
        EXPECT_FALSE(f.p.same_cells(0, f.s * ('O' - 32), 0, f.s * ('0' - 32), f.s));
    }
}

// Every text line the menu, settings, controls, password, name-entry and high-score screens
// print over the title picture, as a box wide enough for the longest text of that place.
struct TextBox {
    const char* what;
    int x, y, w, h;
};
const TextBox TITLE_TEXTS[] = {
    {"menu entries and their cursor", 64, 100, 192, 112},
    {"settings heading", 96, 112, 128, 16},
    {"settings lines and cursor", 12, 134, 296, 80},
    {"controls lines and cursor", 64, 134, 244, 94},
    {"controls prompt", 8, 232, 296, 8},
    {"password heading", 96, 128, 128, 16},
    {"password cursor", 128, 176, 80, 16},
    {"password verdict", 64, 190, 208, 16},
    {"returning to menu", 76, 210, 168, 8},
    {"new high score", 64, 128, 208, 16},
    {"the score", 80, 152, 160, 16},
    {"enter name", 80, 176, 160, 16},
    {"name and its cursor", 112, 200, 112, 32},
    {"high-score heading", 80, 118, 160, 16},
    {"high-score table", 80, 140, 176, 68},
};

double luma565(uint16_t v) {
    return 0.299 * ((v >> 11) * 255 / 31) + 0.587 * (((v >> 5) & 63) * 255 / 63) +
           0.114 * ((v & 31) * 255 / 31);
}

TEST_F(GfxData, TextsOnTheTitlePictureSitOnCleanPanel) {
    for (const char* name : {"vorn-title.bmp", "vorn-title2.bmp", "vorn-title3.bmp"}) {
        Pic t(name);
        ASSERT_NE(t.s, nullptr) << name;
        for (const TextBox& b : TITLE_TEXTS) {
            SCOPED_TRACE(std::string(name) + ": " + b.what);
            // Clean: no frame line, star or tile edge inside the box, only a quiet panel of a
            // few close, dark colours.
            double lo = 1e9, hi = -1;
            for (int y = b.y; y < b.y + b.h; ++y)
                for (int x = b.x; x < b.x + b.w; ++x) {
                    double l = luma565(t.at(x, y));
                    lo = std::min(lo, l);
                    hi = std::max(hi, l);
                }
            EXPECT_EQ(t.keyed(b.x, b.y, b.w, b.h), 0);
            EXPECT_LE(t.colours(b.x, b.y, b.w, b.h), 3);
            EXPECT_LE(hi - lo, 12.0) << "luminance " << lo << " to " << hi;
            EXPECT_LE(hi, 60.0) << "too bright behind light text";
        }
    }
}

// The other themes' fonts: the base fonts' glyphs in other colours. Every text keeps its
// place and width (the same keyed pixels, cell for cell), most ink changes colour, and each
// letter stays legible: a light fill inside a dark outline or shadow.
TEST_F(GfxData, ThemedFontsRecolourTheSameGlyphs) {
    struct F {
        const char* base;
        int cell;
        bool column; // one column from space to "~", or the small font's row of cells
    };
    for (F f : {F{"fontsmall", 8, false}, F{"fontmedium", 16, true}, F{"fontbig", 32, true}}) {
        Pic base(std::string(f.base) + ".bmp");
        ASSERT_NE(base.s, nullptr);
        for (const char* suffix : {"2", "3"}) {
            const std::string name = std::string(f.base) + suffix + ".bmp";
            SCOPED_TRACE(name);
            Pic themed(name);
            ASSERT_NE(themed.s, nullptr);
            ASSERT_EQ(themed.w(), base.w());
            ASSERT_EQ(themed.h(), base.h());
            int moved = 0, ink = 0, recoloured = 0;
            for (int y = 0; y < base.h(); ++y)
                for (int x = 0; x < base.w(); ++x) {
                    moved += (themed.at(x, y) == KEY) != (base.at(x, y) == KEY);
                    ink += base.at(x, y) != KEY;
                    recoloured += themed.at(x, y) != base.at(x, y);
                }
            EXPECT_EQ(moved, 0) << "pixels that changed between ink and transparency";
            EXPECT_GT(recoloured * 3, ink) << "hardly recoloured";
            for (char c : std::string("AEMW08")) {
                // the cell of c: small font cells 0-9 digits, 10-35 letters
                const int n = c <= '9' ? c - '0' : 10 + c - 'A';
                const int x0 = f.column ? 0 : n * f.cell, y0 = f.column ? (c - 32) * f.cell : 0;
                double lo = 255, hi = 0;
                for (int y = y0; y < y0 + f.cell; ++y)
                    for (int x = x0; x < x0 + f.cell; ++x) {
                        const uint16_t v = themed.at(x, y);
                        if (v == KEY) continue;
                        lo = std::min(lo, luma565(v));
                        hi = std::max(hi, luma565(v));
                    }
                EXPECT_GE(hi, 200.0) << c << ": a light fill";
                EXPECT_LE(lo, 40.0) << c << ": a dark outline or shadow";
            }
        }
    }
}

// The texts the game prints over the message pictures (see game.cpp and pause.cpp), each as
// the box of its longest text.
struct MessageText {
    const char* picture; // without the theme suffix
    const char* what;
    int x, y, w, h;
};
const MessageText MESSAGE_TEXTS[] = {
    {"vorn-paused", "password", 5, 8, 80, 20},       {"vorn-paused", "MENU", 2, 204, 64, 16},
    {"vorn-paused", "the choice", 2, 224, 112, 8},   {"vorn-gameover", "CONTINUE", 2, 192, 128, 16},
    {"vorn-gameover", "YES / NO", 2, 216, 24, 8},    {"vorn-letsgo", "password", 4, 8, 72, 20},
    {"vorn-letsgo", "the prompt", 48, 208, 224, 16},
};

TEST_F(GfxData, TextsOnTheMessagePicturesSitOnQuietDarkGround) {
    for (const char* suffix : {"", "2", "3"})
        for (const MessageText& t : MESSAGE_TEXTS) {
            const std::string name = std::string(t.picture) + suffix + ".bmp";
            SCOPED_TRACE(name + ": " + t.what);
            Pic p(name);
            ASSERT_NE(p.s, nullptr);
            // The box and a 4-pixel margin: dark on average, and no line, tile edge or letter
            // of a headline in it, only the odd star (the password is printed from level 2 on,
            // so a frame drawn round it shows as a stray outline on level 1).
            const int x0 = std::max(0, t.x - 4), y0 = std::max(0, t.y - 4);
            const int x1 = std::min(320, t.x + t.w + 4), y1 = std::min(240, t.y + t.h + 4);
            int bright = 0;
            for (int y = y0; y < y1; ++y)
                for (int x = x0; x < x1; ++x)
                    bright += luma565(p.at(x, y)) > 90;
            EXPECT_LE(p.luma(x0, y0, x1 - x0, y1 - y0), 30.0);
            EXPECT_LE(bright * 200, (x1 - x0) * (y1 - y0)) << bright << " bright pixels";
        }
}

// The ink rows (any non-key pixel) of one cell of a column font.
void ink_rows(const Pic& font, int cell, int c, int& first, int& last) {
    first = cell, last = -1;
    for (int y = 0; y < cell; ++y)
        for (int x = 0; x < cell; ++x)
            if (font.at(x, (c - 32) * cell + y) != KEY) {
                first = std::min(first, y);
                last = std::max(last, y);
            }
}

TEST_F(GfxData, CursorDotsAreVisibleAndClearTheLineBelow) {
    Pic small("fontsmall.bmp"), medium("fontmedium.bmp");
    ASSERT_TRUE(small.s && medium.s);
    // The small font's period (cell 38) is the settings and controls cursor: at least a 3 x 3
    // dot of light pixels, still sitting in the lower half of its cell like a period.
    int light = 0, top = 8;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            uint16_t v = small.at(38 * 8 + x, y);
            if (v != KEY && luma565(v) > 120) {
                ++light;
                top = std::min(top, y);
            }
        }
    EXPECT_GE(light, 9);
    EXPECT_GE(top, 3);
    // The password cursor (a medium period at y 176) must not touch the verdict line printed
    // at y 190: a free row between the period's lowest pixel and any verdict character.
    int dot_first, dot_last;
    ink_rows(medium, 16, '.', dot_first, dot_last);
    ASSERT_GE(dot_last, 0) << "the period has ink";
    for (char c : std::string("LEVEL0123456789NOTVALIDCHEATER!INDEEDHWIP")) {
        int first, last;
        ink_rows(medium, 16, c, first, last);
        EXPECT_LT(176 + dot_last + 1, 190 + first) << "verdict character " << c;
    }
}

TEST_F(GfxData, SpritesAndOverlaysAreKeyedWhereTheyMustBe) {
    Pic anim("vorn-anim.bmp");
    ASSERT_NE(anim.s, nullptr);
    for (int f = 0; f < 4; ++f) {
        SCOPED_TRACE("facing " + std::to_string(f));
        EXPECT_EQ(anim.at(16 * f, 0), KEY) << "transparent background";
        EXPECT_LT(anim.keyed(16 * f, 0, 16, 16), 200) << "a visible player";
        for (int g = f + 1; g < 4; ++g)
            EXPECT_FALSE(anim.same_cells(16 * f, 0, 16 * g, 0, 16));
    }
    Pic raster("trans16x16.bmp");
    ASSERT_NE(raster.s, nullptr);
    int k = raster.keyed(0, 0, 16, 16);
    EXPECT_GT(k, 32);
    EXPECT_LT(k, 224) << "the raster must both dim and let the board through";
    for (const char* name : {"scrbrd.bmp", "scrbrd2.bmp", "scrbrd3.bmp"}) {
        Pic board(name);
        ASSERT_NE(board.s, nullptr) << name;
        EXPECT_EQ(board.keyed(20, 4, 64, 16), 0) << name << ": solid behind the letters";
        EXPECT_LE(board.luma(20, 4, 64, 16), 40.0) << name << ": dark behind the letters";
    }
    for (const char* name : {"icon.bmp", "kz-zibo.bmp", "kz-logo.bmp"}) {
        Pic p(name);
        ASSERT_NE(p.s, nullptr) << name;
        EXPECT_EQ(p.at(0, 0), KEY) << name << ": keyed corner";
    }
    Pic logo("kz-logo.bmp");
    EXPECT_EQ(logo.w() % 8, 0);
    EXPECT_LE(logo.w(), 320);
    Pic zibo("kz-zibo.bmp");
    EXPECT_LE(zibo.h() / 2 + 108, 180 - logo.h()) << "the mascot's path clears the logo";
}

} // namespace
