#pragma once

// The fixed sound tables built once at start-up: the note bank's bookkeeping, the length
// of each instrument's recordings, where the percussion strokes lie in RITIM.pcm and the
// tuning factor of every recording. Core only: no widgets, no files.

#include <array>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "perform/instruments.h"

namespace zelmor {

// The code of instrument index 0..12 (perform/instruments.h), empty for any other.
std::string_view instrumentCode(int index);

// The recording number 2..23 that serves a koma pitch 10..185, and that recording's
// nominal koma pitch; 0 for a pitch outside 10..185.
int PitchToSampleNo(int pitch);
int PitchToSamplePitch(int pitch);

// A three-index array with the bounds of its declaration; a subscript outside them throws
// std::out_of_range.
template <typename T, int Lo1, int Hi1, int Lo2, int Hi2, int Lo3, int Hi3>
class BoundedArray3 {
  public:
    static constexpr int kSize = (Hi1 - Lo1 + 1) * (Hi2 - Lo2 + 1) * (Hi3 - Lo3 + 1);

    static bool inBounds(int a, int b, int c) {
        return a >= Lo1 && a <= Hi1 && b >= Lo2 && b <= Hi2 && c >= Lo3 && c <= Hi3;
    }
    T& operator()(int a, int b, int c) { return cells_[index(a, b, c)]; }
    const T& operator()(int a, int b, int c) const { return cells_[index(a, b, c)]; }
    void fill(const T& v) { cells_.fill(v); }
    const std::array<T, kSize>& cells() const { return cells_; }

  private:
    static std::size_t index(int a, int b, int c) {
        if (!inBounds(a, b, c)) throw std::out_of_range("subscript out of range");
        return (static_cast<std::size_t>(a - Lo1) * (Hi2 - Lo2 + 1) + (b - Lo2)) * (Hi3 - Lo3 + 1) +
               (c - Lo3);
    }
    std::array<T, kSize> cells_{};
};

// NoteBankOffsets / NoteBankLengths: (koma pitch 10..185, third-koma variant -1..1,
// instrument 0..12). 64-bit, as the bank's file may grow past 2 GiB in a long run.
using NoteBankArray = BoundedArray3<std::int64_t, 10, 185, -1, 1, 0, 12>;
// PercussionLengths / PercussionOffsets: (stroke kind 1..2, variant 0..3, set 1..3).
using PercussionArray = BoundedArray3<std::int32_t, 1, 2, 0, 3, 1, 3>;

// TuningTable: (instrument 1..12, recording number 1..29), single precision.
class TuningArray {
  public:
    static bool inBounds(int instrument, int recording) {
        return instrument >= 1 && instrument <= 12 && recording >= 1 && recording <= 29;
    }
    float& operator()(int instrument, int recording) { return cells_[index(instrument, recording)]; }
    float operator()(int instrument, int recording) const { return cells_[index(instrument, recording)]; }
    void fill(float v) { cells_.fill(v); }

  private:
    static std::size_t index(int i, int n) {
        if (!inBounds(i, n)) throw std::out_of_range("subscript out of range");
        return static_cast<std::size_t>(i - 1) * 29 + (n - 1);
    }
    std::array<float, 12 * 29> cells_{};
};

// Percussion sets by rhythm code: "TEFOO" 1, "BENDR" 2, "KUDUM" 3, anything else 0.
int percussionSet(std::string_view rhythmCode);
// RITIM.pcm holds the 18 strokes back to back in its first 1,078,092 bytes.
inline constexpr std::int64_t kRhythmRecordingBytes = 1078092;

struct AudioTables {
    NoteBankArray NoteBankOffsets;
    NoteBankArray NoteBankLengths;
    std::array<std::int32_t, 17> SampleLengths{};
    PercussionArray PercussionLengths;
    PercussionArray PercussionOffsets;
    TuningArray TuningTable;
    bool built = false;

    // The start-up's steps for these tables: the note bank empty, the recording lengths,
    // the percussion positions, the tuning factors.
    void build();

    // True when the instrument has recordings the note bank can read: a known index
    // 1..12 with a recording length and a tuning row. "KNTRL", "UDTRL" and "MTTRL" have
    // neither; "SINUS" is synthesized.
    bool hasRecordings(int instrument) const;
    // The frequency the recording n of instrument i really sounds at when its nominal
    // pitch sounds at nominalHz: nominalHz / TuningTable(i, n). Nothing for a cell that
    // is outside the table or holds 0 (never divide by it).
    std::optional<double> recordingFrequency(int instrument, int recording, double nominalHz) const;
    // Byte offset of recording n in the instrument's recording file: (23 - n) × length × 2.
    std::optional<std::int64_t> recordingByteOffset(int instrument, int recording) const;
};

}  // namespace zelmor
