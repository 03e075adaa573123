// The program's players through a real sound server, with its own windows and boxes and
// nobody at the keyboard: passages of even notes played as WAV (the player frame's ">")
// and as MIDI (the MIDI window's "yürüt"), recorded from the server's sink and measured
// note by note; the same while the machine is busy with twice as many processes as it has
// processors; the server killed under a playback and started again; the program quit with
// the server's notice open. sound_server_test.sh starts the server and records its
// sink; without it these skip.

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <thread>

#include "app/midi_window.h"
#include "app/program.h"
#include "app/sound_view.h"
#include "platform/builtin_synth.h"
#include "platform/midi_output.h"
#include "platform/pcm_sink.h"
#include "tests/app/app_fixture.h"
#include "tests/app/quit_probe_run.h"
#include "tests/mono_wav.h"
#include "tests/platform/sound_server_recording.h"

namespace zelmor::testing {
namespace {

using namespace sound_server;
using Clock = std::chrono::steady_clock;

double secondsBetween(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double>(b - a).count();
}

// Handles the windows' events until `done` or `ms` have passed; false on the timeout.
bool waitFor(const std::function<bool()>& done, int ms) {
    const auto until = Clock::now() + std::chrono::milliseconds(ms);
    while (!done()) {
        if (Clock::now() > until) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}
void waitMs(int ms) {
    waitFor([] { return false; }, ms);
}

// The server killed now, started again `downMs` later, from a thread of its own while the
// windows go on; `restarted` is set when it runs again.
class ServerRestart {
  public:
    explicit ServerRestart(int downMs) {
        thread_ = std::thread([this, downMs] {
            killServer();
            std::this_thread::sleep_for(std::chrono::milliseconds(downMs));
            ok_ = startServer();
            at_ = Clock::now();
            done_ = true;
        });
    }
    ~ServerRestart() {
        if (thread_.joinable()) thread_.join();
    }
    bool done() const { return done_; }
    bool ok() const { return ok_; }
    Clock::time_point at() const { return at_; }

  private:
    std::thread thread_;
    std::atomic<bool> done_{false}, ok_{false};
    Clock::time_point at_;
};

// Where a recording's notes were heard on the clock.
struct HeardNote {
    Clock::time_point start, end;
    double lengthMs() const { return std::chrono::duration<double, std::milli>(end - start).count(); }
};
std::vector<HeardNote> heardNotes(MonitorRecording& recording, const std::vector<std::int16_t>& samples) {
    std::vector<HeardNote> out;
    for (const Note& n : notes(samples))
        out.push_back({recording.timeOf(n.startS), recording.timeOf(n.endS())});
    return out;
}
double ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// How near its time a note after a restart is heard: the sound is put back on its time once
// it is 20 ms off, and the recording times a sample to a few milliseconds (the synthesizer
// places a message to its block of 6 ms).
constexpr double kInTimeMs = 30;

// What one play's measures found wrong.
struct Faults {
    std::vector<std::string> found;
    void near(double value, double expected, double within, const std::string& what) {
        if (!(std::abs(value - expected) <= within))
            found.push_back(what + ": " + std::to_string(value) + ", not within " + std::to_string(within) +
                            " of " + std::to_string(expected));
    }
    void expect(bool holds, const std::string& what) {
        if (!holds) found.push_back(what);
    }
    bool clean() const { return found.empty(); }
};

// A machine busy with other work may keep the sound server or a player from the processor
// for a moment, and the sound drops out or slips once; what the program does wrong it does
// every time. So a play whose measures find a fault is played again, up to three times in
// all, and only a fault found every time fails the test. Gives the tries it took.
int playUntilClean(const std::string& what, const std::function<Faults()>& play) {
    std::string seen;
    for (int attempt = 1; attempt <= 3; ++attempt) {
        const Faults f = play();
        if (f.clean()) return attempt;
        seen += what + ", try " + std::to_string(attempt) + ":\n";
        for (const std::string& fault : f.found) seen += "  " + fault + "\n";
    }
    ADD_FAILURE() << seen;
    return 0;
}

// The notes heard after a restart against their times (note k due at `due(k)`, every
// `slotMs`): once the sound is back and has been put on its time (the device's new stream
// plays a quarter of a second before its pace is taken), every note starts on its time and
// is as long as it sounds whole (`lengthMs(k)`), the last note among them. The end comes when
// it is due.
struct AfterRestart {
    int whole = 0;
    double worstOnsetMs = 0, endOffMs = 0;
};
AfterRestart measureAfterRestart(const std::vector<HeardNote>& rest, int count, double slotMs,
                                 const std::function<Clock::time_point(int)>& due,
                                 const std::function<double(int)>& lengthMs, Faults& f) {
    AfterRestart r;
    if (rest.empty()) {
        f.expect(false, "nothing heard after the restart");
        return r;
    }
    int lastNote = -1;
    const Clock::time_point settled = rest.front().start + std::chrono::milliseconds(300);
    for (const HeardNote& n : rest) {
        if (n.start < settled) continue;
        const int k = std::clamp(static_cast<int>(std::lround(ms(n.start - due(0)) / slotMs)), 0, count - 1);
        const double off = ms(n.start - due(k));
        if (std::abs(off) > kInTimeMs) {
            f.expect(false,
                     "note " + std::to_string(k) + " heard " + std::to_string(off) + " ms off its time");
            continue;
        }
        ++r.whole;
        lastNote = k;
        r.worstOnsetMs = std::max(r.worstOnsetMs, std::abs(off));
        f.near(n.lengthMs(), lengthMs(k), 10, "note " + std::to_string(k) + "'s length");
    }
    f.expect(lastNote == count - 1, "the last note not heard whole");
    r.endOffMs = ms(rest.back().end - due(count - 1)) - lengthMs(count - 1);
    f.near(r.endOffMs, 0, kInTimeMs, "the end against its time");
    return r;
}

// ------------------------------------------------------------------------------ WAV

constexpr int kWavSlotMs = 250, kWavSoundMs = 200;

// `count` notes of A (440 Hz, -12 dBFS) one every 250 ms, each sounding 200 ms with 5 ms
// ramps at either end: a passage of eighths as a rendering holds it.
std::vector<std::uint8_t> evenNotesWav(int count) {
    const std::uint32_t slot = kRate * kWavSlotMs / 1000, sound = kRate * kWavSoundMs / 1000,
                        ramp = kRate * 5 / 1000;
    return monoWav(slot * static_cast<std::uint32_t>(count), [=](std::uint32_t i) {
        const std::uint32_t k = i % slot;
        if (k >= sound) return 0.0;
        double gain = 1;
        if (k < ramp) gain = 0.5 - 0.5 * std::cos(M_PI * k / ramp);
        if (k >= sound - ramp) gain = 0.5 - 0.5 * std::cos(M_PI * (sound - k) / ramp);
        return gain * 8192 * std::sin(2 * M_PI * 440 * i / kRate);
    });
}
std::vector<std::int16_t> samplesOf(const std::vector<std::uint8_t>& wav) {
    std::vector<std::int16_t> s;
    for (std::size_t i = 44; i + 1 < wav.size(); i += 2)
        s.push_back(static_cast<std::int16_t>(wav[i] | wav[i + 1] << 8));
    return s;
}

// The program with its real sound output, the player frame's file set to `wav`.
struct WavApp {
    StartedProgram p{[](StartedProgram& s) { s.useSystemSound(); }};
    std::string file;

    explicit WavApp(const std::vector<std::uint8_t>& wav) {
        unsetenv("ZELMOR_AUDIO_DEVICE");
        EXPECT_TRUE(p.start());
        file = p.path("notalar.dat");
        writeFile(file, wav);
        p.window().sound().player().AudioTempPath = file;
    }
    QPushButton* button(const char* name) { return p.find<QPushButton>(name); }
    // ">" pressed; true once the window has ended the playback by itself (">" enabled again).
    bool playToTheEnd(int timeoutMs, Clock::time_point* endedAt = nullptr) {
        button("but_eser_start")->click();
        const bool ended = waitFor([&] { return button("but_eser_start")->isEnabled(); }, timeoutMs);
        if (endedAt) *endedAt = Clock::now();
        return ended;
    }
};

class SoundServer : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!serverStarted()) GTEST_SKIP() << "no sound server started (sound_server_test.sh starts one)";
    }
    void TearDown() override {
        // A test that failed half way leaves the server running for the next.
        if (std::system("pactl info >/dev/null 2>&1") != 0) startServer();
    }
    // A recording of the sink under way, each sample timed to a few milliseconds.
    static std::unique_ptr<MonitorRecording> record() {
        auto r = std::make_unique<MonitorRecording>(monitorName(), 10);
        for (int i = 0; i < 500 && r->size() == 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return r;
    }
};

// Five plays of a passage of eight eighths (2 s), nobody touching anything: every note is
// heard whole, the last one too, the passage ends when it is due, and only then does the
// window end the playback.
TEST_F(SoundServer, AWavPassageOfEvenNotesIsHeardWholeEveryTime) {
    const std::vector<std::uint8_t> wav = evenNotesWav(8);
    const std::vector<Note> written = notes(samplesOf(wav));
    ASSERT_EQ(written.size(), 8u);
    WavApp app(wav);
    constexpr int kPlays = 5;
    double shortestLast = 1e9, worstLength = 0, worstEnd = 0, latestWindowEnd = -1e9;
    int tries = 0;
    for (int play = 0; play < kPlays; ++play) {
        tries += playUntilClean("play " + std::to_string(play), [&] {
            Faults f;
            auto recording = record();
            Clock::time_point windowEnd;
            const bool ended = app.playToTheEnd(8000, &windowEnd);
            waitMs(300);
            const std::vector<std::int16_t> samples = recording->stop();
            f.expect(ended, "the window never ended the playback");
            const std::vector<HeardNote> n = heardNotes(*recording, samples);
            if (n.size() != 8) {
                f.expect(false, std::to_string(n.size()) + " notes heard:\n" + describe(notes(samples)));
                return f;
            }
            for (int k = 0; k < 8; ++k) {
                const double expected = written[static_cast<std::size_t>(k)].lengthS * 1000;
                f.near(n[k].lengthMs(), expected, 10, "note " + std::to_string(k) + "'s length");
                // In time with the first: its place in the passage.
                f.near(ms(n[k].start - n[0].start), k * kWavSlotMs, 10,
                       "note " + std::to_string(k) + "'s start");
            }
            // The last note's end against when it was due from the first note heard.
            const double late = ms(n[7].end - n[0].start) - (written[7].endS() - written[0].startS) * 1000;
            f.near(late, 0, 10, "the end against its time");
            // The window ends the playback after the sound, not before it.
            const double windowAfter = ms(windowEnd - n[7].end);
            f.expect(windowAfter > 0 && windowAfter < 400,
                     "the window ended the playback " + std::to_string(windowAfter) + " ms after the sound");
            if (f.clean()) {
                shortestLast = std::min(shortestLast, n[7].lengthMs());
                for (int k = 0; k < 8; ++k)
                    worstLength = std::max(
                        worstLength,
                        std::abs(n[k].lengthMs() - written[static_cast<std::size_t>(k)].lengthS * 1000));
                worstEnd = std::max(worstEnd, std::abs(late));
                latestWindowEnd = std::max(latestWindowEnd, windowAfter);
            }
            return f;
        });
        waitMs(300);
    }
    std::printf(
        "WAV, %d plays of 8 eighths (%d played for them): shortest last note %.1f ms (written %.1f), worst "
        "note "
        "length off by %.1f ms, worst end off its time by %.1f ms; the window ended each at most %.0f ms "
        "after "
        "its sound\n",
        kPlays, tries, shortestLast, written[7].lengthS * 1000, worstLength, worstEnd, latestWindowEnd);
}

// The level of the last few milliseconds of a recording's sound: every millisecond's
// loudest sample, the last millisecond last.
std::vector<int> lastMilliseconds(const std::vector<std::int16_t>& x, int count) {
    std::size_t end = x.size();
    while (end > 0 && std::abs(x[end - 1]) < 40) --end;
    std::vector<int> peaks;
    for (int m = count; m >= 1; --m) {
        const std::size_t from =
            end >= static_cast<std::size_t>(m * kRate / 1000) ? end - m * kRate / 1000 : 0;
        int peak = 0;
        for (std::size_t i = from; i < from + kRate / 1000 && i < end; ++i)
            peak = std::max(peak, std::abs(int(x[i])));
        peaks.push_back(peak);
    }
    return peaks;
}

// "0" pressed in the middle of a note: the sound falls silent over a few milliseconds; the
// recording's last 5 ms fade, no step from full level.
TEST_F(SoundServer, AWavPlaybackStoppedInTheMiddleOfANoteFadesOut) {
    // One long note: whenever the stop comes, it comes in the middle of it.
    WavApp app(
        monoWav(5 * kRate, [](std::uint32_t i) { return 8192 * std::sin(2 * M_PI * 440 * i / kRate); }));
    auto recording = record();
    for (int play = 0; play < 3; ++play) {
        app.button("but_eser_start")->click();
        waitMs(1500 + 300 * play);
        app.button("but_eser_stop")->click();
        EXPECT_TRUE(app.button("but_eser_start")->isEnabled());
        waitMs(400);
    }
    const std::vector<std::int16_t> samples = recording->stop();
    // Each stop's end, play by play: the recording cut after each burst.
    const std::vector<Burst> stretches = bursts(samples);
    ASSERT_EQ(stretches.size(), 3u) << describe(stretches);
    for (const Burst& b : stretches) {
        SCOPED_TRACE("stopped at " + std::to_string(b.startS + b.lengthS) + " s");
        const auto to = static_cast<std::ptrdiff_t>((b.startS + b.lengthS + 0.05) * kRate);
        const std::vector<std::int16_t> played(
            samples.begin(), samples.begin() + std::min<std::ptrdiff_t>(to, samples.size()));
        const std::vector<int> peaks = lastMilliseconds(played, 12);
        std::string shown;
        for (int p : peaks) shown += std::to_string(p) + " ";
        // Full level before the fade, then falling; the last 5 ms well under it.
        EXPECT_GT(peaks.front(), 7000) << shown;
        for (std::size_t m = peaks.size() - 5; m < peaks.size(); ++m) {
            EXPECT_LE(peaks[m], peaks[m - 1] + 200) << shown;
            EXPECT_LT(peaks[m], 6000) << shown;
        }
        EXPECT_LT(peaks.back(), 1500) << shown;
    }
}

// The server killed 3 s into a passage of 48 eighths (12 s) and started again half a second
// later. The passage goes on in time with the clock: what fell into the outage is not
// heard, the notes after it are heard whole where they are due, and the end comes when it
// is due; the window ends the playback after it.
TEST_F(SoundServer, AfterARestartAWavPassageGoesOnInTimeWithTheClock) {
    constexpr int kNotes = 48;
    const std::vector<std::uint8_t> wav = evenNotesWav(kNotes);
    const std::vector<Note> written = notes(samplesOf(wav));
    ASSERT_EQ(written.size(), static_cast<std::size_t>(kNotes));
    WavApp app(wav);
    RealSoundDeviceBoxes boxes(60000);
    AfterRestart figures;
    std::size_t before = 0;
    double firstAfterS = 0;
    playUntilClean("the restart", [&] {
        Faults f;
        auto recording = record();
        app.button("but_eser_start")->click();
        waitMs(3000);
        const std::vector<std::int16_t> heardBefore = recording->stop();
        ServerRestart restart(500);
        waitFor([&] { return restart.done(); }, 20000);
        f.expect(restart.ok(), "the server did not start again");
        if (!f.clean()) return f;
        auto after = record();
        f.expect(waitFor([&] { return app.button("but_eser_start")->isEnabled(); }, 20000),
                 "the window never ended the playback");
        const Clock::time_point windowEnd = Clock::now();
        waitMs(300);
        const std::vector<std::int16_t> heardAfter = after->stop();
        const std::vector<HeardNote> first = heardNotes(*recording, heardBefore);
        const std::vector<HeardNote> rest = heardNotes(*after, heardAfter);
        f.expect(!first.empty(), "nothing heard before the restart");
        if (!f.clean()) return f;
        // When each note was due: from the first note heard, its place in the passage.
        const Clock::time_point begin =
            first[0].start - std::chrono::microseconds(std::lround(written[0].startS * 1e6));
        const auto due = [&](int k) {
            return begin +
                   std::chrono::microseconds(std::lround(written[static_cast<std::size_t>(k)].startS * 1e6));
        };
        const AfterRestart r = measureAfterRestart(
            rest, kNotes, kWavSlotMs, due,
            [&](int k) { return written[static_cast<std::size_t>(k)].lengthS * 1000; }, f);
        if (!rest.empty())
            f.expect(windowEnd > rest.back().end, "the window ended the playback before its sound");
        if (f.clean()) {
            figures = r;
            before = first.size();
            firstAfterS = ms(rest.front().start - restart.at()) / 1000;
        }
        return f;
    });
    std::printf(
        "WAV through a restart: %zu notes heard before it, %d whole after it, sound again %.2f s after the "
        "restart; the notes after it off their time by at most %.1f ms, the end off by %.1f ms\n",
        before, figures.whole, firstAfterS, figures.worstOnsetMs, figures.endOffMs);
}

// ------------------------------------------------------------------------------ MIDI

constexpr int kAccordion = 21;

// The program with the MIDI window open on the built-in synthesizer and the accordion; its
// passage `pairs` eighths of A, each followed by an eighth's rest, at `tempo`.
struct MidiApp {
    StartedProgram p;
    MidiWindow* window = nullptr;

