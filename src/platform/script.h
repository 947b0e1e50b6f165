// Scripted, deterministic mode for tests and replays: a virtual clock, scripted input
// consumed by check_controls/get_controls, frame capture, and recording of real sessions.
#pragma once
#include <cstdint>

// Loads a script (see docs/HACKING.md for the format) and switches the scripted mode on:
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
// Reads VORN_SCRIPT / VORN_RECORD / VORN_CAPTURE from the environment (called by main).
void script_init_from_env();
// Saves `screen` as BMP if a capture is due at the current frame (called by GFX_Flip).
void script_capture_frame();
