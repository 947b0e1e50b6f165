/*
 * Holds an RGBA raster with clipped drawing, copying and transforms, converts colours to and from
 * the game's 16-bit 5-6-5 values, writes BMP and PNG files, and makes tileable value noise. Every
 * pixel write goes through set, which drops coordinates outside the image, so fills, frames and
 * blits may run over the edges; get returns CLEAR outside, and outline and drop_shadow rely on
 * that. to565 reserves one value for transparency, and encode_bmp565 and read_bmp565 both go
 * through it, so a written file reads back with its transparent pixels. Both file writers finish
 * in write_file.
 */
#include "canvas.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <zlib.h>

namespace gfx {

// Rounds before clamping, so 255.6 gives 255 and -3 gives 0.
static uint8_t clamp8(double v) {
    return (uint8_t)std::max(0.0, std::min(255.0, std::round(v)));
}

Col mix(Col a, Col b, double t) {
    // A t outside 0..1 yields a or b exactly; the result is always opaque, e.g. black to white at
    // 0.5 gives 127.5, rounded to 128.
    t = std::max(0.0, std::min(1.0, t));
    return Col(clamp8(a.r + (b.r - a.r) * t), clamp8(a.g + (b.g - a.g) * t),
               clamp8(a.b + (b.b - a.b) * t));
}

// Factors above 1 brighten and saturate at 255; the alpha of a is dropped, so the result is
// opaque.
Col scale(Col a, double f) {
    return Col(clamp8(a.r * f), clamp8(a.g * f), clamp8(a.b * f));
}

Col hex(const std::string& s) {
    std::string h = s[0] == '#' ? s.substr(1) : s;
    unsigned v = 0;
    // Any length other than six hex digits, or text sscanf cannot read as hex, gives opaque white.
    if (h.size() != 6 || std::sscanf(h.c_str(), "%x", &v) != 1) return Col(255, 255, 255);
    // Example: "#1a2b3c" gives v = 0x1a2b3c, so r = 26, g = 43, b = 60.
    return Col((v >> 16) & 255, (v >> 8) & 255, v & 255);
}

// A w or h of zero or less draws nothing.
void Img::fill(int x, int y, int w, int h, Col c) {
    for (int j = y; j < y + h; ++j)
        for (int i = x; i < x + w; ++i)
            set(i, j, c);
}

// Four one-pixel fills; the corners are written twice, and a w or h of 1 makes opposite edges
// coincide.
void Img::frame(int x, int y, int w, int h, Col c) {
    fill(x, y, w, 1, c);
    fill(x, y + h - 1, w, 1, c);
    fill(x, y, 1, h, c);
    fill(x + w - 1, y, 1, h, c);
}

void Img::blit(const Img& src, int dx, int dy, bool keyed) {
    blit(src, 0, 0, src.w(), src.h(), dx, dy, keyed);
}

void Img::blit(const Img& src, int sx, int sy, int w, int h, int dx, int dy, bool keyed) {
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) {
            // Source pixels outside src are skipped rather than copied as CLEAR; destination
            // clipping is left to set.
            if (!src.in(sx + i, sy + j)) continue;
            Col c = src.get(sx + i, sy + j);
            // Keyed copies leave the destination showing through transparent source pixels;
            // unkeyed copies write CLEAR over it.
            if (keyed && !c.opaque()) continue;
            set(dx + i, dy + j, c);
        }
}

Img Img::crop(int x, int y, int w, int h) const {
    Img out(w, h);
    // Parts of the rectangle outside this image stay CLEAR, as out starts transparent and blit
    // skips them.
    out.blit(*this, x, y, w, h, 0, 0, false);
    return out;
}

Img Img::flipx() const {
    Img out(w_, h_);
    for (int y = 0; y < h_; ++y)
        for (int x = 0; x < w_; ++x)
            out.set(w_ - 1 - x, y, get(x, y));
    return out;
}

Img Img::rot90() const {
    Img out(h_, w_);
    for (int y = 0; y < h_; ++y)
        for (int x = 0; x < w_; ++x)
            out.set(h_ - 1 - y, x, get(x, y));
    return out;
}

Img Img::scaled(int k) const {
    // Each source pixel becomes a k x k block; k must be at least 1.
    Img out(w_ * k, h_ * k);
    for (int y = 0; y < h_ * k; ++y)
        for (int x = 0; x < w_ * k; ++x)
            out.set(x, y, get(x / k, y / k));
    return out;
}

void Img::outline(Col c, bool diag) {
    // Neighbours are read from a snapshot, so pixels coloured in this pass do not spread the
    // outline further.
    Img src = *this;
    for (int y = 0; y < h_; ++y)
        for (int x = 0; x < w_; ++x) {
            if (src.get(x, y).opaque()) continue;
            bool near = false;
            for (int dy = -1; dy <= 1 && !near; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    // Without diag the four corners are skipped, leaving the 4-neighbourhood; the
                    // centre is transparent and never matches.
                    if (!diag && dx != 0 && dy != 0) continue;
                    if (src.get(x + dx, y + dy).opaque()) {
                        near = true;
                        break;
                    }
                }
            if (near) set(x, y, c);
        }
}

