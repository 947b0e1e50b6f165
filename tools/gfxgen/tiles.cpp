// Tile sheets: vorn-tiles-1 (levels 1-24), vorn-tiles-2 (25-48), vorn-tiles-0 (classic set).
#include <algorithm>
#include <cmath>
#include <functional>

#include "gen.h"

namespace gfx {

namespace {

// Each tile generator branches on this value, and make_tiles picks it from the sheet name.
enum class Look { Sandstone, Crystal, Classic };

// Bundles a palette with a look so generators can write s("stone2") to get a colour by key. The
// palette is held by reference, so it must outlive the TileSet.
struct TileSet {
    const Palette& p;
    Look look;
    Col operator()(const char* k) const { return p(k); }
};

// Swap x and y: keeps a top-left light where it is (top edge <-> left edge).
Img transpose(const Img& s) {
    // The output takes the swapped size (h, w), and pixel (x, y) moves to (y, x), so a non-square
    // source also transposes correctly.
    Img o(s.h(), s.w());
    for (int y = 0; y < s.h(); ++y)
        for (int x = 0; x < s.w(); ++x)
            o.set(y, x, s.get(x, y));
    return o;
}
// Row y moves to row h-1-y. In a 16-high image, row 0 lands on row 15. push_tile uses this to turn
// the arrow downwards.
Img flipy(const Img& s) {
    Img o(s.w(), s.h());
    for (int y = 0; y < s.h(); ++y)
        for (int x = 0; x < s.w(); ++x)
            o.set(x, s.h() - 1 - y, s.get(x, y));
    return o;
}

// A raised block: 1-px highlight on top/left, shade on bottom/right, the joint line below/right.
void bevel(Img& t, Col hi, Col lo, Col gap, int width = 1) {
    // Ring i puts the highlight on row i and column i, and the shade on row and column 14-i, for k
    // from i to 14-i. Take width 1: at k=14 the highlight writes (14,0) and (0,14) after the shade
    // wrote them at k=0, so those two off corners end up light.
    for (int i = 0; i < width; ++i) {
        for (int k = i; k < 15 - i; ++k) {
            t.set(k, i, hi);
            t.set(i, k, hi);
            t.set(k, 14 - i, lo);
            t.set(14 - i, k, lo);
        }
    }
    // Row 15 and column 15 always take the joint colour, whatever the width, so tiles placed side
    // by side on the sheet are split by one gap line. The bevel itself stays inside 0..14.
    for (int k = 0; k < 16; ++k) {
        t.set(k, 15, gap);
        t.set(15, k, gap);
    }
}

// The stone of the crumbling tile, without fissures.
Img stone(const TileSet& s, int seed) {
    // The classic branch returns early with its own stone3/stone1 bevel. The other looks fall
    // through to the stronger stone4/stone0 bevel at the end.
    Img t(16, 16);
    if (s.look == Look::Classic) {
        t.fill(s("stone2"));
        // brick courses
        for (int x = 0; x < 16; ++x)
            t.set(x, 7, s("stone1"));
        // The vertical joints sit at x=7 in the top course and at x=3 and x=11 in the bottom
        // course, so the bricks are staggered.
        for (int y = 0; y < 7; ++y)
            t.set(7, y, s("stone1"));
        for (int y = 8; y < 15; ++y)
            t.set(3, y, s("stone1")), t.set(11, y, s("stone1"));
        bevel(t, s("stone3"), s("stone1"), s("gap"));
        return t;
    }
    if (s.look == Look::Sandstone) {
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                // The fractal noise gets a per-pixel jitter of (rnd01-0.5)*0.25 around rnd01's
                // midpoint. The thresholds 0.40 and 0.64 then pick one of three shades; for
                // example, n=0.5 gives stone2.
                double n = tfbm(x, y, 16, 3, seed) + (rnd01(x, y, seed + 7) - 0.5) * 0.25;
                t.set(x, y, n < 0.40 ? s("stone1") : n > 0.64 ? s("stone3") : s("stone2"));
            }
    } else {
        // Crystal facets: nearest of a few seeds, each facet lit by its own tilt.
        const int n = 6;
        // Six facet centres are placed at 1 + rnd01*13 on each axis. A third draw per facet sets
        // its brightness.
        double px[n], py[n], lit[n];
        for (int i = 0; i < n; ++i) {
            px[i] = 1 + rnd01(i, 0, seed) * 13;
            py[i] = 1 + rnd01(i, 1, seed) * 13;
            lit[i] = rnd01(i, 2, seed);
        }
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                // This tracks the squared distances to the nearest (bd) and second-nearest (sd)
                // centre. When a new nearest is found, the old nearest is demoted to second.
                int best = 0, second = 0;
                double bd = 1e9, sd = 1e9;
                for (int i = 0; i < n; ++i) {
                    double d = (x - px[i]) * (x - px[i]) + (y - py[i]) * (y - py[i]);
                    if (d < bd) {
                        sd = bd;
                        second = best;
                        bd = d;
                        best = i;
                    } else if (d < sd) {
                        sd = d;
                        second = i;
                    }
                }
                (void)second;
                // A facet darker than 0.33 takes stone1, one below 0.7 takes stone2, and the rest
                // take stone3.
                Col c = lit[best] < 0.33  ? s("stone1")
                        : lit[best] < 0.7 ? s("stone2")
                                          : s("stone3");
                // When the two distances differ by under 0.9 px, the pixel lies near the border
                // between two facets. Such pixels get a checkerboard of stone3 and stone2; for
                // example, a pixel exactly halfway between two centres has a difference of 0 and
                // glints.
                if (std::sqrt(sd) - std::sqrt(bd) < 0.9)
                    c = (x + y) % 2 ? s("stone3") : s("stone2"); // facet edge glint
                t.set(x, y, c);
            }
    }
    // Sandstone and crystal share this bevel, which is brighter and darker than the classic one.
    bevel(t, s("stone4"), s("stone0"), s("gap"));
    return t;
}

