#pragma once

// The buttons of the passage list: delete, move up and down, copy, clear, tick all or
// none, the line pseudo-passage, apply one passage's settings to all, and the hidden
// renaming button.

#include "perform/plan_context.h"

namespace zelmor {

void But_icraDelete_Click(PlanContext& c);
void Command1_Click(PlanContext& c);   // move up
void Command10_Click(PlanContext& c);  // move down
void But_icraKopyala_Click(PlanContext& c);
void But_icraTemizle_Click(PlanContext& c);
// Check2 took `value`: 1 ticks every item, 0 unticks every item, 2 does nothing.
void Check2_Click(PlanContext& c, int value);
void But_SatırPasajı_Click(PlanContext& c);
void Command3_Click(PlanContext& c);  // apply to all
void Command5_Click(PlanContext& c);  // the hidden renaming button

}  // namespace zelmor
