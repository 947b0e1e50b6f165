// The desktop's platform hooks (see hooks.h).
#include "platform/hooks.h"

#include "frontend/highscores.h"
#include "platform/config.h"

void platform_save_point() {
    // Saved at once, so that no way the program ends afterwards (a crash, SIGKILL) loses a new
    // score or the settings just made.
    write_highscores();
    dumpConfig();
}
