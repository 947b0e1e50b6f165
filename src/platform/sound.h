// Sound effects and music modules.
#pragma once
#include <SDL_mixer.h>

extern Mix_Music* music[12];              // music modules, loaded on first use
extern Mix_Chunk* sfxs[11];               // sound effects, loaded at start-up
constexpr int DEFAULT_MUSIC_VOLUME = 100; // until vorn.cfg or the settings say otherwise
constexpr int DEFAULT_SOUND_VOLUME = 80;
extern int music_volume;                // 0..100, given to the mixer as it is
extern int sound_volume;                // effects, 0..100 likewise
extern const char* const mus_names[12]; // archive members of the music modules
extern const char* const snd_names[11]; // archive members of the effects

enum Sfx {
    SFX_ALARM = 0,
    SFX_BEEP1,
    SFX_BEEP3,
    SFX_BEEP4,
    SFX_EXPLODE,
    SFX_EXPLODE2,
    SFX_LEVEL_OVER_DIE,
    SFX_LEVEL_OVER_WIN,
    SFX_PAUSE,
    SFX_SELECT,
    SFX_WALK
};

int init_sound();
void destroy_sound();
void play_music(int index, int loops);
void stop_music();
void resume_music();
void play_sfx(int index);
void load_music(int index);
Mix_Chunk* VORN_LoadWAV(const char* path);

// True after init_sound opened the audio device (false: the game plays on silently).
bool sound_available();
// The mixing channel the last play_sfx used (0 to 7; 0 before the first effect).
int sfx_last_channel();