// Only the opaque pixels of the mask are copied into the tile. A red channel below 128 picks the
// dark colour and anything else picks the lit one, so a two-tone mask becomes a shaded crack. The
// mask is read over 16x16.
void overlay_crack(Img& t, const Img& crack, Col dark, Col lit) {
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            Col c = crack.get(x, y);
            if (!c.opaque()) continue;
            t.set(x, y, c.r < 128 ? dark : lit);
        }
}

// The fixed seed 11 makes the tile the same on every run. make_tiles also reuses this image as the
// source for the dissolve frames.
Img crumbling(const TileSet& s, const Assets& a) {
    Img t = stone(s, 11);
    if (s.look == Look::Classic) {
        // A bold zig-zag crack, 8-bit style.
        const int pts[][2] = {{6, 1},  {6, 2}, {7, 3},  {7, 4},   {8, 5},  {8, 6},
                              {7, 7},  {6, 8}, {6, 9},  {7, 10},  {8, 11}, {9, 12},
                              {9, 13}, {9, 9}, {10, 9}, {11, 10}, {12, 10}};
        // These are hand-placed (x, y) pixels. The path runs down from (6,1) to (9,13), and a
        // branch then starts at (9,9) and goes right to (12,10).
        for (auto& p : pts)
            t.set(p[0], p[1], s("crack0"));
        return t;
    }
    // The lit colour stone4 gives the crack a bright edge next to its dark core.
    overlay_crack(t, a.s("crack"), s("crack0"), s("stone4"));
    return t;
}

