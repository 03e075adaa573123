// The edit view's right button, range gestures, selection toolbar, element palette
// and span panels: widgets and events mapped onto edit/selection, edit/spans,
// edit/editing_buttons and edit/element_palette.

#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPen>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>
#include <cmath>

#include "app/edit_tools.h"
#include "app/edit_view.h"
#include "app/fitting_fonts.h"
#include "app/form_controls.h"
#include "app/main_window.h"
#include "app/program.h"
#include "edit/beam_groups.h"
#include "edit/editing_buttons.h"
#include "edit/element_palette.h"
#include "edit/quick_corrections.h"
#include "edit/selection.h"
#include "edit/spans.h"
#include "render/line_renderer.h"

namespace zelmor {
namespace {

// The rubber band: a dashed outline in one-pixel pen, nothing filled, so the notes
// under it stay readable while the pointer moves.
void dashedBox(Canvas& c, float x1, float y1, float x2, float y2, QColor colour) {
    QPainter painter(&c.image());
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(colour, 1, Qt::DashLine));
    painter.setBrush(Qt::NoBrush);
    const QPoint a(static_cast<int>(std::lround(std::min(x1, x2))),
                   static_cast<int>(std::lround(std::min(y1, y2))));
    const QPoint b(static_cast<int>(std::lround(std::max(x1, x2))),
                   static_cast<int>(std::lround(std::max(y1, y2))));
    painter.drawRect(QRect(a, b).adjusted(0, 0, -1, -1));
}

QWidget* makeFrame(QWidget* parent, const char* name, QRect g) {
    auto* f = new QWidget(parent);
    f->setObjectName(name);
    f->setGeometry(g);
    f->setAutoFillBackground(true);
    f->hide();
    return f;
}

}  // namespace

void EditView::wireSelectionTools() {
    placeElementPalette();
    wireQuickCorrections();
    createSelectionToolbar();
    createBeamWindow();
    createSpanPanels();
}

void EditView::placeElementPalette() {
    const MainControls& c = controls_;
    palette_ = c.Picture4;
    paletteObject_ = c.Picture4;
    // It opens beside the clicked element, so it lives over the canvas, not in the tool strip.
    {
        QWidget* canvasParent = c.Picture1->parentWidget();
        if (palette_->parentWidget() != canvasParent) {
            const bool shown = !palette_->isHidden();
            palette_->setParent(canvasParent);
            palette_->setVisible(shown);
        }
    }
    palette_->installEventFilter(this);
}

// Quick corrections on SelectedElement; the pitch steps show the koma values afterwards.
void EditView::wireQuickCorrections() {
    const MainControls& c = controls_;
    auto quick = [this](QPushButton* button, QuickButton b, bool showKomas) {
        onClick(button, [this, b, showKomas] {
            if (!düzelt(program_.score, window_.editor, *this, b) || !showKomas) return;
            if (QAction* a = window_.menuItem("Mn_Microton")) a->trigger();
        });
    };
    const QuickButton kUp[] = {QuickButton::Tiz, QuickButton::KomaUp, QuickButton::VariantUp};
    const QuickButton kDown[] = {QuickButton::Pest, QuickButton::KomaDown, QuickButton::VariantDown};
    for (std::size_t i = 0; i < 3; ++i) {
        quick(c.düzelt_dahatiz[i], kUp[i], true);
        quick(c.düzelt_dahapest[i], kDown[i], true);
    }
    quick(c.düzelt_çevir, QuickButton::Flip, false);
    quick(c.düzelt_hızlı, QuickButton::Shorter, false);
    quick(c.düzelt_yavaş, QuickButton::Longer, false);
}

