#include "session/document_session.h"

#include <cmath>

#include "base/debug_assert.h"
#include "data/resources.h"
#include "edit/editing_buttons.h"
#include "edit/handles.h"
#include "edit/line_commands.h"
#include "model/rounding.h"
#include "perform/marking.h"
#include "perform/playback_notes.h"

namespace zelmor {

namespace {

// The atlas in the canvases' pixel format. A build without the picture still draws lines,
// dots and text rather than reading outside an empty image.
QImage programAtlas() {
    QImage atlas = symbolAtlas().convertToFormat(QImage::Format_RGB32);
    if (atlas.isNull()) {
        atlas = QImage(kSymbolAtlasWidth, kSymbolAtlasHeight, QImage::Format_RGB32);
        atlas.fill(Qt::white);
    }
    return atlas;
}

}  // namespace

DocumentSession::DocumentSession(Parts parts, SessionWindow& window)
    : score_(parts.score),
      editor_(parts.editor),
      undo_(parts.undo),
      dialogs_(parts.dialogs),
      pitch_(parts.pitch),
      perform_(parts.perform),
      window_(window),
      atlas_(programAtlas()),
      drawing_{canvases.state,
               parts.score,
               canvases.Picture1,
               canvases.form3x,
               canvases.kücükimzapenc,
               canvases.guruppenceresi,
               atlas_,
               parts.glyphs,
               *this},
      renderer_(drawing_),
      pages_(parts.score,
             PageCanvases{canvases.sayfa, canvases.önizleme, canvases.Picture6, canvases.baskı_penceresi,
                          canvases.form3x.ZumPenceresi, canvases.imzapenceresi},
             *this),
      commands_(parts.score, *this, parts.dialogs, parts.programFolder),
      lineEditor_(parts.score, parts.editor, parts.undo, commands_, *this, *this, parts.dialogs) {}

EditHost& DocumentSession::editHost() {
    ZELMOR_ASSERT(editHost_ != nullptr);
    return *editHost_;
}

// --- Canvases -------------------------------------------------------------------------------------

void DocumentSession::makeViewCanvases(QColor paper) {
    // The units of the edit scale, and the key signature's step until the first line
    // drawing sets its own.
    canvases.state.setScale(kEditLineScale);
    canvases.state.KeySigStep = canvases.state.hatve;
    // The page area from the printable A4 area at 15 twips per pixel.
    const float pageTwipsW = 10566.4f, pageTwipsH = 15087.6f;
    const int W = static_cast<int>(roundHalfEven(pageTwipsW / 15.0f));
    const int H = static_cast<int>(roundHalfEven(pageTwipsH / 15.0f));
    const float previewFactor = 0.95f;
    const int previewW = static_cast<int>(roundHalfEven(previewFactor * W));       // 669
    const int zoomW = static_cast<int>(roundHalfEven(previewFactor * W * 3));      // 2006
    const int editW = static_cast<int>(roundHalfEven(previewFactor * W * 3 / 2));  // 1003
    const int editH = static_cast<int>(roundHalfEven(384 / 2.0));                  // 192
    canvases.sayfa = Canvas(W, H, paper);
    canvases.baskı_penceresi = Canvas(3 * W, 3 * H);
    // The last strip is a strip high, the others a strip's spacing.
    const int previewH = (kLineCapacity - 1) * kStripSpacing + kStripHeight;
    canvases.önizleme = Canvas(previewW, previewH);
    // The left margin of a preview strip on the page.
    pages_.solmarj = static_cast<std::int16_t>(roundHalfEven((W - previewW) / 2.0));
    canvases.form3x.ZumPenceresi = Canvas(zoomW, kZoomCanvasHeight);
    canvases.Picture1 = Canvas(editW, editH);
    canvases.Picture3 = Canvas(editW, editH);
    canvases.Picture7 = Canvas(editW, editH);
    canvases.state.CanvasWidth = static_cast<std::int16_t>(editW);
    pages_.editCanvasWidth = editW;
    pages_.editCanvasHeight = editH;
}

void DocumentSession::makeStartPictures(QColor paper) {
    Canvases& c = canvases;
    // A build without the pictures (never the case for the program) keeps blank surfaces
    // of the same sizes rather than reading outside empty images.
    auto picture = [](QImage img, int width, int height, QColor background) {
        Canvas canvas(width, height, background);
        if (!img.isNull()) canvas.copyBlit(img, img.rect(), QPoint(0, 0));
        return canvas;
    };
    c.imzapenceresi = picture(imprintMark(), 10, 87, paper);
    // The tool palette of the drawing form: the rows the palette strips are cut from.
    Canvas& tools = c.form3x.Picture1;
    tools = picture(toolPalettePicture(), kToolPaletteWidth, kToolPaletteHeight, Qt::white);
    c.Picture2[0] = Canvas(250, 70);
    c.Picture2[1] = Canvas(250, 70);
    c.Picture2[0].copyBlit(tools.image(), QRect(1, 168, 250, 70), QPoint(0, 0));
    c.Picture2[1].copyBlit(tools.image(), QRect(1, 244, 250, 70), QPoint(0, 0));
    // The chosen note value's cell is shown inverted.
    QImage cellImage = tools.image().copy(QRect(60, 168, 30, 36));
    cellImage.invertPixels();
    c.Picture2[0].copyBlit(cellImage, QRect(0, 0, 30, 36), QPoint(60, 0));
    // The element-operations palette with the colour keys of the four slur layers.
    c.Picture4 = picture(elementPalettePicture(), 169, 33, Qt::white);
    c.Picture4.keepDrawingAsPicture();
    c.Picture4.filledBox(34, 8, 41, 15, QColor(0, 255, 0));
    c.Picture4.filledBox(42, 8, 50, 15, QColor(0, 0, 255));
    c.Picture4.filledBox(51, 8, 58, 15, QColor(192, 192, 192));
    c.Picture4.filledBox(59, 8, 66, 15, QColor(0, 255, 255));
    c.Picture10 = Canvas(236, 20);
    c.SatırSonuPenceresi = Canvas(31, 77);
    drawEndBarChooser(c.SatırSonuPenceresi);
}

// --- Views ----------------------------------------------------------------------------------------

void DocumentSession::switchView(DocumentView to) {
    if (view_ == DocumentView::Edit && to != DocumentView::Edit) leavingEditView();
    view_ = to;
    window_.showView(to);
}

void DocumentSession::leavingEditView() {
    // Either answer settles the edits; without a question the handles go on their own.
    if (!lineEditor_.leave()) leaveHandleMode();
    window_.editViewLeft();
}

void DocumentSession::showLineOfMenu() {
    switchView(DocumentView::Edit);
    if (!score_.pieceOpen()) {
        drawEditedLine();
        return;
    }
    // The line of the page's line menu; without one, the chooser's line.
    const int kendi = pages_.kendi;
    chooseLine(kendi >= 1 ? kendi : window_.lineChooserValue());
}

void DocumentSession::chooseLine(int line) {
    if (!score_.pieceOpen()) return;
    leaveHandleMode();
    lineEditor_.choose(line);
}

void DocumentSession::drawPage(bool rebuildTitles, bool rebuildStrips) {
    // Composing a page always shows the page view first.
    switchView(DocumentView::Page);
    window_.setBusyCursor(true);
    pages_.pageCaption = window_.pageLabel();
    if (rebuildStrips) pages_.resetHandles();
    pages_.SayfaYaz(rebuildTitles, rebuildStrips);
    window_.pageDrawn();
    window_.setBusyCursor(false);
    // Only an open or a new piece rebuilds the titles and strips: the editor then holds the
    // chooser's line of this piece, not the line left from the previous piece.
    if (!rebuildTitles || !rebuildStrips) return;
    lineEditor_.pieceOpened(window_.lineChooserValue());
    window_.pieceShown();
}

// --- The edited line ----------------------------------------------------------------------------

void DocumentSession::drawEditedLine(CurveSelection leftOut) {
    if (window_.closed()) return;
    LineRecord& line = score_.CurrentLine;
    renderer_.layOut(line, lineSliderValue(line, LineSlider::MaxSpacing));
    renderer_.elemyaz2(line);
    clearDrawnHighlight(line);
    lineEditor_.lineDrawn();
    if (leftOut != CurveSelection{}) renderer_.elemyaz2(line, leftOut);
    window_.editCanvasDrawn();
}

PressOutcome DocumentSession::pressOnCanvas(int buttons, int shift, double x, double y,
                                            const MousePreferences& prefs) {
    PressOutcome out{};
    lineEditor_.press([&] {
        out = Picture1_MouseDown(score_, editor_, editHost(), prefs, buttons, shift, x, y);
        if (out == PressOutcome::Paste) {
            editor_.iconx = static_cast<int>(std::nearbyint(x));
            yapıştır(score_, editor_, editHost(), lineEditor_.line());
        }
        if (out == PressOutcome::Gesture) {
            editor_.PressX = x;
            editor_.PressY = y;
            // The gesture's marks are drawn over the line as it is now.
            canvases.Picture1.keepDrawingAsPicture();
        }
    });
    return out;
}

void DocumentSession::pressOnEndBarChooser(double x, double y) {
    if (!score_.pieceOpen()) return;
    lineEditor_.change([&] {
        chooseEndBar(score_.CurrentLine, x, y);
        drawEditedLine();
    });
}

void DocumentSession::moveLineSlider(LineSlider slider, int value) {
    if (!score_.pieceOpen()) return;
    lineEditor_.change([&] {
        setLineSlider(score_.CurrentLine, slider, value);
        drawEditedLine();
    });
}

void DocumentSession::leaveHandleMode() {
    if (!editor_.handles.HandleModeActive) return;
    Mn_Edit_Click(editor_.handles);
    window_.handlesRemoved();
}

void DocumentSession::showingLine(int line) {
    // The neighbours above and below, each drawn from its own row on the edit canvas and
    // the picture kept in its panel; the line shown is drawn over them next.
    const int w = canvases.Picture1.width(), h = canvases.Picture1.height();
    auto neighbour = [&](int n, bool exists, Canvas& panel) {
        if (!exists) {
            panel = Canvas(w, h);
            return 0;
        }
        LineRecord copy = score_.line(n);
        renderer_.layOut(copy, lineSliderValue(copy, LineSlider::MaxSpacing));
        renderer_.elemyaz2(copy);
        panel = canvases.Picture1;
        return n;
    };
    const int above = neighbour(line - 1, line - 1 > 0, canvases.Picture3);
    const int below = neighbour(line + 1, line + 1 < kLineCapacity, canvases.Picture7);
    window_.neighboursDrawn(above, below);
}

void DocumentSession::lineShown(int line) {
    canvases.Picture1.keepDrawingAsPicture();
    window_.lineShown(line);
}

void DocumentSession::turnPage(int page) {
    if (!score_.pieceOpen()) return;
    pages_.turnPage(page);
    window_.setPageLabel(pages_.pageCaption);
    window_.pageDrawn();
}

// --- The page's line menu --------------------------------------------------------------------------

void DocumentSession::copyLineOfMenu() { Mn_SatırKopyala_Click(editor_, pages_.kendi); }

void DocumentSession::moveLineOfMenu() { Mn_SatırTaşı_Click(editor_, pages_.kendi); }

void DocumentSession::pasteOntoLineOfMenu() {
    const std::vector<int> changed = Mn_SatıraYapıştır_Click(score_, editor_, dialogs_, pages_.kendi);
    if (changed.empty()) return;
    for (int line : changed) pages_.satır_hazırla(line);
    drawPage(false, false);
}

// --- Dialogs ----------------------------------------------------------------------------------------

std::optional<std::string> DocumentSession::headerFont(int fontNo, FontPicker& picker) {
    // In the edit view the line is drawn anew in the new font, which may lay it out anew:
    // a change of the line like any other. Elsewhere the line is not shown, and the next
    // showing reads and draws it afresh.
    const bool lineShown = view_ == DocumentView::Edit;
    std::optional<std::string> refusal;
    auto font = [&] { refusal = editHeaderFont(score_, fontNo, picker, *this, lineShown); };
    if (lineShown)
        lineEditor_.change(font);
    else
        font();
    return refusal;
}

std::optional<std::string> DocumentSession::confirmTitles(const std::array<TitleBox, 9>& boxes) {
    if (auto refusal = storeTitles(score_.Header, boxes)) return refusal;
    drawPage(true, false);
    return std::nullopt;
}

std::optional<std::string> DocumentSession::confirmLyricBlock(int n, const std::string& text,
                                                              const std::string& page) {
    if (auto refusal = storeLyricBlock(score_.Header, n, text, page)) return refusal;
    pages_.güfte_hazırla(n);
    drawPage(false, false);
    return std::nullopt;
}

// --- Output -----------------------------------------------------------------------------------------

const QImage& DocumentSession::composeOutputPage() {
    pages_.ComposeOutputPage();
    return canvases.baskı_penceresi.image();
}

// --- Writes -----------------------------------------------------------------------------------------

void DocumentSession::passagesBeforeWrite(Score& score) {
    // In the plan view the table is what the user works on, and the marks are old.
    if (perform_.PlanViewActive) return;
    followRenumbering(zelmor::passagesBeforeWrite(score, lineEditor_.line(), dialogs_));
    // The mend of the line shown is no edit of the user's: an undo comes back to it.
    lineEditor_.keepAsShown();
}

void DocumentSession::followRenumbering(const PassageRenumbering& renumbering) {
    undo_.renumberPassageMarks(renumbering);
    editor_.Clipboard.follow(renumbering);
    window_.passagesRenumbered(renumbering);
}

// --- The rest of the piece commands' window ---------------------------------------------------------

void DocumentSession::setLineChooserMaximum(int maximum) {
    pages_.lineChooserMaximum = maximum;
    window_.setLineChooserMaximum(maximum);
}

// A store leaves the state at whatever scale its strip was drawn; the edit scale comes back.
void DocumentSession::resetDrawingState() { canvases.state.setScale(kEditLineScale); }

void DocumentSession::derivePitchAndDuration(Score& score, int line) { ses(score, line, pitch_, dialogs_); }

void DocumentSession::assignPassageLevels(Score& score) { AssignPassageLevels(score, dialogs_); }

void DocumentSession::drawZoomLine(const LineRecord& line) { renderer_.elemyaz4(line); }

std::unique_ptr<TextPreparation> DocumentSession::prepareZoomLines(int first, int last) {
    return renderer_.prepareZoomSyllables(first, last);
}

}  // namespace zelmor
