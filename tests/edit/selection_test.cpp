// Right clicks, right drags and the range gestures over a line, without a window.

#include "edit/selection.h"

#include "tests/edit/edit_fixture.h"

namespace zelmor::testing {
namespace {

struct Selection : EditFixture {
    // Notes at X 40, 90, 140, ... (width 12).
    void notes(int n) {
        // Element k is added at X 40 + 50(k - 1), so with the 12 pixel width element 2 spans 90 to
        // 102 and element 5 spans 240 to 252.
        for (int i = 0; i < n; ++i) add(note(10, 8), 40 + 50 * i);
    }
    RightRelease right(double press, double release, int shift = 0) {
        st.PressX = press, st.ReleaseX = release;
        return rightRelease(score, st, host, shift, 1014);
    }
};

TEST_F(Selection, ClickOrDragByThreePixels) {
    notes(5);
    // 95 and 97 are 2 pixels apart and both lie in element 2, so the release counts as a click on
    // that element.
    RightRelease r = right(95, 97);
    EXPECT_EQ(r.kind, RightRelease::Click);
    EXPECT_EQ(st.secim, 2);
    EXPECT_EQ(st.SelectedElement, 2);
    EXPECT_EQ(E(2).Redraw, 1);
    // 95 to 245 runs from element 2 into element 5, and the box is padded 3 pixels on each side:
    // it starts at 90 - 3 = 87 and ends 3 pixels past element 5's head.
    r = right(95, 245);
    EXPECT_EQ(r.kind, RightRelease::Drag);
    EXPECT_EQ(st.SelectionFirst, 2);
    EXPECT_EQ(st.SelectionLast, 5);
    EXPECT_EQ(st.BeamRangeFirst, 2);
    EXPECT_EQ(r.boxLeft, 87);
    EXPECT_EQ(r.boxRight, 240 + 12 + 3);
}

TEST_F(Selection, LeftwardDragSelectsTheSameRunAndMissesAreRefused) {
    notes(5);
    // The reversed drag gives the same run, 2 to 5, as the rightward one.
    right(245, 95);
    EXPECT_EQ(st.SelectionFirst, 2);
    EXPECT_EQ(st.SelectionLast, 5);
    right(300, 400);  // beyond the last element
    EXPECT_EQ(host.warnings.back(), "tekrar deneyin.");
    right(95, 1020);  // beyond the canvas
    EXPECT_EQ(host.warnings.back(), "tekrar deneyin...");
    right(95, 1000);  // right of the last element: up to it
    EXPECT_EQ(st.SelectionLast, 5);
}

TEST_F(Selection, DragWithinOneElementIsNoRun) {
    notes(3);
    // Zero is set first so the check below shows that the refused drag wrote no bounds.
    st.SelectionFirst = st.SelectionLast = 0;
    const RightRelease r = right(91, 98);  // 7 pixels, both in element 2
    EXPECT_EQ(r.kind, RightRelease::Refused);
    EXPECT_EQ(st.SelectionFirst, 0);
}

TEST_F(Selection, CleanEdgesFollowGroupsAndTriplets) {
    notes(6);
    // Elements 2 to 4 carry beam markers 1, 2 and 3 and form one group.
    E(2).BeamMarker = 1, E(3).BeamMarker = 2, E(4).BeamMarker = 3;
    EXPECT_FALSE(right(145, 295).cleanEdges);  // starts on the group's second note
    EXPECT_TRUE(right(95, 195).cleanEdges);    // the whole group
    E(5).Triplet.Marker = 1;
    // Element 5, the last of the run 1 to 5, now carries a triplet marker, so the edges are
    // unclean even though the run holds the whole beam group.
    EXPECT_FALSE(right(45, 245).cleanEdges);
}

TEST_F(Selection, CrescendoRangeEitherWay) {
    notes(6);
    st.PressX = 96, st.ReleaseX = 246;
    // A rightward range leaves the pending kind at 0 and PressX at 96, which is element 2's head
    // middle, 90 + 12 / 2.
    ASSERT_TRUE(crescendoRange(line(), st, host));
    EXPECT_EQ(st.SelectionFirst, 2);
    EXPECT_EQ(st.SelectionLast, 5);
    EXPECT_EQ(st.PendingCrescendoKind, 0);
    EXPECT_EQ(st.PressX, 96);
    // Swapped ends give the same run with pending kind 1, and ReleaseX moves to element 5's head
    // edge, 240 + 12.
    st.PressX = 246, st.ReleaseX = 96;
    ASSERT_TRUE(crescendoRange(line(), st, host));
    EXPECT_EQ(st.SelectionFirst, 2);
    EXPECT_EQ(st.SelectionLast, 5);
    EXPECT_EQ(st.PendingCrescendoKind, 1);
    EXPECT_EQ(E(5).CrescendoKind, 0) << "the line waits for the panel's tick";
    EXPECT_EQ(st.ReleaseX, 240 + 12);
    // With crescendo marker 2 on the start element, the range fails with a warning about its
    // start.
    E(2).CrescendoMarker = 2;
    st.PressX = 96;
    EXPECT_FALSE(crescendoRange(line(), st, host));
    EXPECT_EQ(host.warnings.back(), "seçilen yerin başlangıcı kresendo için uygun degil");
}

// The box and a leftward crescendo end at the right edge of the last note's head, which
// is 12 pixels wide at normal size and 6 on a small note.
TEST_F(Selection, RangesEndAtTheLastHeadOfItsOwnSize) {
    struct Case {
        int size, head;
    };
    // Size 15 gives a 6 pixel head, so the box ends at 240 + 6 + 3 = 249 and the rightward preview
    // runs from 93 to 243.
    for (const Case c : {Case{30, 12}, Case{15, 6}}) {
        SCOPED_TRACE(c.size);
        // The line is reset so that each case lays out six new notes instead of adding to the
        // previous case's notes.
        line() = LineRecord{};
        notes(6);
        for (int i = 1; i <= 6; ++i) E(i).NoteSize = static_cast<std::uint8_t>(c.size);
        EXPECT_EQ(right(95, 245).boxRight, 240 + c.head + 3);
        st.PressX = 246, st.ReleaseX = 96;
        ASSERT_TRUE(crescendoRange(line(), st, host));
        EXPECT_EQ(st.ReleaseX, 240 + c.head);
        // To the right the hairpin's preview runs from head middle to head middle.
        for (int i = 1; i <= 6; ++i) E(i).CrescendoMarker = 0;
        // The markers are cleared first because a start element that holds one can make the range
        // fail.
        st.PressX = 96, st.ReleaseX = 246;
        ASSERT_TRUE(crescendoRange(line(), st, host));
        EXPECT_EQ(st.PressX, 90 + c.head / 2);
        EXPECT_EQ(st.ReleaseX, 240 + c.head / 2);
    }
}

TEST_F(Selection, SyllableLineWritesAtOnceOrLinksOneNote) {
    notes(7);
    st.PressX = 146, st.ReleaseX = 296;
    // 146 to 296 spans elements 3 to 6: the start gets marker 1 and is linked, element 4 gets 2,
    // and the end gets 3.
    syllableLineRange(line(), st, host, false);
    EXPECT_EQ(E(3).SyllableLineMarker, 1);
    EXPECT_EQ(E(4).SyllableLineMarker, 2);
    EXPECT_EQ(E(6).SyllableLineMarker, 3);
    EXPECT_EQ(E(3).SyllableLinked, 1);
    // A press and release inside element 1 links only that note and writes no line marker.
    st.PressX = 46, st.ReleaseX = 48;
    syllableLineRange(line(), st, host, false);
    EXPECT_EQ(E(1).SyllableLinked, 1);
    EXPECT_EQ(E(1).SyllableLineMarker, 0);
    st.PressX = 96, st.ReleaseX = 46;  // leftward
    syllableLineRange(line(), st, host, false);
    EXPECT_EQ(host.warnings.back(), "seçilen yerin bitişi güfteye uygun degil");
}

TEST_F(Selection, RepeatBracketRange) {
    notes(5);  // axes at 46, 96, 146, 196, 246
    st.PressX = 10, st.ReleaseX = 1010, st.PressY = 20, st.ReleaseY = 30;
    // An element is taken when its axis lies between the two X values, so 10 to 1010 takes all
    // five.
    ASSERT_TRUE(repeatBracketRange(line(), st, host));
    EXPECT_EQ(st.SelectionFirst, 1);
    EXPECT_EQ(st.SelectionLast, 5);
    st.PressX = 120, st.ReleaseX = 60;  // exchanged: 60..120 → starts at 2, ends at 2
    EXPECT_FALSE(repeatBracketRange(line(), st, host));
    EXPECT_EQ(host.warnings.back(), "tek eleman üzerine dolap konulamaz.");
    // Equal press and release in both X and Y make no drag, so the call fails without any warning.
    st.PressX = st.ReleaseX = 100, st.PressY = st.ReleaseY;
    host.warnings.clear();
    EXPECT_FALSE(repeatBracketRange(line(), st, host));
    EXPECT_TRUE(host.warnings.empty());
    // 60 to 200 holds the axes 96, 146 and 196, which are elements 2 to 4; axis 46 lies before 60.
    st.PressX = 60, st.ReleaseX = 200, st.PressY = 20;
    ASSERT_TRUE(repeatBracketRange(line(), st, host));
    EXPECT_EQ(st.SelectionFirst, 2);
    EXPECT_EQ(st.SelectionLast, 4);
}

}  // namespace
}  // namespace zelmor::testing
