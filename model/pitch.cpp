#include "model/pitch.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <stdexcept>

#include "model/durations.h"
#include "model/key_signatures.h"

namespace zelmor {

namespace {

const double kKomaRatio = std::pow(2.0, 1.0 / 53.0);

// The lowest koma index (229) and the lowest staff position (29, la) are the anchors
// the tables grow from, as exact single-precision values.
constexpr std::uint32_t kLowestKomaBits = 0x42949A6F;   // 74.30162811 Hz
constexpr std::uint32_t kLowestStaffBits = 0x42A4FE51;  // 82.497 Hz

using PositionAccidentals = std::array<int, kStaffPositions + 1>;  // [p], p = 1..29

void setClass(PositionAccidentals& acc, NoteClass c, int first, int last, int komas) {
    for (int p = first; p <= last; ++p)
        if (noteClassOfPosition(p) == c) acc[p] = komas;
}

// Fixed key signatures reach positions 2..25, the user's all 29; an accidental on a
// note holds for its class from 1 to 25 in every octave.
constexpr int kKeyFirst = 2, kKeyLast = 25, kCarryFirst = 1, kCarryLast = 25;

void applyKeySignature(PositionAccidentals& key, int code, const UserKeySignature& user) {
    if (code == kUserKeyCode) {
        for (int c = 0; c < 7; ++c)
            setClass(key, static_cast<NoteClass>(c), 1, kStaffPositions, user.Komas[c]);
        return;
    }
    for (const KeyAccidental& a : keySignatureAccidentals(code))
        setClass(key, a.noteClass, kKeyFirst, kKeyLast, a.komas);
}

int ticksOfValue(int noteValue) {
    // A value of 0 never comes from the editor; it lasts nothing rather than dividing by zero.
    if (noteValue == 0) return 0;
    return static_cast<int>(std::nearbyint(static_cast<double>(kTicksPerWholeNote) / noteValue));
}

// Left and right note values of a beam-join code (the two ends of the gap from an
// element to the next), 0 where the code is not one of 0..9.
int leftValueOfCode(int code) {
    static const int v[] = {8, 16, 8, 16, 32, 16, 32, 64, 32, 64};
    return code >= 0 && code <= 9 ? v[code] : 0;
}
int rightValueOfCode(int code) {
    static const int v[] = {8, 8, 16, 16, 16, 32, 32, 32, 64, 64};
    return code >= 0 && code <= 9 ? v[code] : 0;
}

}  // namespace

void PitchTables::BuildStaffFrequencyTable() {
    const float r = static_cast<float>(kKomaRatio);
    auto natural = [this](int p) -> float& { return StaffFrequencyTable[p][kStaffSteps]; };
    natural(29) = std::bit_cast<float>(kLowestStaffBits);
    // Positions 28 (si) up to 23 (sol), by their komas above the lowest la.
    static const int komasAbove29[] = {9, 13, 22, 31, 35, 44};
    for (int p = 28, n = 0; p >= 23; --p, ++n)
        natural(p) = static_cast<float>(std::pow(static_cast<double>(r), komasAbove29[n]) *
                                        static_cast<double>(natural(29)));
    for (int p = 22; p >= 1; --p) natural(p) = 2 * natural(p + 7);
    for (int p = 1; p <= 25; ++p)
        for (int j = -kStaffSteps; j <= kStaffSteps; ++j)
            StaffFrequencyTable[p][j + kStaffSteps] =
                static_cast<float>(std::pow(static_cast<double>(r), j) * static_cast<double>(natural(p)));
}

void PitchTables::BuildStaffKomaTable() {
    static const int firstOctave[] = {9, 18, 27, 31, 40, 49, 53};
    std::array<int, kStaffPositions + 1> n{};
    for (int p = 1; p <= 7; ++p) n[p] = firstOctave[p - 1];
    for (int p = 8; p <= kStaffPositions; ++p) n[p] = n[p - 7] + 53;
    for (int p = 1; p <= kStaffPositions; ++p)
        for (int k = -kPitchSteps; k <= kPitchSteps; ++k)
            PitchTable[p][k + kPitchSteps] = static_cast<std::int16_t>(n[p] - k);
}

void PitchTables::BuildKomaFrequencyTable() {
    // Each entry comes from the single-precision entry below it in pitch, so the
    // rounding accumulates exactly as the recordings were tuned to it.
    KomaFrequencyTable[229] = std::bit_cast<float>(kLowestKomaBits);
    for (int i = 228; i >= 0; --i)
        KomaFrequencyTable[i] =
            static_cast<float>(kKomaRatio * static_cast<double>(KomaFrequencyTable[i + 1]));
}

PitchTables PitchTables::built() {
    PitchTables t;
    t.BuildStaffFrequencyTable();
    t.BuildStaffKomaTable();
    t.BuildKomaFrequencyTable();
    return t;
}

double variantFactor(int variant) { return variant < 0 ? 0.99565 : variant > 0 ? 1.00437 : 1.0; }

int beamNoteValue(const LineRecord& line, int secim) {
    if (secim < 0 || secim >= kElementSlots) return 0;
    const ElementRecord& e = line.Elements[secim];
    const int own = leftValueOfCode(e.BeamJoinCode);
    const int before = secim >= 1 ? rightValueOfCode(line.Elements[secim - 1].BeamJoinCode) : 0;
    switch (e.BeamMarker) {
        case SpanFirst:
            return own;
        case SpanLast:
            return before;
        default:
            return std::max(own, before);  // the shorter note; a code without a value gives 0
    }
}

std::optional<std::array<int, 3>> tripletShares(int noteValue) {
    switch (noteValue) {
        case 1:
        case 2:
        case 4:
        case 8:
        case 16:
        case 32:
        case 64:
            break;
        default:
            return std::nullopt;
    }
    const int whole = 2 * ticksOfValue(noteValue);
    const int share = whole / 3;
    // A tick left over goes to the middle member, two to the outer ones.
    switch (whole % 3) {
        case 1:
            return std::array<int, 3>{share, share + 1, share};
        case 2:
            return std::array<int, 3>{share + 1, share, share + 1};
        default:
            return std::array<int, 3>{share, share, share};
    }
}

int surebul(const LineRecord& line, int secim, Dialogs& dialogs) {
    const int v = beamNoteValue(line, secim);
    if (v != 0) return v;
    dialogs.message("süre hatası", MsgButtons::Ok, MsgIcon::None, kAppTitle);
    return 8;
}

void derivePitchAndDuration(LineRecord& line, const UserKeySignature& userKey, const PitchTables& tables,
                            Dialogs& dialogs) {
    // Count is a byte; the elements end at 61.
    const int count = std::min<int>(line.Count, kElementSlots - 1);

    // Pitch pass.
    PositionAccidentals keyAccidentals{};
    PositionAccidentals carriedAccidentals{};
    for (int i = 1; i <= count; ++i) {
        ElementRecord& e = line.Elements[i];
        const int kind = e.Kind;
        if (kind == kKeySignatureKind) {
            applyKeySignature(keyAccidentals, e.SubCode, userKey);
            carriedAccidentals = keyAccidentals;
            e.PitchIndex = 0;
        } else if (isBarLine(kind)) {
            carriedAccidentals = keyAccidentals;
            e.PitchIndex = 0;
        } else if (isNote(kind)) {
            const int a = e.AccidentalKoma;
            const NoteClass c = noteClassOfPosition(kind);
            int effective;
            if (a == 0) {
                effective = carriedAccidentals[kind];
            } else if (a == kNaturalSign) {
                effective = 0;
                setClass(carriedAccidentals, c, kCarryFirst, kCarryLast, 0);
            } else {
                // Values beyond -8..+8 (a natural stepped by a quick correction) are
                // carried as written; only the table lookup below is bounded.
                effective = a;
                setClass(carriedAccidentals, c, kCarryFirst, kCarryLast, a);
            }
            effective = std::clamp(effective, -kPitchSteps, kPitchSteps);
            e.PitchIndex = static_cast<std::uint8_t>(tables.pitchIndex(kind, effective));
        } else {
            e.PitchIndex = 0;
        }
    }

    // Duration pass.
    for (int i = 1; i <= count; ++i) {
        ElementRecord& e = line.Elements[i];
        const int kind = e.Kind;
        if (isNote(kind) || kind == kRestKind) {
            const bool beamed = e.BeamMarker != SpanNone;
            if (e.Triplet.Marker == SpanFirst) {
                // A triplet, beamed or not, takes two of its notes' time, shared over the
                // members the line really has; the members never take the dot.
                const int v = beamed ? surebul(line, i, dialogs) : e.NoteValue;
                if (const auto shares = tripletShares(v))
                    for (int m = 0; m < 3 && i + m <= count; ++m)
                        line.Elements[i + m].DurationTicks = static_cast<std::uint8_t>((*shares)[m]);
                i += 2;
                continue;
            }
            // A member whose triplet lost its first note counts as a note of its own.
            int ticks = ticksOfValue(beamed ? surebul(line, i, dialogs) : e.NoteValue);
            if (e.Dot == 1) ticks = static_cast<int>(std::nearbyint(ticks * 1.5));
            e.DurationTicks = static_cast<std::uint8_t>(ticks);  // at most 192
        } else if (kind != kEmptyKind) {
            e.DurationTicks = 0;
        }
    }
}

void ses(Score& score, int lineNumber, const PitchTables& tables, Dialogs& dialogs) {
    if (lineNumber < 1 || static_cast<std::size_t>(lineNumber) >= score.LineTable.size())
        throw std::out_of_range("line number outside the piece");
    derivePitchAndDuration(score.CurrentLine, score.Header.UserKey, tables, dialogs);
    score.line(lineNumber) = score.CurrentLine;
}

}  // namespace zelmor
