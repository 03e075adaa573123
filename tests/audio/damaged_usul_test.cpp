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
    ASSERT_TRUE(r.RenderSelectedPassagesToWav("eser"));
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].text, told);
    // Told once for the piece opened, not again at its next rendering.
    ASSERT_TRUE(r.RenderSelectedPassagesToWav("eser"));
    EXPECT_EQ(dialogs.shown.size(), 1u);
}

// A table of seven records, the last "Düyek" with the first `beats` of its five beats,
// cut at `bytes`.
void writeTable(const std::string& path, int beats, std::size_t bytes) {
    std::vector<char> table(7 * 1684, 0);
    for (int r = 0; r < 6; ++r) table[1684 * r] = 8;
    char* duyek = table.data() + 6 * 1684;
    const int kBeats[][3] = {{8, 0, 1}, {4, 0, 2}, {4, 0, 1}, {8, 0, 2}, {8, 0, 1}};
    for (int b = 0; b < beats; ++b)
        for (int f = 0; f < 3; ++f) duyek[9 * b + f] = static_cast<char>(kBeats[b][f]);
    duyek[1620] = 8;
    duyek[1621] = 8;
    const std::string name = "D\xFCyek";
    std::copy(name.begin(), name.end(), duyek + 1622);
    std::ofstream(path, std::ios::binary).write(table.data(), static_cast<std::streamsize>(bytes));
}

// A passage of 64 ticks of rests played only by the rhythm on usul 7; what it sounds
// like, and what the user was told.
struct UsulRendering : test::SoundFixture {
    std::vector<std::int16_t> render(std::size_t tableBytes, int beats = 5) {
        std::vector<std::int16_t> strokes(kRhythmRecordingBytes / 2);
        for (std::size_t i = 0; i < strokes.size(); ++i)
            strokes[i] = static_cast<std::int16_t>(static_cast<int>((i * 37) % 2000) - 1000);
        test::writeSamples(path("RITIM.pcm"), strokes);
        writeTable(path("usuller.usl"), beats, tableBytes);
        const int first = addNote(31, 0, 32);
        const int last = addNote(31, 0, 32);
        PassageRecord& p = passage(1, first, last, "SZYOK");
        p.Rhythm.assign("KUDUM");
        p.UsulNumber = 7;
        p.RhythmVolume = 100;
        SoundRenderer r(context());
        EXPECT_TRUE(r.RenderSelectedPassagesToWav("eser"));
        return test::wavSamples(path("eser.dat"));
    }
    std::vector<std::string> told() const {
        std::vector<std::string> t;
        for (const auto& s : dialogs.shown) t.push_back(s.text);
        return t;
    }
};

TEST(ShortUsulTable, AnUsulTheTableEndsInsideOrBeforeIsToldOfAndSoundsAsFarAsTheFileHoldsIt) {
    constexpr std::size_t kRecord7 = 6 * 1684;
    const std::string cutNotice =
        ". Dosya bu kaydın ortasında bitiyor; kaydın eksik kısmı boş sayılacak, dosya "
        "değiştirilmedi.";
    const std::string absent =
        "usuller.usl dosyasında olmayan usul kaydı: 7. Dosya bu kayda varmadan bitiyor; bu usulün vuruşları "
        "çalınmayacak, dosya değiştirilmedi.";
    UsulRendering whole, twoBeats;
    const auto wholeSound = whole.render(7 * 1684);
    EXPECT_TRUE(whole.told().empty());
    // What the first two beats alone sound like, from a whole table that holds only them.
    const auto twoBeatSound = twoBeats.render(7 * 1684, 2);
    EXPECT_TRUE(twoBeats.told().empty());
    ASSERT_EQ(wholeSound.size(), twoBeatSound.size());
    ASSERT_NE(wholeSound, twoBeatSound) << "the five beats and the two differ where the user hears them";

    const std::vector<std::int16_t> silence(wholeSound.size(), 0);
    const struct {
        const char* name;
        std::size_t bytes;
        std::string notice;
        const std::vector<std::int16_t>& sound;
    } cases[] = {
        {"cut inside the name", kRecord7 + 1622 + 3,
         "usuller.usl dosyasında yarım kalan usul kaydı: 7 (Düy)" + cutNotice, wholeSound},
        {"cut after the second beat", kRecord7 + 18,
         "usuller.usl dosyasında yarım kalan usul kaydı: 7 (adı okunamadı)" + cutNotice, twoBeatSound},
        {"cut where record 7 begins", kRecord7, absent, silence},
        {"cut inside record 4", 3 * 1684 + 100, absent, silence},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        UsulRendering t;
        EXPECT_EQ(t.render(c.bytes), c.sound);
        EXPECT_EQ(t.told(), std::vector<std::string>{c.notice});
    }
}

}  // namespace
}  // namespace zelmor
