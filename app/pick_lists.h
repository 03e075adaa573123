#pragma once

// The edit view's pick lists ("Donanım", "Usul"): a list box shown over the window by
// its menu command that goes away again the way the user expects of it.

#include <QObject>
#include <QRect>
#include <functional>
#include <vector>

class QListWidget;
class QListWidgetItem;

namespace zelmor {

// A shown list is hidden by a press on it, which chooses the item under the pointer
// (a press on its scroll bar only scrolls), by a press anywhere else, which does nothing
// more, and by Esc.
class PickLists : public QObject {
  public:
    using Choose = std::function<void(QListWidget* list, QListWidgetItem* item)>;
    PickLists(std::vector<QListWidget*> lists, Choose choose, QObject* parent);

    // Places `list` (one of the lists) and shows it over its siblings.
    void show(QListWidget* list, QRect geometry);
    void hideAll();

  protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

  private:
    QListWidget* shown() const;

    std::vector<QListWidget*> lists_;
    Choose choose_;
    bool watching_ = false;
};

}  // namespace zelmor
