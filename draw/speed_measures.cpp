/*
 * A single process-wide switch for the drawing's speed measures, read and written with relaxed
 * ordering.
 */
#include "draw/speed_measures.h"

#include <atomic>

#include "draw/pixel_memory.h"
#include "draw/text_preparation.h"

namespace zelmor {
namespace {

std::atomic<bool> measuresOn{true};

}  // namespace

bool drawingSpeedMeasuresOn() { return measuresOn.load(std::memory_order_relaxed); }

void setDrawingSpeedMeasures(bool on) {
    measuresOn.store(on, std::memory_order_relaxed);
    // Switching on frees nothing; switching off ends the text-making threads, then drops the kept
    // picture memory and this thread's kept drawings.
    if (on) return;
    endTextMaking();
    releaseKeptPictureMemory();
    forgetKeptTexts();
    forgetKeptBeamPictures();
    forgetKeptInkSpans();
}

KeptDrawings keptDrawingsOfThisThread() { return {keptTextStamps(), keptBeamPictures(), keptInkSpans()}; }

}  // namespace zelmor
