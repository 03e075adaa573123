// Drawing a full line of 60 elements on the zoom canvas, against filling the zoom
// canvas's bytes once (2006 × 384 × 4) in the same run. The counter "x_fill" of the
// line benchmark is its time per line in units of one fill.

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "draw/drawing_context.h"
#include "model/new_piece.h"
#include "render/line_renderer.h"
#include "render/sample_line.h"

using namespace zelmor;

namespace {

constexpr std::size_t kZoomBytes = std::size_t(kZoomCanvasWidth) * kZoomCanvasHeight * 4;

// The fill baseline, measured here as well so the ratio comes from one run: the median
// of many single fills.
double fillSeconds() {
    std::vector<unsigned char> bytes(kZoomBytes);
    std::vector<double> t;
    for (int k = 0; k < 301; ++k) {
        const auto a = std::chrono::steady_clock::now();
        std::memset(bytes.data(), k & 0xff, bytes.size());
        benchmark::DoNotOptimize(bytes.data());
        benchmark::ClobberMemory();
        t.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - a).count());
    }
    std::nth_element(t.begin(), t.begin() + t.size() / 2, t.end());
    return t[t.size() / 2];
}

struct Setup {
    SampleGlyphs data = loadSampleGlyphs();
    DrawingState state;
    Score score;
    Canvas picture1{kEditCanvasWidth, kEditCanvasHeight};
    DrawingForm form;
    Canvas metronome{60, 30};
    Canvas scratch;
    DrawingContext ctx{state,      score,       picture1, form, metronome, scratch,
                       data.atlas, data.glyphs, nullptr,  {},   nullptr};
    LineRenderer renderer{ctx};
    LineRecord line;

    Setup() {
        eseratamaları(score, "/nonexistent-program-folder");
        buildSampleLine(score.CurrentLine, 60);
        renderer.elemyaz2();  // the zoom renderer draws the stored positions
        line = score.CurrentLine;
    }
};

void BM_FillZoomCanvasBytes(benchmark::State& st) {
    std::vector<unsigned char> bytes(kZoomBytes);
    int k = 0;
    for (auto _ : st) {
        std::memset(bytes.data(), ++k & 0xff, bytes.size());
        benchmark::DoNotOptimize(bytes.data());
        benchmark::ClobberMemory();
    }
    st.SetBytesProcessed(static_cast<std::int64_t>(st.iterations()) * static_cast<std::int64_t>(kZoomBytes));
}
BENCHMARK(BM_FillZoomCanvasBytes);

void BM_DrawSixtyElementLineAtZoomScale(benchmark::State& st) {
    static Setup s;
    const double fill = fillSeconds();
    double total = 0;
    for (auto _ : st) {
        const auto a = std::chrono::steady_clock::now();
        // As the preview strips do: the line is copied into CurrentLine, then drawn.
        s.score.CurrentLine = s.line;
        s.renderer.elemyaz4();
        benchmark::DoNotOptimize(s.form.ZumPenceresi.image().constBits());
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - a).count();
    }
    st.counters["x_fill"] = total / static_cast<double>(st.iterations()) / fill;
}
BENCHMARK(BM_DrawSixtyElementLineAtZoomScale)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QGuiApplication app(argc, argv);  // text drawing needs the font database
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
