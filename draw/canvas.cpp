#include "draw/canvas.h"

#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <numbers>

namespace zelmor {

int roundPixel(double v) {
    if (!std::isfinite(v)) return 0;
    const double r = std::nearbyint(v);
    if (r > 1e9) return 1000000000;
    if (r < -1e9) return -1000000000;
    return static_cast<int>(r);
}

QFont CanvasFont::toQFont() const {
    QFont f(name);
    f.setPixelSize(std::max(1, roundPixel(size * 4.0 / 3.0)));
    f.setBold(bold);
    f.setItalic(italic);
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

int measureTextWidth(const CanvasFont& font, const QString& text) {
    if (text.isEmpty()) return 0;
    const QFontMetricsF fm(font.toQFont());
    return roundPixel(fm.horizontalAdvance(text));
}

int measureTextHeight(const CanvasFont& font) {
    const QFontMetricsF fm(font.toQFont());
    return roundPixel(fm.ascent() + fm.descent());
}

Canvas::Canvas(int width, int height, QColor background)
    : image_(std::max(1, width), std::max(1, height), QImage::Format_RGB32), back_(background) {
    image_.fill(back_);
}

void Canvas::resize(int width, int height) {
    image_ = QImage(std::max(1, width), std::max(1, height), QImage::Format_RGB32);
    clear();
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
    image_.fill(back_);
    if (picture_) {
        QPainter p(&image_);
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.drawImage(0, 0, *picture_);
    }
}

void Canvas::keepDrawingAsPicture() { picture_ = image_.copy(); }

void Canvas::clear() {
    showPicture();
    CurrentX = 0;
    CurrentY = 0;
}

QRgb Canvas::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= image_.width() || y >= image_.height()) return 0;
    return image_.pixel(x, y) | 0xff000000u;
}

void Canvas::setPixel(int x, int y, QColor c) { plot(x, y, c.rgb()); }

void Canvas::plot(int x, int y, QRgb c) {
    if (x < 0 || y < 0 || x >= image_.width() || y >= image_.height()) return;
    reinterpret_cast<QRgb*>(image_.scanLine(y))[x] = c | 0xff000000u;
}

void Canvas::stamp(int x, int y, QRgb c) {
    if (lineWidth_ <= 1) {
        plot(x, y, c);
        return;
    }
    const int lo = -(lineWidth_ / 2);
    const int hi = (lineWidth_ + 1) / 2 - 1;
    for (int dy = lo; dy <= hi; ++dy)
        for (int dx = lo; dx <= hi; ++dx) plot(x + dx, y + dy, c);
}

void Canvas::thinLine(int x1, int y1, int x2, int y2, QRgb c) {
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
        if (!clip(-qx, px + m) || !clip(qx, image_.width() + m - px) || !clip(-qy, py + m) ||
            !clip(qy, image_.height() + m - py)) {
            return;
        }
        thinLine(roundPixel(px + t0 * qx), roundPixel(py + t0 * qy), roundPixel(px + t1 * qx),
                 roundPixel(py + t1 * qy), c);
        return;
    }
    long long err = dx + dy;
    int x = x1, y = y1;
    for (;;) {
        stamp(x, y, c);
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
void Canvas::lineTo(float x, float y, QColor c) { line(CurrentX, CurrentY, x, y, c); }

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
    const QRect clipped = area & image_.rect();
    if (clipped.isEmpty()) return;
    for (int y = clipped.top(); y <= clipped.bottom(); ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(image_.scanLine(y));
        std::fill(row + clipped.left(), row + clipped.right() + 1, c | 0xff000000u);
    }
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
    stamp(roundPixel(x), roundPixel(y), c.rgb());
    moveTo(x, y);
}

namespace {

bool semiAxes(double radius, double aspect, double& a, double& b) {
    if (!std::isfinite(radius) || !std::isfinite(aspect) || radius <= 0 || aspect <= 0) return false;
    if (aspect <= 1) {
        a = radius;
        b = radius * aspect;
    } else {
        b = radius;
        a = radius / aspect;
    }
    return std::isfinite(a) && std::isfinite(b) && a > 0 && b > 0;
}

}  // namespace

void Canvas::circle(float cx, float cy, float radius, QColor c, float aspect) {
    double a, b;
    if (!std::isfinite(cx) || !std::isfinite(cy) || !semiAxes(radius, aspect, a, b)) return;
    if (fillStyle_ == FillStyle::Solid) {
        const QRgb f = fillColor_.rgb();
        const int x0 = std::max(0, static_cast<int>(std::floor(cx - a)));
        const int x1 = std::min(image_.width() - 1, static_cast<int>(std::ceil(cx + a)));
        const int y0 = std::max(0, static_cast<int>(std::floor(cy - b)));
        const int y1 = std::min(image_.height() - 1, static_cast<int>(std::ceil(cy + b)));
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) {
                const double u = (x - cx) / a, v = (y - cy) / b;
                if (u * u + v * v <= 1.0 + 1e-9) plot(x, y, f);
            }
    }
    arc(cx, cy, radius, c, 0.0f, static_cast<float>(2 * std::numbers::pi), aspect);
}

