/*
 * Finds the first MPEG audio frame header in a file and decodes it into the class's fields.
 * GetFileInfos opens the file and notes an ID3v1 tag at its end. It skips an ID3v2 tag at its
 * start, reads up to kScanLength bytes from there through readAt, and scans them for a sync
 * pattern, either byte-aligned or four bits off. decodeCandidate checks each candidate against the
 * tables the constructor fills, and sets every field when the candidate is valid. filesize_ must
 * be set before decodeCandidate runs, because the frame count divides it by the frame size.
 */
#include "platform/mp3_header.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <vector>

#include "platform/bounded_read.h"

namespace zelmor {

namespace {

// An error while checking counts as absent; the error_code overload keeps the check from throwing.
bool PathExists(const std::string& path) {
    std::error_code ec;
    return std::filesystem::exists(std::filesystem::path(path), ec) && !ec;
}

// The 24 bits of a, b, c shifted left by four: their first two bytes.
std::array<std::uint8_t, 2> ShiftBytesNibble(std::uint8_t a, std::uint8_t b, std::uint8_t c) {
    // For example a = 0x1F, b = 0xFE, c = 0x2A gives {0xFF, 0xE2}, a sync that begins in the low
    // half of a.
    return {static_cast<std::uint8_t>((a & 15) << 4 | b >> 4),
            static_cast<std::uint8_t>((b & 15) << 4 | c >> 4)};
}

// The byte after 0xFF continues the sync only when its top three bits are set: 0xFB passes, 0xDB
// fails.
bool isSyncByte(std::uint8_t b) { return (b & 0xE0) == 0xE0; }

// Reads up to `count` bytes at `offset`; fewer at the end of the file.
std::vector<std::uint8_t> readAt(int fd, std::uint64_t offset, std::uint64_t fileLength,
                                 std::uint64_t count) {
    // An offset at or past the end, as after an ID3v2 size larger than the file, yields no bytes.
    if (offset >= fileLength) return {};
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(std::min(count, fileLength - offset)));
    std::size_t got = 0;
    // pread may return fewer bytes than asked, so it repeats at the advanced offset; an
    // interrupted call is retried, and end of file or an error ends the loop with the vector cut
    // to what was read.
    while (got < bytes.size()) {
        const ssize_t n =
            ::pread(fd, bytes.data() + got, bytes.size() - got, static_cast<off_t>(offset + got));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    bytes.resize(got);
    return bytes;
}

}  // namespace

clsMP3Hdr::clsMP3Hdr() {
    // MPEG-1 layers I, II, III, then MPEG-2 (and 2.5) layers I, II, III, in kbit/s,
    // for bit-rate indexes 1..14; index 0 (free format) and 15 stay 0.
    static constexpr std::int32_t kRows[14][6] = {
        {32, 32, 32, 32, 8, 8},         {64, 48, 40, 48, 16, 16},       {96, 56, 48, 56, 24, 24},
        {128, 64, 56, 64, 32, 32},      {160, 80, 64, 80, 40, 40},      {192, 96, 80, 96, 48, 48},
        {224, 112, 96, 112, 56, 56},    {256, 128, 112, 128, 64, 64},   {288, 160, 128, 144, 80, 80},
        {320, 192, 160, 160, 96, 96},   {352, 224, 192, 176, 112, 112}, {384, 256, 224, 192, 128, 128},
        {416, 320, 256, 224, 144, 144}, {448, 384, 320, 256, 160, 160},
    };
    static constexpr int kColumns[6] = {7, 6, 5, 3, 2, 1};
    // Each kRows column lands at 4 × (version & 1) + layer bits: MPEG-1 layer I (version 3, layer
    // 3) in column 7, MPEG-2 layer III (version 2, layer 1) in column 1; columns 0 and 4 and rows
    // 0 and 15 stay zero.
    for (int row = 1; row <= 14; ++row)
        for (int k = 0; k < 6; ++k) bitrates_[row][kColumns[k]] = kRows[row - 1][k];
    // Columns: version 0 (MPEG-2.5), 1 (reserved), 2 (MPEG-2), 3 (MPEG-1); row 3 reserved.
    frequencies_ = {{{11025, 0, 22050, 44100},
                     {12000, 0, 24000, 48000},
                     {8000, 0, 16000, 32000},
                     {99999, 0, 99999, 99999}}};
}

void clsMP3Hdr::setFilePath(const std::string& path) {
    FilePath_ = path;
    ResetFields();
}

void clsMP3Hdr::ResetFields() {
    filesize_.clear();
    Version_ = Layer_ = 0;
    CRCProtected_ = Padding_ = PrivateBit_ = Copyright_ = Original_ = false;
    Bitrate_ = Frequency_ = 0;
    ChannelMode_ = ChannelModeExtention_ = Emphasis_ = 0;
    VersionText_.clear(), LayerText_.clear(), ChannelModeText_.clear(), EmphasisText_.clear();
    FrameSize_ = Frames_ = Seconds_ = 0;
}

bool clsMP3Hdr::decodeCandidate(std::uint8_t b1, std::uint8_t b2, std::uint8_t b3) {
    const std::uint8_t version = (b1 >> 3) & 3, layer = (b1 >> 1) & 3;
    const int bitrate = bitrates_[b2 >> 4][4 * (version & 1) + layer] * 1000;
    const int frequency = frequencies_[(b2 >> 2) & 3][version];
    // A reserved sampling row, the reserved version's zero column, a zero bit-rate entry or layer
    // 0 rejects the candidate before any field changes.
    if (frequency == 99999 || frequency == 0 || bitrate == 0) return false;

    Version_ = version;
    Layer_ = layer;
    CRCProtected_ = (b1 & 1) == 0;
    Bitrate_ = bitrate;
    Frequency_ = frequency;
    Padding_ = (b2 >> 1) & 1;
    PrivateBit_ = b2 & 1;
    ChannelMode_ = b3 >> 6;
    ChannelModeExtention_ = (b3 >> 4) & 3;
    Copyright_ = (b3 >> 3) & 1;
    Original_ = (b3 >> 2) & 1;
    Emphasis_ = b3 & 3;
    if (version == 0) VersionText_ = "MPEG-2.5";
    if (version == 2) VersionText_ = "MPEG-2.0";
    if (version == 3) VersionText_ = "MPEG-1.0";
    static const char* const kLayers[] = {"", "Layer III", "Layer II", "Layer I"};
    static const char* const kModes[] = {"Stereo", "Joint Stereo (Stereo)", "Dual Channel (Stereo)",
                                         "Single Channel (Mono)"};
    static const char* const kEmphases[] = {"None", "50/15 ms", "reserved", "CIT J.17"};
    LayerText_ = kLayers[layer];
    ChannelModeText_ = kModes[ChannelMode_];
    EmphasisText_ = kEmphases[Emphasis_];

    // Frame length and duration from the samples a frame carries: 384 in layer I,
    // 1,152 in layer II and in MPEG-1 layer III, 576 in MPEG-2 and 2.5 layer III.
    const int padding = Padding_ ? 1 : 0;
    const int samplesPerFrame = layer == 3 ? 384 : (layer == 1 && version != 3) ? 576 : 1152;
    const double length = layer == 3 ? (12.0 * bitrate / frequency + padding) * 4
                                     : samplesPerFrame / 8.0 * bitrate / frequency + padding;
    FrameSize_ = static_cast<std::int32_t>(length);
    // With 4,179,000 audio bytes and 417-byte frames, Frames_ is 10,022 and Seconds_ 10,022 × 1152
    // / 44100 ≈ 262.
    const double bytes = std::strtod(filesize_.c_str(), nullptr);
    Frames_ = static_cast<std::int32_t>(std::nearbyint(bytes / FrameSize_));
    Seconds_ =
        static_cast<std::int32_t>(std::nearbyint(static_cast<double>(Frames_) * samplesPerFrame / frequency));
    return true;
}

std::int32_t clsMP3Hdr::GetFileInfos() {
    // The tag flags are cleared here, not in ResetFields, so each call reports only this file's
    // tags.
    ID3V1_ = ID3V2_ = false;
    if (!PathExists(FilePath_)) return -1;
    // A pipe or a device of the name is no MP3 file, and is never waited on.
    const auto opened = openOutsideFile(FilePath_);
    if (!opened.ok()) return -1;
    const int in = opened.value().fd();
    const std::uint64_t fileLength = opened.value().size();
    if (fileLength > kMp3FileLimit) return -1;

    // Every read stays inside the file: a short file or a tag size past its end leaves
    // fewer bytes to examine, never stale ones.
    if (fileLength >= 128) {
        const auto last = readAt(in, fileLength - 128, fileLength, 3);
        ID3V1_ = last.size() == 3 && std::memcmp(last.data(), "TAG", 3) == 0;
    }
    std::vector<std::uint8_t> buffer = readAt(in, 0, fileLength, kScanLength);
    filesize_ = std::to_string(fileLength);
    std::uint64_t skip = 0;
    if (buffer.size() >= 3 && std::memcmp(buffer.data(), "ID3", 3) == 0) {
        ID3V2_ = true;
        // Fewer than 10 bytes cannot hold the tag header; skipping to the end leaves nothing to
        // scan, and the call returns 0.
        if (buffer.size() < 10) {
            skip = fileLength;
        } else {
            // Four 7-bit bytes: 0, 0, 2, 1 give 2 × 128 + 1 = 257, and the 10-byte header makes
            // skip 267.
            const std::uint64_t size =
                (std::uint64_t{buffer[6]} << 21) + (buffer[7] << 14) + (buffer[8] << 7) + buffer[9];
            skip = size + 10;
        }
        buffer = readAt(in, skip, fileLength, kScanLength);
        // The audio length excludes the tag, and is 0 when the tag claims to reach past the end.
        filesize_ = std::to_string(skip < fileLength ? fileLength - skip : 0);
    }

    const std::size_t n = buffer.size();
    std::size_t i = 0;
    while (i < n) {
        const std::uint8_t* b = nullptr;
        // A byte-aligned sync needs three bytes after 0xFF inside the buffer; otherwise a sync
        // four bits off is tried, and the three bytes from i + 2 are decoded as they stand.
        if (i + 3 < n && buffer[i] == 255 && isSyncByte(buffer[i + 1])) {
            b = &buffer[i + 1];
        } else if (i + 4 < n) {
            const auto shifted = ShiftBytesNibble(buffer[i], buffer[i + 1], buffer[i + 2]);
            if (shifted[0] == 255 && isSyncByte(shifted[1])) b = &buffer[i + 2];
        }
        if (!b) {
            ++i;
            continue;
        }
        if (decodeCandidate(b[0], b[1], b[2])) {
            // The scan index counted from the file's start, capped to fit an int32.
            HeaderPosition_ = static_cast<std::int32_t>(std::min<std::uint64_t>(skip + i, INT32_MAX));
            return 1;
        }
        // A rejected candidate moves the scan five bytes on, so i + 1 to i + 4 are not tried as
        // starts.
        i += 5;
    }
    // The decoded fields keep their earlier values here.
    return 0;
}

}  // namespace zelmor
