#pragma once

// The player of the rendered file: start, pause/resume and stop, the end-of-playback
// timer (window timer 1001) and the progress bar that Timer2 grows every 100 ms. The sound
// itself plays on the platform's player under the alias "pivo"; the timers and the
// controls belong to the window and are reached through PlaybackHost.
//
// A playback ends when the player has had all of its sound heard, which a device may
// bring later than the sound's length after the start (a stream slow to start): the end
// timer falls due at that length, then looks at the player again until it is done, and
// only a player still not done long after that is stopped (a late guard).

#include <cstdint>
#include <functional>
#include <string>

#include "platform/audio_output.h"
#include "platform/dialogs.h"

namespace zelmor {

inline const char* const kPlayerAlias = "pivo";

class PlaybackHost {
  public:
    virtual ~PlaybackHost() = default;
    virtual void setPlayerButtons(bool startEnabled, bool pauseEnabled, bool stopEnabled) = 0;
    virtual void armEndTimer(int ms) = 0;  // SetTimer(…, 1001, ms): replaces a pending one
    virtual void killEndTimer() = 0;
    virtual void setProgressTimer(bool on) = 0;
    virtual void clearProgress() = 0;
    // A pure green filled rectangle from (0, 0) to (width, inner height).
    virtual void fillProgress(int width) = 0;
    virtual int progressInnerWidth() const = 0;
    virtual void setDefaultPointer() = 0;
};

class WavPlayback {
  public:
    // `player` gives the platform's player of the alias, made when first needed.
    WavPlayback(std::function<SoundPlayer&()> player, PlaybackHost& host, Dialogs& dialogs)
        : player_(std::move(player)), host_(host), dialogs_(dialogs) {}

    // The MCI operations on the alias.
    bool MciOpenAndPlay(const std::string& path);
    void MciStopAndClose();
    void MciPause();
    void MciResume();
    int MciGetPosition();

    void but_eser_start_Click();
    void but_eser_pause_Click();
    void but_eser_stop_Click();
    void Timer2_Timer();
    void PlaybackTimerProc();
    // The line-playback OK button after it rendered `renderedSamples`: plays the file at
    // once and arms the end timer; the buttons and Timer2 keep their state.
    void playRenderedLine(std::int64_t renderedSamples);

    std::string AudioTempPath;
    double PlaybackLengthMs = 0;
    bool PlaybackRunning = false;

    // How often the end timer looks again once the sound's length has passed, and for how
    // long at most.
    static constexpr int kEndLookMs = 20;
    static constexpr int kLateGuardMs = 5000;

  private:
    void armFor(double ms);

    std::function<SoundPlayer&()> player_;
    PlaybackHost& host_;
    Dialogs& dialogs_;
    int lateLooks_ = 0;  // looks of the end timer since the sound's length passed
};

}  // namespace zelmor
