// Sprites, status bars, the themed full-screen pictures and the splash pictures.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>

#include "gen.h"

namespace gfx {

namespace {

const int BAYER[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};

// A ramp lookup with ordered dithering between neighbouring colours (dither on purpose).
Col dramp(const std::vector<Col>& r, double t, int x, int y) {
    t = std::max(0.0, std::min(1.0, t)) * (r.size() - 1);
    int i = std::min((int)t, (int)r.size() - 2);
    double f = t - i;
    return f * 16 > BAYER[y & 3][x & 3] + 0.5 ? r[i + 1] : r[i];
}

std::string theme_name(int t) {
    return "theme" + std::to_string(t);
}

void darken(Img& img, int x0, int y0, int w, int h, Col to, double k) {
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x)
            if (img.in(x, y)) img.set(x, y, mix(img.get(x, y), to, k));
}

// A recessed panel: dark fill, shadowed top/left inner edge, lit bottom/right edge.
void inset_panel(Img& img, int x, int y, int w, int h, const Palette& p) {
    img.fill(x, y, w, h, p("panel0"));
    img.fill(x, y, w, 1, Col(0, 0, 0));
    img.fill(x, y, 1, h, Col(0, 0, 0));
    img.fill(x, y + h - 1, w, 1, p("panel3"));
    img.fill(x + w - 1, y, 1, h, p("panel3"));
}

// A soft shade under text on a message picture: the backdrop dimmed by k towards `to` inside
// the rectangle, fading out over `feather` pixels beyond it. No frame lines: a box that shows
// its outline looks like a leftover when the text it was made for is not printed (the
// password from level 2 on only).
void soft_shade(Img& img, int x0, int y0, int w, int h, Col to, double k, int feather = 8) {
    for (int y = y0 - feather; y < y0 + h + feather; ++y)
        for (int x = x0 - feather; x < x0 + w + feather; ++x) {
            if (!img.in(x, y)) continue;
            const int dx = std::max({x0 - x, x - (x0 + w - 1), 0});
            const int dy = std::max({y0 - y, y - (y0 + h - 1), 0});
            const double d = std::hypot((double)dx, (double)dy) / feather;
            if (d >= 1) continue;
            const double f = (1 - d) * (1 - d) * (3 - 2 * (1 - d)); // smooth fall-off
            img.set(x, y, mix(img.get(x, y), to, k * f));
        }
}

// A recessed panel for text: the void seen through dark glass (a quiet two-tone dither,
// no stars), shadow line top/left, lit line right. It runs from y to the picture's bottom.
void calm_panel(Img& img, int x, int y, int w, int h, const Palette& p) {
    for (int j = 1; j < h; ++j)
        for (int i = 1; i < w - 1; ++i) {
            double t = 0.15 + 0.35 * (double)j / h;
            img.set(x + i, y + j,
                    dramp({p("panel0"), mix(p("panel0"), p("sky1"), 0.5)}, t, x + i, y + j));
        }
    img.fill(x, y, w, 1, Col(0, 0, 0));
    img.fill(x, y, 1, h, Col(0, 0, 0));
    img.fill(x + 1, y + 1, w - 2, 1, mix(p("panel0"), Col(0, 0, 0), 0.5));
    img.fill(x + w - 1, y, 1, h, p("panel3"));
}

// Raised plate with a rivet at each corner.
void raised_panel(Img& img, int x, int y, int w, int h, const Palette& p) {
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i)
            img.set(x + i, y + j,
                    dramp({p("panel1"), p("panel2")}, 1.0 - (double)j / h, x + i, y + j));
    img.fill(x, y, w, 1, p("edge"));
    img.fill(x, y, 1, h, p("panel3"));
    img.fill(x, y + h - 1, w, 1, Col(0, 0, 0));
    img.fill(x + w - 1, y, 1, h, Col(0, 0, 0));
    const int rv[4][2] = {
        {x + 3, y + 3}, {x + w - 5, y + 3}, {x + 3, y + h - 5}, {x + w - 5, y + h - 5}};
    for (auto& r : rv) {
        img.set(r[0], r[1], p("edge"));
        img.set(r[0] + 1, r[1], p("panel3"));
        img.set(r[0], r[1] + 1, p("panel3"));
        img.set(r[0] + 1, r[1] + 1, Col(0, 0, 0));
    }
}

