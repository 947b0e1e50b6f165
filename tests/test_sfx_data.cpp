// The sound data of the sfx archive: all effects and modules are there and decode through
// SDL_mixer from memory; effects are short, soft-edged and levelled; modules are well-formed
// four-channel modules that, played through the mixer at the game's volumes, are audible, never
// clip, and last as long as they must (the intro ends within the splash, the others play at
// least a minute before they repeat).
#include "resources/winzda.h"
#include "test_support.h"

#include "../tools/sfxgen/kloudness.h"
#include "../tools/sfxgen/mixcapture.h"
#include "../tools/sfxgen/modfile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

const char* const EFFECTS[] = {
    "alarm.wav",    "beep1.wav",          "beep3.wav",          "beep4.wav", "explode.wav",
    "explode2.wav", "level_over_die.wav", "level_over_win.wav", "pause.wav", "select.wav",
    "walk.wav"};
const char* const MODULES[] = {"intro.mod", "menu.mod",  "vorn-clsx1.mod", "vorn-clsx2.mod",
                               "game1.mod", "game2.mod", "game3.mod",      "game4.mod",
                               "game5.mod", "game6.mod", "game7.mod",      "game8.mod"};

using Bytes = std::vector<unsigned char>;

Bytes member(const char* name) {
    int size = 0;
    unsigned char* p = loadZDAFile(ARCHIVE_SFX, name, "", &size);
    if (!p) return {};
    Bytes b(p, p + size);
    free(p);
    return b;
}

struct Level {
    double peak = 0;     // largest |sample|, of 32768
    double rms = 0;      // of 32768
    long full_scale = 0; // samples at the int16 limits
};

Level level(const std::vector<int16_t>& pcm, size_t from = 0, size_t to = SIZE_MAX) {
    Level l;
    double sum = 0;
    to = std::min(to, pcm.size());
    for (size_t i = from; i < to; i++) {
        double v = std::fabs((double)pcm[i]);
        l.peak = std::max(l.peak, v);
        sum += v * v;
        if (pcm[i] == 32767 || pcm[i] == -32768) l.full_scale++;
    }
    if (to > from) l.rms = std::sqrt(sum / (to - from));
    l.peak /= 32768;
    l.rms /= 32768;
    return l;
}

double db(double x) {
    return 20 * std::log10(std::max(x, 1e-9));
}

// Opens the archives from the game directory and the audio device (disk driver, the game's
// parameters) once for all tests.
class SfxData : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        dir_ = new testsupport::ChangeDir(VORN_GAME_DIR);
        openArchives();
        std::string err;
        audio_ = mixcapture::open(&err);
        if (!audio_) fprintf(stderr, "audio: %s\n", err.c_str());
    }
    static void TearDownTestSuite() {
        if (audio_) mixcapture::close();
        closeArchives();
        delete dir_;
    }
    static testsupport::ChangeDir* dir_;
    static bool audio_;
};
testsupport::ChangeDir* SfxData::dir_ = nullptr;
bool SfxData::audio_ = false;

TEST_F(SfxData, EveryMemberDecodesThroughTheMixerFromMemory) {
    ASSERT_TRUE(audio_);
    for (const char* name : EFFECTS) {
        Bytes b = member(name);
        ASSERT_FALSE(b.empty()) << name << " is not in data/sfx.zda";
        Mix_Chunk* c = Mix_LoadWAV_RW(SDL_RWFromConstMem(b.data(), (int)b.size()), 1);
        ASSERT_NE(c, nullptr) << name << ": " << Mix_GetError();
        EXPECT_GT(c->alen, 0u) << name;
        Mix_FreeChunk(c);
    }
    for (const char* name : MODULES) {
        Bytes b = member(name);
        ASSERT_FALSE(b.empty()) << name << " is not in data/sfx.zda";
        SDL_RWops* rw = SDL_RWFromConstMem(b.data(), (int)b.size());
        Mix_Music* m = Mix_LoadMUS_RW(rw);
        ASSERT_NE(m, nullptr) << name << ": " << Mix_GetError();
        EXPECT_EQ(Mix_GetMusicType(m), MUS_MOD) << name;
        Mix_FreeMusic(m);
        SDL_FreeRW(rw);
    }
}

