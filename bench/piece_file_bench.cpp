// Saving and reopening a piece with the File menu's commands, against the plain work of
// moving the same bytes through a file: one write into a temporary file, flushed, renamed
// (its folder flushed), and one read of the file's size into a buffer. The baseline calls
// the system directly, none of our code. Each measured benchmark has its baseline named
// after it, so the ratio of their times can be read from the JSON output.
//
// OpenFresh/N opens a piece of N full lines in a new process each time: the time of the
// open command alone, without the process start.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "bench/bench_support.h"
#include "model/file_io.h"
#include "model/piece_commands.h"
#include "model/piece_file.h"
#include "tests/support/recording_piece_host.h"

using namespace zelmor;
namespace fs = std::filesystem;

namespace {

// A piece whose first `lines` lines each hold 60 elements, four verses and three
// expressions.
Score pieceOf(int lines) {
    Score s;
    s.FileVersion = kProgramVersion;
    s.LineTable.resize(kLineCapacity + 1);
    for (int n = 1; n <= lines; ++n) {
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
            line.Expressions[x].Font.FontName.assign("MS Sans Serif");
        }
    }
    for (auto& f : s.Header.Fonts) f.FontName.assign("MS Sans Serif");
    for (auto& t : s.Header.Titles) t.Font.FontName.assign("MS Sans Serif");
    return s;
}

// A window that keeps nothing, and dialogs that open the file they are given and answer
// No to the question about saving the previous piece.
class QuietHost final : public RecordingPieceHost {};
class OpeningDialogs final : public Dialogs {
  public:
    std::string file;
    MsgAnswer message(const std::string&, MsgButtons, MsgIcon, const std::string&) override {
        return MsgAnswer::No;
    }
    std::optional<std::string> inputBox(const std::string&, const std::string&, const std::string&) override {
        return std::nullopt;
    }
    std::optional<std::string> openFile(const FileDialogRequest&) override { return file; }
    std::optional<std::string> saveFile(const FileDialogRequest&) override { return std::nullopt; }
};

struct OpenPiece {
    Score score;
    QuietHost host;
    OpeningDialogs dialogs;
    PieceCommands commands;
    OpenPiece(Score s, const std::string& path)
        : score(std::move(s)), commands(score, host, dialogs, fs::path(path).parent_path().string()) {
        score.PieceFilePath = path;
        dialogs.file = path;
    }
};

int noFlush(int) { return 0; }

void saveReopen(benchmark::State& state, bool flush) {
    QTemporaryDir dir;
    const std::string path = (fs::path(dir.path().toStdString()) / "Bench.EVD").string();
    auto piece = std::make_unique<OpenPiece>(pieceOf(kLineCapacity), path);
    std::optional<FlushCallOverride> off;
    if (!flush) off.emplace(noFlush);
    for (auto _ : state) {
        if (!piece->commands.writePieceFile()) state.SkipWithError("save failed");
        piece->commands.Mn_aç_Click();
        if (piece->score.line(kLineCapacity).Count != 60) state.SkipWithError("reopen failed");
    }
    state.counters["file_bytes"] = static_cast<double>(fs::file_size(path));
}

// The same bytes with one write and one read, straight through the system.
void saveReopenBaseline(benchmark::State& state, bool flush) {
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString();
    const std::string path = folder + "/copy.bin";
    const std::string temp = folder + "/copy.bin.tmp";
    Score score = pieceOf(kLineCapacity);
    const std::vector<std::uint8_t> payload = buildPieceBytes(score);
    for (auto _ : state) {
        int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd < 0 || ::write(fd, payload.data(), payload.size()) != static_cast<ssize_t>(payload.size()))
            state.SkipWithError("write failed");
        if (flush) ::fsync(fd);
        ::close(fd);
        if (::rename(temp.c_str(), path.c_str()) != 0) state.SkipWithError("rename failed");
        const int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (flush) ::fsync(dirFd);
        ::close(dirFd);

        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        struct stat st {};
        ::fstat(fd, &st);
        std::unique_ptr<std::uint8_t[]> buffer(new std::uint8_t[static_cast<std::size_t>(st.st_size)]);
        if (::read(fd, buffer.get(), static_cast<std::size_t>(st.st_size)) != st.st_size)
            state.SkipWithError("read failed");
        ::close(fd);
        benchmark::DoNotOptimize(buffer.get());
    }
    state.counters["file_bytes"] = static_cast<double>(payload.size());
}

void SaveReopen(benchmark::State& state) { saveReopen(state, true); }
void SaveReopen_Baseline(benchmark::State& state) { saveReopenBaseline(state, true); }
// The same pair with the flushes left out on both sides: what our own work costs next to
// moving the bytes, which the disk's flush hides above.
void SaveReopenUnflushed(benchmark::State& state) { saveReopen(state, false); }
void SaveReopenUnflushed_Baseline(benchmark::State& state) { saveReopenBaseline(state, false); }

// One open in a new process per iteration; the child reports the open's own time.
void OpenFresh(benchmark::State& state) {
    QTemporaryDir dir;
    const std::string path = (fs::path(dir.path().toStdString()) / "Open.EVD").string();
    {
        OpenPiece writer(pieceOf(static_cast<int>(state.range(0))), path);
        FlushCallOverride off(noFlush);
        if (!writer.commands.writePieceFile()) state.SkipWithError("writing the piece failed");
    }
    for (auto _ : state) {
        const auto out = zelmor::bench::outputOfSelf({"--open-once=" + path});
        if (!out) state.SkipWithError("the child did not open the piece");
        state.SetIterationTime(out ? std::strtod(out->c_str(), nullptr) : 0.0);
    }
    state.counters["file_bytes"] = static_cast<double>(fs::file_size(path));
}

int openOnce(const std::string& path) {
    auto piece = std::make_unique<OpenPiece>(Score{}, path);
    piece->score.PieceFilePath.clear();
    const auto start = std::chrono::steady_clock::now();
    piece->commands.Mn_aç_Click();
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    if (piece->score.PieceFilePath != path) return 1;
    std::printf("%.9f\n", took.count());
    return 0;
}

}  // namespace

ZELMOR_BENCHMARK(SaveReopen)->Iterations(50)->Unit(benchmark::kMillisecond)->UseRealTime();
ZELMOR_BENCHMARK(SaveReopen_Baseline)->Iterations(50)->Unit(benchmark::kMillisecond)->UseRealTime();
ZELMOR_BENCHMARK(SaveReopenUnflushed)->Iterations(200)->Unit(benchmark::kMillisecond)->UseRealTime();
ZELMOR_BENCHMARK(SaveReopenUnflushed_Baseline)->Iterations(200)->Unit(benchmark::kMillisecond)->UseRealTime();
ZELMOR_BENCHMARK(OpenFresh)
    ->Arg(1)
    ->Arg(32)
    ->Arg(126)
    ->Iterations(20)
    ->Unit(benchmark::kMicrosecond)
    ->UseManualTime();

int main(int argc, char** argv) {
    if (argc == 2 && std::strncmp(argv[1], "--open-once=", 12) == 0) return openOnce(argv[1] + 12);
    return zelmor::bench::runBenchmarks(argc, argv);
}
