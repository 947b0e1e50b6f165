// Scripted mode. (Stand-in: being written.)
#include "platform/script.h"

bool script_load_file(const char*) { return false; }
bool script_load_text(const char*) { return false; }
void script_reset() {}
bool script_active() { return false; }
void script_set_frame_limit(int) {}
int script_frame() { return 0; }
bool record_start(const char*) { return false; }
void record_stop() {}
void script_init_from_env() {}
void script_capture_frame() {}
