/*
 * Checks an MPEG audio header reader against files written to a temporary directory. Each test
 * builds bytes, writes them through the fixture, has the reader scan them with GetFileInfos, and
 * compares the decoded fields. The result is 1 when a frame header was found, 0 when none was, and
 * -1 when the file is missing. Besides hand-made headers, one test runs a second of tone through
 * the ACM stream encoder and reads back its frames. The reader keeps state between reads: a new
 * path clears its fields, but the header position stays until a later decode succeeds.
 */
#include "platform/mp3_header.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <cmath>
#include <fstream>

#include "platform/acm_stream.h"

namespace zelmor {
namespace {

using Bytes = std::vector<std::uint8_t>;

class Mp3HeaderTest : public ::testing::Test {
  protected:
    // Writes the bytes as a file named `name` in the test's own temporary directory, replacing any
    // earlier file of that name, and returns its path; repeated reads in one test reuse "f.mp3".
    std::string write(const Bytes& b, const std::string& name = "f.mp3") {
        const std::string path = dir.filePath(QString::fromStdString(name)).toStdString();
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), b.size());
        return path;
    }
    // Points the fixture's one reader at a fresh file of these bytes and returns GetFileInfos'
    // result, so the accessors then describe this file.
    std::int32_t read(const Bytes& b) {
        reader.setFilePath(write(b));
        return reader.GetFileInfos();
    }
    QTemporaryDir dir;
    clsMP3Hdr reader;
};

Bytes zeros(std::size_t n) { return Bytes(n, 0); }
// Concatenation takes the left side by value, so neither operand changes: a 4-byte header +
// zeros(4000) gives 4004 bytes.
Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}
// A 10-byte ID3v2.3 header whose size is written seven bits per byte, with the top bit of each
// clear. For example, 1000 = 7 × 128 + 104 gives the size bytes 0, 0, 7, 104.
Bytes id3v2(std::uint32_t size) {
    return {'I',
            'D',
            '3',
            3,
            0,
            0,
            static_cast<std::uint8_t>(size >> 21 & 127),
            static_cast<std::uint8_t>(size >> 14 & 127),
            static_cast<std::uint8_t>(size >> 7 & 127),
            static_cast<std::uint8_t>(size & 127)};
}

// Frames our encoder makes of a second of a 440 Hz tone, mono 44,100 Hz 128 kbit/s.
Bytes encodedSecond() {
    clsACM acm;
    EXPECT_TRUE(acm.CreateStream(0, pcmFormat(44100, 1, 16).toBytes(),
                                 mpegLayer3Format(44100, 1, 128000).toBytes(), 0));
    // 88,200 bytes hold 44,100 16-bit mono samples, which is one second; the stream sizes the
    // output buffer for that input.
    Bytes in(88200), out(acm.StreamOutputSize(88200)), frames;
    for (int i = 0; i < 44100; ++i) {
        // Amplitude 8000 keeps the tone well inside the 16-bit range; each sample is stored low
        // byte first.
        const auto s = static_cast<std::int16_t>(std::lround(8000 * std::sin(2 * M_PI * 440 * i / 44100.0)));
        in[2 * i] = static_cast<std::uint8_t>(s);
        in[2 * i + 1] = static_cast<std::uint8_t>(s >> 8);
    }
    EXPECT_EQ(acm.AddStreamHeader(in.data(), 88200, out.data(), static_cast<std::uint32_t>(out.size())), 0);
    std::int32_t used = 0;
    // Converted frames are appended to `frames`, and 1 is the result this conversion is expected
    // to give.
    EXPECT_EQ(acm.ConvertData(0, frames, 0, true, used), 1);
    acm.CloseStream();
    return frames;
}

TEST_F(Mp3HeaderTest, TheHeaderFFFB9064) {
    ASSERT_EQ(read(Bytes{0xFF, 0xFB, 0x90, 0x64} + zeros(4000)), 1);
    EXPECT_EQ(reader.Version(), 3);
    EXPECT_EQ(reader.Layer(), 1);
    EXPECT_FALSE(reader.CRCProtected());
    EXPECT_EQ(reader.Bitrate(), 128000);
    EXPECT_EQ(reader.Frequency(), 44100);
    EXPECT_FALSE(reader.Padding());
    EXPECT_FALSE(reader.PrivateBit());
    EXPECT_EQ(reader.ChannelMode(), 1);
    EXPECT_EQ(reader.ChannelModeExtention(), 2);
    EXPECT_FALSE(reader.Copyright());
    EXPECT_TRUE(reader.Original());
    EXPECT_EQ(reader.Emphasis(), 0);
    EXPECT_EQ(reader.VersionText(), "MPEG-1.0");
    EXPECT_EQ(reader.LayerText(), "Layer III");
    EXPECT_EQ(reader.ChannelModeText(), "Joint Stereo (Stereo)");
    EXPECT_EQ(reader.EmphasisText(), "None");
    // Layer III at MPEG-1 gives 144 × 128,000 / 44,100 = 417.96, truncated to 417 because the
    // padding bit is clear.
    EXPECT_EQ(reader.FrameSize(), 417);
    EXPECT_EQ(reader.filesize(), "4004");
    // The frame count is rounded, not truncated, while Seconds truncates the file's
    // well-under-a-second length to 0.
    EXPECT_EQ(reader.Frames(), 10);  // 4004 / 417 = 9.6
    EXPECT_EQ(reader.Seconds(), 0);
    EXPECT_EQ(reader.HeaderPosition(), 0);
    EXPECT_FALSE(reader.ID3V1());
    EXPECT_FALSE(reader.ID3V2());
}

