// Scripted, deterministic mode for tests and replays: a virtual clock, scripted input
// consumed by check_controls/get_controls, frame capture, and recording of real sessions.
// The script format and the switches are described in docs/scripting.md.
#pragma once
#include <SDL.h>
#include <cstdint>
#include <vector>

// Loads a script (see docs/scripting.md for the format) and switches the scripted mode on:
// virtual clock, scripted input. Returns false when the script cannot be read or parsed.
bool script_load_file(const char* path);
bool script_load_text(const char* text);
// Switches the scripted mode off and forgets any script.
void script_reset();
bool script_active();
// Delivers a quit request at frame `frame` (a guard against scripts that would never end).
void script_set_frame_limit(int frame);
// Number of check_controls polls since the script started (the script's frame counter).
int script_frame();
// Records every input event of a real session into `path` in the script format.
bool record_start(const char* path);
void record_stop();
// Reads VORN_SCRIPT / VORN_RECORD / VORN_CAPTURE / VORN_TEXT_LOG from the environment (called
// by main).
void script_init_from_env();
// Saves `screen` as BMP if a capture is due at the current frame, and ends the frame of the
// text log (called by GFX_Flip).
void script_capture_frame();

// --- Text log --------------------------------------------------------------------------
// While a script plays, writes the texts the game draws with its bitmap fonts into `path`:
// one line "<frame> <x> <y> <text>" (at most 80 characters of it) for each text that was not drawn
// at the same place in the previous presented frame, <frame> being the script frame of the latest
// poll (-1 before the first). Returns false when the file cannot be written. VORN_TEXT_LOG starts
// it.
bool text_log_start(const char* path);
void text_log_stop();
// Called by the text functions of video/gfx: `length` characters of `text` drawn at (x, y).
void script_log_text(int x, int y, const char* text, size_t length);

// --- Random seed, frame capture, errors and key names ---------------------------------
// The seed of the random generator: a fixed value while a script plays or a session is
// recorded (so that a replay draws the same numbers), else the current time in seconds.
unsigned int vorn_random_seed();
constexpr unsigned int SCRIPT_RANDOM_SEED = 20240501u;
bool record_active();
// Saves every presented frame as <dir>/frame-NNNNNN.bmp (NNNNNN counts presented frames
// from 0); null stops it.
void capture_every_frame(const char* dir);
// The last frame a script may name (absolute, reached by +N, or the release of a press).
constexpr int SCRIPT_MAX_FRAME = 1000000000;
// Script parse error of the last failed load ("line 3: unknown command 'jump'").
const char* script_error();

// The SDL key code for a key name as SDL spells it ("return", "a", "page up") or a decimal
// key code; -1 when unknown or outside SDL's key table.
int script_key_code(const char* name);
// The name under which a key code is written into a script (decimal when it has none).
const char* script_key_name(int code);

// Hooks used by check_controls / get_controls (src/platform/control.cpp).
// The events of the current frame, in script order; advances the frame counter.
void script_take_frame_events(std::vector<SDL_Event>& out);
bool script_key_held(int key);
bool script_button_held(int button);
// Recording: each event check_controls handles, then the end of its call.
void record_event(const SDL_Event& e);
void record_end_frame();