    MidiApp() {
        unsetenv("ZELMOR_AUDIO_DEVICE");
        EXPECT_TRUE(p.start());
        QDir().mkpath(QFileInfo(QString::fromStdString(p.path("deneme.EVD"))).absolutePath());
        p.newPiece("deneme.EVD");
    }
    void setPassage(int pairs, int tempo) {
        PerformState& plan = p.program->perform;
        plan.PlaybackNoteList.assign(static_cast<std::size_t>(2 * pairs + 1), PlaybackNoteEntry{});
        for (int i = 0; i < pairs; ++i) {
            PlaybackNoteEntry& note = plan.PlaybackNoteList[static_cast<std::size_t>(2 * i + 1)];
            note.PitchIndex = 93;
            note.DurationTicks = 16;
            plan.PlaybackNoteList[static_cast<std::size_t>(2 * i + 2)].DurationTicks = 16;  // a rest
        }
        PassageRecord& r = p.program->score.Header.Passages[0];
        r.FirstNote = 1;
        r.LastNote = static_cast<std::int16_t>(2 * pairs);
        r.TempoIn = r.TempoOut = static_cast<std::uint8_t>(tempo);
        r.UnitNote = 4;
        p.program->score.Header.PassageCount = 1;
        plan.PasajListesi.items.clear();
        plan.PasajListesi.add("pasaj", 1);
        plan.PasajListesi.items[0].ticked = true;
    }
    // Opens the window on the accordion and gives the synthesizer's stream time to start.
    bool open() {
        p.find<QPushButton>("But_MidiKaydet")->click();
        window = midiWindow(p.window());
        if (!window) return false;
        window->findChild<QListWidget*>("lst_sound_list")->setCurrentRow(1);
        waitMs(1500);
        return true;
    }
    // "yürüt": returns when the player has sent the passage.
    void play() { window->findChild<QPushButton*>(QString::fromUtf8("yürüt"))->click(); }
};

// One eighth of A on the accordion, rendered by the synthesizer on its own and measured
// with the same measure as what is heard: what a note of that value sounds as.
double renderedNoteMs(int tempo) {
    std::string error;
    auto synth = BuiltinSynth::create(generalMidiSoundFont(), &error);
    if (!synth) return 0;
    synth->shortMessage(0x0000B0);
    synth->shortMessage(0x0000C0 | kAccordion << 8);
    synth->shortMessage(0x7F4590);
    const int noteFrames = static_cast<int>(std::lround(kRate * 30.0 / tempo));
    std::vector<std::int16_t> stereo(2 * static_cast<std::size_t>(kRate) * 2), mono;
    synth->render(stereo.data(), noteFrames);
    synth->shortMessage(0x004590);
    synth->render(stereo.data() + 2 * noteFrames, 2 * kRate - noteFrames);
    for (std::size_t i = 0; i + 1 < stereo.size(); i += 2)
        mono.push_back(static_cast<std::int16_t>((stereo[i] + stereo[i + 1]) / 2));
    const std::vector<Note> n = notes(mono);
    return n.size() == 1 ? n[0].lengthS * 1000 : 0;
}

class SoundServerMidi : public SoundServer {
  protected:
    void SetUp() override {
        SoundServer::SetUp();
        if (IsSkipped()) return;
        if (generalMidiSoundFont().empty()) GTEST_SKIP() << "no General MIDI soundfont installed";
    }
};

// Three plays of eight eighths with eighth rests at 120: every note as long as the
// synthesizer makes an eighth, the last too, each in its place.
TEST_F(SoundServerMidi, AMidiPassageOfEvenNotesIsHeardWholeEveryTime) {
    const double expected = renderedNoteMs(120);
    ASSERT_GT(expected, 200);
    MidiApp app;
    app.setPassage(8, 120);
    ASSERT_TRUE(app.open());
    constexpr int kPlays = 3;
    double shortestLast = 1e9, worst = 0;
    int tries = 0;
    for (int play = 0; play < kPlays; ++play) {
        tries += playUntilClean("play " + std::to_string(play), [&] {
            Faults f;
            auto recording = record();
            app.play();
            waitMs(800);
            const std::vector<std::int16_t> samples = recording->stop();
            const std::vector<HeardNote> n = heardNotes(*recording, samples);
            if (n.size() != 8) {
                f.expect(false, std::to_string(n.size()) + " notes heard:\n" + describe(notes(samples)));
                return f;
            }
            for (int k = 0; k < 8; ++k) {
                f.near(n[k].lengthMs(), expected, 10, "note " + std::to_string(k) + "'s length");
                f.near(ms(n[k].start - n[0].start), k * 500, 10, "note " + std::to_string(k) + "'s start");
            }
            if (f.clean()) {
                shortestLast = std::min(shortestLast, n[7].lengthMs());
                for (int k = 0; k < 8; ++k) worst = std::max(worst, std::abs(n[k].lengthMs() - expected));
            }
            return f;
        });
    }
    std::printf(
        "MIDI, %d plays of 8 eighths (%d played for them): an eighth sounds %.1f ms; shortest last note %.1f "
        "ms, worst %.1f ms off\n",
        kPlays, tries, expected, shortestLast, worst);
    app.window->close();
}

// The tempo heard at 80, 120 and 200: twelve eighths with eighth rests, from the first
// note heard to the last, against the time the tempo gives them.
TEST_F(SoundServerMidi, AMidiPassageIsHeardAtItsTempo) {
    MidiApp app;
    app.setPassage(12, 120);
    ASSERT_TRUE(app.open());
    for (const int tempo : {80, 120, 200}) {
        app.setPassage(12, tempo);
        const double dueMs = 11 * 2 * 30000.0 / tempo;
        double spanMs = 0;
        playUntilClean("tempo " + std::to_string(tempo), [&] {
            Faults f;
            auto recording = record();
            app.play();
            waitMs(800);
            const std::vector<std::int16_t> samples = recording->stop();
            const std::vector<HeardNote> heard = heardNotes(*recording, samples);
            if (heard.size() != 12) {
                f.expect(false, std::to_string(heard.size()) + " notes heard:\n" + describe(notes(samples)));
                return f;
            }
            spanMs = ms(heard.back().start - heard.front().start);
            f.near(spanMs, dueMs, 10, "twelve eighths' span");
            return f;
        });
        const double heardTempo = tempo * dueMs / spanMs;
        std::printf(
            "MIDI at %d: twelve eighths with rests span %.1f ms of %.1f due: heard at %.2f (%.2f %% off)\n",
            tempo, spanMs, dueMs, heardTempo, 100 * (heardTempo - tempo) / tempo);
    }
    app.window->close();
}

// The server killed 3 s into a passage of 24 eighths with rests (12 s) and started again
// half a second later: as with WAV, the passage goes on in time with the clock, every note
// after the outage heard whole where it is due, the last one too, and the end when due.
TEST_F(SoundServerMidi, AfterARestartAMidiPassageGoesOnInTimeWithTheClock) {
    const double expected = renderedNoteMs(120);
    ASSERT_GT(expected, 200);
    constexpr int kPairs = 24;
    MidiApp app;
    app.setPassage(kPairs, 120);
    RealSoundDeviceBoxes boxes(60000);
    ASSERT_TRUE(app.open());
    AfterRestart figures;
    std::size_t before = 0;
    double firstAfterS = 0, sentS = 0;
    playUntilClean("the restart", [&] {
        Faults f;
        auto recording = record();
        std::unique_ptr<MonitorRecording> after;
        std::atomic<bool> restarted{false};
        Clock::time_point restartedAt;
        std::vector<std::int16_t> heardBefore;
        std::thread server([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(3000));
            heardBefore = recording->stop();
            killServer();
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
            restarted = startServer();
            restartedAt = Clock::now();
            after = record();
        });
        const Clock::time_point began = Clock::now();
        app.play();
        const double sent = secondsBetween(began, Clock::now());
        server.join();
        f.expect(restarted, "the server did not start again");
        if (!f.clean()) return f;
        waitMs(1000);
        const std::vector<std::int16_t> heardAfter = after->stop();
        const std::vector<HeardNote> first = heardNotes(*recording, heardBefore);
        const std::vector<HeardNote> rest = heardNotes(*after, heardAfter);
        f.expect(!first.empty(), "nothing heard before the restart");
        if (!f.clean()) return f;
        // Sent in its time, and heard in it.
        f.expect(sent < kPairs * 0.5 + 0.3, "the passage took " + std::to_string(sent) + " s to send");
        const Clock::time_point begin = first[0].start;
        const AfterRestart r = measureAfterRestart(
            rest, kPairs, 500, [&](int k) { return begin + std::chrono::milliseconds(500 * k); },
            [&](int) { return expected; }, f);
        if (f.clean()) {
            figures = r;
            before = first.size();
            firstAfterS = ms(rest.front().start - restartedAt) / 1000;
            sentS = sent;
        }
        return f;
    });
    std::printf(
        "MIDI through a restart: sent in %.2f s of %.2f; %zu notes heard before it, %d whole after it, sound "
        "again %.2f s after the restart; the notes after it off their time by at most %.1f ms, the end off "
        "by "
        "%.1f ms\n",
        sentS, kPairs * 0.5, before, figures.whole, firstAfterS, figures.worstOnsetMs, figures.endOffMs);
    app.window->close();
}

