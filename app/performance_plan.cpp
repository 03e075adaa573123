/*
 * Builds the performance plan's list frame and passage menu, connects the passage list, its
 * buttons, the "Hepsi / hiçbiri" box, the preview and its scroll bar to plan commands, and answers
 * the session's PlanHost calls by rebuilding those widgets from the plan. Each user action becomes
 * a command handed through act() to the session's planAction. The session then reports changes
 * back through the PlanHost overrides. syncing_ marks changes the view makes itself, so the list's
 * own signals do not turn them into commands again. tickingAll_ and passagePress_ stop the box and
 * mouse-driven row changes from feeding back in the same way.
 */
#include "app/performance_plan.h"

#include <QAction>
#include <QCheckBox>
#include <QCursor>
#include <QEvent>
#include <QFocusEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <algorithm>

#include "app/form_controls.h"
#include "app/main_window.h"
#include "app/page_view.h"
#include "app/picture_box.h"
#include "app/program.h"
#include "perform/marking.h"
#include "perform/passage_commands.h"
#include "perform/pickers.h"

namespace zelmor {
namespace {

// The pictures of the delete, up and down buttons.
QIcon buttonPicture(char kind) {
    // Draws on a 20 × 20 transparent pixmap: 'x' gives a red cross, and any other kind gives a
    // filled blue triangle.
    QPixmap pm(20, 20);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    if (kind == 'x') {
        p.setPen(QPen(QColor(200, 0, 0), 3));
        p.drawLine(5, 5, 15, 15);
        p.drawLine(15, 5, 5, 15);
    } else {
        // 'u' puts the tip at y 3 above a base at y 15, so it points up; any other kind, such as
        // 'd', gives tip 17 and base 5, so it points down.
        const int tip = kind == 'u' ? 3 : 17, base = kind == 'u' ? 15 : 5;
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 160));
        p.drawPolygon(QPolygon({QPoint(10, tip), QPoint(3, base), QPoint(17, base)}));
    }
    return QIcon(pm);
}

}  // namespace

PerformancePlanView::PerformancePlanView(ARAYUZ& window, Program& program)
    : QObject(&window),
      window_(window),
      session_(window.session()),
      main_(window.controls()),
      program_(program) {
    setObjectName("PerformancePlanView");
    // The view is registered as the session's plan host, with the program's genus and çeşni
    // tables, before any of its controls are made.
    window.session().attachPlan(*this, program.genera, program.cesniNames);
    createListControls();
    createPassageMenu();
    createSettingsControls();
    createSettingsMenus();
    createVolumeFrame();
    connectListControls();
    // The watched widgets are kept in guarded pointers so eventFilter can tell which one an event
    // belongs to. List4 is read only after the settings controls have been made.
    preview_ = main_.önizleme;
    list4Viewport_ = controls_.List4->viewport();
}

PerformancePlanView::~PerformancePlanView() = default;