void Img::drop_shadow(int dx, int dy, Col c) {
    // Only transparent pixels change, and only from the snapshot, so the shadow never covers the
    // shape or casts a shadow of its own.
    Img src = *this;
    for (int y = 0; y < h_; ++y)
        for (int x = 0; x < w_; ++x)
            if (!src.get(x, y).opaque() && src.get(x - dx, y - dy).opaque()) set(x, y, c);
}

uint16_t to565(Col c) {
    if (!c.opaque()) return 0xF81F;
    // Each channel rounds to the nearest step, e.g. red 128 gives (3968 + 127) / 255 = 16.
    unsigned r = (c.r * 31 + 127) / 255, g = (c.g * 63 + 127) / 255, b = (c.b * 31 + 127) / 255;
    uint16_t v = (uint16_t)((r << 11) | (g << 5) | b);
    // An opaque colour matching the transparent value gets the lowest green bit set instead.
    if (v == 0xF81F) v = 0xF83F;
    return v;
}

Col from565(uint16_t v) {
    if (v == 0xF81F) return CLEAR;
    unsigned r = v >> 11, g = (v >> 5) & 63, b = v & 31;
    // The high bits are repeated into the low ones, so 31 becomes 255 and 16 becomes 132.
    return Col((r << 3) | (r >> 2), (g << 2) | (g >> 4), (b << 3) | (b >> 2));
}

void quantise(Img& img) {
    // Transparent pixels come back as CLEAR, losing their colour values.
    for (Col& c : img.pixels())
        c = from565(to565(c));
}

static void put16(std::vector<uint8_t>& v, unsigned x) {
    v.push_back(x & 255);
    v.push_back((x >> 8) & 255);
}
static void put32(std::vector<uint8_t>& v, unsigned x) {
    put16(v, x & 0xFFFF);
    put16(v, x >> 16);
}

std::vector<uint8_t> encode_bmp565(const Img& img) {
    // Rows are padded to a multiple of four bytes: width 3 gives 6 bytes, rounded to 8.
    const unsigned stride = ((unsigned)img.w() * 2 + 3) & ~3u;
    // 14-byte file header, 40-byte info header and three 4-byte colour masks.
    const unsigned offset = 14 + 40 + 12, size = stride * img.h();
    std::vector<uint8_t> v;
    v.reserve(offset + size);
    v.push_back('B');
    v.push_back('M');
    put32(v, offset + size);
    put32(v, 0);
    put32(v, offset);
    put32(v, 40); // BITMAPINFOHEADER
    put32(v, img.w());
    put32(v, img.h()); // bottom-up
    put16(v, 1);
    put16(v, 16);
    put32(v, 3); // BI_BITFIELDS
    put32(v, size);
    put32(v, 2835);
    put32(v, 2835);
    put32(v, 0);
    put32(v, 0);
    put32(v, 0xF800);
    put32(v, 0x07E0);
    put32(v, 0x001F);
    // Rows go bottom first, matching the positive height written above.
    for (int y = img.h() - 1; y >= 0; --y) {
        unsigned n = 0;
        for (int x = 0; x < img.w(); ++x, n += 2)
            put16(v, to565(img.get(x, y)));
        for (; n < stride; ++n)
            v.push_back(0);
    }
    return v;
}

bool write_file(const std::string& path, const std::vector<uint8_t>& bytes) {
    // Leave an identical file alone, so its time stamp does not change.
    if (FILE* f = std::fopen(path.c_str(), "rb")) {
        std::vector<uint8_t> old;
        uint8_t buf[65536];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
            old.insert(old.end(), buf, buf + n);
        std::fclose(f);
        // An equal file counts as success with nothing written.
        if (old == bytes) return true;
    }
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose flushes, so a failed flush also reports false.
    return std::fclose(f) == 0 && ok;
}

bool write_bmp565(const std::string& path, const Img& img) {
    return write_file(path, encode_bmp565(img));
}

bool read_bmp565(const std::string& path, Img& out) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    std::vector<uint8_t> d;
    uint8_t buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
        d.insert(d.end(), buf, buf + n);
    std::fclose(f);
    auto rd32 = [&](size_t o) {
        return (unsigned)d[o] | (d[o + 1] << 8) | (d[o + 2] << 16) | ((unsigned)d[o + 3] << 24);
    };
    // 66 is the header size encode_bmp565 writes.
    if (d.size() < 66 || d[0] != 'B' || d[1] != 'M') return false;
    int w = (int)rd32(18), h = (int)rd32(22);
    unsigned off = rd32(10);
    // A negative (top-down) height is rejected, as is any depth other than 16 bits.
    if ((d[28] | (d[29] << 8)) != 16 || w <= 0 || h <= 0) return false;
    unsigned stride = ((unsigned)w * 2 + 3) & ~3u;
    if (off + (size_t)stride * h > d.size()) return false;
    out = Img(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Row h-1-y, because rows are stored bottom first.
            size_t o = off + (size_t)(h - 1 - y) * stride + 2 * x;
            out.set(x, y, from565((uint16_t)(d[o] | (d[o + 1] << 8))));
        }
    return true;
}

