#pragma once

// The note bank: every note a voice needs, prepared once per run at its koma pitch,
// third-koma variant and instrument (resampled from one of the instrument's 22
// recordings, or a cubed sine for "SINUS") and appended to "AkortluData.dat" in the
// program folder. Where each note lies is known only from NoteBankOffsets and
// NoteBankLengths. The file is opened once and kept open until the bank is closed.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "audio/sample_tables.h"
#include "model/genus.h"
#include "model/pitch.h"
#include "model/score.h"
#include "perform/passage_pitch.h"
#include "perform/plan_state.h"
#include "platform/dialogs.h"

namespace zelmor {

inline const char* const kNoteBankFileName = "AkortluData.dat";
inline constexpr int kLowestBankPitch = 10;
inline constexpr int kHighestBankPitch = 185;
inline constexpr std::int32_t kSineLength = 100000;

// Up to `count` 16-bit little-endian samples of a recording from byte `at` into `into`;
// how many there were (a short file, a missing one or a negative offset gives fewer,
// and the rest of `into` is left as it was).
std::size_t readSamplesAt(int fd, std::int64_t at, std::int16_t* into, std::size_t count);
std::size_t readSamplesAt(const std::string& path, std::int64_t at, std::int16_t* into, std::size_t count);

// Samples with the index of their first element: a recording holds 0..L, a resampled
// or synthesised note 1..N.
struct SampleBlock {
    std::int32_t lower = 0;
    std::vector<std::int16_t> samples;

    std::int32_t upper() const { return lower + static_cast<std::int32_t>(samples.size()) - 1; }
    std::int16_t at(std::int32_t index) const { return samples[static_cast<std::size_t>(index - lower)]; }
};

// The cubed sine of n samples (1..n) at f Hz with a 5 % linear fade-in and fade-out.
// The second frequency and the flag have no effect.
SampleBlock SynthesizeCubedSine(double frequency, double secondFrequency, std::int32_t count, int flag = 0);

// Nearest-sample resampling of a recording of `length` samples (buffer 0..length) from
// the recording's frequency to the target's: output 1..N with N = length × recording /
// target, output j taken from source index ⌊target × (j − 1)/44100 / recording × 44100⌋ + 1.
// False, with the buffer unchanged, when a frequency is not positive or nothing is left.
bool ResampleSampleBuffer(SampleBlock& buffer, float recordingHz, float targetHz, std::int32_t length);
// The same, building the output in `spare`'s memory and handing back the recording's.
bool ResampleSampleBuffer(SampleBlock& buffer, float recordingHz, float targetHz, std::int32_t length,
                          std::vector<std::int16_t>& spare);

// The pitch a voice transposed by `komas` sounds: moved down by them, then folded back
// by one octave (53 komas) each way once. 0 when it is still outside 10..185.
int transposedPitch(int pitch, int komas);

// What one voice of a passage plays for a playback note: the note in the passage's çeşni
// (passageNotePitch), then moved by the voice's transposition. pitch 0: a rest, or a
// pitch no recording serves.
struct VoiceNote {
    int pitch = 0;
    int variant = 0;
};
VoiceNote passageVoiceNote(const PlaybackNoteEntry& e, const GenusChoice& choice, int transpose,
                           const GenusTable& genera, const PitchTables& pitch);

class NoteBank {
  public:
    NoteBank(AudioTables& tables, const PitchTables& pitch, std::string programFolder, Dialogs& dialogs);
    ~NoteBank();
    NoteBank(const NoteBank&) = delete;
    NoteBank& operator=(const NoteBank&) = delete;

    // Opens the bank file when it is not open yet, with NoteBankWritePos after its end.
    // Failures are ignored: notes that cannot be written stay out of the bank.
    void open();
    void close();
    bool isOpen() const { return fd_ >= 0; }
    std::string path() const;

    // Prepares every note the voice plays, up to the list's end where the passage's record
    // ends past it (the renderer says so); the passage and the playback list are left as
    // they are.
    bool BuildPassageVoiceNoteBank(const Score& score, const PerformState& plan, const GenusTable& genera,
                                   int passage, int voice);
    // Prepares every note of `line` (the edited line as it sounds) played with the line
    // passage's settings, writing each note's transposed pitch into it.
    bool BuildCurrentLineNoteBank(const PassageRecord& linePassage, LineRecord& line);

    // The whole entry into NoteSample (1..length/2); false when it is missing or unreadable.
    bool ReadNoteBankSample(int pitch, int variant, int instrument);
    // The same, but only the first `atMost` samples (the mixer never reads further).
    bool readNotePrefix(int pitch, int variant, int instrument, std::int64_t atMost);
    // The first `atMost` samples of the entry into `into` (1-based, element 0 unused), a
    // buffer the caller keeps, so several notes can sound at once.
    bool readNoteInto(int pitch, int variant, int instrument, std::int64_t atMost,
                      std::vector<std::int16_t>& into) const;

    // NoteSample(k) for k = 1..noteSampleCount().
    std::int64_t noteSampleCount() const { return static_cast<std::int64_t>(NoteSample.size()) - 1; }

    std::int64_t NoteBankWritePos = 1;
    SampleBlock SampleBuffer;
    std::vector<std::int16_t> NoteSample{0};  // element 0 is never read
    // Set after the first missing-recording message of a passage build.
    bool missingRecordingShown = false;

  private:
    // Prepares one note into the bank; `recording` is the open recording file or -1 for
    // the sine.
    void prepareNote(int pitch, int variant, int instrument, bool sine, int recordingFd, int noteIndex);
    // The recording file of `code`, or -1 with `code` to be played as the sine.
    int openRecording(const std::string& code, int instrument, bool& sine);
    // What is said when a voice plays as the sine: its recording is missing, or the
    // reason the name was refused.
    std::string sineMessage(const std::string& code);
    std::string recordingRefusal_;
    // Where the resampler builds its output; it takes the place of SampleBuffer, whose
    // memory serves the next note.
    std::vector<std::int16_t> resampled_;

    AudioTables& tables_;
    const PitchTables& pitch_;
    std::string folder_;
    Dialogs& dialogs_;
    int fd_ = -1;
};

// The five-character code of a fixed field, blanks kept.
std::string codeOf(const FixedText<5>& field);

}  // namespace zelmor
