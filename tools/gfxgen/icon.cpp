// gfxicon ICON_BMP OUT_DIR SIZE...: the desktop icons of an installed game, made from the
// game's own window icon (gfx/icon.bmp of the picture generator). Writes
// OUT_DIR/<SIZE>x<SIZE>/apps/vorn.png for each size, enlarged by whole pixels (each size must
// be a multiple of the icon's), with the icon's transparent key as a transparent alpha channel.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <vector>
#include <zlib.h>

#include "canvas.h"

using namespace gfx;

namespace {

void be32(std::vector<uint8_t>& v, uint32_t x) {
    for (int s = 24; s >= 0; s -= 8)
        v.push_back((uint8_t)(x >> s));
}

void chunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data) {
    be32(out, (uint32_t)data.size());
    std::vector<uint8_t> body(type, type + 4);
    body.insert(body.end(), data.begin(), data.end());
    out.insert(out.end(), body.begin(), body.end());
    be32(out, (uint32_t)crc32(0, body.data(), (uInt)body.size()));
}

// An 8-bit RGBA PNG: transparent pixels become fully transparent black.
bool png_rgba(const Img& img, std::vector<uint8_t>& out) {
    std::vector<uint8_t> raw;
    for (int y = 0; y < img.h(); ++y) {
        raw.push_back(0); // filter: none
        for (int x = 0; x < img.w(); ++x) {
            Col c = img.get(x, y);
            if (!c.opaque()) c = Col(0, 0, 0, 0);
            raw.insert(raw.end(), {c.r, c.g, c.b, c.a});
        }
    }
    uLongf len = compressBound((uLong)raw.size());
    std::vector<uint8_t> z(len);
    if (compress2(z.data(), &len, raw.data(), (uLong)raw.size(), 9) != Z_OK) return false;
    z.resize(len);
    out = {0x89, 'P', 'N', 'G', 13, 10, 26, 10};
    std::vector<uint8_t> ihdr;
    be32(ihdr, (uint32_t)img.w());
    be32(ihdr, (uint32_t)img.h());
    ihdr.insert(ihdr.end(), {8, 6, 0, 0, 0}); // 8 bits, RGBA, deflate, no filter, no interlace
    chunk(out, "IHDR", ihdr);
    chunk(out, "IDAT", z);
    chunk(out, "IEND", {});
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: gfxicon ICON_BMP OUT_DIR SIZE...\n");
        return 2;
    }
    Img icon;
    if (!read_bmp565(argv[1], icon) || icon.w() != icon.h()) {
        std::fprintf(stderr, "gfxicon: %s is not a square 16-bit BMP\n", argv[1]);
        return 1;
    }
    const std::string out = argv[2];
    for (int i = 3; i < argc; ++i) {
        const int size = std::atoi(argv[i]);
        if (size < icon.w() || size % icon.w() != 0) {
            std::fprintf(stderr, "gfxicon: %s is not a multiple of the icon's %d pixels\n", argv[i],
                         icon.w());
            return 1;
        }
        std::string dir = out;
        for (const std::string& part :
             {std::string(""), std::to_string(size) + "x" + std::to_string(size),
              std::string("apps")}) {
            if (!part.empty()) dir += "/" + part;
            mkdir(dir.c_str(), 0755);
        }
        std::vector<uint8_t> png;
        if (!png_rgba(icon.scaled(size / icon.w()), png) || !write_file(dir + "/vorn.png", png)) {
            std::fprintf(stderr, "gfxicon: cannot write %s/vorn.png\n", dir.c_str());
            return 1;
        }
    }
    return 0;
}
