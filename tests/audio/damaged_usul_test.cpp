// A damaged usul table under an accelerating passage: a beat whose second length is far
// longer than its first is timed as the rhythm voice counted it, so its strokes keep
// sounding on the passage's grid to its end.

#include <gtest/gtest.h>

#include "audio/passage_render.h"
#include "tests/audio/sound_fixture.h"

namespace zelmor {
namespace {

class DamagedUsul : public ::testing::Test, public test::SoundFixture {};

TEST_F(DamagedUsul, ABeatOfLengthsOneAndTwoHundredSoundsEveryTwoTicksOfAnAcceleratingPassage) {
    // Every percussion sample loud, so each stroke shows where it starts.
    test::writeSamples(path("RITIM.pcm"), std::vector<std::int16_t>(kRhythmRecordingBytes / 2, 8000));
    // Record 1: one beat, first length 1, second length 200, variant 1.
    std::vector<char> table(1684, 0);
    table[0] = 1;
    table[1] = static_cast<char>(200);
    table[2] = 1;
    std::ofstream(path("usuller.usl"), std::ios::binary).write(table.data(), std::ssize(table));

    // Sixteen ticks of rests from tempo 40 to 240, rhythm only.
    const int first = addNote(31, 0, 8);
    const int last = addNote(31, 0, 8);
    PassageRecord& p = passage(1, first, last, "SZYOK");
    p.TempoIn = 40;
    p.TempoOut = 240;
    p.Rhythm.assign("TEFOO");
    p.UsulNumber = 1;
    p.RhythmVolume = 100;

    SoundRenderer r(context());
    ASSERT_TRUE(r.RenderSelectedPassagesToWav("eser"));
    const std::vector<std::int16_t> sound = test::wavSamples(path("eser.dat"));
    ASSERT_EQ(std::ssize(sound), r.RenderedSampleCount);
    ASSERT_LT(r.grid.SamplesPerTickStep, 0.0f);  // the ticks shorten
    // A stroke at every even tick: the beat lasts the two ticks it was counted for.
    for (int tick = 0; tick < 16; tick += 2) {
        SCOPED_TRACE(tick);
        const std::int64_t at = r.grid.position(tick);  // 1-based
        ASSERT_GE(at, 1);
        ASSERT_LE(at, std::ssize(sound));
        EXPECT_NE(sound[static_cast<std::size_t>(at - 1)], 0);
    }
    // The last stroke starts near the end of the passage, not past it.
    EXPECT_GT(r.grid.position(14), std::ssize(sound) * 3 / 4);
}

TEST_F(DamagedUsul, TheUserIsToldOnceWhichUsulWasMendedAndHow) {
    test::writeSamples(path("RITIM.pcm"), std::vector<std::int16_t>(kRhythmRecordingBytes / 2, 8000));
    // Record 1 "Bozuk": a beat of lengths 2 and 90; record 2 "Sofyan": sound.
    std::vector<char> table(2 * 1684, 0);
    table[0] = 2;
    table[1] = 90;
    table[1684] = 8;
    const std::string names[] = {"Bozuk", "Sofyan"};
    for (int r = 0; r < 2; ++r) std::copy(names[r].begin(), names[r].end(), table.begin() + 1684 * r + 1622);
    std::ofstream(path("usuller.usl"), std::ios::binary).write(table.data(), std::ssize(table));

    // Three passages: two on the damaged usul, one on the sound one.
    for (int p = 1; p <= 3; ++p) {
        const int note = addNote(31, 0, 16);
        PassageRecord& rec = passage(p, note, note, "SZYOK");
        rec.Rhythm.assign("KUDUM");
        rec.UsulNumber = static_cast<std::uint8_t>(p == 3 ? 2 : 1);
    }
    const std::string told =
        "usuller.usl dosyasında bozuk usul kaydı: 1 (Bozuk). İkinci süresi birinci süresinden uzun olan "
        "vuruşlar birinci süreleriyle çalınacak; dosya değiştirilmedi.";
    SoundRenderer r(context());
    for (int rendering = 1; rendering <= 2; ++rendering) {
        SCOPED_TRACE(rendering);
        dialogs.shown.clear();
        ASSERT_TRUE(r.RenderSelectedPassagesToWav("eser"));
        ASSERT_EQ(dialogs.shown.size(), 1u);
        EXPECT_EQ(dialogs.shown[0].text, told);
    }
}

}  // namespace
}  // namespace zelmor
