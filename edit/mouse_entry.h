#pragma once

// The mouse editor of the edit canvas: its modes, what the pointer shows while it
// moves, and what a press writes (a pending accidental onto a note, or the pen's
// element inserted at the clicked x).

#include <optional>
#include <string>
#include <vector>

#include "draw/drawing_context.h"
#include "edit/edit_host.h"
#include "edit/editor_state.h"
#include "model/score.h"

namespace zelmor {

// The pointer styles of the preferences ("Fare imleci").
enum class PointerStyle { NormalWithCursor = 1, RoundTarget = 2, NoteNames = 3 };

struct MousePreferences {
    PointerStyle pointer = PointerStyle::RoundTarget;
    bool ledgerLines = true;  // ledger lines at the pointer
    bool warningSounds = false;
};

// Staff position 1..29 under canvas y.
int pointerPositionAt(double y);
// The note-name pointer for canvas y ("do" .. "si"), none outside the named bands.
std::optional<std::string> noteNameAt(double y);
// Where the ledger lines at the pointer are drawn for a staff position.
std::vector<int> ledgerLinesAt(int position);

// The first note (index order) whose centre lies less than 8 pixels from x; 0 for none.
int hitNote(const LineRecord& line, double x);

// Puts a pending accidental (komas, × 16 with a natural in front, × 256 in
// parentheses) on an element; false for a value outside that encoding.
bool applyAccidental(ElementRecord& e, int pending);

// A mode button was pressed. The repeat-bracket mode needs elements to range over.
void Option1_Click(Score& score, EditorState& st, EditHost& host, EditMode mode);

// What a pointer move shows.
struct PointerFeedback {
    enum class Pointer { Unchanged, Cross, NoteName, Target } pointer = Pointer::Unchanged;
    std::string noteName;        // for NoteName
    bool restoreCanvas = false;  // the canvas goes back to its last complete image first
    std::vector<int> ledgerLines;
    int x = 0;  // ledger lines run from x - 10 to x + 10
    // A pending placement draws its image at the pointer (iconx, icony) instead.
    enum class Ghost { None, Ornament, Expression } ghost = Ghost::None;
};
PointerFeedback Picture1_MouseMove(EditorState& st, const MousePreferences& prefs, int buttons, double x,
                                   double y);

// The image of a pending placement at (x, y) over the clean canvas kept in yedekpencere:
// the ornament glyph with the guide lines of the ledger-line places, or the
// expression's drag image.
void drawPlacementGhost(DrawingContext& ctx, PointerFeedback::Ghost ghost, int x, int y);

// What a press did, for the window's own follow-up (a placement brings back the cross
// pointer).
enum class PressOutcome {
    Nothing,
    Gesture,
    Paste,
    Accidental,
    Inserted,
    Refused,
    ExpressionPlaced,
    OrnamentPlaced
};

// The top staff line of the edit canvas, where an ornament on a non-note counts from.
constexpr int kEditStaffOriginY = 60;

// button: 1 left, 2 right, 4 middle; shift as for keys.
PressOutcome Picture1_MouseDown(Score& score, EditorState& st, EditHost& host, const MousePreferences& prefs,
                                int button, int shift, double x, double y);

}  // namespace zelmor
