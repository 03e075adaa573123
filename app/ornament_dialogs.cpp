// The ornament dialog Takılar with its pop-up menu, and the user key signature dialog
// donanım.

#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalBlocker>

#include "app/edit_tools.h"
#include "app/main_window.h"
#include "app/picture_box.h"
#include "app/program.h"
#include "draw/glyph_blits.h"
#include "draw/ornament_table.h"
#include "session/document_session.h"

namespace zelmor {
namespace {

// Twips per pixel: the width the session's ornament model gives is in twips and is divided by this
// in showOrnamentGroups.
constexpr int kTwips = 15;

QGroupBox* group(QWidget* parent, const char* name, const char* caption, QRect g) {
    auto* b = new QGroupBox(QString::fromUtf8(caption), parent);
    b->setObjectName(QString::fromUtf8(name));
    b->setGeometry(g);
    return b;
}

// Names each button as its array with the index in brackets, so option(parent, "Option5", 12, ...)
// is found as "Option5(12)".
QRadioButton* option(QWidget* parent, const char* array, int index, const QString& caption, QRect g) {
    auto* r = new QRadioButton(caption, parent);
    r->setObjectName(QString("%1(%2)").arg(array).arg(index));
    r->setGeometry(g);
    return r;
}

QPushButton* button(QWidget* parent, const char* name, const char* caption, QRect g) {
    auto* b = new QPushButton(QString::fromUtf8(caption), parent);
    b->setObjectName(QString::fromUtf8(name));
    b->setGeometry(g);
    return b;
}

// The picture of an option: an atlas glyph at its middle size on white.
QIcon glyphIcon(const QImage& atlas, const GlyphTable& glyphs, int code) {
    // A glyph code with no source rect at this size gives an empty icon rather than a copy of an
    // undefined region.
    QRect src;
    if (!glyphSourceRect(glyphs, code, 30, src)) return QIcon();
    return QIcon(QPixmap::fromImage(atlas.copy(src)));
}

}  // namespace

// --- Takılar ---------------------------------------------------------------------------------

void EditTools::showOrnamentDialog() {
    // Nothing is shown unless the session has an ornament window open. The dialog is built on
    // first use and only hidden afterwards, so its buttons keep their objects between showings.
    if (!session().windows().ornament) return;
    if (!takılar_) createOrnamentDialog();
    const OrnamentControls& c = takılarControls_;
    // Checks the first button of each group. Option5[12] sits in slot 0, the top-left place, so it
    // is the first nuance shown. Buttons in one group box exclude each other, so checking one
    // unchecks the rest. setChecked emits no clicked, so the session's choices are not changed
    // here.
    for (QRadioButton* r : {c.Option3[0], c.Option1[1], c.Option2[0], c.Option5[12], c.Option4[0]}) {
        const QSignalBlocker block(r);
        r->setChecked(true);
    }
    showOrnamentGroups();
    ornamentWasActive_ = false;
    takılar_->show();
    takılar_->raise();
    takılar_->activateWindow();
}

void EditTools::createOrnamentDialog() {
    // A separate top-level window that Qt deletes with the main window. Its events pass through
    // EditTools::eventFilter first.
    auto* d = new QWidget(&window_, Qt::Window | Qt::WindowTitleHint);
    d->setObjectName(QString::fromUtf8("Takılar"));
    d->setWindowTitle(QString::fromUtf8("Takı penceresi"));
    d->installEventFilter(this);
    const QImage& atlas = window_.drawingContext().atlas;
    const GlyphTable& glyphs = program_.glyphs;
    OrnamentControls& c = takılarControls_;

    auto* kinds = group(d, "Frame3", "Takının türü", QRect(4, 4, 118, 262));
    const char* kindCaptions[] = {"düz(d) nota", "ters (p) nota", "sus işareti", "< kreşendo", "> dekreşen.",
                                  "Senyo",       "Koda",          "D. C.",       "ortak nota", "nüanslar"};
    // Ten kinds 24 pixels apart: kind i sits at y = 18 + 24·i, so the last is at 234 inside the
    // 262-high frame.
    for (int i = 0; i < 10; ++i) {
        auto* r =
            option(kinds, "Option3", i, QString::fromUtf8(kindCaptions[i]), QRect(6, 18 + 24 * i, 110, 22));
        c.Option3[static_cast<std::size_t>(i)] = r;
        connect(r, &QRadioButton::clicked, this, [this, i] {
            session().ornamentChoices().chooseKind(i);
            // When the new kind offers no long durations, birlik and ikilik (Option1[1] and [2])
            // are hidden, so the shown choice moves to dörtlük, Option1[3].
            if (!session().ornamentChoices().longDurationsOffered)
                takılarControls_.Option1[3]->setChecked(true);
            showOrnamentGroups();
        });
    }
    auto* durations = c.Frame1 = group(d, "Frame1", "Takının süresi", QRect(126, 4, 116, 170));
    const char* durationCaptions[] = {"",         "birlik",    "ikilik",    "dörtlük",
                                      "sekizlik", "onaltılık", "otuzikilik"};
    // Durations are numbered from 1. Index 0 has an empty caption and no button is made for it.
    for (int i = 1; i <= 6; ++i) {
        auto* r = option(durations, "Option1", i, QString::fromUtf8(durationCaptions[i]),
                         QRect(6, 18 + 24 * (i - 1), 104, 22));
        c.Option1[static_cast<std::size_t>(i)] = r;
        connect(r, &QRadioButton::clicked, this,
                [this, i] { session().ornamentChoices().chooseDuration(i); });
    }
    auto* sizes = c.Frame2 = group(d, "Frame2", "Takının boyutu", QRect(126, 178, 116, 88));
    const char* sizeCaptions[] = {"1/1", "1/2", "(1/2) çarpma"};
    for (int i = 0; i < 3; ++i) {
        auto* r =
            option(sizes, "Option2", i, QString::fromUtf8(sizeCaptions[i]), QRect(6, 18 + 22 * i, 104, 20));
        c.Option2[static_cast<std::size_t>(i)] = r;
        connect(r, &QRadioButton::clicked, this, [this, i] {
            session().ornamentChoices().chooseSize(i);
            // A size choice can change which groups the model shows, so the frames are shown
            // again.
            showOrnamentGroups();
        });
    }
    // Nuances and grace notes are chosen by their pictures.
    auto* nuances = c.Frame5 = group(d, "Frame5", "Nüans türü", QRect(126, 4, 154, 262));
    const auto nuanceGlyph = [](int i) { return ornamentFigure(900 + i)->glyph; };  // codes 901..912
    for (int i = 1; i <= 12; ++i) {
        // Two columns 74 pixels apart with rows 40 high. Nuance i takes slot i, except 12, which
        // takes slot 0: i = 5 is slot 5, column 1, row 2 at (80, 98), and i = 12 sits at (6, 18).
        const int slot = i == 12 ? 0 : i;
        auto* r = option(nuances, "Option5", i, QString(),
                         QRect(6 + 74 * (slot % 2), 18 + 40 * (slot / 2), 70, 38));
        c.Option5[static_cast<std::size_t>(i)] = r;
        r->setIcon(glyphIcon(atlas, glyphs, nuanceGlyph(i)));
        r->setIconSize(QSize(40, 34));
        connect(r, &QRadioButton::clicked, this, [this, i] { session().ornamentChoices().chooseNuance(i); });
    }
    auto* graces = c.Frame4 = group(d, "Frame4", "Çarpma türü", QRect(126, 4, 154, 262));
    // Stems up, then the same figures with stems down beside them.
    constexpr std::span<const OrnamentFigure> graceFigures = graceNoteFigures();
    // One radio button per figure is checked at compile time, so indexing Option4 with the figure
    // index cannot overrun.
    static_assert(graceFigures.size() == std::tuple_size_v<decltype(c.Option4)>);
    // The first half of the figures fills column 0 and the rest column 1. With eight figures
    // column is 4, and figure 5 goes to column 1, row 1 at (80, 58).
    constexpr int column = static_cast<int>(graceFigures.size() / 2);
    for (int i = 0; i < static_cast<int>(graceFigures.size()); ++i) {
        auto* r = option(graces, "Option4", i, QString(),
                         QRect(6 + 74 * (i / column), 18 + 40 * (i % column), 70, 38));
        c.Option4[static_cast<std::size_t>(i)] = r;
        r->setIcon(glyphIcon(atlas, glyphs, graceFigures[static_cast<std::size_t>(i)].glyph));
        r->setIconSize(QSize(40, 34));
        connect(r, &QRadioButton::clicked, this, [this, i] { session().ornamentChoices().chooseGrace(i); });
    }
    connect(button(d, "takı_tamam_butonu", "Tamam", QRect(4, 272, 118, 28)), &QPushButton::clicked, this,
            [this] { ornamentPlaced(session().confirmOrnamentWindow()); });
    connect(button(d, "takı_vazgeç_butonu", "Vazgeç", QRect(126, 272, 116, 28)), &QPushButton::clicked, this,
            [this] {
                session().cancelOrnamentWindow();
                takılar_->hide();
            });
    takılar_ = d;

    // The pop-up menu of an element's ornament.
    takıMenu_ = new QMenu(&window_);
    takıMenu_->setObjectName(QString::fromUtf8("Takı_genel"));
    using Item = DocumentSession::OrnamentMenuItem;
    auto item = [&](const char* name, const char* caption, Item what) {
        QAction* a = takıMenu_->addAction(QString::fromUtf8(caption));
        a->setObjectName(QString::fromUtf8(name));
        connect(a, &QAction::triggered, this, [this, what] {
            // Each action acts on the element recorded by showOrnamentMenu. Another reopens the
            // dialog with its choices reset. Move sets the pointer from whether the session left
            // takıgezdir set.
            session().ornamentMenu(what, ornamentMenuElement_);
            if (what == Item::Another) showOrnamentDialog();
            if (what == Item::Move)
                ornamentPlaced(session().editor().takıgezdir ? OrnamentOutcome::Armed
                                                             : OrnamentOutcome::Nothing);
        });
        return a;
    };
    item("Mn_TakıSil", "Takıyı Sil", Item::Delete);
    Mn_TakıYerleşim_ = item("Mn_TakıYerleşim", "Takının yerini değiştir", Item::Move);
    item("Mn_BaşkaTakı", "Başka Takı seç", Item::Another);
    item("Mn_Takıİptal", "İptal", Item::Cancel);
}

void EditTools::showOrnamentGroups() {
    if (!takılar_) return;
    const OrnamentDialogModel& m = session().ornamentChoices();
    const OrnamentControls& c = takılarControls_;
    c.Frame1->setVisible(m.durationShown);
    c.Frame2->setVisible(m.sizeShown);
    c.Frame5->setVisible(m.nuanceShown);
    c.Frame4->setVisible(m.graceShown);
    // Birlik and ikilik show only for kinds that offer long durations.
    for (std::size_t i : {1, 2}) c.Option1[i]->setVisible(m.longDurationsOffered);
    // The model's width in twips becomes pixels, so 3600 twips gives a 240-pixel-wide dialog. The
    // height stays at 306.
    takılar_->setFixedSize(m.width / kTwips, 306);
}

void EditTools::showOrnamentMenu(int element, QPoint globalPos) {
    ornamentMenuElement_ = element;
    // The pop-up menu is built together with the dialog, so it is made here when the menu is
    // wanted first.
    if (!takılar_) createOrnamentDialog();
    // Only indices 1 to kElementSlots − 1 read an element, and any other index counts as code 0.
    // Move is enabled only when hasNoPlaceOfItsOwn is false for the code.
    const int code = element >= 1 && element < kElementSlots
                         ? program_.score.CurrentLine.Elements[static_cast<std::size_t>(element)].OrnamentCode
                         : 0;
    Mn_TakıYerleşim_->setEnabled(!hasNoPlaceOfItsOwn(code));
    takıMenu_->popup(globalPos);
}

void EditTools::ornamentPlaced(OrnamentOutcome outcome) {
    // Armed gives the placing pointer, and any other outcome the cross pointer.
    if (outcome == OrnamentOutcome::Armed)
        setPlacingPointer();
    else
        setCrossPointer();
    if (takılar_) {
        takılar_->hide();
        // The groups are shown again after hiding, so the next showing starts from the session's
        // current choices.
        showOrnamentGroups();
    }
}

// --- donanım ---------------------------------------------------------------------------------

void EditTools::openKeySignatureDialog() {
    if (!session().windows().keySignature) return;
    // While the dialog exists a second request only raises it.
    if (donanım_) {
        donanım_->raise();
        return;
    }
    createKeySignatureDialog();
    donanım_->show();
    donanım_->raise();
    donanım_->activateWindow();
}

void EditTools::createKeySignatureDialog() {
    auto* d = new QWidget(&window_, Qt::Window | Qt::WindowTitleHint);
    d->setObjectName(QString::fromUtf8("donanım"));
    d->setWindowTitle(QString::fromUtf8("Donanım"));
    // Closing deletes the dialog and all its controls, so each opening builds them again from the
    // model's values.
    d->setAttribute(Qt::WA_DeleteOnClose);
    d->setFixedSize(560, 330);
    // The canvas is emptied before the new preview is given a pointer to its image, so nothing
    // from an earlier opening shows.
    keyCanvas_.removePicture();
    keyCanvas_.clear();
    keyPreview_ = new PictureBox(d, "Picture1");
    keyPreview_->setDrawingSize(kKeyPreviewWidth, kKeyPreviewHeight);
    keyPreview_->move(172, 20);
    keyPreview_->setImage(&keyCanvas_.image());
    const UserKeyDialogModel& model = session().windows().keySignature->model;
    for (int deg = 1; deg <= 7; ++deg) {
        // Odd degrees left of the preview, even degrees right of it.
        const int x = deg % 2 ? 10 : 400;
        const int y = (deg - 1) * 16 + 100;
        auto* name = new QLabel(QString::fromUtf8(kDegreeNames[static_cast<std::size_t>(deg - 1)]), d);
        name->setObjectName(QString("Label2(%1)").arg(deg));
        name->setGeometry(x, y, 70, 20);
        auto* box = new QLineEdit(d);
        box->setObjectName(QString("Text1(%1)").arg(deg));
        box->setGeometry(x + 72, y - 3, 40, 20);
        box->setReadOnly(true);
        QFont f = box->font();
        f.setPointSize(10);
        box->setFont(f);
        auto* bar = new QScrollBar(Qt::Vertical, d);
        bar->setObjectName(QString("VScroll1(%1)").arg(deg));
        donanımControls_.VScroll1[static_cast<std::size_t>(deg)] = bar;
        donanımControls_.Text1[static_cast<std::size_t>(deg)] = box;
        bar->setGeometry(x + 116, y - 3, 16, 30);
        // The bar holds the negated komas count, so moving it up raises the number: 3 komas puts
        // the bar at −3, and the box shows −(−3) = 3.
        bar->setRange(-8, 8);
        {
            // The bar opens on the degree's value; only the user's moves are changes.
            const QSignalBlocker quiet(bar);
            bar->setValue(-model.AccidentalKomas[static_cast<std::size_t>(deg)]);
        }
        box->setText(QString::number(model.AccidentalKomas[static_cast<std::size_t>(deg)]));
        connect(bar, &QScrollBar::valueChanged, this, [this, deg] { keyBarChanged(deg); });
    }
    connect(button(d, "Command1", "KAYDET", QRect(172, 290, 70, 30)), &QPushButton::clicked, this, [this] {
        session().saveKeySignature();
        donanım_->close();
    });
    connect(button(d, "Command2", "VAZGEÇ", QRect(247, 290, 70, 30)), &QPushButton::clicked, this, [this] {
        session().closeKeySignatureWindow();
        donanım_->close();
    });
    connect(button(d, "Command3", "TEMİZLE", QRect(322, 290, 70, 30)), &QPushButton::clicked, this, [this] {
        // Each bar not already at 0 emits valueChanged, so keyBarChanged moves that degree and
        // redraws. clearKeyDegrees and a last redraw then follow.
        for (std::size_t deg = 1; deg <= 7; ++deg) donanımControls_.VScroll1[deg]->setValue(0);
        session().clearKeyDegrees();
        drawKeyPreview();
    });
    donanım_ = d;
    drawKeyPreview();
}

void EditTools::keyBarChanged(int deg) {
    const auto i = static_cast<std::size_t>(deg);
    QScrollBar* bar = donanımControls_.VScroll1[i];
    // The session receives the raw bar value, and the box shows its negation, the komas count.
    session().moveKeyDegree(deg, bar->value());
    donanımControls_.Text1[i]->setText(QString::number(-bar->value()));
    drawKeyPreview();
}

void EditTools::drawKeyPreview() {
    // Returns when the session has no key signature window, or before the dialog has made its
    // preview.
    if (!session().windows().keySignature || !keyPreview_) return;
    // Donat draws the model into keyCanvas_, whose image the preview shows through a pointer, so
    // update() is enough to repaint it.
    session().windows().keySignature->model.Donat(keyCanvas_, window_.drawingContext().atlas,
                                                  program_.glyphs);
    keyPreview_->update();
}

}  // namespace zelmor
