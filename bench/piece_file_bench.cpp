// Saving and reopening a full piece against moving the same number of bytes to a file
// and back: the ratio says what the record packing and the checks cost over the disk.
#include <benchmark/benchmark.h>

#include <QTemporaryDir>
#include <filesystem>

#include "model/piece_file.h"

using namespace zelmor;

namespace {

Score fullPiece() {
    Score s;
    s.FileVersion = kProgramVersion;
    s.LineTable.assign(kLineCapacity + 1, LineRecord{});
    for (int n = 1; n <= kLineCapacity; ++n) {
        LineRecord& line = s.line(n);
        line.Count = 60;
        for (int i = 1; i <= 60; ++i) {
            ElementRecord& e = line.Elements[i];
            e.Kind = static_cast<std::uint8_t>(1 + (i * 7 + n) % 29);
            e.NoteValue = 8;
            e.X = static_cast<std::int16_t>(40 + 12 * i);
            e.PitchIndex = static_cast<std::uint8_t>(i + n);
            e.DurationTicks = 16;
        }
        for (int k = 0; k < 4; ++k) line.Verses[k].assign("Gönül yine bir şûha " + std::to_string(n * 4 + k));
        for (int x = 0; x < 3; ++x) {
            line.Expressions[x].X = static_cast<std::int16_t>(100 + 200 * x);
            line.Expressions[x].Text.assign("Ağırca");
        }
    }
    return s;
}

struct Files {
    QTemporaryDir dir;
    std::string piece = (std::filesystem::path(dir.path().toStdString()) / "Bench.EVD").string();
    std::string copy = (std::filesystem::path(dir.path().toStdString()) / "copy.bin").string();
};

void BM_SaveAndReopenPiece(benchmark::State& state) {
    Score score = fullPiece();
    Files files;
    std::size_t bytes = 0;
    for (auto _ : state) {
        const auto out = buildPieceBytes(score);
        if (writeFileReplacing(files.piece, out)) state.SkipWithError("save failed");
        const auto in = readWholeFile(files.piece);
        LoadedPiece loaded;
        if (!in || parsePieceBytes(*in, loaded)) state.SkipWithError("reopen failed");
        benchmark::DoNotOptimize(loaded.Lines.data());
        bytes = out.size();
    }
    state.counters["file_bytes"] = static_cast<double>(bytes);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes * 2));
}

// The baseline: the same bytes through the save's own file writer and reader, with no
// packing or checking.
void BM_CopySameBytesToFileAndBack(benchmark::State& state) {
    Score score = fullPiece();
    const std::vector<std::uint8_t> payload = buildPieceBytes(score);
    Files files;
    for (auto _ : state) {
        if (writeFileReplacing(files.copy, payload)) state.SkipWithError("copy failed");
        const auto in = readWholeFile(files.copy);
        benchmark::DoNotOptimize(in->data());
    }
    state.counters["file_bytes"] = static_cast<double>(payload.size());
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * payload.size() * 2));
}

}  // namespace

BENCHMARK(BM_SaveAndReopenPiece)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CopySameBytesToFileAndBack)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
