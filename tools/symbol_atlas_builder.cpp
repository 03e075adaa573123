/*
 * Builds the symbol atlas and its glyph table from an Emmentaler music font and a text font.
 * OutlineFont gives glyph outlines at pixel size 1000. Artist turns each glyph code and size into
 * a QPainterPath in its cell's coordinates. The place* functions list Items band by band, and
 * AtlasLayout::placeRow fits each one (fitted), gives it a rectangle and collects errors.
 * buildSymbolAtlas runs these in a fixed order, then paints (paintAtlas), indexes (indexAtlas) and
 * checks (checkAtlas). Errors are gathered as text and never thrown. The contact sheet and staff
 * sample render a finished atlas so it can be inspected.
 */
#include "tools/symbol_atlas_builder.h"

#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <QRawFont>
#include <QTransform>
#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <set>
#include <string>

namespace zelmor::tools {

namespace {

// ---------------------------------------------------------------------------------------
// Fonts

// Code points of the Emmentaler glyphs (LilyPond 2.24 puts its glyphs in the private use
// area; the letters of the dynamics keep their ASCII places).
namespace emm {
constexpr char32_t WholeHead = 0xE0E8, HalfHead = 0xE0E9, BlackHead = 0xE0EA;
// Flags are picked by offset from these bases: note() adds 0 for an eighth, 1 for a sixteenth, 2
// for a thirty-second and 3 for a sixty-fourth.
constexpr char32_t FlagUp3 = 0xE0D2, FlagDown3 = 0xE0DA;  // +1 per further flag
constexpr char32_t RestQuarter = 0xE008, RestEighth = 0xE00B, RestSixteenth = 0xE00C,
                   RestThirtySecond = 0xE00D, RestSixtyFourth = 0xE00E;
constexpr char32_t ClefG = 0xE085;
constexpr char32_t FermataUp = 0xE039, FermataDown = 0xE03A, Segno = 0xE062, Coda = 0xE064, Trill = 0xE05C,
                   Accent = 0xE048;
constexpr char32_t Sharp = 0xE013, Natural = 0xE01D, Flat = 0xE021, FlatSlash = 0xE025,
                   FlatSlashSlash = 0xE026, MirroredFlat = 0xE028, SharpOneStemTwoBars = 0xE017,
                   SharpOneStemThreeBars = 0xE019, SharpTwoStemsThreeBars = 0xE018;
// The ASCII digits, looked up in the music font, are the small numbers that digit() sets above the
// koma accidentals.
constexpr char32_t Two = U'2', Three = U'3';
}  // namespace emm

// Loaded at pixel size 1000, so a path coordinate is one font unit at that size. The scale factors
// used elsewhere (headW / 326, sp / 250, px / 1000) are all relative to this.
class OutlineFont {
  public:
    bool load(const QString& file) {
        // Replaces any font loaded before; callers must test the result, as later lookups on an
        // invalid font yield empty outlines.
        raw_ = QRawFont(file, 1000.0);
        return raw_.isValid();
    }
    // loadFonts uses this to reject a font that lacks the glyphs the artwork needs.
    bool has(char32_t cp) const { return raw_.supportsCharacter(static_cast<uint>(cp)); }
    // The glyph outline in font units at pixel size 1000, y pointing down, origin on the baseline.
    QPainterPath glyph(char32_t cp) const {
        const QString s = QString::fromUcs4(&cp, 1);
        const QList<quint32> idx = raw_.glyphIndexesForString(s);
        // A code point with no glyph gives an empty path; fitted then reports that item as having
        // no artwork, instead of placing nothing silently.
        if (idx.isEmpty()) return {};
        return raw_.pathForGlyph(idx.front());
    }
    double advance(char32_t cp) const {
        const QString s = QString::fromUcs4(&cp, 1);
        QList<quint32> idx = raw_.glyphIndexesForString(s);
        // A missing glyph advances by 0, so text() keeps going without moving the pen.
        if (idx.isEmpty()) return 0;
        return raw_.advancesForGlyphIndexes(idx).front().x();
    }
    // A line of text, each glyph at its advance, from x 0 on the baseline.
    QPainterPath text(const QString& s) const {
        QPainterPath out;
        double x = 0;
        // No kerning: each glyph starts at the sum of the earlier advances, so the second "p" of
        // "pp" sits at advance('p').
        for (char32_t cp : s.toUcs4()) {
            out.addPath(QTransform::fromTranslate(x, 0).map(glyph(cp)));
            x += advance(cp);
        }
        return out;
    }

  private:
    QRawFont raw_;
};

// Scales about the origin, then translates: x' = sx·x + ox, y' = sy·y + oy. With sy 0.04 and oy
// 29.5, a point 250 font units above the baseline (y −250) lands at row 19.5.
QPainterPath transformed(const QPainterPath& p, double sx, double sy, double ox, double oy) {
    return QTransform(sx, 0, 0, sy, ox, oy).map(p);
}

// Adds a shape to a drawing as a union, so overlapping parts (a stem over a head or a
// flag) stay ink whatever fill rule each outline has.
void unite(QPainterPath& into, const QPainterPath& shape) {
    // A union with an empty path just takes the shape, which keeps the first part's outline as it
    // is.
    into = into.isEmpty() ? shape : into.united(shape);
}

QPainterPath rectPath(const QRectF& r) {
    QPainterPath p;
    p.addRect(r);
    return p;
}

// Flat caps make the stroke end exactly at a and b, so hairpin arms meet at the tip and do not
// overshoot the given x range.
QPainterPath strokeLine(QPointF a, QPointF b, double width) {
    QPainterPath line(a);
    line.lineTo(b);
    QPainterPathStroker stroker;
    stroker.setWidth(width);
    stroker.setCapStyle(Qt::FlatCap);
    return stroker.createStroke(line);
}

// ---------------------------------------------------------------------------------------
// Sizes and the vertical conventions the blits rely on (all y values from the rectangle's top)

struct SizeParams {
    GlyphSize size;
    double sp;       // staff space in pixels
    double headW;    // width of a black note head (notax)
    double noteY;    // centre of the note head
    double stemW;    // stem thickness
    double restY;    // the staff's middle line for rests and the repeat-measure sign
    double clefY;    // the G line of the clef
    double accY;     // the note line of an accidental
    double accUnit;  // pixels per font unit for accidentals
    // Upper limit for a downward stem's length, so the stem stays inside the cell below the head.
    double maxStemDown;
};

// Sizes of the three scales. The medium note head's centre is 53.5 pixels below its cell's top and
// the large one's 104.5; the blits in buildStaffSample subtract 53 and 104 for that reason.
const SizeParams kLarge{GlyphSize::Large, 20, 24, 104.5, 2, 106.0, 106.0, 57.0, 0.08, 104};
const SizeParams kMedium{GlyphSize::Medium, 10, 12, 53.5, 1, 54.5, 54.5, 29.5, 0.04, 52};
const SizeParams kSmall{GlyphSize::Small, 5, 6, 26.5, 1, 26.5, 27.5, 27.5, 0.024, 22.5};

// Right: against the cell's right edge less the margin; the left edge needs none, as the
// cell's left edge is where the pen stands.
enum class Align { AsIs, Left, Center, Right };

// One glyph at one size: its artwork in rectangle coordinates and how it is fitted.
struct Item {
    int code = 0;
    GlyphSize size = GlyphSize::Medium;
    // Evaluated only when the layout fits the item, so every path is built from the loaded fonts
    // at placing time.
    std::function<QPainterPath()> art;
    Align align = Align::AsIs;
    int width = 0;  // 0: the width of the ink (plus margins)
    double margin = 0;
    // −1 means the item follows the previous one in the row. Otherwise it is placed at exactly
    // this column, and an error is reported if the row has already passed it.
    int fixedX = -1;
    // An explicit height lets a cell (the grace pairs) be shorter than the band it is placed in.
    int height = 0;  // 0: the row's height
    // −1 takes the row's y.
    int fixedY = -1;
};

struct PlacedCell {
    // Glyph code; the table index derives from it (code 65 is entry 0 in checkAtlas).
    int code;
    GlyphSize size;
    QRect rect;
    // Already moved by the cell's top-left, so painting needs no further transform.
    QPainterPath art;  // in atlas coordinates
};

// ---------------------------------------------------------------------------------------
// Artwork

class Artist {
  public:
    // Keeps references only: both fonts must outlive the Artist, as they do in buildSymbolAtlas,
    // where all three are locals of the same call.
    Artist(const OutlineFont& music, const OutlineFont& text) : music_(music), text_(text) {}

