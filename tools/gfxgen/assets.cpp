#include <dirent.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "gen.h"

namespace gfx {

Col Palette::operator()(const std::string& key) const {
    auto it = c.find(key);
    if (it == c.end()) throw std::runtime_error("palette [" + name + "] has no colour " + key);
    return it->second;
}

const Palette& Assets::p(const std::string& s) const {
    auto it = pal.find(s);
    if (it == pal.end()) throw std::runtime_error("no palette section [" + s + "]");
    return it->second;
}

const Img& Assets::s(const std::string& n) const {
    auto it = sprite.find(n);
    if (it == sprite.end()) throw std::runtime_error("no sprite " + n);
    return it->second;
}

static std::string trim(const std::string& s) {
    // Strips spaces, tabs and carriage returns at both ends, so "  ab \r" gives "ab"; a line of
    // only those characters gives "".
    size_t a = s.find_first_not_of(" \t\r"), b = s.find_last_not_of(" \t\r");
    return a == std::string::npos ? "" : s.substr(a, b - a + 1);
}

static std::vector<std::string> read_lines(const std::string& path) {
    std::ifstream in(path);
    if (!in) throw std::runtime_error("cannot read " + path);
    std::vector<std::string> lines;
    std::string l;
    while (std::getline(in, l))
        lines.push_back(l);
    return lines;
}

static void load_palettes(Assets& a, const std::string& path) {
    Palette* cur = nullptr;
    int n = 0;
    for (const std::string& raw : read_lines(path)) {
        ++n;
        std::string l = trim(raw);
        if (l.empty() || l[0] == '#') continue;
        // A repeated section name reuses the same Palette, so its keys merge and a later key
        // overrides an earlier one.
        if (l[0] == '[') {
            std::string name = l.substr(1, l.find(']') - 1);
            cur = &a.pal[name];
            cur->name = name;
            continue;
        }
        size_t eq = l.find('=');
        if (!cur || eq == std::string::npos)
            throw std::runtime_error(path + ":" + std::to_string(n) + ": expected name = #rrggbb");
        Col c = hex(trim(l.substr(eq + 1)));
        // Pure magenta is rejected here because it is kept as the transparent key.
        if (c.r == 255 && c.g == 0 && c.b == 255)
            throw std::runtime_error(path + ":" + std::to_string(n) +
                                     ": magenta is the transparent key");
        cur->c[trim(l.substr(0, eq))] = c;
    }
}

// Grid files: "colour X #rrggbb" lines, then "sprite NAME" / rows / "end" blocks.
static void load_sprites(Assets& a, const std::string& path) {
    // The colour legend belongs to this one file; letters are not carried over from other sprite
    // files. A letter redefined later in the file applies to sprites that follow.
    std::map<char, Col> legend;
    std::vector<std::string> rows;
    std::string name;
    bool in_sprite = false;
    int n = 0;
    for (const std::string& raw : read_lines(path)) {
        ++n;
        std::string l = trim(raw);
        if (in_sprite) {
            if (l == "end") {
                Img img((int)rows[0].size(), (int)rows.size());
                for (size_t y = 0; y < rows.size(); ++y) {
                    // Every row must match the first row's width.
                    if (rows[y].size() != rows[0].size())
                        throw std::runtime_error(path + ": sprite " + name +
                                                 " has rows of different width");
                    for (size_t x = 0; x < rows[y].size(); ++x) {
                        char ch = rows[y][x];
                        // A '.' leaves the pixel as the Img constructor made it.
                        if (ch == '.') continue;
                        auto it = legend.find(ch);
                        if (it == legend.end())
                            throw std::runtime_error(path + ": sprite " + name +
                                                     ": unknown colour letter " + ch);
                        img.set((int)x, (int)y, it->second);
                    }
                }
                // A name seen again replaces the earlier sprite, and since files are read in
                // sorted order, the later file wins.
                a.sprite[name] = img;
                in_sprite = false;
            } else {
                // Rows are trimmed before they are stored, so leading or trailing spaces in a grid
                // row are dropped.
                rows.push_back(l);
            }
            continue;
        }
        if (l.empty() || l[0] == '#') continue;
        std::istringstream ss(l);
        std::string word;
        ss >> word;
        if (word == "colour") {
            std::string ch, col;
            ss >> ch >> col;
            legend[ch[0]] = hex(col);
        } else if (word == "sprite") {
            ss >> name;
            rows.clear();
            in_sprite = true;
        } else {
            throw std::runtime_error(path + ":" + std::to_string(n) + ": unknown line");
        }
    }
    if (in_sprite) throw std::runtime_error(path + ": sprite " + name + " has no end");
}

Assets load_assets(const std::string& dir) {
    Assets a;
    a.dir = dir;
    load_palettes(a, dir + "/palettes.txt");
    std::vector<std::string> files;
    if (DIR* d = opendir((dir + "/sprites").c_str())) {
        while (dirent* e = readdir(d)) {
            std::string f = e->d_name;
            // Only names longer than ".txt" that end in it are taken; a missing sprites directory
            // loads no sprites and raises no error.
            if (f.size() > 4 && f.substr(f.size() - 4) == ".txt") files.push_back(f);
        }
        closedir(d);
    }
    std::sort(files.begin(), files.end());
    for (const std::string& f : files)
        load_sprites(a, dir + "/sprites/" + f);
    for (const std::string& raw : read_lines(dir + "/fonts.txt")) {
        std::string l = trim(raw);
        if (l.empty() || l[0] == '#') continue;
        size_t eq = l.find('=');
        // Unlike palettes.txt, a line without '=' is skipped silently, and a repeated key keeps
        // its last value.
        if (eq != std::string::npos) a.fontcfg[trim(l.substr(0, eq))] = trim(l.substr(eq + 1));
    }
    return a;
}

Img shade_mask(const Img& mask, Col lo, Col base, Col hi, Col outline) {
    Img out(mask.w(), mask.h());
    for (int y = 0; y < mask.h(); ++y)
        for (int x = 0; x < mask.w(); ++x) {
            if (!mask.get(x, y).opaque()) continue;
            // An opaque pixel whose lower or right neighbour is not opaque takes lo. Otherwise one
            // whose upper or left neighbour is not opaque takes hi, and the rest take base. A
            // one-pixel-high strip is therefore all lo.
            bool top = !mask.get(x, y - 1).opaque() || !mask.get(x - 1, y).opaque();
            bool bot = !mask.get(x, y + 1).opaque() || !mask.get(x + 1, y).opaque();
            out.set(x, y, bot ? lo : top ? hi : base);
        }
    if (outline.opaque()) out.outline(outline);
    return out;
}

} // namespace gfx