// The reinforced stone: a riveted metal frame round a raised inner slab of the same stone.
Img double_tile(const TileSet& s, int frame) {
    // Seed 23 gives this tile a different stone pattern from the crumbling tile.
    Img t = stone(s, 23);
    const bool classic = s.look == Look::Classic;
    // inner slab bevel
    for (int k = 3; k <= 12; ++k) {
        t.set(k, 3, s("stone4"));
        t.set(3, k, s("stone4"));
        t.set(k, 12, s("stone0"));
        t.set(12, k, s("stone0"));
    }
    // metal frame, two pixels wide
    for (int k = 1; k <= 14; ++k)
        for (int w = 0; w < 2; ++w) {
            // Pass w=0 draws the outer strip (top/left at 1, bottom/right at 13) and pass w=1 the
            // inner one (at 2 and 14). The top/left strip covers k from a to 15-a, which is 1..14
            // for w=0 and 2..13 for w=1.
            int a = 1 + w, b = 13 + w;
            Col top = w == 0 ? s("metal3") : s("metal2");
            Col bot = w == 0 ? s("metal1") : s("metal0");
            if (k >= a && k <= 15 - a) {
                t.set(k, a, top);
                t.set(a, k, top);
            }
            if (k >= 1 && k <= 14) {
                // A pixel already painted with this pass's top colour is kept, so the left strip
                // runs on into the bottom-left corner instead of being cut by the bottom strip.
                if (t.get(k, b) != top) t.set(k, b, w == 0 ? s("metal2") : s("metal1"));
                if (t.get(b, k) != top) t.set(b, k, w == 0 ? s("metal2") : s("metal1"));
            }
            (void)bot;
        }
    // This is drawn last, so row 14 and column 14 end up metal0 whatever the frame passes wrote
    // there.
    for (int k = 1; k <= 14; ++k) {
        t.set(k, 14, s("metal0"));
        t.set(14, k, s("metal0"));
    }
    // a lighter, raised face on the inner slab (the second layer)
    for (int y = 4; y < 12; ++y)
        for (int x = 4; x < 12; ++x)
            if (!classic && (x + y) % 5 == 0) t.set(x, y, mix(t.get(x, y), s("stone4"), 0.35));
    // rivets
    const int rv[][2] = {{1, 1}, {13, 1}, {1, 13}, {13, 13}, {7, 1}, {7, 13}, {1, 7}, {13, 7}};
    // Eight rivet spots sit at the corners and edge midpoints. The classic look skips every spot
    // with a 7 in it, which leaves the four corners. Each rivet is 2x2: the rivet colour at
    // top-left, metal1 to the right and below, and metal0 on the diagonal as its shadow.
    for (auto& r : rv) {
        if (classic && (r[0] == 7 || r[1] == 7)) continue;
        t.set(r[0], r[1], s("rivet"));
        t.set(r[0] + 1, r[1] + 1, s("metal0"));
        t.set(r[0] + 1, r[1], s("metal1"));
        t.set(r[0], r[1] + 1, s("metal1"));
    }
    // the light sweep: a bright diagonal band that travels top-left to bottom-right
    const double centre = 1 + frame * 9.5;
    for (int y = 0; y < 15; ++y)
        for (int x = 0; x < 15; ++x) {
            double d = std::fabs((x + y) - centre);
            if (classic) {
                // In classic, only cells with |x+y-centre| under 1 and an even x+y are lit. Frame
                // 0 (x+y=1) and frame 3 draw nothing. Frame 1 lights x+y=10 and frame 2 lights
                // x+y=20.
                if (d < 1.0 && (x + y) % 2 == 0) t.set(x, y, s("metal3"));
            } else if (d < 2.5) {
                // The core, within 1 of the centre, blends 55% toward warm white, and the rest of
                // the band blends 28%.
                t.set(x, y, mix(t.get(x, y), Col(255, 255, 240), d < 1.0 ? 0.55 : 0.28));
            }
        }
    return t;
}

// Fills the tile with the base colour and adds a one-pixel bevel and the gap joint.
Img plate(const TileSet& s, const char* base, const char* hi, const char* lo) {
    Img t(16, 16, s(base));
    bevel(t, s(hi), s(lo), s("gap"));
    return t;
}

