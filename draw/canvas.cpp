#include "draw/canvas.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QHash>
#include <QPainter>
#include <QTextLayout>
#include <QThreadPool>
#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <limits>
#include <list>
#include <memory>
#include <mutex>
#include <numbers>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "draw/pixel_memory.h"

#if defined(__SANITIZE_ADDRESS__)
#define ZELMOR_LEAK_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZELMOR_LEAK_CHECKED 1
#endif
#endif
#ifdef ZELMOR_LEAK_CHECKED
#include <sanitizer/lsan_interface.h>
#endif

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

// What the painter leaves when it draws a text in one pen colour over white. Text is
// drawn at whole pixels and each pixel the painter touches comes out as a function of
// its glyph coverage, the pen and that pixel alone: where every pixel the text touches
// is white, the stamp is exactly the drawing, wherever the text lands.
struct TextStamp {
    quint64 fore = 0;     // the pen colour, as the painter takes it
    bool usable = false;  // false when the ink could not be bounded: the painter draws it
    // The pixels the text touches lie in this box, relative to the text's top-left.
    QRect box;
    // The glyphs' bounds with room around them, relative to the text's top-left: the
    // stamp was drawn with this much of the picture around it, and stands for the
    // painter only where the picture has as much.
    QRect room;
    // Row by row over the box: all ones where the text leaves the pixel alone, zero
    // where it touches it; and the pixels it leaves over white, zero where it touches
    // nothing. Whole rows with masks run as fast as the few pixels in them would.
    std::vector<QRgb> keep, pixels;
    // The box as the text leaves it over white, every pixel: opaque text in a white cell
    // is copied from it row by row.
    std::vector<QRgb> overWhite;
    // Pixels under the text other than white, and what the painter made of them, both
    // zero where the text touches nothing.
    struct Seen {
        std::vector<QRgb> under, drawn;
    };
    std::vector<Seen> seen;  // the latest few
};

struct FontEntry;
struct TextEntry;
// A kept text, by its font and its key in that font's table.
struct TextUse {
    FontEntry* font;
    const QString* text;
};
using TextUses = std::list<TextUse>;

// One text in one font: its advance, its shaped glyphs and its stamps.
struct TextEntry {
    double advance;
    std::optional<QList<QGlyphRun>> runs;  // shaped once, drawn many times
    std::vector<TextStamp> stamps;         // one per pen colour it was drawn in
    std::size_t bytes = 0;                 // what it holds, as counted in keptBytes
    TextUses::iterator use;                // its place in the order of use
};

struct QStringHasher {
    std::size_t operator()(const QString& s) const noexcept { return qHash(s); }
};

// A font with its metrics, made once per family, size and style: making a QFont and
// its metrics is far slower than drawing a syllable.
struct FontEntry {
    QFont font;
    QFontMetricsF metrics;
    double ascent;
    int height;                                                   // N(ascent + descent)
    std::unordered_map<QString, TextEntry, QStringHasher> texts;  // entries never move
};

struct FontKey {
    QString name;
    double size;
    bool bold, italic;
    bool operator==(const FontKey&) const = default;
};

size_t qHash(const FontKey& k, size_t seed = 0) { return qHashMulti(seed, k.name, k.size, k.bold, k.italic); }

// Made for a thread and kept for the life of the process, what it holds too, even when
// the thread ends first: the leak checker is told so.
template <class T>
T* keptForGood(T* p) {
#ifdef ZELMOR_LEAK_CHECKED
    __lsan_ignore_object(p);
#endif
    return p;
}

// Per thread, and never freed: fonts must not outlive the font database at exit.
QHash<FontKey, FontEntry*>& fontCache() {
    thread_local auto* cache = keptForGood(new QHash<FontKey, FontEntry*>());
    return *cache;
}

// Bytes held by this thread's texts, and the texts from the latest used to the least
// recently used. Past the budget the least recently used texts are let go, so a piece
// whose lines all carry different syllables keeps what its next drawing needs: a full
// piece's syllables at edit, zoom and page scale take a few tens of megabytes.
thread_local std::size_t keptBytes = 0;
thread_local std::size_t keptBytesBudget = std::size_t{64} << 20;
constexpr std::size_t kTextOverhead = 256;  // the entry, its key and its shaped glyphs

