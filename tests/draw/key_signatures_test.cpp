/*
 * Tests key signatures from the model list through to drawn glyphs. kRows gives, for each fixed
 * code 1 to 48, the note class and komas of every accidental slot by slot, and is checked against
 * keySignatureAccidentals. keySignatureWidth and ComputeKeySignatureWidth turn a code and a slot
 * step into a width. donanim draws the current element's signature, and code 49 is read from the
 * score's user signature. Before each draw the fixture's drawCode clears the line canvas and sets
 * up element 1, and topLeft finds where a glyph of a given atlas size landed.
 */
#include "draw/key_signatures.h"

#include "draw/staff_frame.h"
#include "draw_fixture.h"
#include "model/key_signatures.h"

namespace zelmor::test {
namespace {

struct KeySignatures : DrawFixture {
    void SetUp() override {
        editScale();
        line.EndBar = 6;
    }
    // Clears with Temizle, gives element 1 Kind 40 and the code as SubCode, makes it current at x,
    // and draws it with donanim.
    void drawCode(int code, int x) {
        Temizle(ctx);
        element(1).Kind = 40;
        element(1).SubCode = static_cast<std::uint8_t>(code);
        state.CurrentElementIndex = 1;
        state.ElementDrawX = static_cast<std::int16_t>(x);
        donanim(ctx);
    }
    Canvas& canvas() { return ctx.lineCanvas(); }
    QPoint topLeft(int glyph, int beden) { return placed(canvas(), glyph, beden).topLeft(); }
};

// The accidentals of every fixed code, slot by slot, as the key-signature list gives them.
struct Row {
    int code;
    std::vector<std::pair<const char*, int>> accidentals;
};
// Codes 1, 4, 14, 36 and 43 to 45 have no accidentals.
const std::vector<Row> kRows = {
    {1, {}},
    {2, {{"si", -1}, {"fa", 4}}},
    {3, {{"si", -1}}},
    {4, {}},
    {5, {{"si", -5}}},
    {6, {{"si", -4}, {"do", 4}}},
    {7, {{"si", -4}, {"do", 4}, {"fa", 4}}},
    {8, {{"si", -4}, {"do", 4}, {"fa", 1}, {"sol", 4}}},
    {9, {{"si", -1}, {"fa", 4}}},
    {10, {{"si", -1}, {"mi", -4}, {"fa", 4}}},
    {11, {{"si", -1}, {"fa", 4}}},
    {12, {{"si", -1}, {"mi", -4}, {"fa", 4}}},
    {13, {{"si", -1}}},
    {14, {}},
    {15, {{"si", -5}}},
    {16, {{"si", -5}}},
    {17, {{"si", -1}, {"fa", 4}}},
    {18, {{"si", -5}}},
    {19, {{"fa", 5}}},
    {20, {{"fa", 5}, {"do", 4}, {"sol", 4}}},
    {21, {{"si", -4}, {"do", 4}}},
    {22, {{"si", -5}, {"mi", -5}}},
    {23, {{"si", -5}, {"mi", -5}, {"la", -5}}},
    {24, {{"si", -4}, {"mi", -4}, {"do", 4}, {"fa", 4}}},
    {25, {{"fa", 1}, {"re", 4}, {"sol", 4}}},
    {26, {{"si", -1}, {"fa", 4}, {"do", 4}, {"la", 4}, {"mi", 4}}},
    {27, {{"si", -1}, {"mi", -4}, {"la", -4}, {"fa", 4}}},
    {28, {{"si", -5}}},
    {29, {{"si", -1}, {"fa", 4}}},
    {30, {{"si", -5}, {"re", -4}}},
    {31, {{"si", -1}, {"re", -4}}},
    {32, {{"si", -1}, {"fa", 4}}},
    {33, {{"do", 4}, {"fa", 4}}},
    {34, {{"si", -4}, {"mi", -4}, {"do", 4}, {"fa", 4}}},
    {35, {{"si", -4}, {"do", 4}, {"fa", 4}}},
    {36, {}},
    {37, {{"si", -1}, {"mi", -4}, {"fa", 4}}},
    {38, {{"si", -1}, {"re", -4}}},
    {39, {{"si", -1}}},
    {40, {{"do", 4}, {"fa", 5}}},
    {41, {{"si", -1}, {"re", -4}}},
    {42, {{"si", -4}, {"fa", 1}, {"do", 4}, {"sol", 4}}},
    {43, {}},
    {44, {}},
    {45, {}},
    {46, {{"si", -1}, {"mi", -4}, {"fa", 4}}},
    {47, {{"si", -1}, {"mi", -1}, {"fa", 4}}},
    {48, {{"mi", -4}, {"fa", 4}}},
};

TEST(KeySignatureTable, ModelTableAgreesWithTheSignatures) {
    for (const Row& row : kRows) {
        const auto got = keySignatureAccidentals(row.code);
        ASSERT_EQ(got.size(), row.accidentals.size()) << row.code;
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_STREQ(noteClassName(got[i].noteClass), row.accidentals[i].first) << row.code;
            EXPECT_EQ(got[i].komas, row.accidentals[i].second) << row.code;
        }
    }
}

TEST(KeySignatureTable, WidthsAtBothSteps) {
    // Indexed by code, with entry 0 unused. The width is (n − 1) steps plus a tail: code 26, with
    // five accidentals, gives 4 × 13 + 13 = 65, and code 23 gives 2 × 13 + 7 = 33. The same tails
    // hold at step 26.
    const std::array<int, 49> edit = {0,  0,  22, 7,  0,  7,  22, 35, 48, 22, 35, 22, 35, 7,  0,  7,  7,
                                      22, 7,  7,  35, 22, 20, 33, 48, 35, 65, 48, 7,  22, 22, 22, 22, 22,
                                      48, 35, 0,  35, 22, 7,  20, 22, 48, 35, 35, 35, 35, 35, 22};
    UserKeySignature user;
    user.Width = 77;
    for (int code = 1; code <= 48; ++code) EXPECT_EQ(keySignatureWidth(code, 13, user), edit[code]) << code;
    EXPECT_EQ(keySignatureWidth(26, 26, user), 4 * 26 + 13);
    EXPECT_EQ(keySignatureWidth(23, 26, user), 2 * 26 + 7);
    // Code 49 takes the user signature's stored Width. Codes 0 and 50 have no width.
    EXPECT_EQ(keySignatureWidth(49, 13, user), 77);
    EXPECT_FALSE(keySignatureWidth(0, 13, user).has_value());
    EXPECT_FALSE(keySignatureWidth(50, 13, user).has_value());
    EXPECT_EQ(keySignatureListName(7), "HICAZ");
    EXPECT_EQ(keySignatureListName(49), "KULLANICI TANIMLI");
    int offered = 0;
    // 42 of the 49 codes have a non-empty list name.
    for (int code = 1; code <= 49; ++code) offered += !keySignatureListName(code).empty();
    EXPECT_EQ(offered, 42);
}

TEST_F(KeySignatures, WidthIsStoredClampedOrLeft) {
    element(3).SubCode = 26;
    state.KeySigStep = 13;
    // The width is stored in the element: 65 at step 13.
    ComputeKeySignatureWidth(ctx, element(3));
    EXPECT_EQ(element(3).Width, 65);
    state.KeySigStep = 100;  // 4 × 100 + 13 does not fit a byte
    ComputeKeySignatureWidth(ctx, element(3));
    // 413 does not fit a byte and is clamped to 255 instead of wrapping to 157.
    EXPECT_EQ(element(3).Width, 255);
    element(3).SubCode = 60;
    element(3).Width = 9;
    // A code with no width leaves the stored 9 as it was.
    ComputeKeySignatureWidth(ctx, element(3));
    EXPECT_EQ(element(3).Width, 9);
}

TEST_F(KeySignatures, HicazOnTheEditCanvas) {
    drawCode(7, 100);
    // The first slot starts at ElementDrawX, and each further slot lies 13 to the right at this
    // scale.
    EXPECT_EQ(topLeft(119, 30), QPoint(100, 50));
    // Both sharps are glyph 115: the earlier (do) at (113, 45), the later (fa) at (126, 30).
    const QRect sharps = placed(canvas(), 115, 30);
    EXPECT_EQ(sharps.topLeft(), QPoint(113, 30));
    EXPECT_EQ(rgb(canvas(), 113, 45), glyphColour(115, 30));
    EXPECT_EQ(rgb(canvas(), 126, 30), glyphColour(115, 30));
    // Drawing leaves ElementDrawY at 60.
    EXPECT_EQ(state.ElementDrawY, 60);
}

TEST_F(KeySignatures, ZirguleliHicazAndOthers) {
    drawCode(8, 100);
    // In code 8, fa +1 is drawn as glyph 97 in the third slot.
    EXPECT_EQ(topLeft(97, 30), QPoint(126, 30));              // fa +1
    EXPECT_EQ(rgb(canvas(), 139, 25), glyphColour(115, 30));  // sol +4 in slot 4
    // White at column 138 shows that the fourth slot starts exactly at 100 + 3 × 13 = 139.
    EXPECT_EQ(rgb(canvas(), 138, 25), kWhite);

    drawCode(23, 100);  // three plain flats: si, mi, la
    // Each flat is sampled in its own slot at its own height.
    EXPECT_EQ(rgb(canvas(), 100, 50), glyphColour(101, 30));
    EXPECT_EQ(rgb(canvas(), 113, 35), glyphColour(101, 30));
    EXPECT_EQ(rgb(canvas(), 126, 55), glyphColour(101, 30));

    drawCode(26, 200);  // five accidentals, 13 apart
    EXPECT_EQ(topLeft(113, 30), QPoint(200, 50));
    // Slots 2 to 5 lie at 213, 226, 239 and 252, 13 apart.
    for (auto [x, y] : {std::pair{213, 30}, {226, 45}, {239, 55}, {252, 35}})
        EXPECT_EQ(rgb(canvas(), x, y), glyphColour(115, 30)) << x;

    drawCode(19, 100);  // MAHUR
    EXPECT_EQ(topLeft(123, 30), QPoint(100, 30));

    drawCode(43, 100);  // no accidentals at all
    EXPECT_EQ(countColour(canvas().image(), glyphColour(101, 30)), 0);
    // None of the accidental glyphs appears.
    for (int g : {97, 113, 114, 115, 119, 122, 123, 124}) EXPECT_TRUE(placed(canvas(), g, 30).isEmpty());
}

TEST_F(KeySignatures, AccidentalsOfDonan) {
    Temizle(ctx);
    state.ElementDrawX = 100;
    // donan draws one accidental into a numbered slot: slot 1 at x 100, slot 2 at 113, slot 3 at
    // 126.
    donan(ctx, 1, "re", 8);  // +8 moves 7.5 left: 92.5 rounds to 92
    EXPECT_EQ(topLeft(124, 30), QPoint(92, 40));
    donan(ctx, 2, "la", 15);
    EXPECT_EQ(topLeft(122, 30), QPoint(113, 55));
    donan(ctx, 3, "xx", -8);  // an unknown class keeps the last height
    EXPECT_EQ(topLeft(114, 30), QPoint(126, 55));
    // The user signature, by contrast, draws glyph 128 for +3.
    donan(ctx, 4, "mi", 3);  // no glyph for +3 in a fixed signature
    EXPECT_EQ(countColour(canvas().image(), glyphColour(128, 30)), 0);
}

TEST_F(KeySignatures, HicazOnTheZoomCanvas) {
    zoomScale();
    state.Beden = 60;
    drawCode(7, 200);
    // h 20: y = S + f × 10 − 60 + 3.
    EXPECT_EQ(topLeft(119, 60), QPoint(200, 103));
    // At zoom scale slots are 26 apart, so 226 and 252 are the second and third.
    EXPECT_EQ(rgb(canvas(), 226, 93), glyphColour(115, 60));
    EXPECT_EQ(rgb(canvas(), 252, 63), glyphColour(115, 60));
}

TEST_F(KeySignatures, UserSignatureOnTheEditCanvas) {
    UserKeySignature& u = score.Header.UserKey;
    // Code 49 draws only with Defined set. The last test leaves it unset and gets a warning
    // instead.
    u.Defined.assign("*");
    u.Komas = {-5, 4, 0, 0, 0, 0, 0};
    // Komas and XOffsets are indexed by note class. Class 1's offset of 12 puts its sharp at x
    // 110, two pixels left of 100 + 12.
    u.XOffsets = {0, 12, 0, 0, 0, 0, 0};
    drawCode(49, 100);
    EXPECT_EQ(topLeft(101, 30), QPoint(100, 61));
    EXPECT_EQ(topLeft(115, 30), QPoint(110, 30));
    EXPECT_EQ(canvas().fontSize(), 30);

    // Every value with its adjustments, one class at a time (mi: no flat lowering; sol: with it).
    struct Case {
        int cls, komas, glyph;
        QPoint expected;  // top-left at ElementDrawX 100, offset 20
    };
    // sol: ElementDrawY = N(60 − 5 + 1) = 56, y = 26; mi: N(60 + 5 + 1) = 66, y = 36.
    for (const Case& k :
         {Case{0, -8, 114, {118, 61}}, Case{0, -4, 119, {118, 61}}, Case{0, -3, 126, {120, 61}},
          Case{0, -2, 125, {120, 61}}, Case{0, -1, 113, {120, 61}}, Case{2, -1, 113, {120, 35}},
          Case{2, 15, 122, {120, 35}}, Case{2, 1, 97, {118, 36}}, Case{2, 2, 127, {118, 35}},
          Case{2, 3, 128, {118, 35}}, Case{2, 4, 115, {118, 35}}, Case{2, 5, 123, {120, 35}},
          Case{2, 8, 124, {118, 37}}}) {
        // Each case sets a single class at offset 20, a target x of 120. Glyphs 114, 119, 97, 127,
        // 128, 115 and 124 land at 118 and the rest at 120. In class 2, glyph 124 sits two pixels
        // lower than 127.
        u.Komas = {};
        u.XOffsets = {};
        u.Komas[static_cast<std::size_t>(k.cls)] = static_cast<std::int16_t>(k.komas);
        u.XOffsets[static_cast<std::size_t>(k.cls)] = 20;
        drawCode(49, 100);
        EXPECT_EQ(topLeft(k.glyph, 30), k.expected) << k.cls << " " << k.komas;
    }
    // Komas ±6 and ±7 draw no glyph, and, as checked after the loop, raise no warning.
    for (int v : {6, -6, 7, -7}) {
        u.Komas = {static_cast<std::int16_t>(v), 0, 0, 0, 0, 0, 0};
        drawCode(49, 100);
        for (int g : {97, 101, 113, 114, 115, 119, 122, 123, 124, 125, 126, 127, 128})
            EXPECT_TRUE(placed(canvas(), g, 30).isEmpty()) << v;
    }
    EXPECT_TRUE(warnings.empty());
}

TEST_F(KeySignatures, UserSignatureOnTheZoomCanvas) {
    zoomScale();
    state.Beden = 60;
    UserKeySignature& u = score.Header.UserKey;
    u.Defined.assign("*");
    u.Komas = {-5, 8, 1, 0, 0, 0, 0};
    u.XOffsets = {0, 30, 3, 0, 0, 0, 0};
    drawCode(49, 200);
    // At zoom scale the canvas font size is 60.
    EXPECT_EQ(canvas().fontSize(), 60);
    // sol: N(120 − 10 + 3) = 113, y = 53 + 72; fa: 123 − 60 = 63, x = 30 × 7/3 + 200 = 270, no +8 shift;
    // mi: N(120 + 10 + 3) = 133, y 73, x = 7 + 200 − 6 = 201.
    EXPECT_EQ(topLeft(101, 60), QPoint(200, 125));
    EXPECT_EQ(topLeft(124, 60), QPoint(270, 63));
    EXPECT_EQ(topLeft(97, 60), QPoint(201, 73));
}

TEST_F(KeySignatures, UndefinedUserSignatureWarnsAndDrawsNothing) {
    score.Header.UserKey.Komas = {-5, 4, 0, 0, 0, 0, 0};
    drawCode(49, 100);
    // Without Defined, code 49 warns once, opens no dialog and draws nothing.
    EXPECT_EQ(warnings, std::vector<std::string>{"kullanıcı tanımlı donanım yok"});
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_TRUE(placed(canvas(), 101, 30).isEmpty());
    zoomScale();
    // At zoom scale the same text goes to messages(), and no second warning is added.
    drawCode(49, 100);
    EXPECT_EQ(messages(), std::vector<std::string>{"kullanıcı tanımlı donanım yok"});
    EXPECT_EQ(warnings.size(), 1u);
}

}  // namespace
}  // namespace zelmor::test
