// The page of the page view: strips ANDed one under the other, the title band printed
// at full size and halved, the lyric blocks halved the same way, and the labels that
// serve as the page's handles.

#include <QStringList>
#include <algorithm>
#include <cmath>

#include "model/rounding.h"
#include "page/pages.h"

namespace zelmor {
namespace {

// The lines of a lyric block's text, split at every carriage return and line feed.
QStringList blockLines(const LyricBlockRecord& block) {
    return QString::fromStdString(block.Text.trimmed()).split(QStringLiteral("\r\n"));
}

}  // namespace

int Pages::currentPage() const { return std::clamp<int>(score_.CurrentPage, 1, 20); }

const PageRecord& Pages::page() const {
    return score_.Header.Pages[static_cast<std::size_t>(currentPage() - 1)];
}

PageRecord& Pages::page() { return score_.Header.Pages[static_cast<std::size_t>(currentPage() - 1)]; }

LineRange Pages::linesOfPage(int p) const {
    const auto& pages = score_.Header.Pages;
    const int maximum = std::min(lineChooserMaximum, kLineCapacity);
    LineRange r;
    r.first = std::max(1, int(pages[static_cast<std::size_t>(p - 1)].FirstLine));
    // A page ends before the next page's first line, and never past the last line.
    r.last = p < 20 ? std::min(int(pages[static_cast<std::size_t>(p)].FirstLine) - 1, maximum) : maximum;
    return r;
}

std::string Pages::titleText(int i, bool replacePageNumber) const {
    std::string s = score_.Header.Titles[static_cast<std::size_t>(i - 1)].Text.trimmed();
    if (!replacePageNumber) return s;
    std::string out;
    for (char ch : s) {
        if (ch == '*')
            out += pageCaption;
        else
            out += ch;
    }
    return out;
}

void Pages::SayfaYaz(bool bş1, bool nt) {
    if (!score_.pieceOpen()) return;
    if (nt) sayfa_hazırla();
    if (bş1) Başlık_Hazırla();
    placeTitleLabels();
    notayaz();
    başlıkyaz();
    for (int i = 1; i <= 6; ++i) {
        const auto k = static_cast<std::size_t>(i - 1);
        // The handle of a block on another page is not on this one.
        GüfteEtiketi[k].visible = header().LyricBlocks[k].Page == currentPage();
        if (!GüfteEtiketi[k].visible) continue;
        GüfteEtiketi[k].left = header().LyricBlockPositions[k].X;
        GüfteEtiketi[k].top = header().LyricBlockPositions[k].Y;
        güfteyaz(i);
    }
    composed();
}

void Pages::composed() { host_.pageComposed(); }

int Pages::titlesOnPage() const { return currentPage() == 1 ? 9 : 3; }

void Pages::placeTitleLabels() {
    const PageRecord& pr = page();
    const double inner = c_.sayfa.scaleWidth();
    for (int i = 1; i <= 9; ++i) {
        const auto k = static_cast<std::size_t>(i - 1);
        HandleLabel& label = BaşlıkEtiketi1[k];
        // The handle of a title this page does not print is not on it.
        label.visible = i <= titlesOnPage();
        label.top = pr.TitlePositions[k].Y;
        const TitleRecord& t = header().Titles[k];
        const int W = measureTextWidth(canvasFont(t.Font), QString::fromStdString(titleText(i, false)));
        const int V = static_cast<int>(roundHalfEven(W / 2.0));
        if (i <= 3)
            label.left = (inner - V) / 2.0;
        else if (i <= 6)
            label.left = solmarj;
        else
            label.left = std::min(inner - V - 18, 680.0);
        label.width = std::max(V, 12);
        label.height = titleRowHeight[k] / 2;
    }
}

void Pages::notayaz() {
    const int h = PreviewStripSpacing;
    const int w = kPreviewWidth;
    Canvas& sheet = c_.sayfa;
    sheet.setBackColor(kPageBackground);
    sheet.clear();
    const int p = currentPage();
    host_.setPageSliders(page().TopY, page().LineSpacing);
    int y = page().TopY;
    const LineRange lines = linesOfPage(p);
    for (int L = lines.first; L <= lines.last; ++L) {
        // A line the preview holds no strip of shows nothing, as the output prints nothing of
        // it: not the last rows of the strip above, which a strip drawn alone writes over.
        if (previewHasStrip(L))
            sheet.andBlit(c_.önizleme.image(), QRect(0, h * (L - 1), w, h), QPoint(solmarj, y));
        y += page().LineSpacing + header().LineGapTable[static_cast<std::size_t>(L)];
    }
    markala();
}

void Pages::Başlık_Hazırla() {
    // Each title gets a row as tall as its font makes it (60 pixels at least), and the band
    // is as wide as its widest title: the page then shows every title whole, as the printed
    // page does, and none reaches into another's row.
    std::array<CanvasFont, 9> fonts;
    std::array<QString, 9> texts;
    int width = kTitleBandWidth, height = 0;
    auto even = [](int n) { return n + (n & 1); };
    for (int i = 1; i <= 9; ++i) {
        const auto k = static_cast<std::size_t>(i - 1);
        fonts[k] = canvasFont(header().Titles[k].Font);
        texts[k] = QString::fromStdString(titleText(i, true));
        width = std::max(width, even(measureTextWidth(fonts[k], texts[k])));
        titleRowTop[k] = height;
        titleRowHeight[k] = std::max(2 * kTitleRowHeight, even(measureTextHeight(fonts[k])));
        height += titleRowHeight[k];
    }
    Canvas& band = BaşlıkÖnPenceresi;
    if (band.width() != width || band.height() != height) band.resize(width, height);
    band.clear();
    band.setForeColor(Qt::black);
    for (std::size_t k = 0; k < 9; ++k) {
        band.setFont(fonts[k]);
        band.moveTo(0, static_cast<float>(titleRowTop[k]));
        band.print(texts[k]);
    }
    BaşlıkPenceresi = Canvas(width / 2, height / 2);
    const QImage half =
        band.image().scaled(width / 2, height / 2, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    BaşlıkPenceresi.copyBlit(half, half.rect(), QPoint(0, 0));
}

void Pages::başlıkyaz() {
    for (int i = 1; i <= titlesOnPage(); ++i) {
        const auto k = static_cast<std::size_t>(i - 1);
        const HandleLabel& label = BaşlıkEtiketi1[k];
        c_.sayfa.andBlit(
            BaşlıkPenceresi.image(),
            QRect(0, titleRowTop[k] / 2, BaşlıkPenceresi.width(), titleRowHeight[k] / 2),
            QPoint(static_cast<int>(roundHalfEven(label.left)), static_cast<int>(roundHalfEven(label.top))));
    }
}

void Pages::güfte_hazırla(int i) {
    if (i < 1 || i > 6) return;
    const auto k = static_cast<std::size_t>(i - 1);
    const CanvasFont font = canvasFont(header().Fonts[1]);
    const QStringList lines = blockLines(header().LyricBlocks[k]);
    int width = 0;
    for (const QString& line : lines) width = std::max(width, measureTextWidth(font, line));
    const int lineHeight = measureTextHeight(font);
    const int height = lineHeight * static_cast<int>(lines.size());
    GüftePenceresi = Canvas(width, height);
    GüftePenceresi.setFont(font);
    GüftePenceresi.setForeColor(Qt::black);
    for (int r = 0; r < lines.size(); ++r) {
        GüftePenceresi.moveTo(0, static_cast<float>(r * lineHeight));
        GüftePenceresi.print(lines[r]);
    }
    const int hw = std::max(1, static_cast<int>(roundHalfEven(width / 2.0))),
              hh = std::max(1, static_cast<int>(roundHalfEven(height / 2.0)));
    Canvas& half = GüfteÖnPenceresi[k];
    half = Canvas(hw, hh);
    const QImage shrunk =
        GüftePenceresi.image().scaled(hw, hh, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    half.copyBlit(shrunk, shrunk.rect(), QPoint(0, 0));
    GüfteEtiketi[k].width = hw;
    GüfteEtiketi[k].height = hh;
}

void Pages::güfteyaz(int i) {
    if (i < 1 || i > 6) return;
    const auto k = static_cast<std::size_t>(i - 1);
    const HandleLabel& label = GüfteEtiketi[k];
    const QImage& block = GüfteÖnPenceresi[k].image();
    c_.sayfa.andBlit(
        block, block.rect(),
        QPoint(static_cast<int>(roundHalfEven(label.left)), static_cast<int>(roundHalfEven(label.top))));
}

}  // namespace zelmor
