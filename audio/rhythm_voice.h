#pragma once

// The percussion voice of a passage: the usul's beats repeated from the passage's start
// until they cover it, each beat sounding a stroke of the chosen set cut from RITIM.pcm,
// mixed into the passage's buffer on its time grid.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "audio/mixing.h"
#include "audio/sample_tables.h"
#include "perform/usul_table.h"
#include "platform/dialogs.h"

namespace zelmor {

inline const char* const kRhythmFileName = "RITIM.pcm";

// The highest beat 1..180 with a length, 0 when every beat is empty.
int LastUsedUsulSlot(const UsulRecord& usul);

// How many ticks a beat moves the rhythm on: twice its second length when that is set
// (both strokes start together and the beat lasts the second's time), else twice its
// first. The event list and the mixing both count with this, so a record whose two
// lengths disagree cannot make the strokes run past the passage the list was built for.
std::int64_t beatTicks(const UsulBeat& beat);

// The beats in playing order until their counted ticks reach the passage's length. An
// usul without a stroke gives nothing.
std::vector<UsulBeat> buildRhythmEvents(const UsulRecord& usul, std::int64_t passageTicks);

// How long the end of a stroke cut by its beat fades out, in samples (5 ms): a stroke
// stopped mid-sound would click.
inline constexpr std::int64_t kStrokeCutRamp = 220;

// One stroke's samples, 1-based (element 0 unused).
using Stroke = std::vector<std::int16_t>;

// Reads strokes out of the percussion recording by the start-up tables.
class StrokeSource {
  public:
    virtual ~StrokeSource() = default;
    virtual const Stroke& stroke(int kind, int variant, int set) = 0;
};

// Mixes the events, from the mix's first sample, into the window (what of them falls in
// it): a beat's kind-1 stroke at half its level, its kind-2 stroke at a quarter, each cut
// after length × SamplesPerTick samples.
void MixRhythmVoice(const MixWindow& w, const std::vector<UsulBeat>& events, int set, const TimeGrid& grid,
                    StrokeSource& strokes);

// The strokes of RITIM.pcm in a folder, read once each.
class RhythmFileStrokes : public StrokeSource {
  public:
    RhythmFileStrokes(const AudioTables& tables, std::string path)
        : tables_(tables), path_(std::move(path)) {}
    const Stroke& stroke(int kind, int variant, int set) override;

  private:
    const AudioTables& tables_;
    std::string path_;
    std::vector<std::pair<int, Stroke>> cache_;
};

// The rhythm voice of one passage, mixed stretch by stretch in playing order.
class RhythmVoice {
  public:
    // Reads the usul and opens the strokes. Shows "RITIM.pcm dosyası bulunamadı" or
    // "usuller.usl dosyası bulunamadı modül" the first time one is missing in the run
    // (`missingShown`), and then stays silent; a recording that is there but no regular
    // file is refused by name the same way. An usul whose beats had to be mended, or that
    // the table ends inside or before, is told of, once for each usul in `mendedShown`
    // (every time without it).
    RhythmVoice(const std::string& programFolder, const std::string& rhythmCode, int usulNumber,
                std::int64_t passageTicks, const TimeGrid& grid, const AudioTables& tables, Dialogs& dialogs,
                bool& missingShown, std::vector<int>* mendedShown = nullptr);
    // Mixes the strokes that sound in the window; windows come in order.
    void mix(const MixWindow& w);

  private:
    TimeGrid grid_;
    int set_ = 0;
    std::vector<UsulBeat> events_;
    std::vector<std::int64_t> starts_;  // each event's first position
    std::size_t next_ = 0;              // the first event that may still sound
    std::int64_t longest_ = 0;          // no stroke sounds longer
    std::optional<RhythmFileStrokes> strokes_;
};

// LoadUsulRhythm: the rhythm of the passage into `mix`, which the caller has sized and
// cleared, as RhythmVoice does it.
void LoadUsulRhythm(MixSamples& mix, const std::string& programFolder, const std::string& rhythmCode,
                    int usulNumber, std::int64_t passageTicks, const TimeGrid& grid,
                    const AudioTables& tables, Dialogs& dialogs, bool& missingShown);

}  // namespace zelmor
