// The layout handles over the edit canvas: the "Düzen" menu's modes, the labels that
// show the handles and carry their drags, and the arrow keys that nudge them.

#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>

#include "app/edit_tools.h"
#include "app/edit_view.h"
#include "app/main_window.h"
#include "app/picture_box.h"
#include "app/program.h"
#include "session/document_session.h"

namespace zelmor {
namespace {

// Gives each handle array the prefix of its labels' object names, "<prefix>(<index>)". Both the
// lookup by name and the removal pattern in syncHandleLabels depend on these strings.
const char* arrayName(HandleArray a) {
    switch (a) {
        case HandleArray::OrtaEtiketi:
            return "OrtaEtiketi";
        case HandleArray::YayEtiketi:
            return "YayEtiketi";
        case HandleArray::BoslukEtiketi:
            return "BoslukEtiketi";
    }
    return "";
}

}  // namespace

// Opening the edit menu first leaves any handle mode. Each listed menu item that exists places its
// own mode. A missing menu or item is skipped without a connection.
void EditTools::connectHandles() {
    if (QMenu* edit = window_.menu("Mn_Edit"))
        connect(edit, &QMenu::aboutToShow, this, [this] { session().leaveHandleMode(); });
    const std::pair<const char*, HandleMode> items[] = {
        {"Mn_Elemanlar", HandleMode::Elemanlar}, {"Mn_AyakBoyu", HandleMode::AyakBoyu},
        {"Mn_Arıza", HandleMode::Arıza},         {"Mn_Uzatma", HandleMode::Uzatma},
        {"Mn_Heceler", HandleMode::Heceler},     {"Mn_Takılar", HandleMode::Takılar},
        {"Mn_YayBombe", HandleMode::YayBombe},   {"Mn_BosEleman", HandleMode::BosEleman}};
    for (const auto& [name, mode] : items)
        if (QAction* a = window_.menuItem(QString::fromUtf8(name)))
            connect(a, &QAction::triggered, this, [this, m = mode] { session().placeHandleMode(m); });
}

// The handle labels come and go with the handles, so they are found by their names.
QLabel* EditTools::handleLabel(HandleArray a, int index) const {
    // For example, index 3 of OrtaEtiketi is looked up as "OrtaEtiketi(3)". The result is null
    // when no such label exists yet.
    return controls_.Picture1->findChild<QLabel*>(QString("%1(%2)").arg(arrayName(a)).arg(index));
}

// Brings the labels of all three arrays in line with the handle boxes: labels whose index is gone
// are deleted, missing ones are made, then every remaining one is styled, placed and shown or
// hidden.
void EditTools::syncHandleLabels() {
    PictureBox* canvas = controls_.Picture1;
    for (HandleArray a : {HandleArray::OrtaEtiketi, HandleArray::YayEtiketi, HandleArray::BoslukEtiketi}) {
        const auto& boxes = handles.array(a);
        // Labels of handles that are gone are removed.
        for (QLabel* l : canvas->findChildren<QLabel*>(
                 QRegularExpression(QString("^%1\\(").arg(arrayName(a))), Qt::FindDirectChildrenOnly)) {
            // The index comes from the label's property, not its name. The pattern requires the
            // "(" after the prefix, so a prefix that begins another name cannot match.
            const int index = l->property("handleIndex").toInt();
            if (!boxes.count(index)) delete l;
        }
        for (const auto& [index, box] : boxes) {
            QLabel* l = handleLabel(a, index);
            if (!l) {
                l = new QLabel(canvas);
                l->setObjectName(QString("%1(%2)").arg(arrayName(a)).arg(index));
                l->setProperty("handleArray", static_cast<int>(a));
                l->setProperty("handleIndex", index);
                l->resize(kLayoutHandleSize, kLayoutHandleSize);
                l->setCursor(Qt::SizeAllCursor);
                // The label's mouse events reach this object through its event filter.
                l->installEventFilter(this);
            }
            QString style;
            // Only the low 24 bits are used, as six zero-padded hex digits: 0xff00ff00 gives
            // "#00ff00".
            if (box.background)
                style += QString("background-color: #%1;").arg(*box.background & 0xffffff, 6, 16, QChar('0'));
            else if (!box.transparent)
                style += "background-color: #ffff80;";
            // A solid black border goes on bordered or opaque boxes. Only a transparent box
            // without a border gets the dotted blue outline.
            style += box.border || !box.transparent ? "border: 1px solid black;" : "border: 1px dotted blue;";
            l->setStyleSheet(style);
            // Box positions are rounded to the nearest pixel, so 12.5 places the label at 13.
            canvas->placeChild(l, static_cast<int>(std::lround(box.left)),
                               static_cast<int>(std::lround(box.top)));
            l->setVisible(box.visible);
        }
    }
}

bool EditTools::handleEvent(QLabel* label, QEvent* e) {
    const auto a = static_cast<HandleArray>(label->property("handleArray").toInt());
    // The label's array and index were stored on it when it was made.
    const int index = label->property("handleIndex").toInt();
    auto* m = static_cast<QMouseEvent*>(e);
    const QPointF p = m->position();
    switch (e->type()) {
        case QEvent::MouseButtonPress:
            session().pressOnHandle(a, index, p.x(), p.y());
            break;
        case QEvent::MouseMove:
            // A move with neither the left nor the right button held is consumed and moves
            // nothing.
            if (!(m->buttons() & Qt::LeftButton) && !(m->buttons() & Qt::RightButton)) return true;
            session().moveHandle(a, index, p.x(), p.y());
            break;
        case QEvent::MouseButtonRelease:
            session().releaseHandle(a);
            break;
        default:
            // Other event types are not handled here and pass on to the label.
            return false;
    }
    // A curve drag draws its curve over the kept image without a full redraw.
    controls_.Picture1->update();
    return true;
}

}  // namespace zelmor
