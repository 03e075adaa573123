#pragma once

// MP3 conversions through the codec layer: the export of the rendered WAV file to an
// MP3 file (But_Diske_MP3) and the decoder of an MP3 file to a WAV file (ConvertFile).
// Both push the file through the window's clsACM stream in blocks of 65,536 bytes and
// let the window's pending events run between blocks.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/acm_driver_tree.h"
#include "platform/dialogs.h"
#include "platform/mp3_header.h"

namespace zelmor {

inline constexpr std::uint32_t kConversionBlockSize = 65536;

// What a conversion needs of the program: its message boxes, the codec tree and stream
// built at start-up, and a way to let the window's pending events run.
struct CodecConversionContext {
    Dialogs& dialogs;
    const AcmDriverTree& drivers;
    clsACM& AcmConverter;
    std::function<void()> processEvents;
};

// A format of the tree: driver index, tag index in its FormatTags, format index in that
// tag's Formats.
struct AcmFormatIndex {
    std::int16_t driver = 0, tag = 0, format = 0;
    bool operator==(const AcmFormatIndex&) const = default;
};

// The 100-byte wave-format record of a format of the tree (zero after its own bytes).
std::vector<std::uint8_t> waveFormatBuffer(const AcmDriverTree& tree, const AcmFormatIndex& index);

// True when `name` can stand as a file name in a folder: not empty, no folder parts.
bool isPlainFileName(const std::string& name);

// --- Decoding --------------------------------------------------------------------------

// The first MPEG layer-3 format of the tree with the rate and channel count of the file
// the reader decoded; stored in `Mp3DecodeFormat`.
bool FindAcmMp3Format(const AcmDriverTree& tree, const clsMP3Hdr& reader, AcmFormatIndex& Mp3DecodeFormat);

// Decodes the MP3 file `dosyainp` into a mono 16-bit 44,100 Hz WAV file `dosyaout`,
// which is written beside its place and put there only when the whole file succeeded.
bool ConvertFile(CodecConversionContext& context, clsMP3Hdr& Mp3HeaderReader, AcmFormatIndex& Mp3DecodeFormat,
                 const std::string& dosyainp, const std::string& dosyaout);

// --- Export -----------------------------------------------------------------------------

class Mp3Export {
  public:
    explicit Mp3Export(CodecConversionContext context) : context_(std::move(context)) {}

    // PrepareMp3Export, then ConvertWavToMp3 when it succeeds. A click while a
    // conversion runs (events run between blocks) is ignored.
    void But_Diske_MP3_Click(const std::string& programFolder, const std::string& workingFolder,
                             const std::string& pieceName);
    // Sets the paths from the piece name; true when the source is PCM and a format fits.
    bool PrepareMp3Export(const std::string& programFolder, const std::string& workingFolder,
                          const std::string& pieceName);
    bool ListMp3Formats();
    void ConvertWavToMp3();
    bool converting() const { return converting_; }

    std::string Mp3SourcePath;  // program folder / piece name ".dat"
    std::string Mp3TargetPath;  // working folder / piece name ".mp3"
    std::array<std::uint8_t, 30> Mp3SourceFormat{};
    // The matches, then one all-zero entry that is not a match.
    std::vector<AcmFormatIndex> Mp3FormatMatches{AcmFormatIndex{}};
    std::vector<std::string> lstBitrate;  // the matches' descriptions; nothing reads them

  private:
    void message(const std::string& text, MsgIcon icon);
    CodecConversionContext context_;
    bool converting_ = false;
};

}  // namespace zelmor
