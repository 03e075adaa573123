#pragma once

// The ornament dialog's option groups and the code they compose, the placement glyph of
// a code, the ornament pop-up menu's operations, and the user key signature dialog.

#include <QImage>
#include <array>
#include <cstdint>
#include <optional>

#include "draw/canvas.h"
#include "draw/drawing_state.h"
#include "draw/glyph_table.h"
#include "draw/ornament_table.h"
#include "edit/edit_host.h"
#include "edit/editor_state.h"
#include "model/records.h"

namespace zelmor {

// The option groups of Takılar and the part values they set.
struct OrnamentDialogModel {
    static constexpr int kNarrowWidth = 3690, kWideWidth = 4270;  // twips

    int kind = 0;      // Option3
    int duration = 1;  // Option1, 1..6
    int size = 0;      // Option2
    int nuance = 12;   // Option5
    int grace = 0;     // Option4, an index of graceNoteFigures()
    bool durationShown = true, sizeShown = true, nuanceShown = false, graceShown = false;
    bool longDurationsOffered = true;  // "birlik" and "ikilik"
    int width = kNarrowWidth;
    std::int16_t takı = graceNoteFigures().front().code;
    int op1index = 10, op2index = 0, op3index = 0, op5index = 12;

    // The state every showing starts from.
    void reset();
    void chooseKind(int index);
    void chooseSize(int index);
    void chooseDuration(int index);
    void chooseNuance(int index);
    void chooseGrace(int index);
    // The code of the visible groups (the grace code when that group is shown).
    std::int16_t composedCode();
};

// The glyph drawn at the pointer while an ornament is placed; none for codes without one.
std::optional<int> ornamentPlacementGlyph(int code);
// Beden for a code; `current` for codes that leave it alone.
std::int16_t ornamentGlyphSize(int code, std::int16_t current);

enum class OrnamentOutcome {
    Armed,         // the placement waits for a click; the dialog hides
    StoredAtOnce,  // a common-note mark: stored on the element without a placement
    Nothing,       // a code that is neither placed nor stored
};

// "Tamam" on element `e`: composes the code (the model's takı), picks up an ornament the
// element already has, sets Beden and GezenTakı. On Armed the caller keeps the clean
// canvas in yedekpencere and sets the placing pointer and takıgezdir. The line is drawn
// again through `host` whenever the element changes.
OrnamentOutcome takı_tamam(OrnamentDialogModel& model, LineRecord& line, int e, DrawingState& state,
                           EditHost& host);
// "Tamam" on the element the dialog or menu works on (takıiçinseçilen): takı_tamam; when
// Armed, the editor waits for the placing click with the composed code.
OrnamentOutcome confirmOrnament(OrnamentDialogModel& model, LineRecord& line, EditorState& st,
                                DrawingState& state, EditHost& host);

// The placing click of an armed ornament at canvas (x, y): element e takes the code and
// the click's offset from it. staffOriginY is the edit canvas's top staff line. An
// element outside 1..Count (the blank template included) is left alone: false.
bool placeOrnament(LineRecord& line, int e, int code, double x, double y, int staffOriginY);

// The pop-up menu of an element's ornament.
void clearOrnament(ElementRecord& element);
// Each draws the line again through `host`.
void Mn_TakıSil(LineRecord& line, std::int16_t& secim, EditHost& host);
void Mn_BaşkaTakı(LineRecord& line, std::int16_t secim, std::int16_t& takıiçinseçilen, EditHost& host);
void Mn_Takıİptal(std::int16_t& secim, EditHost& host);

// --- The user key signature ---------------------------------------------------------------
// Degrees top of the staff downward: Gerdaniye, Acem, Hüseyni, Neva, Çargah, Puselik, Dügah.
inline constexpr std::array<int, 14> kAccidentalOrder{6, 3, 7, 4, 1, 5, 2, 2, 5, 1, 4, 7, 3, 6};
inline constexpr std::array<const char*, 7> kDegreeNames{"Gerdaniye", "Acem",    "Hüseyni", "Neva",
                                                         "Çargah",    "Puselik", "Dügah"};
constexpr int kKeyPreviewWidth = 215, kKeyPreviewHeight = 260;

struct UserKeyDialogModel {
    std::array<std::int16_t, 8> AccidentalKomas{};  // degrees 1..7

    void load(const UserKeySignature& key);
    // The scroll bar of degree d moved to `value` (-8..+8; up is sharper).
    void VScroll1_Change(int d, int value);
    // Donat: the preview.
    void Donat(Canvas& picture, const QImage& atlas, const GlyphTable& glyphs) const;
    // "KAYDET".
    void save(UserKeySignature& key) const;
    // "TEMİZLE".
    void clear() { AccidentalKomas.fill(0); }
};

// ArzYaz: one accidental with its top-left corner at (x, y − 1), ANDed.
void ArzYaz(Canvas& picture, const QImage& atlas, const GlyphTable& glyphs, int x, int y, int komas);

}  // namespace zelmor
