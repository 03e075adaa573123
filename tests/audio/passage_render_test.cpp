#include "audio/passage_render.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>

#include "audio/note_names.h"
#include "perform/passage_time.h"
#include "sound_fixture.h"

namespace zelmor {
namespace {

class PassageRenderTest : public ::testing::Test, public test::SoundFixture {
  protected:
    std::vector<std::uint8_t> rendered() { return test::readBytes(path("eser.dat")); }
    std::vector<std::string> texts() const {
        std::vector<std::string> t;
        for (const auto& s : dialogs.shown) t.push_back(s.text);
        return t;
    }
};

TEST_F(PassageRenderTest, TwoPassagesFollowEachOtherInOneFile) {
    addNote(10, 93, 32);
    addNote(11, 102, 32);
    passage(1, 1, 1);
    passage(2, 2, 2);
    SoundRenderer r(context());
    r.But_SazKaydet_Click("eser");
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_EQ(audioTempPath, path("eser.dat"));
    const auto b = rendered();
    // Each passage: 32 ticks of 1033.59375 samples = 33075 samples.
    ASSERT_EQ(b.size(), 44u + 4 * 33075);
    EXPECT_EQ(test::le32(b, 40), 4u * 33075);
    EXPECT_EQ(test::le32(b, 4), 4u * 33075 + 36);
    EXPECT_EQ(r.RenderedSampleCount, 2 * 33075);
    const auto s = test::wavSamples(path("eser.dat"));
    // The second passage starts with its own note's fade-in from silence.
    EXPECT_EQ(s[33075], 0);
    EXPECT_NE(s[33075 + 200], 0);
    const std::vector<std::string> expectedLog = {"started",  "row 1 P1",       "events", "row 2 P2",
                                                  "events",   "stopAndClose",   "done 1", "done 2",
                                                  "finished", "stopped buttons"};
    EXPECT_EQ(host.log, expectedLog);
}

TEST_F(PassageRenderTest, OverlappingPassagesEachSoundAsTheyDoAlone) {
    // A section and a copy of most of it with another çeşni, transposition and
    // instruments: ticked together, each renders exactly what it renders alone.
    test::writeRecording(path("KANUN.pcm"), tables.SampleLengths[1], 1);
    test::writeRecording(path("KEMAN.pcm"), tables.SampleLengths[5], 2);
    for (int i = 0; i < 12; ++i) {
        const int kind = 10 + i % 6;
        const int k = addNote(kind, pitch.pitchIndex(kind, 0), 16 + 8 * (i % 3));
        plan.PlaybackNoteList[static_cast<std::size_t>(k)].Direction = i % 2 ? 1 : -1;
    }
    PassageRecord& a = passage(1, 1, 12, "KANUN");
    a.Voice[1].assign("SINUS");
    a.Transpose = {0, 9, 0, 0};
    score.Header.PassageGenus[0] = GenusChoice{0, 12, {}};
    PassageRecord& b = passage(2, 4, 12, "KEMAN");
    b.Voice[2].assign("KANUN");
    b.Transpose = {22, 0, 31, 0};
    b.TempoIn = 60;
    b.TempoOut = 120;
    score.Header.PassageGenus[1] = GenusChoice{5, 14, {}};
    const auto before = plan.PlaybackNoteList;
    auto renderTicked = [&](bool first, bool second) {
        plan.PasajListesi.items[0].ticked = first;
        plan.PasajListesi.items[1].ticked = second;
        SoundRenderer r(context());
        r.But_SazKaydet_Click("eser");
        return test::wavSamples(path("eser.dat"));
    };
    const auto both = renderTicked(true, true);
    const auto firstAlone = renderTicked(true, false);
    const auto secondAlone = renderTicked(false, true);
    EXPECT_TRUE(dialogs.shown.empty());
    ASSERT_GT(firstAlone.size(), 0u);
    ASSERT_GT(secondAlone.size(), 0u);
    ASSERT_EQ(both.size(), firstAlone.size() + secondAlone.size());
    EXPECT_TRUE(std::equal(firstAlone.begin(), firstAlone.end(), both.begin()));
    EXPECT_TRUE(std::equal(secondAlone.begin(), secondAlone.end(), both.begin() + firstAlone.size()));
    // The second passage is heard to its end, not silenced by the first's notes.
    const std::size_t tail = secondAlone.size() - secondAlone.size() / 8;
    EXPECT_GT(*std::max_element(both.begin() + firstAlone.size() + tail, both.end()), 1000);
    // Rendered in the other order (a fresh bank), the same holds.
    bank.close();
    std::filesystem::remove(bank.path());
    tables.build();
    const auto secondFresh = renderTicked(false, true);
    EXPECT_EQ(secondFresh, secondAlone);
    // Nothing of the passages' settings is left in the shared playback list.
    for (std::size_t k = 1; k < before.size(); ++k) {
        EXPECT_EQ(plan.PlaybackNoteList[k].PitchIndex, before[k].PitchIndex) << k;
        EXPECT_EQ(plan.PlaybackNoteList[k].KomaVariant, before[k].KomaVariant) << k;
        EXPECT_EQ(plan.PlaybackNoteList[k].VoicePitch, before[k].VoicePitch) << k;
    }
}

TEST_F(PassageRenderTest, MessagesForNothingToRender) {
    SoundRenderer r(context());
    r.But_SazKaydet_Click("eser");
    addNote(10, 93, 32);
    PassageRecord& p = passage(1, 1, 1);
    p.Voice[0].assign("SZYOK");
    r.But_SazKaydet_Click("eser");
    p.Rhythm.assign("TEFOO");
    p.UsulNumber = 0;
    r.But_SazKaydet_Click("eser");
    const std::vector<std::string> expected = {"Pasaj kutularından en az birini işaretleyin",
                                               "Bu bölümde hiçbir saz seçilmemiş",
                                               "Icra edilecek bölüm bulunamadı",
                                               "Usul numarası verilmemiş.",
                                               "Bu bölümde hiçbir saz seçilmemiş",
                                               "Icra edilecek bölüm bulunamadı"};
    EXPECT_EQ(texts(), expected);
    EXPECT_FALSE(std::filesystem::exists(path("eser.dat")));
    EXPECT_EQ(std::count(host.log.begin(), host.log.end(), "press stop"), 2);
}

TEST_F(PassageRenderTest, ChannelsOfTheVoices) {
    // Voice 1 on channel 1: the channel-2 note is skipped without leaving a gap; the
    // passage is measured on channels 0 and 1 only.
    addNote(10, 93, 32, 0);
    addNote(11, 102, 64, 2);
    addNote(12, 106, 32, 1);
    PassageRecord& p = passage(1, 1, 3);
    p.Channels = 1;
    SoundRenderer r(context());
    EXPECT_EQ(measurePassage(plan, p), 64);
    r.But_SazKaydet_Click("eser");
    const auto s = test::wavSamples(path("eser.dat"));
    ASSERT_EQ(s.size(), 66150u);
    // The channel-1 note starts right at tick 32, with the sine's fade-in from 0.
    EXPECT_EQ(s[33075], 0);
    EXPECT_NE(s[33075 + 300], 0);
}

// A passage record whose end lies past the playback list (a damaged table) is played, with
// two voices or as note names, up to the list's end, as the same passage ending there is, and
// said once to be cut; the record stays the piece's, so a render changes nothing a save
// writes.
TEST_F(PassageRenderTest, AnEndPastTheListPlaysToTheListsEndAndLeavesThePassageAsItIs) {
    struct Case {
        const char* what;
        std::function<void(PassageRenderTest&)> render;
    };
    const Case cases[] = {
        {"SAZ",
         [](PassageRenderTest& t) {
             SoundRenderer r(t.context());
             r.But_SazKaydet_Click("eser");
         }},
        {"BONA",
         [](PassageRenderTest& t) {
             SoundContext c = t.context();
             renderNoteNames(c, NoteNameStyle::Bona, "eser");
         }},
    };
    test::writeSamples(path("BONA.pcm"), std::vector<std::int16_t>(kBonaRecordingBytes / 2, 300));
    addNote(10, 93, 32);
    addNote(11, 102, 32);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PassageRecord& p = passage(1, 1, 2);
        p.Voice[1].assign("SINUS");
        c.render(*this);
        const std::vector<std::uint8_t> toTheEnd = rendered();
        ASSERT_GT(toTheEnd.size(), 44u);
        ASSERT_TRUE(dialogs.shown.empty()) << dialogs.shown.front().text;

        p.LastNote = 9;
        const PieceHeader before = score.Header;
        c.render(*this);
        EXPECT_EQ(rendered(), toTheEnd);
        EXPECT_EQ(texts(), std::vector<std::string>{"1 nolu pasaj tanımı hatalıydı, kısaltıldı"});
        EXPECT_TRUE(score.Header == before) << "the passage's end was written";
        dialogs.shown.clear();
    }
}

TEST_F(PassageRenderTest, AnUnplayablePassageAddsNothing) {
    addNote(10, 93, 32);
    addNote(10, 93, 1);
    passage(1, 1, 1).TempoIn = 0;  // no tempo: no length
    passage(2, 2, 2);              // one tick: no slope
    passage(3, 1, 0);              // no notes
    SoundRenderer r(context());
    r.But_SazKaydet_Click("eser");
    EXPECT_EQ(r.RenderedSampleCount, 1034);
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(PassageRenderTest, NamesThatCannotBeTheRenderedFileAreRefused) {
    addNote(10, 93, 32);
    passage(1, 1, 1);
    test::writeSamples(path("AkortluData.dat"), {1, 2, 3});
    for (const char* name : {"../eser", "a/b", "..", "AkortluData", "cinsler", "Tercih"}) {
        dialogs.shown.clear();
        SoundRenderer r(context());
        r.But_SazKaydet_Click(name);
        ASSERT_EQ(dialogs.shown.size(), 1u) << name;
        EXPECT_NE(dialogs.shown[0].text.find("ses dosyasına ad olamaz"), std::string::npos);
    }
    // The note bank went on after its old entries; nothing replaced it.
    const auto bank = test::readBytes(path("AkortluData.dat"));
    EXPECT_EQ(bank[0], 1);
    EXPECT_EQ(bank[2], 2);
    EXPECT_EQ(bank[4], 3);
    EXPECT_FALSE(std::filesystem::exists(path("AkortluData.dat.dat")));
    EXPECT_TRUE(renderedFilePath("/p", "Hicaz Peşrev").ok());
}

TEST_F(PassageRenderTest, WhatCannotBeReplacedStaysAsItWas) {
    // Something at the rendered file's path that no file can replace: the rendering says
    // so, leaves it untouched and leaves nothing half-written beside it.
    addNote(10, 93, 32);
    passage(1, 1, 1);
    std::filesystem::create_directory(path("eser.dat"));
    test::writeSamples(path("eser.dat/inside"), {7});
    SoundRenderer r(context());
    r.But_SazKaydet_Click("eser");
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].text,
              "Seslendirme kaydedilemedi.\n\n\"" + path("eser.dat") + "\" bir dosya değil.");
    EXPECT_TRUE(std::filesystem::exists(path("eser.dat/inside")));
    EXPECT_FALSE(std::filesystem::exists(path("eser.dat.part")));
    EXPECT_EQ(host.log.back(), "stopped buttons");
}

