#pragma once

// The two scales at which a line is drawn, in one place for the renderers, the window's
// start-up units and the drawing primitives that tell the scales apart.

#include "model/records.h"

namespace zelmor {

// The values in which the two scales of a line drawing differ.
struct LineScale {
    bool zoom;
    int hatve;
    int factor;                   // stored edit-scale lengths are multiplied by it
    int notaxNormal, notaxSmall;  // note-head widths; an element's is headWidth()
    int thirdNormal, thirdSmall;
    int dotRadiusNormal, dotRadiusSmall;
    int headLiftNormal, headLiftSmall;  // pen y above the note's y for a note glyph
    int staccatoRadius;
    int strokeLift, strokeCap;  // bow and plectrum marks: base lift for stems up, cap
    int beamThicknessNormal, beamThicknessSmall;
    int beamLevelStep;  // secondary beam step for stems up (negated for stems down)
    int firstTipRaiseNormal, firstTipRaiseSmall;
    int repeatDotRadius;
};

// Whether an element is drawn small: its head, dots, stem and beams at the small size.
// Any size but the small one (a damaged file's too) is drawn at full size.
inline bool drawnSmall(const ElementRecord& e) { return e.NoteSize == kSmallNoteSize; }

// The width of an element's note head at a scale: what the renderers draw it with, and what
// the editors measure beams, stems and boxes on it by.
inline int headWidth(const LineScale& sc, const ElementRecord& e) {
    return drawnSmall(e) ? sc.notaxSmall : sc.notaxNormal;
}

// The room a stem-up note takes on its line at edit scale, at either size: its head and,
// for the values that carry a flag (eighths and shorter), the flag beside its stem. A
// stem-down note takes its head's width alone.
inline int stemUpWidth(int noteValue) { return noteValue > 4 ? 18 : 12; }

// A note's standard stem length at edit scale (ayakboyu): the renderers draw stems and
// their marks from it, and the editor gives it to new notes and beam lines.
inline constexpr float kStemLength = 36.0f;
// Half the opening of a hairpin at edit scale (delta_y); the editor stores a hairpin's
// axis this far above the point where the drag ended.
inline constexpr int kHairpinOffset = -6;

// The edit canvas Picture1.
inline constexpr LineScale kEditLineScale{
    .zoom = false,
    .hatve = 10,
    .factor = 1,
    .notaxNormal = 12,
    .notaxSmall = 6,
    .thirdNormal = 3,
    .thirdSmall = 2,
    .dotRadiusNormal = 2,
    .dotRadiusSmall = 1,
    .headLiftNormal = 52,
    .headLiftSmall = 26,
    .staccatoRadius = 2,
    .strokeLift = 30,
    .strokeCap = 64,
    .beamThicknessNormal = 4,
    .beamThicknessSmall = 2,
    .beamLevelStep = 8,
    .firstTipRaiseNormal = 3,
    .firstTipRaiseSmall = 1,
    .repeatDotRadius = 2,
};

// The zoom canvas ZumPenceresi.
inline constexpr LineScale kZoomLineScale{
    .zoom = true,
    .hatve = 20,
    .factor = 2,
    .notaxNormal = 24,
    .notaxSmall = 12,
    .thirdNormal = 6,
    .thirdSmall = 3,
    .dotRadiusNormal = 4,
    .dotRadiusSmall = 2,
    .headLiftNormal = 104,
    .headLiftSmall = 52,
    .staccatoRadius = 3,
    .strokeLift = 60,
    .strokeCap = 128,
    .beamThicknessNormal = 9,
    .beamThicknessSmall = 5,
    .beamLevelStep = 16,
    .firstTipRaiseNormal = 6,
    .firstTipRaiseSmall = 2,
    .repeatDotRadius = 4,
};

}  // namespace zelmor
