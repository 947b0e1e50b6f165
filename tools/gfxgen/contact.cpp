// gfxcontact GEN_DIR OUT_DIR: review sheets of the generated pictures, as PNG files.
// Writes every member enlarged, and composed frames as the game draws them: a play field of
// each tile set (void, board with every tile code, status bar, player, texts), a message
// screen over the raster, and every themed screen with its texts.
#include <sys/stat.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <string>

#include "canvas.h"
#include "gametext.h"

using namespace gfx;

// Decoded members keyed by file name with ".bmp"; main fills it before any picture is composed.
static std::map<std::string, Img> pics;

// A missing member is reported on stderr and replaced by a shared 1 x 1 transparent image, so
// composing continues.
static const Img& pic(const std::string& n) {
    auto it = pics.find(n);
    if (it == pics.end()) {
        std::fprintf(stderr, "gfxcontact: missing %s\n", n.c_str());
        static Img none(1, 1);
        return none;
    }
    return it->second;
}

// The three text operations of the game.

static void text_cells(Img& dst, const Img& font, int s, int x, int y, const std::string& t) {
    // Fonts are one column of s x s cells from code 32, so 'A' at s = 16 starts at row 528; codes
    // below 32 draw nothing but still advance the pen.
    for (unsigned char c : t) {
        if (c >= 32) dst.blit(font, 0, s * (c - 32), s, s, x, y);
        x += s;
    }
}
// The theme whose fonts the game has loaded: "", "2" or "3", as it loads
// them (the base font when the archive has no themed one).
static std::string font_theme;
// With font_theme "2", "fontbig" looks up "fontbig2.bmp"; without it falls back to the base font
// through pic, which logs when that is missing too.
static const Img& themed_font(const std::string& name) {
    const std::string themed = name + font_theme + ".bmp";
    return pics.count(themed) ? pics[themed] : pic(name + ".bmp");
}
static void text_small(Img& dst, int x, int y, const std::string& s) {
    // Layout of the small font is left to draw_text_small.
    draw_text_small(dst, themed_font("fontsmall"), x, y, s);
}
static void text_med(Img& d, int x, int y, const std::string& t) {
    text_cells(d, themed_font("fontmedium"), 16, x, y, t);
}
static void text_big(Img& d, int x, int y, const std::string& t) {
    text_cells(d, themed_font("fontbig"), 32, x, y, t);
}

// Twelve rows of twenty 16-pixel cells; '.' is void, and the other characters are tile codes
// decoded in playfield.
static const char* BOARD[12] = {
    "....................", ".33333333......3333.", ".31112223.2222.3T13.", ".3|111113.2222.3113.",
    ".3|1.1113......3>>3.", ".3|11T113-----33v13.", ".3|1...13.1111.3v13.", ".3^2222231111113v13.",
    ".3^2222231111113<<3.", ".33333333...........", "..1.1.1.1..--------.", "....................",
};

// Sets font_theme as a side effect, so texts drawn afterwards elsewhere use this theme's fonts.
static Img playfield(const std::string& tiles_name, int column, int row, int theme, int animframe,
                     bool message) {
    Img scr(320, 240, Col(0, 0, 0));
    const Img& tiles = pic(tiles_name);
    const Img& back = pic("vorn-texturen.bmp");
    // column and row choose one 16 x 16 void pattern from the texture member.
    Img pattern = back.crop(column * 16, row * 16, 16, 16);
    auto void_cell = [&](int x, int y) {
        for (int j = 0; j < 16; ++j)
            for (int i = 0; i < 16; ++i)
                scr.set(x + i, y + j, pattern.wrap(i + 5, j + 3));
    };
    // Void strip right of the top bar at y 32.
    for (int x = 128; x < 320; x += 16)
        void_cell(x, 32);
    for (int r = 1; r <= 12; ++r)
        for (int c = 1; c <= 20; ++c) {
            char ch = BOARD[r - 1][c - 1];
            // Cell (1, 1) maps to pixel (0, 48), below the status area.
            int x = (c - 1) * 16, y = (r - 1) * 16 + 48;
            if (ch == '.') {
                void_cell(x, y);
                continue;
            }
            int sx = 0, sy = 0;
            switch (ch) {
            case '1':
                sx = 0;
                break;
            case '2':
                // Four frames from x 80; c + r staggers neighbours and animframe / 4 steps the
                // animation, e.g. c = 2, r = 3, animframe 4 gives frame 0, x 80.
                sx = 80 + ((c + r + animframe / 4 - 2) % 4) * 16;
                break;
            case '3':
                sx = 32;
                break;
            case '|':
                sx = 48;
                break;
            case '-':
                sx = 64;
                break;
            case '^':
                // Arrows and 'T' come from the second tile row.
                sy = 16, sx = 0;
                break;
            case 'v':
                sy = 16, sx = 16;
                break;
            case '<':
                sy = 16, sx = 32;
                break;
            case '>':
                sy = 16, sx = 48;
                break;
            case 'T':
                // animframe 8 gives frame 2, x 112.
                sy = 16, sx = 80 + (animframe / 4) * 16;
                break;
            }
            // Any code the switch lacks uses the tile at (0, 0), as '1' does.
            scr.blit(tiles, sx, sy, 16, 16, x, y, true);
        }
    // a dissolve on a hole, an explosion on a double tile, the player
    scr.blit(tiles, 16, 48, 16, 16, 4 * 16, 6 * 16 + 48);
    scr.blit(tiles, 48, 32, 16, 16, 11 * 16, 2 * 16 + 48);
    scr.blit(pic("vorn-anim.bmp"), 48, 0, 16, 16, 6 * 16, 3 * 16 + 48);
    if (message)
        for (int y = 32; y <= 224; y += 16)
            for (int x = 0; x <= 304; x += 16)
                scr.blit(pic("trans16x16.bmp"), x, y);
    // Theme 0 has no suffix; themes 1 and 2 use "2" and "3".
    const std::string suf = theme == 0 ? "" : std::to_string(theme + 1);
    font_theme = suf;
    scr.blit(pic("vorn-top" + suf + ".bmp"), 0, 0);
    text_small(scr, 144, 6, "LEVEL   07~");
    text_small(scr, 240, 6, "TIME  93~");
    text_med(scr, 224, 32, "01234~");
    for (int i = 0; i < 5; ++i)
        scr.blit(pic("vorn-anim.bmp"), 0, 0, 16, 16, 288 - 16 * i, 16);
    if (message) {
        text_big(scr, 48, 120, "TIME UP");
        text_med(scr, 48, 208, "PRESS A BUTTON");
    }
    return scr;
}