    // Scales the head so 326 font units become headW pixels; the half head is wider in the font,
    // so its x scale divides by 344 to give it about the same pixel width. The glyph's origin goes
    // to (x, noteY). Medium example: k = 12 / 326 ≈ 0.037.
    QPainterPath head(char32_t cp, const SizeParams& s, double x = 0) const {
        const double k = s.headW / 326.0;
        const double kx = cp == emm::HalfHead ? s.headW / 344.0 : k;
        return transformed(music_.glyph(cp), kx, k, x, s.noteY);
    }

    // Length in staff spaces: 3.6 up to eighths, 4.0 for sixteenths, 4.6 for thirty-seconds, 5.1
    // beyond. Down stems are capped at maxStemDown, and every stem is capped at noteY − 1 so its
    // tip stays inside the cell. Small sixty-fourth down: 5.1·5 = 25.5, capped to 22.5.
    static double stemLength(int value, const SizeParams& s, bool up) {
        double spaces = value <= 8 ? 3.6 : value == 16 ? 4.0 : value == 32 ? 4.6 : 5.1;
        double len = spaces * s.sp;
        if (!up) len = std::min(len, s.maxStemDown);
        return std::min(len, s.noteY - 1.0);
    }

    // Note glyphs 160..171 (value 2..64, stem up or down) and the whole note.
    QPainterPath note(int value, bool up, const SizeParams& s) const {
        // Value 2 takes the half head; every other value takes the black head.
        QPainterPath p = head(value == 2 ? emm::HalfHead : emm::BlackHead, s);
        const double len = stemLength(value, s, up);
        // The stem overlaps the head by a fifth of a staff space, so the union joins them without
        // a gap.
        const double attach = 0.2 * s.sp;
        // An up stem stands on the head's right edge, a down stem on its left.
        double stemLeft = up ? s.headW - s.stemW : 0;
        if (up)
            unite(p, rectPath(QRectF(stemLeft, s.noteY - len, s.stemW, len - attach)));
        else
            unite(p, rectPath(QRectF(stemLeft, s.noteY + attach, s.stemW, len - attach)));
        // Eighths and shorter get a flag at the stem's tip. The flag is squashed vertically only
        // when it is taller than the stem less 0.8 spaces. Medium sixteenth up: len 40, room 32.
        // Its horizontal scale never changes.
        if (value >= 8) {
            const int flags = value == 8 ? 0 : value == 16 ? 1 : value == 32 ? 2 : 3;
            const char32_t cp = (up ? emm::FlagUp3 : emm::FlagDown3) + static_cast<char32_t>(flags);
            const QPainterPath flag = music_.glyph(cp);
            const double unit = s.sp / 250.0;
            const double natural = flag.boundingRect().height() * unit;
            const double room = len - 0.8 * s.sp;  // the flag keeps clear of the head
            const double ky = natural > room ? unit * room / natural : unit;
            // Moves the flag 16 font units right of the stem's left edge.
            const double ox = stemLeft + 16 * unit;
            unite(p, transformed(flag, unit, ky, ox, up ? s.noteY - len : s.noteY + len));
        }
        return p;
    }

    // No stem; same scale as the black head, so a whole head lines up with the other notes of its
    // size.
    QPainterPath wholeNote(const SizeParams& s) const {
        const double k = s.headW / 326.0;
        return transformed(music_.glyph(emm::WholeHead), k, k, 0, s.noteY);
    }

    // Glyph 227, the open head of whole and half notes at zoom scale: the tilted half-note
    // head of the edit glyphs 160/161, as tall as the other heads of its size and widened to
    // `width`, its centre on row 13 so that one pen position places it at either size.
    QPainterPath ovalNote(const SizeParams& s, double width) const {
        // Stretched to `width` horizontally but scaled like a black head vertically. The offsets
        // put the ink's left edge at x 0.2 and its vertical centre at y 13.5. buildStaffSample
        // places glyph 227 at y − 13 for that reason.
        const QPainterPath g = music_.glyph(emm::HalfHead);
        const QRectF b = g.boundingRect();
        const double ky = s.headW / 326.0, kx = width / b.width();
        return transformed(g, kx, ky, 0.2 - b.left() * kx, 13.5 - b.center().y() * ky);
    }

    // Uniform scale, origin at (x, y): the baseline of the font glyph becomes row y.
    QPainterPath symbol(char32_t cp, double unit, double y, double x = 0) const {
        return transformed(music_.glyph(cp), unit, unit, x, y);
    }

    QPainterPath rest(int value, const SizeParams& s) const {
        const double unit = s.sp / 250.0;
        // Any value other than 4, 8, 16 or 32 gives the sixty-fourth rest; restItem sends 64 for
        // code 79.
        char32_t cp = value == 4    ? emm::RestQuarter
                      : value == 8  ? emm::RestEighth
                      : value == 16 ? emm::RestSixteenth
                      : value == 32 ? emm::RestThirtySecond
                                    : emm::RestSixtyFourth;
        return symbol(cp, unit, s.restY);
    }

    // Glyph 74: one bar that hangs from a line for a whole rest (pen 7 pixels higher) and
    // sits on the middle line for a half rest, at both scales.
    static QPainterPath restBar(const SizeParams& s) {
        // Fixed rectangles instead of font artwork, one per size. The staff sample blits the same
        // cell at two heights (oy + 55 and oy + 43 at large size) to serve as both rests.
        if (s.size == GlyphSize::Large) return rectPath(QRectF(2, 97, 22, 10));
        if (s.size == GlyphSize::Medium) return rectPath(QRectF(1, 48, 11, 5));
        return rectPath(QRectF(1, 24, 5, 3));
    }

    // Uses the same font-unit scale as the rests, with the G line at clefY.
    QPainterPath clef(const SizeParams& s) const { return symbol(emm::ClefG, s.sp / 250.0, s.clefY); }

    // A digit for the koma accidentals, in font units.
    QPainterPath digit(char32_t d, double height, double x, double top) const {
        const QPainterPath g = music_.glyph(d);
        const double k = height / 500.0;
        return transformed(g, k, k, x, top + height);
    }

    // Accidental in font units, origin on the note line.
    QPainterPath accidentalUnits(int code) const {
        QPainterPath p;
        switch (code) {
            case 114:
                return music_.glyph(emm::FlatSlashSlash);
            case 101:
                return music_.glyph(emm::Flat);
            case 119:
                return music_.glyph(emm::FlatSlash);
            case 126:
                p = music_.glyph(emm::Flat);
                unite(p, digit(emm::Three, 250, 90, -480));
                return p;
            case 125:
                p = music_.glyph(emm::MirroredFlat);
                unite(p, digit(emm::Two, 250, -95, -480));
                return p;
            case 113:
                return music_.glyph(emm::MirroredFlat);
            case 122:
                return music_.glyph(emm::Natural);
            case 97:
                return music_.glyph(emm::SharpOneStemTwoBars);
            case 127:
                p = music_.glyph(emm::SharpOneStemTwoBars);
                unite(p, digit(emm::Two, 240, 0, -610));
                return p;
            case 128:
                p = music_.glyph(emm::SharpOneStemTwoBars);
                unite(p, digit(emm::Three, 240, 5, -610));
                return p;
            case 115:
                return music_.glyph(emm::Sharp);
            case 123:
                return music_.glyph(emm::SharpOneStemThreeBars);
            case 124:
                return music_.glyph(emm::SharpTwoStemsThreeBars);
        }
        return p;
    }

    QPainterPath accidental(int code, const SizeParams& s) const {
        if (s.size == GlyphSize::Small) return pixelAccidental(code, 27);
        return transformed(accidentalUnits(code), s.accUnit, s.accUnit, 0, s.accY);
    }

