#include "perform/plan_view.h"

#include "model/passage_levels.h"
#include "perform/playback_notes.h"

namespace zelmor {

void openPlan(PlanContext& c, const std::vector<PassageMarkLevels>& waiting) {
    c.plan.band.reset();
    buildPlaybackNotes(c.score, c.plan, c.dialogs);
    c.host.passageListChanged();
    showPassage(c, 1);
    if (c.score.Header.PassageCount != 0) {
        followRenumbering(c, RepairPassages(c.score, c.plan, c.dialogs, waiting));
        c.host.passageListChanged();
    }
    SeyirYönüBul(c.plan);
    c.host.previewChanged();
    c.host.setPreviewPointer(kPointerWaitsForStart);
}

void closePlan(PlanContext& c) {
    // Also with the table emptied: the marks of the passages deleted here go with them,
    // or the next entry would find them again.
    if (c.score.pieceOpen()) AssignPassageLevels(c.score, c.dialogs);
    clearBand(c);
}

}  // namespace zelmor
