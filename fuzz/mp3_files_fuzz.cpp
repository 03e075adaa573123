// Arbitrary bytes as an MP3 file to decode and as a rendered file to export: the
// readers stay inside the file, the decoder and the encoder take whatever the readers
// let through, and a finished conversion leaves a whole file.
#include <QFile>
#include <cstdlib>
#include <filesystem>

#include "audio/mp3_conversion.h"
#include "fuzz/fuzz_support.h"
#include "platform/riff_chunks.h"

using namespace zelmor;

namespace {

const AcmDriverTree& codecTree() {
    static const AcmDriverTree tree = [] {
        AcmDriverTree t;
        if (!EnumAcmDrivers(t)) std::abort();
        return t;
    }();
    return tree;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string folder = fuzz::scratchFolder();
    const std::string input = folder + "/eser.dat";
    fuzz::writeBytes(input, data, size);

    clsMP3Hdr reader;
    reader.setFilePath(input);
    const std::int32_t found = reader.GetFileInfos();
    if (found < 0 || found > 1) std::abort();
    if (found == 1 &&
        (reader.HeaderPosition() < 0 || static_cast<std::size_t>(reader.HeaderPosition()) >= size ||
         reader.Bitrate() <= 0 || reader.FrameSize() <= 0))
        std::abort();

    for (const char* code : {"fmt ", "data"}) {
        const RiffChunkPosition c = FindRiffChunk(input, code);
        if (c.DataOffset < 0 || static_cast<std::size_t>(c.DataOffset) > size) std::abort();
    }

    fuzz::IgnoringDialogs dialogs;
    clsACM acm;
    CodecConversionContext context{dialogs, codecTree(), acm, {}};
    const std::string wav = folder + "/out.wav";
    std::filesystem::remove(wav);
    AcmFormatIndex format;
    if (ConvertFile(context, reader, format, input, wav)) {
        const auto length = std::filesystem::file_size(wav);
        if (length < 44) std::abort();
    } else if (std::filesystem::exists(wav)) {
        std::abort();
    }

    Mp3Export exporter(context);
    exporter.But_Diske_MP3_Click(folder, folder, "eser");
    return 0;
}
