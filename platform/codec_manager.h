#pragma once

// Our audio codec manager: a list of codec drivers, each with format tags and, under
// each tag, the formats it converts. The program's one driver offers PCM and MPEG
// layer 3 (encoded with libmp3lame). The calls mirror what the driver tree and the
// conversion stream need: enumerate drivers, read a driver's details, open it,
// enumerate its format tags and its formats, close it.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace zelmor {

inline constexpr std::uint16_t kWaveFormatPcm = 1;
inline constexpr std::uint16_t kWaveFormatMpegLayer3 = 85;

// The wave-format record: wFormatTag, nChannels, nSamplesPerSec, nAvgBytesPerSec,
// nBlockAlign, wBitsPerSample, cbSize, then cbSize extra bytes; packed little-endian
// (18 bytes before the extra bytes).
struct WaveFormat {
    std::uint16_t formatTag = 0;
    std::uint16_t channels = 0;
    std::uint32_t samplesPerSec = 0;
    std::uint32_t avgBytesPerSec = 0;
    std::uint16_t blockAlign = 0;
    std::uint16_t bitsPerSample = 0;
    std::vector<std::uint8_t> extra;  // cbSize is its size

    static constexpr int kBaseSize = 18;
    int size() const { return kBaseSize + static_cast<int>(extra.size()); }
    std::vector<std::uint8_t> toBytes() const;
    // Reads the packed record; false when the bytes are too short for it.
    static bool fromBytes(const std::uint8_t* bytes, std::size_t length, WaveFormat& out);
};

// The MPEG layer-3 extra bytes (cbSize 12): wID, fdwFlags, nBlockSize, nFramesPerBlock,
// nCodecDelay.
WaveFormat mpegLayer3Format(std::uint32_t sampleRate, std::uint16_t channels, std::uint32_t bitRate);
WaveFormat pcmFormat(std::uint32_t sampleRate, std::uint16_t channels, std::uint16_t bitsPerSample);

// A driver's details (the text fields are 8-bit, at most the sizes given).
struct CodecDriverDetails {
    std::uint32_t fccType = 0;  // "audc"
    std::uint32_t fccComp = 0;
    std::uint16_t manufacturerId = 0;
    std::uint16_t productId = 0;
    std::uint32_t managerVersion = 0;
    std::uint32_t driverVersion = 0;
    std::uint32_t support = 0;  // kCodecSupportConverter...
    std::uint32_t formatTagCount = 0;
    std::uint32_t filterTagCount = 0;
    std::string shortName;  // 31 characters
    std::string longName;   // 127
    std::string copyright;  // 79
    std::string licensing;  // 127
    std::string features;   // 511

    bool operator==(const CodecDriverDetails&) const = default;
};

inline constexpr std::uint32_t kCodecSupportConverter = 0x2;  // converts between tags

// One format tag of a driver.
struct CodecFormatTagDetails {
    std::uint32_t formatTagIndex = 0;
    std::uint32_t formatTag = 0;   // dwFormatTag: 1 PCM, 85 MPEG layer 3
    std::uint32_t formatSize = 0;  // largest wave-format record of the tag, bytes
    std::uint32_t support = 0;
    std::uint32_t standardFormats = 0;
    std::string name;  // 47 characters

    bool operator==(const CodecFormatTagDetails&) const = default;
};

// One format of a driver.
struct CodecFormatDetails {
    std::uint32_t formatIndex = 0;
    std::uint32_t formatTag = 0;
    std::uint32_t support = 0;
    WaveFormat waveFormat;
    std::string description;  // szFormat, 127 characters

    bool operator==(const CodecFormatDetails& o) const {
        return formatIndex == o.formatIndex && formatTag == o.formatTag && support == o.support &&
               description == o.description && waveFormat.toBytes() == o.waveFormat.toBytes();
    }
};

// Results of the manager's calls: 0 is success, anything else an error code.
using CodecResult = int;
inline constexpr CodecResult kCodecOk = 0;
inline constexpr CodecResult kCodecError = 1;
inline constexpr CodecResult kCodecBadHandle = 5;
inline constexpr CodecResult kCodecBadParameter = 11;
inline constexpr CodecResult kCodecNotPossible = 512;
inline constexpr CodecResult kCodecUnprepared = 514;

