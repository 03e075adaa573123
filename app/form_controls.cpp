/*
 * Makes a push button owned by `parent`, named, placed at `g`, captioned `text`, and never taking
 * the keyboard focus.
 */
#include "app/form_controls.h"

namespace zelmor {

QPushButton* makeButton(QWidget* parent, const QString& name, QRect g, const QString& text) {
    auto* b = new QPushButton(parent);
    b->setObjectName(name);
    b->setGeometry(g);
    b->setText(text);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

}  // namespace zelmor
