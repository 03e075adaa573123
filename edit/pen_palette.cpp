/*
 * Turns presses on the two palette strips into editor state. A press above y 37 looks its x up in
 * a cell table and sets the pen's note value or the pending accidental, along with the highlight.
 * A lower press goes through restsRow or barsRow to a Symbol. lowerRowChoice appends that symbol
 * to the current line at once for the left button, or stores it as Pending otherwise.
 * paintPenStrip draws a strip from the tool picture with the highlighted cell inverted.
 */
#include "edit/pen_palette.h"

#include <QPainter>

#include "edit/element_slots.h"

namespace zelmor {

namespace {

// An inclusive x range, the value it selects, and the x where its highlight is painted.
struct Cell {
    int x0, x1;
    int value;
    int highlight;
};

// Longest value at the left: 0..30 gives 32, and 151..180 gives 1.
constexpr Cell kNoteCells[] = {
    {0, 30, 32, 0},   {31, 60, 16, 30},   {61, 90, 8, 60},
    {91, 120, 4, 90}, {121, 150, 2, 120}, {151, 180, 1, 150},
};

constexpr Cell kAccidentalCells[] = {
    {1, 22, -8, 3},     {23, 41, -5, 23},    {42, 60, -4, 42},   {61, 80, -3, 61},   {81, 98, -2, 81},
    {99, 117, -1, 99},  {118, 135, 15, 118}, {136, 154, 1, 138}, {155, 173, 2, 157}, {174, 192, 3, 176},
    {193, 212, 4, 195}, {213, 230, 5, 215},  {231, 253, 8, 233},
};

// Returns the first cell whose inclusive range holds x; an x in a gap, such as 30.5, matches none.
const Cell* findCell(const Cell* begin, const Cell* end, double x) {
    for (const Cell* c = begin; c != end; ++c)
        if (x >= c->x0 && x <= c->x1) return c;
    return nullptr;
}

// A symbol of the lower rows: Kind, NoteValue, Width.
struct Symbol {
    int kind, noteValue, width;
};

// The rest cells reuse the note cells' x ranges, so each rest sits under its value.
std::optional<Symbol> restsRow(double x, double y) {
    static constexpr Symbol kRests[] = {{31, 32, 17}, {31, 16, 14}, {31, 8, 11},
                                        {31, 4, 11},  {31, 2, 13},  {31, 1, 13}};
    for (int i = 0; i < 6; ++i)
        if (x >= kNoteCells[i].x0 && x <= kNoteCells[i].x1) return kRests[i];
    if (x >= 210 && x <= 240) return Symbol{32, 0, 22};
    // This column splits at y 52 into two symbols.
    if (x >= 181 && x <= 209) return y < 52 ? Symbol{40, 0, 17} : Symbol{42, 0, 17};
    return std::nullopt;
}

// The three bar-line columns have four bands each; a y on a shared bound belongs to the
// upper band.
std::optional<int> band(double y) {
    if (y >= 37 && y <= 45) return 0;
    if (y > 45 && y <= 53) return 1;
    if (y > 53 && y <= 61) return 2;
    if (y > 61 && y <= 69) return 3;
    return std::nullopt;
}

// Cleared first, so the flag is false on every path that returns nothing or a symbol that does not
// set the space bar.
std::optional<Symbol> barsRow(double x, double y, bool& setsSpaceBar) {
    setsSpaceBar = false;
    if (x >= 1 && x <= 38) return Symbol{33, 0, 21};
    if (x >= 39 && x <= 66) return Symbol{35, 0, 4};
    if (x >= 67 && x <= 98) return Symbol{36, 0, 8};
    if (x >= 183 && x <= 216) return Symbol{34, 0, 21};
    if (x >= 217 && x <= 250) return Symbol{41, 0, 35};
    // The fixed columns above take any y; the three banded columns need a y from 37 to 69.
    const auto b = band(y);
    if (!b) return std::nullopt;
    if (x >= 99 && x <= 126) {
        static constexpr int kKinds[] = {37, 43, 44, 45};
        setsSpaceBar = true;
        return Symbol{kKinds[*b], 0, 5};
    }
    if (x >= 127 && x <= 157) {
        static constexpr int kKinds[] = {38, 46, 47, 48};
        static constexpr int kWidths[] = {5, 6, 9, 11};
        return Symbol{kKinds[*b], 0, kWidths[*b]};
    }
    if (x >= 158 && x <= 182) {
        static constexpr int kKinds[] = {39, 49, 50, 51};
        setsSpaceBar = true;
        return Symbol{kKinds[*b], 0, 5};
    }
    return std::nullopt;
}

void lowerRowChoice(Score& score, EditorState& st, EditHost& host, int button, const Symbol& s) {
    st.PaletteKind = s.kind;
    st.PaletteNoteValue = s.noteValue;
    st.PenWidth = s.width;
    // Any other button only records the symbol for the mouse editor's next click; the kind, value
    // and width above are set in both cases.
    if (button != 1) {
        st.Pending = {s.kind, s.noteValue, s.width};
        host.focusCanvas();
        return;
    }
    LineRecord& l = score.CurrentLine;
    // The new element is Count+1: the slot is opened before Count grows, then filled at the new
    // Count.
    openSlot(l, l.Count + 1);
    l.Count = static_cast<std::uint8_t>(l.Count + 1);
    ElementRecord& e = l.Elements[l.Count];
    e.Kind = static_cast<std::uint8_t>(s.kind);
    e.NoteValue = static_cast<std::uint8_t>(s.noteValue);
    e.Width = static_cast<std::uint8_t>(s.width);
    if (s.kind == kKeySignatureKind) e.SubCode = static_cast<std::uint8_t>(st.KeySignatureCode.value_or(0));
    if (s.kind == kUsulKind) e.SubCode = static_cast<std::uint8_t>(st.UsulCode.value_or(0));
    // The selection moves one element on, but never past the new Count.
    st.SelectedElement = static_cast<std::int16_t>(std::min<int>(st.SelectedElement + 1, l.Count));
    e.Redraw = 1;
    host.redraw();
    host.focusCanvas();
}

}  // namespace

void Picture2_MouseDown(Score& score, EditorState& st, EditHost& host, int strip, int button, int shift,
                        double x, double y) {
    const bool top = y < 37;
    if (strip == 0 && top) {
        const Cell* c = findCell(std::begin(kNoteCells), std::end(kNoteCells), x);
        if (c) {
            st.PenNoteValue = c->value;
            st.PaletteHighlight[0] = c->highlight;
        } else if (x >= 181 && x <= 210) {
            st.PaletteHighlight[0].reset();  // the empty cell only clears the highlight
        } else {
            return;
        }
        host.paletteChanged();
        host.focusCanvas();
        return;
    }
    if (strip == 1 && top) {
        const Cell* c = findCell(std::begin(kAccidentalCells), std::end(kAccidentalCells), x);
        if (!c) return;
        st.PendingAccidental = c->value;
        st.PaletteHighlight[1] = c->highlight;
        // Shift scales the accidental by 16 and Ctrl by 256, so −3 with Ctrl stores −768; both
        // keys together warn and keep the plain value.
        if (shift == 1)
            st.PendingAccidental *= 16;
        else if (shift == 2)
            st.PendingAccidental *= 256;
        else if (shift == 3)
            host.warn("hem parantez hem bekar işaretini birlikte kullanamazsınız");
        host.paletteChanged();
        host.focusCanvas();
        return;
    }
    // Strip 1 below y 69 goes on, because its fixed columns take any y.
    if (y > 69 && strip == 0) return;
    // Checked before any lower-row symbol, pending ones included.
    if (score.CurrentLine.Count >= kMaxLineElements) {
        host.warn("satır doldu");
        return;
    }
    if (strip == 0) {
        const auto s = restsRow(x, y);
        if (!s) return;
        if (s->kind == kKeySignatureKind) {
            if (!st.KeySignatureCode) {
                host.message("bir makam seçin");
                return;
            }
            // The piece's own signature is offered only when the header's Defined field is "*".
            if (*st.KeySignatureCode == kUserKeySignatureCode && score.Header.UserKey.Defined.raw() != "*") {
                host.warn("kullanıcı tanımlı donanım yok");
                return;
            }
        }
        if (s->kind == kUsulKind && !st.UsulCode) {
            host.message("bir usul seçin");
            return;
        }
        lowerRowChoice(score, st, host, button, *s);
        return;
    }
    bool setsSpaceBar = false;
    const auto s = barsRow(x, y, setsSpaceBar);
    if (!s) return;
    // Only the first and third banded columns set SpaceBarKind.
    if (setsSpaceBar) st.SpaceBarKind = s->kind;
    lowerRowChoice(score, st, host, button, *s);
}

void paintPenStrip(QImage& strip, const QImage& tools, int index, std::optional<int> highlightX) {
    const int top = index == 0 ? 168 : 244;
    {
        QPainter p(&strip);
        p.drawImage(QPoint(0, 0), tools, QRect(1, top, 250, 70));
    }
    if (!highlightX) return;
    const int w = index == 0 ? 30 : 18;
    // A cell 30 wide on strip 0 or 18 wide on strip 1, and 36 high, taken from the tool picture at
    // the highlight x and the strip's top row, then inverted.
    QImage cell = tools.copy(*highlightX, top, w, 36).convertToFormat(QImage::Format_RGB32);
    cell.invertPixels();
    QPainter p(&strip);
    p.drawImage(QPoint(*highlightX, 0), cell);
}

}  // namespace zelmor