Img floor_tile(const TileSet& s) {
    // The classic floor is a plain plate with an inset plate2 square outline. Its top-left pixel
    // is darkened to plate1.
    if (s.look == Look::Classic) {
        Img t = plate(s, "plate3", "plate4", "plate1");
        t.frame(4, 4, 7, 7, s("plate2"));
        t.set(4, 4, s("plate1"));
        return t;
    }
    Img t(16, 16, s("plate2"));
    if (s.look == Look::Sandstone) {
        // diamond tread plate
        for (int y = 2; y < 14; ++y)
            for (int x = 2; x < 14; ++x) {
                // Adding 16 keeps x-y (which ranges over -11..11) non-negative before the %. The
                // pair u==0, v==2 picks a sparse diagonal lattice. For example, (3,5) gives u=0
                // and v=14%4=2, so a light pixel goes at (3,5) and a dark one at (4,6), forming a
                // stud.
                int u = (x + y) % 4, v = (x - y + 16) % 4;
                if (u == 0 && v == 2) t.set(x, y, s("plate3")), t.set(x + 1, y + 1, s("plate1"));
            }
    } else {
        // an engraved square
        t.fill(s("plate1"));
        // A dark outline, then a light one offset by a pixel, then a plate2 fill make the square
        // look cut into the plate1 surface.
        t.frame(3, 3, 10, 10, s("plate0"));
        t.frame(4, 4, 10, 10, s("plate3"));
        t.fill(4, 4, 9, 9, s("plate2"));
    }
    // two-pixel bevel and screws
    bevel(t, s("plate4"), s("plate0"), s("gap"));
    // Together with the bevel above, this second ring at 1 and 13 makes a two-pixel bevel. It also
    // paints over any tread pattern at those cells.
    for (int k = 1; k < 14; ++k) {
        t.set(k, 1, s("plate3"));
        t.set(1, k, s("plate3"));
        t.set(k, 13, s("plate1"));
        t.set(13, k, s("plate1"));
    }
    // Four screws, each shaded 2x2 in the same way as the rivets: light at top-left, dark at
    // bottom-right.
    const int sc[][2] = {{3, 3}, {11, 3}, {3, 11}, {11, 11}};
    for (auto& c : sc) {
        t.set(c[0], c[1], s("plate4"));
        t.set(c[0] + 1, c[1], s("plate3"));
        t.set(c[0], c[1] + 1, s("plate3"));
        t.set(c[0] + 1, c[1] + 1, s("plate0"));
    }
    return t;
}

// Vertical-only: two rails in a groove that runs through the tile from top to bottom.
Img rails_vertical(const TileSet& s) {
    // Every row, including the gap row 15, is redrawn across columns 3..12, so the groove runs
    // unbroken through tiles stacked vertically. make_tiles gets the horizontal version by
    // transposing this one.
    Img t = plate(s, "plate1", "plate3", "plate0");
    const bool classic = s.look == Look::Classic;
    // The groove floor is rail0. In the non-classic looks, every fourth row (y%4==1) is plate1,
    // which gives sleepers. Column 3 is a dark wall and column 12 a light one. The rails are
    // columns 5-6 and 9-10, light on the left and darker on the right.
    for (int y = 0; y < 16; ++y) {
        for (int x = 4; x <= 11; ++x)
            t.set(x, y, s("rail0"));
        if (!classic && y % 4 == 1)
            for (int x = 4; x <= 11; ++x)
                t.set(x, y, s("plate1"));
        t.set(3, y, s("plate0"));
        t.set(12, y, s("plate3"));
        t.set(5, y, s("rail2"));
        t.set(6, y, s("rail1"));
        t.set(9, y, s("rail2"));
        t.set(10, y, s("rail1"));
    }
    return t;
}

