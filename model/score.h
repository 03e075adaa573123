#pragma once

// The open piece: the header, the lines, the line being edited and the scratch line,
// with the file bookkeeping that travels with them. One instance lives in the
// application object; functions of the model take it by reference.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "model/records.h"

namespace zelmor {

constexpr int kProgramVersion = 1531;  // major × 1000 + minor × 100 + revision
constexpr int kLineCapacity = 126;     // SatırKapasitesi
// The most elements the editors put in a line (the record holds two more slots).
constexpr int kMaxLineElements = 60;

// The preferences dialog's controls are the live settings; until the dialog exists
// (and behind it afterwards) this is their state. Item numbers are those of the
// option arrays: Option3 syllable 0..3, saz 10..12, dolap 20..22; Option4 screen
// 1..3, print 11..13; Option6 0..2, -1 when none is ticked.
struct PreferenceControls {
    bool Option1 = true;  // triplet style "Triole"
    bool Option2 = false;
    int Option3Syllable = 0;
    int Option3Saz = 11;
    int Option3Dolap = 20;
    int Option4Screen = 2;
    int Option4Print = 12;
    int Option6 = 1;
    bool Check1 = true;  // return to normal mode
    bool Check4 = true;  // ledger lines at the mouse tip
    bool Check5 = true;  // warning sounds
};

struct Score {
    PieceHeader Header;
    std::vector<LineRecord> LineTable;  // rows 1..126; row 0 unused; empty until a piece is open
    LineRecord CurrentLine;
    LineRecord ScratchLine;
    std::int16_t FileVersion = 0;
    FixedText<50> PieceName;
    std::string PieceFilePath;   // absolute
    std::string LastDialogPath;  // the full path the open dialog last returned
    std::uint8_t CurrentPage = 0;
    bool NoPromptOnClose = false;
    PreferencesRecord Preferences;
    bool LineChanged = false;
    std::array<LineDirectoryEntry, kLineCapacity> LineDirectory{};
    PreferenceControls Controls;
    // Tie thicknesses the main window keeps (elipsgöbekkalın1x / 3x).
    int TieWidth1x = 2;
    int TieWidth3x = 2;

    bool pieceOpen() const { return !LineTable.empty(); }
    LineRecord& line(int n) { return LineTable.at(static_cast<std::size_t>(n)); }
    const LineRecord& line(int n) const { return LineTable.at(static_cast<std::size_t>(n)); }
};

}  // namespace zelmor
