// The tempo picker and the koma chart: their grid arithmetic, what a press stores and
// the pictures.

#include "perform/pickers.h"

#include <gtest/gtest.h>

#include "perform/marking.h"
#include "perform/playback_notes.h"
#include "tests/perform/plan_fixture.h"

namespace zelmor::testing {
namespace {

// The expectations fit a grid of 17-pixel cells, ten to a row, indexed row × 10 + column. For
// example, (40, 20) is column 40/17 = 2 and row 20/17 = 1, so index 12, which gives 63. A press at
// x 170 or beyond, at y 68 or beyond, or at index −1 gives 0.
TEST(TempoPicker, CellsByDivisionBySeventeen) {
    const std::tuple<int, int, int> presses[] = {{3, 3, 10},     {40, 20, 63}, {169, 66, 208},
                                                 {16, 16, 10},   {17, 0, 40},  {0, 17, 58},
                                                 {152, 51, 200}, {0, 68, 0},   {170, 0, 0}};
    for (auto [x, y, tempo] : presses) EXPECT_EQ(tempoAt(x, y), tempo) << x << "," << y;
    EXPECT_EQ(tempoOfIndex(-1), 0);
    EXPECT_EQ(tempoOfIndex(28), 126);
}

// The chart's 72 cells are numbered from 1, eight to a row, so cell = row × 8 + column + 1. Runs
// of repeated values are cells that share one value. Cell 0, cell 73 and a press at column 8 give
// 0.
TEST(KomaChart, EveryCellGivesItsValue) {
    std::vector<int> want;
    for (int k = 0; k < 4; ++k) want.push_back(0);
    for (int k = 1; k <= 8; ++k) want.push_back(k);
    for (int k = 0; k < 4; ++k) want.push_back(9);
    for (int k = 10; k <= 12; ++k) want.push_back(k);
    for (int k = 0; k < 5; ++k) want.push_back(13);
    for (int k = 14; k <= 21; ++k) want.push_back(k);
    for (int k = 0; k < 4; ++k) want.push_back(22);
    for (int k = 23; k <= 30; ++k) want.push_back(k);
    for (int k = 0; k < 4; ++k) want.push_back(31);
    for (int k = 32; k <= 39; ++k) want.push_back(k);
    want.push_back(40);
    want.push_back(40);
    for (int k = 41; k <= 43; ++k) want.push_back(k);
    for (int k = 0; k < 3; ++k) want.push_back(44);
    for (int k = 45; k <= 52; ++k) want.push_back(k);
    ASSERT_EQ(want.size(), 72u);
    for (int cell = 1; cell <= 72; ++cell) EXPECT_EQ(komasOfCell(cell), want[cell - 1]) << cell;
    EXPECT_EQ(komasOfCell(0), 0);
    EXPECT_EQ(komasOfCell(73), 0);
    EXPECT_EQ(komasAt(6 * 17 + 3, 5), 3);              // the seventh cell of the first row
    EXPECT_EQ(komasAt(7 * 17 + 16, 8 * 17 + 15), 52);  // the last cell
    // Column 0, row 7 is cell 57, the first of the two cells that give 40.
    EXPECT_EQ(komasAt(0, 7 * 17), 40);                 // Şah
    EXPECT_EQ(komasAt(8 * 17, 0), 0);
}

struct Presses : PlanFixture {
    Presses() {
        setLine(1, 12);
        addPassage("a", 1, 1, 1, 4);
        addPassage("b", 1, 5, 1, 8);
        buildPlaybackNotes(score, plan, dialogs);
        plan.PasajListesi.current = 1;
        setNewPassageDefaults(passage(2));
    }
};

// List3Row chooses what a tempo press writes: row 5 writes both TempoIn and TempoOut, and row 6
// writes only TempoOut. Any other row still reports one settings change.
TEST(PickerPresses, TempoFromRowFiveSetsBothRowSixOnlyTheExit) {
    Presses f;
    f.plan.List3Row = 5;
    Picture8_MouseDown(f.c, 40, 20);
    EXPECT_EQ(f.passage(2).TempoIn, 63);
    EXPECT_EQ(f.passage(2).TempoOut, 63);
    f.plan.List3Row = 6;
    Picture8_MouseDown(f.c, 3, 3);
    EXPECT_EQ(f.passage(2).TempoIn, 63);
    EXPECT_EQ(f.passage(2).TempoOut, 10);
    f.plan.List3Row = 9;  // another row: nothing stored, the list refilled all the same
    const int before = f.host.settingsChanges;
    Picture8_MouseDown(f.c, 169, 66);
    EXPECT_EQ(f.passage(2).TempoOut, 10);
    EXPECT_EQ(f.host.settingsChanges, before + 1);
}

// The press is at column 0, row 7, the cell that gives 40. Row 11 writes all four voices, rows 14,
// 17 and 20 write from voice 2, 3 and 4 onward, and row 12 changes none.
TEST(PickerPresses, TranspositionReachesTheLaterVoices) {
    const std::pair<int, std::array<std::uint8_t, 4>> rows[] = {{11, {40, 40, 40, 40}},
                                                                {14, {1, 40, 40, 40}},
                                                                {17, {1, 2, 40, 40}},
                                                                {20, {1, 2, 3, 40}},
                                                                {12, {1, 2, 3, 4}}};
    for (auto [row, want] : rows) {
        Presses f;
        f.passage(2).Transpose = {1, 2, 3, 4};
        f.plan.List3Row = row;
        Picture9_MouseDown(f.c, 0, 7 * 17 + 1);
        EXPECT_EQ(f.passage(2).Transpose, want) << row;
    }
}

// In line passage mode, presses write the header's LinePassage and leave the current passage as it
// was. Row 20 writes only the first voice there.
TEST(PickerPresses, TheLinePassageTakesOnlyItsTempoAndFirstVoice) {
    Presses f;
    f.plan.LinePassageMode = true;
    f.plan.List3Row = 6;
    const PassageRecord passage = f.passage(2);
    Picture8_MouseDown(f.c, 40, 20);
    f.plan.List3Row = 20;
    // Column 6, row 0 is cell 7, which gives 3.
    Picture9_MouseDown(f.c, 6 * 17, 0);
    EXPECT_EQ(f.score.Header.LinePassage.TempoIn, 63);
    EXPECT_EQ(f.score.Header.LinePassage.TempoOut, 0);
    EXPECT_EQ(f.score.Header.LinePassage.Transpose, (std::array<std::uint8_t, 4>{3, 0, 0, 0}));
    EXPECT_EQ(f.passage(2), passage);
    EXPECT_EQ(f.plan.List3.size(), 12u);
    // Without a current item a passage press stores nothing.
    f.plan.LinePassageMode = false;
    // With no current item, the tempo press has no passage to write to.
    f.plan.PasajListesi.current = -1;
    f.plan.List3Row = 5;
    Picture8_MouseDown(f.c, 40, 20);
    EXPECT_EQ(f.passage(2), passage);
}

// The tempo picture is ten 17-pixel columns wide and has blue grid lines. The cell at column 1,
// row 0 holds the value 40 in red.
TEST(PickerPictures, SizesGridsAndInk) {
    const QImage tempo = drawTempoPicker();
    EXPECT_EQ(tempo.size(), QSize(170, 67));
    EXPECT_EQ(tempo.pixel(17, 8), qRgb(0, 0, 255));  // a grid line
    bool red = false;
    for (int x = 18; x < 34 && !red; ++x)
        for (int y = 1; y < 17 && !red; ++y) red = tempo.pixel(x, y) == qRgb(255, 0, 0);
    EXPECT_TRUE(red) << "the value 40 in red in its cell";
    const QImage chart = drawKomaChart();
    EXPECT_EQ(chart.size(), QSize(135, 152));
    EXPECT_EQ(chart.pixel(0, 100), qRgb(0, 0, 255));
    const QImage icons = drawInstrumentIcons();
    EXPECT_EQ(icons.size(), QSize(120, 120));
    auto inked = [&](int cx, int cy) {
        for (int x = cx; x < cx + 40; ++x)
            for (int y = cy; y < cy + 40; ++y)
                if (icons.pixel(x, y) != qRgb(255, 255, 255)) return true;
        return false;
    };
    // The icons sit in a 3 × 3 grid of 40-pixel cells. For example, cell 5 starts at (80, 40).
    for (int cell = 0; cell < 9; ++cell) EXPECT_TRUE(inked(cell % 3 * 40, cell / 3 * 40)) << cell;
    // Each pointer is 32 × 32, and the pictures for 132 and 133 must differ.
    for (int r : {101, 132, 133}) EXPECT_EQ(drawPointer(r).size(), QSize(32, 32));
    EXPECT_NE(drawPointer(132), drawPointer(133));
}

}  // namespace
}  // namespace zelmor::testing
