// The preview strips, the page and the output page draw the rows of the piece with the
// real line renderer: whatever they draw, every row of the line table and the edited line
// stay as they were, byte for byte as the piece file holds them.

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "bench/sample_pages.h"
#include "model/packed_io.h"

namespace zelmor::testing {
namespace {

// The bytes of the edited line and of every row, as the piece file and the undo file
// write them.
std::vector<std::vector<std::uint8_t>> storedBytes(const Score& score) {
    std::vector<std::vector<std::uint8_t>> out{pack(score.CurrentLine)};
    for (int n = 1; n <= kLineCapacity; ++n) out.push_back(pack(score.line(n)));
    return out;
}

struct DrawnRows : ::testing::Test, SampleRendering, SamplePages {
    DrawnRows() : SamplePages(static_cast<SampleRendering&>(*this)) {
        eseratamaları(score, "/nonexistent-program-folder");
        score.LineTable.assign(kLineCapacity + 1, LineRecord{});
        score.CurrentPage = 1;
        for (int n = 1; n <= 7; ++n) {
            layOutSongLine(*this, n);
            score.line(n) = score.CurrentLine;
        }
        // What a drawing used to change in the line it drew: a change mark and a coloured
        // dot, verses with leading blanks and a dot gap no layout gives.
        LineRecord& row = score.line(4);
        row.Elements[2].Redraw = 1;
        row.Elements[3].Redraw = 5;
        row.Verses[1].assign("   ey");
        row.DotGap = 9;
        // The edited line is none of the rows: another line of the song, not laid out,
        // its cursor marked.
        satıratamaları(score.CurrentLine);
        buildSampleLine(score.CurrentLine, 12, 99);
        score.CurrentLine.Verses[0].assign("  Ah e ey le");
        score.CurrentLine.Elements[12].Redraw = 1;
    }
};

TEST_F(DrawnRows, NoDrawingOfThePageViewChangesARowOrTheEditedLine) {
    const auto before = storedBytes(score);
    const std::pair<const char*, std::function<void()>> drawings[] = {
        {"the preview", [&] { pages.sayfa_hazırla(); }},
        {"the strip of row 4", [&] { pages.satır_hazırla(4); }},
        {"the page", [&] { pages.SayfaYaz(true, true); }},
        {"the output page", [&] { pages.ComposeOutputPage(); }},
    };
    for (const auto& [name, draw] : drawings) {
        SCOPED_TRACE(name);
        draw();
        EXPECT_TRUE(storedBytes(score) == before);
    }
}

}  // namespace
}  // namespace zelmor::testing
