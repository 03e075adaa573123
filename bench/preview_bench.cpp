// Rebuilding the whole preview of a full piece of 126 lines (each line drawn at zoom
// scale, shrunk into its strip and tagged), against 126 fills of the zoom canvas's
// bytes (2006 × 384 × 4) in the same run. The counter "x_baseline" of PreviewRebuild is
// its time in units of the baseline's. Every line of the piece has syllables of its own.

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "bench/bench_support.h"
#include "bench/sample_pages.h"
#include "draw/drawing_context.h"
#include "model/new_piece.h"
#include "page/pages.h"
#include "render/line_renderer.h"
#include "tests/support/sample_line.h"

using namespace zelmor;

namespace {

constexpr std::size_t kZoomBytes = std::size_t(kZoomCanvasWidth) * kZoomCanvasHeight * 4;

void fillZoomBytes126(std::vector<unsigned char>& bytes, int k) {
    for (int n = 0; n < kLineCapacity; ++n) {
        std::memset(bytes.data(), (k + n) & 0xff, bytes.size());
        benchmark::DoNotOptimize(bytes.data());
        benchmark::ClobberMemory();
    }
}

// The baseline measured inside the other benchmark as well: the median of many runs.
double baselineSeconds() {
    std::vector<unsigned char> bytes(kZoomBytes);
    std::vector<double> t;
    for (int k = 0; k < 31; ++k) {
        const auto a = std::chrono::steady_clock::now();
        fillZoomBytes126(bytes, k);
        t.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - a).count());
    }
    std::nth_element(t.begin(), t.begin() + t.size() / 2, t.end());
    return t[t.size() / 2];
}

struct FullPiece : SampleRendering, SamplePages {
    FullPiece() : SamplePages(static_cast<SampleRendering&>(*this)) {
        eseratamaları(score, "/nonexistent-program-folder");
        score.LineTable.assign(kLineCapacity + 1, LineRecord{});
        for (int n = 1; n <= kLineCapacity; ++n) {
            layOutSongLine(*this, n);
            score.line(n) = score.CurrentLine;
        }
    }
};

void PreviewRebuild_Baseline(benchmark::State& st) {
    std::vector<unsigned char> bytes(kZoomBytes);
    int k = 0;
    for (auto _ : st) fillZoomBytes126(bytes, ++k);
    st.SetBytesProcessed(static_cast<std::int64_t>(st.iterations()) * kLineCapacity *
                         static_cast<std::int64_t>(kZoomBytes));
}
ZELMOR_BENCHMARK(PreviewRebuild_Baseline)->Iterations(10)->Unit(benchmark::kMillisecond);

void PreviewRebuild(benchmark::State& st) {
    static FullPiece piece;
    const double baseline = baselineSeconds();
    double total = 0;
    for (auto _ : st) {
        const auto a = std::chrono::steady_clock::now();
        piece.pages.sayfa_hazırla();
        benchmark::DoNotOptimize(piece.önizleme.image().constBits());
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - a).count();
    }
    st.counters["x_baseline"] = total / static_cast<double>(st.iterations()) / baseline;
}
ZELMOR_BENCHMARK(PreviewRebuild)->Iterations(10)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QGuiApplication app(argc, argv);  // text drawing needs the font database
    return zelmor::bench::runBenchmarks(argc, argv);
}
