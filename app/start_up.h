#pragma once

// What the program does as it starts so that the first piece opened costs little more
// than any later one, and the one switch over all of the program's speed measures that
// reach beyond its own work (docs/ARCHITECTURE.md, "Start-up and the speed switch"): ZELMOR_PLAIN_START set
// to anything but "" or "0" turns all of them off, here and in the drawing code
// (draw/speed_measures.h), so that a fault can be tried without them. Nothing here is
// sized for a piece: memory at rest stays that of the empty window.

#include <vector>

#include "draw/canvas.h"

namespace zelmor {

// True when ZELMOR_PLAIN_START turns the speed measures off.
bool plainStart();

// First thing in main, for the process itself. The C library's heap is to come in huge
// pages: the first open of a piece fills tens of megabytes of it with text stamps, glyph
// caches and layouts, and on this class of machine the first touch of each fresh 4 KB
// page costs tens of microseconds, against one fault per 2 MB. The C library reads that
// setting only as a process starts, so the program starts itself once more with it.
// Where it cannot (the program was started through the dynamic loader, or `programLink`
// cannot be read) it goes on as it is, with the environment it was given; so does the
// restarted program, whose children see the environment the user gave. Then blocks of a
// few megabytes are to come from that heap too. A plain start does neither.
void prepareProcess(char** argv, const char* programLink = "/proc/self/exe");

// With the application object made: the drawing's speed measures are switched on or off
// as the start asks, and, on, the threads that make a piece's texts as it opens are
// started, and each makes a sample text in each of `textFonts`, so that their font
// engines, glyphs and memory are ready for the first open. Returns at once.
void prepareStartUp(const std::vector<CanvasFont>& textFonts);
// Waits until that is done (at once when nothing was started).
void waitForStartUpPreparation();

}  // namespace zelmor
