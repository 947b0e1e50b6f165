// Pixel canvas of the picture generator: RGBA pixels, drawing helpers, BMP and PNG files.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace gfx {

// A colour; a == 0 means "transparent" (stored as the magenta key in the game's files).
struct Col {
    uint8_t r = 0, g = 0, b = 0, a = 0;
    constexpr Col() = default;
    constexpr Col(int R, int G, int B, int A = 255)
        : r((uint8_t)R), g((uint8_t)G), b((uint8_t)B), a((uint8_t)A) {}
    bool opaque() const { return a != 0; }
    bool operator==(const Col& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
    bool operator!=(const Col& o) const { return !(*this == o); }
};
constexpr Col CLEAR{0, 0, 0, 0};

Col mix(Col a, Col b, double t); // a..b, t in 0..1, result opaque
Col scale(Col a, double f);      // brightness factor
Col hex(const std::string& s);   // "#rrggbb" or "rrggbb"

class Img {
  public:
    Img() = default;
    Img(int w, int h, Col fill = CLEAR) : w_(w), h_(h), px_((size_t)w * h, fill) {}
    int w() const { return w_; }
    int h() const { return h_; }
    bool in(int x, int y) const { return x >= 0 && y >= 0 && x < w_ && y < h_; }
    Col get(int x, int y) const { return in(x, y) ? px_[(size_t)y * w_ + x] : CLEAR; }
    Col wrap(int x, int y) const {
        return px_[(size_t)(((y % h_) + h_) % h_) * w_ + (((x % w_) + w_) % w_)];
    }
    void set(int x, int y, Col c) {
        if (in(x, y)) px_[(size_t)y * w_ + x] = c;
    }
    void fill(int x, int y, int w, int h, Col c);
    void fill(Col c) { fill(0, 0, w_, h_, c); }
    void frame(int x, int y, int w, int h, Col c); // 1-px rectangle outline
    // Copy src (or a part of it) to (dx, dy); transparent source pixels are skipped when keyed.
    void blit(const Img& src, int dx, int dy, bool keyed = true);
    void blit(const Img& src, int sx, int sy, int w, int h, int dx, int dy, bool keyed = true);
    Img crop(int x, int y, int w, int h) const;
    Img flipx() const;
    Img rot90() const;       // clockwise
    Img scaled(int k) const; // nearest-neighbour enlargement
    // Dark outline round every opaque pixel (4-neighbourhood, or 8 when diag).
    void outline(Col c, bool diag = false);
    // Shadow: copies of the opaque shape, offset, in colour c, under the existing pixels.
    void drop_shadow(int dx, int dy, Col c);
    std::vector<Col>& pixels() { return px_; }
    const std::vector<Col>& pixels() const { return px_; }

  private:
    int w_ = 0, h_ = 0;
    std::vector<Col> px_;
};

// 16-bit 5-6-5 value of a colour as the game stores it; transparent -> 0xF81F, and an opaque
// colour that would round to 0xF81F is nudged to 0xF83F.
uint16_t to565(Col c);
Col from565(uint16_t v); // 0xF81F -> transparent

// Quantise every pixel to what the 5-6-5 file will hold (so previews match the game).
void quantise(Img& img);

// Files. write_* return false on I/O errors; read_bmp565 reads what write_bmp565 writes.
std::vector<uint8_t> encode_bmp565(const Img& img);
bool write_file(const std::string& path, const std::vector<uint8_t>& bytes);
bool write_bmp565(const std::string& path, const Img& img);
bool read_bmp565(const std::string& path, Img& out);
bool write_png(const std::string& path, const Img& img, Col key_shown = Col(255, 0, 255));

// Deterministic hash noise.
uint32_t hash3(int x, int y, int seed);
double rnd01(int x, int y, int seed); // [0,1)
// Value noise that repeats every `period` pixels (period divisible by cell).
double tnoise(double x, double y, int cell, int period, int seed);
double tfbm(double x, double y, int period, int octaves, int seed);

} // namespace gfx
