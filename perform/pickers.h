#pragma once

// The tempo picker Picture8 and the koma chart Picture9 with their grid arithmetic,
// and the pictures of the plan: the two picker images, the instrument icon sheet and
// the mouse pointers of the preview and the settings list.

#include <QImage>

#include "perform/plan_context.h"

namespace zelmor {

constexpr int kPickerCell = 17;
constexpr int kTempoPickerWidth = 170, kTempoPickerHeight = 67;
constexpr int kKomaChartWidth = 135, kKomaChartHeight = 152;
constexpr int kIconSheetSize = 120, kIconCell = 40;
constexpr int kSettingsPointer = 101;

// The tempo of table index 0..39; 0 outside.
int tempoOfIndex(int index);
// The tempo under a press at (x, y) of the picker.
int tempoAt(int x, int y);
// The komas of chart cell 1..72; 0 outside.
int komasOfCell(int cell);
int komasAt(int x, int y);

// The presses: store into the current passage (or LinePassage) and show the settings again.
void Picture8_MouseDown(PlanContext& c, int x, int y);
void Picture9_MouseDown(PlanContext& c, int x, int y);

QImage drawTempoPicker();
QImage drawKomaChart();
QImage drawInstrumentIcons();  // PicVolüm: nine 40 × 40 drawings
// The top-left corner of slot 0..8 of the icon sheet, row by row (Instrument::iconSlot).
inline QPoint iconSheetCell(int slot) { return {(slot % 3) * kIconCell, (slot / 3) * kIconCell}; }
// The pointer pictures 101, 132 and 133 (32 × 32, white transparent), with their hot spot.
QImage drawPointer(int resource, QPoint* hotSpot = nullptr);

}  // namespace zelmor
