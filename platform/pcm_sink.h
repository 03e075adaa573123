#pragma once

// Where a playback's samples go: an ALSA device or the silent device that consumes them
// at the rate the clock gives. Both queue a little ahead and report what is still
// queued, so a player's position is what has been written less what is not yet heard.

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/audio_output.h"

namespace zelmor {

class PcmSink {
  public:
    virtual ~PcmSink() = default;
    // Queues whole frames; blocks while the queue is full, never much longer than the
    // sound written. False when the device failed (the caller may go on silently).
    virtual bool write(const std::uint8_t* frames, std::int64_t count) = 0;
    // Frames written but not yet heard.
    virtual std::int64_t queuedFrames() = 0;
    // Makes sure queued frames get played even when fewer than a device's start amount.
    virtual void flush() = 0;
    // Drops what is queued and not yet heard.
    virtual void discard() = 0;
};

// The silent device: keeps time by its clock, queuing at most `queueMs` ahead.
class ClockSink : public PcmSink {
  public:
    explicit ClockSink(const PcmFormat& format, int queueMs = 50,
                       std::shared_ptr<SinkClock> clock = steadySinkClock());
    bool write(const std::uint8_t* frames, std::int64_t count) override;
    std::int64_t queuedFrames() override;
    void flush() override {}
    void discard() override;

  private:
    std::int64_t heardFrames() const;

    PcmFormat format_;
    std::int64_t queueLimit_;
    std::shared_ptr<SinkClock> clock_;
    std::chrono::steady_clock::time_point start_;
    std::int64_t written_ = 0;
    bool started_ = false;
};

// Opens an ALSA playback device for the format; null when it does not open.
std::unique_ptr<PcmSink> openAlsaSink(const std::string& device, const PcmFormat& format, std::string* error);

}  // namespace zelmor
