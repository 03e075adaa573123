#pragma once

// The records that hold a score. In memory they are ordinary structs; in files each is
// written field by field in the packed little-endian layout that visitFields lists, so
// the field order below is the file order and must not be rearranged.

#include <array>
#include <cstdint>

#include "model/fixed_text.h"

namespace zelmor {

using Bool16 = std::int16_t;  // -1 true, 0 false, as the files hold it
constexpr Bool16 kTrue = -1;
constexpr Bool16 kFalse = 0;

// One byte per element and span kind.
enum SpanMarker : std::uint8_t { SpanNone = 0, SpanFirst = 1, SpanInside = 2, SpanLast = 3 };

struct SlurLayer {
    std::uint8_t Marker = 0;
    float Curvature = 0;
    std::int16_t Handle = 0;
    bool operator==(const SlurLayer&) const = default;
};

struct VoltaMark {
    std::uint8_t Marker = 0;
    std::array<float, 4> Geometry{};
    FixedText<1> Label;
    bool operator==(const VoltaMark&) const = default;
};

struct TripletMark {
    std::uint8_t Marker = 0;
    std::uint8_t Reserved1 = 0;
    std::int16_t Reserved2 = 0;
    std::int16_t Reserved4 = 0;
    float Curve = 0;
    std::int16_t Handle = 0;
    bool operator==(const TripletMark&) const = default;
};

struct ElementRecord {
    // ElementBase
    std::uint8_t Kind = 0;
    std::uint8_t Width = 0;
    std::uint8_t NoteValue = 0;
    std::int16_t AccidentalKoma = 0;
    std::int16_t Reserved5 = 0;
    std::int16_t KomaVariant = 0;
    std::int16_t AccidentalShift = 0;
    Bool16 NaturalBefore = 0;
    Bool16 AccidentalInParens = 0;
    std::int16_t X = 0;
    std::int16_t XShift = 0;
    FixedText<1> Stem;
    std::uint8_t SubCode = 0;
    std::uint8_t Channel = 0;
    std::int16_t TransposedKoma = 0;
    std::uint8_t StemMark = 0;
    std::uint8_t Reserved25 = 0;
    // ElementSpans
    std::uint8_t BeamMarker = 0;
    std::uint8_t SavedNoteValue = 0;
    std::int16_t StemAdjust = 0;
    std::uint8_t BeamJoinCode = 0;
    std::array<SlurLayer, 4> Slur{};
    std::uint8_t CrescendoMarker = 0;
    std::uint8_t CrescendoKind = 0;
    std::int16_t CrescendoParam = 0;
    VoltaMark Volta;
    std::uint8_t SazMarker = 0;
    std::uint8_t Reserved82 = 0;
    std::uint8_t SyllableLineMarker = 0;
    std::uint8_t Reserved84 = 0;
    // ElementMarks
    std::uint8_t Redraw = 0;
    std::uint8_t Dot = 0;
    std::int16_t DotX = 0;
    std::int16_t DotY = 0;
    std::uint8_t Puadork = 0;
    std::int16_t PuadorkOffset = 0;
    std::uint8_t Reserved94 = 0;
    std::int16_t Reserved95 = 0;
    std::uint8_t Pizzicato = 0;
    std::int16_t PizzicatoOffset = 0;
    std::uint8_t SyllableLinked = 0;
    std::int16_t SyllableShift = 0;
    std::int16_t OrnamentCode = 0;
    std::int16_t OrnamentX = 0;
    std::int16_t OrnamentStep = 0;
    std::uint8_t NoteSize = 0;  // kFullNoteSize or kSmallNoteSize
    TripletMark Triplet;
    std::uint8_t SignAbove = 0;
    std::int16_t SignAboveOffsetX = 0;
    std::int16_t SignAboveOffsetY = 0;
    SlurLayer SlurContinuation;
    std::uint8_t PitchIndex = 0;
    std::uint8_t DurationTicks = 0;
    bool operator==(const ElementRecord&) const = default;
};

// ElementRecord::Kind. A note's kind is its staff position, 1 (highest) .. 29 (lowest).
constexpr int kEmptyKind = 0;
constexpr int kFirstNoteKind = 1;
constexpr int kLastNoteKind = 29;
constexpr int kMiddleLinePosition = 14;  // the staff's middle line
constexpr int kEditorElementKind = 30;   // a non-note element of the editor
constexpr int kRestKind = 31;
constexpr int kRepeatMeasureKind = 32;
constexpr int kRepeatStartKind = 33;
constexpr int kRepeatEndKind = 34;
constexpr int kMarkerKind = 35;        // "#", shown at edit scale only
constexpr int kSpacerKind = 36;        // "$", the empty element, shown at edit scale only
constexpr int kKeySignatureKind = 40;  // code in SubCode
constexpr int kRepeatBothKind = 41;
constexpr int kUsulKind = 42;  // code in SubCode
// Bar lines by their stroke, each in four weights (hairline first).
constexpr int kHairBarLineKind = 37;
constexpr int kBarLineKind = 43;  // the plain bar line
constexpr int kBarLine3Kind = 44;
constexpr int kBarLine4Kind = 45;
constexpr int kHairDoubleBarKind = 38;
constexpr int kDoubleBarKind = 46;
constexpr int kDoubleBar3Kind = 47;
constexpr int kDoubleBar4Kind = 48;
constexpr int kHairDashedBarKind = 39;
constexpr int kDashedBarKind = 49;
constexpr int kDashedBar3Kind = 50;
constexpr int kDashedBar4Kind = 51;

// ElementRecord::NoteSize, the glyph size an element is drawn at.
constexpr int kFullNoteSize = 30;
constexpr int kSmallNoteSize = 15;

constexpr bool isNote(int kind) { return kind >= kFirstNoteKind && kind <= kLastNoteKind; }
constexpr bool isNote(const ElementRecord& e) { return isNote(e.Kind); }

// Kinds that close a measure and give the key signature's accidentals back.
constexpr bool isBarLine(int kind) {
    return kind == kRepeatStartKind || kind == kRepeatEndKind || kind == kHairBarLineKind ||
           kind == kHairDoubleBarKind || kind == kHairDashedBarKind || kind == kRepeatBothKind ||
           (kind >= kBarLineKind && kind <= kDashedBar4Kind);
}

// ElementRecord::Stem: "p" the stem down, "d" up; a blank or unset Stem is neither.
constexpr char kStemDown[] = "p";
constexpr char kStemUp[] = "d";
inline bool stemDown(const ElementRecord& e) { return e.Stem.bytes[0] == 'p'; }
inline bool stemUp(const ElementRecord& e) { return e.Stem.bytes[0] == 'd'; }
inline void setStemDown(ElementRecord& e, bool down) { e.Stem.assignRaw(down ? kStemDown : kStemUp); }

using PassageMarkLevels = std::array<std::uint8_t, 24>;

struct FontRecord {
    FixedText<40> FontName;
    std::int16_t FontSize = 0;
    Bool16 FontBold = 0;
    Bool16 FontItalic = 0;
    bool operator==(const FontRecord&) const = default;
};

struct ExpressionRecord {
    std::int16_t X = 0;
    std::int16_t Y = 0;
    FixedText<50> Text;
    FontRecord Font;
    std::uint8_t Placement = 0;
    Bool16 Opaque = 0;
    bool operator==(const ExpressionRecord&) const = default;
};

constexpr int kElementSlots = 62;  // elements 0..61; element 0 is the blank template

// Who each element of a line is: a number no other element of the open piece has, kept in
// memory only (model/element_identity.h). It goes wherever its element goes, as the
// element's passage marks do, and a copy of an element is a new element with a number of
// its own; the template and the slots after Count have none (0). It is no part of what a
// line holds: two lines alike in every field compare equal whoever their elements are, so
// no comparison of content (the mark "!", an undo step, a store) sees it.
using ElementIdentity = std::uint32_t;
struct ElementIdentities {
    std::array<ElementIdentity, kElementSlots> of{};
    // Not a comparison of identities: any two count as alike. It is here only so that the
    // defaulted comparison of LineRecord, which compares what a line holds, passes over its
    // Identities (a defaulted comparison cannot leave a member out). To compare who the
    // elements are, compare `of`.
    bool operator==(const ElementIdentities&) const { return true; }
};

struct LineRecord {
    std::int16_t SyllableOffset = 0;
    std::array<ElementRecord, kElementSlots> Elements{};
    std::array<PassageMarkLevels, kElementSlots> PassageMarks{};
    ElementIdentities Identities;  // not in any file
    std::uint8_t Count = 0;
    std::uint8_t GroupUnit = 0;
    std::int16_t SpacingStep = 0;
    std::int16_t DotGap = 0;
    std::int16_t StartX = 0;
    std::int16_t MaxSpacing = 0;
    std::int16_t EndX = 0;
    std::uint8_t EndBar = 0;
    std::array<FixedText<100>, 4> Verses{};         // verse k is Verses[k - 1]
    std::array<ExpressionRecord, 3> Expressions{};  // slot s is Expressions[s - 1]
    bool operator==(const LineRecord&) const = default;
};

struct TitleRecord {
    FontRecord Font;
    FixedText<50> Text;
    bool operator==(const TitleRecord&) const = default;
};

struct LyricBlockRecord {
    std::array<std::uint8_t, 4> Reserved{};
    std::uint8_t Page = 0;
    FixedText<250> Text;
    bool operator==(const LyricBlockRecord&) const = default;
};

struct PointXY {
    std::int16_t X = 0;
    std::int16_t Y = 0;
    bool operator==(const PointXY&) const = default;
};

struct PageRecord {
    std::int16_t TopY = 0;
    std::uint8_t FirstLine = 0;
    std::array<std::uint8_t, 100> Reserved{};
    std::array<PointXY, 9> TitlePositions{};
    std::uint8_t LineSpacing = 0;
    bool operator==(const PageRecord&) const = default;
};

struct UserKeySignature {
    FixedText<1> Defined;
    std::array<std::int16_t, 7> Komas{};  // note classes sol, fa, mi, re, do, si, la
    std::array<std::uint8_t, 7> XOffsets{};
    std::uint8_t Width = 0;
    bool operator==(const UserKeySignature&) const = default;
};

struct GenusChoice {
    std::uint8_t Genus = 0;
    std::uint8_t Tonic = 0;
    std::array<std::uint8_t, 2> Reserved{};
    bool operator==(const GenusChoice&) const = default;
};

struct LineStyleOptions {
    std::uint8_t Dolap = 0;
    std::uint8_t Saz = 0;
    std::uint8_t Syllable = 0;
    bool operator==(const LineStyleOptions&) const = default;
};

struct PassageRecord {
    FixedText<16> Name;
    std::int16_t FirstNote = 0;
    std::int16_t LastNote = 0;
    std::uint8_t StartLine = 0;
    std::uint8_t EndLine = 0;
    std::uint8_t StartElement = 0;
    std::uint8_t EndElement = 0;
    std::uint8_t UnitNote = 0;
    std::uint8_t TempoIn = 0;
    std::uint8_t TempoOut = 0;
    std::uint8_t TempoMode = 0;
    std::array<FixedText<5>, 4> Voice{};
    FixedText<5> Rhythm;
    std::array<std::uint8_t, 4> Volume{};
    std::uint8_t RhythmVolume = 0;
    std::uint8_t UsulNumber = 0;
    std::array<std::uint8_t, 4> Transpose{};
    std::uint8_t Channels = 0;
    bool operator==(const PassageRecord&) const = default;
};

struct PieceHeader {
    FixedText<16> Reserved0;
    std::int16_t Reserved16 = 0;
    std::array<PassageRecord, 99> Passages{};  // passage p is Passages[p - 1]
    std::uint8_t PassageCount = 0;
    std::array<PageRecord, 20> Pages{};
    std::array<TitleRecord, 9> Titles{};
    std::array<LyricBlockRecord, 6> LyricBlocks{};
    std::array<PointXY, 6> LyricBlockPositions{};
    UserKeySignature UserKey;
    std::array<std::uint8_t, 8> Reserved11596{};
    LineStyleOptions LineStyles;
    std::array<FontRecord, 7> Fonts{};
    PassageRecord LinePassage;
    std::array<GenusChoice, 99> PassageGenus{};
    std::uint8_t TieWidthScreen = 0;
    std::uint8_t TieWidthPrint = 0;
    std::uint8_t LyricPlacement = 0;
    Bool16 TripletOption = 0;
    Bool16 ReturnToNormalMode = 0;
    Bool16 MouseLedgerLines = 0;
    Bool16 WarningSounds = 0;
    std::array<std::uint8_t, 553> Reserved12400{};
    std::array<std::int16_t, 256> LineGapTable{};
    std::array<std::uint8_t, 1024> Reserved13465{};
    bool operator==(const PieceHeader&) const = default;
};

struct PreferencesRecord {
    LineStyleOptions LineStyles;
    std::uint8_t TieWidthScreen = 0;
    std::uint8_t TieWidthPrint = 0;
    std::uint8_t LyricPlacement = 0;
    Bool16 TripletOption = 0;
    Bool16 ReturnToNormalMode = 0;
    Bool16 MouseLedgerLines = 0;
    Bool16 WarningSounds = 0;
    std::array<std::uint8_t, 200> Reserved14{};
    FixedText<42> Reserved214;
    bool operator==(const PreferencesRecord&) const = default;
};

// The header keeps its own copy of the preferences under the same field names: a new
// piece takes them from the preferences, saving the preferences takes them back.
template <class From, class To>
void copyPreferenceFields(const From& from, To& to) {
    to.LineStyles = from.LineStyles;
    to.TieWidthScreen = from.TieWidthScreen;
    to.TieWidthPrint = from.TieWidthPrint;
    to.LyricPlacement = from.LyricPlacement;
    to.TripletOption = from.TripletOption;
    to.ReturnToNormalMode = from.ReturnToNormalMode;
    to.MouseLedgerLines = from.MouseLedgerLines;
    to.WarningSounds = from.WarningSounds;
}

struct LineDirectoryEntry {
    std::int32_t Count = 0;
    std::int32_t FirstElement = 0;
    std::array<std::int32_t, 4> VerseLength{};
    std::array<std::int32_t, 4> VerseOffset{};
    std::int32_t ExpressionMask = 0;
    std::int32_t FirstExpression = 0;
    std::int16_t SyllableOffset = 0;
    std::uint8_t CountByte = 0;
    std::uint8_t GroupUnit = 0;
    std::int16_t StartX = 0;
    std::int16_t MaxSpacing = 0;
    std::int16_t EndX = 0;
    std::uint8_t EndBar = 0;
    bool operator==(const LineDirectoryEntry&) const = default;
};

// Field lists, in file order. One list serves the reader, the writer and the size.
template <class V>
void visitFields(V& v, SlurLayer& r) {
    v(r.Marker), v(r.Curvature), v(r.Handle);
}
template <class V>
void visitFields(V& v, VoltaMark& r) {
    v(r.Marker), v(r.Geometry), v(r.Label);
}
template <class V>
void visitFields(V& v, TripletMark& r) {
    v(r.Marker), v(r.Reserved1), v(r.Reserved2), v(r.Reserved4), v(r.Curve), v(r.Handle);
}
template <class V>
void visitFields(V& v, ElementRecord& r) {
    v(r.Kind), v(r.Width), v(r.NoteValue), v(r.AccidentalKoma), v(r.Reserved5), v(r.KomaVariant);
    v(r.AccidentalShift), v(r.NaturalBefore), v(r.AccidentalInParens), v(r.X), v(r.XShift), v(r.Stem);
    v(r.SubCode), v(r.Channel), v(r.TransposedKoma), v(r.StemMark), v(r.Reserved25);
    v(r.BeamMarker), v(r.SavedNoteValue), v(r.StemAdjust), v(r.BeamJoinCode), v(r.Slur);
    v(r.CrescendoMarker), v(r.CrescendoKind), v(r.CrescendoParam), v(r.Volta), v(r.SazMarker);
    v(r.Reserved82), v(r.SyllableLineMarker), v(r.Reserved84);
    v(r.Redraw), v(r.Dot), v(r.DotX), v(r.DotY), v(r.Puadork), v(r.PuadorkOffset), v(r.Reserved94);
    v(r.Reserved95), v(r.Pizzicato), v(r.PizzicatoOffset), v(r.SyllableLinked), v(r.SyllableShift);
    v(r.OrnamentCode), v(r.OrnamentX), v(r.OrnamentStep), v(r.NoteSize), v(r.Triplet), v(r.SignAbove);
    v(r.SignAboveOffsetX), v(r.SignAboveOffsetY), v(r.SlurContinuation), v(r.PitchIndex);
    v(r.DurationTicks);
}
template <class V>
void visitFields(V& v, FontRecord& r) {
    v(r.FontName), v(r.FontSize), v(r.FontBold), v(r.FontItalic);
}
template <class V>
void visitFields(V& v, ExpressionRecord& r) {
    v(r.X), v(r.Y), v(r.Text), v(r.Font), v(r.Placement), v(r.Opaque);
}
template <class V>
void visitFields(V& v, LineRecord& r) {
    v(r.SyllableOffset), v(r.Elements), v(r.PassageMarks), v(r.Count), v(r.GroupUnit), v(r.SpacingStep);
    v(r.DotGap), v(r.StartX), v(r.MaxSpacing), v(r.EndX), v(r.EndBar), v(r.Verses), v(r.Expressions);
}
template <class V>
void visitFields(V& v, TitleRecord& r) {
    v(r.Font), v(r.Text);
}
template <class V>
void visitFields(V& v, LyricBlockRecord& r) {
    v(r.Reserved), v(r.Page), v(r.Text);
}
template <class V>
void visitFields(V& v, PointXY& r) {
    v(r.X), v(r.Y);
}
template <class V>
void visitFields(V& v, PageRecord& r) {
    v(r.TopY), v(r.FirstLine), v(r.Reserved), v(r.TitlePositions), v(r.LineSpacing);
}
template <class V>
void visitFields(V& v, UserKeySignature& r) {
    v(r.Defined), v(r.Komas), v(r.XOffsets), v(r.Width);
}
template <class V>
void visitFields(V& v, GenusChoice& r) {
    v(r.Genus), v(r.Tonic), v(r.Reserved);
}
template <class V>
void visitFields(V& v, LineStyleOptions& r) {
    v(r.Dolap), v(r.Saz), v(r.Syllable);
}
template <class V>
void visitFields(V& v, PassageRecord& r) {
    v(r.Name), v(r.FirstNote), v(r.LastNote), v(r.StartLine), v(r.EndLine), v(r.StartElement);
    v(r.EndElement), v(r.UnitNote), v(r.TempoIn), v(r.TempoOut), v(r.TempoMode), v(r.Voice), v(r.Rhythm);
    v(r.Volume), v(r.RhythmVolume), v(r.UsulNumber), v(r.Transpose), v(r.Channels);
}
template <class V>
void visitFields(V& v, PieceHeader& r) {
    v(r.Reserved0), v(r.Reserved16), v(r.Passages), v(r.PassageCount), v(r.Pages), v(r.Titles);
    v(r.LyricBlocks), v(r.LyricBlockPositions), v(r.UserKey), v(r.Reserved11596), v(r.LineStyles);
    v(r.Fonts), v(r.LinePassage), v(r.PassageGenus), v(r.TieWidthScreen), v(r.TieWidthPrint);
    v(r.LyricPlacement), v(r.TripletOption), v(r.ReturnToNormalMode), v(r.MouseLedgerLines);
    v(r.WarningSounds), v(r.Reserved12400), v(r.LineGapTable), v(r.Reserved13465);
}
template <class V>
void visitFields(V& v, PreferencesRecord& r) {
    v(r.LineStyles), v(r.TieWidthScreen), v(r.TieWidthPrint), v(r.LyricPlacement), v(r.TripletOption);
    v(r.ReturnToNormalMode), v(r.MouseLedgerLines), v(r.WarningSounds), v(r.Reserved14), v(r.Reserved214);
}
template <class V>
void visitFields(V& v, LineDirectoryEntry& r) {
    v(r.Count), v(r.FirstElement);
    for (int k = 0; k < 4; ++k) v(r.VerseLength[k]), v(r.VerseOffset[k]);
    v(r.ExpressionMask), v(r.FirstExpression), v(r.SyllableOffset), v(r.CountByte), v(r.GroupUnit);
    v(r.StartX), v(r.MaxSpacing), v(r.EndX), v(r.EndBar);
}

// Sizes of the packed forms.
constexpr std::size_t kElementBytes = 136;
constexpr std::size_t kLineBytes = 10644;
constexpr std::size_t kHeaderBytes = 14489;
constexpr std::size_t kPreferencesBytes = 256;
constexpr std::size_t kExpressionBytes = 103;
constexpr std::size_t kDirectoryEntryBytes = 59;

}  // namespace zelmor
