// The first open of a session, as the user meets it: a new process per repetition starts
// as the program does, then opens a piece of 126 lines until page 1 is composed (the
// preview of every line, the overview, the titles and the page). FirstOpen is the time
// of that first open; FirstOpen_Baseline is the same process opening another piece of
// 126 lines right after, warm. The baseline is our own warm open, on purpose: the first
// open should cost little more than any later one. The counter "x_warm" of FirstOpen is
// the mean of first / second open within each process, "cpu_x_warm" the same of their
// processor times, every thread's (a loaded machine stretches the real times); "faults"
// counts the pages the open touched first, and "prepare_ms" is how long the start-up's
// preparation (app/start_up.h) took, on its threads (the child opens once it is done: a
// user cannot choose a file before the window is there). With ZELMOR_PLAIN_START=1 in
// the environment the children start with every speed measure off.

#include <sys/resource.h>

#include <QGuiApplication>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "app/start_up.h"
#include "bench/bench_support.h"
#include "bench/sample_pages.h"
#include "model/new_piece.h"
#include "model/piece_commands.h"
#include "page/pages.h"
#include "render/line_renderer.h"
#include "tests/support/recording_piece_host.h"
#include "tests/support/sample_line.h"
#include "tests/support/scripted_dialogs.h"

using namespace zelmor;
namespace fs = std::filesystem;

namespace {

// The document's part in an open: the page with its strips and lyric blocks is composed.
class PageHost final : public RecordingPieceHost {
  public:
    Pages* pages = nullptr;
    void pieceOpened() override {
        for (int block = 1; block <= 6; ++block) pages->güfte_hazırla(block);
        pages->resetHandles();
        pages->SayfaYaz(true, true);
    }
};

// The program's drawing state over the canvases of its sizes.
struct Program : SampleRendering, SamplePages {
    PageHost host;
    ScriptedDialogs dialogs;
    PieceCommands commands;

    explicit Program(const std::string& folder)
        : SamplePages(static_cast<SampleRendering&>(*this)), commands(score, host, dialogs, folder) {
        host.pages = &pages;
    }

    // Opens the file (a new one is created), answering No to saving the previous piece.
    void open(const std::string& path) {
        dialogs.files.push_back(path);
        dialogs.answers = {MsgAnswer::No};
        if (!fs::exists(path)) dialogs.answers = {MsgAnswer::Ok, MsgAnswer::No};
        commands.Mn_aç_Click();
    }
};

// Writes a piece of 126 laid-out lines whose syllables differ from line to line; `song`
// picks the song, so two pieces share no lines.
void writePiece(const std::string& path, int song) {
    Program p(fs::path(path).parent_path().string());
    p.open(path);
    for (int n = 1; n <= kLineCapacity; ++n) {
        LineRecord& line = p.score.line(n);
        satıratamaları(line);
        buildSampleLine(line, 40 + (n + song) % 21, song * kLineCapacity + n);
        drawEdited(p.renderer, line);
    }
    p.score.Header.Titles[0].Text.assign("Hicaz Şarkı");
    p.score.Header.Titles[3].Text.assign("Usulü: Düyek");
    if (!p.commands.writePieceFile()) std::abort();
}

double seconds(const timeval& t) {
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6;
}

// The child: starts as the program does, opens the two pieces, prints both times.
int openTwo(const std::string& first, const std::string& second) {
    int argc = 1;
    char name[] = "zelmor";
    char* argv[] = {name, nullptr};
    QGuiApplication app(argc, argv);
    // As the program starts: its font substitutes, then the preparation.
    QFont::insertSubstitution("MS Sans Serif", "DejaVu Sans");
    QFont::insertSubstitution("Arial", "Liberation Sans");
    const auto started = std::chrono::steady_clock::now();
    prepareStartUp(textFontsOfAFullPiece());
    // The window is on the screen and the user chooses a file well after this is done.
    waitForStartUpPreparation();
    const double prepare = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    Program p(fs::path(first).parent_path().string());
    double took[2], cpu[2];
    long faults[2];
    const std::string paths[2] = {first, second};
    for (int k = 0; k < 2; ++k) {
        rusage before{}, after{};
        getrusage(RUSAGE_SELF, &before);
        const auto start = std::chrono::steady_clock::now();
        p.open(paths[k]);
        took[k] = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        getrusage(RUSAGE_SELF, &after);
        faults[k] = after.ru_minflt - before.ru_minflt;
        cpu[k] = seconds(after.ru_utime) + seconds(after.ru_stime) - seconds(before.ru_utime) -
                 seconds(before.ru_stime);
        if (p.score.PieceFilePath != paths[k] || p.score.line(kLineCapacity).Count == 0) return 1;
    }
    std::printf("%.9f %.9f %ld %ld %.9f %.9f %.9f\n", took[0], took[1], faults[0], faults[1], prepare, cpu[0],
                cpu[1]);
    return 0;
}

struct Pieces {
    QTemporaryDir dir;
    std::string a = dir.path().toStdString() + "/Birinci.EVD";
    std::string b = dir.path().toStdString() + "/İkinci.EVD";
    Pieces() {
        writePiece(a, 1);
        writePiece(b, 2);
    }
};

Pieces& pieces() {
    static Pieces p;
    return p;
}

struct ChildTimes {
    double first = 0, second = 0, prepare = 0, firstCpu = 0, secondCpu = 0;
    long firstFaults = 0, secondFaults = 0;
};

// Runs one child; false when it failed.
bool runChild(ChildTimes& t) {
    const auto out = bench::outputOfSelf({"--open-two", pieces().a, pieces().b});
    return out && std::sscanf(out->c_str(), "%lf %lf %ld %ld %lf %lf %lf", &t.first, &t.second,
                              &t.firstFaults, &t.secondFaults, &t.prepare, &t.firstCpu, &t.secondCpu) == 7;
}

void FirstOpen(benchmark::State& st) {
    double ratios = 0, cpuRatios = 0, faults = 0, prepare = 0;
    for (auto _ : st) {
        ChildTimes t;
        if (!runChild(t)) st.SkipWithError("the child did not open the pieces");
        st.SetIterationTime(t.first);
        ratios += t.first / t.second;
        cpuRatios += t.firstCpu / t.secondCpu;
        faults += static_cast<double>(t.firstFaults);
        prepare += t.prepare * 1000;
    }
    const auto n = static_cast<double>(st.iterations());
    st.counters["x_warm"] = ratios / n;
    st.counters["cpu_x_warm"] = cpuRatios / n;
    st.counters["faults"] = faults / n;
    st.counters["prepare_ms"] = prepare / n;
}

void FirstOpen_Baseline(benchmark::State& st) {
    double faults = 0;
    for (auto _ : st) {
        ChildTimes t;
        if (!runChild(t)) st.SkipWithError("the child did not open the pieces");
        st.SetIterationTime(t.second);
        faults += static_cast<double>(t.secondFaults);
    }
    st.counters["faults"] = faults / static_cast<double>(st.iterations());
}

}  // namespace

ZELMOR_BENCHMARK(FirstOpen)->Iterations(1)->Unit(benchmark::kMillisecond)->UseManualTime();
ZELMOR_BENCHMARK(FirstOpen_Baseline)->Iterations(1)->Unit(benchmark::kMillisecond)->UseManualTime();

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    if (argc == 4 && std::strcmp(argv[1], "--open-two") == 0) {
        prepareProcess(argv);  // as the program starts
        return openTwo(argv[2], argv[3]);
    }
    QGuiApplication app(argc, argv);  // the pieces are laid out with the program's fonts
    pieces();
    return zelmor::bench::runBenchmarks(argc, argv);
}
