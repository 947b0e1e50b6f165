// vornlevelsheet: a contact sheet of level boards as the game draws them.
//
//   vornlevelsheet GFX_DIR OUT.png SOURCE_OR_DIR...
//
// GFX_DIR holds the game's pictures (the members of gfx.zda, build/gen/gfx). Every board is
// drawn at the start of play: the tiles from the level's tile set (normal levels 1-24 the
// first, 25-48 the second, classic levels the classic one), holes showing the void pattern of
// the level, the player on the start cell; under it the level's name and title in the game's
// small font. Every directory (or run of single files) starts a new block of rows, headed by
// its set's name. Build target `level_sheet` writes build/level_sheet.png.
#include "gametext.h"
#include "level.h"
#include "levelinfo.h"

#include <algorithm>
#include <cstdio>
#include <sys/stat.h>

using namespace vornlv;
using gfx::Col;
using gfx::Img;

namespace {

constexpr int CELL = 16;
constexpr int BOARD_W = BOARD_COLS * CELL, BOARD_H = BOARD_ROWS * CELL;
constexpr int PER_ROW = 8;
constexpr int GAP = 8;    // between boards
constexpr int LABEL = 16; // text strip under a board
constexpr int HEAD = 24;  // a set's heading
constexpr int PITCH_X = BOARD_W + GAP, PITCH_Y = BOARD_H + LABEL + GAP;

struct Pictures {
    Img tiles[3]; // the tile sets: classic, first world, second world
    Img back;     // the void patterns
    Img anim;     // the player
    Img font;     // the small font
};

bool load(const std::string& dir, Pictures& p) {
    bool ok = true;
    const char* names[3] = {"vorn-tiles-0.bmp", "vorn-tiles-1.bmp", "vorn-tiles-2.bmp"};
    for (int i = 0; i < 3; i++)
        ok &= gfx::read_bmp565(dir + "/" + names[i], p.tiles[i]);
    ok &= gfx::read_bmp565(dir + "/vorn-texturen.bmp", p.back);
    ok &= gfx::read_bmp565(dir + "/vorn-anim.bmp", p.anim);
    ok &= gfx::read_bmp565(dir + "/fontsmall.bmp", p.font);
    return ok;
}

// The board at the start of play, as the play field draws it (animation frame 0, the void
// pattern of the level's first choice of row).
void draw_board(Img& dst, int ox, int oy, const Level& lv, const Pictures& p) {
    int number = level_number(lv.name);
    bool classic = is_classic(lv.name);
    const Img& tiles = classic ? p.tiles[0] : number > 24 ? p.tiles[2] : p.tiles[1];
    const int pattern_column = (int)((number - 1) / 1.5);
    for (int row = 1; row <= BOARD_ROWS; row++) {
        for (int col = 1; col <= BOARD_COLS; col++) {
            int i = cell_index(row, col);
            int x = ox + (col - 1) * CELL, y = oy + (row - 1) * CELL;
            int t = lv.tile[i];
            if (t == TILE_HOLE) {
                dst.blit(p.back, pattern_column * CELL, 0, CELL, CELL, x, y, false);
                continue;
            }
            int kind = t <= 5 ? t : t - 5, variant = t <= 5 ? 1 : 2; // codes 6-10: second row
            int sheet_x = (kind - 1) * CELL;
            if (t == TILE_DOUBLE)
                sheet_x = 80 + ((col + row - 2) % 4) * CELL;
            else if (lv.warp[i])
                sheet_x = 80;
            // Tiles are drawn over the cleared screen of the play field: black under them.
            dst.fill(x, y, CELL, CELL, Col(0, 0, 0));
            dst.blit(tiles, sheet_x, (variant - 1) * CELL, CELL, CELL, x, y);
        }
    }
    int sr = cell_row(lv.start_cell), sc = cell_col(lv.start_cell);
    dst.blit(p.anim, 0, 0, CELL, CELL, ox + (sc - 1) * CELL, oy + (sr - 1) * CELL);
}

// The label in the characters the small font has (others would draw stray glyphs).
std::string label(const Level& lv) {
    std::string out;
    for (char ch : lv.name + "  " + lv.title) {
        bool drawn = (ch >= '0' && ch <= '9') || (ch >= 'A' && ch <= 'Z') ||
                     (ch >= 'a' && ch <= 'z') ||
                     std::string("!,.+-%:?*()").find(ch) != std::string::npos;
        out += drawn ? ch : ' ';
    }
    return out;
}

bool is_dir(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s GFX_DIR OUT.png SOURCE_OR_DIR...\n", argv[0]);
        return 2;
    }
    Pictures pics;
    if (!load(argv[1], pics)) {
        std::fprintf(stderr, "%s: cannot read the pictures in %s\n", argv[0], argv[1]);
        return 1;
    }
    std::vector<std::vector<Level>> groups;
    bool singles = false;
    int bad = 0;
    for (int a = 3; a < argc; a++) {
        std::vector<std::string> paths;
        if (is_dir(argv[a])) {
            paths = list_sources(argv[a]);
            groups.emplace_back();
            singles = false;
        } else {
            paths = {argv[a]};
            if (!singles) groups.emplace_back();
            singles = true;
        }
        for (const auto& path : paths) {
            Level lv;
            if (!load_checked(path, lv, stderr)) {
                bad++;
                continue;
            }
            groups.back().push_back(lv);
        }
    }
    int height = GAP;
    for (const auto& g : groups)
        height += HEAD + (int)((g.size() + PER_ROW - 1) / PER_ROW) * PITCH_Y;
    size_t widest = 1;
    for (const auto& g : groups)
        widest = std::max(widest, std::min(g.size(), (size_t)PER_ROW));
    Img sheet(GAP + (int)widest * PITCH_X, height, Col(24, 24, 32));
    int y = GAP;
    for (const auto& g : groups) {
        if (g.empty()) continue;
        gfx::draw_text_small(sheet, pics.font, GAP, y + 8,
                             is_classic(g[0].name) ? "CLASSIC SET" : "NORMAL PLAY");
        y += HEAD;
        for (size_t k = 0; k < g.size(); k++) {
            int x = GAP + (int)(k % PER_ROW) * PITCH_X;
            int by = y + (int)(k / PER_ROW) * PITCH_Y;
            draw_board(sheet, x, by, g[k], pics);
            gfx::draw_text_small(sheet, pics.font, x, by + BOARD_H + 4, label(g[k]));
        }
        y += (int)((g.size() + PER_ROW - 1) / PER_ROW) * PITCH_Y;
    }
    if (!gfx::write_png(argv[2], sheet)) {
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[2]);
        return 1;
    }
    return bad ? 1 : 0;
}
