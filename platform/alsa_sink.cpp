#include <alsa/asoundlib.h>

#include <algorithm>
#include <chrono>
#include <mutex>

#include "platform/pcm_sink.h"

namespace zelmor {

namespace {

// ALSA prints its own complaints (a missing card, say) to standard error; the program
// reports nothing about its sound device, so they are dropped.
void quietAlsaError(const char*, int, const char*, int, const char*, ...) {}

void silenceAlsaOnce() {
    static std::once_flag once;
    std::call_once(once, [] { snd_lib_error_set_handler(quietAlsaError); });
}

// ALSA reads its configuration once and keeps it, and what a name means can change while
// the program runs: a sound server's configuration makes itself "default" only when the
// server is running as it is read. After an open that failed, the next one reads the
// configuration afresh, so a server started after the program is found. Opens are taken
// one at a time, so none uses the configuration while it is read again.
std::mutex openMutex;
bool readConfigurationAgain = false;

// One wait for room in the device's buffer: room comes a period (a quarter of the buffer)
// after it was full, which is 100 ms for the largest room.
constexpr int kWaitMs = 250;
// A running device may have no room for a while: a sound server's stream can take a
// second or two before it asks for its first samples, and what it holds is still played.
// Only a device that has had no room for this many waits in a row (four seconds) counts as
// stuck and is opened again, losing what it held. One that plays nothing after this many
// openings in a row is given up.
constexpr int kStalledWaitsBeforeReopen = 16;
constexpr int kReopensWithoutSound = 1;
// A wait for room this much longer than the buffer lasts is more than the device's own
// unevenness.
constexpr auto kWaitedPastBuffer = std::chrono::milliseconds(20);

class AlsaPcm : public PcmDevice {
  public:
    ~AlsaPcm() override { close(); }

    int open(const std::string& name, const PcmFormat& format, int bufferMs) override {
        close();
        silenceAlsaOnce();
        std::lock_guard lock(openMutex);
        if (readConfigurationAgain) snd_config_update_free_global();
        // Non-blocking, so a busy device refuses at once instead of waiting for its owner.
        int rc = snd_pcm_open(&pcm_, name.c_str(), SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK);
        readConfigurationAgain = rc < 0;
        if (rc < 0) {
            pcm_ = nullptr;
            return rc;
        }
        format_ = format;
        rc = setParams(bufferMs);
        if (rc < 0) close();
        return rc;
    }
    int resize(int bufferMs) override {
        snd_pcm_drop(pcm_);
        return setParams(bufferMs);
    }
    void close() override {
        if (pcm_) snd_pcm_close(pcm_);
        pcm_ = nullptr;
    }
    long write(const std::uint8_t* frames, long count) override {
        return snd_pcm_writei(pcm_, frames, static_cast<snd_pcm_uframes_t>(count));
    }
    int wait(int ms) override { return snd_pcm_wait(pcm_, ms); }
    int recover(int error) override { return snd_pcm_recover(pcm_, error, 1); }
    int prepare() override { return snd_pcm_prepare(pcm_); }
    int start() override { return snd_pcm_start(pcm_); }
    void drop() override { snd_pcm_drop(pcm_); }
    State state() override {
        switch (snd_pcm_state(pcm_)) {
            case SND_PCM_STATE_PREPARED:
                return State::Prepared;
            case SND_PCM_STATE_RUNNING:
                return State::Running;
            case SND_PCM_STATE_DRAINING:
                return State::Draining;
            case SND_PCM_STATE_XRUN:
                return State::Xrun;
            case SND_PCM_STATE_SUSPENDED:
                return State::Suspended;
            case SND_PCM_STATE_DISCONNECTED:
                return State::Disconnected;
            default:
                return State::Other;
        }
    }
    long delay() override {
        snd_pcm_sframes_t frames = 0;
        const int rc = snd_pcm_delay(pcm_, &frames);
        return rc < 0 ? rc : frames;
    }
    std::string errorText(int error) override { return snd_strerror(error); }

