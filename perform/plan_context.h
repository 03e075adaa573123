#pragma once

// What the performance plan needs of the main window, and the things every plan
// operation works on, gathered in one context.

#include <string>

#include "model/genus.h"
#include "model/passage_levels.h"
#include "perform/plan_state.h"
#include "platform/dialogs.h"

namespace zelmor {

// Where the passage pop-up menu stands relative to its x.
enum class MenuAnchor { Centre, RightEdge, LeftEdge };

class PlanHost {
  public:
    virtual ~PlanHost() = default;
    virtual void passageListChanged() = 0;  // PasajListesi shows plan.PasajListesi again
    virtual void settingsChanged() = 0;     // List3 shows plan.List3 again
    virtual void previewChanged() = 0;      // the band over the preview changed: repaint
    virtual void setPreviewPointer(int resource) = 0;
    // The pop-up menu Mn_Pasaj at the mouse's height, placed by x and the anchor (window x).
    virtual void showPassageMenu(int x, MenuAnchor anchor) = 0;
    // The preview control in the window: its left edge and its size.
    virtual int previewLeft() const = 0;
    virtual int previewWidth() const = 0;
    virtual int previewHeight() const = 0;
    // The preview's scroll bar icraSürgüsü.
    virtual int previewScrollMaximum() const = 0;
    virtual void setPreviewScroll(int value) = 0;
    // Passages of the table were deleted or changed places: the marks the window keeps
    // outside the piece (moved notes waiting to be pasted, the undo history) follow.
    virtual void passagesRenumbered(const PassageRenumbering& renumbering) = 0;
};

struct PlanContext {
    Score& score;
    PerformState& plan;
    Dialogs& dialogs;
    PlanHost& host;
    const GenusTable& genera;
    const CesniNameTable& cesniNames;
    std::string programFolder;
};

// PasajGöster into List3 (and the host told), with the name of the passage's usul read from
// the usul table; passages 1..99 only.
void showPassage(PlanContext& c, int i);
// The genus table changed (the genus editor named or shaped a genus): the settings shown
// name the passage's genus as the table does now.
void generaChanged(PlanContext& c);
// PasajGösterSatır into List3.
void showLinePassage(PlanContext& c);
// The preview shows the strips bare again: no band over them.
void clearBand(PlanContext& c);
// After passages of the table were deleted or changed places: the marks of the edited
// line and those the host keeps follow. The lines' marks are rewritten from the table
// when the view is left.
void followRenumbering(PlanContext& c, const PassageRenumbering& renumbering);

}  // namespace zelmor
