// The edit view's selection toolbar, element palette, beam window and span panels: their
// buttons call the document session, and what a release on the canvas leaves is shown
// over the canvas where the session says.

#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>
#include <cmath>
#include <tuple>

#include "app/edit_tools.h"
#include "app/edit_view.h"
#include "app/fitting_fonts.h"
#include "app/form_controls.h"
#include "app/main_window.h"
#include "app/program.h"
#include "session/document_session.h"

namespace zelmor {
namespace {

// A plain widget with auto-fill, so it covers the canvas under it; it stays hidden until
// placeOverCanvas shows it.
QWidget* makeFrame(QWidget* parent, const char* name, QRect g) {
    auto* f = new QWidget(parent);
    f->setObjectName(name);
    f->setGeometry(g);
    f->setAutoFillBackground(true);
    f->hide();
    return f;
}

}  // namespace

// It needs the widgets from createControls: the beam window and the span panels are parented to
// Frame9's parent, and hideSelectionTools and openBeamWindow rely on the pointers set here.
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
    // This view now sees the palette's events before the palette does.
    palette_->installEventFilter(this);
}

// Quick corrections on SelectedElement; the pitch steps show the koma values afterwards.
void EditView::wireQuickCorrections() {
    const MainControls& c = controls_;
    // A click applies the correction through the session. Only when quickCorrection reports
    // success and the button is a pitch step is the Mn_Microton menu action triggered; if that
    // menu item is not found, nothing more happens.
    auto quick = [this](QPushButton* button, QuickButton b, bool showKomas) {
        connect(button, &QPushButton::clicked, this, [this, b, showKomas] {
            if (!session().quickCorrection(b) || !showKomas) return;
            if (QAction* a = window_.menuItem("Mn_Microton")) a->trigger();
        });
    };
    // The order matches the tiz / K / 3 and pest / K / 3 captions that createLinePanel gives these
    // buttons.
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
    // 12 × 25 + 28 = 328: twelve 25-pixel buttons from x 2 to 302, then the close button from 302
    // to 326, with a 2-pixel margin.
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
        // The button's index goes to the session. When the session reports paste mode on, the
        // canvas cursor becomes an up arrow.
        connect(b, &QPushButton::clicked, this, [this, i] {
            if (session().toolbarButton(i).pasteModeOn) controls_.Picture1->setCursor(Qt::UpArrowCursor);
        });
    }
    auto* close = makeButton(frame9, "Command11", QRect(2 + 25 * 12, 3, 24, 24), QString::fromUtf8("✕"));
    connect(close, &QPushButton::clicked, this, [this] { session().closeToolbar(); });
}

// The beam window bagpenceresi over a beamed group, with its commands in Frame5.
void EditView::createBeamWindow() {
    // The beam window shares Frame9's parent, so it uses the same coordinates as the canvas
    // mapping below; its events pass through this view's filter.
    auto* beam = new QLabel(controls_.Frame9->parentWidget());
    beam->setObjectName("bagpenceresi");
    beam->hide();
    beamWindow_ = beam;
    beamWindowObject_ = beam;
    beam->installEventFilter(this);
    QWidget* frame5 = controls_.Frame5;
    // 4 × 27 + 4 = 112: the buttons start at 2, 29, 56 and 83, are 26 wide, and the last ends at
    // 109.
    frame5->resize(4 * 27 + 4, 30);
    using Command = DocumentSession::BeamCommand;
    const std::tuple<const char*, QRect, const char*, Command> buttons[] = {
        {"Command29", QRect(2, 3, 26, 24), "⇅", Command::Flip},
        {"Command16", QRect(29, 3, 26, 24), "____", Command::LevelUp},
        {"Command14", QRect(56, 3, 26, 24), "✓", Command::Accept},
        {"Command8", QRect(83, 3, 26, 24), "✕", Command::Cancel},
    };
    for (const auto& [name, rect, face, command] : buttons) {
        // command is copied into the lambda by name because a structured binding cannot be
        // captured directly before C++20.
        connect(makeButton(frame5, name, rect, QString::fromUtf8(face)), &QPushButton::clicked, this,
                [this, command = command] {
                    // Accepting or dropping the beam closes its window.
                    if (command == Command::Accept || command == Command::Cancel) {
                        controls_.Frame5->hide();
                        beamWindow_->hide();
                    }
                    session().beamWindowCommand(command);
                });
    }
}

// The panels that accept or drop a hairpin range (Frame1) and label a repeat bracket
// (Frame7), laid over the canvas beside the range.
void EditView::createSpanPanels() {
    QWidget* parent = controls_.Frame9->parentWidget();
    // Two 25-pixel buttons at x 2 and 29 fill the 56-wide panel up to 54.
    QWidget* frame1 = Frame1_ = makeFrame(parent, "Frame1", QRect(0, 0, 56, 30));
    connect(makeButton(frame1, "Command9", QRect(2, 3, 25, 24), QString::fromUtf8("✓")),
            &QPushButton::clicked, this, [this] {
                session().acceptHairpin();
                Frame1_->hide();
            });
    connect(makeButton(frame1, "Command6", QRect(29, 3, 25, 24), QString::fromUtf8("✕")),
            &QPushButton::clicked, this, [this] {
                session().dropHairpin();
                Frame1_->hide();
            });
    QWidget* frame7 = Frame7_ = makeFrame(parent, "Frame7", QRect(0, 0, 5 * 27 + 4, 30));
    static const char* const kLabels[] = {"----", "1", "2", "3", "", "✕"};
    // Index 4, whose caption is empty, gets no button; the ✕ button, index 5, takes column 4 at x
    // 110. labelRepeatBracket therefore receives 0, 1, 2, 3 or 5.
    for (int i : {0, 1, 2, 3, 5}) {
        auto* b = makeButton(frame7, QString("Command4(%1)").arg(i),
                             QRect(2 + 27 * (i == 5 ? 4 : i), 3, 26, 24), QString::fromUtf8(kLabels[i]));
        connect(b, &QPushButton::clicked, this, [this, i] {
            Frame7_->hide();
            session().labelRepeatBracket(i);
        });
    }
}

