#pragma once

// The push button of the window's frames and views, made in one place so every one is
// alike: named for findChild, placed at its form geometry, and never taking the
// keyboard focus, which stays with the canvas the keys edit.

#include <QPushButton>
#include <QRect>
#include <QString>

namespace zelmor {

QPushButton* makeButton(QWidget* parent, const QString& name, QRect g, const QString& text);

}  // namespace zelmor
