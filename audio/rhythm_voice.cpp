#include "audio/rhythm_voice.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "audio/note_bank.h"

namespace zelmor {

namespace {
bool folderHoldsFile(const std::string& folder, const std::string& name) {
    std::error_code ec;
    return std::filesystem::is_regular_file(std::filesystem::path(folder) / name, ec);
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

std::vector<UsulBeat> buildRhythmEvents(const UsulRecord& usul, std::int64_t passageTicks) {
    std::vector<UsulBeat> events;
    const int last = LastUsedUsulSlot(usul);
    if (last == 0 || passageTicks <= 0) return events;
    std::int64_t t = 0;
    for (;;) {
        for (int j = 1; j <= last; ++j) {
            const UsulBeat& b = usul.Beats[static_cast<std::size_t>(j - 1)];
            if (b.Length1 != 0)
                t += 2 * b.Length1;
            else if (b.Length2 != 0)
                t += 2 * b.Length2;
            else
                continue;
            events.push_back(b);
            if (t >= passageTicks) return events;
        }
    }
}

void MixRhythmVoice(MixSamples& mix, const std::vector<UsulBeat>& events, int set, const TimeGrid& grid,
                    StrokeSource& strokes) {
    if (set < 1 || set > 3) return;
    const std::int64_t last = static_cast<std::int64_t>(mix.size()) - 1;
    std::int64_t T = 0, pos = 1;
    const double s = grid.SamplesPerTick;
    for (const UsulBeat& e : events) {
        const int v = std::min<int>(e.StrokeVariant, 3);
        if (e.Length1 != 0) {
            const Stroke& st = strokes.stroke(1, v, set);
            const auto n = static_cast<std::int64_t>(st.size()) - 1;
            for (std::int64_t j = 1, k = pos; j <= n && j <= e.Length1 * s && k <= last; ++j, ++k)
                mix[static_cast<std::size_t>(k)] =
                    halfMix(mix[static_cast<std::size_t>(k)], st[static_cast<std::size_t>(j)]);
            if (e.Length2 == 0) {
                T += 2 * e.Length1;
                pos = grid.position(T);
            }
        }
        if (e.Length2 != 0) {
            const Stroke& st = strokes.stroke(2, v, set);
            const auto n = static_cast<std::int64_t>(st.size()) - 1;
            for (std::int64_t j = 1, k = pos; j <= n && j <= e.Length2 * s && k <= last; ++j, ++k) {
                auto& out = mix[static_cast<std::size_t>(k)];
                out = saturate((st[static_cast<std::size_t>(j)] / 2.0 + out) / 2.0);
            }
            T += 2 * e.Length2;
            pos = grid.position(T);
        }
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

void LoadUsulRhythm(MixSamples& mix, const std::string& programFolder, const std::string& rhythmCode,
                    int usulNumber, std::int64_t passageTicks, const TimeGrid& grid,
                    const AudioTables& tables, Dialogs& dialogs, bool& missingShown) {
    if (!folderHoldsFile(programFolder, kRhythmFileName)) {
        if (!missingShown) dialogs.message("RITIM.pcm dosyası bulunamadı");
        missingShown = true;
        return;
    }
    UsulRecord usul;
    if (readUsulRecord(programFolder, usulNumber, usul) != UsulFileStatus::Ok) {
        if (!missingShown) dialogs.message("usuller.usl dosyası bulunamadı modül");
        missingShown = true;
        return;
    }
    RhythmFileStrokes strokes(tables, programFolder + "/" + kRhythmFileName);
    MixRhythmVoice(mix, buildRhythmEvents(usul, passageTicks), percussionSet(rhythmCode), grid, strokes);
}

}  // namespace zelmor
