// The keys of the keyboard editor that make, mend and cancel beam groups and spans.

#include <optional>
#include <string>
#include <vector>

#include "edit/key_codes.h"
#include "edit/keyboard_entry.h"
#include "edit/quick_corrections.h"
#include "tests/edit/edit_fixture.h"
#include "tests/support/recording_edit_host.h"

namespace zelmor::testing {
namespace {

struct GroupKeys : EditFixture {
    // Sends one key-down through Picture1_KeyDown with the fixture's score, state, host, locks and
    // dialogs; shift defaults to 0, meaning no modifier bits.
    void key(int code, int shift = 0) {
        Picture1_KeyDown(score, st, host, KeyboardContext{locks, 1531, dialogs}, code, shift);
    }
};

TEST_F(GroupKeys, DigitGroupsTheNotesEndingAtTheCursor) {
    for (int i = 0; i < 4; ++i) add(note(10, 16));
    st.SelectedElement = 4;
    // Four sixteenths with the cursor on the fourth: key 3 groups notes 2 to 4. Note 1 keeps
    // marker 0, note 2 opens the group with 1 and note 4 closes it with 3, and note 2 receives
    // join code 3.
    key(vk::Digit1 + 2);  // 3
    EXPECT_EQ(E(1).BeamMarker, 0);
    EXPECT_EQ(E(2).BeamMarker, 1);
    EXPECT_EQ(E(4).BeamMarker, 3);
    EXPECT_EQ(E(2).BeamJoinCode, 3);
}

TEST_F(GroupKeys, DigitFromFiveOpensTheWindowWithoutSnapshotAndTooFewIsWarned) {
    for (int i = 0; i < 5; ++i) add(note(10, 8));
    st.SelectedElement = 3;
    // Key 4 at element 3 needs four notes ending there, but only three exist, so only the warning
    // is recorded.
    key(vk::Digit1 + 3);
    EXPECT_EQ(host.warnings, std::vector<std::string>{"Solda yeterli nota yok !"});
    st.SelectedElement = 5;
    // Key 5 at element 5 takes all five notes. Marks run from 1 on the first to 3 on the last, the
    // beam window opens once, and the state keeps 1 and 5 as the range.
    key(vk::Digit1 + 4);
    EXPECT_EQ(E(1).BeamMarker, 1);
    EXPECT_EQ(E(5).BeamMarker, 3);
    EXPECT_EQ(host.beamWindows, 1);
    EXPECT_EQ(st.BeamRangeFirst, 1);
    EXPECT_EQ(st.BeamRangeLast, 5);
}

TEST_F(GroupKeys, KeypadPlusAndMinusCycleTheJoinCode) {
    for (int i = 0; i < 2; ++i) add(note(10, 8));
    E(1).BeamMarker = 1, E(2).BeamMarker = 3;
    st.SelectedElement = 1;
    std::vector<int> seen;
    // From join code 0, four presses of plus give 3, 6, 9 and then wrap back to 0.
    for (int i = 0; i < 4; ++i) {
        key(vk::Add);
        seen.push_back(E(1).BeamJoinCode);
    }
    // A code off the 0-3-6-9 cycle still steps by three, so 2 goes to 5.
    E(1).BeamJoinCode = 2;
    key(vk::Add);
    seen.push_back(E(1).BeamJoinCode);  // 5
    E(1).BeamJoinCode = 8;
    key(vk::Add);
    seen.push_back(E(1).BeamJoinCode);  // 11 becomes 2
    EXPECT_EQ(seen, (std::vector<int>{3, 6, 9, 0, 5, 2}));

    seen.clear();
    E(1).BeamJoinCode = 3;
    // Minus from 3 first jumps to 5, then steps down by one to 4 and 3. From 9 the result is 9
    // again.
    for (int i = 0; i < 3; ++i) {
        key(vk::Subtract);
        seen.push_back(E(1).BeamJoinCode);
    }
    E(1).BeamJoinCode = 9;
    key(vk::Subtract);
    seen.push_back(E(1).BeamJoinCode);
    EXPECT_EQ(seen, (std::vector<int>{5, 4, 3, 9}));

    st.SelectedElement = 2;  // the last member has no gap
    key(vk::Add);
    EXPECT_EQ(E(2).BeamJoinCode, 0);
}

TEST_F(GroupKeys, KeypadDivideSplitsAndMultiplyJoins) {
    for (int i = 0; i < 4; ++i) add(note(10, 8));
    // Notes 1 to 4 form one group (first 1, middles 2, last 3), and note 2 carries join code 3.
    E(1).BeamMarker = 1, E(2).BeamMarker = 2, E(3).BeamMarker = 2, E(4).BeamMarker = 3;
    E(2).BeamJoinCode = 3;
    st.SelectedElement = 2;
    // Divide after note 2 makes it the last of one group and note 3 the first of another. It also
    // clears note 2's join code and sets its StemAdjust to 36.
    key(vk::Divide);
    EXPECT_EQ(E(2).BeamMarker, 3);
    EXPECT_EQ(E(3).BeamMarker, 1);
    EXPECT_EQ(E(2).BeamJoinCode, 0);
    EXPECT_EQ(E(2).StemAdjust, 36);
    // Multiply undoes the split, returning both notes to the middle marker 2.
    key(vk::Multiply);
    EXPECT_EQ(E(2).BeamMarker, 2);
    EXPECT_EQ(E(3).BeamMarker, 2);
    st.SelectedElement = 1;  // a first member cannot be split after
    key(vk::Divide);
    EXPECT_EQ(E(1).BeamMarker, 1);
}

TEST_F(GroupKeys, GCancelsTheGroupToTheValuesItsBeamsShowed) {
    for (int i = 0; i < 3; ++i) add(note(10, 8));
    E(1).BeamMarker = 1, E(2).BeamMarker = 2, E(3).BeamMarker = 3;
    E(1).BeamJoinCode = 3, E(2).BeamJoinCode = 3;
    st.SelectedElement = 2;
    // G pressed on the middle member cancels the whole group, not only the cursor note. Every
    // marker becomes 0 and each of the three notes is stored with value 16.
    key(vk::G);
    for (int i = 1; i <= 3; ++i) {
        EXPECT_EQ(E(i).BeamMarker, 0);
        EXPECT_EQ(E(i).NoteValue, 16) << i;
    }
}

TEST_F(GroupKeys, SpanKeysCancelOnlyTheirOwnLayer) {
    for (int i = 0; i < 3; ++i) add(note(10, 8));
    // Notes 1 to 3 all lie in slurs of layers 1 and 3 (indices 0 and 2), in a volta and in a
    // SazMarker span, each running first 1, middle 2, last 3.
    for (int i = 1; i <= 3; ++i) {
        const std::uint8_t m = i == 1 ? 1 : (i == 3 ? 3 : 2);
        E(i).Slur[0].Marker = m;
        E(i).Slur[2].Marker = m;
        E(i).Volta.Marker = m;
        E(i).SazMarker = m;
    }
    E(2).Slur[1].Marker = 1;  // a slur on layer 2 starting at the middle note
    E(3).Slur[1].Marker = 3;
    st.SelectedElement = 1;
    // L at note 1 clears the slurs note 1 belongs to across all three notes. The layer-2 slur that
    // starts at note 2 survives, and the volta is untouched.
    key(vk::L);
    for (int i = 1; i <= 3; ++i) {
        EXPECT_EQ(E(i).Slur[0].Marker, 0);
        EXPECT_EQ(E(i).Slur[2].Marker, 0);
    }
    EXPECT_EQ(E(2).Slur[1].Marker, 1);
    EXPECT_EQ(E(2).Volta.Marker, 2);
    // O removes only the volta and S only the SazMarker span; both act from note 1 and clear the
    // span through its last note.
    key(vk::O);
    EXPECT_EQ(E(2).Volta.Marker, 0);
    EXPECT_EQ(E(2).SazMarker, 2);
    key(vk::S);
    EXPECT_EQ(E(3).SazMarker, 0);
}

TEST_F(GroupKeys, FunctionKeysSlurTheNotesEndingAtTheCursor) {
    for (int i = 0; i < 4; ++i) add(note(10, 8));
    add(bar());
    st.SelectedElement = 4;
    key(vk::F2 + 1);  // F3: three notes
    EXPECT_EQ(E(2).Slur[0].Marker, 1);
    EXPECT_EQ(E(4).Slur[0].Marker, 3);
    EXPECT_EQ(E(1).Slur[0].Marker, 0);
    // F3 takes three notes, so F12 asks for twelve; only four precede the bar, and the lower-case
    // warning is recorded.
    key(vk::F12);
    EXPECT_EQ(host.warnings.back(), "solda yeterli nota yok !");
    st.SelectedElement = 5;
    // With the cursor on the bar line, even F2 is refused, with a different warning.
    key(vk::F2);
    EXPECT_EQ(host.warnings.back(), "Son eleman bir nota değil !");
}

TEST_F(GroupKeys, DigitOneMakesATripletEndingAtTheCursor) {
    for (int i = 0; i < 3; ++i) add(note(10, 16));
    st.SelectedElement = 3;
    // Digit 1 on three equal sixteenths marks a triplet over notes 1 to 3 and also beams them, so
    // note 1 gets both first marks.
    key(vk::Digit1);
    EXPECT_EQ(E(1).Triplet.Marker, 1);
    EXPECT_EQ(E(3).Triplet.Marker, 3);
    EXPECT_EQ(E(1).BeamMarker, 1);
    // The beam group's own, the palette's and the key's undo steps.
}

// Unequal notes: the key asks which of them is right, through the window's dialogs; an
// answer that names none of the three refuses the triplet.
TEST_F(GroupKeys, DigitOneOnUnequalNotesAsksWhichValueTheTripletTakes) {
    struct Case {
        std::optional<std::string> answer;
        int value, marker;  // the notes' value and the first one's triplet mark afterwards
        const char* warning;
    };
    // Answers 1, 2 and 3 give all three notes the value of the first, second or third note (8, 16,
    // 32). Answer 4 and a cancelled dialog (nullopt) refuse with the same warning and leave 8 and
    // 32 in place.
    const Case cases[] = {{"1", 8, 1, nullptr},
                          {"2", 16, 1, nullptr},
                          {"3", 32, 1, nullptr},
                          {"4", 0, 0, "Farklı notalarla triole yapılamaz."},
                          {std::nullopt, 0, 0, "Farklı notalarla triole yapılamaz."}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer.value_or("cancelled"));
        // Emptying the line lets each case add its three notes from slot 1 again.
        line().Count = 0;
        host.warnings.clear();
        for (int value : {8, 16, 32}) add(note(10, value));
        st.SelectedElement = 3;
        // Queues exactly one answer. The emptiness check after the key shows it was read, so even
        // a refusal comes only after the question.
        dialogs.inputs = {c.answer};
        key(vk::Digit1);
        EXPECT_TRUE(dialogs.inputs.empty()) << "the triplet was refused without asking";
        EXPECT_EQ(E(1).Triplet.Marker, c.marker);
        if (c.warning) {
            EXPECT_EQ(host.warnings, std::vector<std::string>{c.warning});
            EXPECT_EQ(E(1).NoteValue, 8);
            EXPECT_EQ(E(3).NoteValue, 32);
        } else {
            EXPECT_TRUE(host.warnings.empty());
            for (int i = 1; i <= 3; ++i) EXPECT_EQ(E(i).NoteValue, c.value);
        }
    }
}

TEST_F(GroupKeys, LetterKeysPressTheirPaletteCells) {
    add(note(10, 16));
    st.SelectedElement = 1;
    // Each letter presses one palette cell on the selected note; C also flips the stem to d and
    // sets width 18.
    key(vk::A);
    EXPECT_EQ(E(1).StemMark, 1);
    key(vk::M);
    EXPECT_EQ(E(1).StemMark, 11);
    key(vk::T);
    EXPECT_EQ(E(1).SignAbove, 1);
    key(vk::Y);
    EXPECT_EQ(E(1).SlurContinuation.Marker, 1);
    key(vk::C);
    EXPECT_EQ(E(1).Stem.raw(), "d");
    EXPECT_EQ(E(1).Width, 18);
}

TEST_F(GroupKeys, LetterKeysCycleTheirMarksAndLeaveOtherElementsAlone) {
    struct Case {
        int key;
        int (*field)(const ElementRecord&);
        int values[3];      // after each of three presses
        const char* calls;  // per press: the palette's follow-up, then the key's
    };
    // For C the field is the width signed by stem direction, so 18, -12, 18 means stem up at width
    // 18, then down at width 12, then up again.
    static const Case cases[] = {
        {vk::A, [](const ElementRecord& e) { return int{e.StemMark}; }, {1, 2, 0}, "RFR"},
        {vk::M, [](const ElementRecord& e) { return int{e.StemMark}; }, {11, 12, 0}, "RFR"},
        {vk::T, [](const ElementRecord& e) { return int{e.SignAbove}; }, {1, 0, 1}, "RFRF"},
        {vk::Y, [](const ElementRecord& e) { return int{e.SlurContinuation.Marker}; }, {1, 0, 1}, "RFRF"},
        {vk::C,
         [](const ElementRecord& e) { return e.Width * (stemDown(e) ? -1 : 1); },
         {18, -12, 18},
         "RFRF"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        // Each case starts from an empty line and a fresh host, with a note in slot 1 and a bar
        // line in slot 2.
        line() = LineRecord{};
        host = RecordingEditHost{};
        add(note(10, 16));
        add(bar());
        st.SelectedElement = 1;
        std::string calls;
        for (int expected : c.values) {
            key(c.key);
            EXPECT_EQ(c.field(E(1)), expected);
            EXPECT_EQ(st.secim, 1);
            // Recorded calls are joined in order and compared with the expected letters of all
            // three presses, which checks both count and order.
            calls += c.calls;
        }
        std::string seen;
        for (const std::string& call : host.calls) seen += call;
        EXPECT_EQ(seen, calls);

        host = RecordingEditHost{};
        // On the bar line in slot 2 the key is ignored: no host call and no warning.
        st.SelectedElement = 2;
        key(c.key);
        EXPECT_TRUE(host.calls.empty());
        EXPECT_TRUE(host.warnings.empty());
    }
}

}  // namespace
}  // namespace zelmor::testing

