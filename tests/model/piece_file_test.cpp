/*
 * Exercises the piece file format byte by byte: a version word, a header, a directory of 126 line
 * entries of 59 bytes, then element records of 136 bytes, one verse text blob and expression
 * records of 103 bytes. The little-endian helpers and fixtureFile spell out the layout apart from
 * the model's writer, so opening the fixture and saving it must give back the same bytes. Tests
 * drive a PieceBench, whose scripted dialogs answer each question, through open, new piece, save
 * and save-as. They also check that damaged files, newer versions and failed writes are refused
 * and leave the open piece as it was.
 */
#include "model/piece_file.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "model/new_piece.h"
#include "model/piece_commands.h"
#include "model/pitch.h"
#include "tests/model/piece_bench.h"

using namespace zelmor;
namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<std::uint8_t>;

// Byte-level access written apart from the model's packed writer, so a layout error in
// the records cannot hide behind a round trip.
int le16(const Bytes& b, std::size_t at) { return static_cast<std::int16_t>(b.at(at) | (b.at(at + 1) << 8)); }
// The top byte is widened to uint32 before the shift by 24, so a byte of 0x80 or more does not
// shift into the sign bit of int; the cast back turns FF FF FF FF into -1.
std::int32_t le32(const Bytes& b, std::size_t at) {
    return static_cast<std::int32_t>(b.at(at) | (b.at(at + 1) << 8) | (b.at(at + 2) << 16) |
                                     (static_cast<std::uint32_t>(b.at(at + 3)) << 24));
}
// Low byte first; converting to uint8_t keeps the low eight bits, so -1 writes FF FF.
void put16(Bytes& b, std::size_t at, int v) {
    b.at(at) = static_cast<std::uint8_t>(v);
    b.at(at + 1) = static_cast<std::uint8_t>(v >> 8);
}
// Shifting the unsigned form keeps negative values defined: -1 writes four 0xFF bytes.
void put32(Bytes& b, std::size_t at, std::int32_t v) {
    for (int i = 0; i < 4; ++i)
        b.at(at + i) = static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * i));
}
// The text must already be CP1254 bytes; it is cut at width or padded with spaces, never with
// zeros.
void putText(Bytes& b, std::size_t at, const std::string& cp1254, std::size_t width) {
    for (std::size_t i = 0; i < width; ++i) b.at(at + i) = i < cp1254.size() ? cp1254[i] : ' ';
}
// Returns raw bytes with no conversion, so expected texts are written as CP1254 escapes.
std::string textAt(const Bytes& b, std::size_t at, std::size_t n) {
    return std::string(b.begin() + static_cast<long>(at), b.begin() + static_cast<long>(at + n));
}

constexpr std::size_t kHeader = 2;         // header starts after the version word
constexpr std::size_t kDirectory = 14491;  // line directory
// A file with no elements ends here at 21925 bytes, after 126 directory entries (21925 - 14491 =
// 7434 = 126 * 59).
constexpr std::size_t kBody = 21925;       // element block
// Record widths of a directory entry, an element and an expression.
constexpr std::size_t kEntry = 59;
constexpr std::size_t kElement = 136;
constexpr std::size_t kExpression = 103;
// Line numbers are 1-based: entry(1) is 14491 and entry(2) is 14550.
std::size_t entry(int line) { return kDirectory + kEntry * static_cast<std::size_t>(line - 1); }

// Twenty page records of 140 bytes start at header offset 6355 and end at 9155, where the title
// fields begin.
constexpr std::size_t kPages = kHeader + 6355, kPageRecord = 140;

