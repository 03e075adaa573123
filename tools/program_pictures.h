#pragma once

// The program's own pictures besides the symbol atlas: the tool palette of the hidden
// drawing form with the two pen-palette strips, the element-operations palette, the
// imprint mark (bitmap resource 101), the window icon and the logo.

#include <QImage>

#include "draw/glyph_table.h"

namespace zelmor::tools {

QImage buildElementPalette();                                           // 169 x 33
QImage buildToolPalette(const QImage& atlas, const GlyphTable& table);  // 484 x 319
QImage buildImprintMark();                                              // 10 x 87
QImage buildProgramIcon();                                              // 64 x 64
QImage buildProgramLogo();                                              // 81 x 81

}  // namespace zelmor::tools
