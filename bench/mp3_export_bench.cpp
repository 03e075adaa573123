// The MP3 export of a rendered file against the `lame` command encoding the same file at
// the same bit rate and mode (mono, 128 kbit/s, constant bit rate, no information frame,
// no ReplayGain analysis): the ratio says what the codec layer and the block loop cost
// over the encoder itself. The baseline starts `lame` itself, without a shell, and its
// time is the whole run of the process, nothing subtracted.
#include <spawn.h>
#include <sys/wait.h>

#include <QTemporaryDir>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "audio/mp3_conversion.h"
#include "bench/bench_support.h"
#include "tests/mono_wav.h"
#include "tests/support/scripted_dialogs.h"

extern char** environ;

namespace {

constexpr int kSeconds = 30;

// A rendering of 30 seconds: two tones and a little noise, mono 16-bit 44,100 Hz.
void writeRendering(const std::string& path) {
    std::mt19937 noise(7);
    std::uniform_int_distribution<int> small(-300, 300);
    const auto b = zelmor::testing::monoWav(kSeconds * 44100, [&](std::uint32_t i) {
        const double t = i / 44100.0;
        return 6000 * std::sin(2 * M_PI * 293.66 * t) + 3000 * std::sin(2 * M_PI * 440 * t) + small(noise);
    });
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), b.size());
}

struct Folder {
    Folder() { writeRendering(source()); }
    QTemporaryDir dir;
    std::string path() const { return dir.path().toStdString(); }
    std::string source() const { return path() + "/eser.dat"; }
    std::string target() const { return path() + "/eser.mp3"; }
};

void Mp3Export(benchmark::State& state) {
    Folder folder;
    zelmor::AcmDriverTree tree;
    if (!zelmor::EnumAcmDrivers(tree)) state.SkipWithError("no codecs");
    zelmor::ScriptedDialogs dialogs;
    zelmor::clsACM acm;
    zelmor::Mp3Export exporter(zelmor::CodecConversionContext{dialogs, tree, acm, [] {}});
    for (auto _ : state) exporter.But_Diske_MP3_Click(folder.path(), folder.path(), "eser");
    if (dialogs.shown.empty() || dialogs.shown.back().icon != zelmor::MsgIcon::Information)
        state.SkipWithError("export failed");
    state.counters["mp3_bytes"] = static_cast<double>(std::filesystem::file_size(folder.target()));
}

void Mp3Export_Baseline(benchmark::State& state) {
    Folder folder;
    std::string source = folder.source(), target = folder.target();
    std::string args[] = {"lame", "--quiet", "-t", "--noreplaygain", "-m", "m", "-b", "128", "--cbr"};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(source.data());
    argv.push_back(target.data());
    argv.push_back(nullptr);
    for (auto _ : state) {
        pid_t pid = 0;
        int status = 0;
        if (posix_spawnp(&pid, "lame", nullptr, nullptr, argv.data(), environ) != 0 ||
            waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
            state.SkipWithError("lame failed");
    }
    state.counters["mp3_bytes"] = static_cast<double>(std::filesystem::file_size(folder.target()));
}

}  // namespace

ZELMOR_BENCHMARK(Mp3Export)->Iterations(10)->Unit(benchmark::kMillisecond)->UseRealTime();
ZELMOR_BENCHMARK(Mp3Export_Baseline)->Iterations(10)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) { return zelmor::bench::runBenchmarks(argc, argv); }
