#include <alsa/asoundlib.h>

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

constexpr int kLatencyUs = 100000;
// How long one wait for room in the device's buffer may take before the device counts as
// stuck: a little more than the whole buffer.
constexpr int kWaitMs = 250;

class AlsaSink : public PcmSink {
  public:
    AlsaSink(snd_pcm_t* pcm, const PcmFormat& format) : pcm_(pcm), format_(format) {}
    ~AlsaSink() override { snd_pcm_close(pcm_); }

    bool write(const std::uint8_t* frames, std::int64_t count) override {
        if (failed_) return false;
        const int frameBytes = format_.bytesPerFrame();
        while (count > 0) {
            snd_pcm_sframes_t r = snd_pcm_writei(pcm_, frames, static_cast<snd_pcm_uframes_t>(count));
            if (r == -EAGAIN) {
                if (snd_pcm_wait(pcm_, kWaitMs) == 0) return fail();
                continue;
            }
            if (r < 0) {
                if (snd_pcm_recover(pcm_, static_cast<int>(r), 1) < 0) return fail();
                continue;
            }
            frames += r * frameBytes;
            count -= r;
        }
        return true;
    }

    std::int64_t queuedFrames() override {
        if (failed_) return 0;
        const snd_pcm_state_t state = snd_pcm_state(pcm_);
        if (state != SND_PCM_STATE_RUNNING && state != SND_PCM_STATE_PREPARED &&
            state != SND_PCM_STATE_DRAINING) {
            return 0;  // an underrun at the end: everything has been heard
        }
        snd_pcm_sframes_t delay = 0;
        if (snd_pcm_delay(pcm_, &delay) < 0 || delay < 0) return 0;
        return delay;
    }

    void flush() override {
        if (!failed_ && snd_pcm_state(pcm_) == SND_PCM_STATE_PREPARED) snd_pcm_start(pcm_);
    }

    void discard() override {
        if (failed_) return;
        snd_pcm_drop(pcm_);
        snd_pcm_prepare(pcm_);
    }

  private:
    bool fail() {
        failed_ = true;
        snd_pcm_drop(pcm_);
        return false;
    }

    snd_pcm_t* pcm_;
    PcmFormat format_;
    bool failed_ = false;
};

}  // namespace

std::unique_ptr<PcmSink> openAlsaSink(const std::string& device, const PcmFormat& format,
                                      std::string* error) {
    silenceAlsaOnce();
    if (!format.valid()) {
        if (error) *error = "unsupported PCM format";
        return nullptr;
    }
    snd_pcm_t* pcm = nullptr;
    // Non-blocking, so a busy device refuses at once instead of waiting for its owner.
    int rc = snd_pcm_open(&pcm, device.c_str(), SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK);
    if (rc < 0) {
        if (error) *error = snd_strerror(rc);
        return nullptr;
    }
    rc = snd_pcm_set_params(pcm, format.bitsPerSample == 8 ? SND_PCM_FORMAT_U8 : SND_PCM_FORMAT_S16_LE,
                            SND_PCM_ACCESS_RW_INTERLEAVED, static_cast<unsigned>(format.channels),
                            static_cast<unsigned>(format.sampleRate), 1, kLatencyUs);
    if (rc < 0) {
        if (error) *error = snd_strerror(rc);
        snd_pcm_close(pcm);
        return nullptr;
    }
    return std::make_unique<AlsaSink>(pcm, format);
}

}  // namespace zelmor
