// Note-on timing of a MIDI playback against its schedule: 240 notes of 16 ms, each entry
// followed by a little event work, as on the UI thread. Our player's waits keep one
// running schedule; the baseline is the plain way to keep one: a note-on, the same event
// work, then a sleep until the next note's time, straight to the device. Reported: mean,
// 99th percentile and largest distance of a note-on from its scheduled time, in
// milliseconds; the ratio of the means is the figure.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "bench/bench_support.h"
#include "midi/midi_player.h"
#include "tests/support/recording_midi_output.h"
#include "tests/support/scripted_dialogs.h"

namespace zelmor {
namespace {

using Clock = std::chrono::steady_clock;

class TimestampingOutput : public RecordingMidiOutput {
  public:
    std::vector<Clock::time_point> noteOns;
    int shortMessage(std::uint32_t handle, std::uint32_t message) override {
        if ((message & 0xF0) == 0x90 && (message >> 16 & 0x7F) != 0) noteOns.push_back(Clock::now());
        return RecordingMidiOutput::shortMessage(handle, message);
    }
};

template <class S>
class LoggingSleeper : public S {
  public:
    std::vector<double> waits;
    void Sleep(double ms) override {
        waits.push_back(ms);
        S::Sleep(ms);
    }
};

// No window: the device rows the player chooses are shown nowhere.
class UnseenDeviceList : public MidiPlayerHost {
  public:
    void showDeviceRow(int) override {}
};

// About 0.3 ms of event handling, as between entries on the UI thread.
void eventWork() {
    const auto until = Clock::now() + std::chrono::microseconds(300);
    while (Clock::now() < until) {
    }
}

void report(benchmark::State& state, std::vector<double>& jitter) {
    std::sort(jitter.begin(), jitter.end());
    double sum = 0;
    for (double j : jitter) sum += j;
    state.counters["notes"] = static_cast<double>(jitter.size());
    state.counters["mean_ms"] = sum / static_cast<double>(jitter.size());
    state.counters["p99_ms"] = jitter[jitter.size() * 99 / 100];
    state.counters["max_ms"] = jitter.back();
}

void NoteOnJitter(benchmark::State& state) {
    constexpr int kNotes = 240;
    std::vector<double> jitter;
    for (auto _ : state) {
        Score score;
        GenusTable genera{};
        PerformState plan;
        ScriptedDialogs dialogs;
        TimestampingOutput out;
        out.devices = {{"timing"}};
        LoggingSleeper<ClockSleeper> sleeper;
        UnseenDeviceList host;
        MidiPlayer player(MidiPlayerContext{score, genera, plan, dialogs, out, sleeper, host, eventWork});
        plan.PlaybackNoteList.resize(1);
        for (int i = 0; i < kNotes; ++i) {
            PlaybackNoteEntry e;
            e.PitchIndex = static_cast<std::uint8_t>(80 + i % 30);
            e.DurationTicks = 2;
            e.KomaVariant = static_cast<std::int16_t>(i % 3 - 1);
            plan.PlaybackNoteList.push_back(e);
        }
        PassageRecord& p = score.Header.Passages[0];
        p.FirstNote = 1;
        p.LastNote = kNotes;
        p.TempoIn = p.TempoOut = 240;  // 8 ms per tick
        p.UnitNote = 4;
        score.Header.PassageCount = 1;
        plan.PasajListesi.add("pasaj", 1);
        plan.PasajListesi.items[0].ticked = true;
        player.load();
        out.noteOns.clear();
        player.yürüt11();

        // Note k is due the sum of the waits before it after the first note-on.
        jitter.clear();
        double due = 0;
        for (int k = 0; k < kNotes; ++k) {
            const double at = std::chrono::duration<double, std::milli>(
                                  out.noteOns[static_cast<std::size_t>(k)] - out.noteOns[0])
                                  .count();
            jitter.push_back(std::abs(at - due));
            due += sleeper.waits[static_cast<std::size_t>(k)];
        }
    }
    report(state, jitter);
}

// The plainest way to play the same notes on time: each note-on, the same event work,
// then a sleep until the next note's deadline on the schedule, straight to the device.
void NoteOnJitter_Baseline(benchmark::State& state) {
    constexpr int kNotes = 240;
    std::vector<double> jitter;
    for (auto _ : state) {
        TimestampingOutput out;
        const Clock::time_point start = Clock::now();
        for (int k = 0; k < kNotes; ++k) {
            out.shortMessage(0, 0x640090u | static_cast<std::uint32_t>(80 + k % 30) << 8);
            eventWork();
            std::this_thread::sleep_until(start + std::chrono::milliseconds(16) * (k + 1));
        }
        jitter.clear();
        for (int k = 0; k < kNotes; ++k)
            jitter.push_back(std::abs(std::chrono::duration<double, std::milli>(
                                          out.noteOns[static_cast<std::size_t>(k)] - out.noteOns[0])
                                          .count() -
                                      16.0 * k));
    }
    report(state, jitter);
}

ZELMOR_BENCHMARK(NoteOnJitter)->Iterations(1)->Unit(benchmark::kMillisecond);
ZELMOR_BENCHMARK(NoteOnJitter_Baseline)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zelmor

int main(int argc, char** argv) { return zelmor::bench::runBenchmarks(argc, argv); }
