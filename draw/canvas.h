#pragma once

// A picture surface: a QImage (Format_RGB32) with the state of the picture box the
// drawing code draws on. All coordinates are pixels, x to the right and y downwards.
//
// Rules the drawing code relies on:
// - The drawing position CurrentX/CurrentY is a pair of floats. A coordinate given as a
//   float becomes a pixel by rounding to the nearest integer, halves to even.
// - Lines and boxes cover both end pixels and leave the position at the end point.
//   A circle or arc leaves the position at its centre; a single pixel at that pixel.
// - A line width w > 1 stamps a w × w square on every pixel of the thin line,
//   from -(w / 2) to (w + 1) / 2 - 1 around it (w 2: -1..0; w 3: -1..1).
// - Printed text is placed by its top-left corner at the position and leaves the
//   position just after its advance on the same line; opaque text first fills its
//   cell with the back colour.
// - Arcs take a centre, a radius, start and end angles in radians counterclockwise on
//   the screen from +x (1.5708 points up), and an aspect: aspect <= 1 gives the
//   horizontal semi-axis R and the vertical R × aspect, aspect > 1 the vertical R and
//   the horizontal R / aspect. Zero or negative radii or aspects draw nothing.
// - The image is what is drawn and shown; the picture is the persistent background
//   that clear() restores (VB's Picture versus Image).
// - Glyph copies combine by bitwise AND of the colour channels (andBlit); the ghost
//   ornament copies with white transparent (transparentBlit).
// - Font sizes are in points at 96 dots per inch (one point is 4/3 pixel), as the
//   staff's sizes 30 and 60 and the piece's font records are.

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QString>
#include <cmath>
#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

#include "model/font_face.h"
#include "model/records.h"

namespace zelmor {

// The font a canvas prints with; measureTextWidth uses the same description.
struct CanvasFont {
    QString name = kDefaultFontFace;
    double size = 8.25;  // points
    bool bold = false;
    bool italic = false;

    QFont toQFont() const;  // pixel size = N(size × 4 / 3), no hinting differences
    bool operator==(const CanvasFont&) const = default;
};

// A piece font record's face, its size scaled by `sizeFactor`.
CanvasFont canvasFont(const FontRecord& record, double sizeFactor = 1.0);

// Width in pixels of `text` printed in `font`, rounded (the self-sizing measuring
// label BoyTesbitEtiketi of the main window).
int measureTextWidth(const CanvasFont& font, const QString& text);
// Height in pixels of one line of text in `font` (ascent + descent).
int measureTextHeight(const CanvasFont& font);

// What this thread keeps of the texts it drew (their stamps, in bytes), and the budget
// past which the least recently used ones are let go.
std::size_t keptTextBytes();
std::size_t setKeptTextBudget(std::size_t bytes);  // returns the previous budget

enum class FillStyle { Transparent, Solid };

// One printed text as the canvas placed it (for tests and tools that check placement
// without depending on a font's ink).
struct PrintedText {
    float x, y;
    QString text;
    CanvasFont font;
    bool opaque;
};

class Canvas {
  public:
    Canvas() : Canvas(1, 1) {}
    Canvas(int width, int height, QColor background = Qt::white);

    // --- Size -----------------------------------------------------------------------
    // The pixels are allocated when the canvas is first drawn on or its image is asked
    // for; until then the size is kept and every pixel reads as the colour it was
    // cleared to.
    int width() const { return width_; }
    int height() const { return height_; }
    // Scale width/height of the picture box (pixels, the inner drawing area).
    double scaleWidth() const { return width_; }
    double scaleHeight() const { return height_; }
    // New size; the drawing is cleared to the picture (cut or padded) or background.
    void resize(int width, int height);
    // The drawing becomes this image, and the canvas takes its size.
    void adoptImage(QImage image);
    // Memory for this many rows at the present width is taken whenever the pixels are
    // allocated, so that a picture growing towards them grows in place. Untouched rows
    // cost address space only.
    void reserveRows(int rows) { reservedRows_ = rows; }
    int reservedRows() const { return reservedRows_; }

    // --- Image and persistent picture -----------------------------------------------
    const QImage& image() const {
        allocate();
        return image_;
    }
    QImage& image() {
        allocate();
        return image_;
    }
    // The image object itself, without allocating its pixels: a null image until the
    // canvas is first drawn on. For a widget that shows the canvas whenever it has one.
    const QImage* shownImage() const { return &image_; }
    // The persistent background picture, if any.
    const std::optional<QImage>& picture() const { return picture_; }
    // Picture = ...: shows it at once in place of the drawing; the position stays.
    void setPicture(const QImage& picture);
    // Picture = Nothing: shows the background colour only; the position stays.
    void removePicture();
    void keepDrawingAsPicture();  // Picture = Image
    // The state keepDrawingAsPicture leaves after `drawing` was drawn: it becomes both
    // the image and the picture (shared until the next drawing). Same size and format only.
    void restoreKeptDrawing(const QImage& drawing);
    // Cls: the drawing is replaced by the picture (or the background colour) and the
    // position goes to (0, 0).
    void clear();

    // --- State ------------------------------------------------------------------------
    float CurrentX = 0;
    float CurrentY = 0;
    void moveTo(float x, float y) {
        CurrentX = x;
        CurrentY = y;
    }

