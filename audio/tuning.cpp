/*
 * Supports the tuning buttons. Each of 23 perdes names the koma that recording n stands for. A
 * button nudges one TuningTable cell by a fixed ratio. buildAudition renders that recording,
 * shifted by its current factor, as WAV bytes in memory. The perde number serves as the recording
 * number, so a nudge changes the same cell that recordingFrequency reads for that recording.
 */
#include "audio/tuning.h"

#include <cmath>
#include <filesystem>

#include "audio/mixing.h"
#include "audio/note_bank.h"

namespace zelmor {

// For perdes 2..23 the koma equals the nominal pitch of the recording with the same number in the
// recording ranges. Perde 1's koma, 9, lies below all of them.
const std::array<TuningPerde, 23> kTuningPerdes = {{
    {"Tiz Muhayyer", 9}, {"Tiz Gerdaniye", 18}, {"Tiz Acem", 27},
    {"Tiz Hüseyni", 31}, {"Tiz Neva", 40},      {"Tiz Çargah", 49},
    {"Tiz Buselik", 53}, {"Muhayyer", 62},      {"Gerdaniye", 71},
    {"Acem", 80},        {"Hüseyni", 84},       {"Neva", 93},
    {"Çargah", 102},     {"Buselik", 106},      {"Dügah", 115},
    {"Rast", 124},       {"Acem Aşiran", 133},  {"Hüseyni Aşiran", 137},
    {"Yegah", 146},      {"Kaba Çargah", 155},  {"Kaba Buselik", 159},
    {"Kaba Dügah", 168}, {"Kaba Rast", 177},
}};

const char* tuningInstrumentCaption(int index) {
    return index >= 1 && index <= 12 ? kInstruments[static_cast<std::size_t>(index)].tuningCaption.data()
                                     : "";
}

std::string tuningInstrumentCode(int index) {
    // A button without recordings behind it auditions the kanun.
    if (index < 1 || index > 12 || kInstruments[static_cast<std::size_t>(index)].recordingLength == 0)
        return "KANUN";
    return std::string(kInstruments[static_cast<std::size_t>(index)].code);
}

// Buttons 1 and 4 step down and up by a 53rd of an octave, and buttons 2 and 3 by a 265th. Any
// other button gives 1, which leaves a cell unchanged.
double tuningStepFactor(int button) {
    switch (button) {
        case 1:
            return std::pow(2.0, -1.0 / 53.0);
        case 2:
            return std::pow(2.0, -1.0 / 265.0);
        case 3:
            return std::pow(2.0, 1.0 / 265.0);
        case 4:
            return std::pow(2.0, 1.0 / 53.0);
        default:
            return 1.0;
    }
}

void applyTuningStep(TuningArray& table, int instrument, int perde, int button) {
    if (button < 1 || button > 4 || !TuningArray::inBounds(instrument, perde)) return;
    float& f = table(instrument, perde);
    // The product is rounded back to float on each press, so pressing up and then down need not
    // return exactly to the starting factor.
    f = static_cast<float>(static_cast<double>(f) * tuningStepFactor(button));
}

std::optional<Audition> buildAudition(const AudioTables& tables, const PitchTables& pitch,
                                      const std::string& folder, const std::string& code, int instrument,
                                      int perde) {
    if (perde < 1 || perde > 23 || instrument < 1 || instrument > 12) return std::nullopt;
    const float f = pitch.KomaFrequencyTable[static_cast<std::size_t>(kTuningPerdes[perde - 1].koma)];
    // The source frequency is the koma's and the target is that frequency times the cell's factor,
    // so a factor of 1 asks for no shift.
    const float target = f * tables.TuningTable(instrument, perde);
    const std::int32_t length = tables.SampleLengths[static_cast<std::size_t>(instrument)];
    const std::string path = folder + "/" + code + ".pcm";
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return std::nullopt;
    SampleBlock buffer;
    buffer.lower = 0;
    buffer.samples.assign(static_cast<std::size_t>(std::max(length, 0)) + 1, 0);
    // Perde 1 lies past the file's end: its buffer stays silent.
    readSamplesAt(path, static_cast<std::int64_t>(23 - perde) * length * 2, buffer.samples.data(),
                  buffer.samples.size());
    Audition a;
    // A failed resample is only flagged: the audition is still returned with whatever the buffer
    // holds.
    a.resampleFailed = !ResampleSampleBuffer(buffer, f, target, length);
    const auto header = BuildWavHeader(buffer.upper());
    a.wav.assign(header.begin(), header.end());
    // Each buffer element, from index 0, follows the header as two bytes, low byte first.
    for (std::int16_t s : buffer.samples) {
        a.wav.push_back(static_cast<std::uint8_t>(static_cast<std::uint16_t>(s)));
        a.wav.push_back(static_cast<std::uint8_t>(static_cast<std::uint16_t>(s) >> 8));
    }
    return a;
}

}  // namespace zelmor
