// Play-field drawing: background pattern and scroll, the board's pictures and animations,
// dissolves, explosions, the raster and the status line.
//
// The sheets are made here with a distinct 16-bit value in every pixel, so a pixel on the
// screen tells which sheet, which picture and which pixel of it was copied.
#include "game/game.h"
#include "game/main.h"
#include "game/map_data.h"
#include "resources/init.h"
#include "video/gfx.h"

#include "level_picture.h"
#include "screen_test.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace {

SDL_Surface* make_sheet(int w, int h, Uint16 (*value)(int x, int y)) {
    SDL_Surface* s = SDL_CreateRGBSurface(0, w, h, 16, 0xf800, 0x07e0, 0x001f, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            static_cast<Uint16*>(s->pixels)[y * s->pitch / 2 + x] = value(x, y);
    return s;
}

Uint16 px_of(SDL_Surface* s, int x, int y) {
    return static_cast<const Uint16*>(s->pixels)[y * s->pitch / 2 + x];
}

// Tile sheet: bit 15 set, the picture number (row * 9 + column) and the pixel inside it.
Uint16 tile_value(int x, int y) {
    return static_cast<Uint16>(0x8000 | (((y / 16) * 9 + x / 16) << 8) | ((y % 16) << 4) |
                               (x % 16));
}
// Background sheet (32 columns by 4 rows of patterns): bit 15 clear.
Uint16 back_value(int x, int y) {
    return static_cast<Uint16>((((y / 16) * 32 + x / 16) << 8) | ((y % 16) << 4) | (x % 16));
}
Uint16 anim_value(int x, int y) {
    return static_cast<Uint16>(0xC000 | (x / 16) << 8 | y << 4 | (x % 16));
}
Uint16 raster_value(int, int) {
    return 0x1234;
}
Uint16 white(int, int) {
    return 0xffff;
}
// The medium font: every cell solid white except the "~" cell, which is all colour key.
Uint16 medium_value(int, int y) {
    return y / 16 == '~' - 32 ? 0xf81f : 0xffff;
}
Uint16 zero(int, int) {
    return 0;
}

constexpr Uint16 kBlank = 0x0821;

class Playfield : public testsupport::ScreenTest {
  protected:
    static void SetUpTestSuite() {
        ScreenTest::SetUpTestSuite();
        tiles = make_sheet(144, 64, tile_value);
        tiles_back = make_sheet(512, 64, back_value);
        tiles_backcurrent = make_sheet(32, 32, zero);
        anim = make_sheet(64, 16, anim_value);
        raster = make_sheet(16, 16, raster_value);
        font_small = make_sheet(8 * 64, 8, white);
        font_medium = make_sheet(16, 16 * 96, medium_value);
        SDL_SetColorKey(font_medium, SDL_SRCCOLORKEY, 0xf81f);
    }
    static void TearDownTestSuite() {
        for (SDL_Surface** s :
             {&tiles, &tiles_back, &tiles_backcurrent, &anim, &raster, &font_small, &font_medium}) {
            SDL_FreeSurface(*s);
            *s = nullptr;
        }
        ScreenTest::TearDownTestSuite();
    }
    void SetUp() override {
        ScreenTest::SetUp();
        testsupport::reset_game_state();
        memset(Map, 0, sizeof Map);
        MapData = MapDataRecord{};
        for (Dissolve& d : dissolve)
            d = Dissolve{0, 0, 0};
        for (int& e : explosions)
            e = -1;
        animframe = 0;
        offx = offy = 0;
        dir = 5;
        clear();
    }
    static void clear() { SDL_FillRect(screen, nullptr, kBlank); }
    static void put(int column, int row, int kind, int variant) {
        MapCell& c = Map[row][column];
        c.kind = kind;
        c.variant = variant;
        c.tile = variant == 1 ? kind : kind + 5;
    }
    // The tile-sheet picture shown at a board cell, as (sheet x, sheet y), checked over the cell.
    static void expect_cell_shows(int column, int row, int sheet_x, int sheet_y) {
        const int x = (column - 1) * 16, y = (row - 1) * 16 + 48;
        for (int j = 0; j < 16; j += 5)
            for (int i = 0; i < 16; i += 5)
                ASSERT_EQ(px_of(screen, x + i, y + j), tile_value(sheet_x + i, sheet_y + j))
                    << "cell " << column << "," << row << " pixel " << i << "," << j;
    }
};

TEST_F(Playfield, BackgroundPatternColumnFollowsTheLevel) {
    const struct {
        int level, column;
    } table[] = {{1, 0}, {2, 0}, {3, 1}, {4, 2}, {5, 2}, {6, 3}, {47, 30}, {48, 31}};
    for (const auto& t : table) {
        curr_map = t.level;
        setup_backgroundpattern();
        ASSERT_GE(r, 0);
        ASSERT_LE(r, 3);
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x)
                ASSERT_EQ(px_of(tiles_backcurrent, x, y),
                          back_value(t.column * 16 + x % 16, r * 16 + y % 16))
                    << "level " << t.level << " at " << x << "," << y;
    }
}