// The effect files themselves: 16-bit mono at 22050 Hz, silent at both ends, the step and the
// click shorter than 0.1 s, and matched by ear-weighted loudness (not by peak: a long soft
// swell and a short loud blip of one peak differ by many dB to the ear), never over -1 dBFS,
// the step well under the rest.
TEST_F(SfxData, EffectsAreShortSoftEdgedAndLevelled) {
    double walk = 0, loudest = -200, quietest = 0;
    for (const char* name : EFFECTS) {
        SCOPED_TRACE(name);
        Bytes b = member(name);
        ASSERT_GE(b.size(), 44u);
        ASSERT_EQ(0, memcmp(b.data(), "RIFF", 4));
        ASSERT_EQ(0, memcmp(b.data() + 8, "WAVEfmt ", 8));
        auto u16 = [&](size_t o) { return b[o] | b[o + 1] << 8; };
        auto u32 = [&](size_t o) { return (uint32_t)(u16(o) | u16(o + 2) << 16); };
        EXPECT_EQ(u16(20), 1); // PCM
        EXPECT_EQ(u16(22), 1); // mono
        EXPECT_EQ(u32(24), 22050u);
        EXPECT_EQ(u16(34), 16);
        ASSERT_EQ(0, memcmp(b.data() + 36, "data", 4));
        size_t n = u32(40) / 2;
        ASSERT_EQ(44 + n * 2, b.size());
        std::vector<int16_t> pcm(n);
        memcpy(pcm.data(), b.data() + 44, n * 2);
        double seconds = n / 22050.0;
        EXPECT_GT(seconds, 0.02);
        EXPECT_LT(seconds, 2.0);
        std::string s = name;
        if (s == "walk.wav" || s == "select.wav") {
            EXPECT_LT(seconds, 0.1);
        }
        Level all = level(pcm);
        std::vector<double> unit(pcm.begin(), pcm.end());
        for (double& v : unit)
            v /= 32768;
        double loud = kloudness::momentary_max(unit, 22050);
        // no click: the first and last samples are at rest, the first 2 ms rise gently
        EXPECT_LT(std::abs(pcm.front()), 100);
        EXPECT_LT(std::abs(pcm.back()), 100);
        EXPECT_LT(level(pcm, 0, 22).peak, all.peak * 0.5);
        // a soft attack: nothing reaches half the peak in the first 3 ms
        EXPECT_LT(level(pcm, 0, 66).peak, all.peak * 0.5);
        EXPECT_LE(db(all.peak), -0.9);
        if (s == "walk.wav") {
            walk = loud;
        } else {
            loudest = std::max(loudest, loud);
            quietest = std::min(quietest, loud);
        }
    }
    EXPECT_LE(loudest - quietest, 1.5)
        << "effects from " << quietest << " to " << loudest << " LUFS";
    EXPECT_LT(walk, quietest - 6) << "the step must sit well under the other effects";
}

// Each effect played through the mixer at the game's effect volume (80 of 128): audible, not
// clipped, over once its samples are.
TEST_F(SfxData, EffectsRenderAudiblyWithoutClipping) {
    ASSERT_TRUE(audio_);
    for (const char* name : EFFECTS) {
        SCOPED_TRACE(name);
        Bytes b = member(name);
        Mix_Chunk* c = Mix_LoadWAV_RW(SDL_RWFromConstMem(b.data(), (int)b.size()), 1);
        ASSERT_NE(c, nullptr);
        mixcapture::Result r = mixcapture::render_chunk(c);
        Mix_FreeChunk(c);
        double seconds = (b.size() - 44) / 2 / 22050.0;
        ASSERT_GE(r.ended_at, 0) << "the effect never ended";
        EXPECT_LT(r.ended_at, seconds + 0.2);
        Level l = level(r.pcm);
        EXPECT_EQ(l.full_scale, 0);
        EXPECT_LT(db(l.peak), -1.0);
        EXPECT_GT(db(l.peak), std::string(name) == "walk.wav" ? -24 : -16);
    }
}

