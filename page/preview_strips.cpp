// The preview strips: every line drawn at zoom scale, shrunk to page scale and tagged
// with its number in red pixels; the overview strip; the scan that finds the lines again
// by their tags on the composed page; and the lines' numbers the plan view shows beside
// the strips.

#include <algorithm>
#include <cstring>

#include "draw/drawing_form.h"
#include "draw/line_scale.h"
#include "draw/pixel_memory.h"
#include "model/new_piece.h"
#include "page/pages.h"
#include "page/strip_shrink.h"

namespace zelmor {
namespace {

// Bit cells below a sentinel: (dx, dy) of bit k.
struct TagCell {
    int dx, dy;
};
constexpr TagCell kTagCells[8] = {{1, 7}, {2, 7}, {1, 14}, {2, 14}, {1, 21}, {2, 21}, {1, 28}, {2, 28}};
constexpr int kSentinelRow = 41;

const QColor kTagRed(255, 0, 0);
const QColor kNumberBlue(0, 0, 255);

// A new height for a canvas whose drawing stays where it is: rows beyond the old
// height take the background colour, rows beyond the new one are cut. The preview and
// the overview grow by one strip per stored line: their memory keeps room for twice
// the rows, so a piece written line by line copies its picture a few times, not once
// per line.
void resizeKeepingDrawing(Canvas& canvas, int width, int height) {
    width = std::max(1, width);
    height = std::max(1, height);
    const QRgb back = canvas.backColor().rgb();
    QImage grown = canvas.image().width() == width ? regrowInPlace(canvas.image(), height) : QImage();
    int kept = std::min(canvas.image().height(), height);  // rows that hold the drawing
    if (grown.isNull()) {
        const QImage& old = canvas.image();
        grown = newPixelImage(width, height, std::max({height, 2 * old.height(), canvas.reservedRows()}));
        // Both are RGB32: the kept rows are copied as they are, the rest take the background.
        const std::size_t bytes = std::size_t(std::min(old.width(), width)) * 4;
        for (int y = 0; y < kept; ++y) {
            auto* row = reinterpret_cast<QRgb*>(grown.scanLine(y));
            std::memcpy(row, old.constScanLine(y), bytes);
            if (width > old.width()) std::fill(row + old.width(), row + width, back);
        }
    }
    for (int y = kept; y < height; ++y) {
        auto* row = reinterpret_cast<QRgb*>(grown.scanLine(y));
        std::fill(row, row + width, back);
    }
    canvas.adoptImage(std::move(grown));
}

}  // namespace

int readLineTag(const QImage& image, int x, int y, QRgb colour) {
    auto at = [&](int px, int py) {
        if (px < 0 || py < 0 || px >= image.width() || py >= image.height()) return false;
        return (image.pixel(px, py) | 0xff000000u) == colour;
    };
    // A sentinel whose bit cells fall past the picture carries no whole number.
    if (x + 2 >= image.width() || y + kTagCells[7].dy >= image.height()) return 0;
    if (!at(x, y)) return 0;
    int n = 0;
    for (int k = 0; k < 8; ++k)
        if (at(x + kTagCells[k].dx, y + kTagCells[k].dy)) n |= 1 << k;
    return n;
}

void writeLineTag(Canvas& canvas, int y0, int n) {
    const int sentinel = y0 + kSentinelRow;
    canvas.setPixel(0, sentinel, kTagRed);
    const int low = n & 0xFF;
    for (int k = 0; k < 8; ++k)
        if (low & (1 << k)) canvas.setPixel(kTagCells[k].dx, sentinel + kTagCells[k].dy, kTagRed);
}

Pages::Pages(Score& score, PageCanvases canvases, PageHost& host)
    : score_(score), c_(canvases), host_(host) {}

void Pages::drawStrip(int n) {
    host_.drawZoomLine(score_.line(n));
    const int y0 = (n - 1) * PreviewStripSpacing;
    Canvas& preview = c_.önizleme;
    // Halftone shrink of the whole zoom canvas into 128 rows of the preview's width,
    // straight into the strip's rows.
    shrinkInto(c_.ZumPenceresi.image(), preview.width(), kStripHeight, preview.image(), y0);
    writeLineTag(preview, y0, n);
    stripHeld_[static_cast<std::size_t>(n)] = true;
}

int previewCapacityRows(int stripSpacing) { return kLineCapacity * std::max(stripSpacing, kStripHeight); }

std::vector<CanvasFont> textFontsOfAFullPiece() {
    return {canvasFont(newPieceFont(3), kZoomLineScale.factor)};
}

void Pages::growPreview(int height) {
    resizeKeepingDrawing(c_.önizleme, c_.önizleme.width(), height);
    host_.previewResized();
}

void Pages::reservePreviewRows() {
    // A full piece's strips: the preview then grows in place as lines are stored.
    c_.önizleme.reserveRows(previewCapacityRows(PreviewStripSpacing));
    c_.Picture6.reserveRows(5 * kLineCapacity + 35);
}

void Pages::satır_hazırla(int SatırNo) {
    if (!score_.pieceOpen() || SatırNo < 1 || SatırNo > kLineCapacity) return;
    overviewFollows(SatırNo);
    reservePreviewRows();
    c_.ZumPenceresi.clear();
    const int y0 = (SatırNo - 1) * PreviewStripSpacing;
    if (c_.önizleme.height() - 1 < y0) growPreview(y0 + PreviewStripSpacing);
    c_.önizleme.setFillStyle(FillStyle::Transparent);
    drawStrip(SatırNo);
}

void Pages::sayfa_hazırla() {
    if (!score_.pieceOpen()) return;
    reservePreviewRows();
    Canvas& p6 = c_.Picture6;
    p6.clear();
    p6.setForeColor(Qt::black);
    p6.moveTo(13, 0);
    p6.print(QString::fromUtf8("yüklenen"));
    p6.moveTo(17, 10);
    p6.print(QStringLiteral("porteler"));

    int last = 6;
    for (int n = kLineCapacity; n >= 1; --n)
        if (score_.line(n).Count != 0) {
            last = n;
            break;
        }
    Canvas& preview = c_.önizleme;
    const int height = last * PreviewStripSpacing;
    // The strips cover every row and column of the preview when they are no further
    // apart than they are tall; a preview of the same size then needs no clearing (tens
    // of megabytes for a full piece) before they overwrite it.
    const bool covered = PreviewStripSpacing >= 1 && PreviewStripSpacing <= kStripHeight;
    if (covered && !preview.picture() && preview.height() == height && !preview.shownImage()->isNull()) {
        preview.CurrentX = 0;
        preview.CurrentY = 0;
    } else {
        if (preview.picture()) preview.removePicture();
        preview.resize(preview.width(), height);
    }
    host_.previewResized();
    stripHeld_.fill(false);
    const std::unique_ptr<TextPreparation> prepared = host_.prepareZoomLines(1, last);
    for (int n = 1; n <= last; ++n) {
        if (prepared) prepared->keepMade();
        KuşBakışı(static_cast<std::uint8_t>(n), score_.line(n).Count != 0);
        drawStrip(n);
    }
}

void Pages::overviewFollows(int n) {
    Canvas& p6 = c_.Picture6;
    const int reached = (p6.height() - 35) / 5;
    if (reached < n) {
        // Lines the overview has not reached yet are written in as the preview grows.
        for (int m = std::max(1, reached + 1); m <= n; ++m)
            KuşBakışı(static_cast<std::uint8_t>(m), score_.line(m).Count != 0);
        return;
    }
    // Only the box changes: filled for a line with notes, an outline for an empty one.
    const int y = 5 * n + 34;
    const int left = n % 2 == 1 ? 24 : 34;
    p6.filledBox(left, y - 11, left + 8, y - 3, p6.backColor());
    if (score_.line(n).Count != 0)
        p6.filledBox(left, y - 11, left + 8, y - 3, kNumberBlue);
    else
        p6.box(left, y - 11, left + 8, y - 3, kNumberBlue);
    host_.overviewResized();
}

void Pages::KuşBakışı(std::uint8_t SatırNo, bool dolu) {
    const int n = SatırNo;
    Canvas& p6 = c_.Picture6;
    resizeKeepingDrawing(p6, p6.width(), 5 * n + 35);
    const int y = 5 * n + 34;
    const bool odd = n % 2 == 1;
    const float x = odd ? (n <= 9 ? 11.0f : n <= 99 ? 6.0f : 1.0f) : 43.0f;
    p6.setForeColor(Qt::black);
    p6.moveTo(x, static_cast<float>(y - 14));
    p6.print(QString::number(n));
    const int left = odd ? 24 : 34;
    if (dolu)
        p6.filledBox(left, y - 11, left + 8, y - 3, kNumberBlue);
    else
        p6.box(left, y - 11, left + 8, y - 3, kNumberBlue);
    host_.overviewResized();
}

void Pages::markala() {
    Canvas& page = c_.sayfa;
    page.setForeColor(kNumberBlue);
    page.setFontSize(8);
    LineTopTable.fill(0);
    PageLineCounts.fill(0);
    const int p = currentPage();
    const QImage& img = page.image();
    const int height = roundPixel(page.scaleHeight());
    for (int y = 1; y <= height; ++y) {
        const int n = readLineTag(img, solmarj, y, kPageTagColour);
        if (n == 0) continue;
        // Tags hold the low byte of the line number; only lines of the piece get a row.
        if (n <= kLineCapacity) LineTopTable[static_cast<std::size_t>(n)] = static_cast<std::int16_t>(y);
        page.moveTo(n >= 100 ? 1.0f : 3.0f, static_cast<float>(y - 18));
        page.print(QString::number(n));
        // An existing handle is kept as it is (its visibility too); it only moves.
        HandleLabel& line = SatırEtiketi[n];
        line.left = kLineHandleLeft, line.top = y - 2;
        HandleLabel& area = AlanEtiketi[n];
        area.left = kAreaHandleLeft, area.top = y - 2;
        if (p >= 1 && p <= kLineCapacity) ++PageLineCounts[static_cast<std::size_t>(p)];
    }
}

bool Pages::previewHasStrip(int L) const {
    if (L < 1 || L > kLineCapacity) return false;
    // A strip whose rows the preview no longer reaches is gone with them.
    return stripHeld_[static_cast<std::size_t>(L)] && (L - 1) * PreviewStripSpacing < c_.önizleme.height();
}

void Pages::markala_önizleme(Canvas& onto, int top) const {
    const Canvas& preview = c_.önizleme;
    onto.setFont(preview.font());
    onto.setFontSize(12);
    onto.setFontTransparent(preview.fontTransparent());
    onto.setBackColor(preview.backColor());
    onto.setForeColor(kNumberBlue);
    const int height = onto.textHeight();
    for (int n = 1; n <= kLineCapacity; ++n) {
        if (!previewHasStrip(n)) continue;
        // Beside the strip's tag, as far above its sentinel as the number is high.
        const int y = (n - 1) * PreviewStripSpacing + kSentinelRow - 30 - top;
        if (y + height <= 0 || y >= onto.height()) continue;
        onto.moveTo(3, static_cast<float>(y));
        onto.print(QString::number(n));
    }
}

}  // namespace zelmor