std::vector<Col> logo_ramp(const Palette& p) {
    return {p("logo4"), p("logo3"), p("logo2"), p("logo1")};
}

// The void backdrop shared by every themed picture: dithered sky, a glow, stars.
Img backdrop(const Palette& p, int seed, double glow_x, double glow_y, int theme) {
    Img img(320, 240);
    std::vector<Col> sky = {p("sky0"), p("sky1"), p("sky2"), p("sky3")};
    for (int y = 0; y < 240; ++y)
        for (int x = 0; x < 320; ++x) {
            double g = std::hypot((x - glow_x) / 1.4, y - glow_y);
            double t = 0.72 * std::exp(-g / 95.0) + 0.12 * tfbm(x, y, 128, 4, seed) + 0.05;
            img.set(x, y, dramp(sky, t, x, y));
        }
    if (theme == 1) // the forest theme: soft bands of mist drifting across the void
        for (int y = 0; y < 240; ++y)
            for (int x = 0; x < 320; ++x) {
                double band = std::sin(y * 0.09 + std::sin(x * 0.021 + y * 0.01) * 1.6);
                double m = std::max(0.0, band - 0.3) * 1.2 * (0.6 + 0.6 * tfbm(x, y, 64, 3, seed));
                if (m * 16 > BAYER[y & 3][x & 3] + 0.5)
                    img.set(x, y, mix(img.get(x, y), p("sky3"), 0.45));
            }
    const int n_stars = theme == 2 ? 40 : theme == 1 ? 80 : 140;
    if (theme == 2) // the volcanic theme: embers rising from the glow below
        for (int i = 0; i < 90; ++i) {
            int x = (int)(rnd01(i, 7, seed) * 320), y = 60 + (int)(rnd01(i, 8, seed) * 180);
            double b = rnd01(i, 9, seed);
            Col e = b > 0.8 ? p("logo3") : b > 0.4 ? p("logo2") : p("logo1");
            img.set(x, y, e);
            if (b > 0.6 && img.in(x, y + 1)) img.set(x, y + 1, mix(e, p("sky1"), 0.6));
        }
    for (int i = 0; i < n_stars; ++i) {
        int x = (int)(rnd01(i, 0, seed + 1) * 320), y = (int)(rnd01(i, 1, seed + 1) * 240);
        double b = rnd01(i, 2, seed + 1);
        Col s = mix(img.get(x, y), p("star"), 0.35 + b * 0.65);
        img.set(x, y, s);
        if (b > 0.93) {
            Col h = mix(img.get(x, y), p("star"), 0.35);
            img.set(x - 1, y, h), img.set(x + 1, y, h), img.set(x, y - 1, h), img.set(x, y + 1, h);
        }
    }
    return img;
}

// A tile floating in the void: its shadow below, hazed by distance (haze 0 = near).
void float_tile(Img& img, const Img& tile, int x, int y, int k, double haze, const Palette& p) {
    Img t = tile.scaled(k);
    for (Col& c : t.pixels())
        if (c.opaque()) c = mix(c, p("sky1"), haze);
    // soft shadow cast down-right onto the void
    for (int j = 0; j < t.h(); ++j)
        for (int i = 0; i < t.w(); ++i)
            if (t.get(i, j).opaque()) {
                int sx = x + i + 3 * k, sy = y + j + 5 * k;
                if (img.in(sx, sy)) img.set(sx, sy, mix(img.get(sx, sy), p("sky0"), 0.55));
            }
    img.blit(t, x, y);
}

struct Scene {
    Img tiles; // tile sheet of the theme's world
    Img player;
};

Scene scene_parts(const Assets& a, int theme) {
    Scene s;
    s.tiles = make_tiles(a, theme == 1 ? "tiles2" : "tiles1");
    s.player = make_anim(a).crop(0, 0, 16, 16);
    if (theme == 2) // the volcanic theme: tiles lit red by the glow
        for (Col& c : s.tiles.pixels())
            if (c.opaque()) c = mix(c, Col(200, 60, 20), 0.25);
    return s;
}

