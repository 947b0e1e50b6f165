// The score format (see docs/sound.md for a full description):
//
//   title  NAME                       module title
//   speed  6 / bpm 125                ticks per row and tempo
//   gain   DB                         0..-12 dB on every volume (loudness matching)
//   beats  4 / bars 4                 beats per bar (4 rows each), bars per section
//   pan    P1 P2 P3 P4                stereo position of the four channels, hex 00 (left) .. FF
//   kit    CHAR INSTRUMENT VOLUME     a drum letter of the drum grooves
//   bass   INSTRUMENT VOLUME octave N
//   chords INSTRUMENT VOLUME octave N
//   lead   INSTRUMENT VOLUME octave N [vib XY]
//   groove drums|bass|chords NAME PATTERN      one bar (or several) of one character per row
//   section NAME [like OTHER]         starts a section (one pattern) ...
//     chords  C Am F:2 G7:2           ... its harmony, one bar per chord unless ":beats"
//     drums / bass / play  GROOVE...  ... grooves per bar (cycled), "play" is the chords channel
//     lead    E5:4 G5:2 r:2 ~:4       ... melody: note or rest (r) or tie (~), ":rows" sets length
//     counter ...                     ... an explicit line on the chords channel instead of "play"
//     inst    lead|chords|bass INSTRUMENT VOLUME [octave N]  ... a different sound for the section
//     fade    ROW SPEED               ... every channel slides its volume down from ROW on
//   order  intro A A2 B ...           the song; it ends after the last entry
#include "song.h"

#include <algorithm>
#include <cmath>

