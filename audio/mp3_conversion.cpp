#include "audio/mp3_conversion.h"

#include <unistd.h>

#include <QFile>
#include <algorithm>
#include <filesystem>

#include "audio/mixing.h"
#include "model/file_io.h"
#include "platform/bounded_read.h"
#include "platform/little_endian.h"
#include "platform/riff_chunks.h"

namespace zelmor {

namespace {

constexpr int kWaveFormatBufferSize = 100;
constexpr int kSourceFormatSize = 30;

const AcmFormatRecord* formatAt(const AcmDriverTree& tree, const AcmFormatIndex& i) {
    if (i.driver < 0 || i.driver >= static_cast<int>(tree.Drivers.size())) return nullptr;
    const auto& tags = tree.Drivers[i.driver].FormatTags;
    if (i.tag < 0 || i.tag >= static_cast<int>(tags.size())) return nullptr;
    const auto& formats = tags[i.tag].Formats;
    if (i.format < 0 || i.format >= static_cast<int>(formats.size())) return nullptr;
    return &formats[i.format];
}

// Calls `visit` with every format of every MPEG layer-3 tag, in the tree's order, while
// it returns true. A driver that could not be opened has no tags and is passed over.
template <class Visit>
void forEachMp3Format(const AcmDriverTree& tree, Visit visit) {
    const int drivers = std::min<int>(tree.AcmDriverCount, static_cast<int>(tree.Drivers.size()));
    for (int d = 0; d < drivers; ++d) {
        const auto& tags = tree.Drivers[d].FormatTags;
        for (int t = 0; t < static_cast<int>(tags.size()); ++t) {
            if (tags[t].TagDetails.formatTag != kWaveFormatMpegLayer3) continue;
            const int count = std::min<int>(tags[t].FormatCount, static_cast<int>(tags[t].Formats.size()));
            for (int f = 0; f < count; ++f) {
                const AcmFormatIndex index{static_cast<std::int16_t>(d), static_cast<std::int16_t>(t),
                                           static_cast<std::int16_t>(f)};
                if (!visit(index, tags[t].Formats[f])) return;
            }
        }
    }
}

// `count` bytes at `offset`, zero where the file ends first.
std::vector<std::uint8_t> readPadded(QFile& file, qint64 offset, int count) {
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(count), 0);
    if (file.seek(offset)) file.read(reinterpret_cast<char*>(bytes.data()), count);
    return bytes;
}

bool readExactly(QFile& file, qint64 offset, std::uint8_t* into, qint64 count) {
    return file.seek(offset) && file.read(reinterpret_cast<char*>(into), count) == count;
}

// Opens an outside file for reading as openOutsideFile does: a pipe or a device of the
// name is refused, never waited on. The reason, naming the file, when it fails.
Result<void> openForReading(QFile& file, const std::string& path) {
    auto opened = openOutsideFile(path);
    if (!opened.ok()) return Failure{opened.error()};
    const int fd = opened.value().release();
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return Failure{"\"" + path + "\" açılamadı: " + file.errorString().toStdString()};
    }
    return {};
}

// A converted file written as every file of ours is: it takes the place of an earlier file
// of its name only when whole, and a write that fails names the file and the system's reason.
class ConvertedFile {
  public:
    Result<void> begin(const std::string& path) { return out_.begin(path); }
    Result<void> append(const std::vector<std::uint8_t>& bytes) { return writeAt(size_, bytes); }
    Result<void> writeAt(std::uint64_t offset, const std::vector<std::uint8_t>& bytes) {
        auto written = out_.writeAt(offset, bytes.data(), bytes.size());
        if (written.ok()) size_ = std::max<std::uint64_t>(size_, offset + bytes.size());
        return written;
    }
    Result<void> finish() { return out_.finish(); }
    std::uint64_t size() const { return size_; }

  private:
    ReplacingFileWriter out_;
    std::uint64_t size_ = 0;
};

}  // namespace