TextUses& textUses() {
    thread_local auto* uses = keptForGood(new TextUses());  // never freed, as the fonts
    return *uses;
}

std::size_t stampBytes(const TextStamp& s) {
    std::size_t n = s.keep.size() + s.pixels.size() + s.overWhite.size();
    for (const TextStamp::Seen& seen : s.seen) n += seen.under.size() + seen.drawn.size();
    return n * sizeof(QRgb);
}

// Counts what the entry holds now.
void recount(TextEntry& te) {
    std::size_t bytes = kTextOverhead;
    for (const TextStamp& s : te.stamps) bytes += stampBytes(s);
    keptBytes = keptBytes - te.bytes + bytes;
    te.bytes = bytes;
}

// The text asked for last: a syllable is measured and then printed, and the second
// asking need not hash it again.
thread_local TextUse lastText{nullptr, nullptr};
thread_local TextEntry* lastEntry = nullptr;

FontEntry& fontEntry(const CanvasFont& f) {
    QHash<FontKey, FontEntry*>* cache = &fontCache();
    // Texts come in runs of one font: the last one is looked at first.
    thread_local FontKey lastKey;
    thread_local FontEntry* last = nullptr;
    if (last && f.size == lastKey.size && f.bold == lastKey.bold && f.italic == lastKey.italic &&
        f.name == lastKey.name) {
        return *last;
    }
    const FontKey key{f.name, f.size, f.bold, f.italic};
    if (FontEntry* e = cache->value(key)) {
        lastKey = key, last = e;
        return *e;
    }
    if (cache->size() > 256) {
        lastText = TextUse{nullptr, nullptr}, lastEntry = nullptr;
        qDeleteAll(*cache);
        cache->clear();
        textUses().clear();
        keptBytes = 0;
    }
    const QFont font = f.toQFont();
    const QFontMetricsF metrics(font);
    auto* e =
        new FontEntry{font, metrics, metrics.ascent(), roundPixel(metrics.ascent() + metrics.descent()), {}};
    cache->insert(key, e);
    lastKey = key, last = e;
    return *e;
}

// The kept text, now the latest used; null when there is none.
TextEntry* keptText(FontEntry& fe, const QString& text) {
    if (lastText.font == &fe && *lastText.text == text) return lastEntry;  // already the latest used
    const auto it = fe.texts.find(text);
    if (it == fe.texts.end()) return nullptr;
    TextUses& uses = textUses();
    uses.splice(uses.begin(), uses, it->second.use);
    lastText = TextUse{&fe, &it->first}, lastEntry = &it->second;
    return &it->second;
}

