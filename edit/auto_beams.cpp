/*
 * Chooses secondary-beam join codes for a group of two to four notes from fixed tables keyed by
 * its rhythm. beamJoinCodesFor builds a decimal key from the note values. It looks the key up in
 * three tables in order: plain rows, rows decided by which note is dotted, and rows whose outer
 * gaps follow the outer notes' dots. AssignBeamJoins collects values and dots from the line,
 * writes the codes into the members and asks the host to redraw. A rhythm none of the tables lists
 * leaves the old codes in place.
 */
#include "edit/auto_beams.h"

#include <map>

namespace zelmor {
namespace {

// Rows whose codes do not depend on dots: pattern key → codes, one digit per gap.
const std::map<int, const char*>& plainRows() {
    // Each key digit is a note value divided by 8 (8→1, 16→2, 32→4, 64→8), and each string holds
    // one digit per gap, one fewer than the notes. The map is built once, on first use.
    static const std::map<int, const char*> rows = {
        // two notes
        {11, "0"},
        {12, "2"},
        {21, "1"},
        {22, "3"},
        {24, "5"},
        {42, "4"},
        {44, "6"},
        {48, "8"},
        {84, "7"},
        {88, "9"},
        // three notes
        {111, "00"},
        {112, "02"},
        {124, "05"},
        {142, "04"},
        {144, "06"},
        {148, "08"},
        {184, "07"},
        {188, "09"},
        {211, "10"},
        {212, "12"},
        {222, "33"},
        {224, "35"},
        {241, "50"},
        {248, "38"},
        {284, "37"},
        {288, "39"},
        {421, "40"},
        {422, "43"},
        {424, "45"},
        {441, "60"},
        {444, "66"},
        {448, "68"},
        {481, "80"},
        {482, "83"},
        {841, "70"},
        {842, "73"},
        {844, "76"},
        {848, "78"},
        {881, "90"},
        {882, "93"},
        {888, "99"},
        // four notes
        {1111, "000"},
        {1112, "002"},
        {1124, "005"},
        {1142, "004"},
        {1144, "006"},
        {1148, "008"},
        {1184, "007"},
        {1188, "009"},
        {1224, "035"},
        {1241, "050"},
        {1248, "038"},
        {1284, "037"},
        {1288, "039"},
        {1421, "040"},
        {1422, "043"},
        {1424, "045"},
        {1441, "060"},
        {1444, "066"},
        {1448, "068"},
        {1481, "080"},
        {1482, "083"},
        {1488, "069"},
        {1841, "070"},
        {1842, "073"},
        {1844, "076"},
        {1848, "078"},
        {1881, "090"},
        {1882, "093"},
        {1884, "096"},
        {1888, "099"},
        {2111, "100"},
        {2112, "102"},
        {2144, "106"},
        {2222, "333"},
        {2224, "335"},
        {2241, "350"},
        {2248, "338"},
        {2284, "337"},
        {2288, "339"},
        {2411, "500"},
        {2842, "373"},
        {2844, "376"},
        {2848, "378"},
        {2881, "390"},
        {2882, "393"},
        {2888, "399"},
        {4211, "400"},
        {4221, "430"},
        {4222, "433"},
        {4224, "435"},
        {4241, "450"},
        {4411, "600"},
        {4412, "602"},
        {4441, "660"},
        {4444, "666"},
        {4448, "668"},
        {4811, "800"},
        {4822, "833"},
        {4841, "870"},
        {4881, "690"},
        {4882, "693"},
        {8411, "700"},
        {8422, "733"},
        {8444, "766"},
        {8448, "708"},
        {8481, "780"},
        {8488, "709"},
        {8811, "900"},
        {8822, "933"},
        {8841, "960"},
        {8842, "963"},
        {8881, "990"},
        {8882, "993"},
        {8888, "999"},
    };
    return rows;
}

// A row decided by dots: the tests in order (note 1-based, codes when it is dotted),
// then the codes when none holds.
struct DotTest {
    // The 1-based position of the note whose dot is tested.
    int note;
    const char* codes;
};
struct DotRow {
    // Tests are tried in order and the first dotted note wins. For key 121, a dotted first note
    // gives "20"; otherwise a dotted third note gives "01"; otherwise "21" is used.
    std::vector<DotTest> tests;
    const char* otherwise;
};

const std::map<int, DotRow>& dotRows() {
    // Looked up only after plainRows, so a key listed there would never reach this table.
    static const std::map<int, DotRow> rows = {
        {121, {{{1, "20"}, {3, "01"}}, "21"}},
        {122, {{{1, "23"}}, "03"}},
        {221, {{{3, "31"}}, "30"}},
        {242, {{{1, "53"}, {3, "34"}}, "54"}},
        {244, {{{1, "56"}}, "36"}},
        {442, {{{3, "64"}}, "63"}},
        {484, {{{1, "86"}, {3, "67"}}, "87"}},
        {488, {{{1, "89"}}, "69"}},
        {884, {{{3, "97"}}, "96"}},
        {1121, {{{2, "020"}, {4, "001"}}, "021"}},
        {1122, {{{2, "023"}}, "003"}},
        {1211, {{{1, "200"}, {3, "010"}}, "210"}},
        {1212, {{{1, "202"}}, "012"}},
        {1222, {{{1, "233"}}, "033"}},
        {1242, {{{2, "053"}, {4, "034"}}, "054"}},
        {1244, {{{1, "236"}, {2, "056"}}, "036"}},
        {1442, {{{4, "064"}}, "063"}},
        {1484, {{{2, "086"}, {4, "067"}}, "087"}},
        {2121, {{{4, "101"}}, "120"}},
        {2122, {{{2, "103"}}, "123"}},
        {2211, {{{3, "310"}}, "300"}},
        {2212, {{{3, "302"}}, "312"}},
        {2221, {{{4, "331"}}, "330"}},
        {2242, {{{2, "353"}, {4, "334"}}, "354"}},
        {2244, {{{2, "356"}}, "336"}},
        {2421, {{{1, "530"}, {3, "340"}}, "540"}},
        {2422, {{{1, "533"}, {3, "343"}}, "543"}},
        {2424, {{{1, "535"}}, "345"}},
        {2441, {{{1, "560"}}, "360"}},
        {2444, {{{1, "566"}}, "366"}},
        {2484, {{{2, "386"}, {4, "367"}}, "387"}},
        {2488, {{{1, "569"}}, "369"}},
        {2884, {{{4, "397"}}, "396"}},
        {4242, {{{4, "434"}}, "453"}},
        {4244, {{{2, "436"}}, "456"}},
        {4421, {{{3, "640"}, {4, "631"}}, "630"}},
        {4422, {{{3, "643"}}, "633"}},
        {4424, {{{3, "635"}}, "645"}},
        {4442, {{{4, "664"}}, "663"}},
        {4484, {{{2, "686"}, {4, "667"}}, "687"}},
        {4488, {{{2, "689"}}, "669"}},
        {4844, {{{1, "866"}, {3, "676"}}, "876"}},
        {4848, {{{1, "868"}}, "678"}},
        {4888, {{{1, "899"}}, "699"}},
        {8484, {{{4, "767"}}, "786"}},
        {8821, {{{4, "931"}}, "930"}},
        {8844, {{{3, "976"}}, "966"}},
        {8848, {{{3, "968"}}, "978"}},
        {8884, {{{4, "997"}}, "996"}},
    };
    return rows;
}

// Rows whose outer gaps each follow the dot of their outer note and whose middle gap
// is fixed: key → {first gap dotted, first gap plain, middle, last gap dotted, last
// gap plain}.
struct OuterDotRow {
    // Only the first and last gaps vary, each chosen by the dot of its own outer note.
    int firstDotted, firstPlain, middle, lastDotted, lastPlain;
};
const std::map<int, OuterDotRow>& outerDotRows() {
    // Every key here has four digits, so dots[3] exists when these rows are used. For 1221 with
    // the first note dotted and the last plain, the codes are {2, 3, 0}.
    static const std::map<int, OuterDotRow> rows = {
        {1221, {2, 0, 3, 1, 0}},
        {2442, {5, 3, 6, 4, 3}},
        {4884, {8, 6, 9, 7, 6}},
    };
    return rows;
}

// Each character is taken as a decimal digit, e.g. "05" → {0, 5}.
std::vector<int> digits(const char* s) {
    std::vector<int> out;
    for (; *s; ++s) out.push_back(*s - '0');
    return out;
}

}  // namespace

std::optional<std::vector<int>> beamJoinCodesFor(const std::vector<int>& values,
                                                 const std::vector<int>& dots) {
    const std::size_t n = values.size();
    // Groups outside 2..4 notes and dot lists whose size differs from the values' have no row.
    if (n < 2 || n > 4 || dots.size() != n) return std::nullopt;
    int key = 0;
    for (int v : values) {
        // Any other value has no row. For example, {16, 8, 8} gives digits 2, 1, 1 and key 211,
        // whose plain row "10" yields {1, 0}.
        if (v != 8 && v != 16 && v != 32 && v != 64) return std::nullopt;
        key = key * 10 + v / 8;
    }
    // Any nonzero Dot counts as dotted.
    auto dotted = [&](int note) { return dots[static_cast<std::size_t>(note - 1)] != 0; };
    if (auto it = plainRows().find(key); it != plainRows().end()) return digits(it->second);
    if (auto it = dotRows().find(key); it != dotRows().end()) {
        for (const DotTest& t : it->second.tests)
            if (dotted(t.note)) return digits(t.codes);
        return digits(it->second.otherwise);
    }
    if (auto it = outerDotRows().find(key); it != outerDotRows().end()) {
        const OuterDotRow& r = it->second;
        return std::vector<int>{dotted(1) ? r.firstDotted : r.firstPlain, r.middle,
                                dotted(4) ? r.lastDotted : r.lastPlain};
    }
    return std::nullopt;
}

void AssignBeamJoins(LineRecord& line, int first, int last, EditHost& host) {
    auto& el = line.Elements;
    for (int i = first; i <= last; ++i) {
        // A value below 8 stops the whole operation before anything is written or redrawn.
        // first..last must index existing elements, because nothing here checks the bounds.
        if (el[static_cast<std::size_t>(i)].NoteValue < 8) {
            host.message("Gurupta geçersiz nota");
            return;
        }
    }
    std::vector<int> values, dots;
    for (int i = first; i <= last; ++i) {
        values.push_back(el[static_cast<std::size_t>(i)].NoteValue);
        dots.push_back(el[static_cast<std::size_t>(i)].Dot);
    }
    // A rhythm with no row writes nothing, but the last member is still marked for redrawing and
    // the line is redrawn.
    if (auto codes = beamJoinCodesFor(values, dots)) {
        for (std::size_t g = 0; g < codes->size(); ++g)
            el[static_cast<std::size_t>(first) + g].BeamJoinCode = static_cast<std::uint8_t>((*codes)[g]);
    }
    el[static_cast<std::size_t>(last)].Redraw = 1;
    host.redraw();
    host.focusCanvas();
}

}  // namespace zelmor
