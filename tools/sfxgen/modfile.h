// ProTracker "M.K." modules: the in-memory form, the writer, a reader and a play-time
// calculator. Header-only so that the generator, the render tool and the tests share it.
#pragma once
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

namespace modfile {

// A cell takes four bytes, so a pattern of 64 rows by 4 channels is 1024 bytes, the size read()
// uses to step through patterns.
constexpr int CHANNELS = 4;
constexpr int ROWS = 64;
constexpr int MAX_SAMPLES = 31;

// Amiga periods, finetune 0, for tracker notes C-1 .. B-3 (index 0 .. 35).
inline const uint16_t* period_table() {
    // Index 12 × octave + semitone, starting at C-1. read() maps a period back to a note only on
    // an exact match with this table.
    static const uint16_t p[36] = {856, 808, 762, 720, 678, 640, 604, 570, 538, 508, 480, 453,
                                   428, 404, 381, 360, 339, 320, 302, 285, 269, 254, 240, 226,
                                   214, 202, 190, 180, 170, 160, 151, 143, 135, 127, 120, 113};
    return p;
}

// Playback rate (Hz) of a sample played at a tracker note (0 = C-1), PAL clock.
inline double note_rate(int note) {
    // Note 0 gives 3546894.6 / 856 ≈ 4143.6 Hz, and note 24 (C-3) gives 3546894.6 / 214 ≈ 16574.3
    // Hz.
    return 3546894.6 / period_table()[note];
}

struct Cell {
    int sample = 0; // 1..31, 0 = none
    int note = -1;  // 0..35 (C-1 .. B-3), -1 = none
    int effect = 0; // 0..15
    int param = 0;  // 0..255
    // Effect 0 with param 0 means an empty effect column. An arpeggio 0xy with a nonzero param
    // counts as taken.
    bool has_effect() const { return effect != 0 || param != 0; }
};

struct Pattern {
    Cell cell[ROWS][CHANNELS];
};

struct Sample {
    std::string name;
    std::vector<int8_t> data; // even length
    int finetune = 0;
    int volume = 64;
    int loop_start = 0;  // bytes, even
    int loop_length = 0; // bytes, even; 0 = no loop
};

struct Module {
    std::string title;
    std::vector<Sample> samples; // up to 31
    std::vector<Pattern> patterns;
    std::vector<int> order;
};

// Header words are big-endian.
inline void put16be(std::vector<uint8_t>& out, int v) {
    out.push_back((uint8_t)(v >> 8));
    out.push_back((uint8_t)v);
}

// Output layout: a 20-byte title, 31 sample headers of 30 bytes each, the song length, the restart
// byte, a 128-entry order table, the tag at offset 1080, 1024 bytes per pattern, then the sample
// data.
inline std::vector<uint8_t> write(const Module& m) {
    if (m.samples.size() > MAX_SAMPLES) throw std::runtime_error("more than 31 samples");
    if (m.order.empty() || m.order.size() > 128) throw std::runtime_error("bad order length");
    if (m.patterns.size() > 64) throw std::runtime_error("more than 64 patterns");
    std::vector<uint8_t> out;
    auto put_text = [&](const std::string& s, size_t n) {
        for (size_t i = 0; i < n; i++)
            out.push_back(i < s.size() ? (uint8_t)s[i] : 0);
    };
    put_text(m.title, 20);
    for (int i = 0; i < MAX_SAMPLES; i++) {
        if (i < (int)m.samples.size()) {
            const Sample& s = m.samples[i];
            // Lengths are stored in 16-bit words, so 65535 × 2 = 131070 bytes is the largest
            // sample.
            if (s.data.size() % 2 || s.data.size() > 131070 || s.loop_start % 2 ||
                s.loop_length % 2 || s.loop_start + s.loop_length > (int)s.data.size())
                throw std::runtime_error("bad sample " + s.name);
            put_text(s.name, 22);
            put16be(out, (int)s.data.size() / 2);
            // Only the low nibble is kept, so a finetune of -1 is stored as 15.
            out.push_back((uint8_t)(s.finetune & 15));
            out.push_back((uint8_t)s.volume);
            // A sample without a loop is written with start 0 and a length of one word (2 bytes).
            // read() treats a loop length of 2 bytes or less as no loop.
            put16be(out, s.loop_length ? s.loop_start / 2 : 0);
            put16be(out, s.loop_length ? s.loop_length / 2 : 1);
        } else {
            put_text("", 22);
            put16be(out, 0);
            out.push_back(0);
            out.push_back(0);
            put16be(out, 0);
            put16be(out, 1);
        }
    }
    out.push_back((uint8_t)m.order.size());
    out.push_back(127); // restart byte, unused by players of this format
    for (int i = 0; i < 128; i++)
        out.push_back(i < (int)m.order.size() ? (uint8_t)m.order[i] : 0);
    put_text("M.K.", 4);
    for (const Pattern& p : m.patterns)
        for (int r = 0; r < ROWS; r++)
            for (int c = 0; c < CHANNELS; c++) {
                const Cell& e = p.cell[r][c];
                int period = e.note >= 0 ? period_table()[e.note] : 0;
                // A cell packs into four bytes: the top nibble of the sample number and the 12-bit
                // period share bytes 0–1, and the low nibble of the sample number shares byte 2
                // with the effect. For example, sample 17 (0x11), note 0 (period 0x358) and effect
                // C give 0x13 0x58 0x1C.
                out.push_back((uint8_t)((e.sample & 0xF0) | (period >> 8)));
                out.push_back((uint8_t)(period & 0xFF));
                out.push_back((uint8_t)(((e.sample & 15) << 4) | (e.effect & 15)));
                out.push_back((uint8_t)e.param);
            }
    // Sample data follows in slot order, the same order as the headers, which is the order read()
    // copies it back in.
    for (const Sample& s : m.samples)
        for (int8_t v : s.data)
            out.push_back((uint8_t)v);
    return out;
}

// Reads an M.K. module back; throws on anything malformed.
inline Module read(const uint8_t* d, size_t size) {
    // 20 + 930 + 2 + 128 + 4 = 1084 bytes, with the tag in the last four at offset 1080.
    constexpr size_t HEADER = 20 + 31 * 30 + 2 + 128 + 4;
    if (size < HEADER) throw std::runtime_error("module too short");
    if (memcmp(d + 1080, "M.K.", 4) != 0) throw std::runtime_error("not an M.K. module");
    Module m;
    // strnlen caps the read at 20 bytes, because a title that fills its field has no terminator.
    m.title.assign((const char*)d, strnlen((const char*)d, 20));
    size_t sample_bytes = 0;
    for (int i = 0; i < MAX_SAMPLES; i++) {
        const uint8_t* h = d + 20 + i * 30;
        Sample s;
        s.name.assign((const char*)h, strnlen((const char*)h, 22));
        int len = (h[22] << 8 | h[23]) * 2;
        s.finetune = h[24] & 15;
        s.volume = h[25];
        int ls = (h[26] << 8 | h[27]) * 2, ll = (h[28] << 8 | h[29]) * 2;
        // A loop length of one word or less means no loop, which matches what write() produces.
        s.loop_start = ll > 2 ? ls : 0;
        s.loop_length = ll > 2 ? ll : 0;
        // Only the size is set here; the bytes are copied after the patterns, once their offset is
        // known.
        s.data.resize(len);
        sample_bytes += len;
        m.samples.push_back(s);
    }
    int songlen = d[950];
    int npat = 0;
    for (int i = 0; i < 128; i++) {
        if (i < songlen) m.order.push_back(d[952 + i]);
        // The pattern count is the highest pattern index in all 128 entries plus one, including
        // the entries beyond the song length.
        if (d[952 + i] + 1 > npat) npat = d[952 + i] + 1;
    }
    if (songlen == 0) throw std::runtime_error("empty order table");
    // Checking the patterns and the sample data against the size before any copy keeps the memcpy
    // calls below in bounds.
    if (size < HEADER + (size_t)npat * 1024 + sample_bytes)
        throw std::runtime_error("module truncated");
    const uint8_t* p = d + HEADER;
    for (int n = 0; n < npat; n++) {
        Pattern pat;
        for (int r = 0; r < ROWS; r++)
            for (int c = 0; c < CHANNELS; c++, p += 4) {
                Cell& e = pat.cell[r][c];
                e.sample = (p[0] & 0xF0) | (p[2] >> 4);
                int period = (p[0] & 15) << 8 | p[1];
                e.note = -1;
                // A period of 0 means no note and skips the lookup.
                for (int k = 0; k < 36 && period; k++)
                    if (period_table()[k] == period) e.note = k;
                // 99 keeps a period that is not in the table apart from an empty note (-1).
                if (period && e.note < 0) e.note = 99; // a period outside the table
                e.effect = p[2] & 15;
                e.param = p[3];
            }
        m.patterns.push_back(pat);
    }
    for (Sample& s : m.samples) {
        if (s.data.empty()) continue; // an unused slot
        memcpy(s.data.data(), p, s.data.size());
        p += s.data.size();
    }
    return m;
}

// How the order table plays when the player does not loop: position jumps backwards are
// ignored (libmikmod as SDL_mixer drives it), pattern breaks cut a pattern short, Fxx sets
// speed (< 32) or tempo (>= 32). The song ends after the last position.
struct PlayTime {
    double seconds = 0;
    int rows = 0;
    bool backward_jump = false; // a Bxx that would loop inside the song
};

// Steps one row at a time through the order table and adds up the row durations.
inline PlayTime play_time(const Module& m) {
    PlayTime t;
    // Speed 6 and tempo 125 are what playback starts with until an Fxx changes them.
    int speed = 6, tempo = 125;
    int pos = 0, row = 0;
    int guard = 0;
    // The guard stops the walk after 32768 rows.
    while (pos < (int)m.order.size() && guard++ < 128 * 64 * 4) {
        const Pattern& p = m.patterns.at(m.order[pos]);
        int next_pos = -1, next_row = 0;
        for (int c = 0; c < CHANNELS; c++) {
            const Cell& e = p.cell[row][c];
            // F00 is ignored.
            if (e.effect == 0xF && e.param) {
                if (e.param < 32)
                    speed = e.param;
                else
                    tempo = e.param;
            }
            if (e.effect == 0xD) {
                next_pos = pos + 1;
                // The Dxx param is read as decimal digits: D32 goes to row 32 of the next
                // position. Row 64 or more falls back to row 0 at the step below.
                next_row = (e.param >> 4) * 10 + (e.param & 15);
            }
            // A Bxx to the current or an earlier position only sets the flag. A forward jump is
            // taken, and a later channel overrides an earlier one on the same row.
            if (e.effect == 0xB) {
                if (e.param <= pos)
                    t.backward_jump = true;
                else {
                    next_pos = e.param;
                    next_row = 0;
                }
            }
        }
        // A row lasts speed ticks of 2.5 / tempo seconds each: 6 × 2.5 / 125 = 0.12 s, so a full
        // pattern of 64 rows takes 7.68 s.
        t.seconds += speed * 2.5 / tempo;
        t.rows++;
        // A break or jump on the last position moves pos past the end of the order table, which
        // ends the loop.
        if (next_pos >= 0) {
            pos = next_pos;
            row = next_row < ROWS ? next_row : 0;
        } else if (++row == ROWS) {
            row = 0;
            pos++;
        }
    }
    return t;
}

} // namespace modfile
