#pragma once

// clsACM: one conversion stream of the codec manager with its prepared buffer headers.
// The main window keeps one for the whole run (AcmConverter); every user opens a stream,
// prepares one header over its own buffers, converts block by block and closes it.

#include <cstdint>
#include <vector>

#include "platform/codec_manager.h"

namespace zelmor {

struct StreamHeaderEntry {
    CodecStreamHeader Header;
    std::uint32_t PreparedSourceLength = 0;
    std::uint32_t PreparedTargetLength = 0;
};

class clsACM {
  public:
    explicit clsACM(CodecManager& codecs = systemCodecManager()) : codecs_(&codecs) {}
    clsACM(const clsACM&) = delete;
    clsACM& operator=(const clsACM&) = delete;

    // Resets the stream, unprepares every header and closes the stream and its driver.
    void CloseStream();
    // `haid` 0 lets the manager choose the driver. The formats are packed wave-format
    // records. True when the stream is open.
    bool CreateStream(std::uint32_t haid, const std::vector<std::uint8_t>& WFXIn,
                      const std::vector<std::uint8_t>& WFXOut, std::uint32_t options);
    // The largest target length for `InpLen` source bytes; 0 on failure.
    std::uint32_t StreamOutputSize(std::uint32_t InpLen);
    // Prepares a header over the caller's buffers, which stay in place until
    // CloseStream. Its index, or -1.
    std::int32_t AddStreamHeader(std::uint8_t* pInput, std::uint32_t InpLen, std::uint8_t* pOutput,
                                 std::uint32_t OutLen);
    // Converts `InLen` source bytes of header `streamheader` (below 1: its prepared
    // length). 1 with `btOut` holding the target bytes, 0 without output, -1 refused.
    // `IsLastConv` makes an end pass whose bytes follow the first pass's; it runs also
    // when the first pass gave nothing, since the codec's held-back tail comes only then.
    std::int32_t ConvertData(std::int16_t streamheader, std::vector<std::uint8_t>& btOut, std::int32_t InLen,
                             bool IsLastConv, std::int32_t& usedlen);

    std::uint32_t StreamHandle = 0;
    std::uint32_t DriverHandle = 0;
    std::uint32_t DriverId = 0;
    std::vector<StreamHeaderEntry> Headers;
    std::int16_t HeaderCount = 0;

  private:
    CodecManager* codecs_;
};

}  // namespace zelmor
