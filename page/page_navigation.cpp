// The page view's commands on the piece's records: turning pages, moving the boundary
// between pages, closing the gaps, showing the handles, the handle drags and sliders,
// and the click that finds the line under the pointer.

#include <algorithm>
#include <cmath>
#include <limits>

#include "model/preference_ranges.h"
#include "page/pages.h"

namespace zelmor {
namespace {

// Rounds to the nearest whole number (halves to even under the default rounding mode), then clamps
// to the int16 range before the cast. A drag past the range stops at 32767 or -32768 instead of
// wrapping: 2.5 gives 2, and 40000.0 gives 32767.
std::int16_t roundToInt16(double v) {
    const double r = std::nearbyint(v);
    return static_cast<std::int16_t>(std::clamp(r, double(std::numeric_limits<std::int16_t>::min()),
                                                double(std::numeric_limits<std::int16_t>::max())));
}

}  // namespace

// Both maps are emptied. markala creates entries again only for the lines whose tags it finds on
// the composed page.
void Pages::destroyLineHandles() {
    SatırEtiketi.clear();
    AlanEtiketi.clear();
}

// Clears the frames of all nine titles and six lyric blocks and drops the line handles. Unlike
// turnPage, it neither recomposes the page nor rebuilds the handles.
void Pages::resetHandles() {
    for (HandleLabel& t : BaşlıkEtiketi1) t.border = false;
    for (HandleLabel& g : GüfteEtiketi) g.border = false;
    destroyLineHandles();
}

// Pages outside 1..20 are ignored. The page is composed before markala scans it for tags. Since
// the maps were just emptied, every handle markala creates starts with visible false.
void Pages::turnPage(int p) {
    if (p < 1 || p > 20) return;
    score_.CurrentPage = static_cast<std::uint8_t>(p);
    pageCaption = std::to_string(p);
    SayfaYaz(true, false);
    for (HandleLabel& t : BaşlıkEtiketi1) t.border = false;
    for (HandleLabel& g : GüfteEtiketi) g.border = false;
    destroyLineHandles();
    // Only the lines of this page get handles again, all hidden.
    markala();
    composed();
}

// Pages[p] is the record of page p + 1, as the click handlers index it (page k is k - 1). Page 20
// has no following page, so both line buttons stay off there.
PageButtons Pages::ButonDüzenle() const {
    const int p = currentPage();
    PageButtons b;
    b.previous = p > 1;
    b.next = p < 20;
    if (p < 20) {
        b.giveLine = PageLineCounts[static_cast<std::size_t>(p)] > 2;
        b.takeLine = score_.Header.Pages[static_cast<std::size_t>(p)].FirstLine <= lineChooserMaximum;
    }
    return b;
}

// Each later page starts one line further on, so the current page takes the next page's first
// line.
void Pages::but_Satır_Geri_Click() {
    // First lines saturate at 255: the field is a byte.
    for (int k = currentPage() + 1; k <= 20; ++k) {
        std::uint8_t& first = header().Pages[static_cast<std::size_t>(k - 1)].FirstLine;
        if (first < 255) ++first;
    }
    SayfaYaz(false, false);
}

// Each later page starts one line earlier, so the current page gives its last line to the next
// page.
void Pages::but_Satır_İleri_Click() {
    // ... and at 1 going down.
    for (int k = currentPage() + 1; k <= 20; ++k) {
        std::uint8_t& first = header().Pages[static_cast<std::size_t>(k - 1)].FirstLine;
        if (first > 1) --first;
    }
    SayfaYaz(false, false);
}

// Zeroes the gap entries indexed by the page's line numbers, then recomposes the page.
void Pages::But_TamSayfa_Click() {
    const LineRange lines = linesOfPage(currentPage());
    for (int L = lines.first; L <= lines.last; ++L) header().LineGapTable[static_cast<std::size_t>(L)] = 0;
    SayfaYaz(false, false);
}

// The first title's frame decides between showing and hiding. Lyric frames go only to blocks
// placed on this page.
void Pages::but_markaj_Click() {
    const int p = currentPage();
    const bool show = !handlesShown();
    if (show) {
        const int titles = p == 1 ? 9 : 3;
        for (int i = 0; i < titles; ++i) BaşlıkEtiketi1[static_cast<std::size_t>(i)].border = true;
        for (int i = 0; i < 6; ++i)
            if (header().LyricBlocks[static_cast<std::size_t>(i)].Page == p)
                GüfteEtiketi[static_cast<std::size_t>(i)].border = true;
    } else {
        for (HandleLabel& t : BaşlıkEtiketi1) t.border = false;
        for (HandleLabel& g : GüfteEtiketi) g.border = false;
    }
    // The page's first line has no handles: the page's top position places it.
    const int F = page().FirstLine;
    const int C = PageLineCounts[static_cast<std::size_t>(p)];
    for (int n = F + 1; n <= F + C - 1; ++n) {
        if (auto it = SatırEtiketi.find(n); it != SatırEtiketi.end()) it->second.visible = show;
        if (auto it = AlanEtiketi.find(n); it != AlanEtiketi.end()) it->second.visible = show;
    }
    composed();
}

void Pages::SeviyeSürgüsü_Change(int value) {
    page().TopY = static_cast<std::int16_t>(kPageLevels.nearest(value));
    SayfaYaz(false, false);
}

void Pages::SıklıkSürgüsü_Change(int value) {
    page().LineSpacing = static_cast<std::uint8_t>(kPageSpacings.nearest(value));
    SayfaYaz(false, false);
}

// label.top keeps its fraction, so small moves add up. The stored Y is re-rounded on each move.
void Pages::dragTitle(int i, double d) {
    // Only a title the page shown prints is there to be dragged.
    if (i < 1 || i > titlesOnPage()) return;
    HandleLabel& label = BaşlıkEtiketi1[static_cast<std::size_t>(i - 1)];
    label.top += d;
    page().TitlePositions[static_cast<std::size_t>(i - 1)].Y = roundToInt16(label.top);
    SayfaYaz(false, false);
}

void Pages::dragLyric(int i, double dx, double dy) {
    if (i < 1 || i > 6) return;
    const auto k = static_cast<std::size_t>(i - 1);
    // Only a block of the page shown is there to be dragged.
    if (header().LyricBlocks[k].Page != currentPage()) return;
    HandleLabel& label = GüfteEtiketi[k];
    label.top += dy;
    label.left += dx;
    header().LyricBlockPositions[k] = {roundToInt16(label.left), roundToInt16(label.top)};
    SayfaYaz(false, false);
}

// Only line n's gap (index n - 1) changes, which shifts every line below it. The gap changes even
// when no handle exists.
void Pages::dragArea(int n, double d) {
    if (n < 1 || n > 255) return;
    if (auto it = AlanEtiketi.find(n); it != AlanEtiketi.end()) it->second.top += d;
    auto& gap = header().LineGapTable[static_cast<std::size_t>(n - 1)];
    gap = roundToInt16(gap + d);
    SayfaYaz(false, false);
}

// Adds d above and subtracts d below, so line n moves while the line after it stays put. The upper
// bound keeps index n within 254.
void Pages::dragLine(int n, double d) {
    if (n < 1 || n > 254) return;
    if (auto it = SatırEtiketi.find(n); it != SatırEtiketi.end()) it->second.top += d;
    auto& above = header().LineGapTable[static_cast<std::size_t>(n - 1)];
    auto& below = header().LineGapTable[static_cast<std::size_t>(n)];
    above = roundToInt16(above + d);
    below = roundToInt16(below - d);
    SayfaYaz(false, false);
}

// üstü and altı are only reset here. The first line of the page whose top t gives t - 1 < y < t +
// 35 wins: for t = 200, y must lie strictly between 199 and 235. A top of 0 means markala found no
// tag for that line.
int Pages::sayfa_MouseDown(double y) {
    üstü = 0, altı = 0, kendi = 0;
    const LineRange lines = linesOfPage(currentPage());
    for (int L = lines.first; L <= lines.last; ++L) {
        const int t = LineTopTable[static_cast<std::size_t>(L)];
        if (t != 0 && t - 1 < y && y < t + 35) {
            kendi = static_cast<std::int16_t>(L);
            break;
        }
    }
    return kendi;
}

}  // namespace zelmor
