#include "audio/wav_playback.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace zelmor {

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
    // A length of 0 or less falls due at once.
    host_.armEndTimer(static_cast<int>(std::nearbyint(std::clamp(ms, 0.0, 2147483647.0))));
}

void WavPlayback::but_eser_start_Click() {
    host_.setPlayerButtons(false, true, true);
    std::error_code ec;
    const auto bytes =
        AudioTempPath.empty() ? std::uintmax_t{0} : std::filesystem::file_size(AudioTempPath, ec);
    if (AudioTempPath.empty() || ec || bytes < 44) {
        // Nothing rendered to play (a failed rendering, a file removed outside): the
        // player stops at once instead of waiting on a sound that is not there.
        PlaybackLengthMs = 0;
        but_eser_stop_Click();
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