TEST_F(Mp3HeaderTest, FieldsOfOtherHeaders) {
    struct Case {
        Bytes header;
        int version, layer, bitrate, frequency, frameSize, channelMode;
        bool crc, padding;
        const char* versionText;
        const char* layerText;
        const char* emphasisText;
    };
    const std::vector<Case> cases = {
        // MPEG-2 layer III 64 kbit/s 22,050 Hz, padded, mono: 576 samples a frame.
        {{0xFF, 0xF3, 0x82, 0xC1},
         2,
         1,
         64000,
         22050,
         209,
         3,
         false,
         true,
         "MPEG-2.0",
         "Layer III",
         "50/15 ms"},
        // MPEG-2.5 layer III 8 kbit/s 8,000 Hz, CRC.
        {{0xFF, 0xE2, 0x18, 0x03}, 0, 1, 8000, 8000, 72, 0, true, false, "MPEG-2.5", "Layer III", "CIT J.17"},
        // MPEG-1 layer II 192 kbit/s 48,000 Hz.
        {{0xFF, 0xFD, 0xA4, 0x80}, 3, 2, 192000, 48000, 576, 2, false, false, "MPEG-1.0", "Layer II", "None"},
        // MPEG-1 layer I 32 kbit/s 32,000 Hz: (12 × 1,000 + 0) × 4.
        {{0xFF, 0xFF, 0x18, 0x02},
         3,
         3,
         32000,
         32000,
         48,
         0,
         false,
         false,
         "MPEG-1.0",
         "Layer I",
         "reserved"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layerText);
        ASSERT_EQ(read(c.header + zeros(100)), 1);
        EXPECT_EQ(reader.Version(), c.version);
        EXPECT_EQ(reader.Layer(), c.layer);
        EXPECT_EQ(reader.Bitrate(), c.bitrate);
        EXPECT_EQ(reader.Frequency(), c.frequency);
        EXPECT_EQ(reader.FrameSize(), c.frameSize);
        EXPECT_EQ(reader.ChannelMode(), c.channelMode);
        EXPECT_EQ(reader.CRCProtected(), c.crc);
        EXPECT_EQ(reader.Padding(), c.padding);
        EXPECT_EQ(reader.VersionText(), c.versionText);
        EXPECT_EQ(reader.EmphasisText(), c.emphasisText);
    }
}

TEST_F(Mp3HeaderTest, AFailedCandidateMovesTheScanFiveBytesOn) {
    const Bytes good{0xFF, 0xFB, 0x90, 0x64};
    const std::vector<std::pair<const char*, Bytes>> bad = {
        {"bit-rate index 0", {0xFF, 0xFB, 0x00, 0x64, 0}}, {"bit-rate index 15", {0xFF, 0xFB, 0xF0, 0x64, 0}},
        {"sampling index 3", {0xFF, 0xFB, 0x9C, 0x64, 0}}, {"version 1", {0xFF, 0xEB, 0x90, 0x64, 0}},
        {"layer 0", {0xFF, 0xF9, 0x90, 0x64, 0}},
    };
    // Each candidate starts with the FF sync bits but holds one field the reader rejects, so the
    // scan skips the five bytes from its start as a block.
    for (const auto& [what, candidate] : bad) {
        // Five bytes on: found there.
        ASSERT_EQ(read(candidate + good + zeros(10)), 1) << what;
        EXPECT_EQ(reader.HeaderPosition(), 5) << what;
        // A good header starting inside the five bytes is passed over; the next one is found.
        Bytes inside = candidate;
        inside.resize(2);
        // Cut to its two sync bytes, the candidate leaves the good header at offset 2, inside the
        // skipped five. The next good header sits at 2 + 4 + 20 = 26.
        ASSERT_EQ(read(inside + good + zeros(20) + good + zeros(10)), 1) << what;
        EXPECT_EQ(reader.HeaderPosition(), 26) << what;
    }
}

TEST_F(Mp3HeaderTest, AHeaderFourBitsIntoAByte) {
    // At 1, 0F FF FB shifted by four bits read FF FF: a candidate there, whose header
    // bytes are the three after its first two.
    ASSERT_EQ(read(Bytes{0x00, 0x0F, 0xFF, 0xFB, 0x90, 0x64} + zeros(10)), 1);
    // The candidate is reported at its first byte, 0F, although its fields come from the bytes
    // after it.
    EXPECT_EQ(reader.HeaderPosition(), 1);
    EXPECT_EQ(reader.Bitrate(), 128000);
    EXPECT_EQ(reader.Layer(), 1);
}

