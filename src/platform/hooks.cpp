// The desktop's platform hooks (see hooks.h): nothing to do.
#include "platform/hooks.h"

void platform_save_point() {}
