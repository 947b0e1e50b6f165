// The three bitmap fonts.
#include <ft2build.h>
#include FT_FREETYPE_H
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "gen.h"

namespace gfx {

namespace {

// Grey coverage map, 0..255.
struct Cov {
    int w = 0, h = 0;
    std::vector<uint8_t> v;
    Cov(int W = 0, int H = 0) : w(W), h(H), v((size_t)W * H, 0) {}
    int at(int x, int y) const {
        return (x < 0 || y < 0 || x >= w || y >= h) ? 0 : v[(size_t)y * w + x];
    }
    void put_max(int x, int y, int c) {
        if (x < 0 || y < 0 || x >= w || y >= h) return;
        uint8_t& d = v[(size_t)y * w + x];
        d = (uint8_t)std::max<int>(d, c);
    }
};

struct Face {
    FT_Library lib = nullptr;
    FT_Face face = nullptr;
    explicit Face(const std::string& path) {
        if (FT_Init_FreeType(&lib)) throw std::runtime_error("FreeType does not start");
        if (FT_New_Face(lib, path.c_str(), 0, &face))
            throw std::runtime_error("cannot open font " + path + " (install fonts-dejavu-core)");
    }
    ~Face() {
        FT_Done_Face(face);
        FT_Done_FreeType(lib);
    }
    // Renders c at px pixels, squeezed horizontally to at most maxw pixels of ink.
    // Returns the coverage and the bitmap's left and top bearing.
    Cov glyph(unsigned c, int px, int maxw, int& left, int& top, int& advance) {
        FT_Set_Pixel_Sizes(face, 0, px);
        FT_Set_Transform(face, nullptr, nullptr);
        if (FT_Load_Char(face, c, FT_LOAD_RENDER)) throw std::runtime_error("glyph missing");
        if (maxw > 0 && (int)face->glyph->bitmap.width > maxw) {
            FT_Matrix m{(FT_Fixed)(0x10000L * maxw / (face->glyph->bitmap.width + 0.5)), 0, 0,
                        0x10000L};
            FT_Set_Transform(face, &m, nullptr);
            FT_Load_Char(face, c, FT_LOAD_RENDER | FT_LOAD_NO_HINTING);
            FT_Set_Transform(face, nullptr, nullptr);
        }
        FT_Bitmap& b = face->glyph->bitmap;
        Cov cov((int)b.width, (int)b.rows);
        for (int y = 0; y < (int)b.rows; ++y)
            for (int x = 0; x < (int)b.width; ++x)
                cov.v[(size_t)y * b.width + x] = b.buffer[y * b.pitch + x];
        left = face->glyph->bitmap_left;
        top = face->glyph->bitmap_top;
        advance = (int)(face->glyph->advance.x >> 6);
        return cov;
    }
    int ascender(int px) {
        FT_Set_Pixel_Sizes(face, 0, px);
        FT_Load_Char(face, 'H', FT_LOAD_DEFAULT);
        return (int)(face->glyph->metrics.horiBearingY >> 6); // cap height
    }
};

struct Style {
    std::vector<Col> ramp; // fill, top to bottom
    Col out, shadow;
    int outline = 1;               // outline thickness
    int sdx = 1, sdy = 1;          // shadow offset
    bool bevel = false;            // inner 1-px highlight on top edges, shade on bottom edges
    int ramp_top = 0, ramp_h = 16; // rows over which the fill ramp runs
};

Col ramp_at(const std::vector<Col>& r, double t) {
    t = std::max(0.0, std::min(1.0, t)) * (r.size() - 1);
    int i = std::min((int)t, (int)r.size() - 2);
    return mix(r[i], r[i + 1], t - i);
}

// Coverage (already placed in a w x h box) -> styled picture with transparent background.
Img style(const Cov& cov, const Style& st) {
    const int w = cov.w, h = cov.h;
    auto ink = [&](int x, int y) { return cov.at(x, y) >= 100; };
    Img img(w, h);
    // Outline: dilate the ink.
    std::vector<uint8_t> out((size_t)w * h, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (ink(x, y)) continue;
            for (int dy = -st.outline; dy <= st.outline && !out[(size_t)y * w + x]; ++dy)
                for (int dx = -st.outline; dx <= st.outline; ++dx) {
                    if (st.outline > 1 && std::abs(dx) + std::abs(dy) > st.outline + 1) continue;
                    if (ink(x + dx, y + dy)) {
                        out[(size_t)y * w + x] = 1;
                        break;
                    }
                }
        }
    auto solid = [&](int x, int y) {
        if (x < 0 || y < 0 || x >= w || y >= h) return false;
        return ink(x, y) || out[(size_t)y * w + x];
    };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (ink(x, y)) {
                Col f = ramp_at(st.ramp, (double)(y - st.ramp_top) / std::max(1, st.ramp_h - 1));
                if (st.bevel) {
                    if (!ink(x, y - 1) || !ink(x - 1, y))
                        f = mix(f, Col(255, 255, 255), 0.55);
                    else if (!ink(x, y + 1) || !ink(x + 1, y))
                        f = mix(f, st.out, 0.45);
                }
                int c = cov.at(x, y);
                if (c < 200) f = mix(st.out, f, 0.6); // soft edge pixel
                img.set(x, y, f);
            } else if (out[(size_t)y * w + x]) {
                img.set(x, y, st.out);
            } else if (solid(x - st.sdx, y - st.sdy) || (st.sdx > 1 && solid(x - 1, y - 1))) {
                img.set(x, y, st.shadow);
            }
        }
    return img;
}

std::vector<uint8_t> gunzip_file(const std::string& path) {
    gzFile f = gzopen(path.c_str(), "rb");
    if (!f) throw std::runtime_error("cannot open " + path + " (install console-setup-linux)");
    std::vector<uint8_t> d;
    uint8_t buf[8192];
    int n;
    while ((n = gzread(f, buf, sizeof buf)) > 0)
        d.insert(d.end(), buf, buf + n);
    gzclose(f);
    return d;
}

// One styled fixed cell per character code from 32 to 126, stacked in one column.
Img column_font(const Assets& a, const std::string& key, int cell, const Style& base) {
    Face face(a.fontcfg.at(key));
    const int px = std::stoi(a.fontcfg.at(key + "_px"));
    const int pad = base.outline, room = cell - 2 * pad - base.sdx;
    const int cap = face.ascender(px);
    const int baseline = pad + cap + (cell >= 32 ? 1 : 0); // caps sit right under the outline
    Img sheet(cell, cell * 95);
    Style st = base;
    st.ramp_top = pad;
    st.ramp_h = cap + 1;
    for (unsigned c = 33; c < 127; ++c) {
        if (c == '~') continue; // drawn empty: texts end with it by design
        int left, top, adv;
        Cov g = face.glyph(c, px, room, left, top, adv);
        Cov box(cell, cell);
        int ox = pad + (room - g.w) / 2; // centre the ink in the cell
        int oy = baseline - top;
        // The period doubles as the menus' cursor: a round dot a quarter of the cell wide,
        // seen at a glance, lifted so that its outline and shadow end two rows above the next
        // cell (the password's verdict is printed 14 rows below the cursor).
        if (c == '.') {
            const double r = cell / 8.0, cx = pad + room / 2.0, cy = baseline - 3 - r;
            for (int y = 0; y < cell; ++y)
                for (int x = 0; x < cell; ++x)
                    if (std::hypot(x + 0.5 - cx, y + 0.5 - cy) <= r + 0.2) box.put_max(x, y, 255);
        } else {
            for (int y = 0; y < g.h; ++y)
                for (int x = 0; x < g.w; ++x)
                    box.put_max(ox + x, oy + y, g.at(x, y));
        }
        if (c == 'I') {
            // A slab "I": bars at top and bottom give the narrow stem the width of the other
            // capitals, so a word reads as one ("CONTINUE", not "CONT I NUE").
            int x0 = cell, x1 = -1, y0 = cell, y1 = -1;
            for (int y = 0; y < cell; ++y)
                for (int x = 0; x < cell; ++x)
                    if (box.at(x, y) >= 100)
                        x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y),
                        y1 = std::max(y1, y);
            const int bar = cell >= 32 ? 4 : 2, reach = cell >= 32 ? 6 : 3;
            for (int y = 0; y < bar; ++y)
                for (int x = x0 - reach; x <= x1 + reach; ++x) {
                    box.put_max(x, y0 + y, 255);
                    box.put_max(x, y1 - y, 255);
                }
        }
        sheet.blit(style(box, st), 0, (int)(c - 32) * cell);
    }
    return sheet;
}

} // namespace

