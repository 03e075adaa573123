// Rendering a long passage into the rendered WAV file: more than five minutes of music
// with three instruments (kanun, keman, klarnet) and the tef on an usul, from an empty
// note bank, against libfluidsynth rendering the same notes and strokes offline from the
// FluidR3_GM soundfont the recordings were made from, into a WAV file as well. The
// counter "audio_seconds" is the music's length; "x_realtime" is that over the time taken.
//
// Needs the recordings and usuller.usl of the build's program folder (bin/ beside this
// executable, or $ZELMOR_HOME).

#include <benchmark/benchmark.h>
#include <fluidsynth.h>
#include <malloc.h>
#include <unistd.h>

#include <QCoreApplication>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "audio/passage_render.h"
#include "audio/rhythm_voice.h"
#include "bench/bench_support.h"
#include "model/genus.h"
#include "perform/usul_table.h"
#include "tests/support/scripted_dialogs.h"

using namespace zelmor;
namespace fs = std::filesystem;

namespace {

constexpr const char* kVoices[3] = {"KANUN", "KEMAN", "KLRNT"};
constexpr int kPrograms[3] = {107, 40, 71};  // as the recordings were made
constexpr int kTranspose[3] = {0, 0, 22};
constexpr int kUsul = 1;

std::string sourceFolder() {
    if (const char* home = std::getenv("ZELMOR_HOME"); home && *home) return home;
    return QCoreApplication::applicationDirPath().toStdString();
}

struct Music {
    Score score;
    PerformState plan;
    GenusTable genera{};
    PitchTables pitch = PitchTables::built();
    fs::path folder;
    double seconds = 0;

