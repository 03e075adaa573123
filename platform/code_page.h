#pragma once

// The code page of our files' texts: Windows-1254, the Turkish single-byte code page, one
// byte a character. Every fixed-width text field of the piece file, the genus file and
// the undo file holds its text so. Our own table: Qt 6 has no codec for it.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace zelmor {

std::string cp1254ToUtf8(std::string_view bytes);
// The character of one byte (U+FFFD for the bytes the code page leaves unassigned);
// every one lies in the Basic Multilingual Plane.
char32_t cp1254CodePoint(unsigned char byte);
// A character the code page lacks becomes "?".
std::string utf8ToCp1254(std::string_view utf8);

// The bytes the UTF-8 text takes in the code page: one a character.
std::size_t cp1254Length(std::string_view utf8);
// The first character of the UTF-8 text the code page lacks, as UTF-8 (a broken sequence
// as its bytes); empty when it has a byte for every one.
std::string firstCharacterOutsideCp1254(std::string_view utf8);

// A field's text without the blanks and NULs that pad it at its end.
std::string withoutPadding(std::string_view text);

// What a box tells of a character the code page lacks, naming it.
std::string characterNotKept(std::string_view character);
// Why the UTF-8 text cannot go whole into a text field of `bytes` bytes: the first
// character the code page lacks, named, or its length. Nothing when it can.
std::optional<std::string> fieldRefusal(std::string_view utf8, std::size_t bytes);

}  // namespace zelmor
