#pragma once

// PlayTwoToneBeep: two tones together, a decaying stereo sound built as a whole WAV file
// in memory (44-byte header, then 44,100 Hz 16-bit stereo frames) and played
// synchronously. The right channel carries sin³ of the first frequency, the left cos³ of
// the second; the amplitude falls linearly from 32000.

#include <cstdint>
#include <vector>

#include "platform/audio_output.h"

namespace zelmor {

// 2π / 44100, as the decimal constant the tone uses.
inline constexpr double kTwoToneRadiansPerFrame = 0.000142475857;
// The largest frame count whose WAV sizes still fit 32 bits.
inline constexpr std::int32_t kTwoToneMaxFrames = (0x7FFFFFFF - 36) / 4;

// The tone's buffer as 32-bit words, word 1 first (index 0): words 1 to 11 the header,
// then one word per frame (low 16 bits left, high 16 bits right). A frame count below 0
// counts as 0 and one above kTwoToneMaxFrames as that.
std::vector<std::uint32_t> buildTwoToneWords(double f1, double f2, std::int32_t frames);
// The same buffer as bytes, each word little-endian: the WAV file, 4 × frames + 44 bytes.
std::vector<std::uint8_t> buildTwoToneWav(double f1, double f2, std::int32_t frames);

// Builds the tone and plays it; returns when it has been heard.
void PlayTwoToneBeep(AudioOutput& output, double f1, double f2, std::int32_t frames);

}  // namespace zelmor
