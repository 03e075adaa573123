#include "audio/wav_playback.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "platform/bounded_read.h"

namespace zelmor {

namespace {

// The length of the rendered file, 0 when there is none. Whatever stands at its name is
// opened as the player opens it; what is no readable file gives `refusal`, naming it. A
// name with nothing at it was told of by the rendering that failed, or was removed
// outside the program.
std::uint64_t renderedBytes(const std::string& path, std::string& refusal) {
    std::error_code ec;
    if (path.empty() || !std::filesystem::exists(std::filesystem::symlink_status(path, ec))) return 0;
    const auto file = openOutsideFile(path);
    if (!file.ok()) {
        refusal = file.error();
        return 0;
    }
    return file.value().size();
}

}  // namespace

bool WavPlayback::MciOpenAndPlay(const std::string& path) {
    std::error_code ec;
    // A file that is not there sends nothing to the player.
    if (path.empty() || !std::filesystem::is_regular_file(path, ec)) return false;
    SoundPlayer& p = player_();
    return p.open(path) && p.play();
}

void WavPlayback::MciStopAndClose() {
    SoundPlayer& p = player_();
    p.stop();
    p.close();
}

void WavPlayback::MciPause() { player_().pause(); }
void WavPlayback::MciResume() { player_().resume(); }

int WavPlayback::MciGetPosition() {
    const std::int64_t ms = player_().positionMs();
    return static_cast<int>(std::clamp<std::int64_t>(ms, 0, 0x7FFFFFFF));
}

void WavPlayback::armFor(double ms) {
    lateLooks_ = 0;
    // A length of 0 or less falls due at once.
    host_.armEndTimer(static_cast<int>(std::nearbyint(std::clamp(ms, 0.0, 2147483647.0))));
}

void WavPlayback::but_eser_start_Click() {
    host_.setPlayerButtons(false, true, true);
    std::string refusal;
    const std::uint64_t bytes = renderedBytes(AudioTempPath, refusal);
    if (bytes < 44) {
        // Nothing rendered to play (a failed rendering, a file removed outside): the
        // player stops at once instead of waiting on a sound that is not there.
        PlaybackLengthMs = 0;
        but_eser_stop_Click();
        if (!refusal.empty()) dialogs_.message(refusal);
        return;
    }
    PlaybackLengthMs = (static_cast<double>(bytes) - 44) / 88.2;
    PlaybackRunning = true;
    MciStopAndClose();
    MciOpenAndPlay(AudioTempPath);
    armFor(PlaybackLengthMs);
    host_.setProgressTimer(true);
}

void WavPlayback::but_eser_pause_Click() {
    if (PlaybackRunning) {
        MciPause();
        host_.killEndTimer();
        PlaybackRunning = false;
        return;
    }
    const double remaining = PlaybackLengthMs - MciGetPosition();
    if (remaining <= 0) {
        // Nothing left to hear: resuming at the end is the end.
        but_eser_stop_Click();
        return;
    }
    armFor(remaining);
    MciResume();
    PlaybackRunning = true;
}

void WavPlayback::but_eser_stop_Click() {
    MciStopAndClose();
    host_.setDefaultPointer();
    host_.killEndTimer();
    host_.setPlayerButtons(true, false, false);
    host_.clearProgress();
    host_.setProgressTimer(false);
}

void WavPlayback::PlaybackTimerProc() {
    if (player_().state() == PlayerState::Playing && lateLooks_ * kEndLookMs < kLateGuardMs) {
        // Not all heard yet: the end waits for it.
        ++lateLooks_;
        host_.armEndTimer(kEndLookMs);
        return;
    }
    but_eser_stop_Click();
    host_.killEndTimer();
}

void WavPlayback::Timer2_Timer() {
    const int pos = MciGetPosition();
    if (!(PlaybackLengthMs > 0)) return;  // no length: nothing to measure against
    const double w = host_.progressInnerWidth() / PlaybackLengthMs * pos;
    const int width = static_cast<int>(std::clamp(std::nearbyint(w), -32768.0, 32767.0));
    if (width > 0) host_.fillProgress(width);
}

void WavPlayback::playRenderedLine(std::int64_t renderedSamples) {
    PlaybackLengthMs = (static_cast<double>(renderedSamples) - 44) / 44.1;
    PlaybackRunning = true;
    MciStopAndClose();
    MciOpenAndPlay(AudioTempPath);
    armFor(PlaybackLengthMs);
}

}  // namespace zelmor