void PerformancePlanView::createListControls() {
    QGroupBox* frame = main_.çer_icra;
    frame->setTitle(QString::fromUtf8("icra Planı"));
    frame->resize(260, 360);
    main_.PasajListesi->setGeometry(10, 24, 240, 200);
    main_.Check2->setGeometry(10, 228, 240, 20);
    PlanControls& c = controls_;
    c.But_icraDelete = makeButton(frame, "But_icraDelete", QRect(10, 252, 34, 28), {});
    c.But_icraDelete->setIcon(buttonPicture('x'));
    c.Command1 = makeButton(frame, "Command1", QRect(48, 252, 34, 28), {});
    c.Command1->setIcon(buttonPicture('u'));
    c.Command10 = makeButton(frame, "Command10", QRect(86, 252, 34, 28), {});
    c.Command10->setIcon(buttonPicture('d'));
    c.But_icraTemizle =
        makeButton(frame, QString::fromUtf8("But_icraTemizle"), QRect(124, 252, 62, 28), "Temizle");
    c.But_icraKopyala = makeButton(frame, "But_icraKopyala", QRect(190, 252, 60, 28), "Kopya");
    c.But_SatırPasajı = makeButton(frame, QString::fromUtf8("But_SatırPasajı"), QRect(10, 286, 75, 28),
                                   QString::fromUtf8("Satır"));
    c.But_MidiKaydet = makeButton(frame, "But_MidiKaydet", QRect(10, 322, 75, 28), QString::fromUtf8("MİDİ"));
    c.But_BonaKaydet = makeButton(frame, "But_BonaKaydet", QRect(92, 322, 75, 28), "BONA");
    c.But_SolfejKaydet = makeButton(frame, "But_SolfejKaydet", QRect(174, 322, 76, 28), "SOLFEJ");
    // A button no user can reach: it is never shown.
    c.Command5 = makeButton(frame, "Command5", QRect(174, 286, 76, 28), "Command5");
    c.Command5->hide();

    // Sends the preview's key and focus events through eventFilter.
    main_.önizleme->installEventFilter(this);
}

void PerformancePlanView::createPassageMenu() {
    auto* m = controls_.Mn_Pasaj = new QMenu(&window_);
    m->setObjectName("Mn_Pasaj");
    m->setTitle("Pasaj");
    // Entries 1..27 come from the caption table, and index 0 is not read. An empty caption gives a
    // separator, which is named but gets no handler. Each other entry passes its own index to
    // Mn_Yeni_isim_Click.
    for (int i = 1; i <= 27; ++i) {
        const char* caption = kPassageMenuCaptions[static_cast<std::size_t>(i)];
        QAction* a = caption[0] ? m->addAction(QString::fromUtf8(caption)) : m->addSeparator();
        a->setObjectName(QString("Mn_Yeni_isim(%1)").arg(i));
        if (caption[0])
            connect(a, &QAction::triggered, this,
                    [this, i] { act([i](PlanContext& c) { Mn_Yeni_isim_Click(c, i); }); });
    }
}

void PerformancePlanView::connectListControls() {
    QListWidget* pasajlar = main_.PasajListesi;
    connect(pasajlar, &QListWidget::itemClicked, this,
            [this, pasajlar](QListWidgetItem* item) { onPassageItemClicked(pasajlar->row(item)); });
    // Moving through the list with the keys shows each passage as a click does.
    connect(pasajlar, &QListWidget::currentRowChanged, this, [this](int row) {
        // Skipped while the view itself sets the row, while a mouse press is under way
        // (itemClicked handles that one, so the passage is not shown twice), and for row -1, which
        // a cleared list reports.
        if (syncing_ || passagePress_ || row < 0) return;
        onPassageItemClicked(row);
    });
    passageViewport_ = pasajlar->viewport();
    passageViewport_->installEventFilter(this);
    connect(pasajlar, &QListWidget::itemChanged, this, [this, pasajlar](QListWidgetItem* item) {
        // Ticks set while the list is rebuilt from the model must not be written back into it.
        if (syncing_) return;
        const int row = pasajlar->row(item);
        const bool ticked = item->checkState() == Qt::Checked;
        act([row, ticked](PlanContext& c) {
            auto& items = c.plan.PasajListesi.items;
            // A row outside the model's items is ignored rather than indexed.
            if (row >= 0 && row < static_cast<int>(items.size()))
                items[static_cast<std::size_t>(row)].ticked = ticked;
        });
        followTicks();
    });
    // Connects a button's click to a plain command function run through act().
    auto button = [&](QPushButton* b, void (*command)(PlanContext&)) {
        connect(b, &QPushButton::clicked, this, [this, command] { act(command); });
    };
    const PlanControls& pc = controls_;
    button(pc.But_icraDelete, But_icraDelete_Click);
    button(pc.Command1, Command1_Click);
    button(pc.Command10, Command10_Click);
    button(pc.But_icraKopyala, But_icraKopyala_Click);
    button(pc.But_icraTemizle, But_icraTemizle_Click);
    button(pc.But_SatırPasajı, But_SatırPasajı_Click);
    button(main_.Command3, Command3_Click);
    button(pc.Command5, Command5_Click);
    connect(main_.Check2, &QCheckBox::stateChanged, this, [this](int state) {
        // While the box's own command runs, followTicks leaves the box as the user set it. A
        // partial state is sent as 2.
        tickingAll_ = true;
        const int value = state == Qt::Checked ? 1 : state == Qt::Unchecked ? 0 : 2;
        act([value](PlanContext& c) { Check2_Click(c, value); });
        tickingAll_ = false;
    });
    connect(main_.önizleme, &PictureBox::pressed, this, [this](QPoint at, Qt::MouseButton) {
        act([at](PlanContext& c) {
            // The press point is already in drawing-area coordinates, because PictureBox subtracts
            // its border. findClickedElement resolves it against the score and the plan.
            önizleme_MouseDown(c, findClickedElement(c.score, c.plan, at.x(), at.y()));
        });
    });
    connect(main_.icraSürgüsü, &QScrollBar::valueChanged, this, [this](int value) {
        QWidget* preview = main_.önizleme;
        // The scroll value moves the preview up inside its parent: at value 120 its top sits at
        // -120, hiding its first 120 rows.
        preview->move(preview->x(), -value);
    });
}