namespace sfxgen {

namespace {

constexpr int ROWS_PER_BEAT = 4;
enum { CH_DRUMS = 0, CH_BASS = 1, CH_CHORDS = 2, CH_LEAD = 3 };

struct Chord {
    int root = 0, bass = 0; // pitch classes
    int third = 4, fifth = 7, seventh = -1;
};

Chord parse_chord(const Line& l, const std::string& text) {
    std::string s = text, slash;
    size_t sl = s.find('/');
    if (sl != std::string::npos) slash = s.substr(sl + 1), s = s.substr(0, sl);
    auto pitch = [&](const std::string& t, size_t& used) {
        static const int base[7] = {9, 11, 0, 2, 4, 5, 7};
        if (t.empty() || t[0] < 'A' || t[0] > 'G') l.fail("not a chord: " + text);
        int p = base[t[0] - 'A'];
        used = 1;
        if (t.size() > 1 && t[1] == '#')
            p++, used = 2;
        else if (t.size() > 1 && t[1] == 'b')
            p--, used = 2;
        return (p + 12) % 12;
    };
    Chord c;
    size_t used = 0;
    c.root = pitch(s, used);
    std::string q = s.substr(used);
    if (q == "") {
    } else if (q == "m")
        c.third = 3;
    else if (q == "7")
        c.seventh = 10;
    else if (q == "m7")
        c.third = 3, c.seventh = 10;
    else if (q == "maj7")
        c.seventh = 11;
    else if (q == "sus4")
        c.third = 5;
    else if (q == "sus2")
        c.third = 2;
    else if (q == "dim")
        c.third = 3, c.fifth = 6;
    else if (q == "aug")
        c.fifth = 8;
    else if (q == "5")
        c.third = 7, c.fifth = 12; // power chord
    else
        l.fail("unknown chord quality: " + text);
    c.bass = c.root;
    if (!slash.empty()) {
        c.bass = pitch(slash, used);
        if (used != slash.size()) l.fail("not a chord: " + text);
    }
    return c;
}

struct Voice {
    std::string inst;
    int volume = 40, octave = 4, vib = 0;
};

struct Note {                        // one event of an explicit line
    int row = 0, len = 0, midi = -1; // midi -1 = rest
};

struct Section {
    std::string name;
    Line where;
    std::vector<Chord> chord_at_beat;
    std::vector<std::string> drums, bass, play;
    std::vector<Note> lead, counter;
    bool has_lead = false, has_counter = false;
    Voice v_bass, v_chords, v_lead;
    int fade_row = -1, fade_speed = 0;
};

struct Song {
    std::string title = "vorn";
    int speed = 6, bpm = 125, beats = 4, bars = 4;
    int pan[4] = {-1, -1, -1, -1}; // 8xx panning per channel, -1 = the player's default
    std::map<char, std::pair<std::string, int>> kit;
    Voice bass, chords, lead;
    std::map<std::string, std::string> groove[3]; // drums, bass, chords
    std::vector<Section> sections;
    std::vector<std::string> order;
    Line order_line;
    double gain_db = 0; // applied to every volume of the song (loudness matching)
    int rows() const { return beats * ROWS_PER_BEAT * bars; }
};

std::vector<Note> parse_line(const Line& l, size_t from, std::vector<Note> notes) {
    int row = notes.empty() ? 0 : notes.back().row + notes.back().len;
    int len = notes.empty() ? 4 : notes.back().len;
    for (size_t i = from; i < l.size(); i++) {
        std::string w = l[i];
        size_t colon = w.find(':');
        if (colon != std::string::npos) {
            try {
                len = std::stoi(w.substr(colon + 1));
            } catch (const std::logic_error&) {
                l.fail("bad length: " + w);
            }
            if (len <= 0) l.fail("bad length: " + w);
            w = w.substr(0, colon);
        }
        if (w == "~") {
            if (notes.empty()) l.fail("a tie needs a note before it");
            notes.back().len += len;
        } else {
            int midi = w == "r" ? -1 : parse_note(w);
            if (w != "r" && midi < 0) l.fail("not a note: " + w);
            notes.push_back({row, len, midi});
        }
        row += len;
    }
    return notes;
}

Voice parse_voice(const Line& l, size_t from, Voice v = Voice()) {
    v.inst = l[from];
    v.volume = (int)l.num(from + 1);
    if (v.volume < 0 || v.volume > 64) l.fail("volume must be 0..64");
    for (size_t i = from + 2; i < l.size(); i += 2) {
        if (l[i] == "octave")
            v.octave = (int)l.num(i + 1);
        else if (l[i] == "vib")
            v.vib = std::stoi(l[i + 1], nullptr, 16);
        else
            l.fail("unknown voice option " + l[i]);
    }
    return v;
}

std::vector<std::string> expand_list(const Line& l) {
    std::vector<std::string> out;
    for (size_t i = 1; i < l.size(); i++) {
        std::string w = l[i];
        int times = 1;
        size_t star = w.find('*');
        if (star != std::string::npos) {
            times = std::atoi(w.c_str() + star + 1);
            w = w.substr(0, star);
            if (times < 1) l.fail("bad repeat: " + l[i]);
        }
        for (int k = 0; k < times; k++)
            out.push_back(w);
    }
    return out;
}

Song parse_song(const std::string& path) {
    Song song;
    Section* cur = nullptr;
    bool lead_set = false, counter_set = false;
    for (const Line& l : read_lines(path)) {
        const std::string& k = l[0];
        if (k == "section") {
            Section s;
            s.name = l[1];
            s.where = l;
            s.v_bass = song.bass;
            s.v_chords = song.chords;
            s.v_lead = song.lead;
            if (l.size() == 4 && l[2] == "like") {
                auto it = std::find_if(song.sections.begin(), song.sections.end(),
                                       [&](const Section& o) { return o.name == l[3]; });
                if (it == song.sections.end()) l.fail("no section " + l[3] + " before this one");
                s = *it;
                s.name = l[1];
                s.where = l;
            } else if (l.size() != 2) {
                l.fail("section NAME [like OTHER]");
            }
            for (const Section& o : song.sections)
                if (o.name == s.name) l.fail("section " + s.name + " defined twice");
            song.sections.push_back(s);
            cur = &song.sections.back();
            lead_set = counter_set = false;
            continue;
        }
        if (!cur) {
            if (k == "title") {
                song.title = l[1]; // every word: "vorn game1", not "vorn"
                for (size_t i = 2; i < l.size(); ++i)
                    song.title += " " + l[i];
            } else if (k == "speed")
                song.speed = (int)l.num(1);
            else if (k == "bpm")
                song.bpm = (int)l.num(1);
            else if (k == "gain") {
                song.gain_db = l.num(1);
                if (song.gain_db < -12 || song.gain_db > 0) l.fail("gain is -12..0 dB");
            } else if (k == "beats")
                song.beats = (int)l.num(1);
            else if (k == "bars")
                song.bars = (int)l.num(1);
            else if (k == "pan") {
                for (int c = 0; c < 4; c++) {
                    song.pan[c] = (int)std::strtol(l[c + 1].c_str(), nullptr, 16);
                    if (song.pan[c] < 0 || song.pan[c] > 255) l.fail("pan is 00..FF");
                }
            } else if (k == "kit") {
                if (l[1].size() != 1 || l[1] == ".") l.fail("a kit letter is one character");
                song.kit[l[1][0]] = {l[2], (int)l.num(3)};
            } else if (k == "bass")
                song.bass = parse_voice(l, 1);
            else if (k == "chords")
                song.chords = parse_voice(l, 1);
            else if (k == "lead")
                song.lead = parse_voice(l, 1);
            else if (k == "groove") {
                int g = l[1] == "drums" ? 0 : l[1] == "bass" ? 1 : l[1] == "chords" ? 2 : -1;
                if (g < 0) l.fail("groove drums|bass|chords NAME PATTERN");
                std::string pat;
                for (size_t i = 3; i < l.size(); i++)
                    pat += l[i];
                pat.erase(std::remove(pat.begin(), pat.end(), '|'), pat.end());
                int bar = song.beats * ROWS_PER_BEAT;
                if (pat.empty() || pat.size() % bar)
                    l.fail("a groove is a whole number of bars (" + std::to_string(bar) +
                           " rows each)");
                song.groove[g][l[2]] = pat;
            } else if (k == "order") {
                song.order = expand_list(l);
                song.order_line = l;
            } else
                l.fail("unknown word " + k);
            continue;
        }
        if (k == "order") {
            song.order = expand_list(l);
            song.order_line = l;
            cur = nullptr;
        } else if (k == "chords") {
            cur->chord_at_beat.clear();
            for (size_t i = 1; i < l.size(); i++) {
                std::string w = l[i];
                int beats = song.beats;
                size_t colon = w.find(':');
                if (colon != std::string::npos)
                    beats = std::atoi(w.c_str() + colon + 1), w = w.substr(0, colon);
                if (beats <= 0) l.fail("bad chord length " + l[i]);
                Chord c = parse_chord(l, w);
                for (int b = 0; b < beats; b++)
                    cur->chord_at_beat.push_back(c);
            }
            if ((int)cur->chord_at_beat.size() != song.beats * song.bars)
                l.fail("chords cover " + std::to_string(cur->chord_at_beat.size()) +
                       " beats, the section has " + std::to_string(song.beats * song.bars));
        } else if (k == "drums")
            cur->drums = expand_list(l);
        else if (k == "bass")
            cur->bass = expand_list(l);
        else if (k == "play") {
            cur->play = expand_list(l);
            cur->has_counter = false;
        } else if (k == "lead") {
            if (!lead_set) cur->lead.clear();
            lead_set = true;
            cur->has_lead = true;
            if (l.size() == 2 && l[1] == "-") {
                cur->has_lead = false;
                cur->lead.clear();
                continue;
            }
            cur->lead = parse_line(l, 1, cur->lead);
        } else if (k == "counter") {
            if (!counter_set) cur->counter.clear();
            counter_set = true;
            cur->has_counter = true;
            cur->counter = parse_line(l, 1, cur->counter);
        } else if (k == "inst") {
            if (l[1] == "lead")
                cur->v_lead = parse_voice(l, 2, cur->v_lead);
            else if (l[1] == "chords")
                cur->v_chords = parse_voice(l, 2, cur->v_chords);
            else if (l[1] == "bass")
                cur->v_bass = parse_voice(l, 2, cur->v_bass);
            else
                l.fail("inst lead|chords|bass INSTRUMENT VOLUME");
        } else if (k == "fade") {
            cur->fade_row = (int)l.num(1);
            cur->fade_speed = (int)l.num(2);
        } else {
            l.fail("unknown word in a section: " + k);
        }
    }
    if (song.order.empty()) throw std::runtime_error(path + ": no order line");
    // The song's gain scales every volume it names, so the tunes play equally loud.
    const double g = std::pow(10.0, song.gain_db / 20);
    auto scale = [g](int& v) { v = std::max(v > 0 ? 1 : 0, (int)std::lround(v * g)); };
    for (auto& k : song.kit)
        scale(k.second.second);
    for (Voice* v : {&song.bass, &song.chords, &song.lead})
        scale(v->volume);
    for (Section& sec : song.sections)
        for (Voice* v : {&sec.v_bass, &sec.v_chords, &sec.v_lead})
            scale(v->volume);
    if (song.rows() > modfile::ROWS)
        throw std::runtime_error(path + ": sections longer than 64 rows");
    return song;
}

// ---- composing the patterns ---------------------------------------------------------------

struct Builder {
    const Song& song;
    const std::map<std::string, Instrument>& instruments;
    modfile::Module mod;
    std::map<std::string, int> slot; // instrument -> sample number
    std::vector<int> default_volume; // per sample number - 1

