/*
 * Drives the edit view's handles through HandleState and a HandleEnvironment bound to the
 * fixture's drawn line. placeHandles fills the handle boxes for one mode; handleMouseDown,
 * handleMouseMove and handleMouseUp then drag one box and write the matching element fields, and
 * nudgeHandle applies arrow keys to the pressed box. Box indices are ten times the element number
 * plus the mode's digit (0 for elements, 1 to 5 for the mark modes), or plus the slur layer for
 * curve boxes. The recording host collects the redraw codes the handles request, and Mn_Edit_Click
 * removes everything.
 */
#include "edit/handles.h"

#include <gtest/gtest.h>

#include <functional>

#include "../draw/draw_fixture.h"
#include "draw/slurs.h"
#include "edit/line_editor.h"
#include "tests/support/recording_edit_host.h"

namespace zelmor::test {
namespace {

// The edit view as the handles see it; a test may have the redraw move what it draws.
struct HandleHost : RecordingEditHost {
    // Runs after each recorded redraw, so a test can write what a drawing would, such as a curve's
    // handle point.
    std::function<void()> drawing;
    void redrawLeavingOut(CurveSelection seçilen) override {
        RecordingEditHost::redrawLeavingOut(seçilen);
        if (drawing) drawing();
    }
};

struct Handles : DrawFixture {
    HandleState s;
    HandleHost host;
    // The edited line is the line the fixture's primitives draw.
    HandleEnvironment env{ctx, host, DrawFixture::line};
    // Alias to the host's list of redraw codes, in request order.
    std::vector<int>& redraws = host.handleRedraws;
    LineRecord& line() { return DrawFixture::line; }