// A conversion stream's buffer header: the caller's source and target buffers with
// their lengths, and what one conversion used of them. The buffers belong to the caller
// and stay in place from preparing to unpreparing. The reserved words belong to the
// stream while the header is prepared.
struct CodecStreamHeader {
    std::uint32_t cbStruct = 84;
    std::uint32_t fdwStatus = 0;
    std::uintptr_t dwUser = 0;
    std::uint8_t* pbSrc = nullptr;
    std::uint32_t cbSrcLength = 0;
    std::uint32_t cbSrcLengthUsed = 0;
    std::uintptr_t dwSrcUser = 0;
    std::uint8_t* pbDst = nullptr;
    std::uint32_t cbDstLength = 0;
    std::uint32_t cbDstLengthUsed = 0;
    std::uintptr_t dwDstUser = 0;
    std::array<std::uint32_t, 10> reserved{};
};

inline constexpr std::uint32_t kStreamHeaderSize = 84;
inline constexpr std::uint32_t kStreamHeaderPrepared = 0x00020000;
// Conversion flags: whole source blocks only; the end of the stream (the codec hands
// out what it still holds).
inline constexpr std::uint32_t kStreamConvertBlockAlign = 0x4;
inline constexpr std::uint32_t kStreamConvertEnd = 0x20;

class CodecManager {
  public:
    virtual ~CodecManager() = default;

    // Calls `driver` with every enabled driver's identifier, in order, while it returns
    // true. kCodecOk when the walk itself worked (also with no drivers).
    virtual CodecResult driverEnum(const std::function<bool(std::uint32_t driverId)>& driver) = 0;
    virtual CodecResult driverDetails(std::uint32_t driverId, CodecDriverDetails& out) = 0;
    virtual CodecResult driverOpen(std::uint32_t driverId, std::uint32_t& handle) = 0;
    virtual CodecResult driverClose(std::uint32_t handle) = 0;
    // The driver's tags in its order, while the callback returns true.
    virtual CodecResult formatTagEnum(std::uint32_t handle,
                                      const std::function<bool(const CodecFormatTagDetails&)>& tag) = 0;
    // Every format of the driver (all tags), in its order, while the callback returns true.
    virtual CodecResult formatEnum(std::uint32_t handle,
                                   const std::function<bool(const CodecFormatDetails&)>& format) = 0;

    // Conversion streams. A manager without codecs refuses every stream.
    // `driverHandle` 0 lets the manager choose the driver.
    virtual CodecResult streamOpen(std::uint32_t driverHandle, const WaveFormat& source,
                                   const WaveFormat& target, std::uint32_t flags, std::uint32_t& stream);
    virtual CodecResult streamClose(std::uint32_t stream);
    // The largest target length that `sourceLength` source bytes give.
    virtual CodecResult streamSize(std::uint32_t stream, std::uint32_t sourceLength,
                                   std::uint32_t& targetLength);
    virtual CodecResult streamPrepareHeader(std::uint32_t stream, CodecStreamHeader& header);
    // Refused unless the header's lengths are back at the prepared ones.
    virtual CodecResult streamUnprepareHeader(std::uint32_t stream, CodecStreamHeader& header);
    // Converts header.cbSrcLength source bytes (at most the prepared length) into the
    // target buffer; sets cbSrcLengthUsed and cbDstLengthUsed.
    virtual CodecResult streamConvert(std::uint32_t stream, CodecStreamHeader& header, std::uint32_t flags);
    // Drops what the stream holds back.
    virtual CodecResult streamReset(std::uint32_t stream);
};

// The program's codec manager: one driver, "Zelmor MP3", PCM and MPEG layer 3. Its
// streams encode 16-bit PCM to MPEG layer 3 (libmp3lame) and decode MPEG layer 3 to
// 16-bit PCM (libmpg123), both at one sample rate and channel count; every other pair
// of formats is refused.
CodecManager& systemCodecManager();

// The driver's building blocks, for the conversion stream and for tests.
std::vector<CodecFormatTagDetails> zelmorMp3DriverTags();
std::vector<CodecFormatDetails> zelmorMp3DriverFormats();
// True when libmp3lame accepts the format as an encoder's output (sample rate,
// channels, bit rate).
bool lameAcceptsFormat(const WaveFormat& mp3Format);

}  // namespace zelmor