    const Instrument& find(const Line& where, const std::string& name) {
        auto it = instruments.find(name);
        if (it == instruments.end()) where.fail("unknown instrument " + name);
        return it->second;
    }

    int sample_of(const Line& where, const std::string& name, int volume) {
        auto it = slot.find(name);
        if (it != slot.end()) return it->second;
        if (mod.samples.size() == modfile::MAX_SAMPLES) where.fail("more than 31 instruments");
        modfile::Sample s = find(where, name).sample;
        s.volume = volume;
        mod.samples.push_back(s);
        default_volume.push_back(volume);
        return slot[name] = (int)mod.samples.size();
    }

    // Writes a note; the volume goes into a Cxx only when it differs from the sample's own.
    void put(modfile::Pattern& p, int row, int ch, int sample, int note, int volume) {
        modfile::Cell& c = p.cell[row][ch];
        c.sample = sample;
        c.note = note;
        if (volume != default_volume[sample - 1]) c.effect = 0xC, c.param = volume;
    }

    // A released note: volume slides down on the rows that follow, until silent or the
    // next note arrives.
    void release(modfile::Pattern& p, int row, int ch, int end_row, int volume, int speed_param) {
        int per_row = speed_param * (song.speed - 1);
        for (int r = row; r < end_row && volume > 0; r++) {
            modfile::Cell& c = p.cell[r][ch];
            if (c.note >= 0) break;
            c.effect = 0xA;
            c.param = speed_param;
            volume -= std::max(per_row, 1);
        }
    }

