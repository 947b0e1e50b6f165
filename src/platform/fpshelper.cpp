// Frame pacing and the handheld timer.
//
// Every screen loop calls initFPS once and controlFPS after each presented frame. The rule, on
// the budget of platform/pacing.h: every frame of a group but the last gets PACE_FRAME_MS (34)
// from the end of the previous frame, the last ends PACE_GROUP_MS (100) after the group began;
// a late frame is not waited for and its lateness is carried into the next frame, and the third
// late frame in a row drops what was carried.
#include "platform/fpshelper.h"

#include "platform/pacing.h"

#include <cerrno>
#include <cstdlib>
#include <cstdio>
#include <ctime>

#ifdef VORN_HANDHELD
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>
#endif

uint32_t gp2x_ticks_per_second = 7372;
volatile uint32_t* memregs32 = nullptr;
int gp2x_dev_mem = 0;

uint32_t fpsCurTick = 0;
uint32_t fpsGrpTick = 0;
int cntFrames = 0;
int fpsSum = 0;
int framesSkipped = 0;

namespace {

// One pacing state: the globals above for the real pacing, a shadow copy for the virtual
// clock while a session is recorded.
struct PaceState {
    uint32_t* cur;
    uint32_t* grp;
    int* cnt;
    int* sum;
    int* skipped;
};

void pace_init(const PaceState& s, uint32_t now) {
    *s.grp = now;
    *s.cur = now;
    *s.cnt = 0;
    *s.sum = 0;
    *s.skipped = 0;
}

void pace_frame(const PaceState& s, PacingClock clock, PacingWait wait) {
    const uint32_t prev = *s.cur;
    uint32_t now = clock();
    const bool group_end = *s.cnt == PACE_GROUP_FRAMES - 1;
    const uint32_t reference = group_end ? *s.grp : prev;
    const int budget = static_cast<int>(group_end ? PACE_GROUP_MS : PACE_FRAME_MS);
    if (now < reference) now = reference + budget; // the clock went back: exactly on budget
    *s.sum += static_cast<int>(now - reference);
    if (*s.sum <= budget) {
        const int rest = budget - *s.sum;
        if (rest > 0) wait(static_cast<uint32_t>(rest));
        *s.skipped = 0;
        *s.sum = 0;
    } else if (*s.skipped < 2) {
        *s.sum -= budget;
        ++*s.skipped;
    } else {
        *s.skipped = 0;
        *s.sum = 0;
    }
    *s.cur = clock();
    if (group_end) {
        *s.grp = *s.cur;
        *s.cnt = 0;
    } else {
        ++*s.cnt;
    }
}

const PaceState real_pace{&fpsCurTick, &fpsGrpTick, &cntFrames, &fpsSum, &framesSkipped};

uint32_t shadow_cur, shadow_grp;
int shadow_cnt, shadow_sum, shadow_skipped;
const PaceState shadow_pace{&shadow_cur, &shadow_grp, &shadow_cnt, &shadow_sum, &shadow_skipped};

#ifdef VORN_HANDHELD
// The handheld paces on its hardware counter, mapped on first use. Where the register window
// cannot be mapped (no /dev/mem, no permission: any machine but the handheld) the pacing falls
// back to the monotonic clock, so the game stays paced at 30 frames per second.
void handheld_timer_open() {
    static bool tried = false;
    if (tried) return;
    tried = true;
    gp2x_timer_init();
    if (memregs32) atexit(gp2x_timer_close);
}
uint32_t handheld_clock() {
    handheld_timer_open();
    return memregs32 ? gp2x_timer_read() : fps_monotonic_ms();
}
void handheld_wait(uint32_t ms) {
    handheld_timer_open();
    if (memregs32)
        gp2x_timer_delay(ms);
    else
        fps_monotonic_wait(ms);
}
PacingClock own_clock = handheld_clock;
PacingWait own_wait = handheld_wait;
#else
PacingClock own_clock = fps_monotonic_ms;
PacingWait own_wait = fps_monotonic_wait;
#endif
PacingClock pace_clock = own_clock;
PacingWait pace_wait = own_wait;

bool virtual_on = false;
bool virtual_paces = false;
uint32_t virtual_ms = 0;

uint32_t virtual_read() {
    return virtual_ms;
}
void virtual_advance(uint32_t ms) {
    virtual_ms += ms;
}

timespec monotonic_now() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts;
}

} // namespace

