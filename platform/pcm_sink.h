#pragma once

// Where a playback's samples go: an ALSA device or the silent device that consumes them
// at the rate the clock gives. Both queue a little ahead and report what is still
// queued, so a player's position is what has been written less what is not yet heard.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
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
    // True while what is written is heard by no one (the silent device): a stop there need
    // not fade.
    virtual bool silent() { return false; }
    // How many frames later than their time the next ones written would be heard, once that
    // is more than the sink lets pass (it skips them then); 0 while the sink is in time.
    virtual std::int64_t framesLate() { return 0; }
    // Nothing is to be played for a while: what the sink holds (silence) is dropped, and the
    // device waits, neither playing nor underrunning, until the next write; from that one on
    // the sound keeps its time anew.
    virtual void rest() { discard(); }
    // Its writer found that it ran dry (it was away for longer than the sound the sink held),
    // whether or not the device said so: a device begins again with more room, as after an
    // underrun it tells. False when the sink finds otherwise (its device is gone).
    virtual bool ranDry() { return true; }
    // How often the device stopped playing what it was given (it took nothing for a while
    // though it held sound) or lost it (it had to be opened again): an outage, after which the
    // sound is put back on its time.
    virtual int interruptions() { return 0; }
};

// How much sound a stream holds ahead of what is heard. It begins small, so a sound starts
// soon after it is asked for; each underrun (a device that played all it held before more
// came: its writer was kept from the processor) doubles it, up to kMostMs. A room not
// needed for a while (kKeptFor without an underrun) halves, and halves again after as long
// once more, back to where it began: a machine busy for a moment does not keep every later
// sound that much late. A stream takes the room as it is when it opens and when it rests.
// Shared by the sinks of one owner (a player's output, the synthesizer) and read by their
// threads.
class StreamRoom {
  public:
    static constexpr int kFirstMs = 100;
    static constexpr int kMostMs = 400;
    static constexpr std::chrono::seconds kKeptFor{60};

    explicit StreamRoom(std::shared_ptr<SinkClock> clock = steadySinkClock());
    // What the room and the streams that share it keep time by.
    const std::shared_ptr<SinkClock>& clock() const { return clock_; }
    int ms() const;
    int underruns() const;
    // An underrun met: the room doubles, up to the bound.
    void underrun();

  private:
    int msAt(SinkClock::time_point now) const;

    std::shared_ptr<SinkClock> clock_;
    mutable std::mutex m_;
    int grownMs_ = kFirstMs;
    SinkClock::time_point grownAt_;
    int underruns_ = 0;
};
// Every underrun a stream of this process has met, for a check that a stream stays recovered.
int underrunsSoFar();

// The silent device: keeps time by its clock, queuing at most `queueMs` ahead.
class ClockSink : public PcmSink {
  public:
    explicit ClockSink(const PcmFormat& format, int queueMs = 50,
                       std::shared_ptr<SinkClock> clock = steadySinkClock());
    bool write(const std::uint8_t* frames, std::int64_t count) override;
    std::int64_t queuedFrames() override;
    void flush() override {}
    void discard() override;
    bool silent() override { return true; }

  private:
    std::int64_t heardFrames() const;

    PcmFormat format_;
    std::int64_t queueLimit_;
    std::shared_ptr<SinkClock> clock_;
    std::chrono::steady_clock::time_point start_;
    std::int64_t written_ = 0;
    bool started_ = false;
};

// The calls a sink makes of a playback device: ALSA's, or in tests a scripted device.
// Results are ALSA's: a count or 0 on success, a negative error number on failure.
class PcmDevice {
  public:
    enum class State { Prepared, Running, Draining, Xrun, Suspended, Disconnected, Other };

