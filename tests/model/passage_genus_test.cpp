/*
 * Checks four model areas on small hand-built inputs: passage level assignment on the line table,
 * the genus table's defaults and its 1800-byte file, the preferences file read when a new piece is
 * set up, and the reset of a single line. Helpers make a Score with a sized line table, fill
 * 1-based passage records and write raw bytes to a temporary file. Each test then calls one model
 * function and compares fields, loaded tables or the messages the scripted dialogs recorded.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <filesystem>
#include <fstream>

#include "model/genus.h"
#include "model/new_piece.h"
#include "model/passage_levels.h"
#include "model/piece_file.h"
#include "tests/support/scripted_dialogs.h"

using namespace zelmor;
namespace fs = std::filesystem;

namespace {

// The line table gets kLineCapacity + 1 default records, so line(n) can be used for every line
// number these tests touch; the count is cast to a byte, so values above 255 would wrap.
Score pieceWithLine1Of(int count) {
    Score s;
    s.LineTable.assign(kLineCapacity + 1, LineRecord{});
    s.line(1).Count = static_cast<std::uint8_t>(count);
    return s;
}

// Passage numbers are 1-based: passage 9 lands in Passages[8]. PassageCount only grows, so setting
// passage 9 alone makes the count 9 and leaves records 1..8 as they were.
void passage(Score& s, int p, int startLine, int startElement, int endLine, int endElement) {
    PassageRecord& r = s.Header.Passages[p - 1];
    r.StartLine = static_cast<std::uint8_t>(startLine);
    r.StartElement = static_cast<std::uint8_t>(startElement);
    r.EndLine = static_cast<std::uint8_t>(endLine);
    r.EndElement = static_cast<std::uint8_t>(endElement);
    s.Header.PassageCount = static_cast<std::uint8_t>(std::max<int>(s.Header.PassageCount, p));
}

// Binary mode keeps every byte as given; an empty vector leaves an empty file, which the genus
// test uses as its "empty" case.
void writeBytes(const fs::path& p, const std::vector<std::uint8_t>& b) {
    std::ofstream out(p, std::ios::binary);
    out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

}  // namespace

TEST(PassageLevels, TwentyFivePassagesAtOneElement) {
    Score s = pieceWithLine1Of(5);
    for (int p = 1; p <= 25; ++p) passage(s, p, 1, 2, 1, 4);
    ScriptedDialogs d;
    AssignPassageLevels(s, d);
    // Levels fill in passage order: a start stores the passage number and an end stores 128 plus
    // it, so passage 3 gives 3 at element 2 and 131 at element 4.
    for (int level = 0; level < 24; ++level) {
        EXPECT_EQ(s.line(1).PassageMarks[2][level], level + 1);
        EXPECT_EQ(s.line(1).PassageMarks[4][level], 128 + level + 1);
    }
    ASSERT_EQ(d.shown.size(), 2u);
    EXPECT_EQ(d.shown[0].text, "Bas kademelerinde yer yok.");
    EXPECT_EQ(d.shown[1].text, "Bit kademelerinde yer yok.");
    EXPECT_EQ(d.shown[0].title, "Zelmor 2018");
}

TEST(PassageLevels, StackingFollowsPassageNumbers) {
    Score s = pieceWithLine1Of(6);
    s.line(2).Count = 3;
    passage(s, 1, 1, 1, 1, 1);  // starts and ends at one element
    passage(s, 3, 1, 2, 2, 3);
    passage(s, 7, 1, 3, 2, 3);
    passage(s, 8, 200, 1, 1, 62);  // outside the table: skipped
    passage(s, 9, 1, 7, 2, 4);     // past the elements of both lines: skipped too
    // Stale levels are cleared everywhere: on counted elements, on the blank slots after
    // Count (where an older program left them) and on the template.
    s.line(1).PassageMarks[5][0] = 99;
    s.line(1).PassageMarks[7][0] = 42;
    s.line(2).PassageMarks[0][0] = 5;
    ScriptedDialogs d;
    AssignPassageLevels(s, d);
    // The start and end of passage 1 share element 1 and take levels 0 and 1: 1, then 128 + 1 =
    // 129.
    EXPECT_EQ(s.line(1).PassageMarks[1][0], 1);
    EXPECT_EQ(s.line(1).PassageMarks[1][1], 129);
    // Passages 3 and 7 meet at their end element: 128 + 3 = 131 sits below 128 + 7 = 135.
    EXPECT_EQ(s.line(2).PassageMarks[3][0], 131);
    EXPECT_EQ(s.line(2).PassageMarks[3][1], 135);
    // Element 5 is counted but no passage touches it, so its stale 99 goes.
    EXPECT_EQ(s.line(1).PassageMarks[5][0], 0);
    for (int line : {1, 2})
        for (int e = s.line(line).Count + 1; e < kElementSlots; ++e)
            EXPECT_EQ(s.line(line).PassageMarks[static_cast<std::size_t>(e)], PassageMarkLevels{})
                << line << "e" << e;
    EXPECT_EQ(s.line(2).PassageMarks[0], PassageMarkLevels{});
    // No element needed more levels than it has, so nothing is shown.
    EXPECT_TRUE(d.shown.empty());
}

// Entries 0, 1 and 49 carry named defaults, while others such as entry 2 are named by their
// two-digit index padded to 16 characters. Çeşni names are 24-character fields: raw() gives the
// stored CP1254 bytes and needs cp1254ToUtf8 before comparing, while str() compares directly with
// UTF-8 text.
TEST(Genus, DefaultsAndNames) {
    GenusTable t;
    BuildDefaultGenera(t);
    EXPECT_EQ(t[0].Name.trimmed(), "Uşşak");
    EXPECT_EQ(t[0].Offsets, (std::array<std::int16_t, 10>{0, 21, 39, 66, 93, 66, 39, 18, 0, -27}));
    EXPECT_EQ(t[1].Name.trimmed(), "Hicaz");
    EXPECT_EQ(t[1].Offsets, (std::array<std::int16_t, 10>{0, 24, 52, 66, 93, 66, 52, 24, 0, -27}));
    EXPECT_EQ(t[2].Name.raw(), "02" + std::string(14, ' '));
    EXPECT_EQ(t[49].Name.trimmed(), "49");
    EXPECT_EQ(t[49].Offsets, (std::array<std::int16_t, 10>{0, 27, 39, 66, 93, 66, 39, 27, 0, -27}));
    CesniNameTable names;
    BuildCesniNames(names);
    EXPECT_EQ(cp1254ToUtf8(names[0].raw()), " Çeşni yok " + std::string(13, ' '));
    EXPECT_EQ(names[7].str(), " Tiz puselik de " + std::string(8, ' '));
    EXPECT_EQ(names[18].str(), " Hüs.Aşiran da " + std::string(9, ' '));
    EXPECT_EQ(names[29].str(), " K.K.Dügah da " + std::string(10, ' '));
}

// A missing file is no error: ok() is true and value() false, meaning nothing was read. The file
// built next has 50 entries of 36 bytes each, a 16-byte name followed by ten little-endian int16
// offsets.
TEST(Genus, FileIsReadIntoTheTableAndOutOfRangeOffsetsTakeTheDefault) {
    QTemporaryDir dir;
    const fs::path p = fs::path(dir.path().toStdString()) / "Cinsler.dat";
    GenusTable t;
    const auto missing = loadGenusFile(p.string(), t);
    ASSERT_TRUE(missing.ok());
    EXPECT_FALSE(missing.value());

    // Entry 3: name "Saba", offsets 0, 18, 36 ...; entry 4's 1. DERECE far beyond
    // any octave the tables know.
    std::vector<std::uint8_t> b(1800, ' ');
    // Names stay spaces and every offset starts at zero.
    for (int e = 0; e < 50; ++e)
        for (int k = 0; k < 10; ++k) b[36 * e + 16 + 2 * k] = 0, b[36 * e + 17 + 2 * k] = 0;
    const char name[] = "Saba";
    for (int i = 0; i < 4; ++i) b[36 * 3 + i] = static_cast<std::uint8_t>(name[i]);
    // Offset k of entry 3 is 18 * k, so offset 4 reads as 72.
    for (int k = 0; k < 10; ++k) b[36 * 3 + 16 + 2 * k] = static_cast<std::uint8_t>(18 * k);
    // The bytes 0xE5, 0xFF form 0xFFE5, which is -27 as an int16.
    b[36 * 3 + 16 + 18] = 0xE5, b[36 * 3 + 16 + 19] = 0xFF;  // YEDEN -27
    // Offset 1 of entry 4 sits at 36 * 4 + 16 + 2 = 162, and 0x30 + 0x75 * 256 = 30000. The load
    // puts the default entry's value in that slot only; the entry's other offsets are the file's
    // zeros.
    b[36 * 4 + 18] = 0x30, b[36 * 4 + 19] = 0x75;            // 30,000 as its 1. DERECE
    writeBytes(p, b);
    const auto loaded = loadGenusFile(p.string(), t);
    ASSERT_TRUE(loaded.ok()) << loaded.error();
    EXPECT_TRUE(loaded.value());
    EXPECT_EQ(t[3].Name.trimmed(), "Saba");
    EXPECT_EQ(t[3].Offsets[9], -27);
    EXPECT_EQ(t[3].Offsets[4], 72);
    // Entry 0's name in the file is all spaces, and it replaces the default name.
    EXPECT_EQ(t[0].Name.trimmed(), "");
    GenusTable defaults;
    BuildDefaultGenera(defaults);
    EXPECT_EQ(t[4].Offsets,
              (std::array<std::int16_t, 10>{0, defaults[4].Offsets[1], 0, 0, 0, 0, 0, 0, 0, 0}));

    // Round trip through our writer keeps every byte.
    ASSERT_TRUE(saveGenusFile(p.string(), t).ok());
    GenusTable again;
    ASSERT_TRUE(loadGenusFile(p.string(), again).ok());
    EXPECT_EQ(again, t);
}

// Each table starts from the defaults before its load, so any entry the file does not reach must
// end blank rather than keep its default.
TEST(Genus, ShortFileFillsWhatItHoldsAndALongerOneIsRefusedUnread) {
    QTemporaryDir dir;
    const fs::path p = fs::path(dir.path().toStdString()) / "Cinsler.dat";
    // Entry 0 "Rast" with offsets 1..10, entry 1 "Saba" with 11..20, written byte by byte.
    std::vector<std::uint8_t> two(72, ' ');
    const char* names[2] = {"Rast", "Saba"};
    for (int e = 0; e < 2; ++e) {
        for (int i = 0; i < 4; ++i) two[36 * e + i] = static_cast<std::uint8_t>(names[e][i]);
        for (int k = 0; k < 10; ++k)
            two[36 * e + 16 + 2 * k] = static_cast<std::uint8_t>(10 * e + k + 1),
                                  two[36 * e + 17 + 2 * k] = 0;
    }
    GenusEntry rast, saba, blank;
    rast.Name.assign("Rast");
    saba.Name.assign("Saba");
    for (int k = 0; k < 10; ++k)
        rast.Offsets[k] = static_cast<std::int16_t>(k + 1),
        saba.Offsets[k] = static_cast<std::int16_t>(k + 11);
    GenusEntry sabaCut = saba;  // the file ends after three of its offsets
    for (int k = 3; k < 10; ++k) sabaCut.Offsets[k] = 0;

    std::vector<std::uint8_t> full(1800, 0);
    std::copy(two.begin(), two.end(), full.begin());
    std::vector<std::uint8_t> longer = full;
    // 1800 + 36 = 1836 bytes, the size the refusal message names.
    longer.insert(longer.end(), 36, 'X');  // a 51st entry: no genus table holds it

    struct Case {
        const char* name;
        std::vector<std::uint8_t> file;
        GenusEntry first, second;
    };
    // "one entry and a half" keeps 36 + 22 bytes: Saba's 16-byte name and 6 more bytes, which hold
    // three offsets. The empty file counts as loaded (value true) and blanks the table, unlike a
    // missing one.
    const Case cases[] = {
        {"empty", {}, blank, blank},
        {"one entry and a half", std::vector<std::uint8_t>(two.begin(), two.begin() + 36 + 22), rast,
         sabaCut},
        {"two entries", two, rast, saba},
        {"the whole table", full, rast, saba},
    };
    for (const Case& c : cases) {
        writeBytes(p, c.file);
        GenusTable t;
        BuildDefaultGenera(t);
        const auto loaded = loadGenusFile(p.string(), t);
        ASSERT_TRUE(loaded.ok()) << c.name << ": " << loaded.error();
        EXPECT_TRUE(loaded.value()) << c.name;
        EXPECT_EQ(t[0], c.first) << c.name;
        EXPECT_EQ(t[1], c.second) << c.name;
        EXPECT_EQ(t[2].Name.trimmed(), "") << c.name;  // not the built-in "02"
        for (int e = 2; e < 50; ++e) EXPECT_EQ(t[e], blank) << c.name << " entry " << e;
    }

    writeBytes(p, longer);
    GenusTable kept;
    BuildDefaultGenera(kept);
    // t starts as a copy of kept, so after the refusal any change to t shows against kept.
    GenusTable t = kept;
    const auto loaded = loadGenusFile(p.string(), t);
    ASSERT_FALSE(loaded.ok());
    EXPECT_EQ(loaded.error(),
              "\"" + p.string() +
                  "\" okunmadı: dosya çok büyük (1836 bayt); bu türden bir dosya en çok 1800 bayt olabilir.");
    EXPECT_EQ(t, kept);
}

// Tercih.dat holds a 256-byte record: six bytes for line styles, tie widths and lyric placement,
// then int16 fields from byte 6, the triplet option first. A field that is out of range falls back
// to its own default while the valid fields are kept.
TEST(Preferences, TercihFileFeedsTheNewPieceAndFallsBackPerField) {
    struct Case {
        const char* name;
        std::vector<std::uint8_t> file;  // empty: no file
        std::array<int, 6> bytes;        // dolap, saz, syllable, tie screen, tie print, lyric
        int triplet;
        bool option2;
    };
    std::vector<std::uint8_t> good(256, 0);
    good[0] = 2, good[1] = 0, good[2] = 3, good[3] = 1, good[4] = 3, good[5] = 0;
    good[6] = 0, good[7] = 0;        // TripletOption 0
    good[8] = 0xFF, good[9] = 0xFF;  // the rest -1
    good[10] = 0, good[11] = 0;
    good[12] = 1, good[13] = 0;
    std::vector<std::uint8_t> wild = good;
    // All six bytes are out of range here, so all six take the defaults {0, 1, 0, 2, 2, 1}, yet
    // the file's triplet option 0 is still used.
    wild[0] = 9, wild[1] = 3, wild[2] = 4, wild[3] = 0, wild[4] = 200, wild[5] = 3;
    std::vector<std::uint8_t> longer = good;
    longer.insert(longer.end(), {9, 9, 9, 9, 9, 9});
    std::vector<std::uint8_t> tooLong = good;
    // One byte over 64 KB makes the file count as absent, so even the triplet option falls back to
    // -1.
    tooLong.resize(64 * 1024 + 1, 9);
    const Case cases[] = {
        {"no file", {}, {0, 1, 0, 2, 2, 1}, -1, false},
        {"good file", good, {2, 0, 3, 1, 3, 0}, 0, true},
        {"out-of-range bytes", wild, {0, 1, 0, 2, 2, 1}, 0, true},
        {"262 bytes: the record is the first 256", longer, {2, 0, 3, 1, 3, 0}, 0, true},
        {"more than 64 KB: no preferences file", tooLong, {0, 1, 0, 2, 2, 1}, -1, false},
    };
    // Each case gets its own temporary folder, so no case sees a file that an earlier case wrote.
    for (const Case& c : cases) {
        QTemporaryDir dir;
        if (!c.file.empty()) writeBytes(fs::path(dir.path().toStdString()) / "Tercih.dat", c.file);
        Score s;
        eseratamaları(s, dir.path().toStdString());
        const PieceHeader& h = s.Header;
        const std::array<int, 6> got = {h.LineStyles.Dolap, h.LineStyles.Saz, h.LineStyles.Syllable,
                                        h.TieWidthScreen,   h.TieWidthPrint,  h.LyricPlacement};
        EXPECT_EQ(got, c.bytes) << c.name;
        EXPECT_EQ(h.TripletOption, c.triplet) << c.name;
        // Option 0 reads as not curved and -1 as curved, so option2 is true exactly when the file
        // gave 0.
        EXPECT_EQ(!curvedTriplets(h), c.option2) << c.name;
        EXPECT_EQ(s.FileVersion, 1531) << c.name;
    }
}

// satıratamaları clears the line's content (count, elements, expression X) and resets its scalars,
// but keeps expression height and opacity, passage marks and the dot gap. It sets expression fonts
// to MS Sans Serif 18 bold and verses to 100 spaces.
TEST(NewPiece, BlankLineKeepsExpressionHeightsAndPassageMarks) {
    LineRecord line;
    line.Count = 9;
    line.Elements[5].Kind = 12;
    line.Expressions[1].X = 40;
    line.Expressions[1].Y = 17;
    line.Expressions[1].Opaque = kTrue;
    line.PassageMarks[3][0] = 5;
    line.DotGap = 6;
    satıratamaları(line);
    EXPECT_EQ(line.Count, 0);
    EXPECT_EQ(line.Elements[5].Kind, 0);
    EXPECT_EQ(line.Expressions[1].X, 0);
    EXPECT_EQ(line.Expressions[1].Y, 17);
    EXPECT_EQ(line.Expressions[1].Opaque, kTrue);
    EXPECT_EQ(line.Expressions[1].Font.FontName.trimmed(), "MS Sans Serif");
    EXPECT_EQ(line.Expressions[1].Font.FontSize, 18);
    EXPECT_EQ(line.Expressions[1].Font.FontBold, kTrue);
    EXPECT_EQ(line.PassageMarks[3][0], 5);
    EXPECT_EQ(line.DotGap, 6);
    EXPECT_EQ(line.SpacingStep, 3);
    EXPECT_EQ(line.StartX, 40);
    EXPECT_EQ(line.MaxSpacing, 40);
    EXPECT_EQ(line.EndX, 800);
    EXPECT_EQ(line.EndBar, 1);
    EXPECT_EQ(line.SyllableOffset, 60);
    EXPECT_EQ(line.Verses[2].raw(), std::string(100, ' '));
}
