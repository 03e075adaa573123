// Closing the main window: the one question, then the clean-up of files, sound and
// windows.

#include <sys/socket.h>
#include <unistd.h>

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QFile>
#include <QPointer>
#include <QSocketNotifier>
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <vector>

#include "app/konfig.h"
#include "app/main_window.h"
#include "app/midi_window.h"
#include "app/program.h"
#include "app/sound_view.h"

namespace zelmor {
namespace {
int terminationPipe[2] = {-1, -1};

void onTerminationSignal(int) {
    const char c = 1;
    [[maybe_unused]] auto n = ::write(terminationPipe[1], &c, 1);
}
}  // namespace

void ARAYUZ::watchTerminationSignals() {
    // Ending the program from outside (kill, a logout) closes it without a question, as
    // the task manager does; the clean-up still runs.
    if (terminationPipe[0] < 0 && ::socketpair(AF_UNIX, SOCK_STREAM, 0, terminationPipe) != 0) return;
    termNotifier_ = new QSocketNotifier(terminationPipe[0], QSocketNotifier::Read, this);
    connect(termNotifier_, &QSocketNotifier::activated, this, [this] {
        char c;
        [[maybe_unused]] auto n = ::read(terminationPipe[0], &c, 1);
        closeWithReason(CloseReason::TaskManager);
        // The signal may come inside a dialog's own event loop ("Aç", a message box),
        // which would go on after the window closed, and the code that opened the dialog
        // with it; nor does the program end by itself while no window of it is shown.
        // After the clean-up nothing is left to do: the process ends here, whatever is open.
        std::fflush(nullptr);
        ::_exit(0);
    });
    struct sigaction sa {};
    sa.sa_handler = onTerminationSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &sa, nullptr);
    ::sigaction(SIGHUP, &sa, nullptr);
    connect(qApp, &QGuiApplication::commitDataRequest, this,
            [this](QSessionManager&) { closeWithReason(CloseReason::SessionEnd); });
}

bool ARAYUZ::closeWithReason(CloseReason reason) {
    if (unloaded_) return true;
    if (!Form_QueryUnload(reason)) return false;
    Form_Unload();
    return true;
}

void ARAYUZ::closeEvent(QCloseEvent* e) {
    // The close box, or a close the window system asks for.
    if (unloaded_ || closing_) {
        e->accept();
        return;
    }
    if (!Form_QueryUnload(CloseReason::CloseBox)) {
        e->ignore();
        return;
    }
    Form_Unload();
    e->accept();
}

bool ARAYUZ::Form_QueryUnload(CloseReason reason) {
    if (reason == CloseReason::SessionEnd || reason == CloseReason::TaskManager ||
        program_.score.NoPromptOnClose)
        return true;
    if (lineChooserMaximum() >= 1) {
        // Yes would write what the file already holds: there is nothing to lose. Edits of the
        // line shown that were never stored go into the file with a save.
        if (!session_->pieceChanged()) return true;
        const MsgAnswer a = program_.dialogs.message(
            "Yazmakta olduğunuz eserde yaptığınız son değişiklikleri kaydetmek istermisiniz ?",
            MsgButtons::YesNoCancel, MsgIcon::Question, kAppTitle);
        if (a == MsgAnswer::Cancel) return false;
        if (a == MsgAnswer::Yes) {
            // The edits of the current line that were never stored go into the piece too.
            // A save that failed keeps the window open: the message has said why, and
            // closing now would lose the work.
            if (!session_->saveFile()) return false;
        }
        return true;
    }
    return program_.dialogs.message("Bu proğramı kapatmak istiyormusunuz ?", MsgButtons::YesNo,
                                    MsgIcon::Question, kAppTitle) == MsgAnswer::Yes;
}

void ARAYUZ::Form_Unload() {
    if (unloaded_) return;
    unloaded_ = true;
    // Nothing plays or blinks while the rest goes.
    program_.services.stopAndClosePlayer("pivo");
    endOfPlayback_.stop();
    Timer2_.stop();
    ikazSaati_.stop();
    // The undo file belongs to this run only.
    program_.undo.closeAndRemove();
    // The tuned note bank is a cache of this run; the sound view lets go of it before it is deleted.
    const QString noteBank = QString::fromStdString(program_.pathOf("AkortluData.dat"));
    if (sound_) sound_->closeNoteBank();
    if (QFile::exists(noteBank)) {
        QCoreApplication::processEvents();
        QFile::remove(noteBank);
    }
    // Every other window of the program closes with this one.
    if (splash_) splash_->close();
    if (konfig_) konfig_->close();
    if (form3x_) form3x_->close();
    if (analiz_) analiz_->close();
    if (formCins_) formCins_->close();
    if (MidiWindow* midi = midiWindow(*this)) midi->close();
    // And whatever box is still open (a notice nobody answered): the program ends with its
    // last window, and a box left open would keep it running unseen.
    std::vector<QPointer<QDialog>> boxes;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QDialog*>(w); box && box->isVisible()) boxes.emplace_back(box);
    for (const QPointer<QDialog>& box : boxes) {
        if (box) box->close();
        if (box && box->isVisible()) box->hide();
    }
    // The large pictures are let go now rather than when the window is destroyed.
    for (PictureBox* p : {controls_.önizleme, controls_.sayfa, controls_.Picture1}) p->setImage(nullptr);
    controls_.önizleme->setDrawing({});
    canvases().önizleme = Canvas(1, 1);
    canvases().baskı_penceresi = Canvas(1, 1);
    // The instance lock stays until the process ends (the kernel lets it go then): a second
    // copy started now would run beside this one while it is still ending.
    closing_ = true;
    if (isVisible()) close();
    closing_ = false;
}

}  // namespace zelmor