    // The small accidentals are drawn pixel by pixel so that bars, stems and digits stay
    // apart at five pixels per staff space. Row `line` is the note's line.
    static QPainterPath pixelAccidental(int code, int line) {
        static const char* flat[] = {"X....", "X....", "X....", "X....", "X....", "X.XX.",
                                     "XX..X", "X...X", "X..X.", "X.X..", "XX..."};  // rows -8..2
        std::vector<std::string> rows;
        int top = 0;  // row of rows[0] relative to the note line
        auto put = [&](int r, int c) {
            const int i = r - top;
            // A mark above the current top inserts empty rows at the front and moves `top` up, so
            // rows already stamped keep their places relative to the note line.
            if (i < 0) {
                rows.insert(rows.begin(), static_cast<std::size_t>(-i), std::string());
                top = r;
            }
            const auto k = static_cast<std::size_t>(r - top);
            if (rows.size() <= k) rows.resize(k + 1);
            if (rows[k].size() <= static_cast<std::size_t>(c))
                rows[k].resize(static_cast<std::size_t>(c) + 1, '.');
            rows[k][static_cast<std::size_t>(c)] = 'X';
        };
        // With `mirror` a pattern is flipped within its own width: the flat's stem (column 0)
        // stamped at col0 3 lands in column 3 + 4 = 7, leaving columns 0..2 for the 2 of code 125.
        auto stamp = [&](const char* const* pattern, int n, int row0, int col0, bool mirror) {
            for (int i = 0; i < n; ++i) {
                const std::string line(pattern[i]);
                for (std::size_t j = 0; j < line.size(); ++j)
                    if (line[j] == 'X')
                        put(row0 + i,
                            col0 + (mirror ? static_cast<int>(line.size() - 1 - j) : static_cast<int>(j)));
            }
        };
        static const char* two[] = {"XXX", "..X", "XXX", "X..", "XXX"};
        static const char* three[] = {"XXX", "..X", ".XX", "..X", "XXX"};
        // Inclusive ranges: hbar(−6, 0, 2) sets three pixels, which for code 119 cross the flat's
        // stem in column 1.
        auto hbar = [&](int r, int c0, int c1) {
            for (int c = c0; c <= c1; ++c) put(r, c);
        };
        auto vbar = [&](int c, int r0, int r1) {
            for (int r = r0; r <= r1; ++r) put(r, c);
        };
        // An unknown code leaves the grid empty, so the returned path is empty.
        switch (code) {
            case 101:  // -5 flat
                stamp(flat, 11, -8, 0, false);
                break;
            case 119:  // -4 flat with one bar
                stamp(flat, 11, -8, 1, false);
                hbar(-6, 0, 2);
                break;
            case 114:  // -8 flat with two bars
                stamp(flat, 11, -8, 1, false);
                hbar(-7, 0, 2);
                hbar(-5, 0, 2);
                break;
            case 126:  // -3 flat with a 3
                stamp(flat, 11, -8, 0, false);
                stamp(three, 5, -10, 2, false);
                break;
            case 125:  // -2 reversed flat with a 2
                stamp(flat, 11, -8, 3, true);
                stamp(two, 5, -10, 0, false);
                break;
            case 113:  // -1 reversed flat
                stamp(flat, 11, -8, 0, true);
                break;
            case 122:  // natural
                vbar(0, -6, 2);
                vbar(3, -3, 5);
                hbar(-2, 0, 3);
                hbar(1, 0, 3);
                break;
            case 97:  // +1 one stem, two bars
            case 127:
            case 128:
                vbar(2, -5, 5);
                hbar(-2, 0, 4);
                hbar(2, 0, 4);
                if (code == 127) stamp(two, 5, -11, 1, false);
                if (code == 128) stamp(three, 5, -11, 1, false);
                break;
            case 115:  // +4 two stems, two bars
                vbar(1, -5, 5);
                vbar(4, -5, 5);
                hbar(-2, 0, 5);
                hbar(2, 0, 5);
                break;
            case 123:  // +5 one stem, three bars
                vbar(2, -6, 6);
                hbar(-3, 0, 4);
                hbar(0, 0, 4);
                hbar(3, 0, 4);
                break;
            case 124:  // +8 two stems, three bars
                vbar(1, -6, 6);
                vbar(4, -6, 6);
                hbar(-3, 0, 5);
                hbar(0, 0, 5);
                hbar(3, 0, 5);
                break;
        }
        // Rows never stamped stay empty strings, and short rows were padded with '.', so only set
        // pixels become squares.
        QPainterPath p;
        for (std::size_t i = 0; i < rows.size(); ++i)
            for (std::size_t j = 0; j < rows[i].size(); ++j)
                if (rows[i][j] == 'X')
                    p.addRect(QRectF(static_cast<double>(j), line + top + static_cast<double>(i), 1, 1));
        return p;
    }

    // The text font is scaled so one em is px pixels, with the baseline at `base` (20 and 52 at
    // medium size).
    QPainterPath dcText(const SizeParams& s) const {
        const double px = s.size == GlyphSize::Large ? 40 : s.size == GlyphSize::Medium ? 20 : 10.5;
        const double base = s.size == GlyphSize::Large ? 102 : s.size == GlyphSize::Medium ? 52 : 25.5;
        return transformed(text_.text(QStringLiteral("D.C.")), px / 1000.0, px / 1000.0, 0, base);
    }

    // Glyph 87: a slash between two dots, centred on the middle line.
    static QPainterPath repeatMeasure(const SizeParams& s, double w) {
        const double h = 2.0 * s.sp;
        const double y0 = s.restY - h / 2, y1 = s.restY + h / 2;
        const double t = 0.3 * s.sp;  // horizontal half thickness of the slash
        QPainterPath p;
        QPolygonF slash;
        const double xl = 0.3 * w, xr = 0.7 * w;
        slash << QPointF(xl - t, y1) << QPointF(xl + t, y1) << QPointF(xr + t, y0) << QPointF(xr - t, y0);
        p.addPolygon(slash);
        p.closeSubpath();
        const double r = std::max(0.9, 0.2 * s.sp);
        p.addEllipse(QPointF(0.1 * w + r, s.restY - 0.55 * s.sp), r, r);
        p.addEllipse(QPointF(0.9 * w - r, s.restY + 0.55 * s.sp), r, r);
        return p;
    }

    QPainterPath dynamic(int code, const SizeParams& s) const {
        // Font-unit scales for the letters, with the baseline at `base`.
        const double unit = s.size == GlyphSize::Large ? 0.056 : s.size == GlyphSize::Medium ? 0.028 : 0.0135;
        const double base = s.size == GlyphSize::Large ? 29 : s.size == GlyphSize::Medium ? 16 : 10;
        static const std::map<int, QString> letters{{211, "ppp"}, {212, "pp"},  {213, "p"},  {214, "f"},
                                                    {215, "ff"},  {216, "sfz"}, {217, "mp"}, {218, "mf"},
                                                    {219, "fff"}, {220, "fp"}};
        // Codes 211..220 are spelled with the music font's letters. Any other code falls through
        // to a hairpin.
        auto it = letters.find(code);
        if (it != letters.end()) return transformed(music_.text(it->second), unit, unit, 0, base);
        // 221 crescendo, 222 decrescendo hairpins.
        double x0, x1, cy, half, width;
        if (s.size == GlyphSize::Large) {
            x0 = 3, x1 = 76, cy = 20.5, half = 10, width = 2;
        } else if (s.size == GlyphSize::Medium) {
            x0 = 1.5, x1 = 37.5, cy = 11, half = 5, width = 1.2;
        } else {
            x0 = 0.5, x1 = 15.5, cy = 7, half = 3, width = 1;
        }
        // Code 221 has its tip on the left and opens to the right, any other code the reverse.
        // Medium 221: tip (1.5, 11), arms to (37.5, 6) and (37.5, 16), each 1.2 px wide;
        // simplified() merges the overlap at the tip.
        const bool opening = code == 221;
        const QPointF tip(opening ? x0 : x1, cy);
        const double wide = opening ? x1 : x0;
        QPainterPath p = strokeLine(tip, QPointF(wide, cy - half), width);
        unite(p, strokeLine(tip, QPointF(wide, cy + half), width));
        return p.simplified();
    }

