#pragma once

// When each message sent to the built-in synthesizer is played. The synthesizer renders as
// fast as its device takes samples, and a device takes them unevenly: a sound server's
// stream may take nothing for a second after it opens and then a burst. A message applied
// on arrival would then land wherever the rendering happens to be, and a note played while
// the device held back comes out cut. So each message is placed at the frame its arrival
// time maps to, a fixed latency later, and the notes keep their lengths.

#include <bitset>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>

namespace zelmor {

class SynthSchedule {
  public:
    using Clock = std::chrono::steady_clock;

    SynthSchedule(int sampleRate, Clock::duration latency);

    // A new run of rendering: frame 0 is rendered at `now`; nothing is waiting.
    void restart(Clock::time_point now);
    // A message that arrived at `at`; any thread.
    void post(std::uint32_t message, Clock::time_point at);

    // How long to wait before rendering the frames up to `end`: a frame is rendered only
    // once every message that maps before it can have arrived. Zero when it may go on.
    Clock::duration waitBefore(std::int64_t end, Clock::time_point now) const;
    // Gives `apply`, in the order they came, the messages that are due before frame `end`,
    // the rendering being at frame `from`. `deviceInTime` false: the device is skipping what
    // it would play late (after an outage), and the frames rendered now are not heard; the
    // schedule keeps its place on the clock meanwhile.
    void takeDue(std::int64_t from, std::int64_t end, Clock::time_point now,
                 const std::function<void(std::uint32_t)>& apply, bool deviceInTime = true);

    // No key is down and no message waits: what is rendered now is at most a sound's tail.
    bool resting() const;
    // "All notes off" (controller 123), which a player sends when its play is over, was the
    // last word: no note has started since.
    bool playOver() const;

  private:
    // The frame a message arriving at `at` is placed at; with the lock held, since the
    // anchor moves when the rendering catches up.
    std::int64_t frameOf(Clock::time_point at) const;
    struct Posted {
        std::uint32_t message;
        Clock::time_point at;
    };
    void catchUp(std::int64_t from, Clock::time_point now);
    void noteKeys(std::uint32_t message, std::int64_t frame);
    std::int64_t framesIn(Clock::duration d) const;
    Clock::duration durationOf(std::int64_t frames) const;

    int rate_;
    std::int64_t latencyFrames_;
    mutable std::mutex m_;
    Clock::time_point anchor_{};  // when frame 0 is rendered on time
    std::deque<Posted> waiting_;
    std::bitset<16 * 128> keysDown_;
    // The frame where the rest since the last key went up begins; none since the restart.
    std::optional<std::int64_t> restFrom_;
    bool allNotesOff_ = false;
};

}  // namespace zelmor
