// Span marks made and cleared around a selection, and the two span panels.

#include <cmath>

#include "edit/spans.h"
#include "tests/edit/edit_fixture.h"

namespace zelmor::testing {
namespace {

struct SpanMarks : EditFixture {
    void line12() {
        for (int i = 0; i < 12; ++i) add(note(10, 8), 40 + 50 * i);
    }
    void span(int first, int last, SpanKind k) {
        for (int i = first; i <= last; ++i) spanMarker(E(i), k) = i == first ? 1 : (i == last ? 3 : 2);
    }
    std::vector<int> markers(SpanKind k) {
        std::vector<int> out;
        for (int i = 1; i <= line().Count; ++i) out.push_back(spanMarker(E(i), k));
        return out;
    }
};

TEST_F(SpanMarks, ClearingASelectionCancelsOnlySpansCrossingItsEdges) {
    line12();
    span(3, 6, SpanKind::Slur1);
    span(8, 12, SpanKind::Volta);
    span(5, 7, SpanKind::Slur2);      // starts at the first selected element: stays
    span(1, 2, SpanKind::Saz);        // wholly outside: stays
    span(6, 8, SpanKind::Crescendo);  // wholly inside: stays
    E(8).CrescendoParam = 40;
    st.SelectionFirst = 5, st.SelectionLast = 9;
    GurupTemizle(line(), st);
    EXPECT_EQ(markers(SpanKind::Slur1), std::vector<int>(12, 0));
    EXPECT_EQ(markers(SpanKind::Volta), std::vector<int>(12, 0));
    EXPECT_EQ(markers(SpanKind::Slur2), (std::vector<int>{0, 0, 0, 0, 1, 2, 3, 0, 0, 0, 0, 0}));
    EXPECT_EQ(markers(SpanKind::Saz)[0], 1);
    EXPECT_EQ(markers(SpanKind::Crescendo)[5], 1);
    EXPECT_EQ(st.secim, 9);
}

TEST_F(SpanMarks, SlurLayerChoice) {
    line12();
    span(3, 4, SpanKind::Slur1);
    EXPECT_EQ(yaykararı(line(), 3, 4), 5);
    line().Elements[3].Slur[0].Marker = 0;
    E(4).Slur[0].Marker = 2;  // layer 1 busy on element 4 only
    EXPECT_EQ(yaykararı(line(), 3, 4), 2);
    span(2, 8, SpanKind::Slur2);
    span(2, 8, SpanKind::Slur3);
    span(2, 8, SpanKind::Slur4);
    EXPECT_EQ(yaykararı(line(), 3, 4), 0);
    // A longer slur is the same only when every element between is inside it.
    EXPECT_EQ(yaykararı(line(), 2, 8), 5);
    E(5).Slur[1].Marker = 0, E(5).Slur[2].Marker = 0, E(5).Slur[3].Marker = 0;
    EXPECT_EQ(yaykararı(line(), 2, 8), 0);
}

TEST_F(SpanMarks, CrescendoPanelTickWritesAndCrossLeavesUnmarked) {
    line12();
    st.mode = EditMode::Crescendo;
    st.SelectionFirst = 3, st.SelectionLast = 6;
    st.ReleaseY = 80.5;
    // The range was drawn right to left: a closing hairpin, but only the tick writes it.
    st.PendingCrescendoKind = 1;
    const LineRecord before = line();
    crescendoDrop(st, host);
    EXPECT_EQ(line(), before);

    st.PendingCrescendoKind = 1;
    crescendoAccept(line(), st, true, host);
    EXPECT_EQ(markers(SpanKind::Crescendo), (std::vector<int>{0, 0, 1, 2, 2, 3, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(E(6).CrescendoParam, 86);  // 86.5 to the even neighbour
    EXPECT_EQ(E(6).CrescendoKind, 1);
    EXPECT_EQ(st.mode, EditMode::Normal);
}

TEST_F(SpanMarks, RepeatBracketHooksAndFractions) {
    line12();
    st.SelectionFirst = 3, st.SelectionLast = 5;
    st.PressX = 130, st.PressY = 20, st.ReleaseX = 300, st.ReleaseY = 30;
    E(2).Width = 12;
    repeatBracketLabel(line(), st, 2, 1014, false, host);
    EXPECT_EQ(markers(SpanKind::Volta), (std::vector<int>{0, 0, 1, 2, 3, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(E(5).Volta.Label.raw(), "2");
    EXPECT_FLOAT_EQ(E(3).Volta.Geometry[1], 20);
    EXPECT_FLOAT_EQ(E(5).Volta.Geometry[3], 30);
    // X(3) 140, previous element ends at 90 + 12: gap 38, press 10 before the element.
    EXPECT_FLOAT_EQ(E(3).Volta.Geometry[0], 10.0f / 38);
    EXPECT_FLOAT_EQ(E(5).Volta.Geometry[2], (300 - 240 - 12) / 38.0f);

    // From the left edge to beyond the right one: no hooks; the last element measures
    // against the canvas.
    st.SelectionFirst = 10, st.SelectionLast = 12;
    st.PressX = 10, st.ReleaseX = 1010;
    repeatBracketLabel(line(), st, 0, 1014, false, host);
    EXPECT_FLOAT_EQ(E(10).Volta.Geometry[1], E(10).Volta.Geometry[3]);
    EXPECT_FLOAT_EQ(E(12).Volta.Geometry[1], E(12).Volta.Geometry[3]);
    EXPECT_FLOAT_EQ(E(12).Volta.Geometry[2], (1010 - 590 - 12) / std::nearbyint(1014.0 - 590 - 12));
}

// The edit canvas is 1003 wide inside a 2-pixel border: a bracket released on that border
// still ends on its line, with its end hook; only one released past it runs on to the next.
TEST_F(SpanMarks, RepeatBracketRunsOnOnlyWhenReleasedPastTheCanvasBorder) {
    line12();
    const struct {
        double releaseX;
        bool goesOn;
    } cases[] = {{1002, false}, {1004, false}, {1004.5, true}, {1010, true}};
    for (const auto& c : cases) {
        st.SelectionFirst = 10, st.SelectionLast = 12;
        st.PressX = 500, st.PressY = 20, st.ReleaseX = c.releaseX, st.ReleaseY = 30;
        repeatBracketLabel(line(), st, 1, 1003, false, host);
        EXPECT_FLOAT_EQ(E(12).Volta.Geometry[1], c.goesOn ? 30 : 20) << "released at " << c.releaseX;
    }
}

TEST_F(SpanMarks, RepeatBracketOverCrowdedGapsStoresZero) {
    add(note(10), 20);
    add(note(10), 20);
    st.SelectionFirst = 1, st.SelectionLast = 2;
    st.PressX = 5, st.ReleaseX = 500;
    repeatBracketLabel(line(), st, 1, 20, false, host);
    EXPECT_EQ(E(1).Volta.Geometry[0], 0.0f);  // X(1) - 30 is negative
    EXPECT_EQ(E(2).Volta.Geometry[2], 0.0f);  // the canvas ends before the element
    EXPECT_EQ(E(1).Volta.Marker, 1);
}

TEST_F(SpanMarks, OneElementBracketIsRefused) {
    line12();
    st.SelectionFirst = st.SelectionLast = 4;
    repeatBracketLabel(line(), st, 1, 1014, false, host);
    EXPECT_EQ(markers(SpanKind::Volta), std::vector<int>(12, 0));
}

}  // namespace
}  // namespace zelmor::testing