    // Grace-note pairs 203..210: two small double-beamed notes, the first on the anchor.
    QPainterPath gracePair(int code, const SizeParams& s) const {
        // Up for 203, 204, 207, 208; rising (second head half a space higher) for 204, 206, 207,
        // 209; slashed for 207..210.
        const bool up = code == 203 || code == 204 || code == 207 || code == 208;
        const bool rising = code == 204 || code == 206 || code == 207 || code == 209;
        const bool slash = code >= 207;
        const double w = s.size == GlyphSize::Medium ? 36 : 18;
        const double hw = s.headW;
        const double x1 = up ? 0 : (s.size == GlyphSize::Medium ? 3 : 1);
        // With up stems the second head stands back 0.3 spaces so its stem and the beams end
        // inside the cell. Medium: x2 = 36 − 12 − 3 = 21; small: 18 − 6 − 1.5 = 10.5.
        const double x2 = up ? w - hw - 3 * (s.sp / 10.0) : w - hw;
        const double y1 = s.noteY;
        const double y2 = y1 + (rising ? -0.5 : 0.5) * s.sp;
        const double len = 3.0 * s.sp;
        // Beam thickness and gap have pixel floors so the two beams stay apart at small size.
        // Medium: 4.2 and 3; small: 2.1 and 1.5.
        const double tb = std::max(1.5, 0.42 * s.sp), gap = std::max(1.0, 0.3 * s.sp);
        QPainterPath p = head(emm::BlackHead, s, x1);
        unite(p, head(emm::BlackHead, s, x2));
        const double sw = s.stemW;
        const double sx1 = up ? x1 + hw - sw : x1, sx2 = up ? x2 + hw - sw : x2;
        const double yb1 = up ? y1 - len : y1 + len;
        const double yb2 = up ? y2 - len : y2 + len;
        // Stems from the heads to the outer beam.
        auto stem = [&](double sx, double y, double yb) {
            unite(p, rectPath(QRectF(sx, std::min(y, yb), sw, std::abs(y - yb))));
        };
        // Stems start a fifth of a space inside each head, so the union joins them.
        stem(sx1, y1 + (up ? -0.2 : 0.2) * s.sp, yb1);
        stem(sx2, y2 + (up ? -0.2 : 0.2) * s.sp, yb2);
        for (int b = 0; b < 2; ++b) {
            // The second beam moves inward, toward the heads, by one thickness plus the gap. Each
            // beam joins the outer edge of stem 1 to the outer edge of stem 2, so it follows the
            // rise between the heads.
            const double off = b * (tb + gap) * (up ? 1 : -1);
            QPolygonF beam;
            const double ya = yb1 + off, yc = yb2 + off;
            const double d = up ? tb : -tb;
            beam << QPointF(sx1, ya) << QPointF(sx2 + sw, yc) << QPointF(sx2 + sw, yc + d)
                 << QPointF(sx1, ya + d);
            QPainterPath beamPath;
            beamPath.addPolygon(beam);
            beamPath.closeSubpath();
            unite(p, beamPath);
        }
        if (slash) {
            // The slash crosses the first stem 1.45 spaces from its head and leans up to the
            // right, slightly longer above the crossing than below it.
            const double mid = up ? y1 - 1.45 * s.sp : y1 + 1.45 * s.sp;
            const double dx = 0.55 * s.sp, dy = 0.55 * s.sp;
            const QPointF a(sx1 + sw / 2 - dx, mid + dy),
                b(sx1 + sw / 2 + dx + 0.3 * s.sp, mid - dy - 0.3 * s.sp);
            unite(p, strokeLine(a, b, s.size == GlyphSize::Medium ? 1.3 : 1.0));
        }
        return p.simplified();
    }

  private:
    const OutlineFont& music_;
    const OutlineFont& text_;
};

// ---------------------------------------------------------------------------------------
// Layout

// Places a row of items left to right, one red column between neighbours, at their fixed
// x where they have one; columns in `forbidden` are skipped.
struct RowLayout {
    // Top row of the band; every cell in the row takes it unless the item has fixedY.
    int y = 0;
    int height = 0;
    // Next free column. It starts at 1 because column 0 takes the red frame line left of the first
    // cell.
    int x = 1;
    // Last column a cell may reach; going past it is reported but the cell is still placed.
    int xLimit = kSymbolAtlasWidth - 1;
    // Inclusive column ranges that flowed items skip; fixed-x items ignore them.
    std::vector<std::pair<int, int>> forbidden{};
};

// Builds the item's path and fixes its cell width. An empty path sets `error` and keeps a width of
// at least 1, so the row still advances.
QPainterPath fitted(const Item& item, int& width, QString& error) {
    QPainterPath p = item.art();
    QRectF b = p.boundingRect();
    if (p.isEmpty()) {
        error = QStringLiteral("glyph %1 has no artwork").arg(item.code);
        width = std::max(item.width, 1);
        return p;
    }
    const double m = item.margin;
    // With a fixed width, the room the ink may take depends on the alignment. AsIs: width − left
    // edge. Right: width − margin. Left and Center: width − 2·margin. Ink wider than that is
    // squeezed horizontally about its left edge. Width 11, Right, margin 2, ink 10 wide: room 9,
    // factor 0.9.
    if (item.width > 0) {
        width = item.width;
        const double room = item.align == Align::AsIs    ? width - b.left()
                            : item.align == Align::Right ? width - m
                                                         : width - 2 * m;
        if (b.width() > room + 0.01) {
            // Squeezed about its left edge, which stays where it was.
            const double k = room / b.width();
            p = QTransform(k, 0, 0, 1, b.left() - k * b.left(), 0).map(p);
            b = p.boundingRect();
        }
    } else {
        // Without a fixed width, the cell takes the ink. The 0.15 tolerance stops a sliver of
        // overhang from adding a column: a right edge at 12.1 gives ceil(11.95) = 12.
        width = item.align == Align::AsIs ? static_cast<int>(std::ceil(b.right() - 0.15))
                                          : static_cast<int>(std::ceil(b.width() - 0.15 + 2 * m));
        width = std::max(width, 1);
    }
    double dx = 0;
    switch (item.align) {
        case Align::AsIs:
            break;
        case Align::Left:
            dx = m - b.left();
            break;
        case Align::Center:
            // Example: width 13, ink 9 wide starting at x 1.5 → dx = 2 − 1.5 = 0.5, leaving 2
            // columns on each side.
            dx = (width - b.width()) / 2 - b.left();
            break;
        case Align::Right:
            dx = width - m - b.right();
            break;
    }
    return QTransform::fromTranslate(dx, 0).map(p);
}

class AtlasLayout {
  public:
    // Items are placed in list order. Each one gets its fitted art, its height (its own or the
    // row's) and a column, and the row then moves past it plus one column for the frame line
    // between cells.
    void placeRow(RowLayout& row, const std::vector<Item>& items) {
        for (const Item& item : items) {
            int w = 0;
            QString err;
            QPainterPath art = fitted(item, w, err);
            if (!err.isEmpty()) errors_ << err;
            const int h = item.height > 0 ? item.height : row.height;
            int x = row.x;
            if (item.fixedX >= 0) {
                // A fixed column behind the row's pen is reported, yet the item is still placed
                // there, so it overlaps the cell before it.
                if (item.fixedX < row.x)
                    errors_ << QStringLiteral("glyph %1 (size %2) needs x %3 but the row is at %4")
                                   .arg(item.code)
                                   .arg(static_cast<int>(item.size))
                                   .arg(item.fixedX)
                                   .arg(row.x);
                x = item.fixedX;
            } else {
                // Repeats until no forbidden range overlaps, since skipping one range can land the
                // cell in another. Row x 420 with a 10-wide cell and range 423..457: 420 ≤ 457 and
                // 429 ≥ 423, so x becomes 458.
                for (bool moved = true; moved;) {
                    moved = false;
                    for (auto [a, b] : row.forbidden)
                        if (x <= b && x + w - 1 >= a) x = b + 1, moved = true;
                }
            }
            if (x + w - 1 > row.xLimit)
                errors_ << QStringLiteral("glyph %1 (size %2) runs past x %3")
                               .arg(item.code)
                               .arg(static_cast<int>(item.size))
                               .arg(row.xLimit);
            const int y = item.fixedY >= 0 ? item.fixedY : row.y;
            add(item.code, item.size, QRect(x, y, w, h), art);
            // After a fixed-x item the row continues after it, so the next flowing items follow
            // the fixed one.
            row.x = x + w + 1;
        }
    }