// A minimal valid piece file spelled out byte by byte: version 1500, the line passage
// named, tie widths 2, the booleans -1, every page's lines 90 pixels apart; line 2 has two
// elements, verse 1 "ab", verse 4 "Ğc" and expression slots 1 and 3; line 5 has one element
// and expression slot 2.
Bytes fixtureFile() {
    // The fixed part, three element records, four verse text bytes and three expression records.
    Bytes b(kBody + 3 * kElement + 4 + 3 * kExpression, 0);
    // Version 1500 is older than the program's 1531, and the open accepts it.
    put16(b, 0, 1500);
    // Byte 139 of each page record is its line spacing; the open keeps 90 as it is, which the
    // round-trip test relies on.
    for (std::size_t p = 0; p < 20; ++p) b[kPages + kPageRecord * p + 139] = 90;
    // The open repairs a different name in this field, so the fixture carries the one it expects.
    putText(b, kHeader + 11929, "Sat\xFDr", 16);
    // Tie widths 2 and 2, then lyric placement 1.
    b[kHeader + 12389] = 2;
    b[kHeader + 12390] = 2;
    b[kHeader + 12391] = 1;
    // Four int16 flags from 12392 to 12398, all -1.
    for (std::size_t at = 12392; at <= 12398; at += 2) put16(b, kHeader + at, -1);
    // Every entry gets the blank line's scalars at +48..+58, the same values a new piece writes.
    for (int n = 1; n <= 126; ++n) {
        put16(b, entry(n) + 48, 60);
        put16(b, entry(n) + 52, 40);
        put16(b, entry(n) + 54, 40);
        put16(b, entry(n) + 56, 800);
        b[entry(n) + 58] = 1;
    }
    // line 2
    put32(b, entry(2), 2);
    put32(b, entry(2) + 4, 0);
    // Verses are (length, offset into the text blob) pairs, eight bytes per verse from +8.
    put32(b, entry(2) + 8, 2);   // verse 1 length
    put32(b, entry(2) + 12, 0);  // verse 1 offset
    put32(b, entry(2) + 32, 2);  // verse 4 length
    put32(b, entry(2) + 36, 2);  // verse 4 offset
    // The expression mask is read as decimal digits, the ones digit for slot 1: 101 marks slots 1
    // and 3, and 10 marks slot 2 alone.
    put32(b, entry(2) + 40, 101);
    // +44 is the index of the line's first expression record.
    put32(b, entry(2) + 44, 0);
    // The count again as a byte; it must agree with +0.
    b[entry(2) + 50] = 2;
    // End bar 3; the damaged-file cases show that 7 is refused.
    b[entry(2) + 58] = 3;
    // line 5
    put32(b, entry(5), 1);
    put32(b, entry(5) + 4, 2);
    put32(b, entry(5) + 40, 10);
    put32(b, entry(5) + 44, 2);
    b[entry(5) + 50] = 1;
    // elements: kinds 12, 43, 20 with X 100, 140, 60
    const int kinds[] = {12, 43, 20}, xs[] = {100, 140, 60};
    for (int i = 0; i < 3; ++i) {
        // Kind at +0, X as an int16 at +15 and the stem byte at +19.
        b[kBody + kElement * i] = static_cast<std::uint8_t>(kinds[i]);
        put16(b, kBody + kElement * i + 15, xs[i]);
        b[kBody + kElement * i + 19] = 'p';
    }
    const std::size_t text = kBody + 3 * kElement;
    putText(b, text,
            "ab\xD0"
            "c",
            4);
    const std::size_t expr = text + 4;
    const char* texts[] = {"Ağır", "Yavaş", "Hızlı"};
    for (int i = 0; i < 3; ++i) {
        put16(b, expr + kExpression * i, 200 + i);
        put16(b, expr + kExpression * i + 2, 30);
        // Text is a 50-byte CP1254 field at +4.
        putText(b, expr + kExpression * i + 4, utf8ToCp1254(texts[i]), 50);
    }
    return b;
}

void writeBytes(const fs::path& p, const Bytes& b) {
    std::ofstream out(p, std::ios::binary);
    out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}
Bytes readBytes(const fs::path& p) {
    Bytes b;
    // A failed read gives an empty vector, so size and byte checks fail rather than throw.
    if (!readFileAtMost(p.string(), kLargestPieceBytes, b).ok()) b.clear();
    return b;
}

using Bench = zelmor::testing::PieceBench;

}  // namespace

