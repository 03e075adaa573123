/*
 * Builds the two-tone warning as one in-memory WAV and plays it. buildTwoToneWords reads ten
 * header words from hex text, patches the two size words from the clamped frame count, and then
 * appends one packed stereo word per frame. buildTwoToneWav turns those words into bytes, and
 * PlayTwoToneBeep plays the result.
 */
#include "audio/warning_tone.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string_view>

namespace zelmor {

namespace {

// Words 1 to 10 of the header, eight hexadecimal digits each.
constexpr std::string_view kHeaderHex =
    "46464952000000004556415720746D6600000010000200010000AC440002B1100010000461746164";

// Rounds with the current rounding mode, then clamps to the int16 range, so no value can wrap.
std::int16_t toSample(double v) {
    const double r = std::nearbyint(v);
    return static_cast<std::int16_t>(std::clamp(r, -32768.0, 32767.0));
}

}  // namespace

std::vector<std::uint32_t> buildTwoToneWords(double f1, double f2, std::int32_t frames) {
    const std::int32_t n = std::clamp<std::int32_t>(frames, 0, kTwoToneMaxFrames);
    // Ten words come from the hex text, word 11 holds the data size, and one word follows per
    // frame.
    std::vector<std::uint32_t> words(static_cast<std::size_t>(n) + 11);
    for (int i = 0; i < 10; ++i) {
        std::uint32_t w = 0;
        for (char c : kHeaderHex.substr(i * 8, 8)) {
            w = w * 16 + static_cast<std::uint32_t>(c <= '9' ? c - '0' : c - 'A' + 10);
        }
        words[i] = w;
    }
    // The byte total is 4n + 44, and this word holds that total minus 8. For example, n = 1000
    // gives 4036.
    words[1] = 4u * static_cast<std::uint32_t>(n) + 36u;
    words[10] = 4u * static_cast<std::uint32_t>(n);

    const double w1 = f1 * kTwoToneRadiansPerFrame;
    const double w2 = f2 * kTwoToneRadiansPerFrame;
    double a = 32000.0;
    // The amplitude drops by d each frame. For example, n = 4 gives amplitudes of 32000, 24000,
    // 16000 and 8000.
    const double d = n > 0 ? 32000.0 / n : 0.0;
    // The phase runs from the word's number (12 for the first frame), not from 0.
    for (std::int64_t k = 12; k <= static_cast<std::int64_t>(n) + 11; ++k) {
        const double s = std::sin(static_cast<double>(k) * w1);
        const double c = std::cos(static_cast<double>(k) * w2);
        const auto right = static_cast<std::uint16_t>(toSample(s * s * s * a));
        const auto left = static_cast<std::uint16_t>(toSample(c * c * c * a));
        // The uint16 casts keep each sample's two's-complement bits, so a negative sample does not
        // spill into the other half.
        words[k - 1] = static_cast<std::uint32_t>(left) | (static_cast<std::uint32_t>(right) << 16);
        a -= d;
    }
    return words;
}

std::vector<std::uint8_t> buildTwoToneWav(double f1, double f2, std::int32_t frames) {
    const std::vector<std::uint32_t> words = buildTwoToneWords(f1, f2, frames);
    std::vector<std::uint8_t> bytes(words.size() * 4);
    for (std::size_t i = 0; i < words.size(); ++i) {
        for (int b = 0; b < 4; ++b) bytes[i * 4 + b] = static_cast<std::uint8_t>(words[i] >> (8 * b));
    }
    return bytes;
}

void PlayTwoToneBeep(AudioOutput& output, double f1, double f2, std::int32_t frames) {
    const std::vector<std::uint8_t> wav = buildTwoToneWav(f1, f2, frames);
    // A missing or failing device is not the user's concern here: the result is not looked at.
    output.playSync(wav);
}

}  // namespace zelmor
