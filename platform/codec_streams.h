#pragma once

// The conversions behind the codec manager's streams: 16-bit PCM to MPEG layer 3
// through libmp3lame and back through libmpg123. Internal to the platform layer.

#include <cstdint>
#include <memory>

#include "platform/codec_manager.h"

namespace zelmor {

class StreamCodec {
  public:
    virtual ~StreamCodec() = default;
    // Takes up to `sourceLength` bytes (whole sample blocks) and hands out what it has
    // ready, at most `targetCapacity` bytes; what does not fit waits for the next call.
    // `end` also hands out what the codec still holds. False when the codec failed.
    virtual bool convert(const std::uint8_t* source, std::uint32_t sourceLength, bool end,
                         std::uint8_t* target, std::uint32_t targetCapacity, std::uint32_t& used,
                         std::uint32_t& produced) = 0;
    // The most target bytes that `sourceLength` source bytes can give in one call.
    virtual std::uint32_t maxOutput(std::uint32_t sourceLength) const = 0;
    virtual void reset() = 0;
};

// The codec for the pair, or null when the pair is not one we convert.
std::unique_ptr<StreamCodec> makeStreamCodec(const WaveFormat& source, const WaveFormat& target);

}  // namespace zelmor
