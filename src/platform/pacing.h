// The frame pacing's budget: frames run in groups of three per 100 ms, the first two 34 ms each
// and the third what is left of the group (32 ms). The game paces every screen by it
// (fpshelper); the level tools and the tests compute the game's clock from it.
#pragma once
#include <cstdint>

constexpr int PACE_GROUP_FRAMES = 3;    // frames in a group
constexpr uint32_t PACE_GROUP_MS = 100; // milliseconds of a group
constexpr uint32_t PACE_FRAME_MS = 34;  // milliseconds of each frame of a group but the last

// Milliseconds of the game's clock after `frames` frames of one screen that all kept their
// budget (from the screen's start): 0, 34, 68, 100, 134, ...
constexpr uint32_t paced_ms(int frames) {
    return PACE_GROUP_MS * static_cast<uint32_t>(frames / PACE_GROUP_FRAMES) +
           PACE_FRAME_MS * static_cast<uint32_t>(frames % PACE_GROUP_FRAMES);
}
static_assert(paced_ms(3) == 100 && paced_ms(5) == 168, "34, 34 and 32 ms a group");
