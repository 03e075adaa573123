#pragma once

// A sound output double: keeps every image played and every player call, and plays nothing.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/audio_output.h"

namespace zelmor {

// Keeps every image played and every player call, and plays nothing.
class RecordingAudioOutput : public AudioOutput {
  public:
    std::vector<std::vector<std::uint8_t>> played;  // playSync images in order
    std::vector<std::string> calls;                 // "<alias or #n> open <path>", "... play" ...

    bool playSync(std::span<const std::uint8_t> wavImage) override;
    std::unique_ptr<SoundPlayer> createPlayer() override;
    std::string deviceName() const override { return "recording"; }

  private:
    int nextPlayer_ = 0;
};

}  // namespace zelmor
