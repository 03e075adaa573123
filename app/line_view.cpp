// The line view around the edit canvas: choosing the line that is edited, its
// neighbours above and below, storing it, and the way back to the page view.

#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSignalBlocker>
#include <algorithm>

#include "app/edit_tools.h"
#include "app/edit_view.h"
#include "app/main_window.h"
#include "app/page_view.h"
#include "app/program.h"
#include "render/line_renderer.h"

namespace zelmor {

void ARAYUZ::VScroll1_Change() {
    QLineEdit* text2 = controls_.Text2;
    text2->setText(QString::number(lineChooserValue()));
    // Before a piece is open there is no line to load; the box only follows the bar.
    if (!program_.score.pieceOpen()) return;
    const int chosen = lineChooserValue();
    if (lineEditor_->lineChanged()) {
        QScrollBar* chooser = controls_.VScroll1;
        // The button held on an arrow or the thumb comes up over the question, never on
        // the chooser, whose repeat would go on choosing lines behind the answer: the
        // press ends here.
        const QPointF middle = QRectF(chooser->rect()).center();
        QMouseEvent release(QEvent::MouseButtonRelease, middle, chooser->mapToGlobal(middle), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(chooser, &release);
    }
    leaveHandleMode();
    lineEditor_->choose(chosen);
}

void ARAYUZ::showingLine(int i) {
    const Score& sc = program_.score;
    const MainControls& c = controls_;
    c.Label4->clear();
    // A neighbour is a copy of its row, laid out for the spacing the slider would show for
    // it and drawn on the edit canvas, whose picture goes to its panel. Neither the row, the
    // edited line nor the sliders change.
    const int editW = canvases_.Picture1.width(), editH = canvases_.Picture1.height();
    QScrollBar* spacing = c.HScroll3;
    auto neighbour = [&](int n, bool exists, Canvas& panel, PictureBox* box, QLabel* text) {
        if (exists) {
            LineRecord copy = sc.line(n);
            renderer_->settings.placeholderLineColour = QColor(EditRendererColour);
            renderer_->layOut(copy, std::clamp<int>(copy.MaxSpacing, spacing->minimum(), spacing->maximum()));
            renderer_->elemyaz2(copy);
            c.Picture1->update();
            panel = canvases_.Picture1;
            // The panels belong to the edit view; elsewhere they stay hidden.
            if (!c.Picture1->isHidden()) setShown(box, true);
            text->setText(QString::number(n));
        } else {
            panel = Canvas(editW, editH);
            text->clear();
        }
        box->update();
    };
    neighbour(i - 1, i - 1 > 0, canvases_.Picture3, c.Picture3, c.Label3);
    if (i - 1 <= 0) setShown(c.Picture3, false);
    // The strip below also carries the warning label, so for the last lines it stays
    // shown, empty, and warnings given there are still seen.
    neighbour(i + 1, i + 1 < SatırKapasitesi, canvases_.Picture7, c.Picture7, c.Label5);
}

void ARAYUZ::lineShown(int i) {
    const MainControls& c = controls_;
    c.Label4->setText(QString::number(i));
    canvases_.Picture1.keepDrawingAsPicture();
    focusEditCanvas();
    {
        // The chooser names the line shown; moving it here is no new choice.
        const QSignalBlocker quiet(c.VScroll1);
        c.VScroll1->setValue(i);
    }
    c.Text2->setText(QString::number(lineChooserValue()));
}

void ARAYUZ::Mn_SatırEdit_Click() {
    ekraneditiçin();
    Score& sc = program_.score;
    if (!sc.pieceOpen()) {
        redrawCurrentLine();
        return;
    }
    // The line of the page's line menu; without one, the chooser's line.
    const int kendi = pageView_->pages().kendi;
    if (kendi >= 1 && kendi != lineChooserValue())
        controls_.VScroll1->setValue(kendi);  // its Change event chooses it
    else
        lineEditor_->choose(lineChooserValue());
}

void ARAYUZ::Image2_Click() {
    // Leaving the edit view asks about the line's edits: the page view's switch does.
    drawPage(false, false);
}

void ARAYUZ::leaveEditView() {
    editView_->hideSelectionTools();
    if (!lineEditor_->leave()) leaveHandleMode();
    controls_.Label4->setText("0");
}

void ARAYUZ::lineRestored() {
    // A placement that no longer waits leaves the pointer that offered it.
    if (!lineEditor_->placementWaiting()) controls_.Picture1->setCursor(Qt::CrossCursor);
    editTools_->placeHandlesAgain();
}

}  // namespace zelmor
