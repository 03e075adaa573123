/*
 * Connects the page view's buttons, sliders, scale options and drag handles to the session, and
 * mirrors the composed page back onto labels and picture sizes. The constructor wires each control
 * once. showComposedPage copies the positions, sizes, borders and visibility held in pages_ onto
 * the title and lyric labels, then syncLineHandles creates or destroys line and area handle labels
 * to match the page's maps. Each drag handle carries its kind and number as Qt properties, and
 * eventFilter reads them to turn a press, move and release into session drag calls measured from
 * the press point. Export and print commands compose the output page first and report failures
 * through the program's dialogs.
 */
#include "app/page_view.h"

#include <QAction>
#include <QEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <cmath>
#include <tuple>

#include "app/main_window.h"
#include "app/picture_box.h"
#include "app/program.h"
#include "model/preference_ranges.h"
#include "page/image_export.h"
#include "platform/printing.h"
#include "render/line_renderer.h"

namespace zelmor {
namespace {

const QString kTitleLabel = QString::fromUtf8("BaşlıkEtiketi1(%1)");
const QString kLyricLabel = QString::fromUtf8("GüfteEtiketi(%1)");
// Object-name pattern for line handles. handleLabel fills %1 with the handle number and compares
// against this pattern to choose the blue colour and Drag::Line.
const QString kLineHandle = QString::fromUtf8("SatırEtiketi(%1)");
const QString kAreaHandle = QString::fromUtf8("AlanEtiketi(%1)");
// Side in pixels of each line or area handle label that handleLabel creates.
constexpr int kHandleSize = 8;

// Gives a label a plain one-pixel box when border is set and no frame otherwise. The line width is
// set either way, so a border turned on later gets the same width.
void setBorder(QLabel* l, bool border) {
    l->setFrameStyle(border ? QFrame::Box | QFrame::Plain : QFrame::NoFrame);
    l->setLineWidth(1);
}

}  // namespace

// The window is the QObject parent and deletes this view with itself. controls_ and pages_ are
// references into the window and its session, so both must outlive the view.
PageView::PageView(ARAYUZ& window, Program& program)
    : QObject(&window),
      window_(window),
      controls_(window.controls()),
      program_(program),
      pages_(window.session().pages()) {
    const MainControls& ctl = controls_;
    // The handlers take no arguments, so Qt drops the checked flag that clicked carries.
    auto click = [this](QPushButton* button, void (PageView::*handler)()) {
        connect(button, &QPushButton::clicked, this, handler);
    };
    click(ctl.but_öncekisayfa, &PageView::but_öncekisayfa_Click);
    click(ctl.but_sonrakisayfa, &PageView::but_sonrakisayfa_Click);
    click(ctl.but_Satır_Geri, &PageView::but_Satır_Geri_Click);
    click(ctl.but_Satır_İleri, &PageView::but_Satır_İleri_Click);
    click(ctl.But_TamSayfa, &PageView::But_TamSayfa_Click);
    click(ctl.but_markaj, &PageView::but_markaj_Click);
    click(ctl.but_JPG, &PageView::but_JPG_Click);
    click(ctl.but_PDF, &PageView::but_PDF_Click);
    click(ctl.but_yazıcı, &PageView::but_yazıcı_Click);

    QScrollBar* page = ctl.SayfaSürgüsü;
    // The page slider's valueChanged is not connected here. turnTo resets it to 0 and
    // Mn_düzen_Click sets it to 2.
    page->setRange(0, 350);
    page->setSingleStep(5);
    page->setPageStep(50);
    QScrollBar* level = ctl.SeviyeSürgüsü;
    // Level and spacing bars are bounded by the page ranges. setPageSliders sets them with signals
    // blocked, so only a user's move reaches the session.
    level->setRange(kPageLevels.first, kPageLevels.last);
    level->setSingleStep(1);
    level->setPageStep(10);
    QScrollBar* spacing = ctl.SıklıkSürgüsü;
    spacing->setRange(kPageSpacings.first, kPageSpacings.last);
    spacing->setSingleStep(1);
    spacing->setPageStep(10);
    // valueChanged serves both the change and the scroll events: the page follows the
    // thumb while it is dragged.
    connect(level, &QScrollBar::valueChanged, this, [this](int v) { window_.session().movePageLevel(v); });
    connect(spacing, &QScrollBar::valueChanged, this,
            [this](int v) { window_.session().movePageSpacing(v); });

    // Each radio button carries its print scale. The button being unchecked also fires toggled
    // with false and is ignored, so only the newly checked scale reaches choosePrintScale.
    const std::pair<QRadioButton*, float> scales[] = {
        {ctl.Option2, 0.9f}, {ctl.Option3, 1.0f}, {ctl.Option4, 1.1f}};
    for (auto [o, scale] : scales)
        connect(o, &QRadioButton::toggled, this, [this, scale = scale](bool on) {
            if (on) window_.session().choosePrintScale(scale);
        });

    // Only the position is forwarded and the mouse button is ignored, so any button can open the
    // line menu.
    connect(ctl.sayfa, &PictureBox::pressed, this,
            [this](QPoint pos, Qt::MouseButton) { sayfa_MouseDown(pos); });
    // Control arrays start at index 1. Titles 1–9 and lyrics 1–6 are marked once for the view's
    // lifetime, while line and area handles are marked as handleLabel creates them.
    for (int i = 1; i <= 9; ++i) markHandle(ctl.BaşlıkEtiketi1[static_cast<std::size_t>(i)], Drag::Title, i);
    for (int i = 1; i <= 6; ++i) markHandle(ctl.GüfteEtiketi[static_cast<std::size_t>(i)], Drag::Lyric, i);
}

// eventFilter ignores any watched object whose handleKind property is not valid, so only labels
// passed through here can start a drag.
void PageView::markHandle(QLabel* label, Drag kind, int index) {
    label->setProperty("handleKind", static_cast<int>(kind));
    label->setProperty("handleIndex", index);
    label->installEventFilter(this);
}

PageView::~PageView() = default;

// Looks up a direct child of the page by the name built from pattern and n, so each name has at
// most one live label. With create false, a missing label yields nullptr. A new label is a hidden
// 8×8 square, blue for line handles and green otherwise.
QLabel* PageView::handleLabel(const QString& pattern, int n, bool create) {
    QWidget* page = controls_.sayfa;
    const QString name = pattern.arg(n);
    if (auto* l = page->findChild<QLabel*>(name, Qt::FindDirectChildrenOnly)) return l;
    if (!create) return nullptr;
    auto* l = new QLabel(page);
    l->setObjectName(name);
    l->resize(kHandleSize, kHandleSize);
    l->setAutoFillBackground(true);
    QPalette pal = l->palette();
    pal.setColor(QPalette::Window, pattern == kLineHandle ? QColor(0, 0, 255) : QColor(0, 160, 0));
    l->setPalette(pal);
    l->setCursor(Qt::SizeVerCursor);
    l->hide();
    markHandle(l, pattern == kLineHandle ? Drag::Line : Drag::Area, n);
    return l;
}

// Matches the preview's drawing size to its canvas and repaints it. The overview below does the
// same for Picture6.
void PageView::previewResized() {
    PictureBox* preview = controls_.önizleme;
    const Canvas& c = window_.canvases().önizleme;
    preview->setDrawingSize(c.width(), c.height());
    preview->update();
}

void PageView::overviewResized() {
    PictureBox* overview = controls_.Picture6;
    const Canvas& c = window_.canvases().Picture6;
    overview->setDrawingSize(c.width(), c.height());
    overview->update();
}

void PageView::setPageSliders(int top, int spacing) {
    QScrollBar* level = controls_.SeviyeSürgüsü;
    QScrollBar* sp = controls_.SıklıkSürgüsü;
    // The blockers keep both bars silent until the function returns, so following the page does
    // not feed movePageLevel or movePageSpacing back into the session.
    const QSignalBlocker a(level), b(sp);
    level->setValue(top);
    sp->setValue(spacing);
}

// Pages arrays are 0-based while the control arrays start at 1, hence i - 1. Positions are rounded
// to the nearest pixel: with the default rounding mode, a left of 12.5 gives 12 and 13.5 gives 14.
void PageView::showComposedPage() {
    PictureBox* page = controls_.sayfa;
    const Pages& p = pages_;
    for (std::size_t i = 1; i <= 9; ++i) {
        QLabel* l = controls_.BaşlıkEtiketi1[i];
        const HandleLabel& h = p.BaşlıkEtiketi1[i - 1];
        l->resize(h.width, h.height);
        page->placeChild(l, static_cast<int>(std::nearbyint(h.left)),
                         static_cast<int>(std::nearbyint(h.top)));
        setBorder(l, h.border);
        l->setVisible(h.visible);
    }
    for (std::size_t i = 1; i <= 6; ++i) {
        QLabel* l = controls_.GüfteEtiketi[i];
        const HandleLabel& h = p.GüfteEtiketi[i - 1];
        // Lyric labels are kept at least 12×12, so an empty lyric still leaves something to grab.
        // For example, a 5×30 record becomes 12×30.
        l->resize(std::max(h.width, 12), std::max(h.height, 12));
        page->placeChild(l, static_cast<int>(std::nearbyint(h.left)),
                         static_cast<int>(std::nearbyint(h.top)));
        setBorder(l, h.border);
        l->setVisible(h.visible);
    }
    // Line and area handles are synced after the fixed labels and raised, so they sit above them.
    syncLineHandles();
    page->update();
}

void PageView::syncLineHandles() {
    PictureBox* page = controls_.sayfa;
    const std::tuple<const QString*, Drag, const std::map<int, HandleLabel>*> kinds[] = {
        {&kLineHandle, Drag::Line, &pages_.SatırEtiketi}, {&kAreaHandle, Drag::Area, &pages_.AlanEtiketi}};
    for (auto [pattern, kind, handles] : kinds) {
        // Labels whose handle is gone are destroyed.
        for (QLabel* l : page->findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
            if (l->property("handleKind").toInt() != static_cast<int>(kind)) continue;
            if (handles->count(l->property("handleIndex").toInt())) continue;
            // Clearing kind and name takes effect at once, while deletion waits for the event
            // loop. The event filter then stops treating the label as a handle, and handleLabel
            // below cannot find it and return it.
            l->setProperty("handleKind", QVariant());
            l->setObjectName(QString());
            l->deleteLater();
        }
        // Each entry in the map gets a label, created when first seen. Existing labels are moved
        // and shown or hidden.
        for (const auto& [n, h] : *handles) {
            QLabel* l = handleLabel(*pattern, n, true);
            page->placeChild(l, static_cast<int>(std::nearbyint(h.left)),
                             static_cast<int>(std::nearbyint(h.top)));
            l->setVisible(h.visible);
            l->raise();
        }
    }
}

// Enables the page-turn and line-move buttons from the flags that Pages::ButonDüzenle computes.
void PageView::ButonDüzenle() {
    const PageButtons b = pages_.ButonDüzenle();
    controls_.but_öncekisayfa->setEnabled(b.previous);
    controls_.but_sonrakisayfa->setEnabled(b.next);
    controls_.but_Satır_İleri->setEnabled(b.giveLine);
    controls_.but_Satır_Geri->setEnabled(b.takeLine);
}

// Does nothing without an open piece. After the session turns the page, the page slider returns to
// 0 and the buttons are re-evaluated for the new page. The page number is passed on unchecked.
void PageView::turnTo(int page) {
    if (!program_.score.pieceOpen()) return;
    window_.session().turnPage(page);
    controls_.SayfaSürgüsü->setValue(0);
    ButonDüzenle();
}

void PageView::but_öncekisayfa_Click() { turnTo(program_.score.CurrentPage - 1); }

void PageView::but_sonrakisayfa_Click() { turnTo(program_.score.CurrentPage + 1); }

void PageView::but_Satır_Geri_Click() { window_.session().takeLineFromNextPage(); }

void PageView::but_Satır_İleri_Click() { window_.session().giveLineToNextPage(); }

void PageView::But_TamSayfa_Click() { window_.session().closePageGaps(); }

void PageView::but_markaj_Click() { window_.session().toggleHandles(); }

// Ignored without an open piece or while Picture1 is visible. pressOnPage receives only the
// vertical position, and a result of 0 or less opens no menu.
void PageView::sayfa_MouseDown(QPoint pos) {
    if (!program_.score.pieceOpen() || controls_.Picture1->isVisible()) return;
    if (window_.session().pressOnPage(pos.y()) <= 0) return;
    QMenu* menu = window_.lineMenu();
    PictureBox* page = controls_.sayfa;
    // pos is in drawing coordinates, so the picture's border is added before mapping. For example,
    // a press at (100, 40) with a 2-pixel border maps from (102, 42), and the menu opens 50 pixels
    // to the right of that point on screen.
    const QPoint inWindow = page->mapTo(&window_, pos + QPoint(page->border(), page->border()));
    const QPoint at = window_.mapToGlobal(QPoint(inWindow.x() + 50, inWindow.y()));
    menu->popup(at);
}

void PageView::Mn_düzen_Click() {
    // The slider is set before ekransayfaiçin runs, so that call sees the value 2.
    controls_.SayfaSürgüsü->setValue(2);
    window_.ekransayfaiçin();
}

// Joins the export folder and a file name built from the piece name, current page and extension
// with "/".
std::string PageView::exportPath(const std::string& extension) const {
    const std::string name =
        exportFileName(program_.score.PieceName.str(), program_.score.CurrentPage, extension);
    return program_.exportFolder() + "/" + name;
}

// The page is composed before the encoder check. If no JPEG encoder is found, a message names the
// unwritten path and nothing is saved. Otherwise the image is written at quality 85.
void PageView::but_JPG_Click() {
    if (!program_.score.pieceOpen()) return;
    const QImage& page = window_.session().composeOutputPage();
    const std::string path = exportPath(".jpg");
    if (!GetEncoderClsid("image/jpeg")) {
        program_.dialogs.message("JPG kodlayıcısı bulunamadı: \"" + path + "\" yazılamadı.", MsgButtons::Ok,
                                 MsgIcon::Exclamation);
        return;
    }
    SavePictureAsJpeg(page, path, 85, program_.dialogs);
}

void PageView::but_PDF_Click() {
    if (!program_.score.pieceOpen()) return;
    const QImage& page = window_.session().composeOutputPage();
    const std::string path = exportPath(".bmp");
    // An empty error string means the file was written, and any other string is shown as it is.
    const std::string error = SavePictureAsBmp(page, path);
    if (!error.empty()) program_.dialogs.message(error, MsgButtons::Ok, MsgIcon::Exclamation);
}

void PageView::but_yazıcı_Click() {
    if (!program_.score.pieceOpen()) return;
    // An empty string means the page printed. Otherwise the returned text is shown under a fixed
    // heading.
    const std::string error = printOnDefaultPrinter(window_.session().composeOutputPage());
    if (!error.empty())
        program_.dialogs.message("Sayfa yazdırılamadı.\n\n" + error, MsgButtons::Ok, MsgIcon::Exclamation);
}

bool PageView::eventFilter(QObject* watched, QEvent* e) {
    const auto type = e->type();
    // Only mouse press, move and release on objects with a valid handleKind are handled here.
    // Everything else goes to the base class.
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease)
        return QObject::eventFilter(watched, e);
    const QVariant kind = watched->property("handleKind");
    if (!kind.isValid()) return QObject::eventFilter(watched, e);
    const int n = watched->property("handleIndex").toInt();
    const QPoint pos = static_cast<QMouseEvent*>(e)->position().toPoint();
    // A press starts a drag of the label's kind and number and records the press point in the
    // label's own coordinates. The event is consumed unless the kind is None.
    if (type == QEvent::MouseButtonPress) {
        drag_ = static_cast<Drag>(kind.toInt());
        dragIndex_ = n;
        grab_ = pos;
        return drag_ != Drag::None;
    }
    // A release ends any drag and is consumed only if a drag was running.
    if (type == QEvent::MouseButtonRelease) {
        const bool was = drag_ != Drag::None;
        drag_ = Drag::None;
        return was;
    }
    // Moves count only during a drag and only from a label with the dragged number. The offset is
    // measured from the press point: grabbed at (3, 4) and now at (3, 9) gives d = (0, 5), so a
    // title drag calls dragTitle(n, 5).
    if (drag_ == Drag::None || n != dragIndex_) return false;
    const QPoint d = pos - grab_;
    DocumentSession& session = window_.session();
    switch (drag_) {
        case Drag::Title:
            session.dragTitle(n, d.y());
            break;
        case Drag::Lyric:
            session.dragLyric(n, d.x(), d.y());
            break;
        case Drag::Line:
            session.dragLine(n, d.y());
            break;
        case Drag::Area:
            session.dragArea(n, d.y());
            break;
        case Drag::None:
            break;
    }
    return true;
}

}  // namespace zelmor
