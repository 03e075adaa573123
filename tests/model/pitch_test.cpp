#include "model/pitch.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <string>
#include <vector>

#include "model/key_signatures.h"
#include "model/packed_io.h"
#include "tests/support/scripted_dialogs.h"

using namespace zelmor;

namespace {

// The function-local static is built once, on first call, and then shared by every test, so
// PitchTables::built() runs a single time per test binary.
const PitchTables& tables() {
    static const PitchTables t = PitchTables::built();
    return t;
}

// Natural koma index of each staff position, as the notation defines it.
const int kNatural[30] = {0,   9,   18,  27,  31,  40,  49,  53,  62,  71,  80,  84,  93,  102, 106,
                          115, 124, 133, 137, 146, 155, 159, 168, 177, 186, 190, 199, 208, 212, 221};

// Kind doubles as the staff position. NoteValue 4 is a quarter, which an unbeamed note turns into
// 32 ticks.
ElementRecord note(int position, int accidental = 0) {
    ElementRecord e;
    e.Kind = static_cast<std::uint8_t>(position);
    e.AccidentalKoma = static_cast<std::int16_t>(accidental);
    e.NoteValue = 4;
    return e;
}
ElementRecord ofKind(int kind, int subCode = 0) {
    ElementRecord e;
    e.Kind = static_cast<std::uint8_t>(kind);
    e.SubCode = static_cast<std::uint8_t>(subCode);
    return e;
}
// A key signature is kind 40 with its code in SubCode; a bar is kind 33.
ElementRecord key(int code) { return ofKind(40, code); }
ElementRecord bar() { return ofKind(33); }

// Slot 0 is left untouched because the line is read from index 1 to Count.
LineRecord lineOf(const std::vector<ElementRecord>& elements) {
    LineRecord line;
    for (std::size_t i = 0; i < elements.size(); ++i) line.Elements[i + 1] = elements[i];
    line.Count = static_cast<std::uint8_t>(elements.size());
    return line;
}

// The table gets kLineCapacity + 1 entries so that line index 1, passed to ses, is inside it.
Score openScore() {
    Score s;
    s.LineTable.resize(kLineCapacity + 1);
    return s;
}

std::vector<int> pitchesAfterStore(Score& score, const std::vector<ElementRecord>& elements) {
    score.CurrentLine = lineOf(elements);
    ScriptedDialogs dialogs;
    ses(score, 1, tables(), dialogs);
    std::vector<int> out;
    for (std::size_t i = 1; i <= elements.size(); ++i)
        out.push_back(score.CurrentLine.Elements[i].PitchIndex);
    return out;
}

}  // namespace

TEST(PitchTables, KomaFrequenciesGrowFromTheExactLowestEntry) {
    const auto& k = tables().KomaFrequencyTable;
    // The lowest entry sits at index 229 and is checked to the exact bit pattern, since every
    // other entry is derived from it.
    EXPECT_EQ(std::bit_cast<std::uint32_t>(k[229]), 0x42949A6Fu);
    EXPECT_NEAR(k[221], 82.4967, 1e-3);
    // The table is grown step by step in single precision from its lowest entry; a table
    // computed in closed form differs in the last bits.
    EXPECT_EQ(std::bit_cast<std::uint32_t>(k[93]), 0x43DBFFF5u);  // 439.99969, not 440
    EXPECT_EQ(std::bit_cast<std::uint32_t>(k[0]), 0x44B99A53u);
    // A smaller index is a higher pitch: 53 steps down from 229 doubles the frequency, so an
    // octave is 53 komas.
    EXPECT_NEAR(k[229 - 53] / k[229], 2.0, 1e-5);  // an octave
    // Entries past the lowest note are never filled and stay zero.
    for (int i = 230; i < 256; ++i) EXPECT_EQ(k[i], 0.0f) << i;
}

