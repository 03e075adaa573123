// Storing the edited line of a piece of 100 lines with the line view's store command
// ("Kaydet", the document session's store):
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
#include "model/new_piece.h"
#include "model/pitch.h"
#include "render/line_renderer.h"
#include "session/document_session.h"
#include "tests/support/quiet_session_window.h"
#include "tests/support/sample_line.h"
#include "tests/support/scripted_dialogs.h"

using namespace zelmor;

namespace {

constexpr int kLines = 100;

// The program's document over a new piece of 100 lines, stored with "Kaydet" as the
// window stores them.
struct StorePiece {
    QTemporaryDir dir;
    Score score;
    EditorState editor;
    ScriptedDialogs dialogs;
    UndoHistory undo{dialogs};
    SampleGlyphs glyphs = loadSampleGlyphs();
    PitchTables tables = PitchTables::built();
    PerformState perform;
    QuietSessionWindow window;
    DocumentSession doc{
        {score, editor, undo, dialogs, glyphs.glyphs, tables, perform, dir.path().toStdString()}, window};
    LineRecord newLine;

    StorePiece() {
        doc.makeViewCanvases(kPageBackground);
        doc.makeStartPictures(kPageBackground);
        if (!undo.open(dir.path().toStdString() + "/temp.001").ok()) std::abort();
        dialogs.files.push_back(dir.path().toStdString() + "/Uzun.EVD");
        dialogs.answers.push_back(MsgAnswer::Ok);  // a new piece of that name
        doc.openFile();
        score.Header.WarningSounds = kFalse;  // no tones
        doc.switchView(DocumentView::Edit);
        for (int n = 1; n <= kLines + 1; ++n) {
            satıratamaları(score.CurrentLine);
            buildSampleLine(score.CurrentLine, 40 + n % 21, n);
            doc.drawEditedLine();
            if (n <= kLines)
                score.line(n) = score.CurrentLine;
            else
                newLine = score.CurrentLine;
        }
        if (!doc.saveFile()) std::abort();
    }

    // The piece as opening it leaves it: 100 lines, their preview and overview.
    void reopened() {
        score.line(kLines + 1) = LineRecord{};
        doc.pages().sayfa_hazırla();
    }

    void store(benchmark::State& st, int n, const LineRecord& line) {
        for (auto _ : st) {
            st.PauseTiming();
            reopened();
            doc.chooseLine(n);
            doc.lineEditor().change([&] { score.CurrentLine = line; });
            st.ResumeTiming();
            doc.storeLine();
        }
        if (score.line(n).Count != line.Count ||
            doc.canvases.önizleme.height() < n * doc.pages().PreviewStripSpacing)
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
