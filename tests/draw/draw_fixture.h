#pragma once

// A drawing context over a synthetic symbol atlas in which every glyph rectangle is a
// solid block of its own colour, so a test finds where a glyph landed by its colour.

#include <gtest/gtest.h>

#include <QFontMetricsF>
#include <QImage>
#include <array>
#include <climits>
#include <cmath>
#include <string>
#include <vector>

#include "draw/canvas.h"
#include "draw/drawing_context.h"
#include "draw/glyph_table.h"
#include "model/score.h"
#include "platform/dialogs.h"
#include "tests/support/scripted_dialogs.h"

namespace zelmor::test {

// Colour of glyph code c at size 60, 30 or 15 in the synthetic atlas.
inline QRgb glyphColour(int code, int beden) {
    const int idx = (code - 65) * 3 + (beden == 60 ? 0 : beden == 30 ? 1 : 2);
    return qRgb(idx % 200 + 20, idx / 200 * 70 + 30, 90) & 0xffffffu;
}
inline const QRgb kHeadColour = qRgb(10, 200, 10);  // the fixed 12 x 12 head at (15, 418)
inline const QRect kHeadRect(15, 418, 12, 12);

inline void fillRect(QImage& img, const QRect& r, QRgb c) {
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) img.setPixel(x, y, c);
}

struct SyntheticAtlas {
    QImage image{kSymbolAtlasWidth, kSymbolAtlasHeight, QImage::Format_RGB32};
    GlyphTable table;

    SyntheticAtlas() {
        image.fill(Qt::white);
        int cell = 0;
        auto nextCell = [&]() {
            for (;;) {
                const QRect r((cell % 42) * 20, (cell / 42) * 20, 20, 20);
                ++cell;
                if (!r.intersects(kHeadRect)) return r.topLeft();
            }
        };
        for (int code = 65; code <= 230; ++code) {
            GlyphEntry& e = table.forCode(code);
            const int i = code - 65;
            for (int beden : {60, 30, 15}) {
                const QPoint at = nextCell();
                const int w = 8 + (i + beden) % 7, h = 9 + (i + beden) % 9;
                fillRect(image, QRect(at, QSize(w, h)), glyphColour(code, beden));
                if (beden == 60)
                    e.LargeX = at.x(), e.LargeY = at.y(), e.LargeWidth = w, e.LargeHeight = h;
                else if (beden == 30)
                    e.MediumX = at.x(), e.MediumY = at.y(), e.MediumWidth = w, e.MediumHeight = h;
                else
                    e.SmallX = at.x(), e.SmallY = at.y(), e.SmallWidth = w, e.SmallHeight = h;
            }
        }
        fillRect(image, kHeadRect, kHeadColour);
    }
    QRect rect(int code, int beden) const {
        QRect r;
        const GlyphEntry& e = table.forCode(code);
        if (beden == 60) r = QRect(e.LargeX, e.LargeY, e.LargeWidth, e.LargeHeight);
        if (beden == 30) r = QRect(e.MediumX, e.MediumY, e.MediumWidth, e.MediumHeight);
        if (beden == 15) r = QRect(e.SmallX, e.SmallY, e.SmallWidth, e.SmallHeight);
        return r;
    }
};

// The bounding box of the pixels of colour c (an empty rectangle when none).
inline QRect findColour(const QImage& img, QRgb c) {
    int l = INT_MAX, t = INT_MAX, r = INT_MIN, b = INT_MIN;
    for (int y = 0; y < img.height(); ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        for (int x = 0; x < img.width(); ++x)
            if ((row[x] & 0xffffffu) == (c & 0xffffffu))
                l = std::min(l, x), t = std::min(t, y), r = std::max(r, x), b = std::max(b, y);
    }
    if (l == INT_MAX) return QRect();
    return QRect(QPoint(l, t), QPoint(r, b));
}
inline int countColour(const QImage& img, QRgb c) {
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) n += (img.pixel(x, y) & 0xffffffu) == (c & 0xffffffu);
    return n;
}
// Where glyph `code` at size `beden` was drawn, as a rectangle of canvas pixels.
inline QRect placed(const Canvas& c, int code, int beden) {
    return findColour(c.image(), glyphColour(code, beden));
}

// The window as the drawing sees it: warnings are kept, message boxes go to `dialogs`,
// the hiding of the tools over the edit canvas is counted and the expression handles
// are kept where the drawing placed them.
class RecordingDrawingHost : public DrawingHost {
  public:
    explicit RecordingDrawingHost(Dialogs& dialogs) : dialogs_(dialogs) {}
    std::vector<std::string> warnings;
    int toolHides = 0;
    void warn(const std::string& text) override { warnings.push_back(text); }
    void message(const std::string& text) override { dialogs_.message(text, MsgButtons::Ok); }
    void editDrawingStarts() override { ++toolHides; }
    std::array<ExpressionHandleLabel, 3> labels{};
    void placeExpressionHandle(int k, const ExpressionHandleLabel& label) override {
        labels[static_cast<std::size_t>(k - 1)] = label;
    }

  private:
    Dialogs& dialogs_;
};

struct DrawFixture : ::testing::Test {
    SyntheticAtlas atlas;
    DrawingState state;
    Score score;
    Canvas editCanvas{1003, 192};
    DrawingForm form;
    Canvas metronome{120, 40};
    Canvas scratch{100, 60};
    ScriptedDialogs dialogs;
    RecordingDrawingHost drawingHost{dialogs};
    std::vector<std::string>& warnings = drawingHost.warnings;
    std::array<ExpressionHandleLabel, 3>& labels = drawingHost.labels;
    DrawingContext ctx{state,   score,       editCanvas,  form,       metronome,
                       scratch, atlas.image, atlas.table, drawingHost};
    // The line the primitives draw, named for the whole test.
    LineRecord line;
    DrawnLine drawn{ctx, line};

    void editScale() { state.setScale(kEditLineScale), state.CanvasWidth = 1003; }
    void zoomScale() { state.setScale(kZoomLineScale), state.CanvasWidth = 2006; }
    ElementRecord& element(int i) { return line.Elements[static_cast<std::size_t>(i)]; }
    std::vector<std::string> messages() const {
        std::vector<std::string> out;
        for (const auto& s : dialogs.shown) out.push_back(s.text);
        return out;
    }
};

inline QRgb rgb(const Canvas& c, int x, int y) { return c.pixel(x, y) & 0xffffffu; }
constexpr QRgb kWhite = 0xffffff, kBlack = 0x000000, kRedPixel = 0xff0000;

}  // namespace zelmor::test