namespace zelmor::testing {
namespace {

using QuickButtons = EditFixture;

TEST_F(QuickButtons, StepsLimitsAndWidths) {
    // One eighth at kind 29 with stem d and width 18. Each düzelt call returns whether the view
    // must be redrawn.
    add(note(29, 8, "d", 18));
    st.SelectedElement = 1;
    EXPECT_FALSE(düzelt(score, st, host, QuickButton::Pest));  // the lowest position
    // Tiz moves the note one kind down, from 29 to 28.
    EXPECT_TRUE(düzelt(score, st, host, QuickButton::Tiz));
    EXPECT_EQ(E(1).Kind, 28);
    E(1).KomaVariant = -1;
    EXPECT_TRUE(düzelt(score, st, host, QuickButton::VariantDown));  // at its limit: still redrawn
    EXPECT_TRUE(düzelt(score, st, host, QuickButton::VariantDown));

    EXPECT_TRUE(düzelt(score, st, host, QuickButton::Shorter));  // eighth, stem up: sixteenth of width 18
    EXPECT_EQ(E(1).NoteValue, 16);
    EXPECT_EQ(E(1).Width, 18);
    // A quarter at kind 20: Longer makes it a half of width 12.
    E(1).Kind = 20;
    E(1).NoteValue = 4;
    EXPECT_TRUE(düzelt(score, st, host, QuickButton::Longer));
    EXPECT_EQ(E(1).NoteValue, 2);
    EXPECT_EQ(E(1).Width, 12);
    // A whole note (1) has nothing longer, and kind 27 refuses Longer even for a quarter.
    E(1).NoteValue = 1;
    EXPECT_FALSE(düzelt(score, st, host, QuickButton::Longer));
    E(1).NoteValue = 4;
    E(1).Kind = 27;
    EXPECT_FALSE(düzelt(score, st, host, QuickButton::Longer));
    // A note inside a beam group refuses Flip.
    E(1).BeamMarker = 1;
    EXPECT_FALSE(düzelt(score, st, host, QuickButton::Flip));
}

}  // namespace
}  // namespace zelmor::testing
