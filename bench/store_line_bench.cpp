// Storing the edited line of a piece of 100 lines with the line view's store command:
// a new line 101 (StoreNewLine) against line 50 stored again (StoreNewLine_Baseline), the
// warning tones off in both. A store derives the line's pitches, saves the piece and
// redraws the line's preview strip; a new last line also makes the preview one strip
// taller. Before each store the piece is in the state its opening leaves (the preview
// and the overview of 100 lines), outside the timing. The baseline is our own store of
// an existing line, on purpose: a new line should cost what an old one does.

#include <QGuiApplication>
#include <QTemporaryDir>
#include <cstdlib>
#include <memory>

#include "bench/bench_support.h"
#include "bench/sample_pages.h"
#include "model/new_piece.h"
#include "model/piece_commands.h"
#include "model/pitch.h"
#include "page/pages.h"
#include "render/line_renderer.h"
#include "tests/support/recording_piece_host.h"
#include "tests/support/sample_line.h"
#include "tests/support/scripted_dialogs.h"

using namespace zelmor;

namespace {

constexpr int kLines = 100;

// The window's part in a store: the strip of the stored line is redrawn.
class StripHost final : public RecordingPieceHost {
  public:
    Pages* pages = nullptr;
    void setMenuEnabled(const std::string&, bool) override {}
    void unlockMenus() override {}
    void showPageView() override {}
    void drawPage(bool, bool) override {}
    void refreshLineStrip(int line) override { pages->satır_hazırla(line); }
};

struct StorePiece : SampleRendering, SamplePages {
    QTemporaryDir dir;
    StripHost host;
    ScriptedDialogs dialogs;
    PieceCommands commands{score, host, dialogs, dir.path().toStdString()};
    PitchTables tables = PitchTables::built();
    LineRecord newLine;

    StorePiece() : SamplePages(static_cast<SampleRendering&>(*this)) {
        host.pages = &pages;
        host.maximum = kLineCapacity;
        host.derivation = [this](Score& s, int n) { ses(s, n, tables, dialogs); };
        dialogs.files.push_back(dir.path().toStdString() + "/Uzun.EVD");
        dialogs.answers.push_back(MsgAnswer::Ok);  // a new piece of that name
        commands.Mn_aç_Click();
        score.Controls.Check5 = false;  // no tones
        for (int n = 1; n <= kLines + 1; ++n) {
            layOutSongLine(*this, n);
            if (n <= kLines)
                score.line(n) = score.CurrentLine;
            else
                newLine = score.CurrentLine;
        }
        if (!commands.Mn_kaydet_Click()) std::abort();
    }

    // The piece as opening it leaves it: 100 lines, their preview and overview.
    void reopened() {
        score.line(kLines + 1) = LineRecord{};
        pages.sayfa_hazırla();
    }

    void store(benchmark::State& st, int n, const LineRecord& line) {
        for (auto _ : st) {
            st.PauseTiming();
            reopened();
            score.CurrentLine = line;
            host.value = n;
            st.ResumeTiming();
            commands.Command2_Click(n);
        }
        if (score.line(n).Count != line.Count || önizleme.height() < n * pages.PreviewStripHeight)
            st.SkipWithError("the line was not stored");
    }
};

StorePiece& piece() {
    static StorePiece p;
    return p;
}

void StoreNewLine(benchmark::State& st) { piece().store(st, kLines + 1, piece().newLine); }

void StoreNewLine_Baseline(benchmark::State& st) {
    const LineRecord line = piece().score.line(kLines / 2);
    piece().store(st, kLines / 2, line);
}

}  // namespace

ZELMOR_BENCHMARK(StoreNewLine)->Iterations(8)->Unit(benchmark::kMillisecond)->UseRealTime();
ZELMOR_BENCHMARK(StoreNewLine_Baseline)->Iterations(8)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QGuiApplication app(argc, argv);  // text drawing needs the font database
    return zelmor::bench::runBenchmarks(argc, argv);
}
