// Reading the generator's source files: lines of whitespace-separated words, a word starting
// with "#" starts a comment. Errors carry the file name and line number.
#pragma once
#include <cctype>
#include <cstdint>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace sfxgen {

struct Line {
    std::string file;
    int number = 0;
    std::vector<std::string> words;
    const std::string& operator[](size_t i) const;
    size_t size() const { return words.size(); }
    [[noreturn]] void fail(const std::string& what) const {
        throw std::runtime_error(file + ":" + std::to_string(number) + ": " + what);
    }
    double num(size_t i) const {
        const std::string& w = (*this)[i];
        try {
            size_t used = 0;
            double v = std::stod(w, &used);
            if (used != w.size()) fail("not a number: " + w);
            return v;
        } catch (const std::logic_error&) {
            fail("not a number: " + w);
        }
    }
};

inline const std::string& Line::operator[](size_t i) const {
    if (i >= words.size()) fail("too few words after \"" + (words.empty() ? "" : words[0]) + "\"");
    return words[i];
}

inline std::vector<Line> read_lines(const std::string& path) {
    std::ifstream in(path);
    if (!in) throw std::runtime_error("cannot read " + path);
    std::vector<Line> lines;
    std::string text;
    int n = 0;
    while (std::getline(in, text)) {
        n++;
        // "#" at the start of a word starts a comment; inside a word it is a sharp (F#4)
        for (size_t i = 0; i < text.size(); i++)
            if (text[i] == '#' && (i == 0 || isspace((unsigned char)text[i - 1]))) {
                text.erase(i);
                break;
            }
        std::istringstream ss(text);
        Line l;
        l.file = path;
        l.number = n;
        for (std::string w; ss >> w;)
            l.words.push_back(w);
        if (!l.words.empty()) lines.push_back(l);
    }
    return lines;
}

// A block: a header line ("instrument kick") and the key/value lines up to the next header.
struct Block {
    Line head;
    std::vector<Line> body;
    const Line* find(const std::string& key) const {
        for (const Line& l : body)
            if (l.words[0] == key) return &l;
        return nullptr;
    }
    double num(const std::string& key, double fallback) const {
        const Line* l = find(key);
        return l ? l->num(1) : fallback;
    }
    std::string word(const std::string& key, const std::string& fallback) const {
        const Line* l = find(key);
        return l ? (*l)[1] : fallback;
    }
};

inline std::vector<Block> read_blocks(const std::string& path, const std::string& header) {
    std::vector<Block> blocks;
    for (const Line& l : read_lines(path)) {
        if (l.words[0] == header) {
            blocks.push_back(Block{l, {}});
        } else {
            if (blocks.empty()) l.fail("expected \"" + header + "\"");
            blocks.back().body.push_back(l);
        }
    }
    return blocks;
}

// A fixed-seed generator for noise: the same numbers on every build and machine.
struct Rng {
    uint32_t s;
    explicit Rng(uint32_t seed) : s(seed ? seed : 1) {}
    uint32_t next() {
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        return s;
    }
    double uniform() { return (next() >> 8) * (1.0 / 16777216.0) * 2.0 - 1.0; } // -1 .. 1
};

inline uint32_t hash_name(const std::string& s) {
    uint32_t h = 2166136261u;
    for (char c : s)
        h = (h ^ (uint8_t)c) * 16777619u;
    return h;
}

} // namespace sfxgen
