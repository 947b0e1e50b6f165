// Bitmap text: the small font's cell mapping, the y limits, pen advance, clipping at the
// edges, and the ASCII fonts. Each test font paints every cell in its own colour, so the
// drawn line tells which cell went where.
#include "resources/init.h"
#include "video/gfx.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr Uint16 BACKGROUND = 0x0841;

// Colour of cell n: never magenta, never the background.
Uint16 cell_colour(int n) {
    return static_cast<Uint16>(0x1000 + n * 3);
}

// A keyed font picture: `cells` cells of s x s in a row (small font) or column (ASCII fonts),
// each filled with its colour, with the top-left pixel of each cell magenta (transparent).
SDL_Surface* make_font(int s, int cells, bool row) {
    const int w = row ? s * cells : s;
    const int h = row ? s : s * cells;
    SDL_Surface* f = SDL_CreateRGBSurface(0, w, h, 16, 0xF800, 0x07E0, 0x001F, 0);
    for (int n = 0; n < cells; ++n) {
        SDL_Rect r{static_cast<Sint16>(row ? n * s : 0), static_cast<Sint16>(row ? 0 : n * s),
                   static_cast<Uint16>(s), static_cast<Uint16>(s)};
        SDL_FillRect(f, &r, cell_colour(n));
        SDL_Rect corner{r.x, r.y, 1, 1};
        SDL_FillRect(f, &corner, 0xF81F);
    }
    SDL_SetColorKey(f, SDL_SRCCOLORKEY | SDL_RLEACCEL, SDL_MapRGB(f->format, 255, 0, 255));
    return f;
}

class Text : public ::testing::Test {
  protected:
    void SetUp() override {
        dst = SDL_CreateRGBSurface(0, 320, 240, 16, 0xF800, 0x07E0, 0x001F, 0);
        SDL_FillRect(dst, nullptr, BACKGROUND);
        font_small = make_font(8, 50, true);
        font_medium = make_font(16, 96, false); // space .. DEL
        font_large = make_font(32, 96, false);
    }
    void TearDown() override {
        SDL_FreeSurface(dst);
        SDL_FreeSurface(font_small);
        SDL_FreeSurface(font_medium);
        SDL_FreeSurface(font_large);
        font_small = font_medium = font_large = nullptr;
    }
    Uint16 at(int x, int y) const {
        return *reinterpret_cast<Uint16*>(static_cast<Uint8*>(dst->pixels) + y * dst->pitch +
                                          x * 2);
    }
    // The cell drawn in each s-wide slot from x0 on row y0 (probing the slot's pixel (1, 1));
    // -1 for an untouched slot.
    std::vector<int> cells(int x0, int y0, int s, int slots, int max_cell) const {
        std::vector<int> out;
        for (int i = 0; i < slots; ++i) {
            Uint16 p = at(x0 + i * s + 1, y0 + 1);
            int found = -1;
            for (int n = 0; n < max_cell; ++n)
                if (p == cell_colour(n)) found = n;
            if (p != BACKGROUND && found < 0) found = -2; // something unexpected
            out.push_back(found);
        }
        return out;
    }
    SDL_Surface* dst = nullptr;
};

TEST(SmallFontCell, Mapping) {
    const std::pair<char, int> table[] = {
        {'0', 0},  {'9', 9},  {'A', 10},  {'Z', 35}, {'a', 10}, {'z', 35}, {'!', 36},   {',', 37},
        {'.', 38}, {'+', 39}, {'-', 40},  {'%', 41}, {':', 42}, {'?', 42}, {'*', 43},   {'(', 48},
        {')', 49}, {'&', 38}, {'\'', 39}, {'$', 36}, {'/', 47}, {'#', 35}, {'\x01', 1},
    };
    for (auto& t : table)
        EXPECT_EQ(small_font_cell(static_cast<unsigned char>(t.first)), t.second) << t.first;
    EXPECT_EQ(small_font_cell(200), 200);
    EXPECT_EQ(ENDCHAR, '~');
    EXPECT_EQ(SPACECHAR, ' ');
    EXPECT_EQ(EXCLMCHAR, '!');
}

