// Drawing a full line of 60 elements at zoom scale (ZoomLine) and at edit scale
// (EditLine), each against writing every byte of its canvas's already allocated pixel
// memory once (ZoomLine_Baseline, EditLine_Baseline) in the same run. The ratio of the
// real times of a pair is the figure:
//
//   render_line_bench --benchmark_repetitions=5 --benchmark_format=json

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <cstdlib>
#include <cstring>

#include "bench/bench_support.h"
#include "draw/drawing_context.h"
#include "model/new_piece.h"
#include "render/line_renderer.h"
#include "tests/support/sample_line.h"

using namespace zelmor;

namespace {

struct Setup : SampleRendering {
    LineRecord line;

    Setup() {
        eseratamaları(score, "/nonexistent-program-folder");
        buildSampleLine(line, 60);
        drawEdited(renderer, line);  // the zoom renderer draws the stored positions
    }
};

Setup& setup() {
    static Setup s;
    return s;
}

// One write of every byte of the canvas's pixel memory.
void fillCanvasBytes(benchmark::State& st, Canvas& canvas) {
    QImage& image = canvas.image();
    uchar* bits = image.bits();  // detached and allocated before the timing
    const std::size_t bytes = static_cast<std::size_t>(image.sizeInBytes());
    int k = 0;
    for (auto _ : st) {
        std::memset(bits, ++k & 0xff, bytes);
        benchmark::DoNotOptimize(bits);
        benchmark::ClobberMemory();
    }
    st.SetBytesProcessed(static_cast<std::int64_t>(st.iterations()) * static_cast<std::int64_t>(bytes));
}

void ZoomLine(benchmark::State& st) {
    Setup& s = setup();
    for (auto _ : st) {
        // As the preview strips do: a stored line drawn as it is.
        s.renderer.elemyaz4(s.line);
        benchmark::DoNotOptimize(s.form.ZumPenceresi.image().constBits());
    }
}

void ZoomLine_Baseline(benchmark::State& st) { fillCanvasBytes(st, setup().form.ZumPenceresi); }

void EditLine(benchmark::State& st) {
    Setup& s = setup();
    for (auto _ : st) {
        // As after an edit: the edited line is laid out and drawn, the picture kept.
        s.score.CurrentLine = s.line;
        drawEdited(s.renderer, s.score.CurrentLine);
        benchmark::DoNotOptimize(s.picture1.image().constBits());
    }
}

void EditLine_Baseline(benchmark::State& st) { fillCanvasBytes(st, setup().picture1); }

ZELMOR_BENCHMARK(ZoomLine)->Iterations(1000)->Unit(benchmark::kMicrosecond);
ZELMOR_BENCHMARK(ZoomLine_Baseline)->Iterations(1000)->Unit(benchmark::kMicrosecond);
ZELMOR_BENCHMARK(EditLine)->Iterations(2000)->Unit(benchmark::kMicrosecond);
ZELMOR_BENCHMARK(EditLine_Baseline)->Iterations(2000)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QGuiApplication app(argc, argv);  // text drawing needs the font database
    return zelmor::bench::runBenchmarks(argc, argv);
}
