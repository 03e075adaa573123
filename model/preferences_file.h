#pragma once

// Writing the preferences file "Tercih.dat": the user's defaults for new pieces.

#include <cstddef>
#include <string>

#include "base/result.h"
#include "model/records.h"

namespace zelmor {

// The record is 256 bytes; a longer file keeps its bytes past it, but one of more than
// 64 KB is no preferences file: reader and writer refuse it unread.
constexpr std::size_t kPreferencesFileLimit = 64 * 1024;

// Copies the header's copy of the preferences into bytes 0..13 of the record; the
// reserved bytes 14..255 keep what the record held.
void preferencesFromHeader(const PieceHeader& header, PreferencesRecord& prefs);

// Writes the 256-byte record at the start of the file, creating the file when it is
// missing; bytes of an existing file beyond 256 are kept. The file is replaced through
// a temporary file in the same folder, so a failed write leaves the old one whole.
// The reason when it could not be written (or the old file was refused by its size).
Result<void> writePreferencesFile(const std::string& path, const PreferencesRecord& prefs);

}  // namespace zelmor
