#pragma once

// A rendered note remade so that each of its partials sounds at an exact multiple of its
// pitch for as long as it sounds: a sinusoidal model of the note plus what the model
// leaves (the bow's and the pluck's noise), so that the note keeps its timbre.

#include <cstddef>
#include <vector>

namespace zelmor {

// Partials are followed up to this frequency; what lies above them stays as it was.
inline constexpr double kHighestHeldPartial = 16000;

// `length` samples of `sound` (a note near `target` Hz that may run on past them) in which
// every partial is held at its multiple of `target`, its own level moving as it did:
//  - each partial is followed on its own, along the note's measured fundamental times its
//    number and, where the string's stiffness sharpens the upper partials, times the
//    ratio that partial is found at over the part from `steadyFrom` on;
//  - it is sounded again at exactly its number times `target`, with its level as it was
//    at every moment and its phase where the note first reaches half its level, so the
//    attack keeps its shape;
//  - the rest of the sound (the original minus the partials followed) is added as it
//    was.
// So neither a vibrato, a glide, partials moving out of proportion with each other,
// partials stretched above their multiples, nor a partial beating with a layered sample
// of its own is heard as a change of pitch.
std::vector<float> holdPartials(const std::vector<float>& sound, double target, std::size_t length,
                                std::size_t steadyFrom);

}  // namespace zelmor