TEST_F(Playfield, BackgroundRowIsChosenAtRandom) {
    bool seen[4] = {};
    for (int i = 0; i < 200; ++i) {
        setup_backgroundpattern();
        seen[r] = true;
    }
    EXPECT_TRUE(seen[0] && seen[1] && seen[2] && seen[3]);
}

TEST_F(Playfield, ScrollFollowsTheFacing) {
    const struct {
        int dir, offx, offy;
    } table[] = {{0, 0, 1}, {1, 0, 15}, {2, 15, 0}, {3, 1, 0}, {5, 0, 0}};
    for (const auto& t : table) {
        offx = offy = 0;
        dir = t.dir;
        draw_map(screen);
        EXPECT_EQ(offx, t.offx) << "dir " << t.dir;
        EXPECT_EQ(offy, t.offy) << "dir " << t.dir;
    }
    // Facing down, the pattern keeps drifting frame after frame.
    offx = offy = 0;
    dir = 0;
    for (int i = 0; i < 20; ++i)
        draw_map(screen);
    EXPECT_EQ(offy, 4);
}

TEST_F(Playfield, HolesAndTheStatusStripShowTheBackgroundWindow) {
    curr_map = 7;
    setup_backgroundpattern();
    offx = 4;
    offy = 10;
    dir = 5;
    draw_map(screen);
    // A hole at column 3, row 2 and the strip tile at x 144, y 32.
    for (int j = 0; j < 16; ++j) {
        for (int i = 0; i < 16; ++i) {
            const Uint16 want = px_of(tiles_backcurrent, offx + i, offy + j);
            ASSERT_EQ(px_of(screen, 32 + i, 64 + j), want);
            ASSERT_EQ(px_of(screen, 144 + i, 32 + j), want);
            ASSERT_EQ(px_of(screen, 304 + i, 32 + j), want);
        }
    }
    // Left of x 128 the strip is not drawn.
    EXPECT_EQ(px_of(screen, 127, 40), kBlank);
    EXPECT_EQ(px_of(screen, 0, 40), kBlank);
}

TEST_F(Playfield, TilesShowTheirKindAndVariant) {
    put(1, 1, 1, 1);   // crumbling
    put(2, 1, 3, 1);   // floor
    put(3, 1, 4, 1);   // vertical-only
    put(4, 1, 5, 1);   // horizontal-only
    put(5, 1, 1, 2);   // push up
    put(6, 1, 4, 2);   // push right
    put(20, 12, 3, 2); // push left, bottom right corner
    draw_map(screen);
    expect_cell_shows(1, 1, 0, 0);
    expect_cell_shows(2, 1, 32, 0);
    expect_cell_shows(3, 1, 48, 0);
    expect_cell_shows(4, 1, 64, 0);
    expect_cell_shows(5, 1, 0, 16);
    expect_cell_shows(6, 1, 48, 16);
    expect_cell_shows(20, 12, 32, 16);
}

TEST_F(Playfield, DoubleTilesRippleDiagonally) {
    put(5, 5, 2, 1);
    put(6, 5, 2, 1);
    put(5, 6, 2, 1);
    for (int frame : {0, 3, 4, 9, 15}) {
        animframe = frame;
        draw_map(screen);
        expect_cell_shows(5, 5, 80 + ((5 + 5 + frame / 4 - 2) % 4) * 16, 0);
        expect_cell_shows(6, 5, 80 + ((6 + 5 + frame / 4 - 2) % 4) * 16, 0);
        expect_cell_shows(5, 6, 80 + ((5 + 6 + frame / 4 - 2) % 4) * 16, 0);
    }
}

TEST_F(Playfield, TeleporterCellsAnimateInStepInTheirOwnRow) {
    put(2, 2, 5, 2); // a pad
    put(9, 9, 3, 1); // a teleporter cell of plain floor
    MapData.warp1_x = 2;
    MapData.warp1_y = 2;
    MapData.warp2_x = 9;
    MapData.warp2_y = 9;
    put(4, 4, 5, 2); // a third pad: not a teleporter, drawn as its kind
    for (int frame : {0, 5, 8, 14}) {
        animframe = frame;
        draw_map(screen);
        expect_cell_shows(2, 2, 80 + (frame / 4) * 16, 16);
        expect_cell_shows(9, 9, 80 + (frame / 4) * 16, 0);
        expect_cell_shows(4, 4, 64, 16);
    }
    // A double crumbling tile at a teleporter cell ripples like any double tile.
    put(9, 9, 2, 1);
    animframe = 0;
    draw_map(screen);
    expect_cell_shows(9, 9, 80 + ((9 + 9 - 2) % 4) * 16, 0);
}