TEST_F(Text, SmallFontLine) {
    struct Case {
        const char* text;
        std::vector<int> cells; // per 8-pixel slot
    };
    const Case cases[] = {
        {"RESET TO DEFAULT~", {27, 14, 28, 14, 29, -1, 29, 24, -1, 13, 14, 15, 10, 30, 21, 29, -1}},
        {"unknown~", {30, 23, 20, 23, 24, 32, 23, -1}},
        {"UNKNOWN~", {30, 23, 20, 23, 24, 32, 23, -1}},
        {"A&B'C~X", {10, 38, 11, 39, 12, -1, -1}},
        {"1:2?(3)~", {1, 42, 2, 42, 48, 3, 49, -1}},
        {"~ABC", {-1, -1}},
        {"AB", {10, 11, -1}}, // no '~': a NUL ends it too
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        SDL_FillRect(dst, nullptr, BACKGROUND);
        put_text1(dst, 8, 16, c.text);
        EXPECT_EQ(cells(8, 16, 8, static_cast<int>(c.cells.size()), 50), c.cells);
        EXPECT_EQ(at(8, 16), BACKGROUND); // the cells' magenta corners stay transparent
    }
}

TEST_F(Text, YLimits) {
    struct Case {
        int y;
        bool small_drawn;
        bool medium_drawn;
    };
    const Case cases[] = {
        {0, true, true},     {224, true, true},  {225, true, false},   {232, true, false},
        {233, false, false}, {-1, false, false}, {-400, false, false},
    };
    for (const Case& c : cases) {
        SDL_FillRect(dst, nullptr, BACKGROUND);
        put_text1(dst, 0, c.y, "A~");
        const int probe_y = c.y < 0 ? 0 : c.y + 1;
        EXPECT_EQ(at(1, probe_y) != BACKGROUND, c.small_drawn) << "put_text1 y " << c.y;
        SDL_FillRect(dst, nullptr, BACKGROUND);
        put_text(dst, 0, c.y, "A");
        EXPECT_EQ(at(1, probe_y) != BACKGROUND, c.medium_drawn) << "put_text y " << c.y;
    }
    // The large font has no row test: at y 230 its top 10 rows show.
    SDL_FillRect(dst, nullptr, BACKGROUND);
    put_text_large(dst, 0, 230, "A");
    EXPECT_EQ(at(1, 231), cell_colour('A' - 32));
    EXPECT_EQ(at(1, 239), cell_colour('A' - 32));
}

TEST_F(Text, NegativeXShowsTheVisiblePartOfTheFirstGlyph) {
    put_text1(dst, -7, 0, "AB~");
    EXPECT_EQ(at(0, 0), cell_colour(10)); // column 7 of "A"
    EXPECT_EQ(at(1, 1), cell_colour(11)); // "B" in full from x 1
    EXPECT_EQ(at(1, 0), BACKGROUND);      // its magenta corner
    EXPECT_EQ(at(8, 1), cell_colour(11));
    EXPECT_EQ(at(9, 1), BACKGROUND);
}

TEST_F(Text, AsciiFonts) {
    put_text(dst, 0, 0, "CONTINUE~");
    std::vector<int> want;
    for (char ch : std::string("CONTINUE~"))
        want.push_back(ch - 32); // '~' is cell 94 here
    want.push_back(-1);
    EXPECT_EQ(cells(0, 0, 16, 10, 96), want);

    SDL_FillRect(dst, nullptr, BACKGROUND);
    put_text_large(dst, 32, 40, "Hi!");
    EXPECT_EQ(cells(32, 40, 32, 4, 96), (std::vector<int>{'H' - 32, 'i' - 32, '!' - 32, -1}));

    // Empty texts and characters below the space draw nothing.
    SDL_FillRect(dst, nullptr, BACKGROUND);
    put_text(dst, 0, 0, "");
    put_text_large(dst, 0, 0, "");
    put_text(dst, 0, 100, "\x01\x1f");
    EXPECT_EQ(cells(0, 0, 16, 4, 96), (std::vector<int>{-1, -1, -1, -1}));
    EXPECT_EQ(cells(0, 100, 16, 2, 96), (std::vector<int>{-1, -1}));
    // A cell past the end of the picture draws nothing (code 200 lies beyond 96 cells).
    put_text(dst, 0, 150, "\xc8");
    EXPECT_EQ(cells(0, 150, 16, 1, 96), (std::vector<int>{-1}));
}

TEST_F(Text, PenPositionIsSixteenBits) {
    // x = 65536 + 16 is the same pen as x = 16.
    put_text(dst, 65536 + 16, 0, "AB");
    EXPECT_EQ(cells(16, 0, 16, 2, 96), (std::vector<int>{'A' - 32, 'B' - 32}));
}

TEST_F(Text, MissingFontDrawsNothing) {
    SDL_FreeSurface(font_small);
    font_small = nullptr;
    put_text1(dst, 0, 0, "ABC~");
    EXPECT_EQ(cells(0, 0, 8, 3, 50), (std::vector<int>{-1, -1, -1}));
}

} // namespace
