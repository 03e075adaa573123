#include "draw/text_cache.h"

#include <QCoreApplication>
#include <QHash>
#include <QPainter>
#include <QTextLayout>
#include <QThread>
#include <algorithm>
#include <utility>

#include "draw/speed_measures.h"

namespace zelmor {

QFont CanvasFont::toQFont() const {
    QFont f(name);
    f.setPixelSize(std::max(1, roundPixel(size * 4.0 / 3.0)));
    f.setBold(bold);
    f.setItalic(italic);
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

namespace {

struct FontKey {
    QString name;
    double size;
    bool bold, italic;
    bool operator==(const FontKey&) const = default;
};

size_t qHash(const FontKey& k, size_t seed = 0) { return qHashMulti(seed, k.name, k.size, k.bold, k.italic); }

// What one thread keeps: its fonts with their metrics and texts, and the texts from the
// latest used to the least recently used. Past the budget the least recently used texts
// are let go, so a piece whose lines all carry different syllables keeps what its next
// drawing needs: a full piece's syllables at edit, zoom and page scale take a few tens
// of megabytes. It all goes with the thread; on the application's own thread just
// before the application goes, since a font must not outlive the font database.
struct ThreadTexts {
    QHash<FontKey, FontEntry*> fonts;
    TextUses uses;
    std::size_t bytes = 0;  // held by the texts, as recount counts them
    std::size_t budget = std::size_t{64} << 20;
    // The text asked for last: a syllable is measured and then printed, and the second
    // asking need not hash it again.
    TextUse lastText{nullptr, nullptr};
    TextEntry* lastEntry = nullptr;
    // Texts come in runs of one font: the last one is looked at first.
    FontKey lastKey;
    FontEntry* lastFont = nullptr;
    bool forgottenWithTheApplication = false;

    void forget() {
        lastText = TextUse{nullptr, nullptr}, lastEntry = nullptr, lastFont = nullptr;
        uses.clear();
        qDeleteAll(fonts);
        fonts.clear();
        bytes = 0;
    }
    ~ThreadTexts() { forget(); }
};

ThreadTexts& threadTexts() {
    thread_local ThreadTexts texts;
    return texts;
}

void forgetTheApplicationThreadsTexts() {
    ThreadTexts& t = threadTexts();
    t.forget();
    t.forgottenWithTheApplication = false;
}

constexpr std::size_t kTextOverhead = 256;  // the entry, its key and its shaped glyphs

std::size_t stampBytes(const TextStamp& s) {
    std::size_t n = s.keep.size() + s.pixels.size() + s.overWhite.size();
    for (const TextStamp::Seen& seen : s.seen) n += seen.under.size() + seen.drawn.size();
    return n * sizeof(QRgb);
}

// Counts what the entry holds now.
void recount(TextEntry& te) {
    ThreadTexts& t = threadTexts();
    std::size_t bytes = kTextOverhead;
    for (const TextStamp& s : te.stamps) bytes += stampBytes(s);
    t.bytes = t.bytes - te.bytes + bytes;
    te.bytes = bytes;
}

// The kept text, now the latest used; null when there is none.
TextEntry* keptText(FontEntry& fe, const QString& text) {
    ThreadTexts& t = threadTexts();
    if (t.lastText.font == &fe && *t.lastText.text == text) return t.lastEntry;  // already the latest used
    const auto it = fe.texts.find(text);
    if (it == fe.texts.end()) return nullptr;
    t.uses.splice(t.uses.begin(), t.uses, it->second.use);
    t.lastText = TextUse{&fe, &it->first}, t.lastEntry = &it->second;
    return &it->second;
}

// A new text of this advance, the latest used.
TextEntry& newText(FontEntry& fe, const QString& text, double advance) {
    ThreadTexts& t = threadTexts();
    // Only a caller that asks for a new text holds no other entry: the old ones may go.
    // Without the speed measures, all of them: a thread keeps the text in hand only.
    const std::size_t budget = drawingSpeedMeasuresOn() ? t.budget : 0;
    while (t.bytes > budget && !t.uses.empty()) {
        const TextUse last = t.uses.back();
        t.uses.pop_back();
        const auto gone = last.font->texts.find(*last.text);
        t.bytes -= gone->second.bytes;
        if (&gone->second == t.lastEntry) t.lastText = TextUse{nullptr, nullptr}, t.lastEntry = nullptr;
        last.font->texts.erase(gone);
    }
    const auto at = fe.texts.emplace(text, TextEntry{advance, std::nullopt, {}, 0, {}}).first;
    TextEntry& te = at->second;
    t.uses.push_front(TextUse{&fe, &at->first});
    te.use = t.uses.begin();
    recount(te);
    t.lastText = TextUse{&fe, &at->first}, t.lastEntry = &te;
    return te;
}

// The one way text reaches the pixels through the painter.
void paintRuns(QImage& image, QPoint at, const FontEntry& fe, const QList<QGlyphRun>& runs,
               const QColor& fore) {
    QPainter p(&image);
    p.setFont(fe.font);
    p.setPen(fore);
    for (const QGlyphRun& run : runs) p.drawGlyphRun(QPointF(at), run);
}

TextStamp newStamp(const FontEntry& fe, const QList<QGlyphRun>& runs, const QColor& fore) {
    TextStamp s;
    makeStamp(s, fe, runs, fore);
    return s;
}

TextStamp& stampFor(FontEntry& fe, TextEntry& te, const QString& text, const QColor& fore) {
    const quint64 key = fore.rgba64();
    for (TextStamp& s : te.stamps)
        if (s.fore == key) return s;
    if (te.stamps.size() >= 8) te.stamps.clear();
    te.stamps.push_back(newStamp(fe, shapedText(fe, te, text), fore));
    recount(te);
    return te.stamps.back();
}

// The pixels of the image under the stamp's box, from `at`, row by row, handed to
// `row` (image row, mask row, index of the row's first pixel in the box, width); stops
// when it returns false.
template <class Pixel, class Row>
bool eachRow(const TextStamp& s, Pixel* at, qsizetype stride, Row row) {
    const int w = s.box.width();
    const QRgb* keep = s.keep.data();
    for (int j = 0; j < s.box.height(); ++j)
        if (!row(at + j * stride, keep + static_cast<std::size_t>(j) * w, static_cast<std::size_t>(j) * w, w))
            return false;
    return true;
}

// Whether every pixel the text touches is white.
bool whiteUnder(const TextStamp& s, const QRgb* at, qsizetype stride) {
    return eachRow(s, at, stride, [](const QRgb* d, const QRgb* keep, std::size_t, int w) {
        QRgb all = 0xffffffffu;
        for (int i = 0; i < w; ++i) all &= d[i] | keep[i];
        return all == 0xffffffffu;
    });
}

// Whether the pixels the text touches are `under`.
bool sameUnder(const TextStamp& s, const QRgb* at, qsizetype stride, const QRgb* under) {
    return eachRow(s, at, stride, [under](const QRgb* d, const QRgb* keep, std::size_t k, int w) {
        QRgb differ = 0;
        for (int i = 0; i < w; ++i) differ |= (d[i] & ~keep[i]) ^ under[k + i];
        return differ == 0;
    });
}

// The pixels the text touches become `pixels`.
void putUnder(const TextStamp& s, QRgb* at, qsizetype stride, const QRgb* pixels) {
    eachRow(s, at, stride, [pixels](QRgb* d, const QRgb* keep, std::size_t k, int w) {
        for (int i = 0; i < w; ++i) d[i] = (d[i] & keep[i]) | pixels[k + i];
        return true;
    });
}

void takeUnder(const TextStamp& s, const QRgb* at, qsizetype stride, std::vector<QRgb>& pixels) {
    pixels.resize(s.keep.size());
    eachRow(s, at, stride, [&pixels](const QRgb* d, const QRgb* keep, std::size_t k, int w) {
        for (int i = 0; i < w; ++i) pixels[k + i] = d[i] & ~keep[i];
        return true;
    });
}

// White over `cell`, clipped to the image.
void fillWhite(QImage& image, const QRect& cell) {
    const QRect r = cell & image.rect();
    if (r.isEmpty()) return;
    const qsizetype stride = image.bytesPerLine() / 4;
    QRgb* bits = reinterpret_cast<QRgb*>(image.bits());
    for (int y = r.top(); y <= r.bottom(); ++y)
        std::fill(bits + y * stride + r.left(), bits + y * stride + r.right() + 1, 0xffffffffu);
}

}  // namespace

FontEntry& fontEntry(const CanvasFont& f) {
    ThreadTexts& t = threadTexts();
    if (t.lastFont && f.size == t.lastKey.size && f.bold == t.lastKey.bold && f.italic == t.lastKey.italic &&
        f.name == t.lastKey.name) {
        return *t.lastFont;
    }
    const FontKey key{f.name, f.size, f.bold, f.italic};
    if (FontEntry* e = t.fonts.value(key)) {
        t.lastKey = key, t.lastFont = e;
        return *e;
    }
    if (t.fonts.size() > 256) t.forget();
    if (!t.forgottenWithTheApplication) {
        const QCoreApplication* app = QCoreApplication::instance();
        if (app && app->thread() == QThread::currentThread()) {
            qAddPostRoutine(forgetTheApplicationThreadsTexts);
            t.forgottenWithTheApplication = true;
        }
    }
    const QFont font = f.toQFont();
    const QFontMetricsF metrics(font);
    auto* e =
        new FontEntry{font, metrics, metrics.ascent(), roundPixel(metrics.ascent() + metrics.descent()), {}};
    t.fonts.insert(key, e);
    t.lastKey = key, t.lastFont = e;
    return *e;
}

TextEntry& textEntry(FontEntry& fe, const QString& text) {
    if (TextEntry* te = keptText(fe, text)) return *te;
    return newText(fe, text, fe.metrics.horizontalAdvance(text));
}

// The glyphs of the text laid out on one line, positioned from the line's top-left.
const QList<QGlyphRun>& shapedText(const FontEntry& fe, TextEntry& te, const QString& text) {
    if (!te.runs) {
        QTextLayout layout(text, fe.font);
        layout.beginLayout();
        layout.createLine();
        layout.endLayout();
        te.runs = layout.glyphRuns();
    }
    return *te.runs;
}

// Makes the stamp in `s`, whose memory it reuses.
void makeStamp(TextStamp& s, const FontEntry& fe, const QList<QGlyphRun>& runs, const QColor& fore) {
    s.fore = fore.rgba64();
    s.usable = false;
    s.box = s.room = QRect();
    s.keep.clear(), s.pixels.clear(), s.overWhite.clear(), s.seen.clear();
    // The glyphs' own bounds, with room around them to see any ink beyond.
    QRectF glyphs;
    for (const QGlyphRun& run : runs) glyphs |= run.boundingRect();
    const QRect bound = glyphs.isEmpty() ? QRect(0, 0, 1, 1) : glyphs.toAlignedRect();
    if (bound.width() > 1024 || bound.height() > 1024) return;
    constexpr int kRoom = 8;
    const QRect area = bound.adjusted(-kRoom, -kRoom, kRoom, kRoom);
    s.room = area;
    // The pixels the text touches: those it gives any coverage over transparency, and
    // those it changes over white or over a colour far from the pen in every channel.
    const QRgb pen = fore.rgb();
    const QRgb far =
        qRgb(qRed(pen) < 128 ? 255 : 0, qGreen(pen) < 128 ? 255 : 0, qBlue(pen) < 128 ? 255 : 0) |
        0xff000000u;
    QImage overWhite(area.size(), QImage::Format_RGB32), overFar(area.size(), QImage::Format_RGB32),
        overNothing(area.size(), QImage::Format_ARGB32_Premultiplied);
    if (overWhite.isNull() || overFar.isNull() || overNothing.isNull()) return;
    overWhite.fill(0xffffffffu);
    overFar.fill(far);
    overNothing.fill(0u);
    QColor opaquePen = fore;
    opaquePen.setAlpha(255);
    paintRuns(overWhite, -area.topLeft(), fe, runs, fore);
    paintRuns(overFar, -area.topLeft(), fe, runs, fore);
    paintRuns(overNothing, -area.topLeft(), fe, runs, opaquePen);
    const int aw = area.width(), ah = area.height();
    // A pixel the text touches, in any of the three drawings, is one whose mark is not zero.
    struct Rows {
        const QRgb *w, *f, *o;
        QRgb far;
        QRgb mark(int x) const { return (w[x] ^ 0xffffffffu) | (f[x] ^ far) | o[x]; }
    };
    auto rows = [&](int y) {
        return Rows{reinterpret_cast<const QRgb*>(overWhite.constScanLine(y)),
                    reinterpret_cast<const QRgb*>(overFar.constScanLine(y)),
                    reinterpret_cast<const QRgb*>(overNothing.constScanLine(y)), far};
    };
    int l = aw, t = ah, r = -1, b = -1;
    for (int y = 0; y < ah; ++y) {
        const Rows row = rows(y);
        QRgb any = 0;  // most rows of the room hold no ink: one pass without branches says so
        for (int x = 0; x < aw; ++x) any |= row.mark(x);
        if (any == 0) continue;
        int first = 0, last = aw - 1;
        while (row.mark(first) == 0) ++first;
        while (row.mark(last) == 0) --last;
        // Ink reaching into the outer two pixels of the room means the glyphs' bounds do
        // not hold it.
        if (y < 2 || y >= ah - 2 || first < 2 || last >= aw - 2) return;
        l = std::min(l, first), r = std::max(r, last), t = std::min(t, y), b = y;
    }
    if (r >= 0) {
        const QRect box(QPoint(l, t), QPoint(r, b));
        const int bw = box.width();
        const std::size_t n = static_cast<std::size_t>(bw) * static_cast<std::size_t>(box.height());
        s.keep.resize(n), s.pixels.resize(n), s.overWhite.resize(n);
        for (int y = box.top(); y <= box.bottom(); ++y) {
            const Rows row = rows(y);
            const std::size_t at = static_cast<std::size_t>(y - box.top()) * static_cast<std::size_t>(bw);
            QRgb* keep = s.keep.data() + at;
            QRgb* pixels = s.pixels.data() + at;
            QRgb* overWhiteRow = s.overWhite.data() + at;
            for (int i = 0; i < bw; ++i) {
                const QRgb on = row.mark(l + i) != 0 ? 0xffffffffu : 0u;
                const QRgb w = row.w[l + i];
                keep[i] = ~on;
                pixels[i] = w & on;
                overWhiteRow[i] = w | ~on;
            }
        }
        s.box = box.translated(area.topLeft());
    }
    s.usable = true;
}

// Draws the text with its top-left at (x, y) exactly as the painter does, after filling
// `whiteCell` (if any) with white. Where every pixel it touches is white, that is its
// stamp; where they hold what they held under an earlier drawing of the same text, it
// is what the painter made of them then.
void drawText(QImage& image, FontEntry& fe, TextEntry& te, const QString& text, const QColor& fore, int x,
              int y, const QRect& whiteCell) {
    if (!drawingSpeedMeasuresOn()) {
        if (!whiteCell.isEmpty()) fillWhite(image, whiteCell);
        paintRuns(image, QPoint(x, y), fe, shapedText(fe, te, text), fore);
        return;
    }
    TextStamp& s = stampFor(fe, te, text, fore);
    const long long rl = static_cast<long long>(x) + s.room.left(),
                    rt = static_cast<long long>(y) + s.room.top();
    const bool stamps = s.usable && rl >= 0 && rt >= 0 && rl + s.room.width() <= image.width() &&
                        rt + s.room.height() <= image.height() && image.devicePixelRatio() == 1.0;
    const QRect boxAt = s.box.translated(x, y);  // inside the image when it stamps
    if (stamps && !whiteCell.isEmpty() && image.rect().contains(whiteCell) &&
        (s.box.isEmpty() || whiteCell.contains(boxAt))) {
        // Opaque text on white, all of it in its cell: the cell is written once, its
        // rows through the box as they come out over white.
        const qsizetype stride = image.bytesPerLine() / 4;
        QRgb* bits = reinterpret_cast<QRgb*>(image.bits());
        const int w = s.box.width();
        for (int y1 = whiteCell.top(); y1 <= whiteCell.bottom(); ++y1) {
            QRgb* row = bits + y1 * stride;
            const int j = y1 - boxAt.top();
            if (s.box.isEmpty() || j < 0 || j >= boxAt.height()) {
                std::fill(row + whiteCell.left(), row + whiteCell.right() + 1, 0xffffffffu);
                continue;
            }
            std::fill(row + whiteCell.left(), row + boxAt.left(), 0xffffffffu);
            const QRgb* p = s.overWhite.data() + static_cast<std::size_t>(j) * w;
            std::copy(p, p + w, row + boxAt.left());
            std::fill(row + boxAt.right() + 1, row + whiteCell.right() + 1, 0xffffffffu);
        }
        return;
    }
    if (!whiteCell.isEmpty()) fillWhite(image, whiteCell);
    if (!stamps) {
        // Near an edge the painter clips the glyphs, and large ones, filled from their
        // outlines, come out a shade different: only the painter gives its own pixels.
        // (So too on an image scaled for a high-density screen.)
        paintRuns(image, QPoint(x, y), fe, shapedText(fe, te, text), fore);
        return;
    }
    if (s.box.isEmpty()) return;  // no ink at all
    const long long l = static_cast<long long>(x) + s.box.left(), t = static_cast<long long>(y) + s.box.top();
    const qsizetype stride = image.bytesPerLine() / 4;
    const qsizetype at = t * stride + l;
    const QRgb* from = reinterpret_cast<const QRgb*>(image.constBits()) + at;
    if (whiteUnder(s, from, stride)) {
        putUnder(s, reinterpret_cast<QRgb*>(image.bits()) + at, stride, s.pixels.data());
        return;
    }
    for (const TextStamp::Seen& seen : s.seen) {
        if (sameUnder(s, from, stride, seen.under.data())) {
            putUnder(s, reinterpret_cast<QRgb*>(image.bits()) + at, stride, seen.drawn.data());
            return;
        }
    }
    // Something new under it, such as a staff line: the painter draws it, and what it
    // made of these pixels is kept for the next time they come round.
    if (s.seen.size() >= 4) s.seen.erase(s.seen.begin());
    TextStamp::Seen seen;
    takeUnder(s, from, stride, seen.under);
    paintRuns(image, QPoint(x, y), fe, shapedText(fe, te, text), fore);
    takeUnder(s, reinterpret_cast<const QRgb*>(image.constBits()) + at, stride, seen.drawn);
    s.seen.push_back(std::move(seen));
    recount(te);
}

bool keepsStamp(FontEntry& fe, const QString& text, const QColor& fore) {
    const auto it = fe.texts.find(text);
    const quint64 key = fore.rgba64();
    return it != fe.texts.end() && std::any_of(it->second.stamps.begin(), it->second.stamps.end(),
                                               [key](const TextStamp& s) { return s.fore == key; });
}

void keepStamp(FontEntry& fe, const QString& text, double advance, const QColor& fore, TextStamp&& stamp) {
    TextEntry* te = keptText(fe, text);
    if (!te) te = &newText(fe, text, advance);
    const quint64 key = fore.rgba64();
    if (std::any_of(te->stamps.begin(), te->stamps.end(),
                    [key](const TextStamp& s) { return s.fore == key; }))
        return;
    if (te->stamps.size() >= 8) te->stamps.clear();
    te->stamps.push_back(std::move(stamp));
    recount(*te);
}

CanvasFont canvasFont(const FontRecord& record, double sizeFactor) {
    CanvasFont cf;
    cf.name = QString::fromStdString(record.FontName.trimmed());
    cf.size = record.FontSize * sizeFactor;
    cf.bold = record.FontBold != 0;
    cf.italic = record.FontItalic != 0;
    return cf;
}

int measureTextWidth(const CanvasFont& font, const QString& text) {
    if (text.isEmpty()) return 0;
    return roundPixel(textEntry(fontEntry(font), text).advance);
}

int measureTextHeight(const CanvasFont& font) { return fontEntry(font).height; }

std::size_t keptTextBytes() { return threadTexts().bytes; }

std::size_t keptTextStamps() {
    std::size_t n = 0;
    for (const TextUse& use : threadTexts().uses) n += use.font->texts.at(*use.text).stamps.size();
    return n;
}

void forgetKeptTexts() { threadTexts().forget(); }
std::size_t setKeptTextBudget(std::size_t bytes) { return std::exchange(threadTexts().budget, bytes); }

}  // namespace zelmor