static Img themed(const std::string& kind, int theme) {
    const std::string suf = theme == 0 ? "" : std::to_string(theme + 1);
    font_theme = suf;
    Img scr(320, 240, Col(0, 0, 0));
    // Unkeyed, so transparent backdrop pixels become CLEAR rather than showing the black fill.
    scr.blit(pic("vorn-" + kind + suf + ".bmp"), 0, 0, false);
    if (kind == "title") {
        const char* entries[5] = {"RUN VORN", "CONTINUE", "PASSWORD", "SETTINGS", "  EXIT"};
        for (int i = 0; i < 5; ++i)
            text_med(scr, 96, 100 + 24 * i, entries[i]);
        text_med(scr, 64, 124, ".          .");
        const Img& back = pic("vorn-texturen.bmp");
        for (int x = 0; x < 320; x += 16)
            scr.blit(back, 512, 0, 16, 12, x, 221, false);
        // Starts at x -3; set clips what falls left of the screen.
        text_small(scr, -3, 223, "   welcome to vorn, a puzzle over the void. walk every ~");
    } else if (kind == "paused") {
        text_small(scr, 5, 8, "PASSWORD:~");
        text_small(scr, 5, 20, "KLMB~");
        text_med(scr, 2, 204, "MENU~");
        text_small(scr, 2, 224, "CONTINUE GAME~");
    } else if (kind == "gameover") {
        text_med(scr, 2, 192, "CONTINUE~");
        text_small(scr, 2, 216, "YES~");
    } else {
        text_med(scr, 48, 208, "PRESS A BUTTON");
        text_small(scr, 4, 8, "PASSWORD~");
        text_small(scr, 4, 20, "KLMB~");
    }
    return scr;
}

static Img password_screen() {
    Img scr(320, 240, Col(0, 0, 0));
    // Uses whatever font_theme holds; main resets it to base first.
    scr.blit(pic("vorn-title.bmp"), 0, 0, false);
    scr.blit(pic("scrbrd.bmp"), 108, 148);
    text_med(scr, 96, 128, "PASSWORD~");
    text_med(scr, 128, 152, "KLMB");
    text_med(scr, 128, 176, "  .  ");
    return scr;
}

static Img splash() {
    Img scr(320, 240, Col(0, 0, 0));
    const Img& z = pic("kz-zibo.bmp");
    const Img& l = pic("kz-logo.bmp");
    // Centres the picture on (160, 100); the logo is centred horizontally with its bottom at y
    // 180.
    scr.blit(z, 160 - z.w() / 2, 100 - z.h() / 2);
    scr.blit(l, (320 - l.w()) >> 1, 180 - l.h());
    return scr;
}

static Img fonts_sheet() {
    // A solid background, so keyed font pixels, outlines and shadows are visible against it.
    Img scr(320, 240, Col(20, 24, 40));
    text_small(scr, 4, 4, "0123456789 ABCDEFGHIJKLMNOPQRSTUVWXYZ~");
    text_small(scr, 4, 14, "!,.+-%:?* () / LEVEL 07 TIME 93~");
    text_med(scr, 4, 28, "ABCDEFGHIJKLMNOPQRS");
    text_med(scr, 4, 46, "TUVWXYZ 0123456789");
    text_med(scr, 4, 64, "abcdefghijklmnopqrs");
    text_med(scr, 4, 82, "!?.,:;-+*/()<>=#@&'~");
    text_big(scr, 4, 104, "VORN 048");
    text_big(scr, 4, 140, "WELL DONE");
    text_big(scr, 4, 176, "ABCKMQRSW");
    return scr;
}

