// Sound effects and music modules from the sfx archive, mixed by SDL_mixer.
//
// Without an audio device the game plays on silently: the message is printed once, SDL keeps
// running for the picture and the input, every effect and music slot stays empty, and every
// function here is a harmless no-op.
#include "platform/sound.h"

#include "resources/gp_zdaindex.h"
#include "resources/winzda.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

Mix_Music* music[12];
Mix_Chunk* sfxs[11];
int music_volume = DEFAULT_MUSIC_VOLUME;
int sound_volume = DEFAULT_SOUND_VOLUME;
const char* const mus_names[12] = {"sfx/intro.mod",      "sfx/menu.mod",  "sfx/vorn-clsx1.mod",
                                   "sfx/vorn-clsx2.mod", "sfx/game1.mod", "sfx/game2.mod",
                                   "sfx/game3.mod",      "sfx/game4.mod", "sfx/game5.mod",
                                   "sfx/game6.mod",      "sfx/game7.mod", "sfx/game8.mod"};
const char* const snd_names[11] = {"sfx/alarm.wav",
                                   "sfx/beep1.wav",
                                   "sfx/beep3.wav",
                                   "sfx/beep4.wav",
                                   "sfx/explode.wav",
                                   "sfx/explode2.wav",
                                   "sfx/level_over_die.wav",
                                   "sfx/level_over_win.wav",
                                   "sfx/pause.wav",
                                   "sfx/select.wav",
                                   "sfx/walk.wav"};

namespace {
bool audio_open = false;
int channel = 0; // the mixing channel of the last effect
constexpr int MUSIC_COUNT = 12;
constexpr int SFX_COUNT = 11;
constexpr int MIX_CHANNELS_USED = 8;
} // namespace

bool sound_available() {
    return audio_open;
}
int sfx_last_channel() {
    return channel;
}

namespace {

// A WAV member ("RIFF", length, "WAVE", then chunks of a 4-byte name and a 32-bit length) whose
// chunks all lie inside the member. SDL allocates what a chunk claims before it reads it: a
// chunk claiming 4 GB in a member of a few bytes would be a 4 GB allocation. Its format chunk
// must name one or two channels at 1 to 192 kHz: SDL builds its converter to the mixer's rate
// from a fixed list of steps, one per doubling or halving, and a rate of millions of hertz
// overruns that list (the conversion then calls through a stray pointer).
bool is_whole_wav(const unsigned char* p, int n) {
    if (n < 12 || memcmp(p, "RIFF", 4) != 0 || memcmp(p + 8, "WAVE", 4) != 0) return false;
    size_t at = 12;
    const size_t size = (size_t)n;
    while (at < size) {
        if (size - at < 8) return false; // a torn chunk header: SDL would read past the end
        const uint32_t len = (uint32_t)p[at + 4] | (uint32_t)p[at + 5] << 8 |
                             (uint32_t)p[at + 6] << 16 | (uint32_t)p[at + 7] << 24;
        if (len > size - at - 8) return false;
        if (memcmp(p + at, "fmt ", 4) == 0) {
            if (len < 16) return false;
            const unsigned channels = (unsigned)p[at + 10] | (unsigned)p[at + 11] << 8;
            const uint32_t rate = (uint32_t)p[at + 12] | (uint32_t)p[at + 13] << 8 |
                                  (uint32_t)p[at + 14] << 16 | (uint32_t)p[at + 15] << 24;
            if (channels < 1 || channels > 2 || rate < 1000 || rate > 192000) return false;
        }
        at += 8 + (size_t)len + (len & 1);
    }
    return true;
}

} // namespace

Mix_Chunk* VORN_LoadWAV(const char* path) {
    if (!audio_open || !path) return nullptr;
    int length = 0;
    unsigned char* data = loadZDAFile(ARCHIVE_SFX, zda_member_name(path), "", &length);
    if (!data) return nullptr;
    // Effects are WAV files. The mixer would also take AIFF, VOC and OGG bytes, and its AIFF
    // reader loops for ever on a chunk whose length points back at itself: only WAV gets there.
    if (!is_whole_wav(data, length)) {
        free(data);
        return nullptr;
    }
    Mix_Chunk* chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(data, length), 1);
    free(data);
    return chunk;
}

