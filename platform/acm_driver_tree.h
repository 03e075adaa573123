#pragma once

// AcmDriverTree: the program's copy of every enabled codec driver with its format tags
// and, under each tag, that tag's formats. Built at start-up by EnumAcmDrivers (a false
// result ends the program there) and read by the MP3 export and decoder.

#include <cstdint>
#include <vector>

#include "platform/acm_stream.h"
#include "platform/codec_manager.h"

namespace zelmor {

struct AcmFormatRecord {
    CodecFormatDetails FormatDetails;  // its description is szFormat
    ::zelmor::WaveFormat WaveFormat;   // the format's wave-format record (at most 100 bytes)
};

struct AcmFormatTagRecord {
    CodecFormatTagDetails TagDetails;  // TagDetails.formatTag: 1 PCM, 85 MPEG layer 3
    std::vector<AcmFormatRecord> Formats;
    std::int16_t FormatCount = 0;
};

struct AcmDriverRecord {
    std::uint32_t DriverId = 0;                  // 0 when reading the details failed
    std::uint32_t DriverHandle = 0;              // the handle it had while open during the enumeration
    CodecDriverDetails Details;                  // empty when reading them failed
    std::vector<AcmFormatTagRecord> FormatTags;  // empty when opening the driver failed
    std::int16_t FormatTagCount = 0;
};

// Entries 0 .. AcmDriverCount - 1 are the drivers in the manager's order; the entry at
// AcmDriverCount is always a blank record.
struct AcmDriverTree {
    std::vector<AcmDriverRecord> Drivers = std::vector<AcmDriverRecord>(1);
    std::int16_t AcmDriverCount = 0;

    // The first format of the tag that matches, or null.
    const AcmFormatRecord* findFormat(std::uint16_t formatTag, std::uint32_t sampleRate,
                                      std::uint16_t channels) const;
};

// Rebuilds `tree` from `codecs`. True when the manager's enumeration succeeded (also
// when it found no driver); false when it reported an error, and start-up then ends.
bool EnumAcmDrivers(AcmDriverTree& tree, CodecManager& codecs);
inline bool EnumAcmDrivers(AcmDriverTree& tree) { return EnumAcmDrivers(tree, systemCodecManager()); }

}  // namespace zelmor
