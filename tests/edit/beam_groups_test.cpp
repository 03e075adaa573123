/*
 * Tests the beam join table, the automatic join codes, the building of beam groups, and the beam
 * window's editing of them. beamJoinCodesFor maps the note values and dots of a run to one code
 * per adjacent pair, or to no codes. CreateBeamGroup checks the run, picks a common stem direction
 * and lengthens the end stems, then sets the BeamMarker values 1, 2 and 3. The window functions
 * then cycle codes, raise a level, or cancel back to the state at creation. The fixture's note()
 * gives stem "p" at position 14 or below and "d" above it, with NoteSize 30, and add() places
 * element i at X 40·i unless an X is given.
 */
#include "edit/beam_groups.h"

#include "edit/auto_beams.h"
#include "edit/spans.h"
#include "edit_fixture.h"

namespace zelmor::testing {
namespace {

// codes holds one entry per adjacent pair of notes, and std::nullopt when the table lists no entry
// for the run.
struct JoinCase {
    std::vector<int> values, dots;
    std::optional<std::vector<int>> codes;
};

// Two-note and four-note runs give one and three codes. Five notes, or a jump such as 8 to 32,
// give no result. Dots on the outer notes select among the entries for the same rhythm.
TEST(BeamJoinTable, LooksUpRhythmsAndDots) {
    const std::vector<JoinCase> cases = {
        {{8, 16}, {0, 0}, std::vector<int>{2}},
        {{64, 64}, {0, 0}, std::vector<int>{9}},
        {{8, 32}, {0, 0}, std::nullopt},  // a jump of two levels is not listed
        {{8, 16, 8}, {0, 0, 0}, std::vector<int>{2, 1}},
        {{8, 16, 8}, {1, 0, 0}, std::vector<int>{2, 0}},
        {{8, 16, 8}, {0, 0, 1}, std::vector<int>{0, 1}},
        {{8, 16, 8}, {1, 0, 1}, std::vector<int>{2, 0}},  // the first test that holds decides
        {{8, 16, 16, 8}, {0, 0, 0, 0}, std::vector<int>{0, 3, 0}},
        {{8, 16, 16, 8}, {1, 0, 0, 1}, std::vector<int>{2, 3, 1}},
        {{8, 16, 16, 8}, {0, 0, 0, 1}, std::vector<int>{0, 3, 1}},
        {{64, 32, 32, 64}, {0, 0, 0, 0}, std::vector<int>{7, 0, 8}},
        {{16, 8, 32, 32}, {0, 0, 0, 0}, std::vector<int>{1, 0, 6}},
        {{8, 64, 64, 32}, {0, 0, 0, 0}, std::vector<int>{0, 9, 6}},
        {{32, 64, 64, 32}, {1, 0, 0, 1}, std::vector<int>{8, 9, 7}},
        {{8, 8, 8, 32}, {0, 0, 0, 0}, std::nullopt},
        {{8, 8, 8, 8, 8}, {0, 0, 0, 0, 0}, std::nullopt},
    };
    for (const JoinCase& c : cases) {
        // The trace names the rhythm and dots, so a failing row can be identified inside the loop.
        SCOPED_TRACE(::testing::PrintToString(c.values) + " dots " + ::testing::PrintToString(c.dots));
        EXPECT_EQ(beamJoinCodesFor(c.values, c.dots), c.codes);
    }
}

using BeamGroupTest = EditFixture;

// The 8-16-16-8 run gets codes 0, 3 and 0 on its first three members. The last member gets only a
// redraw flag.
TEST_F(BeamGroupTest, AutomaticJoinsWriteCodesRedrawAndTakeOneUndoStep) {
    for (int v : {8, 16, 16, 8}) add(note(10, v));
    E(4).BeamJoinCode = 7;  // the last member's code is not touched
    AssignBeamJoins(line(), 1, 4, host);
    EXPECT_EQ(E(1).BeamJoinCode, 0);
    EXPECT_EQ(E(2).BeamJoinCode, 3);
    EXPECT_EQ(E(3).BeamJoinCode, 0);
    EXPECT_EQ(E(4).BeamJoinCode, 7);
    EXPECT_EQ(E(4).Redraw, 1);
    // The host must see "R" before "F", and each only once.
    EXPECT_EQ(host.calls, (std::vector<std::string>{"R", "F"}));
}

TEST_F(BeamGroupTest, UnlistedRhythmKeepsCodesAndQuarterRefuses) {
    add(note(10, 8));
    add(note(10, 32));
    E(1).BeamJoinCode = 5;
    // 8 then 32 is not in the table, so AssignBeamJoins leaves the existing code 5 in place.
    AssignBeamJoins(line(), 1, 2, host);
    EXPECT_EQ(E(1).BeamJoinCode, 5);

    add(note(10, 4));
    AssignBeamJoins(line(), 2, 3, host);
    // A quarter note in the run is refused with one warning, and no member is marked for redraw.
    EXPECT_EQ(host.messages, std::vector<std::string>{"Gurupta geçersiz nota"});
    EXPECT_EQ(E(3).Redraw, 0);
}

// Notes at position 4 lie at or below 14, so all three stems are "p". The markers are 1 on the
// first member, 2 on the inner one and 3 on the last.
TEST_F(BeamGroupTest, ThreeHighEighthsGetDownStemsAndMarkers) {
    for (int i = 0; i < 3; ++i) add(note(4, 8));
    ASSERT_TRUE(CreateBeamGroup(line(), st, 1, 3, 0, host));
    for (int i = 1; i <= 3; ++i) EXPECT_EQ(E(i).Stem.raw(), "p");
    EXPECT_EQ(E(1).BeamMarker, 1);
    EXPECT_EQ(E(2).BeamMarker, 2);
    EXPECT_EQ(E(3).BeamMarker, 3);
    EXPECT_EQ(E(1).BeamJoinCode, 0);
    // A flat beam: every stem is the standard length.
    EXPECT_EQ(E(1).StemAdjust, 36);
    EXPECT_EQ(E(2).StemAdjust, 36);
}

TEST_F(BeamGroupTest, StemDirectionRoundsTheMeanHalfToEven) {
    struct Case {
        std::vector<int> kinds;
        const char* stem;
    };
    // 14.5 rounds to 14 (down stems), 15.5 to 16 (up stems); 14 and 15 themselves.
    for (const Case& c :
         {Case{{14, 15}, "p"}, Case{{15, 16}, "d"}, Case{{14, 14}, "p"}, Case{{15, 15}, "d"}}) {
        line().Count = 0;
        for (int k : c.kinds) add(note(k, 8));
        // With both notes at position 15 the mean is exactly 15 and the stems are "d", so only
        // means of 14 or below give "p".
        ASSERT_TRUE(CreateBeamGroup(line(), st, 1, 2, 0, host));
        EXPECT_EQ(E(1).Stem.raw(), c.stem) << c.kinds[0] << "," << c.kinds[1];
        E(1).BeamMarker = E(2).BeamMarker = 0;
    }
}

// The positions 20, 4 and 20 average to 14.67, which rounds to 15, so the stems are "d". The high
// inner note at position 4 then forces the beam upward.
TEST_F(BeamGroupTest, HighInnerNotePushesUpBeamUp) {
    add(note(20, 8), 40);
    add(note(4, 8), 80);
    add(note(20, 8), 120);
    ASSERT_TRUE(CreateBeamGroup(line(), st, 1, 3, 0, host));
    ASSERT_EQ(E(1).Stem.raw(), "d");
    EXPECT_EQ(E(2).StemAdjust, 36);           // the inner stem keeps the standard length
    // Each end stem gets the standard 36, plus the 80 lift, plus the extra 3 that a lifted beam
    // adds, for 119.
    EXPECT_EQ(E(1).StemAdjust, 36 + 80 + 3);  // both ends moved up by the same 80
    EXPECT_EQ(E(3).StemAdjust, 36 + 80 + 3);
}

// An up stem stands at its head's right edge: 12 pixels from the note's x, 6 on a small
// note. The beam rising from a low note to high ones is lifted until it leaves the inner
// note's stem its standard length where that stem stands.
TEST_F(BeamGroupTest, InnerStemIsMetWhereItsOwnHeadPutsIt) {
    // innerSize is the inner note's NoteSize; endStems is the StemAdjust expected on both end
    // notes.
    struct Case {
        int innerSize, endStems;
    };
    // Beam ends at x 72 and 176 (slope -50 over 104); the inner head at y 90 needs the beam
    // at y 54 over its stem: at x 124 the first pass's beam is 25 too low, at x 118 28.
    for (const Case c : {Case{30, 36 + 25 + 3}, Case{15, 36 + 28 + 3}}) {
        SCOPED_TRACE(c.innerSize);
        // The whole line is reset, not just the count, so StemAdjust values from the previous case
        // cannot leak into this one.
        line() = LineRecord{};
        add(note(26, 8), 60);
        add(note(16, 8), 112);
        add(note(16, 8), 164);
        E(2).NoteSize = static_cast<std::uint8_t>(c.innerSize);
        ASSERT_TRUE(CreateBeamGroup(line(), st, 1, 3, 0, host));
        ASSERT_EQ(E(2).Stem.raw(), "d");
        EXPECT_EQ(E(1).StemAdjust, c.endStems);
        EXPECT_EQ(E(3).StemAdjust, c.endStems);
        EXPECT_EQ(E(2).StemAdjust, 36);
    }
}

// With all ends at X 50 the beam has no horizontal run, and the group must still be built without
// dividing by zero.
TEST_F(BeamGroupTest, SameXDoesNotDivideByZero) {
    for (int i = 0; i < 3; ++i) add(note(20, 8), 50);
    ASSERT_TRUE(CreateBeamGroup(line(), st, 1, 3, 0, host));
    EXPECT_EQ(E(2).StemAdjust, 36);
}

// Each case breaks one rule on four eighths. CreateBeamGroup must return false, issue exactly that
// warning, and leave the line exactly as it was.
TEST_F(BeamGroupTest, RefusalsLeaveTheLine) {
    struct Case {
        const char* warning;
        std::function<void(EditFixture&)> setup;
        int first, last;
    };
    const std::vector<Case> cases = {
        {"gurubun ilk elemanı nota değil !", [](EditFixture& f) { f.E(1) = bar(); }, 1, 3},
        {"gurubun son elemanı nota değil !", [](EditFixture& f) { f.E(3) = bar(); }, 1, 3},
        {"arada nota olmayan eleman var !", [](EditFixture& f) { f.E(2) = bar(); }, 1, 3},
        {"gurubun ilk notası başka bir gurup altında  !", [](EditFixture& f) { f.E(1).BeamMarker = 2; }, 1,
         3},
        {"gurubun son notası başka bir gurup altında  !", [](EditFixture& f) { f.E(3).BeamMarker = 1; }, 1,
         3},
        {"arada başka gurup var !", [](EditFixture& f) { f.E(2).BeamMarker = 3; }, 1, 3},
        {"Önce notaları guruplayın, sonra triole tesis edin.!",
         [](EditFixture& f) {
             // The triplet covers 2 to 4 while the run covers 1 to 4, so the triplet starts inside
             // the run.
             f.E(2).Triplet.Marker = 1, f.E(3).Triplet.Marker = 2, f.E(4).Triplet.Marker = 3;
         },
         1, 4},
        {"Triole altındaki notaların süreleri eşit değil veya dörtlük notalar var!",
         [](EditFixture& f) {
             // A quarter note under the triplet makes the values unequal.
             f.E(1).NoteValue = 4;
             f.E(1).Triplet.Marker = 1, f.E(2).Triplet.Marker = 2, f.E(3).Triplet.Marker = 3;
         },
         1, 3},
        {"Triole altındaki notalarda uzatma noktası olamaz. !",
         [](EditFixture& f) {
             // A dot on a triplet member is refused.
             f.E(2).Dot = 1;
             f.E(1).Triplet.Marker = 1, f.E(2).Triplet.Marker = 2, f.E(3).Triplet.Marker = 3;
         },
         1, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.warning);
        line().Count = 0;
        host.warnings.clear();
        for (int i = 0; i < 4; ++i) add(note(10, 8));
        c.setup(*this);
        // The snapshot is taken after setup, so the comparison shows only what CreateBeamGroup
        // itself changed.
        const LineRecord before = line();
        EXPECT_FALSE(CreateBeamGroup(line(), st, c.first, c.last, 0, host));
        EXPECT_EQ(host.warnings, std::vector<std::string>{c.warning});
        EXPECT_TRUE(before == line());
    }
}

TEST_F(BeamGroupTest, TripletOfSixteenthsIsAccepted) {
    // Equal sixteenths under a triplet break none of the triplet rules.
    for (int i = 0; i < 3; ++i) add(note(10, 16));
    E(1).Triplet.Marker = 1, E(2).Triplet.Marker = 2, E(3).Triplet.Marker = 3;
    EXPECT_TRUE(CreateBeamGroup(line(), st, 1, 3, 0, host));
    EXPECT_TRUE(host.warnings.empty());
}

TEST_F(BeamGroupTest, OneElementRunIsRefused) {
    add(note(10, 8));
    add(note(10, 8));
    // A run whose first and last members are the same element is refused, and no marker is set.
    EXPECT_FALSE(CreateBeamGroup(line(), st, 2, 2, -1, host));
    EXPECT_EQ(E(2).BeamMarker, 0);
}

TEST_F(BeamGroupTest, BeamWindowCellsCycleAndCancelRestores) {
    for (int i = 0; i < 3; ++i) add(note(10, 8));
    E(1).Dot = 1;
    // E1 is dotted when the group is created, and cancel must later restore that state.
    ASSERT_TRUE(CreateBeamGroup(line(), st, 1, 3, -1, host));
    E(1).Dot = 0;
    std::vector<int> codes, dots;
    for (int i = 0; i < 3; ++i) {
        beamWindowClick(line(), st, 0, true, true);
        codes.push_back(E(1).BeamJoinCode);
        dots.push_back(E(1).Dot * 10 + E(2).Dot);
    }
    // Clicking cell 0 cycles E1's code 2, 1, 0 and rewrites the dots with it: E1 dotted, then E2
    // dotted, then neither.
    EXPECT_EQ(codes, (std::vector<int>{2, 1, 0}));
    EXPECT_EQ(dots, (std::vector<int>{10, 1, 0}));
    E(2).BeamJoinCode = 1;
    codes.clear();
    for (int i = 0; i < 3; ++i) {
        beamWindowClick(line(), st, 1, false, true);
        codes.push_back(E(2).BeamJoinCode);
    }
    // Cell 1 cycles E2's code from 1 through 4 and 7 and back to 1.
    EXPECT_EQ(codes, (std::vector<int>{4, 7, 1}));

    E(1).BeamJoinCode = 2, E(2).BeamJoinCode = 8;
    // Level up turns codes 2 and 8 into 5 and 0.
    beamWindowLevelUp(line(), st);
    EXPECT_EQ(E(1).BeamJoinCode, 5);
    EXPECT_EQ(E(2).BeamJoinCode, 0);

    // Points on or past the cell bounds give -1. Only (31, 30) falls inside a cell, which is cell
    // 1.
    EXPECT_EQ(beamWindowCell(30, 30), -1);
    EXPECT_EQ(beamWindowCell(31, 30), 1);
    EXPECT_EQ(beamWindowCell(10, 0), -1);

    E(2).NoteValue = 16;
    // Cancel restores the dot and note value from creation time, clears every marker and resets
    // the first code.
    beamWindowCancel(line(), st, host);
    EXPECT_EQ(E(1).Dot, 1);
    EXPECT_EQ(E(2).NoteValue, 8);
    for (int i = 1; i <= 3; ++i) EXPECT_EQ(E(i).BeamMarker, 0);
    EXPECT_EQ(E(1).BeamJoinCode, 0);
}

TEST_F(BeamGroupTest, FlipToggleStemsAndCancelsSlursEndingOnMembers) {
    for (int i = 0; i < 4; ++i) add(note(10, 8));
    ASSERT_TRUE(CreateBeamGroup(line(), st, 1, 3, 0, host));
    E(3).Slur[0].Marker = 1, E(4).Slur[0].Marker = 3;
    E(2).Slur[1].Marker = 2;  // passes through: kept
    // Flipping from member 2 turns the whole group to "d". Slur layer 0 ends on member 3, so both
    // its markers are cleared, while layer 1 on E2 only passes through and stays.
    gurup_çevir(line(), 2);
    for (int i = 1; i <= 3; ++i) EXPECT_EQ(E(i).Stem.raw(), "d");
    EXPECT_EQ(E(3).Slur[0].Marker, 0);
    EXPECT_EQ(E(4).Slur[0].Marker, 0);
    EXPECT_EQ(E(2).Slur[1].Marker, 2);
    EXPECT_EQ(E(1).StemAdjust, 36);  // no 3 added on a flip
}

}  // namespace
}  // namespace zelmor::testing