// Frame9: the commands on a range marked with a right drag.
void EditView::createSelectionToolbar() {
    QWidget* frame9 = controls_.Frame9;
    frame9->resize(12 * 25 + 28, 30);
    static const char* const kFaces[] = {"sil", "kop", "taşı", "♫", "⁀", "SAZ",
                                         "Tam", "1/2", "0",    "1", "2", "3"};
    for (int i = 0; i < 12; ++i) {
        auto* b = makeButton(frame9, QString("Command22(%1)").arg(i), QRect(2 + 25 * i, 3, 25, 24),
                             QString::fromUtf8(kFaces[i]));
        // The buttons are narrow: a caption such as "SAZ" takes a face that leaves it
        // clear of their edges.
        fitButtonFont(*b);
        Command22_[static_cast<std::size_t>(i)] = b;
        onClick(b, [this, i] {
            ToolbarContext ctx;
            ctx.lineNumber = window_.lineEditor().line();
            const ToolbarResult r = Command22_Click(program_.score, window_.editor, *this, ctx, i);
            if (r.pasteModeOn) controls_.Picture1->setCursor(Qt::UpArrowCursor);
        });
    }
    auto* close = makeButton(frame9, "Command11", QRect(2 + 25 * 12, 3, 24, 24), QString::fromUtf8("✕"));
    onClick(close, [this] { Command11_Click(program_.score, window_.editor, *this); });
}

// The beam window bagpenceresi over a beamed group, with its commands in Frame5.
void EditView::createBeamWindow() {
    auto* beam = new QLabel(controls_.Frame9->parentWidget());
    beam->setObjectName("bagpenceresi");
    beam->hide();
    beamWindow_ = beam;
    beamWindowObject_ = beam;
    beam->installEventFilter(this);
    QWidget* frame5 = controls_.Frame5;
    frame5->resize(4 * 27 + 4, 30);
    auto hideBeamWindow = [this] {
        controls_.Frame5->hide();
        beamWindow_->hide();
    };
    onClick(makeButton(frame5, "Command29", QRect(2, 3, 26, 24), QString::fromUtf8("⇅")), [this] {
        gurup_çevir(program_.score.CurrentLine, window_.editor.BeamRangeFirst);
        redraw();
    });
    onClick(makeButton(frame5, "Command16", QRect(29, 3, 26, 24), "____"), [this] {
        beamWindowLevelUp(program_.score.CurrentLine, window_.editor);
        redraw();
    });
    onClick(makeButton(frame5, "Command14", QRect(56, 3, 26, 24), QString::fromUtf8("✓")),
            [this, hideBeamWindow] {
                hideBeamWindow();
                if (program_.score.Controls.Check1) controls_.Option1[7]->setChecked(true);
                beamWindowAccept(program_.score.CurrentLine, window_.editor, *this);
            });
    onClick(makeButton(frame5, "Command8", QRect(83, 3, 26, 24), QString::fromUtf8("✕")),
            [this, hideBeamWindow] {
                hideBeamWindow();
                beamWindowCancel(program_.score.CurrentLine, window_.editor, *this);
            });
}

// The panels that accept or drop a hairpin range (Frame1) and label a repeat bracket
// (Frame7), laid over the canvas beside the range.
void EditView::createSpanPanels() {
    QWidget* parent = controls_.Frame9->parentWidget();
    QWidget* frame1 = Frame1_ = makeFrame(parent, "Frame1", QRect(0, 0, 56, 30));
    onClick(makeButton(frame1, "Command9", QRect(2, 3, 25, 24), QString::fromUtf8("✓")), [this] {
        crescendoAccept(program_.score.CurrentLine, window_.editor, program_.score.Controls.Check1, *this);
        Frame1_->hide();
        if (window_.editor.mode == EditMode::Normal) controls_.Option1[7]->setChecked(true);
    });
    onClick(makeButton(frame1, "Command6", QRect(29, 3, 25, 24), QString::fromUtf8("✕")), [this] {
        crescendoDrop(window_.editor, *this);
        Frame1_->hide();
    });
    QWidget* frame7 = Frame7_ = makeFrame(parent, "Frame7", QRect(0, 0, 5 * 27 + 4, 30));
    static const char* const kLabels[] = {"----", "1", "2", "3", "", "✕"};
    for (int i : {0, 1, 2, 3, 5}) {
        auto* b = makeButton(frame7, QString("Command4(%1)").arg(i),
                             QRect(2 + 27 * (i == 5 ? 4 : i), 3, 26, 24), QString::fromUtf8(kLabels[i]));
        onClick(b, [this, i] {
            Frame7_->hide();
            if (i == 5) {
                redraw();
                return;
            }
            repeatBracketLabel(program_.score.CurrentLine, window_.editor, i,
                               window_.picture1Canvas().width(), program_.score.Controls.Check1, *this);
            if (window_.editor.mode == EditMode::Normal) controls_.Option1[7]->setChecked(true);
        });
    }
}

