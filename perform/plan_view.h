#pragma once

// Entering and leaving the performance-plan view, once the window has shown or hidden
// its controls.

#include "perform/plan_context.h"

namespace zelmor {

// Steps after the view is shown: the clean preview kept, the list, passage 1's settings,
// the playback list and positions, repairs, directions, the labels and the pointer.
void openPlan(PlanContext& c);

// Before the page view: the marks rewritten from the positions, the clean preview back.
void closePlan(PlanContext& c);

}  // namespace zelmor
