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

namespace zelmor {

void ARAYUZ::VScroll1_Change() {
    const int chosen = controls_.VScroll1->value();
    controls_.Text2->setText(QString::number(chosen));
    // Before a piece is open there is no line to load: the session only keeps the choice.
    if (program_.score.pieceOpen() && session_->hasUnstoredEdits()) {
        QScrollBar* chooser = controls_.VScroll1;
        // The button held on an arrow or the thumb comes up over the question, never on
        // the chooser, whose repeat would go on choosing lines behind the answer: the
        // press ends here.
        const QPointF middle = QRectF(chooser->rect()).center();
        QMouseEvent release(QEvent::MouseButtonRelease, middle, chooser->mapToGlobal(middle), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(chooser, &release);
    }
    session_->chooseLine(chosen);
}

void ARAYUZ::neighboursDrawn(int above, int below) {
    const MainControls& c = controls_;
    c.Label4->clear();
    auto panel = [&](int n, PictureBox* box, QLabel* text) {
        // The panels belong to the edit view; elsewhere they stay hidden.
        if (n > 0 && !c.Picture1->isHidden()) setShown(box, true);
        text->setText(n > 0 ? QString::number(n) : QString());
        box->update();
    };
    panel(above, c.Picture3, c.Label3);
    if (above <= 0) setShown(c.Picture3, false);
    // The strip below also carries the warning label, so for the last lines it stays
    // shown, empty, and warnings given there are still seen.
    panel(below, c.Picture7, c.Label5);
    c.Picture1->update();
}

void ARAYUZ::lineShown(int i) {
    const MainControls& c = controls_;
    c.Label4->setText(QString::number(i));
    focusEditCanvas();
    {
        // The chooser names the line shown; moving it here is no new choice.
        const QSignalBlocker quiet(c.VScroll1);
        c.VScroll1->setValue(i);
    }
    c.Text2->setText(QString::number(i));
}

void ARAYUZ::Mn_SatırEdit_Click() { session_->showLineOfMenu(); }

void ARAYUZ::editViewLeft() { controls_.Label4->setText("0"); }

void ARAYUZ::lineRestored() {
    // A placement that no longer waits leaves the pointer that offered it.
    if (!lineEditor().placementWaiting()) controls_.Picture1->setCursor(Qt::CrossCursor);
}

void ARAYUZ::handlesChanged() { editTools_->syncHandleLabels(); }

}  // namespace zelmor