void EditView::hideSelectionTools() {
    for (QWidget* w : std::initializer_list<QWidget*>{controls_.Picture4, Frame1_, controls_.Frame5, Frame7_,
                                                      controls_.Frame9, beamWindow_.data()})
        if (w) w->hide();
}

void EditView::openBeamWindow() {
    EditorState& st = window_.editor;
    const LineRecord& line = program_.score.CurrentLine;
    const ElementRecord& first = line.Elements[static_cast<std::size_t>(st.BeamRangeFirst)];
    const ElementRecord& last = line.Elements[static_cast<std::size_t>(st.BeamRangeLast)];
    QWidget* canvas = controls_.Picture1;
    const QPoint canvasAt = canvas->mapTo(canvas->parentWidget(), QPoint(0, 0));
    const int height = 30;
    beamWindow_->setGeometry(0, 0, std::max(4, last.X - first.X + 2), height);
    // Just above the higher beam end for up stems, just below the lower one for down
    // stems, so that a sloping beam never runs under the window.
    const bool up = stemUp(first);
    const int left = canvasAt.x() + first.X + (up ? 12 : 2);
    const int top = up ? canvasAt.y() + static_cast<int>(std::min(st.BeamEndYFirst, st.BeamEndYLast)) - height
                       : canvasAt.y() + static_cast<int>(std::max(st.BeamEndYFirst, st.BeamEndYLast)) + 5;
    beamWindow_->move(left, top);
    QWidget* frame5 = controls_.Frame5;
    frame5->move(left + beamWindow_->width() / 2 < 350 ? left + beamWindow_->width() : left - frame5->width(),
                 top - 5);
    paintBeamWindow();
    beamWindow_->raise();
    beamWindow_->show();
    frame5->raise();
    frame5->show();
}

void EditView::paintBeamWindow() {
    const EditorState& st = window_.editor;
    const int gaps = std::max(1, st.BeamRangeLast - st.BeamRangeFirst);
    QPixmap pm(beamWindow_->size());
    QPainter p(&pm);
    const int cell = static_cast<int>(std::nearbyint(pm.width() / static_cast<double>(gaps)));
    const int half = static_cast<int>(std::nearbyint(pm.height() / 2.0));
    for (int k = 0; k < gaps; ++k) {
        const bool even = k % 2 == 0;
        p.fillRect(k * cell, 0, cell, half, even ? QColor(255, 0, 0) : QColor(0, 255, 0));
        p.fillRect(k * cell, half, cell, pm.height() - half,
                   even ? QColor(155, 100, 100) : QColor(100, 155, 100));
    }
    p.end();
    beamWindow_->setPixmap(pm);
}

bool EditView::beamWindowPress(QMouseEvent* m) {
    EditorState& st = window_.editor;
    LineRecord& line = program_.score.CurrentLine;
    const int gap = line.Elements[static_cast<std::size_t>(st.BeamRangeFirst) + 1].X -
                    line.Elements[static_cast<std::size_t>(st.BeamRangeFirst)].X;
    const int k = beamWindowCell(static_cast<int>(m->position().x()), gap);
    if (k < 0) return true;
    const bool upper = m->position().y() <= std::nearbyint(beamWindow_->height() / 2.0);
    beamWindowClick(line, st, k, upper, m->button() == Qt::LeftButton);
    redraw();
    return true;
}

