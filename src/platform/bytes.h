// Little-endian integers in files: the archives, level files and the high-score file.
#pragma once
#include <cstdint>

// The 32-bit little-endian integer at `p` (no alignment needed), as a signed int.
inline int read_le32(const unsigned char* p) {
    return (int)((uint32_t)p[0] | ((uint32_t)p[1] << 8) | ((uint32_t)p[2] << 16) |
                 ((uint32_t)p[3] << 24));
}
