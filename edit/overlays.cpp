/*
 * Each routine walks elements 1 through lastIndex and prints or draws at the element's drawn x, X
 * plus XShift, on a fixed canvas row. As a result, each overlay lines up with the drawn elements.
 * melodicDirection sorts each note by its neighbours' pitch indexes, and drawMelodicDirection
 * prints the sign it returns.
 */
#include "edit/overlays.h"

namespace zelmor {

namespace {
const ElementRecord& el(const LineRecord& l, int i) { return l.Elements[static_cast<std::size_t>(i)]; }
int xOf(const ElementRecord& e) { return e.X + e.XShift; }
void printAt(Canvas& c, int x, int y, const char* text) {
    c.moveTo(static_cast<float>(x), static_cast<float>(y));
    c.print(QString::fromUtf8(text));
}
// Caps the loops at the last element slot even when Count is larger, so no loop reads past
// Elements.
int lastIndex(const LineRecord& l) { return std::min<int>(l.Count, kElementSlots - 1); }
}  // namespace

void drawOrnamentDots(Canvas& c, const LineRecord& line, int staffOriginY) {
    c.setFillStyle(FillStyle::Solid);
    c.setFillColor(QColor(255, 0, 0));
    for (int i = 1; i <= lastIndex(line); ++i) {
        const ElementRecord& e = el(line, i);
        if (e.OrnamentCode <= 0) continue;
        // The dot is centred under the element: half its width from its drawn left, less 2, and 55
        // below the top staff line.
        c.circle(static_cast<float>(xOf(e) + e.Width / 2.0 - 2), static_cast<float>(staffOriginY + 55), 3,
                 c.foreColor());
    }
    // Puts the fill back to black so that later fills are not red.
    c.setFillColor(QColor(0, 0, 0));
}

void drawMicrotoneMarks(Canvas& c, const LineRecord& line) {
    for (int i = 1; i <= lastIndex(line); ++i) {
        const ElementRecord& e = el(line, i);
        if (e.AccidentalKoma == 7 || e.AccidentalKoma == -7) printAt(c, xOf(e), 160, "7");
        if (e.AccidentalKoma == 6 || e.AccidentalKoma == -6) printAt(c, xOf(e), 160, "6");
        if (e.KomaVariant == -1) printAt(c, xOf(e), 175, "-");
        if (e.KomaVariant == 1) printAt(c, xOf(e), 175, "+");
    }
}

void drawChannels(Canvas& c, const LineRecord& line) {
    for (int i = 1; i <= lastIndex(line); ++i) {
        const ElementRecord& e = el(line, i);
        if (e.Kind < kRepeatMeasureKind) printAt(c, xOf(e), 160, std::to_string(e.Channel).c_str());
    }
}

std::string melodicDirection(const LineRecord& line, int i) {
    const int count = lastIndex(line);
    const ElementRecord& e = el(line, i);
    const int c = e.PitchIndex;
    // A missing or zero neighbour index counts as a run boundary below.
    const int p = i > 1 ? el(line, i - 1).PitchIndex : 0;
    const int n = i < count ? el(line, i + 1).PitchIndex : 0;
    enum { Middle, First, Last } cls = Middle;
    if (i == 1 || p == 0 || e.BeamMarker == SpanFirst) cls = First;
    // Tested after First, so a note with no neighbours counts as Last; with p 0 and c 8 it prints
    // "\".
    if (i == count || n == 0 || e.BeamMarker == SpanLast) cls = Last;
    // A smaller index is a higher pitch.
    switch (cls) {
        case First:
            return n > c ? "\\" : n < c ? "/" : "?";
        case Last:
            return p > c ? "/" : p < c ? "\\" : "?";
        case Middle:
            break;
    }
    // Middle, for example p 10, c 8, n 6: the pitch rose into c and keeps rising, so "/"; with n 9
    // it turns, so "?".
    if (p > c) return n > c ? "?" : "/";
    if (p < c) return n < c ? "?" : "\\";
    return n > c ? "\\" : n < c ? "/" : "?";
}

void drawMelodicDirection(Canvas& c, const LineRecord& line) {
    c.setFontItalic(false);
    for (int i = 1; i <= lastIndex(line); ++i) {
        const ElementRecord& e = el(line, i);
        if (isNote(e.Kind)) printAt(c, xOf(e), 170, melodicDirection(line, i).c_str());
    }
}

}  // namespace zelmor
