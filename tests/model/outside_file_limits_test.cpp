// Files a user can put in place are refused by their size before any memory is taken for
// them, and what is read is read in bounded pieces.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <QTemporaryDir>
#include <algorithm>
#include <filesystem>
#include <fstream>

#include "model/file_io.h"
#include "model/new_piece.h"
#include "model/piece_commands.h"
#include "model/piece_file.h"
#include "model/preferences_file.h"
#include "platform/audio_output.h"
#include "platform/mp3_header.h"
#include "tests/model/piece_bench.h"

using namespace zelmor;
namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::uint64_t k40GB = 40ull * 1024 * 1024 * 1024;

void writeRaw(const fs::path& p, const Bytes& b) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

// A file of `size` bytes that takes a few kilobytes on disk: the version word, then a hole.
void writeSparse(const fs::path& p, std::uint64_t size, int version) {
    writeRaw(p, {static_cast<std::uint8_t>(version & 0xFF), static_cast<std::uint8_t>(version >> 8)});
    ASSERT_EQ(::truncate(p.c_str(), static_cast<off_t>(size)), 0);
}

Bytes counting(std::size_t n) {
    Bytes b(n);
    for (std::size_t i = 0; i < n; ++i) b[i] = static_cast<std::uint8_t>(i * 7 + i / 251);
    return b;
}

TEST(OutsideFileLimits, AFileIsReadWholeUpToItsLimitAndRefusedByNameBeyondIt) {
    QTemporaryDir dir;
    const fs::path file = fs::path(dir.path().toStdString()) / "girdi.dat";
    struct Case {
        const char* name;
        std::uint64_t size;
        std::size_t limit;
        bool read;
    };
    for (const Case c : {
             Case{"empty", 0, 10, true},
             Case{"exactly the limit", 1000, 1000, true},
             Case{"one byte over", 1001, 1000, false},
             Case{"many pieces long", 3 * kReadPieceBytes + 5, 4 * kReadPieceBytes, true},
             Case{"40 GB of hole", k40GB, kLargestPieceBytes, false},
         }) {
        SCOPED_TRACE(c.name);
        Bytes expected;
        if (c.size > 4 * kReadPieceBytes) {
            writeSparse(file, c.size, kProgramVersion);
        } else {
            expected = counting(static_cast<std::size_t>(c.size));
            writeRaw(file, expected);
        }
        Bytes into{1, 2, 3};
        const auto read = readFileAtMost(file.string(), c.limit, into);
        if (c.read) {
            ASSERT_TRUE(read.ok()) << read.error();
            EXPECT_EQ(into, expected);
        } else {
            ASSERT_FALSE(read.ok());
            EXPECT_EQ(read.error(), "\"" + file.string() + "\" okunmadı: dosya çok büyük (" +
                                        std::to_string(c.size) + " bayt); bu türden bir dosya en çok " +
                                        std::to_string(c.limit) + " bayt olabilir.");
            // Refused before any memory was taken for the file.
            EXPECT_LE(into.capacity(), 3u);
        }
    }
}

TEST(OutsideFileLimits, AFileWhoseSizeIsNotToldIsCutOffOneByteAfterItsLimit) {
    // The system gives files under /proc the size 0 however much they hold.
    const std::string status = "/proc/self/status";
    Bytes into;
    ASSERT_TRUE(readFileAtMost(status, 1 << 20, into).ok());
    ASSERT_GT(into.size(), 100u);
    const auto read = readFileAtMost(status, 100, into);
    ASSERT_FALSE(read.ok());
    EXPECT_EQ(read.error(),
              "\"" + status +
                  "\" okunmadı: dosya çok büyük (100 bayttan büyük); bu türden bir dosya en çok 100 "
                  "bayt olabilir.");
    EXPECT_LE(into.size(), 101u);
}

// Every line full: all its elements, four verses of 100 letters, three expressions.
void fillEveryLine(Score& score) {
    score.FileVersion = kProgramVersion;
    score.LineTable.resize(kLineCapacity + 1);
    for (int n = 1; n <= kLineCapacity; ++n) {
        LineRecord& line = score.line(n);
        line.Count = kElementSlots - 1;
        for (int j = 1; j <= line.Count; ++j) line.Elements[j].Kind = 12;
        for (auto& v : line.Verses) v.assign(std::string(100, 'a'));
        for (auto& x : line.Expressions) x.X = 5;
    }
}

using Bench = zelmor::testing::PieceBench;

