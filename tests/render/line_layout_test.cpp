/*
 * Tests for adresle4, which lays the elements of a line out between a start and an end x, and for
 * the beamJoinTightening it uses. The helpers build lines whose elements sit in slots 1 to Count.
 * Each test then checks the returned spacing, width sum and unit count, and the X written back
 * into each slot. The cases cover the spacing cap, end bars, spacer elements, beam joins, skipped
 * ornament codes, the signature-width callback, half-to-even rounding, and positions clamped to 16
 * bits on store.
 */
#include "render/line_layout.h"

#include <gtest/gtest.h>

#include <vector>

using namespace zelmor;

namespace {

// A plain element of width 12 by default, so three of them give a widthSum of 36 unless a beam
// join takes some back.
ElementRecord note(int width = 12, int kind = 12) {
    ElementRecord e;
    e.Kind = static_cast<std::uint8_t>(kind);
    e.Width = static_cast<std::uint8_t>(width);
    e.NoteValue = 4;
    e.NoteSize = 30;
    e.Stem.assignRaw("d");
    return e;
}

// Slot i + 1 holds elements[i] and Count is the element count, so slot 0 and every slot past Count
// stay default-built.
LineRecord lineOf(const std::vector<ElementRecord>& elements, int endBar = 1) {
    LineRecord line;
    line.StartX = 40;
    line.EndX = 800;
    line.MaxSpacing = 40;
    line.EndBar = static_cast<std::uint8_t>(endBar);
    line.Count = static_cast<std::uint8_t>(elements.size());
    for (std::size_t i = 0; i < elements.size(); ++i) line.Elements[i + 1] = elements[i];
    return line;
}

// Reads only slots 1 to Count, in order, so a blank slot after Count never shows up in a
// comparison.
std::vector<int> xs(const LineRecord& line) {
    std::vector<int> v;
    for (int i = 1; i <= line.Count; ++i) v.push_back(line.Elements[i].X);
    return v;
}

// Sets the cap alone; every other input keeps its default, so no signature-width callback is
// passed.
LineLayoutInputs cap(int maxSpacing) {
    LineLayoutInputs in;
    in.maxSpacing = maxSpacing;
    return in;
}

}  // namespace

// Because the slot after Count is given an X, the whole-record comparison would catch a write
// beyond Count as well as any write to the line.
TEST(LineLayout, EmptyLineIsLeftUnchanged) {
    LineRecord line = lineOf({});
    line.Elements[1].X = 77;  // a blank slot after Count
    const LineRecord before = line;
    const auto r = adresle4(line, 40, 800, cap(40));
    EXPECT_FALSE(r.laidOut);
    EXPECT_EQ(line, before);
}

// Under the cap of 40 the lone note stands half a spacing in from the start: 40 + 20 = 60.
TEST(LineLayout, OneNoteTakesHalfTheSpacing) {
    // spacing = min(800 - 40 - 2 - 12, cap)
    LineRecord line = lineOf({note()});
    auto r = adresle4(line, 40, 800, cap(1000));
    EXPECT_FLOAT_EQ(r.spacing, 746.0f);
    EXPECT_EQ(line.Elements[1].X, 40 + 373);
    r = adresle4(line, 40, 800, cap(40));
    EXPECT_FLOAT_EQ(r.spacing, 40.0f);
    EXPECT_EQ(line.Elements[1].X, 60);
}

// Capped, each step is a width of 12 plus the spacing of 40, so the notes stand 52 apart from 60.
TEST(LineLayout, TenNotesAreCappedByTheMaximumSpacing) {
    LineRecord line = lineOf(std::vector<ElementRecord>(10, note()));
    auto r = adresle4(line, 40, 800, cap(1000));
    EXPECT_FLOAT_EQ(r.spacing, 63.8f);  // (758 - 120) / 10
    r = adresle4(line, 40, 800, cap(40));
    EXPECT_FLOAT_EQ(r.spacing, 40.0f);
    EXPECT_EQ(xs(line), (std::vector<int>{60, 112, 164, 216, 268, 320, 372, 424, 476, 528}));
}

// Uncapped, the end bar's room comes off the 758 available; capped, the third note stays at 60 + 2
// * 52 = 164 whatever the end bar.
TEST(LineLayout, EndBarTakesRoomOnlyWhenSpacingIsNotCapped) {
    for (auto [endBar, taken] : {std::pair{1, 0}, {2, 2}, {3, 0}, {4, 6}, {5, 10}, {6, 0}}) {
        LineRecord line = lineOf(std::vector<ElementRecord>(10, note()), endBar);
        auto r = adresle4(line, 40, 800, cap(1000));
        EXPECT_EQ(r.avail, 758 - taken) << endBar;
        EXPECT_FLOAT_EQ(r.spacing, (758.0f - taken - 120.0f) / 10.0f) << endBar;
        r = adresle4(line, 40, 800, cap(40));
        EXPECT_EQ(line.Elements[3].X, 164) << endBar;  // capped: nothing changes
    }
}