std::vector<std::uint8_t> waveFormatBuffer(const AcmDriverTree& tree, const AcmFormatIndex& index) {
    std::vector<std::uint8_t> bytes;
    if (const AcmFormatRecord* f = formatAt(tree, index)) bytes = f->WaveFormat.toBytes();
    bytes.resize(kWaveFormatBufferSize, 0);
    return bytes;
}

bool isPlainFileName(const std::string& name) {
    if (name.empty() || name == "." || name == "..") return false;
    return name.find_first_of(std::string("/\\\0", 3)) == std::string::npos;
}

// --- Decoding ---------------------------------------------------------------------------

bool FindAcmMp3Format(const AcmDriverTree& tree, const clsMP3Hdr& reader, AcmFormatIndex& Mp3DecodeFormat) {
    const std::uint16_t channels = reader.ChannelMode() == 3 ? 1 : 2;
    bool found = false;
    forEachMp3Format(tree, [&](const AcmFormatIndex& index, const AcmFormatRecord& f) {
        if (f.FormatDetails.formatTag != kWaveFormatMpegLayer3 ||
            f.WaveFormat.samplesPerSec != static_cast<std::uint32_t>(reader.Frequency()) ||
            f.WaveFormat.channels != channels)
            return true;
        Mp3DecodeFormat = index;
        found = true;
        return false;
    });
    return found;
}

bool ConvertFile(CodecConversionContext& context, clsMP3Hdr& Mp3HeaderReader, AcmFormatIndex& Mp3DecodeFormat,
                 const std::string& dosyainp, const std::string& dosyaout) {
    Dialogs& dialogs = context.dialogs;
    clsACM& acm = context.AcmConverter;
    auto fail = [&](const char* text, MsgIcon icon) {
        dialogs.message(text, MsgButtons::Ok, icon, kAppTitle);
        return false;
    };
    Mp3HeaderReader.setFilePath(dosyainp);
    if (Mp3HeaderReader.GetFileInfos() != 1) return fail("Ungültige MP3 Datei", MsgIcon::None);
    if (!FindAcmMp3Format(context.drivers, Mp3HeaderReader, Mp3DecodeFormat))
        return fail("Kein kompatibles Format gefunden.", MsgIcon::Exclamation);

    QFile input;
    if (!openForReading(input, dosyainp).ok()) return fail("Ungültige MP3 Datei", MsgIcon::None);
    // The WAV file goes in under its name only when it is whole.
    ConvertedFile output;
    auto tell = [&](const Result<void>& written) {
        dialogs.message(written.error(), MsgButtons::Ok, MsgIcon::Exclamation, kAppTitle);
        return false;
    };
    if (auto begun = output.begin(dosyaout); !begun.ok()) return tell(begun);
    if (auto header = output.append(std::vector<std::uint8_t>(44, 0)); !header.ok()) return tell(header);

    std::vector<std::uint8_t> target = pcmFormat(44100, 1, 16).toBytes();
    target.resize(kSourceFormatSize, 0);
    const std::vector<std::uint8_t> source = waveFormatBuffer(context.drivers, Mp3DecodeFormat);
    if (!acm.CreateStream(0, source, target, 0))
        return fail("Konnte Stream nicht erstellen", MsgIcon::Exclamation);

    std::vector<std::uint8_t> in(kConversionBlockSize), out(acm.StreamOutputSize(kConversionBlockSize));
    if (acm.AddStreamHeader(in.data(), kConversionBlockSize, out.data(),
                            static_cast<std::uint32_t>(out.size())) == -1) {
        acm.CloseStream();
        return fail("Konnte Stream Header nicht erstellen.", MsgIcon::Exclamation);
    }
    auto conversionError = [&] {
        acm.CloseStream();
        return fail("Konvertierungsfehler", MsgIcon::Exclamation);
    };
    auto notWritten = [&](const Result<void>& written) {
        acm.CloseStream();
        return tell(written);
    };

    const qint64 end = input.size();
    qint64 pos = Mp3HeaderReader.HeaderPosition();
    std::vector<std::uint8_t> bytes;
    std::int32_t used = 0;
    while (end - pos > kConversionBlockSize) {
        if (!readExactly(input, pos, in.data(), kConversionBlockSize)) return conversionError();
        // A codec that takes nothing would read the same block for ever.
        if (acm.ConvertData(0, bytes, 0, false, used) != 1 || used <= 0) return conversionError();
        if (auto written = output.append(bytes); !written.ok()) return notWritten(written);
        // What the codec left is read again with the next block.
        pos += std::min<qint64>(used, kConversionBlockSize);
        if (context.processEvents) context.processEvents();
    }
    if (end - pos > 0) {
        const auto n = static_cast<std::int32_t>(end - pos);
        if (!readExactly(input, pos, in.data(), n)) return conversionError();
        const std::int32_t result = acm.ConvertData(0, bytes, n, true, used);
        // A refused last block is an error like any other block, not a shorter file.
        if (result == -1) return conversionError();
        if (result == 1)
            if (auto written = output.append(bytes); !written.ok()) return notWritten(written);
    }
    const auto dataLength = static_cast<std::uint32_t>(output.size() - 44);
    const auto header = BuildWavHeader(dataLength / 2);
    if (auto written = output.writeAt(0, {header.begin(), header.end()}); !written.ok())
        return notWritten(written);
    acm.CloseStream();
    if (auto finished = output.finish(); !finished.ok()) return notWritten(finished);
    return true;
}

