/*
 * Checks how the ornament dialog model turns the user's choices into one numeric code, which glyph
 * and size that code is drawn with, and what takı_tamam does with it. takı_tamam arms a placement
 * for the next canvas press, stores the code on the element at once, or picks up the element's own
 * code to be placed again. The tests also cover the pop-up menu handlers and the user key
 * signature model. That model lays accidentals out flats first, loads only a defined key, and
 * draws a preview.
 */
#include "edit/ornament_dialogs.h"

#include <gtest/gtest.h>

#include "../draw/draw_fixture.h"
#include "tests/support/recording_edit_host.h"

namespace zelmor::test {
namespace {

// The dialog as the user leaves it before "Tamam", and what "Tamam" then composes.
struct OrnamentCase {
    const char* what;
    std::function<void(OrnamentDialogModel&)> choose;
    int code;
    std::optional<int> glyph;
    int beden;
};

// The traced codes put the size in the thousands (1000 half size, 2000 grace), the kind in the
// hundreds and the duration in the tens, and a nuance in the last digits (907 is nuance 7). For
// example, duration 4 at half size gives 1040.
TEST(OrnamentDialog, OptionCombinationsComposeTheirCodesGlyphsAndSizes) {
    const OrnamentCase cases[] = {
        {"untouched", [](auto&) {}, 10, 228, 30},
        {"eighth, half size", [](auto& m) { m.chooseDuration(4), m.chooseSize(1); }, 1040, 164, 15},
        {"stem-down sixteenth", [](auto& m) { m.chooseKind(1), m.chooseDuration(5); }, 150, 167, 30},
        {"rest, nothing else", [](auto& m) { m.chooseKind(2); }, 230, 75, 30},
        {"rest after a long value",
         [](auto& m) { m.chooseDuration(1), m.chooseKind(2), m.chooseDuration(6); }, 260, 78, 30},
        {"crescendo", [](auto& m) { m.chooseKind(3); }, 300, std::nullopt, 30},
        {"decrescendo", [](auto& m) { m.chooseKind(4); }, 400, 202, 30},
        {"segno", [](auto& m) { m.chooseKind(5); }, 500, 121, 30},
        {"coda", [](auto& m) { m.chooseKind(6); }, 600, 110, 30},
        {"da capo", [](auto& m) { m.chooseKind(7); }, 700, 100, 30},
        {"nuance preselected", [](auto& m) { m.chooseKind(9); }, 912, 211, 30},
        {"nuance mf", [](auto& m) { m.chooseKind(9), m.chooseNuance(7); }, 907, 218, 30},
        {"nuance pp", [](auto& m) { m.chooseKind(9), m.chooseNuance(1); }, 901, 212, 30},
        {"grace falling pair, stems down", [](auto& m) { m.chooseSize(2), m.chooseGrace(9); }, 2113, 205, 15},
        {"grace slashed, stems up", [](auto& m) { m.chooseSize(2), m.chooseGrace(0); }, 2010, 164, 15},
        {"a kind after a grace note keeps the grace size part",
         [](auto& m) { m.chooseSize(2), m.chooseGrace(3), m.chooseKind(1); }, 2110, 165, 15},
    };
    for (const OrnamentCase& c : cases) {
        OrnamentDialogModel m;
        m.reset();
        c.choose(m);
        const int code = m.composedCode();
        EXPECT_EQ(code, c.code) << c.what;
        EXPECT_EQ(ornamentPlacementGlyph(code), c.glyph) << c.what;
        EXPECT_EQ(ornamentGlyphSize(code, 7), c.beden) << c.what;
    }
}

// Each kind or size choice shows some groups and hides others. Kind 8 also forces duration 3 and
// withdraws the long values, and the nuance and grace groups widen the dialog.
TEST(OrnamentDialog, GroupsAndWidthFollowTheKindAndSize) {
    OrnamentDialogModel m;
    m.reset();
    EXPECT_TRUE(m.durationShown && m.sizeShown && !m.nuanceShown && !m.graceShown);
    m.chooseKind(8);
    EXPECT_TRUE(m.durationShown && !m.sizeShown && !m.longDurationsOffered);
    EXPECT_EQ(m.duration, 3);
    m.chooseKind(9);
    EXPECT_EQ(m.width, OrnamentDialogModel::kWideWidth);
    EXPECT_TRUE(m.nuanceShown && !m.durationShown);
    m.chooseKind(0);
    EXPECT_EQ(m.width, OrnamentDialogModel::kNarrowWidth);
    EXPECT_TRUE(m.longDurationsOffered);
    m.chooseSize(2);
    EXPECT_EQ(m.width, OrnamentDialogModel::kWideWidth);
    EXPECT_TRUE(m.graceShown && !m.durationShown && !m.sizeShown && !m.nuanceShown);
}

TEST(OrnamentDialog, HalfSizeNotesTakeTheGlyphOfTheirFullSizeCode) {
    // A half-size code draws with the glyph of the code 1000 lower. Codes without a placement
    // glyph, crescendo 300 among them, return nullopt.
    for (int code = 1010; code <= 1060; code += 10)
        EXPECT_EQ(ornamentPlacementGlyph(code), ornamentPlacementGlyph(code - 1000));
    for (int code = 1110; code <= 1160; code += 10)
        EXPECT_EQ(ornamentPlacementGlyph(code), ornamentPlacementGlyph(code - 1000));
    for (int code : {0, 80, 300, 800, 913, 1000, 1200, 2016, 2116})
        EXPECT_FALSE(ornamentPlacementGlyph(code)) << code;
    EXPECT_EQ(ornamentGlyphSize(1900, 15), 30);
    EXPECT_EQ(ornamentGlyphSize(1000, 15), 15);
    EXPECT_EQ(ornamentGlyphSize(2200, 30), 30);
}

struct OrnamentTamam : ::testing::Test {
    LineRecord line;
    DrawingState state;
    OrnamentDialogModel m;
    RecordingEditHost host;
    // Slots 1 and 2 both hold elements, so either can be a target.
    void SetUp() override {
        line.Count = 2;
        line.Elements[1].Kind = 12;
        line.Elements[2].Kind = 14;
        m.reset();
    }
};

TEST_F(OrnamentTamam, ArmsThePlacementWithTheGlyphAndSize) {
    m.chooseDuration(4), m.chooseSize(1);
    // Arming copies the composed 1040 into m.takı, and its glyph 164 and size 15 into the drawing
    // state.
    EXPECT_EQ(takı_tamam(m, line, 1, state, host), OrnamentOutcome::Armed);
    EXPECT_EQ(m.takı, 1040);
    EXPECT_EQ(state.GezenTakı, 164);
    EXPECT_EQ(state.Beden, 15);
    EXPECT_EQ(line.Elements[1].OrnamentCode, 0);  // the click stores it
}

TEST_F(OrnamentTamam, ACommonNoteMarkIsStoredAtOnceWithASnapshot) {
    m.chooseKind(8), m.chooseDuration(4);
    // A shared-note code (kind 8, here 840) skips placement and goes straight onto element 2 with
    // OrnamentX 0.
    EXPECT_EQ(takı_tamam(m, line, 2, state, host), OrnamentOutcome::StoredAtOnce);
    EXPECT_EQ(line.Elements[2].OrnamentCode, 840);
    EXPECT_EQ(line.Elements[2].OrnamentX, 0);
}

TEST_F(OrnamentTamam, AnElementsOwnOrnamentIsPickedUpToBePlacedAnew) {
    // The existing 907 replaces the model's composed value and brings glyph 218 (the mf glyph).
    // The element's code, X and step are cleared, and the line is redrawn once.
    line.Elements[1].OrnamentCode = 907, line.Elements[1].OrnamentX = 5, line.Elements[1].OrnamentStep = 9;
    state.GezenTakı = 1;
    EXPECT_EQ(takı_tamam(m, line, 1, state, host), OrnamentOutcome::Armed);
    EXPECT_EQ(m.takı, 907);
    EXPECT_EQ(state.GezenTakı, 218);
    EXPECT_EQ(line.Elements[1].OrnamentCode, 0);
    EXPECT_EQ(line.Elements[1].OrnamentX, 0);
    EXPECT_EQ(line.Elements[1].OrnamentStep, 0);
    EXPECT_EQ(host.redraws, 1);
}

// The code an element already has goes back at once only when it is a shared note, 800
// included (which draws nothing); any other code is picked up to be placed anew.
TEST_F(OrnamentTamam, AnElementsOwnCodeGoesBackAtOnceOnlyAsASharedNote) {
    const struct {
        int code;
        OrnamentOutcome outcome;
        int stored;
    } cases[] = {
        {801, OrnamentOutcome::StoredAtOnce, 801}, {860, OrnamentOutcome::StoredAtOnce, 860},
        {899, OrnamentOutcome::StoredAtOnce, 899}, {800, OrnamentOutcome::StoredAtOnce, 800},
        {1500, OrnamentOutcome::Nothing, 0},
    };
    // m and state are not reset between cases. Code 1500 returns Nothing, and the element's code
    // is cleared to 0.
    for (const auto& c : cases) {
        line.Elements[1].OrnamentCode = static_cast<std::int16_t>(c.code);
        EXPECT_EQ(takı_tamam(m, line, 1, state, host), c.outcome) << c.code;
        EXPECT_EQ(line.Elements[1].OrnamentCode, c.stored) << c.code;
    }
}

TEST_F(OrnamentTamam, TheCrescendoCodeArmsWithThePreviousGlyph) {
    // Code 300 has no placement glyph, so arming keeps the earlier GezenTakı, 164.
    state.GezenTakı = 164;
    m.chooseKind(3);
    EXPECT_EQ(takı_tamam(m, line, 1, state, host), OrnamentOutcome::Armed);
    EXPECT_EQ(state.GezenTakı, 164);
}

TEST_F(OrnamentTamam, PopUpItems) {
    line.Elements[1].OrnamentCode = 40, line.Elements[1].OrnamentX = 3;
    // Mn_BaşkaTakı clears the selected element's ornament, marks it for redraw and copies secim
    // into forDialog. Mn_TakıSil clears the ornament and resets secim.
    std::int16_t secim = 1, forDialog = 0;
    Mn_BaşkaTakı(line, secim, forDialog, host);
    EXPECT_EQ(line.Elements[1].OrnamentCode, 0);
    EXPECT_EQ(line.Elements[1].Redraw, 1);
    EXPECT_EQ(forDialog, 1);
    line.Elements[2].OrnamentCode = 500;
    secim = 2;
    Mn_TakıSil(line, secim, host);
    EXPECT_EQ(line.Elements[2].OrnamentCode, 0);
    EXPECT_EQ(secim, 0);
    secim = 2;
    Mn_Takıİptal(secim, host);
    EXPECT_EQ(secim, 0);
}

// --- The user key signature --------------------------------------------------------------

TEST(UserKeySignature, OffsetsAndWidthFollowTheOrderOfFlatsThenSharps) {
    struct Case {
        std::array<int, 8> komas;  // by degree 1..7
        std::array<int, 7> offsets;
        int width;
    } cases[] = {
        // -5 on Puselik (si), +4 on Acem (fa).
        {{0, 0, 4, 0, 0, 0, -5, 0}, {0, 12, 0, 0, 0, 0, 0}, 36},
        {{0, 0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0}, 12},
        // Flats on mi and la (si, mi, la order), a sharp on do.
        {{0, 0, 0, -4, 0, 2, 0, -1}, {0, 0, 0, 0, 24, 0, 12}, 48},
    };
    for (const Case& c : cases) {
        UserKeyDialogModel m;
        // The scroll value is the negated koma. Flats come first, then sharps, 12 apart, and the
        // width is 12 plus 12 per accidental. In the third case the flats on degrees 3 and 7 get
        // offsets 0 and 12 and the sharp on degree 5 gets 24, for a width of 48.
        for (int d = 1; d <= 7; ++d) m.VScroll1_Change(d, -c.komas[static_cast<std::size_t>(d)]);
        UserKeySignature key;
        m.save(key);
        EXPECT_EQ(key.Defined.raw(), "*");
        EXPECT_EQ(key.Width, c.width);
        for (int d = 1; d <= 7; ++d) {
            // Komas is indexed by degree - 1, while the model and the cases are indexed by degree.
            EXPECT_EQ(key.Komas[static_cast<std::size_t>(d - 1)], c.komas[static_cast<std::size_t>(d)]);
            EXPECT_EQ(key.XOffsets[static_cast<std::size_t>(d - 1)],
                      c.offsets[static_cast<std::size_t>(d - 1)])
                << d;
        }
    }
}

TEST(UserKeySignature, OffsetsOfDegreesWithoutAccidentalKeepTheirValues) {
    UserKeySignature key;
    key.XOffsets = {9, 9, 9, 9, 9, 9, 9};
    UserKeyDialogModel m;
    m.VScroll1_Change(6, 5);
    m.save(key);
    // Save rewrites only the offsets of degrees that carry an accidental: degree 6 becomes 0 and
    // the rest keep 9.
    EXPECT_EQ(key.XOffsets, (std::array<std::uint8_t, 7>{9, 9, 9, 9, 9, 0, 9}));
}

TEST(UserKeySignature, LoadsOnlyASavedSignature) {
    UserKeySignature key;
    key.Komas = {1, 2, 3, 4, 5, 6, 7};
    UserKeyDialogModel m;
    // Until Defined is "*", load ignores the key. After that, degree 3 takes Komas[2], which is 3.
    m.load(key);
    EXPECT_EQ(m.AccidentalKomas[3], 0);
    key.Defined.assignRaw("*");
    m.load(key);
    EXPECT_EQ(m.AccidentalKomas[3], 3);
    m.clear();
    EXPECT_EQ(m.AccidentalKomas, (std::array<std::int16_t, 8>{}));
}

TEST(UserKeySignature, ThePreviewDrawsFlatsFirstThenSharps) {
    SyntheticAtlas atlas;
    Canvas picture(kKeyPreviewWidth, kKeyPreviewHeight);
    UserKeyDialogModel m;
    m.VScroll1_Change(6, 5);   // si -5: glyph 101
    m.VScroll1_Change(2, -4);  // fa +4: glyph 115
    m.Donat(picture, atlas.image, atlas.table);
    // Degree d is drawn (d - 1) * 16 lower. The flat on degree 6 is drawn first, at x 2, and the
    // sharp on degree 2 second, at x 27.
    EXPECT_EQ(placed(picture, 101, 60).topLeft(), QPoint(2, 5 * 16 - 6 - 1));
    EXPECT_EQ(placed(picture, 115, 60).topLeft(), QPoint(27, 16 - 4 - 1));
    EXPECT_EQ(rgb(picture, 100, 66), kBlack);
    EXPECT_EQ(rgb(picture, 213, 66), kWhite);
    // A flat on the two top degrees is drawn an octave lower.
    UserKeyDialogModel high;
    high.VScroll1_Change(1, 2);  // sol -2: glyph 125
    high.Donat(picture, atlas.image, atlas.table);
    // Degree 1 would sit 7 * 16 = 112 lower. Drawing a new model erases the earlier glyph 101 from
    // the same picture.
    EXPECT_EQ(placed(picture, 125, 60).topLeft(), QPoint(2, -6 + 112 - 1));
    EXPECT_TRUE(placed(picture, 101, 60).isNull());
}

}  // namespace
}  // namespace zelmor::test