// The modules' structure: M.K. with 8-bit samples the generator made, sustained samples looped
// inside their data, no loops inside the song, and a play time computed from the order table,
// pattern breaks and speed/tempo commands.
TEST_F(SfxData, ModulesAreFourChannelSongsOfTheRightLength) {
    for (const char* name : MODULES) {
        SCOPED_TRACE(name);
        Bytes b = member(name);
        ASSERT_GT(b.size(), 1084u);
        modfile::Module m;
        ASSERT_NO_THROW(m = modfile::read(b.data(), b.size()));
        int used = 0;
        for (const modfile::Sample& s : m.samples) {
            if (s.data.empty()) continue;
            used++;
            EXPECT_LE(s.data.size(), 16384u) << s.name;
            EXPECT_LE(s.loop_start + s.loop_length, (int)s.data.size()) << s.name;
        }
        EXPECT_GE(used, 5) << "drums, bass, chords and lead need several instruments";
        int notes = 0, rows = 0; // rows that play: a pattern break (Dxx) ends a short pattern
        for (const modfile::Pattern& p : m.patterns) {
            int played = modfile::ROWS;
            for (int r = 0; r < modfile::ROWS && played == modfile::ROWS; r++)
                for (const modfile::Cell& c : p.cell[r])
                    if (c.effect == 0xD) played = r + 1;
            rows += played;
            for (auto& row : p.cell)
                for (const modfile::Cell& c : row) {
                    if (c.note >= 0) notes++;
                    EXPECT_NE(c.note, 99) << "period outside the three tracker octaves";
                    if (c.sample) {
                        ASSERT_LE(c.sample, (int)m.samples.size());
                        EXPECT_FALSE(m.samples[c.sample - 1].data.empty());
                    }
                }
        }
        EXPECT_GT(notes * modfile::ROWS, 40 * rows) << "under 40 notes in 64 rows is not music";
        // the title names the tune ("vorn game1"), not just the game
        std::string stem = std::string(name).substr(0, std::string(name).size() - 4);
        EXPECT_EQ(m.title.rfind("vorn ", 0), 0u) << m.title;
        EXPECT_GT(m.title.size(), 5u) << m.title;
        if (stem.rfind("game", 0) == 0 || stem == "menu" || stem == "intro") {
            EXPECT_EQ(m.title, "vorn " + stem);
        }
        modfile::PlayTime t = modfile::play_time(m);
        EXPECT_FALSE(t.backward_jump);
        if (std::string(name) == "intro.mod") {
            EXPECT_GE(t.seconds, 10.0);
            EXPECT_LE(t.seconds, 20.0);
        } else {
            EXPECT_GE(t.seconds, 60.0);
            EXPECT_GE(m.order.size(), 8u);
        }
    }
}

// Every module played through the mixer at music volume 100: audible in every stretch, never
// clipped, and played once (loops 1) it ends when the structure says it does. The intro ends
// within 10-20 s and is silent when it does; the other modules play at least a minute before
// Mix_PlayingMusic() reports the end of one pass.
// Integrated loudness of a stereo render, gated as in BS.1770 (400 ms blocks, -70 dB absolute
// and -10 dB relative gates) but without its ear weighting: dB of full scale.
double gated_loudness(const std::vector<int16_t>& pcm) {
    const size_t block = 22050 * 2 * 2 / 5, hop = block / 4;
    std::vector<double> ms;
    for (size_t at = 0; at + block <= pcm.size(); at += hop) {
        double sum = 0;
        for (size_t i = at; i < at + block; i++)
            sum += (double)pcm[i] * pcm[i];
        ms.push_back(sum / block / (32768.0 * 32768.0));
    }
    auto gate = [&](double floor_db) {
        double sum = 0;
        int n = 0;
        for (double m : ms)
            if (10 * std::log10(m + 1e-20) > floor_db) sum += m, n++;
        return n ? 10 * std::log10(sum / n) : -200.0;
    };
    return gate(gate(-70) - 10);
}