TEST_F(PassageRenderTest, ALinkPlantedBesideTheRenderedFileIsNotWrittenThrough) {
    // The name a rendering once wrote its unfinished file to is a link to another file:
    // that file keeps its bytes, and the rendered file is complete and in place.
    addNote(10, 93, 32);
    passage(1, 1, 1);
    test::writeSamples(path("victim.wav"), {1, 2, 3, 4});
    std::filesystem::create_symlink(path("victim.wav"), path("eser.dat.part"));
    SoundRenderer r(context());
    r.But_SazKaydet_Click("eser");
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_EQ(test::readBytes(path("victim.wav")), (std::vector<std::uint8_t>{1, 0, 2, 0, 3, 0, 4, 0}));
    EXPECT_FALSE(std::filesystem::is_symlink(path("eser.dat")));
    EXPECT_EQ(test::wavSamples(path("eser.dat")).size(), 33075u);
    // Nothing else is left beside it.
    int files = 0;
    for (const auto& e : std::filesystem::directory_iterator(folder()))
        files += e.path().extension() != ".pcm";
    EXPECT_EQ(files, 4) << "eser.dat, the link, its target and the note bank";
}

TEST_F(PassageRenderTest, TheEditedLineWithTheLinePassage) {
    // 80 to the quarter, one whole note on channel 0, one on channel 1, one on channel 2.
    score.Header.LinePassage.Voice[0].assign("SINUS");
    score.Header.LinePassage.TempoIn = 80;
    score.Header.LinePassage.UnitNote = 4;
    score.Header.LinePassage.Transpose[0] = 22;
    score.Header.LinePassage.Channels = 2;
    LineRecord& line = score.CurrentLine;
    line.Count = 3;
    const int channels[] = {0, 2, 1};
    for (int k = 1; k <= 3; ++k) {
        line.Elements[k].Kind = 10;
        line.Elements[k].PitchIndex = 93;
        line.Elements[k].DurationTicks = 128;
        line.Elements[k].Channel = static_cast<std::uint8_t>(channels[k - 1]);
    }
    bank.open();
    ASSERT_TRUE(bank.BuildCurrentLineNoteBank(score.Header.LinePassage, score.CurrentLine));
    EXPECT_EQ(line.Elements[1].TransposedKoma, 115);
    SoundRenderer r(context());
    ASSERT_TRUE(r.RenderCurrentLineToWav("eser", line));
    // Measured on channels 0 and 1: two whole notes, six seconds; channel 2 sounds second.
    EXPECT_EQ(r.RenderedSampleCount, 264600);
    const auto s = test::wavSamples(path("eser.dat"));
    ASSERT_EQ(s.size(), 264600u);
    EXPECT_NE(s[132300 + 6000], 0) << "the channel-2 note follows without a gap";
    EXPECT_EQ(s[264599], 0) << "the channel-1 note is not played";
    EXPECT_EQ(host.log.front(), "stopAndClose");
}

}  // namespace
}  // namespace zelmor
