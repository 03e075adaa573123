#pragma once

// The texts a thread has drawn, kept per font as stamps of their pixels, so that a
// syllable printed again is copied rather than drawn. Each thread keeps its own: fonts
// and their engines are not shared between threads. For the drawing code of this folder
// only (the canvas and the text preparation).

#include <QColor>
#include <QFont>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QImage>
#include <QList>
#include <QRect>
#include <QString>
#include <cstddef>
#include <list>
#include <optional>
#include <unordered_map>
#include <vector>

#include "draw/canvas.h"

namespace zelmor {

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

// This thread's entry for the font, made on first use.
FontEntry& fontEntry(const CanvasFont& f);
// The kept text with its advance, made (and measured) on first use.
TextEntry& textEntry(FontEntry& fe, const QString& text);
// The glyphs of the text laid out on one line, positioned from the line's top-left.
const QList<QGlyphRun>& shapedText(const FontEntry& fe, TextEntry& te, const QString& text);
// Makes the stamp of the glyphs in pen `fore` in `s`, whose memory it reuses.
void makeStamp(TextStamp& s, const FontEntry& fe, const QList<QGlyphRun>& runs, const QColor& fore);
// Whether this thread keeps a stamp of the text in pen `fore`.
bool keepsStamp(FontEntry& fe, const QString& text, const QColor& fore);
// Keeps a stamp made elsewhere (in the same font, by any thread), unless this thread
// made its own meanwhile.
void keepStamp(FontEntry& fe, const QString& text, double advance, const QColor& fore, TextStamp&& stamp);
// Draws the text with its top-left at (x, y) exactly as the painter does, after filling
// `whiteCell` (if any) with white.
void drawText(QImage& image, FontEntry& fe, TextEntry& te, const QString& text, const QColor& fore, int x,
              int y, const QRect& whiteCell);

}  // namespace zelmor
