// The picture generator: sources in assets/gfx, members of the gfx archive out.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "canvas.h"

namespace gfx {

// Named colours of one section of palettes.txt.
struct Palette {
    std::string name;
    std::map<std::string, Col> c;
    Col operator()(const std::string& key) const; // throws on an unknown name
};

struct Assets {
    std::string dir;
    std::map<std::string, Palette> pal;         // by section
    std::map<std::string, Img> sprite;          // by name, from every sprites/*.txt file
    std::map<std::string, std::string> fontcfg; // fonts.txt: key = value
    const Palette& p(const std::string& s) const;
    const Img& s(const std::string& n) const;
};

Assets load_assets(const std::string& dir); // throws std::runtime_error with a message

// The pictures, each ready to be written (before 5-6-5 quantisation).
Img make_tiles(const Assets& a, const std::string& set); // "tiles1", "tiles2", "classic"
Img make_textures(const Assets& a);
Img make_anim(const Assets& a);
Img make_raster(const Assets& a);
Img make_scoreboard(const Assets& a, int theme = 0); // the password and name box
Img make_icon(const Assets& a);
Img make_mascot(const Assets& a);
Img make_logo(const Assets& a);
Img make_top(const Assets& a, int theme);
Img make_screen(const Assets& a, const std::string& kind,
                int theme); // title/paused/gameover/letsgo

// Fonts.
// The fonts in the colours of a screen theme (0, 1, 2): the same glyphs in every theme.
Img make_font_small(const Assets& a, int theme = 0);
Img make_font_medium(const Assets& a, int theme = 0);
Img make_font_big(const Assets& a, int theme = 0);

// Shape shading: a mask (opaque = inside) filled with base, 1-px highlight on its top/left
// edges and 1-px shade on its bottom/right edges, optionally outlined.
Img shade_mask(const Img& mask, Col lo, Col base, Col hi, Col outline = CLEAR);

} // namespace gfx