TEST_F(Playfield, DissolveShowsFourPicturesFourFramesEach) {
    add_dissolve(3, 4);
    EXPECT_EQ(dissolve[0].counter, 1);
    EXPECT_EQ(dissolve[0].x, 2);
    EXPECT_EQ(dissolve[0].y, 3);
    for (int f = 0; f < 16; ++f) {
        clear();
        draw_dissolves(screen);
        ASSERT_EQ(px_of(screen, 32 + 7, 96 + 7), tile_value((f / 4) * 16 + 7, 48 + 7)) << f;
    }
    EXPECT_EQ(dissolve[0].counter, 0);
    clear();
    draw_dissolves(screen);
    EXPECT_EQ(px_of(screen, 39, 103), kBlank);
}

TEST_F(Playfield, DissolveIsDrawnOverTheBoard) {
    put(3, 4, 3, 1);
    add_dissolve(3, 4);
    draw_map(screen);
    expect_cell_shows(3, 4, 0, 48);
}

TEST_F(Playfield, DissolveWithoutAFreeSlotIsLeftOut) {
    for (int i = 0; i < 16; ++i)
        add_dissolve(i + 1, 1);
    add_dissolve(5, 9);
    for (const Dissolve& d : dissolve)
        EXPECT_NE(d.y, 8);
    // A freed slot is taken again, the first free one in order.
    dissolve[6].counter = 0;
    add_dissolve(5, 9);
    EXPECT_EQ(dissolve[6].counter, 1);
    EXPECT_EQ(dissolve[6].y, 8);
}

TEST_F(Playfield, ExplosionShowsEightFramesAtItsCell) {
    add_explosion(5, 6);
    EXPECT_EQ(explosions[0], 5 * 65536 + 6 * 256);
    for (int f = 0; f < 8; ++f) {
        clear();
        draw_explosions(screen);
        const int sheet_x = f * 16;
        ASSERT_EQ(px_of(screen, 64 + 3, 128 + 3), tile_value(sheet_x + 3, 32 + 3)) << f;
    }
    EXPECT_EQ(explosions[0], -1);
    clear();
    draw_explosions(screen);
    EXPECT_EQ(px_of(screen, 67, 131), kBlank);
}

TEST_F(Playfield, ExplosionWithoutAFreeSlotIsLeftOut) {
    for (int i = 0; i < 8; ++i)
        add_explosion(i + 1, 2);
    add_explosion(9, 9);
    for (int e : explosions)
        EXPECT_NE(e, 9 * 65536 + 9 * 256);
}

TEST_F(Playfield, RasterCoversTheBoardAndTheStripBelowTheBar) {
    draw_raster();
    for (int y = 0; y < 240; ++y) {
        for (int x = 0; x < 320; x += 7) {
            const Uint16 want = y >= 32 ? 0x1234 : kBlank;
            ASSERT_EQ(px_of(screen, x, y), want) << x << "," << y;
        }
    }
}

TEST_F(Playfield, LifeIconsGrowLeftwardsAndStopAtTen) {
    const struct {
        int lives, icons;
    } table[] = {{0, 0}, {1, 1}, {3, 3}, {10, 10}, {12, 10}, {-1, 0}};
    for (const auto& t : table) {
        clear();
        Player.lives = t.lives;
        show_text();
        for (int i = 0; i < 11; ++i) {
            const int x = 288 - 16 * i;
            const bool drawn = i < t.icons;
            // The icon is the player's front view (the face): picture x 0 of `anim`.
            EXPECT_EQ(px_of(screen, x + 5, 16 + 5) == anim_value(5, 5), drawn)
                << t.lives << " lives, icon " << i;
        }
    }
}

TEST_F(Playfield, StatusLineShowsAllDigits) {
    // The solid fonts make every non-space character a filled cell.
    MapData.time_left = 45;
    Player.score = 42;
    curr_map = 7;
    show_text();
    // "LEVEL   07" from x 144: cells 0-4 and 8-9; "TIME  45" from x 240: cells 0-3, 6-7.
    EXPECT_EQ(px_of(screen, 144 + 2, 8), 0xffff);
    EXPECT_EQ(px_of(screen, 144 + 5 * 8 + 2, 8), kBlank);
    EXPECT_EQ(px_of(screen, 144 + 9 * 8 + 2, 8), 0xffff);
    EXPECT_EQ(px_of(screen, 240 + 7 * 8 + 2, 8), 0xffff);
    EXPECT_EQ(px_of(screen, 240 + 8 * 8 + 2, 8), kBlank);
    // Score "00042" in the medium font from x 224 to 303, then the empty "~".
    EXPECT_EQ(px_of(screen, 224 + 4 * 16 + 2, 34), 0xffff);
    EXPECT_EQ(px_of(screen, 224 + 5 * 16 + 2, 34), kBlank);

    clear();
    MapData.time_left = 1044; // a clock above 99 shows every digit
    Player.score = 123456;
    show_text();
    EXPECT_EQ(px_of(screen, 240 + 9 * 8 + 2, 8), 0xffff);
    EXPECT_EQ(px_of(screen, 224 + 5 * 16 + 2, 34), 0xffff);
}

} // namespace