// A new piece is not written until it is saved, and with no elements the save writes only the
// fixed 21925 bytes.
TEST(PieceFile, NewEmptyPieceWritesOnlyTheFixedPart) {
    Bench t;
    t.createNew("Yeni.EVD");
    ASSERT_FALSE(fs::exists(t.path("Yeni.EVD"))) << "a new piece is written by its first save only";
    ASSERT_TRUE(t.commands.writePieceFile());
    const Bytes b = readBytes(t.path("Yeni.EVD"));
    ASSERT_EQ(b.size(), 21925u);
    // Version 1531 little-endian: 0xFB + 0x05 * 256 = 1531.
    EXPECT_EQ(b[0], 0xFB);
    EXPECT_EQ(b[1], 0x05);

    // at is a header offset, and kHeader is added when reading; width 1 reads an unsigned byte and
    // width 2 a signed int16.
    struct Field {
        const char* name;
        std::size_t at;
        int width;
        int value;
    };
    const Field fields[] = {
        {"PassageCount", 6354, 1, 0},
        {"page 1 TopY", 6355, 2, 80},
        {"page 1 FirstLine", 6357, 1, 1},
        {"page 1 title 2 Y", 6355 + 103 + 6, 2, 50},
        {"page 1 LineSpacing", 6355 + 139, 1, 90},
        {"page 2 FirstLine", 6355 + 140 + 2, 1, 11},
        {"page 20 FirstLine", 6355 + 19 * 140 + 2, 1, 191},
        {"title 1 size", 9155 + 40, 2, 24},
        {"title 1 bold", 9155 + 42, 2, -1},
        {"title 2 bold", 9155 + 96 + 42, 2, 0},
        {"title 4 size", 9155 + 3 * 96 + 40, 2, 18},
        {"lyric block 1 page", 10019 + 4, 1, 1},
        {"lyric block 1 X", 11549, 2, 20},
        {"lyric block 6 X", 11549 + 20, 2, 120},
        {"lyric block 1 Y", 11551, 2, 976},
        {"reserved 11596", 11596, 1, 4},
        {"reserved 11600", 11600, 1, 10},
        {"dolap style", 11604, 1, 0},
        {"saz style", 11605, 1, 1},
        {"font 1 size", 11607 + 40, 2, 30},
        {"font 2 size", 11607 + 46 + 40, 2, 24},
        {"font 6 size", 11607 + 5 * 46 + 40, 2, 16},
        {"font 6 bold", 11607 + 5 * 46 + 42, 2, -1},
        {"font 7 size", 11607 + 6 * 46 + 40, 2, 0},
        {"line passage unit", 11929 + 24, 1, 4},
        {"line passage tempo", 11929 + 25, 1, 80},
        {"line passage transpose 1", 11929 + 59, 1, 22},
        {"line passage channels", 11929 + 63, 1, 1},
        {"TieWidthScreen", 12389, 1, 2},
        {"TieWidthPrint", 12390, 1, 2},
        {"LyricPlacement", 12391, 1, 1},
        {"TripletOption", 12392, 2, -1},
        {"WarningSounds", 12398, 2, -1},
    };
    for (const Field& f : fields) {
        // le16 sign-extends, so the -1 flags compare equal to -1.
        const int v = f.width == 1 ? b[kHeader + f.at] : le16(b, kHeader + f.at);
        EXPECT_EQ(v, f.value) << f.name;
    }
    // Font names are 40-byte fields padded with spaces.
    EXPECT_EQ(textAt(b, kHeader + 11607, 13), "MS Sans Serif");
    EXPECT_EQ(textAt(b, kHeader + 11607 + 13, 27), std::string(27, ' '));
    EXPECT_EQ(textAt(b, kHeader + 11929, 16), "Sat\xFDr" + std::string(11, ' '));
    EXPECT_EQ(textAt(b, kHeader + 11929 + 28, 5), "KANUN");
    EXPECT_EQ(textAt(b, kHeader, 16), std::string(16, ' '));

    // Every directory entry of an empty line: count 0 and the blank line's scalars.
    for (int n : {1, 126}) {
        EXPECT_EQ(le32(b, entry(n)), 0) << n;
        EXPECT_EQ(le16(b, entry(n) + 48), 60) << n;
        EXPECT_EQ(b[entry(n) + 50], 0) << n;
        EXPECT_EQ(le16(b, entry(n) + 52), 40) << n;
        EXPECT_EQ(le16(b, entry(n) + 54), 40) << n;
        EXPECT_EQ(le16(b, entry(n) + 56), 800) << n;
        EXPECT_EQ(b[entry(n) + 58], 1) << n;
    }
}

TEST(PieceFile, LinesWriteElementsVerseBlobAndExpressionMask) {
    Bench t;
    t.createNew("Dolu.evd");
    LineRecord& one = t.score.line(1);
    one.Count = 2;
    one.Elements[1].Kind = 12;
    one.Elements[1].X = 321;
    one.Elements[1].DurationTicks = 32;
    one.Elements[2].Kind = 43;
    one.Verses[0].assign("  Göz ");
    one.Verses[2].assign("ü");
    one.Expressions[0].X = 5;
    one.Expressions[0].Text.assign("Ağır");
    one.Expressions[2].X = 7;
    LineRecord& three = t.score.line(3);
    three.Count = 1;
    three.Elements[1].Kind = 20;
    three.Verses[1].assign("x");
    three.Expressions[1].X = 9;
    // Verses of an element-less line are not stored.
    t.score.line(4).Verses[0].assign("kayıp");
    t.score.line(4).Expressions[0].X = 3;

    ASSERT_TRUE(t.commands.writePieceFile());
    const Bytes b = readBytes(t.path("Dolu.evd"));
    ASSERT_EQ(b.size(), kBody + 3 * kElement + 5 + 3 * kExpression);

    EXPECT_EQ(le32(b, entry(1)), 2);
    EXPECT_EQ(le32(b, entry(1) + 4), 0);
    // "  Göz " is stored trimmed, as 3 bytes.
    EXPECT_EQ(le32(b, entry(1) + 8), 3);  // "Göz"
    EXPECT_EQ(le32(b, entry(1) + 12), 0);
    EXPECT_EQ(le32(b, entry(1) + 16), 0);  // verse 2 empty
    EXPECT_EQ(le32(b, entry(1) + 24), 1);  // "ü"
    EXPECT_EQ(le32(b, entry(1) + 28), 3);
    EXPECT_EQ(le32(b, entry(1) + 40), 101);
    EXPECT_EQ(le32(b, entry(1) + 44), 0);
    EXPECT_EQ(b[entry(1) + 50], 2);
    EXPECT_EQ(le32(b, entry(3)), 1);
    EXPECT_EQ(le32(b, entry(3) + 4), 2);
    EXPECT_EQ(le32(b, entry(3) + 16), 1);
    EXPECT_EQ(le32(b, entry(3) + 20), 4);
    // Mask 10 for slot 2, stored as expression record 2.
    EXPECT_EQ(le32(b, entry(3) + 40), 10);
    EXPECT_EQ(le32(b, entry(3) + 44), 2);
    EXPECT_EQ(le32(b, entry(4)), 0);

    EXPECT_EQ(b[kBody], 12);
    EXPECT_EQ(le16(b, kBody + 15), 321);
    // DurationTicks is the last byte of the 136-byte element record.
    EXPECT_EQ(b[kBody + 135], 32);
    EXPECT_EQ(b[kBody + kElement], 43);
    EXPECT_EQ(b[kBody + 2 * kElement], 20);
    EXPECT_EQ(textAt(b, kBody + 3 * kElement, 5), "G\xF6z\xFCx");
    const std::size_t expr = kBody + 3 * kElement + 5;
    EXPECT_EQ(le16(b, expr), 5);
    // Expression text is padded with spaces to fill its field.
    EXPECT_EQ(textAt(b, expr + 4, 5), "A\xF0\xFDr ");
    EXPECT_EQ(le16(b, expr + kExpression), 7);
    EXPECT_EQ(le16(b, expr + 2 * kExpression), 9);

    // The save trims the stored verses in memory too.
    EXPECT_EQ(t.score.line(1).Verses[0].trimmed(), "Göz");
    EXPECT_EQ(cp1254ToUtf8(t.score.line(1).Verses[0].raw().substr(0, 3)), "Göz");
}

