#pragma once

// Entering and leaving the performance-plan view, once the window has shown or hidden
// its controls.

#include <vector>

#include "perform/plan_context.h"

namespace zelmor {

// Steps after the view is shown: the list, passage 1's settings, the playback list and
// positions, repairs, directions and the pointer; the preview shows its strips bare.
// `waiting`: the marks of notes moved with "taşı" and not yet pasted, which the repairs
// tell from deleted ones.
void openPlan(PlanContext& c, const std::vector<PassageMarkLevels>& waiting = {});

// Before the page view: the marks rewritten from the positions, the band gone.
void closePlan(PlanContext& c);

}  // namespace zelmor
