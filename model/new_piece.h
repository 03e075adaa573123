#pragma once

#include <string>

#include "model/font_face.h"
#include "model/score.h"

namespace zelmor {

// The page picture's drawing height; the lyric blocks of a new piece sit 30 above it.
constexpr int kPageScaleHeight = 1006;

// Blank current line: every element zero, expressions emptied but their Y and Opaque
// kept, layout values to their defaults. PassageMarks and DotGap are kept.
// An expression slot as a new line has it: no text, no place, the default font.
void emptyExpression(ExpressionRecord& x);
void satıratamaları(LineRecord& line);

// Font #`font` (1-6) as a new piece sets it.
FontRecord newPieceFont(int font);

// New-piece defaults for the header and the preferences, reading "Tercih.dat" from the
// program folder when it is there. Header fields it does not name are zero, whatever piece
// was open before.
void eseratamaları(Score& score, const std::string& programFolder);

// Reads a preferences file; false (and `out` untouched) when absent, shorter than 256
// bytes or longer than kPreferencesFileLimit.
bool readPreferencesFile(const std::string& path, PreferencesRecord& out);

// Bytes of a preferences record that lie outside their field's range take that
// field's default, so a damaged file cannot put impossible settings in a piece.
void sanitizePreferences(PreferencesRecord& prefs);

// Where the header's preferences came from, for how their flags read.
enum class PreferencesFrom { PieceFile, PreferencesFile };
// The header's flags made true or false: a piece file's flag is set only by true (-1), a
// preferences file's by any value but 0. The triplet style is curved for any value but 0.
void settlePreferenceFlags(PieceHeader& header, PreferencesFrom from);

// Every page record within what the page view's sliders show: a value beyond them becomes
// the nearest they show, once, as the piece is opened, so that showing a page changes
// nothing of the piece.
void settlePageRecords(PieceHeader& header);

void setLinePassageDefaults(PassageRecord& p);

}  // namespace zelmor
