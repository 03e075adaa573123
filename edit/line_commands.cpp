/*
 * Maps presses on the end-bar chooser to end-bar numbers, draws that chooser, and moves slider
 * values between the panel and the line's fields, clamped to each slider's range on the way out.
 * It also runs the line menu, where copy and move only record a line number in SıfırdaKopyaVar,
 * adding 128 for a move. Paste decodes that number, copies the whole source record onto the
 * target, then either empties the source or strips the copy's passage marks and identities. Paste
 * then forgets the line, so each paste needs a copy or move before it.
 */
#include "edit/line_commands.h"

#include <algorithm>
#include <type_traits>

#include "model/element_identity.h"
#include "model/new_piece.h"

namespace zelmor {

std::optional<int> endBarAt(double x, double y) {
    // Columns split at x 17 and rows skip the divider lines at y 25 and 50, so (20, 30) gives the
    // right column's middle row, end bar 4, while (5, 25) gives nothing.
    const bool left = x < 17;
    if (y >= 0 && y <= 24) return left ? 6 : 2;
    if (y >= 26 && y <= 49) return left ? 3 : 4;
    if (y >= 51 && y <= 76) return left ? 1 : 5;
    return std::nullopt;
}

void drawEndBarChooser(Canvas& c) {
    c.image().fill(Qt::white);
    const QColor ink(0, 0, 0);
    c.line(15, 0, 15, 76, ink);
    c.line(0, 25, 30, 25, ink);
    c.line(0, 50, 30, 50, ink);
    // Cells: left column x 0..14, right column 16..30; rows from y 0, 26 and 51.
    struct Cell {
        int x, y, bar;
    };
    // The same cell-to-bar layout that endBarAt reads back.
    const Cell cells[] = {{0, 0, 6}, {0, 26, 3}, {0, 51, 1}, {16, 0, 2}, {16, 26, 4}, {16, 51, 5}};
    for (const Cell& cell : cells) {
        const int top = cell.y + 5, bottom = top + 12, end = cell.x + 12;
        for (int k = 0; k < 5; ++k) c.line(cell.x + 1, top + 3 * k, end, top + 3 * k, ink);
        switch (cell.bar) {
            case 1:
                c.line(end, top, end, bottom, ink);
                break;
            case 2:
                c.line(end - 2, top, end - 2, bottom, ink);
                c.line(end, top, end, bottom, ink);
                break;
            case 3:
                // A dotted bar: a 2-pixel dash every 3 pixels.
                for (int y = top; y <= bottom; y += 3) c.line(end, y, end, y + 1, ink);
                break;
            case 4:
                c.line(end - 3, top, end - 3, bottom, ink);
                c.filledBox(end - 1, top, end, bottom, ink);
                break;
            case 5:
                c.line(end - 3, top, end - 3, bottom, ink);
                c.filledBox(end - 1, top, end, bottom, ink);
                c.filledBox(end - 6, top + 4, end - 5, top + 5, ink);
                c.filledBox(end - 6, top + 7, end - 5, top + 8, ink);
                break;
            default:
                break;  // no end bar: the staff simply stops
        }
    }
}

void chooseEndBar(LineRecord& line, double x, double y) {
    // A press outside every cell leaves EndBar as it was.
    if (auto bar = endBarAt(x, y)) line.EndBar = static_cast<std::uint8_t>(*bar);
}

namespace {

// The field of `line` that `slider` sets, given to `use`.
template <class Line, class Use>
void withSliderField(Line& line, LineSlider slider, Use&& use) {
    // Setter and getter share this switch, so each slider reads back the same field it writes.
    switch (slider) {
        case LineSlider::StartX:
            return use(line.StartX);
        case LineSlider::EndX:
            return use(line.EndX);
        case LineSlider::MaxSpacing:
            return use(line.MaxSpacing);
        case LineSlider::GroupUnit:
            return use(line.GroupUnit);
        case LineSlider::SyllableOffset:
            return use(line.SyllableOffset);
    }
}

}  // namespace

void setLineSlider(LineRecord& line, LineSlider slider, int value) {
    withSliderField(line, slider, [&](auto& field) {
        // The int is cast to the field's own type with no range check; only lineSliderValue
        // clamps.
        field = static_cast<std::remove_reference_t<decltype(field)>>(value);
    });
}

SliderRange lineSliderRange(LineSlider slider) {
    switch (slider) {
        case LineSlider::StartX:
            return {20, 100};
        case LineSlider::EndX:
            return {800, 1000};
        case LineSlider::MaxSpacing:
            return {0, 50};
        case LineSlider::GroupUnit:
            return {0, 4};
        case LineSlider::SyllableOffset:
            return {60, 160};
    }
    return {0, 0};
}

int lineSliderValue(const LineRecord& line, LineSlider slider) {
    int v = 0;
    withSliderField(line, slider, [&](const auto& field) { v = field; });
    const SliderRange r = lineSliderRange(slider);
    // A stored StartX of 10 shows as 20, the slider's minimum.
    return std::clamp(v, r.minimum, r.maximum);
}

void Mn_SatırKopyala_Click(EditorState& st, int line) {
    st.SıfırdaKopyaVar = static_cast<std::int16_t>(line);
}
void Mn_SatırTaşı_Click(EditorState& st, int line) {
    st.SıfırdaKopyaVar = static_cast<std::int16_t>(line + 128);
}
// Zero means nothing is remembered.
bool pasteLineEnabled(const EditorState& st) { return st.SıfırdaKopyaVar >= 1; }

std::vector<int> Mn_SatıraYapıştır_Click(Score& score, EditorState& st, Dialogs& dialogs, int target) {
    // Each early return leaves the score and the remembered line untouched.
    if (!score.pieceOpen() || st.SıfırdaKopyaVar < 1 || target < 1 || target > kLineCapacity) return {};
    const bool move = st.SıfırdaKopyaVar >= 129;
    const int source = move ? st.SıfırdaKopyaVar - 128 : st.SıfırdaKopyaVar;
    if (source < 1 || source > kLineCapacity) return {};
    // A line moved onto itself would be copied and then emptied: it stays as it is.
    if (move && source == target) return {};
    // A Cancel here also keeps the remembered line, so the paste can be tried on another target.
    if (score.line(target).Count != 0 &&
        dialogs.message(
            " yapıştırma işlemi bu satırdaki mevcut notaları siler. Devam etmek istediğinizden eminmisiniz",
            MsgButtons::OkCancel, MsgIcon::None, "yapıştırma onayı") == MsgAnswer::Cancel)
        return {};
    std::vector<int> changed;
    // Copies the frame too: layout values and end bar come from the source.
    score.line(target) = score.line(source);
    changed.push_back(target);
    if (move) {
        // What moved is gone from the source: the notes with their passage marks and
        // identities, the verses sung to them and the expressions written over them. The
        // line keeps its frame (layout values, end bar).
        LineRecord& s = score.line(source);
        s.Elements.fill(ElementRecord{});
        s.PassageMarks.fill(PassageMarkLevels{});
        s.Identities = {};
        for (auto& verse : s.Verses) verse.assign("");
        for (auto& x : s.Expressions) emptyExpression(x);
        s.Count = 0;
        changed.push_back(source);
    } else {
        // A passage starts and ends in one place: the copy's notes are new notes, and
        // belong to none.
        LineRecord& copy = score.line(target);
        copy.PassageMarks.fill(PassageMarkLevels{});
        copy.Identities = {};
        // The cleared identity set is rebuilt, so the copied elements count as new ones.
        identifyElements(copy);
    }
    // Only a paste that went through forgets the line, and pasteLineEnabled turns false.
    st.SıfırdaKopyaVar = 0;
    return changed;
}

}  // namespace zelmor