TEST(PitchTables, StaffFrequenciesMatchTheKomaTableAtNaturalPositions) {
    const auto& t = tables();
    EXPECT_EQ(std::bit_cast<std::uint32_t>(t.staffFrequency(29, 0)), 0x42A4FE51u);
    const std::vector<std::pair<int, double>> known = {{29, 82.497}, {26, 110.0},   {22, 164.993},
                                                       {19, 220.0},  {15, 329.987}, {12, 440.0},
                                                       {8, 659.974}, {5, 880.0},    {1, 1319.947}};
    for (auto [p, hz] : known) EXPECT_NEAR(t.staffFrequency(p, 0), hz, 2e-3) << p;
    // Every natural position's frequency equals the koma table entry at kNatural[p], within 1e-5
    // relative.
    for (int p = 1; p <= 29; ++p)
        EXPECT_NEAR(t.staffFrequency(p, 0) / t.KomaFrequencyTable[kNatural[p]], 1.0, 1e-5) << p;
    // Raised and lowered columns exist for positions 1..25 only.
    EXPECT_NEAR(t.staffFrequency(12, 9) / t.staffFrequency(12, 0), std::pow(2.0, 9.0 / 53), 1e-6);
    EXPECT_NEAR(t.staffFrequency(25, -14) / t.staffFrequency(25, 0), std::pow(2.0, -14.0 / 53), 1e-6);
    for (int p = 26; p <= 29; ++p)
        for (int j : {-14, -1, 1, 14}) EXPECT_EQ(t.staffFrequency(p, j), 0.0f) << p << " " << j;
}

// The index falls as the accidental rises. For example (12, 4) gives 93 - 4 = 89, and (29, -8)
// gives 221 + 8 = 229, the table's lowest entry.
TEST(PitchTables, PitchTableIsNaturalIndexMinusAccidental) {
    for (int p = 1; p <= 29; ++p)
        for (int k = -8; k <= 8; ++k) ASSERT_EQ(tables().pitchIndex(p, k), kNatural[p] - k) << p << " " << k;
    EXPECT_EQ(tables().pitchIndex(1, 8), 1);
    EXPECT_EQ(tables().pitchIndex(29, -8), 229);
}

TEST(KeySignatures, AccidentalsInSlotOrder) {
    // Code 7 yields three accidentals in slot order, with si at -4 first and fa last.
    auto seven = keySignatureAccidentals(7);
    ASSERT_EQ(seven.size(), 3u);
    EXPECT_EQ(seven[0].noteClass, NoteClass::Si);
    EXPECT_EQ(seven[0].komas, -4);
    EXPECT_EQ(seven[2].noteClass, NoteClass::Fa);
    EXPECT_EQ(keySignatureAccidentals(26).size(), 5u);
    // Codes without accidentals and codes out of range, including -1, give an empty list rather
    // than failing.
    for (int code : {0, 1, 4, 14, 36, 43, 44, 45, 49, 50, -1})
        EXPECT_TRUE(keySignatureAccidentals(code).empty()) << code;
    EXPECT_STREQ(noteClassName(NoteClass::Do), "do");
    EXPECT_EQ(noteClassOfPosition(14), NoteClass::Si);
    EXPECT_EQ(noteClassOfPosition(29), NoteClass::La);
}

struct PitchCase {
    const char* name;
    std::vector<ElementRecord> elements;
    std::vector<int> expected;
};

