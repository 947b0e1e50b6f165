// The 2x scaling filters. (Stand-in: being written.)
#include "video/scaling.h"

uint32_t* aabuf = nullptr;
void zoom2() {}
void Scale2X() {}
void Bilinear2() {}
void Scanline2x() {}
void antiAlias2() {}
void scale_frame(int) {}