void EditView::showGesturePreview(Qt::MouseButtons buttons, QPointF p) {
    const EditorState& st = window_.editor;
    const bool right = (buttons & Qt::RightButton) && st.mode == EditMode::Normal;
    const bool left =
        (buttons & Qt::LeftButton) && (st.mode == EditMode::Crescendo || st.mode == EditMode::Volta);
    if (!right && !left) return;
    Canvas& c = window_.picture1Canvas();
    const QImage& clean = window_.renderer().canvasImage();
    if (clean.size() != c.image().size()) return;
    c.image() = clean;
    const QColor red(255, 0, 0);
    const float x = static_cast<float>(p.x()), y = static_cast<float>(p.y());
    const float px = static_cast<float>(st.PressX), py = static_cast<float>(st.PressY);
    if (right) {
        dashedBox(c, px, 10, x, 180, red);
    } else if (st.mode == EditMode::Crescendo) {
        const float d = static_cast<float>(kHairpinOffset);
        c.line(px, y - d, x, y, red);
        c.line(px, y - d, x, y - 2 * d, red);
    } else {
        c.line(px, py, px, y, red);
        c.line(x, y, x, py, red);
        c.line(px, y, x, y, red);
    }
    canvas_->update();
}

void EditView::restoreCanvas() {
    Canvas& c = window_.picture1Canvas();
    const QImage& kept = window_.renderer().canvasImage();
    if (kept.size() != c.image().size()) return;
    c.restoreKeptDrawing(kept);
    canvas_->update();
}

bool EditView::canvasRelease(QMouseEvent* m, QPointF p) {
    EditorState& st = window_.editor;
    st.ReleaseX = p.x();
    st.ReleaseY = p.y();
    if (m->button() == Qt::LeftButton) return rangeRelease();
    if (m->button() != Qt::RightButton) return false;
    rightButtonRelease(m);
    return true;
}

// A left release ends the range of the hairpin, syllable-line and repeat-bracket modes.
bool EditView::rangeRelease() {
    EditorState& st = window_.editor;
    const QWidget* canvas = controls_.Picture1;
    const QPoint canvasAt = canvas->mapTo(canvas->parentWidget(), QPoint(0, 0));
    auto placeOver = [&](QWidget* f, double leftX) {
        f->move(canvasAt.x() + static_cast<int>(leftX), canvasAt.y() + 60);
        f->raise();
        f->show();
    };
    LineRecord& line = program_.score.CurrentLine;
    switch (st.mode) {
        case EditMode::Crescendo:
            if (crescendoRange(line, st, *this)) {
                // The chosen range as a light-grey hairpin until a panel command runs.
                const QColor lightGrey(192, 192, 192);
                const float y0 = static_cast<float>(std::nearbyint(st.ReleaseY - kHairpinOffset));
                const float d = static_cast<float>(kHairpinOffset);
                const float a = static_cast<float>(st.PressX), b = static_cast<float>(st.ReleaseX);
                Canvas& c = window_.picture1Canvas();
                if (st.PendingCrescendoKind == 0) {
                    c.line(a, y0, b, y0 - d, lightGrey);
                    c.line(a, y0, b, y0 + d, lightGrey);
                } else {
                    c.line(a, y0 - d, b, y0, lightGrey);
                    c.line(a, y0 + d, b, y0, lightGrey);
                }
                canvas_->update();
                QWidget* f = Frame1_;
                placeOver(f, (st.PressX + st.ReleaseX) / 2 - f->width() / 2.0);
            } else {
                redraw();
            }
            return true;
        case EditMode::SyllableLine:
            syllableLineRange(line, st, *this, program_.score.Controls.Check1);
            if (st.mode == EditMode::Normal) controls_.Option1[7]->setChecked(true);
            return true;
        case EditMode::Volta: {
            // A press and release on one point drew nothing and refuses nothing.
            const bool moved = st.PressX != st.ReleaseX || st.PressY != st.ReleaseY;
            if (repeatBracketRange(line, st, *this)) {
                // The chosen range as a red bracket until a panel command runs. A leg
                // that leaves the line (the bracket comes from the previous line or
                // goes on to the next) is drawn in white.
                const QColor red(255, 0, 0), white(255, 255, 255);
                const float px = static_cast<float>(st.PressX), py = static_cast<float>(st.PressY);
                const float rx = static_cast<float>(st.ReleaseX), ry = static_cast<float>(st.ReleaseY);
                Canvas& c = window_.picture1Canvas();
                c.line(px, py, px, ry, st.PressX < 14 ? white : red);
                c.line(rx, ry, rx, py, st.ReleaseX > 1004 ? white : red);
                c.line(px, ry, rx, ry, red);
                canvas_->update();
                QWidget* f = Frame7_;
                placeOver(f, (st.PressX + st.ReleaseX) / 2 - f->width() / 2.0);
            } else if (moved) {
                restoreCanvas();
            }
            return true;
        }
        case EditMode::Normal:
            return false;
    }
    return false;
}