// The MIDI player window through a restart with nobody at the keyboard: the passage is sent
// in its time, the sound comes back, and the box that says so waits for no one.
TEST_F(SoundServerMidi, AMidiPlaybackGoesOnThroughAServerRestartWithNobodyAtTheKeyboard) {
    MidiApp app;
    constexpr int notesCount = 48;
    constexpr double noteS = 0.25;
    PerformState& plan = app.p.program->perform;
    plan.PlaybackNoteList.resize(notesCount + 1);
    for (int i = 1; i <= notesCount; ++i) {
        plan.PlaybackNoteList[i].PitchIndex = 93;
        plan.PlaybackNoteList[i].DurationTicks = 16;
    }
    PassageRecord& r = app.p.program->score.Header.Passages[0];
    r.FirstNote = 1;
    r.LastNote = notesCount;
    r.TempoIn = r.TempoOut = 120;
    r.UnitNote = 4;
    app.p.program->score.Header.PassageCount = 1;
    plan.PasajListesi.add("pasaj", 1);
    plan.PasajListesi.items[0].ticked = true;
    RealSoundDeviceBoxes boxes(40000);
    ASSERT_TRUE(app.open());

    // 2.5 s into the playback the server is killed, 3 s later started again; its sink is
    // recorded from then on.
    std::unique_ptr<MonitorRecording> recording;
    Clock::time_point restarted;
    std::atomic<bool> startedAgain{false};
    std::thread server([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(2500));
        killServer();
        std::this_thread::sleep_for(std::chrono::milliseconds(3000));
        startedAgain = startServer();
        restarted = Clock::now();
        recording = std::make_unique<MonitorRecording>(monitorName());
    });
    const Clock::time_point began = Clock::now();
    app.play();
    const Clock::time_point ended = Clock::now();
    server.join();
    ASSERT_TRUE(startedAgain) << "the server did not start again";
    waitMs(1000);
    const std::vector<std::int16_t> after = recording->stop();
    const double playedS = secondsBetween(began, ended), leftS = secondsBetween(restarted, ended);
    std::printf(
        "MIDI window: the passage of %.2f s played in %.2f s; after the restart %.2f s of %.2f heard\n",
        notesCount * noteS, playedS, soundingSeconds(after), leftS);
    // On time: the notes' own length, and what sending them takes.
    EXPECT_LT(playedS, notesCount * noteS + 0.5);
    // Heard again: all that was left, but for the server's own start and a try of the device.
    EXPECT_GT(soundingSeconds(after), leftS - 2.5) << describe(bursts(after));
    // The return is what the box says now; it waits for no one.
    QMessageBox* notice = RealSoundDeviceBoxes::notice();
    ASSERT_TRUE(notice);
    EXPECT_TRUE(notice->isVisible());
    EXPECT_FALSE(notice->isModal());
    EXPECT_EQ(notice->text().toStdString(), "Ses aygıtı (default) yeniden yanıt veriyor; ses geri geldi.");
    app.window->close();
}