static bool save(const std::string& dir, const std::string& name, const Img& img, int k) {
    // Transparent pixels appear in write_png's default key colour.
    return write_png(dir + "/" + name + ".png", k > 1 ? img.scaled(k) : img);
}

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: gfxcontact GEN_DIR OUT_DIR\n");
        return 2;
    }
    const std::string in = argv[1], out = argv[2];
    // The result is ignored; a directory that cannot be made shows up later as failed writes.
    mkdir(out.c_str(), 0755);
    const char* names[] = {"icon",          "vorn-tiles-1", "vorn-tiles-2", "vorn-tiles-0",
                           "vorn-texturen", "fontsmall",    "fontmedium",   "fontbig",
                           "vorn-anim",     "trans16x16",   "scrbrd",       "kz-zibo",
                           "kz-logo",       "vorn-top",     "vorn-top2",    "vorn-top3",
                           "fontmedium2",   "fontmedium3",  "fontbig2",     "fontbig3",
                           "fontsmall2",    "fontsmall3",   "scrbrd2",      "scrbrd3"};
    std::vector<std::string> all(std::begin(names), std::end(names));
    // 24 named members plus 12 screens give 36 files.
    for (const char* k : {"title", "paused", "gameover", "letsgo"})
        for (const char* s : {"", "2", "3"})
            all.push_back(std::string("vorn-") + k + s);
    bool ok = true;
    for (const std::string& n : all) {
        Img img;
        if (!read_bmp565(in + "/" + n + ".bmp", img)) {
            std::fprintf(stderr, "gfxcontact: cannot read %s/%s.bmp\n", in.c_str(), n.c_str());
            // Reading goes on, so every unreadable member is reported before main exits with 1.
            ok = false;
            continue;
        }
        pics[n + ".bmp"] = img;
        // Scale by width: up to 64 pixels times 6, up to 160 times 4, up to 320 times 2, wider
        // ones unscaled.
        int k = img.w() <= 64 ? 6 : img.w() <= 160 ? 4 : img.w() <= 320 ? 2 : 1;
        // Every name starting "font", themed or not, overrides this: 3 for the base small font, 2
        // for the rest.
        if (n.compare(0, 4, "font") == 0) k = n == "fontsmall" ? 3 : 2;
        ok &= save(out, "member-" + n, img, k);
    }
    if (!ok) return 1;
    // Tile set s goes with void column columns[s], texture row s and theme s; its message frame
    // uses row 3-s and animframe 8.
    const char* sets[3] = {"vorn-tiles-1.bmp", "vorn-tiles-2.bmp", "vorn-tiles-0.bmp"};
    const int columns[3] = {4, 24, 9};
    for (int s = 0; s < 3; ++s) {
        ok &= save(out, "playfield-" + std::to_string(s),
                   playfield(sets[s], columns[s], s, s, 4, false), 2);
        ok &= save(out, "message-" + std::to_string(s),
                   playfield(sets[s], columns[s], 3 - s, s, 8, true), 2);
    }
    for (const char* k : {"title", "paused", "gameover", "letsgo"})
        for (int t = 0; t < 3; ++t)
            ok &= save(out, std::string("screen-") + k + std::to_string(t), themed(k, t), 2);
    // Resets the theme left by themed, so the password screen and the first font sheet use the
    // base fonts.
    font_theme = "";
    ok &= save(out, "screen-password", password_screen(), 2);
    ok &= save(out, "splash", splash(), 2);
    ok &= save(out, "fonts", fonts_sheet(), 2);
    for (const char* t : {"2", "3"}) {
        font_theme = t;
        ok &= save(out, std::string("fonts-theme") + t, fonts_sheet(), 2);
    }
    // All 128 void patterns, each tiled 2 x 2 to show the seams.
    const Img& back = pic("vorn-texturen.bmp");
    // 32 x 4 patterns of 16 pixels make 128; each is drawn 32 x 32 through i % 16 in a 36-pixel
    // step, leaving 4-pixel black gaps.
    Img voids(32 * 36, 4 * 36, Col(0, 0, 0));
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 32; ++c)
            for (int j = 0; j < 32; ++j)
                for (int i = 0; i < 32; ++i)
                    voids.set(c * 36 + i, r * 36 + j, back.get(c * 16 + i % 16, r * 16 + j % 16));
    ok &= save(out, "voids", voids, 1);
    // Exits 0 only when every member and every sheet was written.
    return ok ? 0 : 1;
}
