/*
 * Answers three questions about notation from fixed tables: which accidentals a key signature code
 * carries, how a note class is written, and which note class a staff position holds. The
 * accidental rows live in one function-local static array, built on first use and indexed directly
 * by code. keySignatureAccidentals hands out views into that array rather than copies.
 */
#include "model/key_signatures.h"

#include <array>
#include <vector>

namespace zelmor {

namespace {

using enum NoteClass;

// One row per code 0..48 (row 0 unused); the empty rows are the codes the editor
// never offers.
const std::array<std::vector<KeyAccidental>, 49>& table() {
    // Built once, on the first call, and kept const for the whole run, so the spans handed out
    // below stay valid after they are returned.
    static const std::array<std::vector<KeyAccidental>, 49> rows = {{
        {},                                              // 0
        {},                                              // 1
        {{Si, -1}, {Fa, 4}},                             // 2 RAST
        {{Si, -1}},                                      // 3 USSAK
        {},                                              // 4
        {{Si, -5}},                                      // 5 KÜRDI
        {{Si, -4}, {Do, 4}},                             // 6 HÜMAYUN
        {{Si, -4}, {Do, 4}, {Fa, 4}},                    // 7 HICAZ
        {{Si, -4}, {Do, 4}, {Fa, 1}, {Sol, 4}},          // 8 ZIRGÜLELI HICAZ
        {{Si, -1}, {Fa, 4}},                             // 9 HÜSEYNI
        {{Si, -1}, {Mi, -4}, {Fa, 4}},                   // 10 KARCIGAR-1
        {{Si, -1}, {Fa, 4}},                             // 11 NEVA
        {{Si, -1}, {Mi, -4}, {Fa, 4}},                   // 12 SUZINAK
        {{Si, -1}},                                      // 13 BAYATI
        {},                                              // 14
        {{Si, -5}},                                      // 15 ACEMKÜRDI
        {{Si, -5}},                                      // 16 MUHAYYERKÜRDI
        {{Si, -1}, {Fa, 4}},                             // 17 MUHAYYER
        {{Si, -5}},                                      // 18 ACEMASIRAN
        {{Fa, 5}},                                       // 19 MAHUR
        {{Fa, 5}, {Do, 4}, {Sol, 4}},                    // 20 NISABUREK-1
        {{Si, -4}, {Do, 4}},                             // 21 SULTANIYEGAH
        {{Si, -5}, {Mi, -5}},                            // 22 NIHAVEND
        {{Si, -5}, {Mi, -5}, {La, -5}},                  // 23 KÜRDILIHICAZKAR
        {{Si, -4}, {Mi, -4}, {Do, 4}, {Fa, 4}},          // 24 SEDARABAN
        {{Fa, 1}, {Re, 4}, {Sol, 4}},                    // 25 SUZIDIL
        {{Si, -1}, {Fa, 4}, {Do, 4}, {La, 4}, {Mi, 4}},  // 26 EVCARA
        {{Si, -1}, {Mi, -4}, {La, -4}, {Fa, 4}},         // 27 HICAZKAR
        {{Si, -5}},                                      // 28 FERAHFEZA
        {{Si, -1}, {Fa, 4}},                             // 29 YEGAH
        {{Si, -5}, {Re, -4}},                            // 30 SEVKEFZA
        {{Si, -1}, {Re, -4}},                            // 31 BESTENIGAR
        {{Si, -1}, {Fa, 4}},                             // 32 EVC
        {{Do, 4}, {Fa, 4}},                              // 33 FERAHNAK
        {{Si, -4}, {Mi, -4}, {Do, 4}, {Fa, 4}},          // 34 NEVESER
        {{Si, -4}, {Do, 4}, {Fa, 4}},                    // 35 NIKRIZ
        {},                                              // 36
        {{Si, -1}, {Mi, -4}, {Fa, 4}},                   // 37 BAYATIARABAN
        {{Si, -1}, {Re, -4}},                            // 38 DÜGAH
        {{Si, -1}},                                      // 39 ISFAHAN
        {{Do, 4}, {Fa, 5}},                              // 40 NISABUREK-2
        {{Si, -1}, {Re, -4}},                            // 41 SABA
        {{Si, -4}, {Fa, 1}, {Do, 4}, {Sol, 4}},          // 42 SEHNAZ
        {},                                              // 43
        {},                                              // 44
        {},                                              // 45
        {{Si, -1}, {Mi, -4}, {Fa, 4}},                   // 46 HÜZZAM
        {{Si, -1}, {Mi, -1}, {Fa, 4}},                   // 47 SEGAH
        {{Mi, -4}, {Fa, 4}},                             // 48 KARCIGAR-2
    }};
    return rows;
}

}  // namespace

// The code is checked before indexing because the array has rows 0 to 48 only: code 7 gives Si -4,
// Do 4, Fa 4, while code 4, 0 or 60 each give an empty span.
std::span<const KeyAccidental> keySignatureAccidentals(int code) {
    if (code < 1 || code > 48) return {};
    const auto& row = table()[static_cast<std::size_t>(code)];
    // The span's size is the row's entry count, zero for an empty row.
    return {row.data(), row.size()};
}

const char* noteClassName(NoteClass c) {
    // Listed in the enum's declaration order, so the enum value indexes it directly: Do, value 4,
    // gives "do".
    static const char* const names[] = {"sol", "fa", "mi", "re", "do", "si", "la"};
    return names[static_cast<int>(c)];
}

NoteClass noteClassOfPosition(int p) {
    // Position mod 7: 0 si, 1 la, 2 sol, 3 fa, 4 mi, 5 re, 6 do.
    static const NoteClass byResidue[] = {Si, La, Sol, Fa, Mi, Re, Do};
    // The remainder of % keeps the sign of p, so 7 is added before the second % to bring a
    // negative position into 0..6. For example, p = -1 gives -1, then 6, which is Do, and p = 8
    // and p = 29 both give 1, which is La.
    return byResidue[((p % 7) + 7) % 7];
}

}  // namespace zelmor
