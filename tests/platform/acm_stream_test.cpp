/*
 * Checks clsACM, which wraps one conversion stream on a CodecManager. CreateStream opens the
 * driver named by a nonzero id and then the stream. AddStreamHeader prepares source and target
 * buffers under successive indexes. ConvertData runs a pass over a prepared header and, for the
 * last block, an extra end pass. CloseStream resets, unprepares, closes the stream and closes the
 * driver, in that order. ScriptedStreams logs each stream call and replays scripted conversions,
 * so the tests can compare the calls made, their lengths and flags, and the bytes returned. The
 * SystemStreams tests run the same class and calls against the program's own codecs.
 */
#include "platform/acm_stream.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>

#include "platform/acm_driver_tree.h"

namespace zelmor {
namespace {

using Bytes = std::vector<std::uint8_t>;

// A codec manager whose stream calls are logged and whose conversions are scripted.
class ScriptedStreams : public CodecManager {
  public:
    // A non-OK result is returned untouched; otherwise used becomes cbSrcLengthUsed and output is
    // copied to the target buffer.
    struct Conversion {
        CodecResult result = kCodecOk;
        std::uint32_t used = 0;
        Bytes output;
    };
    std::deque<Conversion> conversions;
    std::vector<std::string> log;
    bool refuseStream = false;

