/*
 * Tests the export of a rendered WAV file to MP3 and the decoding of an MP3 back to WAV, run
 * through the system's codec layer. The fixture enumerates the codec drivers into a tree, builds a
 * conversion context from its scripted dialogs, that tree and an ACM object over FaultyCodecs, and
 * counts the event callbacks the conversion makes between blocks. FaultyCodecs forwards every call
 * to the real codec manager, but can refuse header preparation or one chosen conversion call, and
 * logs each conversion call's source length. The WAV inputs are built byte by byte by sineWav, and
 * decoded output is checked field by field by readMonoWav.
 */
#include "audio/mp3_conversion.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <cerrno>
#include <cmath>
#include <fstream>
#include <iterator>
#include <optional>

#include "model/file_io.h"
#include "tests/support/refused_write_step.h"
#include "tests/support/scripted_dialogs.h"

namespace zelmor {
namespace {

using Bytes = std::vector<std::uint8_t>;

const char* const kDone = "Çevrim tamam. MP3 dosyanızı eser adıyla  çalışma dizininizde bulabilirsiniz.";

// Little-endian: the low byte goes first, so 0x1234 becomes 0x34, 0x12.
void le16(Bytes& b, std::uint32_t v) {
    b.push_back(static_cast<std::uint8_t>(v));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
}
// Built from two 16-bit halves, low half first, which gives all four bytes in little-endian order.
void le32(Bytes& b, std::uint32_t v) {
    le16(b, v & 0xFFFF);
    le16(b, v >> 16);
}
// Copies exactly four characters with no terminator, as each RIFF chunk tag takes.
void text(Bytes& b, const char* s) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(s[i]));
}

// Defaults describe one second of a 440 Hz mono 16-bit PCM tone at 44,100 Hz; each test overrides
// only the fields it varies.
struct ToneFile {
    std::uint32_t frames = 44100;
    double frequency = 440;
    double amplitude = 10000;
    std::uint16_t channels = 1;
    std::uint32_t rate = 44100;
    std::uint16_t bits = 16;
    std::uint16_t formatTag = 1;
};

// A sine tone as a WAV file with the standard 44-byte header, spelled out here.
Bytes sineWav(const ToneFile& s) {
    // Bytes per frame across all channels: 1 channel × 16 bits / 8 = 2, so the RIFF size field of
    // a 44,100-frame file is 36 + 88,200.
    const std::uint32_t block = s.channels * s.bits / 8;
    Bytes b;
    text(b, "RIFF");
    le32(b, 36 + s.frames * block);
    text(b, "WAVE");
    text(b, "fmt ");
    le32(b, 16);
    le16(b, s.formatTag);
    le16(b, s.channels);
    le32(b, s.rate);
    le32(b, s.rate * block);
    le16(b, block);
    le16(b, s.bits);
    text(b, "data");
    le32(b, s.frames * block);
    for (std::uint32_t i = 0; i < s.frames; ++i) {
        // The same value goes to every channel of a frame, so a stereo file carries the tone
        // twice.
        const long v = std::lround(s.amplitude * std::sin(2 * M_PI * s.frequency * i / s.rate));
        for (int c = 0; c < s.channels; ++c) {
            // 8-bit WAV samples are unsigned around 128, so the 16-bit value is scaled by 1/256
            // and shifted up; a value of 10,000 becomes 128 + 39 = 167.
            if (s.bits == 8)
                b.push_back(static_cast<std::uint8_t>(128 + v / 256));
            else
                le16(b, static_cast<std::uint16_t>(static_cast<std::int16_t>(v)));
        }
    }
    return b;
}

Bytes readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // Reads the whole file; a missing file yields an empty vector rather than an error, which the
    // empty-rendering case relies on.
    return Bytes(std::istreambuf_iterator<char>(in), {});
}
void writeAll(const std::string& path, const Bytes& b) {
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), b.size());
}
bool exists(const std::string& path) { return QFile::exists(QString::fromStdString(path)); }

// True when the byte string appears anywhere, used to look for tag and information-frame markers
// in the encoder's output.
bool contains(const Bytes& b, const std::string& s) {
    return std::search(b.begin(), b.end(), s.begin(), s.end()) != b.end();
}