static void png_chunk(std::vector<uint8_t>& v, const char* type, const std::vector<uint8_t>& data) {
    auto be32 = [&](unsigned x) {
        v.push_back(x >> 24);
        v.push_back((x >> 16) & 255);
        v.push_back((x >> 8) & 255);
        v.push_back(x & 255);
    };
    be32((unsigned)data.size());
    // The CRC covers the chunk type and data but not the length.
    size_t start = v.size();
    v.insert(v.end(), type, type + 4);
    v.insert(v.end(), data.begin(), data.end());
    be32((unsigned)crc32(0, v.data() + start, (uInt)(v.size() - start)));
}

bool write_png(const std::string& path, const Img& img, Col key) {
    std::vector<uint8_t> raw;
    for (int y = 0; y < img.h(); ++y) {
        // Filter byte 0 starts each scanline, so the data is plain RGB.
        raw.push_back(0);
        for (int x = 0; x < img.w(); ++x) {
            Col c = img.get(x, y);
            if (!c.opaque()) c = key;
            raw.push_back(c.r);
            raw.push_back(c.g);
            raw.push_back(c.b);
        }
    }
    // compressBound gives the worst case; compress2 replaces clen with the real size.
    uLongf clen = compressBound((uLong)raw.size());
    std::vector<uint8_t> z(clen);
    if (compress2(z.data(), &clen, raw.data(), (uLong)raw.size(), 6) != Z_OK) return false;
    z.resize(clen);
    std::vector<uint8_t> v = {0x89, 'P', 'N', 'G', 13, 10, 26, 10};
    std::vector<uint8_t> ihdr;
    for (unsigned x : {(unsigned)img.w(), (unsigned)img.h()})
        for (int s = 24; s >= 0; s -= 8)
            ihdr.push_back((x >> s) & 255);
    // Bit depth 8, colour type 2 (RGB without alpha), then standard compression, filter and no
    // interlace.
    ihdr.insert(ihdr.end(), {8, 2, 0, 0, 0});
    png_chunk(v, "IHDR", ihdr);
    png_chunk(v, "IDAT", z);
    png_chunk(v, "IEND", {});
    return write_file(path, v);
}

uint32_t hash3(int x, int y, int seed) {
    uint32_t h = (uint32_t)x * 374761393u + (uint32_t)y * 668265263u + (uint32_t)seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return h ^ (h >> 16);
}

double rnd01(int x, int y, int seed) {
    // The low 24 bits over 2^24 give [0, 1); 0x800000 gives 0.5.
    return (hash3(x, y, seed) & 0xFFFFFF) / 16777216.0;
}

double tnoise(double x, double y, int cell, int period, int seed) {
    // n is the number of lattice cells per period; wrapping lattice indices modulo n makes the
    // noise repeat every period pixels.
    int n = period / cell;
    double fx = x / cell, fy = y / cell;
    int ix = (int)std::floor(fx), iy = (int)std::floor(fy);
    double tx = fx - ix, ty = fy - iy;
    // Smoothstep easing, so values change smoothly across cell edges.
    tx = tx * tx * (3 - 2 * tx);
    ty = ty * ty * (3 - 2 * ty);
    // The double modulo keeps negative indices in range: i = -1 with n = 4 gives 3.
    auto v = [&](int i, int j) { return rnd01(((i % n) + n) % n, ((j % n) + n) % n, seed); };
    double a = v(ix, iy) + (v(ix + 1, iy) - v(ix, iy)) * tx;
    double b = v(ix, iy + 1) + (v(ix + 1, iy + 1) - v(ix, iy + 1)) * tx;
    return a + (b - a) * ty;
}

double tfbm(double x, double y, int period, int octaves, int seed) {
    double sum = 0, amp = 1, tot = 0;
    int cell = period / 2;
    // Cells halve from period/2 and weights halve: period 32 with 3 octaves uses cells 16, 8, 4
    // with weights 1, 0.5, 0.25; each octave gets its own seed.
    for (int o = 0; o < octaves && cell >= 1; ++o, cell /= 2, amp *= 0.5) {
        sum += amp * tnoise(x, y, cell, period, seed + o * 101);
        tot += amp;
    }
    // Dividing by the summed weights (1.75 above) keeps the result in 0..1.
    return sum / tot;
}

} // namespace gfx
