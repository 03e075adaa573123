/*
 * Stands in for the sound output in tests. playSync keeps each image and reports only whether it
 * parses as WAV. createPlayer hands out players named #0, #1 and so on, and each player appends
 * every call, prefixed by its name, to the output's shared calls list. Each player runs a small
 * state machine over Closed, Stopped, Playing and Paused, with a length and position in
 * milliseconds, and plays no sound.
 */
#include "tests/support/recording_audio_output.h"

#include <algorithm>
#include <utility>

namespace zelmor {
namespace {

class RecordingPlayer : public SoundPlayer {
  public:
    RecordingPlayer(std::vector<std::string>& calls, std::string name)
        : calls_(calls), name_(std::move(name)) {}

    // A file that fails to read leaves the player Closed, with the reader's error kept for
    // lastError. The log line comes first, so a failed open still shows in calls.
    bool open(const std::string& wavPath) override {
        log("open " + wavPath);
        Result<WavSound> sound = readWavFile(wavPath);
        if (!sound.ok()) {
            error_ = sound.error();
            state_ = PlayerState::Closed;
            return false;
        }
        return take(std::move(sound).value());
    }
    bool openSound(WavSound sound) override {
        log("openSound");
        return take(std::move(sound));
    }
    bool play() override {
        log("play");
        // Play is accepted from Stopped, Paused or Playing alike; only a Closed player refuses.
        if (state_ == PlayerState::Closed) return false;
        state_ = PlayerState::Playing;
        return true;
    }
    bool pause() override {
        log("pause");
        // Pause works only from Playing and resume only from Paused, so resume after stop returns
        // false.
        if (state_ != PlayerState::Playing) return false;
        state_ = PlayerState::Paused;
        return true;
    }
    bool resume() override {
        log("resume");
        if (state_ != PlayerState::Paused) return false;
        state_ = PlayerState::Playing;
        return true;
    }
    void stop() override {
        log("stop");
        // A closed player stays Closed rather than becoming Stopped.
        if (state_ == PlayerState::Closed) return;
        state_ = PlayerState::Stopped;
        positionMs_ = 0;
    }
    void close() override {
        log("close");
        state_ = PlayerState::Closed;
        lengthMs_ = positionMs_ = 0;
    }
    bool seek(std::int64_t positionMs) override {
        log("seek " + std::to_string(positionMs));
        // Seeking is refused while Playing or Closed. The position is clamped to 0..lengthMs, so
        // seek(-5) gives 0 and seek(9000) on a 4000 ms sound gives 4000.
        if (state_ != PlayerState::Stopped && state_ != PlayerState::Paused) return false;
        positionMs_ = std::clamp<std::int64_t>(positionMs, 0, lengthMs_);
        return true;
    }
    PlayerState state() const override { return state_; }
    std::int64_t positionMs() const override { return positionMs_; }
    std::int64_t lengthMs() const override { return lengthMs_; }
    std::string lastError() const override { return error_; }

  private:
    // Both open paths end here: the length is taken, the position rewound and the player left
    // Stopped, ready for play or seek; it never fails.
    bool take(WavSound sound) {
        lengthMs_ = sound.lengthMs();
        positionMs_ = 0;
        state_ = PlayerState::Stopped;
        return true;
    }
    void log(const std::string& what) { calls_.push_back(name_ + " " + what); }

    // This is a reference into the output's calls list, so a player must not outlive the
    // RecordingAudioOutput that made it.
    std::vector<std::string>& calls_;
    std::string name_;
    PlayerState state_ = PlayerState::Closed;
    std::int64_t lengthMs_ = 0;
    std::int64_t positionMs_ = 0;
    std::string error_;
};

}  // namespace

bool RecordingAudioOutput::playSync(std::span<const std::uint8_t> wavImage) {
    played.emplace_back(wavImage.begin(), wavImage.end());
    // The image is kept even when it is not valid WAV; only the return value tells whether
    // parseWav accepted it.
    return parseWav(wavImage).ok();
}

std::unique_ptr<SoundPlayer> RecordingAudioOutput::createPlayer() {
    // nextPlayer_ counts up from 0, so the first player logs as "#0 open ..." and the second as
    // "#1 ...".
    return std::make_unique<RecordingPlayer>(calls, "#" + std::to_string(nextPlayer_++));
}

}  // namespace zelmor