// The fixture is built without the model's writer, so equal bytes after an open and a save show
// that reading and writing both match the layout.
TEST(PieceFile, OpensAnIndependentFixtureAndSavesItByteForByte) {
    Bench t;
    const Bytes file = fixtureFile();
    writeBytes(t.path("Fasıl.EVD"), file);
    t.open(t.path("Fasıl.EVD"));
    ASSERT_TRUE(t.score.pieceOpen());
    EXPECT_EQ(t.score.FileVersion, 1500);
    EXPECT_EQ(versionCaption(t.score.FileVersion), "zelmor V1531   (eser = V1500)");
    EXPECT_EQ(t.score.PieceName.trimmed(), "Fasıl");
    // The host is told about the opened piece last.
    EXPECT_EQ(t.host.calls.back(), "pieceOpened");
    EXPECT_EQ(t.score.PieceFilePath, t.path("Fasıl.EVD").string());

    const LineRecord& two = t.score.line(2);
    EXPECT_EQ(two.Count, 2);
    EXPECT_EQ(two.EndBar, 3);
    EXPECT_EQ(two.Elements[1].Kind, 12);
    EXPECT_EQ(two.Elements[2].X, 140);
    EXPECT_EQ(two.Elements[1].Stem.str(), "p");
    EXPECT_EQ(two.Verses[0].trimmed(), "ab");
    EXPECT_EQ(two.Verses[1].raw(), std::string(100, ' '));
    EXPECT_EQ(two.Verses[3].trimmed(), "Ğc");
    EXPECT_EQ(two.Expressions[0].X, 200);
    EXPECT_EQ(two.Expressions[0].Text.trimmed(), "Ağır");
    EXPECT_EQ(two.Expressions[1].X, 0);
    EXPECT_EQ(two.Expressions[2].Text.trimmed(), "Yavaş");
    const LineRecord& five = t.score.line(5);
    EXPECT_EQ(five.Elements[1].Kind, 20);
    EXPECT_EQ(five.Expressions[1].Text.trimmed(), "Hızlı");
    // An element-less line keeps its fresh row: verses of code 0.
    EXPECT_EQ(t.score.line(1).Verses[0].raw(), std::string(100, '\0'));
    EXPECT_EQ(t.score.line(1).StartX, 40);

    ASSERT_TRUE(t.commands.writePieceFile());
    EXPECT_EQ(readBytes(t.path("Fasıl.EVD")), file);
}

