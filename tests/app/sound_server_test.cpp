// The MIDI player window playing through a real sound server that is killed under the
// playback and started again, with the program's own dialogs and nobody at the keyboard.
// sound_server_test.sh starts the server and records its sink; without it these skip.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <atomic>
#include <chrono>
#include <thread>

#include "app/midi_window.h"
#include "app/program.h"
#include "tests/app/app_fixture.h"
#include "tests/platform/sound_server_recording.h"

namespace zelmor::testing {
namespace {

using namespace sound_server;
using Clock = std::chrono::steady_clock;

double secondsBetween(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double>(b - a).count();
}

// A passage of 48 notes of 320 ms at A (tempo 120, 20 ticks each), played on the accordion
// through the built-in synthesizer, with the lost and back messages told in the program's
// own boxes; a box that held the playback would be answered after 40 s.
TEST(SoundServer, AMidiPlaybackGoesOnThroughAServerRestartWithNobodyAtTheKeyboard) {
    if (!serverStarted()) GTEST_SKIP() << "no sound server started (sound_server_test.sh starts one)";
    unsetenv("ZELMOR_AUDIO_DEVICE");
    StartedProgram p;
    ASSERT_TRUE(p.start());
    QDir().mkpath(QFileInfo(QString::fromStdString(p.path("deneme.EVD"))).absolutePath());
    p.newPiece("deneme.EVD");
    constexpr int notes = 48;
    constexpr double noteS = 20 * 0.016;
    PerformState& plan = p.program->perform;
    plan.PlaybackNoteList.resize(notes + 1);
    for (int i = 1; i <= notes; ++i) {
        plan.PlaybackNoteList[i].PitchIndex = 93;
        plan.PlaybackNoteList[i].DurationTicks = 20;
    }
    PassageRecord& r = p.program->score.Header.Passages[0];
    r.FirstNote = 1;
    r.LastNote = notes;
    r.TempoIn = r.TempoOut = 120;
    r.UnitNote = 4;
    p.program->score.Header.PassageCount = 1;
    plan.PasajListesi.add("pasaj", 1);
    plan.PasajListesi.items[0].ticked = true;

    RealSoundDeviceBoxes boxes(40000);

    p.find<QPushButton>("But_MidiKaydet")->click();
    MidiWindow* window = midiWindow(p.window());
    ASSERT_TRUE(window);
    window->findChild<QListWidget*>("lst_sound_list")->setCurrentRow(1);  // accordion
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));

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
    window->findChild<QPushButton*>(QString::fromUtf8("yürüt"))->click();
    const Clock::time_point ended = Clock::now();
    server.join();
    ASSERT_TRUE(startedAgain) << "the server did not start again";
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    QCoreApplication::processEvents();
    const std::vector<std::int16_t> after = recording->stop();
    const double playedS = secondsBetween(began, ended), leftS = secondsBetween(restarted, ended);
    std::printf(
        "MIDI window: the passage of %.2f s played in %.2f s; after the restart %.2f s of %.2f heard\n",
        notes * noteS, playedS, soundingSeconds(after), leftS);
    // On time: the notes' own length, and what sending them takes.
    EXPECT_LT(playedS, notes * noteS + 0.5);
    // Heard again: all that was left, but for the server's own start and a try of the device.
    EXPECT_GT(soundingSeconds(after), leftS - 2.5) << describe(bursts(after));
    // The return is what the box says now; it waits for no one.
    QMessageBox* notice = RealSoundDeviceBoxes::notice();
    ASSERT_TRUE(notice);
    EXPECT_TRUE(notice->isVisible());
    EXPECT_FALSE(notice->isModal());
    EXPECT_EQ(notice->text().toStdString(), "Ses aygıtı (default) yeniden yanıt veriyor; ses geri geldi.");
    window->close();
}

}  // namespace
}  // namespace zelmor::testing