void EditView::hideSelectionTools() {
    // A null entry is skipped: Frame1_ and Frame7_ before createSpanPanels, and a beam window that
    // no longer exists, since data() reads the pointer.
    for (QWidget* w : std::initializer_list<QWidget*>{controls_.Picture4, Frame1_, controls_.Frame5, Frame7_,
                                                      controls_.Frame9, beamWindow_.data()})
        if (w) w->hide();
}

// x and top are in the canvas's own coordinates; mapping the canvas's origin into its parent
// converts them, and the casts truncate toward zero. With the canvas at (36, 20), x 100.7 and top
// 50 put w at (136, 70). Raising it puts it above its siblings.
void EditView::placeOverCanvas(QWidget* w, double x, double top) {
    const QWidget* canvas = controls_.Picture1;
    const QPoint canvasAt = canvas->mapTo(canvas->parentWidget(), QPoint(0, 0));
    w->move(canvasAt.x() + static_cast<int>(x), canvasAt.y() + static_cast<int>(top));
    w->raise();
    w->show();
}

void EditView::showRelease(const CanvasRelease& r, QPoint globalPos) {
    switch (r.kind) {
        case CanvasRelease::Nothing:
            break;
        case CanvasRelease::HairpinPanel:
            // The hairpin and bracket panels are centred on r.x; the palette and the selection
            // toolbar put their left edge there.
            placeOverCanvas(Frame1_, r.x - Frame1_->width() / 2.0, r.y);
            break;
        case CanvasRelease::BracketPanel:
            placeOverCanvas(Frame7_, r.x - Frame7_->width() / 2.0, r.y);
            break;
        case CanvasRelease::ElementPalette:
            placeOverCanvas(palette_, r.x, r.y);
            break;
        case CanvasRelease::SelectionToolbar:
            // Only the first three buttons, sil, kop and taşı, depend on cleanEdges.
            for (std::size_t i = 0; i < 3; ++i) Command22_[i]->setEnabled(r.cleanEdges);
            placeOverCanvas(controls_.Frame9, r.x, r.y);
            break;
        case CanvasRelease::OrnamentWindow:
            window_.editTools().showOrnamentDialog();
            break;
        case CanvasRelease::OrnamentMenu:
            window_.editTools().showOrnamentMenu(r.element, globalPos + QPoint(50, 0));
            break;
    }
}

void EditView::openBeamWindow() {
    // The session gives the window's rectangle relative to the canvas. The command frame goes
    // right of it when commandsRight is set, otherwise left of it, 5 pixels higher.
    const BeamWindowPlace at = session().beamWindowPlace();
    QWidget* canvas = controls_.Picture1;
    const QPoint canvasAt = canvas->mapTo(canvas->parentWidget(), QPoint(0, 0));
    beamWindow_->setGeometry(canvasAt.x() + at.left, canvasAt.y() + at.top, at.width, at.height);
    QWidget* frame5 = controls_.Frame5;
    const int left = canvasAt.x() + at.left;
    frame5->move(at.commandsRight ? left + at.width : left - frame5->width(), canvasAt.y() + at.top - 5);
    paintBeamWindow(at.cells);
    beamWindow_->raise();
    beamWindow_->show();
    frame5->raise();
    frame5->show();
}

void EditView::paintBeamWindow(int cells) {
    QPixmap pm(beamWindow_->size());
    QPainter p(&pm);
    // The pixmap is split into cells columns of rounded width, each a bright upper half over a
    // dull lower half, alternating red and green. At 120 × 30 with 4 cells, each column is 30 wide
    // and each half 15 high.
    const int cell = static_cast<int>(std::nearbyint(pm.width() / static_cast<double>(cells)));
    const int half = static_cast<int>(std::nearbyint(pm.height() / 2.0));
    for (int k = 0; k < cells; ++k) {
        const bool even = k % 2 == 0;
        p.fillRect(k * cell, 0, cell, half, even ? QColor(255, 0, 0) : QColor(0, 255, 0));
        p.fillRect(k * cell, half, cell, pm.height() - half,
                   even ? QColor(155, 100, 100) : QColor(100, 155, 100));
    }
    p.end();
    beamWindow_->setPixmap(pm);
}

bool EditView::beamWindowPress(QMouseEvent* m) {
    // A press at or above the rounded middle of the window counts as the upper half; the left
    // button is told apart from all others. The true result marks the press as consumed.
    const bool upper = m->position().y() <= std::nearbyint(beamWindow_->height() / 2.0);
    session().pressOnBeamWindow(m->position().x(), upper, m->button() == Qt::LeftButton);
    return true;
}

bool EditView::palettePress(QMouseEvent* m) {
    // The selection is read before the session handles the press, so the ornament menu gets the
    // element selected when the palette was clicked. The palette hides on every press.
    const int element = window_.editor.secim;
    const PaletteOutcome out = session().pressOnElementPalette(m->position().x(), m->position().y());
    palette_->hide();
    if (out == PaletteOutcome::OrnamentDialog) window_.editTools().showOrnamentDialog();
    if (out == PaletteOutcome::OrnamentMenu)
        window_.editTools().showOrnamentMenu(element, m->globalPosition().toPoint() + QPoint(50, 0));
    return true;
}

}  // namespace zelmor