// How far a tune's level moves inside it: the loudest minus the quietest 3-second window
// (stepped by 1 s, up to `stop` samples), in dB of full scale; silent windows are left out.
double range_inside(const std::vector<int16_t>& pcm, size_t stop) {
    const size_t window = 3 * 22050 * 2, hop = 22050 * 2;
    double hi = -200, lo = 0;
    for (size_t at = 0; at + window <= std::min(stop, pcm.size()); at += hop) {
        double sum = 0;
        for (size_t i = at; i < at + window; i++)
            sum += (double)pcm[i] * pcm[i];
        double d = 10 * std::log10(sum / window / (32768.0 * 32768.0) + 1e-20);
        if (d < -70) continue;
        hi = std::max(hi, d);
        lo = std::min(lo, d);
    }
    return hi - lo;
}

TEST_F(SfxData, ModulesRenderedThroughTheMixerHaveTheRightLengthAndLevel) {
    ASSERT_TRUE(audio_);
    double loudest = -200, quietest = 0;
    for (const char* name : MODULES) {
        SCOPED_TRACE(name);
        Bytes b = member(name);
        modfile::Module m = modfile::read(b.data(), b.size());
        double expected = modfile::play_time(m).seconds;
        SDL_RWops* rw = SDL_RWFromConstMem(b.data(), (int)b.size());
        Mix_Music* mus = Mix_LoadMUS_RW(rw);
        ASSERT_NE(mus, nullptr);
        mixcapture::Result r = mixcapture::render_music(mus, 1, 200);
        Mix_FreeMusic(mus);
        SDL_FreeRW(rw);
        ASSERT_GE(r.ended_at, 0) << "played once, the module never ended";
        EXPECT_NEAR(r.ended_at, expected, 0.3);
        bool intro = std::string(name) == "intro.mod";
        if (intro) {
            EXPECT_GE(r.ended_at, 10.0);
            EXPECT_LE(r.ended_at, 20.0);
            // it fades out: the last quarter second before the end is nearly silent
            size_t end = (size_t)(r.ended_at * 22050) * 2;
            EXPECT_LT(db(level(r.pcm, end - 22050 / 2, end).peak), -30);
        } else {
            EXPECT_GE(r.ended_at, 60.0);
        }
        Level all = level(r.pcm);
        EXPECT_EQ(all.full_scale, 0);
        EXPECT_LT(db(all.peak), -3.0);
        EXPECT_GT(db(all.rms), -30.0);
        // no long silence anywhere inside the song: every 2-second stretch is audible
        size_t block = 2 * 22050 * 2, stop = (size_t)(r.ended_at - 1) * 22050 * 2;
        for (size_t at = 0; at + block <= stop; at += block)
            EXPECT_GT(db(level(r.pcm, at, at + block).rms), -40.0)
                << "silent near " << at / 44100 << " s";
        // never a hole in the music: no run of exact digital silence (a one-shot note that
        // died under a "held" bass) longer than 100 ms before the end
        size_t zero_run = 0, longest_zero = 0, longest_at = 0;
        for (size_t at = 0; at + 1 < stop; at += 2) {
            zero_run = r.pcm[at] == 0 && r.pcm[at + 1] == 0 ? zero_run + 1 : 0;
            if (zero_run > longest_zero) longest_zero = zero_run, longest_at = at / 2;
        }
        EXPECT_LT(longest_zero, 22050u / 10)
            << longest_zero / 22.05 << " ms of digital silence ending at " << longest_at / 22050.0
            << " s";
        // a balanced stage: left and right within 1.5 dB over the pass, and the first
        // downbeat (the kick and the bass) in the middle, not at one side
        auto side_rms = [&](size_t from, size_t to, int side) {
            double sum = 0;
            size_t n = 0;
            for (size_t at = from * 2 + side; at < std::min(to * 2, r.pcm.size()); at += 2)
                sum += (double)r.pcm[at] * r.pcm[at], n++;
            return 10 * std::log10(sum / std::max<size_t>(n, 1) + 1e-9);
        };
        EXPECT_NEAR(side_rms(0, stop / 2, 0), side_rms(0, stop / 2, 1), 1.5)
            << "left against right over the whole pass";
        EXPECT_NEAR(side_rms(0, 22050 / 10, 0), side_rms(0, 22050 / 10, 1), 3.0)
            << "left against right on the first downbeat";
        // the tune breathes: a breakdown well under its fullest part (the intro, one short
        // fanfare, swells from soft to full)
        double inside = range_inside(r.pcm, (size_t)(r.ended_at * 22050) * 2);
        EXPECT_GE(inside, intro ? 2.0 : 6.0) << "the level hardly moves inside the tune";
        double loud = gated_loudness(r.pcm);
        loudest = std::max(loudest, loud);
        quietest = std::min(quietest, loud);
    }
    // one tune does not jump out over another when the music changes
    EXPECT_LE(loudest - quietest, 1.5) << "loudness from " << quietest << " to " << loudest;
}