    // Also used directly for cells outside any row (the oval heads); such cells get no fitting and
    // no bounds check at placing time.
    void add(int code, GlyphSize size, QRect rect, const QPainterPath& art) {
        cells_.push_back({code, size, rect, QTransform::fromTranslate(rect.x(), rect.y()).map(art)});
    }

    const std::vector<PlacedCell>& cells() const { return cells_; }
    // Returns a copy; buildSymbolAtlas calls it twice and joins the second copy into its error
    // text.
    QStringList errors() const { return errors_; }
    void error(const QString& e) { errors_ << e; }

  private:
    std::vector<PlacedCell> cells_;
    QStringList errors_;
};

void setRect(GlyphEntry& e, GlyphSize size, const QRect& r) {
    // Width and height are stored in 8 bits and x, y in 16 bits; the tallest cells here (210 in
    // band 1) and the atlas columns fit these types.
    auto w = static_cast<std::uint8_t>(r.width()), h = static_cast<std::uint8_t>(r.height());
    auto x = static_cast<std::int16_t>(r.x()), y = static_cast<std::int16_t>(r.y());
    switch (size) {
        case GlyphSize::Large:
            e.LargeWidth = w, e.LargeHeight = h, e.LargeX = x, e.LargeY = y;
            break;
        case GlyphSize::Medium:
            e.MediumWidth = w, e.MediumHeight = h, e.MediumX = x, e.MediumY = y;
            break;
        case GlyphSize::Small:
            e.SmallWidth = w, e.SmallHeight = h, e.SmallX = x, e.SmallY = y;
            break;
    }
}

// Darkens the anti-aliased edges a little so the small sizes stay crisp on paper.
void sharpenInk(QImage& img, const QRect& r) {
    for (int y = r.top(); y <= r.bottom(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = r.left(); x <= r.right(); ++x) {
            const int g = qGray(line[x]);
            const double t = g / 255.0;
            int v = static_cast<int>(std::lround(255.0 * std::pow(t, 1.6)));
            if (v > 245) v = 255;
            line[x] = qRgb(v, v, v);
        }
    }
}

// ---------------------------------------------------------------------------------------
// The items of the bands

void addNoteItems(const Artist& art, const SizeParams& s, std::vector<Item>& items) {
    for (int code = 160; code <= 171; ++code) {
        // Codes pair up by value with even codes stem up: 160/161 → 2, 162/163 → 4, up to 170/171
        // → 64. s and value are copied into the lambda; art is taken by reference.
        const int value = 2 << ((code - 160) / 2);
        const bool up = (code % 2) == 0;
        items.push_back({code, s.size, [=, &art] { return art.note(value, up, s); }, Align::AsIs});
    }
}

Item restItem(const Artist& art, int code, const SizeParams& s, int width = 0, int fixedX = -1) {
    // Starts centred, with the given fixed width and column (0 and −1 mean flow and ink width).
    Item it{code, s.size, nullptr, Align::Center, width, 0, fixedX};
    // Code 74 is the bar from restBar, kept where it is drawn (AsIs), with a default width of 26,
    // 13 or 7 by size.
    if (code == 74)
        it.art = [=] { return Artist::restBar(s); }, it.align = Align::AsIs;
    else {
        // 75 → 4, 76 → 8, 77 → 16, 78 → 32; 79 and any other code → 64.
        const int value = code == 75 ? 4 : code == 76 ? 8 : code == 77 ? 16 : code == 78 ? 32 : 64;
        it.art = [=, &art] { return art.rest(value, s); };
    }
    // The margin only matters for the centred font rests; the bar is AsIs.
    if (code != 74) it.margin = s.size == GlyphSize::Large ? 0.5 : 0.4;
    if (width == 0 && code == 74)
        it.width = s.size == GlyphSize::Large ? 26 : s.size == GlyphSize::Medium ? 13 : 7;
    return it;
}

Item accentItem(const Artist& art, const SizeParams& s, int width, int fixedX) {
    const double u = s.sp / 250.0;
    // Baseline of the accent per size, with the same font-unit scale as the other signs.
    const double y = s.size == GlyphSize::Large ? 94 : s.size == GlyphSize::Medium ? 48 : 23.5;
    return Item{202, s.size, [=, &art] { return art.symbol(emm::Accent, u, y); }, Align::Center, width,
                0,   fixedX};
}

void addSignItems(const Artist& art, const SizeParams& s, std::vector<Item>& items, bool withAccent) {
    const double u = s.sp / 250.0;
    const bool L = s.size == GlyphSize::Large, M = s.size == GlyphSize::Medium;
    // The order of these items is the order they flow along a row. Codes 100 (D.C.) and 65 (clef)
    // hug the cell's left edge with a 1-pixel margin; the rest are centred.
    items.push_back({100, s.size, [=, &art] { return art.dcText(s); }, Align::Left, 0, 1});
    items.push_back({107, s.size,
                     [=, &art] {
                         // Each sign's baseline row is given per size (large, medium, small).
                         return art.symbol(emm::FermataDown, u, L ? 85 : M ? 43.5 : 21);
                     },
                     Align::Center, L ? 53 : 0, 0});
    items.push_back({110, s.size,
                     [=, &art] {
                         return art.symbol(emm::Coda, u, L ? 72 : M ? 37 : 18);
                     },
                     Align::Center, 0, 0});
    items.push_back({116, s.size,
                     [=, &art] {
                         return art.symbol(emm::Trill, u, L ? 108 : M ? 55 : 27);
                     },
                     Align::Center, 0, 0});
    items.push_back({117, s.size,
                     [=, &art] {
                         return art.symbol(emm::FermataUp, u, L ? 110 : M ? 56 : 27.5);
                     },
                     Align::Center, L ? 53 : 0, 0});
    items.push_back({121, s.size,
                     [=, &art] {
                         return art.symbol(emm::Segno, u, L ? 74 : M ? 38 : 18.5);
                     },
                     Align::Center, 0, 0});
    // The large and small rows include the accent here; the medium row places it by itself at x 1
    // instead.
    if (withAccent) items.push_back(accentItem(art, s, 0, -1));
    items.push_back({65, s.size, [=, &art] { return art.clef(s); }, Align::Left, 0, 1});
}

Item repeatItem(const SizeParams& s, int width, int fixedX) {
    // The cell width doubles as the drawing width, so the slash and dots always span the whole
    // cell.
    return Item{87, s.size, [=] { return Artist::repeatMeasure(s, width); }, Align::AsIs, width, 0, fixedX};
}

Item graceItem(const Artist& art, int code, const SizeParams& s, int fixedX, int fixedY) {
    // Fixed cells of 36 × 155 (medium) or 18 × 106 (small), at a fixed x and y, so the pairs stack
    // in a column whatever the band around them.
    const int w = s.size == GlyphSize::Medium ? 36 : 18;
    const int h = s.size == GlyphSize::Medium ? 155 : 106;
    Item it{code, s.size, [=, &art] { return art.gracePair(code, s); }, Align::AsIs, w, 0, fixedX, h, fixedY};
    return it;
}

int accidentalWidth(int code, GlyphSize size) {
    // Widths per code: large, medium, small. A small width of 0 lets fitted take the ink width
    // (the small gap is 0). at() throws std::out_of_range for a code missing from this map.
    static const std::map<int, std::array<int, 3>> widths{
        {114, {24, 11, 0}}, {101, {19, 8, 0}}, {119, {24, 11, 0}}, {126, {21, 11, 0}}, {125, {21, 11, 0}},
        {113, {19, 8, 0}},  {122, {16, 8, 0}}, {97, {22, 10, 0}},  {127, {22, 10, 0}}, {128, {22, 10, 0}},
        {115, {19, 10, 0}}, {123, {19, 9, 0}}, {124, {19, 11, 0}}};
    const auto& w = widths.at(code);
    return size == GlyphSize::Large ? w[0] : size == GlyphSize::Medium ? w[1] : w[2];
}

// An accidental keeps a clear gap before the note head: its cell keeps its width (the
// renderers place the cell's left edge) and the sign, where it would reach into the
// gap, is drawn smaller about the note line instead of squeezed.
void addAccidentalItems(const Artist& art, const SizeParams& s, std::vector<Item>& items) {
    // The gap is the Right alignment's margin, so the ink ends that many columns before the cell's
    // right edge.
    const double gap = s.size == GlyphSize::Large ? 3 : s.size == GlyphSize::Medium ? 2 : 0;
    for (int code : kAccidentalCodes) {
        const int width = accidentalWidth(code, s.size);
        auto draw = [=, &art] {
            QPainterPath p = art.accidental(code, s);
            const double room = width - gap, w = p.boundingRect().width();
            // Shrinks uniformly about (0, accY): y' = k·y + accY·(1 − k) leaves the note line
            // where it was. Medium width 11, gap 2: room 9; ink 10.8 wide gives k ≈ 0.83. Small
            // signs (width 0) never shrink.
            if (width > 0 && w > room) p = transformed(p, room / w, room / w, 0, s.accY * (1 - room / w));
            return p;
        };
        items.push_back({code, s.size, draw, Align::Right, width, gap});
    }
}

// ---------------------------------------------------------------------------------------
// The bands of the atlas, top to bottom, and the column of dynamics at the right

// Band 1: large notes and rests, the plain grace-note pairs at medium size.
void placeLargeNotes(const Artist& art, AtlasLayout& layout) {
    // Band 1: top at row 1, 210 high, columns 1..733. The four medium grace pairs sit 37 apart (36
    // wide plus a frame column) at x 569..716.
    RowLayout row{1, 210, 1, 733};
    std::vector<Item> items;
    items.push_back({228, GlyphSize::Large, [&] { return art.wholeNote(kLarge); }, Align::AsIs});
    items.push_back({229, GlyphSize::Large, [&] { return art.head(emm::BlackHead, kLarge); }, Align::AsIs});
    addNoteItems(art, kLarge, items);
    items.push_back(restItem(art, 74, kLarge));
    // The quarter and eighth rests are pinned to columns 481 and 504, after the flowing notes.
    items.push_back(restItem(art, 75, kLarge, 22, 481));
    items.push_back(restItem(art, 76, kLarge, 23, 504));
    items.push_back(restItem(art, 79, kLarge));
    items.push_back(graceItem(art, 206, kMedium, 569, 1));
    items.push_back(graceItem(art, 205, kMedium, 606, 1));
    items.push_back(graceItem(art, 204, kMedium, 643, 1));
    items.push_back(graceItem(art, 203, kMedium, 680, 1));
    layout.placeRow(row, items);
}

// Band 2: large signs and clef, the repeat-measure sign, two rests, the slashed pairs.
void placeLargeSigns(const Artist& art, AtlasLayout& layout) {
    // Band 2 starts at row 212: band 1's 1 + 210, plus the frame row.
    RowLayout row{212, 158, 1, 733};
    std::vector<Item> items;
    addSignItems(art, kLarge, items, true);
    items.push_back(repeatItem(kLarge, 42, 454));
    items.push_back(restItem(art, 78, kLarge, 34, 497));
    items.push_back(restItem(art, 77, kLarge, 28, 532));
    items.push_back(graceItem(art, 209, kMedium, 569, 212));
    items.push_back(graceItem(art, 210, kMedium, 606, 212));
    items.push_back(graceItem(art, 207, kMedium, 643, 212));
    items.push_back(graceItem(art, 208, kMedium, 680, 212));
    layout.placeRow(row, items);
}

// Band 3: everything at medium size in one row, then the grace-note pairs at small size.
void placeMediumGlyphs(const Artist& art, AtlasLayout& layout) {
    // Band 3 starts at row 371 = 212 + 158 + 1. Its small grace pairs sit 19 apart (18 plus a
    // frame column).
    RowLayout row{371, 106, 1, 733};
    std::vector<Item> items;
    // The accent is pinned to column 1 and the medium black head to 15, so the head's cell begins
    // at the column kMediumBlackHeadRect expects, which checkAtlas tests.
    items.push_back(accentItem(art, kMedium, 13, 1));
    items.push_back(
        {229, GlyphSize::Medium, [&] { return art.head(emm::BlackHead, kMedium); }, Align::AsIs, 12, 0, 15});
    addNoteItems(art, kMedium, items);
    items.push_back(restItem(art, 74, kMedium));
    items.push_back(restItem(art, 75, kMedium, 11, 247));
    items.push_back(restItem(art, 76, kMedium, 11));
    items.push_back(restItem(art, 77, kMedium, 14, 271));
    items.push_back(restItem(art, 78, kMedium, 17, 286));
    items.push_back(restItem(art, 79, kMedium));
    items.push_back({228, GlyphSize::Medium, [&] { return art.wholeNote(kMedium); }, Align::AsIs});
    addSignItems(art, kMedium, items, false);
    items.push_back(repeatItem(kMedium, 21, 558));
    const int smallGrace[8] = {206, 205, 204, 203, 209, 210, 207, 208};
    for (int i = 0; i < 8; ++i) items.push_back(graceItem(art, smallGrace[i], kSmall, 580 + 19 * i, 371));
    layout.placeRow(row, items);
}

// Band 4: large accidentals; a row of small glyphs above the medium accidentals; the oval.
void placeAccidentalsAndSmallGlyphs(const Artist& art, AtlasLayout& layout) {
    // Band 4 holds the large accidentals in columns 1..420. The column where they end is where the
    // two stacked rows to their right start.
    int afterLargeAccidentals = 0;
    {
        RowLayout row{481, 95, 1, 420};
        std::vector<Item> items;
        addAccidentalItems(art, kLarge, items);
        layout.placeRow(row, items);
        afterLargeAccidentals = row.x;
    }
    // Kept free in both right-hand rows for the oval heads, which are added directly at x 425:
    // 425..455 with their frame lines at 424 and 456.
    const std::pair<int, int> ovalColumns{423, 457};
    {
        RowLayout row{481, 50, afterLargeAccidentals, 853, {ovalColumns}};
        std::vector<Item> items;
        items.push_back({228, GlyphSize::Small, [&] { return art.wholeNote(kSmall); }, Align::AsIs});
        items.push_back(
            {229, GlyphSize::Small, [&] { return art.head(emm::BlackHead, kSmall); }, Align::AsIs});
        addNoteItems(art, kSmall, items);
        for (int code = 74; code <= 79; ++code) items.push_back(restItem(art, code, kSmall));
        addSignItems(art, kSmall, items, true);
        items.push_back(repeatItem(kSmall, 11, -1));
        addAccidentalItems(art, kSmall, items);
        layout.placeRow(row, items);
    }
    {
        // Starts at row 532 = 481 + 50 + 1, under the row of small glyphs.
        RowLayout row{532, 44, afterLargeAccidentals, 853, {ovalColumns}};
        std::vector<Item> items;
        addAccidentalItems(art, kMedium, items);
        layout.placeRow(row, items);
    }
    // The large and medium ovals are stacked in the reserved columns, rows 531..556 and 558..583,
    // with a frame row between them.
    layout.add(227, GlyphSize::Large, QRect(425, 531, 31, 26), art.ovalNote(kLarge, 30.6));
    layout.add(227, GlyphSize::Medium, QRect(425, 558, 16, 26), art.ovalNote(kMedium, 15.3));
}

// Right column: dynamics, large at x 735 and medium at x 815, one every 40 pixels; the
// small ones in a column of their own left of them.
void placeDynamics(const Artist& art, AtlasLayout& layout) {
    // k = code − 211 picks the slot. A large cell 79 wide at 735 leaves the row at 815, where the
    // medium cell starts, and the medium cell ends at 853. The small column runs 717..732, 17 rows
    // per code. Hairpins (221, 222) keep their drawn place; letters hug the left edge.
    for (int code = 211; code <= 222; ++code) {
        const int k = code - 211;
        Item large{code,
                   GlyphSize::Large,
                   [=, &art] { return art.dynamic(code, kLarge); },
                   code >= 221 ? Align::AsIs : Align::Left,
                   79,
                   2};
        Item medium{code,
                    GlyphSize::Medium,
                    [=, &art] { return art.dynamic(code, kMedium); },
                    code >= 221 ? Align::AsIs : Align::Left,
                    39,
                    1};
        Item small{code,
                   GlyphSize::Small,
                   [=, &art] { return art.dynamic(code, kSmall); },
                   code >= 221 ? Align::AsIs : Align::Left,
                   16,
                   0};
        RowLayout row{1 + 40 * k, 39, 735, 853};
        layout.placeRow(row, {large, medium});
        RowLayout smallRow{1 + 17 * k, 16, 717, 732};
        layout.placeRow(smallRow, {small});
    }
}

// ---------------------------------------------------------------------------------------
// Painting, indexing and checking

// White, the ink of every cell clipped to its rectangle, then the red frames.
QImage paintAtlas(const std::vector<PlacedCell>& cells) {
    // Each path is filled under a clip to its rectangle, so anti-aliased edges cannot spill into a
    // neighbour or onto a frame line.
    QImage img(kSymbolAtlasWidth, kSymbolAtlasHeight, QImage::Format_RGB32);
    img.fill(Qt::white);
    {
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing, true);
        for (const PlacedCell& c : cells) {
            p.save();
            p.setClipRect(c.rect);
            p.fillPath(c.art, Qt::black);
            p.restore();
        }
    }
    for (const PlacedCell& c : cells) {
        sharpenInk(img, c.rect);
        // A black head's middle row is its longest chord; smoothing can leave a neighbour row
        // a shade darker, so the middle row takes the darkest of the three, which keeps the
        // darkest row of every black head on the line the renderers place it by.
        if ((c.code >= 162 && c.code <= 171) || c.code == 229) {
            const SizeParams& p = c.size == GlyphSize::Large    ? kLarge
                                  : c.size == GlyphSize::Medium ? kMedium
                                                                : kSmall;
            // The note line is noteY truncated: row 53 of a medium cell, 104 of a large one.
            const int y = c.rect.y() + static_cast<int>(p.noteY);
            for (int x = c.rect.x(); x < c.rect.x() + static_cast<int>(p.headW); ++x) {
                const int g = std::min(
                    {qGray(img.pixel(x, y - 1)), qGray(img.pixel(x, y)), qGray(img.pixel(x, y + 1))});
                img.setPixel(x, y, qRgb(g, g, g));
            }
        }
    }
    {
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setPen(QPen(QColor(255, 0, 0), 1));
        p.setBrush(Qt::NoBrush);
        for (const PlacedCell& c : cells)
            p.drawRect(QRect(c.rect.x() - 1, c.rect.y() - 1, c.rect.width() + 1, c.rect.height() + 1));
    }
    return img;
}

using CellRects = std::map<std::pair<int, int>, QRect>;  // (code, size) → rectangle

// The index, with fallbacks for the sizes that no blit uses.
GlyphTable indexAtlas(const std::vector<PlacedCell>& cells, CellRects& rects, std::set<int>& codes,
                      QString& error) {
    // Records each (code, size) rectangle in `rects` and in the table. A second placement is
    // reported, but the later rectangle wins in both.
    GlyphTable table;
    for (const PlacedCell& c : cells) {
        if (rects.count({c.code, static_cast<int>(c.size)}))
            error +=
                QStringLiteral("glyph %1 size %2 placed twice\n").arg(c.code).arg(static_cast<int>(c.size));
        rects[{c.code, static_cast<int>(c.size)}] = c.rect;
        setRect(table.forCode(c.code), c.size, c.rect);
        codes.insert(c.code);
    }
    // Fallbacks: the large entry of each grace pair points at its medium cell, and the small entry
    // of 227 at the small whole note's cell. at() throws std::out_of_range if one of those cells
    // was never placed.
    for (int code = 203; code <= 210; ++code)
        setRect(table.forCode(code), GlyphSize::Large, rects.at({code, static_cast<int>(GlyphSize::Medium)}));
    setRect(table.forCode(227), GlyphSize::Small, rects.at({228, static_cast<int>(GlyphSize::Small)}));
    return table;
}

// The built-in values hold, no rectangle holds red or leaves the atlas, the medium black
// head sits at its fixed place.
void checkAtlas(const GlyphTable& table, const QImage& img, const std::vector<PlacedCell>& cells,
                const CellRects& rects, QString& error) {
    // When the built-in corrections do not hold, they are applied to a copy and every entry that
    // differs is reported; entry i is glyph i + 65.
    if (!glyphCorrectionsHold(table)) {
        GlyphTable corrected = table;
        applyGlyphCorrections(corrected);
        for (int i = 0; i < kGlyphEntryCount; ++i)
            if (!(corrected[i] == table[i]))
                error += QStringLiteral("entry of glyph %1 disagrees with the built-in values\n").arg(i + 65);
    }
    const QRect bounds(0, 0, kSymbolAtlasWidth, kSymbolAtlasHeight);
    for (const PlacedCell& c : cells) {
        if (!bounds.contains(c.rect)) error += QStringLiteral("glyph %1 leaves the atlas\n").arg(c.code);
        for (int y = c.rect.top(); y <= c.rect.bottom(); ++y)
            for (int x = c.rect.left(); x <= c.rect.right(); ++x)
                if (bounds.contains(x, y) && img.pixel(x, y) == qRgb(255, 0, 0)) {
                    error += QStringLiteral("red inside glyph %1 at (%2, %3)\n").arg(c.code).arg(x).arg(y);
                    y = c.rect.bottom() + 1;
                    break;
                }
    }
    const QRect head229 = rects.at({229, static_cast<int>(GlyphSize::Medium)});
    // buildStaffSample blits the medium black head from kMediumBlackHeadRect instead of the
    // table's rectangle, so that rectangle must lie inside the placed cell.
    if (!head229.contains(kMediumBlackHeadRect))
        error += QStringLiteral("the medium black head does not hold the fixed 12 x 12 rectangle\n");
}

// The error of loading the two fonts, empty when both are usable.
QString loadFonts(const AtlasFonts& fonts, OutlineFont& music, OutlineFont& text) {
    // The music font is loaded first, then the text font, and only then is the music font checked
    // for a note head and the three-bar two-stem sharp; the first failure is the one reported.
    if (!music.load(fonts.musicFont))
        return QStringLiteral("cannot load the music font '%1'").arg(fonts.musicFont);
    if (!text.load(fonts.textFont))
        return QStringLiteral("cannot load the text font '%1'").arg(fonts.textFont);
    if (!music.has(emm::BlackHead) || !music.has(emm::SharpTwoStemsThreeBars))
        return QStringLiteral("'%1' is not an Emmentaler font with the makam accidentals")
            .arg(fonts.musicFont);
    return {};
}

}  // namespace

