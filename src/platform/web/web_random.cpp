// rand and srand as the desktop's C library (glibc) has them, so that the browser build draws
// the same numbers from the same seed: the same backgrounds, the same default high scores, and
// the desktop's scripted frames to compare with. Emscripten's own C library (musl) has another
// generator. glibc's: an additive feedback generator of 31 words, x[i] = x[i-3] + x[i-31],
// seeded by a Lehmer generator and run 310 steps before use.
#include <cstdint>
#include <cstdlib>

namespace {

uint32_t state[31];
int front = 3, rear = 0;
bool seeded = false;

uint32_t step() {
    state[front] += state[rear];
    const uint32_t result = state[front] >> 1;
    front = front + 1 == 31 ? 0 : front + 1;
    rear = rear + 1 == 31 ? 0 : rear + 1;
    return result;
}

} // namespace

extern "C" void srand(unsigned int seed) {
    if (seed == 0) seed = 1;
    int64_t word = static_cast<int32_t>(seed);
    state[0] = static_cast<uint32_t>(word);
    for (int i = 1; i < 31; ++i) {
        const int64_t hi = word / 127773, lo = word % 127773;
        word = 16807 * lo - 2836 * hi;
        if (word < 0) word += 2147483647;
        state[i] = static_cast<uint32_t>(word);
    }
    front = 3;
    rear = 0;
    for (int i = 0; i < 310; ++i)
        step();
    seeded = true;
}

extern "C" int rand(void) {
    if (!seeded) srand(1);
    return static_cast<int>(step() & 0x7FFFFFFF);
}
