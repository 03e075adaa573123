// The canvas's copies of pictures: AND, transparent and plain.

#include <QHash>
#include <algorithm>
#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

#include "draw/canvas.h"
#include "draw/speed_measures.h"

namespace zelmor {

namespace {

// Walks the part of `src` that lies inside both pictures, handing each row of source
// pixels and its destination row to `put` (destination, source, count).
template <class Put>
void blitRows(QImage& target, const QImage& source, const QRect& src, QPoint dest, Put put) {
    // The columns and rows of src that fall inside both images, in long arithmetic so
    // that far-off rectangles cannot wrap.
    const long long sx0 = src.x(), sy0 = src.y(), dx0 = dest.x(), dy0 = dest.y();
    const long long i0 = std::max({0LL, -sx0, -dx0});
    const long long i1 =
        std::min({static_cast<long long>(src.width()), source.width() - sx0, target.width() - dx0});
    const long long j0 = std::max({0LL, -sy0, -dy0});
    const long long j1 =
        std::min({static_cast<long long>(src.height()), source.height() - sy0, target.height() - dy0});
    if (i0 >= i1 || j0 >= j1) return;
    const int n = static_cast<int>(i1 - i0);
    const bool direct = source.format() == QImage::Format_RGB32 || source.format() == QImage::Format_ARGB32;
    std::vector<QRgb> converted;
    if (!direct) converted.resize(static_cast<std::size_t>(n));
    uchar* bits = target.bits();
    const qsizetype stride = target.bytesPerLine();
    // Glyphs are a dozen pixels wide: a call per row to find the source row would cost
    // as much as the row's copy.
    const uchar* sourceBits = source.constBits();
    const qsizetype sourceStride = source.bytesPerLine();
    for (long long j = j0; j < j1; ++j) {
        QRgb* d = reinterpret_cast<QRgb*>(bits + (dy0 + j) * stride) + (dx0 + i0);
        const int sy = static_cast<int>(sy0 + j), sx = static_cast<int>(sx0 + i0);
        const QRgb* s;
        if (direct) {
            s = reinterpret_cast<const QRgb*>(sourceBits + sy * sourceStride) + sx;
        } else {
            for (int i = 0; i < n; ++i) converted[static_cast<std::size_t>(i)] = source.pixel(sx + i, sy);
            s = converted.data();
        }
        put(d, s, n);
    }
}

// The inked columns of each row of a rectangle of a picture: from its first to its last
// pixel that is not white, in the picture's own coordinates. ANDing white leaves an
// opaque pixel as it is, so a glyph or a beam need only be copied over these spans;
// a note's stem and a sloping beam are mostly white around their ink.
struct InkSpans {
    int top = 0;  // the first inked row
    // From it on, the first and last inked column of each row (last < first: none).
    std::vector<std::pair<std::int16_t, std::int16_t>> rows;
};

struct InkKey {
    qint64 image;
    int x, y, w, h;
    bool operator==(const InkKey&) const = default;
};
struct InkKeyHash {
    std::size_t operator()(const InkKey& k) const { return qHashMulti(0, k.image, k.x, k.y, k.w, k.h); }
};
using InkSpanCache = std::unordered_map<InkKey, InkSpans, InkKeyHash>;
// The picture's key changes with every change of its pixels, so a span once worked out
// stays true for it.
InkSpanCache& inkSpanCache() {
    thread_local InkSpanCache cache;
    return cache;
}

const InkSpans& inkSpans(const QImage& source, const QRect& src) {
    InkSpanCache& cache = inkSpanCache();
    const InkKey key{source.cacheKey(), src.x(), src.y(), src.width(), src.height()};
    if (const auto it = cache.find(key); it != cache.end()) return it->second;
    if (cache.size() > 4096) cache.clear();
    InkSpans ink;
    const QRect inside = src & source.rect();
    ink.top = inside.top();
    int last = -1;
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(source.constScanLine(y));
        int l = inside.right() + 1, r = inside.left() - 1;
        for (int x = inside.left(); x <= inside.right(); ++x)
            if ((row[x] & 0x00ffffffu) != 0x00ffffffu) l = std::min(l, x), r = std::max(r, x);
        if (r < l && ink.rows.empty()) {
            ink.top = y + 1;  // blank rows above the ink are left out
            continue;
        }
        ink.rows.emplace_back(static_cast<std::int16_t>(l), static_cast<std::int16_t>(r));
        if (r >= l) last = static_cast<int>(ink.rows.size());
    }
    ink.rows.resize(static_cast<std::size_t>(std::max(last, 0)));  // and those below it
    return cache.emplace(key, std::move(ink)).first->second;
}

}  // namespace

std::size_t keptInkSpans() { return inkSpanCache().size(); }
void forgetKeptInkSpans() { inkSpanCache().clear(); }

void Canvas::andBlit(const QImage& source, const QRect& src, QPoint dest) {
    const bool direct = source.format() == QImage::Format_RGB32 || source.format() == QImage::Format_ARGB32;
    const bool keep = drawingSpeedMeasuresOn();
    if (!keep) forgetKeptInkSpans();
    // Spans are kept for pictures of a size a glyph or a beam has; column numbers of
    // anything wider would not fit them.
    if (!direct || source.width() > 32767 || src.isEmpty() || !keep) {
        blitRows(image(), source, src, dest, [](QRgb* d, const QRgb* s, int n) {
            for (int i = 0; i < n; ++i) d[i] = (d[i] & s[i]) | 0xff000000u;
        });
        return;
    }
    const InkSpans& ink = inkSpans(source, src);
    if (ink.rows.empty()) return;
    QImage& target = image();
    if (target.isNull()) return;
    const long long w = target.width(), h = target.height();
    // Where a source column and row land on the canvas.
    const long long offX = static_cast<long long>(dest.x()) - src.x();
    const long long offY = static_cast<long long>(dest.y()) - src.y();
    uchar* bits = target.bits();
    const qsizetype stride = target.bytesPerLine();
    const uchar* sourceBits = source.constBits();
    const qsizetype sourceStride = source.bytesPerLine();
    for (std::size_t j = 0; j < ink.rows.size(); ++j) {
        const long long sy = ink.top + static_cast<long long>(j), ty = sy + offY;
        if (ty < 0 || ty >= h) continue;
        const long long x0 = std::max<long long>(ink.rows[j].first, -offX);
        const long long x1 = std::min<long long>(ink.rows[j].second, w - 1 - offX);
        if (x1 < x0) continue;
        const QRgb* s = reinterpret_cast<const QRgb*>(sourceBits + sy * sourceStride) + x0;
        QRgb* d = reinterpret_cast<QRgb*>(bits + ty * stride) + (x0 + offX);
        const int n = static_cast<int>(x1 - x0 + 1);
        for (int i = 0; i < n; ++i) d[i] = (d[i] & s[i]) | 0xff000000u;
    }
}

void Canvas::transparentBlit(const QImage& source, const QRect& src, QPoint dest, QColor transparent) {
    const QRgb tr = transparent.rgb() & 0x00ffffffu;
    blitRows(image(), source, src, dest, [tr](QRgb* d, const QRgb* s, int n) {
        for (int i = 0; i < n; ++i)
            if ((s[i] & 0x00ffffffu) != tr) d[i] = s[i] | 0xff000000u;
    });
}

void Canvas::copyBlit(const QImage& source, const QRect& src, QPoint dest) {
    blitRows(image(), source, src, dest, [](QRgb* d, const QRgb* s, int n) {
        for (int i = 0; i < n; ++i) d[i] = s[i] | 0xff000000u;
    });
}

}  // namespace zelmor