TEST(OutsideFileLimits, TheFullestPieceOpensAndALargerFileLeavesTheOpenPieceAsItWas) {
    Bench t;
    Score full;
    fillEveryLine(full);
    Bytes fullest = buildPieceBytes(full);
    ASSERT_EQ(fullest.size(), kLargestPieceBytes);
    writeRaw(t.path("Dolu.EVD"), fullest);
    t.open(t.path("Dolu.EVD"));
    ASSERT_EQ(t.score.PieceFilePath, t.path("Dolu.EVD").string());
    EXPECT_EQ(t.score.line(kLineCapacity).Count, kElementSlots - 1);
    EXPECT_EQ(t.score.line(kLineCapacity).Verses[3].raw(), std::string(100, 'a'));

    // An edit that was never saved.
    t.score.line(1).Elements[1].Kind = 14;

    struct Case {
        const char* name;
        std::uint64_t size;
        int version;
    };
    for (const Case c : {Case{"one byte more than the fullest", kLargestPieceBytes + 1, kProgramVersion},
                         Case{"40 GB", k40GB, kProgramVersion},
                         Case{"40 GB of a later version", k40GB, kProgramVersion + 1}}) {
        SCOPED_TRACE(c.name);
        const fs::path big = t.path("Buyuk.EVD");
        if (c.size == kLargestPieceBytes + 1) {
            fullest.push_back(0);
            writeRaw(big, fullest);
        } else {
            writeSparse(big, c.size, c.version);
        }
        t.dialogs.shown.clear();
        t.open(big);
        ASSERT_EQ(t.dialogs.shown.size(), 1u);
        EXPECT_EQ(t.dialogs.shown[0].text, "\"" + big.string() + "\" okunmadı: dosya çok büyük (" +
                                               std::to_string(c.size) +
                                               " bayt); bu türden bir dosya en çok 1156555 bayt olabilir." +
                                               "\n\nAçık olan esere dokunulmadı.");
        EXPECT_EQ(t.score.PieceFilePath, t.path("Dolu.EVD").string());
        EXPECT_EQ(t.score.line(1).Elements[1].Kind, 14);
        EXPECT_EQ(t.score.PieceName.trimmed(), "Dolu");
        // Nor does a later version's word in a refused file end the program.
        EXPECT_EQ(std::count(t.host.calls.begin(), t.host.calls.end(), "closeProgram"), 0);
    }
}

TEST(OutsideFileLimits, SoundFilesAndPreferencesAreRefusedByTheirSizeUnread) {
    QTemporaryDir dir;
    const fs::path folder = dir.path().toStdString();

    // A WAV file one byte longer than a RIFF chunk can count.
    const fs::path wav = folder / "ses.wav";
    writeSparse(wav, kWavFileLimit + 1, 0);
    const auto sound = readWavFile(wav.string());
    ASSERT_FALSE(sound.ok());
    EXPECT_EQ(sound.error(), tooLargeMessage(wav.string(), kWavFileLimit + 1, kWavFileLimit));

    // An MP3 file: at the limit it is searched for a frame (and has none), past it refused.
    const fs::path mp3 = folder / "ses.mp3";
    for (const auto& [size, answer] : {std::pair{kMp3FileLimit, 0}, std::pair{kMp3FileLimit + 1, -1}}) {
        writeSparse(mp3, size, 0);
        clsMP3Hdr reader;
        reader.setFilePath(mp3.string());
        EXPECT_EQ(reader.GetFileInfos(), answer) << size;
    }

    // Preferences: the writer keeps what follows the record, so a file it cannot hold in
    // memory is left as it is, with the reason.
    const fs::path prefs = folder / "Tercih.dat";
    writeSparse(prefs, k40GB, 0x0302);
    PreferencesRecord record;
    record.TieWidthScreen = 1;
    const auto refused = writePreferencesFile(prefs.string(), record);
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error(), tooLargeMessage(prefs.string(), k40GB, kPreferencesFileLimit));
    EXPECT_EQ(fs::file_size(prefs), k40GB);
    std::ifstream in(prefs, std::ios::binary);
    EXPECT_EQ(in.get(), 0x02);
    EXPECT_EQ(in.get(), 0x03);
    PreferencesRecord untouched;
    untouched.TieWidthScreen = 3;
    EXPECT_FALSE(readPreferencesFile(prefs.string(), untouched));
    EXPECT_EQ(untouched.TieWidthScreen, 3);
}

}  // namespace