namespace {

// The colours of the fonts: [fonts] for theme 0, [fonts.themeN] for the
// others. Only the colours change from theme to theme: every glyph keeps its shape and place.
const Palette& font_palette(const Assets& a, int theme) {
    return a.p(theme == 0 ? "fonts" : "fonts.theme" + std::to_string(theme));
}

} // namespace

Img make_font_small(const Assets& a, int theme) {
    std::vector<uint8_t> psf = gunzip_file(a.fontcfg.at("small"));
    if (psf.size() < 4 || psf[0] != 0x36 || psf[1] != 0x04)
        throw std::runtime_error("small font is not PSF1");
    const int height = psf[3];
    if (height != 8 || psf.size() < 4 + 256u * height)
        throw std::runtime_error("small font is not 8 pixels high");
    const Palette& p = font_palette(a, theme);
    // Cell order of the small font: digits, letters, then the punctuation the game maps.
    std::vector<int> code(50);
    for (int i = 0; i < 50; ++i)
        code[i] = i; // other cells show the character with their number
    for (int i = 0; i < 10; ++i)
        code[i] = '0' + i;
    for (int i = 0; i < 26; ++i)
        code[10 + i] = 'A' + i;
    const char* punct = "!,.+-%:*";
    for (int i = 0; i < 8; ++i)
        code[36 + i] = punct[i];
    code[48] = '(';
    code[49] = ')';
    std::vector<Col> ramp = {p("small0"), p("small0"), p("small1"), p("small1"),
                             p("small2"), p("small2"), p("small2")};
    Img sheet(8 * 50, 8);
    for (int cell = 0; cell < 50; ++cell) {
        Img g(8, 8);
        const uint8_t* rows = &psf[4 + (size_t)code[cell] * height];
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                if (rows[y] & (0x80 >> x)) g.set(x, y, ramp[std::min(y, 6)]);
        if (code[cell] == '.') {
            // A round 4 x 4 dot on the baseline, lit from the top-left and outlined: still a
            // period in text, and big enough to be seen as the menus' cursor on any backdrop.
            g = Img(8, 8);
            g.fill(2, 3, 4, 4, p("small1"));
            g.set(3, 3, p("small0")), g.set(4, 3, p("small0")), g.set(2, 4, p("small0"));
            g.set(3, 4, p("small0"));
            g.set(5, 5, p("small2")), g.set(4, 6, p("small2")), g.set(3, 6, p("small2"));
            for (auto c : {std::pair<int, int>{2, 3}, {5, 3}, {2, 6}, {5, 6}})
                g.set(c.first, c.second, CLEAR);
            g.outline(p("shadow"));
        }
        g.drop_shadow(1, 1, p("shadow"));
        sheet.blit(g, cell * 8, 0);
    }
    return sheet;
}

Img make_font_medium(const Assets& a, int theme) {
    const Palette& p = font_palette(a, theme);
    Style st;
    st.ramp = {p("med0"), p("med1"), p("med2"), p("med3")};
    st.out = p("medout");
    st.shadow = p("medsh");
    return column_font(a, "medium", 16, st);
}

Img make_font_big(const Assets& a, int theme) {
    const Palette& p = font_palette(a, theme);
    Style st;
    st.ramp = {p("big0"), p("big1"), p("big2"), p("big3")};
    st.out = p("bigout");
    st.shadow = p("bigsh");
    st.outline = 2;
    st.sdx = st.sdy = 2;
    st.bevel = true;
    return column_font(a, "big", 32, st);
}

} // namespace gfx
