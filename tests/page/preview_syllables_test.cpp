// A piece's syllables are made ready on other threads while its preview is drawn: the
// preview must be the one drawn without them, pixel for pixel.

#include <gtest/gtest.h>

#include <QImage>
#include <thread>

#include "bench/sample_pages.h"

namespace zelmor::testing {
namespace {

constexpr int kLines = 40;

// Lines of a song whose syllables differ from line to line, laid out as stored lines are.
struct SongPiece : SampleRendering, SamplePages {
    SongPiece() : SamplePages(static_cast<SampleRendering&>(*this)) {
        eseratamaları(score, "/nonexistent-program-folder");
        score.LineTable.assign(kLineCapacity + 1, LineRecord{});
        for (int n = 1; n <= kLines; ++n) {
            layOutSongLine(*this, n);
            score.line(n) = score.CurrentLine;
        }
    }
};

struct Drawn {
    QImage preview;
    std::size_t bytesBefore = 0, bytesPrepared = 0, bytesAfter = 0;  // what the thread keeps of texts
};

// Drawn on a thread of its own, holding no text before: the preview makes every syllable
// itself, or they are made ready while it draws (as the program does), or all of them
// before it draws.
enum class Way { Alone, WhileDrawing, Ahead };
Drawn drawPreview(Way way) {
    Drawn d;
    std::thread([&] {
        SongPiece piece;
        d.bytesBefore = keptTextBytes();
        if (way != Way::WhileDrawing) piece.host.prepareLines = false;
        if (way == Way::Ahead) piece.renderer.prepareZoomSyllables(1, kLines).reset();
        d.bytesPrepared = keptTextBytes();
        piece.pages.sayfa_hazırla();
        d.preview = piece.önizleme.image().copy();
        d.bytesAfter = keptTextBytes();
    }).join();
    return d;
}

TEST(PreviewSyllables, MadeReadyElsewhereTheyDrawTheSamePreviewAndAreKeptOnce) {
    const Drawn alone = drawPreview(Way::Alone);
    const Drawn whileDrawing = drawPreview(Way::WhileDrawing);
    const Drawn ahead = drawPreview(Way::Ahead);
    ASSERT_FALSE(alone.preview.isNull());
    EXPECT_TRUE(whileDrawing.preview == alone.preview);
    EXPECT_TRUE(ahead.preview == alone.preview);
    EXPECT_EQ(whileDrawing.bytesAfter, alone.bytesAfter);
    EXPECT_EQ(ahead.bytesAfter, alone.bytesAfter);
    // The syllables are most of what the preview's drawing keeps: made ahead, they
    // leave the drawing little to make.
    const std::size_t drawing = alone.bytesAfter - alone.bytesBefore;
    const std::size_t madeAhead = ahead.bytesPrepared - ahead.bytesBefore;
    EXPECT_GT(madeAhead, drawing * 3 / 4);
}

}  // namespace
}  // namespace zelmor::testing
