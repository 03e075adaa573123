#pragma once

// The pictures the program carries with it. Each call loads a fresh copy from the
// program's resources; a null image means the resource is missing from the build.

#include <QImage>
#include <QString>

namespace zelmor {

// The symbol atlas, 855 x 585, Format_RGB32: every notation glyph at three sizes, black on
// white, each in a cell framed by pure red lines. BigRedara.dat indexes it.
QImage symbolAtlas();

// The tool palette of the hidden drawing form, 484 x 319, Format_RGB32. The pen-palette
// strips are its 250 x 70 regions at (1, 168) and (1, 244).
QImage toolPalettePicture();

// The element-operations palette, 169 x 33, Format_RGB32, without the four slur-layer
// colour keys, which start-up paints into it.
QImage elementPalettePicture();

// Bitmap resource 101, the imprint mark stamped on every output page: 10 x 87, Format_RGB32.
QImage imprintMark();

// The window icon (64 x 64, with alpha) and the splash window's logo (81 x 81).
QImage programIcon();
QImage programLogo();

// The licence notice of the music font the atlas is drawn from.
QString symbolAtlasFontNotice();

}  // namespace zelmor