    void vibrato(modfile::Pattern& p, int from, int to, int ch, int param) {
        for (int r = from; r < to; r++) {
            modfile::Cell& c = p.cell[r][ch];
            if (c.note < 0 && !c.has_effect()) c.effect = 4, c.param = r == from ? param : 0;
        }
    }

    int pitched(const Line& where, const Voice& v, int midi, const std::string& what) {
        int t = tracker_note(find(where, v.inst), midi);
        if (t < 0)
            where.fail(what + ": note " + std::to_string(midi) + " is out of the range of " +
                       v.inst);
        return t;
    }

    void explicit_line(modfile::Pattern& p, const Section& s, const std::vector<Note>& notes,
                       const Voice& v, int ch, const char* what) {
        int rows = song.rows();
        int total = notes.empty() ? 0 : notes.back().row + notes.back().len;
        if (total != rows)
            s.where.fail(std::string(what) + " of section " + s.name + " fills " +
                         std::to_string(total) + " rows, not " + std::to_string(rows));
        int smp = sample_of(s.where, v.inst, v.volume);
        int rel = find(s.where, v.inst).release;
        // A line that opens with a rest lets go of a note held over from the section before:
        // a looped sample would otherwise sound on through the whole rest.
        bool sounding = true;
        for (const Note& n : notes) {
            if (n.midi < 0) {
                if (sounding) release(p, n.row, ch, n.row + n.len, v.volume, rel);
                sounding = false;
                continue;
            }
            put(p, n.row, ch, smp, pitched(s.where, v, n.midi, what), v.volume);
            sounding = true;
            if (v.vib && n.len >= 6) vibrato(p, n.row + 3, n.row + n.len, ch, v.vib);
        }
    }

    const Chord& chord_at(const Section& s, int row) {
        return s.chord_at_beat[row / ROWS_PER_BEAT];
    }

    const std::string& groove(const Section& s, int g, const std::vector<std::string>& styles,
                              int bar) {
        const std::string& name = styles[bar % styles.size()];
        auto it = song.groove[g].find(name);
        if (it == song.groove[g].end()) s.where.fail("no groove named " + name);
        return it->second;
    }

