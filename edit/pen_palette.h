#pragma once

// The pen palette (two strips: note values and rests, accidentals and bar lines) and
// the two signature pick lists. A top-row press chooses what the mouse editor writes
// next; a lower-row press appends a symbol at once (left button) or leaves it
// pending for the mouse editor's next click.

#include <QImage>
#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "draw/key_signatures.h"
#include "edit/edit_host.h"
#include "edit/editor_state.h"
#include "model/score.h"
#include "model/usul_signatures.h"

namespace zelmor {

struct PickListItem {
    const char* text;
    int code;
};
constexpr int kUserKeySignatureCode = kUserKeyCode;

namespace detail {
constexpr std::size_t offeredKeySignatures() {
    std::size_t n = 0;
    for (std::string_view name : kKeySignatureNames) n += !name.empty();
    return n;
}
constexpr auto sortedKeySignatureList() {
    std::array<PickListItem, offeredKeySignatures()> list{};
    std::size_t i = 0;
    for (int code = 0; code <= kUserKeyCode; ++code)
        if (const std::string_view name = kKeySignatureNames[static_cast<std::size_t>(code)]; !name.empty())
            list[i++] = {name.data(), code};
    // By the names' bytes, which for UTF-8 is the order of their characters.
    std::sort(list.begin(), list.end(),
              [](const PickListItem& a, const PickListItem& b) { return std::string_view(a.text) < b.text; });
    return list;
}
constexpr auto usulList() {
    std::array<const char*, kUsulCount> list{};
    for (std::size_t i = 0; i < list.size(); ++i) list[i] = kUsulSignatures[i].item.data();
    return list;
}
}  // namespace detail

// The key-signature list, sorted, with each item's code (49: the piece's own signature).
inline constexpr auto kKeySignatureList = detail::sortedKeySignatureList();
// The usul list in index order; an item's index is its usul code.
inline constexpr auto kUsulList = detail::usulList();

// A press on strip `strip` (0 or 1) at (x, y). button 1 is the left button; shift 1
// Shift, 2 Ctrl, 3 both. Presses outside every cell change nothing.
void Picture2_MouseDown(Score& score, EditorState& st, EditHost& host, int strip, int button, int shift,
                        double x, double y);

// Paints a strip from the tool-palette picture, with its highlighted cell (if any)
// inverted.
void paintPenStrip(QImage& strip, const QImage& toolPalette, int index, std::optional<int> highlightX);

}  // namespace zelmor
