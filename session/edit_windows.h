#pragma once

// What the edit view's windows hold while they are open, and what the session tells the
// window to show after a release on the canvas. The windows belong to the edit view: they
// open on the line shown, and leaving the view or the line settles and closes them.

#include <array>
#include <optional>
#include <string>

#include "edit/ornament_dialogs.h"
#include "edit/text_dialogs.h"
#include "model/font_face.h"

namespace zelmor {

// "Hece girişi": the four verse boxes as typed, and as they opened.
struct VerseWindow {
    std::array<std::string, 4> boxes, opened;
    // The cursor when the window opened: the buttons show it again.
    int cursor = 0;
};

// The expression window on slot 1..3 of the line: its boxes, and what the line holds of
// them.
struct ExpressionWindow {
    int slot = 1;
    ExpressionBox box, opened;
};

// The ornament window on an element of the line.
struct OrnamentWindow {
    int element = 0;
};

// The user key signature window: the degrees as moved, and as it opened.
struct KeySignatureWindow {
    UserKeyDialogModel model, opened;
};

struct EditWindows {
    std::optional<VerseWindow> verses;
    std::optional<ExpressionWindow> expression;
    std::optional<OrnamentWindow> ornament;
    std::optional<KeySignatureWindow> keySignature;
    // What the expression and ornament windows show when they open next, as their boxes
    // keep it between openings; the expression box starts in its own bold face.
    ExpressionBox expressionBox{{}, FontChoice{kDefaultFontFace, 12, true, false}};
    OrnamentDialogModel ornamentChoices;
};

// What a release on the edit canvas leaves for the window to show, at canvas pixels.
struct CanvasRelease {
    enum Kind {
        Nothing,
        HairpinPanel,      // Frame1 centred on x, 60 below the canvas top
        BracketPanel,      // Frame7 centred on x
        ElementPalette,    // the element palette at (x, y)
        SelectionToolbar,  // Frame9 at (x, y); its first three buttons only with cleanEdges
        OrnamentWindow,    // the ornament window on `element` is open
        OrnamentMenu,      // the ornament menu of `element`
    } kind = Nothing;
    double x = 0, y = 0;
    int element = 0;
    bool cleanEdges = false;
};

// The beam window over BeamRangeFirst..BeamRangeLast, at canvas pixels.
struct BeamWindowPlace {
    int left = 0, top = 0, width = 0, height = 30;
    int cells = 1;
    // The beam's commands beside it: to its right when the window's middle is left of 350.
    bool commandsRight = true;
};

}  // namespace zelmor