uint32_t fps_monotonic_ms() {
    const timespec ts = monotonic_now();
    return static_cast<uint32_t>(static_cast<uint64_t>(ts.tv_sec) * 1000u +
                                 static_cast<uint64_t>(ts.tv_nsec) / 1000000u);
}

void fps_monotonic_wait(uint32_t ms) {
    if (ms == 0) return;
    // One absolute-deadline sleep: the process sleeps for the whole wait, and interruptions by
    // signals resume towards the same deadline.
    timespec until = monotonic_now();
    until.tv_sec += ms / 1000;
    until.tv_nsec += static_cast<long>(ms % 1000) * 1000000L;
    if (until.tv_nsec >= 1000000000L) {
        until.tv_nsec -= 1000000000L;
        ++until.tv_sec;
    }
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) {
    }
}

void fps_set_clock(PacingClock clock, PacingWait wait) {
    pace_clock = clock ? clock : own_clock;
    pace_wait = wait ? wait : own_wait;
}

void virtual_clock_start(bool paced_by_it) {
    if (!virtual_on) {
        virtual_ms = 0;
        pace_init(shadow_pace, virtual_ms);
    }
    virtual_on = true;
    virtual_paces = paced_by_it;
}

void virtual_clock_stop() {
    virtual_on = false;
    virtual_paces = false;
}

bool virtual_clock_active() {
    return virtual_on;
}

void initFPS() {
    if (virtual_on) {
        pace_init(shadow_pace, virtual_ms);
        if (virtual_paces) {
            pace_init(real_pace, virtual_ms);
            return;
        }
    }
    pace_init(real_pace, pace_clock());
}

int controlFPS() {
    if (virtual_on) {
        if (virtual_paces) {
            pace_frame(real_pace, virtual_read, virtual_advance);
            return 0;
        }
        pace_frame(shadow_pace, virtual_read, virtual_advance);
    }
    pace_frame(real_pace, pace_clock, pace_wait);
    return 0;
}

uint32_t game_ticks() {
    return virtual_on ? virtual_ms : SDL_GetTicks();
}

void game_delay(uint32_t ms) {
    if (virtual_on) {
        virtual_ms += ms;
        if (virtual_paces) return;
    }
    SDL_Delay(ms);
}

// --- The handheld's hardware timer ---------------------------------------------------
// Only the handheld build maps the system-on-chip's registers; a desktop never opens
// /dev/mem, and there the window simply stays unmapped (the clock reads 0, waits return).

#ifdef VORN_HANDHELD
void gp2x_timer_init() {
    gp2x_dev_mem = open("/dev/mem", O_RDWR);
    void* map = MAP_FAILED;
    if (gp2x_dev_mem >= 0)
        map = mmap(nullptr, 0x10000, PROT_READ | PROT_WRITE, MAP_SHARED, gp2x_dev_mem, 0xC0000000);
    if (map == MAP_FAILED) {
        printf("GP2X: Could not mmap hardware registers\n");
        memregs32 = nullptr;
        return;
    }
    memregs32 = static_cast<volatile uint32_t*>(map);
}

void gp2x_timer_close() {
    if (memregs32) munmap(const_cast<uint32_t*>(memregs32), 0x10000);
    memregs32 = nullptr;
    if (gp2x_dev_mem >= 0) close(gp2x_dev_mem);
    gp2x_dev_mem = 0;
    printf("GP2X: hardware timer closed\n");
}
#else
void gp2x_timer_init() {}
void gp2x_timer_close() {}
#endif

uint32_t gp2x_timer_read() {
    if (!memregs32) return 0;
    return memregs32[0xA00 >> 2] / gp2x_ticks_per_second;
}

void gp2x_timer_delay(uint32_t ms) {
    if (!memregs32) return;
    const uint32_t start = memregs32[0xA00 >> 2];
    const uint32_t end = start + ms * gp2x_ticks_per_second;
    if (end < start) return; // the sum ran over: the wait ends at once
    while (end > memregs32[0xA00 >> 2]) {
    }
}
