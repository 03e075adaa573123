#pragma once

// The start every screenshot tool shares: the application with the program's fonts, the
// output folder from the command line, dialogs that answer without a box, and the program
// started through its splash window. Not a test: the tools run under an X server.

#include <QApplication>
#include <QString>
#include <QTemporaryDir>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/main_window.h"
#include "app/program.h"
#include "app/splash.h"
#include "platform/qt_dialogs.h"

namespace zelmor::testing {

// The real dialogs, except that the File menu's open gets `piecePath` and questions are
// answered at once: OK where OK/Cancel is asked, `otherAnswer` to any other question.
class ShootingDialogs : public QtDialogs {
  public:
    std::string piecePath;
    MsgAnswer otherAnswer = MsgAnswer::No;
    // While `piecePath` is empty, the real boxes ask and the real file dialog opens.
    bool realWithoutPiece = false;
    // Each answered message is printed to stderr.
    bool echo = false;
    std::vector<std::string> messages;  // every message answered, in order

    MsgAnswer message(const std::string& text, MsgButtons buttons, MsgIcon icon,
                      const std::string& title) override;
    std::optional<std::string> openFile(const FileDialogRequest& request) override;
};

class ScreenshotRun {
    QApplication app_;  // first made, last gone

  public:
    // The application, the program's fonts and OUTDIR (argv[1], else the current folder).
    ScreenshotRun(int& argc, char** argv);

    // Makes the program and loads it through the splash window, which stays open; false
    // when the program cannot start.
    bool start();

    const QString& out() const { return out_; }
    Program& program() { return *program_; }
    FrmSplash& splash() { return *splash_; }
    ARAYUZ& window() { return *splash_->mainWindow(); }
    // A file of the run's own temporary folder, for the piece the tool makes.
    std::string pieceFile(const char* name) const;

    // The whole screen saved as OUTDIR/name.
    void shoot(const char* name) const;
    // Closes the main window without asking about the piece.
    void closeProgram();

    ShootingDialogs dialogs;

  private:
    QString out_;
    QTemporaryDir pieceDir_;
    SystemPlatformServices services_;
    std::unique_ptr<Program> program_;
    std::unique_ptr<FrmSplash> splash_;
};

}  // namespace zelmor::testing
