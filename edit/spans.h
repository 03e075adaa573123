#pragma once

// Span marks over runs of elements: cancelling a slur layer, crescendo, repeat
// bracket, saz cue, syllable line, triplet or beam group from any one of its
// elements. No cancel redraws; its caller does.

#include "draw/picture_sizes.h"
#include "edit/edit_host.h"
#include "edit/editor_state.h"
#include "model/records.h"

namespace zelmor {

enum class SpanKind { Slur1, Slur2, Slur3, Slur4, Crescendo, Saz, SyllableLine, Volta };

// The marker byte of `kind` in element e.
std::uint8_t& spanMarker(ElementRecord& e, SpanKind kind);

// Marks elements first..last as one span of `kind`: first, inside, last.
void markRun(LineRecord& line, int first, int last, SpanKind kind);

// Clears the span of `kind` that holds element s: forward from a first element,
// backward from a last one, both ways from an inner one. A crescendo also loses its
// kind and axis on every element reached. Nothing for an element outside any span.
void cancelSpan(LineRecord& line, int s, SpanKind kind);

inline void yayiptal(LineRecord& line, int s, int layer) {
    if (layer >= 1 && layer <= 4) cancelSpan(line, s, static_cast<SpanKind>(layer - 1));
}
inline void kresendoiptal(LineRecord& line, int s) { cancelSpan(line, s, SpanKind::Crescendo); }
inline void dolapiptal(LineRecord& line, int s) { cancelSpan(line, s, SpanKind::Volta); }
inline void saziptal(LineRecord& line, int s) { cancelSpan(line, s, SpanKind::Saz); }
inline void hececiziptal(LineRecord& line, int s) { cancelSpan(line, s, SpanKind::SyllableLine); }

// A triplet is always three elements: no scan, the three around s by its marker.
void trioleiptal(LineRecord& line, int s);

// Cancels the beam group of element s; its members keep the note values their beams
// showed, and their stem lengths go back to the standard.
void bagiptal(LineRecord& line, int s);

// Cancels every span (slurs, crescendo, saz, syllable line, repeat bracket) that
// crosses an edge of SelectionFirst..SelectionLast; triplets and beam groups stay.
void GurupTemizle(LineRecord& line, EditorState& st);

// The slur layer for a new slur over first..last: 1..4 the lowest free layer, 5 when
// the same slur exists already, 0 when no layer is free.
int yaykararı(const LineRecord& line, int first, int last);

// The crescendo panel over SelectionFirst..SelectionLast: the tick writes the hairpin
// (in crescendo mode); the cross writes nothing.
void crescendoAccept(LineRecord& line, EditorState& st, bool returnToNormal, EditHost& host);
void crescendoDrop(EditorState& st, EditHost& host);

// The repeat-bracket panel: label button 0..3 ("", "1", "2", "3") writes the bracket
// over SelectionFirst..SelectionLast from the press and release points; `canvasWidth`
// is the edit canvas's scale width.
void repeatBracketLabel(LineRecord& line, EditorState& st, int index, int canvasWidth, bool returnToNormal,
                        EditHost& host);

// Whether a repeat bracket released at `releaseX` runs on to the next line (and so has no
// hook at its end): released past the edit canvas and the two pixels of its right border.
inline bool bracketRunsOnToNextLine(double releaseX) { return releaseX > kEditCanvasWidth + 1; }

}  // namespace zelmor
