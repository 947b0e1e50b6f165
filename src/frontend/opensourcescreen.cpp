// Credits roll. (Stand-in: being written.)
#include "frontend/opensourcescreen.h"

void show_opensource() {}