void PerformancePlanView::onPassageItemClicked(int row) {
    // Outside the plan the list shows nothing: leaving the plan hides it while the focus
    // passes through it, which makes its first item current.
    if (!shown()) return;
    // A click on an item's check box ticks it and leaves the list's highlight where it
    // was; the clicked passage is the current one, so the highlight moves to it.
    QListWidget* list = main_.PasajListesi;
    // The row is moved under syncing_, so currentRowChanged does not call this method a second
    // time.
    if (row >= 0 && list->currentRow() != row) {
        syncing_ = true;
        list->setCurrentRow(row);
        syncing_ = false;
    }
    act([row](PlanContext& c) { PasajListesi_Click(c, row); });
}

bool PerformancePlanView::eventFilter(QObject* watched, QEvent* e) {
    // A right press on the usul list dismisses it.
    if (watched == list4Viewport_) {
        if (e->type() == QEvent::MouseButtonPress &&
            static_cast<QMouseEvent*>(e)->button() == Qt::RightButton) {
            // The press is consumed, so the list never treats it as a click on an item.
            controls_.List4->hide();
            return true;
        }
        return QObject::eventFilter(watched, e);
    }
    if (watched == passageViewport_) {
        // The flag spans press to release, so a row change caused by the click is left to
        // itemClicked.
        if (e->type() == QEvent::MouseButtonPress) passagePress_ = true;
        if (e->type() == QEvent::MouseButtonRelease) passagePress_ = false;
        return QObject::eventFilter(watched, e);
    }
    if (watched == preview_) {
        const bool active = shown();
        // Keys reach the plan only while the performance view shows. Otherwise the event goes on
        // to the preview unchanged.
        if (e->type() == QEvent::KeyPress && active) {
            auto* k = static_cast<QKeyEvent*>(e);
            // The digits of the main keyboard; the keypad's have codes of their own.
            const int code = (k->modifiers() & Qt::KeypadModifier) ? 0 : k->key();
            act([code](PlanContext& c) { önizleme_KeyDown(c, code); });
            return true;
        }
        if (e->type() == QEvent::FocusOut && active) {
            // A pop-up menu or a message box over the window leaves the highlight in place.
            const Qt::FocusReason why = static_cast<QFocusEvent*>(e)->reason();
            // Any other loss of focus, such as a click on another control, runs
            // önizleme_LostFocus.
            if (why != Qt::PopupFocusReason && why != Qt::ActiveWindowFocusReason) act(önizleme_LostFocus);
        }
    }
    return QObject::eventFilter(watched, e);
}

