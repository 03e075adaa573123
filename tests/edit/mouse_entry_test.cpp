// The mouse editor over a line, without a window: pointer feedback, hit testing and
// insertion by x.

#include "edit/mouse_entry.h"

#include "tests/edit/edit_fixture.h"

namespace zelmor::testing {
namespace {

// The fixture runs the mouse editor on the shared EditFixture state (score, st, host). prefs
// starts as default MousePreferences, and each test changes it before pressing.
struct Mouse : EditFixture {
    MousePreferences prefs;
    // The pointer moves to the press point before the press, so anything the move stores in st,
    // such as PointerPosition, refers to the same spot. The button defaults to 1.
    PressOutcome press(double x, double y, int button = 1) {
        Picture1_MouseMove(st, prefs, 0, x, y);
        return Picture1_MouseDown(score, st, host, prefs, button, 0, x, y);
    }
};

TEST(PointerPosition, RoundsIntoFivePixelBandsAndClamps) {
    // Bands are 5 pixels wide and centred on y 5 * k + 10, and halfway points round to even: 17.5
    // is 1.5 bands past 10 and gives 2, while 72.5 is 12.5 bands and gives 12. Values beyond the
    // ends clamp to 1 and 29.
    const std::pair<double, int> cases[] = {{25, 3}, {0, 1},  {200, 29}, {13, 1},  {17.4, 1},  {17.5, 2},
                                            {18, 2}, {22, 2}, {23, 3},   {70, 12}, {72.5, 12}, {73, 13}};
    for (auto [y, p] : cases) EXPECT_EQ(pointerPositionAt(y), p) << y;
    for (int k = 1; k <= 29; ++k) {
        const int head = 5 * k + 10;
        EXPECT_EQ(pointerPositionAt(head), k);
        // The end positions are skipped because clamping stretches their bands past 2 pixels.
        if (k > 1 && k < 29) {
            EXPECT_EQ(pointerPositionAt(head - 2), k) << "band starts 2 above";
            EXPECT_EQ(pointerPositionAt(head + 2), k) << "band ends 2 below";
        }
    }
}

TEST(PointerPosition, NoteNamesAndLedgerLines) {
    const std::pair<double, const char*> names[] = {{24, "fa"},  {26, "fa"}, {33, "mi"},  {41, "do"},
                                                    {58, "sol"}, {74, "do"}, {93, "sol"}, {118, "si"}};
    // Only y values inside the tested range have a name; 23 and 120 yield none, which is why
    // value_or supplies a placeholder.
    for (auto [y, n] : names) EXPECT_EQ(noteNameAt(y).value_or("-"), n) << y;
    EXPECT_FALSE(noteNameAt(23));
    EXPECT_FALSE(noteNameAt(120));
    // Ledger lines are listed from the staff outward: position 5 (head y 35) needs lines at 50 and
    // 40, and position 1 needs four lines up to 20.
    EXPECT_EQ(ledgerLinesAt(5), (std::vector<int>{50, 40}));
    EXPECT_EQ(ledgerLinesAt(21), (std::vector<int>{110}));
    EXPECT_EQ(ledgerLinesAt(1), (std::vector<int>{50, 40, 30, 20}));
    EXPECT_TRUE(ledgerLinesAt(12).empty());
}

TEST_F(Mouse, PointerFeedbackByStyle) {
    prefs.pointer = PointerStyle::NoteNames;
    // With note names on, y 26 falls in the fa band. y 120 has no name, so the pointer falls back
    // to a cross, as the round target does at y 150.
    auto f = Picture1_MouseMove(st, prefs, 0, 100, 26);
    EXPECT_EQ(f.pointer, PointerFeedback::Pointer::NoteName);
    EXPECT_EQ(f.noteName, "fa");
    EXPECT_EQ(Picture1_MouseMove(st, prefs, 0, 100, 120).pointer, PointerFeedback::Pointer::Cross);
    prefs.pointer = PointerStyle::RoundTarget;
    EXPECT_EQ(Picture1_MouseMove(st, prefs, 0, 100, 60).pointer, PointerFeedback::Pointer::Target);
    EXPECT_EQ(Picture1_MouseMove(st, prefs, 0, 100, 150).pointer, PointerFeedback::Pointer::Cross);
    f = Picture1_MouseMove(st, prefs, 0, 100, 35);
    // y 35 is position 5, so the move records 5 in st. It reports that position's ledger lines
    // only while prefs.ledgerLines is on.
    EXPECT_EQ(st.PointerPosition, 5);
    EXPECT_EQ(f.ledgerLines, (std::vector<int>{50, 40}));
    prefs.ledgerLines = false;
    EXPECT_TRUE(Picture1_MouseMove(st, prefs, 0, 100, 35).ledgerLines.empty());
}

TEST_F(Mouse, HitTestUsesTheCentreStrictlyAndTheLowerIndexWins) {
    // A note at x 100 has its centre at 106. A press hits it only when strictly less than 8 away,
    // so 99 hits and 98 misses.
    add(note(12, 8, "p", 12), 100);  // centre 106
    add(note(12, 8, "p", 12), 108);  // centre 114
    add(bar(), 107);                 // bar lines are never hit
    line().Count = 3;
    EXPECT_EQ(hitNote(line(), 99), 1);
    EXPECT_EQ(hitNote(line(), 98), 0);
    // 113.9 lies within 8 of both centres, and the lower index wins. At 114 the first note is
    // exactly 8 away and drops out.
    EXPECT_EQ(hitNote(line(), 113.9), 1);
    EXPECT_EQ(hitNote(line(), 114), 2);
    EXPECT_EQ(hitNote(line(), 121.9), 2);
    EXPECT_EQ(hitNote(line(), 122), 0);
}

TEST_F(Mouse, PendingAccidentalGoesOnAHitNoteOrOnANewOne) {
    add(note(12), 100);  // centre 106
    // -5 * 256 is koma -5 in parentheses. The press at 99 hits the note, so the accidental goes on
    // it, nothing is inserted and the pending value is used up.
    st.PendingAccidental = -5 * 256;
    EXPECT_EQ(press(99, 70), PressOutcome::Accidental);
    EXPECT_EQ(E(1).AccidentalKoma, -5);
    EXPECT_EQ(E(1).AccidentalInParens, kTrue);
    EXPECT_EQ(line().Count, 1);
    EXPECT_EQ(st.PendingAccidental, 0);

    // 4 * 16 is koma 4 with a natural. The press at 98 misses, so a new note carrying the
    // accidental is inserted before the old one, which moves to slot 2.
    st.PendingAccidental = 4 * 16;
    EXPECT_EQ(press(98, 70), PressOutcome::Inserted);
    ASSERT_EQ(line().Count, 2);
    EXPECT_EQ(E(1).AccidentalKoma, 4);
    EXPECT_EQ(E(1).NaturalBefore, kTrue);
    EXPECT_EQ(E(1).X, 98);
    EXPECT_EQ(E(2).X, 100);
}

TEST_F(Mouse, AccidentalEncodings) {
    // Values from -8 to 15 are a plain koma; multiples of 16 give koma v / 16 with a natural;
    // multiples of 256 give v / 256 in parentheses. 241 and 4096 are refused and leave the
    // element, KomaVariant included, untouched; an applied value resets KomaVariant to 0.
    const struct {
        int v, koma;
        Bool16 natural, parens;
        bool applied;
    } cases[] = {{-8, -8, 0, 0, true},       {15, 15, 0, 0, true},       {240, 15, kTrue, 0, true},
                 {-128, -8, kTrue, 0, true}, {3840, 15, 0, kTrue, true}, {-256, -1, 0, kTrue, true},
                 {241, 0, 0, 0, false},      {4096, 0, 0, 0, false}};
    for (const auto& c : cases) {
        ElementRecord e = note(12);
        e.KomaVariant = 1;
        EXPECT_EQ(applyAccidental(e, c.v), c.applied) << c.v;
        EXPECT_EQ(e.AccidentalKoma, c.koma) << c.v;
        EXPECT_EQ(e.NaturalBefore, c.natural) << c.v;
        EXPECT_EQ(e.AccidentalInParens, c.parens) << c.v;
        EXPECT_EQ(e.KomaVariant, c.applied ? 0 : 1);
    }
}

TEST_F(Mouse, InsertionByXMovesElementsAndPassageMarks) {
    add(note(12), 100);
    add(note(12), 200);
    st.PenNoteValue = 4;
    // Position 5 becomes the new Kind. x 50 lies before both notes, so the new note takes slot 1,
    // and the passage marks of the old notes move with them to slots 2 and 3.
    EXPECT_EQ(press(50, 35), PressOutcome::Inserted);  // position 5: stem down, width notax
    EXPECT_EQ(E(1).Kind, 5);
    EXPECT_EQ(E(1).Width, 12);
    EXPECT_EQ(E(1).Stem.raw(), "p");
    EXPECT_EQ(mark(2), 1);
    EXPECT_EQ(mark(3), 2);
    // y 100 is position 18 (5 * 18 + 10). The note lands between x 100 and 200 and gets stem d
    // rather than p.
    EXPECT_EQ(press(150, 100), PressOutcome::Inserted);  // position 18, quarter: width 12
    EXPECT_EQ(E(3).Kind, 18);
    EXPECT_EQ(E(3).Width, 12);
    EXPECT_EQ(E(3).Stem.raw(), "d");
    st.PenNoteValue = 8;
    // Pen value 8 widens the note to 18. x 300 lies after every element, so the note becomes slot
    // 5 and takes the selection.
    EXPECT_EQ(press(300, 100), PressOutcome::Inserted);
    EXPECT_EQ(E(5).Width, 18);
    EXPECT_EQ(st.SelectedElement, 5);
    EXPECT_EQ(press(300, 100), PressOutcome::Nothing) << "exactly on an element's x";
    EXPECT_EQ(line().Count, 5);
}

TEST_F(Mouse, InsertionRefusedInsideGroupsAndOnAFullLine) {
    add(note(12), 100);
    add(note(12), 120);
    add(note(12), 140);
    // Markers 1, 2 and 3 span one beam group. A press between its notes is refused, but one before
    // its first note is not.
    E(1).BeamMarker = 1, E(2).BeamMarker = 2, E(3).BeamMarker = 3;
    EXPECT_EQ(press(110, 70), PressOutcome::Refused);
    EXPECT_EQ(host.warnings.back(), "gurup içine giremez");
    EXPECT_EQ(press(90, 70), PressOutcome::Inserted) << "just before the group's first note";

    line() = LineRecord{};
    add(note(12), 100);
    add(note(12), 120);
    add(note(12), 140);
    E(1).Triplet.Marker = 1, E(2).Triplet.Marker = 2, E(3).Triplet.Marker = 3;
    EXPECT_EQ(press(130, 70), PressOutcome::Refused);
    EXPECT_EQ(host.warnings.back(), "Triole içine giremez");

    line() = LineRecord{};
    // Sixty elements fill the line. x 100 still hits element 10 (centre 106), so a pending
    // accidental is still applied.
    for (int i = 1; i <= 60; ++i) add(note(12), 10 * i);
    EXPECT_EQ(press(605, 70), PressOutcome::Refused);
    EXPECT_EQ(host.warnings.back(), "satır doldu");
    st.PendingAccidental = -1;
    EXPECT_EQ(press(100, 70), PressOutcome::Accidental) << "a full line still takes an accidental";
}

TEST_F(Mouse, PendingSymbolIsUsedOnceAndThePenValueSurvives) {
    st.KeySignatureCode = 2;
    st.PenNoteValue = 16;
    // Kind 40 takes KeySignatureCode as its SubCode and its width from Pending. A pending symbol
    // serves one press and is then cleared, while the pen value stays 16.
    st.Pending = {40, 0, 17};
    EXPECT_EQ(press(80, 70), PressOutcome::Inserted);
    EXPECT_EQ(E(1).Kind, 40);
    EXPECT_EQ(E(1).SubCode, 2);
    EXPECT_EQ(E(1).Width, 17);
    EXPECT_EQ(st.PenNoteValue, 16);
    EXPECT_EQ(st.Pending.Kind, 0);
    st.Pending = {31, 2, 13};
    press(200, 70);
    EXPECT_EQ(E(2).Kind, 31);
    EXPECT_EQ(E(2).NoteValue, 2);
    EXPECT_EQ(st.PenNoteValue, 16);
}

TEST_F(Mouse, TheNewNoteSoundsWhenWarningSoundsAreOn) {
    // y 70 and 75 are positions 12 and 13. Only the press made with warning sounds on plays a
    // tone, and the tone is its position, 13.
    press(100, 70);
    EXPECT_TRUE(host.tones.empty());
    prefs.warningSounds = true;
    press(200, 75);
    EXPECT_EQ(host.tones, (std::vector<int>{13}));
}

TEST_F(Mouse, RightButtonAndOtherModesStartGestures) {
    EXPECT_EQ(press(100, 70, 2), PressOutcome::Gesture);
    st.mode = EditMode::Crescendo;
    EXPECT_EQ(press(100, 70), PressOutcome::Gesture);
    EXPECT_EQ(line().Count, 0);
}

TEST_F(Mouse, RepeatBracketModeNeedsElements) {
    // Volta mode is refused on an empty line and the mode stays Normal; once the line has an
    // element the mode is accepted.
    Option1_Click(score, st, host, EditMode::Volta);
    EXPECT_EQ(host.messages.back(), "satır boş ! ");
    EXPECT_EQ(st.mode, EditMode::Normal);
    add(note(12));
    Option1_Click(score, st, host, EditMode::Volta);
    EXPECT_EQ(st.mode, EditMode::Volta);
}

TEST_F(Mouse, OrnamentPlacementOffsetsByCodeAndElement) {
    struct Case {
        ElementRecord element;
        int code;
        double x, y;
        int ornamentX, ornamentStep;
    };
    ElementRecord shifted = note(12);
    shifted.XShift = 5;  // x of the element: 100 + 5
    // Each case first adds note(20) at 40, so the tested element is slot 2 at x 100, or 105 with
    // XShift 5. For example, code 500 gives 130 - 105 - 10 = 15 and 70 - 40 - 14 = 16, and code
    // 2010 has no offset (25 and 30). On a bar line the step counts from y 60, and both values
    // round to even: 10.5 becomes 10 and 7.5 becomes 8.
    const Case cases[] = {
        {shifted, 500, 130, 40, 15, 16},   // corner glyph: 10 and 14 from the head
        {shifted, 600, 130, 40, 12, 15},   // corner glyph: 13 and 15
        {shifted, 2010, 130, 40, 25, 30},  // head y 5 * 12 + 10 = 70
        {bar(), 2010, 110.5, 45, 10, 15},  // from the top staff line; 10.5 rounds to even
        {bar(), 907, 111.5, 52.5, 12, 8},
    };
    for (const Case& c : cases) {
        line() = LineRecord{};
        add(note(20), 40);
        const int e = add(c.element, 100);
        st = EditorState{};
        st.mode = EditMode::Crescendo;  // the placement takes the press in any mode
        // takıgezdir, takı and takıiçinseçilen arm the placement. The move then shows the ornament
        // ghost, and the right-button press stores the code even in Crescendo mode and clears the
        // flag.
        st.takıgezdir = true;
        st.takı = static_cast<std::int16_t>(c.code);
        st.takıiçinseçilen = static_cast<std::int16_t>(e);
        host.calls.clear();
        EXPECT_EQ(Picture1_MouseMove(st, prefs, 0, c.x, c.y).ghost, PointerFeedback::Ghost::Ornament);
        EXPECT_EQ(press(c.x, c.y, 2), PressOutcome::OrnamentPlaced) << c.code;
        EXPECT_EQ(E(e).OrnamentCode, c.code);
        EXPECT_EQ(E(e).OrnamentX, c.ornamentX) << c.code;
        EXPECT_EQ(E(e).OrnamentStep, c.ornamentStep) << c.code;
        EXPECT_EQ(E(1).OrnamentCode, 0) << "only the chosen element";
        EXPECT_FALSE(st.takıgezdir);
        EXPECT_EQ(host.calls, (std::vector<std::string>{"R"})) << "redrawn, then one undo step";
        EXPECT_EQ(line().Count, 2) << "nothing inserted";
    }
}

TEST_F(Mouse, OrnamentPlacementWithoutAnElementLeavesTheTemplateAlone) {
    add(note(12));
    // Slot 0 and slot 2 (past Count 1) hold no element: the press still reports a placement and
    // disarms, but neither slot receives the code.
    for (int e : {0, 2}) {
        st.takıgezdir = true;
        st.takı = 2010;
        st.takıiçinseçilen = static_cast<std::int16_t>(e);
        EXPECT_EQ(press(100, 40), PressOutcome::OrnamentPlaced);
        EXPECT_FALSE(st.takıgezdir);
    }
    EXPECT_EQ(E(0).OrnamentCode, 0);
    EXPECT_EQ(E(2).OrnamentCode, 0);
    EXPECT_EQ(line().Count, 1);
}

TEST_F(Mouse, ExpressionGoesWhereItsImageWasDrawnAndTheNextPressWritesAgain) {
    add(note(12));
    st.ifadegezdir = true;
    st.İfadeSıraNo = 2;
    const int before = st.PointerPosition;
    const PointerFeedback f = Picture1_MouseMove(st, prefs, 0, 123.4, 45.6);
    EXPECT_EQ(f.ghost, PointerFeedback::Ghost::Expression);
    EXPECT_FALSE(f.restoreCanvas);
    EXPECT_EQ(f.pointer, PointerFeedback::Pointer::Unchanged);
    EXPECT_EQ(st.PointerPosition, before) << "the staff position under the pointer is not followed";
    // The press stores the position the move recorded, rounded (123.4 and 45.6 become 123 and 46),
    // not the press point. It goes into Expressions[İfadeSıraNo - 1].
    EXPECT_EQ(Picture1_MouseDown(score, st, host, prefs, 1, 0, 130, 50), PressOutcome::ExpressionPlaced);
    EXPECT_EQ(line().Expressions[1].X, 123);
    EXPECT_EQ(line().Expressions[1].Y, 46);
    EXPECT_EQ(line().Expressions[0].X, 0);
    EXPECT_FALSE(st.ifadegezdir);
    EXPECT_EQ(host.redraws, 1);
    EXPECT_EQ(line().Count, 1);
    // The next press writes again.
    EXPECT_EQ(press(300, 70), PressOutcome::Inserted);
}

TEST_F(Mouse, APressOnTheCanvasRemovesTheHandles) {
    add(note(12));
    st.handles.HandleModeActive = true;
    st.handles.HandleIndex = 10;
    st.handles.OrtaEtiketi[10] = HandleBox{};
    // Any press on the canvas leaves handle mode, resets HandleIndex and empties OrtaEtiketi.
    press(300, 70);
    EXPECT_FALSE(st.handles.HandleModeActive);
    EXPECT_EQ(st.handles.HandleIndex, 0);
    EXPECT_TRUE(st.handles.OrtaEtiketi.empty());
}

}  // namespace
}  // namespace zelmor::testing