    modfile::Pattern compose(const Section& s) {
        modfile::Pattern p;
        const int rows = song.rows(), bar_rows = song.beats * ROWS_PER_BEAT;
        if ((int)s.chord_at_beat.size() != song.beats * song.bars)
            s.where.fail("section " + s.name + " has no chords");
        if (s.has_lead) explicit_line(p, s, s.lead, s.v_lead, CH_LEAD, "lead");
        if (s.has_counter) explicit_line(p, s, s.counter, s.v_chords, CH_CHORDS, "counter");

        // drums
        if (!s.drums.empty())
            for (int r = 0; r < rows; r++) {
                const std::string& g = groove(s, 0, s.drums, r / bar_rows);
                char ch = g[r % g.size()];
                if (ch == '.') continue;
                auto k = song.kit.find(ch);
                if (k == song.kit.end())
                    s.where.fail(std::string("drum letter ") + ch + " is not in the kit");
                const Instrument& ins = find(s.where, k->second.first);
                put(p, r, CH_DRUMS, sample_of(s.where, ins.name, k->second.second), ins.play_note,
                    k->second.second);
            }

        // bass and chords from the harmony
        for (int pass = 0; pass < 2; pass++) {
            const std::vector<std::string>& styles = pass == 0 ? s.bass : s.play;
            if (styles.empty() || (pass == 1 && s.has_counter)) continue;
            const Voice& v = pass == 0 ? s.v_bass : s.v_chords;
            int ch = pass == 0 ? CH_BASS : CH_CHORDS;
            int smp = sample_of(s.where, v.inst, v.volume);
            int rel = find(s.where, v.inst).release;
            int arp = -1; // running 0xy parameter while a chord arpeggio holds
            bool sounding = false;
            for (int r = 0; r < rows; r++) {
                const std::string& g = groove(s, pass + 1, styles, r / bar_rows);
                char c = g[r % g.size()];
                const Chord& cd = chord_at(s, r);
                int base = 12 * (v.octave + 1);
                if (c == '.') {
                    if (arp >= 0 && !p.cell[r][ch].has_effect())
                        p.cell[r][ch].effect = 0, p.cell[r][ch].param = arp;
                    continue;
                }
                if (c == '-') {
                    if (sounding) release(p, r, ch, rows, v.volume, rel);
                    sounding = false;
                    arp = -1;
                    // the release ends at the next note; the '.' rows after it stay quiet
                    continue;
                }
                int midi;
                int root = (pass == 0 ? cd.bass : cd.root);
                arp = -1;
                switch (c) {
                case 'R':
                case '1':
                    midi = base + root;
                    break;
                case '3':
                    midi = base + cd.root + cd.third;
                    break;
                case '5':
                    midi = base + cd.root + cd.fifth;
                    break;
                case '7':
                    midi = base + cd.root + (cd.seventh >= 0 ? cd.seventh : 12);
                    break;
                case 'o':
                case '8':
                    midi = base + root + 12;
                    break;
                case 'L':
                    midi = base + root - 5;
                    break;
                case '^': { // leading tone into the chord of the next bar
                    int next = std::min(rows - 1, (r / bar_rows + 1) * bar_rows);
                    const Chord& nc = next < rows && next > r ? chord_at(s, next) : cd;
                    midi = base + (pass == 0 ? nc.bass : nc.root) - 1;
                    break;
                }
                case 'C': { // the whole chord through the arpeggio effect
                    midi = base + cd.root;
                    int x = std::min(cd.third, 15), y = std::min(cd.fifth, 15);
                    arp = x << 4 | y;
                    break;
                }
                default:
                    s.where.fail(std::string("unknown groove character ") + c);
                }
                put(p, r, ch, smp, pitched(s.where, v, midi, pass == 0 ? "bass" : "chords"),
                    v.volume);
                if (arp >= 0) {
                    modfile::Cell& cell = p.cell[r][ch];
                    if (cell.has_effect())
                        s.where.fail("an arpeggio chord cannot change the volume");
                    cell.effect = 0, cell.param = arp;
                }
                sounding = true;
            }
        }

        if (s.fade_row >= 0)
            for (int r = s.fade_row; r < rows; r++)
                for (int ch = 0; ch < modfile::CHANNELS; ch++) {
                    // a short section keeps the first channel's last row for its pattern break
                    if (rows < modfile::ROWS && r == rows - 1 && ch == CH_DRUMS) continue;
                    modfile::Cell& c = p.cell[r][ch];
                    if (c.note < 0) c.effect = 0xA, c.param = s.fade_speed;
                }
        if (rows < modfile::ROWS) command(p, s, rows - 1, 0xD, 0);
        return p;
    }

