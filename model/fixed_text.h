#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace zelmor {

// Turkish single-byte code page (Windows-1254) to and from UTF-8. Our own table:
// the piece files are written in this code page and Qt 6 has no codec for it.
std::string cp1254ToUtf8(std::string_view bytes);
// The character of one byte (U+FFFD for the five bytes the code page leaves unassigned);
// every one lies in the Basic Multilingual Plane.
char32_t cp1254CodePoint(unsigned char byte);
std::string utf8ToCp1254(std::string_view utf8);

// A text field of N one-byte characters as it stands in the files. A field that was
// never assigned holds NUL bytes; assigning pads with blanks and cuts at N.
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
