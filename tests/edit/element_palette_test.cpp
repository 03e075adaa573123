// The element palette's cells on element secim, without a window.

#include "edit/element_palette.h"

#include "tests/edit/edit_fixture.h"

namespace zelmor::testing {
namespace {

// press() sets secim to the chosen element and then sends the palette click at (x, y) to
// Picture4_MouseDown.
struct Palette : EditFixture {
    PaletteOutcome press(int s, double x, double y) {
        st.secim = static_cast<std::int16_t>(s);
        return Picture4_MouseDown(score, st, host, dialogs, x, y);
    }
};

// Deleting element 3 removes the start of slur layer 1, so that whole slur is cleared. The
// crescendo loses only its middle member, so it now runs from 2 to 3, and element 4's passage mark
// moves down into slot 3.
TEST_F(Palette, DeleteCancelsSpansLosingAnEndAndMovesMarks) {
    for (int i = 0; i < 5; ++i) add(note(10, 8));
    E(3).Slur[1].Marker = 1, E(4).Slur[1].Marker = 2, E(5).Slur[1].Marker = 3;
    E(2).CrescendoMarker = 1, E(3).CrescendoMarker = 2, E(4).CrescendoMarker = 3;
    EXPECT_EQ(press(3, 10, 10), PaletteOutcome::Done);
    EXPECT_EQ(line().Count, 4);
    for (int i = 1; i <= 4; ++i) EXPECT_EQ(E(i).Slur[1].Marker, 0);
    EXPECT_EQ(E(2).CrescendoMarker, 1);
    EXPECT_EQ(E(3).CrescendoMarker, 3);
    EXPECT_EQ(mark(3), 4);
    EXPECT_EQ(mark(5), 0);
    // After a delete, secim is reset to 0.
    EXPECT_EQ(st.secim, 0);
    EXPECT_EQ(host.calls, (std::vector<std::string>{"R", "F"}));
}

TEST_F(Palette, SlurCellCancelsTheLayerOfTheBoxUnderThePointer) {
    for (int i = 0; i < 3; ++i) add(note(10, 8));
    for (int k = 0; k < 4; ++k) E(1).Slur[k].Marker = 1, E(2).Slur[k].Marker = 3;
    // Each press is an x, y point inside the palette. Only a box cancels a slur layer; a point on
    // the arc changes nothing.
    press(1, 40, 3);  // the arc: nothing
    for (int k = 0; k < 4; ++k) EXPECT_EQ(E(1).Slur[k].Marker, 1);
    press(1, 45, 10);  // blue box: layer 2
    EXPECT_EQ(E(1).Slur[1].Marker, 0);
    EXPECT_EQ(E(1).Slur[0].Marker, 1);
    // Pressed from element 2, the slur's last member, the box still clears layer 4 on the starting
    // element 1.
    press(2, 62, 12);  // cyan box: layer 4, from the last element
    EXPECT_EQ(E(1).Slur[3].Marker, 0);
    EXPECT_EQ(E(1).Slur[2].Marker, 1);
}

TEST_F(Palette, TogglesAndCycles) {
    add(note(10, 16));
    add(bar());
    press(1, 5, 20);  // stem flip of a stem-down sixteenth
    EXPECT_EQ(E(1).Stem.raw(), "d");
    // Flipping the sixteenth also widens it from 12 to 18.
    EXPECT_EQ(E(1).Width, 18);
    press(2, 5, 20);
    EXPECT_EQ(host.warnings, std::vector<std::string>{"çevrilemez"});

    std::vector<int> marks;
    for (int i = 0; i < 3; ++i) {
        press(1, 90, 20);
        marks.push_back(E(1).StemMark);
    }
    E(1).StemMark = 2;
    press(1, 90, 30);
    marks.push_back(E(1).StemMark);
    // At y 20 the stem mark cycles 1, 2, 0. At y 30, starting from 2, the press gives 11.
    EXPECT_EQ(marks, (std::vector<int>{1, 2, 0, 11}));

    E(1).X = 530;
    press(1, 140, 20);
    EXPECT_EQ(E(1).SlurContinuation.Marker, 2);
    E(1).SlurContinuation.Handle = 7;
    // The second press clears the slur continuation's marker, handle and curvature together.
    press(1, 140, 20);
    EXPECT_EQ(E(1).SlurContinuation.Marker, 0);
    EXPECT_EQ(E(1).SlurContinuation.Handle, 0);
    EXPECT_EQ(E(1).SlurContinuation.Curvature, 0.0f);

    // The stem was flipped to "d" above, which is an up stem here, so the dot gets no XShift.
    press(1, 40, 20);  // dot on a stem-up note: no shift
    EXPECT_EQ(E(1).Dot, 1);
    EXPECT_EQ(E(1).XShift, 0);
}

TEST_F(Palette, OrnamentColumnLeavesSecimAndTakesNoSnapshot) {
    add(note(10));
    EXPECT_EQ(press(1, 160, 5), PaletteOutcome::OrnamentDialog);
    E(1).OrnamentCode = 12;
    EXPECT_EQ(press(1, 160, 25), PaletteOutcome::OrnamentMenu);
    // Both ornament cells leave secim at 1 and set takıiçinseçilen to 1.
    EXPECT_EQ(st.secim, 1);
    EXPECT_EQ(st.takıiçinseçilen, 1);
}

TEST_F(Palette, TripletOfEighthsIsBeamedAndMarked) {
    add(bar());
    add(bar());
    for (int i = 0; i < 3; ++i) add(note(10, 8));
    E(4).Dot = 1;
    // With secim 5, the triplet covers the three notes ending at element 5, which skips the two
    // bars. The triplet's curve goes on the last note, the notes are beamed as 1 to 3, and the
    // middle note loses its dot.
    press(5, 110, 25);
    EXPECT_EQ(E(3).Triplet.Marker, 1);
    EXPECT_EQ(E(4).Triplet.Marker, 2);
    EXPECT_EQ(E(5).Triplet.Marker, 3);
    EXPECT_FLOAT_EQ(E(5).Triplet.Curve, 0.23333f);
    EXPECT_EQ(E(3).BeamMarker, 1);
    EXPECT_EQ(E(5).BeamMarker, 3);
    EXPECT_EQ(E(4).Dot, 0);
    press(5, 110, 25);  // the cell toggles
    EXPECT_EQ(E(3).Triplet.Marker, 0);
}

TEST_F(Palette, TripletOfQuartersIsNotBeamedAndUnequalValuesAsk) {
    for (int i = 0; i < 3; ++i) add(note(10, 4));
    // Equal quarters get triplet markers but no beam.
    press(3, 110, 25);
    EXPECT_EQ(E(3).Triplet.Marker, 3);
    EXPECT_EQ(E(1).BeamMarker, 0);

    line().Count = 0;
    add(note(10, 8));
    add(note(10, 16));
    add(note(10, 8));
    E(1).Dot = 1;
    dialogs.inputs.push_back(std::string("4"));
    // When the values differ, the answer "4" leaves the values unequal and the triplet is refused,
    // although E1's dot has already been cleared.
    press(3, 110, 25);
    EXPECT_EQ(host.warnings.back(), "Farklı notalarla triole yapılamaz.");
    EXPECT_EQ(E(1).Dot, 0);
    EXPECT_EQ(E(2).NoteValue, 16);
    dialogs.inputs.push_back(std::string("3"));
    // The answer "3" turns the sixteenth into an eighth, and the triplet is then made.
    press(3, 110, 25);
    EXPECT_EQ(E(2).NoteValue, 8);
    EXPECT_EQ(E(3).Triplet.Marker, 3);
}

TEST_F(Palette, TripletRefusals) {
    for (int i = 0; i < 3; ++i) add(note(10, 8));
    // secim 2 gets a warning, since only two notes end at element 2.
    press(2, 110, 25);
    EXPECT_EQ(host.warnings.back(), "Önce notaları yazın.");
    E(1).BeamMarker = 2, E(2).BeamMarker = 3;
    // A triplet whose range would start inside an existing beam group is refused.
    press(3, 110, 25);
    EXPECT_EQ(host.warnings.back(), "seçilen yer üçleme için uygun bir yer değil.");
    E(2) = bar();
    // The middle element of the range must be a note.
    press(3, 110, 25);
    EXPECT_EQ(host.warnings.back(), "orta eleman nota degil");
}

}  // namespace
}  // namespace zelmor::testing