AtlasFonts findAtlasFonts() {
    AtlasFonts f;
    // Every directory under the shared LilyPond path is tried, and each match overwrites the one
    // before, so the last directory in the listing that has the font wins.
    const QStringList musicDirs =
        QDir(QStringLiteral("/usr/share/lilypond")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& v : musicDirs) {
        const QString file = QStringLiteral("/usr/share/lilypond/%1/fonts/otf/emmentaler-20.otf").arg(v);
        if (QFileInfo::exists(file)) f.musicFont = file;
    }
    // The first candidate that exists wins. Either field stays empty when nothing is found, and
    // loadFonts then reports that it cannot load it.
    for (const char* candidate : {"/usr/share/fonts/truetype/liberation2/LiberationSerif-BoldItalic.ttf",
                                  "/usr/share/fonts/truetype/liberation/LiberationSerif-BoldItalic.ttf",
                                  "/usr/share/fonts/truetype/dejavu/DejaVuSerif-BoldItalic.ttf"}) {
        if (QFileInfo::exists(QString::fromLatin1(candidate))) {
            f.textFont = QString::fromLatin1(candidate);
            break;
        }
    }
    return f;
}

BuiltAtlas buildSymbolAtlas(const AtlasFonts& fonts) {
    // The result always carries the error text. Font or layout errors return before painting, with
    // no image; errors found by indexing or checking are appended, but the image and table are
    // still returned, so callers must test `error`.
    BuiltAtlas out;
    OutlineFont music, text;
    out.error = loadFonts(fonts, music, text);
    if (!out.error.isEmpty()) return out;
    const Artist art(music, text);
    AtlasLayout layout;
    // The order matters only for the error messages and for duplicate placements, where a later
    // cell replaces an earlier one in the index.
    placeLargeNotes(art, layout);
    placeLargeSigns(art, layout);
    placeMediumGlyphs(art, layout);
    placeAccidentalsAndSmallGlyphs(art, layout);
    placeDynamics(art, layout);
    if (!layout.errors().isEmpty()) {
        out.error = layout.errors().join(QLatin1Char('\n'));
        return out;
    }
    const QImage img = paintAtlas(layout.cells());
    CellRects rects;
    std::set<int> codes;
    const GlyphTable table = indexAtlas(layout.cells(), rects, codes, out.error);
    checkAtlas(table, img, layout.cells(), rects, out.error);
    out.image = img;
    out.table = table;
    // `codes` is a std::set, so drawnCodes is sorted and holds each code once.
    out.drawnCodes.assign(codes.begin(), codes.end());
    return out;
}

