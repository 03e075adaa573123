#pragma once

// A line of makam notation that uses every kind of mark the line renderers draw: a key
// signature, an usul, notes with accidentals of several koma sizes (one with a natural in
// front, one in parentheses), beam groups with secondary beams, a slur, a triplet, dots,
// a fermata, rests, bar lines, a tie into the next line, a hairpin, a repeat bracket and
// two verses with a placeholder and a dot liaison. For the tests, the benchmarks and the
// fuzz targets that draw lines; the program has no use for it.

#include <QImage>
#include <array>
#include <string>

#include "draw/drawing_context.h"
#include "draw/glyph_table.h"
#include "model/records.h"
#include "render/line_renderer.h"
#include "tests/support/silent_drawing_host.h"

namespace zelmor {

// Fills `line` with up to `count` elements (1..60) of a Hicaz line in düyek; line values
// (StartX 40, EndX 990, MaxSpacing 50, EndBar 1, SyllableOffset 70) and two verses. With
// `lyricLine` 0 the verses are always the same two; with lyricLine n > 0 they are line n
// of a long song, whose syllables differ from line to line as a real song's do (the
// same placeholder and dot liaisons in the same places).
void buildSampleLine(LineRecord& line, int count, int lyricLine = 0);

// The two verses of line n (n > 0) of that song, syllables separated by blanks.
std::array<std::string, 2> sampleVerses(int lyricLine);

// The real symbol atlas (Format_RGB32) and its corrected glyph table, so that the sample
// line shows the glyphs the program draws. The table is read beside the program, else from
// the source tree the build names (the fuzz targets run where no table lies beside them);
// without it the atlas is left blank white, and then only lines, dots and text show.
struct SampleGlyphs {
    QImage atlas;
    GlyphTable glyphs;
};
SampleGlyphs loadSampleGlyphs();

// A renderer with the real glyphs and the canvases it draws on, for the tests and
// benchmarks that draw lines without a window.
struct SampleRendering {
    SampleGlyphs data = loadSampleGlyphs();
    SilentDrawingHost drawingHost;
    DrawingState state;
    Score score;
    Canvas picture1{kEditCanvasWidth, kEditCanvasHeight};
    DrawingForm form;
    Canvas metronome{60, 30};
    Canvas scratch;
    DrawingContext ctx{state,   score,      picture1,    form,       metronome,
                       scratch, data.atlas, data.glyphs, drawingHost};
    LineRenderer renderer{ctx};
};

// `line` as the edit view draws the line it edits: laid out for its own maximum spacing,
// drawn on the edit canvas, and its one-drawing highlight cleared.
void drawEdited(LineRenderer& renderer, LineRecord& line);

}  // namespace zelmor