// The program's codecs, with stream calls that can be refused and are logged.
class FaultyCodecs : public CodecManager {
  public:
    // Every call not overridden for faults goes to this real manager, so conversions produce real
    // MP3 data.
    CodecManager& real = systemCodecManager();
    // Compared with the index of the call before it is logged, so a refused call still appears in
    // converts; -1 never matches.
    int refuseConvert = -1;  // the 0-based conversion call to refuse
    bool refusePrepare = false;
    // Each entry is the header's source byte count, with " end" appended when the end flag is set,
    // e.g. "3392" then "0 end".
    std::vector<std::string> converts;  // source length and flags of each call

    CodecResult driverEnum(const std::function<bool(std::uint32_t)>& cb) override {
        return real.driverEnum(cb);
    }
    CodecResult driverDetails(std::uint32_t id, CodecDriverDetails& d) override {
        return real.driverDetails(id, d);
    }
    CodecResult driverOpen(std::uint32_t id, std::uint32_t& h) override { return real.driverOpen(id, h); }
    CodecResult driverClose(std::uint32_t h) override { return real.driverClose(h); }
    CodecResult formatTagEnum(std::uint32_t h,
                              const std::function<bool(const CodecFormatTagDetails&)>& cb) override {
        return real.formatTagEnum(h, cb);
    }
    CodecResult formatEnum(std::uint32_t h,
                           const std::function<bool(const CodecFormatDetails&)>& cb) override {
        return real.formatEnum(h, cb);
    }
    CodecResult streamOpen(std::uint32_t d, const WaveFormat& i, const WaveFormat& o, std::uint32_t f,
                           std::uint32_t& s) override {
        return real.streamOpen(d, i, o, f, s);
    }
    CodecResult streamClose(std::uint32_t s) override { return real.streamClose(s); }
    CodecResult streamSize(std::uint32_t s, std::uint32_t n, std::uint32_t& o) override {
        return real.streamSize(s, n, o);
    }
    CodecResult streamPrepareHeader(std::uint32_t s, CodecStreamHeader& h) override {
        // A refused preparation returns a parameter error without reaching the real codec.
        return refusePrepare ? kCodecBadParameter : real.streamPrepareHeader(s, h);
    }
    CodecResult streamUnprepareHeader(std::uint32_t s, CodecStreamHeader& h) override {
        return real.streamUnprepareHeader(s, h);
    }
    CodecResult streamConvert(std::uint32_t s, CodecStreamHeader& h, std::uint32_t flags) override {
        const int call = static_cast<int>(converts.size());
        // Logged before the refusal check so tests see which call was refused as well as the ones
        // before it.
        converts.push_back(std::to_string(h.cbSrcLength) + (flags & kStreamConvertEnd ? " end" : ""));
        if (call == refuseConvert) return kCodecError;
        return real.streamConvert(s, h, flags);
    }
    CodecResult streamReset(std::uint32_t s) override { return real.streamReset(s); }
};

class Mp3ConversionTest : public ::testing::Test {
  public:
    // Runs before each test, and again by hand inside the failure loop after the temporary folder
    // is swapped; it fills tree from the system and makes the work folder.
    void SetUp() override {
        ASSERT_TRUE(EnumAcmDrivers(tree));
        QDir(QString::fromStdString(programFolder())).mkpath("work");
    }
    std::string programFolder() const { return dir.path().toStdString(); }
    std::string workingFolder() const { return programFolder() + "/work"; }
    std::string source(const std::string& piece = "eser") const {
        return programFolder() + "/" + piece + ".dat";
    }
    std::string target(const std::string& piece = "eser") const {
        return workingFolder() + "/" + piece + ".mp3";
    }
    CodecConversionContext context() {
        // The callback counts every event pass and then runs the test's hook, if one is set, to
        // act in the middle of a conversion.
        return {dialogs, tree, acm, [this] {
                    ++events;
                    if (onEvents) onEvents();
                }};
    }
    // A fresh exporter per call; the matching formats and their descriptions are kept for tests
    // that check which driver format was chosen.
    void exportPiece(const std::string& piece = "eser") {
        Mp3Export exporter(context());
        exporter.But_Diske_MP3_Click(programFolder(), workingFolder(), piece);
        matches = exporter.Mp3FormatMatches;
        descriptions = exporter.lstBitrate;
    }
    std::vector<std::string> texts() const {
        std::vector<std::string> out;
        for (const auto& s : dialogs.shown) out.push_back(s.text);
        return out;
    }