  private:
    // The start threshold is the whole buffer: a stream begins (and begins again after an
    // underrun) holding all its room.
    int setParams(int bufferMs) {
        return snd_pcm_set_params(
            pcm_, format_.bitsPerSample == 8 ? SND_PCM_FORMAT_U8 : SND_PCM_FORMAT_S16_LE,
            SND_PCM_ACCESS_RW_INTERLEAVED, static_cast<unsigned>(format_.channels),
            static_cast<unsigned>(format_.sampleRate), 1, static_cast<unsigned>(bufferMs) * 1000);
    }

    snd_pcm_t* pcm_ = nullptr;
    PcmFormat format_;
};

class DeviceSink : public PcmSink {
  public:
    DeviceSink(std::unique_ptr<PcmDevice> device, std::string name, const PcmFormat& format,
               std::shared_ptr<StreamRoom> room, int bufferMs)
        : device_(std::move(device)),
          name_(std::move(name)),
          format_(format),
          room_(std::move(room)),
          bufferMs_(bufferMs) {}

    bool write(const std::uint8_t* frames, std::int64_t count) override {
        if (failed_) return false;
        // A stream beginning again (after a rest) takes the room as it is now: it may have
        // gone back toward where it began while the stream rested.
        if (sincePrepared_ == 0 && room_->ms() != bufferMs_ &&
            device_->state() == PcmDevice::State::Prepared && !resize(room_->ms()) && !reopen())
            return fail();
        const int frameBytes = format_.bytesPerFrame();
        while (count > 0) {
            long r = device_->write(frames, static_cast<long>(count));
            if (r > 0) {
                frames += r * frameBytes;
                count -= r;
                sincePrepared_ += r;
                continue;
            }
            if (r == 0 || r == -EAGAIN) {
                const SinkClock::time_point waitFrom = room_->clock()->now();
                const int w = device_->wait(kWaitMs);
                if (w > 0) {
                    // Room again: the device plays what it was given.
                    stalledWaits_ = 0;
                    reopens_ = 0;
                    if (ranDryWaiting(room_->clock()->now() - waitFrom) && !moreRoom() && !reopen())
                        return fail();
                    continue;
                }
                if (w == 0) {
                    // A wait that times out is not a dead device: see why it takes nothing.
                    if (!unstall()) return fail();
                    continue;
                }
                r = w;
            }
            if (r == -EPIPE && moreRoom()) continue;
            if (!recover(static_cast<int>(r)) && !reopen()) return fail();
        }
        return true;
    }

    std::int64_t queuedFrames() override {
        if (failed_) return 0;
        const PcmDevice::State state = device_->state();
        if (state != PcmDevice::State::Running && state != PcmDevice::State::Prepared &&
            state != PcmDevice::State::Draining) {
            return 0;  // an underrun at the end: everything has been heard
        }
        // A device not yet started again may not know what it holds (a sound server's stream
        // after a rest or an underrun says nothing, or fails to say): it holds all it was given
        // since.
        const long delay = device_->delay();
        if (state == PcmDevice::State::Prepared && delay <= 0) return sincePrepared_;
        return std::max(0L, delay);
    }

    void flush() override {
        if (!failed_ && device_->state() == PcmDevice::State::Prepared) device_->start();
    }

    void discard() override {
        if (failed_) return;
        device_->drop();
        device_->prepare();
        sincePrepared_ = 0;
    }

    // Nothing is held while the stream rests: it takes the room as it is now, grown or gone
    // back toward where it began, and again when it begins again.
    void rest() override {
        if (failed_) return;
        if (room_->ms() != bufferMs_ && resize(room_->ms())) return;
        discard();
    }

    bool ranDry() override {
        if (failed_) return false;
        const PcmDevice::State state = device_->state();
        if (state != PcmDevice::State::Running && state != PcmDevice::State::Xrun) return false;
        moreRoom();
        return true;
    }
    int interruptions() override { return interruptions_; }

