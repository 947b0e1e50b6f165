// Fuzz target: arbitrary bytes as a picture, an effect and a music member, each read through the
// game's own loader from archives built around them, then used: the picture drawn on the screen,
// the music played and mixed. Bytes of the formats the mixer streams (WAV, OGG, FLAC, MP3, MIDI,
// AIFF) are among the seeds: whatever the music loader accepts must stay valid while it plays.
#include "fuzz_support.h"
#include "platform/sound.h"
#include "resources/init.h"
#include "resources/winzda.h"
#include "video/gfx.h"
#include "zdawriter.h"

#include <SDL.h>
#include <cstdint>
#include <vector>

// SDL_mixer's music callback; called here directly, with the audio thread locked out, so that a
// few buffers of the music are mixed on every input instead of every 90 ms.
extern "C" void music_mixer(void* udata, Uint8* stream, int len);

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::headless(true);
    fuzz::InWorkDir in;
    // Archives without members: init_sound finds no effects and no intro.
    fuzz::write_file("data/sfx.zda", "", 0);
    openArchives();
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_AUDIO) != 0) fuzz::fail("SDL did not start");
    if (init_screen() != 0) fuzz::fail("the headless screen did not start");
    if (init_sound() != 0) fuzz::fail("the dummy audio device did not open");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0; // an archive cannot hold an empty member
    fuzz::InWorkDir in;
    const std::vector<unsigned char> bytes(data, data + size);
    closeArchives();
    const std::vector<unsigned char> gfx = zda_build({{"fuzz.bmp", bytes}});
    const std::vector<unsigned char> sfx = zda_build({{"fuzz.wav", bytes}, {"intro.mod", bytes}});
    fuzz::write_file("data/gfx.zda", gfx.data(), gfx.size());
    fuzz::write_file("data/sfx.zda", sfx.data(), sfx.size());
    openArchives();

    if (SDL_Surface* picture = VORN_LoadBMP("gfx/fuzz.bmp")) {
        FUZZ_CHECK(picture->w >= 0 && picture->h >= 0);
        SDL_SetColorKey(picture, SDL_SRCCOLORKEY | SDL_RLEACCEL,
                        SDL_MapRGB(picture->format, 255, 0, 255));
        drawPic(screen, 0, 0, 320, 240, picture, 0, 0, 320, 240);
        drawPic(screen, 100, 60, 64, 64, picture, 16, 16, 64, 64);
        SDL_FreeSurface(picture);
    }

    if (Mix_Chunk* effect = VORN_LoadWAV("sfx/fuzz.wav")) {
        FUZZ_CHECK(effect->alen == 0 || effect->abuf != nullptr);
        Mix_FreeChunk(effect);
    }

    load_music(0);
    if (music[0]) {
        FUZZ_CHECK(Mix_GetMusicType(music[0]) == MUS_MOD);
        Mix_PlayMusic(music[0], 1);
        static Uint8 buffer[8192];
        SDL_LockAudio();
        for (int i = 0; i < 6; i++)
            music_mixer(nullptr, buffer, sizeof buffer);
        SDL_UnlockAudio();
        Mix_HaltMusic();
        Mix_FreeMusic(music[0]);
        music[0] = nullptr;
    }
    return 0;
}