    QTemporaryDir dir;
    ScriptedDialogs dialogs;
    AcmDriverTree tree;
    FaultyCodecs codecs;
    clsACM acm{codecs};
    int events = 0;
    std::function<void()> onEvents;
    std::vector<AcmFormatIndex> matches;
    std::vector<std::string> descriptions;
};

TEST_F(Mp3ConversionTest, ARenderingGoesOutInBlocksOf65536BytesWithEventsBetween) {
    struct Case {
        std::uint32_t frames;
        std::vector<std::string> converts;
        int events;
    };
    // 100,000 mono frames are 200,000 bytes: three blocks of 65,536 leave 3,392, then an empty end
    // pass; events come between data blocks, so four blocks give three and a single block of
    // 32,768 frames gives none. No frames means no conversion calls at all.
    const std::vector<Case> cases = {
        {100000, {"65536", "65536", "65536", "3392", "0 end"}, 3},
        {32768, {"65536", "0 end"}, 0},
        {0, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frames);
        writeAll(source(), sineWav({.frames = c.frames}));
        codecs.converts.clear();
        dialogs.shown.clear();
        events = 0;
        exportPiece();
        EXPECT_EQ(codecs.converts, c.converts);
        EXPECT_EQ(events, c.events);
        ASSERT_EQ(dialogs.shown.size(), 1u);
        EXPECT_EQ(dialogs.shown[0].text, kDone);
        EXPECT_EQ(dialogs.shown[0].icon, MsgIcon::Information);
        EXPECT_EQ(dialogs.shown[0].title, "Zelmor 2018");
        ASSERT_TRUE(exists(target()));
        const Bytes mp3 = readAll(target());
        // An empty rendering still reports success and leaves an empty MP3 file.
        if (c.frames == 0) {
            EXPECT_TRUE(mp3.empty());
            continue;
        }
        // The encoder's frames alone: a 128 kbit/s mono frame first, no tags, no
        // information frame.
        ASSERT_GT(mp3.size(), 417u);
        EXPECT_EQ(mp3[0], 0xFF);
        EXPECT_EQ(mp3[1], 0xFB);
        EXPECT_EQ(mp3[2] >> 4, 9);
        EXPECT_EQ(mp3[3] >> 6, 3);
        for (const char* s : {"ID3", "TAG", "Xing", "Info"}) EXPECT_FALSE(contains(mp3, s)) << s;
        // About 16,000 bytes a second.
        EXPECT_NEAR(mp3.size(), c.frames / 44100.0 * 16000, 2000);
    }
}

TEST_F(Mp3ConversionTest, AShortRenderingStillGivesFrames) {
    // Less than a frame's samples: the encoder gives nothing until the end pass.
    writeAll(source(), sineWav({.frames = 500}));
    exportPiece();
    EXPECT_EQ(texts(), std::vector<std::string>{kDone});
    const Bytes mp3 = readAll(target());
    ASSERT_GE(mp3.size(), 417u);
    // The header reader locates the first frame, here at offset 0, and reads its bitrate from it.
    clsMP3Hdr reader;
    reader.setFilePath(target());
    ASSERT_EQ(reader.GetFileInfos(), 1);
    EXPECT_EQ(reader.HeaderPosition(), 0);
    EXPECT_EQ(reader.Bitrate(), 128000);
}

