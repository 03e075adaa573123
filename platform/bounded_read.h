#pragma once

// Reading a file a user can put in place: its size checked against what its format can
// be before any memory is taken for it.

#include <cstdint>
#include <string>
#include <vector>

#include "base/result.h"

namespace zelmor {

// Reads a whole file of at most `limit` bytes into `into` (its memory reused), in pieces
// of at most kReadPieceBytes, so memory grows only with what the file really holds. A
// file its size shows to be larger than `limit` is refused before anything is read, as
// is one that turns out to hold more while it is read (a growing file, or one whose size
// the system does not tell). On failure the reason, naming the file; `into` is then
// unspecified.
constexpr std::size_t kReadPieceBytes = 64 * 1024;
Result<void> readFileAtMost(const std::string& path, std::size_t limit, std::vector<std::uint8_t>& into);

// The refusal readFileAtMost gives for a file of `size` bytes (0: more than `limit`, how
// much more unknown) against `limit`.
std::string tooLargeMessage(const std::string& path, std::uint64_t size, std::size_t limit);

}  // namespace zelmor
