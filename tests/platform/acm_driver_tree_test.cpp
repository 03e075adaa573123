/*
 * Checks that EnumAcmDrivers turns a codec manager's drivers into an AcmDriverTree: one record per
 * enumerated driver plus a trailing blank record, each driver's tags, and under each tag only the
 * formats carrying that tag. FakeCodecs plays scripted drivers and counts opens and closes, so the
 * tests can check that every driver opened during enumeration is closed again. The SystemCodecs
 * tests run the same enumeration, and direct calls, against the program's own codec manager. The
 * WaveFormatRecord tests pin the byte layout of the format records those drivers report.
 */
#include "platform/acm_driver_tree.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace zelmor {
namespace {

// A codec manager of scripted drivers: each with its details (or a failure), its
// opening (or a failure), its tags and all its formats in one list.
class FakeCodecs : public CodecManager {
  public:
    // detailsFail makes driverDetails fail and openFails makes driverOpen fail; formats is offered
    // under every tag, so the tree has to sort the formats by tag itself.
    struct Driver {
        std::uint32_t id = 0;
        bool detailsFail = false;
        bool openFails = false;
        std::vector<CodecFormatTagDetails> tags;
        std::vector<CodecFormatDetails> formats;
    };
    std::vector<Driver> drivers;
    CodecResult enumResult = kCodecOk;
    std::vector<std::string> log;
    // Raised by driverOpen and lowered by driverClose, so 0 after enumeration means opens and
    // closes balanced.
    int openNow = 0;

    // Offers each id until the callback asks to stop, then returns enumResult whatever the
    // callbacks did.
    CodecResult driverEnum(const std::function<bool(std::uint32_t)>& cb) override {
        for (const auto& d : drivers) {
            if (!cb(d.id)) break;
        }
        return enumResult;
    }
    CodecResult driverDetails(std::uint32_t id, CodecDriverDetails& out) override {
        const Driver* d = find(id);
        if (!d || d->detailsFail) return kCodecError;
        out.shortName = "drv" + std::to_string(id);
        return kCodecOk;
    }
    // Handles are 1000 plus the id (driver 7 gets 1007), which lets the enumerators below map a
    // handle back to its driver.
    CodecResult driverOpen(std::uint32_t id, std::uint32_t& handle) override {
        const Driver* d = find(id);
        if (!d || d->openFails) return kCodecNotPossible;
        handle = 1000 + id;
        ++openNow;
        log.push_back("open " + std::to_string(id));
        return kCodecOk;
    }
    // Accepts any handle unchecked; the log records the driver id recovered from it.
    CodecResult driverClose(std::uint32_t handle) override {
        --openNow;
        log.push_back("close " + std::to_string(handle - 1000));
        return kCodecOk;
    }
    // Expects a handle from driverOpen, since handle − 1000 must name a scripted driver.
    CodecResult formatTagEnum(std::uint32_t handle,
                              const std::function<bool(const CodecFormatTagDetails&)>& cb) override {
        for (const auto& t : find(handle - 1000)->tags) {
            if (!cb(t)) break;
        }
        return kCodecOk;
    }
    CodecResult formatEnum(std::uint32_t handle,
                           const std::function<bool(const CodecFormatDetails&)>& cb) override {
        for (const auto& f : find(handle - 1000)->formats) {
            if (!cb(f)) break;
        }
        return kCodecOk;
    }

