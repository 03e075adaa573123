#pragma once

// The sound tables that the start-up builds for the note bank and the rhythm mixer.
// The audio layer owns their contents; the start-up only asks for them to be built.

namespace zelmor {

struct SoundTables {
    bool built = false;
    void build() { built = true; }
};

}  // namespace zelmor
