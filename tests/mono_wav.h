#pragma once

// Sound files for the tests, benchmarks and fuzz seeds: a mono 16-bit 44,100 Hz RIFF/WAVE
// image with the standard 44-byte header. Written byte by byte here rather than with the
// program's own header writer, so a reader or converter tried on it does not share that
// writer's faults.

#include <cmath>
#include <cstdint>
#include <vector>

namespace zelmor::testing {

// `frames` samples, sample i being level(i) rounded to the nearest integer and kept in
// 16 bits.
template <class Level>
std::vector<std::uint8_t> monoWav(std::uint32_t frames, Level level) {
    std::vector<std::uint8_t> b;
    b.reserve(44 + 2 * static_cast<std::size_t>(frames));
    auto le = [&](std::uint32_t v, int n) {
        for (int i = 0; i < n; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    auto tag = [&](const char* s) {
        for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(s[i]));
    };
    tag("RIFF");
    le(36 + 2 * frames, 4);
    tag("WAVE");
    tag("fmt ");
    le(16, 4);
    le(1, 2);      // PCM
    le(1, 2);      // mono
    le(44100, 4);  // samples a second
    le(88200, 4);  // bytes a second
    le(2, 2);      // bytes a frame
    le(16, 2);     // bits a sample
    tag("data");
    le(2 * frames, 4);
    for (std::uint32_t i = 0; i < frames; ++i)
        le(static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(level(i)))), 2);
    return b;
}

}  // namespace zelmor::testing