void Canvas::arc(float cx, float cy, float radius, QColor c, float start, float end, float aspect) {
    double a, b;
    if (!std::isfinite(cx) || !std::isfinite(cy) || !std::isfinite(start) || !std::isfinite(end) ||
        !semiAxes(radius, aspect, a, b)) {
        return;
    }
    double s = start, e = end;
    if (e < s) e += 2 * std::numbers::pi;
    const double span = e - s;
    const double steps = std::ceil(span * std::max(a, b) * 4.0);
    const long long n = static_cast<long long>(std::clamp(steps, 1.0, 4.0e6));
    const QRgb k = c.rgb();
    int lastX = 0, lastY = 0;
    bool have = false;
    for (long long i = 0; i <= n; ++i) {
        const double t = s + span * static_cast<double>(i) / static_cast<double>(n);
        const int x = roundPixel(cx + a * std::cos(t));
        const int y = roundPixel(cy - b * std::sin(t));
        if (have && x == lastX && y == lastY) continue;
        if (have && (std::abs(x - lastX) > 1 || std::abs(y - lastY) > 1))
            thinLine(lastX, lastY, x, y, k);
        else
            stamp(x, y, k);
        lastX = x, lastY = y, have = true;
    }
    moveTo(cx, cy);
}

void Canvas::print(const QString& text) {
    const QFont f = font_.toQFont();
    const QFontMetricsF fm(f);
    const int x = roundPixel(CurrentX), y = roundPixel(CurrentY);
    const double advance = text.isEmpty() ? 0.0 : fm.horizontalAdvance(text);
    if (printLog) printLog->push_back({CurrentX, CurrentY, text, font_, !fontTransparent_});
    if (!fontTransparent_ && !text.isEmpty()) {
        QPainter p(&image_);
        p.fillRect(QRect(x, y, roundPixel(advance), roundPixel(fm.ascent() + fm.descent())), back_);
    }
    if (!text.isEmpty()) {
        QPainter p(&image_);
        p.setFont(f);
        p.setPen(fore_);
        p.drawText(QPointF(x, y + fm.ascent()), text);
    }
    CurrentX = static_cast<float>(CurrentX + advance);
}

namespace {

// One source pixel; 32-bit images are read straight from their rows.
struct SourceReader {
    const QImage& img;
    bool direct;
    explicit SourceReader(const QImage& i)
        : img(i), direct(i.format() == QImage::Format_RGB32 || i.format() == QImage::Format_ARGB32) {}
    QRgb operator()(int x, int y) const {
        return direct ? reinterpret_cast<const QRgb*>(img.constScanLine(y))[x] : img.pixel(x, y);
    }
};

}  // namespace

namespace {

// Walks the part of `src` that lies inside both pictures, handing each source pixel
// and its destination to `put`.
template <class Put>
void blitRows(QImage& target, const QImage& source, const QRect& src, QPoint dest, Put put) {
    const SourceReader read(source);
    for (int j = 0; j < src.height(); ++j) {
        const int sy = src.y() + j, dy = dest.y() + j;
        if (sy < 0 || sy >= source.height() || dy < 0 || dy >= target.height()) continue;
        QRgb* row = reinterpret_cast<QRgb*>(target.scanLine(dy));
        for (int i = 0; i < src.width(); ++i) {
            const int sx = src.x() + i, dx = dest.x() + i;
            if (sx < 0 || sx >= source.width() || dx < 0 || dx >= target.width()) continue;
            put(row[dx], read(sx, sy));
        }
    }
}

}  // namespace

void Canvas::andBlit(const QImage& source, const QRect& src, QPoint dest) {
    blitRows(image_, source, src, dest, [](QRgb& d, QRgb s) { d = (d & s) | 0xff000000u; });
}

void Canvas::transparentBlit(const QImage& source, const QRect& src, QPoint dest, QColor transparent) {
    const QRgb tr = transparent.rgb() & 0x00ffffffu;
    blitRows(image_, source, src, dest, [tr](QRgb& d, QRgb s) {
        if ((s & 0x00ffffffu) != tr) d = s | 0xff000000u;
    });
}

void Canvas::copyBlit(const QImage& source, const QRect& src, QPoint dest) {
    blitRows(image_, source, src, dest, [](QRgb& d, QRgb s) { d = s | 0xff000000u; });
}

}  // namespace zelmor
