#pragma once

// Locating a chunk of a RIFF/WAVE file, as the multimedia file reader descends into it.

#include <cstdint>
#include <string>

namespace zelmor {

struct RiffChunkPosition {
    std::int32_t DataOffset = 0;  // first byte of the chunk's data, from the start of the file
    std::int32_t DataSize = 0;    // the chunk's size field
};

// The first chunk `chunkCode` (four characters, blank-padded when shorter) inside the
// file's RIFF chunk of form "WAVE"; (0, 0) when the file cannot be read, is not
// RIFF/WAVE or lacks the chunk. The size is the one the chunk declares, which a
// truncated file may not hold.
RiffChunkPosition FindRiffChunk(const std::string& path, const std::string& chunkCode);

}  // namespace zelmor
