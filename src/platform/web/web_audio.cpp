// The browser build's mixer: the SDL_mixer 1.2 calls the game makes (see web_sdl.h), on
// libmikmod rendering into the callback of Emscripten's SDL_OpenAudio. Music is set up and
// mixed exactly as SDL_mixer 1.2.12 does it (its music_mod.c settings, the module flags, the
// loop restart, effects added after the music with SDL 1.2's SDL_MixAudio), so the samples
// equal the desktop's. The page reads a block count and the recent peak for its tests.
#define VORN_WEB_SHIM_IMPL
#include "platform/web/web_sdl.h"

#include <emscripten.h>
#include <mikmod.h>

#include <cstdlib>
#include <cstring>

struct _Mix_Music {
    MODULE* module;
};

namespace {

constexpr int MAX_CHANNELS = 8;
constexpr int MAX_VOLUME = 128;

struct Channel {
    Mix_Chunk* chunk = nullptr;
    const Uint8* samples = nullptr;
    int playing = 0; // bytes left
    int volume = MAX_VOLUME;
};

bool open = false;
int channel_count = MAX_CHANNELS;
Channel channels[MAX_CHANNELS];
Mix_Music* music_playing = nullptr;
int music_loops = 0;
int music_volume = MAX_VOLUME;
bool music_active = true;

unsigned audio_blocks = 0;  // callbacks run
int audio_peak = 0;         // largest sample magnitude of the last block
Uint8* recording = nullptr; // the mix as it is written, for the test (vorn_audio_record)
int recording_size = 0, recorded = 0;

bool music_internal_playing() {
    return music_playing && Player_Active();
}

void music_internal_halt() {
    if (music_playing) Player_Stop();
    music_playing = nullptr;
}

// SDL_mixer's music_internal_play for a module: the volume is set after the start.
void music_internal_play(Mix_Music* m) {
    if (music_playing) music_internal_halt();
    music_playing = m;
    Player_Start(m->module);
    Player_SetVolume(static_cast<SWORD>(music_volume));
}

// SDL_mixer's music_halt_or_loop: a module that ended starts again while loops are left.
bool music_halt_or_loop() {
    if (!music_internal_playing()) {
        if (music_loops) {
            --music_loops;
            music_internal_play(music_playing);
        } else {
            music_internal_halt();
            return false;
        }
    }
    return true;
}

// SDL 1.2's SDL_MixAudio for signed 16-bit samples.
void mix_audio(Uint8* dst, const Uint8* src, int len, int volume) {
    for (int i = 0; i + 1 < len; i += 2) {
        int s = static_cast<Sint16>(src[i] | src[i + 1] << 8);
        s = s * volume / 128;
        int d = static_cast<Sint16>(dst[i] | dst[i + 1] << 8) + s;
        if (d > 32767) d = 32767;
        if (d < -32768) d = -32768;
        const Uint16 bits = static_cast<Uint16>(d);
        dst[i] = static_cast<Uint8>(bits & 0xFF);
        dst[i + 1] = static_cast<Uint8>(bits >> 8);
    }
}

void mix_channels(void*, Uint8* stream, int len) {
    memset(stream, 0, static_cast<size_t>(len));
    if (music_playing && music_active && music_halt_or_loop())
        VC_WriteBytes(reinterpret_cast<SBYTE*>(stream), static_cast<ULONG>(len));
    for (int i = 0; i < channel_count; ++i) {
        Channel& c = channels[i];
        int index = 0;
        while (c.playing > 0 && index < len) {
            const int volume = c.volume * c.chunk->volume / MAX_VOLUME;
            int mixable = c.playing < len - index ? c.playing : len - index;
            mix_audio(stream + index, c.samples, mixable, volume);
            c.samples += mixable;
            c.playing -= mixable;
            index += mixable;
        }
    }
    int peak = 0;
    for (int i = 0; i + 1 < len; i += 2) {
        int s = static_cast<Sint16>(stream[i] | stream[i + 1] << 8);
        if (s < 0) s = -s;
        if (s > peak) peak = s;
    }
    audio_peak = peak;
    ++audio_blocks;
    if (recording && recorded < recording_size) {
        const int n = len < recording_size - recorded ? len : recording_size - recorded;
        memcpy(recording + recorded, stream, static_cast<size_t>(n));
        recorded += n;
    }
}

struct MemRW {
    SDL_RWops rw;
    const Uint8* base;
    int size;
};

Uint32 le32(const Uint8* p) {
    return p[0] | p[1] << 8 | p[2] << 16 | static_cast<Uint32>(p[3]) << 24;
}

} // namespace