// Header values are changed below; the open keeps some of them and settles others, and neither
// counts as a change by the user.
TEST(PieceFile, OpenSettlesThePreferencesTheHeaderHolds) {
    Bench t;
    Bytes file = fixtureFile();
    file[kHeader + 12389] = 0;  // a tie width of 0 becomes 2
    file[kHeader + 12390] = 3;
    file[kHeader + 12391] = 2;
    put16(file, kHeader + 12392, 1);  // any non-zero value ticks the triplet option
    put16(file, kHeader + 12394, 1);  // only -1 ticks the check boxes
    put16(file, kHeader + 12396, 0);
    file[kHeader + 11604] = 2;
    file[kHeader + 11605] = 1;
    file[kHeader + 11606] = 3;
    putText(file, kHeader + 11929, "Eski", 16);  // the line passage is repaired
    // Page records beyond what the page view's sliders show take the nearest they show.
    put16(file, kPages + kPageRecord * 2, 600);
    file[kPages + kPageRecord * 2 + 139] = 20;
    put16(file, kPages + kPageRecord * 5, -3);
    writeBytes(t.path("a.EVD"), file);
    t.open(t.path("a.EVD"));
    const PieceHeader& h = t.score.Header;
    // TopY 600 becomes 500 and line spacing 20 becomes 50; on page 5, TopY -3 becomes 0 while its
    // spacing of 90 stays.
    EXPECT_EQ(h.Pages[2].TopY, 500);
    EXPECT_EQ(h.Pages[2].LineSpacing, 50);
    EXPECT_EQ(h.Pages[5].TopY, 0);
    EXPECT_EQ(h.Pages[5].LineSpacing, 90);
    EXPECT_FALSE(t.commands.pieceDiffersFromClean()) << "what the open settles is no change of the user's";
    EXPECT_EQ(h.TieWidthScreen, 2);
    EXPECT_EQ(h.TieWidthPrint, 3);
    // Placement 2 is kept as read.
    EXPECT_EQ(lyricPlacement(h), 2);
    EXPECT_EQ(h.TripletOption, kTrue) << "a save writes the tick as true";
    EXPECT_TRUE(curvedTriplets(h));
    EXPECT_EQ(h.ReturnToNormalMode, kFalse) << "1 is no tick in a piece file";
    EXPECT_FALSE(returnsToNormalMode(h));
    EXPECT_FALSE(ledgerLinesAtPointer(h));
    EXPECT_TRUE(warningSoundsOn(h));
    // The style bytes 11604..11606 are kept as read: dolap 2, saz 1, syllable 3.
    EXPECT_EQ(h.LineStyles.Syllable, 3);
    EXPECT_EQ(h.LineStyles.Saz, 1);
    EXPECT_EQ(h.LineStyles.Dolap, 2);
    EXPECT_EQ(t.score.Header.LinePassage.Name.trimmed(), "Satır");
    EXPECT_EQ(t.score.Header.LinePassage.Voice[0].trimmed(), "KANUN");
    EXPECT_EQ(t.score.Header.LinePassage.TempoIn, 80);
}

// Each case damages one part of the fixture. The open must refuse the file with one message and
// leave the piece already open (its lines, header and path) as it was.
TEST(PieceFile, DamagedFilesAreRefusedAndTheOpenPieceStays) {
    struct Case {
        const char* name;
        void (*damage)(Bytes&);
    };
    const Case cases[] = {
        {"shorter than the fixed part", [](Bytes& b) { b.resize(21924); }},
        {"empty", [](Bytes& b) { b.clear(); }},
        {"last expression cut", [](Bytes& b) { b.pop_back(); }},
        {"count above 61", [](Bytes& b) { put32(b, entry(7), 62), b[entry(7) + 50] = 62; }},
        {"negative count", [](Bytes& b) { put32(b, entry(7), -1); }},
        {"count byte disagrees", [](Bytes& b) { b[entry(2) + 50] = 3; }},
        {"verse longer than 100", [](Bytes& b) { put32(b, entry(2) + 8, 101); }},
        {"negative verse length", [](Bytes& b) { put32(b, entry(2) + 8, -2); }},
        {"verse outside the text", [](Bytes& b) { put32(b, entry(2) + 36, 3); }},
        {"element pointer outside", [](Bytes& b) { put32(b, entry(5) + 4, 3); }},
        {"negative element pointer", [](Bytes& b) { put32(b, entry(2) + 4, -1); }},
        {"expression pointer outside", [](Bytes& b) { put32(b, entry(5) + 44, 3); }},
        {"end bar 7", [](Bytes& b) { b[entry(9) + 58] = 7; }},
        {"huge count claims", [](Bytes& b) { put32(b, entry(2) + 8, 0x7fffffff); }},
    };
    for (const Case& c : cases) {
        Bench t;
        t.createNew("Açık.EVD");
        t.score.line(1).Count = 1;
        t.score.line(1).Elements[1].Kind = 9;
        t.score.Header.PassageCount = 3;
        // A copy taken before the open, to compare with the piece after the refusal.
        const Score before = t.score;
        Bytes bad = fixtureFile();
        c.damage(bad);
        writeBytes(t.path("bozuk.EVD"), bad);
        t.open(t.path("bozuk.EVD"));
        ASSERT_EQ(t.dialogs.shown.size(), 1u) << c.name;
        EXPECT_NE(t.dialogs.shown[0].text.find("Açık olan esere dokunulmadı."), std::string::npos) << c.name;
        EXPECT_TRUE(t.score.LineTable == before.LineTable) << c.name;
        EXPECT_TRUE(t.score.Header == before.Header) << c.name;
        EXPECT_EQ(t.score.PieceFilePath, before.PieceFilePath) << c.name;
        EXPECT_EQ(t.score.PieceName.trimmed(), "Açık") << c.name;
        // pieceOpened is still the last call, left by the new piece made above.
        EXPECT_EQ(t.host.calls.back(), "pieceOpened") << c.name << ": the refused file is not shown";
    }
}

