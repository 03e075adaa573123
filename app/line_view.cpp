// The line view around the edit canvas: choosing the line that is edited, its
// neighbours above and below, storing it, and the way back to the page view.

#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSignalBlocker>
#include <algorithm>

#include "app/edit_view.h"
#include "app/main_window.h"
#include "app/page_view.h"
#include "app/program.h"

namespace zelmor {

void ARAYUZ::VScroll1_Change() {
    QLineEdit* text2 = controls_.Text2;
    text2->setText(QString::number(lineChooserValue()));
    // Before a piece is open there is no line to load; the box only follows the bar.
    if (!program_.score.pieceOpen()) return;
    // The edits of the line shown so far are asked about before another line replaces
    // them; the loaded line's number is what the chooser showed until now.
    const int chosen = lineChooserValue();
    const int loaded = controls_.Label4->text().toInt();
    if (program_.score.LineChanged && loaded >= 1 && loaded != chosen) {
        QScrollBar* chooser = controls_.VScroll1;
        // The button held on an arrow or the thumb comes up over the question, never on
        // the chooser, whose repeat would go on choosing lines behind the answer: the
        // press ends here.
        const QPointF middle = QRectF(chooser->rect()).center();
        QMouseEvent release(QEvent::MouseButtonRelease, middle, chooser->mapToGlobal(middle), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(chooser, &release);
        {
            // A store goes into the row the chooser names, so it names the edited line
            // while the question is open.
            const QSignalBlocker quiet(chooser);
            chooser->setValue(loaded);
            text2->setText(QString::number(loaded));
        }
        askToStoreChangedLine();
        const QSignalBlocker quiet(chooser);
        chooser->setValue(chosen);
        text2->setText(QString::number(chosen));
    }
    leaveHandleMode();
    SatırOku(text2->text().toInt());
    // What is shown is the first state of a new history, so undo cannot reach back
    // into the line shown before.
    program_.undo.lineChosen();
    program_.undo.YEDEKLE(program_.score.CurrentLine, *this);
}

void ARAYUZ::SatırOku(int i) {
    Score& sc = program_.score;
    if (!sc.pieceOpen()) return;
    i = std::clamp(i, 1, static_cast<int>(kLineCapacity));
    const MainControls& c = controls_;
    QLabel* label4 = c.Label4;
    label4->clear();

    // A neighbour is drawn on the edit canvas and its picture copied to its panel. Its
    // layout must not write X values into the chosen line's row.
    const int editW = canvases_.Picture1.width(), editH = canvases_.Picture1.height();
    auto neighbour = [&](int n, bool exists, Canvas& panel, PictureBox* box, QLabel* text) {
        if (exists) {
            sc.CurrentLine = sc.line(n);
            layoutRow_ = 0;
            SatırYaz();
            layoutRow_.reset();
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

    sc.CurrentLine = sc.line(i);
    editor.SelectedElement =
        static_cast<std::int16_t>(std::clamp<int>(sc.CurrentLine.Count, 0, kElementSlots - 1));
    sc.CurrentLine.Elements[static_cast<std::size_t>(editor.SelectedElement)].Redraw = 1;
    label4->setText(QString::number(i));
    SatırYaz();
    canvases_.Picture1.keepDrawingAsPicture();
    focusEditCanvas();
    c.Text2->setText(QString::number(lineChooserValue()));
    program_.undo.lineChosen();
    program_.undo.YEDEKLE(sc.CurrentLine, *this);
}

void ARAYUZ::SatırYaz() {
    const LineRecord& l = program_.score.CurrentLine;
    setLineSliders(l.StartX, l.EndX, l.MaxSpacing, l.SyllableOffset);
    redrawCurrentLine();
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
        controls_.VScroll1->setValue(kendi);  // its Change event loads it
    else
        SatırOku(lineChooserValue());
}

void ARAYUZ::storeLine() {
    commands_->Command2_Click();
    // The canvas shows the line as it went into the piece, laid out into the chooser's
    // row.
    redrawCurrentLine();
}

bool ARAYUZ::askToStoreChangedLine() {
    Score& sc = program_.score;
    if (!sc.LineChanged) return false;
    if (program_.dialogs.message(
            "satırda değişiklikler yaptınız, bu satırdan çıkmadan önce bu değişiklikleri\n"
            " kaydetmek istiyor musunuz ?",
            MsgButtons::YesNo, MsgIcon::None, "kayıt onayı") == MsgAnswer::Yes)
        storeLine();
    // Either answer settles the edits, so the reminder goes with them.
    sc.LineChanged = false;
    hideUnsavedLineButton();
    return true;
}

void ARAYUZ::Image2_Click() {
    editView_->hideSelectionTools();
    if (!askToStoreChangedLine()) leaveHandleMode();
    drawPage(false, false);
    controls_.Label4->setText("0");
}

}  // namespace zelmor
