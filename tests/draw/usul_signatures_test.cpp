/*
 * Checks the usul table's list texts and fraction parts, then runs usul on a fixture element to
 * see where its two fraction texts land on the edit and zoom canvases, and runs usuleni to see the
 * width it stores on the element. SetUp fills font record 5, which the printed font must match,
 * and font record 2, which the edit canvas holds after drawing. It places element 2 at X 150 with
 * XShift 3, so edit-scale prints start at x 153. Print logs on both canvases record each printed
 * text with its position and font.
 */
#include "draw/usul_signatures.h"

#include "draw/staff_frame.h"
#include "draw_fixture.h"

namespace zelmor::test {
namespace {

struct UsulSignatures : DrawFixture {
    std::vector<PrintedText> editLog, zoomLog;
    void SetUp() override {
        // The logs are attached before any drawing, so every print that usul makes is recorded in
        // order.
        editCanvas.printLog = &editLog;
        form.ZumPenceresi.printLog = &zoomLog;
        FontRecord& f = score.Header.Fonts[5];
        // The leading spaces are deliberate: the drawing must use the trimmed name, while the
        // header keeps the padded raw value.
        f.FontName.assign("  DejaVu Sans");
        f.FontSize = 16;
        f.FontBold = kTrue;
        FontRecord& syl = score.Header.Fonts[2];
        syl.FontName.assign("DejaVu Serif ");
        syl.FontSize = 11;
        syl.FontItalic = kTrue;
        element(2).Kind = 42;
        element(2).X = 150;
        element(2).XShift = 3;
        // Selects element 2 as the element that usul draws.
        state.CurrentElementIndex = 2;
    }
    // Builds the font the prints are expected to use: size 16 on the edit canvas and 32 on the
    // zoom canvas.
    CanvasFont usulFont(double size) {
        CanvasFont f;
        f.name = "DejaVu Sans";
        f.bold = true;
        f.size = size;
        return f;
    }
};

TEST(UsulTable, TextsOfTheCodes) {
    EXPECT_EQ(usulListItem(0), "2/8  nimsofyan-1");
    EXPECT_EQ(usulListItem(14), "9/16 yürük aksak ");
    EXPECT_EQ(usulListItem(25), "13/4 ");
    EXPECT_EQ(usulListItem(50), "88/8 darb-ı fetih");
    EXPECT_EQ(usulListItem(55), "devri süreyya");
    EXPECT_EQ(usulListItem(56), "");
    // Every list item that starts with its fraction starts with Pay/payda.
    for (int c = 0; c < kUsulCount; ++c) {
        const std::string item(usulListItem(c));
        const std::string fraction = std::string(Pay(c)) + "/" + std::string(payda(c));
        // Code 55 is skipped because its list item is a bare name, even though Pay and payda still
        // give it 5 and 4.
        if (c != 55) {
            EXPECT_EQ(item.substr(0, fraction.size()), fraction) << c;
        }
    }
    EXPECT_EQ(Pay(55), "5");
    EXPECT_EQ(payda(55), "4");
    EXPECT_EQ(Pay(52), "120");
    // Codes outside the table, such as 60 or -1, give empty parts rather than failing.
    EXPECT_EQ(Pay(60), "");
    EXPECT_EQ(payda(-1), "");
}

TEST_F(UsulSignatures, EditCanvasCentresTheNarrowerText) {
    editScale();
    const CanvasFont f = usulFont(16);
    struct Case {
        int code;
        const char *num, *den;
    };
    // The narrower text is moved right by half the width difference. For equal texts, as with code
    // 5's "4" over "4", both stay at 153.
    for (const Case& k : {Case{14, "9", "16"}, Case{52, "120", "8"}, Case{5, "4", "4"}, Case{54, "5", "4"}}) {
        editLog.clear();
        element(2).SubCode = static_cast<std::uint8_t>(k.code);
        usul(ctx);
        ASSERT_EQ(editLog.size(), 2u);
        const float w1 = measureTextWidth(f, k.num), w2 = measureTextWidth(f, k.den);
        EXPECT_EQ(editLog[0].text, k.num);
        EXPECT_EQ(editLog[1].text, k.den);
        // 153 is X 150 plus XShift 3.
        EXPECT_FLOAT_EQ(editLog[0].x, 153 + (w1 < w2 ? (w2 - w1) / 2 : 0)) << k.code;
        EXPECT_FLOAT_EQ(editLog[1].x, 153 + (w1 > w2 ? (w1 - w2) / 2 : 0)) << k.code;
        EXPECT_FLOAT_EQ(editLog[0].y, 58.5f);
        EXPECT_FLOAT_EQ(editLog[1].y, 78.5f);
        EXPECT_EQ(editLog[0].font, f);
    }
    // Afterwards the edit canvas holds the syllable font; the names are trimmed for the
    // drawing alone, the header keeps them as they were.
    EXPECT_EQ(editCanvas.font().name, "DejaVu Serif");
    EXPECT_EQ(editCanvas.font().size, 11);
    EXPECT_TRUE(editCanvas.font().italic);
    // The raw field is padded to 40 characters: 13 characters plus 27 spaces, and 12 plus 28 after
    // the trailing space of "DejaVu Serif " merges into the padding.
    EXPECT_EQ(score.Header.Fonts[5].FontName.raw(), "  DejaVu Sans" + std::string(27, ' '));
    EXPECT_EQ(score.Header.Fonts[2].FontName.raw(), "DejaVu Serif" + std::string(28, ' '));
    // Ink lands on the staff.
    EXPECT_GT(countColour(editCanvas.image(), kBlack), 20);
}

TEST_F(UsulSignatures, ZoomCanvasDoublesAndKeepsTheUsulFont) {
    zoomScale();
    // The zoom canvas doubles the stored size of 16.
    const CanvasFont f = usulFont(32);
    element(2).SubCode = 14;
    usul(ctx);
    ASSERT_EQ(zoomLog.size(), 2u);
    const float w1 = measureTextWidth(f, "9"), w2 = measureTextWidth(f, "16");
    // 306 is twice the edit-scale 153, and the gap between the two lines grows from 20 to 40.
    EXPECT_FLOAT_EQ(zoomLog[0].x, 306 + (w2 - w1) / 2);
    EXPECT_FLOAT_EQ(zoomLog[1].x, 306);
    EXPECT_FLOAT_EQ(zoomLog[0].y, 116.5f);
    EXPECT_FLOAT_EQ(zoomLog[1].y, 156.5f);
    // Unlike the edit canvas, the zoom canvas keeps the usul font after drawing.
    EXPECT_EQ(form.ZumPenceresi.font(), f);
    EXPECT_TRUE(editLog.empty());
    // Any unit but 10 draws on the zoom canvas.
    state.hatve = 15;
    usul(ctx);
    // The second call adds two more prints to the same log.
    EXPECT_EQ(zoomLog.size(), 4u);
}

TEST_F(UsulSignatures, UnknownCodePrintsNothingVisible) {
    editScale();
    element(2).SubCode = 60;
    usul(ctx);
    // Code 60 has empty numerator and denominator texts, so nothing black reaches the image.
    EXPECT_EQ(countColour(editCanvas.image(), kBlack), 0);
    usuleni(ctx, element(2));
    // The width of two empty texts is 0.
    EXPECT_EQ(element(2).Width, 0);
}

// No scale is set here, so the width always comes from the stored font size, 16, whichever canvas
// would draw it.
TEST_F(UsulSignatures, WidthIsTheWiderTextAtTheStoredSize) {
    const CanvasFont f = usulFont(16);
    element(2).SubCode = 52;
    usuleni(ctx, element(2));
    EXPECT_EQ(element(2).Width, measureTextWidth(f, "120"));
    element(2).SubCode = 14;
    usuleni(ctx, element(2));
    EXPECT_EQ(element(2).Width, measureTextWidth(f, "16"));
    element(2).SubCode = 5;
    usuleni(ctx, element(2));
    EXPECT_EQ(element(2).Width, measureTextWidth(f, "4"));
    // A huge font cannot overflow the byte.
    score.Header.Fonts[5].FontSize = 400;
    element(2).SubCode = 52;
    usuleni(ctx, element(2));
    // A size of 400 would make "120" wider than a byte can hold, so the stored width is clamped to
    // 255.
    EXPECT_EQ(element(2).Width, 255);
}

}  // namespace
}  // namespace zelmor::test
