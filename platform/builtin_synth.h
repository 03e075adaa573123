#pragma once

// The built-in software synthesizer: a General MIDI soundfont played by libfluidsynth,
// taking the same packed channel messages as any MIDI device. It renders on demand, so
// the caller decides where the sound goes (the audio layer, or a buffer in tests).

#include <cstdint>
#include <memory>
#include <string>

namespace zelmor {

class BuiltinSynth {
  public:
    static constexpr int kSampleRate = 44100;
    // Semitones of a full pitch-bend swing either way, as General MIDI devices default to.
    static constexpr int kBendRangeSemitones = 2;

    // Null (with the reason in *error) when the soundfont does not load.
    static std::unique_ptr<BuiltinSynth> create(const std::string& soundFont, std::string* error);
    ~BuiltinSynth();
    BuiltinSynth(const BuiltinSynth&) = delete;
    BuiltinSynth& operator=(const BuiltinSynth&) = delete;

    // status | data1 << 8 | data2 << 16. Safe to call while another thread renders.
    void shortMessage(std::uint32_t message);
    // Interleaved stereo 16-bit frames.
    void render(std::int16_t* frames, int count);
    // Every channel back to its start-up state, all sound off.
    void reset();

  private:
    struct Impl;
    explicit BuiltinSynth(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace zelmor
