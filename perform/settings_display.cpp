/*
 * Turns a passage's stored codes and numbers into the Turkish names of the settings list, and
 * builds that list's rows. Each name lookup gives an empty string for a code or value it does not
 * know. Each row builder then falls back to a fixed row padded with blanks or, for a transpose, to
 * the bare koma count. PasajGöster builds the rows of table passage 1..99 with four voices,
 * rhythm, usul and çeşni. PasajGösterSatır builds the shorter rows of the line's own passage, with
 * the soloist only.
 */
#include "perform/settings_display.h"

#include <utility>

#include "perform/instruments.h"

namespace zelmor {
namespace {

using Names = std::initializer_list<std::pair<const char*, const char*>>;

// Compares the raw stored text of the code, so a code matches only exactly as stored; with no
// match the name is empty.
std::string lookup(const FixedText<5>& code, Names table) {
    const std::string raw = code.raw();
    for (const auto& [c, name] : table)
        if (raw == c) return name;
    return {};
}

}  // namespace

std::string instrumentName(const FixedText<5>& code) {
    const std::string raw = code.raw();
    // Tested before instrumentOf is asked; any other code unknown to instrumentOf gives an empty
    // name, and voiceRow shows its fallback row.
    if (raw == "SZYOK") return "Yok";  // a silent voice
    const Instrument* i = instrumentOf(raw);
    return i ? std::string(i->name) : std::string();
}

std::string rhythmName(const FixedText<5>& code) {
    return lookup(
        code,
        {{"BENDR", "Bendir"}, {"TEFOO", "Def"}, {"KUDUM", "Kudüm"}, {"DRBKA", "Darbuka"}, {"RTYOK", "Yok"}});
}

std::string unitNoteName(int unitNote) {
    switch (unitNote) {
        case 4:
            return "Dörtlük";
        case 8:
            return "Sekizlik";
        case 16:
            return "Onaltılık";
        default:
            return {};
    }
}

std::string tempoModeName(int mode) {
    static const char* const kModes[] = {"sabit", "lineer", "azalan", "artan"};
    // Only modes 0..3 index the array; any other value, negative ones included, gives an empty
    // name and a blank mode row.
    return mode >= 0 && mode <= 3 ? kModes[mode] : std::string();
}

// The passage settings' names of the levels.
// "Bolaheng" and "Müstahzen" here and "Bolahenk" and "Müstahsen" in the analysis window
// (ahenkLevelName, analysis/ahenk_levels.cpp) are both the program's own texts: neither
// is a typing error of the other, and each stays as it is.
std::string ahenkName(int komas) {
    // Only these seven koma counts have a name: 22 gives "Kız neyi", while 20 gives an empty name,
    // which transposeRow shows as a number.
    switch (komas) {
        case 0:
            return "Bolaheng";
        case 9:
            return "Sipürde";
        case 13:
            return "Müstahzen";
        case 22:
            return "Kız neyi";
        case 31:
            return "Mansur";
        case 40:
            return "Şah";
        case 44:
            return "Davud";
        default:
            return {};
    }
}

namespace {

std::string unitNoteRow(int unitNote) {
    const std::string name = unitNoteName(unitNote);
    return name.empty() ? " birim nota          :          " : " birim nota          :" + name;
}

std::string voiceRow(const char* label, const char* fallback, const FixedText<5>& code) {
    const std::string name = instrumentName(code);
    return name.empty() ? std::string(fallback) : std::string(label) + name;
}

// For example, komas 20 with indent "   " gives "   göçürüm (koma) :20", and komas 0 gives "
// göçürüm  :Bolaheng".
std::string transposeRow(const char* indent, int komas) {
    const std::string name = ahenkName(komas);
    return name.empty() ? std::string(indent) + "göçürüm (koma) :" + std::to_string(komas)
                        : std::string(indent) + "göçürüm  :" + name;
}

std::string channelRow(int pair) {
    static const char* const kRows[] = {"    Kanallar : 0  ", "    Kanallar : 0-1", "    Kanallar : 0-2",
                                        "    Kanallar : 0-3"};
    // Masking with 3 keeps the index in 0..3 whatever channelPair returns, so the array is never
    // read past its four rows.
    return kRows[pair & 3];
}

}  // namespace

std::vector<std::string> PasajGöster(PieceHeader& header, int i, const std::string& KalıpAdı,
                                     const GenusTable& genera, const CesniNameTable& cesniNames) {
    std::vector<std::string> rows;
    // Any number outside 1..99 gives an empty list and leaves the header untouched.
    if (i < 1 || i > 99) return rows;
    GenusChoice& choice = header.PassageGenus[static_cast<std::size_t>(i - 1)];
    // The stored choice itself is reset, which is why the header is not const: a tonic above 29 or
    // a genus above 49 becomes 0, so the table reads below stay in range, and a reset tonic shows
    // as "Yok".
    if (choice.Tonic > 29) choice.Tonic = 0;
    if (choice.Genus > 49) choice.Genus = 0;
    const PassageRecord& r = header.Passages[static_cast<std::size_t>(i - 1)];

    rows.push_back("      ");
    rows.push_back("  ADI : " + r.Name.str());
    rows.push_back("__________________");
    rows.push_back("      ");
    rows.push_back(unitNoteRow(r.UnitNote));
    rows.push_back(" giriş metronom  :" + std::to_string(r.TempoIn));
    rows.push_back(" çıkış metronom  :" + std::to_string(r.TempoOut));
    rows.push_back(" ");
    const std::string mode = tempoModeName(r.TempoMode);
    rows.push_back(mode.empty() ? " Metronom modu:       " : " Metronom modu:" + mode);
    rows.push_back(" ");
    static const char* const kLabels[4][2] = {{" Solist saz      :", " Solist saz  :        "},
                                              {" 1. refakat sazı  :", " 1. refakat sazı  :        "},
                                              {" 2. refakat sazı  :", " 2. refakat sazı  :        "},
                                              {" 3. refakat sazı  :", " 3. refakat sazı  :        "}};
    // Each voice adds three rows: instrument, transpose and the channel pair of voice v + 1, since
    // channelPair counts voices from 1.
    for (int v = 0; v < 4; ++v) {
        rows.push_back(voiceRow(kLabels[v][0], kLabels[v][1], r.Voice[static_cast<std::size_t>(v)]));
        rows.push_back(transposeRow("   ", r.Transpose[static_cast<std::size_t>(v)]));
        rows.push_back(channelRow(channelPair(r.Channels, v + 1)));
    }
    const std::string rhythm = rhythmName(r.Rhythm);
    rows.push_back(rhythm.empty() ? " Ritm sazı  :       " : " Ritm sazı  :" + rhythm);
    rows.push_back(" usul kalıbı no      :" + std::to_string(r.UsulNumber));
    rows.push_back(" (" + KalıpAdı + ")");
    rows.push_back(" ");
    rows.push_back(" Ses Dengelerini düzenle");
    rows.push_back(" ");
    // Both branches push two rows, so the list always has 31 rows whichever branch runs.
    if (choice.Tonic == 0) {
        rows.push_back("Çeşni  : Yok ");
        rows.push_back(" ");
    } else {
        rows.push_back("Çeşni  :  ");
        rows.push_back(cesniNames[choice.Tonic].trimmed() + " " + genera[choice.Genus].Name.trimmed());
    }
    rows.push_back(" ");
    return rows;
}

std::vector<std::string> PasajGösterSatır(const PieceHeader& header) {
    const PassageRecord& r = header.LinePassage;
    std::vector<std::string> rows{
        "      ", "  ADI : " + r.Name.str(), "__________________",
        "      ", unitNoteRow(r.UnitNote),   " metronom  :" + std::to_string(r.TempoIn)};
    // The four blank rows put the soloist and its transpose at rows 10 and 11, the rows they hold
    // in PasajGöster.
    for (int k = 0; k < 4; ++k) rows.push_back(" ");
    rows.push_back(voiceRow(" Solist saz      :", " Solist saz  :        ", r.Voice[0]));
    rows.push_back(transposeRow(" ", r.Transpose[0]));
    return rows;
}

}  // namespace zelmor
