#pragma once

// The glyph table of the symbol atlas: one GlyphEntry per glyph
// code 65..230 with the glyph's large, medium and small source rectangles, the reader and
// writer of its file BigRedara.dat, and the 188 built-in values that overwrite what the
// file holds.

#include <QRect>
#include <array>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "base/result.h"

namespace zelmor {

// One glyph's three source rectangles in the symbol atlas. 18 bytes in BigRedara.dat, in
// this field order, integers little-endian, no gaps.
struct GlyphEntry {
    std::uint8_t LargeWidth = 0;
    std::uint8_t LargeHeight = 0;
    std::uint8_t MediumWidth = 0;
    std::uint8_t MediumHeight = 0;
    std::uint8_t SmallWidth = 0;
    std::uint8_t SmallHeight = 0;
    std::int16_t LargeX = 0;
    std::int16_t LargeY = 0;
    std::int16_t MediumX = 0;
    std::int16_t MediumY = 0;
    std::int16_t SmallX = 0;
    std::int16_t SmallY = 0;
    bool operator==(const GlyphEntry&) const = default;
};

constexpr int kGlyphEntryBytes = 18;
constexpr int kGlyphEntryCount = 166;                                 // entries 0..165
constexpr int kGlyphFileBytes = kGlyphEntryBytes * kGlyphEntryCount;  // 2,988
constexpr int kFirstGlyphCode = 65;
constexpr int kLastGlyphCode = 230;
constexpr int kGlyphCorrectionCount = 188;

// The symbol atlas picture.
constexpr int kSymbolAtlasWidth = 855;
constexpr int kSymbolAtlasHeight = 585;

// Glyph sizes as the variable Beden selects them: 60 large, 30 medium, 15 small.
enum class GlyphSize { Large = 60, Medium = 30, Small = 15 };

// The fixed 12 x 12 atlas rectangle of the medium black note head that FontBasSatır copies
// for code 229 without consulting the table.
constexpr QRect kMediumBlackHeadRect{15, 418, 12, 12};

// `GlyphTable`: entries 0..165; glyph code c is entry c - 65.
struct GlyphTable {
    std::array<GlyphEntry, kGlyphEntryCount> entries{};

    GlyphEntry& operator[](int entry) { return entries.at(static_cast<std::size_t>(entry)); }
    const GlyphEntry& operator[](int entry) const { return entries.at(static_cast<std::size_t>(entry)); }

    static constexpr bool hasCode(int code) { return code >= kFirstGlyphCode && code <= kLastGlyphCode; }
    // The entry of glyph code c (65..230); throws std::out_of_range for any other code.
    GlyphEntry& forCode(int code) { return (*this)[code - kFirstGlyphCode]; }
    const GlyphEntry& forCode(int code) const { return (*this)[code - kFirstGlyphCode]; }

    bool operator==(const GlyphTable&) const = default;
};

// The source rectangle of one size of an entry (x, y, width, height as the fields hold them).
QRect glyphRect(const GlyphEntry& entry, GlyphSize size);

// Parses the bytes of BigRedara.dat. Fewer than 2,988 bytes is refused with the reason,
// `table` unchanged. A longer file is accepted and only its first 2,988 bytes are read. No
// correction is applied here.
Result<void> parseGlyphTable(std::span<const std::uint8_t> bytes, GlyphTable& table);

// Reads BigRedara.dat from `file` (a full path; finding the file under its exact name is the
// caller's job). Fails with the reason when it cannot be opened or is too short or too long;
// `table` is then unchanged. No correction is applied here.
Result<void> readGlyphTable(const std::filesystem::path& file, GlyphTable& table);

// The 2,988 bytes of the table, entry 0 first, fields in GlyphEntry order.
std::vector<std::uint8_t> serializeGlyphTable(const GlyphTable& table);

// Writes the table to `file` the way every file of ours is replaced (writeFileReplacing).
Result<void> writeGlyphTable(const std::filesystem::path& file, const GlyphTable& table);

// Overwrites the 188 fields of 32 entries with the program's built-in values.
void applyGlyphCorrections(GlyphTable& table);

// True when every one of the 188 built-in fields already holds its built-in value.
bool glyphCorrectionsHold(const GlyphTable& table);

}  // namespace zelmor