// ------------------------------------------------------------------------------ under load

// Busy shells on twice as many processes as the machine has processors, for as long as this
// lives: a machine at a load of about that. They go before the player no more than it goes
// before them (they start with its priority).
class CpuHog {
  public:
    CpuHog() {
        const unsigned count = 2 * std::max(1u, std::thread::hardware_concurrency());
        const char* argv[] = {"sh", "-c", "while :; do :; done", nullptr};
        for (unsigned i = 0; i < count; ++i) {
            pid_t pid = -1;
            if (posix_spawnp(&pid, "sh", nullptr, nullptr, const_cast<char**>(argv), environ) == 0)
                pids_.push_back(pid);
        }
    }
    ~CpuHog() {
        for (const pid_t pid : pids_) ::kill(pid, SIGKILL);
        for (const pid_t pid : pids_) ::waitpid(pid, nullptr, 0);
    }
    std::size_t size() const { return pids_.size(); }

  private:
    std::vector<pid_t> pids_;
};

// A silence longer than this where the passage has none is a hole, whatever made it: a
// device that ran dry, or silence or skipping of the sink's own.
constexpr double kHoleMs = 50;

// What one play under load came to: the notes due and heard, every hole (silence inside a
// note, or beyond the rest written between two), the last note against its whole length and
// how late it ended against its place from the first note, and the underruns while it
// played and in the 5 s after it.
struct UnderLoad {
    int due = 0, heard = 0;
    std::vector<double> holesMs;  // those over kHoleMs
    double longestHoleMs = 0, lastMs = 0, wholeMs = 0, lastLateMs = 0;
    int underrunsDuring = 0, underrunsAfter = 0;
    std::string notesHeard;
    std::string line() const {
        char b[300];
        std::snprintf(b, sizeof b,
                      "%d of %d notes heard, %zu holes over %.0f ms, longest hole %.0f ms, last note %.1f ms "
                      "of %.1f ending %.0f ms late, underruns %d while playing and %d in the 5 s after",
                      heard, due, holesMs.size(), kHoleMs, longestHoleMs, lastMs, wholeMs, lastLateMs,
                      underrunsDuring, underrunsAfter);
        return b;
    }
};
// `slotMs` from one note's start to the next's, `restMs` the silence written between two.
UnderLoad measureUnderLoad(const std::vector<HeardNote>& n, int due, double slotMs, double restMs,
                           double wholeMs) {
    UnderLoad r;
    r.due = due;
    r.heard = static_cast<int>(n.size());
    r.wholeMs = wholeMs;
    for (std::size_t k = 1; k < n.size(); ++k) {
        const double gap = ms(n[k].start - n[k - 1].end);
        // Two pieces of one note: the silence between them is all hole. Together they are
        // about as long as one note, far from two.
        const bool split = n[k - 1].lengthMs() + n[k].lengthMs() < 1.5 * wholeMs;
        const double hole = split ? gap : gap - restMs;
        r.longestHoleMs = std::max(r.longestHoleMs, hole);
        if (hole > kHoleMs) r.holesMs.push_back(hole);
    }
    if (!n.empty()) {
        r.lastMs = n.back().lengthMs();
        r.lastLateMs = ms(n.back().end - n.front().start) - ((due - 1) * slotMs + wholeMs);
    }
    for (const HeardNote& h : n)
        r.notesHeard += "  " + std::to_string(ms(h.start - n[0].start)) + " ms, " +
                        std::to_string(h.lengthMs()) + " ms\n";
    return r;
}
// Each play heard whole: no note lost (a dropout too short to count may part one in two),
// its last note whole, no underrun once it is over (the stream rests). A hole over kHoleMs
// is a fault, whatever made it; the only ones let pass are those of a stall that ran the
// stream dry and grew its room (one underrun each, told or found), which the machine's load
// makes and the program cannot: two in all the plays at most, what takes the room from where
// it begins to its bound. Silence put in or sound skipped by the sink comes with no underrun.
void checkUnderLoad(const std::vector<UnderLoad>& plays) {
    std::size_t holes = 0;
    for (std::size_t p = 0; p < plays.size(); ++p) {
        SCOPED_TRACE("play " + std::to_string(p) + ": " + plays[p].line() + "\n" + plays[p].notesHeard);
        EXPECT_LE(plays[p].holesMs.size(), static_cast<std::size_t>(plays[p].underrunsDuring))
            << "holes over " << kHoleMs << " ms that grew no room";
        EXPECT_LE(plays[p].longestHoleMs, StreamRoom::kMostMs);
        EXPECT_GE(plays[p].heard, plays[p].due);
        EXPECT_NEAR(plays[p].lastMs, plays[p].wholeMs, 10) << "the last note";
        EXPECT_EQ(plays[p].underrunsAfter, 0) << "an underrun after the play";
        holes += plays[p].holesMs.size();
    }
    EXPECT_LE(holes, 2u) << "holes over " << kHoleMs << " ms in all the plays";
}