TEST_F(Mp3ConversionTest, FailuresAndWhatTheUserSees) {
    struct Case {
        const char* what;
        std::function<void(Mp3ConversionTest&)> prepare;
        std::string piece;
        std::vector<std::pair<std::string, MsgIcon>> shown;
    };
    const Bytes wav = sineWav({.frames = 100000});
    // Builds a prepare step that writes the given bytes as the source WAV.
    auto put = [](Bytes b) { return [b](Mp3ConversionTest& t) { writeAll(t.source(), b); }; };
    const auto kExcl = MsgIcon::Exclamation;
    const std::vector<Case> cases = {
        {"no rendered file", [](Mp3ConversionTest&) {}, "eser", {}},
        {"not RIFF", put(Bytes(100, 'x')), "eser", {}},
        {"no fmt chunk",
         put([] {
             Bytes b{'R', 'I', 'F', 'F', 12, 0, 0, 0, 'W', 'A', 'V', 'E', 'd', 'a', 't', 'a', 0, 0, 0, 0};
             return b;
         }()),
         "eser",
         {}},
        {"float samples",
         put(sineWav({.frames = 100, .bits = 32, .formatTag = 3})),
         "eser",
         {{"WAV liegt nicht im PCM Format vor!", kExcl}}},
        {"a rate without MP3 formats",
         put(sineWav({.frames = 100, .rate = 96000})),
         "eser",
         {{"Keine Codecs gefunden.", kExcl}}},
        {"no codec at all",
         [&](Mp3ConversionTest& t) {
             writeAll(t.source(), wav);
             // Replacing the tree with an empty one leaves no driver to offer a format.
             t.tree = AcmDriverTree{};
         },
         "eser",
         {{"Keine Codecs gefunden.", kExcl}}},
        {"8-bit samples: the stream is refused",
         put(sineWav({.frames = 100, .bits = 8})),
         "eser",
         {{"Konnte Stream nicht erstellen", kExcl}}},
        {"the header is refused",
         [&](Mp3ConversionTest& t) {
             writeAll(t.source(), wav);
             t.codecs.refusePrepare = true;
         },
         "eser",
         {{"Konnte Stream Header nicht erstellen.", kExcl}}},
        {"a full block is refused",
         [&](Mp3ConversionTest& t) {
             writeAll(t.source(), wav);
             // The second conversion call, which is the second full block of 65,536 bytes of the
             // 200,000-byte source.
             t.codecs.refuseConvert = 1;
         },
         "eser",
         {{"Konvertierungsfehler", kExcl}}},
        {"the last block is refused",
         [&](Mp3ConversionTest& t) {
             writeAll(t.source(), wav);
             // The fourth call, the final partial block of 3,392 bytes, just before the end pass.
             t.codecs.refuseConvert = 3;
         },
         "eser",
         {{"Konvertierungsfehler", kExcl}}},
        {"a piece name with a folder part",
         [&](Mp3ConversionTest& t) { writeAll(t.source("x"), wav); },
         "../x",
         {}},
        {"a piece name with a slash",
         [&](Mp3ConversionTest& t) { writeAll(t.source(), wav); },
         "work/eser",
         {}},
        {"an empty piece name",
         [&](Mp3ConversionTest& t) { writeAll(t.programFolder() + "/.dat", wav); },
         "",
         {}},
    };
    // Written at the export target of each case so the test can check that a failed export leaves
    // a file already there untouched.
    const Bytes earlier{'e', 'a', 'r', 'l', 'i', 'e', 'r'};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir fresh;
        // Each case runs in its own empty temporary folder so files from one case cannot satisfy
        // the next.
        dir.swap(fresh);
        SetUp();
        // The tree is cleared and enumerated afresh because a case before may have emptied it, and
        // a stale tree would change which formats are found.
        tree = AcmDriverTree{};
        ASSERT_TRUE(EnumAcmDrivers(tree));
        codecs.refusePrepare = false;
        codecs.refuseConvert = -1;
        dialogs.shown.clear();
        c.prepare(*this);
        // The earlier file is always at the default piece's target, whatever piece name the case
        // exports, so exports under other names are checked to leave it alone too.
        writeAll(target(), earlier);
        exportPiece(c.piece);
        std::vector<std::pair<std::string, MsgIcon>> shown;
        for (const auto& s : dialogs.shown) shown.emplace_back(s.text, s.icon);
        EXPECT_EQ(shown, c.shown);
        // An earlier export of the piece stays as it was; nothing else appears.
        EXPECT_EQ(readAll(target()), earlier);
        // Only the earlier file may be in the work folder, and no MP3 may appear beside the
        // sources in the program folder.
        EXPECT_EQ(QDir(QString::fromStdString(workingFolder())).entryList(QDir::Files).size(), 1);
        EXPECT_EQ(QDir(QString::fromStdString(programFolder())).entryList({"*.mp3"}, QDir::Files).size(), 0);
    }
}