    // The song's pace and stereo stage, written into its first pattern. A channel's panning
    // must come no later than its first note, or that note plays from the player's default
    // position (hard left or right): a channel that plays on row 0 takes its 8xx on row 0,
    // and the tempo goes into a row-0 cell left free; a channel that starts later takes its
    // panning on the first free row up to its first note. An arpeggio gives its row up to the
    // panning (it goes on from the next row: the chord sounds as one note for a row).
    void set_the_stage(modfile::Pattern& p, const Section& s) {
        const int rows = song.rows();
        auto first_note = [&](int ch) {
            for (int r = 0; r < rows; r++)
                if (p.cell[r][ch].note >= 0) return r;
            return rows - 1;
        };
        auto place_pan = [&](int ch) {
            int last = first_note(ch);
            for (int pass = 0; pass < 2; pass++)
                for (int r = 0; r <= last; r++) {
                    modfile::Cell& c = p.cell[r][ch];
                    if (c.has_effect() && (pass == 0 || c.effect != 0)) continue;
                    c.effect = 8;
                    c.param = song.pan[ch];
                    return;
                }
            s.where.fail("no free effect column for the panning of channel " +
                         std::to_string(ch + 1) + " before its first note (row " +
                         std::to_string(last) + "): give that note the voice's own volume");
        };
        for (int ch = 0; ch < modfile::CHANNELS; ch++)
            if (song.pan[ch] >= 0 && p.cell[0][ch].note >= 0) place_pan(ch);
        // the tempo takes a free cell, else one where a released note slides down (the slide
        // goes on from the next row)
        auto pace = [&](int param) {
            for (int pass = 0; pass < 2; pass++)
                for (int ch = 0; ch < modfile::CHANNELS; ch++) {
                    modfile::Cell& c = p.cell[0][ch];
                    if (c.has_effect() && (pass == 0 || c.effect != 0xA || c.note >= 0)) continue;
                    c.effect = 0xF;
                    c.param = param;
                    return;
                }
            s.where.fail("row 0 of section " + s.name +
                         " has no free effect column for the tempo: let one channel start "
                         "after row 0");
        };
        if (song.speed != 6) pace(song.speed);
        if (song.bpm != 125) pace(song.bpm);
        for (int ch = 0; ch < modfile::CHANNELS; ch++)
            if (song.pan[ch] >= 0 && p.cell[0][ch].note < 0) place_pan(ch);
    }

    // A song-wide command (tempo, break) goes into the first channel with a free effect.
    void command(modfile::Pattern& p, const Section& s, int row, int effect, int param) {
        for (int ch = 0; ch < modfile::CHANNELS; ch++) {
            modfile::Cell& c = p.cell[row][ch];
            if (!c.has_effect()) {
                c.effect = effect;
                c.param = param;
                return;
            }
        }
        s.where.fail("no free effect column on row " + std::to_string(row) + " of section " +
                     s.name);
    }
};

} // namespace

modfile::Module compile_song(const std::string& path,
                             const std::map<std::string, Instrument>& instruments) {
    Song song = parse_song(path);
    Builder b{song, instruments, {}, {}, {}};
    b.mod.title = song.title;
    std::map<std::string, int> pattern_of;
    for (const std::string& name : song.order) {
        if (pattern_of.count(name)) {
            b.mod.order.push_back(pattern_of[name]);
            continue;
        }
        auto it = std::find_if(song.sections.begin(), song.sections.end(),
                               [&](const Section& s) { return s.name == name; });
        if (it == song.sections.end()) song.order_line.fail("no section " + name);
        modfile::Pattern p = b.compose(*it);
        if (b.mod.patterns.empty()) b.set_the_stage(p, *it); // the first pattern sets the pace
        pattern_of[name] = (int)b.mod.patterns.size();
        b.mod.order.push_back((int)b.mod.patterns.size());
        b.mod.patterns.push_back(p);
    }
    return b.mod;
}

} // namespace sfxgen
