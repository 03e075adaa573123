/*
 * Test helpers that start the program in a temporary folder with scripted dialogs and a scripted
 * machine, build and read back pieces, and check drawn widgets. StartedProgram writes a patterned
 * glyph file into its folder and lets a test change things; start then builds the Program and its
 * splash window, whose load step decides whether the program started. The destructor closes the
 * main window without a prompt before freeing the splash and then the program. Byte-level helpers
 * read passage positions straight from a saved file, so they can be compared with the passage
 * table in memory.
 */
#include "tests/app/app_fixture.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyle>
#include <QTest>
#include <fstream>
#include <iterator>

#include "data/resources.h"
#include "draw/drawing_context.h"
#include "model/new_piece.h"
#include "render/line_renderer.h"
#include "tests/support/sample_line.h"
#include "tests/support/silent_drawing_host.h"

namespace zelmor::testing {

// These stay zero until the test main sets them to the offscreen screen's size, before any test
// runs.
int kScreenWidth = 0;
int kScreenHeight = 0;

std::vector<std::uint8_t> patternedGlyphFile(std::size_t size) {
    std::vector<std::uint8_t> bytes(size);
    // For example, byte 0 is 3, byte 1 is 10 and byte 36 is 255, and byte 37 wraps round to 6.
    for (std::size_t k = 0; k < size; ++k) bytes[k] = static_cast<std::uint8_t>((7 * k + 3) & 0xFF);
    return bytes;
}

void writeFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    // trunc replaces any file already at the path.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::vector<std::uint8_t> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened reads as an empty vector.
    return std::vector<std::uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

bool fileExists(const std::string& path) { return std::ifstream(path).good(); }

LoadedPiece storedPiece(const std::string& path) {
    LoadedPiece piece;
    // EXPECT rather than ASSERT, so the test goes on with whatever the parse left in the piece;
    // the path is named on failure.
    EXPECT_TRUE(parsePieceBytes(readFile(path), piece).ok()) << path;
    return piece;
}

StartedProgram::StartedProgram(const std::function<void(StartedProgram&)>& prepare) {
    // This is written before prepare runs, so prepare can overwrite or remove it.
    writeFile(path("BigRedara.dat"), patternedGlyphFile());
    if (prepare) prepare(*this);
}

bool StartedProgram::enumAcmDrivers(AcmDriverTree& tree) {
    // With realCodecs, the platform's enumeration fills tree; otherwise tree is left untouched and
    // codecOk is the answer.
    return realCodecs ? EnumAcmDrivers(tree) : codecOk;
}

void StartedProgram::playTwoToneBeep(double f1, double f2, int frames) {
    bool visible = false;
    // With no main window or no Label7, the beep is recorded as played while the label was hidden.
    if (splash && splash->mainWindow())
        if (auto* l = splash->mainWindow()->findChild<QLabel*>("Label7")) visible = !l->isHidden();
    beeps.push_back({f1, f2, frames, visible});
}

StartedProgram::~StartedProgram() {
    if (splash && splash->mainWindow()) {
        // Set before the close, so that closing does not ask about unsaved changes.
        program->score.NoPromptOnClose = true;
        splash->mainWindow()->closeWithReason(CloseReason::Program);
    }
    // The splash is freed before the program, the reverse of the order in which start builds them.
    splash.reset();
    program.reset();
    // Runs the events queued by the close and the deletions.
    QCoreApplication::processEvents();
}

RealSoundDeviceBoxes::RealSoundDeviceBoxes(int answerAfterMs) {
    answerer_.setSingleShot(true);
    QObject::connect(&answerer_, &QTimer::timeout, [this] {
        // Every modal message box open when the timer fires is finished with result 0, and
        // answered_ records that at least one was.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isModal()) {
                box->done(0);
                answered_ = true;
            }
    });
    answerer_.start(answerAfterMs);
}

QMessageBox* RealSoundDeviceBoxes::notice() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(w); box && box->objectName() == "notice") return box;
    return nullptr;
}

bool StartedProgram::start() {
    program = std::make_unique<Program>(folder(), dialogs, *this);
    splash = std::make_unique<FrmSplash>(*program);
    // The splash is shown only when the load step succeeds.
    started = splash->Form_Load();
    if (started) splash->showInFront();
    return started;
}

std::vector<std::string> StartedProgram::shownTexts() const {
    std::vector<std::string> out;
    for (const auto& s : dialogs.shown) out.push_back(s.text);
    return out;
}

void StartedProgram::newPiece(const std::string& fileName) {
    // The file name and the answer are queued before the trigger, so the open command takes this
    // path and confirms the new file.
    dialogs.files.push_back(path(fileName));
    dialogs.answers.push_back(MsgAnswer::Ok);  // "... adıyla yeni bir dosya açılacaktır."
    window().menuItem(QString::fromUtf8("Mn_aç"))->trigger();
}

