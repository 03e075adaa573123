/*
 * Tests how the piece's key signature code is detected, how an ahenk shift respells a key, what
 * the ahenk buttons do to the shift and what they are called, which glyph each accidental gets,
 * and how Donat places a key on a staff picture drawn from a synthetic atlas. The last test covers
 * the perde koma table and its move. Every key is built with the key helper below, indexed by the
 * class names of the enum.
 */
#include "analysis/ahenk_levels.h"

#include <gtest/gtest.h>

#include "draw/key_signatures.h"
#include "tests/analysis/analysis_fixture.h"
#include "tests/draw/draw_fixture.h"

namespace zelmor {
namespace {

using test::addElement;
using test::emptyPiece;

// The seven classes take indexes 1 to 7, so the names never reach slot 0 of a KeyAccidentals.
enum : int { Sol = 1, Fa, Mi, Re, Do, Si, La };

// Starts from an all-zero key and writes each pair; a class given twice keeps its last value.
KeyAccidentals key(std::initializer_list<std::pair<int, int>> classes) {
    KeyAccidentals k{};
    for (auto [c, a] : classes) k[static_cast<std::size_t>(c)] = a;
    return k;
}

TEST(PieceKeyDetection, FindsTheOneCodeOfThePiece) {
    struct Row {
        std::vector<int> codes;  // key signature elements, in line order
        int code;
        bool uniform;
        KeyAccidentals accidentals;
        const char* message;
    };
    // Two differing codes give the first code and an empty key. No key elements gives 0 with a
    // message. Code 49 gives the user key set below, again with a message.
    const Row rows[] = {
        {{2}, 2, true, key({{Si, -1}, {Fa, 4}}), nullptr},
        {{7, 7, 7}, 7, true, key({{Si, -4}, {Do, 4}, {Fa, 4}}), nullptr},
        {{0, 5}, 5, true, key({{Si, -5}}), nullptr},  // a code 0 is taken over by the next
        {{2, 3}, 2, false, key({}), nullptr},
        {{}, 0, true, key({}), "Eserde donanım bulunamadı. "},
        {{1}, 1, true, key({}), nullptr},
        {{49},
         49,
         true,
         key({{Sol, 1}, {Fa, 2}, {Mi, -3}, {Re, 4}, {Do, -5}, {Si, 8}, {La, -8}}),
         "Eserde kullanıcı tanımlı donanım bulundu. "},
    };
    for (const Row& r : rows) {
        // Failures are labelled by the row's last code, or 0 for the row with none.
        SCOPED_TRACE(r.codes.size() ? r.codes.back() : 0);
        Score s = emptyPiece();
        // Every row sets the user key, but only the code 49 row expects it back, in Sol to La
        // order.
        s.Header.UserKey.Komas = {1, 2, -3, 4, -5, 8, -8};
        addElement(s, 1, 16, 93, 32);
        for (std::size_t i = 0; i < r.codes.size(); ++i)
            addElement(s, 3 + static_cast<int>(i), 40, 0, 0, r.codes[i]);
        const PieceKey k = detectPieceKey(s);
        EXPECT_EQ(k.PieceKeyCode, r.code);
        EXPECT_EQ(k.PieceKeyUniform, r.uniform);
        EXPECT_EQ(k.PieceKeyAccidentals, r.accidentals);
        const auto message = pieceKeyMessage(k);
        // A message must exist exactly when the row names one; its text is compared only then.
        EXPECT_EQ(message.has_value(), r.message != nullptr);
        if (message && r.message) {
            EXPECT_EQ(*message, r.message);
        }
    }
}

TEST(AhenkRespelling, EveryNamedShiftReadsTheClassesAsTheTableSays) {
    // Distinct values per class show where each one is read from.
    const KeyAccidentals p = key({{Sol, 10}, {Fa, 20}, {Mi, 30}, {Re, 40}, {Do, 50}, {Si, 60}, {La, 70}});
    struct Row {
        int shift;
        std::array<int, 7> solToLa;
    };
    // Each expected value is a class's value as it stands or moved by 5. At shift 9, Sol reads
    // La's 70, Fa reads Sol's 10, and Mi reads 15, which is Fa's 20 less 5. Shift -9 reads the
    // same as shift 44.
    const Row rows[] = {
        {0, {10, 20, 30, 40, 50, 60, 70}},  {9, {70, 10, 15, 30, 40, 45, 60}},
        {13, {65, 75, 10, 20, 35, 40, 50}}, {18, {60, 70, 5, 15, 30, 35, 45}},
        {22, {50, 65, 70, 10, 20, 30, 40}}, {31, {40, 50, 60, 70, 10, 15, 30}},
        {40, {30, 40, 45, 60, 70, 5, 15}},  {44, {20, 35, 40, 50, 65, 70, 10}},
        {-9, {20, 35, 40, 50, 65, 70, 10}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.shift);
        KeyAccidentals s{};
        YeniDonanım(p, r.shift, s);
        for (int c = 1; c <= 7; ++c)
            EXPECT_EQ(s[static_cast<std::size_t>(c)], r.solToLa[static_cast<std::size_t>(c - 1)]) << c;
    }
    // The one-koma steps have no spelling: the shown key stays.
    KeyAccidentals s = key({{Si, -1}});
    YeniDonanım(p, 7, s);
    EXPECT_EQ(s, key({{Si, -1}}));
}

TEST(AhenkRespelling, RastAtSipürdeReadsThreeFlats) {
    KeyAccidentals s{};
    YeniDonanım(key({{Si, -1}, {Fa, 4}}), 9, s);
    EXPECT_EQ(s, key({{Si, -5}, {Mi, -1}, {La, -1}}));
}

TEST(AhenkButtons, ShiftsCaptionsAndNames) {
    struct Row {
        int index, before, after;
    };
    // Buttons 1 and 2 step the shift by one and stop at 52 and -52. Button 3 sets 0, buttons 4 to
    // 10 set fixed shifts, and button 11 took 5 to -9.
    for (const Row& r :
         {Row{1, 0, 1}, Row{1, 51, 52}, Row{1, 52, 52}, Row{1, -52, -51}, Row{2, 0, -1}, Row{2, -51, -52},
          Row{2, -52, -52}, Row{2, 52, 51}, Row{3, 17, 0}, Row{4, 0, 9}, Row{5, 0, 13}, Row{6, 0, 18},
          Row{7, 0, 22}, Row{8, 0, 31}, Row{9, 0, 40}, Row{10, 0, 44}, Row{11, 5, -9}})
        EXPECT_EQ(ahenkShiftAfter(r.index, r.before), r.after) << r.index << " at " << r.before;
    // Only the two one-koma buttons leave the shown key as it is; the others respell it.
    EXPECT_FALSE(ahenkButtonRespells(1));
    EXPECT_FALSE(ahenkButtonRespells(2));
    for (int i = 3; i <= 11; ++i) EXPECT_TRUE(ahenkButtonRespells(i));
    EXPECT_STREQ(ahenkButtonCaption(1), "<< 1 HK ");
    EXPECT_STREQ(ahenkButtonCaption(6), "<< B. Üçlü (Yıldız =18 Komma)");
    EXPECT_STREQ(ahenkButtonCaption(11), "(Davut Oktavı =  9 Komma ) Bir Tam SES tize>>");
    int shift = 0;
    // Nine presses of button 1 from 0 reach shift 9. A shift with no name prints as its number.
    for (int i = 0; i < 9; ++i) shift = ahenkShiftAfter(1, shift);
    EXPECT_EQ(ahenkLevelName(shift), "Sipürde");
    for (auto [s, name] : std::vector<std::pair<int, const char*>>{{0, "Bolahenk"},
                                                                   {13, "Müstahsen"},
                                                                   {18, "Yıldız"},
                                                                   {22, "Kızneyi"},
                                                                   {31, "Mansur"},
                                                                   {40, "Şah"},
                                                                   {44, "Davud"},
                                                                   {-9, "-9"},
                                                                   {7, "7"},
                                                                   {-52, "-52"}})
        EXPECT_EQ(ahenkLevelName(s), name);
}

TEST(AhenkGlyphs, EachAccidentalHasItsGlyph) {
    // Each pair of neighbouring accidentals shares a glyph above 4 and below -4. The values 0, ±9
    // and 32767 have none and give 0.
    const std::pair<int, int> rows[] = {{-9, 0},   {-8, 114}, {-7, 114}, {-6, 101}, {-5, 101},
                                        {-4, 119}, {-3, 126}, {-2, 125}, {-1, 113}, {0, 0},
                                        {1, 97},   {2, 127},  {3, 128},  {4, 115},  {5, 123},
                                        {6, 123},  {7, 124},  {8, 124},  {9, 0},    {32767, 0}};
    for (auto [a, code] : rows) EXPECT_EQ(accidentalGlyphCode(a), code) << a;
}

// placed finds a glyph in the staff, and size gives its atlas size, both at 60, so they agree.
struct StaffTest : ::testing::Test {
    test::SyntheticAtlas atlas;
    Canvas staff{173, 253};
    QRect placed(int code) const { return test::placed(staff, code, 60); }
    QSize size(int code) const { return atlas.rect(code, 60).size(); }
};

TEST_F(StaffTest, RastShowsTheSiFlatThenTheFaSharp) {
    Donat(staff, key({{Si, -1}, {Fa, 4}}), atlas.image, atlas.table);
    EXPECT_EQ(placed(113).topLeft(), QPoint(2, 73));
    EXPECT_EQ(placed(115).topLeft(), QPoint(27, 11));
    // The five staff lines lie 32 pixels apart from y 66. Column 1 stays white while columns 60
    // and 172 are inked.
    for (int y : {66, 98, 130, 162, 194}) {
        EXPECT_EQ(test::at(staff, 1, y), test::rgb(255, 255, 255));
        EXPECT_EQ(test::at(staff, 60, y), test::rgb(0, 0, 0));
        EXPECT_EQ(test::at(staff, 172, y), test::rgb(0, 0, 0));  // cut by the picture's edge
    }
}

TEST_F(StaffTest, FlatsComeFirstInTheirOrderThenSharps) {
    // Flats si, mi, la, re, sol, do, fa; sharps fa, do, sol, re, la, mi, si.
    Donat(staff, key({{Fa, -2}, {Sol, -3}, {La, 2}, {Si, -8}}), atlas.image, atlas.table);
    // Each accidental starts 25 pixels right of the one before: 2, 27, 52, 77.
    EXPECT_EQ(placed(114).topLeft(), QPoint(2, 5 * 16 - 6 - 1));  // si
    EXPECT_EQ(placed(126).topLeft(), QPoint(27, 106 - 1));        // sol an octave lower
    EXPECT_EQ(placed(125).topLeft(), QPoint(52, 122 - 1));        // fa an octave lower
    EXPECT_EQ(placed(127).topLeft(), QPoint(77, 92 - 1));         // the la sharp
}

TEST_F(StaffTest, ASharpOnSolIsCutByTheTopEdge) {
    Donat(staff, key({{Sol, 8}}), atlas.image, atlas.table);
    const QRect r = placed(124);
    EXPECT_EQ(r.left(), 2);
    EXPECT_EQ(r.top(), 0);
    // A glyph placed at y -5 is cut at 0, but its bottom stays where the whole glyph would end.
    EXPECT_EQ(r.bottom(), -5 + size(124).height() - 1);
}

TEST_F(StaffTest, AccidentalsWithoutAGlyphTakeNoPlace) {
    // si -1 with re -4 at Yıldız reads si -9; mi +4 at Müstahsen reads do +9.
    KeyAccidentals shown{};
    YeniDonanım(key({{Si, -1}, {Re, -4}}), 18, shown);
    ASSERT_EQ(shown[Si], -9);
    Donat(staff, shown, atlas.image, atlas.table);
    // The flats that have a glyph start at x = 2 without a gap for si.
    const QRect first = placed(accidentalGlyphCode(shown[Mi]));
    EXPECT_EQ(shown[Mi], -5);
    EXPECT_EQ(first.left(), 2);
    // A user key far outside the range draws nothing and cannot wrap.
    KeyAccidentals wild = key({{Si, 32767}, {Do, -32768}});
    YeniDonanım(wild, 13, shown);
    // The sum goes past the 16-bit range without wrapping, so the respelling adds in int.
    EXPECT_EQ(shown[Sol], 32767 + 5);
    Canvas before = staff;
    Donat(staff, wild, atlas.image, atlas.table);
    staff.moveTo(10, 100);
    ArzYaz(staff, 9, atlas.image, atlas.table);
    int inked = 0;
    for (int y = 0; y < staff.height(); ++y)
        for (int x = 0; x < staff.width(); ++x) inked += test::at(staff, x, y) != test::rgb(255, 255, 255);
    // 171 is the number of inked columns in each of the five lines.
    EXPECT_EQ(inked, 5 * 171);  // the five staff lines only
}

TEST(PerdeKomas, BaseTableAndTheUnusedMove) {
    const PerdeKomas base = perdeBaseKoma();
    EXPECT_EQ(base[1], 9);
    EXPECT_EQ(base[7], 53);
    EXPECT_EQ(base[8], 62);
    EXPECT_EQ(base[29], 221);
    PerdeKomas moved{};
    // Each perde moves by 20 less base[8], so perde 8 lands on 20. The others keep their distances
    // from it: 53, 159 and 212 above perde 1.
    YeniMZR(base, moved, 8, 20);
    EXPECT_EQ(moved[1], 9 - 62 + 20);
    EXPECT_EQ(moved[8], moved[1] + 53);
    EXPECT_EQ(moved[22], moved[1] + 159);
    EXPECT_EQ(moved[29], moved[1] + 212);
    PerdeKomas untouched{};
    // With perde 0 or 30 the output stays all zero.
    YeniMZR(base, untouched, 0, 20);
    YeniMZR(base, untouched, 30, 20);
    EXPECT_EQ(untouched, PerdeKomas{});
}

}  // namespace
}  // namespace zelmor
