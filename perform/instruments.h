#pragma once

// The instruments a passage's voice may name, by their index: the code the piece stores,
// what the settings list and the tuning window call each, its picture in the icon sheet,
// its recordings (their length, and what the build makes them from) and how its notes
// are mixed. Sound, settings and the recordings' generator all read this one table.

#include <array>
#include <cstdint>
#include <string_view>

namespace zelmor {

inline constexpr int kInstrumentCount = 13;
inline constexpr std::uint8_t kUnknownInstrument = 255;

// The length of the "BAGLM" recordings, which the start-up never sets (the bağlama is
// plucked like the ud, tanbur and kanun, whose recordings are 200,000 samples).
inline constexpr std::int32_t kBaglamaSampleLength = 200000;

struct Instrument {
    std::string_view code;           // five characters, as a voice stores it
    std::string_view name;           // in the passage settings; empty for none
    std::string_view tuningCaption;  // of its button in the tuning window; empty for none
    int iconSlot;                    // in the 3 × 3 icon sheet, row by row; -1 for none
    std::int32_t recordingLength;    // samples of each recording (of each sine made); 0: none
    // The General MIDI program (0-based) its recordings are made from, -1 for none; the
    // bowed ones sound two samples, left and right, and keep the side whose partials
    // agree (oneSide).
    int soundfontProgram;
    bool oneSide;
    // How its notes are mixed: how much longer than written they sound, the first sample
    // of the note used (bowed voices skip their attack) and whether its notes may be
    // played as tremolo.
    int lengthFactor;
    std::int32_t startOffset;
    bool tremolo;
};

inline constexpr std::array<Instrument, kInstrumentCount> kInstruments{{
    // A cubed sine, made as it is played.
    {"SINUS", "Bip sesi", "", 7, 100000, -1, false, 1, 1, false},
    // Koto: a plucked zither, like the kanun.
    {"KANUN", "Kanun", "KANUN", 0, 200000, 107, false, 2, 1, true},
    // Nylon-string guitar: a warm plucked lute.
    {"UDOOO", "Ud", "UD", 3, 200000, 24, false, 2, 1, true},
    // Sitar: a long-necked lute with a ringing sustain.
    {"MTNBR", "Tanbur", "TANBUR", 4, 200000, 104, false, 2, 1, true},
    // Fiddle.
    {"KMNCE", "Kemençe", "KEMENÇE", 2, 400000, 110, true, 1, 10000, false},
    // Violin.
    {"KEMAN", "Keman", "KEMAN", 1, 300000, 40, true, 1, 30000, false},
    // Cello.
    {"CELLO", "Çello Leg.", "ÇELLO", 5, 320000, 42, true, 1, 10000, false},
    // Clarinet.
    {"KLRNT", "Klarnet", "KLARNET", 6, 400000, 71, false, 1, 1, false},
    // Three codes with neither recordings nor a name.
    {"KNTRL", "", "", -1, 0, -1, false, 2, 1, false},
    {"UDTRL", "", "", -1, 0, -1, false, 2, 1, false},
    {"MTTRL", "", "", -1, 0, -1, false, 2, 1, false},
    // Acoustic bass: a plucked bowed-string body.
    {"CELPC", "Çello Picc.", "Çello Picc.", 8, 250000, 32, false, 2, 5000, false},
    // Steel-string guitar: bright plucked steel strings.
    {"BAGLM", "Bağlama", "Bagl", -1, kBaglamaSampleLength, 25, false, 2, 1, false},
}};

// Each picture has one place in the sheet, and what the build records has a length to be
// recorded at.
static_assert([] {
    std::array<bool, 9> taken{};
    for (const Instrument& i : kInstruments) {
        if (i.iconSlot >= 9 || (i.iconSlot >= 0 && taken[static_cast<std::size_t>(i.iconSlot)])) return false;
        if (i.iconSlot >= 0) taken[static_cast<std::size_t>(i.iconSlot)] = true;
        if (i.soundfontProgram >= 0 && i.recordingLength <= 0) return false;
    }
    return true;
}());

// The index of a code, kUnknownInstrument for any other. Only the first five characters
// count; a shorter code is padded with blanks.
std::uint8_t InstrumentIndex(std::string_view code);
// The instrument whose code is exactly `code`, or nothing.
const Instrument* instrumentOf(std::string_view code);

}  // namespace zelmor
