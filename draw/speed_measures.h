#pragma once

// The drawing code's speed measures that reach beyond its own work: the memory of
// pictures that are gone, kept for the next of about their size (pixel_memory.h); the
// syllables of a piece being opened, made on text-making threads of the program's own
// while the window's thread draws (text_preparation.h); and what each thread keeps of
// its drawings for the next ones (text stamps, beam pictures, ink spans, the turns of the
// last arc, the weights of the last shrink). Each gives the pixels the plain drawing
// gives, only sooner. They are on unless the program's start-up switches them off
// (ZELMOR_PLAIN_START, app/start_up.h), so that a fault can be tried without them.

#include <cstddef>

namespace zelmor {

bool drawingSpeedMeasuresOn();

// For the whole process. Switched off, what they hold goes at once: the kept picture
// memory, the text-making threads with their fonts and texts, and what this thread keeps
// of its drawings; any other thread keeps nothing more and lets go of what it kept at
// its next drawing.
void setDrawingSpeedMeasures(bool on);

// What this thread keeps of its drawings for the next ones.
struct KeptDrawings {
    std::size_t textStamps = 0, beamPictures = 0, inkSpans = 0;
};
KeptDrawings keptDrawingsOfThisThread();

// For the drawing code: each keeper counts, and lets go of, what this thread keeps.
std::size_t keptTextStamps();
std::size_t keptBeamPictures();
std::size_t keptInkSpans();
void forgetKeptTexts();
void forgetKeptBeamPictures();
void forgetKeptInkSpans();

}  // namespace zelmor