// 1532 is newer than 1531, so the open refuses the file and asks the host to close.
TEST(PieceFile, NewerVersionIsRefusedAndEndsTheProgram) {
    Bench t;
    t.createNew("Eski.EVD");
    ASSERT_TRUE(t.commands.writePieceFile());
    const Bytes before = readBytes(t.path("Eski.EVD"));
    Bytes file = fixtureFile();
    put16(file, 0, 1532);
    writeBytes(t.path("Yeni.EVD"), file);
    t.open(t.path("Yeni.EVD"));
    ASSERT_EQ(t.dialogs.shown.size(), 1u);
    EXPECT_EQ(
        t.dialogs.shown[0].text,
        "açmak istediğiniz eser ZELMOR'in daha yeni bir sürümü ile yazılmış. Proğramınızı güncellemeniz "
        "gerekir.");
    EXPECT_EQ(t.dialogs.shown[0].title, "Zelmor 2018");
    // The caption shows both versions, even for the refused file.
    EXPECT_EQ(t.host.caption, "zelmor V1531   (eser = V1532)");
    // The open piece is untouched and the window closes with its question, so the
    // closing can still save it.
    EXPECT_FALSE(t.score.NoPromptOnClose);
    EXPECT_EQ(t.host.calls.back(), "closeProgram");
    EXPECT_EQ(t.score.PieceFilePath, t.path("Eski.EVD").string());
    // The open piece's file is not rewritten.
    EXPECT_EQ(readBytes(t.path("Eski.EVD")), before);

    // With no piece open the program ends without a question.
    Bench empty;
    writeBytes(empty.path("Yeni.EVD"), file);
    empty.open(empty.path("Yeni.EVD"));
    EXPECT_TRUE(empty.score.NoPromptOnClose);
    EXPECT_EQ(empty.host.calls.back(), "closeProgram");

    // The same version as the program opens.
    Bench same;
    // 1531 equals the program's version and opens with no message.
    put16(file, 0, 1531);
    writeBytes(same.path("Ayni.EVD"), file);
    same.open(same.path("Ayni.EVD"));
    EXPECT_TRUE(same.dialogs.shown.empty());
    EXPECT_EQ(versionCaption(same.score.FileVersion), "zelmor V1531   (eser = V1531)");
}

// FlushCallOverride makes each flush fail with EIO for the scope of the block; after the block,
// flushes work again.
TEST(PieceFile, FailedSaveKeepsThePreviousFileAndSaysSo) {
    Bench t;
    t.createNew("Kalıcı.EVD");
    ASSERT_TRUE(t.commands.writePieceFile());
    const Bytes good = readBytes(t.path("Kalıcı.EVD"));
    t.score.line(1).Count = 1;
    // The disk refuses to take the new file.
    {
        FlushCallOverride failing([](int) {
            errno = EIO;
            return -1;
        });
        EXPECT_FALSE(t.commands.writePieceFile());
    }
    // The old file keeps its bytes and the folder holds only that file, so no temporary file is
    // left behind.
    EXPECT_EQ(readBytes(t.path("Kalıcı.EVD")), good);
    EXPECT_EQ(std::distance(fs::directory_iterator(t.dir.path().toStdString()), fs::directory_iterator()), 1);
    ASSERT_EQ(t.dialogs.shown.size(), 1u);
    EXPECT_EQ(t.dialogs.shown[0].text.rfind("Eser kaydedilemedi; önceki kayıt olduğu gibi duruyor.", 0), 0u);
}

TEST(PieceFile, SaveGoesToTheAbsolutePathWhateverTheCurrentFolder) {
    Bench t;
    t.createNew("Yer.EVD");
    QTemporaryDir elsewhere;
    const fs::path before = fs::current_path();
    fs::current_path(elsewhere.path().toStdString());
    const bool saved = t.commands.writePieceFile();
    // The folder is restored before the checks, so a failed check cannot leave the process in the
    // other folder.
    fs::current_path(before);
    EXPECT_TRUE(saved);
    EXPECT_TRUE(fs::exists(t.path("Yer.EVD")));
    EXPECT_FALSE(fs::exists(fs::path(elsewhere.path().toStdString()) / "Yer.EVD"));
}

TEST(PieceFile, PieceNameDropsOnlyThePieceExtension) {
    // Only .EVD is dropped, in any letter case; any other extension stays part of the name.
    const std::pair<const char*, const char*> cases[] = {
        {"Neva Peşrev.EVD", "Neva Peşrev"}, {"saba.evd", "saba"}, {"Uşşak.Evd", "Uşşak"},
        {"notlar.txt", "notlar.txt"},       {"ab", "ab"},
    };
    for (const auto& [file, name] : cases) {
        Bench t;
        t.open(t.path(file), {MsgAnswer::Ok});
        EXPECT_EQ(t.score.PieceName.trimmed(), name) << file;
        ASSERT_FALSE(t.dialogs.shown.empty());
        EXPECT_EQ(t.dialogs.shown[0].text, std::string(name) + "  adıyla  yeni bir dosya açılacaktır.");
        EXPECT_EQ(t.dialogs.shown[0].title, "yeni eser dosyası açma onayı");
        EXPECT_EQ(t.dialogs.shown[0].buttons, MsgButtons::OkCancel);
    }
}

