#pragma once

// The colours of the program's windows, and the one way a widget gets its own.

#include <QColor>
#include <QPalette>
#include <QWidget>

namespace zelmor {

inline const QColor kWindowColour(135, 131, 44);
inline const QColor kCream(223, 223, 187);
inline const QColor kBrown(83, 56, 19);
inline const QColor kRed(255, 0, 0);
inline const QColor kWhite(255, 255, 255);

// Background and text of a widget that paints its own background.
inline void setColours(QWidget* w, QColor back, QColor text) {
    QPalette p = w->palette();
    p.setColor(QPalette::Window, back);
    p.setColor(QPalette::WindowText, text);
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

}  // namespace zelmor
