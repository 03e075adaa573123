#pragma once

// Draws the symbol atlas from the Emmentaler music font and a serif text
// font, and builds the glyph table that indexes it (BigRedara.dat).

#include <QImage>
#include <QString>
#include <array>
#include <vector>

#include "draw/glyph_table.h"

namespace zelmor::tools {

// The thirteen accidental glyphs from the flattest to the sharpest, the order in which the
// atlas, the pen palette and the staff sample lay them out.
constexpr std::array<int, 13> kAccidentalCodes{114, 101, 119, 126, 125, 113, 122,
                                               97,  127, 128, 115, 123, 124};

struct AtlasFonts {
    QString musicFont;  // an Emmentaler OTF file
    QString textFont;   // a bold italic serif TTF file (for "D.C.")
};

// Finds the fonts in their Debian places; empty strings when not found.
AtlasFonts findAtlasFonts();

struct BuiltAtlas {
    QImage image;  // 855 x 585, Format_RGB32
    GlyphTable table;
    std::vector<int> drawnCodes;  // the codes that carry artwork, ascending
    QString error;                // non-empty when the atlas could not be built
};

BuiltAtlas buildSymbolAtlas(const AtlasFonts& fonts);

// One picture that shows every drawn code at its three sizes with its number.
QImage buildContactSheet(const QImage& atlas, const GlyphTable& table, const std::vector<int>& codes);

// A few glyphs placed on a staff with the blit rules, at edit and zoom scale.
QImage buildStaffSample(const QImage& atlas, const GlyphTable& table);

}  // namespace zelmor::tools