    void SetUp() override { editScale(); }
    // Fills slot i as an eighth with the given kind, X and stem byte, and raises Count to i if it
    // is lower, so the highest slot written sets the line length.
    ElementRecord& note(int i, int kind, int x, char stem = 'd') {
        ElementRecord& e = element(i);
        e.Kind = static_cast<std::uint8_t>(kind);
        e.X = static_cast<std::int16_t>(x);
        e.Stem.bytes[0] = static_cast<std::uint8_t>(stem);
        e.NoteValue = 8;
        line().Count = static_cast<std::uint8_t>(std::max<int>(line().Count, i));
        return e;
    }
    // Looks up an element-mode box. A missing box fails the test but returns a static empty box,
    // so later field reads do not crash.
    HandleBox& orta(int index) {
        HandleBox* b = s.box(HandleArray::OrtaEtiketi, index);
        EXPECT_NE(b, nullptr) << index;
        static HandleBox none;
        return b ? *b : none;
    }
    // A drag of handle `index` by (dx, dy) pixels in one move event.
    void drag(HandleArray a, int index, float dx, float dy) {
        // Every drag presses at (4, 4). Each move's offset from that press point is applied again,
        // so repeated moves to one point keep stepping.
        handleMouseDown(s, env, a, index, 4, 4);
        handleMouseMove(s, env, a, index, 4 + dx, 4 + dy);
    }
};

TEST_F(Handles, ElementModePlacesNotesOthersAndHidesEmptyElements) {
    note(1, 12, 100).XShift = 4;
    note(2, 43, 150);  // a bar line
    note(3, 36, 200).Width = 40;
    placeHandles(s, HandleMode::Elemanlar, line(), 60);
    EXPECT_TRUE(s.HandleModeActive);
    // A note box sits at X + XShift + 3, here 100 + 4 + 3 = 107. Kind 12 puts its top at 67 on a
    // line placed at 60.
    EXPECT_EQ(orta(10).left, 107);
    EXPECT_EQ(orta(10).top, 67);
    EXPECT_TRUE(orta(10).transparent);
    EXPECT_FALSE(orta(10).border);
    // The bar line (kind 43) gets a bordered box at its X.
    EXPECT_EQ(orta(20).left, 150);
    EXPECT_EQ(orta(20).top, 77);
    EXPECT_TRUE(orta(20).border);
    // The kind 36 element still owns a box, counted in the three, but it is not shown.
    EXPECT_FALSE(orta(30).visible);
    EXPECT_EQ(s.OrtaEtiketi.size(), 3u);
}

TEST_F(Handles, EachMarkModePlacesItsHandlesWhereTheMarkIs) {
    ElementRecord& a = note(1, 12, 100, 'p');
    a.BeamMarker = SpanFirst, a.StemAdjust = 30, a.AccidentalKoma = -4, a.AccidentalShift = 2;
    a.Dot = 1, a.DotX = 1, a.DotY = 2, a.SyllableLinked = 1, a.SyllableShift = -3, a.OrnamentCode = 40;
    a.OrnamentX = 5, a.OrnamentStep = 7;
    ElementRecord& b = note(2, 15, 200, 'd');
    b.BeamMarker = SpanLast, b.StemAdjust = 30, b.Dot = 1;
    ElementRecord& c = note(3, 43, 300);
    c.OrnamentCode = 500, c.OrnamentStep = 10;
    line().SyllableOffset = 60;
    struct Case {
        HandleMode mode;
        int index;
        double left, top;
    } cases[] = {
        {HandleMode::AyakBoyu, 11, 97, 67 + 30}, {HandleMode::AyakBoyu, 21, 209, 82 - 30},
        {HandleMode::Arıza, 12, 91, 67},         {HandleMode::Uzatma, 13, 115, 67 + 2 + 5},
        {HandleMode::Uzatma, 23, 214, 82},       {HandleMode::Heceler, 14, 97, 126},
        {HandleMode::Takılar, 15, 105, 70 - 7},  {HandleMode::Takılar, 35, 300, 60 - 10},
    };
    for (const Case& k : cases) {
        HandleState fresh;
        placeHandles(fresh, k.mode, line(), 60);
        const HandleBox* h = fresh.box(HandleArray::OrtaEtiketi, k.index);
        ASSERT_NE(h, nullptr) << k.index;
        EXPECT_EQ(h->left, k.left) << k.index;
        EXPECT_EQ(h->top, k.top) << k.index;
    }
    // Only the two elements with a dot get a box in the dot mode.
    HandleState onlyDots;
    placeHandles(onlyDots, HandleMode::Uzatma, line(), 60);
    EXPECT_EQ(onlyDots.OrtaEtiketi.size(), 2u);
}

TEST_F(Handles, DraggingANoteDownLowersItOneStepPerFivePixelsWithinTheStaffRange) {
    note(1, 12, 100);
    placeHandles(s, HandleMode::Elemanlar, line(), 60);
    handleMouseDown(s, env, HandleArray::OrtaEtiketi, 10, 4, 4);
    EXPECT_EQ(s.HandleElement, 1);
    EXPECT_TRUE(s.MarkHandleDragging);
    std::vector<int> kinds;
    for (int step = 0; step < 3; ++step) {
        // Each move 5 pixels below the press point is one kind step, and the handle moves 5 pixels
        // per step.
        handleMouseMove(s, env, HandleArray::OrtaEtiketi, 10, 4, 9);
        kinds.push_back(line().Elements[1].Kind);
    }
    // The position follows one event behind the handle.
    EXPECT_EQ(kinds, (std::vector<int>{12, 13, 14}));
    EXPECT_EQ(orta(10).top, 67 + 15);
    for (int step = 0; step < 40; ++step) handleMouseMove(s, env, HandleArray::OrtaEtiketi, 10, 4, 9);
    // Kinds stay within 1 to 29 however far the pointer goes, and the last redraw code is 0.
    EXPECT_EQ(line().Elements[1].Kind, 29);
    for (int step = 0; step < 80; ++step) handleMouseMove(s, env, HandleArray::OrtaEtiketi, 10, 4, -1);
    EXPECT_EQ(line().Elements[1].Kind, 1);
    EXPECT_EQ(redraws.back(), 0);
    handleMouseUp(s, env, HandleArray::OrtaEtiketi);
    EXPECT_FALSE(s.MarkHandleDragging);
}

TEST_F(Handles, AnElementHandleKeepsNinePixelsFromItsNeighboursAndTheCanvasEdge) {
    note(1, 12, 50);
    note(2, 12, 100);
    note(3, 12, editCanvas.scaleWidth() - 20);
    placeHandles(s, HandleMode::Elemanlar, line(), 60);
    // Handle 20 starts at 103; element 1's box is at 53.
    drag(HandleArray::OrtaEtiketi, 20, -40, 0);  // 103 → 63, 10 right of 53: accepted
    EXPECT_EQ(orta(20).left, 63);
    EXPECT_EQ(line().Elements[2].XShift, -40);
    drag(HandleArray::OrtaEtiketi, 20, -1, 0);  // 62 is only 9 right of 53: refused
    EXPECT_EQ(orta(20).left, 63);
    EXPECT_EQ(line().Elements[2].XShift, -40);
    // Element 3 was placed at width − 20, so its box is 3 further right.
    const double lastLeft = orta(30).left;  // canvas width − 17
    drag(HandleArray::OrtaEtiketi, 30, 7, 0);
    EXPECT_EQ(orta(30).left, lastLeft + 7);
    // At width − 10 the box is 9 pixels from the edge, so the extra pixel is refused.
    drag(HandleArray::OrtaEtiketi, 30, 1, 0);
    EXPECT_EQ(orta(30).left, lastLeft + 7);
    // Element 1 is held off the hidden template at 20.
    drag(HandleArray::OrtaEtiketi, 10, -24, 0);  // 29 is only 9 right of 20: refused
    EXPECT_EQ(orta(10).left, 53);
    drag(HandleArray::OrtaEtiketi, 10, -23, 0);
    drag(HandleArray::OrtaEtiketi, 10, -1, 0);
    // The -1 step from 30 would leave 29, 9 pixels from the template's 20, so it is refused.
    EXPECT_EQ(orta(10).left, 30);
}

TEST_F(Handles, MarkDragsChangeExactlyTheirFields) {
    ElementRecord& e = note(1, 12, 100, 'p');
    e.BeamMarker = SpanFirst, e.StemAdjust = 30, e.AccidentalKoma = 3, e.Dot = 1, e.SyllableLinked = 1;
    e.OrnamentCode = 40;
    const ElementRecord before = e;
    placeHandles(s, HandleMode::AyakBoyu, line(), 60);
    // Each mode's drag below changes only its own fields; every other field must match the saved
    // copy.
    drag(HandleArray::OrtaEtiketi, 11, 3, 6);
    placeHandles(s, HandleMode::Arıza, line(), 60);
    drag(HandleArray::OrtaEtiketi, 12, -2, 9);
    placeHandles(s, HandleMode::Uzatma, line(), 60);
    drag(HandleArray::OrtaEtiketi, 13, 2, -3);
    placeHandles(s, HandleMode::Heceler, line(), 60);
    drag(HandleArray::OrtaEtiketi, 14, 5, 5);
    placeHandles(s, HandleMode::Takılar, line(), 60);
    drag(HandleArray::OrtaEtiketi, 15, -4, -6);
    ElementRecord expected = before;
    expected.StemAdjust = 36;  // stem down: grows with dy
    // Only dx counts for accidentals and syllables. For ornaments dx goes to OrnamentX and an
    // upward dy raises OrnamentStep, so -6 gives 6.
    expected.AccidentalShift = -2;
    expected.DotX = 2, expected.DotY = -3;
    expected.SyllableShift = 5;
    expected.OrnamentX = -4, expected.OrnamentStep = 6;
    EXPECT_EQ(line().Elements[1], expected);

    // After the first drag StemAdjust is 36; with stem d a 6-pixel drag down shortens it back to
    // 30.
    e.Stem.bytes[0] = 'd';
    placeHandles(s, HandleMode::AyakBoyu, line(), 60);
    drag(HandleArray::OrtaEtiketi, 11, 0, 6);
    EXPECT_EQ(e.StemAdjust, 30);
}

TEST_F(Handles, OrnamentsOfFixedCodesDoNotMove) {
    // Ornaments with these codes keep their place under both dragging and arrows, yet the arrow
    // key is still reported as handled.
    for (int code : {800, 899, 1000, 1200, 2000, 2200}) {
        ElementRecord& e = note(1, 12, 100);
        e.OrnamentCode = static_cast<std::int16_t>(code), e.OrnamentX = 0, e.OrnamentStep = 0;
        HandleState fresh;
        // A fresh state per code keeps a previous press from carrying over.
        s = fresh;
        placeHandles(s, HandleMode::Takılar, line(), 60);
        drag(HandleArray::OrtaEtiketi, 15, 5, 5);
        EXPECT_EQ(e.OrnamentX, 0) << code;
        EXPECT_EQ(e.OrnamentStep, 0) << code;
        EXPECT_TRUE(nudgeHandle(s, env, 39));
        EXPECT_EQ(e.OrnamentX, 0) << code;
    }
}

TEST_F(Handles, GapHandlesKeepTheWidthInsideItsRangeAndAPressLeavesOnlyThePressedOne) {
    note(1, 36, 100).Width = 20;
    note(2, 36, 200).Width = 180;
    note(3, 36, 300).Width = 40;
    placeHandles(s, HandleMode::BosEleman, line(), 60);
    EXPECT_EQ(s.BoslukEtiketi.size(), 3u);
    // Gap boxes form their own array, indexed like element boxes.
    EXPECT_EQ(s.BoslukEtiketi.at(10).left, 106);
    EXPECT_EQ(s.BoslukEtiketi.at(10).top, 14);
    handleMouseDown(s, env, HandleArray::BoslukEtiketi, 20, 4, 4);
    // Pressing a gap box removes every other gap box.
    EXPECT_EQ(s.BoslukEtiketi.size(), 1u);
    // Width grows by dy from the press point: 180 + 3 = 183. The next move, 1 below the press,
    // would make 184, past the widest allowed.
    handleMouseMove(s, env, HandleArray::BoslukEtiketi, 20, 4, 7);  // 183: accepted
    EXPECT_EQ(line().Elements[2].Width, 183);
    handleMouseMove(s, env, HandleArray::BoslukEtiketi, 20, 4, 5);  // 184: refused
    EXPECT_EQ(line().Elements[2].Width, 183);
    handleMouseUp(s, env, HandleArray::BoslukEtiketi);
    placeHandles(s, HandleMode::BosEleman, line(), 60);
    handleMouseDown(s, env, HandleArray::BoslukEtiketi, 10, 4, 4);
    // 20 − 11 = 9 is accepted, and 9 − 1 = 8 is refused, so widths stay within 9 to 183.
    handleMouseMove(s, env, HandleArray::BoslukEtiketi, 10, 4, -7);  // 9: accepted
    EXPECT_EQ(line().Elements[1].Width, 9);
    handleMouseMove(s, env, HandleArray::BoslukEtiketi, 10, 4, 3);  // 8: refused
    EXPECT_EQ(line().Elements[1].Width, 9);
}

struct CurveHandles : Handles {
    // A slur of layer 2 from element 1 to element 3, the end 52 pixels after the start:
    // one step of curvature is 1 / 20.
    void slur(char stem, float curvature) {
        // Slur[1] is layer 2, so its boxes are indexed 12 and 32.
        note(1, 12, 100).Slur[1].Marker = SpanFirst;
        note(2, 12, 130).Slur[1].Marker = SpanInside;
        ElementRecord& last = note(3, 12, 152, stem);
        last.Slur[1].Marker = SpanLast;
        last.Slur[1].Curvature = curvature;
        line().Elements[1].Stem.bytes[0] = static_cast<std::uint8_t>(stem);
        // The stored handle points are what the box positions read: box 32's top 36 is the end's
        // point 40 minus 4.
        line().Elements[1].Slur[1].Handle = 120;
        last.Slur[1].Handle = 40;
    }
    float c() { return line().Elements[3].Slur[1].Curvature; }
};

TEST_F(CurveHandles, PressLeavesTheSlurOutAndFindsItsStart) {
    slur('p', 0.5f);
    placeHandles(s, HandleMode::YayBombe, line(), 60);
    ASSERT_NE(s.box(HandleArray::YayEtiketi, 32), nullptr);
    EXPECT_EQ(s.YayEtiketi.at(32).left, 116);
    EXPECT_EQ(s.YayEtiketi.at(32).top, 36);
    handleMouseDown(s, env, HandleArray::YayEtiketi, 32, 4, 4);
    EXPECT_EQ(s.HandleElement, 3);
    EXPECT_EQ(s.HandleStartElement, 1);
    // Pressing a curve records its end and start elements, asks for a redraw leaving that slur out
    // (code 203), and saves the line's image.
    EXPECT_EQ(redraws, (std::vector<int>{203}));
    EXPECT_FALSE(s.SavedLineImage.isNull());
}

TEST_F(CurveHandles, DragStepsStayInsideTheOpenRangeAndFollowTheStem) {
    slur('p', 0.9f);
    placeHandles(s, HandleMode::YayBombe, line(), 60);
    handleMouseDown(s, env, HandleArray::YayEtiketi, 32, 4, 4);
    // The curvature step comes from the slur's span; 52 pixels give 0.05, as the comment on the
    // slur helper says.
    const float step = artışmiktarı(ctx, line(), 1, 3);
    ASSERT_FLOAT_EQ(step, 0.05f);
    // Stem down: the pointer above the press point raises the curvature.
    handleMouseMove(s, env, HandleArray::YayEtiketi, 32, 4, 1);
    EXPECT_FLOAT_EQ(c(), 0.95f);
    EXPECT_EQ(s.YayEtiketi.at(32).top, 35);
    handleMouseMove(s, env, HandleArray::YayEtiketi, 32, 4, 1);  // 1.0 is refused
    EXPECT_FLOAT_EQ(c(), 0.95f);
    EXPECT_EQ(s.YayEtiketi.at(32).top, 35);
    handleMouseMove(s, env, HandleArray::YayEtiketi, 32, 4, 4);  // dy 0: nothing
    EXPECT_FLOAT_EQ(c(), 0.95f);
    handleMouseMove(s, env, HandleArray::YayEtiketi, 32, 4, 9);
    EXPECT_FLOAT_EQ(c(), 0.90f);
    handleMouseUp(s, env, HandleArray::YayEtiketi);
    EXPECT_EQ(redraws.back(), 0);

    // With stems d the direction flips: an upward move lowers the curvature, and 0.1 − 0.05 = 0.05
    // is refused.
    line().Elements[1].Stem.bytes[0] = 'd';
    line().Elements[3].Stem.bytes[0] = 'd';
    line().Elements[3].Slur[1].Curvature = 0.1f;
    handleMouseDown(s, env, HandleArray::YayEtiketi, 32, 4, 4);
    handleMouseMove(s, env, HandleArray::YayEtiketi, 32, 4, 1);  // other stems: lower, 0.05 refused
    EXPECT_FLOAT_EQ(c(), 0.1f);
    handleMouseMove(s, env, HandleArray::YayEtiketi, 32, 4, 8);
    EXPECT_FLOAT_EQ(c(), 0.15f);
}

// A slur end whose start is gone bends alone: the start of a curve dragged before (here on
// a longer line) is not taken for it, so nothing is drawn into the blank slots after the
// line's last element.
TEST_F(CurveHandles, AnEndWithoutItsStartBendsAlone) {
    slur('p', 0.5f);
    ElementRecord& end = note(4, 12, 200, 'p');
    end.Slur[0].Marker = SpanLast;
    end.Slur[0].Curvature = 0.5f;
    // A start left over from an earlier drag on a longer line.
    s.HandleStartElement = 45;
    placeHandles(s, HandleMode::YayBombe, line(), 60);
    ASSERT_NE(s.box(HandleArray::YayEtiketi, 41), nullptr);
    // Box 41 is element 4's Slur[0] end; pressing it makes element 4 its own start, replacing 45.
    handleMouseDown(s, env, HandleArray::YayEtiketi, 41, 4, 4);
    EXPECT_EQ(s.HandleStartElement, 4);
    handleMouseMove(s, env, HandleArray::YayEtiketi, 41, 4, 9);
    handleMouseUp(s, env, HandleArray::YayEtiketi);
    // Every slot after the line's end must still equal the empty slot 0.
    for (int i = 5; i < kElementSlots; ++i)
        EXPECT_EQ(line().Elements[static_cast<std::size_t>(i)], line().Elements[0]) << "slot " << i;
}

// A drag that changes the line is an edit like a key press (the line editor takes its
// step and lights the mark). A press and release, or moves that the limits refuse,
// change nothing of what the line stores. The handle points a curve's drawing writes are
// the drawing's: the full drawing at the release writes them for the whole line again.
TEST_F(CurveHandles, OnlyADragThatMovesSomethingChangesTheLine) {
    // Drops the handle points drawing writes, so only what the edits store is compared.
    auto withoutCurveHandles = [](LineRecord l) {
        for (ElementRecord& e : l.Elements) {
            for (SlurLayer& layer : e.Slur) layer.Handle = 0;
            e.Triplet.Handle = e.SlurContinuation.Handle = 0;
        }
        return l;
    };
    slur('p', 0.95f);
    // Fixtures for the refused cases: a gap already at width 183 and an ornament with fixed code
    // 800.
    note(4, 36, 300).Width = 183;
    note(5, 12, 400).OrnamentCode = 800;
    struct Case {
        const char* name;
        HandleMode mode;
        HandleArray array;
        int index;
        float dx, dy;
        bool changes;
    };
    const HandleArray orta = HandleArray::OrtaEtiketi;
    const Case cases[] = {
        {"press and release", HandleMode::Elemanlar, orta, 20, 0, 0, false},
        {"a note held off its neighbour", HandleMode::Elemanlar, orta, 20, -25, 0, false},
        {"an ornament that does not move", HandleMode::Takılar, orta, 55, 5, 5, false},
        {"a gap past its widest", HandleMode::BosEleman, HandleArray::BoslukEtiketi, 40, 0, 3, false},
        {"a curve past its limit", HandleMode::YayBombe, HandleArray::YayEtiketi, 32, 0, -3, false},
        {"a note moved right", HandleMode::Elemanlar, orta, 20, 10, 0, true},
        {"a gap narrowed", HandleMode::BosEleman, HandleArray::BoslukEtiketi, 40, 0, -3, true},
        {"a curve lowered", HandleMode::YayBombe, HandleArray::YayEtiketi, 32, 0, 3, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // The same state s is reused; placeHandles is called again for each case before measuring.
        placeHandles(s, k.mode, line(), 60);
        const LineRecord before = withoutCurveHandles(line());
        drag(k.array, k.index, k.dx, k.dy);
        handleMouseUp(s, env, k.array);
        EXPECT_EQ(!sameStoredContent(before, withoutCurveHandles(line())), k.changes);
    }
}

TEST_F(Handles, RemovingHandlesClearsEverythingOnceAndOnlyWhileLoaded) {
    note(1, 12, 100);
    placeHandles(s, HandleMode::Elemanlar, line(), 60);
    handleMouseDown(s, env, HandleArray::OrtaEtiketi, 10, 4, 4);
    // Removes the handles even in the middle of a press, resetting mode, drag and index.
    Mn_Edit_Click(s);
    EXPECT_FALSE(s.HandleModeActive);
    EXPECT_FALSE(s.MarkHandleDragging);
    EXPECT_EQ(s.HandleIndex, 0);
    EXPECT_TRUE(s.OrtaEtiketi.empty());
    // A second removal with nothing placed must not reset unrelated fields such as HandleKind.
    s.HandleKind = 3;
    Mn_Edit_Click(s);  // nothing loaded: nothing touched
    EXPECT_EQ(s.HandleKind, 3);
}

// --- Arrow keys -----------------------------------------------------------------------------

constexpr int kLeft = 37, kUp = 38, kRight = 39, kDown = 40;

TEST_F(Handles, ArrowsMoveANoteAndItsHandleByOneStaffStepInsideTheStaffRange) {
    note(1, 12, 100);
    note(2, 1, 200);
    placeHandles(s, HandleMode::Elemanlar, line(), 60);
    // With no box pressed yet the key is consumed without changing anything.
    EXPECT_TRUE(nudgeHandle(s, env, kUp));  // none pressed yet: handled, nothing done
    EXPECT_EQ(line().Elements[1].Kind, 12);
    handleMouseDown(s, env, HandleArray::OrtaEtiketi, 10, 4, 4);
    handleMouseUp(s, env, HandleArray::OrtaEtiketi);
    EXPECT_TRUE(nudgeHandle(s, env, kUp));
    // Up raises the note one kind and its box 5 pixels, 67 to 62.
    EXPECT_EQ(line().Elements[1].Kind, 11);
    EXPECT_EQ(orta(10).top, 62);
    handleMouseDown(s, env, HandleArray::OrtaEtiketi, 20, 4, 4);
    redraws.clear();
    // Kind 1 is the top of the range: the press changes nothing and asks for no redraw.
    EXPECT_TRUE(nudgeHandle(s, env, kUp));
    EXPECT_EQ(line().Elements[2].Kind, 1);
    EXPECT_TRUE(redraws.empty());
    EXPECT_TRUE(nudgeHandle(s, env, kDown));
    EXPECT_EQ(line().Elements[2].Kind, 2);
    EXPECT_TRUE(nudgeHandle(s, env, 65));  // any other key: handled without effect
    EXPECT_EQ(line().Elements[2].Kind, 2);
}

TEST_F(Handles, ArrowsKeepAnElementHandleOffItsNeighboursAndTheEdge) {
    note(1, 12, 50);
    // Element 3's box starts at width − 18.
    note(2, 12, 60);  // handle 63, previous 53: 10 apart
    note(3, 12, editCanvas.scaleWidth() - 21);
    placeHandles(s, HandleMode::Elemanlar, line(), 60);
    handleMouseDown(s, env, HandleArray::OrtaEtiketi, 20, 4, 4);
    // One pixel left would leave 9 pixels to the neighbour, so it is refused.
    nudgeHandle(s, env, kLeft);
    EXPECT_EQ(orta(20).left, 63);
    EXPECT_EQ(line().Elements[2].XShift, 0);
    nudgeHandle(s, env, kRight);
    EXPECT_EQ(line().Elements[2].XShift, 1);
    nudgeHandle(s, env, kLeft);
    EXPECT_EQ(line().Elements[2].XShift, 0);
    handleMouseDown(s, env, HandleArray::OrtaEtiketi, 30, 4, 4);
    // Only 8 of the 12 presses move it, stopping at width − 10, 10 pixels from the edge.
    for (int i = 0; i < 12; ++i) nudgeHandle(s, env, kRight);
    EXPECT_EQ(orta(30).left, editCanvas.scaleWidth() - 10);
    EXPECT_EQ(line().Elements[3].XShift, 8);
}

TEST_F(Handles, ArrowsOnMarkHandlesChangeOnePixel) {
    ElementRecord& e = note(1, 12, 100, 'd');
    e.BeamMarker = SpanFirst, e.StemAdjust = 21, e.Dot = 1, e.AccidentalKoma = 2, e.SyllableLinked = 1;
    // 2012 is not among the fixed codes, so this ornament moves.
    e.OrnamentCode = 2012;
    struct Case {
        HandleMode mode;
        int index;
        std::vector<int> keys;
        std::int16_t ElementRecord::*field;
        int expected;
    } cases[] = {
        {HandleMode::AyakBoyu, 11, {kUp}, &ElementRecord::StemAdjust, 22},
        {HandleMode::AyakBoyu, 11, {kDown, kDown}, &ElementRecord::StemAdjust, 21 - 1},  // stops at 20
        {HandleMode::Arıza, 12, {kLeft, kLeft, kUp}, &ElementRecord::AccidentalShift, -2},
        {HandleMode::Uzatma, 13, {kDown, kDown, kLeft}, &ElementRecord::DotY, 2},
        {HandleMode::Uzatma, 13, {kRight}, &ElementRecord::DotX, 1},
        {HandleMode::Heceler, 14, {kRight, kRight, kDown}, &ElementRecord::SyllableShift, 2},
        {HandleMode::Takılar, 15, {kUp, kUp, kUp}, &ElementRecord::OrnamentStep, 3},
        {HandleMode::Takılar, 15, {kLeft}, &ElementRecord::OrnamentX, -1},
    };
    for (const Case& k : cases) {
        // Each case starts from the same element values and a new handle state; the element is
        // restored at the end.
        const ElementRecord saved = line().Elements[1];
        HandleState fresh;
        s = fresh;
        placeHandles(s, k.mode, line(), 60);
        handleMouseDown(s, env, HandleArray::OrtaEtiketi, k.index, 4, 4);
        const double top = orta(k.index).top, left = orta(k.index).left;
        for (int key : k.keys) EXPECT_TRUE(nudgeHandle(s, env, key));
        EXPECT_EQ(line().Elements[1].*k.field, k.expected) << k.index;
        // The box must follow the change by at least one pixel.
        const int moved =
            static_cast<int>(std::abs(orta(k.index).top - top) + std::abs(orta(k.index).left - left));
        EXPECT_GT(moved, 0) << k.index;
        line().Elements[1] = saved;
    }
}

TEST_F(Handles, OtherKeysAreTakenWithoutEffectAndOnlySyllablesRedraw) {
    ElementRecord& e = note(1, 12, 100, 'd');
    e.SyllableLinked = 1, e.OrnamentCode = 2012;
    const int kB = 66, kDelete = 46;
    const std::pair<HandleMode, int> cases[] = {{HandleMode::Heceler, 14}, {HandleMode::Takılar, 15}};
    for (auto [mode, index] : cases) {
        const ElementRecord saved = line().Elements[1];
        s = HandleState{};
        placeHandles(s, mode, line(), 60);
        handleMouseDown(s, env, HandleArray::OrtaEtiketi, index, 4, 4);
        handleMouseUp(s, env, HandleArray::OrtaEtiketi);
        const HandleBox before = orta(index);
        redraws.clear();
        for (int key : {kB, kDelete}) EXPECT_TRUE(nudgeHandle(s, env, key)) << index;
        // Other keys leave every value and box in place. Only the syllable mode asks for a redraw,
        // once per key.
        EXPECT_EQ(redraws.size(), index == 14 ? 2u : 0u) << index;
        EXPECT_EQ(orta(index).left, before.left);
        EXPECT_EQ(orta(index).top, before.top);
        EXPECT_EQ(line().Elements[1].SyllableShift, saved.SyllableShift);
        EXPECT_EQ(line().Elements[1].OrnamentX, saved.OrnamentX);
        EXPECT_EQ(line().Count, 1);
    }
}

TEST_F(CurveHandles, ArrowsStepTheCurvatureAndPutTheHandleOnTheRedrawnPoint) {
    slur('p', 0.96f);
    placeHandles(s, HandleMode::YayBombe, line(), 60);
    handleMouseDown(s, env, HandleArray::YayEtiketi, 32, 4, 4);
    handleMouseUp(s, env, HandleArray::YayEtiketi);
    // The simulated drawing writes 77 as the end's handle point after each redraw.
    host.drawing = [this] { line().Elements[3].Slur[1].Handle = 77; };
    EXPECT_TRUE(nudgeHandle(s, env, kUp));  // 1.01 is not below 0.99
    EXPECT_FLOAT_EQ(c(), 0.96f);
    EXPECT_TRUE(nudgeHandle(s, env, kDown));
    // 0.96 − 0.05 = 0.91, and the box top becomes the redrawn point minus 4, so 73.
    EXPECT_FLOAT_EQ(c(), 0.91f);
    EXPECT_EQ(s.YayEtiketi.at(32).top, 73);
}

TEST_F(Handles, GapHandlesHandTheArrowsBackToTheKeyboardEditor) {
    note(1, 36, 100).Width = 20;
    placeHandles(s, HandleMode::BosEleman, line(), 60);
    handleMouseDown(s, env, HandleArray::BoslukEtiketi, 10, 4, 4);
    // Returning false leaves the arrows to the keyboard editor.
    EXPECT_FALSE(nudgeHandle(s, env, kUp));
}

}  // namespace
}  // namespace zelmor::test