// --- Export -----------------------------------------------------------------------------

void Mp3Export::message(const std::string& text, MsgIcon icon) {
    context_.dialogs.message(text, MsgButtons::Ok, icon, kAppTitle);
}

void Mp3Export::But_Diske_MP3_Click(const std::string& programFolder, const std::string& workingFolder,
                                    const std::string& pieceName) {
    // The stream is the window's one: a second export cannot start inside the first.
    if (converting_) return;
    converting_ = true;
    if (PrepareMp3Export(programFolder, workingFolder, pieceName)) ConvertWavToMp3();
    converting_ = false;
}

bool Mp3Export::PrepareMp3Export(const std::string& programFolder, const std::string& workingFolder,
                                 const std::string& pieceName) {
    // The piece name becomes a file name in two folders: a name with folder parts
    // would reach outside them, so it counts as no rendered file.
    if (!isPlainFileName(pieceName)) return false;
    Mp3SourcePath = programFolder + "/" + pieceName + ".dat";
    Mp3TargetPath = workingFolder + "/" + pieceName + ".mp3";
    QFile source;
    if (auto opened = openForReading(source, Mp3SourcePath); !opened.ok()) {
        // Nothing rendered yet is no fault; anything else of the name is refused by name.
        std::error_code ec;
        if (std::filesystem::status(Mp3SourcePath, ec).type() != std::filesystem::file_type::not_found)
            message(opened.error(), MsgIcon::Exclamation);
        return false;
    }
    const RiffChunkPosition fmt = FindRiffChunk(Mp3SourcePath, "fmt ");
    if (fmt.DataOffset == 0 || fmt.DataSize == 0) return false;
    const auto bytes = readPadded(source, fmt.DataOffset, kSourceFormatSize);
    std::copy(bytes.begin(), bytes.end(), Mp3SourceFormat.begin());
    if (getLE16(Mp3SourceFormat.data()) != kWaveFormatPcm) {
        message("WAV liegt nicht im PCM Format vor!", MsgIcon::Exclamation);
        return false;
    }
    return ListMp3Formats();
}

bool Mp3Export::ListMp3Formats() {
    Mp3FormatMatches.assign(1, AcmFormatIndex{});
    lstBitrate.clear();
    const std::uint16_t channels = getLE16(Mp3SourceFormat.data() + 2);
    const std::uint32_t rate = getLE32(Mp3SourceFormat.data() + 4);
    forEachMp3Format(context_.drivers, [&](const AcmFormatIndex& index, const AcmFormatRecord& f) {
        if (f.WaveFormat.channels == channels && f.WaveFormat.samplesPerSec == rate) {
            Mp3FormatMatches.back() = index;
            Mp3FormatMatches.emplace_back();
        }
        return true;
    });
    if (Mp3FormatMatches.size() == 1) {
        message("Keine Codecs gefunden.", MsgIcon::Exclamation);
        return false;
    }
    for (std::size_t i = 0; i + 1 < Mp3FormatMatches.size(); ++i)
        lstBitrate.push_back(formatAt(context_.drivers, Mp3FormatMatches[i])->FormatDetails.description);
    return true;
}

