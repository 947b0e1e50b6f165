// Synthesis of module instruments and sound effects. Everything is computed in double
// precision from fixed parameters and fixed noise seeds, so every build writes the same bytes.
#include "synth.h"

#include "kloudness.h"
#include "wavfile.h"

#include <algorithm>
#include <cmath>

namespace sfxgen {

namespace {

constexpr double PI = 3.14159265358979323846;

// ---- helpers ------------------------------------------------------------------------------

// Fourier amplitude of harmonic n for a wave shape (sine phase, peak about 1).
double harmonic(const std::string& wave, int n, double duty) {
    // Only the sine shape puts all its energy in the fundamental; every other harmonic of a sine
    // is zero.
    if (wave == "sine") return n == 1 ? 1.0 : 0.0;
    // The saw has all harmonics with alternating sign and amplitude 2/(πn): n=1 gives 0.637 and
    // n=2 gives -0.318.
    if (wave == "saw") return (n % 2 ? 1.0 : -1.0) * 2.0 / (PI * n);
    if (wave == "square") return n % 2 ? 4.0 / (PI * n) : 0.0;
    // The pulse amplitude depends on duty through sin(πn·duty). At duty 0.5 this is zero for even
    // n and ±1 for odd n, so the pulse matches the square in magnitude.
    if (wave == "pulse") return 4.0 / (PI * n) * std::sin(PI * n * duty);
    // The triangle has odd harmonics only, with amplitude 8/(π²n²) and alternating sign: n=1 has
    // (1/2)%2 = 0, so it is positive, while n=3 is negative.
    if (wave == "tri") return n % 2 ? ((n / 2) % 2 ? -1.0 : 1.0) * 8.0 / (PI * PI * n * n) : 0.0;
    // Any unrecognised shape name ends up here, which is why parse_layer calls this once to
    // validate a layer's wave.
    throw std::runtime_error("unknown wave " + wave);
}

// The coefficient a lies in (0, 1]. A cutoff of zero or below gives a = 1, so lp returns its input
// unchanged. A cutoff of rate/(2π) gives a = 1 - e^-1 ≈ 0.632.
struct OnePole { // simple one-pole low-pass; high-pass as input minus low-pass
    double a = 1, z = 0;
    void set(double cutoff, double rate) {
        a = cutoff <= 0 ? 1.0 : 1.0 - std::exp(-2 * PI * cutoff / rate);
    }
    // z carries the filter state between calls, so each OnePole must filter exactly one stream,
    // one sample at a time and in order.
    double lp(double x) { return z += a * (x - z); }
};

std::vector<int8_t> to_int8(const std::vector<double>& v, double amp) {
    // The floor of 1e-9 keeps an all-zero buffer from dividing by zero; the result is then all
    // zeros.
    double peak = 1e-9;
    for (double x : v)
        peak = std::max(peak, std::fabs(x));
    // An odd-length input gets one trailing zero byte, so 101 samples become 102 bytes.
    std::vector<int8_t> out(v.size() + (v.size() & 1), 0);
    for (size_t i = 0; i < v.size(); i++) {
        // Samples are normalised so the loudest one reaches amp. An amp above 127 saturates at the
        // clamp on the next line.
        long q = std::lround(v[i] / peak * amp);
        out[i] = (int8_t)std::clamp(q, -127L, 127L);
    }
    return out;
}

// Fades the last samples of a one-shot sound to silence so it never ends on a step.
void fade_tail(std::vector<double>& v, size_t n) {
    // The tail gain runs linearly from 0 on the last sample up toward 1. With n=4 the last four
    // samples are scaled by 0.75, 0.5, 0.25 and 0.
    n = std::min(n, v.size());
    for (size_t i = 0; i < n; i++)
        v[v.size() - 1 - i] *= (double)i / n;
}

// ---- instruments --------------------------------------------------------------------------

std::vector<double> synth_kick(const Block& b, double rate) {
    double len = b.num("length", 0.3), f0 = b.num("f0", 160), f1 = b.num("f1", 45);
    double sweep = b.num("sweep", 0.03), decay = b.num("decay", 0.15), click = b.num("click", 0.2);
    // The noise seed comes from the instrument name, so the same name always yields the same click
    // noise.
    Rng rng(hash_name(b.head[1]));
    size_t n = (size_t)(len * rate);
    std::vector<double> v(n);
    double phase = 0;
    OnePole lp;
    lp.set(3000, rate);
    for (size_t i = 0; i < n; i++) {
        double t = i / rate;
        // The pitch falls exponentially from f0 to f1 with time constant sweep. With the defaults,
        // f = 160 Hz at t=0 and 45 + 115·0.368 ≈ 87 Hz at t = 0.03 s.
        double f = f1 + (f0 - f1) * std::exp(-t / sweep);
        // Phase is accumulated in cycles rather than computed from t, so the gliding frequency
        // never jumps in phase.
        phase += f / rate;
        double body = std::sin(2 * PI * phase) * std::exp(-t / decay);
        // The click is noise low-passed at 3 kHz that dies away with a 4 ms time constant on top
        // of the body.
        double c = lp.lp(rng.uniform()) * click * std::exp(-t / 0.004);
        // A 1.5 ms linear ramp keeps the first sample from jumping to full level.
        double attack = std::min(1.0, t / 0.0015);
        v[i] = (body + c) * attack;
    }
    fade_tail(v, n / 8);
    return v;
}

std::vector<double> synth_noise_drum(const Block& b, double rate) {
    double len = b.num("length", 0.2), decay = b.num("decay", 0.05);
    double tone = b.num("tone", 0), tone_decay = b.num("tonedecay", 0.05), mix = b.num("mix", 0.5);
    double hp_cut = b.num("hp", 0), lp_cut = b.num("lp", 0);
    Rng rng(hash_name(b.head[1]));
    size_t n = (size_t)(len * rate);
    std::vector<double> v(n);
    OnePole lp, hp;
    lp.set(lp_cut, rate);
    hp.set(hp_cut, rate);
    double phase = 0;
    for (size_t i = 0; i < n; i++) {
        double t = i / rate;
        double x = rng.uniform();
        // The filters run only when their cutoff is positive. The high-pass subtracts the
        // low-passed signal from the signal itself.
        if (lp_cut > 0) x = lp.lp(x);
        if (hp_cut > 0) x -= hp.lp(x);
        double noise = x * std::exp(-t / decay);
        double body = 0;
        if (tone > 0) {
            // The tone starts 50% above "tone" Hz and settles to it with a 10 ms time constant,
            // which gives a short pitch drop.
            phase += tone * (1.0 + 0.5 * std::exp(-t / 0.01)) / rate;
            body = std::sin(2 * PI * phase) * std::exp(-t / tone_decay);
        }
        double attack = std::min(1.0, t / 0.001);
        // With mix 1 the drum is noise only, with mix 0 it is tone only; values between blend the
        // two linearly.
        v[i] = (noise * mix + body * (1 - mix)) * attack;
    }
    fade_tail(v, n / 6);
    return v;
}

// Pitched instruments. One cycle of the fundamental is "cycle" samples long at the rate of
// tracker note C-2. Looped instruments repeat exactly "cycles" fundamental cycles, so the
// loop is seamless; detuned voices complete whole cycles in the loop as well.
std::vector<double> synth_tone(const Block& b, double rate, int& loop_start, int& loop_len) {
    std::string wave = b.word("wave", "saw");
    int cycle = (int)b.num("cycle", 64);
    bool looped = b.word("loop", "yes") == "yes";
    double duty = b.num("duty", 0.5), pwm = b.num("pwm", 0);
    double cut = b.num("cut", 1000); // harmonic number where the low-pass bends down
    int voices = (int)b.num("voices", 1);
    int spread = (int)b.num("spread", 1); // extra cycles per loop of each detuned voice
    double attack = b.num("attack", 0.004);
    std::vector<double> partials; // optional inharmonic-free partial list for bells
    if (const Line* l = b.find("partials"))
        for (size_t i = 1; i < l->size(); i++)
            partials.push_back(l->num(i));
    // Harmonics stop below half the cycle length, so they stay under the sample's own Nyquist
    // limit; a 64-sample cycle allows 31.
    int max_h = cycle / 2 - 1;

    // phase_cycles counts fundamental cycles. A decay of 0 disables the envelope. bright shortens
    // the decay of higher harmonics: harmonic h decays with time constant decay/(1 +
    // bright·(h-1)).
    auto value = [&](double phase_cycles, double d, double t, double decay, double bright) {
        double s = 0;
        // A partials list replaces the wave shape: entry k is the amplitude of harmonic k+1, and
        // the cut low-pass is not applied.
        if (!partials.empty()) {
            for (size_t k = 0; k < partials.size(); k++) {
                int h = (int)k + 1;
                if (h > max_h) break;
                double env = decay > 0 ? std::exp(-t * (1 + bright * (h - 1)) / decay) : 1.0;
                s += partials[k] * env * std::sin(2 * PI * h * phase_cycles);
            }
            return s;
        }
        for (int h = 1; h <= max_h; h++) {
            double a = harmonic(wave, h, d);
            if (a == 0) continue;
            // This soft low-pass gives 1/√2 at h = cut. With the default of 1000 and 31 harmonics,
            // the attenuation is negligible.
            a /= std::sqrt(1 + std::pow(h / cut, 4));
            if (decay > 0) a *= std::exp(-t * (1 + bright * (h - 1)) / decay);
            s += a * std::sin(2 * PI * h * phase_cycles);
        }
        return s;
    };

    std::vector<double> v;
    if (looped) {
        int cycles = (int)b.num("cycles", 1);
        int n = cycle * cycles;
        int pre = (int)(attack * rate);
        // The fade-in length is rounded up to whole cycles; for example, 70 samples with cycle 64
        // becomes 128.
        pre = (pre + cycle - 1) / cycle * cycle; // whole cycles before the loop
        v.resize(pre + n);
        for (int i = 0; i < pre + n; i++) {
            // Over the n loop samples every voice advances a whole number of cycles (cycles +
            // off), and the pwm sine advances exactly one period. The samples from pre to pre+n
            // therefore repeat without a seam.
            double t = (double)i / n; // position within the loop, in loops
            double d = duty + pwm * std::sin(2 * PI * t);
            double s = 0;
            for (int k = 0; k < voices; k++) {
                // voice 0 in tune, then +spread, -spread, +2 spread ...
                int off = k == 0 ? 0 : ((k + 1) / 2) * spread * (k % 2 ? 1 : -1);
                s += value(t * (cycles + off), d, 0, 0, 0);
            }
            // Squaring the linear ramp gives a curved fade-in over the pre samples; when pre is 0
            // the sound starts at full level.
            double env = pre ? std::min(1.0, (double)i / pre) : 1.0;
            v[i] = s * env * env;
        }
        loop_start = pre;
        loop_len = n;
    } else {
        double len = b.num("length", 0.5), decay = b.num("decay", 0.2),
               bright = b.num("bright", 0.3);
        int n = (int)(len * rate);
        v.resize(n);
        for (int i = 0; i < n; i++) {
            double t = i / rate;
            double s = value((double)i / cycle, duty, t, decay, bright);
            // The attack time is floored at 0.1 ms so an attack of zero cannot divide by zero.
            v[i] = s * std::min(1.0, t / std::max(attack, 1e-4));
        }
        fade_tail(v, n / 8);
        // Zero loop values mark the sample as one-shot.
        loop_start = loop_len = 0;
    }
    return v;
}

} // namespace

// MIDI-style numbering is used, in which A4 = 69 and C4 = 0 + 12·5 = 60. Bb3 gives 11 - 1 + 48 =
// 58. "C", "C#" and "H4" return -1, as does any octave outside 0-8.
int parse_note(const std::string& s) {
    static const int base[7] = {9, 11, 0, 2, 4, 5, 7}; // A B C D E F G
    if (s.size() < 2 || s[0] < 'A' || s[0] > 'G') return -1;
    int n = base[s[0] - 'A'];
    size_t i = 1;
    if (s[i] == '#')
        n++, i++;
    else if (s[i] == 'b')
        n--, i++;
    if (i + 1 != s.size() || s[i] < '0' || s[i] > '8') return -1;
    return n + 12 * (s[i] - '0' + 1);
}

int tracker_note(const Instrument& ins, int midi) {
    // The instrument's midi_at_c2 maps to tracker note 12 (C-2), and valid results run from 0 to
    // 35. With midi_at_c2 = 48, MIDI 36 gives 0, 71 gives 35 and 72 gives -1.
    int t = midi - ins.midi_at_c2 + 12;
    return t >= 0 && t < 36 ? t : -1;
}

std::map<std::string, Instrument> load_instruments(const std::string& path) {
    std::map<std::string, Instrument> out;
    for (const Block& b : read_blocks(path, "instrument")) {
        Instrument ins;
        ins.name = b.head[1];
        std::string type = b.word("type", "");
        int loop_start = 0, loop_len = 0;
        std::vector<double> v;
        if (type == "kick" || type == "noise") {
            ins.pitched = false;
            // "octave 2": always played at tracker note C-2, "octave 3" at C-3
            int octave = (int)b.num("octave", 2);
            if (octave < 1 || octave > 3) b.head.fail("octave must be 1, 2 or 3");
            // Octave 1, 2 or 3 maps to play note 0, 12 or 24. The drum is synthesised at that
            // note's own rate, so playing it there reproduces the sound unchanged.
            ins.play_note = (octave - 1) * 12;
            double rate = modfile::note_rate(ins.play_note);
            v = type == "kick" ? synth_kick(b, rate) : synth_noise_drum(b, rate);
        } else if (type == "tone") {
            int cycle = (int)b.num("cycle", 64);
            // For a power of two, cycle & (cycle-1) is zero. A cycle of 48 gives 48 & 47 = 32, so
            // it is rejected.
            if (cycle < 4 || (cycle & (cycle - 1))) b.head.fail("cycle must be a power of two");
            // a 64-sample cycle at C-2 sounds an octave C3 (129.5 Hz); shorter cycles go up.
            ins.midi_at_c2 =
                48 + 12 * (int)std::lround(std::log2(64.0 / cycle)) + (int)b.num("transpose", 0);
            // Tones are built at the rate of tracker note 12, the same C-2 that tracker_note
            // assigns to midi_at_c2.
            v = synth_tone(b, modfile::note_rate(12), loop_start, loop_len);
        } else {
            b.head.fail("unknown instrument type \"" + type + "\"");
        }
        ins.release = (int)b.num("release", 12);
        ins.sample.name = ins.name;
        ins.sample.data = to_int8(v, b.num("amp", 110));
        ins.sample.loop_start = loop_start;
        ins.sample.loop_length = loop_len;
        // The length limit is checked after to_int8 has padded the data to an even size.
        if (ins.sample.data.size() > 65534) b.head.fail("sample too long");
        // A second block with the same name replaces the earlier instrument.
        out[ins.name] = ins;
    }
    return out;
}

// ---- effects ------------------------------------------------------------------------------

namespace {

// Times are in seconds and frequencies in Hz. "to" is an end frequency for a plain layer but a
// ratio of each note's frequency for a note sequence. lp sweeps to lpto, and the layer plays
// repeat times, every seconds apart.
struct Layer {
    std::string type = "tone", wave = "sine";
    double freq = 440, to = 0, start = 0, dur = 0.1, attack = 0.003, release = 0.01, decay = 0;
    double gain = 1, vib = 0, vibdepth = 0, trem = 0, tremdepth = 0, lp = 0, hp = 0, lpto = 0;
    double duty = 0.5;
    int harmonics = 40;
    std::vector<int> notes;
    double step = 0.1, gate = 0.9, last = 0;
    int repeat = 1;
    double every = 0;
};

Layer parse_layer(const Line& l) {
    Layer y;
    y.type = l[1];
    if (y.type != "tone" && y.type != "noise") l.fail("layer type must be tone or noise");
    for (size_t i = 2; i < l.size(); i++) {
        const std::string& w = l[i];
        size_t eq = w.find('=');
        if (eq == std::string::npos) l.fail("expected key=value: " + w);
        std::string k = w.substr(0, eq), val = w.substr(eq + 1);
        // std::stod reports bad input with invalid_argument or out_of_range, both logic_error
        // types. It also ignores trailing characters, so "0.2s" reads as 0.2.
        auto num = [&]() {
            try {
                return std::stod(val);
            } catch (const std::logic_error&) {
                l.fail("not a number: " + w);
            }
        };
        if (k == "wave")
            y.wave = val;
        else if (k == "notes") {
            std::stringstream ss(val);
            // Notes are comma-separated, so "C4,E4,G4" yields 60, 64, 67.
            for (std::string n; std::getline(ss, n, ',');) {
                int m = parse_note(n);
                if (m < 0) l.fail("not a note: " + n);
                y.notes.push_back(m);
            }
        } else if (k == "freq")
            y.freq = num();
        else if (k == "to")
            y.to = num();
        else if (k == "start")
            y.start = num();
        else if (k == "dur")
            y.dur = num();
        else if (k == "attack")
            y.attack = num();
        else if (k == "release")
            y.release = num();
        else if (k == "decay")
            y.decay = num();
        else if (k == "gain")
            y.gain = num();
        else if (k == "vib")
            y.vib = num();
        else if (k == "vibdepth")
            y.vibdepth = num();
        else if (k == "trem")
            y.trem = num();
        else if (k == "tremdepth")
            y.tremdepth = num();
        else if (k == "lp")
            y.lp = num();
        else if (k == "lpto")
            y.lpto = num();
        else if (k == "hp")
            y.hp = num();
        else if (k == "duty")
            y.duty = num();
        else if (k == "harmonics")
            y.harmonics = (int)num();
        else if (k == "step")
            y.step = num();
        else if (k == "gate")
            y.gate = num();
        else if (k == "last")
            y.last = num();
        else if (k == "repeat")
            y.repeat = (int)num();
        else if (k == "every")
            y.every = num();
        else
            l.fail("unknown layer key " + k);
    }
    // Only tone layers are checked; a noise layer's wave is never read.
    if (y.type == "tone") harmonic(y.wave, 1, y.duty); // rejects unknown waves early
    return y;
}

void render_voice(const Layer& y, double start, double dur, double f0, double f1, Rng& rng,
                  std::vector<double>& out) {
    const double rate = EFFECT_RATE;
    size_t s0 = (size_t)std::lround(start * rate);
    size_t n = (size_t)std::lround(dur * rate);
    // The buffer grows to hold a voice that runs past its end; load_effects trims it back to the
    // effect length afterwards.
    if (s0 + n > out.size()) out.resize(s0 + n, 0.0);
    double phase = 0;
    OnePole lp, hp;
    hp.set(y.hp, rate);
    for (size_t i = 0; i < n; i++) {
        double t = i / rate, u = dur > 0 ? t / dur : 0;
        // The pitch glides exponentially over the duration: from 440 to 880 Hz, the halfway point
        // u = 0.5 is about 622 Hz. An f1 of 0 holds f0.
        double f = f1 > 0 ? f0 * std::pow(f1 / f0, u) : f0;
        // vibdepth is in semitones, so 1 swings the pitch about ±6%.
        if (y.vib > 0) f *= std::pow(2.0, y.vibdepth / 12 * std::sin(2 * PI * y.vib * t));
        double x = 0;
        if (y.type == "noise") {
            x = rng.uniform();
        } else {
            phase += f / rate;
            // Wrapping the phase to [0,1) keeps its precision over long voices.
            phase -= std::floor(phase);
            // Harmonics above 0.45 of the rate are dropped, so f = rate/20 keeps 9. At least the
            // fundamental always plays.
            int hmax = std::max(1, std::min(y.harmonics, (int)(0.45 * rate / f)));
            for (int h = 1; h <= hmax; h++) {
                double a = harmonic(y.wave, h, y.duty);
                if (a != 0) x += a * std::sin(2 * PI * h * phase);
            }
        }
        if (y.lp > 0) {
            // The cutoff moves exponentially from lp to lpto, so the coefficient is recomputed
            // every sample.
            double c = y.lpto > 0 ? y.lp * std::pow(y.lpto / y.lp, u) : y.lp;
            lp.set(c, rate);
            x = lp.lp(x);
        }
        if (y.hp > 0) x -= hp.lp(x);
        double env = 1;
        if (y.attack > 0) env *= std::min(1.0, t / y.attack);
        // The release fades linearly to zero over the last "release" seconds of the duration.
        if (y.release > 0) env *= std::min(1.0, (dur - t) / y.release);
        if (y.decay > 0) env *= std::exp(-t / y.decay);
        // With tremdepth 1, the gain swings between 1 and 0 at the trem rate; with 0.5, it swings
        // between 1 and 0.5.
        if (y.trem > 0) env *= 1 - y.tremdepth * 0.5 * (1 - std::cos(2 * PI * y.trem * t));
        // Voices add into the buffer, so overlapping layers and notes sum.
        out[s0 + i] += x * env * y.gain;
    }
}

double note_freq(int midi) {
    // MIDI 69 gives 440 Hz and 60 gives about 261.6 Hz.
    return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

} // namespace

std::vector<Effect> load_effects(const std::string& path) {
    std::vector<Effect> out;
    for (const Block& b : read_blocks(path, "effect")) {
        // One generator is shared by all noise layers of the effect in order, so reordering layers
        // changes the noise each one gets.
        Rng rng(hash_name(b.head[1]));
        std::vector<double> mix((size_t)(b.num("length", 0.2) * EFFECT_RATE), 0.0);
        for (const Line& l : b.body) {
            if (l[0] != "layer") continue;
            Layer y = parse_layer(l);
            for (int r = 0; r < y.repeat; r++) {
                double base = y.start + r * y.every;
                if (y.notes.empty()) {
                    render_voice(y, base, y.dur, y.freq, y.to, rng, mix);
                } else {
                    for (size_t k = 0; k < y.notes.size(); k++) {
                        bool last = k + 1 == y.notes.size();
                        // Every note but the last sounds for step·gate, which is 0.09 s with the
                        // defaults. The last note uses "last" when that is set.
                        double d = last && y.last > 0 ? y.last : y.step * y.gate;
                        double f = note_freq(y.notes[k]);
                        // For notes, to=0.5 glides each note down an octave over its own duration.
                        render_voice(y, base + k * y.step, d, f, y.to > 0 ? f * y.to : 0, rng, mix);
                    }
                }
            }
        }
        size_t len = (size_t)(b.num("length", 0.2) * EFFECT_RATE);
        // Anything the layers rendered past "length" is cut off here, and a shorter mix is padded
        // with silence.
        mix.resize(len, 0.0);
        // guard the ends, whatever the layers did: 5 ms in on a raised cosine (a soft onset,
        // no click), 6 ms out
        size_t fin = EFFECT_RATE * 5 / 1000, fout = EFFECT_RATE * 6 / 1000;
        for (size_t i = 0; i < fin && i < len; i++)
            mix[i] *= 0.5 - 0.5 * std::cos(PI * (double)i / fin);
        for (size_t i = 0; i < fout && i < len; i++)
            mix[len - 1 - i] *= (double)i / fout;
        double peak = 1e-9;
        for (double x : mix)
            peak = std::max(peak, std::fabs(x));
        // matched by loudness ("loudness" LUFS, ear-weighted: kloudness.h), within a ceiling of
        // "peak" dBFS; or, without "loudness", to that peak
        double target = 32767.0 * std::pow(10.0, b.num("peak", -3) / 20.0);
        if (b.find("loudness")) {
            std::vector<double> unit(mix.size());
            for (size_t i = 0; i < mix.size(); i++)
                unit[i] = mix[i] / peak;
            // at_full is the loudness of the peak-normalised mix. With at_full = -12 and loudness
            // -20, the gain is -8 dB, about 13045, and the smaller of the two targets wins.
            double at_full = kloudness::momentary_max(unit, EFFECT_RATE);
            target = std::min(target,
                              32767.0 * std::pow(10.0, (b.num("loudness", -20) - at_full) / 20.0));
        }
        Effect e;
        e.name = b.head[1];
        e.pcm.resize(len);
        for (size_t i = 0; i < len; i++)
            e.pcm[i] = (int16_t)std::lround(mix[i] / peak * target);
        out.push_back(e);
    }
    return out;
}

std::vector<uint8_t> wav_bytes(const std::vector<int16_t>& pcm, int rate) {
    // Effects are written as a single channel.
    return wavfile::bytes(pcm, rate, 1);
}

} // namespace sfxgen