TEST_F(Mp3HeaderTest, Id3Tags) {
    const Bytes frame{0xFF, 0xFB, 0x90, 0x64};
    // A tag of 1,000 bytes with the first frame right after it.
    ASSERT_EQ(read(id3v2(1000) + zeros(1000) + frame + zeros(2000)), 1);
    EXPECT_TRUE(reader.ID3V2());
    EXPECT_FALSE(reader.ID3V1());
    // The 10-byte tag header plus its 1,000 bytes put the frame at 1010. Filesize counts only what
    // follows the tag: 4 + 2000.
    EXPECT_EQ(reader.HeaderPosition(), 1010);
    EXPECT_EQ(reader.filesize(), std::to_string(4 + 2000));
    // A frame that only the tag's own bytes would hold is not looked at.
    ASSERT_EQ(read(id3v2(20) + frame + zeros(16) + zeros(100)), 0);
    EXPECT_TRUE(reader.ID3V2());
    // ID3v1 at the end.
    Bytes v1{'T', 'A', 'G'};
    // ID3v1 is a 128-byte block that starts with "TAG" at the very end of the file.
    v1.resize(128, ' ');
    ASSERT_EQ(read(frame + zeros(500) + v1), 1);
    EXPECT_TRUE(reader.ID3V1());
}

TEST_F(Mp3HeaderTest, ShortFilesAndTagsPastTheEndReadOnlyWhatIsThere) {
    struct Case {
        const char* what;
        Bytes file;
        std::int32_t result;
        const char* filesize;
    };
    const Bytes frame{0xFF, 0xFB, 0x90, 0x64};
    // Filesize leaves the ID3v2 tag out. A bare "ID3" or a tag claiming more than the file holds
    // reports 0, while a 4-byte tag ends at 14 and leaves the 4-byte frame after it.
    const std::vector<Case> cases = {
        {"empty", {}, 0, "0"},
        {"a header cut after three bytes", {0xFF, 0xFB, 0x90}, 0, "3"},
        {"a lone header", frame, 1, "4"},
        {"only \"ID3\"", {'I', 'D', '3'}, 0, "0"},
        {"a tag size past the end", id3v2(100000) + frame + zeros(50), 0, "0"},
        {"the largest tag size", id3v2(0x0FFFFFFF) + frame, 0, "0"},
        {"a frame just after a tag at the end", id3v2(4) + zeros(4) + frame, 1, "4"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(read(c.file), c.result) << c.what;
        EXPECT_EQ(reader.filesize(), c.filesize) << c.what;
    }
}

TEST_F(Mp3HeaderTest, MissingFileAndANewPath) {
    ASSERT_EQ(read(zeros(7) + Bytes{0xFF, 0xFB, 0x90, 0x64}), 1);
    EXPECT_EQ(reader.HeaderPosition(), 7);
    // Setting a path to no file clears the decoded fields at once, before any read, yet
    // HeaderPosition keeps the last found 7.
    reader.setFilePath(dir.filePath("none.mp3").toStdString());
    EXPECT_EQ(reader.Bitrate(), 0);
    EXPECT_EQ(reader.filesize(), "");
    EXPECT_EQ(reader.LayerText(), "");
    EXPECT_EQ(reader.HeaderPosition(), 7);
    EXPECT_EQ(reader.GetFileInfos(), -1);
    EXPECT_EQ(reader.HeaderPosition(), 7);
    // No frame: the position stays until a decode succeeds.
    EXPECT_EQ(read(zeros(100)), 0);
    EXPECT_EQ(reader.HeaderPosition(), 7);
}

TEST_F(Mp3HeaderTest, FramesOfOurEncoder) {
    const Bytes frames = encodedSecond();
    ASSERT_EQ(read(frames), 1);
    EXPECT_EQ(reader.HeaderPosition(), 0);
    EXPECT_EQ(reader.Version(), 3);
    EXPECT_EQ(reader.Layer(), 1);
    EXPECT_EQ(reader.Bitrate(), 128000);
    EXPECT_EQ(reader.Frequency(), 44100);
    EXPECT_EQ(reader.ChannelMode(), 3);
    EXPECT_EQ(reader.ChannelModeText(), "Single Channel (Mono)");
    EXPECT_FALSE(reader.ID3V1());
    EXPECT_FALSE(reader.ID3V2());
    // A second and the encoder's delay and padding: 40 to 42 frames.
    EXPECT_EQ(reader.filesize(), std::to_string(frames.size()));
    // One second is 44,100 / 1,152 ≈ 38.3 Layer III frames, and the encoder's delay and padding
    // add to that. Seconds still truncates to 1.
    EXPECT_GE(reader.Frames(), 39);
    EXPECT_LE(reader.Frames(), 42);
    EXPECT_EQ(reader.Seconds(), 1);
}

}  // namespace
}  // namespace zelmor
