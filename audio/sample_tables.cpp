/*
 * Fills AudioTables at start-up from constant data and answers lookups from them. A list of koma
 * pitch ranges maps a pitch to one of recordings 2..23 and its nominal pitch. A stroke list places
 * each percussion set's two kinds in RITIM.pcm. A grid of integer tuning steps becomes
 * per-instrument factors of 2^(k/265). Until build() has run every tuning cell is 0, so
 * hasRecordings is false and recordingFrequency gives nothing.
 */
#include "audio/sample_tables.h"

#include <cmath>
#include <string>

namespace zelmor {

namespace {

// Koma pitch ranges served by recordings 2..23: the last pitch of each range and the
// recording's nominal pitch.
struct RecordingRange {
    int lastPitch;
    int nominalPitch;
};
// Ranges ascend with no gaps: a pitch belongs to the first entry whose lastPitch is not below it,
// and entry r serves recording r + 2. For example, pitch 30 passes 22 and 29 and stops at 35,
// which gives recording 4 with nominal pitch 31.
constexpr std::array<RecordingRange, 22> kRecordingRanges = {{
    {22, 18},   {29, 27},   {35, 31},   {44, 40},   {51, 49},   {57, 53},   {66, 62},   {75, 71},
    {82, 80},   {88, 84},   {97, 93},   {104, 102}, {110, 106}, {119, 115}, {128, 124}, {135, 133},
    {141, 137}, {150, 146}, {157, 155}, {163, 159}, {172, 168}, {185, 177},
}};

// Percussion strokes: length in samples and the 1-based byte positions of variants 1, 2, 3
// (variant 0 plays variant 3's stroke), by set and kind.
struct Stroke {
    int set;
    int kind;
    std::int32_t length;
    std::array<std::int32_t, 3> positions;
};
// Positions are 1-based byte positions, and RhythmFileStrokes subtracts 1 before it reads. All
// four variants of one kind and set share one length.
constexpr std::array<Stroke, 6> kStrokes = {{
    {1, 1, 18433, {1, 36867, 73733}},
    {1, 2, 9217, {110599, 129033, 147467}},
    {2, 1, 50671, {165901, 267243, 368585}},
    {2, 2, 41455, {469927, 552837, 635747}},
    {3, 1, 46081, {718657, 810819, 902981}},
    {3, 2, 13825, {995143, 1022793, 1050443}},
}};

// Tuning in fifths of a koma for recordings 2..23; columns are instruments 1..7, 11, 12.
constexpr std::array<int, 9> kTunedInstruments = {1, 2, 3, 4, 5, 6, 7, 11, 12};
// They are the instruments 1..12 with recordings.
static_assert([] {
    for (int i = 1; i < kInstrumentCount; ++i) {
        bool tuned = false;
        for (int t : kTunedInstruments) tuned = tuned || t == i;
        if (tuned != (kInstruments[static_cast<std::size_t>(i)].recordingLength > 0)) return false;
    }
    return true;
}());
// Row n - 2 serves recording n, and column c serves instrument kTunedInstruments[c]. build() turns
// each entry k into 2^(k/265), so 0 leaves a recording unchanged and 4 gives about 1.0105.
constexpr int kTuningFifths[22][9] = {
    {0, 4, 0, 0, 3, 1, -3, 0, 0},               // 2
    {-21, -22, 0, 0, -15, -17, -23, -21, 0},    // 3
    {1, 2, 0, 0, 2, 1, -1, 0, 0},               // 4
    {2, 2, 4, 0, 1, 2, 1, 0, 0},                // 5
    {0, 5, 4, 6, -1, 2, -2, 0, 0},              // 6
    {1, 1, 5, -17, 0, 1, 0, 1, 0},              // 7
    {2, 0, 3, 3, 3, 3, 1, 0, 0},                // 8
    {2, 4, 3, 0, 0, 1, 3, 1, 0},                // 9
    {-19, -16, -14, 6, -19, -21, -23, -19, 0},  // 10
    {3, 1, 3, 3, -3, 3, 0, 0, 0},               // 11
    {1, 3, 4, 2, 2, 2, 0, 0, 0},                // 12
    {2, 10, 4, -1, -4, 2, 3, -3, 0},            // 13
    {2, 4, 4, -17, -2, 4, 0, 2, 0},             // 14
    {2, 5, 3, -1, -2, 2, 3, 0, 0},              // 15
    {2, 10, 3, 0, 2, 6, 5, 0, 0},               // 16
    {-20, -17, -18, 0, -20, -20, -16, -25, 0},  // 17
    {2, 5, 1, -4, 0, 2, 2, -2, 0},              // 18
    {3, 9, 2, 6, -5, 5, 2, 1, 0},               // 19
    {2, 11, 4, 0, -1, 4, 4, 0, 0},              // 20
    {2, 6, 2, 0, 0, 1, 3, 0, 0},                // 21
    {3, 9, 2, 0, 0, 4, 3, 5, 0},                // 22
    {2, 11, 2, 0, 0, 3, 3, 0, 0},               // 23
};

}  // namespace

std::string_view instrumentCode(int index) {
    if (index < 0 || index >= kInstrumentCount) return {};
    return kInstruments[static_cast<std::size_t>(index)].code;
}

// The last range ends at 185, so once the 10..185 check has passed the loop always returns; the
// trailing return is only a guard.
int PitchToSampleNo(int pitch) {
    if (pitch < 10 || pitch > 185) return 0;
    for (std::size_t r = 0; r < kRecordingRanges.size(); ++r) {
        if (pitch <= kRecordingRanges[r].lastPitch) return static_cast<int>(r) + 2;
    }
    return 0;
}

int PitchToSamplePitch(int pitch) {
    const int n = PitchToSampleNo(pitch);
    return n == 0 ? 0 : kRecordingRanges[n - 2].nominalPitch;
}

// The whole code must match exactly, including case. Any other code gives 0, and RhythmVoice then
// mixes no rhythm.
int percussionSet(std::string_view rhythmCode) {
    if (rhythmCode == "TEFOO") return 1;
    if (rhythmCode == "BENDR") return 2;
    if (rhythmCode == "KUDUM") return 3;
    return 0;
}

void AudioTables::build() {
    // The note bank starts empty in every run: nothing cached earlier is reused.
    NoteBankOffsets.fill(0);
    NoteBankLengths.fill(0);

    SampleLengths.fill(0);
    for (int i = 0; i < kInstrumentCount; ++i)
        SampleLengths[static_cast<std::size_t>(i)] =
            kInstruments[static_cast<std::size_t>(i)].recordingLength;

    // Each stroke entry is written for all four variants of its kind and set. Variant v in 1..3
    // reads positions[v - 1].
    PercussionLengths.fill(0);
    PercussionOffsets.fill(0);
    for (const Stroke& s : kStrokes) {
        for (int variant = 0; variant <= 3; ++variant) {
            PercussionLengths(s.kind, variant, s.set) = s.length;
            PercussionOffsets(s.kind, variant, s.set) = s.positions[variant == 0 ? 2 : variant - 1];
        }
    }

    // Rows 8, 9 and 10 are never tuned and stay 0.0; recordings 1 and 24..29 hold 1.
    TuningTable.fill(0.0f);
    for (int c = 0; c < static_cast<int>(kTunedInstruments.size()); ++c) {
        const int instrument = kTunedInstruments[c];
        // Recordings 1..29 are all set; those outside 2..23 take k = 0 and so a factor of 1. This
        // nonzero cell for recording 2 is what hasRecordings tests.
        for (int n = 1; n <= 29; ++n) {
            const int k = (n >= 2 && n <= 23) ? kTuningFifths[n - 2][c] : 0;
            TuningTable(instrument, n) = static_cast<float>(std::pow(2.0, k / 265.0));
        }
    }
    built = true;
}

bool AudioTables::hasRecordings(int instrument) const {
    if (instrument < 1 || instrument > 12) return false;
    // Both a recording length and a nonzero tuning cell are required, so an instrument whose row
    // build() never fills is refused even if it has a length.
    return SampleLengths[instrument] > 0 && TuningTable(instrument, 2) != 0.0f;
}

std::optional<double> AudioTables::recordingFrequency(int instrument, int recording, double nominalHz) const {
    if (!TuningArray::inBounds(instrument, recording)) return std::nullopt;
    const float factor = TuningTable(instrument, recording);
    // The negated test rejects NaN as well as 0 and negative factors, so the division below never
    // sees them.
    if (!(factor > 0.0f)) return std::nullopt;
    return nominalHz / factor;
}

std::optional<std::int64_t> AudioTables::recordingByteOffset(int instrument, int recording) const {
    // Only recordings 2..23 lie in a recording file. Recording 23 starts at byte 0, and each lower
    // number lies one length of 16-bit samples further on. For example, length 1000 and recording
    // 20 give (23 - 20) × 1000 × 2 = 6000. The product is 64-bit because length is widened first.
    if (instrument < 0 || instrument > 16 || recording < 2 || recording > 23) return std::nullopt;
    const std::int64_t length = SampleLengths[instrument];
    if (length <= 0) return std::nullopt;
    return (23 - recording) * length * 2;
}

}  // namespace zelmor
