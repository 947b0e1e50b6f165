// Frame pacing on a fake millisecond clock: group budgets, carried lateness, skipped waits,
// a clock going back; and the virtual clock of the scripted mode and of recordings.
#include "platform/fpshelper.h"
#include "platform/script.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

uint32_t fake_now = 0;
std::vector<uint32_t> fake_waits;

uint32_t fake_clock() {
    return fake_now;
}
void fake_wait(uint32_t ms) {
    fake_waits.push_back(ms);
    fake_now += ms;
}

class Pacing : public ::testing::Test {
  protected:
    void SetUp() override {
        script_reset();
        fake_now = 5000;
        fake_waits.clear();
        fps_set_clock(fake_clock, fake_wait);
    }
    void TearDown() override { fps_set_clock(nullptr, nullptr); }
};

struct PacingCase {
    const char* name;
    std::vector<int> frame_ms;   // time each frame's own work takes (negative: clock back)
    std::vector<uint32_t> waits; // waits controlFPS asked for, in order
    std::vector<int> ends;       // frame ends relative to initFPS (fpsCurTick)
    std::vector<int> skipped;    // framesSkipped after each frame
    std::vector<int> carried;    // fpsSum after each frame
};

TEST_F(Pacing, FollowsTheGroupRule) {
    const PacingCase cases[] = {
        {"10 ms frames: 34, 34, 32 per group",
         {10, 10, 10, 10, 10, 10},
         {24, 24, 22, 24, 24, 22},
         {34, 68, 100, 134, 168, 200},
         {0, 0, 0, 0, 0, 0},
         {0, 0, 0, 0, 0, 0}},
        {"frames using their whole budget wait nothing",
         {34, 34, 32},
         {},
         {34, 68, 100},
         {0, 0, 0},
         {0, 0, 0}},
        {"a 40 ms frame carries 6 ms: the next waits until 28 ms after its start",
         {40, 10, 10, 10},
         {18, 22, 24},
         {40, 68, 100, 134},
         {1, 0, 0, 0},
         {6, 0, 0, 0}},
        {"three late frames: two carry, the third drops the lateness",
         {50, 50, 50, 10},
         {24},
         {50, 100, 150, 184},
         {1, 2, 0, 0},
         {16, 32, 0, 0}},
        {"late third frame: its lateness runs into the next group",
         {10, 10, 90, 10, 10, 10},
         {24, 24, 70},
         {34, 68, 158, 168, 178, 258},
         {0, 0, 1, 2, 0, 0},
         {0, 0, 58, 34, 0, 0}},
        {"clock going back with nothing carried: exactly on budget, no wait",
         {-500, 10},
         {24},
         {-500, -466},
         {0, 0},
         {0, 0}},
        {"clock going back with lateness carried: the frame counts as late",
         {40, -500, 10},
         {},
         {40, -460, -450},
         {1, 2, 0},
         {6, 6, 0}},
    };
    for (const PacingCase& c : cases) {
        SCOPED_TRACE(c.name);
        fake_now = 5000;
        fake_waits.clear();
        initFPS();
        const uint32_t start = fake_now;
        ASSERT_EQ(c.frame_ms.size(), c.ends.size());
        for (size_t i = 0; i < c.frame_ms.size(); ++i) {
            fake_now += static_cast<uint32_t>(c.frame_ms[i]);
            controlFPS();
            EXPECT_EQ(static_cast<int>(fpsCurTick - start), c.ends[i]) << "frame " << i;
            EXPECT_EQ(framesSkipped, c.skipped[i]) << "frame " << i;
            EXPECT_EQ(fpsSum, c.carried[i]) << "frame " << i;
            EXPECT_EQ(cntFrames, static_cast<int>((i + 1) % 3)) << "frame " << i;
        }
        EXPECT_EQ(fake_waits, c.waits);
    }
}

TEST_F(Pacing, InitStartsAFreshGroup) {
    initFPS();
    fake_now += 10;
    controlFPS();
    fake_now += 50; // late
    controlFPS();
    ASSERT_NE(fpsSum, 0);
    fake_now += 1000;
    initFPS();
    EXPECT_EQ(fpsCurTick, fake_now);
    EXPECT_EQ(fpsGrpTick, fake_now);
    EXPECT_EQ(cntFrames, 0);
    EXPECT_EQ(fpsSum, 0);
    EXPECT_EQ(framesSkipped, 0);
}

TEST(HandheldTimer, UnmappedWindowReadsZeroAndNeverWaits) {
    // A desktop build never maps /dev/mem: the handheld clock reads 0, its wait returns.
    gp2x_timer_init();
    EXPECT_EQ(gp2x_timer_read(), 0u);
    gp2x_timer_delay(100000); // would hang if it waited
#ifndef VORN_HANDHELD
    EXPECT_EQ(memregs32, nullptr);
#endif
    gp2x_timer_close();
}

// The handheld's counter, faked: a register window in plain memory whose counter word (byte
// offset 0xA00) advances only when the pacing waits, by 7372 counts per millisecond.
uint32_t fake_regs[0x10000 / 4];
volatile uint32_t& fake_counter = reinterpret_cast<volatile uint32_t&>(fake_regs[0xA00 / 4]);
std::vector<uint32_t> counter_waits;
void counter_wait(uint32_t ms) {
    counter_waits.push_back(ms);
    fake_counter = fake_counter + ms * gp2x_ticks_per_second;
}

