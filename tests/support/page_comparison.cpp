#include "tests/support/page_comparison.h"

#include <algorithm>
#include <cstdint>
#include <sstream>

#include "page/pages.h"

namespace zelmor {
namespace {

// The output page is three times the page in each direction.
constexpr int kBlock = 3;
constexpr std::size_t kFirstPositions = 5;

// A grey of the output at most this is dark.
constexpr int kOutputDark = 160;
// The page's strips, titles and lyric blocks are averaged from drawings at a larger scale
// and ANDed bit by bit onto the paper (223, 223, 187): a block with one dark pixel of nine
// comes out near 200 in red and green, the paper stays at 223, and blue never rises above
// the paper's 187. The blue numbers are printed over the paper: even their palest edges
// raise blue above it. The red tags have no green.
constexpr int kPageInk = 212;
constexpr int kPaperBlue = 187;
constexpr int kRedExcess = 40;

struct Mask {
    int width = 0, height = 0;
    std::vector<std::uint8_t> on;
    Mask(int w, int h) : width(w), height(h), on(static_cast<std::size_t>(w) * static_cast<std::size_t>(h)) {}
    std::uint8_t& at(int x, int y) { return on[static_cast<std::size_t>(y) * width + x]; }
    std::uint8_t at(int x, int y) const { return on[static_cast<std::size_t>(y) * width + x]; }
    std::uint8_t* row(int y) { return &on[static_cast<std::size_t>(y) * width]; }
    const std::uint8_t* row(int y) const { return &on[static_cast<std::size_t>(y) * width]; }
};

// The pixels of `image` as 32-bit colours, without a copy where they already are.
QImage asColours(const QImage& image) {
    const QImage::Format f = image.format();
    if (f == QImage::Format_RGB32 || f == QImage::Format_ARGB32) return image;
    return image.convertToFormat(QImage::Format_RGB32);
}

Mask pageMask(const QImage& page, int width, int height) {
    Mask m(width, height);
    const QImage img = asColours(page);
    for (int y = 0; y < height && y < img.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        std::uint8_t* out = m.row(y);
        for (int x = 0; x < width && x < img.width(); ++x) out[x] = isPageInk(row[x]) ? 1 : 0;
    }
    return m;
}

Mask reducedOutputMask(const QImage& output, int width, int height) {
    Mask m(width, height);
    const QImage img = asColours(output);
    const int w = std::min(img.width(), width * kBlock);
    for (int y = 0; y < img.height() && y / kBlock < height; ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        std::uint8_t* out = m.row(y / kBlock);
        for (int x = 0; x < w; ++x) {
            // Most of the page is white paper.
            if ((row[x] & 0xffffffu) == 0xffffffu) continue;
            if (isOutputInk(row[x])) out[x / kBlock] = 1;
        }
    }
    return m;
}

// Every pixel within `radius` (the square around it) of an ink pixel.
Mask grown(const Mask& m, int radius) {
    Mask across(m.width, m.height), out(m.width, m.height);
    for (int y = 0; y < m.height; ++y) {
        const std::uint8_t* in = m.row(y);
        std::uint8_t* to = across.row(y);
        // How far the last ink pixel to the left reaches still.
        int reach = -1;
        for (int x = 0; x < m.width; ++x) {
            if (in[x]) reach = x + radius;
            if (x <= reach) to[x] = 1;
        }
        reach = m.width;
        for (int x = m.width - 1; x >= 0; --x) {
            if (in[x]) reach = x - radius;
            if (x >= reach) to[x] = 1;
        }
    }
    for (int y = 0; y < m.height; ++y) {
        const std::uint8_t* in = across.row(y);
        for (int dy = std::max(0, y - radius); dy <= std::min(m.height - 1, y + radius); ++dy) {
            std::uint8_t* to = out.row(dy);
            for (int x = 0; x < m.width; ++x) to[x] |= in[x];
        }
    }
    return out;
}

void clearArea(Mask& m, QRect area) {
    area = area.intersected(QRect(0, 0, m.width, m.height));
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) m.at(x, y) = 0;
}

std::string positions(const std::vector<QPoint>& points) {
    std::ostringstream s;
    for (const QPoint& p : points) s << " (" << p.x() << ", " << p.y() << ")";
    return s.str();
}

}  // namespace