void Mp3Export::ConvertWavToMp3() {
    clsACM& acm = context_.AcmConverter;
    QFile source;
    if (auto opened = openForReading(source, Mp3SourcePath); !opened.ok()) {
        message(opened.error(), MsgIcon::Exclamation);
        return;
    }
    // Written beside the target and put in its place only when the export succeeded, so
    // a failed export leaves an earlier file of the name as it was.
    ConvertedFile target;
    if (auto begun = target.begin(Mp3TargetPath); !begun.ok()) {
        message(begun.error(), MsgIcon::Exclamation);
        return;
    }
    const RiffChunkPosition fmt = FindRiffChunk(Mp3SourcePath, "fmt ");
    const RiffChunkPosition data = FindRiffChunk(Mp3SourcePath, "data");
    const std::vector<std::uint8_t> WFXIn = readPadded(source, fmt.DataOffset, kSourceFormatSize);
    // The data the chunk declares, as far as the file holds it.
    const qint64 begin = data.DataOffset;
    const qint64 end = std::min<qint64>(begin + static_cast<std::uint32_t>(data.DataSize), source.size());

    const std::vector<std::uint8_t> WFXOut = waveFormatBuffer(context_.drivers, Mp3FormatMatches.front());
    if (!acm.CreateStream(0, WFXIn, WFXOut, 0)) {
        message("Konnte Stream nicht erstellen", MsgIcon::Exclamation);
        return;
    }
    std::vector<std::uint8_t> in(kConversionBlockSize), out(acm.StreamOutputSize(kConversionBlockSize));
    if (acm.AddStreamHeader(in.data(), kConversionBlockSize, out.data(),
                            static_cast<std::uint32_t>(out.size())) == -1) {
        message("Konnte Stream Header nicht erstellen.", MsgIcon::Exclamation);
        acm.CloseStream();
        return;
    }
    std::vector<std::uint8_t> bytes;
    std::int32_t used = 0;
    for (qint64 p = begin;;) {
        if (end - p > kConversionBlockSize) {
            if (!readExactly(source, p, in.data(), kConversionBlockSize) ||
                acm.ConvertData(0, bytes, 0, false, used) != 1) {
                message("Konvertierungsfehler", MsgIcon::Exclamation);
                break;
            }
            if (auto written = target.append(bytes); !written.ok()) {
                message(written.error(), MsgIcon::Exclamation);
                break;
            }
            p += kConversionBlockSize;
            if (context_.processEvents) context_.processEvents();
            continue;
        }
        if (end - p > 0) {
            const auto n = static_cast<std::int32_t>(end - p);
            if (!readExactly(source, p, in.data(), n)) {
                message("Konvertierungsfehler", MsgIcon::Exclamation);
                break;
            }
            const std::int32_t result = acm.ConvertData(0, bytes, n, true, used);
            // A refused last block loses the end of the piece: that is no success.
            if (result == -1) {
                message("Konvertierungsfehler", MsgIcon::Exclamation);
                break;
            }
            if (result == 1)
                if (auto written = target.append(bytes); !written.ok()) {
                    message(written.error(), MsgIcon::Exclamation);
                    break;
                }
        }
        if (auto finished = target.finish(); !finished.ok()) {
            message(finished.error(), MsgIcon::Exclamation);
            break;
        }
        message("Çevrim tamam. MP3 dosyanızı eser adıyla  çalışma dizininizde bulabilirsiniz.",
                MsgIcon::Information);
        break;
    }
    acm.CloseStream();
}

}  // namespace zelmor
