#include "draw/canvas.h"

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "draw/pixel_memory.h"
#include "draw/text_cache.h"

namespace zelmor {

namespace {

// QImage::fill for an RGB32 image, written straight: the opaque colour in every pixel.
void fillAll(QImage& image, QColor c) {
    if (image.isNull()) return;
    const QRgb v = c.rgba() | 0xff000000u;
    const int w = image.width();
    const qsizetype stride = image.bytesPerLine();
    uchar* bits = image.bits();
    const uchar byte = static_cast<uchar>(v);
    if (v == 0x01010101u * byte) {
        // White, every byte 0xff: one memset over the whole buffer, which the C library
        // runs with wide streaming stores (an RGB32 row has no padding to spare).
        std::memset(bits, byte, static_cast<std::size_t>(image.sizeInBytes()));
        return;
    }
    for (int y = 0; y < image.height(); ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(bits + y * stride);
        std::fill(row, row + w, v);
    }
}

}  // namespace

Canvas::Canvas(int width, int height, QColor background)
    : width_(std::max(1, width)),
      height_(std::max(1, height)),
      unallocatedColour_(background),
      back_(background) {}

namespace {

// Large pictures take memory that is cheap to touch the first time, or was touched
// already by a picture before them.
QImage freshImage(int width, int height, int reservedRows) {
    if (reservedRows > height || std::size_t(width) * std::size_t(height) * 4 >= kCanvasPoolBytes)
        return newPixelImage(width, height, reservedRows);
    return QImage(width, height, QImage::Format_RGB32);
}

}  // namespace

void Canvas::allocate() const {
    if (!image_.isNull()) return;
    image_ = freshImage(width_, height_, reservedRows_);
    fillAll(image_, unallocatedColour_);
}

Canvas::Raster Canvas::raster() {
    allocate();
    if (image_.isNull()) return {nullptr, 0, 0, 0};  // the memory was not there
    QRgb* bits = reinterpret_cast<QRgb*>(image_.bits());
    return {bits, image_.bytesPerLine() / 4, image_.width(), image_.height()};
}

void Canvas::Raster::fill(long long l, long long t, long long r, long long b, QRgb c) const {
    l = std::max(l, 0LL), t = std::max(t, 0LL);
    r = std::min(r, static_cast<long long>(w) - 1), b = std::min(b, static_cast<long long>(h) - 1);
    if (l > r || t > b) return;
    if (l == r) {  // a stem or a bar: a column, without a fill call per pixel
        for (QRgb* p = bits + t * stride + l; t <= b; ++t, p += stride) *p = c;
        return;
    }
    for (long long y = t; y <= b; ++y) {
        QRgb* row = bits + y * stride;
        std::fill(row + l, row + r + 1, c);
    }
}

void Canvas::resize(int width, int height) {
    width = std::max(1, width);
    height = std::max(1, height);
    // Pixels of the same size are cleared in place: dropping them would hand tens of
    // megabytes back to the system only to fault them in again at the next drawing.
    const bool keep = width == width_ && height == height_ && !image_.isNull() && image_.isDetached();
    width_ = width;
    height_ = height;
    if (!keep) {
        // Memory with room for the new height is kept too (cleared below); anything else
        // waits for the next drawing.
        image_ = image_.width() == width ? regrowInPlace(image_, height) : QImage();
    }
    clear();
}

void Canvas::adoptImage(QImage image) {
    image_ = image.convertToFormat(QImage::Format_RGB32);
    width_ = image_.width();
    height_ = image_.height();
}

void Canvas::setPicture(const QImage& picture) {
    picture_ = picture.convertToFormat(QImage::Format_RGB32);
    showPicture();
}

void Canvas::removePicture() {
    picture_.reset();
    showPicture();
}

void Canvas::showPicture() {
    if (!picture_ && image_.isNull()) {
        // Nothing to draw: the pixels wait until something is drawn on them.
        unallocatedColour_ = back_;
        return;
    }
    // Pixels still shared with a kept picture or a caller's copy are left to them: the
    // image takes fresh memory rather than copying what it is about to cover.
    if (!image_.isNull() && !image_.isDetached()) image_ = freshImage(width_, height_, reservedRows_);
    allocate();
    fillAll(image_, back_);
    if (picture_) {
        QPainter p(&image_);
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.drawImage(0, 0, *picture_);
    }
}

// The picture shares the drawing's pixels; the next drawing on the image parts them.
void Canvas::keepDrawingAsPicture() { picture_ = image(); }

void Canvas::restoreKeptDrawing(const QImage& drawing) {
    if (drawing.size() != QSize(width_, height_) || drawing.format() != QImage::Format_RGB32) return;
    picture_ = drawing;
    image_ = drawing;
}

void Canvas::clear() {
    showPicture();
    CurrentX = 0;
    CurrentY = 0;
}

QRgb Canvas::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
    if (image_.isNull()) return unallocatedColour_.rgba() | 0xff000000u;
    return image_.pixel(x, y) | 0xff000000u;
}

