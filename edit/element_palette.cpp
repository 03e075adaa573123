/*
 * Maps a press on the palette picture to an operation on element secim. A press with x beyond 152
 * goes to the ornament column, a press with y below 16 to the top row, and any other press to the
 * bottom row; each cell is an x band about 16 pixels wide. The public operations change the
 * element or line in place and never redraw. Picture4_MouseDown ends every press outside the
 * ornament column with finishPaletteOperation. So secim must be set before the press, and a secim
 * outside 1..Count is still released even though nothing changes.
 */
#include "edit/element_palette.h"

#include "draw/line_scale.h"
#include "edit/beam_groups.h"
#include "edit/element_slots.h"
#include "edit/spans.h"
#include "model/pitch.h"

namespace zelmor {
namespace {

// Both ends are inclusive, so boundary pixels such as x 15 belong to the band they close. A press
// between bands, for example x 16 or x 33.5, matches no cell and does nothing.
bool in(double v, int lo, int hi) { return v >= lo && v <= hi; }

// The slur layer of the layer boxes under the slur cell's arc, 0 elsewhere.
int slurLayerAt(double x, double y) {
    // Outside y 8..15, or between the boxes, the result is 0, and yayiptal receives that as the
    // layer. For example, x 45 and y 10 give layer 2.
    if (!in(y, 8, 15)) return 0;
    if (in(x, 34, 41)) return 1;
    if (in(x, 42, 50)) return 2;
    if (in(x, 51, 58)) return 3;
    if (in(x, 59, 66)) return 4;
    return 0;
}

void topRow(LineRecord& line, EditorState& st, EditHost& /*host*/, int s, double x, double y) {
    ElementRecord& e = line.Elements[static_cast<std::size_t>(s)];
    if (in(x, 0, 15)) {
        deleteElement(line, s);
    } else if (in(x, 17, 32)) {
        // Clearing the accidental sets the koma value, variant and shift to 0. Then at most one -1
        // flag is reset, and NaturalBefore is checked before AccidentalInParens.
        e.AccidentalKoma = e.KomaVariant = e.AccidentalShift = 0;
        if (e.NaturalBefore == -1)
            e.NaturalBefore = 0;
        else if (e.AccidentalInParens == -1)
            e.AccidentalInParens = 0;
    } else if (in(x, 34, 66)) {
        // Only notes react; the layer comes from where in the arc cell the press fell.
        if (isNote(e)) yayiptal(line, s, slurLayerAt(x, y));
    } else if (in(x, 68, 83)) {
        toggleSignAbove(e);
    } else if (in(x, 85, 100)) {
        // bagiptal runs only for a note that already has a nonzero BeamMarker.
        if (isNote(e) && e.BeamMarker != 0) bagiptal(line, s);
    } else if (in(x, 102, 117)) {
        if (isNote(e)) kresendoiptal(line, s);
    } else if (in(x, 119, 134)) {
        saziptal(line, s);
    } else if (in(x, 136, 152)) {
        dolapiptal(line, s);
    }
    (void)st;
}

void bottomRow(Score& score, EditorState& st, EditHost& host, Dialogs& dialogs, int s, double x, double y) {
    LineRecord& line = score.CurrentLine;
    ElementRecord& e = line.Elements[static_cast<std::size_t>(s)];
    const bool note = isNote(e);
    if (in(x, 0, 15)) {
        flipStem(line, s, host);
    } else if (in(x, 17, 32)) {
        // Toggles only between 0 and 1; a Puadork above 1 is left as it is.
        if (note && e.Puadork <= 1) e.Puadork = e.Puadork ? 0 : 1;
    } else if (in(x, 34, 49)) {
        if (!note) return;
        // On a down-stemmed note, adding the dot lowers XShift by 6 and removing it adds the 6
        // back. A Dot other than 0 or 1 is left untouched.
        const bool down = stemDown(e);
        if (e.Dot == 1) {
            e.Dot = 0;
            if (down) e.XShift = static_cast<std::int16_t>(e.XShift + 6);
            e.DotX = e.DotY = 0;
        } else if (e.Dot == 0) {
            e.Dot = 1;
            if (down) e.XShift = static_cast<std::int16_t>(e.XShift - 6);
        }
    } else if (in(x, 51, 66)) {
        if (!note) return;
        // As with the pizzicato cell below, switching off also zeroes the offset, and values other
        // than 0 and 1 stay as they are.
        if (e.SyllableLinked == 1) {
            e.SyllableLinked = 0;
            e.SyllableShift = 0;
        } else if (e.SyllableLinked == 0) {
            e.SyllableLinked = 1;
        }
    } else if (in(x, 68, 83)) {
        if (!note) return;
        if (e.Pizzicato == 1) {
            e.Pizzicato = 0;
            e.PizzicatoOffset = 0;
        } else if (e.Pizzicato == 0) {
            e.Pizzicato = 1;
        }
    } else if (in(x, 85, 100)) {
        // The cell spans y 16..32 here, so y up to 24 is its upper half.
        cycleStemMark(e, y <= 24);
    } else if (in(x, 102, 117)) {
        makeTriplet(score, st, host, dialogs, s);
    } else if (in(x, 119, 134)) {
        if (note) hececiziptal(line, s);
    } else if (in(x, 135, 152)) {
        toggleSlurContinuation(e);
    }
}

}  // namespace

PaletteOutcome Picture4_MouseDown(Score& score, EditorState& st, EditHost& host, Dialogs& dialogs, double x,
                                  double y) {
    LineRecord& line = score.CurrentLine;
    const int s = st.secim;
    // Ornament presses return before finishPaletteOperation, so secim stays set for the dialog or
    // menu. An out-of-range secim still records takıiçinseçilen and gets the dialog.
    if (x > 152) {
        st.takıiçinseçilen = static_cast<std::int16_t>(s);
        if (s >= 1 && s <= line.Count && line.Elements[static_cast<std::size_t>(s)].OrnamentCode != 0)
            return PaletteOutcome::OrnamentMenu;
        return PaletteOutcome::OrnamentDialog;
    }
    if (s >= 1 && s <= line.Count) {
        if (y < 16)
            topRow(line, st, host, s, x, y);
        else
            bottomRow(score, st, host, dialogs, s, x, y);
    }
    finishPaletteOperation(st, host);
    return PaletteOutcome::Done;
}

void finishPaletteOperation(EditorState& st, EditHost& host) {
    host.redraw();
    st.secim = 0;
    host.focusCanvas();
}

// The caller must redraw. A beamed note turns its whole group through gurup_çevir and keeps its
// Width. A lone note flips direction and resets Width: to 12 when turned down, and to
// stemUpWidth(NoteValue) when turned up.
void flipStem(LineRecord& line, int s, EditHost& host) {
    ElementRecord& e = line.Elements[static_cast<std::size_t>(s)];
    if (e.BeamMarker > 0) {
        gurup_çevir(line, s);
        return;
    }
    if (stemDown(e)) {
        setStemDown(e, false);
        e.Width = static_cast<std::uint8_t>(stemUpWidth(e.NoteValue));
    } else if (stemUp(e)) {
        setStemDown(e, true);
        e.Width = 12;
    } else {
        // Elements whose stem is neither up nor down are only warned about.
        host.warn("çevrilemez");
    }
}

void toggleSignAbove(ElementRecord& e) {
    if (!isNote(e)) return;
    if (e.SignAbove == 1) {
        e.SignAbove = 0;
        e.SignAboveOffsetX = 0;
    } else if (e.SignAbove == 0) {
        e.SignAbove = 1;
    }
}

// The upper half switches straight from a lower mark (11 or 12) to 1, and the lower half switches
// from 1 or 2 straight to 11. Any other StemMark value is kept.
void cycleStemMark(ElementRecord& e, bool above) {
    if (!isNote(e)) return;
    int m = e.StemMark;
    if (above) {
        if (m == 0 || m == 11 || m == 12)
            m = 1;
        else if (m == 1)
            m = 2;
        else if (m == 2)
            m = 0;
    } else {
        if (m == 0 || m == 1 || m == 2)
            m = 11;
        else if (m == 11)
            m = 12;
        else if (m == 12)
            m = 0;
    }
    e.StemMark = static_cast<std::uint8_t>(m);
}

void toggleSlurContinuation(ElementRecord& e) {
    if (!isNote(e)) return;
    SlurLayer& c = e.SlurContinuation;
    // Turning off also clears Handle and Curvature; turning on leaves Handle as it is.
    if (c.Marker != 0) {
        c.Marker = 0;
        c.Handle = 0;
        c.Curvature = 0;
    } else {
        // A note near the line's right end carries its slur on to the next line; any
        // other note takes one in from the line before.
        c.Marker = e.X > 510 ? 2 : 1;
        c.Curvature = 0.2333f;
    }
}

// Element s is the last of the three, at s-2, s-1 and s. A note already in a triplet has it
// cancelled instead. The guards up to the second triplet check change nothing.
void makeTriplet(Score& score, EditorState& st, EditHost& host, Dialogs& dialogs, int s) {
    LineRecord& line = score.CurrentLine;
    auto E = [&](int i) -> ElementRecord& { return line.Elements[static_cast<std::size_t>(i)]; };
    if (!isNote(E(s))) return host.warn("seçilen eleman nota degil");
    if (E(s).Triplet.Marker > 0) return trioleiptal(line, s);
    if (s < 3) return host.warn("Önce notaları yazın.");
    if (!isNote(E(s - 1))) return host.warn("orta eleman nota degil");
    if (!isNote(E(s - 2))) return host.warn("ilk eleman nota degil");
    if (E(s - 1).Triplet.Marker > 0) return host.warn("orta nota başka bir üçleme altında");
    if (E(s - 2).Triplet.Marker > 0) return host.warn("ilk nota başka bir üçleme altında");
    // Dots are removed before the beam checks below, so a later refusal still leaves them cleared.
    for (int i = s - 2; i <= s; ++i)
        if (E(i).Dot == 1) E(i).Dot = 0;
    // Packs the three BeamMarker values as digits; for example, markers 1, 2, 2 give 122. Besides
    // 0 (no note beamed), only the four listed patterns are accepted.
    const int b = 100 * E(s - 2).BeamMarker + 10 * E(s - 1).BeamMarker + E(s).BeamMarker;
    if (b == 0) {
        const int a = E(s - 2).NoteValue, m = E(s - 1).NoteValue, l = E(s).NoteValue;
        if (a != m || m != l) {
            const auto answer = dialogs.inputBox(
                "notalar farklı, hangisi doğru ?\r\rİlk nota doğru ise 1 girin.\rOrta nota doğru ise "
                "2 girin.\rSon nota doğru ise 3 girin.",
                "Zelmor", "");
            if (!answer || (*answer != "1" && *answer != "2" && *answer != "3"))
                return host.warn("Farklı notalarla triole yapılamaz.");
            // s - 3 + digit picks s-2, s-1 or s; for example, answer 2 at s = 7 reads element 6's
            // value.
            const int v = E(s - 3 + (*answer)[0] - '0').NoteValue;
            for (int i = s - 2; i <= s; ++i) E(i).NoteValue = static_cast<std::uint8_t>(v);
        }
        // Stems are made to agree: if the outer pair match, the middle takes theirs. If the last
        // two match, the first takes theirs. Otherwise the last takes the middle's.
        if (E(s - 2).Stem.raw() == E(s).Stem.raw())
            E(s - 1).Stem = E(s).Stem;
        else if (E(s - 1).Stem.raw() == E(s).Stem.raw())
            E(s - 2).Stem = E(s).Stem;
        else
            E(s).Stem = E(s - 1).Stem;
        // Unbeamed notes become a new beam group over s-2..s unless the last NoteValue is 4.
        if (E(s).NoteValue != 4) CreateBeamGroup(line, st, s - 2, s, 0, host);
    } else if (b == 122 || b == 123 || b == 222 || b == 223) {
        const int v = beamNoteValue(line, s);
        if (beamNoteValue(line, s - 2) != v || beamNoteValue(line, s - 1) != v)
            return host.warn("seçilen notaların süreleri eşit değil.");
    } else {
        return host.warn("seçilen yer üçleme için uygun bir yer değil.");
    }
    // Marker 1, 2 and 3 tag the first, middle and last notes; the curve is stored only on the
    // last.
    E(s - 2).Triplet.Marker = 1;
    E(s - 1).Triplet.Marker = 2;
    E(s).Triplet.Marker = 3;
    E(s).Triplet.Curve = 0.23333f;
}

}  // namespace zelmor