// Traced: key 2 gives si 106 → 107 and fa 80 → 76 (76 is the -4 result of the fa-position lookup
// only after key 5), yet leaves position 28 at 212. Key 5 then replaces si with 111. A written
// accidental holds for that note class at every position until the next bar, and 15 acts as a
// natural that cancels the key.
TEST(Ses, PitchIndexFollowsKeySignaturesAndAccidentalsInForce) {
    ElementRecord usul = ofKind(42, 1);
    ElementRecord rest = ofKind(31);
    const std::vector<PitchCase> cases = {
        {"plain and written accidentals",
         {note(12), note(29, -8), bar(), note(12, 4), bar(), note(1, 8)},
         {93, 229, 0, 89, 0, 1}},
        {"key 2 reaches positions 2..25 only", {key(2), note(14), note(28), note(24)}, {0, 107, 212, 182}},
        {"later key 5 replaces si, fa keeps +4",
         {key(2), note(14), key(5), note(14), note(10)},
         {0, 107, 0, 111, 76}},
        {"accidental carries to every octave until the bar",
         {key(2), note(10, 5), note(3), note(24), bar(), note(3), note(24)},
         {0, 75, 22, 181, 0, 23, 182}},
        {"natural cancels key and carries, not below 25",
         {key(3), note(14, 15), note(7), note(21), note(28), bar(), note(14)},
         {0, 106, 53, 159, 212, 0, 107}},
        {"accidental on 27 carries up, not to a later 27",
         {note(27, 4), note(6), note(13), note(20), note(27)},
         {204, 45, 98, 151, 208}},
        {"usul, kinds 35 and 36 keep the accidentals",
         {note(10, 5), usul, note(3), ofKind(35), note(17), ofKind(36), note(24)},
         {75, 0, 22, 0, 128, 0, 181}},
        {"rests and other kinds have no pitch", {rest, ofKind(30), ofKind(0), ofKind(60)}, {0, 0, 0, 0}},
        {"key codes without accidentals or out of range",
         {key(1), key(0), key(50), key(255), note(14)},
         {0, 0, 0, 0, 106}},
        // A natural stepped by one koma (16) or a wide written value is looked up at
        // the nearest table edge and carried as written.
        {"accidentals beyond the table clamp",
         {note(12, 16), note(5), bar(), note(12, -12), note(19), note(28, -14)},
         {85, 32, 0, 101, 154, 220}},
    };
    // Each case gets its own Score, so no key or accidental state leaks from one case into the
    // next.
    for (const auto& c : cases) {
        Score score = openScore();
        EXPECT_EQ(pitchesAfterStore(score, c.elements), c.expected) << c.name;
    }
}

