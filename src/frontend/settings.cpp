// Settings and remapping screens. (Stand-in: being written.)
#include "frontend/settings.h"

void settings() {}
void reset_todefault() {}
void controls() {}
