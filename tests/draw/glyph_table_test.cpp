/*
 * Tests reading, writing and correcting the glyph table: 166 entries of 18 bytes, for codes 65 to
 * 230. Each entry holds six byte widths and heights, then six little-endian signed 16-bit
 * positions. parseGlyphTable needs at least 2988 bytes and ignores any extra. readGlyphTable loads
 * a file and refuses a missing or over-long one. writeGlyphTable replaces the file through a
 * temporary with two flushes, and serializeGlyphTable must give back the parsed bytes. A failed
 * parse or read leaves the target table unchanged. applyGlyphCorrections overwrites a fixed set of
 * fields with built-in values, which glyphCorrectionsHold checks.
 */
#include "draw/glyph_table.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <vector>

#include "model/file_io.h"

namespace zelmor {
namespace {

// A BigRedara.dat image spelled out byte by byte, independent of our writer: entry i gets
// widths and heights i, i+1, ..., and x/y words that exercise both bytes and the sign.
std::vector<std::uint8_t> handMadeFile() {
    // Width and height bytes reach at most 165 + 5 = 170, so & 0xff never truncates them.
    std::vector<std::uint8_t> bytes;
    for (int i = 0; i < kGlyphEntryCount; ++i) {
        for (int k = 0; k < 6; ++k) bytes.push_back(static_cast<std::uint8_t>((i + k) & 0xff));
        // LargeX = 0x0100 + i, LargeY = -1 - i, MediumX = 0x7fff, MediumY = -32768, SmallX = i, SmallY = 2 *
        // i
        const int words[6] = {0x100 + i, -1 - i, 0x7fff, -32768, i, 2 * i};
        for (int w : words) {
            // Going through int16_t gives the two's-complement bits: −1 becomes 0xffff and is
            // written as ff ff, low byte first.
            const auto u = static_cast<std::uint16_t>(static_cast<std::int16_t>(w));
            bytes.push_back(static_cast<std::uint8_t>(u & 0xff));
            bytes.push_back(static_cast<std::uint8_t>(u >> 8));
        }
    }
    return bytes;
}

TEST(GlyphTableFile, ParsesEveryFieldLittleEndianInEntryOrder) {
    const auto bytes = handMadeFile();
    // 166 entries × 18 bytes = 2988.
    ASSERT_EQ(bytes.size(), 2988u);
    GlyphTable t;
    const auto parsed = parseGlyphTable(bytes, t);
    ASSERT_TRUE(parsed.ok()) << parsed.error();
    // Spot checks at both ends and in the middle; 165 is the last entry.
    for (int i : {0, 1, 100, 165}) {
        const GlyphEntry& e = t[i];
        EXPECT_EQ(e.LargeWidth, i);
        EXPECT_EQ(e.LargeHeight, i + 1);
        EXPECT_EQ(e.MediumWidth, i + 2);
        EXPECT_EQ(e.MediumHeight, i + 3);
        EXPECT_EQ(e.SmallWidth, i + 4);
        EXPECT_EQ(e.SmallHeight, i + 5);
        EXPECT_EQ(e.LargeX, 0x100 + i);
        EXPECT_EQ(e.LargeY, -1 - i);
        EXPECT_EQ(e.MediumX, 32767);
        EXPECT_EQ(e.MediumY, -32768);
        EXPECT_EQ(e.SmallX, i);
        EXPECT_EQ(e.SmallY, 2 * i);
    }
    // Glyph code c is entry c - 65.
    EXPECT_EQ(&t.forCode(65), &t[0]);
    EXPECT_EQ(&t.forCode(230), &t[165]);
    // Code 211 is entry 146, and each entry's LargeWidth is its own index.
    EXPECT_EQ(t.forCode(211).LargeWidth, 146);
}

TEST(GlyphTableFile, RefusesAShortFileAndKeepsTheTable) {
    auto bytes = handMadeFile();
    GlyphTable t;
    t[3].LargeX = 77;
    // Each size is refused: empty, one entry, and one byte short. Nothing reaches the table, so
    // the preset 77 survives and entry 0's LargeHeight stays 0 instead of the file's 1.
    for (std::size_t size : {std::size_t{0}, std::size_t{18}, std::size_t{2987}}) {
        const auto parsed = parseGlyphTable(std::span(bytes.data(), size), t);
        ASSERT_FALSE(parsed.ok()) << size;
        EXPECT_FALSE(parsed.error().empty());
        EXPECT_EQ(t[3].LargeX, 77);
        EXPECT_EQ(t[0].LargeHeight, 0);
    }
}

TEST(GlyphTableFile, ReadsOnlyTheFirst2988BytesOfALongerFile) {
    auto bytes = handMadeFile();
    // Trailing bytes are ignored here, while readGlyphTable below refuses a file even one byte
    // longer. 330 is 2 × 165.
    bytes.insert(bytes.end(), 500, 0xAB);
    GlyphTable t;
    ASSERT_TRUE(parseGlyphTable(bytes, t).ok());
    EXPECT_EQ(t[165].SmallY, 330);
}

class GlyphTableFolder : public ::testing::Test {
  protected:
    void SetUp() override {
        // One folder per seed and test name keeps runs apart, and TearDown deletes it with its
        // contents.
        dir_ = std::filesystem::temp_directory_path() /
               ("zelmor_glyph_table_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    std::filesystem::path dir_;
};

TEST_F(GlyphTableFolder, ReadsAFileFromDiskAndReportsAMissingOne) {
    const auto bytes = handMadeFile();
    {
        std::ofstream out(dir_ / "BigRedara.dat", std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    GlyphTable t;
    const auto read = readGlyphTable(dir_ / "BigRedara.dat", t);
    ASSERT_TRUE(read.ok()) << read.error();
    // Entry 7's LargeX is 0x100 + 7.
    EXPECT_EQ(t[7].LargeX, 0x107);

    GlyphTable untouched;
    const auto missing = readGlyphTable(dir_ / "missing.dat", untouched);
    ASSERT_FALSE(missing.ok());
    EXPECT_FALSE(missing.error().empty());
    // A missing file leaves the table equal to a default one.
    EXPECT_EQ(untouched, GlyphTable{});

    // A file longer than the table is no glyph table: refused unread, by name.
    auto longer = bytes;
    longer.push_back(0);
    std::ofstream(dir_ / "Uzun.dat", std::ios::binary)
        .write(reinterpret_cast<const char*>(longer.data()), static_cast<std::streamsize>(longer.size()));
    const auto tooLong = readGlyphTable(dir_ / "Uzun.dat", untouched);
    ASSERT_FALSE(tooLong.ok());
    // The message quotes the path and compares the actual 2989 bytes with the 2988 limit.
    EXPECT_EQ(tooLong.error(),
              "\"" + (dir_ / "Uzun.dat").string() +
                  "\" okunmadı: dosya çok büyük (2989 bayt); bu türden bir dosya en çok 2988 bayt olabilir.");
    EXPECT_EQ(untouched, GlyphTable{});
}

TEST_F(GlyphTableFolder, WriterProducesTheSameBytesTheReaderTakes) {
    const auto bytes = handMadeFile();
    GlyphTable t;
    ASSERT_TRUE(parseGlyphTable(bytes, t).ok());
    // Serializing the parsed table reproduces the hand-made bytes, so the writer and the parser
    // agree on layout and byte order.
    EXPECT_EQ(serializeGlyphTable(t), bytes);

    const auto file = dir_ / "BigRedara.dat";
    {
        std::ofstream old(file, std::ios::binary);
        old << "an older, longer file that the writer replaces as a whole ....";
    }
    // A link where the temporary file used to go is not written through, and the new
    // file reaches the disk (file and folder) before the writer returns.
    const auto victim = dir_ / "victim";
    { std::ofstream(victim) << "keep"; }
    // If the writer wrote through this link, the file victim would lose its "keep".
    std::filesystem::create_symlink(victim, dir_ / "BigRedara.dat.tmp");
    // Static so the captureless lambda can reach it. It is reset because a static value outlives
    // one run of the test.
    static int flushes = 0;
    flushes = 0;
    {
        FlushCallOverride counting([](int fd) { return ++flushes, ::fsync(fd); });
        const auto written = writeGlyphTable(file, t);
        ASSERT_TRUE(written.ok()) << written.error();
    }
    // Two flushes: one for the file and one for its folder.
    EXPECT_EQ(flushes, 2);
    {
        std::ifstream kept(victim);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), std::istreambuf_iterator<char>()),
                  "keep");
    }
    // Removing victim and the link leaves only what the writer produced for the entry count below.
    std::filesystem::remove(victim);
    std::filesystem::remove(dir_ / "BigRedara.dat.tmp");
    std::ifstream in(file, std::ios::binary);
    const std::vector<std::uint8_t> written((std::istreambuf_iterator<char>(in)),
                                            std::istreambuf_iterator<char>());
    // The older, longer content is gone entirely, not partly overwritten.
    EXPECT_EQ(written, bytes);
    // No temporary file is left behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_), std::filesystem::directory_iterator()),
              1);
}

TEST_F(GlyphTableFolder, WriterReportsAnUnwritableFolder) {
    GlyphTable t;
    // Missing parent folders make the write fail with a message.
    const auto written = writeGlyphTable(dir_ / "no" / "such" / "folder" / "BigRedara.dat", t);
    ASSERT_FALSE(written.ok());
    EXPECT_FALSE(written.error().empty());
}

// Counts which of the twelve fields are non-zero.
int nonZeroFields(const GlyphEntry& e) {
    return (e.LargeWidth != 0) + (e.LargeHeight != 0) + (e.MediumWidth != 0) + (e.MediumHeight != 0) +
           (e.SmallWidth != 0) + (e.SmallHeight != 0) + (e.LargeX != 0) + (e.LargeY != 0) + (e.MediumX != 0) +
           (e.MediumY != 0) + (e.SmallX != 0) + (e.SmallY != 0);
}

TEST(GlyphCorrections, AnAllZeroFileStillYieldsThe188BuiltInValues) {
    GlyphTable t;
    // From a zero file, every non-zero field afterwards comes from the corrections:
    // kGlyphCorrectionCount fields spread over 32 entries.
    ASSERT_TRUE(parseGlyphTable(std::vector<std::uint8_t>(kGlyphFileBytes, 0), t).ok());
    EXPECT_FALSE(glyphCorrectionsHold(t));
    applyGlyphCorrections(t);
    EXPECT_TRUE(glyphCorrectionsHold(t));

    int fields = 0, entries = 0;
    for (const GlyphEntry& e : t.entries) {
        fields += nonZeroFields(e);
        entries += nonZeroFields(e) > 0;
    }
    EXPECT_EQ(fields, kGlyphCorrectionCount);
    EXPECT_EQ(entries, 32);
}

TEST(GlyphCorrections, OverwriteOnlyTheirFieldsAndKeepTheRestOfTheFile) {
    GlyphTable t;
    ASSERT_TRUE(parseGlyphTable(handMadeFile(), t).ok());
    const GlyphTable file = t;
    applyGlyphCorrections(t);

    // Dynamics ppp: large and medium fixed, small rectangle from the file.
    const GlyphEntry& ppp = t[146];
    // Entry 146 is code 211.
    EXPECT_EQ(ppp.LargeWidth, 79);
    EXPECT_EQ(ppp.LargeHeight, 39);
    EXPECT_EQ(ppp.LargeX, 735);
    EXPECT_EQ(ppp.LargeY, 1);
    EXPECT_EQ(ppp.MediumWidth, 39);
    EXPECT_EQ(ppp.MediumHeight, 39);
    EXPECT_EQ(ppp.MediumX, 815);
    EXPECT_EQ(ppp.MediumY, 1);
    EXPECT_EQ(ppp.SmallWidth, file[146].SmallWidth);
    EXPECT_EQ(ppp.SmallX, file[146].SmallX);
    EXPECT_EQ(t.forCode(222).LargeY, 441);

    // Quarter rest: x positions and widths only.
    EXPECT_EQ(t.forCode(75).LargeX, 481);
    EXPECT_EQ(t.forCode(75).MediumWidth, 11);
    EXPECT_EQ(t.forCode(75).MediumX, 247);
    // The quarter rest's other fields keep the file's values.
    EXPECT_EQ(t.forCode(75).LargeWidth, file.forCode(75).LargeWidth);
    EXPECT_EQ(t.forCode(75).LargeY, file.forCode(75).LargeY);

    // Grace-note pairs: medium and small rectangles, large from the file.
    EXPECT_EQ(t.forCode(208).MediumX, 680);
    EXPECT_EQ(t.forCode(208).MediumY, 212);
    EXPECT_EQ(t.forCode(208).SmallX, 713);
    EXPECT_EQ(t.forCode(208).SmallY, 371);
    EXPECT_EQ(t.forCode(208).SmallHeight, 106);
    EXPECT_EQ(t.forCode(208).LargeX, file.forCode(208).LargeX);

    // The oval whole note at large size.
    EXPECT_EQ(glyphRect(t.forCode(227), GlyphSize::Large), QRect(425, 531, 31, 26));
    EXPECT_EQ(glyphRect(t.forCode(227), GlyphSize::Medium), glyphRect(file.forCode(227), GlyphSize::Medium));

    // An entry without corrections is the file's.
    EXPECT_EQ(t.forCode(162), file.forCode(162));
    // Whole entries compare equal, so no field of codes 162 or 65 changed.
    EXPECT_EQ(t.forCode(65), file.forCode(65));
}

TEST(GlyphTable, CodesOutsideTheTableAreRefused) {
    GlyphTable t;
    // Only codes 65..230 are valid. forCode throws std::out_of_range outside that range instead of
    // indexing past the entries.
    EXPECT_TRUE(GlyphTable::hasCode(65));
    EXPECT_TRUE(GlyphTable::hasCode(230));
    EXPECT_FALSE(GlyphTable::hasCode(64));
    EXPECT_FALSE(GlyphTable::hasCode(231));
    EXPECT_FALSE(GlyphTable::hasCode(0));
    EXPECT_THROW(t.forCode(0), std::out_of_range);
    EXPECT_THROW(t.forCode(231), std::out_of_range);
}

TEST(GlyphTable, RectanglesBySize) {
    GlyphEntry e;
    e.LargeWidth = 1, e.LargeHeight = 2, e.LargeX = 3, e.LargeY = 4;
    e.MediumWidth = 5, e.MediumHeight = 6, e.MediumX = 7, e.MediumY = 8;
    e.SmallWidth = 9, e.SmallHeight = 10, e.SmallX = -11, e.SmallY = 12;
    // glyphRect orders the fields as x, y, width, height.
    EXPECT_EQ(glyphRect(e, GlyphSize::Large), QRect(3, 4, 1, 2));
    EXPECT_EQ(glyphRect(e, GlyphSize::Medium), QRect(7, 8, 5, 6));
    // Negative positions pass through unchanged.
    EXPECT_EQ(glyphRect(e, GlyphSize::Small), QRect(-11, 12, 9, 10));
    // This has the same 12 × 12 size as the head drawn for glyph 229 in the blit tests.
    EXPECT_EQ(kMediumBlackHeadRect, QRect(15, 418, 12, 12));
}

}  // namespace
}  // namespace zelmor