TEST(LineLayout, SpacerStandsInTheMiddleOfAGap) {
    ElementRecord hash = note(8, 35);
    LineRecord line = lineOf({note(), hash, note()});
    const auto r = adresle4(line, 0, 202, cap(100));
    // avail = 200 - 8; two units of width 24: spacing 84, half 42.
    EXPECT_EQ(r.units, 2);
    EXPECT_FLOAT_EQ(r.spacing, 84.0f);
    EXPECT_EQ(r.halfSpacing, 42);
    EXPECT_EQ(xs(line), (std::vector<int>{42, 96, 146}));
    // Without the spacer the second note would stand at 42 + 12 + 84 = 138: the spacer
    // starts halfSpacing before that, and the note moves on by the spacer's width alone.
    LineRecord plain = lineOf({note(), note()});
    adresle4(plain, 0, 202 - 8, cap(100));
    EXPECT_EQ(line.Elements[3].X - line.Elements[1].X, plain.Elements[2].X - plain.Elements[1].X + 8);

    // The dollar spacer behaves the same.
    line.Elements[2].Kind = 36;
    adresle4(line, 0, 202, cap(100));
    EXPECT_EQ(xs(line), (std::vector<int>{42, 96, 146}));
}

TEST(LineLayout, HalfSpacingIsRoundedHalfToEven) {
    ElementRecord hash = note(8, 35);
    LineRecord line = lineOf({note(), hash, note()});
    // avail 198 - 8 = 190, widthSum 24: spacing 83, half 41.5 -> 42.
    auto r = adresle4(line, 0, 200, cap(100));
    EXPECT_EQ(r.halfSpacing, 42);
    // spacing 81 (avail 186): half 40.5 -> 40.
    r = adresle4(line, 0, 196, cap(100));
    EXPECT_FLOAT_EQ(r.spacing, 81.0f);
    EXPECT_EQ(r.halfSpacing, 40);
}

// Code 4 with a GroupUnit of 2 takes back 6, in the gap after the first note only: 28, then 28 +
// 12 + 56 - 6 = 90, then 90 + 68 = 158.
TEST(LineLayout, BeamJoinTightensTheGapAndSpreadsTheRest) {
    LineRecord line = lineOf({note(), note(), note()});
    line.GroupUnit = 2;
    line.Elements[1].BeamJoinCode = 4;
    const auto r = adresle4(line, 0, 200, cap(100));
    // widthSum 36 - 6 = 30; spacing (198 - 30) / 3 = 56.
    EXPECT_FLOAT_EQ(r.spacing, 56.0f);
    EXPECT_EQ(xs(line), (std::vector<int>{28, 90, 158}));
    EXPECT_EQ(line.Elements[2].X - line.Elements[1].X, 12 + 56 - 6);
    EXPECT_EQ(line.Elements[3].X - line.Elements[2].X, 12 + 56);
}

// The tightening is three, six or nine times the GroupUnit for codes 3 to 5, 6 to 8 and 9, and
// nothing otherwise. With a unit of 3 that gives 9, 18 or 27, which comes off both the gap and
// widthSum.
TEST(LineLayout, BeamJoinTighteningByCode) {
    for (int code = 0; code <= 12; ++code) {
        const int expect = code >= 3 && code <= 5 ? 9 : code >= 6 && code <= 8 ? 18 : code == 9 ? 27 : 0;
        EXPECT_EQ(beamJoinTightening(code, 3), expect) << code;
        LineRecord line = lineOf({note(), note()});
        line.GroupUnit = 3;
        line.Elements[1].BeamJoinCode = static_cast<std::uint8_t>(code);
        const auto r = adresle4(line, 0, 400, cap(50));  // capped at 50 in every case
        EXPECT_EQ(line.Elements[2].X - line.Elements[1].X, 12 + 50 - expect) << code;
        EXPECT_EQ(r.widthSum, 24 - expect) << code;
    }
}

// Half of a cap of 5 is 2.5, so the pen falls on a tie: 52.5 goes to 52 and 53.5 to 54, toward the
// even integer.
TEST(LineLayout, PenPositionsAreRoundedHalfToEven) {
    LineRecord line = lineOf({note()});
    adresle4(line, 50, 800, cap(5));  // pen 52.5
    EXPECT_EQ(line.Elements[1].X, 52);
    adresle4(line, 51, 800, cap(5));  // pen 53.5
    EXPECT_EQ(line.Elements[1].X, 54);
    // Fractional spacing carried along the line: 10 / 3 per gap.
    LineRecord three = lineOf({note(0), note(0), note(0), note(0)});
    adresle4(three, 0, 17, cap(1000));                      // avail 15, spacing 3.75
    EXPECT_EQ(xs(three), (std::vector<int>{2, 6, 9, 13}));  // 1.875, 5.625, 9.375, 13.125
}

