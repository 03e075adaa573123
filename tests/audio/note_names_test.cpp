#include "audio/note_names.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <fstream>

#include "sound_fixture.h"

namespace zelmor {
namespace {

// A recording whose every 16-bit sample holds its own byte offset / 2 modulo 32,000, so
// any copied byte tells where it came from.
std::vector<std::uint8_t> numberedRecording(std::size_t bytes) {
    std::vector<std::uint8_t> r(bytes);
    for (std::size_t i = 0; i + 1 < bytes; i += 2) {
        const auto v = static_cast<std::uint16_t>((i / 2) % 32000 + 1);
        r[i] = static_cast<std::uint8_t>(v);
        r[i + 1] = static_cast<std::uint8_t>(v >> 8);
    }
    return r;
}

void writeBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// The recording byte offset a copied sample at file offset `at` came from.
std::int64_t sourceOf(const NoteNameImage& img, std::int64_t at) {
    const std::size_t i = static_cast<std::size_t>(at - 44);
    const int v = img.bytes[i] | (img.bytes[i + 1] << 8);
    return v == 0 ? -1 : 2 * (v - 1);
}

PlaybackNoteEntry note(int kind, int accidental = 0, int ticks = 32) {
    PlaybackNoteEntry e;
    e.Kind = static_cast<std::uint8_t>(kind);
    e.AccidentalKoma = static_cast<std::int16_t>(accidental);
    e.DurationTicks = static_cast<std::uint8_t>(ticks);
    e.PitchIndex = kind <= 29 ? 100 : 0;
    return e;
}

TEST(Bona, SlotOffsets) {
    const auto rec = numberedRecording(1160004);
    NoteNameImage img;
    addNoteName(img, rec, NoteNameStyle::Bona, note(8));  // class of position 1: slot 0
    EXPECT_EQ(img.o, 44 + 50000);
    EXPECT_EQ(img.bytes.size(), 40004u);
    EXPECT_EQ(sourceOf(img, 44), 0);
    const std::int64_t o = img.o;
    addNoteName(img, rec, NoteNameStyle::Bona, note(3, 4));  // slot 2, raised 4 komas
    EXPECT_EQ(sourceOf(img, o), 80000 % 64000);
    EXPECT_EQ(sourceOf(img, o + 30000), 280000 % 64000);
    EXPECT_EQ(sourceOf(img, o + 90000), 680000 % 64000);
    EXPECT_EQ(img.o, o + 180000);
    const std::int64_t o2 = img.o;
    addNoteName(img, rec, NoteNameStyle::Bona, note(5, -5));
    EXPECT_EQ(sourceOf(img, o2 + 30000), 360000 % 64000);
    EXPECT_EQ(sourceOf(img, o2 + 90000), 760000 % 64000);
    const std::int64_t o3 = img.o;
    addNoteName(img, rec, NoteNameStyle::Bona, note(6, 15));  // the natural sign: no number
    EXPECT_EQ(sourceOf(img, o3 + 30000), 1080000 % 64000);
    EXPECT_EQ(img.o, o3 + 110000);
    // Rests and timed non-notes add nothing.
    addNoteName(img, rec, NoteNameStyle::Bona, note(31, 0, 64));
    addNoteName(img, rec, NoteNameStyle::Bona, note(30, 0, 64));
    addNoteName(img, rec, NoteNameStyle::Bona, note(40, 0, 64));
    EXPECT_EQ(img.o, o3 + 110000);
}

TEST(Solfej, SyllablesOnAGridOf700SamplesPerTick) {
    const auto rec = numberedRecording(11654004);
    NoteNameImage img;
    addNoteName(img, rec, NoteNameStyle::Solfej, note(2, 0, 32));
    EXPECT_EQ(img.o, 44 + 44800);
    addNoteName(img, rec, NoteNameStyle::Solfej, note(5, 0, 128));
    // The second syllable starts 44,800 bytes on and covers the first one's last 9,204;
    // the first falls silent over the kNoteRamp samples before it instead of stopping
    // mid-sound.
    EXPECT_EQ(sourceOf(img, 44 + 44800), (4 * 400000) % 64000);
    const std::int64_t ramp = 44800 - 2 * kNoteRamp;
    EXPECT_EQ(sourceOf(img, 44 + ramp - 2), (400000 + ramp - 2) % 64000);
    for (std::int64_t i = 1; i <= kNoteRamp; ++i) {
        const std::int64_t at = 44800 - 2 * i;
        const double whole = static_cast<double>((400000 + at) % 64000 / 2 + 1);
        EXPECT_EQ(test::le16s(img.bytes, static_cast<std::size_t>(at)),
                  static_cast<std::int16_t>(std::nearbyint(whole * static_cast<double>(i) / (kNoteRamp + 1))))
            << "byte " << at;
    }
    const std::int64_t o = img.o;
    addNoteName(img, rec, NoteNameStyle::Solfej, note(31, 0, 64));
    EXPECT_EQ(img.o, o + 89600);
    // After a whole note 125,196 bytes of silence follow its syllable.
    EXPECT_EQ(img.bytes.size(), static_cast<std::size_t>(44800 + 54004));
}

class NoteNamesFileTest : public ::testing::Test, public test::SoundFixture {};

TEST_F(NoteNamesFileTest, TheHeaderCountsWhatTheFileHolds) {
    writeBytes(path("BONA.pcm"), numberedRecording(1160004));
    addNote(8, 100, 32);
    passage(1, 1, 1);
    auto c = context();
    renderNoteNames(c, NoteNameStyle::Bona, "eser");
    const auto b = test::readBytes(path("eser.dat"));
    // One plain note: 40,004 bytes of its name and the pause after it, 50,000 bytes.
    ASSERT_EQ(b.size(), 44u + 50000);
    EXPECT_EQ(test::le32(b, 40), 50000u);
    EXPECT_EQ(b[44 + 40004], 0);
    EXPECT_EQ(host.log.front(), "started");
    EXPECT_EQ(host.log[1], "stopAndClose") << "the player lets go of the file first";
    EXPECT_EQ(host.log.back(), "stopped buttons");
}

TEST_F(NoteNamesFileTest, ARecordingFarLongerThanItsSlotsIsReadOnlyAsFarAsTheyReach) {
    // A 40 GB file of which only the slots' bytes are written: reading it whole would end
    // the program for want of memory, with the piece's edits.
    struct Case {
        NoteNameStyle style;
        const char* file;
        std::size_t slotBytes;
    };
    for (const Case k : {Case{NoteNameStyle::Bona, "BONA.pcm", kBonaRecordingBytes},
                         Case{NoteNameStyle::Solfej, "SOLFEJ.pcm", kSolfejRecordingBytes}}) {
        SCOPED_TRACE(k.file);
        if (k.style == NoteNameStyle::Bona) {
            addNote(8, 100, 32);
            addNote(12, 100, 16);
            passage(1, 1, 2);
        }
        auto c = context();
        writeBytes(path(k.file), numberedRecording(k.slotBytes));
        renderNoteNames(c, k.style, "eser");
        const auto exact = test::readBytes(path("eser.dat"));
        ASSERT_GT(exact.size(), 44u);

        // The same bytes, then a hole out to 40 GB.
        ASSERT_EQ(::truncate(path(k.file).c_str(), 40ll << 30), 0);
        renderNoteNames(c, k.style, "eser");
        EXPECT_TRUE(dialogs.shown.empty()) << dialogs.shown.front().text;
        EXPECT_EQ(test::readBytes(path("eser.dat")), exact)
            << "the same names as from a file of the slots' length";
    }
}

TEST_F(NoteNamesFileTest, MissingRecordingAndNothingTicked) {
    auto c = context();
    renderNoteNames(c, NoteNameStyle::Solfej, "eser");
    test::writeSamples(path("SOLFEJ.pcm"), {1});
    renderNoteNames(c, NoteNameStyle::Solfej, "eser");
    ASSERT_EQ(dialogs.shown.size(), 2u);
    EXPECT_EQ(dialogs.shown[0].text, "SOLFEJ  dosyası bulunamadı. Solfej yapılamaz.");
    EXPECT_EQ(dialogs.shown[1].text, "Pasaj kutularından en az birini işaretleyin");
    EXPECT_TRUE(host.log.empty());
}

}  // namespace
}  // namespace zelmor
