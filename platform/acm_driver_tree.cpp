/*
 * Builds a tree of codec drivers, their format tags and each tag's formats by nested enumeration
 * through CodecManager. AcmDriverTree::findFormat then searches that tree. Drivers always holds
 * one blank entry past AcmDriverCount, and the driver callback fills that entry before counting
 * it.
 */
#include "platform/acm_driver_tree.h"

namespace zelmor {

namespace {

// The wave-format buffer handed to the format enumeration holds 100 bytes.
constexpr int kWaveFormatBufferSize = 100;

// The format enumeration of one tag keeps only the formats of that tag, although every
// tag's enumeration walks all the driver's formats.
void collectFormats(CodecManager& codecs, std::uint32_t handle, AcmFormatTagRecord& tag) {
    // formatEnum walks every format of the driver; only those whose wave format carries this tag
    // are kept. FormatCount is updated after each push so that it follows Formats.size().
    const std::uint32_t wanted = tag.TagDetails.formatTag;
    codecs.formatEnum(handle, [&](const CodecFormatDetails& details) {
        if (details.waveFormat.formatTag != wanted) return true;
        AcmFormatRecord record;
        record.FormatDetails = details;
        record.WaveFormat = details.waveFormat;
        // A wave format larger than the 100-byte buffer has its extra bytes cut to
        // kWaveFormatBufferSize − WaveFormat::kBaseSize.
        if (record.WaveFormat.size() > kWaveFormatBufferSize) {
            record.WaveFormat.extra.resize(kWaveFormatBufferSize - WaveFormat::kBaseSize);
        }
        tag.Formats.push_back(std::move(record));
        tag.FormatCount = static_cast<std::int16_t>(tag.Formats.size());
        return true;
    });
}

}  // namespace

bool EnumAcmDrivers(AcmDriverTree& tree, CodecManager& codecs) {
    // Starts with one blank entry and a count of 0, so Drivers[AcmDriverCount] is valid when the
    // first driver arrives.
    tree.Drivers.assign(1, AcmDriverRecord{});
    tree.AcmDriverCount = 0;

    const CodecResult result = codecs.driverEnum([&](std::uint32_t driverId) {
        AcmDriverRecord& entry = tree.Drivers[tree.AcmDriverCount];
        CodecDriverDetails details;
        if (codecs.driverDetails(driverId, details) == kCodecOk) {
            entry.DriverId = driverId;
            entry.Details = details;
        }
        std::uint32_t handle = 0;
        if (codecs.driverOpen(driverId, handle) == kCodecOk) {
            entry.DriverHandle = handle;
            entry.FormatTagCount = 0;
            codecs.formatTagEnum(handle, [&](const CodecFormatTagDetails& tagDetails) {
                // FormatTags grows by one before the reference is taken. Because of that, a later
                // resize cannot leave the reference used by collectFormats dangling.
                entry.FormatTags.resize(entry.FormatTagCount + 1);
                AcmFormatTagRecord& tag = entry.FormatTags[entry.FormatTagCount];
                tag.TagDetails = tagDetails;
                collectFormats(codecs, handle, tag);
                ++entry.FormatTagCount;
                return true;
            });
            codecs.driverClose(handle);
        }
        // A driver whose details or opening failed still takes its entry.
        if (tree.AcmDriverCount == INT16_MAX - 1) return false;
        // At INT16_MAX − 1 the entry just filled stays uncounted, and returning false ends the
        // enumeration. Otherwise the count rises and one more blank entry is appended for the next
        // driver.
        ++tree.AcmDriverCount;
        tree.Drivers.resize(tree.AcmDriverCount + 1);
        return true;
    });
    // Only the driver enumeration's own result decides success; the results of the format-tag and
    // format enumerations are ignored.
    return result == kCodecOk;
}

const AcmFormatRecord* AcmDriverTree::findFormat(std::uint16_t formatTag, std::uint32_t sampleRate,
                                                 std::uint16_t channels) const {
    // Bounded by both the count and the vector size. The first match in driver, tag and format
    // order wins. The returned pointer points into Drivers and becomes invalid when the tree is
    // rebuilt.
    for (int d = 0; d < AcmDriverCount && d < static_cast<int>(Drivers.size()); ++d) {
        for (const auto& tag : Drivers[d].FormatTags) {
            if (tag.TagDetails.formatTag != formatTag) continue;
            for (const auto& f : tag.Formats) {
                if (f.WaveFormat.samplesPerSec == sampleRate && f.WaveFormat.channels == channels) return &f;
            }
        }
    }
    return nullptr;
}

}  // namespace zelmor