    QColor foreColor() const { return fore_; }
    void setForeColor(QColor c) { fore_ = c; }
    QColor backColor() const { return back_; }
    void setBackColor(QColor c) { back_ = c; }  // used by clear() and opaque text
    int lineWidth() const { return lineWidth_; }
    void setLineWidth(int w) { lineWidth_ = w < 1 ? 1 : w; }  // DrawWidth
    FillStyle fillStyle() const { return fillStyle_; }
    void setFillStyle(FillStyle s) { fillStyle_ = s; }
    QColor fillColor() const { return fillColor_; }
    void setFillColor(QColor c) { fillColor_ = c; }

    const CanvasFont& font() const { return font_; }
    void setFont(const CanvasFont& f) { font_ = f; }
    void setFontName(const QString& n) { font_.name = n; }
    double fontSize() const { return font_.size; }
    void setFontSize(double points) { font_.size = points; }
    void setFontBold(bool b) { font_.bold = b; }
    void setFontItalic(bool i) { font_.italic = i; }
    bool fontTransparent() const { return fontTransparent_; }
    void setFontTransparent(bool t) { fontTransparent_ = t; }

    // --- Drawing ----------------------------------------------------------------------
    // Line (x1, y1)-(x2, y2) in the fore colour or the given colour.
    void line(float x1, float y1, float x2, float y2);
    void line(float x1, float y1, float x2, float y2, QColor c);
    // Line -(x, y): from the current position, in the fore colour.
    void lineTo(float x, float y);
    // Line ...,B: the outline of the rectangle with these corners in the line width;
    // with a solid fill style its inside is filled with the fill colour.
    void box(float x1, float y1, float x2, float y2);
    void box(float x1, float y1, float x2, float y2, QColor c);
    // Line ...,BF: the rectangle filled with the colour, both corners included.
    void filledBox(float x1, float y1, float x2, float y2, QColor c);
    // PSet: one pixel (a w × w square for line width w).
    void pset(float x, float y, QColor c);
    // Circle: full ellipse at (cx, cy); filled with the fill colour when the fill
    // style is solid.
    void circle(float cx, float cy, float radius, QColor c, float aspect = 1.0f);
    // Circle with start and end angles: an arc, never filled.
    void arc(float cx, float cy, float radius, QColor c, float start, float end, float aspect);
    // Print: the text at the current position (top-left), position after its advance.
    void print(const QString& text);
    int textWidth(const QString& text) const { return measureTextWidth(font_, text); }
    int textHeight() const { return measureTextHeight(font_); }
    // When set, every print() is also recorded here.
    std::vector<PrintedText>* printLog = nullptr;

    // --- Copies -----------------------------------------------------------------------
    // Destination pixel AND source pixel (per channel) over the rectangle `src` of
    // `source` placed with its top-left at `dest`; parts outside either image skip.
    void andBlit(const QImage& source, const QRect& src, QPoint dest);
    // Copies with `transparent` pixels of the source left out.
    void transparentBlit(const QImage& source, const QRect& src, QPoint dest, QColor transparent = Qt::white);
    // Plain copy (SRCCOPY).
    void copyBlit(const QImage& source, const QRect& src, QPoint dest);

    // Pixel access for tests and copies.
    QRgb pixel(int x, int y) const;  // 0 for a pixel outside the image
    void setPixel(int x, int y, QColor c);
    // The same for many pixels, the pixel memory taken once.
    void setPixels(const std::vector<QPoint>& points, QColor c);

  private:
    // The pixel memory of the image, taken once per drawing call.
    struct Raster {
        QRgb* bits;
        qsizetype stride;  // in pixels
        int w, h;
        void plot(int x, int y, QRgb c) const {
            if (static_cast<unsigned>(x) < static_cast<unsigned>(w) &&
                static_cast<unsigned>(y) < static_cast<unsigned>(h))
                bits[y * stride + x] = c;
        }
        // Both edges included, clipped; c with its alpha set.
        void fill(long long l, long long t, long long r, long long b, QRgb c) const;
    };
    Raster raster();
    void allocate() const;
    void showPicture();
    void fillPixels(const QRect& area, QRgb c);               // both edges included, clipped
    void stamp(const Raster& r, int x, int y, QRgb c) const;  // one pen dot in the line width
    void thinLine(int x1, int y1, int x2, int y2, QRgb c);

    int width_, height_;
    mutable QImage image_;              // null until allocate()
    mutable QColor unallocatedColour_;  // every pixel's colour while image_ is null
    std::optional<QImage> picture_;
    QColor fore_ = Qt::black;
    QColor back_ = Qt::white;
    QColor fillColor_ = Qt::black;
    FillStyle fillStyle_ = FillStyle::Transparent;
    int lineWidth_ = 1;
    CanvasFont font_;
    bool fontTransparent_ = true;
    int reservedRows_ = 0;
};

// Nearest integer, halves to even, as std::nearbyint in the default rounding mode, but
// inline: adding and taking away 1.5 × 2^52 leaves no fraction to a double below 2^51.
inline double roundHalfEvenFast(double v) {
    if (!(std::fabs(v) < 0x1p51)) return std::nearbyint(v);
    return (v + 0x1.8p52) - 0x1.8p52;
}

// Round a float coordinate to a pixel: nearest integer, halves to even.
inline int roundPixel(double v) {
    if (!std::isfinite(v)) return 0;
    const double r = roundHalfEvenFast(v);
    if (r > 1e9) return 1000000000;
    if (r < -1e9) return -1000000000;
    return static_cast<int>(r);
}

}  // namespace zelmor