// A new text of this advance, the latest used.
TextEntry& newText(FontEntry& fe, const QString& text, double advance) {
    TextUses& uses = textUses();
    // Only a caller that asks for a new text holds no other entry: the old ones may go.
    while (keptBytes > keptBytesBudget && !uses.empty()) {
        const TextUse last = uses.back();
        uses.pop_back();
        const auto gone = last.font->texts.find(*last.text);
        keptBytes -= gone->second.bytes;
        if (&gone->second == lastEntry) lastText = TextUse{nullptr, nullptr}, lastEntry = nullptr;
        last.font->texts.erase(gone);
    }
    const auto at = fe.texts.emplace(text, TextEntry{advance, std::nullopt, {}, 0, {}}).first;
    TextEntry& te = at->second;
    uses.push_front(TextUse{&fe, &at->first});
    te.use = uses.begin();
    recount(te);
    lastText = TextUse{&fe, &at->first}, lastEntry = &te;
    return te;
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

// The one way text reaches the pixels through the painter.
void paintRuns(QImage& image, QPoint at, const FontEntry& fe, const QList<QGlyphRun>& runs,
               const QColor& fore) {
    QPainter p(&image);
    p.setFont(fe.font);
    p.setPen(fore);
    for (const QGlyphRun& run : runs) p.drawGlyphRun(QPointF(at), run);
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

TextStamp makeStamp(const FontEntry& fe, const QList<QGlyphRun>& runs, const QColor& fore) {
    TextStamp s;
    makeStamp(s, fe, runs, fore);
    return s;
}

TextStamp& stampFor(FontEntry& fe, TextEntry& te, const QString& text, const QColor& fore) {
    const quint64 key = fore.rgba64();
    for (TextStamp& s : te.stamps)
        if (s.fore == key) return s;
    if (te.stamps.size() >= 8) te.stamps.clear();
    te.stamps.push_back(makeStamp(fe, shapedText(fe, te, text), fore));
    recount(te);
    return te.stamps.back();
}

// A text's advance and stamp, made on any thread from that thread's own font engine
// and handed to another: only pixels and numbers cross, never glyphs or fonts.
struct MadeText {
    double advance = 0;
    TextStamp stamp;
};

void makeText(MadeText& made, const CanvasFont& font, const QString& text, const QColor& fore) {
    const FontEntry& fe = fontEntry(font);
    TextEntry te{0, std::nullopt, {}, 0, {}};
    made.advance = fe.metrics.horizontalAdvance(text);
    makeStamp(made.stamp, fe, shapedText(fe, te, text), fore);
}

// Where a thread that makes texts for another leaves them: the pixels stay in this
// thread's memory, reused text after text, until the other has copied them into its
// own. (Handing over memory made here would make the thread take fresh pages for every
// text.) A preparation keeps the slots of the threads that worked for it while it lasts.
struct MadeSlot {
    MadeText made;
    std::size_t index = 0;
    std::atomic<bool> busy{false};  // handed over and not yet copied
};
struct MadeSlots {
    static constexpr std::size_t kCount = 8;
    std::array<MadeSlot, kCount> slot;
    std::size_t turn = 0;  // the next to fill: the one handed over longest ago
};

const std::shared_ptr<MadeSlots>& madeSlots() {
    thread_local const auto mine = std::make_shared<MadeSlots>();
    return mine;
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

// Draws the text with its top-left at (x, y) exactly as the painter does, after filling
// `whiteCell` (if any) with white. Where every pixel it touches is white, that is its
// stamp; where they hold what they held under an earlier drawing of the same text, it
// is what the painter made of them then.
void drawText(QImage& image, FontEntry& fe, TextEntry& te, const QString& text, const QColor& fore, int x,
              int y, const QRect& whiteCell) {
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

}  // namespace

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

// Every text is made by one thread, then copied by the asking one. Threads wake one
// another only when one waits: a wake-up costs more than a syllable's copy.
struct TextPreparation::Job {
    // A text handed over: in a slot of the thread that made it, or in memory of its own
    // when its slots were all still waiting to be copied.
    struct Made {
        std::size_t index;
        MadeSlot* slot;
        std::unique_ptr<MadeText> own;
    };

    CanvasFont font;
    QColor fore;
    std::vector<QString> todo;
    std::atomic<std::size_t> next{0};
    std::size_t kept = 0;  // by the asking thread
    std::mutex m;          // guards what follows
    std::condition_variable madeOne, copied;
    std::vector<Made> ready;  // made by another thread, not yet copied
    std::vector<std::shared_ptr<MadeSlots>> helpers;
    bool asking = false;  // the asking thread waits for `ready`
    int waitingForSlots = 0;

    // Makes texts until none is left; a thread that starts late finds none.
    void work() {
        // A slot still full waits a little for the asking thread to copy it; one held up
        // longer (waiting, say, for this very pool) is not waited for again: the texts
        // then go in fresh memory.
        constexpr auto kPatience = std::chrono::milliseconds(20);
        const std::shared_ptr<MadeSlots>& mine = madeSlots();
        {
            std::lock_guard lock(m);
            helpers.push_back(mine);
        }
        bool patient = true;
        for (std::size_t i; (i = next.fetch_add(1)) < todo.size();) {
            MadeSlot& slot = mine->slot[mine->turn++ % MadeSlots::kCount];
            bool free = !slot.busy;
            if (!free && patient) {
                std::unique_lock lock(m);
                ++waitingForSlots;
                free = copied.wait_for(lock, kPatience, [&] { return !slot.busy; });
                --waitingForSlots;
                patient = free;
            }
            Made made{i, nullptr, nullptr};
            if (free) {
                makeText(slot.made, font, todo[i], fore);
                slot.index = i;
                slot.busy = true;
                made.slot = &slot;
            } else {
                made.own = std::make_unique<MadeText>();
                makeText(*made.own, font, todo[i], fore);
            }
            std::lock_guard lock(m);
            ready.push_back(std::move(made));
            if (asking) madeOne.notify_one();
        }
    }
    // A text made on any thread, unless this thread made its own meanwhile.
    void keepText(std::size_t i, MadeText& made, bool copy) {
        // Looked up each time: the asking thread may have let its fonts go meanwhile.
        FontEntry& fe = fontEntry(font);
        const QString& text = todo[i];
        TextEntry* te = keptText(fe, text);
        if (!te) te = &newText(fe, text, made.advance);
        const quint64 key = fore.rgba64();
        if (std::any_of(te->stamps.begin(), te->stamps.end(),
                        [key](const TextStamp& s) { return s.fore == key; }))
            return;
        if (te->stamps.size() >= 8) te->stamps.clear();
        if (copy)
            te->stamps.push_back(made.stamp);
        else
            te->stamps.push_back(std::move(made.stamp));
        recount(*te);
    }
};

TextPreparation::TextPreparation(const CanvasFont& font, const QColor& fore,
                                 const std::vector<QString>& texts) {
    // Below this many, starting the other threads costs what the drawing would.
    constexpr std::size_t kWorthSharing = 32;
    constexpr std::size_t kTextsPerThread = 16;
    FontEntry& fe = fontEntry(font);
    const quint64 key = fore.rgba64();
    auto job = std::make_shared<Job>();
    job->font = font, job->fore = fore;
    std::unordered_set<QString, QStringHasher> asked;
    for (const QString& text : texts) {
        if (text.isEmpty() || !asked.insert(text).second) continue;
        const auto it = fe.texts.find(text);
        if (it != fe.texts.end() && std::any_of(it->second.stamps.begin(), it->second.stamps.end(),
                                                [key](const TextStamp& s) { return s.fore == key; }))
            continue;
        job->todo.push_back(text);
    }
    if (job->todo.size() < kWorthSharing) return;
    job_ = std::move(job);
    QThreadPool* pool = QThreadPool::globalInstance();
    const std::size_t helpers = std::min<std::size_t>(
        static_cast<std::size_t>(std::max(0, pool->maxThreadCount())), job_->todo.size() / kTextsPerThread);
    for (std::size_t i = 0; i < helpers; ++i) pool->start([job = job_] { job->work(); });
}

TextPreparation::~TextPreparation() {
    if (job_) keep(true);
}

void TextPreparation::keepMade() {
    if (job_) keep(false);
}

void TextPreparation::keep(bool wait) {
    Job& job = *job_;
    const std::size_t n = job.todo.size();
    std::vector<Job::Made> ready;
    while (job.kept < n) {
        {
            // Until another thread helps, this one makes texts itself (when it is to
            // wait for them); once one does, it only copies what they make.
            std::unique_lock lock(job.m);
            if (wait && (!job.helpers.empty() || job.next.load() >= n)) {
                job.asking = true;
                job.madeOne.wait(lock, [&] { return !job.ready.empty(); });
                job.asking = false;
            }
            ready.swap(job.ready);
        }
        if (ready.empty()) {
            if (!wait) return;
            if (const std::size_t i = job.next.fetch_add(1); i < n) {
                MadeText made;
                makeText(made, job.font, job.todo[i], job.fore);
                job.keepText(i, made, false);
                ++job.kept;
            }
            continue;
        }
        for (Job::Made& made : ready) {
            if (made.slot) {
                job.keepText(made.index, made.slot->made, true);
                made.slot->busy = false;
            } else {
                job.keepText(made.index, *made.own, false);
            }
        }
        job.kept += ready.size();
        ready.clear();
        std::lock_guard lock(job.m);
        if (job.waitingForSlots > 0) job.copied.notify_all();
    }
}

void readyTextMaking(const std::vector<CanvasFont>& fonts) {
    // The letters of Turkish verses, so that their glyphs are rasterised once here.
    const QString sample =
        QStringLiteral("abcçdefgğhıijklmnoöprsştuüvyz ABCÇDEFGĞHIİJKLMNOÖPRSŞTUÜVYZ .,'-!?");
    // The slots' memory too, by a text longer than a syllable.
    for (const CanvasFont& font : fonts) {
        for (MadeSlot& slot : madeSlots()->slot)
            if (!slot.busy) makeText(slot.made, font, sample, QColor(0, 0, 0));
        // A glyph is rasterised for each quarter pixel it may start at.
        const FontEntry& fe = fontEntry(font);
        TextEntry te{0, std::nullopt, {}, 0, {}};
        const QList<QGlyphRun>& runs = shapedText(fe, te, sample);
        QRectF bound;
        for (const QGlyphRun& run : runs) bound |= run.boundingRect();
        QImage image(bound.toAlignedRect().size() + QSize(4, 4), QImage::Format_RGB32);
        if (image.isNull()) continue;
        image.fill(0xffffffffu);
        QPainter p(&image);
        p.setFont(fe.font);
        p.setPen(QColor(0, 0, 0));
        for (int quarter = 1; quarter < 4; ++quarter)
            for (const QGlyphRun& run : runs)
                p.drawGlyphRun(QPointF(quarter / 4.0, 0) - bound.topLeft(), run);
    }
}

std::size_t keptTextBytes() { return keptBytes; }
std::size_t setKeptTextBudget(std::size_t bytes) { return std::exchange(keptBytesBudget, bytes); }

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

// An arc is walked in blocks of 32 steps. A block's points are
//   (cx + ac cos(j delta) - as sin(j delta), cy - bs cos(j delta) - bc sin(j delta)),
// j < 32, with (ac, as, bc, bs) = (a cos t, a sin t, b cos t, b sin t) at the block's
// first angle t: independent sums, each within a few units of the last place of the
// point the exact angle gives.
constexpr int kArcBlock = 32;
using ArcLanes = double __attribute__((vector_size(32)));
using ArcLaneBits = long long __attribute__((vector_size(32)));
using ArcLaneInts = int __attribute__((vector_size(16)));
using ArcLaneIndices = unsigned __attribute__((vector_size(16)));
constexpr int kArcLanes = 4;

// cos(j delta) and sin(j delta), j < 32, and the turn of a whole block.
struct ArcTurns {
    double delta = std::numeric_limits<double>::quiet_NaN();
    alignas(32) double cosines[kArcBlock];
    alignas(32) double sines[kArcBlock];
    double blockCos, blockSin;  // cos(32 delta), sin(32 delta)
};

struct ArcBlockPixels {
    ArcLaneInts x[kArcBlock / kArcLanes], y[kArcBlock / kArcLanes];
    ArcLaneIndices at[kArcBlock / kArcLanes];  // y × stride + x, for pixels inside
};

// Rounds the block's points to pixels, halves to even; true when one of them lies
// within a hair of a pixel's edge, where the sums' last-place errors might round it the
// other way. The coordinates stay below 1e8: adding 1.5 × 2^52 rounds them to integers.
#if defined(__x86_64__) && defined(__GNUC__)
__attribute__((target_clones("arch=x86-64-v3", "default")))
#endif
bool roundArcBlock(const ArcTurns& turns, double cx, double cy, double ac, double as, double bc, double bs,
                   unsigned stride, ArcBlockPixels& out) {
    constexpr double kEdge = 0.5 - 1e-6;
    constexpr double kRound = 0x1.8p52;
    const ArcLaneBits magnitude = ArcLaneBits{} + 0x7fffffffffffffffLL;
    ArcLaneBits near{};
    for (int q = 0; q < kArcBlock / kArcLanes; ++q) {
        ArcLanes c, s;
        std::memcpy(&c, turns.cosines + q * kArcLanes, sizeof c);
        std::memcpy(&s, turns.sines + q * kArcLanes, sizeof s);
        const ArcLanes x = cx + (ac * c - as * s);
        const ArcLanes y = cy - (bs * c + bc * s);
        const ArcLanes rx = (x + kRound) - kRound, ry = (y + kRound) - kRound;
        const ArcLaneBits dx = reinterpret_cast<ArcLaneBits>(x - rx) & magnitude;
        const ArcLaneBits dy = reinterpret_cast<ArcLaneBits>(y - ry) & magnitude;
        near |= (reinterpret_cast<ArcLanes>(dx) > kEdge) | (reinterpret_cast<ArcLanes>(dy) > kEdge);
        out.x[q] = __builtin_convertvector(rx, ArcLaneInts);
        out.y[q] = __builtin_convertvector(ry, ArcLaneInts);
        out.at[q] =
            reinterpret_cast<ArcLaneIndices>(out.y[q]) * stride + reinterpret_cast<ArcLaneIndices>(out.x[q]);
    }
    return (near[0] | near[1] | near[2] | near[3]) != 0;
}

// The turns of one arc. Powers of one turn by doubling: each entry is a product of a
// few levels, within a few units of the last place, far below the hair, and the
// products of a level are independent of each other.
const ArcTurns& arcTurns(double delta) {
    // Arcs come in pairs of the same step (a curve and its thickening): the last
    // turns made are kept.
    thread_local ArcTurns last;
    if (last.delta == delta) return last;
    double* tc = last.cosines;
    double* ts = last.sines;
    tc[0] = 1, ts[0] = 0, tc[1] = std::cos(delta), ts[1] = std::sin(delta);
    for (int have = 2; have < kArcBlock; have *= 2) {
        const double ch = tc[have / 2], sh = ts[have / 2];
        tc[have] = ch * ch - sh * sh, ts[have] = 2 * sh * ch;
        for (int j = 1; j < have; ++j) {
            tc[have + j] = tc[j] * tc[have] - ts[j] * ts[have];
            ts[have + j] = ts[j] * tc[have] + tc[j] * ts[have];
        }
    }
    const double ch = tc[kArcBlock / 2], sh = ts[kArcBlock / 2];
    last.blockCos = ch * ch - sh * sh, last.blockSin = 2 * sh * ch;
    last.delta = delta;
    return last;
}

// A w × w pen dot on every pixel of a block that lies wholly inside, written straight.
template <int W>
void stampArcBlock(QRgb* bits, qsizetype stride, const ArcBlockPixels& block, unsigned last, QRgb c) {
    static_assert(W >= 2 && W <= 4);
    constexpr int kLow = -(W / 2);
    const std::uint64_t pair = static_cast<std::uint64_t>(c) << 32 | c;
    for (int q = 0; q < kArcBlock / kArcLanes; ++q)
        for (int l = 0; l < kArcLanes; ++l) {
            const unsigned at = block.at[q][l];
            if (at == last) continue;  // the same pixel as the step before
            last = at;
            QRgb* p = bits + at + kLow * stride + kLow;
            for (int dy = 0; dy < W; ++dy, p += stride) {
                // Two pixels a store.
                std::memcpy(p, &pair, sizeof pair);
                if constexpr (W == 3) p[2] = c;
                if constexpr (W == 4) std::memcpy(p + 2, &pair, sizeof pair);
            }
        }
}

}  // namespace

void Canvas::circle(float cx, float cy, float radius, QColor c, float aspect) {
    double a, b;
    if (!std::isfinite(cx) || !std::isfinite(cy) || !semiAxes(radius, aspect, a, b)) return;
    if (fillStyle_ == FillStyle::Solid) {
        const QRgb f = fillColor_.rgb() | 0xff000000u;
        const Raster r = raster();
        const int x0 = std::max(0, static_cast<int>(std::floor(cx - a)));
        const int x1 = std::min(r.w - 1, static_cast<int>(std::ceil(cx + a)));
        const int y0 = std::max(0, static_cast<int>(std::floor(cy - b)));
        const int y1 = std::min(r.h - 1, static_cast<int>(std::ceil(cy + b)));
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) {
                const double u = (x - cx) / a, v = (y - cy) / b;
                if (u * u + v * v <= 1.0 + 1e-9) r.plot(x, y, f);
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
    const QRgb k = c.rgb() | 0xff000000u;
    const Raster r = raster();
    auto angle = [&](long long i) { return s + span * static_cast<double>(i) / static_cast<double>(n); };
    int lastX = 0, lastY = 0;
    bool have = false;
    auto put = [&](int x, int y) {
        if (have && x == lastX && y == lastY) return;
        if (have && (std::abs(x - lastX) > 1 || std::abs(y - lastY) > 1))
            thinLine(lastX, lastY, x, y, k);
        else
            stamp(r, x, y, k);
        lastX = x, lastY = y, have = true;
    };
    const double delta = span / static_cast<double>(n);
    // A point moves at most `reach` pixels a step.
    const double reach = std::max(a, b) * std::fabs(delta) * 1.001 + 1e-9;
    // The walk by blocks below is for what a picture holds. A huge radius, a far-off
    // centre, a step longer than half a pixel, or angles so large that their last
    // place moves a point by more than a small part of the hair take sin and cos at
    // every step.
    const double angleReach = (std::fabs(s) + span) * std::max(a, b);
    if (std::max(a, b) >= 1.0e5 || std::fabs(cx) + a >= 1.0e8 || std::fabs(cy) + b >= 1.0e8 || reach >= 0.5 ||
        angleReach >= 1.0e7) {
        for (long long i = 0; i <= n; ++i) {
            const double t = angle(i);
            put(roundPixel(cx + a * std::cos(t)), roundPixel(cy - b * std::sin(t)));
        }
        moveTo(cx, cy);
        return;
    }
    // The points are found in blocks of 32 steps (roundArcBlock), from the arc's point
    // at a run's start, taken from sin and cos, turned on one block at a time (32 turns
    // at most, each within a few units of the last place) and then by each step of the
    // block from a small table of turns (arcTurns). A point that lands within a hair of
    // a pixel's edge is computed from sin and cos itself, so every point rounds to the
    // pixel the exact angle gives. Far outside the image, the steps that cannot come
    // back within reach of it paint nothing and are passed over.
    constexpr int kBlock = kArcBlock;
    constexpr int kRun = kBlock * kBlock;  // steps between two sin and cos of the arc's own
    const ArcTurns& fine = arcTurns(delta);
    const double margin = lineWidth_ + 2.0;
    const double right = r.w - 1 + margin, bottom = r.h - 1 + margin;
    // How far a point lies outside the image with the pen's reach around it.
    auto outside = [&](double vx, double vy) {
        return std::max(std::max(-margin - vx, vx - right), std::max(-margin - vy, vy - bottom));
    };
    const bool thin = lineWidth_ <= 1;
    const double blockReach = reach * kBlock;
    ArcBlockPixels block;
    for (long long i = 0; i <= n;) {
        const double t0 = angle(i);
        const double cs = std::cos(t0), ss = std::sin(t0);
        const double out = outside(cx + a * cs, cy - b * ss);
        if (out > 2 * reach) {
            // Steps i .. j stay outside; the walk goes on after point j.
            i += static_cast<long long>(std::min(out / reach, 4.0e6)) + 1;
            have = false;
            continue;
        }
        const long long runEnd = std::min(n + 1, i + kRun);
        double c0 = cs, s0 = ss;  // cos and sin of the block's first angle
        auto nextBlock = [&] {
            i += kBlock;
            const double c = c0 * fine.blockCos - s0 * fine.blockSin;
            s0 = s0 * fine.blockCos + c0 * fine.blockSin;
            c0 = c;
        };
        for (; i < runEnd; nextBlock()) {
            const double ac = a * c0, as = a * s0, bc = b * c0, bs = b * s0;
            const double x0 = cx + ac, y0 = cy - bs;
            if (outside(x0, y0) > blockReach) {
                have = false;  // no point of the block comes near, and none draws a line to it
                continue;
            }
            const int count = static_cast<int>(std::min<long long>(kBlock, runEnd - i));
            // Every point of the block rounds to a pixel whose pen dot lies inside.
            const bool inside = count == kBlock && std::min(std::min(x0, r.w - 1 - x0),
                                                            std::min(y0, r.h - 1 - y0)) > blockReach + margin;
            auto px = [&](int j) -> int { return block.x[j / kArcLanes][j % kArcLanes]; };
            auto py = [&](int j) -> int { return block.y[j / kArcLanes][j % kArcLanes]; };
            if (roundArcBlock(fine, cx, cy, ac, as, bc, bs, static_cast<unsigned>(r.stride), block)) {
                // Some point lies within a hair of a pixel's edge: every point that lies
                // within two hairs, by the same sums taken one at a time, is computed
                // from sin and cos itself.
                for (int j = 0; j < count; ++j) {
                    const double c1 = fine.cosines[j], s1 = fine.sines[j];
                    const double vx = cx + (ac * c1 - as * s1), vy = cy - (bs * c1 + bc * s1);
                    constexpr double kWideEdge = 0.5 - 2e-6;
                    if (std::fabs(vx - roundHalfEvenFast(vx)) <= kWideEdge &&
                        std::fabs(vy - roundHalfEvenFast(vy)) <= kWideEdge)
                        continue;
                    const double t = angle(i + j);
                    const int x = static_cast<int>(roundHalfEvenFast(cx + a * std::cos(t)));
                    const int y = static_cast<int>(roundHalfEvenFast(cy - b * std::sin(t)));
                    block.x[j / kArcLanes][j % kArcLanes] = x;
                    block.y[j / kArcLanes][j % kArcLanes] = y;
                    block.at[j / kArcLanes][j % kArcLanes] = static_cast<unsigned>(y * r.stride + x);
                }
            }
            if (inside && lineWidth_ <= 4) {
                // One pen dot each, and a pixel painted twice is the same pixel.
                const unsigned lastAt = have ? static_cast<unsigned>(lastY * r.stride + lastX) : ~0u;
                switch (lineWidth_) {
                    case 1:
                        for (int q = 0; q < kBlock / kArcLanes; ++q)
                            for (int l = 0; l < kArcLanes; ++l) r.bits[block.at[q][l]] = k;
                        break;
                    case 2:
                        stampArcBlock<2>(r.bits, r.stride, block, lastAt, k);
                        break;
                    case 3:
                        stampArcBlock<3>(r.bits, r.stride, block, lastAt, k);
                        break;
                    default:
                        stampArcBlock<4>(r.bits, r.stride, block, lastAt, k);
                        break;
                }
                lastX = px(kBlock - 1), lastY = py(kBlock - 1), have = true;
            } else if (thin) {
                for (int j = 0; j < count; ++j) r.plot(px(j), py(j), k);
            } else {
                for (int j = 0; j < count; ++j) put(px(j), py(j));
            }
        }
    }
    moveTo(cx, cy);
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

const InkSpans& inkSpans(const QImage& source, const QRect& src) {
    struct Key {
        qint64 image;
        int x, y, w, h;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& k) const { return qHashMulti(0, k.image, k.x, k.y, k.w, k.h); }
    };
    // The picture's key changes with every change of its pixels, so a span once worked out
    // stays true for it.
    thread_local std::unordered_map<Key, InkSpans, KeyHash> cache;
    const Key key{source.cacheKey(), src.x(), src.y(), src.width(), src.height()};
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

void Canvas::andBlit(const QImage& source, const QRect& src, QPoint dest) {
    const bool direct = source.format() == QImage::Format_RGB32 || source.format() == QImage::Format_ARGB32;
    // Spans are kept for pictures of a size a glyph or a beam has; column numbers of
    // anything wider would not fit them.
    if (!direct || source.width() > 32767 || src.isEmpty()) {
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
