/*
 * Draws each pointer with QPainter on a 32 × 32 transparent ARGB image and returns it with its hot
 * spot.
 */
#include "edit/pointer_icons.h"

#include <QFont>
#include <QPainter>

namespace zelmor {

namespace {
QImage blank() {
    QImage img(32, 32, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    return img;
}
}  // namespace

PointerImage noteNamePointer(const std::string& name) {
    static const char* const kNames[] = {"do", "re", "mi", "fa", "sol", "la", "si"};
    bool known = false;
    // An exact, case-sensitive match; an unknown name returns a default PointerImage, whose image
    // is null.
    for (const char* n : kNames) known = known || name == n;
    if (!known) return {};
    QImage img = blank();
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, false);
    // A short crosshair whose centre is the hot spot, the name in a box beside it, so
    // the name never hides the staff position it names.
    p.setPen(QPen(Qt::black, 1));
    p.drawLine(0, 8, 16, 8);
    p.drawLine(8, 0, 8, 16);
    const QRect box(11, 14, 21, 13);
    p.fillRect(box, QColor(255, 255, 210));
    // Shrunk by one pixel so the outline stays inside the 21 × 13 box.
    p.drawRect(box.adjusted(0, 0, -1, -1));
    QFont f("DejaVu Sans");
    f.setPixelSize(10);
    f.setBold(true);
    p.setFont(f);
    p.drawText(box, Qt::AlignCenter, QString::fromStdString(name));
    return {img, QPoint(8, 8)};
}

PointerImage roundTargetPointer() {
    QImage img = blank();
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(Qt::black, 1));
    // The centre 15.5 sits on a pixel centre; the four ticks cross the ring but stop short of the
    // middle, leaving it open.
    p.drawEllipse(QPointF(15.5, 15.5), 7, 7);
    p.drawLine(QPointF(15.5, 4), QPointF(15.5, 11));
    p.drawLine(QPointF(15.5, 20), QPointF(15.5, 27));
    p.drawLine(QPointF(4, 15.5), QPointF(11, 15.5));
    p.drawLine(QPointF(20, 15.5), QPointF(27, 15.5));
    p.setPen(QPen(Qt::red, 1));
    // The red point marks the hot-spot pixel.
    p.drawPoint(15, 15);
    return {img, QPoint(15, 15)};
}

}  // namespace zelmor
