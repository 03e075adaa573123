#include "perform/passage_pitch.h"

#include <algorithm>

namespace zelmor {

namespace {
constexpr int kHighestKomaPitch = 229;
}  // namespace

std::optional<BentPitch> bendToCesni(int kind, int direction, const GenusChoice& choice,
                                     const GenusTable& genera, const PitchTables& pitch) {
    const int tonic = choice.Tonic;
    if (tonic < 1 || tonic > kStaffPositions || choice.Genus >= genera.size()) return std::nullopt;
    const int d = tonic - kind + 1;
    if (d < 0 || d > 5) return std::nullopt;
    static constexpr int kRising[6] = {9, 0, 1, 2, 3, 4};
    static constexpr int kFalling[6] = {9, 0, 7, 6, 5, 4};
    const int slot = direction == -1 ? kFalling[d] : kRising[d];
    const int o = genera[choice.Genus].Offsets[static_cast<std::size_t>(slot)];
    BentPitch b;
    b.pitch = pitch.pitchIndex(tonic, 0) - o / 3;
    b.variant = o % 3;
    if (b.variant == 2) {
        b.pitch -= 1;
        b.variant = -1;
    } else if (b.variant == -2) {
        // Two thirds of a koma down is one koma down and a third back up.
        b.pitch += 1;
        b.variant = 1;
    }
    return b;
}

NotePitch passageNotePitch(const PlaybackNoteEntry& e, const GenusChoice& choice, const GenusTable& genera,
                           const PitchTables& pitch) {
    if (e.PitchIndex == 0) return {};
    int p = e.PitchIndex, v = e.KomaVariant;
    if (auto bent = bendToCesni(e.Kind, e.Direction, choice, genera, pitch)) {
        // A bend above the top of the koma table stays at its highest pitch that sounds.
        p = std::clamp(bent->pitch, 1, kHighestKomaPitch);
        v = bent->variant;
    }
    return {p, std::clamp(v, -1, 1)};
}

}  // namespace zelmor
