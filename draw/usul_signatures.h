#pragma once

// Usul time signatures (elements of Kind 42): two numbers stacked on the staff in the
// piece's usul font (font record 6), and the element's width.

#include <QString>
#include <cstdint>
#include <string_view>

#include "draw/drawing_context.h"
#include "model/usul_signatures.h"

namespace zelmor {

// The item of code `usulNo` in the usul pick list List2 (empty outside 0..55).
std::string_view usulListItem(int usulNo);
// Pay and payda: numerator and denominator texts (empty outside 0..55).
std::string_view Pay(std::int16_t usulNo);
std::string_view payda(std::int16_t usulNo);

// The canvas font of a font record: name trimmed of blanks, bold, italic, at `size` points.
CanvasFont fontFromRecord(const FontRecord& record, double size);

// usul: draws the signature of element CurrentElementIndex of the line being drawn.
void usul(DrawingContext& ctx);
// usuleni: sets the Width of usul `e` to its wider text (0..255) as the layout of its line
// measures it.
void usuleni(const DrawingContext& ctx, ElementRecord& e);

}  // namespace zelmor