    CodecResult driverEnum(const std::function<bool(std::uint32_t)>&) override { return kCodecOk; }
    CodecResult driverDetails(std::uint32_t, CodecDriverDetails&) override { return kCodecOk; }
    // Only driver 9 opens, always with handle 99; every id is logged first.
    CodecResult driverOpen(std::uint32_t id, std::uint32_t& handle) override {
        log.push_back("driverOpen " + std::to_string(id));
        if (id != 9) return kCodecNotPossible;
        handle = 99;
        return kCodecOk;
    }
    CodecResult driverClose(std::uint32_t handle) override {
        log.push_back("driverClose " + std::to_string(handle));
        return handle == 99 ? kCodecOk : kCodecBadHandle;
    }
    CodecResult formatTagEnum(std::uint32_t,
                              const std::function<bool(const CodecFormatTagDetails&)>&) override {
        return kCodecOk;
    }
    CodecResult formatEnum(std::uint32_t, const std::function<bool(const CodecFormatDetails&)>&) override {
        return kCodecOk;
    }
    // Logs the driver handle and both format tags, e.g. "streamOpen 99 1>85" for PCM into MPEG
    // layer 3 on driver 9, and hands back stream 5.
    CodecResult streamOpen(std::uint32_t driver, const WaveFormat& in, const WaveFormat& out, std::uint32_t,
                           std::uint32_t& stream) override {
        log.push_back("streamOpen " + std::to_string(driver) + " " + std::to_string(in.formatTag) + ">" +
                      std::to_string(out.formatTag));
        if (refuseStream) return kCodecNotPossible;
        stream = 5;
        return kCodecOk;
    }
    CodecResult streamClose(std::uint32_t s) override {
        log.push_back("streamClose " + std::to_string(s));
        return kCodecOk;
    }
    // Twice the source size, so StreamOutputSize(65536) gives 131072.
    CodecResult streamSize(std::uint32_t, std::uint32_t n, std::uint32_t& out) override {
        out = 2 * n;
        return kCodecOk;
    }
    // Refusing a missing buffer is what lets AddStreamHeader's failure path be tested.
    CodecResult streamPrepareHeader(std::uint32_t, CodecStreamHeader& h) override {
        if (!h.pbSrc || !h.pbDst) return kCodecBadParameter;
        log.push_back("prepare " + std::to_string(h.cbSrcLength) + " " + std::to_string(h.cbDstLength));
        return kCodecOk;
    }
    CodecResult streamUnprepareHeader(std::uint32_t, CodecStreamHeader& h) override {
        log.push_back("unprepare " + std::to_string(h.cbSrcLength) + " " + std::to_string(h.cbDstLength));
        return kCodecOk;
    }
    // Takes the next scripted conversion, or a plain success with nothing used and no output once
    // the script runs out; scripted output must fit the target buffer, 100 bytes in OpenStream.
    CodecResult streamConvert(std::uint32_t, CodecStreamHeader& h, std::uint32_t flags) override {
        log.push_back("convert " + std::to_string(h.cbSrcLength) + " flags " + std::to_string(flags));
        Conversion c = conversions.empty() ? Conversion{} : conversions.front();
        if (!conversions.empty()) conversions.pop_front();
        if (c.result != kCodecOk) return c.result;
        h.cbSrcLengthUsed = c.used;
        std::copy(c.output.begin(), c.output.end(), h.pbDst);
        h.cbDstLengthUsed = static_cast<std::uint32_t>(c.output.size());
        return kCodecOk;
    }
    CodecResult streamReset(std::uint32_t s) override {
        log.push_back("reset " + std::to_string(s));
        return kCodecOk;
    }
};

// The formats every scripted test opens a stream with: 16-bit mono PCM at 44100 Hz into 128 kbit/s
// MPEG layer 3.
const Bytes kPcm = pcmFormat(44100, 1, 16).toBytes();
const Bytes kMp3 = mpegLayer3Format(44100, 1, 128000).toBytes();

// A stream over `codecs` with one header over 1,000 source and 100 target bytes.
struct OpenStream {
    // Driver id 0 opens here although ScriptedStreams opens only driver 9; the buffers then become
    // header 0.
    explicit OpenStream(CodecManager& codecs) : acm(codecs) {
        EXPECT_TRUE(acm.CreateStream(0, kPcm, kMp3, 0));
        EXPECT_EQ(acm.AddStreamHeader(in.data(), 1000, out.data(), 100), 0);
    }
    clsACM acm;
    Bytes in = Bytes(1000), out = Bytes(100);
};

// Each case checks the return value (1 with output, 0 without, -1 when refused), the bytes, the
// source length used and the logged convert calls. A length below 1 converts all 1000 prepared
// bytes. The main pass logs flags 4; for the last block, an end pass over 0 source bytes logs
// flags 32 and appends its output.
TEST(ConvertData, PassesAndResults) {
    struct Case {
        const char* what;
        std::deque<ScriptedStreams::Conversion> script;
        std::int32_t inLen;
        bool last;
        std::int32_t result;
        Bytes bytes;
        std::int32_t used;
        std::vector<std::string> converts;
    };
    const Bytes kept{7, 7};
    const std::vector<Case> cases = {
        {"length below 1 takes the prepared length",
         {{kCodecOk, 1000, {1, 2}}},
         0,
         false,
         1,
         {1, 2},
         1000,
         {"convert 1000 flags 4"}},
        {"a given length", {{kCodecOk, 300, {1}}}, 300, false, 1, {1}, 300, {"convert 300 flags 4"}},
        {"no output", {{kCodecOk, 1000, {}}}, 0, false, 0, kept, 1000, {"convert 1000 flags 4"}},
        {"refused: nothing touched", {{kCodecError, 0, {}}}, 0, true, -1, kept, -5, {"convert 1000 flags 4"}},
        {"last: the end pass's bytes follow",
         {{kCodecOk, 500, {1, 2}}, {kCodecOk, 0, {3}}},
         500,
         true,
         1,
         {1, 2, 3},
         500,
         {"convert 500 flags 4", "convert 0 flags 32"}},
        {"last without output of its own still runs the end pass",
         {{kCodecOk, 40, {}}, {kCodecOk, 0, {3, 4}}},
         40,
         true,
         1,
         {3, 4},
         40,
         {"convert 40 flags 4", "convert 0 flags 32"}},
        {"last with nothing from either pass",
         {{kCodecOk, 40, {}}, {kCodecOk, 0, {}}},
         40,
         true,
         0,
         kept,
         40,
         {"convert 40 flags 4", "convert 0 flags 32"}},
        {"a refused end pass keeps the first pass's bytes",
         {{kCodecOk, 40, {5}}, {kCodecError, 0, {}}},
         40,
         true,
         1,
         {5},
         40,
         {"convert 40 flags 4", "convert 0 flags 32"}},
    };
    for (const Case& c : cases) {
        ScriptedStreams codecs;
        OpenStream s(codecs);
        codecs.conversions = c.script;
        codecs.log.clear();
        // bytes starts as {7, 7} and used as -5, so any value ConvertData leaves untouched shows
        // through.
        Bytes bytes = kept;
        std::int32_t used = -5;
        EXPECT_EQ(s.acm.ConvertData(0, bytes, c.inLen, c.last, used), c.result) << c.what;
        EXPECT_EQ(bytes, c.bytes) << c.what;
        EXPECT_EQ(used, c.used) << c.what;
        EXPECT_EQ(codecs.log, c.converts) << c.what;
    }
}

// Only index 0 was prepared, so 1 and -1 are refused, and after CloseStream index 0 is refused
// too.
TEST(ConvertData, AHeaderThatWasNeverPreparedIsRefused) {
    ScriptedStreams codecs;
    OpenStream s(codecs);
    Bytes bytes;
    std::int32_t used = 0;
    EXPECT_EQ(s.acm.ConvertData(1, bytes, 0, false, used), -1);
    EXPECT_EQ(s.acm.ConvertData(-1, bytes, 0, false, used), -1);
    s.acm.CloseStream();
    EXPECT_EQ(s.acm.ConvertData(0, bytes, 0, false, used), -1);
}

// A refused preparation leaves HeaderCount at 0, so the next success still takes index 0, and the
// one after it takes 1 with its own prepared lengths 5 and 6.
TEST(AddStreamHeader, AFailedPreparationTakesNoIndex) {
    ScriptedStreams codecs;
    clsACM acm(codecs);
    ASSERT_TRUE(acm.CreateStream(0, kPcm, kMp3, 0));
    Bytes in(10), out(10);
    EXPECT_EQ(acm.AddStreamHeader(nullptr, 10, out.data(), 10), -1);
    EXPECT_EQ(acm.HeaderCount, 0);
    EXPECT_EQ(acm.AddStreamHeader(in.data(), 10, out.data(), 10), 0);
    EXPECT_EQ(acm.AddStreamHeader(in.data(), 5, out.data(), 6), 1);
    EXPECT_EQ(acm.HeaderCount, 2);
    EXPECT_EQ(acm.Headers[1].Header.cbStruct, 84u);
    EXPECT_EQ(acm.Headers[1].PreparedSourceLength, 5u);
    EXPECT_EQ(acm.Headers[1].PreparedTargetLength, 6u);
    EXPECT_EQ(acm.StreamOutputSize(65536), 131072u);
}

// Closing must hand the header back with its prepared lengths, 1000 and 100, even after the last
// conversion changed the source length.
TEST(CloseStream, PutsThePreparedLengthsBackAndClosesTheDriver) {
    ScriptedStreams codecs;
    clsACM acm(codecs);
    ASSERT_TRUE(acm.CreateStream(9, kPcm, kMp3, 0));
    EXPECT_EQ(acm.DriverId, 9u);
    EXPECT_EQ(acm.DriverHandle, 99u);
    EXPECT_EQ(acm.StreamHandle, 5u);
    Bytes in(1000), out(100), bytes;
    ASSERT_EQ(acm.AddStreamHeader(in.data(), 1000, out.data(), 100), 0);
    std::int32_t used = 0;
    acm.ConvertData(0, bytes, 10, true, used);  // leaves the source length at 0
    codecs.log.clear();
    acm.CloseStream();
    EXPECT_EQ(codecs.log,
              (std::vector<std::string>{"reset 5", "unprepare 1000 100", "streamClose 5", "driverClose 99"}));
    EXPECT_EQ(acm.HeaderCount, 0);
}

TEST(CreateStream, RefusalsChangeNothing) {
    ScriptedStreams codecs;
    clsACM acm(codecs);
    // A driver that does not open: no stream is asked for.
    EXPECT_FALSE(acm.CreateStream(3, kPcm, kMp3, 0));
    EXPECT_EQ(codecs.log, (std::vector<std::string>{"driverOpen 3"}));
    EXPECT_EQ(acm.StreamHandle, 0u);
    // A refused stream closes the driver it opened.
    codecs.refuseStream = true;
    codecs.log.clear();
    EXPECT_FALSE(acm.CreateStream(9, kPcm, kMp3, 0));
    EXPECT_EQ(codecs.log, (std::vector<std::string>{"driverOpen 9", "streamOpen 99 1>85", "driverClose 99"}));
    EXPECT_EQ(acm.DriverHandle, 0u);
    // Format bytes too short for a record.
    codecs.refuseStream = false;
    // 10 bytes cannot hold a PCM record, and 20 bytes of the MPEG record stop inside its extra
    // bytes.
    EXPECT_FALSE(acm.CreateStream(0, Bytes(10), kMp3, 0));
    EXPECT_FALSE(acm.CreateStream(0, kPcm, Bytes(kMp3.begin(), kMp3.begin() + 20), 0));
    EXPECT_EQ(acm.StreamHandle, 0u);
}

// --- The program's own codecs ------------------------------------------------------------

TEST(SystemStreams, OnlyPairsOfOneRateAndChannelCountOpen) {
    struct Case {
        const char* what;
        WaveFormat in, out;
        bool opens;
    };
    // In these cases a stream opens only between 16-bit PCM and MPEG layer 3, either way, with
    // equal rates and channel counts and a bit rate valid at that rate; 22050 Hz at 64 kbit/s
    // counts as MPEG-2.
    const std::vector<Case> cases = {
        {"mono encode", pcmFormat(44100, 1, 16), mpegLayer3Format(44100, 1, 128000), true},
        {"stereo encode", pcmFormat(48000, 2, 16), mpegLayer3Format(48000, 2, 192000), true},
        {"MPEG-2 encode", pcmFormat(22050, 1, 16), mpegLayer3Format(22050, 1, 64000), true},
        {"mono decode", mpegLayer3Format(44100, 1, 128000), pcmFormat(44100, 1, 16), true},
        {"channels differ", pcmFormat(44100, 2, 16), mpegLayer3Format(44100, 1, 128000), false},
        {"rates differ", mpegLayer3Format(48000, 1, 128000), pcmFormat(44100, 1, 16), false},
        {"8-bit PCM", pcmFormat(44100, 1, 8), mpegLayer3Format(44100, 1, 128000), false},
        {"a bit rate MPEG-1 lacks", pcmFormat(44100, 1, 16), mpegLayer3Format(44100, 1, 8000), false},
        {"PCM to PCM", pcmFormat(44100, 1, 16), pcmFormat(44100, 1, 16), false},
        {"MP3 to MP3", mpegLayer3Format(44100, 1, 128000), mpegLayer3Format(44100, 1, 128000), false},
    };
    for (const Case& c : cases) {
        clsACM acm;
        EXPECT_EQ(acm.CreateStream(0, c.in.toBytes(), c.out.toBytes(), 0), c.opens) << c.what;
        if (acm.StreamHandle) acm.CloseStream();
    }
}

TEST(SystemStreams, APcmRecordFromAFileIgnoresWhatFollowsIt) {
    // The export reads 30 bytes from the fmt chunk: a 16-byte PCM record, then the data
    // chunk's header and samples.
    Bytes pcm = pcmFormat(44100, 1, 16).toBytes();
    // Cutting to 16 bytes drops the extra-byte count, and the 14 bytes appended make the 30 the
    // export reads; only the first 16 may decide the format.
    pcm.resize(16);
    for (char c : std::string("data\x10\x27\0\0\x01\x02\x03\x04\x05\x06", 14)) pcm.push_back(c);
    clsACM acm;
    EXPECT_TRUE(acm.CreateStream(0, pcm, mpegLayer3Format(44100, 1, 128000).toBytes(), 0));
    acm.CloseStream();
}

TEST(SystemStreams, AShortLastBlockStillGivesTheEncodersFrames) {
    clsACM acm;
    ASSERT_TRUE(acm.CreateStream(0, pcmFormat(44100, 1, 16).toBytes(),
                                 mpegLayer3Format(44100, 1, 128000).toBytes(), 0));
    const std::uint32_t outSize = acm.StreamOutputSize(65536);
    // 65536 bytes are 32768 samples, so the target must hold at least 32768 × 5 / 4 + 7200 = 48160
    // bytes.
    EXPECT_GE(outSize, 65536u / 2 * 5 / 4 + 7200);
    Bytes in(65536), out(outSize), bytes;
    ASSERT_EQ(acm.AddStreamHeader(in.data(), 65536, out.data(), outSize), 0);
    for (int i = 0; i < 200; ++i) in[i] = static_cast<std::uint8_t>(i * 37);  // 100 samples
    std::int32_t used = 0;
    // 100 samples are far short of one MPEG-1 layer III frame of 1152 samples, yet the end pass
    // still yields a whole frame, with all 200 bytes reported used.
    EXPECT_EQ(acm.ConvertData(0, bytes, 200, true, used), 1);
    EXPECT_EQ(used, 200);
    // At 128 kbit/s and 44100 Hz a frame is 144 × 128000 / 44100 ≈ 417.96 bytes, hence 417, or 418
    // with padding.
    ASSERT_GE(bytes.size(), 417u);
    // MPEG-1 layer III frames of 417 or 418 bytes, the first at the start.
    EXPECT_EQ(bytes[0], 0xFF);
    EXPECT_EQ(bytes[1], 0xFB);
    EXPECT_EQ(bytes[2] >> 4, 9);  // 128 kbit/s
    acm.CloseStream();
}

// Direct calls on the system manager: a header is prepared once, and a source length grown past
// the prepared 100 makes both convert and unprepare fail. Restoring it lets unprepare succeed,
// after which the header no longer converts, and the stream closes only once.
TEST(SystemStreams, UnpreparingWantsThePreparedLengthsBack) {
    CodecManager& codecs = systemCodecManager();
    std::uint32_t stream = 0;
    ASSERT_EQ(codecs.streamOpen(0, pcmFormat(44100, 1, 16), mpegLayer3Format(44100, 1, 128000), 0, stream),
              kCodecOk);
    Bytes in(100), out(10000);
    CodecStreamHeader h;
    h.pbSrc = in.data();
    h.cbSrcLength = 100;
    h.pbDst = out.data();
    h.cbDstLength = 10000;
    ASSERT_EQ(codecs.streamPrepareHeader(stream, h), kCodecOk);
    EXPECT_NE(codecs.streamPrepareHeader(stream, h), kCodecOk);  // already prepared
    h.cbSrcLength = 101;
    EXPECT_NE(codecs.streamConvert(stream, h, kStreamConvertBlockAlign), kCodecOk);  // beyond the buffer
    EXPECT_NE(codecs.streamUnprepareHeader(stream, h), kCodecOk);
    h.cbSrcLength = 100;
    EXPECT_EQ(codecs.streamUnprepareHeader(stream, h), kCodecOk);
    EXPECT_NE(codecs.streamConvert(stream, h, kStreamConvertBlockAlign), kCodecOk);  // no longer prepared
    EXPECT_EQ(codecs.streamClose(stream), kCodecOk);
    EXPECT_NE(codecs.streamClose(stream), kCodecOk);
}

}  // namespace
}  // namespace zelmor
