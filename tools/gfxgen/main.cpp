// gfxgen ASSETS_DIR OUT_DIR: writes every picture of the gfx archive into OUT_DIR.
// Pictures are 16-bit 5-6-5 BMPs (BI_BITFIELDS) with magenta (0xF81F) as the transparent key.
// The output depends only on the sources and on the system font files it renders text from:
// the same bytes on every run with the same fonts.
#include <cstdio>
#include <exception>
#include <functional>
#include <string>
#include <vector>

#include "gen.h"

using namespace gfx;

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: gfxgen ASSETS_DIR OUT_DIR\n");
        return 2;
    }
    const std::string out = argv[2];
    try {
        Assets a = load_assets(argv[1]);
        std::vector<std::pair<std::string, std::function<Img()>>> members = {
            {"icon.bmp", [&] { return make_icon(a); }},
            {"vorn-tiles-1.bmp", [&] { return make_tiles(a, "tiles1"); }},
            {"vorn-tiles-2.bmp", [&] { return make_tiles(a, "tiles2"); }},
            {"vorn-tiles-0.bmp", [&] { return make_tiles(a, "classic"); }},
            {"vorn-texturen.bmp", [&] { return make_textures(a); }},
            {"fontsmall.bmp", [&] { return make_font_small(a); }},
            {"fontmedium.bmp", [&] { return make_font_medium(a); }},
            {"fontbig.bmp", [&] { return make_font_big(a); }},
            {"vorn-anim.bmp", [&] { return make_anim(a); }},
            {"trans16x16.bmp", [&] { return make_raster(a); }},
            {"scrbrd.bmp", [&] { return make_scoreboard(a); }},
            {"kz-zibo.bmp", [&] { return make_mascot(a); }},
            {"kz-logo.bmp", [&] { return make_logo(a); }},
        };
        const char* suffix[3] = {"", "2", "3"};
        for (int t = 0; t < 3; ++t) {
            members.push_back(
                {std::string("vorn-top") + suffix[t] + ".bmp", [&a, t] { return make_top(a, t); }});
            for (const char* kind : {"title", "paused", "gameover", "letsgo"})
                members.push_back({std::string("vorn-") + kind + suffix[t] + ".bmp",
                                   [&a, t, kind] { return make_screen(a, kind, t); }});
            if (t > 0) { // theme 0 uses the base fonts and scrbrd.bmp themselves
                members.push_back({std::string("fontsmall") + suffix[t] + ".bmp",
                                   [&a, t] { return make_font_small(a, t); }});
                members.push_back({std::string("scrbrd") + suffix[t] + ".bmp",
                                   [&a, t] { return make_scoreboard(a, t); }});
                members.push_back({std::string("fontmedium") + suffix[t] + ".bmp",
                                   [&a, t] { return make_font_medium(a, t); }});
                members.push_back({std::string("fontbig") + suffix[t] + ".bmp",
                                   [&a, t] { return make_font_big(a, t); }});
            }
        }
        for (auto& m : members) {
            Img img = m.second();
            if (!write_bmp565(out + "/" + m.first, img)) {
                std::fprintf(stderr, "gfxgen: cannot write %s/%s\n", out.c_str(), m.first.c_str());
                return 1;
            }
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "gfxgen: %s\n", e.what());
        return 1;
    }
    return 0;
}
