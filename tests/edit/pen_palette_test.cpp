// The pen palette's cells, pending accidentals with Shift and Ctrl, the pick lists.

#include "edit/pen_palette.h"

#include <QImage>
#include <set>
#include <string>

#include "tests/edit/edit_fixture.h"

namespace zelmor::testing {
namespace {

// Presses strip 0 or 1 of the pen palette at (x, y); the defaults are a plain left press.
struct PenPalette : EditFixture {
    void press(int strip, double x, double y, int button = 1, int shift = 0) {
        Picture2_MouseDown(score, st, host, strip, button, shift, x, y);
    }
};

TEST_F(PenPalette, NoteValueCellsAndTheEmptyCell) {
    const struct {
        double x;
        int value, highlight;
    } cells[] = {{0, 32, 0},  {30, 32, 0},  {31, 16, 30},  {60, 16, 30},  {61, 8, 60},   {90, 8, 60},
                 {91, 4, 90}, {120, 4, 90}, {121, 2, 120}, {150, 2, 120}, {151, 1, 150}, {180, 1, 150}};
    // Strip 0's top row has six 30-pixel cells, and each cell's right edge belongs to it: 30 still
    // gives 32, while 31 gives 16. The highlight sits at the cell's left edge. x 195 clears the
    // highlight and keeps the pen value.
    for (const auto& c : cells) {
        press(0, c.x, 10);
        EXPECT_EQ(st.PenNoteValue, c.value) << c.x;
        EXPECT_EQ(st.PaletteHighlight[0].value_or(-1), c.highlight) << c.x;
    }
    press(0, 195, 10);
    EXPECT_EQ(st.PenNoteValue, 1);
    EXPECT_FALSE(st.PaletteHighlight[0]);
}

TEST_F(PenPalette, AccidentalCellsWithShiftAndCtrl) {
    const struct {
        double x;
        int koma, highlight;
    } cells[] = {{1, -8, 3},    {22, -8, 3},   {23, -5, 23},   {42, -4, 42},   {61, -3, 61},
                 {81, -2, 81},  {99, -1, 99},  {118, 15, 118}, {135, 15, 118}, {136, 1, 138},
                 {155, 2, 157}, {174, 3, 176}, {193, 4, 195},  {213, 5, 215},  {253, 8, 233}};
    // The highlight marks the cell's start, not the pressed x: 135 highlights 118.
    for (const auto& c : cells) {
        press(1, c.x, 20);
        EXPECT_EQ(st.PendingAccidental, c.koma) << c.x;
        EXPECT_EQ(st.PaletteHighlight[1].value_or(-1), c.highlight) << c.x;
    }
    // A shift of 1 turns 15 into 15 * 16 = 240 (natural) and 2 into 15 * 256 = 3840 (parentheses).
    // A shift of 3 asks for both, so it warns and leaves the plain 15.
    press(1, 120, 20, 1, 1);
    EXPECT_EQ(st.PendingAccidental, 240);
    press(1, 120, 20, 1, 2);
    EXPECT_EQ(st.PendingAccidental, 3840);
    press(1, 120, 20, 1, 3);
    EXPECT_EQ(st.PendingAccidental, 15);
    EXPECT_EQ(host.warnings.back(), "hem parantez hem bekar işaretini birlikte kullanamazsınız");
}

TEST_F(PenPalette, PressesOutsideTheCellsChangeNothing) {
    press(1, 30, 20, 1, 2);  // −5 in parentheses
    const EditorState before = st;
    // Top rows: strip 0 right of 210, strip 1 at 0 and right of 253; repeated Ctrl
    // presses there must not multiply the pending accidental again.
    for (int i = 0; i < 4; ++i) {
        press(0, 230, 10);
        press(1, 0, 10, 1, 2);
        press(1, 254, 10, 1, 1);
    }
    // -1280 is -5 * 256 from the first press.
    EXPECT_EQ(st.PendingAccidental, -1280);
    EXPECT_EQ(st.PaletteHighlight, before.PaletteHighlight);
    EXPECT_EQ(st.PenNoteValue, before.PenNoteValue);
    // Lower rows: strip 0 right of 240, strip 1 at 0, right of 250 and below the
    // bar-line bands.
    press(0, 245, 50);
    press(1, 0, 50);
    press(1, 251, 50);
    press(1, 110, 70);
    press(1, 130, 75, 2);
    EXPECT_EQ(line().Count, 0);
    EXPECT_EQ(st.Pending.Kind, 0);
    EXPECT_EQ(host.redraws, 0);
}

TEST_F(PenPalette, RestsAndSymbolsAppendWithTheLeftButton) {
    for (int i = 0; i < 59; ++i) add(note(12));
    st.SelectedElement = 59;
    // The left button on a lower-row cell appends at the end: slot 60 takes a rest of value 2 and
    // width 13, and the selection moves to it. A 61st element is refused.
    press(0, 130, 50);
    ASSERT_EQ(line().Count, 60);
    EXPECT_EQ(E(60).Kind, 31);
    EXPECT_EQ(E(60).NoteValue, 2);
    EXPECT_EQ(E(60).Width, 13);
    EXPECT_EQ(st.SelectedElement, 60);
    press(0, 130, 50);
    EXPECT_EQ(host.warnings.back(), "satır doldu");
    EXPECT_EQ(line().Count, 60);
}

TEST_F(PenPalette, LowerRowTable) {
    const struct {
        int strip;
        double x, y;
        int kind, value, width;
    } cells[] = {
        {0, 0, 40, 31, 32, 17},  {0, 31, 40, 31, 16, 14}, {0, 61, 40, 31, 8, 11},  {0, 91, 40, 31, 4, 11},
        {0, 151, 40, 31, 1, 13}, {0, 210, 40, 32, 0, 22}, {0, 240, 60, 32, 0, 22}, {1, 1, 40, 33, 0, 21},
        {1, 39, 40, 35, 0, 4},   {1, 98, 40, 36, 0, 8},   {1, 99, 37, 37, 0, 5},   {1, 126, 45, 37, 0, 5},
        {1, 110, 46, 43, 0, 5},  {1, 110, 53, 43, 0, 5},  {1, 110, 54, 44, 0, 5},  {1, 110, 69, 45, 0, 5},
        {1, 127, 40, 38, 0, 5},  {1, 140, 50, 46, 0, 6},  {1, 140, 60, 47, 0, 9},  {1, 157, 65, 48, 0, 11},
        {1, 158, 40, 39, 0, 5},  {1, 170, 50, 49, 0, 5},  {1, 170, 60, 50, 0, 5},  {1, 182, 65, 51, 0, 5},
        {1, 183, 40, 34, 0, 21}, {1, 217, 40, 41, 0, 35}, {1, 250, 69, 41, 0, 35},
    };
    for (const auto& c : cells) {
        // Button 2 only leaves the symbol in Pending. Some strip 1 columns split by y: x 110 gives
        // 43 down to y 53, 44 from y 54, and 45 at y 69.
        press(c.strip, c.x, c.y, 2);
        EXPECT_EQ(st.Pending.Kind, c.kind) << c.strip << " " << c.x << "," << c.y;
        EXPECT_EQ(st.Pending.NoteValue, c.value) << c.x;
        EXPECT_EQ(st.Pending.Width, c.width) << c.x;
    }
    EXPECT_EQ(line().Count, 0) << "other buttons only leave the symbol pending";
}

TEST_F(PenPalette, BarLineColumnsSetTheSpaceBarKind) {
    // x 170 sets SpaceBarKind to 49 with either button, and x 110 at y 60 sets it to 44.
    press(1, 170, 50, 2);
    EXPECT_EQ(st.SpaceBarKind, 49);
    EXPECT_EQ(st.Pending.Kind, 49);
    press(1, 140, 50, 1);
    EXPECT_EQ(st.SpaceBarKind, 49) << "double bar lines leave it";
    press(1, 110, 60, 1);
    EXPECT_EQ(st.SpaceBarKind, 44);
}

TEST_F(PenPalette, SignatureCellsNeedAChoice) {
    // Without a chosen code, a message asks for one, and the user key code with no key defined
    // gives a warning. With code 2 a kind 40 element of width 17 is appended, and usul 15 gives
    // kind 42.
    press(0, 190, 40);
    EXPECT_EQ(host.messages.back(), "bir makam seçin");
    press(0, 190, 60);
    EXPECT_EQ(host.messages.back(), "bir usul seçin");
    st.KeySignatureCode = kUserKeySignatureCode;
    press(0, 190, 40);
    EXPECT_EQ(host.warnings.back(), "kullanıcı tanımlı donanım yok");
    EXPECT_EQ(line().Count, 0);
    st.KeySignatureCode = 2;  // RAST
    press(0, 190, 40);
    EXPECT_EQ(E(1).Kind, 40);
    EXPECT_EQ(E(1).SubCode, 2);
    EXPECT_EQ(E(1).Width, 17);
    st.UsulCode = 15;
    press(0, 190, 52);
    EXPECT_EQ(E(2).Kind, 42);
    EXPECT_EQ(E(2).SubCode, 15);
}

TEST(PickLists, AreCompleteAndSorted) {
    std::set<int> codes;
    for (const auto& item : kKeySignatureList) codes.insert(item.code);
    // QString comparison orders by UTF-16 code units, so the 42 texts must rise strictly in that
    // order.
    EXPECT_EQ(codes.size(), 42u);
    for (std::size_t i = 1; i < 42; ++i)
        EXPECT_LT(QString::fromUtf8(kKeySignatureList[i - 1].text),
                  QString::fromUtf8(kKeySignatureList[i].text));
    EXPECT_STREQ(kUsulList[0], "2/8  nimsofyan-1");
    EXPECT_STREQ(kUsulList[14], "9/16 yürük aksak ");
    EXPECT_STREQ(kUsulList[25], "13/4 ");
    EXPECT_STREQ(kUsulList[55], "devri süreyya");
}

TEST(PenStrip, HighlightInvertsItsCellOnly) {
    QImage tools(484, 319, QImage::Format_RGB32);
    tools.fill(Qt::white);
    QImage strip(250, 70, QImage::Format_RGB32);
    // With highlight 118, the cell from x 118 to 135 and y 0 to 35 turns black over the white
    // tools image. The pixels just past it stay white, and nullopt inverts nothing.
    paintPenStrip(strip, tools, 1, 118);
    EXPECT_EQ(strip.pixel(118, 0), qRgb(0, 0, 0));
    EXPECT_EQ(strip.pixel(135, 35), qRgb(0, 0, 0));
    EXPECT_EQ(strip.pixel(136, 0), qRgb(255, 255, 255));
    EXPECT_EQ(strip.pixel(118, 36), qRgb(255, 255, 255));
    paintPenStrip(strip, tools, 1, std::nullopt);
    EXPECT_EQ(strip.pixel(118, 0), qRgb(255, 255, 255));
}

}  // namespace
}  // namespace zelmor::testing
