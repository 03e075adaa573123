#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/code_page.h"

namespace zelmor {

// A text field of N one-byte characters of the files' code page (platform/code_page.h)
// as it stands in the files. A field that was never assigned holds NUL bytes; assigning
// pads with blanks and cuts at N: what the user types is checked against the field
// before (fieldRefusal), so that nothing of it is cut unseen.
template <std::size_t N>
struct FixedText {
    std::array<std::uint8_t, N> bytes{};

    static constexpr std::size_t size() { return N; }

    void assign(std::string_view utf8) { assignRaw(utf8ToCp1254(utf8)); }
    void assignRaw(std::string_view raw) {
        bytes.fill(' ');
        std::copy_n(raw.begin(), std::min(raw.size(), N), bytes.begin());
    }
    void clear() { bytes.fill(0); }

    std::string raw() const { return std::string(bytes.begin(), bytes.end()); }
    std::string str() const { return cp1254ToUtf8(raw()); }
    // Blanks and NULs around the text dropped, as the program compares and shows names.
    std::string trimmed() const {
        std::string s = str();
        auto notPad = [](char c) { return c != ' ' && c != '\0'; };
        auto b = std::find_if(s.begin(), s.end(), notPad);
        auto e = std::find_if(s.rbegin(), s.rend(), notPad).base();
        return b < e ? std::string(b, e) : std::string();
    }
    bool operator==(const FixedText&) const = default;
};

// The piece-level trimming rule: blanks only (NULs are content).
std::string trimBlanks(std::string_view s);

}  // namespace zelmor