  private:
    const Driver* find(std::uint32_t id) const {
        for (const auto& d : drivers) {
            if (d.id == id) return &d;
        }
        return nullptr;
    }
};

// Tag 1 is named PCM and any other tag MPEG Layer-3; the tests pass 1 and 85, the tag the MPEG
// formats carry.
CodecFormatTagDetails tag(std::uint32_t formatTag) {
    CodecFormatTagDetails t;
    t.formatTag = formatTag;
    t.name = formatTag == 1 ? "PCM" : "MPEG Layer-3";
    return t;
}

// 20 formats, PCM and MPEG layer 3 interleaved as a driver may list them.
std::vector<CodecFormatDetails> mixedFormats() {
    std::vector<CodecFormatDetails> out;
    for (int i = 0; i < 20; ++i) {
        CodecFormatDetails f;
        f.formatIndex = static_cast<std::uint32_t>(i);
        // Indexes 0, 3, …, 18 are MPEG layer 3, which makes 7 formats, and the other 13 are PCM;
        // rates and bit rates grow with the index, so every format differs.
        const bool mp3 = i % 3 == 0;
        f.formatTag = mp3 ? kWaveFormatMpegLayer3 : kWaveFormatPcm;
        f.waveFormat = mp3 ? mpegLayer3Format(44100, 2, 128000 + i) : pcmFormat(8000 + i, 1, 16);
        f.description = "format " + std::to_string(i);
        out.push_back(f);
    }
    return out;
}

// Stale contents are dropped: five records and a count of 4 become a count of 0 and the single
// blank record.
TEST(EnumAcmDrivers, NoDriverIsASuccessWithOnlyTheBlankRecord) {
    FakeCodecs codecs;
    AcmDriverTree tree;
    tree.Drivers.resize(5);
    tree.AcmDriverCount = 4;
    EXPECT_TRUE(EnumAcmDrivers(tree, codecs));
    EXPECT_EQ(tree.AcmDriverCount, 0);
    ASSERT_EQ(tree.Drivers.size(), 1u);
    EXPECT_EQ(tree.Drivers[0].DriverId, 0u);
    EXPECT_TRUE(tree.Drivers[0].FormatTags.empty());
}

// The enumeration's own result decides the return value, even with no drivers to offer.
TEST(EnumAcmDrivers, AFailingEnumerationReportsFalse) {
    FakeCodecs codecs;
    codecs.enumResult = kCodecError;
    AcmDriverTree tree;
    EXPECT_FALSE(EnumAcmDrivers(tree, codecs));
}

// With mixedFormats, the PCM tag collects the 13 formats at indexes not divisible by 3, and tag 85
// the 7 at 0, 3, …, 18, each in the driver's listing order.
TEST(EnumAcmDrivers, EachTagCollectsOnlyItsOwnFormats) {
    FakeCodecs codecs;
    codecs.drivers.push_back({7, false, false, {tag(1), tag(85)}, mixedFormats()});
    AcmDriverTree tree;
    ASSERT_TRUE(EnumAcmDrivers(tree, codecs));
    ASSERT_EQ(tree.AcmDriverCount, 1);
    ASSERT_EQ(tree.Drivers.size(), 2u);
    const AcmDriverRecord& d = tree.Drivers[0];
    EXPECT_EQ(d.DriverId, 7u);
    EXPECT_EQ(d.DriverHandle, 1007u);
    EXPECT_EQ(d.Details.shortName, "drv7");
    ASSERT_EQ(d.FormatTagCount, 2);
    ASSERT_EQ(d.FormatTags.size(), 2u);
    const AcmFormatTagRecord& pcm = d.FormatTags[0];
    const AcmFormatTagRecord& mp3 = d.FormatTags[1];
    EXPECT_EQ(pcm.TagDetails.formatTag, 1u);
    EXPECT_EQ(mp3.TagDetails.formatTag, 85u);
    EXPECT_EQ(pcm.FormatCount, 13);
    EXPECT_EQ(mp3.FormatCount, 7);
    ASSERT_EQ(pcm.Formats.size(), 13u);
    ASSERT_EQ(mp3.Formats.size(), 7u);
    for (const auto& f : pcm.Formats) EXPECT_EQ(f.WaveFormat.formatTag, 1);
    for (const auto& f : mp3.Formats) EXPECT_EQ(f.WaveFormat.formatTag, 85);
    // In the driver's order.
    EXPECT_EQ(mp3.Formats[0].FormatDetails.description, "format 0");
    EXPECT_EQ(mp3.Formats[1].FormatDetails.description, "format 3");
    EXPECT_EQ(pcm.Formats[0].FormatDetails.description, "format 1");
    // The blank record after the last driver.
    EXPECT_EQ(tree.Drivers[1].DriverId, 0u);
    EXPECT_TRUE(tree.Drivers[1].FormatTags.empty());
    // Every driver opened was closed again.
    EXPECT_EQ(codecs.openNow, 0);
    EXPECT_EQ(codecs.log, (std::vector<std::string>{"open 7", "close 7"}));
}

// A failed detail query still leaves a record, with DriverId 0 and no short name, yet the driver
// opens and gets its tag. A driver that will not open keeps its id but has handle 0 and no tags.
// The count covers all three drivers.
TEST(EnumAcmDrivers, DriversThatFailStillTakeTheirEntries) {
    FakeCodecs codecs;
    codecs.drivers.push_back({1, true, false, {tag(1)}, mixedFormats()});  // details fail
    codecs.drivers.push_back({2, false, true, {tag(1)}, mixedFormats()});  // opening fails
    codecs.drivers.push_back({3, false, false, {tag(85)}, mixedFormats()});
    AcmDriverTree tree;
    ASSERT_TRUE(EnumAcmDrivers(tree, codecs));
    ASSERT_EQ(tree.AcmDriverCount, 3);
    ASSERT_EQ(tree.Drivers.size(), 4u);
    EXPECT_EQ(tree.Drivers[0].DriverId, 0u);
    EXPECT_TRUE(tree.Drivers[0].Details.shortName.empty());
    EXPECT_EQ(tree.Drivers[0].FormatTags.size(), 1u);  // it opened
    EXPECT_EQ(tree.Drivers[1].DriverId, 2u);
    EXPECT_EQ(tree.Drivers[1].DriverHandle, 0u);
    EXPECT_TRUE(tree.Drivers[1].FormatTags.empty());
    EXPECT_EQ(tree.Drivers[2].DriverId, 3u);
    EXPECT_EQ(tree.Drivers[2].FormatTags.at(0).FormatCount, 7);
    EXPECT_EQ(codecs.openNow, 0);
}

// Enumerating again with one driver fewer gives one driver record plus the blank one, with nothing
// left over from the first run.
TEST(EnumAcmDrivers, RebuildingReplacesTheTree) {
    FakeCodecs codecs;
    codecs.drivers.push_back({1, false, false, {tag(1)}, mixedFormats()});
    codecs.drivers.push_back({2, false, false, {tag(1)}, mixedFormats()});
    AcmDriverTree tree;
    ASSERT_TRUE(EnumAcmDrivers(tree, codecs));
    EXPECT_EQ(tree.AcmDriverCount, 2);
    codecs.drivers.pop_back();
    ASSERT_TRUE(EnumAcmDrivers(tree, codecs));
    EXPECT_EQ(tree.AcmDriverCount, 1);
    EXPECT_EQ(tree.Drivers.size(), 2u);
}

// Against the program's own codec manager: exactly one driver, PCM before MPEG layer 3, each tag's
// format count equal to its standardFormats, descriptions under 128 bytes and format records of at
// most 100 bytes.
TEST(SystemCodecs, OurDriverOffersPcmAndMpegLayer3) {
    AcmDriverTree tree;
    ASSERT_TRUE(EnumAcmDrivers(tree));
    ASSERT_EQ(tree.AcmDriverCount, 1);
    const AcmDriverRecord& d = tree.Drivers[0];
    EXPECT_NE(d.DriverId, 0u);
    EXPECT_NE(d.DriverHandle, 0u);
    EXPECT_EQ(d.Details.shortName, "Zelmor MP3");
    EXPECT_EQ(d.Details.formatTagCount, 2u);
    ASSERT_EQ(d.FormatTagCount, 2);
    EXPECT_EQ(d.FormatTags[0].TagDetails.formatTag, kWaveFormatPcm);
    EXPECT_EQ(d.FormatTags[1].TagDetails.formatTag, kWaveFormatMpegLayer3);
    for (const auto& t : d.FormatTags) {
        EXPECT_GT(t.FormatCount, 0);
        EXPECT_EQ(static_cast<std::uint32_t>(t.FormatCount), t.TagDetails.standardFormats);
        for (const auto& f : t.Formats) {
            EXPECT_EQ(f.WaveFormat.formatTag, t.TagDetails.formatTag);
            EXPECT_FALSE(f.FormatDetails.description.empty());
            EXPECT_LT(f.FormatDetails.description.size(), 128u);
            EXPECT_LE(f.WaveFormat.size(), 100);
        }
    }
    // The export looks for CD-quality stereo in both tags.
    const AcmFormatRecord* mp3 = tree.findFormat(kWaveFormatMpegLayer3, 44100, 2);
    ASSERT_NE(mp3, nullptr);
    const AcmFormatRecord* pcm = tree.findFormat(kWaveFormatPcm, 44100, 2);
    ASSERT_NE(pcm, nullptr);
    EXPECT_EQ(pcm->FormatDetails.description, "44.100 kHz; 8 Bit; Stereo");
}

TEST(SystemCodecs, TheFirstMonoCdRateMp3FormatIs128KbitPerSecond) {
    AcmDriverTree tree;
    ASSERT_TRUE(EnumAcmDrivers(tree));
    const AcmFormatRecord* mono = tree.findFormat(kWaveFormatMpegLayer3, 44100, 1);
    ASSERT_NE(mono, nullptr);
    // 128 kbit/s is 128000 / 8 = 16000 bytes a second.
    EXPECT_EQ(mono->WaveFormat.avgBytesPerSec, 16000u);
    EXPECT_EQ(mono->FormatDetails.description, "128 kBit/s, 44.100 Hz, Mono");
}

// Descriptions must be unique across both tags, and every MPEG layer 3 format, more than 100 of
// them, must pass the encoder check; that check refuses a bit rate too low for 44100 Hz and any
// PCM record.
TEST(SystemCodecs, EveryMp3FormatIsOneTheEncoderAccepts) {
    int count = 0;
    std::set<std::string> descriptions;
    for (const auto& f : zelmorMp3DriverFormats()) {
        EXPECT_TRUE(descriptions.insert(f.description).second) << "twice: " << f.description;
        if (f.formatTag != kWaveFormatMpegLayer3) continue;
        ++count;
        EXPECT_TRUE(lameAcceptsFormat(f.waveFormat)) << f.description;
    }
    EXPECT_GT(count, 100);
    EXPECT_FALSE(lameAcceptsFormat(mpegLayer3Format(44100, 2, 8000)));  // 8 kbit/s is not MPEG-1
    EXPECT_FALSE(lameAcceptsFormat(pcmFormat(44100, 2, 16)));
}

// After a close, the same handle is refused by a second close and by tag enumeration, and an id
// the manager does not know does not open.
TEST(SystemCodecs, ClosedHandlesAreRefused) {
    CodecManager& codecs = systemCodecManager();
    std::uint32_t handle = 0;
    ASSERT_EQ(codecs.driverOpen(0x5A4D0001, handle), kCodecOk);
    EXPECT_EQ(codecs.driverClose(handle), kCodecOk);
    EXPECT_EQ(codecs.driverClose(handle), kCodecBadHandle);
    EXPECT_EQ(codecs.formatTagEnum(handle, [](const CodecFormatTagDetails&) { return true; }),
              kCodecBadHandle);
    EXPECT_NE(codecs.driverOpen(12345, handle), kCodecOk);
}

TEST(WaveFormatRecord, MpegLayer3RecordBytes) {
    const std::vector<std::uint8_t> expected = {
        0x55, 0x00,              // MPEG layer 3
        0x02, 0x00,              // stereo
        0x44, 0xAC, 0x00, 0x00,  // 44100
        0x80, 0x3E, 0x00, 0x00,  // 16000 bytes a second (128 kbit/s)
        0x01, 0x00,              // block align 1
        0x00, 0x00,              // bits per sample 0
        0x0C, 0x00,              // 12 extra bytes
        0x01, 0x00,              // MPEG
        0x02, 0x00, 0x00, 0x00,  // padding off
        0xA1, 0x01,              // 417 bytes a frame
        0x01, 0x00,              // one frame a block
        0x71, 0x05,              // codec delay 1393
    };
    EXPECT_EQ(mpegLayer3Format(44100, 2, 128000).toBytes(), expected);
    WaveFormat back;
    // Parsing the expected bytes and writing them out again must reproduce them exactly.
    ASSERT_TRUE(WaveFormat::fromBytes(expected.data(), expected.size(), back));
    EXPECT_EQ(back.toBytes(), expected);
    EXPECT_FALSE(WaveFormat::fromBytes(expected.data(), 20, back));  // cut inside the extra bytes
    // The fixed part takes 18 bytes before the 12 extra ones; 15 bytes stop inside the
    // bits-per-sample field.
    EXPECT_FALSE(WaveFormat::fromBytes(expected.data(), 15, back));
}

TEST(WaveFormatRecord, PcmRecordBytes) {
    const std::vector<std::uint8_t> expected = {0x01, 0x00, 0x01, 0x00, 0x22, 0x56, 0x00, 0x00, 0x44,
                                                0xAC, 0x00, 0x00, 0x02, 0x00, 0x10, 0x00, 0x00, 0x00};
    EXPECT_EQ(pcmFormat(22050, 1, 16).toBytes(), expected);
}

}  // namespace
}  // namespace zelmor