// The arrow asset is used unchanged for dir 0. A vertical flip makes it point down. A transpose
// turns it left while keeping the top-left light, and a horizontal flip after that turns it right.
Img push_tile(const TileSet& s, const Assets& a, int dir) { // 0 up, 1 down, 2 left, 3 right
    // The classic plate uses rail2 as its highlight instead of plate2.
    Img t = plate(s, "push1", s.look == Look::Classic ? "rail2" : "plate2", "push0");
    const bool classic = s.look == Look::Classic;
    if (!classic) {
        // faint conveyor chevrons behind the arrow
        for (int y = 1; y < 15; ++y)
            for (int x = 1; x < 15; ++x)
                if (((y + std::abs(x - 7) * 1 + 16) % 5) == 0) t.set(x, y, s("push0"));
    }
    Img m = a.s("arrow");
    if (dir == 1) m = flipy(m);
    if (dir == 2) m = transpose(m);
    if (dir == 3) m = transpose(m).flipx();
    // Turns the oriented mask into a shaded arrow using four palette colours.
    Img arrow = shade_mask(m, s("arrow1"), s("arrow2"), s("arrow3"), s("arrow0"));
    // A pixel becomes shadow when its up-left neighbour in the arrow is opaque, so the silhouette
    // is cast one pixel down and to the right.
    Img shadow(16, 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            if (arrow.get(x - 1, y - 1).opaque()) shadow.set(x, y, s("push0"));
    // The shadow is blitted first so the arrow lands on top of it.
    t.blit(shadow.crop(0, 0, 15, 15), 0, 0);
    t.blit(arrow.crop(0, 0, 15, 15), 0, 0);
    return t;
}

// frame indexes the four-entry pulse table, so it must be 0..3.
Img teleporter(const TileSet& s, int frame) {
    Img t = plate(s, "plate1", "plate3", "plate0");
    static const double pulse[4] = {0.55, 0.78, 1.0, 0.78};
    const double k = pulse[frame];
    // The halo radius is 2.2, 3.1, 4.0 and 4.9 over the four frames.
    const double halo = 2.2 + frame * 0.9; // a wave running outwards from the centre
    const Col ramp[5] = {s("tele0"), s("tele1"), s("tele2"), s("tele3"), s("tele4")};
    for (int y = 1; y < 14; ++y)
        for (int x = 1; x < 14; ++x) {
            // The distance is measured from (7,7), the centre of the 15x15 area inside the joint.
            double r = std::hypot(x - 7.0, y - 7.0);
            // The ring is brightest (1) at radius 5 and falls linearly to 0 at 1.9 px (classic) or
            // 1.3 px (other looks) either side.
            double ring =
                std::max(0.0, 1.0 - std::fabs(r - 5.0) / (s.look == Look::Classic ? 1.9 : 1.3));
            // The wave is a peak of 0.5 at the halo radius, 0.9 px wide, and is suppressed within
            // 1.6 px of the centre so it does not flare there.
            double wave = r < 1.6 ? 0.0 : std::max(0.0, 1.0 - std::fabs(r - halo) / 0.9) * 0.5;
            double v = ring * k + wave * k;
            if (r <= 6.6) {
                // Classic uses only levels 0, 2 and 4. The other looks take floor(v*4.6) capped at
                // 4; for example, v=0.5 gives 2 and v=1.0 gives 4.
                int lvl = s.look == Look::Classic ? (v > 0.6    ? 4
                                                     : v > 0.25 ? 2
                                                                : 0)
                                                  : std::min(4, (int)(v * 4.6));
                if (r > 6.0 && lvl == 0) continue; // keep the plate's rim
                Col c = ramp[lvl];
                // light from the top-left on the ring's rim
                if (lvl >= 2 && x + y < 11 && r > 5.5) c = ramp[std::min(4, lvl + 1)];
                t.set(x, y, c);
            }
        }
    // dark socket rim
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            double r = std::hypot(x - 7.0, y - 7.0);
            // This ring (6.4..7.2) stays off the joint row and column. Its top-left half is dark
            // and its bottom-right half light, the reverse of the plate bevel, so the socket looks
            // sunk into the plate.
            if (r > 6.4 && r <= 7.2 && x < 15 && y < 15)
                t.set(x, y, (x + y) < 14 ? s("plate0") : s("plate3"));
        }
    return t;
}

