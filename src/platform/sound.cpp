// Sound and music. (Stand-in: being written.)
#include "platform/sound.h"

Mix_Music* music[12];
Mix_Chunk* sfxs[11];
int music_volume = 100;
int sound_volume = 80;
const char* const mus_names[12] = {"sfx/intro.mod", "sfx/menu.mod", "sfx/vorn-clsx1.mod",
                                   "sfx/vorn-clsx2.mod", "sfx/game1.mod", "sfx/game2.mod",
                                   "sfx/game3.mod", "sfx/game4.mod", "sfx/game5.mod",
                                   "sfx/game6.mod", "sfx/game7.mod", "sfx/game8.mod"};
const char* const snd_names[11] = {"sfx/alarm.wav", "sfx/beep1.wav", "sfx/beep3.wav",
                                   "sfx/beep4.wav", "sfx/explode.wav", "sfx/explode2.wav",
                                   "sfx/level_over_die.wav", "sfx/level_over_win.wav",
                                   "sfx/pause.wav", "sfx/select.wav", "sfx/walk.wav"};
int init_sound() { return 0; }
void destroy_sound() {}
void play_music(int, int) {}
void stop_music() {}
void resume_music() {}
void play_sfx(int) {}
void load_music(int) {}
Mix_Chunk* VORN_LoadWAV(const char*) { return nullptr; }
