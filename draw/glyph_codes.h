#pragma once

// The glyphs of the symbol atlas that the renderers draw by name, by their code in the
// glyph table (65..230).

namespace zelmor::glyph {

// Notes with their stems and flags, at edit scale; a beamed note is drawn as its head.
inline constexpr int kHalfNoteStemUp = 160, kHalfNoteStemDown = 161;
inline constexpr int kQuarterNoteStemUp = 162, kQuarterNoteStemDown = 163;
inline constexpr int kEighthNoteStemUp = 164, kEighthNoteStemDown = 165;
inline constexpr int kSixteenthNoteStemUp = 166, kSixteenthNoteStemDown = 167;
inline constexpr int kThirtySecondNoteStemUp = 168, kThirtySecondNoteStemDown = 169;
inline constexpr int kSixtyFourthNoteStemUp = 170, kSixtyFourthNoteStemDown = 171;
// The open head of whole and half notes at zoom scale.
inline constexpr int kOpenOvalHead = 227;
inline constexpr int kWholeNote = 228;
inline constexpr int kBlackHead = 229;

// Rests. The bar hangs from a line for a whole rest and sits on the middle line for a
// half rest.
inline constexpr int kRestBar = 74;
inline constexpr int kQuarterRest = 75;
inline constexpr int kEighthRest = 76;
inline constexpr int kSixteenthRest = 77;
inline constexpr int kThirtySecondRest = 78;

// A slash between two dots: the previous measure again.
inline constexpr int kRepeatMeasure = 87;
inline constexpr int kFermataBelow = 107;
inline constexpr int kTrill = 116;
inline constexpr int kFermataAbove = 117;

// Accidentals, each named by the komas it moves a note.
inline constexpr int kFlat8 = 114;  // two bars
inline constexpr int kFlat5 = 101;
inline constexpr int kFlat4 = 119;  // one bar
inline constexpr int kFlat3 = 126;  // with a 3
inline constexpr int kFlat2 = 125;  // reversed, with a 2
inline constexpr int kFlat1 = 113;  // reversed
inline constexpr int kNatural = 122;
inline constexpr int kSharp1 = 97;   // one stem, two bars
inline constexpr int kSharp2 = 127;  // with a 2
inline constexpr int kSharp3 = 128;  // with a 3
inline constexpr int kSharp4 = 115;  // two stems, two bars
inline constexpr int kSharp5 = 123;  // one stem, three bars
inline constexpr int kSharp8 = 124;  // two stems, three bars

}  // namespace zelmor::glyph