// Explosion: a flash that grows into a fireball, breaks up and drifts off as smoke.
Img explosion(const TileSet& s, int f) {
    // These tables have nine entries for frames 0..8. The radius grows and then shrinks, the heat
    // falls, and the share of holes rises.
    static const double R[9] = {3.5, 5.5, 7.0, 8.0, 8.6, 8.8, 8.6, 8.2, 7.6};
    static const double heat[9] = {1.0, 1.0, 0.92, 0.8, 0.64, 0.5, 0.36, 0.24, 0.13};
    static const double holes[9] = {0, 0, 0, 0.05, 0.15, 0.3, 0.45, 0.6, 0.75};
    Img t(16, 16);
    const bool classic = s.look == Look::Classic;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            // The centre sits between pixels at 7.5. Adding f*0.25 to dy moves the ball up a
            // quarter pixel per frame, so by f=8 its centre is at y=5.5.
            double dx = x - 7.5, dy = y - 7.5 + f * 0.25; // smoke rises a little
            double r = std::hypot(dx, dy) / R[f];
            // The noise is sampled at offsets that shift with f, so the texture churns from frame
            // to frame.
            double n = tnoise(x + f * 3, y - f * 2, 4, 64, 77);
            // Noise moves the edge by up to ±0.25 of the radius, which makes the outline ragged.
            if (r > 1.0 + (n - 0.5) * 0.5) continue;
            // Noise values below holes[f] are punched out, except in the core (r ≤ 0.25). Frames
            // 0..2 have no holes.
            if (n < holes[f] && r > 0.25) continue;
            // v falls from heat*1.15 at the centre to about heat*0.25 at the edge, give or take
            // 0.15 of noise. At f=0, r=0 and n=0.5 it is 1.15, which gives fire4.
            double v = heat[f] * (1.15 - r * 0.9) + (n - 0.5) * 0.3;
            Col c;
            if (classic) {
                c = v > 0.75   ? s("fire4")
                    : v > 0.45 ? s("fire3")
                    : v > 0.2  ? s("fire2")
                               : s("fire1");
                // From frame 6 on, the classic look draws only smoke1 and fire1.
                if (f >= 6) c = v > 0.2 ? s("smoke1") : s("fire1");
            } else if (v > 0.85)
                c = s("fire4");
            else if (v > 0.62)
                c = s("fire3");
            else if (v > 0.42)
                c = s("fire2");
            else if (v > 0.24)
                c = s("fire1");
            else if (v > 0.1)
                c = f >= 4 ? s("smoke1") : s("fire0");
            else
                c = s("smoke0");
            t.set(x, y, c);
        }
    if (f >= 1 && f <= 6) {
        // sparks flung out along eight rays, each a bright head with a cooler tail
        for (int k = 0; k < 8; ++k) {
            // The rays are 45° apart, start at 20°, and turn 4° more each frame; the result is
            // converted to radians.
            double a = (k * 45 + 20 + f * 4) * 3.14159265358979 / 180;
            // Each frame flings the sparks 1.15 px further out, and odd rays sit 0.8 px further
            // still. At f=1 and k=0, this gives an angle of 24° and a distance of 5.65.
            double d = 4.5 + f * 1.15 + (k % 2) * 0.8;
            int hx = (int)std::lround(7.5 + std::cos(a) * d),
                hy = (int)std::lround(7.5 + std::sin(a) * d);
            // The tail is 1.3 px nearer the centre along the same ray.
            int tx = (int)std::lround(7.5 + std::cos(a) * (d - 1.3)),
                ty = (int)std::lround(7.5 + std::sin(a) * (d - 1.3));
            Col head = f <= 3 ? s("fire4") : f <= 5 ? s("fire3") : s("fire2");
            Col tail = f <= 3 ? s("fire2") : s("fire1");
            // Both points are bounds-checked. The tail is set first, so the head wins if both
            // round to the same pixel.
            if (t.in(tx, ty)) t.set(tx, ty, tail);
            if (t.in(hx, hy)) t.set(hx, hy, head);
        }
    }
    if (f >= 1 && f <= 5) {
        // a dark rim so the ball reads over bright tiles
        Img rim = t;
        // Only pixels that are empty in the ball but filled by the outline are copied. Cells with
        // (x+y)%3==0 are skipped, which makes the rim broken and dithered.
        rim.outline(classic ? Col(0, 0, 0) : s("fire0"));
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                if (!t.get(x, y).opaque() && rim.get(x, y).opaque() && (x + y) % 3 != 0)
                    t.set(x, y, rim.get(x, y));
    }
    return t;
}

