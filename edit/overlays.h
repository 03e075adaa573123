#pragma once

// The overlays of the "Göster" menu: information printed over the drawn line until it
// is drawn again (ornament dots, microtone marks, channel numbers, melodic direction).

#include <string>

#include "draw/canvas.h"
#include "model/records.h"

namespace zelmor {

// A red dot under every element that carries an ornament.
void drawOrnamentDots(Canvas& c, const LineRecord& line, int staffOriginY);
// "7" or "6" under elements with a seven- or six-koma accidental, "-" or "+" for a
// third-koma variant.
void drawMicrotoneMarks(Canvas& c, const LineRecord& line);
// The playback channel of every timed element.
void drawChannels(Canvas& c, const LineRecord& line);
// The direction of the melody at every note, by the pitch indexes stored with the line.
void drawMelodicDirection(Canvas& c, const LineRecord& line);

// "/" rising, "\" falling, "?" repeated or turning, for note i (1..Count).
std::string melodicDirection(const LineRecord& line, int i);

}  // namespace zelmor