TEST(PieceFile, NewPieceQuestionsAndCancel) {
    Bench t;
    // Cancel on the creation question leaves no piece open.
    t.open(t.path("Yok.EVD"), {MsgAnswer::Cancel});
    EXPECT_FALSE(t.score.pieceOpen());
    EXPECT_EQ(t.dialogs.fileRequests.at(0).filter, "eser data dosyaları|*.EVD||");
    EXPECT_EQ(t.dialogs.fileRequests.at(0).defaultExtension, "EVD");
    EXPECT_EQ(t.dialogs.fileRequests.at(0).initialFolder, t.dir.path().toStdString());

    // With a piece open the user is asked to save it first; Yes saves it to its own file.
    t.createNew("Birinci.EVD");
    t.score.line(1).Count = 1;
    t.open(t.path("İkinci.EVD"), {MsgAnswer::Ok, MsgAnswer::Yes});
    ASSERT_EQ(t.dialogs.shown.size(), 2u);
    EXPECT_EQ(t.dialogs.shown[1].text,
              "Yazmakta olduğunuz eserde yaptığınız son değişiklikleri kaydetmek istermisiniz ?");
    EXPECT_EQ(t.dialogs.shown[1].title, "değişiklik kaydı onayı");
    EXPECT_EQ(t.dialogs.shown[1].buttons, MsgButtons::YesNo);
    // Yes saved Birinci with its one element: the fixed part plus one element record, with no
    // verses or expressions.
    EXPECT_EQ(readBytes(t.path("Birinci.EVD")).size(), kBody + kElement);
    EXPECT_EQ(t.score.line(1).Count, 0);
    EXPECT_EQ(t.score.PieceFilePath, t.path("İkinci.EVD").string());
    EXPECT_EQ(t.score.CurrentPage, 1);
    // The piece shown gave way before the new one was made, and the new one is shown.
    const std::vector<std::string> tail(t.host.calls.end() - 3, t.host.calls.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"savePiece " + t.path("Birinci.EVD").string(), "pieceGivingWay",
                                              "pieceOpened"}));
}

// A new piece starts from the defaults whatever piece was open before: its header, its
// lines and the file its first save writes are those of a new piece made first in a run.
// The piece before had a user key signature, a çeşni, a line gap, font 7 and a passage's
// and the line pseudo-passage's settings, and its line shown held passage marks, an
// expression's height and a dot gap.
TEST(PieceFile, ANewPieceTakesNothingOfThePieceOpenBefore) {
    // A piece made first in its own bench is the reference for a new piece's defaults.
    Bench first;
    first.createNew("ilk.EVD");
    ASSERT_TRUE(first.commands.writePieceFile());

    Bench t;
    Bytes file = fixtureFile();
    put16(file, kHeader + 11573 + 1, 4);                   // user key: sol +4
    file[kHeader + 11993] = 7;                             // genus of passage 1
    put16(file, kHeader + 12953 + 2 * 3, 25);              // line gap before line 3
    putText(file, kHeader + 11607 + 6 * 46, "Font7", 40);  // font 7
    put16(file, kHeader + 11607 + 6 * 46 + 40, 11);
    file[kHeader + 18 + 25] = 96;                  // passage 1: entry tempo
    putText(file, kHeader + 18 + 48, "TEFOO", 5);  // and its rhythm
    file[kHeader + 11929 + 26] = 140;              // the line's exit tempo
    writeBytes(t.path("önce.EVD"), file);
    t.open(t.path("önce.EVD"));
    // The open took the line gap, so a 0 later on shows that it was reset.
    ASSERT_EQ(t.score.Header.LineGapTable[3], 25);
    // The line shown, as the editor holds it.
    LineRecord& shown = t.score.CurrentLine;
    shown = t.score.line(2);
    shown.PassageMarks[1][0] = 1;
    shown.PassageMarks[2][0] = 129;
    shown.Expressions[1].Y = 17;
    shown.Expressions[1].Opaque = kTrue;
    shown.DotGap = 6;

    // Ok creates sonra.EVD, and No declines to save önce.EVD.
    t.open(t.path("sonra.EVD"), {MsgAnswer::Ok, MsgAnswer::No});
    const PieceHeader& h = t.score.Header;
    EXPECT_EQ(h.UserKey.Komas[0], 0);
    EXPECT_EQ(h.PassageGenus[0].Genus, 0);
    EXPECT_EQ(h.LineGapTable[3], 0);
    EXPECT_EQ(h.Fonts[6].FontSize, 0);
    EXPECT_EQ(h.Passages[0].TempoIn, 0);
    EXPECT_EQ(h.LinePassage.TempoOut, 0);
    EXPECT_EQ(t.score.FileVersion, 1531);
    // The editor's current line is reset as well, not only the line table.
    EXPECT_EQ(t.score.CurrentLine, first.score.CurrentLine);
    for (int n = 1; n <= kLineCapacity; ++n) EXPECT_EQ(t.score.line(n), first.score.line(n)) << "line " << n;
    ASSERT_TRUE(t.commands.writePieceFile());
    // The first save writes the same bytes as the reference piece.
    EXPECT_EQ(readBytes(t.path("sonra.EVD")), readBytes(first.path("ilk.EVD")));
}

