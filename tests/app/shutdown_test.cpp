// Closing the program: the one question, saving, and the clean-up.

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "app/edit_tools.h"
#include "app/edit_view.h"
#include "app/konfig.h"
#include "model/piece_file.h"
#include "tests/app/app_fixture.h"
#include "tests/app/quit_probe_run.h"
#include "tests/support/fixed_lock_keys.h"

namespace zelmor::testing {
namespace {

constexpr const char* kSaveQuestion =
    "Yazmakta olduğunuz eserde yaptığınız son değişiklikleri kaydetmek istermisiniz ?";
constexpr const char* kCloseQuestion = "Bu proğramı kapatmak istiyormusunuz ?";

TEST(ShutDown, WithoutAPieceAsksWhetherToClose) {
    StartedProgram p;
    ASSERT_TRUE(p.start());
    p.dialogs.answers.push_back(MsgAnswer::No);
    p.window().menuItem(QString::fromUtf8("Mn_çıkış"))->trigger();
    ASSERT_EQ(p.dialogs.shown.size(), 1u);
    EXPECT_EQ(p.dialogs.shown[0].text, kCloseQuestion);
    EXPECT_EQ(p.dialogs.shown[0].buttons, MsgButtons::YesNo);
    EXPECT_EQ(p.dialogs.shown[0].icon, MsgIcon::Question);
    EXPECT_TRUE(p.window().isVisible());
    EXPECT_FALSE(p.window().unloaded());

    writeFile(p.path("AkortluData.dat"), {1, 2, 3});
    p.dialogs.answers.push_back(MsgAnswer::Yes);
    p.window().menuItem(QString::fromUtf8("Mn_çıkış"))->trigger();
    EXPECT_TRUE(p.window().unloaded());
    EXPECT_FALSE(p.window().isVisible());
    EXPECT_FALSE(p.splash->isVisible());
    // The working files are gone.
    EXPECT_FALSE(fileExists(p.path("temp.001")));
    EXPECT_FALSE(fileExists(p.path("AkortluData.dat")));
}

TEST(ShutDown, TheCloseBoxAsksTheSameQuestion) {
    StartedProgram p;
    ASSERT_TRUE(p.start());
    p.dialogs.answers.push_back(MsgAnswer::No);
    EXPECT_FALSE(p.window().close());
    EXPECT_TRUE(p.window().isVisible());
    p.dialogs.answers.push_back(MsgAnswer::Yes);
    EXPECT_TRUE(p.window().close());
    EXPECT_TRUE(p.window().unloaded());
}

struct SaveAnswerCase {
    MsgAnswer answer;
    bool closes;
    bool saved;
};

TEST(ShutDown, SaveQuestionWithAPiece) {
    const SaveAnswerCase cases[] = {
        {MsgAnswer::Cancel, false, false}, {MsgAnswer::No, true, false}, {MsgAnswer::Yes, true, true}};
    for (const SaveAnswerCase& c : cases) {
        StartedProgram p;
        ASSERT_TRUE(p.start());
        p.newPiece();
        ASSERT_FALSE(fileExists(p.path("deneme.EVD")));
        p.dialogs.shown.clear();
        p.dialogs.answers.push_back(c.answer);
        EXPECT_EQ(p.window().closeWithReason(CloseReason::CloseBox), c.closes);
        ASSERT_EQ(p.dialogs.shown.size(), 1u);
        EXPECT_EQ(p.dialogs.shown[0].text, kSaveQuestion);
        EXPECT_EQ(p.dialogs.shown[0].buttons, MsgButtons::YesNoCancel);
        EXPECT_EQ(p.dialogs.shown[0].icon, MsgIcon::Question);
        EXPECT_EQ(p.window().unloaded(), c.closes);
        EXPECT_EQ(fileExists(p.path("deneme.EVD")), c.saved);
        EXPECT_EQ(fileExists(p.path("temp.001")), !c.closes);
    }
}

TEST(ShutDown, YesKeepsTheEditsOfTheCurrentLineThatWereNeverStored) {
    StartedProgram p;
    ASSERT_TRUE(p.start());
    p.newPiece();
    Score& sc = p.program->score;
    p.window().Mn_SatırEdit_Click();
    p.window().session().lineEditor().change([&] { sc.CurrentLine.StartX = 123; });
    p.dialogs.answers.push_back(MsgAnswer::Yes);
    ASSERT_TRUE(p.window().closeWithReason(CloseReason::Program));
    const auto bytes = readFile(p.path("deneme.EVD"));
    LoadedPiece loaded;
    ASSERT_TRUE(parsePieceBytes(bytes, loaded).ok());
    EXPECT_EQ(loaded.Lines.at(1).StartX, 123);
}

// The save question comes when the piece differs from its file. After a new piece's line
// was edited and stored with "Kaydet", the cross, a page scrolled, "JPG" and "Mezür kontrol"
// the file holds the piece: "Çıkış" ends the program without the question and the file stays
// as it is. A change made after the store still brings the question.
TEST(ShutDown, TheSaveQuestionComesOnlyWhenThePieceDiffersFromItsFile) {
    struct Case {
        const char* what;
        std::function<void(StartedProgram&)> after;  // after the walk above
        bool asks;
    };
    auto typeOnTheCanvas = [](StartedProgram& p) {
        QWidget* canvas = p.find<QWidget>("Picture1");
        canvas->setFocus();
        QTest::keyClick(canvas, Qt::Key_Space);
        QTest::keyClick(canvas, Qt::Key_5, Qt::KeypadModifier);
    };
    const Case cases[] = {
        {"nothing", [](StartedProgram&) {}, false},
        {"a line edited and not stored",
         [&](StartedProgram& p) {
             p.window().Mn_SatırEdit_Click();
             typeOnTheCanvas(p);
         },
         true},
        {"a title",
         [](StartedProgram& p) {
             QTest::mouseDClick(
                 p.find<QWidget>("sayfa")->findChild<QWidget*>(QString::fromUtf8("BaşlıkEtiketi1(1)")),
                 Qt::LeftButton);
             QWidget* titles = p.window().editTools().baslik();
             titles->findChild<QLineEdit*>("Text1(1)")->setText("Peşrev");
             QTest::mouseClick(titles->findChild<QPushButton*>(QString::fromUtf8("başlık_tamam_butonu")),
                               Qt::LeftButton);
         },
         true},
        {"a preference",
         [](StartedProgram& p) {
             p.window().menuItem(QString::fromUtf8("Mn_tercihler"))->trigger();
             QTest::mouseClick(p.window().konfig()->findChild<QCheckBox*>("Check5"), Qt::LeftButton);
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StartedProgram p;
        ASSERT_TRUE(p.start());
        p.newPiece();
        ARAYUZ& w = p.window();
        w.editView().setLockKeys(std::make_unique<FixedLockKeys>());
        w.Mn_SatırEdit_Click();
        typeOnTheCanvas(p);
        p.find<QPushButton>("Command2")->click();  // "Kaydet"
        ASSERT_GT(p.program->score.line(1).Count, 0);
        w.Image2_Click();
        p.find<QScrollBar>("SayfaSürgüsü")->setValue(100);
        p.find<QPushButton>("but_JPG")->click();
        w.menuItem(QString::fromUtf8("Mn_mezür"))->trigger();
        c.after(p);
        const auto file = readFile(p.path("deneme.EVD"));
        ASSERT_FALSE(file.empty());
        p.dialogs.shown.clear();
        p.dialogs.answers = {MsgAnswer::No};
        w.menuItem(QString::fromUtf8("Mn_çıkış"))->trigger();
        EXPECT_TRUE(w.unloaded());
        bool asked = false;
        for (const auto& shown : p.dialogs.shown) asked |= shown.text == kSaveQuestion;
        EXPECT_EQ(asked, c.asks);
        EXPECT_EQ(readFile(p.path("deneme.EVD")), file);
    }
}

// "Farklı kaydet" writes a copy and leaves the piece on its own file: the change it carries
// is still not in that file, so "Çıkış" asks, and "Evet" writes it there. A new piece that was
// never written stays unsaved after a copy too.
TEST(ShutDown, ACopyUnderAnotherNameIsNoSaveOfThePiece) {
    struct Case {
        const char* what;
        bool written;  // the piece's own file was written before the change
        std::function<void(StartedProgram&)> first;
    };
    const Case cases[] = {
        {"a title dragged on a stored piece", true, [](StartedProgram&) {}},
        {"a line stored, then a title dragged", true,
         [](StartedProgram& p) {
             p.window().Mn_SatırEdit_Click();
             QWidget* canvas = p.find<QWidget>("Picture1");
             canvas->setFocus();
             QTest::keyClick(canvas, Qt::Key_5, Qt::KeypadModifier);
             p.find<QPushButton>("Command2")->click();  // "Kaydet"
             p.window().Image2_Click();
         }},
        {"a new piece never written, its title dragged", false, [](StartedProgram&) {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StartedProgram p;
        ASSERT_TRUE(p.start());
        p.newPiece("A.EVD");
        ARAYUZ& w = p.window();
        w.editView().setLockKeys(std::make_unique<FixedLockKeys>());
        if (c.written) p.fillPiece(3);
        c.first(p);
        const auto before = readFile(p.path("A.EVD"));
        auto* title = p.find<QWidget>("sayfa")->findChild<QLabel*>(QString::fromUtf8("BaşlıkEtiketi1(1)"));
        ASSERT_TRUE(title);
        w.session().toggleHandles();
        dragBy(title, QPoint(0, 14));
        p.dialogs.files.push_back(p.path("B.EVD"));
        w.menuItem(QString::fromUtf8("Mn_farklı"))->trigger();
        ASSERT_TRUE(fileExists(p.path("B.EVD")));
        EXPECT_EQ(readFile(p.path("A.EVD")), before) << "the copy wrote the piece's own file";
        EXPECT_EQ(p.program->score.PieceFilePath, p.path("A.EVD"));

        p.dialogs.shown.clear();
        p.dialogs.answers = {MsgAnswer::Yes};
        w.menuItem(QString::fromUtf8("Mn_çıkış"))->trigger();
        EXPECT_TRUE(w.unloaded());
        ASSERT_FALSE(p.dialogs.shown.empty());
        EXPECT_EQ(p.dialogs.shown[0].text, kSaveQuestion);
        EXPECT_EQ(readFile(p.path("A.EVD")), readFile(p.path("B.EVD")))
            << "Evet writes the piece's own file as the copy holds it";
    }
}

TEST(ShutDown, NoQuestionWhenTheSystemEndsTheProgramOrAfterARefusal) {
    for (CloseReason reason : {CloseReason::SessionEnd, CloseReason::TaskManager}) {
        StartedProgram p;
        ASSERT_TRUE(p.start());
        p.newPiece();
        p.dialogs.shown.clear();
        EXPECT_TRUE(p.window().closeWithReason(reason));
        EXPECT_TRUE(p.dialogs.shown.empty());
        EXPECT_FALSE(fileExists(p.path("deneme.EVD")));
        EXPECT_FALSE(fileExists(p.path("temp.001")));
    }
    StartedProgram p;
    ASSERT_TRUE(p.start());
    p.newPiece();
    p.dialogs.shown.clear();
    p.program->score.NoPromptOnClose = true;
    EXPECT_TRUE(p.window().closeWithReason(CloseReason::CloseBox));
    EXPECT_TRUE(p.dialogs.shown.empty());
}

TEST(ShutDown, AFailedSaveKeepsTheProgramOpen) {
    StartedProgram p;
    ASSERT_TRUE(p.start());
    p.newPiece();
    // The piece's file cannot be written: a folder stands in its place.
    std::filesystem::create_directory(p.path("deneme.EVD"));
    p.dialogs.shown.clear();
    p.dialogs.answers.push_back(MsgAnswer::Yes);
    EXPECT_FALSE(p.window().closeWithReason(CloseReason::CloseBox));
    EXPECT_FALSE(p.window().unloaded());
    ASSERT_EQ(p.dialogs.shown.size(), 2u)
        << p.dialogs.shown.back().text;  // the question and the save's message
    EXPECT_EQ(p.dialogs.shown[0].text, kSaveQuestion);
}

// The processor time a process has used so far, in clock ticks.
long long cpuTicks(qint64 pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(in, line);
    // The fields after the command name (which may hold blanks) up to utime and stime.
    std::istringstream rest(line.substr(line.rfind(')') + 2));
    std::string field;
    long long utime = 0, stime = 0;
    for (int i = 3; i <= 15 && rest >> field; ++i) {
        if (i == 14) utime = std::stoll(field);
        if (i == 15) stime = std::stoll(field);
    }
    return utime + stime;
}

// Waits until the program has made its working file and then used no processor time for
// half a second: it sits in its window's event loop, or in a dialog's.
bool settled(const QProcess& program, const std::string& folder) {
    QElapsedTimer clock;
    clock.start();
    long long last = -1;
    while (clock.elapsed() < 120000 && program.state() == QProcess::Running) {
        QThread::msleep(500);
        if (!std::filesystem::exists(folder + "/temp.001")) continue;
        const long long now = cpuTicks(program.processId());
        if (now == last) return true;
        last = now;
    }
    return false;
}

// The program ends within a second of the signal on a quiet machine, which it prints; a
// busy one may hold it longer, so the test fails only a program that does not end.
TEST(ShutDown, ATerminationSignalEndsTheRealProgramWhateverIsOpen) {
    struct Case {
        const char* name;
        std::function<void(const std::string&)> prepare;
    };
    const Case cases[] = {
        {"the main window alone", [](const std::string&) {}},
        // A genus table too long to be one: the start-up says so in a message box and
        // goes on once it is answered, so the box is open when the signal comes.
        {"a message box over it",
         [](const std::string& folder) { std::ofstream(folder + "/Cinsler.dat") << std::string(1801, 'x'); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const std::string folder = dir.path().toStdString();
        std::filesystem::copy_file(std::filesystem::path(ZELMOR_SOURCE_DIR) / "data" / "BigRedara.dat",
                                   folder + "/BigRedara.dat");
        c.prepare(folder);
        QProcess program;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("ZELMOR_HOME", dir.path());
        env.insert("ZELMOR_AUDIO", "silent");
        program.setProcessEnvironment(env);
        program.start(ZELMOR_PROGRAM, {});
        ASSERT_TRUE(program.waitForStarted(10000));
        ASSERT_TRUE(settled(program, folder)) << program.readAllStandardError().toStdString();

        QElapsedTimer clock;
        clock.start();
        ASSERT_EQ(::kill(static_cast<pid_t>(program.processId()), SIGTERM), 0);
        const bool ended = program.waitForFinished(30000);
        const qint64 took = clock.elapsed();
        if (!ended) {
            program.kill();
            program.waitForFinished(10000);
        }
        ASSERT_TRUE(ended) << "still running 30 s after the signal";
        std::printf("The program ended %lld ms after the signal, %s.\n", static_cast<long long>(took),
                    c.name);
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.exitCode(), 0);
        // The close's clean-up ran.
        EXPECT_FALSE(std::filesystem::exists(folder + "/temp.001"));
    }
}

// Dosya → Çıkış → Evet with the sound device's "ses geri geldi" notice standing unanswered:
// the program ends (within a second on a quiet machine, which it prints; the test fails
// only one that does not end), and its instance lock is held until it has ended, so a copy
// started meanwhile does not run beside it.
TEST(ShutDown, QuittingEndsTheProgramWhateverBoxIsOpen) {
    QProcessEnvironment env;
    env.insert("ZELMOR_AUDIO", "silent");
    const QuitRun run = runQuitProbe(ZELMOR_QUIT_PROBE, "told", {}, env);
    ASSERT_TRUE(run.quitChosen) << run.errors;
    EXPECT_EQ(run.notice, "Ses aygıtı (default) yeniden yanıt veriyor; ses geri geldi.");
    EXPECT_FALSE(run.lockFreeWhileRunning) << "the instance lock let go before the program ended";
    ASSERT_TRUE(run.ended) << "still running ten seconds after the quit";
    std::printf("The program ended %.0f ms after Evet, a notice open.\n", run.endedAfterMs);
    EXPECT_EQ(run.exitCode, 0);
}

// In the process: the unload closes the notice with every other window, and keeps the lock.
TEST(ShutDown, TheUnloadClosesEveryBoxAndKeepsTheLock) {
    StartedProgram p;
    ASSERT_TRUE(p.start());
    RealSoundDeviceBoxes boxes(60000);
    reportSoundDeviceLost("default");
    reportSoundDeviceBack("default");
    QCoreApplication::processEvents();
    QMessageBox* notice = RealSoundDeviceBoxes::notice();
    ASSERT_TRUE(notice);
    ASSERT_TRUE(notice->isVisible());
    p.dialogs.answers.push_back(MsgAnswer::Yes);
    p.window().menuItem(QString::fromUtf8("Mn_çıkış"))->trigger();
    ASSERT_TRUE(p.window().unloaded());
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_FALSE(w->isVisible()) << w->metaObject()->className() << " " << w->objectName().toStdString();
    EXPECT_TRUE(p.program->instanceLock.held());
    EXPECT_FALSE(lockFree(p.folder()));
}

}  // namespace
}  // namespace zelmor::testing
