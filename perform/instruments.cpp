/*
 * Looks instruments up in kInstruments by their code, either by its first five characters,
 * blank-padded, or by an exact match.
 */
#include "perform/instruments.h"

#include <string>

namespace zelmor {

std::uint8_t InstrumentIndex(std::string_view code) {
    // "UD" becomes "UD   " before comparing, and so matches no entry.
    std::string fixed(code.substr(0, 5));
    fixed.resize(5, ' ');
    for (int i = 0; i < kInstrumentCount; ++i) {
        if (kInstruments[static_cast<std::size_t>(i)].code == fixed) return static_cast<std::uint8_t>(i);
    }
    return kUnknownInstrument;
}

const Instrument* instrumentOf(std::string_view code) {
    for (const Instrument& i : kInstruments)
        if (i.code == code) return &i;
    return nullptr;
}

}  // namespace zelmor
