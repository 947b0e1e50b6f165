// sfxrender: plays modules and effects through SDL_mixer, as the game does, into WAV files for
// listening and for sox.
//
//   sfxrender [-loops N] [-seconds S] OUT_DIR FILE...
//
// Each FILE (.mod or .wav) becomes OUT_DIR/<name>.wav, 22050 Hz 16-bit stereo: modules at the
// game's music volume (100 of 128), effects at its effect volume (80 of 128). A module plays N
// passes (default 1: once, until the mixer reports it over); for N >= 2 it plays as the game
// plays level music (looping) and the render is cut after N passes of the length its patterns
// give, since SDL_mixer's loops count plays one pass more than asked from 2 on. S seconds
// (default 180) cut the render in any case. A line per file tells when the music or effect
// ended and the peak and RMS level.
#include "mixcapture.h"
#include "modfile.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

int main(int argc, char** argv) {
    int loops = 1;
    double seconds = 180;
    int i = 1;
    for (; i + 1 < argc && argv[i][0] == '-'; i += 2) {
        if (!strcmp(argv[i], "-loops"))
            loops = atoi(argv[i + 1]);
        else if (!strcmp(argv[i], "-seconds"))
            seconds = atof(argv[i + 1]);
        else
            break;
    }
    if (argc - i < 2) {
        fprintf(stderr, "usage: sfxrender [-loops N] [-seconds S] OUT_DIR FILE...\n");
        return 2;
    }
    fs::path out = argv[i++];
    fs::create_directories(out);
    std::string err;
    if (!mixcapture::open(&err)) {
        fprintf(stderr, "sfxrender: cannot open audio: %s\n", err.c_str());
        return 1;
    }
    int status = 0;
    for (; i < argc; i++) {
        fs::path in = argv[i];
        std::ifstream f(in, std::ios::binary);
        std::vector<char> bytes((std::istreambuf_iterator<char>(f)), {});
        SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), (int)bytes.size());
        mixcapture::Result r;
        if (in.extension() == ".mod") {
            Mix_Music* m = Mix_LoadMUS_RW(rw);
            if (!m) {
                fprintf(stderr, "%s: %s\n", in.c_str(), Mix_GetError());
                SDL_FreeRW(rw);
                status = 1;
                continue;
            }
            if (loops <= 1) {
                r = mixcapture::render_music(m, 1, seconds);
            } else {
                modfile::Module mod =
                    modfile::read((const unsigned char*)bytes.data(), bytes.size());
                double pass = modfile::play_time(mod).seconds;
                r = mixcapture::render_music(m, -1, std::min(seconds, loops * pass));
                r.ended_at = loops * pass;
                r.pcm.resize(std::min(r.pcm.size(), (size_t)std::lround(loops * pass * 22050) * 2));
            }
            Mix_FreeMusic(m);
            SDL_FreeRW(rw);
        } else {
            Mix_Chunk* c = Mix_LoadWAV_RW(rw, 1);
            if (!c) {
                fprintf(stderr, "%s: %s\n", in.c_str(), Mix_GetError());
                status = 1;
                continue;
            }
            r = mixcapture::render_chunk(c);
            Mix_FreeChunk(c);
        }
        double peak = 0, sum = 0;
        for (int16_t s : r.pcm) {
            peak = std::max(peak, std::fabs((double)s));
            sum += (double)s * s;
        }
        double rms = r.pcm.empty() ? 0 : std::sqrt(sum / r.pcm.size());
        fs::path dst = out / (in.stem().string() + ".wav");
        std::vector<uint8_t> w = mixcapture::wav_stereo(r.pcm);
        std::ofstream(dst, std::ios::binary)
            .write((const char*)w.data(), (std::streamsize)w.size());
        printf("%-16s rendered %6.2f s  ended at %7.2f s  peak %6.1f dBFS  rms %6.1f dBFS\n",
               in.stem().c_str(), r.pcm.size() / 2 / 22050.0, r.ended_at,
               20 * std::log10(std::max(peak, 1.0) / 32768),
               20 * std::log10(std::max(rms, 1.0) / 32768));
    }
    mixcapture::close();
    return status;
}