    explicit Music(int wholeNotes) {
        BuildDefaultGenera(genera);
        folder = fs::temp_directory_path() / ("zelmor-bench-" + std::to_string(::getpid()));
        fs::create_directories(folder);
        for (const char* name : {"KANUN.pcm", "KEMAN.pcm", "KLRNT.pcm", "RITIM.pcm", "usuller.usl"}) {
            const fs::path from = fs::path(sourceFolder()) / name;
            if (!fs::exists(from)) {
                std::fprintf(stderr, "missing %s: build the program first\n", from.string().c_str());
                std::exit(1);
            }
            fs::remove(folder / name);
            fs::create_symlink(from, folder / name);
        }
        score.LineTable.resize(kLineCapacity + 1);
        plan.PlaybackNoteList.resize(1);
        // A melody wandering over the middle of the range in eighths, quarters and halves.
        std::uint32_t seed = 12345;
        auto next = [&seed](std::uint32_t n) {
            seed = seed * 1103515245u + 12345u;
            return (seed >> 16) % n;
        };
        int ticks = 0;
        int pitch = 110;
        while (ticks < 128 * wholeNotes) {  // a whole note at 80 to the quarter lasts 3 s
            PlaybackNoteEntry e;
            const int steps[] = {-9, -5, -4, 0, 4, 5, 9};
            pitch = std::clamp(pitch + steps[next(7)], 70, 150);
            e.Kind = 10;
            e.PitchIndex = static_cast<std::uint8_t>(pitch);
            const int durations[] = {16, 32, 32, 64};
            e.DurationTicks = static_cast<std::uint8_t>(durations[next(4)]);
            plan.PlaybackNoteList.push_back(e);
            ticks += e.DurationTicks;
        }
        PassageRecord& r = score.Header.Passages[0];
        r.Name.assign("uzun");
        r.FirstNote = 1;
        r.LastNote = static_cast<std::int16_t>(plan.upper());
        r.UnitNote = 4;
        r.TempoIn = r.TempoOut = 80;
        for (int v = 0; v < 4; ++v) r.Voice[static_cast<std::size_t>(v)].assign(v < 3 ? kVoices[v] : "SZYOK");
        for (int v = 0; v < 3; ++v)
            r.Transpose[static_cast<std::size_t>(v)] = static_cast<std::uint8_t>(kTranspose[v]);
        r.Volume = {60, 30, 30, 0};
        r.Rhythm.assign("TEFOO");
        r.RhythmVolume = 30;
        r.UsulNumber = kUsul;
        score.Header.PassageCount = 1;
        plan.PasajListesi.add("uzun", 1);
        plan.PasajListesi.items[0].ticked = true;
        seconds = ticks * samplesPerTick(80, 4) / 44100.0;
    }
    ~Music() { fs::remove_all(folder); }
};

struct NoHost : RenderHost {
    void stopAndClosePlayer() override {}
    void renderingStarted() override {}
    void progressRowAdded(int, const std::string&) override {}
    void progressRowDone(int) override {}
    void progressFinished() override {}
    void processEvents() override {}
    void renderingFinished() override {}
    void pressStop() override {}
};

Music& music() {
    static Music m(105);  // 315 s
    return m;
}

// A fresh run of the program: an empty bank, so every note is prepared again. The
// rendered sample count, or -1 with the first message shown.
std::int64_t renderOnce(Music& m, std::string* message = nullptr) {
    ScriptedDialogs dialogs;
    NoHost host;
    std::string path;
    fs::remove(m.folder / kNoteBankFileName);
    // Memory an earlier repetition freed goes back to the system, so this one touches
    // its buffers afresh, as a rendering in a program that has not rendered yet does.
    malloc_trim(0);
    AudioTables tables;
    tables.build();
    NoteBank bank(tables, m.pitch, m.folder.string(), dialogs);
    PerformState plan = m.plan;
    SoundRenderer r({m.score, plan, m.genera, m.pitch, tables, bank, dialogs, host, m.folder.string(), path});
    r.But_SazKaydet_Click("bench");
    if (!dialogs.shown.empty()) {
        if (message) *message = dialogs.shown.front().text;
        return -1;
    }
    return r.RenderedSampleCount;
}

void RenderPassage(benchmark::State& state) {
    Music& m = music();
    std::int64_t samples = 0;
    std::string message;
    for (auto _ : state) samples = renderOnce(m, &message);
    if (samples < 0) state.SkipWithError(message.c_str());
    state.counters["audio_seconds"] = static_cast<double>(samples) / 44100.0;
    state.counters["x_realtime"] = benchmark::Counter(static_cast<double>(samples) / 44100.0,
                                                      benchmark::Counter::kIsIterationInvariantRate);
}

// The same notes played by libfluidsynth: the three voices on channels 0..2 with each
// note's key tuned to its koma frequency, the usul's strokes on the drum channel, written
// to a WAV file in blocks.
void RenderPassage_Baseline(benchmark::State& state) {
    Music& m = music();
    fluid_set_log_function(FLUID_WARN, nullptr, nullptr);
    fluid_settings_t* settings = new_fluid_settings();
    fluid_settings_setnum(settings, "synth.sample-rate", 44100);
    fluid_settings_setint(settings, "synth.reverb.active", 0);
    fluid_settings_setint(settings, "synth.chorus.active", 0);
    fluid_synth_t* synth = new_fluid_synth(settings);
    fluid_synth_sfload(synth, "/usr/share/sounds/sf2/FluidR3_GM.sf2", 1);
    const auto read = readUsulRecord(m.folder.string(), kUsul);
    const UsulRecord usul = read.ok() ? read.value() : UsulRecord{};
    const PassageRecord& r = m.score.Header.Passages[0];
    const double spt = samplesPerTick(80, 4);
    // Every event at its sample: (sample, channel, key, on, cents for a tuned key).
    struct Event {
        std::int64_t at;
        int channel, key;
        bool on;
        double cents;
    };
    std::vector<Event> events;
    std::int64_t T = 0;
    for (int k = r.FirstNote; k <= r.LastNote; ++k) {
        const PlaybackNoteEntry& e = m.plan.PlaybackNoteList[static_cast<std::size_t>(k)];
        for (int v = 0; v < 3; ++v) {
            const int p = transposedPitch(e.PitchIndex, kTranspose[v]);
            const double cents =
                6900 + 1200 * std::log2(m.pitch.KomaFrequencyTable[static_cast<std::size_t>(p)] / 440.0);
            const int key = static_cast<int>(std::lround(cents / 100));
            const auto at = static_cast<std::int64_t>(std::nearbyint(spt * T));
            events.push_back({at, v, key, true, cents});
            events.push_back({at + static_cast<std::int64_t>(spt * e.DurationTicks), v, key, false, 0});
        }
        T += e.DurationTicks;
    }
    const auto beats = buildRhythmEvents(usul, T);
    std::int64_t t = 0;
    for (const UsulBeat& b : beats) {
        const auto at = static_cast<std::int64_t>(std::nearbyint(spt * t));
        events.push_back({at, 9, b.Length1 ? 64 : 54, true, 0});
        events.push_back({at + 2000, 9, b.Length1 ? 64 : 54, false, 0});
        t += 2 * (b.Length1 ? b.Length1 : b.Length2);
    }
    std::stable_sort(events.begin(), events.end(),
                     [](const Event& a, const Event& b) { return a.at < b.at; });
    const auto total = static_cast<std::int64_t>(std::nearbyint(spt * T));
    std::vector<std::int16_t> block(4096), right(4096);
    const fs::path out = m.folder / "baseline.wav";
    for (auto _ : state) {
        malloc_trim(0);
        fluid_synth_system_reset(synth);
        for (int c = 0; c < 3; ++c) {
            fluid_synth_program_change(synth, c, kPrograms[c]);
            double pitches[128];
            for (int k = 0; k < 128; ++k) pitches[k] = 100.0 * k;
            fluid_synth_activate_key_tuning(synth, 0, c, "koma", pitches, 0);
            fluid_synth_activate_tuning(synth, c, 0, c, 1);
        }
        std::ofstream file(out, std::ios::binary | std::ios::trunc);
        const auto header = BuildWavHeader(total);  // mono, as the passage renderer writes
        file.write(reinterpret_cast<const char*>(header.data()), header.size());
        std::size_t next = 0;
        for (std::int64_t done = 0; done < total;) {
            while (next < events.size() && events[next].at <= done) {
                const Event& e = events[next++];
                if (e.on && e.channel != 9)
                    fluid_synth_tune_notes(synth, 0, e.channel, 1, &e.key, &e.cents, 1);
                if (e.on)
                    fluid_synth_noteon(synth, e.channel, e.key, 100);
                else
                    fluid_synth_noteoff(synth, e.channel, e.key);
            }
            std::int64_t n = std::min<std::int64_t>(4096, total - done);
            if (next < events.size())
                n = std::min<std::int64_t>(n, std::max<std::int64_t>(1, events[next].at - done));
            fluid_synth_write_s16(synth, static_cast<int>(n), block.data(), 0, 1, right.data(), 0, 1);
            file.write(reinterpret_cast<const char*>(block.data()), static_cast<std::streamsize>(n * 2));
            done += n;
        }
    }
    state.counters["audio_seconds"] = static_cast<double>(total) / 44100.0;
    state.counters["x_realtime"] = benchmark::Counter(static_cast<double>(total) / 44100.0,
                                                      benchmark::Counter::kIsIterationInvariantRate);
    delete_fluid_synth(synth);
    delete_fluid_settings(settings);
}

// The most memory this process has held at once, in kilobytes (VmHWM): that of its own
// image only. (The resource usage of a child started from this process counts the
// parent's memory at the start as the child's.)
long peakKilobytes() {
    std::ifstream status("/proc/self/status");
    std::string key;
    long kb = -1;
    while (status >> key) {
        if (key == "VmHWM:") {
            status >> kb;
            break;
        }
        status.ignore(1 << 12, '\n');
    }
    return kb;
}

// Peak memory of one rendering of `minutes` minutes of music, in a fresh process of
// its own (this executable run with --render-minutes), as the child reports it.
void RenderPassagePeakMemory(benchmark::State& state) {
    const auto minutes = state.range(0);
    long peakKb = 0;
    for (auto _ : state) {
        const auto out = zelmor::bench::outputOfSelf({"--render-minutes", std::to_string(minutes)});
        if (!out || std::sscanf(out->c_str(), "%ld", &peakKb) != 1) {
            state.SkipWithError("the child failed");
            return;
        }
    }
    state.counters["peak_MB"] = static_cast<double>(peakKb) / 1024.0;
}

ZELMOR_BENCHMARK(RenderPassage)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
ZELMOR_BENCHMARK(RenderPassage_Baseline)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
ZELMOR_BENCHMARK(RenderPassagePeakMemory)
    ->Arg(5)
    ->Arg(21)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc == 3 && std::string(argv[1]) == "--render-minutes") {
        Music m(std::atoi(argv[2]) * 20);
        if (renderOnce(m) <= 0) return 1;
        std::printf("%ld\n", peakKilobytes());
        return 0;
    }
    return zelmor::bench::runBenchmarks(argc, argv);
}
