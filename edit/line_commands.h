#pragma once

// Commands of the line view that act on whole lines or on the line's own values: the
// end-bar chooser and the line menu's copy, move and paste of whole lines.

#include <optional>
#include <vector>

#include "draw/canvas.h"
#include "edit/editor_state.h"
#include "model/score.h"
#include "platform/dialogs.h"

namespace zelmor {

// The end bar of a cell of the end-bar chooser picture (31 × 77); none between the rows
// and below the last one.
std::optional<int> endBarAt(double x, double y);

// Draws the chooser: a short staff in each cell ending in the end bar the cell chooses.
void drawEndBarChooser(Canvas& c);

// A press at (x, y) on the end-bar chooser: the edited line takes the end bar of the cell
// pressed; between the cells it keeps its own.
void chooseEndBar(LineRecord& line, double x, double y);

// The sliders of the line panel: the line's start and end x, its maximum spacing, its
// beam spacing unit and the syllables' offset. The value goes into the edited line only;
// it reaches the piece when the line is stored.
enum class LineSlider { StartX, EndX, MaxSpacing, GroupUnit, SyllableOffset };
void setLineSlider(LineRecord& line, LineSlider slider, int value);
// The values a slider of the line panel can show. Start x, end x and spacing stay within
// what the line's layout can use: the notes need room after the clef, and an end short of
// 800 would pile them onto it.
struct SliderRange {
    int minimum, maximum;
};
SliderRange lineSliderRange(LineSlider slider);
// What the slider shows for `line`: its value, held within the slider's range.
int lineSliderValue(const LineRecord& line, LineSlider slider);

// The line menu. Copy and move only remember the line; paste writes LineTable.
void Mn_SatırKopyala_Click(EditorState& st, int line);
void Mn_SatırTaşı_Click(EditorState& st, int line);
bool pasteLineEnabled(const EditorState& st);

// Pastes the remembered line onto line `target`, asking first when the target holds
// elements. A copied line gets no passage marks; a moved line takes its marks and verses
// along and leaves its source empty of both. Returns the lines whose preview strips must
// be drawn again (empty when nothing changed).
std::vector<int> Mn_SatıraYapıştır_Click(Score& score, EditorState& st, Dialogs& dialogs, int target);

}  // namespace zelmor
