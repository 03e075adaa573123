#pragma once

// The page-side canvases at the program's sizes, composing pages from a sample
// renderer's score and zoom form: what the preview, store and first-open benches share.

#include "model/new_piece.h"
#include "page/pages.h"
#include "tests/support/quiet_page_host.h"
#include "tests/support/sample_line.h"

namespace zelmor {

// The window as the page code sees it: the sample renderer draws the zoom lines and
// makes their texts ready while the preview draws them, unless told not to.
struct RendererPageHost : QuietPageHost {
    SampleRendering& r;
    bool prepareLines = true;
    explicit RendererPageHost(SampleRendering& rendering) : r(rendering) {}
    void drawZoomLine(const LineRecord& line) override { r.renderer.elemyaz4(line); }
    std::unique_ptr<TextPreparation> prepareZoomLines(int first, int last) override {
        return prepareLines ? r.renderer.prepareZoomSyllables(first, last) : nullptr;
    }
};

struct SamplePages {
    Canvas sayfa{kPageWidth, kPageHeight, kPageBackground};
    Canvas önizleme{kPreviewWidth, 720};
    Canvas overview{66, 656};
    Canvas output{3 * kPageWidth, 3 * kPageHeight};
    Canvas imprint{10, 87};
    RendererPageHost host;
    Pages pages;

    explicit SamplePages(SampleRendering& r)
        : host(r),
          pages{r.score, PageCanvases{sayfa, önizleme, overview, output, r.form.ZumPenceresi, imprint},
                host} {}
};

// Line n of the long song (40 to 60 elements) laid out and drawn on the edit canvas as
// the edit view does before it stores a line, left in the score's current line.
inline void layOutSongLine(SampleRendering& r, int n) {
    satıratamaları(r.score.CurrentLine);
    buildSampleLine(r.score.CurrentLine, 40 + n % 21, n);
    drawEdited(r.renderer, r.score.CurrentLine);
}

}  // namespace zelmor
