#pragma once

// A program started as a user would start it, in a fresh program folder, with scripted
// dialogs and recorded sounds.

#include <gtest/gtest.h>

#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "app/main_window.h"
#include "app/program.h"
#include "app/splash.h"
#include "model/piece_file.h"
#include "platform/dialogs.h"
#include "platform/qt_dialogs.h"
#include "tests/support/scripted_dialogs.h"

class QListWidget;

namespace zelmor::testing {

extern int kScreenWidth;
extern int kScreenHeight;

// BigRedara.dat bytes made without our reader: byte k is (7k + 3) mod 256.
std::vector<std::uint8_t> patternedGlyphFile(std::size_t size = 2988);
void writeFile(const std::string& path, const std::vector<std::uint8_t>& bytes);
std::vector<std::uint8_t> readFile(const std::string& path);
bool fileExists(const std::string& path);
// The piece as its file holds it now; a test fails where the file cannot be read.
LoadedPiece storedPiece(const std::string& path);
// The child of `parent` named `name`; a test fails where there is none.
template <class T>
T* childNamed(QWidget* parent, const char* name) {
    T* c = parent->findChild<T*>(QString::fromUtf8(name));
    EXPECT_TRUE(c) << name;
    return c;
}

struct Beep {
    double f1, f2;
    int frames;
    bool labelVisible;  // the warning label at the moment the tone played
};

// The machine it runs on is scripted (PlatformServices): the codec layer enumerates as
// `codecOk` says, or for real with `realCodecs`; the two-tone beeps are recorded in `beeps`;
// the players play on a silent sound output unless `useSystemSound` is called before the start.
class StartedProgram : public PlatformServices {
  public:
    // Prepares the folder (with a patterned BigRedara.dat) and runs `prepare` before the
    // start, so a test can change the folder or the machine.
    explicit StartedProgram(const std::function<void(StartedProgram&)>& prepare = {});
    ~StartedProgram();

    // Runs the splash window's load step; true when the program started.
    bool start();

    std::string folder() const { return dir.path().toStdString(); }
    std::string path(const std::string& name) const { return folder() + "/" + name; }
    ARAYUZ& window() { return *splash->mainWindow(); }
    template <class T>
    T* find(const char* name) {
        return window().findChild<T*>(QString::fromUtf8(name));
    }
    std::vector<std::string> shownTexts() const;
    // Creates a new piece through the File menu's open command.
    void newPiece(const std::string& fileName = "deneme.EVD");
    // Fills lines 1..count of the open piece with laid-out lines of notation of varying
    // length, gives it titles and two lyric blocks (pages 1 and 2) and saves it.
    void fillPiece(int count);

    // The players play on the machine's own sound output from now on, as the program's do.
    void useSystemSound() { output_ = createSystemAudioOutput(); }

    bool enumAcmDrivers(AcmDriverTree& tree) override;
    void playTwoToneBeep(double f1, double f2, int frames) override;
    void stopAndClosePlayer(const std::string& alias) override { output_->stopAndClose(alias); }
    AudioOutput& audioOutput() override { return *output_; }

    QTemporaryDir dir;
    ScriptedDialogs dialogs;
    std::vector<Beep> beeps;
    bool codecOk = true;
    bool realCodecs = false;
    std::unique_ptr<Program> program;
    std::unique_ptr<FrmSplash> splash;
    bool started = false;

  private:
    std::unique_ptr<AudioOutput> output_ = createSilentAudioOutput();
};

// The lost and back sound-device messages told in the program's own boxes, as the program
// does, for as long as this lives. A box still waiting for an answer after `answerAfterMs`
// is answered, so a box that held a playback ends a test instead of hanging it.
class RealSoundDeviceBoxes {
  public:
    explicit RealSoundDeviceBoxes(int answerAfterMs);
    // The box that tells them, while it exists.
    static QMessageBox* notice();
    // Whether a box waited for an answer until it was given one.
    bool answered() const { return answered_; }

  private:
    QtDialogs dialogs_;
    LostSoundDeviceNotices notices_{dialogs_};
    QTimer answerer_;
    bool answered_ = false;
};

// Lines 1..count of notation, titles and lyric blocks for the open piece (not saved).
void fillPiece(ARAYUZ& window, Score& score, int count);

// `line` laid out for `spacing` and drawn on an edit canvas by a renderer of its own, as the
// edit view draws a line.
QImage drawnAlone(Score& score, const GlyphTable& glyphs, LineRecord line, int spacing);
// A drag by QTest: a press at the widget's middle, a move by `d`, the release there.
void dragBy(QWidget* widget, QPoint d);

// Where a passage lies, read from the piece file's bytes apart from our reader: passage
// p's record starts at byte 20 + 64 (p - 1); its start and end line and element are
// bytes 20..23 of it.
struct StoredPassage {
    int startLine, startElement, endLine, endElement;
    bool operator==(const StoredPassage&) const = default;
};
std::ostream& operator<<(std::ostream& o, const StoredPassage& s);
StoredPassage storedPassage(const std::vector<std::uint8_t>& file, int p);
// The same from the passage table in memory.
StoredPassage tablePassage(const Score& score, int p);

// `count` eighth notes on staff positions firstKind, firstKind + 1, ...: each its own, so
// a position names a note.
void writeNotes(LineRecord& line, int count, int firstKind);

// Every item of a shown list reads whole in the list's face: its text (blanks at its end
// aside) within the list's width, and no horizontal bar.
void expectEveryItemShowsWhole(const QListWidget& list);

}  // namespace zelmor::testing
