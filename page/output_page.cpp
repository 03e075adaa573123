// The output page for printing and image export: the current page drawn anew at three
// times page scale on white, titles and lyric blocks printed from the records and every
// line drawn again by the zoom renderer.

#include <QStringList>
#include <algorithm>
#include <cmath>
#include <vector>

#include "model/rounding.h"
#include "page/pages.h"

namespace zelmor {
namespace {

CanvasFont outputFont(const FontRecord& f) {
    CanvasFont cf;
    cf.name = QString::fromStdString(f.FontName.trimmed());
    cf.size = f.FontSize * 1.5;
    cf.bold = f.FontBold != 0;
    cf.italic = f.FontItalic != 0;
    return cf;
}

// The rectangle (0, 0, w, h) of `source` stretched to w × dh and ANDed onto the target
// at `dest`. The part of the rectangle beyond the source is white and adds nothing.
// Shrinking ANDs the rows that fall together, so thin black lines survive it.
void stretchAnd(Canvas& target, const QImage& source, int w, int h, int dh, QPoint dest) {
    if (w <= 0 || h <= 0 || dh <= 0) return;
    if (dh == h) {
        target.andBlit(source, QRect(0, 0, w, h), dest);
        return;
    }
    const int sw = std::min(w, source.width());
    std::vector<QRgb> row(static_cast<std::size_t>(sw));
    QImage& img = target.image();
    for (int j = 0; j < dh; ++j) {
        const int ty = dest.y() + j;
        if (ty < 0 || ty >= img.height()) continue;
        const int from = static_cast<int>(static_cast<long long>(j) * h / dh);
        const int to = std::max(from + 1, static_cast<int>(static_cast<long long>(j + 1) * h / dh));
        std::fill(row.begin(), row.end(), 0xffffffffu);
        bool any = false;
        for (int sy = from; sy < to && sy < source.height(); ++sy) {
            const auto* s = reinterpret_cast<const QRgb*>(source.constScanLine(sy));
            for (int x = 0; x < sw; ++x) row[static_cast<std::size_t>(x)] &= s[x];
            any = true;
        }
        if (!any) continue;
        auto* t = reinterpret_cast<QRgb*>(img.scanLine(ty));
        for (int x = 0; x < sw; ++x) {
            const int tx = dest.x() + x;
            if (tx >= 0 && tx < img.width()) t[tx] = (t[tx] & row[static_cast<std::size_t>(x)]) | 0xff000000u;
        }
    }
}

}  // namespace

std::string exportFileName(const std::string& pieceName, int page, const std::string& extension) {
    std::string name = trimBlanks(pieceName);
    // Only the name's own folder: a separator would lead elsewhere.
    for (char& ch : name)
        if (ch == '/' || ch == '\\' || ch == '\0') ch = '_';
    return name + "_" + std::to_string(page) + extension;
}

int Pages::outputLineWidth() const { return static_cast<int>(roundHalfEven(kEditCanvasWidth * 7.0 / 3.0)); }

int Pages::outputLineHeight() const { return static_cast<int>(roundHalfEven(kEditCanvasHeight * 7.0 / 3.0)); }

int Pages::scaledHeight(int height) const {
    return static_cast<int>(roundHalfEven(static_cast<float>(height) * PrintScale));
}

int Pages::imprintOffset() const {
    if (PrintScale == 0.9f) return 104;
    if (PrintScale == 1.1f) return 128;
    return 116;
}

void Pages::ComposeOutputPage() {
    if (!score_.pieceOpen()) return;
    const int p = currentPage();
    const PageRecord& pr = page();
    Canvas& out = c_.baskı_penceresi;
    out.removePicture();
    out.setBackColor(Qt::white);
    out.clear();
    out.setFontTransparent(true);
    out.setForeColor(Qt::black);
    const double Wo = out.scaleWidth();

    // Titles: the centred three on every page, the left and right ones on page 1.
    const int titles = p == 1 ? 9 : 3;
    for (int i = 1; i <= titles; ++i) {
        const auto k = static_cast<std::size_t>(i - 1);
        const CanvasFont font = outputFont(header().Titles[k].Font);
        out.setFont(font);
        const float y = 3.0f * pr.TitlePositions[k].Y;
        const QString s = QString::fromStdString(titleText(i, i <= 3));
        double x;
        if (i <= 3)
            x = (Wo - measureTextWidth(font, s)) / 2.0;
        else if (i <= 6)
            x = 3.0 * solmarj;
        else
            x = Wo - measureTextWidth(font, s) - 3.0 * solmarj;
        out.moveTo(static_cast<float>(x), y);
        out.print(s);
    }

    // Music lines, drawn again at zoom scale and copied at its full resolution.
    const int w = outputLineWidth(), h = outputLineHeight();
    const int dh = scaledHeight(h);
    int y = 3 * pr.TopY;
    const LineRange lines = linesOfPage(p);
    // The lines the page view shows, in its places: an emptied line in the middle is its
    // empty staff, and the lines after it follow.
    for (int L = lines.first; L <= lines.last; ++L) {
        if (previewHasStrip(L)) {
            host_.drawZoomLine(score_.line(L));
            stretchAnd(out, c_.ZumPenceresi.image(), w, h, dh, QPoint(3 * solmarj, y));
        }
        y += 3 * pr.LineSpacing + 3 * header().LineGapTable[static_cast<std::size_t>(L)];
    }

    // Lyric blocks of this page.
    const CanvasFont lyricFont = outputFont(header().Fonts[1]);
    for (int i = 0; i < 6; ++i) {
        const LyricBlockRecord& block = header().LyricBlocks[static_cast<std::size_t>(i)];
        if (block.Page != p) continue;
        out.setFont(lyricFont);
        const PointXY at = header().LyricBlockPositions[static_cast<std::size_t>(i)];
        float ly = 3.0f * at.Y;
        const int lineHeight = measureTextHeight(lyricFont);
        for (const QString& part :
             QString::fromStdString(block.Text.trimmed()).split(QStringLiteral("\r\n"))) {
            out.moveTo(3.0f * at.X, ly);
            out.print(part);
            ly += static_cast<float>(lineHeight);
        }
    }

    if (host_.warningSounds()) host_.playTwoToneBeep(880.0, 1320.0, 15000);

    // The imprint mark.
    const QImage& mark = c_.imzapenceresi.image();
    stretchAnd(out, mark, mark.width(), mark.height(), scaledHeight(mark.height()),
               QPoint(42, 3 * pr.TopY + imprintOffset()));
}

}  // namespace zelmor
