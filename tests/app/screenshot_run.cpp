/*
 * Provides the screenshot tools' shared start and their scripted dialogs: ShootingDialogs answers
 * messages and file choices without a box, while ScreenshotRun builds the application, then, in
 * start(), the program and its splash window. start() must run before program(), splash() or
 * window() are used.
 */
#include "tests/app/screenshot_run.h"

#include <QScreen>
#include <cstdio>

namespace zelmor::testing {

MsgAnswer ShootingDialogs::message(const std::string& text, MsgButtons buttons, MsgIcon icon,
                                   const std::string& title) {
    // In this mode the real box asks and nothing is recorded in messages.
    if (realWithoutPiece && piecePath.empty()) return QtDialogs::message(text, buttons, icon, title);
    if (echo) std::fprintf(stderr, "message: %s\n", text.c_str());
    messages.push_back(text);
    // With otherAnswer at its default, a Yes/No question gets No.
    return buttons == MsgButtons::OkCancel ? MsgAnswer::Ok : otherAnswer;
}

std::optional<std::string> ShootingDialogs::openFile(const FileDialogRequest& request) {
    if (realWithoutPiece && piecePath.empty()) return QtDialogs::openFile(request);
    return piecePath;
}

ScreenshotRun::ScreenshotRun(int& argc, char** argv)
    : app_(argc, argv), out_(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString(".")) {
    substituteWindowsFonts();
}

bool ScreenshotRun::start() {
    program_ = std::make_unique<Program>(locateProgramFolder(), dialogs, services_);
    splash_ = std::make_unique<FrmSplash>(*program_);
    // window() relies on the splash having made its main window, so only call it after this
    // returned true.
    return splash_->Form_Load();
}

std::string ScreenshotRun::pieceFile(const char* name) const {
    return pieceDir_.filePath(QString::fromUtf8(name)).toStdString();
}

void ScreenshotRun::shoot(const char* name) const {
    QGuiApplication::primaryScreen()->grabWindow(0).save(out_ + "/" + name);
}

void ScreenshotRun::closeProgram() {
    // Set before closing so the close asks nothing about the piece.
    program_->score.NoPromptOnClose = true;
    window().closeWithReason(CloseReason::Program);
}

}  // namespace zelmor::testing
