#pragma once

// Marking passages on the preview with two clicks, the inverted highlight of a range,
// creating a named passage from the marked range, choosing a passage in the list and
// moving its ends with the keys 1 to 4.

#include <QImage>
#include <array>

#include "draw/picture_sizes.h"
#include "perform/plan_context.h"

namespace zelmor {

constexpr int kHighlightTop = 40, kHighlightHeight = 27;
constexpr int kMaxHighlightRows = 8;

// The clicked line (1..126; 0 outside the strips) and element (0 for none).
struct ElementHit {
    int line = 0;
    int element = 0;
};

// Which element a press at (X, Y) of the preview picture hits.
ElementHit findClickedElement(const Score& score, const PerformState& plan, double X, double Y);

// One step of the two-click state machine (önizleme_MouseDown).
void önizleme_MouseDown(PlanContext& c, ElementHit hit);

// Inverts the rows of `band` in place on `image`, a picture of the preview's rows from `top`
// on; false (nothing inverted) for a band over more than 8 lines. A line the band takes
// from its start is covered from its first element on (`plan`'s x of it).
bool highlightRange(QImage& image, int top, const PerformState& plan, const PreviewBand& band);

// The captions of the pop-up menu Mn_Pasaj, index 1..27; empty for the separators.
extern const std::array<const char*, 28> kPassageMenuCaptions;

// Mn_Yeni_isim_Click: a new passage from the marked range, named by item `index`.
void Mn_Yeni_isim_Click(PlanContext& c, int index);

// A new passage's settings.
void setNewPassageDefaults(PassageRecord& r);

// PasajListesi_Click: highlights the current passage and shows its settings.
void PasajListesi_Click(PlanContext& c);
// A click on item `row` of the list: it becomes the current one, and its passage is shown as
// above.
void PasajListesi_Click(PlanContext& c, int row);

// önizleme_KeyDown: the digit keys 1 to 4 move the current passage's start or end.
void önizleme_KeyDown(PlanContext& c, int keyCode);

// önizleme_LostFocus.
void önizleme_LostFocus(PlanContext& c);

}  // namespace zelmor
