#include "audio/warning_tone.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "tests/support/recording_audio_output.h"
#include "tests/support/stepping_clock.h"

namespace zelmor {
namespace {

// The standard 44-byte header of a 44,100 Hz 16-bit stereo PCM file, written out byte by
// byte, for 5,000 frames: RIFF size 20,036, data size 20,000.
const std::vector<std::uint8_t> kHeader5000 = {
    'R',  'I',  'F',  'F',  0x44, 0x4E, 0x00, 0x00,                          // 20036
    'W',  'A',  'V',  'E',  'f',  'm',  't',  ' ',  0x10, 0x00, 0x00, 0x00,  // fmt size 16
    0x01, 0x00, 0x02, 0x00,                                                  // PCM, 2 channels
    0x44, 0xAC, 0x00, 0x00,                                                  // 44100
    0x10, 0xB1, 0x02, 0x00,                                                  // 176400
    0x04, 0x00, 0x10, 0x00,                                                  // 4 bytes a frame, 16 bits
    'd',  'a',  't',  'a',  0x20, 0x4E, 0x00, 0x00,                          // 20000
};

std::uint64_t fnv1a(const std::vector<std::uint8_t>& bytes) {
    std::uint64_t h = 0xcbf29ce484222325ULL;
    for (std::uint8_t b : bytes) h = (h ^ b) * 0x100000001b3ULL;
    return h;
}

struct Frame {
    std::int16_t left, right;
};
Frame frameAt(const std::vector<std::uint8_t>& wav, int frame) {
    const std::size_t p = 44 + 4 * static_cast<std::size_t>(frame);
    return {static_cast<std::int16_t>(wav[p] | (wav[p + 1] << 8)),
            static_cast<std::int16_t>(wav[p + 2] | (wav[p + 3] << 8))};
}

TEST(TwoToneBeep, WarningToneIsA20044ByteWavWithTheStandardHeader) {
    const std::vector<std::uint8_t> wav = buildTwoToneWav(110, 220, 5000);
    ASSERT_EQ(wav.size(), 20044u);
    EXPECT_EQ(std::vector<std::uint8_t>(wav.begin(), wav.begin() + 44), kHeader5000);
}

// Frames worked out apart from our code (a small script with the same formula: phase from
// word 12, right = round(sin³(kω1)·a), left = round(cos³(kω2)·a), a falling by 32000/n).
TEST(TwoToneBeep, SamplesFollowTheCubedSineAndCosine) {
    const std::vector<std::uint8_t> wav = buildTwoToneWav(110, 220, 5000);
    struct Case {
        int frame;
        std::int16_t left, right;
    };
    for (const Case& c : {Case{0, 25747, 209}, Case{1, 24761, 265}, Case{2, 23729, 330},
                          Case{2499, -15350, 15840}, Case{4999, 6, 0}}) {
        const Frame f = frameAt(wav, c.frame);
        EXPECT_EQ(f.left, c.left) << "frame " << c.frame;
        EXPECT_EQ(f.right, c.right) << "frame " << c.frame;
    }
    EXPECT_EQ(fnv1a(wav), 0x5986bfeb3e2eed2eULL);
}

TEST(TwoToneBeep, OtherCallersTones) {
    const std::vector<std::uint8_t> store = buildTwoToneWav(880, 1320, 3000);
    ASSERT_EQ(store.size(), 12044u);
    EXPECT_EQ(fnv1a(store), 0x53de061cd8c8a3feULL);
    EXPECT_EQ(frameAt(store, 0).left, -8134);
    EXPECT_EQ(frameAt(store, 0).right, 31790);
    // A note entered with the mouse: both tones at the note's frequency.
    const std::vector<std::uint8_t> note = buildTwoToneWav(440, 440, 3000);
    EXPECT_EQ(fnv1a(note), 0x83ab86a8fb3601b1ULL);
    EXPECT_EQ(frameAt(note, 100).left, 12525);
    EXPECT_EQ(frameAt(note, 100).right, 9422);
}

TEST(TwoToneBeep, WordsHoldTheHeaderTextAndTheSizes) {
    const std::vector<std::uint32_t> w = buildTwoToneWords(110, 220, 5000);
    ASSERT_EQ(w.size(), 5011u);
    const std::uint32_t expected[11] = {0x46464952, 20036,  0x45564157, 0x20746D66, 16,   0x00020001,
                                        44100,      176400, 0x00100004, 0x61746164, 20000};
    for (int i = 0; i < 11; ++i) EXPECT_EQ(w[i], expected[i]) << "word " << i + 1;
    // Word 12, the first frame: low half left, high half right.
    EXPECT_EQ(w[11], (std::uint32_t{209} << 16) | 25747u);
}

TEST(TwoToneBeep, FrameCountsOutsideTheRangeAreBounded) {
    const std::vector<std::uint8_t> empty = buildTwoToneWav(110, 220, 0);
    ASSERT_EQ(empty.size(), 44u);
    EXPECT_EQ(empty[4], 36);  // RIFF size 36
    EXPECT_EQ(empty[40], 0);  // no data
    EXPECT_EQ(buildTwoToneWav(110, 220, -5).size(), 44u);
    EXPECT_EQ(buildTwoToneWords(110, 220, 1).size(), 12u);
}

TEST(TwoToneBeep, PlaysTheBuiltImageOnce) {
    RecordingAudioOutput out;
    PlayTwoToneBeep(out, 110, 220, 5000);
    ASSERT_EQ(out.played.size(), 1u);
    EXPECT_EQ(out.played[0], buildTwoToneWav(110, 220, 5000));
}

// Without a sound device the tone still holds the program for its length, by the silent
// device's clock: 5,000 frames at 44,100 Hz, 113.4 ms, to the block or two of 10 ms its
// last silence goes in.
TEST(TwoToneBeep, SilentDeviceTakesAsLongAsTheTone) {
    auto clock = std::make_shared<SteppingClock>();
    auto out = createSilentAudioOutput(clock);
    PlayTwoToneBeep(*out, 110, 220, 5000);
    EXPECT_GE(clock->elapsed().count(), 5000 * 1000.0 / 44100);
    EXPECT_LE(clock->elapsed().count(), 5000 * 1000.0 / 44100 + 20);
}

}  // namespace
}  // namespace zelmor
