#pragma once

// The piece file: version word, header, a 126-entry line directory, then the element,
// verse-text and expression blocks the directory points into.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "model/score.h"

namespace zelmor {

constexpr std::size_t kPieceFixedBytes = 2 + kHeaderBytes + kLineCapacity * kDirectoryEntryBytes;  // 21,925

// Builds the file's bytes from the header and LineTable. Like the save it stands for,
// it trims the verses of every line with elements in LineTable and refreshes
// LineDirectory (entries of empty lines keep their older pointer fields).
std::vector<std::uint8_t> buildPieceBytes(Score& score);

// A piece as read from a file, before it replaces the open one.
struct LoadedPiece {
    std::int16_t FileVersion = 0;
    PieceHeader Header;
    std::array<LineDirectoryEntry, kLineCapacity> Directory{};
    std::vector<LineRecord> Lines;  // rows 1..126, row 0 unused
};

// Only the version word; nothing when the file is shorter than two bytes.
std::optional<std::int16_t> readFileVersion(const std::vector<std::uint8_t>& bytes);

// Parses and checks the whole file. On a damaged file returns the reason and leaves
// `out` in an unspecified state; the caller keeps its open piece untouched.
std::optional<std::string> parsePieceBytes(const std::vector<std::uint8_t>& bytes, LoadedPiece& out);

// Whole-file helpers. writeFileReplacing writes a temporary file beside the target and
// renames it over the target, so a failed write leaves the old file as it was.
std::optional<std::string> writeFileReplacing(const std::string& path, const std::vector<std::uint8_t>& bytes);
std::optional<std::vector<std::uint8_t>> readWholeFile(const std::string& path);

}  // namespace zelmor