extern "C" {

// Test hooks for the page: audio blocks mixed so far, and the peak of the last one.
EMSCRIPTEN_KEEPALIVE unsigned vorn_audio_blocks() {
    return audio_blocks;
}
EMSCRIPTEN_KEEPALIVE int vorn_audio_peak() {
    return audio_peak;
}
// Test hook: records the next `bytes` of the mix (16-bit stereo, 22050 Hz); returns the buffer,
// whose first `vorn_audio_recorded()` bytes are filled.
EMSCRIPTEN_KEEPALIVE Uint8* vorn_audio_record(int bytes) {
    free(recording);
    recording = static_cast<Uint8*>(calloc(static_cast<size_t>(bytes > 0 ? bytes : 1), 1));
    recording_size = recording ? bytes : 0;
    recorded = 0;
    return recording;
}
EMSCRIPTEN_KEEPALIVE int vorn_audio_recorded() {
    return recorded;
}

int web_Mix_OpenAudio(int freq, Uint16 format, int chans, int chunksize) {
    if (open) return 0;
    SDL_AudioSpec want{};
    want.freq = freq;
    want.format = format;
    want.channels = static_cast<Uint8>(chans);
    want.samples = static_cast<Uint16>(chunksize);
    want.callback = mix_channels;
    if (format != AUDIO_S16LSB || chans != 2) {
        SDL_SetError("Only 16-bit stereo is mixed");
        return -1;
    }
    if (SDL_OpenAudio(&want, nullptr) < 0) return -1;
    // SDL_mixer 1.2.12's MOD_init.
    md_mode = DMODE_16BITS | DMODE_STEREO;
    md_mixfreq = static_cast<UWORD>(freq);
    md_device = 0;
    md_volume = 96;
    md_musicvolume = 128;
    md_sndfxvolume = 128;
    md_pansep = 128;
    md_reverb = 0;
    md_mode |= DMODE_HQMIXER | DMODE_SOFT_MUSIC | DMODE_SURROUND;
    MikMod_RegisterDriver(&drv_nos);
    MikMod_RegisterAllLoaders();
    if (MikMod_Init("")) {
        SDL_SetError("%s", MikMod_strerror(MikMod_errno));
        SDL_CloseAudio();
        return -1;
    }
    for (Channel& c : channels)
        c = Channel{};
    open = true;
    SDL_PauseAudio(0);
    return 0;
}

void web_Mix_CloseAudio(void) {
    if (!open) return;
    SDL_CloseAudio();
    music_internal_halt();
    MikMod_Exit();
    open = false;
}

int web_Mix_AllocateChannels(int n) {
    if (n >= 0) channel_count = n < MAX_CHANNELS ? n : MAX_CHANNELS;
    return channel_count;
}

int web_Mix_Volume(int which, int volume) {
    if (volume > MAX_VOLUME) volume = MAX_VOLUME;
    if (which < 0) {
        if (volume >= 0)
            for (Channel& c : channels)
                c.volume = volume;
        return channels[0].volume;
    }
    if (which >= MAX_CHANNELS) return 0;
    if (volume >= 0) channels[which].volume = volume;
    return channels[which].volume;
}

int web_Mix_VolumeMusic(int volume) {
    const int previous = music_volume;
    if (volume < 0) return previous;
    if (volume > MAX_VOLUME) volume = MAX_VOLUME;
    music_volume = volume;
    if (music_playing) Player_SetVolume(static_cast<SWORD>(volume));
    return previous;
}

Mix_Chunk* web_Mix_LoadWAV_RW(SDL_RWops* rw, int freesrc) {
    if (!rw) return nullptr;
    const MemRW* m = reinterpret_cast<const MemRW*>(rw);
    const Uint8* p = m->base;
    const int n = m->size;
    Mix_Chunk* chunk = nullptr;
    // PCM WAV, 16-bit, mono or stereo, at the mixer's rate: what the game's effects are.
    int chans = 0, bits = 0, fmt = 0;
    Uint32 rate = 0;
    for (int at = 12; n >= 12 && at + 8 <= n;) {
        const Uint32 len = le32(p + at + 4);
        if (len > static_cast<Uint32>(n - at - 8)) break;
        if (memcmp(p + at, "fmt ", 4) == 0 && len >= 16) {
            fmt = p[at + 8] | p[at + 9] << 8;
            chans = p[at + 10] | p[at + 11] << 8;
            rate = le32(p + at + 12);
            bits = p[at + 22] | p[at + 23] << 8;
        } else if (memcmp(p + at, "data", 4) == 0 && fmt == 1 && bits == 16 && rate == 22050 &&
                   (chans == 1 || chans == 2)) {
            const int frames = static_cast<int>(len) / (2 * chans);
            Uint8* out = static_cast<Uint8*>(malloc(static_cast<size_t>(frames) * 4 + 1));
            chunk = static_cast<Mix_Chunk*>(calloc(1, sizeof(Mix_Chunk)));
            if (!out || !chunk) {
                free(out);
                free(chunk);
                chunk = nullptr;
                break;
            }
            for (int f = 0; f < frames; ++f) {
                const Uint8* s = p + at + 8 + f * 2 * chans;
                out[4 * f] = s[0];
                out[4 * f + 1] = s[1];
                out[4 * f + 2] = chans == 2 ? s[2] : s[0];
                out[4 * f + 3] = chans == 2 ? s[3] : s[1];
            }
            chunk->allocated = 1;
            chunk->abuf = out;
            chunk->alen = static_cast<Uint32>(frames) * 4;
            chunk->volume = MAX_VOLUME;
            break;
        }
        at += 8 + static_cast<int>(len) + static_cast<int>(len & 1);
    }
    if (!chunk) SDL_SetError("Unsupported WAV");
    if (freesrc) web_RWclose(rw);
    return chunk;
}

void web_Mix_FreeChunk(Mix_Chunk* chunk) {
    if (!chunk) return;
    for (Channel& c : channels)
        if (c.chunk == chunk) c = Channel{nullptr, nullptr, 0, c.volume};
    free(chunk->abuf);
    free(chunk);
}

Mix_Music* web_Mix_LoadMUSType_RW(SDL_RWops* rw, Mix_MusicType, int freesrc) {
    if (!rw) return nullptr;
    const MemRW* m = reinterpret_cast<const MemRW*>(rw);
    MODULE* module = Player_LoadMem(reinterpret_cast<const char*>(m->base), m->size, 64, 0);
    if (freesrc) web_RWclose(rw);
    if (!module) {
        SDL_SetError("%s", MikMod_strerror(MikMod_errno));
        return nullptr;
    }
    // SDL_mixer's MOD_new_RW: no implicit looping, no fade-out.
    module->extspd = 1;
    module->panflag = 1;
    module->wrap = 0;
    module->loop = 0;
    Mix_Music* music = static_cast<Mix_Music*>(calloc(1, sizeof(Mix_Music)));
    if (!music) {
        Player_Free(module);
        return nullptr;
    }
    music->module = module;
    return music;
}

void web_Mix_FreeMusic(Mix_Music* music) {
    if (!music) return;
    if (music == music_playing) music_internal_halt();
    Player_Free(music->module);
    free(music);
}

int web_Mix_PlayMusic(Mix_Music* music, int loops) {
    if (!music) return -1;
    if (loops == 1) loops = 0; // SDL_mixer: once means no repeat
    music_active = true;
    music_loops = loops;
    music_internal_play(music);
    return 0;
}

int web_Mix_HaltMusic(void) {
    music_internal_halt();
    return 0;
}

void web_Mix_ResumeMusic(void) {
    music_active = true;
}

int web_Mix_PlayingMusic(void) {
    return music_internal_playing() ? 1 : 0;
}

int web_Mix_PlayChannelTimed(int which, Mix_Chunk* chunk, int, int) {
    if (!chunk || which < 0 || which >= channel_count) return -1;
    // The channel's effect, if any, is cut off by the new one, as in SDL_mixer.
    Channel& c = channels[which];
    c.chunk = chunk;
    c.samples = chunk->abuf;
    c.playing = static_cast<int>(chunk->alen);
    return which;
}

const char* web_Mix_GetError(void) {
    return SDL_GetError();
}

} // extern "C"