// The blocky capitals of the pixel-art lettering: 7 rows, 5 columns for most letters ("#"
// is a block). The game's name on the title and the status bar, and the headlines of the
// pause, game-over and level-start pictures, are all spelt with them.
struct BlockGlyph {
    char c;
    const char* rows[7];
};
const BlockGlyph BLOCK_GLYPHS[] = {
    {'A', {".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
    {'B', {"####.", "#...#", "#...#", "####.", "#...#", "#...#", "####."}},
    {'C', {".###.", "#...#", "#....", "#....", "#....", "#...#", ".###."}},
    {'D', {"####.", "#...#", "#...#", "#...#", "#...#", "#...#", "####."}},
    {'E', {"#####", "#....", "#....", "####.", "#....", "#....", "#####"}},
    {'F', {"#####", "#....", "#....", "####.", "#....", "#....", "#...."}},
    {'G', {".###.", "#...#", "#....", "#.###", "#...#", "#...#", ".####"}},
    {'H', {"#...#", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
    {'I', {"###", ".#.", ".#.", ".#.", ".#.", ".#.", "###"}},
    {'J', {"..###", "...#.", "...#.", "...#.", "#..#.", "#..#.", ".##.."}},
    {'K', {"#...#", "#..#.", "#.#..", "##...", "#.#..", "#..#.", "#...#"}},
    {'L', {"#....", "#....", "#....", "#....", "#....", "#....", "#####"}},
    {'M', {"#...#", "##.##", "#.#.#", "#.#.#", "#...#", "#...#", "#...#"}},
    {'N', {"#...#", "##..#", "#.#.#", "#..##", "#...#", "#...#", "#...#"}},
    {'O', {".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
    {'P', {"####.", "#...#", "#...#", "####.", "#....", "#....", "#...."}},
    {'Q', {".###.", "#...#", "#...#", "#...#", "#.#.#", "#..#.", ".##.#"}},
    {'R', {"####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"}},
    {'S', {".###.", "#...#", "#....", ".###.", "....#", "#...#", ".###."}},
    {'T', {"#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."}},
    {'U', {"#...#", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
    {'V', {"#...#", "#...#", "#...#", "#...#", ".#.#.", ".#.#.", "..#.."}},
    {'W', {"#...#", "#...#", "#...#", "#.#.#", "#.#.#", "##.##", "#...#"}},
    {'X', {"#...#", "#...#", ".#.#.", "..#..", ".#.#.", "#...#", "#...#"}},
    {'Y', {"#...#", "#...#", ".#.#.", "..#..", "..#..", "..#..", "..#.."}},
    {'Z', {"#####", "....#", "...#.", "..#..", ".#...", "#....", "#####"}},
    {'!', {"#", "#", "#", "#", "#", ".", "#"}},
    {' ', {"...", "...", "...", "...", "...", "...", "..."}},
};

const BlockGlyph& block_glyph(char c) {
    for (const BlockGlyph& g : BLOCK_GLYPHS)
        if (g.c == c) return g;
    throw std::runtime_error(std::string("no block letter for '") + c + "'");
}

// Text as pixel art: each letter a grid of small bevelled blocks, like tiles of the board,
// lit from the top-left, one flat colour per block row down the theme's logo ramp, a dark
// outline and a hard shadow. Letters are one block apart.
Img pixel_word(const Palette& p, const std::string& text, int block) {
    const int gap = block;
    int cols = 0;
    for (char ch : text)
        cols += (int)std::strlen(block_glyph(ch).rows[0]);
    const int w = cols * block + ((int)text.size() - 1) * gap, h = 7 * block;
    Img img(w + 4, h + 4);
    const std::vector<Col> ramp = {p("logo4"), p("logo3"), p("logo2"), p("logo1")};
    int left = 1;
    for (char ch : text) {
        const BlockGlyph& g = block_glyph(ch);
        const int gw = (int)std::strlen(g.rows[0]);
        for (int r = 0; r < 7; ++r)
            for (int c = 0; c < gw; ++c) {
                if (g.rows[r][c] != '#') continue;
                const int x0 = left + c * block, y0 = 1 + r * block;
                for (int y = 0; y < block; ++y)
                    for (int x = 0; x < block; ++x) {
                        // one flat colour per block row: clean pixel art, no dither noise
                        double t = (r + 0.5) / 7 * (ramp.size() - 1);
                        int i = std::min((int)t, (int)ramp.size() - 2);
                        Col col = mix(ramp[i], ramp[i + 1], t - i);
                        if (y == 0 || x == 0)
                            col = mix(col, Col(255, 255, 255), 0.45);
                        else if (y == block - 1 || x == block - 1)
                            col = mix(col, p("logo0"), 0.55);
                        img.set(x0 + x, y0 + y, col);
                    }
            }
        left += gw * block + gap;
    }
    img.outline(p("logo0"), true);
    img.drop_shadow(2, 2, Col(0, 0, 0));
    return img;
}

Img cell(const Img& sheet, int cx, int cy) {
    return sheet.crop(cx * 16, cy * 16, 16, 16);
}

void put_centered(Img& img, const Img& pic, int cy) {
    img.blit(pic, (320 - pic.w()) / 2, cy);
}

} // namespace

Img make_anim(const Assets& a) {
    Img img(64, 16);
    img.blit(a.s("down"), 0, 0);
    img.blit(a.s("up"), 16, 0);
    img.blit(a.s("left"), 32, 0);
    img.blit(a.s("left").flipx(), 48, 0);
    return img;
}

Img make_raster(const Assets&) {
    Img img(16, 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            // Half the pixels, in a deep navy that alternates between two tones in 2 x 2
            // blocks: the board dims under a soft screen instead of a hard black grid.
            if ((x + y) % 2 == 0)
                img.set(x, y, ((x / 2 + y / 2) % 2) ? Col(22, 22, 46) : Col(12, 12, 30));
    return img;
}

Img make_scoreboard(const Assets& a, int theme) {
    const Palette& p = a.p(theme_name(theme));
    Img img(104, 24);
    raised_panel(img, 0, 0, 104, 24, p);
    inset_panel(img, 14, 2, 76, 20, p);
    // round the outer corners
    for (auto c : {std::pair<int, int>{0, 0}, {103, 0}, {0, 23}, {103, 23}})
        img.set(c.first, c.second, CLEAR);
    return img;
}

Img make_icon(const Assets& a) {
    Img img(32, 32);
    Img tile = make_tiles(a, "tiles1").crop(0, 0, 16, 16).scaled(2);
    img.blit(tile, 0, 0);
    for (auto c : {std::pair<int, int>{0, 0}, {31, 0}, {0, 31}, {31, 31}})
        img.set(c.first, c.second, CLEAR);
    img.blit(a.s("down"), 8, 6);
    return img;
}

// Zibo, the studio's mascot: a round purple critter with an antenna, shaded from the top-left.
Img make_mascot(const Assets&) {
    const int W = 64, H = 64;
    Img img(W, H);
    std::vector<Col> body = {Col(0x2a, 0x18, 0x50), Col(0x4a, 0x2c, 0x8c), Col(0x6c, 0x4c, 0xc0),
                             Col(0x9a, 0x7c, 0xe0), Col(0xd0, 0xbc, 0xfc)};
    const double lx = -0.55, ly = -0.6, lz = 0.58;
    auto sphere = [&](double cx, double cy, double rx, double ry, const std::vector<Col>& ramp,
                      double bias) {
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                double u = (x + 0.5 - cx) / rx, v = (y + 0.5 - cy) / ry;
                double d = u * u + v * v;
                if (d > 1) continue;
                double z = std::sqrt(1 - d);
                double l = std::max(0.0, u * lx + v * ly + z * lz) * 0.85 + bias;
                img.set(x, y, dramp(ramp, l, x, y));
            }
    };
    // antenna
    for (int y = 8; y < 20; ++y)
        img.set(33 + (y < 12 ? 1 : 0), y, Col(0x2a, 0x18, 0x50));
    sphere(34.5, 7.5, 4, 4,
           {Col(0xa0, 0x50, 0x10), Col(0xf0, 0xa0, 0x20), Col(0xff, 0xe0, 0x60),
            Col(0xff, 0xff, 0xe0)},
           0.15);
    // ears
    for (int y = 12; y < 26; ++y)
        for (int x = 0; x < W; ++x) {
            double t = (y - 12) / 14.0;
            if (std::fabs(x - 17 - (1 - t) * -3) < t * 5)
                img.set(x, y, dramp(body, 0.55 - t * 0.2, x, y));
            if (std::fabs(x - 47 - (1 - t) * 3) < t * 5)
                img.set(x, y, dramp(body, 0.35 - t * 0.2, x, y));
        }
    // feet, body, belly
    sphere(23, 55, 7, 4, body, -0.05);
    sphere(42, 55, 7, 4, body, -0.1);
    sphere(32, 37, 21, 19, body, 0.05);
    sphere(33, 44, 11, 9, {Col(0x9a, 0x7c, 0xe0), Col(0xc8, 0xb4, 0xf8), Col(0xee, 0xe4, 0xff)},
           0.1);
    // eyes
    for (int e = 0; e < 2; ++e) {
        double cx = e ? 39.5 : 25.5, cy = 32;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                double u = (x + 0.5 - cx) / 4.6, v = (y + 0.5 - cy) / 5.6;
                if (u * u + v * v <= 1) img.set(x, y, Col(255, 255, 255));
                double pu = (x + 0.5 - cx - 1) / 2.6, pv = (y + 0.5 - cy - 1) / 3.6;
                if (pu * pu + pv * pv <= 1) img.set(x, y, Col(0x14, 0x0c, 0x1c));
            }
        img.set((int)cx, (int)cy - 1, Col(255, 255, 255));
        img.set((int)cx + 1, (int)cy - 1, Col(255, 255, 255));
        // cheek
        img.fill((int)cx - 4 + (e ? 4 : 0), (int)cy + 7, 3, 2, Col(0xf0, 0x80, 0xb0));
    }
    // smile
    const int sm[][2] = {{29, 42}, {30, 43}, {31, 43}, {32, 43}, {33, 43}, {34, 43}, {35, 42}};
    for (auto& s : sm)
        img.set(s[0], s[1], Col(0x2a, 0x18, 0x50));
    img.outline(Col(0x10, 0x08, 0x18), true);
    return img;
}

// The studio mark on the splash: a small drawn emblem (a floating tile cut into a "V", lit
// from the top-left) beside the name in the game's own 8 x 8 letters, all at 1x pixels.
Img make_logo(const Assets& a) {
    const Palette& p = a.p("theme0");
    const Img font = make_font_small(a);
    const std::string name = "VORN TEAM";
    const int E = 30, gap = 6, tw = 8 * (int)name.size();
    const int w = ((E + gap + tw + 2 + 7) / 8) * 8, h = 32;
    Img img(w, h);
    // the emblem: a diamond plate, lit edge top-left, shade bottom-right, a V cut into it
    const double c = (E - 1) / 2.0;
    for (int y = 0; y < E; ++y)
        for (int x = 0; x < E; ++x) {
            double d = std::fabs(x - c) + std::fabs(y - c);
            if (d > c) continue;
            double u = (x - c) - (y - c); // across the V
            bool cut = y >= 7 && y <= 21 && std::fabs(std::fabs(x - c) - (21 - y) * 0.42) < 1.6;
            Col col = dramp({p("logo3"), p("logo2"), p("logo1")}, 0.5 - u / (2.5 * E), x, y);
            if (d > c - 1.5) col = (x + y < E - 1) ? p("logo1") : p("logo4");
            if (cut) col = p("logo0");
            img.set(x + 1, y + 1, col);
        }
    // the name, in the small font's letters with a dark outline
    Img text(tw, 8);
    for (size_t k = 0; k < name.size(); ++k) {
        if (name[k] == ' ') continue;
        text.blit(font.crop((10 + name[k] - 'A') * 8, 0, 8, 8), 8 * (int)k, 0);
    }
    text.outline(Col(0x10, 0x08, 0x20));
    img.blit(text, E + gap + 1, (h - 8) / 2);
    img.outline(Col(0x10, 0x08, 0x20));
    return img;
}

Img make_top(const Assets& a, int theme) {
    const Palette& p = a.p(theme_name(theme));
    Img img(320, 48);
    // brushed metal base
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 320; ++x) {
            double t = 0.55 - y / 96.0 + (rnd01(x / 3, y, 40 + theme) - 0.5) * 0.08;
            img.set(x, y, dramp({p("panel1"), p("panel2"), p("panel3")}, t, x, y));
        }
    img.fill(0, 0, 320, 1, p("edge"));
    img.fill(0, 47, 128, 1, Col(0, 0, 0));
    // the game's name, left
    raised_panel(img, 2, 2, 124, 44, p);
    Img name = pixel_word(p, "VORN", 4);
    img.blit(name, 2 + (124 - name.w()) / 2, 2 + (44 - name.h()) / 2);
    // calm recessed panels for the texts and the lives
    inset_panel(img, 136, 2, 182, 14, p);  // LEVEL at 144,6 and TIME at 240,6
    inset_panel(img, 136, 15, 182, 17, p); // life icons at y 16, from x 288 leftwards
    img.fill(232, 3, 1, 12, p("panel2"));  // divider between LEVEL and TIME
    // the window onto the moving void, x 128-319, y 32-47
    img.fill(128, 32, 192, 16, CLEAR);
    img.fill(128, 31, 192, 1, Col(0, 0, 0));
    img.fill(127, 31, 1, 17, Col(0, 0, 0));
    return img;
}

Img make_screen(const Assets& a, const std::string& kind, int theme) {
    const Palette& p = a.p(theme_name(theme));
    Scene sc = scene_parts(a, theme);
    const int seed = 100 + theme * 10 + (int)kind.size();
    Img img;
    if (kind == "title") {
        img = backdrop(p, seed, 160, theme == 2 ? 240 : 40, theme);
        // far tiles, hazy, drifting behind everything
        struct T {
            int cx, cy, x, y;
            double haze;
        };
        const T far[] = {
            {3, 0, 84, 4, 0.65}, {1, 0, 226, 70, 0.6}, {4, 1, 60, 72, 0.6}, {2, 0, 300, 6, 0.7}};
        for (const T& t : far)
            float_tile(img, cell(sc.tiles, t.cx, t.cy), t.x, t.y, 1, t.haze, p);
        // two islands of the board, near: the hero on the left one, a pad on the right one
        auto island = [&](const int(*k)[3], int rows) {
            Img is(48, 16 * rows);
            for (int r = 0; r < rows; ++r)
                for (int c = 0; c < 3; ++c)
                    if (k[r][c] >= 0)
                        is.blit(cell(sc.tiles, k[r][c] % 16, k[r][c] / 16), 16 * c, 16 * r);
            return is;
        };
        const int left[2][3] = {{0, 2, -1}, {3, 0, 4}};
        const int right[2][3] = {{-1, 0, 0}, {0, 16 + 6, 2}};
        Img li = island(left, 2), ri = island(right, 2);
        li.blit(sc.player, 16, -4);
        float_tile(img, li, 6, 34, 1, 0.05, p);
        float_tile(img, ri, 266, 26, 1, 0.1, p);
        Img name = pixel_word(p, "VORN", 8);
        put_centered(img, name, 12);
        // One calm panel under every text the menu, settings, controls, password, name entry
        // and high-score screens draw on this picture: x 8-308, y 100-240 (the controls'
        // prompt sits at y 232-239, the scroller strip near y 215-239 brings its own cells).
        // Its frame lines stay outside every text box: left x 4, right x 315, top y 92, and
        // no bottom line (the panel runs off the screen's lower edge).
        calm_panel(img, 4, 92, 312, 148, p);
    } else if (kind == "paused") {
        img = backdrop(p, seed, 160, 130, theme);
        struct T {
            int cx, cy, x, y, k;
            double haze;
        };
        const T ts[] = {{0, 0, 20, 60, 1, 0.2},    {2, 0, 62, 110, 1, 0.45},
                        {3, 1, 24, 140, 1, 0.5},   {5, 0, 268, 84, 1, 0.2},
                        {2, 1, 250, 120, 1, 0.45}, {4, 0, 288, 150, 1, 0.5},
                        {0, 0, 220, 170, 1, 0.55}, {2, 0, 40, 190 - 24, 1, 0.6}};
        for (const T& t : ts)
            float_tile(img, cell(sc.tiles, t.cx, t.cy), t.x, t.y, t.k, t.haze, p);
        // under the texts, before the headline (the shades' soft edges must not dim it)
        soft_shade(img, 0, 0, 88, 30, p("panel0"), 0.65, 16);    // password, top-left
        soft_shade(img, 0, 200, 320, 40, p("panel0"), 0.65, 16); // MENU and the choice text
        Img word = pixel_word(p, "PAUSE", 7);
        put_centered(img, word, 32);
        // two pause bars in a ring
        const int cx = 160, cy = 136;
        for (int y = cy - 34; y < cy + 34; ++y)
            for (int x = cx - 34; x < cx + 34; ++x) {
                double r = std::hypot(x - cx + 0.5, y - cy + 0.5);
                if (r < 30 && r > 25)
                    img.set(x, y, dramp(logo_ramp(p), (y - cy + 30) / 60.0, x, y));
                else if ((r <= 25 && r > 23) || (r >= 30 && r < 32))
                    img.set(x, y, p("logo0"));
                else if (r <= 23)
                    img.set(x, y, mix(img.get(x, y), p("sky0"), 0.5));
            }
        for (int bar = 0; bar < 2; ++bar) {
            int bx = cx - 11 + bar * 14;
            img.fill(bx - 1, cy - 14, 10, 30, p("logo0"));
            for (int y = cy - 13; y < cy + 13; ++y)
                for (int x = bx; x < bx + 8; ++x)
                    img.set(x, y, dramp(logo_ramp(p), (y - cy + 13) / 26.0, x, y));
        }
    } else if (kind == "gameover") {
        img = backdrop(p, seed, 160, 250, theme);
        darken(img, 0, 0, 320, 240, p("sky0"), 0.3);
        // the board breaking up and falling into the void
        const Img crumble = cell(sc.tiles, 0, 0);
        struct T {
            int f, x, y, k;
            double haze;
        };
        const T ts[] = {{-1, 24, 150, 1, 0.1},  {-1, 200, 150, 1, 0.1},  {-1, 250, 184, 1, 0.25},
                        {-1, 276, 120, 1, 0.4}, {-1, 168, 190, 1, 0.35}, {-1, 290, 216, 1, 0.45},
                        {-1, 14, 108, 1, 0.5},  {-1, 110, 172, 1, 0.55}, {0, 222, 214, 1, 0.5}};
        for (const T& t : ts)
            float_tile(img, t.f < 0 ? crumble : cell(sc.tiles, t.f, 3), t.x, t.y, t.k, t.haze, p);
        Img w1 = pixel_word(p, "GAME", 8), w2 = pixel_word(p, "OVER", 8);
        put_centered(img, w1, 24);
        put_centered(img, w2, 24 + w1.h() + 6);
        // CONTINUE at 2,192 and YES/NO at 2,216
        soft_shade(img, 0, 188, 136, 52, p("panel0"), 0.65, 24);
    } else { // letsgo
        img = backdrop(p, seed, 160, 150, theme);
        // under the texts, before the headline (the shades' soft edges must not dim it)
        soft_shade(img, 0, 0, 80, 30, p("panel0"), 0.65, 16);   // password, top-left
        soft_shade(img, 44, 204, 232, 24, p("sky0"), 0.55, 16); // the prompt
        Img w = pixel_word(p, "GET READY!", 5);
        put_centered(img, w, 40);
        // a little island of the board floating in the void, the player standing on it
        // (0 = a hole, 1-5 row-0 kinds, 6-10 push tiles and pad, 11 the pad's glow frame)
        const int kinds[4][7] = {{0, 1, 3, 1, 2, 0, 0},
                                 {1, 4, 1, 1, 1, 9, 1},
                                 {0, 1, 11, 1, 3, 1, 1},
                                 {0, 0, 1, 5, 1, 1, 0}};
        Img island(112, 64);
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 7; ++c) {
                int k = kinds[r][c];
                if (k == 0) continue;
                Img t = k == 11  ? cell(sc.tiles, 6, 1)
                        : k == 2 ? cell(sc.tiles, 5, 0)
                        : k > 5  ? cell(sc.tiles, k - 6, 1)
                                 : cell(sc.tiles, k - 1, 0);
                island.blit(t, c * 16, r * 16);
            }
        island.blit(sc.player, 3 * 16, 1 * 16 - 4);
        // drawn at the pictures' own pixel size, like the board itself
        float_tile(img, island, 104, 104, 1, 0.0, p);
    }
    return img;
}

} // namespace gfx
