#pragma once

// The piece file: version word, header, a 126-entry line directory, then the element,
// verse-text and expression blocks the directory points into.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "base/result.h"
#include "model/file_io.h"
#include "model/score.h"

namespace zelmor {

constexpr std::size_t kPieceFixedBytes = 2 + kHeaderBytes + kLineCapacity * kDirectoryEntryBytes;  // 21,925
// Every line full: all its element slots but the template, four whole verses and three
// expressions. Nothing the program writes or reads is longer.
constexpr std::size_t kVersesPerLine = std::tuple_size_v<decltype(LineRecord::Verses)>;
constexpr std::size_t kVerseBytes =
    std::tuple_size_v<decltype(decltype(LineRecord::Verses)::value_type::bytes)>;
constexpr std::size_t kExpressionsPerLine = std::tuple_size_v<decltype(LineRecord::Expressions)>;
constexpr std::size_t kLargestPieceBytes =
    kPieceFixedBytes + kLineCapacity * ((kElementSlots - 1) * kElementBytes + kVersesPerLine * kVerseBytes +
                                        kExpressionsPerLine * kExpressionBytes);
static_assert(kLargestPieceBytes == 1'156'555);

// Builds the file's bytes from the header and LineTable into `out` (its memory reused).
// Like the save it stands for, it trims the verses of every line with elements in
// LineTable and refreshes LineDirectory (entries of empty lines keep their older
// pointer fields).
void buildPieceBytes(Score& score, std::vector<std::uint8_t>& out);
std::vector<std::uint8_t> buildPieceBytes(Score& score);

// The fixed part of a file (version, header, directory), checked against the blocks
// behind it: once it is read, the lines can be read without any further failure.
struct PieceLayout {
    std::int16_t FileVersion = 0;
    PieceHeader Header;
    std::array<LineDirectoryEntry, kLineCapacity> Directory{};
    std::size_t ElementStart = 0;
    std::size_t TextStart = 0;
    std::size_t ExpressionStart = 0;
};

// Only the version word; nothing when the file is shorter than two bytes.
std::optional<std::int16_t> readFileVersion(std::span<const std::uint8_t> bytes);

// Reads and checks the fixed part. On a damaged file returns the reason; `out` is then
// unspecified and nothing else is touched.
Result<void> readPieceLayout(std::span<const std::uint8_t> bytes, PieceLayout& out);

// Fills rows 1..126 of `rows` from a file whose layout readPieceLayout accepted. A table
// of another size is replaced by a fresh one; rows the file leaves empty are blank apart
// from their directory fields.
void readPieceLines(std::span<const std::uint8_t> bytes, const PieceLayout& layout, LineRows& rows);

// A piece as read from a file, before it replaces the open one.
struct LoadedPiece {
    std::int16_t FileVersion = 0;
    PieceHeader Header;
    std::array<LineDirectoryEntry, kLineCapacity> Directory{};
    LineRows Lines;  // rows 1..126, row 0 unused
};

// Both steps at once. On a damaged file returns the reason and leaves `out` in an
// unspecified state.
Result<void> parsePieceBytes(std::span<const std::uint8_t> bytes, LoadedPiece& out);

}  // namespace zelmor