// A right click opens what the shift keys ask for on the element; a right drag marks a
// range and opens the selection toolbar.
void EditView::rightButtonRelease(QMouseEvent* m) {
    EditorState& st = window_.editor;
    const QWidget* canvas = controls_.Picture1;
    const QPoint canvasAt = canvas->mapTo(canvas->parentWidget(), QPoint(0, 0));
    const int shift = shiftBits(m->modifiers());
    const RightRelease r =
        rightRelease(program_.score, st, *this, shift, static_cast<double>(window_.picture1Canvas().width()));
    if (r.kind == RightRelease::Click) {
        redraw();
        switch (shift) {
            case 0: {
                DrawingState& ds = window_.drawingState();
                const PalettePlace at =
                    placePalette(program_.score.CurrentLine, r.element, ds.hatve, ds.StaffOriginY,
                                 canvas->height(), palette_->width(), palette_->height());
                ds.ElementDrawX = static_cast<std::int16_t>(at.elementX);
                ds.ElementDrawY = static_cast<std::int16_t>(at.elementY);
                palette_->move(canvasAt.x() + at.left, canvasAt.y() + at.top);
                palette_->show();
                palette_->raise();
                break;
            }
            case 1:
                program_.dialogs.message("bu sürümde retuşlar menü çubuğundan yapılmaktadır.");
                break;
            case 2: {
                const ElementRecord& e =
                    program_.score.CurrentLine.Elements[static_cast<std::size_t>(r.element)];
                if (e.OrnamentCode != 0)
                    window_.editTools().showOrnamentMenu(r.element,
                                                         m->globalPosition().toPoint() + QPoint(50, 0));
                else
                    window_.editTools().showOrnamentDialog(r.element);
                break;
            }
            case 3:
                program_.dialogs.message("bu sürümde gider bilgileri icra planı sırasında verilmektedir.");
                break;
            default:
                break;
        }
    } else if (r.kind == RightRelease::Drag) {
        redraw();
        for (std::size_t i = 0; i < 3; ++i) Command22_[i]->setEnabled(r.cleanEdges);
        // An outline only: the notes inside stay readable, and the marked canvas is kept
        // so that the pointer's ledger lines do not wipe the box away.
        Canvas& c = window_.picture1Canvas();
        c.setFillStyle(FillStyle::Transparent);
        c.box(r.boxLeft, 10, r.boxRight, 190, QColor(255, 0, 0));
        c.setFillStyle(FillStyle::Solid);
        c.keepDrawingAsPicture();
        window_.renderer().keepCanvasImage(*c.picture());
        canvas_->update();
        QWidget* f = controls_.Frame9;
        int left = r.boxRight - 153;
        if (left < 0) left = r.boxLeft + 11;
        f->move(canvasAt.x() + left, canvasAt.y() + 135);
        f->raise();
        f->show();
    }
}

bool EditView::palettePress(QMouseEvent* m) {
    EditorState& st = window_.editor;
    const QPointF p = m->position();
    const int s = st.secim;
    const PaletteOutcome out = Picture4_MouseDown(program_.score, st, *this, program_.dialogs, p.x(), p.y());
    palette_->hide();
    if (out == PaletteOutcome::OrnamentDialog) window_.editTools().showOrnamentDialog(s);
    if (out == PaletteOutcome::OrnamentMenu)
        window_.editTools().showOrnamentMenu(s, m->globalPosition().toPoint() + QPoint(50, 0));
    return true;
}

}  // namespace zelmor