bool isPageInk(QRgb c) {
    const int r = qRed(c), g = qGreen(c), b = qBlue(c);
    const int rg = std::max(r, g);
    return rg <= kPageInk && std::abs(r - g) < kRedExcess && b <= kPaperBlue;
}

bool isOutputInk(QRgb c) { return qGray(c) <= kOutputDark; }

PageInkDifference comparePageWithOutput(const QImage& page, const QImage& output,
                                        const std::vector<QRect>& ignored, int radius) {
    const int width = std::max(page.width(), (output.width() + kBlock - 1) / kBlock);
    const int height = std::max(page.height(), (output.height() + kBlock - 1) / kBlock);
    Mask pageInk = pageMask(page, width, height);
    Mask outputInk = reducedOutputMask(output, width, height);
    for (const QRect& area : ignored) {
        clearArea(pageInk, area);
        clearArea(outputInk, area);
    }
    const Mask nearPage = grown(pageInk, radius), nearOutput = grown(outputInk, radius);

    PageInkDifference d;
    int left = width, top = height, right = -1, bottom = -1;
    auto unmatched = [&](int x, int y, int& count, std::vector<QPoint>& first) {
        ++count;
        if (first.size() < kFirstPositions) first.emplace_back(x, y);
        left = std::min(left, x), right = std::max(right, x);
        top = std::min(top, y), bottom = std::max(bottom, y);
    };
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            if (pageInk.at(x, y)) {
                ++d.pageInk;
                if (!nearOutput.at(x, y)) unmatched(x, y, d.pageOnly, d.firstPageOnly);
            }
            if (outputInk.at(x, y)) {
                ++d.outputInk;
                if (!nearPage.at(x, y)) unmatched(x, y, d.outputOnly, d.firstOutputOnly);
            }
        }
    if (right >= 0) d.box = QRect(QPoint(left, top), QPoint(right, bottom));
    return d;
}

std::string PageInkDifference::describe() const {
    std::ostringstream s;
    s << pageOnly << " ink pixels of the page view have no ink of the output near them, " << outputOnly
      << " of the output none of the page view (of " << pageInk << " and " << outputInk << ")";
    if (!box.isEmpty())
        s << ", within (" << box.left() << ", " << box.top() << ")..(" << box.right() << ", " << box.bottom()
          << ")";
    if (!firstPageOnly.empty()) s << "; page view only at" << positions(firstPageOnly);
    if (!firstOutputOnly.empty()) s << "; output only at" << positions(firstOutputOnly);
    return s.str();
}

std::vector<QRect> areasShownApart(const Pages& pages, const Score& score) {
    const int p = std::clamp<int>(score.CurrentPage, 1, 20);
    const PageRecord& record = score.Header.Pages[static_cast<std::size_t>(p - 1)];
    // ComposeOutputPage stretches the 10 × 87 mark to the print scale at x 42, below the top.
    const QRect mark(42, kBlock * record.TopY + pages.imprintOffset(), 10, pages.scaledHeight(87));
    std::vector<QRect> areas{QRect(QPoint(mark.left() / kBlock, mark.top() / kBlock),
                                   QPoint(mark.right() / kBlock, mark.bottom() / kBlock))};
    const int overlap = kStripHeight - pages.PreviewStripSpacing;
    if (overlap <= 0) return areas;
    // The lines in the places notayaz puts them.
    int y = record.TopY;
    const LineRange lines = pages.linesOfPage(p);
    for (int L = lines.first; L <= lines.last; ++L) {
        if (pages.previewHasStrip(L)) {
            areas.emplace_back(pages.solmarj, y, kPreviewWidth, overlap);
            areas.emplace_back(pages.solmarj, y + pages.PreviewStripSpacing, kPreviewWidth, overlap);
        }
        y += record.LineSpacing + score.Header.LineGapTable[static_cast<std::size_t>(L)];
    }
    return areas;
}

}  // namespace zelmor
