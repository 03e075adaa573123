#pragma once

// A piece with the page code over canvases of the program's sizes. Lines are drawn on
// the zoom canvas by a stand-in renderer that draws one black row across the canvas at
// zoom y 150 (preview row 50) for a line with elements, and nothing for an empty line,
// so strip contents are easy to find; the real renderer is used where the look counts.
// The fixture is the window the page code sees: it keeps what the page asks to show and
// sound.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "model/new_piece.h"
#include "page/pages.h"
#include "tests/support/quiet_page_host.h"

namespace zelmor::testing {

constexpr int kZoomW = 2006, kZoomH = 384;
constexpr int kMarkRow = 50;  // the stand-in line's row in a strip

struct PageFixture : ::testing::Test, QuietPageHost {
    Score score;
    Canvas sayfa{kPageWidth, kPageHeight, kPageBackground};
    Canvas önizleme{kPreviewWidth, 720};
    Canvas Picture6{66, 656};
    Canvas baskı{3 * kPageWidth, 3 * kPageHeight};
    Canvas zoom{kZoomW, kZoomH};
    Canvas imprint{10, 87};
    std::vector<int> drawn;  // the lines the stand-in renderer drew, in order
    Pages pages{score, PageCanvases{sayfa, önizleme, Picture6, baskı, zoom, imprint}, *this};
    // The page sliders as the page set them; a test may let the sliders store values of
    // their own.
    std::vector<std::pair<int, int>> slidersShown;
    std::function<void(int top, int spacing)> slidersStore;
    bool soundsOn = false;           // the warning sounds check box
    std::vector<std::string> beeps;  // "f1 f2 frames"
    std::vector<PrintedText> pagePrints, bandPrints, outputPrints;

    PageFixture() {
        eseratamaları(score, "/nonexistent-program-folder");
        score.LineTable.assign(kLineCapacity + 1, LineRecord{});
        score.CurrentPage = 1;
        for (int y = 0; y < 87; ++y) imprint.setPixel(5, y, Qt::black);
        sayfa.printLog = &pagePrints;
        pages.BaşlıkÖnPenceresi.printLog = &bandPrints;
        baskı.printLog = &outputPrints;
    }

    void drawZoomLine(const LineRecord& line) override {
        drawn.push_back(line.Count);
        zoom.clear();
        if (line.Count != 0) zoom.filledBox(0, 150, kZoomW - 1, 152, Qt::black);
    }
    void setPageSliders(int top, int spacing) override {
        slidersShown.push_back({top, spacing});
        if (slidersStore) slidersStore(top, spacing);
    }
    bool warningSounds() const override { return soundsOn; }
    void playTwoToneBeep(double a, double b, int n) override {
        beeps.push_back(std::to_string(int(a)) + " " + std::to_string(int(b)) + " " + std::to_string(n));
    }

    // Lines 1..n get one element each.
    void fill(int n) {
        for (int L = 1; L <= n; ++L) score.line(L).Count = 1;
    }
    PageRecord& pageRecord(int p) { return score.Header.Pages[static_cast<std::size_t>(p - 1)]; }
    // Numbers printed on the page, in print order.
    std::vector<int> numbersPrinted() const {
        std::vector<int> out;
        for (const auto& t : pagePrints) out.push_back(t.text.toInt());
        return out;
    }
};

inline bool isDark(QRgb c) { return qGray(c) < 100; }

}  // namespace zelmor::testing
