#pragma once

// clsMP3Hdr: finds the first MPEG audio frame header of a file (past an ID3v2 tag) and
// decodes its fields. The program keeps one, Mp3HeaderReader.

#include <array>
#include <cstdint>
#include <string>

namespace zelmor {

// The largest MP3 file taken: the largest WAV file (8 header bytes and a 32-bit count).
// An MP3 is decoded into a WAV of 44,100 16-bit samples a second, more bits than any
// MPEG audio stream carries, so a longer MP3 would not fit into the WAV it becomes.
constexpr std::uint64_t kMp3FileLimit = 8 + 0xFFFFFFFFull;

class clsMP3Hdr {
  public:
    clsMP3Hdr();

    const std::string& FilePath() const { return FilePath_; }
    // Clears every decoded field but HeaderPosition, ID3V1 and ID3V2.
    void setFilePath(const std::string& path);

    // -1 the file does not exist, cannot be read or is longer than kMp3FileLimit; 0 no
    // usable frame header in the bytes examined; 1 header decoded.
    std::int32_t GetFileInfos();

    const std::string& filesize() const { return filesize_; }
    std::uint8_t Version() const { return Version_; }
    std::uint8_t Layer() const { return Layer_; }
    bool CRCProtected() const { return CRCProtected_; }
    std::int32_t Bitrate() const { return Bitrate_; }
    std::int32_t Frequency() const { return Frequency_; }
    bool Padding() const { return Padding_; }
    bool PrivateBit() const { return PrivateBit_; }
    std::uint8_t ChannelMode() const { return ChannelMode_; }
    std::uint8_t ChannelModeExtention() const { return ChannelModeExtention_; }
    bool Copyright() const { return Copyright_; }
    bool Original() const { return Original_; }
    std::uint8_t Emphasis() const { return Emphasis_; }
    const std::string& VersionText() const { return VersionText_; }
    const std::string& LayerText() const { return LayerText_; }
    const std::string& ChannelModeText() const { return ChannelModeText_; }
    const std::string& EmphasisText() const { return EmphasisText_; }
    std::int32_t FrameSize() const { return FrameSize_; }
    std::int32_t Frames() const { return Frames_; }
    std::int32_t Seconds() const { return Seconds_; }
    std::int32_t HeaderPosition() const { return HeaderPosition_; }
    bool ID3V1() const { return ID3V1_; }
    bool ID3V2() const { return ID3V2_; }

    // The bytes examined at the start of the file (or after its ID3v2 tag).
    static constexpr int kScanLength = 8192;

  private:
    void ResetFields();
    bool decodeCandidate(std::uint8_t b1, std::uint8_t b2, std::uint8_t b3);

    // kbit/s by bit-rate index and column (4 × the version's low bit + the layer bits).
    std::array<std::array<std::int32_t, 8>, 16> bitrates_{};
    // Hz by sampling index and version.
    std::array<std::array<std::int32_t, 4>, 4> frequencies_{};

    std::string FilePath_;
    std::string filesize_;
    std::uint8_t Version_ = 0, Layer_ = 0;
    bool CRCProtected_ = false;
    std::int32_t Bitrate_ = 0, Frequency_ = 0;
    bool Padding_ = false, PrivateBit_ = false;
    std::uint8_t ChannelMode_ = 0, ChannelModeExtention_ = 0;
    bool Copyright_ = false, Original_ = false;
    std::uint8_t Emphasis_ = 0;
    std::string VersionText_, LayerText_, ChannelModeText_, EmphasisText_;
    std::int32_t FrameSize_ = 0, Frames_ = 0, Seconds_ = 0;
    std::int32_t HeaderPosition_ = 0;
    bool ID3V1_ = false, ID3V2_ = false;
};

}  // namespace zelmor