// ---------------------------------------------------------------------------------------
// Looking at the result

QImage buildContactSheet(const QImage& atlas, const GlyphTable& table, const std::vector<int>& codes) {
    const int columns = 8;
    const int cellW = 200, cellH = 240;
    // Enough rows to hold every code at 8 per row: 20 codes give 3 rows.
    const int rows = (static_cast<int>(codes.size()) + columns - 1) / columns;
    QImage sheet(columns * cellW, rows * cellH, QImage::Format_RGB32);
    sheet.fill(QColor(235, 235, 235));
    QPainter p(&sheet);
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(14);
    p.setFont(f);
    for (std::size_t i = 0; i < codes.size(); ++i) {
        const int code = codes[i];
        const int cx = static_cast<int>(i % columns) * cellW, cy = static_cast<int>(i / columns) * cellH;
        p.fillRect(cx + 2, cy + 2, cellW - 4, cellH - 4, Qt::white);
        p.setPen(Qt::blue);
        p.drawText(cx + 6, cy + 16, QString::number(code));
        const GlyphEntry& e = table.forCode(code);
        int x = cx + 6;
        // A code's three sizes stand side by side. A size whose rectangle has no width or height
        // is skipped, and glyphs taller than 216 pixels are cut to fit the cell.
        for (GlyphSize s : {GlyphSize::Large, GlyphSize::Medium, GlyphSize::Small}) {
            const QRect r = glyphRect(e, s);
            if (r.width() <= 0 || r.height() <= 0) continue;
            const QImage part = atlas.copy(r);
            const int h = std::min(r.height(), cellH - 24);
            p.drawImage(QRect(x, cy + 20, r.width(), h), part, QRect(0, 0, r.width(), h));
            p.setPen(QColor(0, 160, 0));
            p.drawRect(x - 1, cy + 19, r.width() + 1, h + 1);
            x += r.width() + 6;
        }
    }
    return sheet;
}

