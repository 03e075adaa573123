#pragma once

// Editing the settings shown in List3: the row dispatch, the five pop-up menu families,
// the usul list, the çeşni lists and the volume frame's fill and store.

#include <QPoint>
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "perform/plan_context.h"

namespace zelmor {

// What a click on a settings row opens.
enum class RowEditor {
    None,
    Refused,         // no passage selected: the message was shown
    UnitNoteMenu,    // Mn_BirimNota
    TempoPicker,     // hide Picture9, show Picture8
    HideKomaChart,   // hide Picture9 only
    TempoModeMenu,   // Mn_FinalModu
    InstrumentMenu,  // Mn_Enst
    KomaChart,       // hide Picture8, show Picture9
    ChannelMenu,     // Mn_Kanal
    RhythmMenu,      // Mn_Ritm
    UsulList,        // List4
    VolumeFrame,     // Frame14
    TonicList,       // List5
};

// List3_Click: remembers the row and says which editor it opens.
RowEditor List3_Click(PlanContext& c, int row);

// One item of a pop-up menu family: its control name, caption and what it writes.
struct SettingsMenuItem {
    const char* name;
    const char* caption;
    int value;         // unit note, tempo mode or channel pair
    const char* code;  // instrument or rhythm code; nullptr where the item writes nothing
};

extern const std::array<SettingsMenuItem, 3> kUnitNoteMenu;
extern const std::array<SettingsMenuItem, 3> kTempoModeMenu;
extern const std::array<SettingsMenuItem, 11> kInstrumentMenu;
extern const std::array<SettingsMenuItem, 5> kRhythmMenu;
extern const std::array<SettingsMenuItem, 4> kChannelMenu;

void storeUnitNote(PlanContext& c, int value);
void storeTempoMode(PlanContext& c, int value);
void storeInstrument(PlanContext& c, const char* code);
// nullptr is "Darbuka", which only says it is not ready.
void storeRhythm(PlanContext& c, const char* code);
void storeChannelPair(PlanContext& c, int pair);

// The usul list's 255 lines; nothing (the message shown) when the table is missing or
// cannot be read.
std::optional<std::vector<std::string>> fillUsulList(PlanContext& c);
// List4_Click for the line at `position`; false when the table could not be read.
bool List4_Click(PlanContext& c, int position);

// The tonic list (30 çeşni names) and the genus list (50 genus names).
std::vector<std::string> tonicListLines(const PlanContext& c);
std::vector<std::string> genusListLines(const PlanContext& c);
// List5_Click: true when the genus list opens next.
bool List5_Click(PlanContext& c, int position);
void List6_Click(PlanContext& c, int position);

// The 40 × 40 cell of an instrument's drawing in the icon sheet PicVolüm.
std::optional<QPoint> instrumentIconCell(const FixedText<5>& code);

struct VolumeFrameState {
    std::array<int, 4> voice{};
    std::array<bool, 4> voiceEnabled{};
    std::array<std::optional<QPoint>, 4> icon{};
    int rhythm = 2;
    bool rhythmEnabled = false;
};
constexpr int kVolumeMinimum = 2, kVolumeMaximum = 100;

// Opening the volume frame: raises zeros to 2 in the passage, then what the sliders show.
std::optional<VolumeFrameState> openVolumeFrame(PlanContext& c);
// "tamam": the sliders' values into the current passage.
void But_VolumTamam_Click(PlanContext& c, const std::array<int, 4>& voice, int rhythm);

}  // namespace zelmor
