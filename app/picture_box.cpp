/*
 * Shows either a borrowed image or rows produced on demand by a drawing callback inside an
 * optional sunken frame border_ pixels wide, and reports mouse presses in drawing-area
 * coordinates. The setters ask for a repaint.
 */
#include "app/picture_box.h"

#include <QMouseEvent>
#include <QPainter>

namespace zelmor {

PictureBox::PictureBox(QWidget* parent, const QString& name, int border) : QWidget(parent), border_(border) {
    setObjectName(name);
    // paintEvent fills every rectangle it is given with the back colour first, so Qt need not
    // clear the background itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void PictureBox::setImage(const QImage* image) {
    image_ = image;
    update();
}

void PictureBox::setBackColor(QColor c) {
    back_ = c;
    update();
}

void PictureBox::paintEvent(QPaintEvent* e) {
    QPainter p(this);
    p.fillRect(e->rect(), back_);
    const QRect inner(border_, border_, drawingWidth(), drawingHeight());
    if (image_ && !image_->isNull()) {
        p.save();
        p.setClipRect(inner.intersected(e->rect()));
        // The damaged part inside the frame, shifted into image coordinates. With border 2 and a
        // damaged rectangle of (0,0,50,50), the result is (0,0,48,48).
        const QRect wanted = e->rect().intersected(inner).translated(-border_, -border_);
        if (drawing_) {
            // The callback returns only the wanted rows, so its row 0 is wanted.top() and the
            // source rectangle starts at y 0.
            const QImage part = drawing_(wanted.top(), wanted.height());
            p.drawImage(wanted.topLeft() + QPoint(border_, border_), part,
                        QRect(wanted.left(), 0, wanted.width(), part.height()));
        } else {
            p.drawImage(wanted.topLeft() + QPoint(border_, border_), *image_, wanted);
        }
        p.restore();
    }
    // The frame is painted after the image, so the image never covers it.
    if (border_ > 0) {
        // Sunken: dark above and left, light below and right.
        const int w = width(), h = height();
        p.setPen(QColor(128, 128, 128));
        p.drawLine(0, 0, w - 1, 0);
        p.drawLine(0, 0, 0, h - 1);
        p.setPen(QColor(64, 64, 64));
        p.drawLine(1, 1, w - 2, 1);
        p.drawLine(1, 1, 1, h - 2);
        p.setPen(QColor(255, 255, 255));
        p.drawLine(0, h - 1, w - 1, h - 1);
        p.drawLine(w - 1, 0, w - 1, h - 1);
        p.setPen(QColor(212, 208, 200));
        p.drawLine(1, h - 2, w - 2, h - 2);
        p.drawLine(w - 2, 1, w - 2, h - 2);
    }
}

void PictureBox::mousePressEvent(QMouseEvent* e) {
    // Subtracting the border gives the press point in drawing coordinates; the base handler still
    // runs afterwards.
    emit pressed(e->position().toPoint() - QPoint(border_, border_), e->button());
    QWidget::mousePressEvent(e);
}

}  // namespace zelmor