QImage buildStaffSample(const QImage& atlas, const GlyphTable& table) {
    // Edit scale (hatve 10, staff at 60..100) above, zoom scale (hatve 20, 120..200) below.
    QImage img(1000, 420, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    // RasterOp_SourceAndDestination ANDs the glyph with the page: white leaves staff lines showing
    // and black ink stays black. The blend mode is reset so the staff lines drawn later are
    // painted normally.
    auto blit = [&](int code, GlyphSize s, QPoint at) {
        QRect r = glyphRect(table.forCode(code), s);
        if (code == 229 && s == GlyphSize::Medium) r = kMediumBlackHeadRect;
        p.setCompositionMode(QPainter::RasterOp_SourceAndDestination);
        p.drawImage(at, atlas, r);
        p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    };
    // Edit canvas.
    p.setPen(QPen(Qt::black, 1));
    for (int k = 0; k < 5; ++k) p.drawLine(0, 60 + 10 * k, 999, 60 + 10 * k);
    blit(65, GlyphSize::Medium, QPoint(5, 36));
    int x = 50;
    auto noteAt = [&](int code, int kind, GlyphSize s = GlyphSize::Medium) {
        // Each kind is half a staff space (5 px) lower. Medium heads are blitted 53 rows up to put
        // their note line on y, small heads 26 rows up. Kind 13 → y 75.
        const int y = kind * 5 + 10;
        if (s == GlyphSize::Medium)
            blit(code, s, QPoint(x, y - 53));
        else
            blit(code, s, QPoint(x, y - 26));
    };
    auto accidentalAt = [&](int code, int kind, int nudgeX) {
        const int y = kind * 5 + 10;
        // Accidentals go 10 columns plus the frame column left of the head, shifted by nudgeX, and
        // 28 rows up from the note's y.
        blit(code, GlyphSize::Medium, QPoint(x - 10 - 1 + nudgeX, y - 28));
    };
    const auto& accs = kAccidentalCodes;
    // Per-accidental horizontal shifts in pixels, in the order of kAccidentalCodes.
    const int nudges[13] = {-2, 0, -2, 0, 0, 0, 0, -2, -2, -2, -2, 0, -2};
    for (int i = 0; i < 13; ++i) {
        x += 20;
        accidentalAt(accs[i], 13 + (i % 3), nudges[i]);
        noteAt(i % 2 ? 163 : 162, 13 + (i % 3));
        x += 16;
    }
    x += 10;
    for (int code : {160, 161, 164, 165, 166, 167, 168, 169, 170, 171, 228}) {
        // Odd codes (stems down) sit at kind 11, even codes at kind 17, so both stem directions
        // stay on the staff.
        noteAt(code, code % 2 ? 11 : 17);
        x += 26;
    }
    for (int code : {75, 76, 77, 78}) {
        blit(code, GlyphSize::Medium, QPoint(x, 26));
        x += 22;
    }
    // The same bar cell at two heights, 6 rows apart, stands for both bar rests at medium size.
    blit(74, GlyphSize::Medium, QPoint(x, 28));
    x += 20;
    blit(74, GlyphSize::Medium, QPoint(x, 22));
    x += 20;
    blit(87, GlyphSize::Medium, QPoint(x, 26));
    x += 30;
    // Small notes with their accidentals.
    for (int code : {162, 165, 228}) {
        blit(101, GlyphSize::Small, QPoint(x - 11, 15 * 5 + 10 - 27));
        noteAt(code, 15, GlyphSize::Small);
        x += 20;
    }
    // Zoom canvas.
    const int oy = 150;
    p.setPen(QPen(Qt::black, 2));
    for (int k = 0; k < 5; ++k) p.drawLine(0, oy + 120 + 20 * k, 999, oy + 120 + 20 * k);
    blit(65, GlyphSize::Large, QPoint(5, oy + 75));
    x = 90;
    for (int i = 0; i < 7; ++i) {
        const int kind = 12 + i;
        // Each kind is 10 px lower on the zoom staff. Heads go up by 104 (large noteY 104.5
        // truncated) and accidentals by 56, with every second accidental code used.
        const int y = oy + kind * 10 + 20;
        const int code = accs[i * 2];
        const int zoomNudge[13] = {-6, 0, -6, 0, 0, 0, 0, -6, -6, -6, 0, 0, 0};
        blit(code, GlyphSize::Large, QPoint(x - 20 - 2 + zoomNudge[i * 2], y - 56));
        blit(i % 2 ? 165 : 162, GlyphSize::Large, QPoint(x, y - 104));
        x += 70;
    }
    // The oval is centred on its row 13, so subtracting 13 puts its centre on the staff's middle
    // line at oy + 160.
    blit(227, GlyphSize::Large, QPoint(x, oy + 160 - 13));
    x += 50;
    for (int code : {75, 76, 77, 78}) {
        blit(code, GlyphSize::Large, QPoint(x, oy + 55));
        x += 40;
    }
    blit(74, GlyphSize::Large, QPoint(x, oy + 55));
    x += 40;
    blit(74, GlyphSize::Large, QPoint(x, oy + 43));
    x += 40;
    blit(87, GlyphSize::Large, QPoint(x, oy + 55));
    x += 60;
    blit(214, GlyphSize::Large, QPoint(x, oy + 210));
    blit(121, GlyphSize::Large, QPoint(x + 80, oy + 0));
    blit(117, GlyphSize::Large, QPoint(x + 140, oy + 120 - 135));
    // The grace pairs have no large cells of their own and are blitted at medium size, 53 rows up
    // like the medium heads.
    blit(203, GlyphSize::Medium, QPoint(x + 200, oy + 160 - 53));
    blit(209, GlyphSize::Medium, QPoint(x + 240, oy + 140 - 53));
    return img;
}

}  // namespace zelmor::tools
