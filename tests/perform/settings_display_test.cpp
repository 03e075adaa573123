// The rows of the settings list, character for character.

#include "perform/settings_display.h"

#include <gtest/gtest.h>

namespace zelmor {
namespace {

// Fixture that builds the default genus table and the çeşni name table once per test into fields
// that `rows` passes on each call. The header starts default-constructed, so every passage and
// genus pair is zero until a test sets it.
struct Display : ::testing::Test {
    PieceHeader header;
    GenusTable genera{};
    CesniNameTable names{};
    Display() {
        BuildDefaultGenera(genera);
        BuildCesniNames(names);
    }
    // The passage number is one-based: `rows(5)` shows `Passages[4]` and `PassageGenus[4]`.
    // Numbers 0 and 100 give an empty list. The usul name is only echoed inside the parentheses of
    // row 24.
    std::vector<std::string> rows(int i, const std::string& usul = {}) {
        return PasajGöster(header, i, usul, genera, names);
    }
};

TEST_F(Display, ABlankPassage) {
    // `assignRaw("")` leaves the name blank, so row 1 shows only padding after the label.
    header.Passages[0].Name.assignRaw("");
    const auto r = rows(1);
    // A zeroed passage still gives all 31 rows. Zero tempos show as 0, mode shows "sabit",
    // transpose 0 reads Bolaheng, unnamed voice codes give short labels with blank names, and
    // genus pair 0/0 reads " Yok ".
    const std::vector<std::string> want = {"      ",
                                           "  ADI :                 ",
                                           "__________________",
                                           "      ",
                                           " birim nota          :          ",
                                           " giriş metronom  :0",
                                           " çıkış metronom  :0",
                                           " ",
                                           " Metronom modu:sabit",
                                           " ",
                                           " Solist saz  :        ",
                                           "   göçürüm  :Bolaheng",
                                           "    Kanallar : 0  ",
                                           " 1. refakat sazı  :        ",
                                           "   göçürüm  :Bolaheng",
                                           "    Kanallar : 0  ",
                                           " 2. refakat sazı  :        ",
                                           "   göçürüm  :Bolaheng",
                                           "    Kanallar : 0  ",
                                           " 3. refakat sazı  :        ",
                                           "   göçürüm  :Bolaheng",
                                           "    Kanallar : 0  ",
                                           " Ritm sazı  :       ",
                                           " usul kalıbı no      :0",
                                           " ()",
                                           " ",
                                           " Ses Dengelerini düzenle",
                                           " ",
                                           "Çeşni  : Yok ",
                                           " ",
                                           " "};
    // Comparing whole vectors also fixes the row count and every padding space.
    EXPECT_EQ(r, want);
}

TEST_F(Display, EverySettingByName) {
    PassageRecord& p = header.Passages[4];
    p.Name.assign("Meyan");
    p.UnitNote = 16;
    p.TempoIn = 208;
    p.TempoOut = 10;
    p.TempoMode = 3;
    const char* voices[] = {"KANUN", "CELPC", "BAGLM", "SZYOK"};
    for (int v = 0; v < 4; ++v) p.Voice[static_cast<std::size_t>(v)].assign(voices[v]);
    // Only 44 (Davud) and 13 (Müstahzen) have names. For 5 and 52 the row switches to the "(koma)"
    // form and prints the number itself.
    p.Transpose = {44, 5, 13, 52};
    // 0xE4 is 11 10 01 00 in binary, so voices 1 to 4 get pairs 0, 1, 2 and 3. Pair 0 shows as "0
    // " and pair n shows as "0-n".
    p.Channels = 0xE4;
    p.Rhythm.assign("DRBKA");
    p.UsulNumber = 255;
    // This pair shows "Tiz Acem de Hicaz", the same text the editing test gets by picking tonic 3
    // and then genus 1.
    header.PassageGenus[4] = {1, 3, {}};
    const auto r = rows(5, "Aksak");
    ASSERT_EQ(r.size(), 31u);
    EXPECT_EQ(r[1], "  ADI : Meyan           ");
    EXPECT_EQ(r[4], " birim nota          :Onaltılık");
    EXPECT_EQ(r[5], " giriş metronom  :208");
    EXPECT_EQ(r[6], " çıkış metronom  :10");
    EXPECT_EQ(r[8], " Metronom modu:artan");
    // A voice code with a name uses the wider label spacing. Compare the blank-name label on row
    // 10 of the blank passage.
    EXPECT_EQ(r[10], " Solist saz      :Kanun");
    EXPECT_EQ(r[11], "   göçürüm  :Davud");
    EXPECT_EQ(r[12], "    Kanallar : 0  ");
    EXPECT_EQ(r[13], " 1. refakat sazı  :Çello Picc.");
    EXPECT_EQ(r[14], "   göçürüm (koma) :5");
    EXPECT_EQ(r[15], "    Kanallar : 0-1");
    EXPECT_EQ(r[16], " 2. refakat sazı  :Bağlama");
    EXPECT_EQ(r[17], "   göçürüm  :Müstahzen");
    EXPECT_EQ(r[18], "    Kanallar : 0-2");
    // "SZYOK" is an instrument code named "Yok". As a rhythm code it has no name.
    EXPECT_EQ(r[19], " 3. refakat sazı  :Yok");
    EXPECT_EQ(r[20], "   göçürüm (koma) :52");
    EXPECT_EQ(r[21], "    Kanallar : 0-3");
    EXPECT_EQ(r[22], " Ritm sazı  :Darbuka");
    EXPECT_EQ(r[23], " usul kalıbı no      :255");
    EXPECT_EQ(r[24], " (Aksak)");
    EXPECT_EQ(r[28], "Çeşni  :  ");
    EXPECT_EQ(r[29], "Tiz Acem de Hicaz");
}

TEST_F(Display, NamesOfEveryCode) {
    const std::pair<const char*, const char*> voices[] = {
        {"SINUS", "Bip sesi"}, {"UDOOO", "Ud"},    {"KMNCE", "Kemençe"},    {"MTNBR", "Tanbur"},
        {"KLRNT", "Klarnet"},  {"KEMAN", "Keman"}, {"CELLO", "Çello Leg."}, {"kanun", ""}};
    // "kanun" in lower case gets an empty name, so lookup by code is case-sensitive.
    for (auto [code, name] : voices) {
        FixedText<5> t;
        t.assign(code);
        EXPECT_EQ(instrumentName(t), name) << code;
    }
    const std::pair<const char*, const char*> rhythms[] = {
        {"BENDR", "Bendir"}, {"TEFOO", "Def"}, {"KUDUM", "Kudüm"}, {"RTYOK", "Yok"}, {"SZYOK", ""}};
    for (auto [code, name] : rhythms) {
        FixedText<5> t;
        t.assign(code);
        EXPECT_EQ(rhythmName(t), name) << code;
    }
    // Only 4 and 8 are shown here. The display test also maps 16 to "Onaltılık" and tempo mode 3
    // to "artan".
    EXPECT_EQ(unitNoteName(4), "Dörtlük");
    EXPECT_EQ(unitNoteName(8), "Sekizlik");
    EXPECT_EQ(tempoModeName(1), "lineer");
    EXPECT_EQ(tempoModeName(2), "azalan");
    const std::pair<int, const char*> ahenk[] = {
        {9, "Sipürde"}, {22, "Kız neyi"}, {31, "Mansur"}, {40, "Şah"}};
    for (auto [k, name] : ahenk) EXPECT_EQ(ahenkName(k), name);
    // Transpose 1 has no name, so `ahenkName` returns an empty string.
    EXPECT_EQ(ahenkName(1), "");
}

// Unit note 2 and mode 7 have no entry in their tables. Their rows keep the label and end in
// blanks instead of failing.
TEST_F(Display, FallbackRowsForValuesOutsideTheTables) {
    PassageRecord& p = header.Passages[0];
    p.UnitNote = 2;
    p.TempoMode = 7;
    const auto r = rows(1);
    EXPECT_EQ(r[4], " birim nota          :          ");
    EXPECT_EQ(r[8], " Metronom modu:       ");
}

// Showing the rows writes back into the header. The out-of-range pair 60/35 is reset to 0/0 before
// the "Yok" rows are produced.
TEST_F(Display, OutOfRangeCesniIsStoredBackAsNone) {
    header.PassageGenus[98] = {60, 35, {}};
    const auto r = rows(99);
    EXPECT_EQ(header.PassageGenus[98].Tonic, 0);
    EXPECT_EQ(header.PassageGenus[98].Genus, 0);
    EXPECT_EQ(r[28], "Çeşni  : Yok ");
    EXPECT_EQ(r[29], " ");
    // A tonic in range keeps an out-of-range genus from showing.
    header.PassageGenus[0] = {50, 29, {}};
    EXPECT_EQ(rows(1)[29], "K.K.Dügah da Uşşak");
    // Out-of-range passage numbers return no rows rather than reading outside `Passages`.
    EXPECT_TRUE(rows(0).empty());
    EXPECT_TRUE(rows(100).empty());
}

// The line passage gives only 12 rows. It has a single "metronom" row fed from `TempoIn`, blanks
// in rows 6 to 9, and only the solo voice with its transpose.
TEST_F(Display, TheLinePassage) {
    PassageRecord& l = header.LinePassage;
    l.Name.assign("Satır");
    l.Voice[0].assign("KANUN");
    l.UnitNote = 4;
    l.TempoIn = 80;
    l.Transpose[0] = 22;
    l.TempoOut = 99;  // not shown
    const std::vector<std::string> want = {"      ",
                                           "  ADI : Satır           ",
                                           "__________________",
                                           "      ",
                                           " birim nota          :Dörtlük",
                                           " metronom  :80",
                                           " ",
                                           " ",
                                           " ",
                                           " ",
                                           " Solist saz      :Kanun",
                                           " göçürüm  :Kız neyi"};
    EXPECT_EQ(PasajGösterSatır(header), want);
    // Transpose 7 has no name, so it takes the "(koma)" form. The unknown code "XXXXX" gives the
    // short label and a blank name.
    l.Transpose[0] = 7;
    l.Voice[0].assign("XXXXX");
    EXPECT_EQ(PasajGösterSatır(header)[11], " göçürüm (koma) :7");
    EXPECT_EQ(PasajGösterSatır(header)[10], " Solist saz  :        ");
}

// Voice v uses bits 2(v-1) and 2(v-1)+1. For example, 0xE4 shifted right by 6 gives 3 for voice 4.
// Setting that pair to 0 clears 0xC0 and leaves 0x24, and setting voice 3 to 3 on 0x00 gives 0x30.
TEST(ChannelBits, EachVoiceOwnsTwoBits) {
    EXPECT_EQ(channelPair(0xE4, 1), 0);
    EXPECT_EQ(channelPair(0xE4, 2), 1);
    EXPECT_EQ(channelPair(0xE4, 3), 2);
    EXPECT_EQ(channelPair(0xE4, 4), 3);
    EXPECT_EQ(withChannelPair(0xE4, 1, 2), 0xE6);
    EXPECT_EQ(withChannelPair(0xE4, 4, 0), 0x24);
    EXPECT_EQ(withChannelPair(0x00, 3, 3), 0x30);
}

}  // namespace
}  // namespace zelmor