void fillPiece(ARAYUZ& window, Score& score, int count) {
    LineRenderer& renderer = window.session().renderer();
    for (int n = 1; n <= count; ++n) {
        LineRecord& line = score.line(n);
        satıratamaları(line);
        buildSampleLine(line, 16 + (n * 7) % 45);
        // Laid out and drawn as the edit view does before it stores a line.
        drawEdited(renderer, line);
    }
    PieceHeader& h = score.Header;
    h.Titles[0].Text.assign("HİCAZ ŞARKI");
    h.Titles[1].Text.assign("Usulü: Düyek");
    h.Titles[2].Text.assign("- * -");
    h.Titles[3].Text.assign("Makamı: Hicaz");
    // Titles 4 and 5 keep whatever they held.
    h.Titles[6].Text.assign("Güfte: Anonim *");
    h.LyricBlocks[0].Page = 1;
    h.LyricBlocks[0].Text.assign("Bir gül açtı bahçemde\r\nSoldu sabah olmadan");
    h.LyricBlockPositions[0] = {60, 930};
    h.LyricBlocks[1].Page = 2;
    h.LyricBlocks[1].Text.assign("İkinci sayfanın güftesi");
    h.LyricBlockPositions[1] = {300, 960};
}

void StartedProgram::fillPiece(int count) {
    zelmor::testing::fillPiece(window(), program->score, count);
    window().session().saveFile();
}

std::ostream& operator<<(std::ostream& o, const StoredPassage& s) {
    return o << "L" << s.startLine << "e" << s.startElement << "-L" << s.endLine << "e" << s.endElement;
}

StoredPassage storedPassage(const std::vector<std::uint8_t>& file, int p) {
    // Passage 1 reads from byte 40 and passage 3 from byte 168; file.at throws on a file too
    // short.
    const std::size_t at = 20 + 64 * static_cast<std::size_t>(p - 1) + 20;
    // The stored order is start line, end line, start element, end element, so the bytes are taken
    // out of order.
    return {file.at(at), file.at(at + 2), file.at(at + 1), file.at(at + 3)};
}

StoredPassage tablePassage(const Score& score, int p) {
    // p is 1-based.
    const PassageRecord& r = score.Header.Passages[static_cast<std::size_t>(p - 1)];
    return {r.StartLine, r.StartElement, r.EndLine, r.EndElement};
}

void writeNotes(LineRecord& line, int count, int firstKind) {
    line.Count = static_cast<std::uint8_t>(count);
    for (int e = 1; e <= count; ++e) {
        // Elements are indexed from 1; index 0 is left alone.
        ElementRecord& el = line.Elements[static_cast<std::size_t>(e)];
        el.Kind = static_cast<std::uint8_t>(firstKind + e - 1);
        el.NoteValue = 8;
        el.Width = 12;
        el.NoteSize = 30;
        // For example, firstKind 13 and count 3 give kinds 13 and 14 a "p" stem and kind 15 a "d"
        // stem.
        el.Stem.assignRaw(el.Kind <= 14 ? "p" : "d");
    }
}

void expectEveryItemShowsWhole(const QListWidget& list) {
    // A failed ASSERT returns from this helper only.
    ASSERT_TRUE(list.isVisible()) << list.objectName().toStdString();
    EXPECT_FALSE(list.horizontalScrollBar()->isVisible()) << list.objectName().toStdString();
    const QFontMetrics fm(list.font());
    // The item's text margins, as the style draws them.
    const int margin = list.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &list) + 1;
    // This is the viewport width less a margin on each side.
    const int room = list.viewport()->width() - 2 * margin;
    for (int i = 0; i < list.count(); ++i) {
        QString text = list.item(i)->text();
        while (text.endsWith(QChar(' '))) text.chop(1);
        EXPECT_LE(fm.horizontalAdvance(text), room) << text.toStdString() << " in " << room << " pixels";
        EXPECT_LE(list.visualItemRect(list.item(i)).width(), list.viewport()->width()) << text.toStdString();
    }
}

// The line is taken by value, so layout does not touch the caller's copy.
QImage drawnAlone(Score& score, const GlyphTable& glyphs, LineRecord line, int spacing) {
    DrawingState state;
    Canvas picture1(kEditCanvasWidth, kEditCanvasHeight);
    DrawingForm form;
    Canvas metronome{60, 40}, scratch{64, 64};
    const QImage atlas = symbolAtlas().convertToFormat(QImage::Format_RGB32);
    SilentDrawingHost host;
    DrawingContext ctx{state, score, picture1, form, metronome, scratch, atlas, glyphs, host};
    LineRenderer r(ctx);
    // Layout must come first, because drawing works from the laid-out line.
    r.layOut(line, spacing);
    r.elemyaz2(line);
    return picture1.image();
}

void dragBy(QWidget* widget, QPoint d) {
    const QPoint at(widget->width() / 2, widget->height() / 2);
    QTest::mousePress(widget, Qt::LeftButton, {}, at);
    // Built by hand so the move carries LeftButton as a held button.
    QMouseEvent move(QEvent::MouseMove, QPointF(at + d), widget->mapToGlobal(QPointF(at + d)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &move);
    // The release is at the press point, not at the end of the move.
    QTest::mouseRelease(widget, Qt::LeftButton, {}, at);
}

}  // namespace zelmor::testing
