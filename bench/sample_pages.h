#pragma once

// The page-side canvases at the program's sizes, composing pages from a sample
// renderer's score and zoom form: what the preview, store and first-open benches share.

#include "model/new_piece.h"
#include "page/pages.h"
#include "render/sample_line.h"

namespace zelmor {

struct SamplePages {
    Canvas sayfa{kPageWidth, kPageHeight, kPageBackground};
    Canvas önizleme{kPreviewWidth, 720};
    Canvas overview{66, 656};
    Canvas output{3 * kPageWidth, 3 * kPageHeight};
    Canvas imprint{10, 87};
    Pages pages;

    explicit SamplePages(SampleRendering& r)
        : pages{r.score, PageCanvases{sayfa, önizleme, overview, output, r.form.ZumPenceresi, imprint},
                [&r] { r.renderer.elemyaz4(0); }} {
        pages.prepareZoomLines = [&r](int first, int last) {
            return r.renderer.prepareZoomSyllables(first, last);
        };
    }
};

// Line n of the long song (40 to 60 elements) laid out on the edit canvas as storing it
// does, left in the score's current line.
inline void layOutSongLine(SampleRendering& r, int n) {
    satıratamaları(r.score.CurrentLine);
    buildSampleLine(r.score.CurrentLine, 40 + n % 21, n);
    r.renderer.settings.lineChooserValue = n;
    r.renderer.settings.maxSpacing = r.score.CurrentLine.MaxSpacing;
    r.renderer.elemyaz2(0);
}

}  // namespace zelmor