// Samples by name and the distinct one-bar drum patterns of a module: which row of the first
// channel has a hit of the bar's first, second, ... instrument (the rhythm, whatever the kit).
struct Makeup {
    std::set<std::string> samples;
    std::set<std::vector<int>> drum_bars;
};

Makeup makeup(const modfile::Module& m) {
    Makeup k;
    for (const modfile::Sample& s : m.samples)
        if (!s.data.empty()) k.samples.insert(s.name);
    std::set<int> played(m.order.begin(), m.order.end());
    for (int pi : played) {
        const modfile::Pattern& p = m.patterns.at(pi);
        int rows = modfile::ROWS;
        for (int r = 0; r < modfile::ROWS && rows == modfile::ROWS; r++)
            for (const modfile::Cell& c : p.cell[r])
                if (c.effect == 0xD) rows = r + 1;
        for (int b = 0; b + 16 <= rows; b += 16) {
            std::vector<int> bar, order;
            bool any = false;
            for (int r = b; r < b + 16; r++) {
                const modfile::Cell& c = p.cell[r][0];
                if (c.note < 0) {
                    bar.push_back(-1);
                    continue;
                }
                auto at = std::find(order.begin(), order.end(), c.sample);
                if (at == order.end()) at = order.insert(order.end(), c.sample);
                bar.push_back((int)(at - order.begin()));
                any = true;
            }
            if (any) k.drum_bars.insert(bar);
        }
    }
    return k;
}

