// Editing the settings: the row dispatch, the menus, the usul list, the çeşni lists and
// the volume frame.

#include "perform/settings_edit.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <set>
#include <tuple>

#include "perform/instruments.h"
#include "perform/marking.h"
#include "perform/plan_view.h"
#include "perform/playback_notes.h"
#include "perform/usul_table.h"
#include "tests/perform/plan_fixture.h"

namespace zelmor::testing {
namespace {

struct Editing : PlanFixture {
    QTemporaryDir folder;
    Editing() {
        c.programFolder = folder.path().toStdString();
        setLine(1, 12);
        for (int p = 1; p <= 3; ++p) {
            addPassage("p" + std::to_string(p), 1, p, 1, p + 2);
            setNewPassageDefaults(passage(p));
        }
        buildPlaybackNotes(score, plan, dialogs);
        plan.PasajListesi.current = 2;  // passage 3
        score.Header.LinePassage.Name.assign("Satır");
    }
    // Clicks a row, then an item of the menu it opened.
    void row(int r) { List3_Click(c, r); }
};

TEST(SettingsEditing, RowsOpenTheirEditors) {
    Editing f;
    using E = RowEditor;
    const std::pair<int, E> passageRows[] = {
        {4, E::UnitNoteMenu},    {5, E::TempoPicker},     {6, E::TempoPicker}, {8, E::TempoModeMenu},
        {10, E::InstrumentMenu}, {19, E::InstrumentMenu}, {11, E::KomaChart},  {20, E::KomaChart},
        {12, E::ChannelMenu},    {21, E::ChannelMenu},    {22, E::RhythmMenu}, {23, E::UsulList},
        {26, E::VolumeFrame},    {28, E::TonicList},      {0, E::None},        {7, E::None},
        {24, E::None},           {29, E::None},           {30, E::None}};
    for (auto [r, want] : passageRows) {
        EXPECT_EQ(List3_Click(f.c, r), want) << r;
        EXPECT_EQ(f.plan.List3Row, r);
    }
    f.plan.LinePassageMode = true;
    const std::pair<int, E> lineRows[] = {{4, E::UnitNoteMenu},    {5, E::TempoPicker},
                                          {6, E::HideKomaChart},   {8, E::None},
                                          {10, E::InstrumentMenu}, {11, E::KomaChart}};
    for (auto [r, want] : lineRows) EXPECT_EQ(List3_Click(f.c, r), want) << r;
    EXPECT_TRUE(f.shown().empty());
    // With no passage selected every row is refused, in line-passage mode too.
    f.plan.PasajListesi.current = -1;
    EXPECT_EQ(List3_Click(f.c, 4), E::Refused);
    f.plan.LinePassageMode = false;
    EXPECT_EQ(List3_Click(f.c, 26), E::Refused);
    EXPECT_EQ(f.shown(), (std::vector<std::string>{"Önce bir pasaj seçin.", "Önce bir pasaj seçin."}));
}

TEST(SettingsEditing, MenusWriteThePassageOrTheLinePassage) {
    Editing f;
    const PassageRecord line = f.score.Header.LinePassage;
    f.row(4);
    storeUnitNote(f.c, 16);
    EXPECT_EQ(f.passage(3).UnitNote, 16);
    EXPECT_EQ(f.score.Header.LinePassage, line);
    EXPECT_EQ(f.plan.List3[4], " birim nota          :Onaltılık");
    f.row(16);
    storeInstrument(f.c, "KEMAN");
    EXPECT_EQ(f.passage(3).Voice[2].raw(), "KEMAN");
    f.row(8);
    storeTempoMode(f.c, 2);
    EXPECT_EQ(f.passage(3).TempoMode, 2);
    f.row(22);
    storeRhythm(f.c, "RTYOK");
    storeRhythm(f.c, "TEFOO");
    EXPECT_EQ(f.passage(3).Rhythm.raw(), "TEFOO");
    storeRhythm(f.c, nullptr);
    EXPECT_EQ(f.passage(3).Rhythm.raw(), "TEFOO");
    EXPECT_EQ(f.shown(), std::vector<std::string>{"Bu ritimsaz henüz yapım aşamasındadır."});

    f.plan.LinePassageMode = true;
    f.row(4);
    storeUnitNote(f.c, 8);
    f.row(10);
    storeInstrument(f.c, "UDOOO");
    EXPECT_EQ(f.score.Header.LinePassage.UnitNote, 8);
    EXPECT_EQ(f.score.Header.LinePassage.Voice[0].raw(), "UDOOO");
    EXPECT_EQ(f.plan.List3.size(), 12u);
    EXPECT_EQ(f.passage(3).UnitNote, 16);
    EXPECT_EQ(f.passage(3).Voice[0].raw(), "SINUS");
}

// The instrument menu keeps its own order and words; its codes are those of the
// instrument table, or a pick would store a code nothing names, and a named instrument
// the menu left out could not be chosen.
TEST(SettingsEditing, TheInstrumentMenuOffersEveryNamedInstrumentAndNoOther) {
    std::set<std::string_view> offered;
    for (const SettingsMenuItem& item : kInstrumentMenu) {
        if (std::string_view(item.code) == "SZYOK") continue;
        const Instrument* i = instrumentOf(item.code);
        ASSERT_NE(i, nullptr) << item.code;
        EXPECT_FALSE(i->name.empty()) << item.code;
        offered.insert(i->code);
    }
    for (const Instrument& i : kInstruments)
        EXPECT_EQ(offered.count(i.code), i.name.empty() ? 0u : 1u) << i.code;
}

TEST(SettingsEditing, ChannelItemsReplaceOneVoicesPair) {
    Editing f;
    f.passage(3).Channels = 0xE4;
    f.row(12);
    storeChannelPair(f.c, kChannelMenu[2].value);
    EXPECT_EQ(f.passage(3).Channels, 0xE6);
    f.passage(3).Channels = 0xE4;
    f.row(21);
    storeChannelPair(f.c, kChannelMenu[0].value);
    EXPECT_EQ(f.passage(3).Channels, 0x24);
    f.row(11);  // not a channel row: nothing written
    storeChannelPair(f.c, 3);
    EXPECT_EQ(f.passage(3).Channels, 0x24);
    EXPECT_STREQ(kChannelMenu[3].caption, "0. ve 3. kanal");
    EXPECT_STREQ(kInstrumentMenu[1].code, "SINUS");
    EXPECT_STREQ(kRhythmMenu[3].name, "Mn_Ritm_KUDÜM");
}

// A table of three records made byte by byte: record 2 named "Düyek" 8/8.
void writeUsulTable(const std::string& path, int records) {
    std::vector<char> bytes(static_cast<std::size_t>(records) * 1684, 0);
    for (int r = 0; r < records; ++r) {
        char* rec = bytes.data() + 1684 * r;
        rec[0] = 8;  // a first beat
        rec[1620] = static_cast<char>(r == 6 ? 9 : 4);
        rec[1621] = static_cast<char>(r == 6 ? 8 : 4);
        std::string name = r == 1 ? "D\xFCyek" : "Usul " + std::to_string(r + 1);
        name.resize(40, ' ');
        std::copy(name.begin(), name.end(), rec + 1622);
    }
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

TEST(UsulList, AlwaysTwoHundredFiftyFiveLines) {
    Editing f;
    writeUsulTable(f.c.programFolder + "/usuller.usl", 7);
    auto lines = fillUsulList(f.c);
    ASSERT_TRUE(lines);
    ASSERT_EQ(lines->size(), 255u);
    EXPECT_EQ((*lines)[1], "2      4/4   Düyek                                   ");
    EXPECT_EQ((*lines)[6], "7      9/8   Usul 7" + std::string(34, ' '));
    // Beyond the file's end a record reads empty.
    EXPECT_EQ((*lines)[99], "100  0/0   " + std::string(40, ' '));
    EXPECT_EQ((*lines)[9].substr(0, 7), "10    0");
    EXPECT_EQ((*lines)[254].substr(0, 6), "255  0");
}

TEST(UsulList, APickStoresTheNumberAndShowsTheName) {
    Editing f;
    writeUsulTable(f.c.programFolder + "/usuller.usl", 3);
    EXPECT_TRUE(List4_Click(f.c, 1));
    EXPECT_EQ(f.passage(3).UsulNumber, 2);
    EXPECT_EQ(f.plan.List3[23], " usul kalıbı no      :2");
    EXPECT_EQ(f.plan.List3[24], " (Düyek               )");
    List4_Click(f.c, 0);
    EXPECT_EQ(f.passage(3).UsulNumber, 1);
}

// The panel reads the usul's name whichever way it comes to show the passage: a pick from
// the list, another setting changed, the passage chosen again in the list.
TEST(UsulList, ThePanelShowsTheUsulsNameEveryTimeItShowsThePassage) {
    Editing f;
    const std::string path = f.c.programFolder + "/usuller.usl";
    writeUsulTable(path, 3);
    openPlan(f.c);
    auto choose = [&](int item) {
        f.plan.PasajListesi.current = item;
        PasajListesi_Click(f.c);
    };
    choose(2);
    EXPECT_TRUE(List4_Click(f.c, 1));
    const std::string duyek = " (Düyek               )";
    EXPECT_EQ(f.plan.List3[24], duyek);
    f.row(8);
    storeTempoMode(f.c, 1);
    EXPECT_EQ(f.plan.List3[24], duyek);
    choose(0);
    EXPECT_EQ(f.plan.List3[23], " usul kalıbı no      :0");
    EXPECT_EQ(f.plan.List3[24], " ()");
    choose(2);
    EXPECT_EQ(f.plan.List3[23], " usul kalıbı no      :2");
    EXPECT_EQ(f.plan.List3[24], duyek);
    // A table gone since is not shown as a name.
    std::filesystem::remove(path);
    choose(2);
    EXPECT_EQ(f.plan.List3[24], " (adı okunamadı)");
    EXPECT_TRUE(f.shown().empty()) << "the list and the rendering tell of the table";
}

// A record the file ends before its name has lost its name: the notice, the list and the
// panel say so rather than show a record without one.
TEST(UsulList, ARecordCutBeforeItsNameSaysItsNameIsLost) {
    Editing f;
    const std::string path = f.c.programFolder + "/usuller.usl";
    writeUsulTable(path, 7);
    const struct {
        const char* what;
        std::size_t bytes;
        std::string label, listed, panel;
    } cases[] = {
        {"cut in its beats", 1684 + 100, "2 (adı okunamadı)", "2      0/0   (adı okunamadı)",
         " (adı okunamadı)"},
        {"cut where its name begins", 1684 + 1622, "2 (adı okunamadı)", "2      4/4   (adı okunamadı)",
         " (adı okunamadı)"},
        {"cut one letter into its name", 1684 + 1623, "2 (D)", "2      4/4   D" + std::string(39, ' '),
         " (D                   )"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        writeUsulTable(path, 7);
        std::filesystem::resize_file(path, c.bytes);
        f.dialogs.shown.clear();
        const auto lines = fillUsulList(f.c);
        ASSERT_TRUE(lines);
        EXPECT_EQ((*lines)[1], c.listed);
        EXPECT_EQ(f.shown(),
                  std::vector<std::string>{"usuller.usl dosyasında yarım kalan usul kaydı: " + c.label +
                                           ". Dosya bu kaydın ortasında bitiyor; kaydın eksik kısmı "
                                           "boş sayılacak, dosya değiştirilmedi."});
        EXPECT_TRUE(List4_Click(f.c, 1));
        EXPECT_EQ(f.plan.List3[24], c.panel);
    }
}

TEST(UsulList, AMissingTableIsSaidAndNothingChanges) {
    Editing f;
    writeUsulTable(f.c.programFolder + "/Usuller.usl", 3);  // another letter case
    EXPECT_FALSE(fillUsulList(f.c));
    EXPECT_FALSE(List4_Click(f.c, 1));
    EXPECT_EQ(f.passage(3).UsulNumber, 0);
    EXPECT_EQ(f.shown(), (std::vector<std::string>{"usul dosyası bulunamadı", "usul dosyası bulunamadı"}));
}

TEST(UsulList, ATableLongerThanItsRecordsIsRefusedByNameAndSize) {
    Editing f;
    const std::string path = f.c.programFolder + "/usuller.usl";
    writeUsulTable(path, 3);
    // A hole up to 40 GB: the 255 records the list reads are there, and zero.
    std::filesystem::resize_file(path, 40ull << 30);
    EXPECT_FALSE(fillUsulList(f.c));
    EXPECT_FALSE(List4_Click(f.c, 1));
    EXPECT_EQ(f.passage(3).UsulNumber, 0);
    const std::string said = "\"" + path +
                             "\" okunmadı: dosya çok büyük (42949672960 bayt); bu türden bir dosya en çok "
                             "429420 bayt olabilir.";
    EXPECT_EQ(f.shown(), (std::vector<std::string>{said, said}));

    // All 255 records and not a byte more is a table.
    std::filesystem::resize_file(path, 255 * 1684);
    EXPECT_TRUE(fillUsulList(f.c));
    std::filesystem::resize_file(path, 255 * 1684 + 1);
    EXPECT_FALSE(fillUsulList(f.c));
}

TEST(UsulList, DamagedUsulsAreToldOnceWhenTheListIsRead) {
    Editing f;
    const std::string path = f.c.programFolder + "/usuller.usl";
    writeUsulTable(path, 7);
    {
        // Records 2 (Düyek) and 5 get a beat whose second length is longer than its first;
        // record 3 one whose lengths are equal, which is no damage.
        std::fstream table(path, std::ios::binary | std::ios::in | std::ios::out);
        for (const auto& [record, first, second] :
             {std::tuple{2, 4, 200}, std::tuple{5, 1, 2}, std::tuple{3, 8, 8}}) {
            table.seekp(1684 * (record - 1) + 9);
            table.put(static_cast<char>(first)).put(static_cast<char>(second));
        }
    }
    ASSERT_TRUE(fillUsulList(f.c));
    EXPECT_EQ(f.shown(),
              std::vector<std::string>{
                  "usuller.usl dosyasında bozuk usul kayıtları: 2 (Düyek), 5 (Usul 5). İkinci süresi "
                  "birinci süresinden uzun olan vuruşlar birinci süreleriyle çalınacak; dosya "
                  "değiştirilmedi."});
    // Picking one of them from the list the user was told about says nothing more.
    EXPECT_TRUE(List4_Click(f.c, 1));
    EXPECT_EQ(f.shown().size(), 1u);
}

TEST(UsulList, ARecordTheTableEndsInsideIsToldOfAndTheLinesPastItsEndAreNot) {
    Editing f;
    const std::string path = f.c.programFolder + "/usuller.usl";
    writeUsulTable(path, 7);
    ASSERT_TRUE(fillUsulList(f.c));
    EXPECT_TRUE(f.shown().empty()) << "seven whole records; the lines after them are empty, as always";
    // Cut just after the name of record 2 (Düyek): its beats and name are there, its last
    // bytes are not.
    std::filesystem::resize_file(path, 1684 + 1622 + 5);
    const auto lines = fillUsulList(f.c);
    ASSERT_TRUE(lines);
    EXPECT_EQ((*lines)[1], "2      4/4   Düyek" + std::string(35, ' '));
    EXPECT_EQ(f.shown(),
              std::vector<std::string>{
                  "usuller.usl dosyasında yarım kalan usul kaydı: 2 (Düyek). Dosya bu kaydın ortasında "
                  "bitiyor; kaydın eksik kısmı boş sayılacak, dosya değiştirilmedi."});
}

TEST(UsulRecordRead, ASecondLengthLongerThanTheFirstIsCutToIt) {
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString();
    // Record 2 of the table: beats of (first, second) lengths.
    const std::pair<int, int> beats[] = {{1, 200}, {8, 8}, {8, 4}, {0, 16}, {16, 0}, {255, 255}, {3, 4}};
    std::vector<char> bytes(2 * 1684, 0);
    for (std::size_t b = 0; b < std::size(beats); ++b) {
        bytes[1684 + 9 * b] = static_cast<char>(beats[b].first);
        bytes[1684 + 9 * b + 1] = static_cast<char>(beats[b].second);
        bytes[1684 + 9 * b + 2] = 2;
    }
    std::ofstream(folder + "/usuller.usl", std::ios::binary).write(bytes.data(), std::ssize(bytes));
    const auto read = readUsulRecord(folder, 2);
    ASSERT_TRUE(read.ok()) << read.error();
    const UsulRecord& r = read.value();
    const std::pair<int, int> settled[] = {{1, 1}, {8, 8}, {8, 4}, {0, 16}, {16, 0}, {255, 255}, {3, 3}};
    for (std::size_t b = 0; b < std::size(beats); ++b) {
        SCOPED_TRACE(b);
        EXPECT_EQ(r.Beats[b].Length1, settled[b].first);
        EXPECT_EQ(r.Beats[b].Length2, settled[b].second);
        EXPECT_EQ(r.Beats[b].StrokeVariant, 2);
    }
}

TEST(CesniLists, TonicThenGenus) {
    Editing f;
    const auto tonics = tonicListLines(f.c);
    ASSERT_EQ(tonics.size(), 30u);
    EXPECT_EQ(tonics[0], " Çeşni yok              ");
    EXPECT_EQ(genusListLines(f.c).size(), 50u);
    showPassage(f.c, 3);
    const auto before = f.plan.List3;
    EXPECT_TRUE(List5_Click(f.c, 3));
    EXPECT_EQ(f.score.Header.PassageGenus[2].Tonic, 3);
    EXPECT_EQ(f.plan.List3, before);  // redrawn only after the genus pick
    List6_Click(f.c, 1);
    EXPECT_EQ(f.score.Header.PassageGenus[2].Genus, 1);
    EXPECT_EQ(f.plan.List3[29], "Tiz Acem de Hicaz");
    EXPECT_FALSE(List5_Click(f.c, 0));
    EXPECT_EQ(f.score.Header.PassageGenus[2].Tonic, 0);
    EXPECT_EQ(f.score.Header.PassageGenus[2].Genus, 0);
    EXPECT_EQ(f.plan.List3[28], "Çeşni  : Yok ");
    // A pick after the list was emptied is ignored.
    f.plan.PasajListesi.clear();
    EXPECT_FALSE(List5_Click(f.c, 4));
    List6_Click(f.c, 4);
    EXPECT_EQ(f.score.Header.PassageGenus[2].Tonic, 0);
}

TEST(VolumeFrame, ZerosRiseToTwoAndIconsFollowTheVoices) {
    Editing f;
    PassageRecord& p = f.passage(3);
    p.Volume = {0, 0, 0, 0};
    p.RhythmVolume = 0;
    p.Voice[0].assign("KEMAN");
    p.Voice[1].assign("BAGLM");
    p.Voice[2].assign("SZYOK");
    p.Voice[3].assign("SINUS");
    const auto s = openVolumeFrame(f.c);
    ASSERT_TRUE(s);
    EXPECT_EQ(p.Volume, (std::array<std::uint8_t, 4>{2, 2, 2, 2}));
    EXPECT_EQ(p.RhythmVolume, 2);
    EXPECT_EQ(s->voice, (std::array<int, 4>{2, 2, 2, 2}));
    EXPECT_EQ(s->voiceEnabled, (std::array<bool, 4>{true, true, false, true}));
    EXPECT_EQ(s->icon[0], QPoint(40, 0));
    EXPECT_FALSE(s->icon[1]);
    EXPECT_FALSE(s->icon[2]);
    EXPECT_EQ(s->icon[3], QPoint(40, 80));
    EXPECT_FALSE(s->rhythmEnabled);
    p.Rhythm.assign("DRBKA");
    p.Volume[1] = 180;  // only a damaged file carries this
    const auto t = openVolumeFrame(f.c);
    EXPECT_TRUE(t->rhythmEnabled);
    EXPECT_EQ(t->voice[1], 100);
    // "tamam" writes to the passage current at that moment.
    f.plan.PasajListesi.current = 0;
    But_VolumTamam_Click(f.c, {10, 20, 30, 40}, 60);
    EXPECT_EQ(f.passage(1).Volume, (std::array<std::uint8_t, 4>{10, 20, 30, 40}));
    EXPECT_EQ(f.passage(1).RhythmVolume, 60);
    f.plan.PasajListesi.current = -1;
    EXPECT_FALSE(openVolumeFrame(f.c));
}

}  // namespace
}  // namespace zelmor::testing
