#pragma once

namespace zelmor {

// The default face: every font of a new piece and of a new line starts with it, it takes
// the place of a face this machine lacks, and canvases and the expression box print with
// it until something else is chosen.
inline constexpr const char* kDefaultFontFace = "MS Sans Serif";

}  // namespace zelmor
