// The void behind the board: 32 seamless 16 x 16 motifs in four colour rows, and the
// backing cell of the title's scroll line.
#include <algorithm>
#include <cmath>
#include <functional>

#include "gen.h"

namespace gfx {

namespace {

const double PI = 3.14159265358979323846;

// Distances to the nearest and second-nearest of n points on the 16 x 16 torus.
void voronoi(double x, double y, int n, int seed, double& d1, double& d2, int& id) {
    d1 = d2 = 1e9;
    id = 0;
    for (int i = 0; i < n; ++i) {
        double px = rnd01(i, 0, seed) * 16, py = rnd01(i, 1, seed) * 16;
        double dx = std::fabs(x - px), dy = std::fabs(y - py);
        dx = std::min(dx, 16 - dx);
        dy = std::min(dy, 16 - dy);
        double d = std::sqrt(dx * dx + dy * dy);
        if (d < d1)
            d2 = d1, d1 = d, id = i;
        else if (d < d2)
            d2 = d;
    }
}

double wrapd(double a) { // distance on a 16-circle
    a = std::fmod(std::fabs(a), 16.0);
    return std::min(a, 16 - a);
}

double stars(int x, int y, int seed, double density) {
    double r = rnd01(x, y, seed);
    if (r < density * 0.25) return 1.0;
    if (r < density) return 0.7;
    return 0;
}

using Motif = std::function<double(int, int)>;

std::vector<Motif> motifs() {
    const double w = 2 * PI / 16;
    std::vector<Motif> m;
    // 0 deep space: faint nebula and stars
    m.push_back(
        [](int x, int y) { return std::max(tfbm(x, y, 16, 3, 1) * 0.45, stars(x, y, 2, 0.03)); });
    // 1 mist
    m.push_back([](int x, int y) { return tfbm(x, y, 16, 4, 3) * 0.75; });
    // 2 rolling water
    m.push_back(
        [w](int x, int y) { return 0.3 + 0.25 * std::sin(w * 2 * y + 1.2 * std::sin(w * x)); });
    // 3 diagonal bands
    m.push_back([w](int x, int y) { return 0.3 + 0.18 * std::sin(w * 2 * (x + y)); });
    // 4 old bricks
    m.push_back([](int x, int y) {
        int row = y / 4, off = row % 2 ? 4 : 0;
        bool mortar = y % 4 == 3 || (x + off) % 8 == 7;
        return mortar ? 0.12 : 0.24 + tfbm(x, y, 16, 2, 5) * 0.1;
    });
    // 5 circuitry
    m.push_back([](int x, int y) {
        bool trace = (y == 3 && x < 11) || (x == 10 && y >= 3 && y < 12) || (y == 11 && x >= 10) ||
                     (x == 4 && (y >= 8 || y < 1)) || (y == 8 && x >= 4 && x <= 6);
        bool pad =
            (x >= 5 && x <= 7 && y >= 7 && y <= 9) || (x == 15 && y == 11) || (x == 0 && y == 11);
        if (pad) return 0.75;
        return trace ? 0.5 : 0.12 + rnd01(x, y, 9) * 0.05;
    });
    // 6 honeycomb
    m.push_back([](int x, int y) {
        double d1, d2;
        int id;
        double px = x, py = y;
        d1 = d2 = 1e9;
        id = 0;
        const double pts[4][2] = {{0, 0}, {8, 0}, {4, 8}, {12, 8}};
        for (auto& p : pts) {
            double dx = wrapd(px - p[0]), dy = wrapd(py - p[1]);
            double d = std::sqrt(dx * dx + dy * dy);
            if (d < d1)
                d2 = d1, d1 = d;
            else if (d < d2)
                d2 = d;
        }
        (void)id;
        return d2 - d1 < 1.0 ? 0.42 : 0.14 + d1 * 0.03;
    });
    // 7 bubbles
    m.push_back([](int x, int y) {
        double d1, d2;
        int id;
        voronoi(x, y, 5, 11, d1, d2, id);
        double r = 2 + rnd01(id, 3, 11) * 2;
        if (std::fabs(d1 - r) < 0.6) return 0.55;
        if (d1 < r && d1 > r - 1.5) return 0.25;
        return 0.1;
    });
    // 8 soft checks
    m.push_back([w](int x, int y) { return 0.25 + 0.12 * std::sin(w * x) * std::sin(w * y); });
    // 9 diamond lattice
    m.push_back(
        [](int x, int y) { return ((x + y) % 8 == 0 || (x - y + 16) % 8 == 0) ? 0.4 : 0.15; });
    // 10 ripples
    m.push_back([w](int x, int y) {
        double r = std::sqrt(wrapd(x - 8) * wrapd(x - 8) + wrapd(y - 8) * wrapd(y - 8));
        return 0.28 + 0.2 * std::cos(r * 1.6) * (1 - r / 12) + 0 * w;
    });
    // 11 scales
    m.push_back([](int x, int y) {
        int row = y / 4, cx = (row % 2 ? 4 : 0);
        double dx = wrapd(std::fmod(x - cx + 16, 8.0) - 4), dy = (y % 4);
        double r = std::sqrt(dx * dx + dy * dy);
        return r < 3.5 ? 0.18 + dy * 0.07 : 0.08;
    });
    // 12 plus signs
    m.push_back([](int x, int y) {
        int u = x % 8, v = y % 8;
        bool plus = (u == 3 && v >= 2 && v <= 4) || (v == 3 && u >= 2 && u <= 4);
        return plus ? 0.45 : 0.14 + tfbm(x, y, 16, 2, 13) * 0.1;
    });
    // 13 zig-zag
    m.push_back([](int x, int y) { return (y + std::abs((x % 8) - 4)) % 8 < 2 ? 0.4 : 0.15; });
    // 14 weave
    m.push_back([w](int x, int y) {
        bool horiz = ((x / 8) + (y / 8)) % 2 == 0;
        double t = horiz ? std::sin(w * 2 * y) : std::sin(w * 2 * x);
        return 0.22 + 0.14 * t;
    });
    // 15 lava cracks
    m.push_back([](int x, int y) {
        double d1, d2;
        int id;
        voronoi(x + 0.5, y + 0.5, 6, 17, d1, d2, id);
        return d2 - d1 < 1.0 ? 0.8 - (d2 - d1) * 0.4 : 0.12 + d1 * 0.02;
    });
    // 16 cells
    m.push_back([](int x, int y) {
        double d1, d2;
        int id;
        voronoi(x + 0.5, y + 0.5, 7, 19, d1, d2, id);
        return 0.12 + rnd01(id, 5, 19) * 0.3 - (d2 - d1 < 0.8 ? 0.1 : 0);
    });
    // 17 dense stars
    m.push_back([](int x, int y) { return std::max(0.1, stars(x, y, 21, 0.06)); });
    // 18 clouds
    m.push_back([](int x, int y) {
        double v = tfbm(x, y, 16, 4, 23);
        return std::max(0.0, v - 0.25) * 1.1;
    });
    // 19 plasma
    m.push_back([w](int x, int y) {
        return 0.3 + 0.1 * (std::sin(w * x) + std::sin(w * 2 * y + 1) + std::sin(w * (x + y)));
    });
    // 20 grid
    m.push_back([](int x, int y) { return (x % 8 == 0 || y % 8 == 0) ? 0.38 : 0.12; });
    // 21 dot grid
    m.push_back([](int x, int y) { return (x % 4 == 1 && y % 4 == 1) ? 0.5 : 0.12; });
    // 22 vertical waves
    m.push_back(
        [w](int x, int y) { return 0.28 + 0.22 * std::sin(w * 2 * x + 1.3 * std::sin(w * y)); });
    // 23 triangles
    m.push_back([](int x, int y) { return (x % 8) <= (y % 8) ? 0.3 : 0.15; });
    // 24 circuit board with vias
    m.push_back([](int x, int y) {
        bool via = (x % 8 == 2 && y % 8 == 5);
        bool trace = (y % 8 == 5 && x % 8 > 2) || (x % 8 == 6 && (y % 8 < 5));
        return via ? 0.7 : trace ? 0.38 : 0.1;
    });
    // 25 rain
    m.push_back([](int x, int y) {
        int col = x % 4, ph = (int)(rnd01(x / 4, 0, 25) * 16);
        return (col == 1 && (y + ph) % 8 < 3) ? 0.45 : 0.1 + tfbm(x, y, 16, 2, 26) * 0.12;
    });
    // 26 crystals
    m.push_back([](int x, int y) {
        double d1, d2;
        int id;
        voronoi(x + 0.5, y + 0.5, 5, 27, d1, d2, id);
        return 0.14 + rnd01(id, 6, 27) * 0.25 + (d2 - d1 < 0.7 ? 0.2 : 0);
    });
    // 27 rings lattice
    m.push_back([](int x, int y) {
        double dx = wrapd(x - 4), dy = wrapd(y - 4);
        double r = std::sqrt(std::min(dx, 8 - dx) * std::min(dx, 8 - dx) +
                             std::min(dy, 8 - dy) * std::min(dy, 8 - dy));
        return std::fabs(r - 2.5) < 0.7 ? 0.45 : 0.12;
    });
    // 28 grain
    m.push_back([](int x, int y) { return 0.15 + tfbm(x, y, 16, 4, 29) * 0.3; });
    // 29 stars over plasma
    m.push_back([w](int x, int y) {
        return std::max(0.2 + 0.1 * std::sin(w * (x - y)), stars(x, y, 31, 0.04));
    });
    // 30 lava flow
    m.push_back([w](int x, int y) {
        double v = tfbm(x + 3 * std::sin(w * y), y, 16, 3, 33);
        return v > 0.55 ? 0.55 + (v - 0.55) : v * 0.4;
    });
    // 31 the last levels: storm
    m.push_back([w](int x, int y) {
        double v = 0.25 + 0.2 * std::sin(w * 2 * (x - y) + 2 * tfbm(x, y, 16, 2, 35));
        return std::max(v, stars(x, y, 36, 0.02));
    });
    return m;
}

} // namespace

Img make_textures(const Assets& a) {
    const Palette& p = a.p("void");
    Img img(528, 64, Col(0, 0, 0));
    std::vector<Motif> m = motifs();
    for (int row = 0; row < 4; ++row) {
        std::string r = "row" + std::to_string(row) + ".";
        const Col tone[3] = {p(r + "0"), p(r + "1"), p(r + "2")};
        for (int col = 0; col < 32; ++col) {
            // Each row walks the motifs from its own starting point, so one column shows
            // four different motifs, not four hue swaps of one.
            const Motif& f = m[(col + 8 * row + (row & 1) * 3) % 32];
            double lo = 1e9, hi = -1e9;
            double v[16][16];
            for (int y = 0; y < 16; ++y)
                for (int x = 0; x < 16; ++x) {
                    v[y][x] = f(x, y);
                    lo = std::min(lo, v[y][x]);
                    hi = std::max(hi, v[y][x]);
                }
            // Three tones over the motif's own range: base, mid, light. Motifs with much
            // light in them raise their thresholds until the cell's mean brightness is at
            // most 50 of 255, below every tile.
            auto luma = [](Col c) { return 0.299 * c.r + 0.587 * c.g + 0.114 * c.b; };
            int idx[16][16];
            for (int k = 0; k < 8; ++k) {
                const double a = 0.4 + 0.06 * k, b = 0.78 + 0.03 * k;
                double sum = 0;
                for (int y = 0; y < 16; ++y)
                    for (int x = 0; x < 16; ++x) {
                        double t = hi > lo ? (v[y][x] - lo) / (hi - lo) : 0;
                        idx[y][x] = t < a ? 0 : t < b ? 1 : 2;
                        sum += luma(tone[idx[y][x]]);
                    }
                if (sum / 256 <= 50) break;
                if (k == 7) // a two-valued motif with much light: its light becomes mid
                    for (auto& r : idx)
                        for (int& i : r)
                            i = std::min(i, 1);
            }
            for (int y = 0; y < 16; ++y)
                for (int x = 0; x < 16; ++x)
                    img.set(col * 16 + x, row * 16 + y, tone[idx[y][x]]);
        }
    }
    // Scroll-line backing cell, 16 x 12: a neutral dark glass strip (grey, so it sits on the
    // blue, green and red themes alike) with a lit top and a shaded bottom.
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 16; ++x) {
            int g = 22 + y * 2;
            Col c(g, g, g + 2);
            if (y == 0)
                c = Col(120, 120, 124);
            else if (y == 1)
                c = Col(64, 64, 68);
            else if (y == 11)
                c = Col(0, 0, 0);
            img.set(512 + x, y, c);
        }
    return img;
}

} // namespace gfx
