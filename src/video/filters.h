// The filters' machine code as a table: filters.cpp is compiled once for the processor the game
// is built for (filters_baseline) and, on x86-64, twice more for processors with AVX2
// (filters_avx2) and with AVX-512 (filters_avx512). scaling.cpp chooses the table at start-up.
#pragma once
#include <SDL.h>

struct FilterTable {
    void (*zoom2)();
    void (*scale2x)();
    void (*bilinear2)();
    void (*scanline2x)();
    void (*anti_alias2)();
    bool (*can_convert)(const SDL_Surface* src, const SDL_Surface* dst);
    void (*convert_frame)(SDL_Surface* src, SDL_Surface* dst);
};

namespace filters_baseline {
extern const FilterTable table;
}
#ifdef VORN_FILTERS_X86
namespace filters_avx2 {
extern const FilterTable table;
}
namespace filters_avx512 {
extern const FilterTable table;
}
#endif
