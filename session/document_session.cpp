#include "session/document_session.h"

#include <algorithm>
#include <cmath>

#include "base/debug_assert.h"
#include "data/resources.h"
#include "edit/editing_buttons.h"
#include "edit/handles.h"
#include "edit/line_commands.h"
#include "model/rounding.h"
#include "perform/marking.h"
#include "perform/plan_view.h"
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
      glyphs_(parts.glyphs),
      pitch_(parts.pitch),
      perform_(parts.perform),
      window_(window),
      programVersion_(parts.programVersion),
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
      lineEditor_(parts.score, parts.editor, parts.undo, *this) {
    // No piece yet: the line chooser offers no line.
    pages_.lineChooserMaximum = 0;
}

// --- Canvases -------------------------------------------------------------------------------------

void DocumentSession::makeViewCanvases(QColor paper) {
    // The units of the edit scale, and the key signature's step until the first line
    // drawing sets its own.
    canvases.state.setScale(kEditLineScale);
    canvases.state.KeySigStep = canvases.state.hatve;
    canvases.sayfa = Canvas(kPageWidth, kPageHeight, paper);
    canvases.baskı_penceresi = Canvas(3 * kPageWidth, 3 * kPageHeight);
    // The last strip is a strip high, the others a strip's spacing.
    const int previewH = (kLineCapacity - 1) * kStripSpacing + kStripHeight;
    canvases.önizleme = Canvas(kPreviewWidth, previewH);
    canvases.form3x.ZumPenceresi = Canvas(kZoomCanvasWidth, kZoomCanvasHeight);
    canvases.Picture1 = Canvas(kEditCanvasWidth, kEditCanvasHeight);
    canvases.Picture3 = Canvas(kEditCanvasWidth, kEditCanvasHeight);
    canvases.Picture7 = Canvas(kEditCanvasWidth, kEditCanvasHeight);
    canvases.state.CanvasWidth = static_cast<std::int16_t>(kEditCanvasWidth);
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

bool DocumentSession::switchView(DocumentView to) {
    const bool entersPlan = to == DocumentView::Performance && view_ != DocumentView::Performance;
    if (entersPlan && (!plan_ || !planCanOpen(score_, dialogs_))) return false;
    if (view_ == DocumentView::Edit && to != DocumentView::Edit) leavingEditView();
    if (view_ == DocumentView::Performance && to != DocumentView::Performance) leavingPlanView();
    view_ = to;
    window_.showView(to);
    // The plan is built once its controls show: it fills them.
    if (entersPlan) changePiece([this] { openPlan(*plan_, editor_.Clipboard.marks); });
    return true;
}

void DocumentSession::leavingPlanView() {
    if (plan_) changePiece([this] { closePlan(*plan_); });
}

void DocumentSession::leavingEditView() {
    // Either answer settles the edits, and the windows that edit the line go with the view.
    askAboutEdits();
    closeWindows();
    leaveHandleMode();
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
    chooseLine(kendi >= 1 ? kendi : chosenLine_);
}

void DocumentSession::chooseLine(int line) {
    chosenLine_ = line;
    if (!score_.pieceOpen()) return;
    leaveHandleMode();
    // The line shown chosen again is read again from the piece: its edits are asked about
    // as another line's would be, or they would be gone without a word.
    askAboutEdits();
    closeWindows();
    lineEditor_.show(line);
}

void DocumentSession::drawPage(bool rebuildTitles, bool rebuildStrips) {
    // Composing a page always shows the page view first.
    switchView(DocumentView::Page);
    window_.setBusyCursor(true);
    if (rebuildStrips) pages_.resetHandles();
    pages_.SayfaYaz(rebuildTitles, rebuildStrips);
    window_.pageDrawn();
    window_.setBusyCursor(false);
}

void DocumentSession::turnPage(int page) {
    if (!score_.pieceOpen()) return;
    pages_.turnPage(page);
    window_.setPageLabel(pages_.pageCaption);
    window_.pageDrawn();
}

void DocumentSession::forgetPreviousPiece() {
    // What was kept of the piece shown before names its lines and passages, which this
    // piece does not have: the line of the page's line menu, the line copied or moved with
    // that menu (a paste would take this piece's line of that number, a move empty it), a
    // marking begun in the plan, and the passage marks and identities of notes moved and
    // waiting to be pasted, which now paste as copied notes do.
    pages_.kendi = pages_.üstü = pages_.altı = 0;
    editor_.SıfırdaKopyaVar = 0;
    editor_.Clipboard.pasted();
    perform_.PassageMarkState = "BasBekler";
    perform_.marked = {};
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
    chosenLine_ = line;
    window_.lineShown(line);
}

void DocumentSession::lineRestored() {
    // The handles shown follow the line as it came back.
    if (editor_.handles.HandleModeActive) {
        placeHandlesAgain(editor_.handles, score_.CurrentLine, canvases.state.StaffOriginY);
        window_.handlesChanged();
    }
    window_.lineRestored();
}

// --- The page's line menu --------------------------------------------------------------------------

void DocumentSession::copyLineOfMenu() { Mn_SatırKopyala_Click(editor_, pages_.kendi); }

void DocumentSession::moveLineOfMenu() { Mn_SatırTaşı_Click(editor_, pages_.kendi); }

void DocumentSession::pasteOntoLineOfMenu() {
    changePiece([&] { return Mn_SatıraYapıştır_Click(score_, editor_, dialogs_, pages_.kendi); });
}

// --- Dialogs ----------------------------------------------------------------------------------------

std::optional<std::string> DocumentSession::headerFont(int fontNo, FontPicker& picker) {
    std::optional<std::string> refusal;
    changePiece([&] {
        const FontRecord before = score_.Header.Fonts.at(static_cast<std::size_t>(fontNo - 1));
        refusal = chooseHeaderFont(score_, fontNo, picker);
        if (refusal || score_.Header.Fonts.at(static_cast<std::size_t>(fontNo - 1)) == before)
            return Redraw::Nothing;
        // The lyric font is only the lyric blocks' of the page; every other one draws lines.
        return fontNo == 2 ? Redraw::LyricBlocks : Redraw::EveryLine;
    });
    if (refusal) return refusal;
    // The page is shown with the lyric blocks, whatever was chosen; the change has composed
    // it already.
    if (fontNo == 2) switchView(DocumentView::Page);
    return std::nullopt;
}

void DocumentSession::lineLookChanged() {
    auto layOut = [this](LineRecord& l) { renderer_.layOut(l, lineSliderValue(l, LineSlider::MaxSpacing)); };
    for (int n = 1; n <= kLineCapacity; ++n)
        if (score_.line(n).Count > 0) layOut(score_.line(n));
    pages_.sayfa_hazırla();
    canvases.state.setScale(kEditLineScale);
    if (editing()) {
        // The panels above and below show their lines in the new look too, and the line
        // shown keeps its cursor.
        showingLine(lineEditor_.line());
        lineEditor_.drawWithCursor();
        lineEditor_.relaidOut(layOut);
    }
    window_.rowsChanged();
}

std::optional<std::string> DocumentSession::confirmTitles(const std::array<TitleBox, 9>& boxes) {
    std::optional<std::string> refusal;
    changePiece([&] {
        refusal = storeTitles(score_.Header, boxes);
        return refusal ? Redraw::Nothing : Redraw::Titles;
    });
    if (!refusal) switchView(DocumentView::Page);
    return refusal;
}

std::optional<std::string> DocumentSession::confirmLyricBlock(int n, const std::string& text,
                                                              const std::string& page) {
    std::optional<std::string> refusal;
    changePiece([&] {
        refusal = storeLyricBlock(score_.Header, n, text, page);
        return refusal ? Redraw::Nothing : Redraw::LyricBlocks;
    });
    if (!refusal) switchView(DocumentView::Page);
    return refusal;
}

// --- The plan view ----------------------------------------------------------------------------------

void DocumentSession::attachPlan(PlanHost& host, const GenusTable& genera, const CesniNameTable& cesniNames) {
    plan_.reset(
        new PlanContext{score_, perform_, dialogs_, host, genera, cesniNames, commands_.programFolder()});
}

QImage DocumentSession::planPreview(int top, int rows) const {
    const Canvas& strips = canvases.önizleme;
    top = std::clamp(top, 0, strips.height());
    rows = std::clamp(rows, 0, strips.height() - top);
    if (rows == 0) return {};
    // Whole strips are drawn, so a number or a band is the same whatever part is asked for.
    const int spacing = std::max(1, pages_.PreviewStripSpacing);
    const int from = top / spacing * spacing;
    const int to = std::min(strips.height(), (top + rows + spacing - 1) / spacing * spacing);
    Canvas onto;
    onto.adoptImage(strips.image().copy(0, from, strips.width(), to - from));
    pages_.markala_önizleme(onto, from);
    if (perform_.band) highlightRange(onto.image(), from, perform_, *perform_.band);
    if (from == top && to - from == rows) return onto.image();
    return onto.image().copy(0, top - from, strips.width(), rows);
}

// --- Output -----------------------------------------------------------------------------------------

const QImage& DocumentSession::composeOutputPage() {
    pages_.ComposeOutputPage();
    return canvases.baskı_penceresi.image();
}

// --- Passages ---------------------------------------------------------------------------------------

void DocumentSession::followRenumbering(const PassageRenumbering& renumbering) {
    undo_.renumberPassageMarks(renumbering);
    editor_.Clipboard.follow(renumbering);
    window_.passagesRenumbered(renumbering);
}

// --- What the drawing needs -------------------------------------------------------------------------

void DocumentSession::drawZoomLine(const LineRecord& line) { renderer_.elemyaz4(line); }

std::unique_ptr<TextPreparation> DocumentSession::prepareZoomLines(int first, int last) {
    return renderer_.prepareZoomSyllables(first, last);
}

void DocumentSession::playNoteTone(int position) {
    const double f = pitch_.StaffFrequencyTable[static_cast<std::size_t>(position)][kStaffSteps];
    window_.playTwoToneBeep(f, f, 3000);
}

void DocumentSession::workOutPitchAndDuration(const Score& score, LineRecord& line) {
    derivePitchAndDuration(line, score.Header.UserKey, pitch_, dialogs_);
}

}  // namespace zelmor
