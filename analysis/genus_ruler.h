#pragma once

// The genus editor's working parts: the koma ruler with a genus drawn on it, the
// column and the degree a point of the ruler stands for, the pointer readouts in komas
// and cents, naming a genus, and reloading the table from its file.

#include <QChar>
#include <QString>
#include <optional>
#include <string>

#include "draw/canvas.h"
#include "model/genus.h"

namespace zelmor {

// Ruler geometry in pixels of the ruler picture.
constexpr int kRulerTopLine = 40;     // 31 komas above the tonic
constexpr int kRulerTonicLine = 505;  // the tonic
constexpr int kRulerThirdPixels = 5;  // one third of a koma
constexpr int kRulerColumnWidth = 80;
constexpr int kRulerWidth = 800;  // drawing area of PicCins
constexpr int kRulerHeight = 656;

// The degree slot (0..9) that column of the ruler shows.
int rulerColumn(int x);
// The centre x of a slot's column.
int rulerColumnCentre(int slot);
// The degree a click at height y sets: (505 - y) / 5, halves to even.
std::int16_t degreeAtHeight(int y);
// The y at which degree value v is drawn (no wrap for damaged values).
int heightOfDegree(int v);

// CetvelCiz: clears the ruler, draws the koma grid, the column lines and the title band,
// then the genus `selected` (none when negative or beyond the table).
void CetvelCiz(Canvas& c, const GenusTable& table, int selected);
// CinsCiz: the ten degrees of one genus as blue circles joined by lines.
void CinsCiz(Canvas& c, const GenusEntry& genus);

// A distance in the pattern "000.00": three integer digits at least, two decimals,
// a leading minus when negative.
QString readoutNumber(double value, QChar decimalSeparator);

// The six readout texts for the pointer at (x, y) over the ruler with `genus` chosen:
// Label4/Label5 to the tonic, Label7/Label8 to the upper neighbour, Label10/Label11 to
// the lower one (empty when the column has none).
struct PointerReadouts {
    QString tonicKoma, tonicCent, upperKoma, upperCent, lowerKoma, lowerCent;
};
PointerReadouts pointerReadouts(const GenusEntry& genus, int x, int y, QChar decimalSeparator);

// The name box's text as the genus's 16-character name, padded with blanks. A text the
// name cannot keep whole (a character the file's code page lacks, or more than 16) leaves
// the name as it was and gives the refusal, naming what does not fit.
std::optional<std::string> renameGenus(GenusEntry& genus, const QString& text);
// A genus name as the list shows it: all 16 characters.
QString genusNameText(const GenusEntry& genus);
// The same as the name box shows it: without the blanks that pad it to 16.
QString genusNameForEditing(const GenusEntry& genus);
// The characters the name box takes: as many bytes as the file keeps, one a character in
// the files' code page.
constexpr int kGenusNameLength = static_cast<int>(decltype(GenusEntry::Name)::size());

// "Vazgeç": the table as the genus file at `path` holds it when `present`, else the
// built-in genera. A file that cannot be read or is damaged leaves the table as it was
// and gives the reason.
Result<void> reloadGenusTable(const std::string& path, bool present, GenusTable& table);

}  // namespace zelmor
