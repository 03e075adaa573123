#pragma once

// The page the page view shows (704 × 1006, composed from the preview strips) against the
// output page that prints and exports it (2112 × 3018, every line drawn afresh), compared
// at page scale: the output is reduced by 3 × 3 blocks, a block being ink when any of its
// pixels is dark, and the page's ink is its grey and black pixels, never the blue line
// numbers, the red line tags or the paper that only the page view has. The two are the
// same page when each one's ink has ink of the other within a small radius: the strips
// are shrunk by averaging and the titles and lyric blocks printed at another size, so the
// same drawing lands a pixel apart here and there, while a line drawn with another font,
// another syllable placement or in another place moves whole words and staffs.

#include <QImage>
#include <QPoint>
#include <QRect>
#include <string>
#include <vector>

namespace zelmor {

class Pages;
struct Score;

struct PageInkDifference {
    // Ink of the page view with no ink of the output within the radius, and the other way.
    int pageOnly = 0, outputOnly = 0;
    // How much ink each has, to judge the counts by.
    int pageInk = 0, outputInk = 0;
    // The page pixels that hold every unmatched ink, and the first few of each kind, row by
    // row.
    QRect box;
    std::vector<QPoint> firstPageOnly, firstOutputOnly;

    int mismatched() const { return pageOnly + outputOnly; }
    // For a test's message: the counts, the box and the first positions.
    std::string describe() const;
};

// Ink of the page view: grey to black, the paper's tint allowed for; the blue numbers and
// the red tags are none.
bool isPageInk(QRgb c);
// A dark pixel of the output page.
bool isOutputInk(QRgb c);

// The page view's `page` against the output page `output`, at page scale. Ink inside the
// `ignored` areas (page pixels) counts on neither side; `radius` is in page pixels, the
// square around each pixel.
PageInkDifference comparePageWithOutput(const QImage& page, const QImage& output,
                                        const std::vector<QRect>& ignored = {}, int radius = 2);

// What the page shown and its output page show apart by their making, in page pixels:
// the imprint mark, which only the output prints; and of each line the rows where its
// strip overlaps the next line's in the preview. The page shows a line's first rows as
// the preview holds them, and a strip drawn again alone covers them with the last rows of
// its own (the page shows none of a strip's last rows in their own place); the output
// draws each line whole.
std::vector<QRect> areasShownApart(const Pages& pages, const Score& score);

// The most unmatched ink pixels two compositions of the same page may have between them.
// Measured on a page of eight sample lines with notes and two verses each, five titles and
// a lyric block (tests/session/page_and_output_test.cpp), of about 110 000 ink pixels a
// side: composed afresh, 0 unmatched, and 1 after fonts and titles were changed through
// the session (the tip of an italic letter that the halved band and the larger output font
// round to different pixels). Strips left from before the syllables' placement or font
// changed, or an output kept from before, left 4 000 to 15 000; a larger first title alone
// left 1 300, and a single syllable moved is already some twenty. 40 allows a few such
// tips on a fuller page and still lies far below a word out of place.
constexpr int kPageMismatchAllowed = 40;

}  // namespace zelmor
