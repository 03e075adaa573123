// The MIDI player window on the real main window: opening from the plan frame, its
// controls and place, the choices and playback through a recording device, closing.

#include "app/midi_window.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QFontMetrics>
#include <QListWidget>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <cmath>
#include <optional>
#include <sstream>
#include <thread>

#include "app/program.h"
#include "platform/audio_output.h"
#include "tests/app/app_fixture.h"
#include "tests/mono_wav.h"
#include "tests/support/recording_midi_output.h"

namespace zelmor::testing {
namespace {

class LoggingSleeper : public Sleeper {
  public:
    LoggingSleeper(std::vector<std::string>* log, std::function<void()>* duringSleep)
        : log_(log), duringSleep_(duringSleep) {}
    void Sleep(double ms) override {
        std::ostringstream text;
        text << "sleep " << ms;
        log_->push_back(text.str());
        if (*duringSleep_) (*duringSleep_)();
    }

  private:
    std::vector<std::string>* log_;
    std::function<void()>* duringSleep_;
};

struct MidiApp {
    StartedProgram p;
    RecordingMidiOutput* device = nullptr;
    std::function<void()> duringSleep;  // what the user does while a note sounds

    explicit MidiApp(const std::string& pieceFile = "deneme.EVD",
                     const std::function<void(StartedProgram&)>& prepare = {})
        : p(prepare) {
        midiServices().makeOutput = [this] {
            auto out = std::make_unique<RecordingMidiOutput>();
            out->devices = {{"Synth"}, {"Port"}};
            device = out.get();
            return out;
        };
        midiServices().makeSleeper = [this] {
            return std::make_unique<LoggingSleeper>(&device->calls, &duringSleep);
        };
        EXPECT_TRUE(p.start());
        QDir().mkpath(QFileInfo(QString::fromStdString(p.path(pieceFile))).absolutePath());
        p.newPiece(pieceFile);
        // Line 1: ten quarters at A, enough for the plan view; passage 1 is its first.
        LineRecord& line = p.program->score.line(1);
        line.Count = 10;
        for (int e = 1; e <= 10; ++e) {
            line.Elements[e].Kind = 10;
            line.Elements[e].PitchIndex = 93;
            line.Elements[e].DurationTicks = 32;
        }
        line.PassageMarks[1][0] = 1;
        line.PassageMarks[1][1] = 129;
        // Passage 1: a quarter at A at tempo 120; listed and ticked.
        PerformState& plan = p.program->perform;
        plan.PlaybackNoteList.resize(2);
        plan.PlaybackNoteList[1].PitchIndex = 93;
        plan.PlaybackNoteList[1].DurationTicks = 32;
        PassageRecord& r = p.program->score.Header.Passages[0];
        r.FirstNote = r.LastNote = 1;
        r.TempoIn = r.TempoOut = 120;
        r.UnitNote = 4;
        p.program->score.Header.PassageCount = 1;
        plan.PasajListesi.add("pasaj", 1);
        p.dialogs.shown.clear();
    }
    ~MidiApp() { midiServices() = MidiServices{}; }
    void open() { p.find<QPushButton>("But_MidiKaydet")->click(); }
    MidiWindow* window() { return midiWindow(p.window()); }
    template <class T>
    T* find(const char* name) {
        return window()->findChild<T*>(QString::fromUtf8(name));
    }
};

TEST(MidiWindow, OpensOnlyWithATickedPassage) {
    MidiApp a;
    a.open();
    EXPECT_EQ(a.window(), nullptr);
    ASSERT_EQ(a.p.shownTexts(), std::vector<std::string>{"Pasaj kutularından en az birini işaretleyin"});
}

TEST(MidiWindow, OpensBesideThePlanFrameWithItsListsAndDisablesTheMainWindow) {
    MidiApp a;
    a.p.window().ekranicraiçin();
    a.p.program->perform.PasajListesi.items[0].ticked = true;
    a.open();
    MidiWindow* w = a.window();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_FALSE(a.p.window().isEnabled());
    EXPECT_TRUE(w->isEnabled());
    EXPECT_EQ(w->windowTitle(), "Zelmor - Midi");
    EXPECT_EQ(w->size(), QSize(141, 211));
    const QWidget* frame = a.p.find<QWidget>("çer_icra");
    EXPECT_EQ(w->pos(), QPoint(frame->mapTo(&a.p.window(), QPoint(0, 0)).x() + 3, 507));

    auto* instruments = a.find<QListWidget>("lst_sound_list");
    auto* devices = a.find<QListWidget>("List1");
    ASSERT_TRUE(instruments && devices);
    ASSERT_EQ(instruments->count(), 5);
    EXPECT_EQ(instruments->item(3)->text(), QString::fromUtf8("flüt"));
    EXPECT_EQ(instruments->currentRow(), 0);
    ASSERT_EQ(devices->count(), 2);
    EXPECT_EQ(devices->item(1)->text(), "Port");
    EXPECT_EQ(devices->currentRow(), 0);
    EXPECT_EQ(a.device->openDevice(), 0);
    EXPECT_EQ(a.find<QPushButton>("yürüt")->text(), QString::fromUtf8("yürüt"));
    EXPECT_EQ(a.find<QPushButton>("durdur")->geometry(), QRect(76, 108, 57, 21));
    EXPECT_EQ(a.find<QWidget>("Label1")->geometry(), QRect(16, 144, 72, 13));

    // Choices act at once.
    a.device->calls.clear();
    instruments->setCurrentRow(2);
    EXPECT_EQ(a.device->calls.back(), "C0 28 00");
    devices->setCurrentRow(1);
    EXPECT_EQ(a.device->openDevice(), 1);

    a.device->calls.clear();
    a.find<QPushButton>("yürüt")->click();
    EXPECT_EQ(a.device->calls, (std::vector<std::string>{"90 45 7F", "sleep 500", "90 45 00", "B0 7B 00"}));
    EXPECT_TRUE(a.p.shownTexts().empty());
    a.find<QPushButton>("durdur")->click();
    EXPECT_EQ(w->player().MidiStopRequested, 1);

    // Closing: the device closes and the main window is back. The window and its tick
    // length stay for the next opening.
    w->close();
    EXPECT_FALSE(w->isVisible());
    EXPECT_TRUE(a.p.window().isEnabled());
    EXPECT_FALSE(a.device->isOpen());
    EXPECT_EQ(a.p.window().width(), kScreenWidth);
    a.open();
    EXPECT_EQ(a.window(), w);
    EXPECT_EQ(w->player().MidiTickMs, 15.625);
    EXPECT_FALSE(a.p.window().isEnabled());
    w->close();
}

TEST(MidiWindow, ClickingTheDeviceRowInUseOpensItAgain) {
    MidiApp a;
    a.p.program->perform.PasajListesi.items[0].ticked = true;
    a.open();
    auto* devices = a.find<QListWidget>("List1");
    ASSERT_TRUE(devices);
    auto click = [&](int row) {
        QTest::mouseClick(devices->viewport(), Qt::LeftButton, {},
                          devices->visualItemRect(devices->item(row)).center());
    };
    struct Step {
        int row;
        std::vector<std::string> calls;
    };
    // The instrument shown is the flute; each opening is given it.
    a.find<QListWidget>("lst_sound_list")->setCurrentRow(3);
    ASSERT_EQ(a.device->calls.back(), "C0 49 00");
    const std::vector<std::string> flute = {"B0 00 00", "C0 49 00"};
    auto opened = [&](int row) {
        std::vector<std::string> calls = {"close", "open " + std::to_string(row)};
        calls.insert(calls.end(), flute.begin(), flute.end());
        return calls;
    };
    // The row in use, another row (opened once, not twice), that row again.
    for (const Step& s : std::vector<Step>{{0, opened(0)}, {1, opened(1)}, {1, opened(1)}}) {
        a.device->calls.clear();
        click(s.row);
        EXPECT_EQ(a.device->calls, s.calls) << "row " << s.row;
        EXPECT_EQ(devices->currentRow(), s.row);
        EXPECT_EQ(a.device->openDevice(), s.row);
    }
    // What then plays is the flute the list shows: the last program the device got before
    // the note.
    a.find<QPushButton>("yürüt")->click();
    std::uint32_t program = 0;
    for (std::uint32_t m : a.device->messages) {
        if ((m & 0xF0) == 0xC0) program = m;
        if ((m & 0xF0) == 0x90) break;
    }
    EXPECT_EQ(program, PackShortMsg(0xC0, 73, 0));
    EXPECT_EQ(a.find<QListWidget>("lst_sound_list")->currentItem()->text(), QString::fromUtf8("flüt"));
    EXPECT_TRUE(a.p.shownTexts().empty());
    a.window()->close();
}

// A device lost under a playback, told from the playing thread (here twice, as by the
// synthesizer and a player at once): one message on the UI thread; its return likewise.
TEST(MidiWindow, ALostSoundDeviceIsSaidOnceAndItsReturnOnce) {
    MidiApp a;
    std::optional<LostSoundDeviceNotices> notices;
    notices.emplace(a.p.dialogs);
    std::thread playing([] {
        reportSoundDeviceLost("pulse");
        reportSoundDeviceLost("pulse");
    });
    playing.join();
    EXPECT_TRUE(a.p.shownTexts().empty());  // not from the playing thread
    QCoreApplication::processEvents();
    ASSERT_EQ(a.p.dialogs.shown.size(), 1u);
    EXPECT_EQ(a.p.dialogs.shown[0].text,
              "Ses aygıtı (pulse) yanıt vermiyor; ses, aygıt geri gelene dek duyulmadan sürecek.");
    EXPECT_EQ(a.p.dialogs.shown[0].icon, MsgIcon::Exclamation);
    // Lost again before it came back: nothing new to say.
    reportSoundDeviceLost("pulse");
    QCoreApplication::processEvents();
    EXPECT_EQ(a.p.dialogs.shown.size(), 1u);
    std::thread back([] {
        reportSoundDeviceBack("pulse");
        reportSoundDeviceBack("pulse");
    });
    back.join();
    QCoreApplication::processEvents();
    ASSERT_EQ(a.p.dialogs.shown.size(), 2u);
    EXPECT_EQ(a.p.dialogs.shown[1].text, "Ses aygıtı (pulse) yeniden yanıt veriyor; ses geri geldi.");
    EXPECT_EQ(a.p.dialogs.shown[1].icon, MsgIcon::Information);
    // Once it came back, a later loss is said again.
    reportSoundDeviceLost("pulse");
    QCoreApplication::processEvents();
    EXPECT_EQ(a.p.dialogs.shown.size(), 3u);
    // Without the window's notices, a process still says them, on its error output.
    notices.reset();
    ::testing::internal::CaptureStderr();
    reportSoundDeviceLost("pulse");
    reportSoundDeviceBack("pulse");
    const std::string said = ::testing::internal::GetCapturedStderr();
    QCoreApplication::processEvents();
    EXPECT_EQ(a.p.dialogs.shown.size(), 3u);
    EXPECT_EQ(said,
              "zelmor: the sound device pulse stopped answering; the sound goes on unheard\n"
              "zelmor: the sound device pulse answers again\n");
}

// The program's own box for the device's loss and return, told from the playing thread
// in the middle of a note: it waits for no one, so the playback goes on in time under it
// (a box that waits would hold the notes until it is answered, here after three seconds,
// so the playback would end only after that answer), and it leaves the keyboard where it
// was. Closed unanswered, or hidden, the next loss or return shows it again.
TEST(MidiWindow, TheLostDeviceBoxWaitsForNoOneAndShowsAgainAfterItWent) {
    MidiApp a;
    RealSoundDeviceBoxes boxes(3000);
    a.p.program->perform.PasajListesi.items[0].ticked = true;
    a.open();
    a.duringSleep = [] { std::thread([] { reportSoundDeviceLost("pulse"); }).join(); };
    a.find<QPushButton>("yürüt")->click();
    QCoreApplication::processEvents();
    EXPECT_FALSE(boxes.answered()) << "the playback waited for the box's answer";
    EXPECT_EQ(a.device->calls.back(), "B0 7B 00") << "the play went on to its end";
    const auto notice = &RealSoundDeviceBoxes::notice;
    QMessageBox* box = notice();
    ASSERT_TRUE(box);
    EXPECT_TRUE(box->isVisible());
    EXPECT_FALSE(box->isModal());
    EXPECT_TRUE(box->testAttribute(Qt::WA_ShowWithoutActivating));
    EXPECT_EQ(box->text().toStdString(),
              "Ses aygıtı (pulse) yanıt vermiyor; ses, aygıt geri gelene dek duyulmadan sürecek.");
    EXPECT_EQ(box->windowTitle(), "Zelmor 2018");
    EXPECT_EQ(box->icon(), QMessageBox::Warning);
    // Closed without an answer: the return shows it again.
    box->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    std::thread([] { reportSoundDeviceBack("pulse"); }).join();
    QCoreApplication::processEvents();
    ASSERT_TRUE(box = notice());
    EXPECT_TRUE(box->isVisible());
    EXPECT_EQ(box->text().toStdString(), "Ses aygıtı (pulse) yeniden yanıt veriyor; ses geri geldi.");
    EXPECT_EQ(box->icon(), QMessageBox::Information);
    // Hidden unanswered: the next loss shows it again, in the same one box.
    box->hide();
    std::thread([] { reportSoundDeviceLost("pulse"); }).join();
    QCoreApplication::processEvents();
    EXPECT_EQ(notice(), box);
    EXPECT_TRUE(box->isVisible());
    EXPECT_EQ(box->text().toStdString(),
              "Ses aygıtı (pulse) yanıt vermiyor; ses, aygıt geri gelene dek duyulmadan sürecek.");
    a.window()->close();
}

TEST(MidiWindow, PlayWithNothingTickedSaysSo) {
    MidiApp a;
    a.p.program->perform.PasajListesi.items[0].ticked = true;
    a.open();
    a.p.program->perform.PasajListesi.items[0].ticked = false;
    a.find<QPushButton>("yürüt")->click();
    EXPECT_EQ(a.p.shownTexts(), std::vector<std::string>{"seçilmiş pasaj bulunamadı"});
    a.window()->close();
}

// Re-enabling the main window enables every menu-bar entry; closing the player, idle or
// in the middle of a note, gives each entry the state the performance view gave it.
TEST(MidiWindow, ClosingGivesEveryMenuTheStateOfItsView) {
    for (const bool whilePlaying : {false, true}) {
        SCOPED_TRACE(whilePlaying ? "closed while a note sounds" : "closed idle");
        MidiApp a;
        a.p.window().ekranicraiçin();
        QMenuBar* bar = a.p.window().menuBar();
        std::vector<std::pair<QString, bool>> before;
        for (QAction* act : bar->actions()) before.emplace_back(act->text(), act->isEnabled());
        for (const char* off : {"Mn_göster", "Mn_fontlar", "Mn_Edit"})
            ASSERT_FALSE(a.p.window().menuItem(QString::fromUtf8(off))->isEnabled()) << off;
        a.p.program->perform.PasajListesi.items[0].ticked = true;
        a.open();
        MidiWindow* w = a.window();
        ASSERT_NE(w, nullptr);
        if (whilePlaying) {
            a.duringSleep = [&] {
                a.duringSleep = nullptr;
                w->close();
            };
            a.find<QPushButton>("yürüt")->click();
            EXPECT_FALSE(w->isVisible());
        } else {
            w->close();
        }
        ASSERT_TRUE(a.p.window().isEnabled());
        std::vector<std::pair<QString, bool>> after;
        for (QAction* act : bar->actions()) after.emplace_back(act->text(), act->isEnabled());
        EXPECT_EQ(after, before);
    }
}

// The page images and the MP3 file of a piece in a folder of its own land beside the
// piece after the player has been opened (which moves the working folder).
TEST(MidiWindow, ExportsAfterThePlayerLandInThePiecesFolder) {
    MidiApp a("eserler/deneme.EVD", [](StartedProgram& p) { p.realCodecs = true; });
    a.p.window().ekranicraiçin();
    a.p.program->perform.PasajListesi.items[0].ticked = true;
    a.open();
    ASSERT_NE(a.window(), nullptr);
    a.window()->close();
    a.p.window().Mn_düzen_Click();
    a.p.find<QPushButton>("but_JPG")->click();
    a.p.find<QPushButton>("but_PDF")->click();
    a.p.window().ekranicraiçin();
    writeFile(a.p.path("deneme.dat"),
              monoWav(44100, [](std::uint32_t i) { return 8000 * std::sin(2 * M_PI * 440 * i / 44100.0); }));
    a.p.find<QPushButton>("But_Diske_MP3")->click();
    for (const char* file : {"deneme_1.jpg", "deneme_1.bmp", "deneme.mp3"}) {
        EXPECT_TRUE(fileExists(a.p.path(std::string("eserler/") + file))) << file;
        EXPECT_FALSE(fileExists(a.p.path(file))) << file;
    }
}

// The device list names the built-in synthesizer in Turkish, and every name fits the
// list's width; the window and its list keep their size.
TEST(MidiWindow, TheDeviceNamesFitTheirList) {
    MidiApp a;
    a.p.program->perform.PasajListesi.items[0].ticked = true;
    a.open();
    ASSERT_NE(a.window(), nullptr);
    auto* devices = a.find<QListWidget>("List1");
    EXPECT_EQ(devices->geometry(), QRect(8, 160, 125, 41));
    devices->clear();
    auto system = createSystemMidiOutput();
    std::string builtIn;
    if (system->deviceName(0, builtIn) != kMidiOk) GTEST_SKIP() << "no General MIDI soundfont installed";
    devices->addItem(QString::fromStdString(builtIn));
    devices->addItem("Port");
    const QFontMetrics fm(devices->font());
    for (int i = 0; i < devices->count(); ++i) {
        const QString text = devices->item(i)->text();
        SCOPED_TRACE(text.toStdString());
        EXPECT_LE(fm.horizontalAdvance(text), devices->viewport()->width() - 6);
        EXPECT_EQ(devices->visualItemRect(devices->item(i)).left(), 0);
    }
    EXPECT_EQ(QString::fromStdString(builtIn), QString::fromUtf8("Yerleşik sentezleyici"));
    a.window()->close();
}

}  // namespace
}  // namespace zelmor::testing