namespace {

// SDL_mixer recognises these formats by their first bytes and, unlike a module, keeps reading
// them from the source stream while the music plays. Music members must be modules: anything
// that would be streamed is refused before the mixer sees it.
const char* streamed_format(const unsigned char* p, int n) {
    struct Magic {
        const char* bytes;
        int len;
        const char* format;
    };
    static const Magic magics[] = {{"RIFF", 4, "WAV"},  {"FORM", 4, "AIFF"}, {"OggS", 4, "OGG"},
                                   {"fLaC", 4, "FLAC"}, {"MThd", 4, "MIDI"}, {"ID3", 3, "MP3"}};
    for (const Magic& m : magics)
        if (n >= m.len && memcmp(p, m.bytes, (size_t)m.len) == 0) return m.format;
    if (n >= 2 && p[0] == 0xFF && (p[1] & 0xE0) == 0xE0) return "MP3"; // an MPEG frame sync
    return nullptr;
}

} // namespace

void load_music(int index) {
    if (!audio_open || index < 0 || index >= MUSIC_COUNT) return;
    if (music[index]) return;
    int length = 0;
    const char* member = zda_member_name(mus_names[index]);
    unsigned char* data = loadZDAFile(ARCHIVE_SFX, member, "", &length);
    if (!data) {
        // Without the archive the member is not missing: the archive is. A member that is
        // listed but cannot be read is damaged, not missing.
        if (!zda_full_header[ARCHIVE_SFX])
            SDL_SetError("%s", zda_archive_problem(ARCHIVE_SFX).c_str());
        else if (gp_zda_csize(zda_full_header[ARCHIVE_SFX], member) > 0)
            SDL_SetError("%s in the sfx archive is damaged", member);
        else
            SDL_SetError("%s is not in the sfx archive", member);
    } else if (const char* format = streamed_format(data, length)) {
        SDL_SetError("%s is %s data, not a music module", member, format);
    } else {
        SDL_RWops* rw = SDL_RWFromConstMem(data, length);
        if (rw) {
            // Loaded as a module only: the module loader reads everything while decoding, so
            // neither the stream nor the bytes are needed once it returns.
            music[index] = Mix_LoadMUSType_RW(rw, MUS_MOD, 0);
            SDL_RWclose(rw);
        }
    }
    free(data);
    if (!music[index]) printf("Failed with %s\n", SDL_GetError());
}

int init_sound() {
    channel = 0;
    for (auto& m : music)
        m = nullptr;
    for (auto& s : sfxs)
        s = nullptr;
    if (Mix_OpenAudio(22050, AUDIO_S16LSB, 2, 2048) < 0) {
        printf("Error initializing SDL_mixer: %s\n", Mix_GetError());
        audio_open = false;
        return -1;
    }
    audio_open = true;
    Mix_AllocateChannels(MIX_CHANNELS_USED);
    Mix_VolumeMusic(music_volume);
    Mix_Volume(-1, sound_volume);
    for (int i = 0; i < SFX_COUNT; ++i)
        sfxs[i] = VORN_LoadWAV(snd_names[i]);
    load_music(0);
    return 0;
}

void destroy_sound() {
    if (!audio_open) return;
    Mix_HaltMusic();
    for (auto& m : music) {
        if (m) Mix_FreeMusic(m);
        m = nullptr;
    }
    for (auto& s : sfxs) {
        if (s) Mix_FreeChunk(s);
        s = nullptr;
    }
    Mix_CloseAudio();
    audio_open = false;
}

void play_music(int index, int loops) {
    if (!audio_open || index < 0 || index >= MUSIC_COUNT) return;
    load_music(index);
    Mix_HaltMusic();
    if (music_volume > 0 && music[index]) Mix_PlayMusic(music[index], loops);
    Mix_VolumeMusic(music_volume);
}

void stop_music() {
    if (audio_open) Mix_HaltMusic();
}

void resume_music() {
    if (audio_open) Mix_ResumeMusic();
}

void play_sfx(int index) {
    channel = (channel + 1) % MIX_CHANNELS_USED;
    if (!audio_open || index < 0 || index >= SFX_COUNT || !sfxs[index]) return;
    Mix_PlayChannelTimed(channel, sfxs[index], 0, -1);
}
