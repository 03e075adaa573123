#pragma once

// What the line editor remembers between key presses and mouse presses: the mode,
// the cursor, the pen, pending choices, both clipboards, the layout handles and the pending placements. One
// instance lives in the main window; every operation of edit/ takes it with the Score.

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "edit/handle_state.h"
#include "model/passage_levels.h"
#include "model/records.h"
#include "model/score.h"

namespace zelmor {

// The mode buttons of the edit view; the values are the buttons' indexes.
enum class EditMode : int { Normal = 7, Crescendo = 3, SyllableLine = 4, Volta = 5 };

// A symbol chosen on the pen palette and waiting for the next click (Kind 0: none).
struct PendingSymbol {
    int Kind = 0;
    int NoteValue = 0;
    int Width = 0;
};

// The element clipboard of the selection toolbar. It has storage of its own: the
// measure check works in ScratchLine, and sharing that would let it replace what was
// copied.
struct ElementClipboard {
    std::vector<ElementRecord> elements;
    // The passage marks of moved notes, one per element, until they are pasted; empty for
    // copied notes and after the first paste, whose slots get blank marks.
    std::vector<PassageMarkLevels> marks;
    // The identities of moved notes, likewise: pasted, they are the notes that left.
    std::vector<ElementIdentity> identities;
    int count() const { return static_cast<int>(elements.size()); }
    // Moved notes are waiting to be pasted with their marks and identities.
    bool moved() const { return !elements.empty() && identities.size() == elements.size(); }
    // Passages were deleted and renumbered while the notes waited.
    void follow(const PassageRenumbering& renumbering) {
        for (PassageMarkLevels& levels : marks) renumbering.apply(levels);
    }
    // The moved notes are in their new place: what a further paste puts is a copy.
    void pasted() {
        marks.clear();
        identities.clear();
    }
    void clear() {
        elements.clear();
        pasted();
    }
};

struct EditorState {
    EditMode mode = EditMode::Normal;

    // The cursor: 1..Count, 0 only while the line is empty.
    std::int16_t SelectedElement = 0;
    // The element the palette operations and the span cancels act on.
    std::int16_t secim = 0;
    std::int16_t BeamRangeFirst = 0, BeamRangeLast = 0;
    // The beam's y at its first and last member as the group was made: the beam window
    // opens against the beam, not against a note head.
    double BeamEndYFirst = 0, BeamEndYLast = 0;
    std::int16_t SelectionFirst = 0, SelectionLast = 0;
    // The way a hairpin range was drawn, until its panel writes it: 0 opens to the right,
    // 1 closes. The line itself is left alone until then.
    std::uint8_t PendingCrescendoKind = 0;
    // Each member's dot as it was when its beam group was made, for the beam window's cancel.
    std::array<std::int16_t, kElementSlots> BeamDotBackup{};

    // Pen: what the next click writes.
    int PenNoteValue = 8;
    int PenWidth = 0;
    int PendingAccidental = 0;  // komas; × 16 with a natural in front; × 256 in parentheses
    PendingSymbol Pending;
    int PaletteKind = 0, PaletteNoteValue = 0;  // last lower-row choice of the pen palette
    int SpaceBarKind = 0;                       // 0 means kind 43
    // The x at which each strip shows its highlight; nullopt when none is shown.
    std::array<std::optional<int>, 2> PaletteHighlight{};

    // The pick lists' current choices: the key-signature code of List1's selected item
    // and the index of List2's selected item.
    std::optional<int> KeySignatureCode;
    std::optional<int> UsulCode;

    // Pointer.
    int PointerPosition = 1;
    int iconx = 0, icony = 0;

    // Clipboards and paste mode.
    ElementClipboard Clipboard;
    bool PastePending = false;
    // The press that starts a range or right-button gesture.
    double PressX = 0, PressY = 0;
    double ReleaseX = 0, ReleaseY = 0;
    // Whole-line clipboard of the line menu: 0 empty, n line n copied, n + 128 moved.
    std::int16_t SıfırdaKopyaVar = 0;

    // Layout handles: written by the handle modes and drags, read by the keys and the
    // pointer.
    HandleState handles;

    // Pending placements of the expression and ornament dialogs, and what the placing
    // click puts down: the expression slot 1..3 (İfadeSıraNo), and the ornament code
    // (takı) for the element the dialog and menu work on (takıiçinseçilen, also set by the
    // palette's ornament column).
    bool ifadegezdir = false, takıgezdir = false;
    int İfadeSıraNo = 1;
    std::int16_t takı = 0;
    std::int16_t takıiçinseçilen = 0;
};

}  // namespace zelmor
