#include "app/pick_lists.h"

#include <QApplication>
#include <QKeyEvent>
#include <QListWidget>
#include <QMouseEvent>

#include "app/fitting_fonts.h"

namespace zelmor {

PickLists::PickLists(std::vector<QListWidget*> lists, Choose choose, QObject* parent)
    : QObject(parent), lists_(std::move(lists)), choose_(std::move(choose)) {}

void PickLists::show(QListWidget* list, QRect geometry) {
    hideAll();
    list->setGeometry(geometry);
    fitListFont(*list);
    list->show();
    list->raise();
    // Presses and keys anywhere in the program are looked at only while a list shows.
    if (!watching_) qApp->installEventFilter(this);
    watching_ = true;
}

void PickLists::hideAll() {
    for (QListWidget* list : lists_) list->hide();
}

QListWidget* PickLists::shown() const {
    for (QListWidget* list : lists_)
        if (list->isVisible()) return list;
    return nullptr;
}

bool PickLists::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() != QEvent::MouseButtonPress && e->type() != QEvent::KeyPress) return false;
    QListWidget* list = shown();
    if (!list) {
        qApp->removeEventFilter(this);
        watching_ = false;
        return false;
    }
    if (e->type() == QEvent::KeyPress) {
        if (static_cast<QKeyEvent*>(e)->key() != Qt::Key_Escape) return false;
        hideAll();
        return true;
    }
    // The press reaches the window first and the widget under the pointer after it.
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget) return false;
    if (widget == list->viewport()) {
        QListWidgetItem* item = list->itemAt(static_cast<QMouseEvent*>(e)->position().toPoint());
        hideAll();
        if (item) {
            list->setCurrentItem(item);
            choose_(list, item);
        }
        return true;
    }
    if (list->isAncestorOf(widget)) return false;  // its scroll bar
    // A press elsewhere only takes the list away: it must not also write into the line.
    hideAll();
    return true;
}

}  // namespace zelmor
