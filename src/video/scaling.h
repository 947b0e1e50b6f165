// The five 2x scaling filters: each reads all of `screen` and writes `fscreen`.
#pragma once
#include <cstdint>

extern uint32_t* aabuf; // antiAlias2's work buffer, 320 x 240 entries of two words

void zoom2();
void Scale2X();
void Bilinear2();
void Scanline2x();
void antiAlias2();

// Runs the filter that serves scaling mode `mode` (1..5).
void scale_frame(int mode);
