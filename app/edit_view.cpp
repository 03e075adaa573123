/*
 * Connects the edit view's widgets to the document session. One event filter watches the drawing
 * canvas, the two pen strips and the end-bar chooser. It turns their key presses and mouse
 * presses, moves and releases into session calls. Canvas and chooser positions are made relative
 * to the widget border first. Radio buttons choose the editing mode, and showMode reflects the
 * session's mode back without choosing it again. The key signature and usul pick lists, the line
 * sliders, the line menu and the overlay menu items each forward their choices to the session.
 */
#include "app/edit_view.h"

#include <QKeyEvent>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <algorithm>

#include "app/edit_tools.h"
#include "app/fitting_fonts.h"
#include "app/konfig.h"
#include "app/main_window.h"
#include "app/page_view.h"
#include "app/pick_lists.h"
#include "app/picture_box.h"
#include "app/program.h"
#include "edit/key_codes.h"
#include "edit/line_commands.h"
#include "edit/pen_palette.h"
#include "edit/pointer_icons.h"
#include "session/document_session.h"

namespace zelmor {

namespace {
// Packs Qt buttons into the session's bit form: left 1, right 2, middle 4, so left and right held
// together give 3. Any other button adds nothing.
int buttonBits(Qt::MouseButtons b) {
    int n = 0;
    if (b & Qt::LeftButton) n |= 1;
    if (b & Qt::RightButton) n |= 2;
    if (b & Qt::MiddleButton) n |= 4;
    return n;
}
}  // namespace

EditView::EditView(ARAYUZ& window, Program& program)
    : QObject(&window),
      window_(window),
      controls_(window.controls()),
      program_(program),
      locks_(makeSystemLockKeys()) {
    // Each watched control is kept twice. The guarded pointers (canvas_, strips_, endBars_) are
    // tested with isNull to see whether the widget still exists. The *Object_ copies are what
    // eventFilter compares watched against.
    const MainControls& c = controls_;
    canvas_ = c.Picture1;
    strips_[0] = c.Picture2[0];
    strips_[1] = c.Picture2[1];
    endBars_ = c.SatırSonuPenceresi;
    canvasObject_ = c.Picture1;
    stripObjects_[0] = c.Picture2[0];
    stripObjects_[1] = c.Picture2[1];
    endBarsObject_ = c.SatırSonuPenceresi;
    // Strong focus lets the canvas take key presses, and mouse tracking delivers moves with no
    // button held, which drive the pointer feedback.
    canvas_->setFocusPolicy(Qt::StrongFocus);
    canvas_->setMouseTracking(true);
    for (QWidget* watched : {canvas_.data(), strips_[0].data(), strips_[1].data(), endBars_.data()})
        watched->installEventFilter(this);
    wireModeButtons();
    connect(c.Command12, &QPushButton::clicked, this, [this] { session().reminderPressed(); });
    fillPickLists();
    wireLinePanel();
    wireLineMenu();
    wireOverlays();
    wireSelectionTools();
    // The strips are painted at start-up with the eighth note, the pen's first value,
    // highlighted.
    window_.editor.PaletteHighlight[0] = 60;
}

EditView::~EditView() = default;

DocumentSession& EditView::session() { return window_.session(); }

void EditView::wireModeButtons() {
    // Only radio buttons 3, 4, 5 and 7 choose a mode. Each index is cast straight to EditMode, so
    // button index and mode value must agree.
    for (int index : {3, 4, 5, 7}) {
        connect(controls_.Option1[static_cast<std::size_t>(index)], &QRadioButton::toggled, this,
                [this, index](bool on) {
                    // Switching from one button to another emits toggled twice; only the button
                    // turned on reaches the session.
                    if (on) session().chooseMode(static_cast<EditMode>(index));
                });
    }
}

void EditView::showMode(EditMode mode) {
    // The buttons show the editor's mode; showing it is no new choice.
    QRadioButton* button = controls_.Option1[static_cast<std::size_t>(mode)];
    if (button->isChecked()) return;
    // Blocking signals keeps toggled from firing, so the session is not asked to choose the mode
    // it has just reported.
    const QSignalBlocker quiet(button);
    button->setChecked(true);
}

MousePreferences EditView::mousePreferences() const {
    MousePreferences p;
    // The pointer choice is not kept in the preferences file; it lives in the dialog,
    // which starts with the round target.
    const int kind = window_.konfigIfMade() ? window_.konfigIfMade()->pointerKind() : 2;
    // Kind 1 gives the normal pointer with cursor and 3 gives note names; every other value, 2
    // included, gives the round target.
    p.pointer = kind == 1   ? PointerStyle::NormalWithCursor
                : kind == 3 ? PointerStyle::NoteNames
                            : PointerStyle::RoundTarget;
    p.ledgerLines = ledgerLinesAtPointer(program_.score.Header);
    p.warningSounds = warningSoundsOn(program_.score.Header);
    return p;
}

void EditView::repaintPenPalette() {
    Canvases& c = window_.canvases();
    // Both strips are painted from the one tools image, each with its own highlighted entry, and
    // each live strip widget is then repainted.
    const QImage& tools = c.form3x.Picture1.image();
    for (int i = 0; i < 2; ++i) {
        paintPenStrip(c.Picture2[i].image(), tools, i,
                      window_.editor.PaletteHighlight[static_cast<std::size_t>(i)]);
        if (strips_[i]) strips_[i]->update();
    }
}

// --- Events -----------------------------------------------------------------------------------

bool EditView::eventFilter(QObject* watched, QEvent* e) {
    // A control being destroyed is no longer of its own type: its last events are not ours.
    if (!watched->isWidgetType()) return false;
    // Only picture boxes and labels are handled. Each is matched to its role by address, and its
    // guarded pointer must still be live.
    const bool whole = qobject_cast<PictureBox*>(watched) || qobject_cast<QLabel*>(watched);
    if (!whole) return false;
    if (watched == canvasObject_ && !canvas_.isNull()) return canvasEvent(e);
    if (watched == stripObjects_[0] && !strips_[0].isNull()) return paletteEvent(0, e);
    if (watched == stripObjects_[1] && !strips_[1].isNull()) return paletteEvent(1, e);
    // The beam window and the palette react to presses only; their other events pass on.
    if (watched == beamWindowObject_ && !beamWindow_.isNull() && e->type() == QEvent::MouseButtonPress)
        return beamWindowPress(static_cast<QMouseEvent*>(e));
    if (watched == paletteObject_ && !palette_.isNull() && e->type() == QEvent::MouseButtonPress)
        return palettePress(static_cast<QMouseEvent*>(e));
    if (watched == endBarsObject_ && !endBars_.isNull() && e->type() == QEvent::MouseButtonPress) {
        // The press position is shifted by the border so the session gets coordinates inside the
        // drawing.
        const QPointF p =
            static_cast<QMouseEvent*>(e)->position() - QPointF(endBars_->border(), endBars_->border());
        session().pressOnEndBarChooser(p.x(), p.y());
        return true;
    }
    return QObject::eventFilter(watched, e);
}

bool EditView::canvasEvent(QEvent* e) {
    const QPointF origin(canvas_->border(), canvas_->border());
    // With no piece open, every canvas event passes through unhandled.
    if (!program_.score.pieceOpen()) return false;
    switch (e->type()) {
        case QEvent::KeyPress: {
            auto* k = static_cast<QKeyEvent*>(e);
            // The key becomes a virtual key code with its shift state and is sent along with the
            // current lock keys; every key press is consumed.
            const VirtualKey v = toVirtualKey(k->key(), k->modifiers(), k->nativeScanCode());
            session().keyDown(v.code, v.shift, *locks_);
            return true;
        }
        case QEvent::MouseButtonPress: {
            auto* m = static_cast<QMouseEvent*>(e);
            const QPointF p = m->position() - origin;
            // A press sends the single button that changed, whereas the move handler sends all the
            // buttons held.
            const PressOutcome out = session().pressOnCanvas(
                buttonBits(m->button()), shiftBits(m->modifiers()), p.x(), p.y(), mousePreferences());
            // Once an expression or ornament is placed, the placing pointer gives way to the
            // cross.
            if (out == PressOutcome::ExpressionPlaced || out == PressOutcome::OrnamentPlaced) {
                canvas_->setCursor(Qt::CrossCursor);
                pointerName_ = "cross";
            }
            return true;
        }
        case QEvent::MouseButtonRelease: {
            auto* m = static_cast<QMouseEvent*>(e);
            // Only left and right releases are handled; any other release passes on.
            if (m->button() != Qt::LeftButton && m->button() != Qt::RightButton) return false;
            const QPointF p = m->position() - origin;
            const CanvasRelease r =
                session().releaseOnCanvas(buttonBits(m->button()), shiftBits(m->modifiers()), p.x(), p.y());
            showRelease(r, m->globalPosition().toPoint());
            canvas_->update();
            // A release is consumed when it is the right button, when the session reports an
            // outcome, or outside normal mode. So a left release that does nothing in normal mode
            // still reaches the canvas.
            return m->button() == Qt::RightButton || r.kind != CanvasRelease::Nothing ||
                   window_.editor.mode != EditMode::Normal;
        }
        case QEvent::MouseMove: {
            auto* m = static_cast<QMouseEvent*>(e);
            const QPointF p = m->position() - origin;
            showPointer(session().moveOnCanvas(buttonBits(m->buttons()), p.x(), p.y(), mousePreferences()));
            canvas_->update();
            // Moves are never consumed, so the canvas still receives them.
            return false;
        }
        default:
            return false;
    }
}

void EditView::showPointer(const PointerFeedback& f) {
    QWidget* canvas = controls_.Picture1;
    switch (f.pointer) {
        case PointerFeedback::Pointer::Unchanged:
            break;
        case PointerFeedback::Pointer::Cross:
            canvas->setCursor(Qt::CrossCursor);
            pointerName_ = "cross";
            break;
        case PointerFeedback::Pointer::NoteName: {
            const PointerImage img = noteNamePointer(f.noteName);
            // A note name without a pointer image leaves the cursor as it was, though pointerName_
            // still records the name.
            if (!img.image.isNull())
                canvas->setCursor(QCursor(QPixmap::fromImage(img.image), img.hotSpot.x(), img.hotSpot.y()));
            pointerName_ = f.noteName;
            break;
        }
        case PointerFeedback::Pointer::Target: {
            // The round target pointer is built once, on first use, and reused afterwards.
            static const PointerImage target = roundTargetPointer();
            canvas->setCursor(
                QCursor(QPixmap::fromImage(target.image), target.hotSpot.x(), target.hotSpot.y()));
            pointerName_ = "target";
            break;
        }
    }
}

bool EditView::paletteEvent(int strip, QEvent* e) {
    // Only presses and releases count. Strip positions go to the session unshifted, unlike the
    // canvas's, and Picture4 is hidden after either event.
    if (e->type() != QEvent::MouseButtonPress && e->type() != QEvent::MouseButtonRelease) return false;
    auto* m = static_cast<QMouseEvent*>(e);
    // Every press and release on a strip returns to the normal mode.
    if (e->type() == QEvent::MouseButtonPress)
        session().pressOnPenPalette(strip, buttonBits(m->button()), shiftBits(m->modifiers()),
                                    m->position().x(), m->position().y());
    else
        session().chooseMode(EditMode::Normal);
    controls_.Picture4->hide();
    return true;
}

// --- Pick lists -----------------------------------------------------------------------------

void EditView::fillPickLists() {
    QListWidget* list1 = controls_.List1;
    QListWidget* list2 = controls_.List2;
    // Key signature items carry their code under UserRole for keySignatureChosen; usul items are
    // identified by their row.
    for (const PickListItem& item : kKeySignatureList) {
        auto* it = new QListWidgetItem(QString::fromUtf8(item.text), list1);
        it->setData(Qt::UserRole, item.code);
    }
    for (const char* text : kUsulList) list2->addItem(QString::fromUtf8(text));
    for (QListWidget* list : {list1, list2}) fitListFont(*list);
    pickLists_ = new PickLists(
        {list1, list2},
        [this, list1](QListWidget* list, QListWidgetItem* it) {
            // One callback serves both lists and tells them apart by the list pointer.
            if (list == list1)
                keySignatureChosen(it);
            else
                usulChosen(list->row(it), it->text());
        },
        this);
    // The menu items open the lists at fixed rectangles; a menu item that is not found gets no
    // connection.
    if (QAction* a = window_.menuItem(QString::fromUtf8("Mn_donanım")))
        connect(a, &QAction::triggered, this,
                [this, list1] { pickLists_->show(list1, QRect(525, 10, 125, 560)); });
    if (QAction* a = window_.menuItem("Mn_Usul"))
        connect(a, &QAction::triggered, this,
                [this, list2] { pickLists_->show(list2, QRect(655, 10, 130, 560)); });
}

void EditView::keySignatureChosen(QListWidgetItem* it) {
    session().chooseKeySignature(it->data(Qt::UserRole).toInt());
    // Only when the choice has made the session open its key signature window are that window's
    // controls shown.
    if (session().windows().keySignature) window_.editTools().openKeySignatureDialog();
    // The menu item then carries the chosen entry's text.
    if (QAction* a = window_.menuItem(QString::fromUtf8("Mn_donanım"))) a->setText(it->text());
}

void EditView::usulChosen(int row, const QString& text) {
    session().chooseUsul(row);
    if (QAction* a = window_.menuItem("Mn_Usul")) a->setText(text);
}

// --- Line panel and line menu -------------------------------------------------------------

void EditView::wireLinePanel() {
    const MainControls& c = controls_;
    for (const LineSliderControl& s : kLineSliderControls) {
        // Each table entry names a scroll bar member of MainControls and the session slider it
        // moves.
        QScrollBar* bar = c.*s.bar;
        connect(bar, &QScrollBar::valueChanged, this, [this, slider = s.slider](int v) {
            // While the loaded line's own values are pushed into the sliders there is
            // nothing to store, and a value the slider had to clip must not be written
            // back into the line.
            if (!window_.ScrollRedrawEnabled) return;
            session().moveLineSlider(slider, v);
        });
        // A drag of the thumb is one change, however many values it passes.
        connect(bar, &QScrollBar::sliderPressed, this, [this] { session().beginSliderDrag(); });
        connect(bar, &QScrollBar::sliderReleased, this, [this] { session().endSliderDrag(); });
    }
}

void EditView::wireLineMenu() {
    QMenu* menu = window_.lineMenu();
    auto add = [&](const char* name, const char* text) {
        QAction* a = menu->addAction(QString::fromUtf8(text));
        a->setObjectName(QString::fromUtf8(name));
        return a;
    };
    connect(add("Mn_SatırKopyala", "Bu satırdaki notaları kopyala"), &QAction::triggered, this,
            [this] { window_.session().copyLineOfMenu(); });
    connect(add("Mn_SatırTaşı", "Bu satırdaki notaları taşı"), &QAction::triggered, this,
            [this] { window_.session().moveLineOfMenu(); });
    QAction* paste = add("Mn_SatıraYapıştır", "Notaları bu satıra yapıştır");
    connect(paste, &QAction::triggered, this, [this] { window_.session().pasteOntoLineOfMenu(); });
    add("Mn_Aralıkİptal", "İptal");
    // Paste is enabled or disabled each time the menu is about to open, from the editor's state at
    // that moment.
    connect(menu, &QMenu::aboutToShow, this,
            [this, paste] { paste->setEnabled(pasteLineEnabled(window_.editor)); });
}

}  // namespace zelmor

namespace zelmor {

void EditView::wireOverlays() {
    // The session hears that the show menu is opening before any of its items can be chosen.
    if (QMenu* menu = window_.menu(QString::fromUtf8("Mn_göster")))
        connect(menu, &QMenu::aboutToShow, this, [this] { session().overlayMenuOpening(); });
    const std::pair<const char*, DocumentSession::Overlay> items[] = {
        {"Mn_takıalan", DocumentSession::Overlay::Ornaments},
        {"Mn_Microton", DocumentSession::Overlay::Microtones},
        {"Mn_Kanallar", DocumentSession::Overlay::Channels},
        {"Mn_seyir", DocumentSession::Overlay::MelodicDirection},
    };
    // Each overlay item found in the menu calls showOverlay with its own overlay; items not found
    // are skipped.
    for (const auto& [name, overlay] : items)
        if (QAction* a = window_.menuItem(QString::fromUtf8(name)))
            connect(a, &QAction::triggered, this, [this, o = overlay] { session().showOverlay(o); });
}

}  // namespace zelmor