// The skipped element keeps its 999 and the pen does not advance past it, so the third note stands
// at 112, where the second would have stood.
TEST(LineLayout, SkippedOrnamentCodesKeepTheirXAndDoNotMoveThePen) {
    for (int code : {900, 1900, 2900}) {
        LineRecord line = lineOf({note(), note(), note()});
        line.Elements[2].OrnamentCode = static_cast<std::int16_t>(code);
        line.Elements[2].X = 999;
        const auto r = adresle4(line, 40, 800, cap(40));
        EXPECT_EQ(r.units, 3);  // still counted in the width pass
        EXPECT_EQ(xs(line), (std::vector<int>{60, 999, 112})) << code;
    }
    LineRecord line = lineOf({note(), note()});
    line.Elements[1].OrnamentCode = 901;  // any other code is placed
    adresle4(line, 40, 800, cap(40));
    EXPECT_EQ(xs(line), (std::vector<int>{60, 112}));
}

// The callback runs for kinds 40 and 42 before the widths are summed, with the shared index set to
// that slot. Their widths of 30 and 20 plus 12 give 62, and positions 60, 60 + 30 + 40 = 130 and
// 130 + 20 + 40 = 190.
TEST(LineLayout, SignatureWidthsAreComputedBeforeTheyAreUsed) {
    ElementRecord key = note(0, 40);
    ElementRecord usul = note(0, 42);
    LineRecord line = lineOf({key, usul, note()});
    std::vector<int> called;
    std::int16_t current = 0;
    LineLayoutInputs in = cap(40);
    in.currentElementIndex = &current;
    in.signatureWidth = [&](LineRecord& l, int i) {
        called.push_back(i);
        EXPECT_EQ(current, i);
        l.Elements[i].Width = static_cast<std::uint8_t>(l.Elements[i].Kind == 40 ? 30 : 20);
    };
    const auto r = adresle4(line, 40, 800, in);
    EXPECT_EQ(called, (std::vector<int>{1, 2}));
    EXPECT_EQ(r.widthSum, 62);
    EXPECT_EQ(xs(line), (std::vector<int>{60, 130, 190}));
    EXPECT_EQ(current, 3);
}

// The widths of 1000 exceed the 500 available, and the negative spacing is used as it is: the
// first note stands at -25, the next at -25 + 100 - 50 = 25.
TEST(LineLayout, NegativeSpacingOverlapsElements) {
    LineRecord line = lineOf(std::vector<ElementRecord>(10, note(100)));
    const auto r = adresle4(line, 0, 502, cap(40));
    EXPECT_FLOAT_EQ(r.spacing, -50.0f);  // (500 - 1000) / 10, no lower bound
    EXPECT_EQ(line.Elements[1].X, -25);
    EXPECT_EQ(line.Elements[2].X, 25);
}

// The second note's pen reaches 32725 + 12 + 50 = 32787, which is stored as the 16-bit maximum
// rather than wrapping; the third note, further on, is clamped the same way.
TEST(LineLayout, PositionsAreComputedWideAndClampedOnStore) {
    LineRecord line = lineOf({note(), note(), note()});
    adresle4(line, 32700, 40000, cap(50));
    EXPECT_EQ(line.Elements[1].X, 32725);
    EXPECT_EQ(line.Elements[2].X, 32767);  // 32787 clamped, not wrapped
    EXPECT_EQ(line.Elements[3].X, 32767);
    // Sums beyond 16 bits: 60 elements of width 255 are 15,300; with a GroupUnit of 255
    // and code 9 each gives back 2,295, far outside 16 bits in total.
    LineRecord wide = lineOf(std::vector<ElementRecord>(60, note(255)));
    wide.GroupUnit = 255;
    for (int i = 1; i <= 60; ++i) wide.Elements[i].BeamJoinCode = 9;
    const auto r = adresle4(wide, 0, 1000, cap(50));
    EXPECT_EQ(r.widthSum, 60 * 255 - 60 * 2295);
    EXPECT_FLOAT_EQ(r.spacing, 50.0f);
    EXPECT_EQ(wide.Elements[2].X - wide.Elements[1].X, 255 + 50 - 2295);
    EXPECT_EQ(wide.Elements[60].X, -32768);  // 25 - 59 * 1990 = -117,385, clamped
}
