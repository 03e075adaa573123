// The keyboard editor over a line, without a window.

#include "edit/keyboard_entry.h"

#include "edit/key_codes.h"
#include "tests/edit/edit_fixture.h"
#include "tests/support/recording_edit_host.h"

namespace zelmor::testing {
namespace {

struct Keyboard : EditFixture {
    void key(int code, int shift = 0) {
        Picture1_KeyDown(score, st, host, KeyboardContext{locks, 1531, dialogs}, code, shift);
    }
};

// On an empty line keypad 5 makes a quarter (value 4) at position 12 with stem "p" and width 12,
// selects it, and the host sees "R" and then "F", in that order.
TEST_F(Keyboard, KeypadNoteOnEmptyLineIsAQuarterOnPositionTwelve) {
    // Numpad1 + 4 is keypad 5, the same key the other tests write as Numpad0 + 5.
    key(vk::Numpad1 + 4);  // keypad 5
    ASSERT_EQ(line().Count, 1);
    EXPECT_EQ(E(1).Kind, 12);
    EXPECT_EQ(E(1).NoteValue, 4);
    EXPECT_EQ(E(1).Stem.raw(), "p");
    EXPECT_EQ(E(1).Width, 12);  // the head of a full-size note
    EXPECT_EQ(st.SelectedElement, 1);
    EXPECT_EQ(host.calls, (std::vector<std::string>{"R", "F"}));
}

// A new note takes the size of the note before it. A stem-down note is as wide as its head
// (12, or 6 when small); a stem-up one keeps room for its flag whatever its size.
TEST_F(Keyboard, KeypadValuesAndWidthsFollowThePositionAndSize) {
    // Each Case gives the previous note's position and size, the digit pressed, and what the new
    // note must get; size defaults to 30, the full size whose head is 12 wide.
    struct Case {
        int digit, position, value, width;
        const char* stem;
        int size = 30;
    };
    // At position 20, size 30, digits 1 to 4 give values 64 to 8 with width 18 and stem "d", and
    // digits 5 to 7 give 4 to 1 with width 12. Position 14 gets stem "p" and 15 gets "d". Size 15
    // drops the "p" rows to 6 but leaves the "d" rows at 18 and 12.
    const Case cases[] = {{1, 20, 64, 18, "d"},    {2, 20, 32, 18, "d"},  {3, 20, 16, 18, "d"},
                          {4, 20, 8, 18, "d"},     {5, 20, 4, 12, "d"},   {6, 20, 2, 12, "d"},
                          {7, 20, 1, 12, "d"},     {3, 14, 16, 12, "p"},  {7, 15, 1, 12, "d"},
                          {3, 14, 16, 6, "p", 15}, {5, 4, 4, 6, "p", 15}, {4, 20, 8, 18, "d", 15},
                          {5, 20, 4, 12, "d", 15}};
    for (const Case& c : cases) {
        // The line is reset for each case, so the template note is always element 1 and the new
        // one element 2.
        line() = LineRecord{};
        add(note(c.position));
        E(1).NoteSize = static_cast<std::uint8_t>(c.size);
        // The new note goes in after the selected element and copies its position and size.
        st.SelectedElement = 1;
        key(vk::Numpad0 + c.digit);
        ASSERT_EQ(line().Count, 2) << c.digit;
        EXPECT_EQ(E(2).Kind, c.position);
        EXPECT_EQ(E(2).NoteValue, c.value) << c.digit;
        EXPECT_EQ(E(2).NoteSize, c.size) << c.digit;
        EXPECT_EQ(E(2).Width, c.width) << c.digit << " at " << c.position << ", size " << c.size;
        EXPECT_EQ(E(2).Stem.raw(), c.stem);
    }
}

// With element 2 selected, the new note lands at 3. The bar and the last note move to 4 and 5 and
// keep the passage mark levels they had at 3 and 4. The new slot gets 0.
TEST_F(Keyboard, KeypadNoteInTheMiddleMovesTheRestWithTheirPassageMarks) {
    add(note(10));
    add(note(20));
    add(bar());
    add(note(12));
    st.SelectedElement = 2;
    key(vk::Numpad0 + 3);
    ASSERT_EQ(line().Count, 5);
    EXPECT_EQ(E(3).Kind, 20);
    EXPECT_EQ(E(3).NoteValue, 16);
    EXPECT_EQ(E(3).Width, 18);
    EXPECT_EQ(mark(3), 0) << "the new slot takes the template's levels";
    EXPECT_EQ(E(4).Kind, 43);
    EXPECT_EQ(mark(4), 3);
    EXPECT_EQ(mark(5), 4);
    EXPECT_EQ(st.SelectedElement, 3);
}

// With a bar selected, the new note copies position 18 from the nearest note to its left. Beam
// markers 1 and 3 bound a group. Writing after its first note is refused with a message and leaves
// the count at 2. Writing after its last note succeeds. A triplet marker 2 on the selected note
// refuses in the same way.
TEST_F(Keyboard, KeypadNoteTakesTheNearestNoteOnTheLeftAndRefusesInsideGroups) {
    add(note(18));
    add(bar());
    st.SelectedElement = 2;
    key(vk::Numpad0 + 4);
    EXPECT_EQ(E(3).Kind, 18);

    line() = LineRecord{};
    add(note(10));
    E(1).BeamMarker = 1;
    add(note(11));
    E(2).BeamMarker = 3;
    st.SelectedElement = 1;
    key(vk::Numpad0 + 4);
    EXPECT_EQ(host.messages.back(), "gurup içine yazılamaz");
    EXPECT_EQ(line().Count, 2);
    st.SelectedElement = 2;
    key(vk::Numpad0 + 4);
    EXPECT_EQ(line().Count, 3) << "after the group's last note it writes";

    E(3).Triplet.Marker = 2;
    st.SelectedElement = 3;
    key(vk::Numpad0 + 4);
    EXPECT_EQ(host.messages.back(), "Triole içine yazılamaz");
}

TEST_F(Keyboard, FullLineRefusesNotesAndBarLines) {
    // Sixty notes fill the line. A keypad note and Space then each post the same message and leave
    // the count at 60.
    for (int i = 0; i < 60; ++i) add(note(12));
    st.SelectedElement = 60;
    key(vk::Numpad0 + 4);
    key(vk::Space);
    EXPECT_EQ(host.messages, (std::vector<std::string>{"satır doldu", "satır doldu"}));
    EXPECT_EQ(line().Count, 60);
}

// Space appends at the end even though element 1 is selected. The bar line is 5 wide and becomes
// the selection. SpaceBarKind sets its kind, so changing it to 49 changes the next bar line.
TEST_F(Keyboard, SpaceAppendsTheChosenBarLineAtTheEnd) {
    add(note(12));
    add(note(13));
    st.SelectedElement = 1;
    key(vk::Space);
    EXPECT_EQ(line().Count, 3);
    EXPECT_EQ(E(3).Kind, 43);
    EXPECT_EQ(E(3).Width, 5);
    EXPECT_EQ(st.SelectedElement, 3);
    EXPECT_EQ(st.SpaceBarKind, 43);
    st.SpaceBarKind = 49;
    key(vk::Space);
    EXPECT_EQ(E(4).Kind, 49);
}

// Each accidental key steps AccidentalKoma through its own cycle: B from 0 gives -5, -4, -1, 0; D
// gives 4, 5, 1, 0; N alternates 15 and 0. The later checks show that a value outside a key's
// cycle (4 for B, -4 for D) restarts that cycle at its first value.
TEST_F(Keyboard, AccidentalCyclesTakeNoSnapshot) {
    add(note(12));
    st.SelectedElement = 1;
    const struct {
        int key;
        std::vector<int> seen;
    } cycles[] = {{vk::B, {-5, -4, -1, 0}}, {vk::D, {4, 5, 1, 0}}, {vk::N, {15, 0, 15, 0}}};
    for (const auto& c : cycles) {
        for (int expected : c.seen) {
            key(c.key);
            EXPECT_EQ(E(1).AccidentalKoma, expected) << c.key;
        }
    }
    E(1).AccidentalKoma = 4;
    key(vk::B);
    EXPECT_EQ(E(1).AccidentalKoma, -5);
    E(1).AccidentalKoma = -4;
    key(vk::D);
    EXPECT_EQ(E(1).AccidentalKoma, 4);
    EXPECT_EQ(st.secim, 1);
}

// Up from 1 is refused and does not redraw. Down from 14 gives 15, so lower pitches have higher
// numbers. Shift 2 moves seven positions: 8 goes up to 1. At 23, Down with shift 2 is refused. The
// stem is worked out again after a move: "p" at 1, "d" at 15.
TEST_F(Keyboard, PitchStepsOctavesAndGroups) {
    add(note(1));
    st.SelectedElement = 1;
    key(vk::Up);
    EXPECT_EQ(E(1).Kind, 1) << "no step above the top";
    EXPECT_EQ(host.redraws, 0);
    E(1) = note(8);
    key(vk::Up, 2);
    EXPECT_EQ(E(1).Kind, 1);
    EXPECT_EQ(E(1).Stem.raw(), "p");
    E(1) = note(23);
    key(vk::Down, 2);
    EXPECT_EQ(E(1).Kind, 23);
    E(1) = note(14);
    key(vk::Down);
    EXPECT_EQ(E(1).Kind, 15);
    EXPECT_EQ(E(1).Stem.raw(), "d");

    // A group whose highest note is at the top does not move at all.
    line() = LineRecord{};
    // A group at positions 3, 1 and 5 with its last note selected: Up is refused because one
    // member is at 1. Down moves all three by one and leaves their stems as they were. Shift 4
    // moves nothing.
    add(note(3));
    add(note(1));
    add(note(5));
    E(1).BeamMarker = 1, E(2).BeamMarker = 2, E(3).BeamMarker = 3;
    st.SelectedElement = 3;
    key(vk::Up, 1);
    EXPECT_EQ(E(1).Kind, 3);
    key(vk::Down, 1);
    EXPECT_EQ(E(1).Kind, 4);
    EXPECT_EQ(E(2).Kind, 2);
    EXPECT_EQ(E(3).Kind, 6);
    EXPECT_EQ(E(2).Stem.raw(), "p") << "stems of a group stay";
    key(vk::Down, 4);
    EXPECT_EQ(E(1).Kind, 4) << "Alt does nothing";
}

TEST_F(Keyboard, PitchKeysLeaveBarLinesAndSignaturesAlone) {
    // Every shift variant of Up and Down is tried on each of these kinds, and the kind must come
    // out unchanged.
    for (int kind : {40, 42, 43, 33, 31}) {
        line() = LineRecord{};
        add(bar(kind));
        st.SelectedElement = 1;
        for (int shift : {0, 1, 2}) {
            key(vk::Up, shift);
            key(vk::Down, shift);
        }
        EXPECT_EQ(E(1).Kind, kind);
    }
}

// With Caps Lock on, the caption names the element and its triplet position. Right on the last
// element stays there. With Caps Lock off the caption is the program name with the 1531 passed in
// KeyboardContext. Home skips the kind-40 element 1; End goes to 4.
TEST_F(Keyboard, CursorKeysAndCaption) {
    add(bar(40));
    add(note(12));
    add(note(13));
    add(note(14));
    E(4).Triplet.Marker = 2;
    st.SelectedElement = 3;
    locks.capsLock = true;
    key(vk::Right);
    EXPECT_EQ(st.SelectedElement, 4);
    EXPECT_EQ(host.caption, "4  nolu eleman:   Triole poz.2");
    key(vk::Right);
    EXPECT_EQ(st.SelectedElement, 4);
    locks.capsLock = false;
    key(vk::Left);
    EXPECT_EQ(host.caption, "Zelmor V1531");
    key(vk::Home);
    EXPECT_EQ(st.SelectedElement, 2) << "the key signature is passed over";
    key(vk::End);
    EXPECT_EQ(st.SelectedElement, 4);
}

// With Num Lock off the warning is posted, but the Left key still moves the selection from 2 to 1.
TEST_F(Keyboard, NumLockOffWarnsAndStillActs) {
    add(note(12));
    add(note(12));
    st.SelectedElement = 2;
    locks.numLock = false;
    key(vk::Left);
    EXPECT_EQ(host.messages, (std::vector<std::string>{"NumLOCK tuşunu etkin hale getirin."}));
    EXPECT_EQ(st.SelectedElement, 1);
}

// In each of these modes a keypad key only posts that mode's message; no note is added.
TEST_F(Keyboard, OtherModesOnlySayWhichModeIsOn) {
    add(note(12));
    st.SelectedElement = 1;
    const struct {
        EditMode mode;
        const char* text;
    } modes[] = {{EditMode::Crescendo, "Kreşendo modundasınız."},
                 {EditMode::SyllableLine, "Hece modundasınız."},
                 {EditMode::Volta, "Dolap modundasınız."}};
    for (const auto& m : modes) {
        st.mode = m.mode;
        key(vk::Numpad0 + 4);
        EXPECT_EQ(host.messages.back(), m.text);
    }
    EXPECT_EQ(line().Count, 1);
}

// The dot sets Dot 1 and XShift -6 on this "p" note; Decimal clears both. K turns value 1 into 2
// and leaves 64 alone; U turns 64 into 32. P cycles Puadork, then Pizzicato, then neither.
TEST_F(Keyboard, DotShortenLengthenAndMarks) {
    add(note(10, 1, "p"));
    st.SelectedElement = 1;
    key(vk::Period);
    EXPECT_EQ(E(1).Dot, 1);
    EXPECT_EQ(E(1).XShift, -6);
    key(vk::Decimal);
    EXPECT_EQ(E(1).Dot, 0);
    EXPECT_EQ(E(1).XShift, 0);

    key(vk::K);
    EXPECT_EQ(E(1).NoteValue, 2);
    E(1).NoteValue = 64;
    key(vk::K);
    EXPECT_EQ(E(1).NoteValue, 64);
    key(vk::U);
    EXPECT_EQ(E(1).NoteValue, 32);

    std::vector<std::pair<int, int>> seen;
    for (int i = 0; i < 3; ++i) {
        key(vk::P);
        seen.emplace_back(E(1).Puadork, E(1).Pizzicato);
    }
    EXPECT_EQ(seen, (std::vector<std::pair<int, int>>{{1, 0}, {0, 1}, {0, 0}}));
}

// E makes a rest only after its checks pass in order. A dot blocks it without a message. A linked
// syllable under slur marker 1 posts a message and clears the link but keeps the note. Under
// marker 2 the note becomes kind 31 with value 8.
TEST_F(Keyboard, RestChecksInOrder) {
    add(note(12));
    st.SelectedElement = 1;
    E(1).Dot = 1;
    key(vk::E);
    EXPECT_EQ(E(1).Kind, 12) << "a dotted note stays a note";
    E(1).Dot = 0;
    E(1).SyllableLinked = 1;
    E(1).Slur[0].Marker = 1;
    key(vk::E);
    EXPECT_EQ(host.messages.back(), "notaya bağlı hece sağa kayacaktır.");
    EXPECT_EQ(E(1).SyllableLinked, 0);
    EXPECT_EQ(E(1).Kind, 12);
    E(1).Slur[0].Marker = 2;
    key(vk::E);
    EXPECT_EQ(E(1).Kind, 31);
    EXPECT_EQ(E(1).NoteValue, 8);
}

// H toggles SyllableLinked. Unlinking also zeroes SyllableShift and clears the syllable line that
// starts at the element, down to its end marker on element 3.
TEST_F(Keyboard, SyllableLinkCancelsTheLineStartingThere) {
    add(note(12));
    add(note(12));
    add(note(12));
    E(1).SyllableLinked = 1;
    E(1).SyllableShift = 7;
    E(1).SyllableLineMarker = 1, E(2).SyllableLineMarker = 2, E(3).SyllableLineMarker = 3;
    st.SelectedElement = 1;
    key(vk::H);
    EXPECT_EQ(E(1).SyllableLinked, 0);
    EXPECT_EQ(E(1).SyllableShift, 0);
    EXPECT_EQ(E(3).SyllableLineMarker, 0);
    key(vk::H);
    EXPECT_EQ(E(1).SyllableLinked, 1);
}

// Deleting element 3 of five: the slur over elements 3 to 5 loses its start and is cleared
// everywhere. The crescendo over 2 to 4 loses only a middle element and keeps its end, now on the
// new element 3. The freed slot 5 becomes equal to the template E(0), with mark 0.
TEST_F(Keyboard, DeleteCancelsSpansLosingAnEndAndTakesTwoSnapshots) {
    for (int i = 0; i < 5; ++i) add(note(10 + i));
    E(3).Slur[1].Marker = 1, E(4).Slur[1].Marker = 2, E(5).Slur[1].Marker = 3;
    E(2).CrescendoMarker = 1, E(3).CrescendoMarker = 2, E(4).CrescendoMarker = 3;
    st.SelectedElement = 3;
    key(vk::Delete);
    ASSERT_EQ(line().Count, 4);
    EXPECT_EQ(E(3).Kind, 13);
    EXPECT_EQ(mark(3), 4);
    for (int i = 1; i <= 4; ++i) EXPECT_EQ(E(i).Slur[1].Marker, 0);
    EXPECT_EQ(E(2).CrescendoMarker, 1);
    EXPECT_EQ(E(3).CrescendoMarker, 3) << "the crescendo stays, one element shorter";
    EXPECT_EQ(E(5), E(0));
    EXPECT_EQ(mark(5), 0);
    EXPECT_EQ(st.SelectedElement, 3);

    st.SelectedElement = 4;
    key(vk::Delete);
    EXPECT_EQ(st.SelectedElement, 3) << "deleting the last element steps back";
}

// Deleting the middle note of a beam group clears every survivor's BeamMarker and BeamJoinCode and
// turns their value 8 into 16.
TEST_F(Keyboard, DeleteInsideABeamGroupCancelsTheWholeGroup) {
    for (int i = 0; i < 3; ++i) add(note(12, 8));
    E(1).BeamMarker = 1, E(2).BeamMarker = 2, E(3).BeamMarker = 3;
    E(1).BeamJoinCode = 3, E(2).BeamJoinCode = 3;  // sixteenths
    st.SelectedElement = 2;
    key(vk::Delete);
    ASSERT_EQ(line().Count, 2);
    for (int i = 1; i <= 2; ++i) {
        EXPECT_EQ(E(i).BeamMarker, 0);
        EXPECT_EQ(E(i).NoteValue, 16);
        EXPECT_EQ(E(i).BeamJoinCode, 0);
    }
}

// On an empty line none of these keys adds, removes or marks anything, and the template E(0) stays
// default.
TEST_F(Keyboard, EmptyLineKeysActOnNothing) {
    for (int k : {vk::Left, vk::Right, vk::B, vk::Delete, vk::E, vk::K, vk::P, vk::H, vk::Up, vk::Period})
        key(k);
    EXPECT_EQ(line().Count, 0);
    EXPECT_EQ(E(0), ElementRecord{}) << "the template is never marked";
}

// nudgeHandle records each key and returns takes, so a test can have the chosen handle either
// consume keys or hand them back.
struct HandleHost : RecordingEditHost {
    std::vector<int> nudged;
    bool takes = true;
    bool nudgeHandle(int keyCode, int) override {
        nudged.push_back(keyCode);
        return takes;
    }
};

// With handles shown but no HandleIndex set, keys do nothing. Once an index is set, every key goes
// to nudgeHandle first. When that returns false the key table acts, so Up moves 12 to 11. A
// non-normal mode stops keys before they reach any handle.
TEST_F(Keyboard, WhileHandlesAreShownKeysGoToTheChosenHandle) {
    HandleHost h;
    auto press = [&](int code) {
        Picture1_KeyDown(score, st, h, KeyboardContext{locks, 1531, dialogs}, code, 0);
    };
    add(note(12));
    st.SelectedElement = 1;
    st.handles.HandleModeActive = true;

    // Handles shown but none pressed yet: the keys do nothing.
    press(vk::Up);
    press(vk::B);
    EXPECT_TRUE(h.nudged.empty());
    EXPECT_EQ(E(1).Kind, 12);
    EXPECT_EQ(E(1).AccidentalKoma, 0);

    // A pressed handle takes every key it is given ...
    st.handles.HandleIndex = 10;
    press(vk::Up);
    press(vk::B);
    EXPECT_EQ(h.nudged, (std::vector<int>{vk::Up, vk::B}));
    EXPECT_EQ(E(1).Kind, 12);
    EXPECT_EQ(E(1).AccidentalKoma, 0);

    // ... and one that hands them back (a gap handle) leaves them to the key table.
    h.takes = false;
    press(vk::Up);
    EXPECT_EQ(E(1).Kind, 11);

    // The mode gate comes first.
    h.nudged.clear();
    st.mode = EditMode::Crescendo;
    press(vk::Up);
    EXPECT_TRUE(h.nudged.empty());
}

}  // namespace
}  // namespace zelmor::testing
