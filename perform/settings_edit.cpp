/*
 * Turns clicks on the settings list into edits of the piece header. List3_Click stores the clicked
 * row in c.plan.List3Row and names the editor to open. The store functions that run after a menu
 * choice read that row back to pick the voice. They write into the passage selected in
 * PasajListesi, or into the line pseudo-passage when LinePassageMode is set, and then redisplay
 * it. The usul, tonic and genus list handlers and the volume frame follow the same order: find the
 * passage, write, redisplay. List3_Click must therefore run before storeInstrument and
 * storeChannelPair.
 */
#include "perform/settings_edit.h"

#include "perform/instruments.h"
#include "perform/passage_time.h"
#include "perform/pickers.h"
#include "perform/settings_display.h"
#include "perform/usul_table.h"

namespace zelmor {
namespace {

void say(PlanContext& c, const std::string& text) {
    c.dialogs.message(text, MsgButtons::Ok, MsgIcon::None, kAppTitle);
}

// The passage an edit goes to: the item data of the selected list item.
PassageRecord* selectedPassage(PlanContext& c, int& n) {
    // n is written before the range check, so the caller gets it even when nullptr comes back;
    // callers use it only to redisplay after a successful write.
    n = c.plan.PasajListesi.currentPassage();
    if (n < 1 || n > kPassageSlots) return nullptr;
    // Slot numbers run from 1, so slot n is Passages[n − 1].
    return &c.score.Header.Passages[static_cast<std::size_t>(n - 1)];
}

// The voice a row stands for: rows first, first + 3, ... are voices 1..4.
int voiceOfRow(int row, int first) {
    // With first 10, rows 10, 13, 16 and 19 give voices 1 to 4. Any other row, such as 11, gives
    // 0, and the callers then write nothing.
    for (int v = 1; v <= 4; ++v)
        if (row == first + 3 * (v - 1)) return v;
    return 0;
}

}  // namespace

RowEditor List3_Click(PlanContext& c, int row) {
    // The refusal returns before List3Row is touched, so the previously remembered row stays.
    if (!c.plan.PasajListesi.hasCurrent()) {
        say(c, "Önce bir pasaj seçin.");
        return RowEditor::Refused;
    }
    // Stored before dispatch because the menu choice arrives later, in a separate call that only
    // has this row to tell which voice was meant.
    c.plan.List3Row = row;
    const bool line = c.plan.LinePassageMode;
    // In line mode, row 6 only hides the koma chart and rows 8, 12, 15, 18 and 21 open nothing.
    // The store functions without a line-mode branch are therefore never reached from those rows.
    switch (row) {
        case 4:
            return RowEditor::UnitNoteMenu;
        case 5:
            return RowEditor::TempoPicker;
        case 6:
            return line ? RowEditor::HideKomaChart : RowEditor::TempoPicker;
        case 8:
            return line ? RowEditor::None : RowEditor::TempoModeMenu;
        case 10:
        case 13:
        case 16:
        case 19:
            return RowEditor::InstrumentMenu;
        case 11:
        case 14:
        case 17:
        case 20:
            return RowEditor::KomaChart;
        case 12:
        case 15:
        case 18:
        case 21:
            return line ? RowEditor::None : RowEditor::ChannelMenu;
        case 22:
            return RowEditor::RhythmMenu;
        case 23:
            return RowEditor::UsulList;
        case 26:
            return RowEditor::VolumeFrame;
        case 28:
            return RowEditor::TonicList;
        default:
            return RowEditor::None;
    }
}

// value is what storeUnitNote, storeTempoMode and storeChannelPair write; code is what
// storeInstrument and storeRhythm write.
const std::array<SettingsMenuItem, 3> kUnitNoteMenu = {{{"Mn_BirimNota_4", "dörtlük", 4, nullptr},
                                                        {"Mn_BirimNota_8", "Sekizlik", 8, nullptr},
                                                        {"Mn_BirimNota_16", "Onaltılık", 16, nullptr}}};
const std::array<SettingsMenuItem, 3> kTempoModeMenu = {{{"Mn_Final_LIN", "doğrusal değişim", 1, nullptr},
                                                         {"Mn_Final_AZALN", "Azalan değişim", 2, nullptr},
                                                         {"Mn_Final_ARTAN", "Artan değişim", 3, nullptr}}};
// Codes are five characters to fit FixedText<5>. openVolumeFrame treats "SZYOK" as a voice with no
// instrument and disables that voice's slider.
const std::array<SettingsMenuItem, 11> kInstrumentMenu = {{{"Mn_Enst_SZYOK", "Yok", 0, "SZYOK"},
                                                           {"Mn_Enst_BEEPO", "Sinüs", 0, "SINUS"},
                                                           {"Mn_Enst_KANUN", "Kanun", 0, "KANUN"},
                                                           {"Mn_Enst_UDOOO", "Ud", 0, "UDOOO"},
                                                           {"Mn_Enst_KLRNT", "Klarnet", 0, "KLRNT"},
                                                           {"Mn_Enst_MTNBR", "Tanbur", 0, "MTNBR"},
                                                           {"Mn_Enst_KMNCE", "Kemençe", 0, "KMNCE"},
                                                           {"Mn_Enst_KEMAN", "Keman", 0, "KEMAN"},
                                                           {"Mn_Enst_CELLO", "Çello Leg", 0, "CELLO"},
                                                           {"Mn_Enst_CELPC", "Çello Picc", 0, "CELPC"},
                                                           {"Mn_Enst_BAGLM", "Baglama", 0, "BAGLM"}}};
// openVolumeFrame likewise treats "RTYOK" as no rhythm and disables the rhythm slider.
const std::array<SettingsMenuItem, 5> kRhythmMenu = {{{"Mn_Enst_RTYOK", "Yok", 0, "RTYOK"},
                                                      {"Mn_Ritm_TEFOO", "Def", 0, "TEFOO"},
                                                      {"Mn_Ritm_BENDR", "Bendir", 0, "BENDR"},
                                                      {"Mn_Ritm_KUDÜM", "Kudüm", 0, "KUDUM"},
                                                      {"Mn_Ritm_DRBKA", "Darbuka", 0, nullptr}}};
// The pair value 0..3 is handed unchanged to setVoiceChannel for the voice of the clicked row.
const std::array<SettingsMenuItem, 4> kChannelMenu = {{{"Mn_0", "Sadece 0. kanal", 0, nullptr},
                                                       {"Mn_01", "0. ve 1. kanal", 1, nullptr},
                                                       {"Mn_02", "0. ve 2. kanal", 2, nullptr},
                                                       {"Mn_03", "0. ve 3. kanal", 3, nullptr}}};

void storeUnitNote(PlanContext& c, int value) {
    // In line mode the value goes to the line pseudo-passage, so no passage needs to be selected.
    if (c.plan.LinePassageMode) {
        c.score.Header.LinePassage.UnitNote = static_cast<std::uint8_t>(value);
        showLinePassage(c);
        return;
    }
    int n = 0;
    if (PassageRecord* r = selectedPassage(c, n)) {
        r->UnitNote = static_cast<std::uint8_t>(value);
        showPassage(c, n);
    }
}

// Has no line-mode branch because List3_Click opens the tempo mode menu only outside line mode.
void storeTempoMode(PlanContext& c, int value) {
    int n = 0;
    if (PassageRecord* r = selectedPassage(c, n)) {
        r->TempoMode = static_cast<std::uint8_t>(value);
        showPassage(c, n);
    }
}

void storeInstrument(PlanContext& c, const char* code) {
    if (c.plan.LinePassageMode) {
        // In line mode every instrument choice goes to Voice[0], whatever row was clicked.
        c.score.Header.LinePassage.Voice[0].assign(code);
        showLinePassage(c);
        return;
    }
    int n = 0;
    PassageRecord* r = selectedPassage(c, n);
    if (!r) return;
    // A row that is not an instrument row writes nothing, but the passage is still redisplayed.
    if (const int v = voiceOfRow(c.plan.List3Row, 10)) r->Voice[static_cast<std::size_t>(v - 1)].assign(code);
    showPassage(c, n);
}

void storeRhythm(PlanContext& c, const char* code) {
    // The passage is left as it was and is not redisplayed.
    if (!code) {
        say(c, "Bu ritimsaz henüz yapım aşamasındadır.");
        return;
    }
    int n = 0;
    if (PassageRecord* r = selectedPassage(c, n)) {
        r->Rhythm.assign(code);
        showPassage(c, n);
    }
}

void storeChannelPair(PlanContext& c, int pair) {
    int n = 0;
    PassageRecord* r = selectedPassage(c, n);
    if (!r) return;
    // Channel rows start at 12, so rows 12, 15, 18 and 21 give voices 1 to 4.
    if (const int v = voiceOfRow(c.plan.List3Row, 12)) setVoiceChannel(*r, v, pair);
    showPassage(c, n);
}

std::optional<std::vector<std::string>> fillUsulList(PlanContext& c) {
    std::string mended;
    // mended receives the notice about repaired or short records. It is shown, but the list is
    // still returned; only a read failure yields nullopt.
    auto lines = readUsulList(c.programFolder, &mended);
    if (!lines.ok()) {
        say(c, lines.error());
        return std::nullopt;
    }
    if (!mended.empty()) say(c, mended);
    return std::move(lines).value();
}

bool List4_Click(PlanContext& c, int position) {
    int n = 0;
    PassageRecord* r = selectedPassage(c, n);
    // List positions count from 0 and usul records from 1, so position 0 is record 1 and position
    // 254 is record 255. With no passage or an out-of-range record, nothing changes and true is
    // returned.
    const int record = position + 1;
    if (!r || record < 1 || record > kUsulListLines) return true;
    // The record is read only to confirm that the table can be read, and its content is dropped.
    // On failure UsulNumber keeps its old value. No notice pointer is passed, so repair notices
    // are not shown here.
    const auto read = readUsulRecord(c.programFolder, record);
    if (!read.ok()) {
        say(c, read.error());
        return false;
    }
    r->UsulNumber = static_cast<std::uint8_t>(record);
    showPassage(c, n);
    return true;
}

std::vector<std::string> tonicListLines(const PlanContext& c) {
    std::vector<std::string> lines;
    // Names stay in table order, so a List5 position is the çeşni index stored as Tonic.
    for (const auto& name : c.cesniNames) lines.push_back(name.str());
    return lines;
}

std::vector<std::string> genusListLines(const PlanContext& c) {
    std::vector<std::string> lines;
    for (const auto& g : c.genera) lines.push_back(g.Name.str());
    return lines;
}

bool List5_Click(PlanContext& c, int position) {
    // Positions 0..29 match the 30 çeşni names. k is the current list index plus one, and
    // PassageGenus is indexed by k − 1.
    if (!c.plan.PasajListesi.hasCurrent() || position < 0 || position > 29) return false;
    const int k = c.plan.PasajListesi.current + 1;
    GenusChoice& g = c.score.Header.PassageGenus[static_cast<std::size_t>(k - 1)];
    g.Tonic = static_cast<std::uint8_t>(position);
    // A nonzero tonic returns true so that the genus list opens next. Tonic 0 also resets Genus to
    // 0, redisplays the passage and returns false. For example, position 3 stores Tonic 3 and
    // returns true.
    if (position != 0) return true;
    g.Genus = 0;
    showPassage(c, k);
    return false;
}

void List6_Click(PlanContext& c, int position) {
    // Positions 0..49 match the 50 genus names.
    if (!c.plan.PasajListesi.hasCurrent() || position < 0 || position > 49) return;
    const int k = c.plan.PasajListesi.current + 1;
    c.score.Header.PassageGenus[static_cast<std::size_t>(k - 1)].Genus = static_cast<std::uint8_t>(position);
    showPassage(c, k);
}

std::optional<QPoint> instrumentIconCell(const FixedText<5>& code) {
    const Instrument* i = instrumentOf(code.raw());
    // An unknown code, or an instrument with a negative iconSlot, gets no icon.
    if (!i || i->iconSlot < 0) return std::nullopt;
    return iconSheetCell(i->iconSlot);
}

std::optional<VolumeFrameState> openVolumeFrame(PlanContext& c) {
    int n = 0;
    PassageRecord* r = selectedPassage(c, n);
    if (!r) return std::nullopt;
    // The zeros are raised in the passage record itself, so opening the frame changes it even if
    // tamam is never pressed.
    for (auto& v : r->Volume)
        if (v == 0) v = kVolumeMinimum;
    if (r->RhythmVolume == 0) r->RhythmVolume = kVolumeMinimum;
    // Only a damaged piece file carries more than the sliders reach.
    auto shown = [](int v) { return std::min(v, kVolumeMaximum); };
    VolumeFrameState s;
    // A stored 150 shows as 100 but stays 150 until tamam clamps it.
    s.rhythm = shown(r->RhythmVolume);
    s.rhythmEnabled = r->Rhythm.raw() != "RTYOK";
    for (std::size_t v = 0; v < 4; ++v) {
        s.voice[v] = shown(r->Volume[v]);
        s.voiceEnabled[v] = r->Voice[v].raw() != "SZYOK";
        // Icons are looked up only for voices that have an instrument.
        if (s.voiceEnabled[v]) s.icon[v] = instrumentIconCell(r->Voice[v]);
    }
    return s;
}

void But_VolumTamam_Click(PlanContext& c, const std::array<int, 4>& voice, int rhythm) {
    int n = 0;
    PassageRecord* r = selectedPassage(c, n);
    if (!r) return;
    // Values are clamped to 2..100 before narrowing to a byte, so 150 becomes 100 and 0 becomes 2.
    // Nothing is redisplayed.
    for (std::size_t v = 0; v < 4; ++v)
        r->Volume[v] = static_cast<std::uint8_t>(std::clamp(voice[v], kVolumeMinimum, kVolumeMaximum));
    r->RhythmVolume = static_cast<std::uint8_t>(std::clamp(rhythm, kVolumeMinimum, kVolumeMaximum));
}

}  // namespace zelmor