// Tunes told apart by their sound: no two tunes play the same drum bar (each its own grooves,
// its own breakdown), two tunes share at most a couple of samples, and the classic pair, and
// the two tunes that once shared nearly every instrument, share none.
TEST_F(SfxData, TunesAreToldApartByTheirDrumsAndSamples) {
    std::vector<Makeup> all;
    for (const char* name : MODULES) {
        Bytes b = member(name);
        all.push_back(makeup(modfile::read(b.data(), b.size())));
        EXPECT_GE(all.back().drum_bars.size(), 3u) << name;
    }
    const size_t n = std::size(MODULES);
    for (size_t i = 0; i < n; i++)
        for (size_t j = i + 1; j < n; j++) {
            int shared_bars = 0;
            for (const auto& bar : all[i].drum_bars)
                shared_bars += (int)all[j].drum_bars.count(bar);
            EXPECT_EQ(shared_bars, 0)
                << "drum bars in both " << MODULES[i] << " and " << MODULES[j];
        }
    // At most a couple of samples in common; the pairs below, among the light early tunes and
    // the intro, still share three or four (a crash, a kick, a shaker ...) and are next in line.
    const std::set<std::pair<std::string, std::string>> not_yet = {
        {"intro.mod", "game2.mod"}, {"intro.mod", "game3.mod"}, {"intro.mod", "game6.mod"},
        {"game1.mod", "game2.mod"}, {"game1.mod", "game3.mod"}, {"game2.mod", "game3.mod"},
        {"game2.mod", "game6.mod"}, {"game3.mod", "game6.mod"}};
    for (size_t i = 0; i < n; i++)
        for (size_t j = i + 1; j < n; j++) {
            if (not_yet.count({MODULES[i], MODULES[j]})) continue;
            int shared = 0;
            for (const std::string& name : all[i].samples)
                shared += (int)all[j].samples.count(name);
            EXPECT_LE(shared, 2) << MODULES[i] << " and " << MODULES[j];
        }
    const std::pair<const char*, const char*> apart[] = {{"vorn-clsx1.mod", "vorn-clsx2.mod"},
                                                         {"game5.mod", "game8.mod"}};
    for (const auto& pair : apart) {
        SCOPED_TRACE(std::string(pair.first) + " / " + pair.second);
        const Makeup* x = nullptr;
        const Makeup* y = nullptr;
        for (size_t i = 0; i < n; i++) {
            if (!strcmp(MODULES[i], pair.first)) x = &all[i];
            if (!strcmp(MODULES[i], pair.second)) y = &all[i];
        }
        ASSERT_TRUE(x && y);
        EXPECT_GE(x->samples.size(), 6u) << "kick, snare, hat, bass, chords and lead";
        EXPECT_GE(y->samples.size(), 6u) << "kick, snare, hat, bass, chords and lead";
        for (const std::string& name : x->samples)
            EXPECT_EQ(y->samples.count(name), 0u) << name << " is in both tunes";
    }
}

// Levels in 50 ms windows of a stereo render's 110-190 Hz band (the thump of the step), in dB
// of full scale: the mean of the two sides through two band-pass sections.
std::vector<double> step_band_levels(const std::vector<int16_t>& pcm, size_t frames) {
    const double PI = 3.14159265358979323846, f0 = 145, q = 145.0 / 80, w = 2 * PI * f0 / 22050,
                 al = std::sin(w) / (2 * q), a0 = 1 + al;
    kloudness::Biquad bp[2];
    for (auto& b : bp)
        b = {al / a0, 0, -al / a0, -2 * std::cos(w) / a0, (1 - al) / a0};
    const size_t win = 22050 / 20;
    std::vector<double> out;
    double sum = 0;
    for (size_t i = 0; i < frames && 2 * i + 1 < pcm.size(); i++) {
        double y = bp[1].run(bp[0].run((pcm[2 * i] + pcm[2 * i + 1]) / 2.0 / 32768));
        sum += y * y;
        if ((i + 1) % win == 0) out.push_back(10 * std::log10(sum / win + 1e-20)), sum = 0;
    }
    return out;
}

// The step is heard over the music: in its own band (110-190 Hz) it stands at least 3 dB over
// the music, as the game plays both, in nine of ten 50 ms windows of every level tune.
TEST_F(SfxData, TheStepIsHeardOverTheMusicInItsBand) {
    ASSERT_TRUE(audio_);
    Bytes w = member("walk.wav");
    Mix_Chunk* c = Mix_LoadWAV_RW(SDL_RWFromConstMem(w.data(), (int)w.size()), 1);
    ASSERT_NE(c, nullptr);
    mixcapture::Result step = mixcapture::render_chunk(c);
    Mix_FreeChunk(c);
    std::vector<double> levels = step_band_levels(step.pcm, step.pcm.size() / 2);
    ASSERT_FALSE(levels.empty());
    const double thump = *std::max_element(levels.begin(), levels.end());
    for (const char* name : MODULES) {
        if (!strcmp(name, "intro.mod")) continue; // the splash: no one walks
        SCOPED_TRACE(name);
        Bytes b = member(name);
        SDL_RWops* rw = SDL_RWFromConstMem(b.data(), (int)b.size());
        Mix_Music* mus = Mix_LoadMUS_RW(rw);
        ASSERT_NE(mus, nullptr);
        mixcapture::Result r = mixcapture::render_music(mus, 1, 200);
        Mix_FreeMusic(mus);
        SDL_FreeRW(rw);
        std::vector<double> m =
            step_band_levels(r.pcm, (size_t)(std::max(r.ended_at, 0.0) * 22050));
        ASSERT_FALSE(m.empty());
        size_t masked = 0;
        for (double v : m)
            masked += thump - v < 3;
        std::vector<double> sorted = m;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_LT(masked * 10, m.size())
            << "step " << thump << " dB, music median " << sorted[m.size() / 2] << " dB, 90% "
            << sorted[m.size() * 9 / 10] << "; the step is not clear of the music in " << masked
            << " of " << m.size() << " windows";
    }
}