// Save-as writes a copy; picking the piece's own file brings a message and the file dialog is
// asked again.
TEST(PieceFile, SaveAsWritesACopyAndKeepsThePieceOnItsFile) {
    Bench t;
    writeBytes(t.path("Asıl.EVD"), fixtureFile());
    t.open(t.path("Asıl.EVD"));
    t.dialogs.files.push_back(t.path("Asıl.EVD").string());  // the same file: asked again
    t.dialogs.files.push_back(t.path("Kopya.EVD").string());
    t.commands.Mn_farklı_Click();
    ASSERT_EQ(t.dialogs.shown.size(), 1u);
    EXPECT_EQ(t.dialogs.shown[0].text, "Farklı bir eser adı belirleyin");
    // The repeated file request starts from the piece's own path.
    EXPECT_EQ(t.dialogs.fileRequests.at(1).initialPath, t.path("Asıl.EVD").string());
    EXPECT_EQ(readBytes(t.path("Kopya.EVD")), fixtureFile());
    EXPECT_EQ(t.score.PieceFilePath, t.path("Asıl.EVD").string());
    EXPECT_EQ(t.score.PieceName.trimmed(), "Asıl");

    // Cancelling writes nothing.
    t.commands.Mn_farklı_Click();
    // No file is queued for this call, so the dialog returns none, and no temporary file named
    // after the piece remains.
    EXPECT_FALSE(fs::exists(t.path("Asıl.EVD.kayit~")));
}

// The messages come in the check's own order (font 1, font 5, a title, then expressions), not in
// the order of missingFonts, and each missing font becomes MS Sans Serif.
TEST(PieceFile, FontCheckReplacesMissingFontsInItsOrder) {
    Bench t;
    Bytes file = fixtureFile();
    // The name is stored with surrounding spaces; the message and the missing-font list use it
    // trimmed.
    putText(file, kHeader + 11607 + 4 * 46, "  Dolap  ", 40);         // font 5
    putText(file, kHeader + 11607, utf8ToCp1254("Üst"), 40);          // font 1
    putText(file, kHeader + 9155 + 7 * 96, utf8ToCp1254("Sağ"), 40);  // title 8
    const std::size_t expr = kBody + 3 * kElement + 4;
    putText(file, expr + 54, utf8ToCp1254("İfade"), 40);  // line 2, slot 1
    writeBytes(t.path("f.EVD"), file);
    t.host.missingFonts = {"Dolap", "Üst", "Sağ", "İfade"};
    t.open(t.path("f.EVD"));
    const std::string tail =
        "Bu yazıtipi sizin makinanızda olmadığı için değiştirildi.\nEseri kaydederseniz değiştirilmiş şekli "
        "ile "
        "kaydedilecektir.\nOrijinal yazıtipini değiştirmek istemiyorsanız kaydetmeden çıkınız.";
    ASSERT_EQ(t.dialogs.shown.size(), 4u);
    EXPECT_EQ(t.dialogs.shown[0].text,
              "Portenin üstündeki yazılarda özel bir font kullanılmış.\n\nÜst\n\n" + tail);
    EXPECT_EQ(t.dialogs.shown[1].text,
              "Eser içindeki dolap rakamlarında özel bir font kullanılmış.\n\nDolap\n\n" + tail);
    EXPECT_EQ(t.dialogs.shown[2].text,
              "Sayfada sağa dayalı 3 başlıktan birinde özel bir font kullanılmış.\n\nSağ\n\n" + tail);
    EXPECT_EQ(t.dialogs.shown[3].text,
              "2. satırda bulunan  Ağır  ifadesinde aşağıdaki özel font kullanılmış.\n\nİfade\n\n" + tail);
    EXPECT_EQ(t.score.Header.Fonts[4].FontName.trimmed(), "MS Sans Serif");
    EXPECT_EQ(t.score.line(2).Expressions[0].Font.FontName.trimmed(), "MS Sans Serif");
}

// The same file is opened in a fresh bench and over a piece that fills every line, and the two
// must end with equal line tables.
TEST(PieceFile, OpeningOverAFullPieceLeavesNothingOfItBehind) {
    Bench fresh;
    writeBytes(fresh.path("iki.EVD"), fixtureFile());
    fresh.open(fresh.path("iki.EVD"));
    ASSERT_TRUE(fresh.dialogs.shown.empty());

    // The same file opened while a piece with every line, verse and expression is open.
    Bench reused;
    reused.createNew("Dolu.EVD");
    for (int n = 1; n <= kLineCapacity; ++n) {
        LineRecord& line = reused.score.line(n);
        line.Count = 61;
        for (auto& e : line.Elements) e.Kind = 7, e.X = 99;
        for (auto& v : line.Verses) v.assign("dolu");
        for (auto& x : line.Expressions) x.X = 5;
        line.PassageMarks[4][2] = 9;
        line.DotGap = 3;
    }
    writeBytes(reused.path("iki.EVD"), fixtureFile());
    // No declines to save the full piece.
    reused.open(reused.path("iki.EVD"), {MsgAnswer::No});
    EXPECT_TRUE(reused.score.LineTable == fresh.score.LineTable);
    EXPECT_EQ(reused.score.line(2).Elements[2].Kind, 43);
    EXPECT_TRUE(reused.score.line(7).Elements[1] == ElementRecord{});
}
