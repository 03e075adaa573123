// The buttons of the passage list.

#include "perform/passage_commands.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <fstream>
#include <functional>
#include <iterator>

#include "model/piece_file.h"
#include "perform/marking.h"
#include "perform/passage_slots.h"
#include "perform/plan_view.h"
#include "perform/playback_notes.h"
#include "perform/settings_edit.h"
#include "tests/perform/plan_fixture.h"

namespace zelmor::testing {
namespace {

struct Commands : PlanFixture {
    explicit Commands(int passages = 5) {
        setLine(1, 12);
        setLine(2, 12);
        for (int p = 1; p <= passages; ++p) {
            addPassage("p" + std::to_string(p), 1, p, 2, p);
            score.Header.PassageGenus[static_cast<std::size_t>(p - 1)].Genus =
                static_cast<std::uint8_t>(10 + p);
        }
        openPlan(c);
        dialogs.shown.clear();
    }
    std::vector<std::string> names() {
        std::vector<std::string> out;
        for (int p = 1; p <= score.Header.PassageCount; ++p) out.push_back(passage(p).Name.trimmed());
        return out;
    }
    std::vector<std::string> listTexts() {
        std::vector<std::string> out;
        for (const auto& i : plan.PasajListesi.items) out.push_back(i.text);
        return out;
    }
};

TEST(PassageCommands, WithoutASelectionTheyAskForOne) {
    Commands f;
    But_icraDelete_Click(f.c);
    Command1_Click(f.c);
    Command10_Click(f.c);
    But_icraKopyala_Click(f.c);  // no message for copy
    Command3_Click(f.c);         // nor for apply to all
    EXPECT_EQ(f.shown(), (std::vector<std::string>{"Silinecek pasajı seçin", "Taşınacak pasajı seçin",
                                                   "Taşınacak pasajı seçin"}));
    EXPECT_EQ(f.score.Header.PassageCount, 5);
    Commands empty(0);
    But_icraDelete_Click(empty.c);  // an empty list: nothing at all
    EXPECT_TRUE(empty.shown().empty());
}

TEST(PassageCommands, CopyAddsALastPassageAndKeepsTheSourceSelected) {
    Commands f;
    f.plan.PasajListesi.current = 2;
    But_icraKopyala_Click(f.c);
    EXPECT_EQ(f.score.Header.PassageCount, 6);
    PassageRecord copy = f.passage(6), source = f.passage(3);
    EXPECT_EQ(copy, source);
    EXPECT_EQ(f.listTexts().size(), 6u);
    EXPECT_EQ(f.plan.PasajListesi.current, 2);
    EXPECT_EQ(f.plan.List3[1], "  ADI : p3              ");
    EXPECT_EQ(f.score.Header.PassageGenus[5].Genus, 13);  // the copy has the source's çeşni
}

TEST(PassageCommands, CopyRefusesBeyondTheTable) {
    Commands f(2);
    f.score.Header.PassageCount = 99;
    for (int p = 3; p <= 99; ++p) f.passage(p).Name.assign("x");
    rebuildPassageList(f.score, f.plan.PasajListesi);
    f.plan.PasajListesi.current = 0;
    But_icraKopyala_Click(f.c);
    EXPECT_EQ(f.score.Header.PassageCount, 99);
    EXPECT_EQ(f.passage(99).Name.trimmed(), "x");
}

TEST(PassageCommands, MovesExchangeRecordsWithTheirCesniChoices) {
    Commands f(3);
    f.plan.PasajListesi.current = 1;
    Command10_Click(f.c);
    EXPECT_EQ(f.names(), (std::vector<std::string>{"p1", "p3", "p2"}));
    EXPECT_EQ(f.plan.PasajListesi.current, 2);
    EXPECT_EQ(f.score.Header.PassageGenus[1].Genus, 13);
    EXPECT_EQ(f.score.Header.PassageGenus[2].Genus, 12);
    Command1_Click(f.c);
    EXPECT_EQ(f.names(), (std::vector<std::string>{"p1", "p2", "p3"}));
    EXPECT_EQ(f.plan.PasajListesi.current, 1);
    // The ends change nothing and say nothing.
    f.plan.PasajListesi.current = 0;
    Command1_Click(f.c);
    f.plan.PasajListesi.current = 2;
    Command10_Click(f.c);
    EXPECT_EQ(f.names(), (std::vector<std::string>{"p1", "p2", "p3"}));
    EXPECT_TRUE(f.shown().empty());
}

TEST(PassageCommands, DeleteClearAndTicks) {
    Commands f(4);
    f.plan.PasajListesi.current = 1;
    f.plan.List3 = {"shown"};
    But_icraDelete_Click(f.c);
    EXPECT_EQ(f.names(), (std::vector<std::string>{"p1", "p3", "p4"}));
    // The settings of the passage that is gone are not shown over the others.
    EXPECT_TRUE(f.plan.List3.empty());
    Check2_Click(f.c, 1);
    for (const auto& i : f.plan.PasajListesi.items) EXPECT_TRUE(i.ticked);
    Check2_Click(f.c, 2);
    EXPECT_TRUE(f.plan.PasajListesi.items[0].ticked);
    Check2_Click(f.c, 0);
    for (const auto& i : f.plan.PasajListesi.items) EXPECT_FALSE(i.ticked);
    f.plan.List3 = {"shown"};
    But_icraTemizle_Click(f.c);
    EXPECT_EQ(f.score.Header.PassageCount, 0);
    EXPECT_EQ(f.plan.PasajListesi.count(), 0);
    for (int p = 1; p <= 4; ++p) {
        EXPECT_EQ(f.passage(p), blankPassage());
        EXPECT_EQ(f.score.Header.PassageGenus[static_cast<std::size_t>(p - 1)], GenusChoice{}) << p;
    }
    EXPECT_TRUE(f.plan.List3.empty()) << "no passage's settings over an empty list";
    // The line passage's settings stay: it is still there.
    f.plan.LinePassageMode = true;
    f.plan.List3 = {"line"};
    But_icraTemizle_Click(f.c);
    EXPECT_EQ(f.plan.List3, std::vector<std::string>{"line"});
    Check2_Click(f.c, 1);  // an empty list
    EXPECT_EQ(f.plan.PasajListesi.count(), 0);
}

// The band of the passage shown goes with the passage: after a delete or a clear the
// preview is the plan's picture without a band, and the window is told to show it.
TEST(PassageCommands, APassageThatIsGoneLeavesNoBandOnThePreview) {
    struct Case {
        const char* name;
        void (*button)(PlanContext&);
    };
    for (const Case& k : {Case{"delete", But_icraDelete_Click}, Case{"clear", But_icraTemizle_Click}}) {
        SCOPED_TRACE(k.name);
        Commands f(3);
        // Passage 2 runs from element 2 of line 1 to element 2 of line 2.
        f.plan.PasajListesi.current = 1;
        PasajListesi_Click(f.c);
        const int x = Commands::xOf(2), y = Commands::yOf(1);
        ASSERT_TRUE(f.inverted(x, y)) << "the band inverts the white preview";
        const int repaints = f.host.repaints;
        k.button(f.c);
        EXPECT_FALSE(f.inverted(x, y));
        EXPECT_FALSE(f.plan.band);
        EXPECT_GT(f.host.repaints, repaints);
    }
}

// Each button that renumbers the passages tells the window what each number became, and
// the edited line's marks (notes cut there with their marks are elsewhere, so the line
// may differ from the stored one) take the new numbers at once.
TEST(PassageCommands, TheButtonsThatRenumberSayHowAndTheEditedLineFollows) {
    struct Case {
        const char* name;
        int current;  // the selected row
        void (*button)(PlanContext&);
        std::vector<int> now;  // what passages 1..4 became; empty when nothing was told
    };
    const Case cases[] = {
        {"delete 2", 1, But_icraDelete_Click, {1, 0, 2, 3}},
        {"2 up", 1, Command1_Click, {2, 1, 3, 4}},
        {"3 down", 2, Command10_Click, {1, 2, 4, 3}},
        {"clear", 0, But_icraTemizle_Click, {0, 0, 0, 0}},
        {"copy 2", 1, But_icraKopyala_Click, {}},
        {"1 up: nothing moves", 0, Command1_Click, {}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Commands f(4);
        LineRecord& edited = f.score.CurrentLine;
        edited.Count = 4;
        for (int p = 1; p <= 4; ++p) {
            edited.PassageMarks[static_cast<std::size_t>(p)][0] = static_cast<std::uint8_t>(p);
            edited.PassageMarks[static_cast<std::size_t>(p)][1] = static_cast<std::uint8_t>(128 + p);
        }
        f.plan.PasajListesi.current = k.current;
        k.button(f.c);
        if (k.now.empty()) {
            EXPECT_TRUE(f.host.renumberings.empty());
            continue;
        }
        ASSERT_EQ(f.host.renumberings.size(), 1u);
        for (int p = 1; p <= 4; ++p) {
            const int now = k.now[static_cast<std::size_t>(p - 1)];
            EXPECT_EQ(f.host.renumberings[0].numberOf(p), now) << "passage " << p;
            const PassageMarkLevels& m = edited.PassageMarks[static_cast<std::size_t>(p)];
            EXPECT_EQ(m[0], now) << "start of passage " << p;
            EXPECT_EQ(m[1], now == 0 ? 0 : 128 + now) << "end of passage " << p;
        }
    }
}

TEST(PassageCommands, ApplyToAllCopiesSettingsButNotNamesRangesOrChannels) {
    Commands f(3);
    PassageRecord& s = f.passage(1);
    s.TempoIn = 66;
    s.TempoOut = 72;
    s.UnitNote = 8;
    s.TempoMode = 2;
    s.Voice[1].assign("KEMAN");
    s.Rhythm.assign("KUDUM");
    s.Volume = {10, 20, 30, 40};
    s.RhythmVolume = 90;
    s.UsulNumber = 7;
    s.Transpose = {22, 9, 0, 44};
    s.Channels = 0x24;
    f.passage(2).Channels = 0xE4;
    f.score.Header.PassageGenus[0] = {4, 12, {9, 9}};
    f.plan.PasajListesi.current = 0;
    Command3_Click(f.c);
    for (int p = 2; p <= 3; ++p) {
        PassageRecord want = s;
        const PassageRecord& got = f.passage(p);
        want.Name = got.Name;
        want.FirstNote = got.FirstNote;
        want.LastNote = got.LastNote;
        want.StartLine = got.StartLine;
        want.EndLine = got.EndLine;
        want.StartElement = got.StartElement;
        want.EndElement = got.EndElement;
        want.Channels = got.Channels;
        EXPECT_EQ(got, want) << p;
        EXPECT_EQ(f.score.Header.PassageGenus[static_cast<std::size_t>(p - 1)].Genus, 4);
        EXPECT_EQ(f.score.Header.PassageGenus[static_cast<std::size_t>(p - 1)].Tonic, 12);
    }
    EXPECT_EQ(f.passage(2).Channels, 0xE4);
    EXPECT_EQ(f.passage(2).Name.trimmed(), "p2");
    Commands one(1);
    one.plan.PasajListesi.current = 0;
    Command3_Click(one.c);
    EXPECT_EQ(one.shown(), std::vector<std::string>{"Bu işlem için pasaj sayısı yetersiz."});
}

// Every setting of a passage goes where the passage goes, whichever command moves it, and
// stays with it when another passage goes: after each command of the table every passage
// has what a model of the table says it has, and a slot that no passage holds keeps no
// çeşni for the next passage that comes into it. The piece saved and opened again holds
// the same.
TEST(PassageCommands, EverySettingMovesWithItsPassage) {
    Commands f(5);
    PieceHeader& h = f.score.Header;
    // Settings of their own for every passage: tempos, voice, usul, transpositions,
    // channels and çeşni.
    for (int p = 1; p <= 5; ++p) {
        PassageRecord& r = f.passage(p);
        setNewPassageDefaults(r);
        r.TempoIn = static_cast<std::uint8_t>(60 + p);
        r.TempoOut = static_cast<std::uint8_t>(100 + p);
        r.Voice[1].assign(p % 2 ? "KEMAN" : "KANUN");
        r.UsulNumber = static_cast<std::uint8_t>(p);
        r.Transpose = {static_cast<std::uint8_t>(p), 0, static_cast<std::uint8_t>(2 * p), 0};
        r.Channels = static_cast<std::uint8_t>(p);
        h.PassageGenus[static_cast<std::size_t>(p - 1)] = GenusChoice{0, 0, {}};
    }
    h.PassageGenus[4] = GenusChoice{0, 16, {}};  // passage 5: Rast da Uşşak
    // The elements each passage holds as its own, apart for each, so that they are seen to
    // go where their passage goes.
    for (int p = 1; p <= 5; ++p)
        f.score.PassageElements[static_cast<std::size_t>(p - 1)] = {static_cast<ElementIdentity>(10 * p),
                                                                    static_cast<ElementIdentity>(10 * p + 1)};
    std::vector<PassageSlot> model;
    for (int p = 1; p <= 5; ++p) model.push_back(passageSlot(f.score, p));

    auto select = [&](int p) { f.plan.PasajListesi.current = p - 1; };
    using Model = std::vector<PassageSlot>;
    struct Step {
        const char* name;
        std::function<void()> command;
        std::function<void(Model&)> expect;
        const char* shown;  // the çeşni the settings panel shows afterwards, when it shows a passage
    };
    const Step steps[] = {
        {"\"Dügah da Hicaz\" on passage 3",
         [&] {
             select(3);
             ASSERT_TRUE(List5_Click(f.c, 15));
             List6_Click(f.c, 1);
         },
         [](Model& m) {
             m[2].cesni = GenusChoice{1, 15, {}};
         },
         "Dügah da Hicaz"},
        {"delete passage 1",
         [&] {
             select(1);
             But_icraDelete_Click(f.c);
         },
         [](Model& m) { m.erase(m.begin()); }, nullptr},
        {"passage 2 up",
         [&] {
             select(2);
             Command1_Click(f.c);
         },
         [](Model& m) { std::swap(m[0], m[1]); }, "Dügah da Hicaz"},
        {"passage 1 down",
         [&] {
             select(1);
             Command10_Click(f.c);
         },
         [](Model& m) { std::swap(m[0], m[1]); }, "Dügah da Hicaz"},
        {"passage 4 up",
         [&] {
             select(4);
             Command1_Click(f.c);
         },
         [](Model& m) { std::swap(m[2], m[3]); }, "Rast da Uşşak"},
        {"copy passage 2",
         [&] {
             select(2);
             But_icraKopyala_Click(f.c);
         },
         [](Model& m) { m.push_back(m[1]); }, "Dügah da Hicaz"},
        {"delete passage 4, between the others",
         [&] {
             select(4);
             But_icraDelete_Click(f.c);
         },
         [](Model& m) { m.erase(m.begin() + 3); }, nullptr},
        {"copy passage 3",
         [&] {
             select(3);
             But_icraKopyala_Click(f.c);
         },
         [](Model& m) { m.push_back(m[2]); }, "Rast da Uşşak"},
        {"apply passage 3's settings to all",
         [&] {
             select(3);
             Command3_Click(f.c);
         },
         [](Model& m) {
             const PassageSlot from = m[2];
             for (PassageSlot& to : m) {
                 const PassageRecord kept = to.record;
                 to.record = from.record;
                 to.record.Name = kept.Name;
                 to.record.FirstNote = kept.FirstNote;
                 to.record.LastNote = kept.LastNote;
                 to.record.StartLine = kept.StartLine;
                 to.record.EndLine = kept.EndLine;
                 to.record.StartElement = kept.StartElement;
                 to.record.EndElement = kept.EndElement;
                 to.record.Channels = kept.Channels;
                 to.cesni.Genus = from.cesni.Genus;
                 to.cesni.Tonic = from.cesni.Tonic;
             }
         },
         nullptr},
        {"\"Dügah da Hicaz\" on passage 1, then delete the last",
         [&] {
             select(1);
             ASSERT_TRUE(List5_Click(f.c, 15));
             List6_Click(f.c, 1);
             select(5);
             But_icraDelete_Click(f.c);
         },
         [](Model& m) {
             m[0].cesni = GenusChoice{1, 15, {}};
             m.pop_back();
         },
         nullptr},
        {"a new passage, in a slot an older file left a çeşni in",
         [&] {
             h.PassageGenus[static_cast<std::size_t>(h.PassageCount)] = GenusChoice{1, 12, {}};
             f.plan.marked = MarkedRange{1, 2, 2, 3, 2, 15};
             Mn_Yeni_isim_Click(f.c, 1);
         },
         [&](Model& m) {
             // Its name, range and the settings of a new passage, no çeşni, and no elements
             // of its own until its marks are written.
             m.push_back({f.passage(static_cast<int>(m.size()) + 1), GenusChoice{}, {}});
         },
         nullptr},
    };
    auto expectModel = [&](const Score& score, const Model& m) {
        const PieceHeader& header = score.Header;
        ASSERT_EQ(static_cast<std::size_t>(header.PassageCount), m.size());
        for (std::size_t i = 0; i < m.size(); ++i) {
            EXPECT_EQ(passageSlot(score, static_cast<int>(i) + 1), m[i])
                << "passage " << i + 1 << " (" << m[i].record.Name.trimmed() << ")";
        }
        for (int p = header.PassageCount + 1; p <= kPassageSlots; ++p)
            EXPECT_EQ(header.PassageGenus[static_cast<std::size_t>(p - 1)], GenusChoice{})
                << "slot " << p << " holds no passage";
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.command();
        step.expect(model);
        expectModel(f.score, model);
        if (step.shown) {
            ASSERT_GE(f.plan.List3.size(), 30u);
            EXPECT_EQ(f.plan.List3[28], "Çeşni  :  ");
            EXPECT_EQ(f.plan.List3[29], step.shown);
        }
    }

    // Saved and opened again.
    QTemporaryDir dir;
    const std::string file = dir.path().toStdString() + "/eser.EVD";
    {
        const std::vector<std::uint8_t> bytes = buildPieceBytes(f.score);
        std::ofstream out(file, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    std::ifstream in(file, std::ios::binary);
    const std::vector<std::uint8_t> read{std::istreambuf_iterator<char>(in),
                                         std::istreambuf_iterator<char>()};
    LoadedPiece opened;
    ASSERT_TRUE(parsePieceBytes(read, opened).ok());
    {
        SCOPED_TRACE("saved and opened");
        // The file keeps the passages, not which elements each holds: that is known again
        // once the marks are written.
        Score read;
        read.Header = opened.Header;
        Model kept = model;
        for (PassageSlot& slot : kept) slot.elements.clear();
        expectModel(read, kept);
    }

    // "Temizle": no passage, and no passage's settings left for the next ones.
    But_icraTemizle_Click(f.c);
    model.clear();
    expectModel(f.score, model);
}

TEST(PassageCommands, TheLinePassageAndTheHiddenRenaming) {
    Commands f(2);
    f.score.Header.LinePassage.Name.assign("Satır");
    f.plan.PasajListesi.current = 1;
    But_SatırPasajı_Click(f.c);
    EXPECT_TRUE(f.plan.LinePassageMode);
    EXPECT_EQ(f.plan.List3.size(), 12u);
    EXPECT_EQ(f.plan.PasajListesi.current, 1);
    Command5_Click(f.c);
    EXPECT_EQ(f.passage(1).Name.str(), "saz dosyası     ");
    EXPECT_EQ(f.passage(11).Name.trimmed(), "7.5 Cent");
    EXPECT_EQ(f.passage(21).Name.trimmed(), "2");
    EXPECT_EQ(f.score.Header.PassageCount, 2);
    EXPECT_EQ(f.plan.PasajListesi.count(), 2);
}

}  // namespace
}  // namespace zelmor::testing
