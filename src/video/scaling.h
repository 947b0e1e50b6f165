// The five 2x scaling filters: each reads all of `screen` and writes `fscreen`, at 16 bits
// or, on a 32-bit display, straight in the display's format.
#pragma once
#include <SDL.h>
#include <cstdint>

extern uint32_t* aabuf; // antiAlias2's work buffer, 320 x 240 entries of two words

void zoom2();
void Scale2X();
void Bilinear2();
void Scanline2x();
void antiAlias2();

// Runs the filter that serves scaling mode `mode` (1..5).
void scale_frame(int mode);

// True when convert_frame can write `dst`: `src` is 16-bit and `dst` 32-bit with 8-bit
// channels and no alpha (the usual desktop display).
bool can_convert(const SDL_Surface* src, const SDL_Surface* dst);
// Copies the picture of the 16-bit `src` into the 32-bit `dst` of the same size, pixel for
// pixel as SDL's own blit converts it, in one pass.
void convert_frame(SDL_Surface* src, SDL_Surface* dst);

// The machine code the filters and the conversion run: built for the processor the game is
// built for, and on x86-64 also for processors with AVX2 and with AVX-512 (F, BW, VL). The most
// demanding one this processor runs is chosen at start-up; every one writes the same pixels.
enum class FilterCode { baseline, avx2, avx512 };
constexpr FilterCode kFilterCodes[] = {FilterCode::baseline, FilterCode::avx2, FilterCode::avx512};
const char* filter_code_name(FilterCode code);
bool filter_code_built(FilterCode code); // this build has it
bool filter_code_runs(FilterCode code);  // built, and this processor can run it
// Switches to `code` (the tests run every version); false, and nothing changes, when the
// processor cannot run it.
bool use_filter_code(FilterCode code);
FilterCode filter_code();

// Runs the filters with `code` until the end of the scope, then with the code before (for the
// tests and the benchmarks).
class FilterCodeScope {
  public:
    explicit FilterCodeScope(FilterCode code) : ok_(use_filter_code(code)) {}
    ~FilterCodeScope() { use_filter_code(saved_); }
    FilterCodeScope(const FilterCodeScope&) = delete;
    FilterCodeScope& operator=(const FilterCodeScope&) = delete;
    bool ok() const { return ok_; } // false: the processor cannot run it, nothing changed

  private:
    FilterCode saved_ = filter_code(); // (declared first: taken before the switch)
    bool ok_;
};
