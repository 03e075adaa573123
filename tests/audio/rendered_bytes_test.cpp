// Rendered files pinned byte for byte: long passages with a tempo slide, tremolo, bowed
// and plucked voices mixed by weight, notes ringing on across many seconds and the
// rhythm crossfaded over them, so that a change in how the work is divided (or in the
// order of the arithmetic) shows up as a different file.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>

#include "perform/usul_table.h"
#include "sound_fixture.h"

namespace zelmor {
namespace {

std::uint64_t fnv1a(const std::vector<std::uint8_t>& bytes) {
    std::uint64_t h = 1469598103934665603ull;
    for (std::uint8_t b : bytes) {
        h ^= b;
        h *= 1099511628211ull;
    }
    return h;
}

// RITIM.pcm with every stroke loud to its last sample, and an usul table whose record 1
// has beats of assorted lengths, some with both strokes.
void writeRhythm(const std::string& folder) {
    std::vector<std::int16_t> s(kRhythmRecordingBytes / 2);
    std::uint32_t seed = 99;
    for (std::size_t i = 0; i < s.size(); ++i) {
        seed = seed * 1664525u + 1013904223u;
        s[i] = static_cast<std::int16_t>(static_cast<int>(seed >> 17) - 16384);
    }
    test::writeSamples(folder + "/RITIM.pcm", s);
    std::vector<std::uint8_t> record(kUsulRecordBytes, 0);
    const std::uint8_t beats[][3] = {{8, 0, 1}, {4, 0, 2}, {4, 4, 3}, {0, 8, 0}, {16, 0, 1}, {8, 8, 2}};
    for (std::size_t b = 0; b < std::size(beats); ++b)
        for (std::size_t f = 0; f < 3; ++f) record[9 * b + f] = beats[b][f];
    std::FILE* f = std::fopen((folder + "/usuller.usl").c_str(), "wb");
    std::fwrite(record.data(), 1, record.size(), f);
    std::fclose(f);
}

class RenderedBytes : public ::testing::Test, public test::SoundFixture {
  protected:
    void SetUp() override {
        test::writeRecording(path("KANUN.pcm"), tables.SampleLengths[1], 1);
        test::writeRecording(path("KEMAN.pcm"), tables.SampleLengths[5], 2);
        writeRhythm(folder());
    }
    // A melody of `count` notes, rests and tremolos among them, up to 255 ticks long.
    void melody(int count, std::uint32_t seed) {
        for (int i = 0; i < count; ++i) {
            seed = seed * 1103515245u + 12345u;
            const int ticks = 8 + static_cast<int>((seed >> 16) % 248);
            const bool rest = (seed >> 8) % 9 == 0;
            const int kind = 8 + static_cast<int>((seed >> 12) % 10);
            const int idx = addNote(rest ? 31 : kind, rest ? 0 : pitch.pitchIndex(kind, 0), ticks);
            PlaybackNoteEntry& e = plan.PlaybackNoteList[static_cast<std::size_t>(idx)];
            e.Tremolo = (seed >> 20) % 3 == 0 ? 1 : 0;
            e.Direction = (seed >> 4) % 2 ? 1 : -1;
        }
    }
    std::uint64_t render() {
        SoundRenderer r(context());
        r.But_SazKaydet_Click("eser");
        EXPECT_TRUE(dialogs.shown.empty()) << dialogs.shown.front().text;
        return fnv1a(test::readBytes(path("eser.dat")));
    }
};

struct PinCase {
    const char* what;
    int tempoIn, tempoOut, unitNote;
    const char* voices[4];
    int rhythmVolume;
    const char* rhythm;
    std::uint64_t hash;
};

TEST_F(RenderedBytes, PassagesRenderToTheSameBytes) {
    const PinCase cases[] = {
        {"slow slide up, plucked tremolo and bowed",
         40,
         160,
         4,
         {"KANUN", "KEMAN", "SINUS", "SZYOK"},
         35,
         "TEFOO",
         0x360037ee7bd8c708ull},
        {"fast slide down, one voice",
         200,
         45,
         8,
         {"KANUN", "SZYOK", "SZYOK", "SZYOK"},
         0,
         "RTYOK",
         0xf33e8ad51ecb3b92ull},
        {"even tempo, low strokes over three voices",
         72,
         72,
         4,
         {"SINUS", "KANUN", "SZYOK", "KEMAN"},
         60,
         "BENDR",
         0x69a661ca19f12150ull},
        {"rhythm alone",
         90,
         130,
         4,
         {"SZYOK", "SZYOK", "SZYOK", "SZYOK"},
         100,
         "KUDUM",
         0xaaffa080e4910d8eull},
    };
    for (const PinCase& c : cases) {
        plan.PlaybackNoteList.resize(1);
        melody(60, 7);
        PassageRecord& p = passage(1, 1, plan.upper(), c.voices[0]);
        p.TempoIn = static_cast<std::uint8_t>(c.tempoIn);
        p.TempoOut = static_cast<std::uint8_t>(c.tempoOut);
        p.UnitNote = static_cast<std::uint8_t>(c.unitNote);
        for (int v = 0; v < 4; ++v) p.Voice[static_cast<std::size_t>(v)].assign(c.voices[v]);
        p.Volume = {50, 20, 30, 40};
        p.Transpose = {0, 9, 22, 53};
        p.Rhythm.assign(c.rhythm);
        p.UsulNumber = 1;
        p.RhythmVolume = static_cast<std::uint8_t>(c.rhythmVolume);
        score.Header.PassageGenus[0] = GenusChoice{3, 12, {}};
        bank.close();
        std::remove(bank.path().c_str());
        tables.build();
        const std::uint64_t h = render();
        EXPECT_EQ(h, c.hash) << c.what << ": 0x" << std::hex << h;
    }
}

TEST_F(RenderedBytes, TwoPassagesInOneFile) {
    melody(40, 3);
    const int middle = plan.upper();
    melody(30, 5);
    PassageRecord& a = passage(1, 1, middle, "KANUN");
    a.TempoIn = 50;
    a.TempoOut = 110;
    a.Rhythm.assign("TEFOO");
    a.UsulNumber = 1;
    PassageRecord& b = passage(2, middle + 1, plan.upper(), "KEMAN");
    b.Voice[1].assign("KANUN");
    b.TempoIn = 140;
    b.TempoOut = 60;
    EXPECT_EQ(render(), 0x25abc46b99fe28cdull) << std::hex;
}

}  // namespace
}  // namespace zelmor