void Canvas::setPixel(int x, int y, QColor c) { raster().plot(x, y, c.rgb() | 0xff000000u); }

void Canvas::setPixels(const std::vector<QPoint>& points, QColor c) {
    if (points.empty()) return;
    const Raster r = raster();
    const QRgb k = c.rgb() | 0xff000000u;
    for (const QPoint& p : points) r.plot(p.x(), p.y(), k);
}

void Canvas::stamp(const Raster& r, int x, int y, QRgb c) const {
    if (lineWidth_ <= 1) {
        r.plot(x, y, c);
        return;
    }
    const int lo = -(lineWidth_ / 2);
    const int hi = (lineWidth_ + 1) / 2 - 1;
    if (x + lo >= 0 && y + lo >= 0 && x + hi < r.w && y + hi < r.h && x < 1000000000 && y < 1000000000) {
        // Wholly inside: the small square written straight.
        for (int dy = lo; dy <= hi; ++dy) {
            QRgb* row = r.bits + (y + dy) * r.stride + x;
            for (int dx = lo; dx <= hi; ++dx) row[dx] = c;
        }
        return;
    }
    r.fill(static_cast<long long>(x) + lo, static_cast<long long>(y) + lo, static_cast<long long>(x) + hi,
           static_cast<long long>(y) + hi, c);
}

void Canvas::thinLine(int x1, int y1, int x2, int y2, QRgb c) {
    c |= 0xff000000u;
    const Raster r = raster();
    // Level and upright lines cover a rectangle of pen dots.
    if (y1 == y2 || x1 == x2) {
        const long long lo = lineWidth_ > 1 ? -(lineWidth_ / 2) : 0;
        const long long hi = lineWidth_ > 1 ? (lineWidth_ + 1) / 2 - 1 : 0;
        r.fill(std::min(x1, x2) + lo, std::min(y1, y2) + lo, std::max(x1, x2) + hi, std::max(y1, y2) + hi, c);
        return;
    }
    // Bresenham, both ends included. Far-off ends are clipped by the plot.
    long long dx = std::llabs(static_cast<long long>(x2) - x1);
    long long dy = -std::llabs(static_cast<long long>(y2) - y1);
    const int sx = x1 < x2 ? 1 : -1;
    const int sy = y1 < y2 ? 1 : -1;
    if (dx > 100000 || -dy > 100000) {
        // A line far larger than any canvas: clip it to the image (Liang-Barsky) first.
        const double m = lineWidth_ + 2;
        double t0 = 0, t1 = 1;
        const double px = x1, py = y1, qx = double(x2) - x1, qy = double(y2) - y1;
        auto clip = [&](double p, double q) {
            if (p == 0) return q >= 0;
            const double r = q / p;
            if (p < 0) {
                if (r > t1) return false;
                t0 = std::max(t0, r);
            } else {
                if (r < t0) return false;
                t1 = std::min(t1, r);
            }
            return true;
        };
        if (!clip(-qx, px + m) || !clip(qx, width_ + m - px) || !clip(-qy, py + m) ||
            !clip(qy, height_ + m - py)) {
            return;
        }
        thinLine(roundPixel(px + t0 * qx), roundPixel(py + t0 * qy), roundPixel(px + t1 * qx),
                 roundPixel(py + t1 * qy), c);
        return;
    }
    long long err = dx + dy;
    int x = x1, y = y1;
    for (;;) {
        stamp(r, x, y, c);
        if (x == x2 && y == y2) break;
        const long long e2 = 2 * err;
        if (e2 >= dy) err += dy, x += sx;
        if (e2 <= dx) err += dx, y += sy;
    }
}

