/*
 * Reads and appends little-endian 16- and 32-bit values, low byte first, for packed sound records.
 */
#pragma once

// Little-endian fields of the sound formats' packed records (RIFF chunks, wave-format
// records).

#include <cstdint>
#include <vector>

namespace zelmor {

// The bytes 0x34 then 0x12 give 0x1234.
inline std::uint16_t getLE16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

inline std::uint32_t getLE32(const std::uint8_t* p) {
    // Each byte is widened to 32 bits before shifting, so a top byte of 0x80 or more cannot
    // overflow a signed int.
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

inline void putLE16(std::vector<std::uint8_t>& b, std::uint16_t v) {
    b.push_back(static_cast<std::uint8_t>(v));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
}

inline void putLE32(std::vector<std::uint8_t>& b, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

}  // namespace zelmor