constexpr int kPlaysUnderLoad = 3;

// Three plays beside twice as many busy processes as the machine has processors, each
// recorded: `play` plays once and returns when what the stream held has been heard;
// `measure` reads the play from the notes heard. Then the underruns while it played and in
// the 5 s after.
void checkPlaysUnderLoad(const char* what, std::unique_ptr<MonitorRecording> (*record)(),
                         const std::function<void()>& play,
                         const std::function<UnderLoad(const std::vector<HeardNote>&)>& measure) {
    CpuHog hog;
    std::vector<UnderLoad> plays;
    for (int p = 0; p < kPlaysUnderLoad; ++p) {
        auto recording = record();
        const int before = underrunsSoFar();
        play();
        const std::vector<std::int16_t> samples = recording->stop();
        const int atEnd = underrunsSoFar();
        waitMs(5000);
        UnderLoad r = measure(heardNotes(*recording, samples));
        r.underrunsDuring = atEnd - before;
        r.underrunsAfter = underrunsSoFar() - atEnd;
        std::printf("%s under a load of %zu busy processes, play %d: %s\n%s", what, hog.size(), p,
                    r.line().c_str(), r.heard != r.due || !r.holesMs.empty() ? r.notesHeard.c_str() : "");
        plays.push_back(r);
    }
    checkUnderLoad(plays);
}

