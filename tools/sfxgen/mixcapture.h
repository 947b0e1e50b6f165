// Rendering through SDL_mixer into memory, for review and for the tests: the mixer is opened
// with the game's own device parameters on SDL's disk audio driver (which runs faster than real
// time with SDL_DISKAUDIODELAY=0 and writes to /dev/null), and a post-mix hook copies the final
// mix. Header-only; needs SDL 1.2 and SDL_mixer 1.2.
#pragma once
#include "wavfile.h"
#include <SDL.h>
#include <SDL_mixer.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace mixcapture {

struct Capture {
    std::vector<int16_t> pcm; // interleaved stereo, 22050 Hz
    bool on = false;
    int watch = 0;   // 1: music, 2: effect channels
    long ended = -1; // frame count at the end of the block in which the sound ended
};

inline Capture& state() {
    static Capture c;
    return c;
}

inline void SDLCALL post_mix(void*, Uint8* stream, int len) {
    Capture& c = state();
    if (!c.on) return;
    const int16_t* s = (const int16_t*)stream;
    c.pcm.insert(c.pcm.end(), s, s + len / 2);
    // Runs in the audio thread, which already holds the (recursive) audio lock.
    if (c.ended < 0 &&
        ((c.watch == 1 && !Mix_PlayingMusic()) || (c.watch == 2 && !Mix_Playing(-1))))
        c.ended = (long)(c.pcm.size() / 2);
}

// Opens SDL audio on the disk driver with the game's parameters. Call once per process.
inline bool open(std::string* error) {
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
    setenv("SDL_DISKAUDIODELAY", "0", 1);
    if (SDL_Init(SDL_INIT_AUDIO) < 0 || Mix_OpenAudio(22050, AUDIO_S16LSB, 2, 2048) < 0) {
        if (error) *error = SDL_GetError();
        return false;
    }
    Mix_AllocateChannels(8);
    Mix_SetPostMix(post_mix, nullptr);
    return true;
}

inline void close() {
    Mix_SetPostMix(nullptr, nullptr);
    Mix_CloseAudio();
    SDL_Quit();
}

inline size_t frames() {
    SDL_LockAudio();
    size_t n = state().pcm.size() / 2;
    SDL_UnlockAudio();
    return n;
}

struct Result {
    std::vector<int16_t> pcm; // stereo
    double ended_at = -1;     // seconds when the mixer reported the sound over (within one
                              // 2048-frame block), -1 if it never did
};

inline void start(int watch) {
    state().pcm.clear();
    state().on = true;
    state().watch = watch;
    state().ended = -1;
}

inline long ended() {
    SDL_LockAudio();
    long e = state().ended;
    SDL_UnlockAudio();
    return e;
}

inline void finish(Result& r) {
    SDL_LockAudio();
    state().on = false;
    state().watch = 0;
    if (state().ended >= 0) r.ended_at = state().ended / 22050.0;
    r.pcm.swap(state().pcm);
    SDL_UnlockAudio();
}

// Plays a module with the given loops (1 = once) at the game's music volume and records up to
// max_seconds, stopping early (plus a short tail) when the music ends.
inline Result render_music(Mix_Music* mus, int loops, double max_seconds, int volume = 100) {
    Result r;
    SDL_LockAudio();
    start(1);
    Mix_VolumeMusic(volume);
    Mix_PlayMusic(mus, loops);
    SDL_UnlockAudio();
    const size_t limit = (size_t)(max_seconds * 22050);
    while (frames() < limit && ended() < 0)
        SDL_Delay(1);
    if (ended() >= 0) // keep half a second after the end: it must be silent
        while (frames() < (size_t)ended() + 22050 / 2)
            SDL_Delay(1);
    // Stop capturing before halting: a block mixed after the halt would otherwise be taken
    // for the music having ended by itself.
    finish(r);
    Mix_HaltMusic();
    return r;
}

// Plays one effect on channel 1 at the game's effect volume and records it plus a tail.
inline Result render_chunk(Mix_Chunk* chunk, int volume = 80) {
    Result r;
    SDL_LockAudio();
    start(2);
    Mix_Volume(-1, volume);
    Mix_PlayChannelTimed(1, chunk, 0, -1);
    SDL_UnlockAudio();
    while (frames() < 22050 * 10 && ended() < 0)
        SDL_Delay(1);
    if (ended() >= 0)
        while (frames() < (size_t)ended() + 22050 / 4)
            SDL_Delay(1);
    finish(r);
    return r;
}

inline std::vector<uint8_t> wav_stereo(const std::vector<int16_t>& pcm) {
    return wavfile::bytes(pcm, 22050, 2);
}

} // namespace mixcapture