TEST(Ses, UserKeySignatureSetsEveryPosition) {
    Score score = openScore();
    // Key code 49 reads the seven UserKey entries, one per note class, with the last entry being
    // la. Unlike key 2 it reaches every position: 29 → 221 - 4 = 217, 1 → 9 - 4 = 5, 22 → 168 - 4
    // = 164.
    score.Header.UserKey.Komas = {0, 0, 0, 0, 0, 0, 4};  // la +4
    EXPECT_EQ(pitchesAfterStore(score, {key(49), note(29), note(1), note(22)}),
              (std::vector<int>{0, 217, 5, 164}));

    // A user key replaces earlier key values of its classes, zeros included.
    score.Header.UserKey.Komas = {0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(pitchesAfterStore(score, {key(2), key(49), note(14), note(10)}),
              (std::vector<int>{0, 0, 106, 80}));

    // Values beyond the table clamp to its edges.
    score.Header.UserKey.Komas = {0, -20, 0, 0, 0, 0, 12};
    EXPECT_EQ(pitchesAfterStore(score, {key(49), note(1), note(29), note(3)}),
              (std::vector<int>{0, 1, 213, 35}));
}

namespace {

// Marker 1, 2 and 3 mark the first, middle and last beam members. The join code sets the beam
// value that surebul reads, and Triplet.Marker uses the same 1..3 order.
ElementRecord beamed(int position, int marker, int joinCode, int triplet = 0, int dot = 0) {
    ElementRecord e = note(position);
    e.NoteValue = 0;  // a beam member's own value is not read
    e.BeamMarker = static_cast<std::uint8_t>(marker);
    e.BeamJoinCode = static_cast<std::uint8_t>(joinCode);
    e.Triplet.Marker = static_cast<std::uint8_t>(triplet);
    e.Dot = static_cast<std::uint8_t>(dot);
    return e;
}
ElementRecord valued(int kind, int value, int dot = 0, int triplet = 0) {
    ElementRecord e = ofKind(kind);
    e.NoteValue = static_cast<std::uint8_t>(value);
    e.Dot = static_cast<std::uint8_t>(dot);
    e.Triplet.Marker = static_cast<std::uint8_t>(triplet);
    return e;
}

// Reads DurationTicks for slots 1..Count, stopping before kElementSlots.
std::vector<int> ticksAfterStore(Score& score, LineRecord line, ScriptedDialogs& dialogs) {
    score.CurrentLine = line;
    ses(score, 1, tables(), dialogs);
    std::vector<int> out;
    for (int i = 1; i <= line.Count && i < kElementSlots; ++i)
        out.push_back(score.CurrentLine.Elements[i].DurationTicks);
    return out;
}

}  // namespace

struct DurationCase {
    const char* name;
    std::vector<ElementRecord> elements;
    std::vector<int> expected;
};

// A whole note is 128 ticks and a dot adds half, so a dotted quarter is 48. A triplet splits two
// notes' time over three: each outer member gets the total divided by 3 and rounded, and the
// middle member gets the rest. For example eighths give 32 → 11, 10, 11 and quarters give 64 → 21,
// 22, 21. A kind-0 element keeps its 77 ticks, while a bar is reset to 0.
TEST(Ses, DurationTicks) {
    ElementRecord untouched = ofKind(0);
    untouched.DurationTicks = 77;
    ElementRecord barWithTicks = bar();
    barWithTicks.DurationTicks = 9;
    const std::vector<DurationCase> cases = {
        {"plain values",
         {valued(5, 1), valued(5, 2), valued(5, 4), valued(5, 8), valued(5, 16), valued(5, 32),
          valued(5, 64)},
         {128, 64, 32, 16, 8, 4, 2}},
        {"dotted values",
         {valued(5, 1, 1), valued(5, 2, 1), valued(5, 4, 1), valued(5, 8, 1), valued(5, 16, 1),
          valued(5, 32, 1), valued(5, 64, 1)},
         {192, 96, 48, 24, 12, 6, 3}},
        {"beamed eighth triplet",
         {beamed(12, 1, 0, 1), beamed(12, 2, 0, 2), beamed(12, 3, 0, 3)},
         {11, 10, 11}},
        {"beamed sixteenth triplet",
         {beamed(12, 1, 3, 1), beamed(12, 2, 3, 2), beamed(12, 3, 0, 3)},
         {5, 6, 5}},
        {"beamed 32nd triplet, dot ignored",
         {beamed(12, 1, 6, 1, 1), beamed(12, 2, 6, 2), beamed(12, 3, 0, 3, 1)},
         {3, 2, 3}},
        {"beamed 64th triplet takes two 64ths",
         {beamed(12, 1, 9, 1), beamed(12, 2, 9, 2), beamed(12, 3, 0, 3)},
         {1, 2, 1}},
        // A triplet takes two of its notes' time whether it is beamed or not.
        {"unbeamed quarter triplet takes two quarters",
         {valued(5, 4, 0, 1), valued(5, 4, 0, 2), valued(5, 4, 0, 3)},
         {21, 22, 21}},
        {"unbeamed triplets of halves, wholes and eighths",
         {valued(5, 2, 0, 1), valued(5, 2, 0, 2), valued(5, 2, 0, 3), valued(5, 1, 0, 1), valued(5, 1, 0, 2),
          valued(5, 1, 0, 3), valued(31, 8, 0, 1), valued(5, 8, 0, 2), valued(5, 8, 0, 3)},
         {43, 42, 43, 85, 86, 85, 11, 10, 11}},
        {"an unbeamed triplet's members never take the dot",
         {valued(5, 4, 1, 1), valued(5, 4, 1, 2), valued(5, 4, 1, 3)},
         {21, 22, 21}},
        {"members whose triplet lost its first note count as notes of their own",
         {valued(5, 4), valued(5, 4, 0, 2), valued(5, 4, 0, 3), beamed(12, 2, 0, 2), beamed(12, 3, 0, 3)},
         {32, 32, 32, 16, 16}},
        {"dotted beamed sixteenth", {beamed(12, 1, 3, 0, 1), beamed(12, 3, 0)}, {12, 8}},
        {"middle member takes the shorter value",
         {beamed(12, 1, 5), beamed(12, 2, 1), beamed(12, 3, 0)},
         {8, 4, 16}},
        {"rest, bar, usul, others, unset",
         {valued(31, 8), barWithTicks, ofKind(42, 1), ofKind(30), untouched},
         {16, 0, 0, 0, 77}},
        {"note value 0 lasts nothing", {valued(5, 0), valued(31, 0, 1)}, {0, 0}},
    };
    // Valid input must never produce a dialog, which the check on shown confirms for every case.
    for (const auto& c : cases) {
        Score score = openScore();
        ScriptedDialogs dialogs;
        EXPECT_EQ(ticksAfterStore(score, lineOf(c.elements), dialogs), c.expected) << c.name;
        EXPECT_TRUE(dialogs.shown.empty()) << c.name;
    }
}

TEST(Ses, RestHasNoPitchButItsTicks) {
    Score score = openScore();
    ScriptedDialogs dialogs;
    // A dotted eighth rest lasts 16 + 8 = 24 ticks yet still gets PitchIndex 0.
    ticksAfterStore(score, lineOf({valued(31, 8, 1)}), dialogs);
    EXPECT_EQ(score.CurrentLine.Elements[1].PitchIndex, 0);
    EXPECT_EQ(score.CurrentLine.Elements[1].DurationTicks, 24);
}

TEST(Surebul, ReadsTheBeamJoinCodes) {
    // Left value of each code (first member reads its own), right value (last member
    // reads the one before it).
    const int left[] = {8, 16, 8, 16, 32, 16, 32, 64, 32, 64};
    const int right[] = {8, 8, 16, 16, 16, 32, 32, 32, 64, 64};
    ScriptedDialogs dialogs;
    for (int code = 0; code <= 9; ++code) {
        LineRecord line = lineOf({beamed(12, 1, code), beamed(12, 3, 0)});
        // The first member returns the left value of its own code, and the last returns the right
        // value of the code before it. For example code 5 gives 16 and then 32.
        EXPECT_EQ(surebul(line, 1, dialogs), left[code]) << code;
        EXPECT_EQ(surebul(line, 2, dialogs), right[code]) << code;
    }
    // A middle member with one bad code uses the other, silently.
    LineRecord line = lineOf({beamed(12, 1, 42), beamed(12, 2, 4), beamed(12, 3, 0)});
    EXPECT_EQ(surebul(line, 2, dialogs), 32);
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST(Surebul, NoValueShowsTheErrorAndCountsAnEighth) {
    Score score = openScore();
    ScriptedDialogs dialogs;
    // Code 10 is outside 0..9, so each member shows one error and counts as an eighth, 16 ticks.
    // That makes two dialogs: one for the first member's own code and one for the last member
    // reading the code before it.
    EXPECT_EQ(ticksAfterStore(score, lineOf({beamed(12, 1, 10), beamed(12, 3, 0)}), dialogs),
              (std::vector<int>{16, 16}));
    // Both members read code 10: the last one through the code before it.
    ASSERT_EQ(dialogs.shown.size(), 2u);
    EXPECT_EQ(dialogs.shown[0].text, "süre hatası");
    EXPECT_EQ(dialogs.shown[0].buttons, MsgButtons::Ok);
    EXPECT_EQ(dialogs.shown[0].title, "Zelmor 2018");
}
