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
#include "render/line_renderer.h"

namespace zelmor {
namespace {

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

void EditTools::connectHandles() {
    if (QMenu* edit = window_.menu("Mn_Edit"))
        connect(edit, &QMenu::aboutToShow, this, [this] { Mn_Edit_Click(); });
    const std::pair<const char*, HandleMode> items[] = {
        {"Mn_Elemanlar", HandleMode::Elemanlar}, {"Mn_AyakBoyu", HandleMode::AyakBoyu},
        {"Mn_Arıza", HandleMode::Arıza},         {"Mn_Uzatma", HandleMode::Uzatma},
        {"Mn_Heceler", HandleMode::Heceler},     {"Mn_Takılar", HandleMode::Takılar},
        {"Mn_YayBombe", HandleMode::YayBombe},   {"Mn_BosEleman", HandleMode::BosEleman}};
    for (const auto& [name, mode] : items)
        if (QAction* a = window_.menuItem(QString::fromUtf8(name)))
            connect(a, &QAction::triggered, this, [this, m = mode] { placeHandleMode(m); });
    PictureBox* canvas = controls_.Picture1;
    // A press on the canvas ends the handle mode.
    connect(canvas, &PictureBox::pressed, this, [this](QPoint, Qt::MouseButton) { Mn_Edit_Click(); });
    canvas->installEventFilter(this);
}

void EditTools::Mn_Edit_Click() {
    if (!handles.HandleModeActive) return;
    zelmor::Mn_Edit_Click(handles);
    syncHandleLabels();
}

void EditTools::placeHandleMode(HandleMode mode) {
    placeHandles(handles, mode, program_.score.CurrentLine, window_.drawingState().StaffOriginY);
    syncHandleLabels();
}

void EditTools::placeHandlesAgain() {
    if (!handles.HandleModeActive) return;
    zelmor::placeHandlesAgain(handles, program_.score.CurrentLine, window_.drawingState().StaffOriginY);
    syncHandleLabels();
}

// The handle labels come and go with the handles, so they are found by their names.
QLabel* EditTools::handleLabel(HandleArray a, int index) const {
    return controls_.Picture1->findChild<QLabel*>(QString("%1(%2)").arg(arrayName(a)).arg(index));
}

void EditTools::syncHandleLabels() {
    PictureBox* canvas = controls_.Picture1;
    for (HandleArray a : {HandleArray::OrtaEtiketi, HandleArray::YayEtiketi, HandleArray::BoslukEtiketi}) {
        const auto& boxes = handles.array(a);
        // Labels of handles that are gone are removed.
        for (QLabel* l : canvas->findChildren<QLabel*>(
                 QRegularExpression(QString("^%1\\(").arg(arrayName(a))), Qt::FindDirectChildrenOnly)) {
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
                l->installEventFilter(this);
            }
            QString style;
            if (box.background)
                style += QString("background-color: #%1;").arg(*box.background & 0xffffff, 6, 16, QChar('0'));
            else if (!box.transparent)
                style += "background-color: #ffff80;";
            style += box.border || !box.transparent ? "border: 1px solid black;" : "border: 1px dotted blue;";
            l->setStyleSheet(style);
            canvas->placeChild(l, static_cast<int>(std::lround(box.left)),
                               static_cast<int>(std::lround(box.top)));
            l->setVisible(box.visible);
        }
    }
}

HandleEnvironment EditTools::handleEnvironment() {
    return HandleEnvironment{window_.drawingContext(), window_.editView(), program_.score.CurrentLine};
}

bool EditTools::handleEvent(QLabel* label, QEvent* e) {
    const auto a = static_cast<HandleArray>(label->property("handleArray").toInt());
    const int index = label->property("handleIndex").toInt();
    auto* m = static_cast<QMouseEvent*>(e);
    const QPointF p = m->position();
    HandleEnvironment env = handleEnvironment();
    LineEditor& editor = window_.lineEditor();
    // The drag is one change of the line, settled at the release.
    switch (e->type()) {
        case QEvent::MouseButtonPress:
            editor.beginDrag();
            handleMouseDown(handles, env, a, index, static_cast<float>(p.x()), static_cast<float>(p.y()));
            break;
        case QEvent::MouseMove:
            if (!(m->buttons() & Qt::LeftButton) && !(m->buttons() & Qt::RightButton)) return true;
            handleMouseMove(handles, env, a, index, static_cast<float>(p.x()), static_cast<float>(p.y()));
            break;
        case QEvent::MouseButtonRelease:
            handleMouseUp(handles, env, a);
            editor.endDrag();
            break;
        default:
            return false;
    }
    syncHandleLabels();
    // A curve drag draws its curve over the kept image without a full redraw.
    controls_.Picture1->update();
    return true;
}

}  // namespace zelmor
