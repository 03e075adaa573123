#include "platform/riff_chunks.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>

#include "platform/bounded_read.h"
#include "platform/little_endian.h"

namespace zelmor {

namespace {

std::array<char, 4> fourCharacterCode(const std::string& s) {
    std::array<char, 4> code{' ', ' ', ' ', ' '};
    for (std::size_t i = 0; i < 4 && i < s.size(); ++i) code[i] = s[i];
    return code;
}

struct ChunkHeader {
    std::array<char, 4> id{};
    std::uint32_t size = 0;
};

bool readHeader(int fd, std::uint64_t at, ChunkHeader& h) {
    std::uint8_t b[8];
    if (!readExactly(fd, at, b, 8)) return false;
    std::memcpy(h.id.data(), b, 4);
    h.size = getLE32(b + 4);
    return true;
}

// Chunks are padded to an even length.
std::uint64_t nextChunk(std::uint64_t at, std::uint32_t size) { return at + 8 + size + (size & 1); }

}  // namespace

RiffChunkPosition FindRiffChunk(const std::string& path, const std::string& chunkCode) {
    // A pipe or a device of the name holds no chunks, and is never waited on.
    const auto opened = openOutsideFile(path);
    if (!opened.ok()) return {};
    const int in = opened.value().fd();
    const std::uint64_t fileLength = opened.value().size();
    const std::array<char, 4> riff{'R', 'I', 'F', 'F'}, wave{'W', 'A', 'V', 'E'};
    const std::array<char, 4> wanted = fourCharacterCode(chunkCode);

    // The RIFF chunk of form WAVE among the file's top-level chunks.
    std::uint64_t at = 0, end = 0;
    for (;;) {
        ChunkHeader h;
        if (at + 12 > fileLength || !readHeader(in, at, h)) return {};
        char form[4];
        if (h.id == riff && readExactly(in, at + 8, form, 4) && std::memcmp(form, wave.data(), 4) == 0) {
            end = std::min<std::uint64_t>(at + 8 + h.size, fileLength);
            at += 12;
            break;
        }
        at = nextChunk(at, h.size);
    }
    // Its first subchunk of the wanted code.
    while (at + 8 <= end) {
        ChunkHeader h;
        if (!readHeader(in, at, h)) return {};
        if (h.id == wanted) {
            if (at + 8 > static_cast<std::uint64_t>(INT32_MAX)) return {};
            return {static_cast<std::int32_t>(at + 8), static_cast<std::int32_t>(h.size)};
        }
        at = nextChunk(at, h.size);
    }
    return {};
}

}  // namespace zelmor