// A converted file the system refuses to take, whichever step it refuses, is named with
// the system's reason, the MP3 of an export and the WAV of a decoding alike; an earlier
// file of the name stays as it was and nothing is left beside it.
TEST_F(Mp3ConversionTest, AConvertedFileTheSystemRefusesIsNamedWithItsReason) {
    using Step = zelmor::testing::RefusedWriteStep::Step;
    using enum zelmor::testing::RefusedWriteStep::Step;
    // Each case makes the system refuse one step of writing the converted file with a given error
    // number, and gives the expected wording of the message.
    const struct {
        const char* what;
        Step step;
        int error;
        const char* failed;  // of the file, or of its folder for a file never made
        const char* reason;
    } cases[] = {
        {"a read-only disk", Create, EROFS, "klasörüne dosya yazılamadı", "disk salt okunur"},
        {"no permission", Create, EACCES, "klasörüne dosya yazılamadı", "bunun için izniniz yok"},
        {"a full disk", Write, ENOSPC, "yazılamadı", "diskte yer kalmadı"},
        {"a failing disk", Flush, EIO, "diske yazılamadı", "disk okunurken ya da yazılırken hata oldu"},
    };
    // Three seconds of tone, exported once without faults, give an MP3 that the decoding half of
    // each case feeds back in.
    writeAll(source(), sineWav({.frames = 3 * 44100}));
    exportPiece();
    ASSERT_EQ(texts(), std::vector<std::string>{kDone});
    const Bytes mp3 = readAll(target());
    const std::string wav = workingFolder() + "/back.wav";
    const Bytes earlier{'o', 'l', 'd'};
    for (const auto& c : cases)
        for (const bool decoding : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (decoding ? ", decoding" : ", export"));
            const std::string file = decoding ? wav : target();
            if (decoding) writeAll(workingFolder() + "/in.mp3", mp3);
            // The file about to be refused already exists, so the test checks that it survives the
            // failed write unchanged.
            writeAll(file, earlier);
            dialogs.shown.clear();
            {
                // The refusal holds only inside this block; it ends before the checks, which read
                // files back normally.
                const zelmor::testing::RefusedWriteStep refused(c.step, c.error);
                if (decoding) {
                    CodecConversionContext ctx = context();
                    clsMP3Hdr reader;
                    AcmFormatIndex f;
                    EXPECT_FALSE(ConvertFile(ctx, reader, f, workingFolder() + "/in.mp3", wav));
                } else {
                    exportPiece();
                }
            }
            // A file refused at creation never existed, so the message names its folder; for later
            // steps it names the file.
            const std::string named = c.step == Create ? workingFolder() : file;
            ASSERT_EQ(dialogs.shown.size(), 1u);
            EXPECT_EQ(dialogs.shown[0].text, "\"" + named + "\" " + c.failed + ": " + c.reason);
            EXPECT_EQ(dialogs.shown[0].icon, MsgIcon::Exclamation);
            EXPECT_EQ(readAll(file), earlier);
            QStringList names = QDir(QString::fromStdString(workingFolder())).entryList(QDir::Files);
            // After removing the inputs and targets the test knows of, any name left would be a
            // temporary file the failed write left behind.
            names.removeAll("in.mp3");
            names.removeAll("eser.mp3");
            names.removeAll("back.wav");
            EXPECT_TRUE(names.isEmpty()) << names.join(", ").toStdString();
        }
}

// The hand-made tree replaces the enumerated one; empty driver records sit between the filled
// ones.
TEST_F(Mp3ConversionTest, TheFirstMatchingFormatOfTheFirstDriverIsUsed) {
    // Two drivers, each offering MPEG layer-3 formats for mono 44,100 Hz, and one between
    // them that could not be opened (no tags).
    auto format = [](std::uint32_t rate, std::uint16_t ch, std::uint32_t kbps) {
        AcmFormatRecord r;
        r.WaveFormat = mpegLayer3Format(rate, ch, kbps * 1000);
        r.FormatDetails.formatTag = kWaveFormatMpegLayer3;
        r.FormatDetails.waveFormat = r.WaveFormat;
        r.FormatDetails.description =
            std::to_string(kbps) + "/" + std::to_string(rate) + "/" + std::to_string(ch);
        return r;
    };
    auto driver = [](std::vector<AcmFormatRecord> formats) {
        AcmDriverRecord d;
        d.DriverId = 1;
        AcmFormatTagRecord pcm;
        pcm.TagDetails.formatTag = kWaveFormatPcm;
        AcmFormatTagRecord mp3;
        mp3.TagDetails.formatTag = kWaveFormatMpegLayer3;
        mp3.Formats = std::move(formats);
        mp3.FormatCount = static_cast<std::int16_t>(mp3.Formats.size());
        d.FormatTags = {pcm, mp3};
        d.FormatTagCount = 2;
        return d;
    };
    tree = AcmDriverTree{};
    tree.Drivers = {
        driver({format(48000, 1, 128), format(44100, 1, 64), format(44100, 2, 128), format(44100, 1, 128)}),
        AcmDriverRecord{}, driver({format(44100, 1, 320)}), AcmDriverRecord{}};
    // The count is three while four records are listed, so the last empty record lies past the
    // counted drivers.
    tree.AcmDriverCount = 3;
    writeAll(source(), sineWav({.frames = 20000}));
    exportPiece();
    EXPECT_EQ(texts(), std::vector<std::string>{kDone});
    // Only 44,100 Hz mono MP3 formats match, given as driver, tag and format indices: formats 1
    // and 3 of driver 0 and format 0 of driver 2; the 48,000 Hz and the stereo formats are left
    // out.
    EXPECT_EQ(matches, (std::vector<AcmFormatIndex>{{0, 1, 1}, {0, 1, 3}, {2, 1, 0}, {0, 0, 0}}));
    EXPECT_EQ(descriptions, (std::vector<std::string>{"64/44100/1", "128/44100/1", "320/44100/1"}));
    clsMP3Hdr reader;
    reader.setFilePath(target());
    ASSERT_EQ(reader.GetFileInfos(), 1);
    // 64 kbit/s is the first match of the first driver, which the file's first frame confirms was
    // the one used.
    EXPECT_EQ(reader.Bitrate(), 64000);
}

