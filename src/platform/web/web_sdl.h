// The browser build's seam to SDL: included ahead of every game source by the web build only
// (-include), never by the desktop build. Emscripten's SDL 1.2 (written in JavaScript) keeps
// every surface as a 32-bit canvas, ignores colour keys, fills with transparent black, hands out
// stream ids instead of SDL_RWops, plays MOD music through the browser's decoder and names no
// keys. The game's calls below are redirected to web_* replacements (web_video.cpp,
// web_audio.cpp): surfaces stay plain memory in the game's own 16-bit format and are blitted,
// keyed and filled as SDL 1.2 does it in C; the display is presented onto the canvas; music
// and effects are mixed by libmikmod and our own mixer into SDL_OpenAudio's callback.
// Events, keyboard state, the clock and the audio device remain Emscripten's.
#pragma once
#include <SDL.h>
#include <SDL_mixer.h>

#ifdef __cplusplus
extern "C" {
#endif

// --- video (web_video.cpp) ---
SDL_Surface* web_CreateRGBSurface(Uint32 flags, int w, int h, int bpp, Uint32 rmask, Uint32 gmask,
                                  Uint32 bmask, Uint32 amask);
void web_FreeSurface(SDL_Surface* s);
int web_LockSurface(SDL_Surface* s);
void web_UnlockSurface(SDL_Surface* s);
int web_FillRect(SDL_Surface* dst, SDL_Rect* rect, Uint32 color);
int web_SetColorKey(SDL_Surface* s, Uint32 flags, Uint32 key);
Uint32 web_MapRGB(const SDL_PixelFormat* f, Uint8 r, Uint8 g, Uint8 b);
int web_UpperBlit(SDL_Surface* src, SDL_Rect* srcrect, SDL_Surface* dst, SDL_Rect* dstrect);
SDL_Surface* web_LoadBMP_RW(SDL_RWops* rw, int freesrc);
int web_SaveBMP(SDL_Surface* s, const char* path);
SDL_Surface* web_SetVideoMode(int w, int h, int bpp, Uint32 flags);
const SDL_VideoInfo* web_GetVideoInfo(void);
int web_Flip(SDL_Surface* s);
void web_WM_SetIcon(SDL_Surface* icon, Uint8* mask);
Uint8* web_GetKeyState(int* numkeys);
const char* web_GetKeyName(int key);
void web_Delay(Uint32 ms);

// --- memory streams (web_video.cpp) ---
SDL_RWops* web_RWFromConstMem(const void* mem, int size);
int web_RWclose(SDL_RWops* rw);

// --- the mixer (web_audio.cpp) ---
int web_Mix_OpenAudio(int freq, Uint16 format, int channels, int chunksize);
void web_Mix_CloseAudio(void);
int web_Mix_AllocateChannels(int n);
int web_Mix_Volume(int channel, int volume);
int web_Mix_VolumeMusic(int volume);
Mix_Chunk* web_Mix_LoadWAV_RW(SDL_RWops* rw, int freesrc);
void web_Mix_FreeChunk(Mix_Chunk* chunk);
Mix_Music* web_Mix_LoadMUSType_RW(SDL_RWops* rw, Mix_MusicType type, int freesrc);
void web_Mix_FreeMusic(Mix_Music* music);
int web_Mix_PlayMusic(Mix_Music* music, int loops);
int web_Mix_HaltMusic(void);
void web_Mix_ResumeMusic(void);
int web_Mix_PlayingMusic(void);
int web_Mix_PlayChannelTimed(int channel, Mix_Chunk* chunk, int loops, int ticks);
const char* web_Mix_GetError(void);

#ifdef __cplusplus
}
#endif

#ifndef VORN_WEB_SHIM_IMPL
#define SDL_CreateRGBSurface web_CreateRGBSurface
#define SDL_FreeSurface web_FreeSurface
#define SDL_LockSurface web_LockSurface
#define SDL_UnlockSurface web_UnlockSurface
#define SDL_FillRect web_FillRect
#define SDL_SetColorKey web_SetColorKey
#define SDL_MapRGB web_MapRGB
#define SDL_UpperBlit web_UpperBlit
#define SDL_LoadBMP_RW web_LoadBMP_RW
#undef SDL_SaveBMP
#define SDL_SaveBMP web_SaveBMP
#define SDL_SetVideoMode web_SetVideoMode
#define SDL_GetVideoInfo web_GetVideoInfo
#define SDL_Flip web_Flip
#define SDL_WM_SetIcon web_WM_SetIcon
#define SDL_GetKeyState web_GetKeyState
#define SDL_GetKeyName(k) web_GetKeyName((int)(k))
#define SDL_Delay web_Delay
#define SDL_RWFromConstMem web_RWFromConstMem
#undef SDL_RWclose
#define SDL_RWclose web_RWclose
#define Mix_OpenAudio web_Mix_OpenAudio
#define Mix_CloseAudio web_Mix_CloseAudio
#define Mix_AllocateChannels web_Mix_AllocateChannels
#define Mix_Volume web_Mix_Volume
#define Mix_VolumeMusic web_Mix_VolumeMusic
#define Mix_LoadWAV_RW web_Mix_LoadWAV_RW
#define Mix_FreeChunk web_Mix_FreeChunk
#define Mix_LoadMUSType_RW web_Mix_LoadMUSType_RW
#define Mix_FreeMusic web_Mix_FreeMusic
#define Mix_PlayMusic web_Mix_PlayMusic
#define Mix_HaltMusic web_Mix_HaltMusic
#define Mix_ResumeMusic web_Mix_ResumeMusic
#define Mix_PlayingMusic web_Mix_PlayingMusic
#undef Mix_PlayChannelTimed
#define Mix_PlayChannelTimed web_Mix_PlayChannelTimed
#undef Mix_GetError
#define Mix_GetError web_Mix_GetError
#endif
