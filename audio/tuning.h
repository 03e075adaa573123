#pragma once

// The tuning window's core: its perdes and instruments, the tuning steps that multiply
// one factor of TuningTable, and the audition "Akord.dat", a WAV file of the chosen
// perde's recording resampled by its current factor.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "audio/sample_tables.h"
#include "model/pitch.h"

namespace zelmor {

inline const char* const kAuditionFileName = "Akord.dat";

struct TuningPerde {
    const char* caption;
    int koma;
};
// Perdes 1..23 (index 0 is perde 1).
extern const std::array<TuningPerde, 23> kTuningPerdes;

// The caption of instrument button 1..12 ("" for 8, 9, 10) and the code of its
// recording file ("KANUN" for those and any other index).
const char* tuningInstrumentCaption(int index);
std::string tuningInstrumentCode(int index);

// The factor tuning button 0..4 multiplies by: one koma or a fifth of one down (1, 2),
// nothing (0), a fifth or one koma up (3, 4).
double tuningStepFactor(int button);
// TuningTable(instrument, perde) × the button's factor, in double precision, stored as
// single.
void applyTuningStep(TuningArray& table, int instrument, int perde, int button);

struct Audition {
    std::vector<std::uint8_t> wav;  // header and samples, ready to be written
    bool resampleFailed = false;
};
// The audition of recording `perde` of the instrument file `code` in `folder`, or
// nothing when that file is missing.
std::optional<Audition> buildAudition(const AudioTables& tables, const PitchTables& pitch,
                                      const std::string& folder, const std::string& code, int instrument,
                                      int perde);

}  // namespace zelmor
