// The filters' entry points: each runs the machine code chosen for this processor (see
// filters.h). On x86-64 the filters are also built for AVX2, whose registers hold twice the
// pixels of SSE2's (the baseline every x86-64 processor has), and for AVX-512, which adds masks
// and byte and word shuffles; the 32-bit display writes gain most (docs/performance.md). Every
// version writes the same pixels.
#include "video/scaling.h"

#include "video/filters.h"

uint32_t* aabuf = nullptr;

namespace {

struct Code {
    FilterCode code;
    const char* name;
    const FilterTable* table; // null when this build lacks it
};

// From the least to the most demanding.
const Code kCodes[] = {
    {FilterCode::baseline, "baseline", &filters_baseline::table},
#ifdef VORN_FILTERS_X86
    {FilterCode::avx2, "avx2", &filters_avx2::table},
    {FilterCode::avx512, "avx512", &filters_avx512::table},
#else
    {FilterCode::avx2, "avx2", nullptr},
    {FilterCode::avx512, "avx512", nullptr},
#endif
};

const Code& code_of(FilterCode code) {
    for (const Code& c : kCodes)
        if (c.code == code) return c;
    return kCodes[0];
}

bool processor_has(FilterCode code) {
#ifdef VORN_FILTERS_X86
    // The features count only when the system also saves their registers, which these check.
    __builtin_cpu_init();
    switch (code) {
    case FilterCode::baseline:
        return true;
    case FilterCode::avx2:
        return __builtin_cpu_supports("avx2");
    case FilterCode::avx512:
        return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("avx512f") &&
               __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512vl");
    }
    return false;
#else
    return code == FilterCode::baseline;
#endif
}

// Chosen at the first call: the most demanding code this processor runs.
const Code* active = nullptr;

const FilterTable& filters() {
    if (!active) {
        active = &kCodes[0];
        for (const Code& c : kCodes)
            if (c.table && processor_has(c.code)) active = &c;
    }
    return *active->table;
}

} // namespace

const char* filter_code_name(FilterCode code) {
    return code_of(code).name;
}

bool filter_code_built(FilterCode code) {
    return code_of(code).table != nullptr;
}

bool filter_code_runs(FilterCode code) {
    return filter_code_built(code) && processor_has(code);
}

bool use_filter_code(FilterCode code) {
    if (!filter_code_runs(code)) return false;
    active = &code_of(code);
    return true;
}

FilterCode filter_code() {
    filters();
    return active->code;
}

void zoom2() {
    filters().zoom2();
}
void Scale2X() {
    filters().scale2x();
}
void Bilinear2() {
    filters().bilinear2();
}
void Scanline2x() {
    filters().scanline2x();
}
void antiAlias2() {
    filters().anti_alias2();
}

bool can_convert(const SDL_Surface* src, const SDL_Surface* dst) {
    return filters().can_convert(src, dst);
}

void convert_frame(SDL_Surface* src, SDL_Surface* dst) {
    filters().convert_frame(src, dst);
}

void scale_frame(int mode) {
    switch (mode) {
    case 2:
        Scale2X();
        break;
    case 3:
        Bilinear2();
        break;
    case 4:
        Scanline2x();
        break;
    case 5:
        antiAlias2();
        break;
    default:
        zoom2();
        break; // 1 "SIMPLE"
    }
}
