// sfxgen: makes every member of the sfx archive from the sources in assets/sfx.
//
//   sfxgen ASSET_DIR OUT_DIR [-v]
//
// ASSET_DIR holds instruments.txt, effects.txt and songs/*.song. OUT_DIR receives the eleven
// effects (16-bit mono WAV, 22050 Hz) and the twelve modules (ProTracker M.K.). The output is
// the same, byte for byte, on every run. Files whose bytes did not change are not rewritten.
#include "modfile.h"
#include "song.h"
#include "synth.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>

namespace fs = std::filesystem;
using namespace sfxgen;

namespace {

const char* const EFFECTS[] = {"alarm",    "beep1",          "beep3",          "beep4", "explode",
                               "explode2", "level_over_die", "level_over_win", "pause", "select",
                               "walk"};
const char* const SONGS[] = {"intro", "menu",  "vorn-clsx1", "vorn-clsx2", "game1", "game2",
                             "game3", "game4", "game5",      "game6",      "game7", "game8"};

void write_if_changed(const fs::path& p, const std::vector<uint8_t>& bytes) {
    {
        std::ifstream in(p, std::ios::binary);
        if (in && std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {}) == bytes) return;
    }
    fs::path tmp = p;
    tmp += ".part";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out.write((const char*)bytes.data(), (std::streamsize)bytes.size());
        if (!out) throw std::runtime_error("cannot write " + tmp.string());
    }
    fs::rename(tmp, p);
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        fprintf(stderr, "usage: sfxgen ASSET_DIR OUT_DIR [-v]\n");
        return 2;
    }
    fs::path in = argv[1], out = argv[2];
    bool verbose = argc > 3 && std::string(argv[3]) == "-v";
    try {
        fs::create_directories(out);
        auto instruments = load_instruments((in / "instruments.txt").string());
        auto effects = load_effects((in / "effects.txt").string());
        for (const char* name : EFFECTS) {
            auto it = std::find_if(effects.begin(), effects.end(),
                                   [&](const Effect& e) { return e.name == name; });
            if (it == effects.end())
                throw std::runtime_error(std::string("effects.txt has no effect ") + name);
            write_if_changed(out / (std::string(name) + ".wav"), wav_bytes(it->pcm, EFFECT_RATE));
            if (verbose) printf("%-16s %6.3f s\n", name, it->pcm.size() / (double)EFFECT_RATE);
        }
        for (const char* name : SONGS) {
            fs::path src = in / "songs" / (std::string(name) + ".song");
            modfile::Module m = compile_song(src.string(), instruments);
            modfile::PlayTime t = modfile::play_time(m);
            // The intro must end on its own within the splash; the others loop and must not
            // come round too soon.
            bool intro = std::string(name) == "intro";
            if (intro && (t.seconds < 10 || t.seconds > 20))
                throw std::runtime_error(src.string() + ": the intro lasts " +
                                         std::to_string(t.seconds) + " s, not 10-20 s");
            if (!intro && t.seconds < 60)
                throw std::runtime_error(src.string() + ": the song lasts only " +
                                         std::to_string(t.seconds) + " s before it repeats");
            std::vector<uint8_t> bytes = modfile::write(m);
            write_if_changed(out / (std::string(name) + ".mod"), bytes);
            if (verbose)
                printf("%-16s %6.1f s  %2zu positions  %2zu patterns  %2zu samples  %6zu bytes\n",
                       name, t.seconds, m.order.size(), m.patterns.size(), m.samples.size(),
                       bytes.size());
        }
    } catch (const std::exception& e) {
        fprintf(stderr, "sfxgen: %s\n", e.what());
        return 1;
    }
    return 0;
}