// Dissolve: the crumbling tile breaks into fragments that shrink and drop into the void.
Img dissolve(const Img& tile, int f, const Col& edge) {
    // The nine fragment centres lie on a 3x3 grid spaced 5 apart from 1, with up to 3 px of
    // jitter. Each fragment falls at 0.6 plus up to 0.8 times rnd01. The fixed seed 5 keeps the
    // fragments the same in all four frames.
    const int n = 9;
    double sx[n], sy[n], fall[n];
    for (int i = 0; i < n; ++i) {
        sx[i] = 1 + (i % 3) * 5 + rnd01(i, 0, 5) * 3;
        sy[i] = 1 + (i / 3) * 5 + rnd01(i, 1, 5) * 3;
        fall[i] = 0.6 + rnd01(i, 2, 5) * 0.8;
    }
    // Returns the nearest fragment centre; the lowest index wins ties.
    auto owner = [&](double x, double y) {
        int best = 0;
        double bd = 1e9;
        for (int i = 0; i < n; ++i) {
            double d = (x - sx[i]) * (x - sx[i]) + (y - sy[i]) * (y - sy[i]);
            if (d < bd) bd = d, best = i;
        }
        return best;
    };
    // These are indexed by frame 0..3. Fragments shrink, drop further, and darken toward the edge
    // colour.
    static const double sc[4] = {0.92, 0.7, 0.48, 0.24};
    static const double dropv[4] = {0.5, 2.0, 4.0, 6.5};
    static const double dark[4] = {0.0, 0.15, 0.3, 0.45};
    Img out(16, 16);
    for (int i = 0; i < n; ++i) {
        // In the last frame, the odd-numbered fragments are gone.
        if (f == 3 && i % 2 == 1) continue; // only a few crumbs are left
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                // This maps backwards: the scale is undone about the fragment centre and the drop
                // is subtracted, giving a source pixel. For example, at f=1 a fragment centred at
                // (6,6) with fall 1 maps output (6,8) back to source (6,6), so it moved down 2 px.
                double ux = (x - sx[i]) / sc[f] + sx[i];
                double uy = (y - sy[i] - dropv[f] * fall[i]) / sc[f] + sy[i];
                int ix = (int)std::floor(ux + 0.5), iy = (int)std::floor(uy + 0.5);
                // Sources are limited to 0..14 so the gap joint is never carried along.
                if (ix < 0 || iy < 0 || ix > 14 || iy > 14) continue;
                // Each fragment takes only the source pixels in its own cell, so a fragment's
                // pixels come only from its own piece of the tile.
                if (owner(ix, iy) != i) continue;
                Col c = tile.get(ix, iy);
                out.set(x, y, mix(c, edge, dark[f]));
            }
    }
    // open the seams: fragment borders become gaps
    Img res = out;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            if (!out.get(x, y).opaque()) continue;
            double ux = x, uy = y;
            // Only in frame 0, an opaque pixel whose owner differs from the owner of its
            // down-right neighbour becomes the edge colour. This opens hairline seams along the
            // fragment borders.
            if (f == 0 && owner(ux, uy) != owner(ux + 1, uy + 1)) res.set(x, y, edge);
        }
    // dark underside on each fragment so it reads against the void
    Img shadow = res;
    // Tests are read from res and written to the copy, so a shadow pixel never produces another
    // shadow below it.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            if (res.get(x, y).opaque() && !res.get(x, y + 1).opaque() && y < 15)
                shadow.set(x, y + 1, edge);
    return shadow;
}

} // namespace

Img make_tiles(const Assets& a, const std::string& set) {
    // "tiles1" maps to sandstone and "tiles2" to crystal; any other name gives the classic look.
    TileSet s{a.p(set), set == "tiles1"   ? Look::Sandstone
                        : set == "tiles2" ? Look::Crystal
                                          : Look::Classic};
    // The sheet is a grid of 16-px cells: 9 columns by 4 rows.
    Img sheet(144, 64);
    // These are kept in variables because the crumble is reused for the dissolve frames and the
    // rails for their transposed copy.
    Img crumble = crumbling(s, a);
    Img rails = rails_vertical(s);
    sheet.blit(crumble, 0, 0);
    // Row 0 holds the crumble, a still reinforced tile, the floor, vertical and horizontal rails,
    // then four light-sweep frames at x 80..128.
    sheet.blit(double_tile(s, 0), 16, 0);
    sheet.blit(floor_tile(s), 32, 0);
    sheet.blit(rails, 48, 0);
    sheet.blit(transpose(rails), 64, 0);
    for (int f = 0; f < 4; ++f)
        sheet.blit(double_tile(s, f), 80 + 16 * f, 0);
    // Row 1 holds the push tiles for up, down, left and right, a still teleporter at 64, then four
    // pulse frames at x 80..128.
    for (int d = 0; d < 4; ++d)
        sheet.blit(push_tile(s, a, d), 16 * d, 16);
    sheet.blit(teleporter(s, 0), 64, 16);
    for (int f = 0; f < 4; ++f)
        sheet.blit(teleporter(s, f), 80 + 16 * f, 16);
    // Row 2 holds the nine explosion frames across the full 144 px.
    for (int f = 0; f < 9; ++f)
        sheet.blit(explosion(s, f), 16 * f, 32);
    // Row 3 holds the four dissolve frames, which break up the crumble tile with the gap colour as
    // edge.
    for (int f = 0; f < 4; ++f)
        sheet.blit(dissolve(crumble, f, s("gap")), 16 * f, 48);
    return sheet;
}

} // namespace gfx