// --- PlanHost ------------------------------------------------------------------------------

void PerformancePlanView::passageListChanged() {
    const PassageList& model = plan().plan.PasajListesi;
    QListWidget* widget = main_.PasajListesi;
    // Clearing, checking and setting the current row all raise list signals. syncing_ keeps them
    // from being sent back as commands while the list is rebuilt.
    syncing_ = true;
    widget->clear();
    for (const PassageListItem& item : model.items) {
        auto* row = new QListWidgetItem(QString::fromStdString(item.text), widget);
        row->setData(Qt::UserRole, item.data);
        row->setFlags(row->flags() | Qt::ItemIsUserCheckable);
        row->setCheckState(item.ticked ? Qt::Checked : Qt::Unchecked);
    }
    // The model's current index is applied as it stands, and Qt treats -1 as no current row.
    widget->setCurrentRow(model.current);
    syncing_ = false;
    // The box is brought into line with the new ticks after the list is rebuilt.
    followTicks();
}

void PerformancePlanView::followTicks() {
    // "Hepsi / hiçbiri" follows the list it stands over, whatever ticked or unticked a row:
    // ticked only when every passage is, so that its next click ticks them all unless all
    // are ticked already. Its own click keeps what the user made of it.
    if (tickingAll_) return;
    const auto& items = plan().plan.PasajListesi.items;
    // An empty list leaves the box unticked.
    const bool all = !items.empty() && std::all_of(items.begin(), items.end(),
                                                   [](const PassageListItem& i) { return i.ticked; });
    // Blocks stateChanged, so setting the box does not run Check2_Click and tick or untick every
    // row.
    const QSignalBlocker quiet(main_.Check2);
    main_.Check2->setChecked(all);
}

void PerformancePlanView::settingsChanged() {
    QListWidget* widget = main_.List3;
    widget->clear();
    for (const std::string& row : plan().plan.List3) widget->addItem(QString::fromStdString(row));
}

void PerformancePlanView::previewChanged() { main_.önizleme->update(); }

void PerformancePlanView::setPreviewPointer(int resource) {
    // The resource number is kept for previewPointer. drawPointer returns the picture and fills in
    // its hot spot.
    pointer_ = resource;
    QPoint hot;
    const QImage picture = drawPointer(resource, &hot);
    main_.önizleme->setCursor(QCursor(QPixmap::fromImage(picture), hot.x(), hot.y()));
}

void PerformancePlanView::showPassageMenu(int x, MenuAnchor anchor) {
    QMenu* m = controls_.Mn_Pasaj;
    const int width = m->sizeHint().width();
    // With a menu 150 wide and x = 400: Centre opens at 325, RightEdge at 400 - 100 - 150 = 150,
    // and any other anchor at 500.
    const int left = anchor == MenuAnchor::Centre      ? x - width / 2
                     : anchor == MenuAnchor::RightEdge ? x - 100 - width
                                                       : x + 100;
    // x is a position in the window's surface; the menu opens at the mouse's height.
    const QPoint at = window_.centralWidget()->mapToGlobal(QPoint(left, 0));
    m->popup(QPoint(at.x(), QCursor::pos().y()));
}

int PerformancePlanView::previewLeft() const { return main_.önizleme->x(); }
int PerformancePlanView::previewWidth() const { return main_.önizleme->width(); }
int PerformancePlanView::previewHeight() const { return main_.önizleme->height(); }
int PerformancePlanView::previewScrollMaximum() const { return main_.icraSürgüsü->maximum(); }
void PerformancePlanView::setPreviewScroll(int value) { main_.icraSürgüsü->setValue(value); }
void PerformancePlanView::passagesRenumbered(const PassageRenumbering& renumbering) {
    window_.followRenumbering(renumbering);
}

}  // namespace zelmor