TEST_F(Mp3ConversionTest, ASecondExportReplacesTheFirstCompletely) {
    writeAll(source(), sineWav({.frames = 200000}));
    exportPiece();
    const auto longer = readAll(target()).size();
    writeAll(source(), sineWav({.frames = 20000}));
    exportPiece();
    const Bytes shorter = readAll(target());
    // The second source is a tenth as long, so its MP3 is far smaller; a file overwritten without
    // being shortened would keep the first export's length.
    EXPECT_LT(shorter.size(), longer / 5);
    EXPECT_EQ(shorter[0], 0xFF);
    EXPECT_EQ(texts(), (std::vector<std::string>{kDone, kDone}));
    // Nothing of the temporary files stays behind.
    EXPECT_EQ(QDir(QString::fromStdString(workingFolder())).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

// The hook runs at each event pass, between blocks, and clicks again while the first export is
// still running.
TEST_F(Mp3ConversionTest, AClickDuringAnExportIsIgnored) {
    writeAll(source(), sineWav({.frames = 100000}));
    Mp3Export exporter(context());
    int clicksInside = 0;
    onEvents = [&] {
        ++clicksInside;
        exporter.But_Diske_MP3_Click(programFolder(), workingFolder(), "eser");
        EXPECT_TRUE(exporter.converting());
    };
    exporter.But_Diske_MP3_Click(programFolder(), workingFolder(), "eser");
    // 100,000 frames give three event passes, so three nested clicks; five conversion calls and
    // one message show that none of them started a second export.
    EXPECT_EQ(clicksInside, 3);
    EXPECT_EQ(texts(), std::vector<std::string>{kDone});
    EXPECT_FALSE(exporter.converting());
    EXPECT_EQ(codecs.converts.size(), 5u);
}

// --- Decoding ------------------------------------------------------------------------------

struct Pcm {
    // Samples in file order, without the header.
    std::vector<std::int16_t> samples;
};

// The samples of a mono 16-bit 44,100 Hz WAV file with the 44-byte header, the header
// checked field by field.
Pcm readMonoWav(const Bytes& b) {
    Pcm p;
    EXPECT_GE(b.size(), 44u);
    if (b.size() < 44) return p;
    auto u32 = [&](int at) {
        // The top byte is widened to unsigned before the shift so that a byte of 128 or more does
        // not overflow a signed int.
        return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
    };
    auto u16 = [&](int at) { return b[at] | b[at + 1] << 8; };
    const auto data = static_cast<std::uint32_t>(b.size() - 44);
    EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "RIFF");
    EXPECT_EQ(u32(4), data + 36);
    EXPECT_EQ(std::string(b.begin() + 8, b.begin() + 16), "WAVEfmt ");
    EXPECT_EQ(u32(16), 16u);
    EXPECT_EQ(u16(20), 1);
    EXPECT_EQ(u16(22), 1);
    EXPECT_EQ(u32(24), 44100u);
    // Byte rate for mono 16-bit at 44,100 Hz: 44,100 × 2 = 88,200; the block align just after is
    // 2.
    EXPECT_EQ(u32(28), 88200u);
    EXPECT_EQ(u16(32), 2);
    EXPECT_EQ(u16(34), 16);
    EXPECT_EQ(std::string(b.begin() + 36, b.begin() + 40), "data");
    EXPECT_EQ(u32(40), data);
    // Stops before a lone trailing byte, so an odd-length data chunk drops its last half sample.
    for (std::size_t i = 44; i + 1 < b.size(); i += 2) p.samples.push_back(static_cast<std::int16_t>(u16(i)));
    return p;
}

// Rising zero crossings per second over the samples from `from` to `to`.
double measuredFrequency(const std::vector<std::int16_t>& s, std::size_t from, std::size_t to) {
    // Counts rising crossings from negative to non-negative; the span between the first and the
    // last holds count − 1 whole periods.
    int first = -1, last = -1, count = 0;
    for (std::size_t i = from + 1; i < to; ++i)
        if (s[i - 1] < 0 && s[i] >= 0) {
            if (first < 0) first = static_cast<int>(i);
            last = static_cast<int>(i);
            ++count;
        }
    // A 440 Hz tone crosses every 100.2 samples, so 441 crossings span about 44,100 samples and
    // give 440 × 44,100 / 44,100 = 440; fewer than two crossings give 0.
    return count < 2 ? 0 : (count - 1) * 44100.0 / (last - first);
}

TEST_F(Mp3ConversionTest, EncodedAndDecodedTheToneKeepsItsFrequencyAndLength) {
    // 264,600 frames, which at about 16,000 bytes a second make some 96,000 bytes of MP3.
    const std::uint32_t frames = 6 * 44100;  // about 96,000 bytes of MP3: a full block and a last one
    writeAll(source(), sineWav({.frames = frames, .frequency = 440, .amplitude = 10000}));
    exportPiece();
    ASSERT_EQ(texts(), std::vector<std::string>{kDone});
    events = 0;
    CodecConversionContext ctx = context();
    clsMP3Hdr reader;
    // Filled with indices no tree here has, so the check below shows that the conversion wrote the
    // format it chose.
    AcmFormatIndex decodeFormat{9, 9, 9};
    const std::string wav = workingFolder() + "/back.wav";
    ASSERT_TRUE(ConvertFile(ctx, reader, decodeFormat, target(), wav));
    EXPECT_EQ(texts(), std::vector<std::string>{kDone});
    // Decoding about 96,000 bytes takes one full block of 65,536 and a last one, hence one event
    // between them.
    EXPECT_EQ(events, 1);
    // The first of our driver's formats for mono 44,100 Hz.
    const WaveFormat& used =
        tree.Drivers[0].FormatTags[decodeFormat.tag].Formats[decodeFormat.format].WaveFormat;
    EXPECT_EQ(decodeFormat.driver, 0);
    EXPECT_EQ(used.formatTag, kWaveFormatMpegLayer3);
    EXPECT_EQ(used.samplesPerSec, 44100u);
    EXPECT_EQ(used.channels, 1);
    const Pcm back = readMonoWav(readAll(wav));
    // The encoder's delay before the tone and the last frame's padding after it.
    ASSERT_GE(back.samples.size(), frames);
    EXPECT_LE(back.samples.size(), frames + 3 * 1152);
    std::size_t onset = 0;
    while (onset < back.samples.size() && std::abs(back.samples[onset]) < 3000) ++onset;
    // The tone starts where the first sample reaches 3,000 in size; the window allows for the
    // encoder's delay.
    EXPECT_GT(onset, 500u);
    EXPECT_LT(onset, 1700u);
    // A thousand samples are skipped at each end so the start-up and the padding do not bend the
    // measurement.
    EXPECT_NEAR(measuredFrequency(back.samples, onset + 1000, onset + frames - 1000), 440.0, 0.5);
    double sum = 0;
    for (std::size_t i = onset + 1000; i < onset + frames - 1000; ++i)
        sum += double(back.samples[i]) * back.samples[i];
    // The sum covers frames − 2,000 samples, the same window as the frequency measurement.
    const double rms = std::sqrt(sum / (frames - 2000));
    // The encoder scales a 128 kbit/s stream by 0.95 to keep clear of clipping.
    EXPECT_NEAR(rms, 0.95 * 10000 / std::sqrt(2.0), 100);

    // Behind an ID3v2 tag of 1,000 bytes the decoder starts at the first frame and gives
    // the same samples.
    Bytes tagged{'I', 'D', '3', 3, 0, 0, 0, 0, 7, 104};
    // Ten header bytes followed by 1,000 zero bytes, so the first frame sits at offset 1,010.
    tagged.resize(1010, 0);
    const Bytes mp3 = readAll(target());
    tagged.insert(tagged.end(), mp3.begin(), mp3.end());
    writeAll(workingFolder() + "/tagged.mp3", tagged);
    ASSERT_TRUE(ConvertFile(ctx, reader, decodeFormat, workingFolder() + "/tagged.mp3", wav));
    EXPECT_EQ(reader.HeaderPosition(), 1010);
    // Decoding the tagged file must give the very samples of the untagged one, so nothing of the
    // tag gets into the output.
    EXPECT_EQ(readMonoWav(readAll(wav)).samples, back.samples);
}

TEST_F(Mp3ConversionTest, DecodingFailures) {
    // A stereo and a 48,000 Hz file: their formats are found, but the target stays mono
    // 44,100 Hz, which the codec refuses.
    writeAll(source("stereo"), sineWav({.frames = 44100, .channels = 2}));
    writeAll(source("rate"), sineWav({.frames = 44100, .rate = 48000}));
    exportPiece("stereo");
    exportPiece("rate");
    ASSERT_EQ(texts(), (std::vector<std::string>{kDone, kDone}));
    writeAll(workingFolder() + "/text.mp3", Bytes(5000, 'a'));
    // An empty tree offers no format, used to make format lookup fail for an otherwise valid MP3.
    AcmDriverTree empty;

    struct Case {
        const char* what;
        std::string input;
        const AcmDriverTree* tree;
        int refuseConvert;
        std::pair<std::string, MsgIcon> shown;
    };
    const std::vector<Case> cases = {
        {"missing", workingFolder() + "/none.mp3", &tree, -1, {"Ungültige MP3 Datei", MsgIcon::None}},
        {"not MP3", workingFolder() + "/text.mp3", &tree, -1, {"Ungültige MP3 Datei", MsgIcon::None}},
        {"no format",
         target("stereo"),
         &empty,
         -1,
         {"Kein kompatibles Format gefunden.", MsgIcon::Exclamation}},
        {"stereo", target("stereo"), &tree, -1, {"Konnte Stream nicht erstellen", MsgIcon::Exclamation}},
        {"48,000 Hz", target("rate"), &tree, -1, {"Konnte Stream nicht erstellen", MsgIcon::Exclamation}},
    };
    const std::string out = workingFolder() + "/out.wav";
    const Bytes earlier{'o', 'l', 'd'};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeAll(out, earlier);
        dialogs.shown.clear();
        // Built with an empty event callback, unlike the fixture's context, so no event counting
        // happens here.
        CodecConversionContext ctx{dialogs, *c.tree, acm, {}};
        clsMP3Hdr reader;
        AcmFormatIndex f;
        EXPECT_FALSE(ConvertFile(ctx, reader, f, c.input, out));
        ASSERT_EQ(dialogs.shown.size(), 1u);
        EXPECT_EQ(dialogs.shown[0].text, c.shown.first);
        EXPECT_EQ(dialogs.shown[0].icon, c.shown.second);
        // Every failure must leave the existing output file as it was.
        EXPECT_EQ(readAll(out), earlier);
    }
}

TEST_F(Mp3ConversionTest, ARefusedBlockOfTheDecoderIsAnError) {
    // Six seconds of tone give an MP3 that decodes in two blocks, so refusing call 0 hits the full
    // block and call 1 the last block.
    writeAll(source(), sineWav({.frames = 6 * 44100}));
    exportPiece();
    // Decoding: a full block, then the last block and its end pass.
    for (int refuse : {0, 1}) {
        SCOPED_TRACE(refuse);
        const std::string out = workingFolder() + "/out.wav";
        writeAll(out, Bytes{'o', 'l', 'd'});
        dialogs.shown.clear();
        codecs.converts.clear();
        // Set again on each pass because the log is cleared and calls are counted from 0 for each
        // decoding.
        codecs.refuseConvert = refuse;
        CodecConversionContext ctx = context();
        clsMP3Hdr reader;
        AcmFormatIndex f;
        EXPECT_FALSE(ConvertFile(ctx, reader, f, target(), out));
        EXPECT_EQ(texts(), std::vector<std::string>{"Konvertierungsfehler"});
        EXPECT_EQ(readAll(out), (Bytes{'o', 'l', 'd'}));
    }
}

}  // namespace
}  // namespace zelmor
