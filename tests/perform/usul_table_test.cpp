// The usul table the build writes from data/usuller.txt, read back byte by byte; and the
// tool that writes it, run on small tables of its own.

#include <gtest/gtest.h>

#include <QProcess>
#include <QTemporaryDir>
#include <fstream>
#include <iterator>
#include <set>

#include "model/fixed_text.h"

namespace zelmor {
namespace {

// Reads the whole built table into memory; a missing or unreadable file yields an empty vector,
// which the tests' first assertion then rejects.
std::vector<std::uint8_t> builtTable() {
    std::ifstream in(ZELMOR_BUILT_USUL_TABLE, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Each record is 1684 bytes: 180 beats of 9 bytes (bytes 0 to 1619), the time signature's
// numerator at 1620 and denominator at 1621, then a 40-byte name at 1622 to 1661 in code page
// 1254, padded with blanks.
TEST(BuiltUsulTable, WholeRecordsEachFillingOneCycle) {
    const auto bytes = builtTable();
    ASSERT_FALSE(bytes.empty());
    ASSERT_EQ(bytes.size() % 1684, 0u);
    const std::size_t records = bytes.size() / 1684;
    EXPECT_GE(records, 32u);
    EXPECT_LE(records, 255u);
    std::set<std::string> names;
    for (std::size_t r = 0; r < records; ++r) {
        const std::uint8_t* rec = bytes.data() + 1684 * r;
        const int num = rec[1620], den = rec[1621];
        // Names are converted to UTF-8 and trimmed before going into the set, so the listed names
        // with Turkish letters match only if that conversion is right, and duplicate names
        // collapse into one entry.
        const std::string name = trimBlanks(cp1254ToUtf8(std::string(rec + 1622, rec + 1662)));
        names.insert(name);
        // The cycle check below multiplies by den, so a zero denominator would pass it whenever
        // num is 0.
        ASSERT_GT(den, 0) << name;
        // A beat lasts twice its first length in ticks, or twice its second when the
        // first is 0; a cycle is num/den of 128 ticks.
        int ticks = 0, last = 0;
        for (int b = 0; b < 180; ++b) {
            const std::uint8_t* beat = rec + 9 * b;
            // last ends one past the final beat with any nonzero length; zeroed beats after it add
            // no ticks, so trailing padding never changes the sum.
            if (beat[0] != 0 || beat[1] != 0) last = b + 1;
            ticks += 2 * (beat[0] != 0 ? beat[0] : beat[1]);
            // Every one of the 180 beats, padding included, must keep its third byte at most 3.
            EXPECT_LE(beat[2], 3);
        }
        EXPECT_GT(last, 0) << name;
        // For Nim Sofyan 2/4, beats {16, 0} and {0, 16} give 2×16 + 2×16 = 64 ticks, and 64 × 4
        // equals 128 × 2.
        EXPECT_EQ(ticks * den, 128 * num) << name << " " << num << "/" << den;
    }
    // Only presence is checked; the table may hold more records than the names listed here.
    for (const char* usul : {"Nim Sofyan",
                             "Semai",
                             "Sofyan",
                             "Türk Aksağı",
                             "Yürük Semai",
                             "Devr-i Hindi",
                             "Düyek",
                             "Aksak",
                             "Curcuna",
                             "Devr-i Turan",
                             "Çenber",
                             "Ağır Aksak",
                             "Aksak Semai",
                             "Evfer",
                             "Frenkçin",
                             "Devr-i Revan",
                             "Hafif",
                             "Zencir",
                             "Darb-ı Fetih",
                             "Remel",
                             "Sakil",
                             "Muhammes",
                             "Havi",
                             "Nim Sakil",
                             "Fahte",
                             "Lenk Fahte",
                             "Raks Aksağı",
                             "Ağır Düyek",
                             "Müsemmen",
                             "Nim Evfer",
                             "Beste Fahte",
                             "Darbeyn",
                             "Ağır Semai",
                             "Sengin Semai",
                             "Çifte Düyek",
                             "Devr-i Kebir",
                             "Berefşan",
                             "Çifte Sofyan",
                             "Oynak",
                             "Evsat",
                             "Nim Evsat",
                             "Ağır Evfer",
                             "Şarkı Devr-i Revanı"})
        EXPECT_TRUE(names.count(usul)) << usul;
}

TEST(BuiltUsulTable, TheFirstRecordSpelledOut) {
    const auto bytes = builtTable();
    ASSERT_GE(bytes.size(), 1684u);
    // Nim Sofyan 2/4: düm and tek, a quarter each (16 sixty-fourths).
    EXPECT_EQ(std::vector<int>(bytes.begin(), bytes.begin() + 3), (std::vector<int>{16, 0, 1}));
    EXPECT_EQ(std::vector<int>(bytes.begin() + 9, bytes.begin() + 12), (std::vector<int>{0, 16, 1}));
    // Offset 18 is the first byte of beat 2, which stays empty once the two quarters fill 2/4.
    EXPECT_EQ(bytes[18], 0);
    EXPECT_EQ(bytes[1620], 2);
    EXPECT_EQ(bytes[1621], 4);
    // The name field is the 10 letters padded with 30 blanks to its 40 bytes, not zeros.
    EXPECT_EQ(std::string(bytes.begin() + 1622, bytes.begin() + 1662), "Nim Sofyan" + std::string(30, ' '));
}

// Runs the table tool on `text`; its exit code, its message and the records it wrote.
struct ToolRun {
    int exitCode = -1;
    std::string message;
    std::vector<std::uint8_t> table;
};
// Writes the text to usuller.txt in a fresh temporary directory and runs the tool with source and
// target paths; the directory goes away when dir is destroyed on return, after the table has been
// read.
ToolRun runTool(const std::string& text) {
    QTemporaryDir dir;
    const std::string source = dir.filePath("usuller.txt").toStdString();
    const std::string target = dir.filePath("usuller.usl").toStdString();
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before the tool starts.
    std::ofstream(source, std::ios::binary) << text;
    QProcess tool;
    tool.start(ZELMOR_USUL_TOOL, {QString::fromStdString(source), QString::fromStdString(target)});
    tool.waitForFinished(10000);
    ToolRun run;
    // A crash reports -1, so it can never match the expected 0 or 1.
    run.exitCode = tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1;
    run.message = tool.readAllStandardError().toStdString();
    std::ifstream in(target, std::ios::binary);
    // If the tool wrote no target, the stream fails to open and table stays empty, which the
    // refusal cases require.
    run.table.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return run;
}

// The tool must refuse any usul whose strokes repeat an earlier one's, with exit code 1, a message
// and no table, unless its line ends with "= name" naming exactly that earlier usul. Neither a
// different time signature nor group notation hides a repeat, while another stroke kind with the
// same note values counts as a new pattern.
TEST(UsulTableTool, TwoNamesForTheSameStrokesOnlyWhenTheLineSaysSo) {
    struct Case {
        const char* what;
        std::string text;
        const char* refusal;  // a part of the message, or nullptr when the table is written
    };
    // Each line reads name | time signature | strokes, with an optional fourth field "= name".
    const std::string nimSofyan = "Nim Sofyan | 2/4 | D4 T4\n";
    const Case cases[] = {
        {"a copy under a new name", nimSofyan + "Kopya | 2/4 | D4 T4\n",
         "usuller.txt:2: the same strokes as Nim Sofyan"},
        {"the same strokes under another time signature", nimSofyan + "Kopya | 4/8 | D4 T4\n",
         "the same strokes as Nim Sofyan"},
        {"a group that unrolls to the same strokes",
         "Bir | 2/4 | [D8 T8]x2\n# between\nİki | 2/4 | D8 T8 D8 T8\n",
         "usuller.txt:3: the same strokes as Bir"},
        {"the copy marked as meant", nimSofyan + "Kopya | 4/8 | D4 T4 | = Nim Sofyan\n", nullptr},
        {"marked as like the wrong usul",
         nimSofyan + "Semai | 3/4 | D4 T4 T4\nKopya | 2/4 | D4 T4 | = Semai\n",
         "the same strokes as Nim Sofyan"},
        {"marked though its strokes differ", nimSofyan + "Başka | 2/4 | D4 D4 | = Nim Sofyan\n",
         "no earlier usul Nim Sofyan with the same strokes"},
        {"marked as like a later usul", "Kopya | 2/4 | D4 T4 | = Nim Sofyan\n" + nimSofyan,
         "usuller.txt:1: no earlier usul Nim Sofyan"},
        {"a marker without a name", nimSofyan + "Kopya | 2/4 | D4 T4 | =\n", "expected \"= name\""},
        {"the same note values, another kind of stroke", "Sofyan | 4/4 | D2 T4 K4\nBaşka | 4/4 | D2 T4 T4\n",
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ToolRun run = runTool(c.text);
        if (c.refusal) {
            EXPECT_EQ(run.exitCode, 1);
            EXPECT_NE(run.message.find(c.refusal), std::string::npos) << run.message;
            EXPECT_TRUE(run.table.empty());
        } else {
            EXPECT_EQ(run.exitCode, 0) << run.message;
            EXPECT_EQ(run.table.size(), 2u * 1684);
        }
    }
}

}  // namespace
}  // namespace zelmor
