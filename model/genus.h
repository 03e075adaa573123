#pragma once

#include <array>
#include <string>

#include "base/result.h"
#include "model/fixed_text.h"

namespace zelmor {

struct GenusEntry {
    FixedText<16> Name;
    // In thirds of a koma from the tonic: DURAK, 1.-4. DERECE up, 3.-1. DERECE down,
    // DURAK, YEDEN.
    std::array<std::int16_t, 10> Offsets{};
    bool operator==(const GenusEntry&) const = default;
};
template <class V>
void visitFields(V& v, GenusEntry& r) {
    v(r.Name), v(r.Offsets);
}

using GenusTable = std::array<GenusEntry, 50>;
using CesniNameTable = std::array<FixedText<24>, 30>;

constexpr std::size_t kGenusFileBytes = 1800;
// Offsets read from a file beyond this either way take the default: three octaves of
// thirds of a koma is more than any genus spans.
constexpr int kOffsetLimit = 3 * 53 * 3;

void BuildDefaultGenera(GenusTable& table);
void BuildCesniNames(CesniNameTable& names);

// Reads "Cinsler.dat" into a cleared table: a file shorter than 1,800 bytes fills what it
// holds (an empty one gives empty names and zero offsets), a longer one is refused unread.
// True once read; false, with nothing changed, when the file is missing; the reason
// (naming the file) when it cannot be read or is refused. Offsets outside ±3 octaves of
// thirds take the default entry's.
Result<bool> loadGenusFile(const std::string& path, GenusTable& table);
Result<void> saveGenusFile(const std::string& path, const GenusTable& table);

}  // namespace zelmor