void Canvas::line(float x1, float y1, float x2, float y2) { line(x1, y1, x2, y2, fore_); }

void Canvas::line(float x1, float y1, float x2, float y2, QColor c) {
    thinLine(roundPixel(x1), roundPixel(y1), roundPixel(x2), roundPixel(y2), c.rgb());
    moveTo(x2, y2);
}

void Canvas::lineTo(float x, float y) { line(CurrentX, CurrentY, x, y, fore_); }

void Canvas::box(float x1, float y1, float x2, float y2) { box(x1, y1, x2, y2, fore_); }

namespace {

// The pixel rectangle of two float corners in either order, both corners included.
QRect cornersRect(float x1, float y1, float x2, float y2) {
    int l = roundPixel(x1), t = roundPixel(y1), r = roundPixel(x2), b = roundPixel(y2);
    if (l > r) std::swap(l, r);
    if (t > b) std::swap(t, b);
    return QRect(QPoint(l, t), QPoint(r, b));
}

}  // namespace

void Canvas::fillPixels(const QRect& area, QRgb c) {
    raster().fill(area.left(), area.top(), area.right(), area.bottom(), c | 0xff000000u);
}

void Canvas::box(float x1, float y1, float x2, float y2, QColor c) {
    const QRect area = cornersRect(x1, y1, x2, y2);
    if (fillStyle_ == FillStyle::Solid) fillPixels(area, fillColor_.rgb());
    const int l = area.left(), t = area.top(), r = area.right(), b = area.bottom();
    const QRgb k = c.rgb();
    thinLine(l, t, r, t, k);
    thinLine(r, t, r, b, k);
    thinLine(r, b, l, b, k);
    thinLine(l, b, l, t, k);
    moveTo(x2, y2);
}

void Canvas::filledBox(float x1, float y1, float x2, float y2, QColor c) {
    fillPixels(cornersRect(x1, y1, x2, y2), c.rgb());
    moveTo(x2, y2);
}

void Canvas::pset(float x, float y, QColor c) {
    stamp(raster(), roundPixel(x), roundPixel(y), c.rgb() | 0xff000000u);
    moveTo(x, y);
}

void Canvas::print(const QString& text) {
    FontEntry& fe = fontEntry(font_);
    const int x = roundPixel(CurrentX), y = roundPixel(CurrentY);
    TextEntry* te = text.isEmpty() ? nullptr : &textEntry(fe, text);
    const double advance = te ? te->advance : 0.0;
    if (printLog) printLog->push_back({CurrentX, CurrentY, text, font_, !fontTransparent_});
    if (te) {
        QRect whiteCell;  // filled as the text is drawn
        if (!fontTransparent_) {
            const QRect cell(x, y, roundPixel(advance), fe.height);
            if (back_.alpha() == 255) {
                if ((back_.rgb() & 0xffffffu) == 0xffffffu)
                    whiteCell = cell;
                else if (!cell.isEmpty())
                    fillPixels(cell, back_.rgb());
            } else {
                QPainter p(&image());
                p.fillRect(cell, back_);
            }
        }
        drawText(image(), fe, *te, text, fore_, x, y, whiteCell);
    }
    CurrentX = static_cast<float>(CurrentX + advance);
}

}  // namespace zelmor