  private:
    // A wait for room in a full buffer that took longer than the buffer lasts was kept from
    // the processor: a device that holds next to nothing now ran dry meanwhile, whether or not
    // it says so.
    bool ranDryWaiting(SinkClock::time_point::duration waited) {
        if (waited <= std::chrono::milliseconds(bufferMs_) + kWaitedPastBuffer) return false;
        if (device_->state() != PcmDevice::State::Running) return false;
        const long delay = device_->delay();
        return delay >= 0 && delay < std::int64_t{format_.sampleRate} * bufferMs_ / 4000;
    }
    bool resize(int bufferMs) {
        sincePrepared_ = 0;
        if (device_->resize(bufferMs) < 0) return false;
        bufferMs_ = bufferMs;
        return true;
    }
    bool recover(int error) {
        sincePrepared_ = 0;
        return device_->recover(error) >= 0;
    }

    // False when the device cannot be brought back.
    bool unstall() {
        switch (device_->state()) {
            case PcmDevice::State::Prepared:
                // A full buffer that was never started (the sound server's plugin waits
                // for more than it has room for): start it.
                if (device_->start() >= 0) return true;
                return reopen();
            case PcmDevice::State::Xrun:
                return moreRoom() || recover(-EPIPE) || reopen();
            case PcmDevice::State::Suspended:
                ++interruptions_;
                return recover(-ESTRPIPE) || reopen();
            case PcmDevice::State::Disconnected:
                return reopen();
            case PcmDevice::State::Other:
                sincePrepared_ = 0;
                return device_->prepare() >= 0 || reopen();
            case PcmDevice::State::Running:
            case PcmDevice::State::Draining:
                break;
        }
        // Holding sound and playing none of it: the sound is held back.
        if (stalledWaits_ == 0) ++interruptions_;
        if (++stalledWaits_ < kStalledWaitsBeforeReopen) return true;
        return reopen();
    }

    // An underrun: the device played all it held before more came. It begins again with more
    // room, which it fills before it plays; false when it cannot be given it.
    bool moreRoom() {
        room_->underrun();
        return resize(room_->ms());
    }

    bool reopen() {
        stalledWaits_ = 0;
        sincePrepared_ = 0;
        if (++reopens_ > kReopensWithoutSound) return false;
        ++interruptions_;
        device_->drop();
        device_->close();
        const int bufferMs = room_->ms();
        if (device_->open(name_, format_, bufferMs) < 0) return false;
        bufferMs_ = bufferMs;
        return true;
    }

    bool fail() {
        failed_ = true;
        device_->close();
        reportSoundDeviceLost(name_);
        return false;
    }

    std::unique_ptr<PcmDevice> device_;
    std::string name_;
    PcmFormat format_;
    std::shared_ptr<StreamRoom> room_;
    int bufferMs_;                    // the room the device was last given
    std::int64_t sincePrepared_ = 0;  // frames given since it was last prepared
    int stalledWaits_ = 0;
    int reopens_ = 0;
    int interruptions_ = 0;
    bool failed_ = false;
};

}  // namespace

std::unique_ptr<PcmDevice> alsaPcmDevice() { return std::make_unique<AlsaPcm>(); }

std::unique_ptr<PcmSink> openPcmSink(std::unique_ptr<PcmDevice> device, const std::string& name,
                                     const PcmFormat& format, std::string* error,
                                     std::shared_ptr<StreamRoom> room) {
    if (!format.valid()) {
        if (error) *error = "unsupported PCM format";
        return nullptr;
    }
    if (!room) room = std::make_shared<StreamRoom>();
    const int bufferMs = room->ms();
    if (const int rc = device->open(name, format, bufferMs); rc < 0) {
        if (error) *error = device->errorText(rc);
        return nullptr;
    }
    return std::make_unique<DeviceSink>(std::move(device), name, format, std::move(room), bufferMs);
}

std::unique_ptr<PcmSink> openAlsaSink(const std::string& device, const PcmFormat& format, std::string* error,
                                      std::shared_ptr<StreamRoom> room) {
    return openPcmSink(alsaPcmDevice(), device, format, error, std::move(room));
}

}  // namespace zelmor
