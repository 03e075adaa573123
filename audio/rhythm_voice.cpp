#include "audio/rhythm_voice.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "audio/note_bank.h"
#include "base/debug_assert.h"
#include "platform/bounded_read.h"

namespace zelmor {

namespace {
bool folderHoldsFile(const std::string& folder, const std::string& name) {
    std::error_code ec;
    // Anything of the name counts: what is no regular file is refused by name when opened.
    return std::filesystem::status(std::filesystem::path(folder) / name, ec).type() !=
           std::filesystem::file_type::not_found;
}
}  // namespace

int LastUsedUsulSlot(const UsulRecord& usul) {
    for (int j = kUsulBeats; j >= 1; --j)
        if (usul.Beats[static_cast<std::size_t>(j - 1)].Length1 +
                usul.Beats[static_cast<std::size_t>(j - 1)].Length2 !=
            0)
            return j;
    return 0;
}

std::int64_t beatTicks(const UsulBeat& beat) {
    return 2 * static_cast<std::int64_t>(beat.Length2 != 0 ? beat.Length2 : beat.Length1);
}

std::vector<UsulBeat> buildRhythmEvents(const UsulRecord& usul, std::int64_t passageTicks) {
    std::vector<UsulBeat> events;
    const int last = LastUsedUsulSlot(usul);
    if (last == 0 || passageTicks <= 0) return events;
    std::int64_t t = 0;
    for (;;) {
        for (int j = 1; j <= last; ++j) {
            const UsulBeat& b = usul.Beats[static_cast<std::size_t>(j - 1)];
            if (b.empty()) continue;
            t += beatTicks(b);
            events.push_back(b);
            if (t >= passageTicks) return events;
        }
    }
}

namespace {

// One stroke from position `start`: stroke sample j at position start + j − 1 for
// j = 1..min(its length, length × SamplesPerTick), within the window and the passage.
// Where the beat's length cuts the stroke short, its last kStrokeCutRamp samples fade
// to silence. `put` mixes one sample into the window.
template <class Put>
void mixStroke(const MixWindow& w, const Stroke& st, std::int64_t start, int length, double samplesPerTick,
               Put put) {
    const auto n = static_cast<std::int64_t>(st.size()) - 1;
    const auto allowed = static_cast<std::int64_t>(std::floor(length * samplesPerTick));
    const std::int64_t jMax = std::min(n, allowed);
    if (jMax < 1) return;
    const std::int64_t a = std::max({start, w.first, std::int64_t{1}});
    const std::int64_t b = std::min({start + jMax - 1, w.last, w.end});
    const bool cut = allowed < n;
    const std::int64_t rampFrom = cut ? jMax - kStrokeCutRamp + 1 : jMax + 1;
    // The positions stay in the window, the stroke samples in the stroke.
    ZELMOR_ASSERT(a > b || (a >= w.first && b <= w.last && a - start + 1 >= 1 && b - start + 1 <= n));
    for (std::int64_t k = a; k <= b; ++k) {
        const std::int64_t j = k - start + 1;
        double v = st[static_cast<std::size_t>(j)];
        if (j >= rampFrom) v = std::nearbyint(v * static_cast<double>(jMax - j + 1) / (kStrokeCutRamp + 1));
        put(w.at(k), v);
    }
}

// The kind-1 stroke enters at half its level, the kind-2 stroke at a quarter.
void mixEvent(const MixWindow& w, const UsulBeat& e, std::int64_t start, int set, double samplesPerTick,
              StrokeSource& strokes) {
    const int v = std::min<int>(e.StrokeVariant, 3);
    if (e.Length1 != 0)
        mixStroke(w, strokes.stroke(1, v, set), start, e.Length1, samplesPerTick,
                  [](std::int16_t& out, double s) { out = halfMix(out, static_cast<int>(s)); });
    if (e.Length2 != 0)
        mixStroke(w, strokes.stroke(2, v, set), start, e.Length2, samplesPerTick,
                  [](std::int16_t& out, double s) { out = saturate((s / 2.0 + out) / 2.0); });
}

}  // namespace

void MixRhythmVoice(const MixWindow& w, const std::vector<UsulBeat>& events, int set, const TimeGrid& grid,
                    StrokeSource& strokes) {
    if (set < 1 || set > 3) return;
    std::int64_t T = 0;
    for (const UsulBeat& e : events) {
        mixEvent(w, e, grid.position(T), set, grid.SamplesPerTick, strokes);
        T += beatTicks(e);
    }
}

const Stroke& RhythmFileStrokes::stroke(int kind, int variant, int set) {
    const int key = (kind * 4 + variant) * 4 + set;
    for (auto& [k, s] : cache_)
        if (k == key) return s;
    Stroke s(1, 0);
    if (PercussionArray::inBounds(kind, variant, set)) {
        const std::int64_t length = tables_.PercussionLengths(kind, variant, set);
        const std::int64_t offset = tables_.PercussionOffsets(kind, variant, set) - 1;
        s.resize(static_cast<std::size_t>(std::max<std::int64_t>(length, 0)) + 1);
        // A short file gives the stroke as far as it reaches.
        s.resize(readSamplesAt(path_, offset, s.data() + 1, s.size() - 1) + 1);
    }
    cache_.emplace_back(key, std::move(s));
    return cache_.back().second;
}

RhythmVoice::RhythmVoice(const std::string& programFolder, const std::string& rhythmCode, int usulNumber,
                         std::int64_t passageTicks, const TimeGrid& grid, const AudioTables& tables,
                         Dialogs& dialogs, bool& missingShown, std::vector<int>* mendedShown)
    : grid_(grid) {
    if (!folderHoldsFile(programFolder, kRhythmFileName)) {
        if (!missingShown) dialogs.message("RITIM.pcm dosyası bulunamadı");
        missingShown = true;
        return;
    }
    // Strokes are read from it one by one later; a pipe or a device of the name is
    // refused now, by name.
    if (const auto strokes = openOutsideFile(programFolder + "/" + kRhythmFileName); !strokes.ok()) {
        if (!missingShown) dialogs.message(strokes.error());
        missingShown = true;
        return;
    }
    std::string mended;
    const auto usul = readUsulRecord(programFolder, usulNumber, &mended);
    if (!usul.ok()) {
        // Whatever kept the table from being read, the rendering names it this one way.
        if (!missingShown) dialogs.message("usuller.usl dosyası bulunamadı modül");
        missingShown = true;
        return;
    }
    if (!mended.empty() && (!mendedShown || std::find(mendedShown->begin(), mendedShown->end(), usulNumber) ==
                                                mendedShown->end())) {
        dialogs.message(mended);
        if (mendedShown) mendedShown->push_back(usulNumber);
    }
    set_ = percussionSet(rhythmCode);
    if (set_ == 0) return;
    strokes_.emplace(tables, programFolder + "/" + kRhythmFileName);
    events_ = buildRhythmEvents(usul.value(), passageTicks);
    std::int64_t T = 0;
    for (const UsulBeat& e : events_) {
        starts_.push_back(grid.position(T));
        T += beatTicks(e);
    }
    for (int kind = 1; kind <= 2; ++kind)
        for (int v = 0; v <= 3; ++v)
            longest_ = std::max<std::int64_t>(
                longest_, static_cast<std::int64_t>(strokes_->stroke(kind, v, set_).size()));
}

void RhythmVoice::mix(const MixWindow& w) {
    if (!strokes_) return;
    // Events that ended before this window are done for good.
    while (next_ < events_.size() && starts_[next_] + longest_ < w.first) ++next_;
    for (std::size_t i = next_; i < events_.size() && starts_[i] <= w.last; ++i)
        mixEvent(w, events_[i], starts_[i], set_, grid_.SamplesPerTick, *strokes_);
}

void LoadUsulRhythm(MixSamples& mix, const std::string& programFolder, const std::string& rhythmCode,
                    int usulNumber, std::int64_t passageTicks, const TimeGrid& grid,
                    const AudioTables& tables, Dialogs& dialogs, bool& missingShown) {
    RhythmVoice voice(programFolder, rhythmCode, usulNumber, passageTicks, grid, tables, dialogs,
                      missingShown);
    voice.mix(wholeWindow(mix));
}

}  // namespace zelmor