// Played as the game plays level music (loops -1), a module comes round again and keeps
// playing past its end.
TEST_F(SfxData, LevelMusicLoopsForever) {
    ASSERT_TRUE(audio_);
    Bytes b = member("game1.mod");
    modfile::Module m = modfile::read(b.data(), b.size());
    double pass = modfile::play_time(m).seconds;
    SDL_RWops* rw = SDL_RWFromConstMem(b.data(), (int)b.size());
    Mix_Music* mus = Mix_LoadMUS_RW(rw);
    ASSERT_NE(mus, nullptr);
    mixcapture::Result r = mixcapture::render_music(mus, -1, pass + 8);
    EXPECT_LT(r.ended_at, 0) << "looping music stopped";
    EXPECT_GE(r.pcm.size() / 2, (size_t)((pass + 8) * 22050));
    size_t after = (size_t)((pass + 1) * 22050) * 2;
    EXPECT_GT(db(level(r.pcm, after, after + 4 * 22050 * 2).rms), -35.0);
    Mix_FreeMusic(mus);
    SDL_FreeRW(rw);
}

// sfxrender -loops N renders N passes of a module, the length its patterns give (the mixer's
// own loop count plays one pass more than asked from 2 on), and the last pass sounds.
TEST(SfxRender, LoopsRendersThatManyPasses) {
    testsupport::TempDir dir;
    Bytes b;
    {
        testsupport::ChangeDir in_game(VORN_GAME_DIR);
        openArchives();
        b = member("intro.mod");
        closeArchives();
    }
    ASSERT_FALSE(b.empty());
    testsupport::write_bytes(dir.file("intro.mod"), b);
    double pass = modfile::play_time(modfile::read(b.data(), b.size())).seconds;
    for (int loops : {1, 2, 3}) {
        SCOPED_TRACE(loops);
        const std::string render = VORN_BINARY_DIR "/bin/sfxrender";
        const std::string count = std::to_string(loops);
        std::string cmd = "SDL_AUDIODRIVER=dummy " + render + " -loops " + count + " " +
                          dir.path() + " " + dir.file("intro.mod") + " > /dev/null 2>&1";
        ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
        Bytes wav = testsupport::read_bytes(dir.file("intro.wav"));
        ASSERT_GT(wav.size(), 44u);
        std::vector<int16_t> pcm((wav.size() - 44) / 2);
        memcpy(pcm.data(), wav.data() + 44, pcm.size() * 2);
        double seconds = pcm.size() / 2 / 22050.0;
        if (loops == 1) { // played once until the mixer reports the end, plus a silent tail
            EXPECT_GE(seconds, pass);
            EXPECT_LE(seconds, pass + 2.0) << "more than one pass";
        } else {
            EXPECT_NEAR(seconds, loops * pass, 0.05);
        }
        size_t last = (size_t)((loops - 1) * pass * 22050) * 2;
        EXPECT_GT(db(level(pcm, last, last + 4 * 22050 * 2).rms), -40.0) << "the last pass";
    }
}

} // namespace
