// 16-bit PCM WAV files, as the effects are stored and as renders are written for review.
#pragma once
#include <cstdint>
#include <vector>

namespace wavfile {

// The bytes of a WAV file holding `pcm` (interleaved when `channels` is 2).
inline std::vector<uint8_t> bytes(const std::vector<int16_t>& pcm, int rate, int channels) {
    std::vector<uint8_t> w;
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; i++)
            w.push_back((uint8_t)(v >> (8 * i)));
    };
    auto u16 = [&](uint16_t v) {
        w.push_back((uint8_t)v);
        w.push_back((uint8_t)(v >> 8));
    };
    auto tag = [&](const char* t) { w.insert(w.end(), t, t + 4); };
    const uint32_t data = (uint32_t)pcm.size() * 2;
    const uint16_t block = (uint16_t)(2 * channels);
    tag("RIFF");
    u32(36 + data);
    tag("WAVE");
    tag("fmt ");
    u32(16);
    u16(1);
    u16((uint16_t)channels);
    u32((uint32_t)rate);
    u32((uint32_t)rate * block);
    u16(block);
    u16(16);
    tag("data");
    u32(data);
    for (int16_t s : pcm)
        u16((uint16_t)s);
    return w;
}

} // namespace wavfile
