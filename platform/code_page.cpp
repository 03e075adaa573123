/*
 * Converts text between UTF-8 and Windows-1254 using a 128-entry table for the upper half of the
 * code page, and checks whether a UTF-8 text fits a fixed-width field. Decoding goes byte by byte
 * through cp1254CodePoint and appendUtf8. Encoding walks the text with characterAt, which splits
 * it into characters, and maps each one through cp1254Byte. The length, first-missing-character
 * and refusal functions share that same walk, so a broken sequence counts as one character
 * everywhere and is never given a byte of its own.
 */
#include "platform/code_page.h"

namespace zelmor {
namespace {

// Code points of bytes 0x80..0xFF in Windows-1254; 0 marks the unassigned bytes.
constexpr char32_t kHigh[128] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152,
    0,      0,      0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122,
    0x0161, 0x203A, 0x0153, 0,      0,      0x0178, 0x00A0, 0x00A1, 0x00A2, 0x00A3, 0x00A4, 0x00A5, 0x00A6,
    0x00A7, 0x00A8, 0x00A9, 0x00AA, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x00AF, 0x00B0, 0x00B1, 0x00B2, 0x00B3,
    0x00B4, 0x00B5, 0x00B6, 0x00B7, 0x00B8, 0x00B9, 0x00BA, 0x00BB, 0x00BC, 0x00BD, 0x00BE, 0x00BF, 0x00C0,
    0x00C1, 0x00C2, 0x00C3, 0x00C4, 0x00C5, 0x00C6, 0x00C7, 0x00C8, 0x00C9, 0x00CA, 0x00CB, 0x00CC, 0x00CD,
    0x00CE, 0x00CF, 0x011E, 0x00D1, 0x00D2, 0x00D3, 0x00D4, 0x00D5, 0x00D6, 0x00D7, 0x00D8, 0x00D9, 0x00DA,
    0x00DB, 0x00DC, 0x0130, 0x015E, 0x00DF, 0x00E0, 0x00E1, 0x00E2, 0x00E3, 0x00E4, 0x00E5, 0x00E6, 0x00E7,
    0x00E8, 0x00E9, 0x00EA, 0x00EB, 0x00EC, 0x00ED, 0x00EE, 0x00EF, 0x011F, 0x00F1, 0x00F2, 0x00F3, 0x00F4,
    0x00F5, 0x00F6, 0x00F7, 0x00F8, 0x00F9, 0x00FA, 0x00FB, 0x00FC, 0x0131, 0x015F, 0x00FF};

// Writes one, two or three bytes. No four-byte form is needed because every value passed here
// comes from cp1254CodePoint, whose results, U+FFFD included, lie below U+10000. For example,
// U+015F gives 0xC5 0x9F.
void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// The byte of `c` in the code page, or nothing.
std::optional<char> cp1254Byte(char32_t c) {
    // ASCII maps to itself; anything higher is found by a linear search of the table. The table's
    // 0 entries can never match, since c is at least 0x80 by then.
    if (c < 0x80) return static_cast<char>(c);
    for (int k = 0; k < 128; ++k)
        if (kHigh[k] == c) return static_cast<char>(0x80 + k);
    return std::nullopt;
}

// The UTF-8 characters of a text, one at a time: its code point and how many bytes it
// takes; a broken sequence is one character of its first byte, which no code point is.
struct Utf8Character {
    char32_t code;
    std::size_t length;
    bool broken;
};
Utf8Character characterAt(std::string_view utf8, std::size_t i) {
    // The lead byte gives the sequence length and its payload bits; each following byte adds its
    // low six bits. A lead byte of no known form, such as a lone continuation byte, is one broken
    // byte, so the caller moves on by one.
    const unsigned char b = utf8[i];
    char32_t c;
    std::size_t len;
    if (b < 0x80) return {b, 1, false};
    if ((b & 0xE0) == 0xC0) {
        c = b & 0x1F, len = 2;
    } else if ((b & 0xF0) == 0xE0) {
        c = b & 0x0F, len = 3;
    } else if ((b & 0xF8) == 0xF0) {
        c = b & 0x07, len = 4;
    } else {
        return {0, 1, true};
    }
    // A sequence cut off by the end of the text takes all the remaining bytes as one broken
    // character, so every caller's loop ends exactly at the end of the text.
    if (i + len > utf8.size()) return {0, utf8.size() - i, true};
    for (std::size_t k = 1; k < len; ++k) c = (c << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    return {c, len, false};
}

}  // namespace

char32_t cp1254CodePoint(unsigned char byte) {
    if (byte < 0x80) return byte;
    const char32_t c = kHigh[byte - 0x80];
    // Unassigned bytes, stored as 0 in the table, become U+FFFD, so decoding never fails.
    return c ? c : 0xFFFD;
}

std::string cp1254ToUtf8(std::string_view bytes) {
    std::string out;
    // This is only a lower bound: each high byte can take up to three UTF-8 bytes.
    out.reserve(bytes.size());
    for (unsigned char b : bytes) appendUtf8(out, cp1254CodePoint(b));
    return out;
}

std::string utf8ToCp1254(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    // Exactly one output byte is written per character, broken ones included, so the result's size
    // equals cp1254Length of the input.
    for (std::size_t i = 0; i < utf8.size();) {
        const Utf8Character c = characterAt(utf8, i);
        i += c.length;
        const auto byte = c.broken ? std::nullopt : cp1254Byte(c.code);
        out += byte ? *byte : '?';
    }
    return out;
}

std::size_t cp1254Length(std::string_view utf8) {
    std::size_t n = 0;
    for (std::size_t i = 0; i < utf8.size(); ++n) i += characterAt(utf8, i).length;
    return n;
}

std::string firstCharacterOutsideCp1254(std::string_view utf8) {
    for (std::size_t i = 0; i < utf8.size();) {
        const Utf8Character c = characterAt(utf8, i);
        // Returns the original bytes of the first broken or unmapped character, so a message can
        // show it as it was written.
        if (c.broken || !cp1254Byte(c.code)) return std::string(utf8.substr(i, c.length));
        i += c.length;
    }
    return {};
}

std::string withoutPadding(std::string_view text) {
    // The two-byte view holds both a blank and a NUL; a plain " \0" literal would end at the NUL.
    // A text made only of padding yields npos and so an empty string, while padding inside the
    // text is kept.
    const std::size_t end = text.find_last_not_of(std::string_view(" \0", 2));
    return std::string(end == std::string_view::npos ? std::string_view() : text.substr(0, end + 1));
}

std::string characterNotKept(std::string_view character) {
    return "\"" + std::string(character) + "\" harfi dosyada saklanamaz.";
}

std::optional<std::string> fieldRefusal(std::string_view utf8, std::size_t bytes) {
    // The character is checked before the length, so a text that fails both is refused for the
    // character. Example: with bytes 20, a 21-character text made only of code-page characters
    // gets the length message.
    if (const std::string c = firstCharacterOutsideCp1254(utf8); !c.empty())
        return "Bu yazıdaki \"" + c + "\" harfi dosyada saklanamaz; yazı kaydedilmedi.";
    if (cp1254Length(utf8) > bytes)
        return "Bu yazı en çok " + std::to_string(bytes) + " harf olabilir; yazı kaydedilmedi.";
    return std::nullopt;
}

}  // namespace zelmor