    virtual ~PcmDevice() = default;
    // Opens the named device for the format, non-blocking, with a buffer of about `bufferMs`
    // that starts playing once full; the device stays closed on failure.
    virtual int open(const std::string& name, const PcmFormat& format, int bufferMs) = 0;
    // Drops what the device holds and gives it a buffer of about `bufferMs`, prepared.
    virtual int resize(int bufferMs) = 0;
    virtual void close() = 0;
    // Frames taken, -EAGAIN when the buffer is full.
    virtual long write(const std::uint8_t* frames, long count) = 0;
    // Waits for room: above 0 when there is some, 0 when `ms` passed without any.
    virtual int wait(int ms) = 0;
    // Brings the device back after an underrun or a suspend; negative when it cannot.
    virtual int recover(int error) = 0;
    virtual int prepare() = 0;
    virtual int start() = 0;
    virtual void drop() = 0;
    virtual State state() = 0;
    // Frames written and not yet heard; negative on error.
    virtual long delay() = 0;
    virtual std::string errorText(int error) = 0;
};
std::unique_ptr<PcmDevice> alsaPcmDevice();

// Opens a playback device for the format, its buffer as long as `room` (a room of its own
// when none is given); null when it does not open. A device that stops taking samples is
// started, recovered or opened again; only when it cannot be opened again does the sink
// fail, and then it says so once through the sound-device-lost handler. An underrun grows
// the room, and the device's buffer with it: one the device tells, one its writer finds
// (`ranDry`), or a wait for room that lasted longer than the room while the device now holds
// next to nothing. A room grown or gone back otherwise is taken when the stream rests and
// when it begins again.
std::unique_ptr<PcmSink> openPcmSink(std::unique_ptr<PcmDevice> device, const std::string& name,
                                     const PcmFormat& format, std::string* error,
                                     std::shared_ptr<StreamRoom> room = nullptr);
std::unique_ptr<PcmSink> openAlsaSink(const std::string& device, const PcmFormat& format, std::string* error,
                                      std::shared_ptr<StreamRoom> room = nullptr);

// A device that may go away and come back (a sound server restarted), or come late (one
// started after the program): writes go to the sink `open` gives while it takes them. When
// it fails (its sink tells the loss) or does not open (told as a loss), they go on on the
// silent clock, queuing `silentQueueMs` ahead, while `open` is tried again about twice a
// second; once a sink opened again has played half a second, the return is told. Never
// fails.
// Only an outage puts silence in or skips sound: the device lost or back, or its sink telling
// that it stopped playing what it held or lost it (`interruptions`). Then the sound is put
// back on its time, kept from when its first frame was heard: whatever held it back (a device
// that stopped taking frames, a server restarted, a new stream slow to start after that) is
// made up by skipping what would be heard late, and a device that lost what it held gets
// silence until the sound is due; so what fell into the outage is not heard and the rest
// comes when it is due. Only the beginning may wait for the device: nothing is skipped before
// the first frame was heard. Otherwise the sound goes on as the device plays it, its time
// following the device's reports. A device that ran dry (its writer kept from the processor
// for longer than the sound it held: an underrun its sink tells `room` of, a writer away for
// that long, or the sound heard later than the reports put it though the writer was there)
// grows the room, and the sound is heard that much later from then on: a writer paced by the
// clock (the synthesizer) cannot write further ahead than its lead, so skipping would leave
// the device as short of sound as before, to run dry again and again.
std::unique_ptr<PcmSink> returningSink(std::function<std::unique_ptr<PcmSink>()> open,
                                       const std::string& device, const PcmFormat& format,
                                       int silentQueueMs = 50,
                                       std::shared_ptr<SinkClock> clock = steadySinkClock(),
                                       std::shared_ptr<StreamRoom> room = nullptr);

// An output whose players open `device` through devices made by `makeDevice`; they share
// one room, grown by the underruns of any of them.
std::unique_ptr<AudioOutput> createPcmAudioOutput(const std::string& device,
                                                  std::function<std::unique_ptr<PcmDevice>()> makeDevice);

}  // namespace zelmor
