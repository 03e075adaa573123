#include "app/edit_view.h"

#include <QKeyEvent>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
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
#include "edit/keyboard_entry.h"
#include "edit/line_commands.h"
#include "edit/overlays.h"
#include "edit/pen_palette.h"
#include "edit/pointer_icons.h"
#include "model/pitch.h"
#include "render/line_renderer.h"

namespace zelmor {

namespace {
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
    const MainControls& c = controls_;
    canvas_ = c.Picture1;
    strips_[0] = c.Picture2[0];
    strips_[1] = c.Picture2[1];
    endBars_ = c.SatırSonuPenceresi;
    canvasObject_ = c.Picture1;
    stripObjects_[0] = c.Picture2[0];
    stripObjects_[1] = c.Picture2[1];
    endBarsObject_ = c.SatırSonuPenceresi;
    canvas_->setFocusPolicy(Qt::StrongFocus);
    canvas_->setMouseTracking(true);
    for (QWidget* watched : {canvas_.data(), strips_[0].data(), strips_[1].data(), endBars_.data()})
        watched->installEventFilter(this);

    for (int index : {3, 4, 5, 7}) {
        connect(c.Option1[static_cast<std::size_t>(index)], &QRadioButton::toggled, this,
                [this, index](bool on) {
                    if (!on) return;
                    edit([&] {
                        Option1_Click(program_.score, window_.editor, *this, static_cast<EditMode>(index));
                    });
                    // The repeat-bracket mode may have been refused on an empty line.
                    if (window_.editor.mode != static_cast<EditMode>(index))
                        controls_.Option1[7]->setChecked(true);
                });
    }
    // The mark stays while the edits are not stored: hidden, it would say they are.
    connect(c.Command12, &QPushButton::clicked, this, [this] {
        program_.dialogs.message("Kaydetmezseniz satırda yapılan değişiklikler geçersiz olacaktır.");
    });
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

MousePreferences EditView::mousePreferences() const {
    MousePreferences p;
    const PreferenceControls& c = program_.score.Controls;
    // The pointer choice is not kept in the preferences file; it lives in the dialog,
    // which starts with the round target.
    const int kind = window_.konfigIfMade() ? window_.konfigIfMade()->pointerKind() : 2;
    p.pointer = kind == 1   ? PointerStyle::NormalWithCursor
                : kind == 3 ? PointerStyle::NoteNames
                            : PointerStyle::RoundTarget;
    p.ledgerLines = c.Check4;
    p.warningSounds = c.Check5;
    return p;
}

void EditView::repaintPenPalette() {
    Canvases& c = window_.canvases();
    const QImage& tools = c.form3x.Picture1.image();
    for (int i = 0; i < 2; ++i) {
        paintPenStrip(c.Picture2[i].image(), tools, i,
                      window_.editor.PaletteHighlight[static_cast<std::size_t>(i)]);
        if (strips_[i]) strips_[i]->update();
    }
}

// --- EditHost ---------------------------------------------------------------------------------

void EditView::redraw() {
    controls_.Picture4->hide();
    window_.redrawCurrentLine();
}
void EditView::redrawLeavingOut(CurveSelection seçilen) { window_.session().drawEditedLine(seçilen); }
void EditView::workOutPitchAndDuration(const Score& score, LineRecord& line) {
    zelmor::derivePitchAndDuration(line, score.Header.UserKey, program_.pitch, program_.dialogs);
}
void EditView::hideSelectionToolbar() { controls_.Frame9->hide(); }
void EditView::warn(const std::string& text) { window_.ikazYaz(text); }
void EditView::message(const std::string& text) { program_.dialogs.message(text); }
void EditView::focusCanvas() { window_.focusEditCanvas(); }
void EditView::leaveHandleMode() { window_.leaveHandleMode(); }
bool EditView::nudgeHandle(int keyCode, int) { return window_.editTools().handleKey(keyCode); }
void EditView::emptyCanvasPicture() { window_.picture1Canvas().removePicture(); }
void EditView::setCaption(const std::string& text) { window_.setWindowTitle(QString::fromStdString(text)); }
void EditView::playNoteTone(int position) {
    const double f = program_.pitch.StaffFrequencyTable[static_cast<std::size_t>(position)][kStaffSteps];
    window_.playTwoToneBeep(f, f, 3000);
}

// --- Events -----------------------------------------------------------------------------------

void EditView::edit(const std::function<void()>& action) { window_.lineEditor().change(action); }

void EditView::onClick(QPushButton* button, std::function<void()> action) {
    connect(button, &QPushButton::clicked, this, [this, action = std::move(action)] { edit(action); });
}

bool EditView::eventFilter(QObject* watched, QEvent* e) {
    if (!watched->isWidgetType()) return false;
    // A key, a press or a release on any of the edit view's surfaces is one user action on
    // the line.
    switch (e->type()) {
        case QEvent::MouseButtonPress:
            // A press on the canvas is the one that puts down a choice waiting for it.
            if (watched == canvasObject_) {
                bool taken = false;
                window_.lineEditor().press([&] { taken = filterEvent(watched, e); });
                return taken;
            }
            [[fallthrough]];
        case QEvent::KeyPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick: {
            bool taken = false;
            edit([&] { taken = filterEvent(watched, e); });
            return taken;
        }
        default:
            return filterEvent(watched, e);
    }
}

bool EditView::filterEvent(QObject* watched, QEvent* e) {
    // A control being destroyed is no longer of its own type: its last events are not ours.
    const bool whole = qobject_cast<PictureBox*>(watched) || qobject_cast<QLabel*>(watched);
    if (!whole) return false;
    if (watched == canvasObject_ && !canvas_.isNull()) return canvasEvent(e);
    if (watched == stripObjects_[0] && !strips_[0].isNull()) return paletteEvent(0, e);
    if (watched == stripObjects_[1] && !strips_[1].isNull()) return paletteEvent(1, e);
    if (watched == beamWindowObject_ && !beamWindow_.isNull() && e->type() == QEvent::MouseButtonPress)
        return beamWindowPress(static_cast<QMouseEvent*>(e));
    if (watched == paletteObject_ && !palette_.isNull() && e->type() == QEvent::MouseButtonPress)
        return palettePress(static_cast<QMouseEvent*>(e));
    if (watched == endBarsObject_ && !endBars_.isNull() && e->type() == QEvent::MouseButtonPress) {
        const QPointF p =
            static_cast<QMouseEvent*>(e)->position() - QPointF(endBars_->border(), endBars_->border());
        controls_.Option1[7]->setChecked(true);
        window_.session().pressOnEndBarChooser(p.x(), p.y());
        return true;
    }
    return QObject::eventFilter(watched, e);
}

bool EditView::canvasEvent(QEvent* e) {
    const QPointF origin(canvas_->border(), canvas_->border());
    switch (e->type()) {
        case QEvent::KeyPress: {
            auto* k = static_cast<QKeyEvent*>(e);
            const VirtualKey v = toVirtualKey(k->key(), k->modifiers(), k->nativeScanCode());
            if (!program_.score.pieceOpen()) return false;
            Picture1_KeyDown(program_.score, window_.editor, *this,
                             KeyboardContext{*locks_, program_.ProgramVersion, program_.dialogs}, v.code,
                             v.shift);
            return true;
        }
        case QEvent::MouseButtonPress: {
            if (!program_.score.pieceOpen()) return false;
            auto* m = static_cast<QMouseEvent*>(e);
            const QPointF p = m->position() - origin;
            const PressOutcome out = window_.session().pressOnCanvas(
                buttonBits(m->button()), shiftBits(m->modifiers()), p.x(), p.y(), mousePreferences());
            controls_.Picture4->hide();
            if (out == PressOutcome::ExpressionPlaced || out == PressOutcome::OrnamentPlaced) {
                canvas_->setCursor(Qt::CrossCursor);
                pointerName_ = "cross";
            }
            return true;
        }
        case QEvent::MouseButtonRelease: {
            if (!program_.score.pieceOpen()) return false;
            auto* m = static_cast<QMouseEvent*>(e);
            return canvasRelease(m, m->position() - origin);
        }
        case QEvent::MouseMove: {
            if (!program_.score.pieceOpen()) return false;
            auto* m = static_cast<QMouseEvent*>(e);
            const QPointF p = m->position() - origin;
            showPointer(Picture1_MouseMove(window_.editor, mousePreferences(), buttonBits(m->buttons()),
                                           p.x(), p.y()));
            showGesturePreview(m->buttons(), p);
            return false;
        }
        default:
            return false;
    }
}

void EditView::showPointer(const PointerFeedback& f) {
    QWidget* canvas = controls_.Picture1;
    if (f.ghost != PointerFeedback::Ghost::None) {
        drawPlacementGhost(window_.drawingContext(), f.ghost, window_.editor.iconx, window_.editor.icony);
        canvas->update();
        return;
    }
    if (f.restoreCanvas) {
        Canvas& c = window_.picture1Canvas();
        const QImage& clean = window_.renderer().canvasImage();
        if (clean.size() == c.image().size()) c.image() = clean;
        for (int y : f.ledgerLines) c.line(f.x - 10, y, f.x + 10, y, c.foreColor());
        canvas->update();
    }
    switch (f.pointer) {
        case PointerFeedback::Pointer::Unchanged:
            break;
        case PointerFeedback::Pointer::Cross:
            canvas->setCursor(Qt::CrossCursor);
            pointerName_ = "cross";
            break;
        case PointerFeedback::Pointer::NoteName: {
            const PointerImage img = noteNamePointer(f.noteName);
            if (!img.image.isNull())
                canvas->setCursor(QCursor(QPixmap::fromImage(img.image), img.hotSpot.x(), img.hotSpot.y()));
            pointerName_ = f.noteName;
            break;
        }
        case PointerFeedback::Pointer::Target: {
            static const PointerImage target = roundTargetPointer();
            canvas->setCursor(
                QCursor(QPixmap::fromImage(target.image), target.hotSpot.x(), target.hotSpot.y()));
            pointerName_ = "target";
            break;
        }
    }
}

bool EditView::paletteEvent(int strip, QEvent* e) {
    if (e->type() != QEvent::MouseButtonPress && e->type() != QEvent::MouseButtonRelease) return false;
    auto* m = static_cast<QMouseEvent*>(e);
    if (e->type() == QEvent::MouseButtonPress) {
        controls_.Picture4->hide();
        if (program_.score.pieceOpen())
            Picture2_MouseDown(program_.score, window_.editor, *this, strip, buttonBits(m->button()),
                               shiftBits(m->modifiers()), m->position().x(), m->position().y());
    }
    // Every press and release on a strip returns to the normal mode.
    controls_.Option1[7]->setChecked(true);
    controls_.Picture4->hide();
    return true;
}

// --- Pick lists -----------------------------------------------------------------------------

void EditView::fillPickLists() {
    QListWidget* list1 = controls_.List1;
    QListWidget* list2 = controls_.List2;
    for (const PickListItem& item : kKeySignatureList) {
        auto* it = new QListWidgetItem(QString::fromUtf8(item.text), list1);
        it->setData(Qt::UserRole, item.code);
    }
    for (const char* text : kUsulList) list2->addItem(QString::fromUtf8(text));
    for (QListWidget* list : {list1, list2}) fitListFont(*list);
    pickLists_ = new PickLists(
        {list1, list2},
        [this, list1](QListWidget* list, QListWidgetItem* it) {
            if (list == list1)
                keySignatureChosen(it);
            else
                usulChosen(list->row(it), it->text());
        },
        this);
    if (QAction* a = window_.menuItem(QString::fromUtf8("Mn_donanım")))
        connect(a, &QAction::triggered, this,
                [this, list1] { pickLists_->show(list1, QRect(525, 10, 125, 560)); });
    if (QAction* a = window_.menuItem("Mn_Usul"))
        connect(a, &QAction::triggered, this,
                [this, list2] { pickLists_->show(list2, QRect(655, 10, 130, 560)); });
}

void EditView::keySignatureChosen(QListWidgetItem* it) {
    const int code = it->data(Qt::UserRole).toInt();
    window_.editor.KeySignatureCode = code;
    if (code == kUserKeySignatureCode) {
        const bool defined = program_.score.Header.UserKey.Defined.raw() == "*";
        const MsgAnswer answer = program_.dialogs.message(
            defined ? "Kullanıcı tanımlı bir donanım bulundu. Bu donanımı değiştirmek, \r"
                      "        daha önce eserde kullanılmış olan donanımları etkiler.       \r"
                      "                              Değiştirmek istermisiniz ?                             "
                    : "Kullanıcı tanımlı bir donanım bulunamadı. \r       Şimdi tanımlamak istermisiniz ?    "
                      "     ",
            MsgButtons::YesNo, MsgIcon::None, "ZELMOR-Donanım");
        if (answer == MsgAnswer::Yes) window_.editTools().openKeySignatureDialog();
    }
    if (QAction* a = window_.menuItem(QString::fromUtf8("Mn_donanım"))) a->setText(it->text());
}

void EditView::usulChosen(int row, const QString& text) {
    window_.editor.UsulCode = row;
    if (QAction* a = window_.menuItem("Mn_Usul")) a->setText(text);
}

// --- Line panel and line menu -------------------------------------------------------------

void EditView::wireLinePanel() {
    const MainControls& c = controls_;
    const std::pair<QScrollBar*, LineSlider> sliders[] = {
        {c.HScroll1, LineSlider::StartX},
        {c.HScroll2, LineSlider::EndX},
        {c.HScroll3, LineSlider::MaxSpacing},
        {c.HScroll4, LineSlider::GroupUnit},
        {c.HeceSürgüsü, LineSlider::SyllableOffset},
    };
    for (const auto& [bar, slider] : sliders) {
        connect(bar, &QScrollBar::valueChanged, this, [this, slider = slider](int v) {
            // While the loaded line's own values are pushed into the sliders there is
            // nothing to store, and a value the slider had to clip must not be written
            // back into the line.
            if (!window_.ScrollRedrawEnabled) return;
            window_.session().moveLineSlider(slider, v);
        });
        // A drag of the thumb is one change, however many values it passes.
        connect(bar, &QScrollBar::sliderPressed, this, [this] { window_.lineEditor().beginDrag(); });
        connect(bar, &QScrollBar::sliderReleased, this, [this] { window_.lineEditor().endDrag(); });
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
    connect(menu, &QMenu::aboutToShow, this,
            [this, paste] { paste->setEnabled(pasteLineEnabled(window_.editor)); });
}

}  // namespace zelmor

namespace zelmor {

void EditView::wireOverlays() {
    // Opening the menu draws the line afresh, so an overlay never lands on another.
    if (QMenu* menu = window_.menu(QString::fromUtf8("Mn_göster")))
        connect(menu, &QMenu::aboutToShow, this, [this] {
            if (program_.score.pieceOpen()) window_.redrawCurrentLine();
        });
    auto overlay = [this](const char* name, void (*draw)(Canvas&, const LineRecord&, int)) {
        if (QAction* a = window_.menuItem(QString::fromUtf8(name)))
            connect(a, &QAction::triggered, this, [this, draw] {
                if (!program_.score.pieceOpen()) return;
                draw(window_.picture1Canvas(), program_.score.CurrentLine,
                     window_.drawingState().StaffOriginY);
                if (canvas_) canvas_->update();
            });
    };
    overlay("Mn_takıalan",
            [](Canvas& c, const LineRecord& l, int origin) { drawOrnamentDots(c, l, origin); });
    overlay("Mn_Microton", [](Canvas& c, const LineRecord& l, int) { drawMicrotoneMarks(c, l); });
    overlay("Mn_Kanallar", [](Canvas& c, const LineRecord& l, int) { drawChannels(c, l); });
    overlay("Mn_seyir", [](Canvas& c, const LineRecord& l, int) { drawMelodicDirection(c, l); });
}

}  // namespace zelmor