TEST(HandheldTimer, PacingRunsOnTheCounterThroughTheWindow) {
    struct Case {
        const char* name;
        uint32_t start;    // the counter at initFPS
        uint32_t frame_ms; // each frame's own work
        std::vector<uint32_t> waits;
    } cases[] = {
        {"10 ms frames: 34, 34, 32 per group", 7372u * 5000u, 10, {24, 24, 22, 24, 24, 22}},
        // The counter wraps during the first frame's wait: the group's third frame finds the
        // clock behind the group's start, counts as exactly on budget and waits nothing.
        {"the counter wraps", 0xFFFFFFFFu - 7372u * 20u, 10, {24, 24, 24, 24, 22}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        script_reset();
        memregs32 = fake_regs;
        fake_counter = c.start;
        counter_waits.clear();
        fps_set_clock(gp2x_timer_read, counter_wait);
        initFPS();
        EXPECT_EQ(fpsCurTick, c.start / 7372u);
        for (int f = 0; f < 6; ++f) {
            fake_counter = fake_counter + c.frame_ms * 7372u;
            controlFPS();
        }
        EXPECT_EQ(counter_waits, c.waits);
        fps_set_clock(nullptr, nullptr);
        memregs32 = nullptr;
    }
}

TEST(HandheldTimer, DelayOnTheCounterReturnsWhenTheSumRunsOver) {
    memregs32 = fake_regs;
    fake_counter = 0xFFFFFFFFu - 100u;
    gp2x_timer_delay(1); // start + 7372 overflows: would spin forever if it waited
    fake_counter = 5000u;
    gp2x_timer_delay(0); // nothing to wait
    EXPECT_EQ(gp2x_timer_read(), 0u);
    fake_counter = 7372u * 3u + 7371u;
    EXPECT_EQ(gp2x_timer_read(), 3u) << "whole milliseconds, rounded down";
    memregs32 = nullptr;
}

#ifdef VORN_HANDHELD
TEST(HandheldTimer, WithoutTheDeviceThePacingFallsBackToTheMonotonicClock) {
    script_reset();
    fps_set_clock(nullptr, nullptr);
    initFPS(); // maps the window on first use, or falls back
    if (memregs32) GTEST_SKIP() << "this machine has the handheld's timer";
    const uint32_t now = fps_monotonic_ms();
    EXPECT_LE(now - fpsCurTick, 5u) << "the pacing clock is the monotonic clock";
    controlFPS(); // a fast frame waits out its 34 ms on the monotonic clock
    EXPECT_GE(fps_monotonic_ms() - now, 30u);
}
#endif

TEST(DesktopClock, IsMonotonicAndWaitsAtLeastTheTime) {
    const uint32_t a = fps_monotonic_ms();
    fps_monotonic_wait(3);
    const uint32_t b = fps_monotonic_ms();
    EXPECT_GE(b - a, 3u);
    fps_monotonic_wait(0);
}

// --- The virtual clock --------------------------------------------------------------

std::vector<uint32_t> run_frames(int frames, const std::vector<std::pair<int, uint32_t>>& delays) {
    std::vector<uint32_t> ticks;
    initFPS();
    for (int f = 0; f < frames; ++f) {
        for (auto& d : delays)
            if (d.first == f) game_delay(d.second);
        controlFPS();
        ticks.push_back(game_ticks());
    }
    return ticks;
}

TEST_F(Pacing, ScriptedModeAdvancesByFrameBudgetsWithoutWaiting) {
    ASSERT_TRUE(script_load_text("# nothing\n"));
    EXPECT_EQ(game_ticks(), 0u);
    const uint32_t real_before = fake_now;
    std::vector<uint32_t> ticks = run_frames(6, {});
    EXPECT_EQ(ticks, (std::vector<uint32_t>{34, 68, 100, 134, 168, 200}));
    EXPECT_TRUE(fake_waits.empty());
    EXPECT_EQ(fake_now, real_before);
    // game_delay moves the virtual clock; the frame it happens in counts as late.
    game_delay(1000);
    EXPECT_EQ(game_ticks(), 1200u);
    script_reset();
    EXPECT_FALSE(virtual_clock_active());
}

TEST_F(Pacing, RecordingGivesTheClockAReplayWouldSee) {
    // Replay: the virtual clock paces the frames.
    const std::vector<std::pair<int, uint32_t>> delays = {{4, 50}, {9, 120}};
    ASSERT_TRUE(script_load_text(""));
    const std::vector<uint32_t> replay = run_frames(15, delays);
    script_reset();

    // Recording: real (here fake) pacing with waits, the virtual clock in its shadow.
    std::string path = testing::TempDir() + "/pacing-record.txt";
    ASSERT_TRUE(record_start(path.c_str()));
    fake_waits.clear();
    std::vector<uint32_t> recorded;
    initFPS();
    for (int f = 0; f < 15; ++f) {
        fake_now += 7; // the real frames take their own time
        for (auto& d : delays)
            if (d.first == f) game_delay(d.second);
        controlFPS();
        recorded.push_back(game_ticks());
    }
    record_stop();
    EXPECT_EQ(recorded, replay);
    EXPECT_FALSE(fake_waits.empty()); // the recorded session really was paced
    EXPECT_FALSE(virtual_clock_active());
}

} // namespace