// A passage of 32 eighths (8 s) played three times by the player frame while the machine is
// busy.
TEST_F(SoundServer, UnderLoadAWavPassageIsHeardWithoutHolesAndStaysRecovered) {
    constexpr int kNotes = 32;
    const std::vector<std::uint8_t> wav = evenNotesWav(kNotes);
    const std::vector<Note> written = notes(samplesOf(wav));
    ASSERT_EQ(written.size(), static_cast<std::size_t>(kNotes));
    WavApp app(wav);
    checkPlaysUnderLoad(
        "WAV", record,
        [&] {
            EXPECT_TRUE(app.playToTheEnd(30000)) << "the window never ended the playback";
            waitMs(300);
        },
        [&](const std::vector<HeardNote>& heard) {
            return measureUnderLoad(heard, kNotes, kWavSlotMs, kWavSlotMs - kWavSoundMs,
                                    written.back().lengthS * 1000);
        });
}

// The same for the MIDI window's "yürüt": twelve eighths with eighth rests (6 s) on the
// built-in synthesizer, three times.
TEST_F(SoundServerMidi, UnderLoadAMidiPassageIsHeardWithoutHolesAndStaysRecovered) {
    const double expected = renderedNoteMs(120);
    ASSERT_GT(expected, 200);
    constexpr int kPairs = 12;
    MidiApp app;
    app.setPassage(kPairs, 120);
    ASSERT_TRUE(app.open());
    checkPlaysUnderLoad(
        "MIDI", record,
        [&] {
            app.play();
            // What the stream holds is heard after the passage was sent.
            waitMs(StreamRoom::kMostMs + 800);
        },
        [&](const std::vector<HeardNote>& heard) {
            return measureUnderLoad(heard, kPairs, 500, 500 - expected, expected);
        });
    app.window->close();
}

// ------------------------------------------------------------------------------ quitting

// The program playing when the server goes and comes back, its notice of the return left
// unanswered: Dosya → Çıkış → Evet ends the process within a second, and its instance lock
// is held until it has ended.
TEST_F(SoundServer, QuittingWithTheServersNoticeOpenEndsTheProgram) {
    const QuitRun run = runQuitProbe(ZELMOR_QUIT_PROBE, "server", [](const std::string& line) {
        if (line != "playing") return;
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        killServer();
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        startServer();
    });
    ASSERT_TRUE(run.quitChosen) << run.errors;
    EXPECT_EQ(run.notice, "Ses aygıtı (default) yeniden yanıt veriyor; ses geri geldi.");
    EXPECT_FALSE(run.lockFreeWhileRunning) << "the instance lock let go before the program ended";
    ASSERT_TRUE(run.ended) << "still running ten seconds after the quit";
    std::printf("The program ended %.0f ms after Evet, the server's notice open.\n", run.endedAfterMs);
    EXPECT_LE(run.endedAfterMs, 1000);
    EXPECT_EQ(run.exitCode, 0);
}

}  // namespace
}  // namespace zelmor::testing
