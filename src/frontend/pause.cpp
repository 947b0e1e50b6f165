// Pause screen. (Stand-in: being written.)
#include "frontend/pause.h"

int pause() { return PAUSE_RESUME; }
