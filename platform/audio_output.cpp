#include "platform/audio_output.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <mutex>
#include <thread>

#include "platform/bounded_read.h"
#include "platform/little_endian.h"
#include "platform/pcm_sink.h"

namespace zelmor {

// ---------------------------------------------------------------- formats and WAV images

bool PcmFormat::valid() const {
    return sampleRate >= 1000 && sampleRate <= 384000 && channels >= 1 && channels <= 8 &&
           (bitsPerSample == 8 || bitsPerSample == 16);
}

std::int64_t WavSound::frames() const {
    const int fb = format.bytesPerFrame();
    return fb > 0 ? static_cast<std::int64_t>(samples.size()) / fb : 0;
}

std::int64_t WavSound::lengthMs() const {
    return format.sampleRate > 0 ? frames() * 1000 / format.sampleRate : 0;
}

Result<WavSound> parseWav(std::span<const std::uint8_t> image) {
    if (image.size() < 12 || std::memcmp(image.data(), "RIFF", 4) != 0 ||
        std::memcmp(image.data() + 8, "WAVE", 4) != 0) {
        return Failure{"not a RIFF/WAVE image"};
    }
    std::optional<PcmFormat> format;
    std::size_t pos = 12;
    while (pos + 8 <= image.size()) {
        const std::uint8_t* chunk = image.data() + pos;
        const std::uint64_t size = getLE32(chunk + 4);
        const std::size_t body = pos + 8;
        const std::size_t available = image.size() - body;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (size < 16 || available < 16) {
                return Failure{"format chunk too short"};
            }
            const std::uint8_t* f = image.data() + body;
            if (getLE16(f) != 1) {
                return Failure{"not PCM"};
            }
            PcmFormat pf;
            pf.channels = getLE16(f + 2);
            pf.sampleRate = static_cast<int>(std::min<std::uint32_t>(getLE32(f + 4), 0x7FFFFFFF));
            pf.bitsPerSample = getLE16(f + 14);
            if (!pf.valid()) {
                return Failure{"unsupported PCM format"};
            }
            format = pf;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            if (!format) {
                return Failure{"data before format"};
            }
            WavSound sound;
            sound.format = *format;
            std::size_t take = static_cast<std::size_t>(std::min<std::uint64_t>(size, available));
            take -= take % static_cast<std::size_t>(format->bytesPerFrame());
            sound.samples.assign(image.begin() + static_cast<std::ptrdiff_t>(body),
                                 image.begin() + static_cast<std::ptrdiff_t>(body + take));
            return sound;
        }
        // Chunks are padded to even lengths.
        const std::uint64_t next = body + size + (size & 1);
        if (next > image.size()) break;
        pos = static_cast<std::size_t>(next);
    }
    return Failure{format ? "no data chunk" : "no format chunk"};
}

Result<WavSound> readWavFile(const std::string& path) {
    std::vector<std::uint8_t> bytes;
    if (auto read = readFileAtMost(path, static_cast<std::size_t>(kWavFileLimit), bytes); !read.ok())
        return Failure{read.error()};
    return parseWav(bytes);
}

// ---------------------------------------------------------------- the silent device

namespace {
class SteadySinkClock : public SinkClock {
  public:
    time_point now() const override { return std::chrono::steady_clock::now(); }
    void sleepUntil(time_point t) override { std::this_thread::sleep_until(t); }
};
}  // namespace

std::shared_ptr<SinkClock> steadySinkClock() {
    static const auto clock = std::make_shared<SteadySinkClock>();
    return clock;
}

ClockSink::ClockSink(const PcmFormat& format, int queueMs, std::shared_ptr<SinkClock> clock)
    : format_(format),
      queueLimit_(std::max<std::int64_t>(1, std::int64_t{format.sampleRate} * queueMs / 1000)),
      clock_(clock ? std::move(clock) : steadySinkClock()) {}

std::int64_t ClockSink::heardFrames() const {
    if (!started_) return 0;
    const auto elapsed = clock_->now() - start_;
    const std::int64_t byClock =
        std::chrono::duration_cast<std::chrono::microseconds>(elapsed).count() * format_.sampleRate / 1000000;
    return std::min(byClock, written_);
}

bool ClockSink::write(const std::uint8_t*, std::int64_t count) {
    using namespace std::chrono;
    const auto now = clock_->now();
    const auto framesToTime = [this](std::int64_t frames) {
        return microseconds(frames * 1000000 / format_.sampleRate);
    };
    if (!started_) {
        started_ = true;
        start_ = now;
    } else if (heardFrames() >= written_) {
        // The queue ran dry (a pause in writing): the clock goes on from now.
        start_ = now - framesToTime(written_);
    }
    written_ += std::max<std::int64_t>(0, count);
    // Like a device's buffer: the writer waits while more than the queue limit is unheard.
    const std::int64_t mustHear = written_ - queueLimit_;
    if (mustHear > 0) clock_->sleepUntil(start_ + framesToTime(mustHear));
    return true;
}

std::int64_t ClockSink::queuedFrames() { return written_ - heardFrames(); }

void ClockSink::discard() { written_ = heardFrames(); }

namespace {

// How often a lost device is tried again (a failed open costs about a millisecond), and how much it must play
// once it is back before its return is told (a server that accepts a stream may still take nothing).
constexpr auto kRetryEvery = std::chrono::milliseconds(500);
constexpr int kPlayedBeforeBackMs = 500;

class ReturningSink : public PcmSink {
  public:
    ReturningSink(std::function<std::unique_ptr<PcmSink>()> open, std::string device, const PcmFormat& format,
                  int silentQueueMs, std::shared_ptr<SinkClock> clock)
        : open_(std::move(open)),
          device_(std::move(device)),
          format_(format),
          silentQueueMs_(silentQueueMs),
          clock_(clock ? std::move(clock) : steadySinkClock()) {
        sink_ = open_();
        if (!sink_) {
            reportSoundDeviceLost(device_);
            goSilent();
        }
    }

    bool write(const std::uint8_t* frames, std::int64_t count) override {
        if (!sink_ && clock_->now() >= nextTry_) {
            nextTry_ = clock_->now() + kRetryEvery;
            if ((sink_ = open_())) {
                silent_.reset();
                played_ = 0;
            }
        }
        if (sink_) {
            if (sink_->write(frames, count)) {
                if (played_ < backAfter() && (played_ += count) >= backAfter())
                    reportSoundDeviceBack(device_);
                return true;
            }
            // The device's sink has told the loss; the sound goes on silently from here.
            goSilent();
        }
        return silent_->write(frames, count);
    }
    std::int64_t queuedFrames() override { return sink_ ? sink_->queuedFrames() : silent_->queuedFrames(); }
    void flush() override {
        if (sink_) sink_->flush();
    }
    void discard() override {
        if (sink_)
            sink_->discard();
        else
            silent_->discard();
    }

  private:
    std::int64_t backAfter() const { return std::int64_t{format_.sampleRate} * kPlayedBeforeBackMs / 1000; }
    void goSilent() {
        sink_.reset();
        silent_ = std::make_unique<ClockSink>(format_, silentQueueMs_, clock_);
        nextTry_ = clock_->now() + kRetryEvery;
    }

    std::function<std::unique_ptr<PcmSink>()> open_;
    std::string device_;
    PcmFormat format_;
    int silentQueueMs_;
    std::shared_ptr<SinkClock> clock_;
    std::unique_ptr<PcmSink> sink_, silent_;
    SinkClock::time_point nextTry_{};
    std::int64_t played_ = 0;
};

}  // namespace

std::unique_ptr<PcmSink> returningSink(std::function<std::unique_ptr<PcmSink>()> open,
                                       const std::string& device, const PcmFormat& format, int silentQueueMs,
                                       std::shared_ptr<SinkClock> clock) {
    return std::make_unique<ReturningSink>(std::move(open), device, format, silentQueueMs, std::move(clock));
}

// ---------------------------------------------------------------- players

namespace {

using SinkFactory = std::function<std::unique_ptr<PcmSink>(const PcmFormat&)>;

constexpr int kChunkMs = 10;

std::unique_ptr<PcmSink> silentSink(const PcmFormat& format) { return std::make_unique<ClockSink>(format); }

SinkFactory silentSinkOn(std::shared_ptr<SinkClock> clock) {
    return [clock = std::move(clock)](const PcmFormat& format) -> std::unique_ptr<PcmSink> {
        return std::make_unique<ClockSink>(format, 50, clock);
    };
}

// Keeps the device fed with silence until the sound written before has been heard, and
// tells `unheard` how much of it is left as it goes. A device left without samples takes
// what it still holds for heard (an underrun: a sound server's stream then still holds
// its last tenth of a second), and closing it would drop that. False when `stop` asked
// first or the deadline passed.
bool playOut(PcmSink& sink, const PcmFormat& format, const std::function<bool()>& stop,
             std::chrono::steady_clock::time_point deadline,
             const std::function<void(std::int64_t)>& unheard) {
    const std::int64_t chunk = std::max<std::int64_t>(1, std::int64_t{format.sampleRate} * kChunkMs / 1000);
    const std::vector<std::uint8_t> silence(static_cast<std::size_t>(chunk * format.bytesPerFrame()),
                                            format.bitsPerSample == 8 ? 0x80 : 0);
    std::int64_t padded = 0;
    sink.flush();
    for (;;) {
        const std::int64_t left = std::max<std::int64_t>(0, sink.queuedFrames() - padded);
        unheard(left);
        if (left == 0) return true;
        if (stop() || std::chrono::steady_clock::now() > deadline) return false;
        sink.write(silence.data(), chunk);
        padded += chunk;
    }
}

class StreamingPlayer : public SoundPlayer {
  public:
    explicit StreamingPlayer(SinkFactory makeSink) : makeSink_(std::move(makeSink)) {}
    ~StreamingPlayer() override { close(); }

    bool open(const std::string& wavPath) override {
        Result<WavSound> sound = readWavFile(wavPath);
        if (!sound.ok()) {
            close();
            std::lock_guard lock(m_);
            error_ = sound.error();
            return false;
        }
        return openSound(std::move(sound).value());
    }

    bool openSound(WavSound sound) override {
        close();
        std::lock_guard lock(m_);
        if (!sound.format.valid()) {
            error_ = "unsupported PCM format";
            return false;
        }
        sound_ = std::move(sound);
        state_ = PlayerState::Stopped;
        position_ = 0;
        error_.clear();
        return true;
    }

    bool play() override {
        std::lock_guard lock(m_);
        settle();
        switch (state_) {
            case PlayerState::Closed:
                error_ = "nothing open";
                return false;
            case PlayerState::Playing:
                return true;
            case PlayerState::Paused:
            case PlayerState::Stopped:
                if (position_ >= sound_.frames()) position_ = 0;
                startWorker();
                return true;
        }
        return false;
    }

    bool pause() override {
        std::lock_guard lock(m_);
        settle();
        if (state_ != PlayerState::Playing) return false;
        position_ = stopWorker();
        state_ = PlayerState::Paused;
        return true;
    }

    bool resume() override {
        std::lock_guard lock(m_);
        settle();
        if (state_ != PlayerState::Paused) return false;
        startWorker();
        return true;
    }

    void stop() override {
        std::lock_guard lock(m_);
        settle();
        if (state_ == PlayerState::Closed) return;
        stopWorker();
        position_ = 0;
        state_ = PlayerState::Stopped;
    }

    void close() override {
        std::lock_guard lock(m_);
        stopWorker();
        sound_ = WavSound{};
        position_ = 0;
        state_ = PlayerState::Closed;
    }

    bool seek(std::int64_t positionMs) override {
        std::lock_guard lock(m_);
        settle();
        if (state_ != PlayerState::Stopped && state_ != PlayerState::Paused) return false;
        const std::int64_t frame = std::max<std::int64_t>(0, positionMs) * sound_.format.sampleRate / 1000;
        position_ = std::min(frame, sound_.frames());
        return true;
    }

    PlayerState state() const override {
        std::lock_guard lock(m_);
        settle();
        return state_;
    }

    std::int64_t positionMs() const override {
        std::lock_guard lock(m_);
        settle();
        if (sound_.format.sampleRate <= 0) return 0;
        const std::int64_t frames = state_ == PlayerState::Playing ? heard_.load() : position_;
        return frames * 1000 / sound_.format.sampleRate;
    }

    std::int64_t lengthMs() const override {
        std::lock_guard lock(m_);
        return sound_.lengthMs();
    }

    std::string lastError() const override {
        std::lock_guard lock(m_);
        return error_;
    }

  private:
    // A worker that has played to the end turns the player Stopped at its length.
    void settle() const {
        if (state_ == PlayerState::Playing && finished_.load()) {
            if (worker_.joinable()) worker_.join();
            state_ = PlayerState::Stopped;
            position_ = sound_.frames();
        }
    }

    void startWorker() {
        stopRequested_ = false;
        finished_ = false;
        heard_ = position_;
        state_ = PlayerState::Playing;
        worker_ = std::thread([this, from = position_] { run(from); });
    }

    // Stops the worker and gives the position heard when it stopped.
    std::int64_t stopWorker() {
        if (!worker_.joinable()) return position_;
        stopRequested_ = true;
        worker_.join();
        return heard_.load();
    }

    bool stopping() const { return stopRequested_; }

    void run(std::int64_t from) {
        const PcmFormat format = sound_.format;
        const int frameBytes = format.bytesPerFrame();
        const std::int64_t total = sound_.frames();
        const std::int64_t chunk =
            std::max<std::int64_t>(1, std::int64_t{format.sampleRate} * kChunkMs / 1000);
        std::unique_ptr<PcmSink> sink = makeSink_(format);
        std::int64_t written = from;
        while (written < total && !stopping()) {
            const std::int64_t n = std::min(chunk, total - written);
            if (!sink->write(sound_.samples.data() + written * frameBytes, n)) {
                // A sink that cannot go on: the rest plays on the silent device.
                sink = silentSink(format);
                continue;
            }
            written += n;
            heard_ = written - sink->queuedFrames();
        }
        bool stopped = stopping();
        if (stopped)
            heard_ = written - sink->queuedFrames();
        else
            stopped = !playOut(
                *sink, format, [this] { return stopping(); }, std::chrono::steady_clock::time_point::max(),
                [&](std::int64_t unheard) { heard_ = written - unheard; });
        if (stopped) {
            sink->discard();
            return;
        }
        heard_ = total;
        finished_ = true;
    }

    SinkFactory makeSink_;
    mutable std::mutex m_;
    WavSound sound_;
    mutable PlayerState state_ = PlayerState::Closed;
    mutable std::int64_t position_ = 0;  // frames, while not Playing
    std::string error_;

    mutable std::thread worker_;
    std::atomic<std::int64_t> heard_{0};
    std::atomic<bool> finished_{false};
    std::atomic<bool> stopRequested_{false};
};

// Plays a whole sound on the calling thread and returns when it has been heard. A device
// that stalls is given up after the sound's length and half a second more.
void playBlocking(const WavSound& sound, const SinkFactory& makeSink) {
    const PcmFormat& format = sound.format;
    const int frameBytes = format.bytesPerFrame();
    const std::int64_t total = sound.frames();
    const std::int64_t chunk = std::max<std::int64_t>(1, std::int64_t{format.sampleRate} * kChunkMs / 1000);
    std::unique_ptr<PcmSink> sink = makeSink(format);
    std::int64_t written = 0;
    while (written < total) {
        const std::int64_t n = std::min(chunk, total - written);
        if (!sink->write(sound.samples.data() + written * frameBytes, n)) {
            sink = silentSink(format);
            continue;
        }
        written += n;
    }
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(sound.lengthMs() + 500);
    if (!playOut(
            *sink, format, [] { return false; }, deadline, [](std::int64_t) {}))
        sink->discard();
}

class SinkAudioOutput : public AudioOutput {
  public:
    // An empty device name is the silent device, keeping time by `clock`.
    explicit SinkAudioOutput(std::string device, std::shared_ptr<SinkClock> clock = steadySinkClock(),
                             std::function<std::unique_ptr<PcmDevice>()> makeDevice = alsaPcmDevice)
        : device_(std::move(device)), clock_(std::move(clock)), makeDevice_(std::move(makeDevice)) {}
    ~SinkAudioOutput() override = default;

    bool playSync(std::span<const std::uint8_t> wavImage) override {
        const Result<WavSound> sound = parseWav(wavImage);
        if (!sound.ok()) return false;
        playBlocking(sound.value(), factory());
        return true;
    }

    std::unique_ptr<SoundPlayer> createPlayer() override {
        return std::make_unique<StreamingPlayer>(factory());
    }

    std::string deviceName() const override { return device_.empty() ? kSilentDeviceName : device_; }

  private:
    SinkFactory factory() const {
        if (device_.empty()) return silentSinkOn(clock_);
        // A device lost during a playback, or not there when it starts, is tried again
        // while it plays, so the sound comes back with it.
        return [device = device_, makeDevice = makeDevice_,
                clock = clock_](const PcmFormat& format) -> std::unique_ptr<PcmSink> {
            return returningSink([=] { return openPcmSink(makeDevice(), device, format, nullptr); }, device,
                                 format, 50, clock);
        };
    }

    std::string device_;
    std::shared_ptr<SinkClock> clock_;
    std::function<std::unique_ptr<PcmDevice>()> makeDevice_;
};

}  // namespace

// ---------------------------------------------------------------- outputs

SoundPlayer& AudioOutput::player(const std::string& alias) {
    auto& slot = players_[alias];
    if (!slot) slot = createPlayer();
    return *slot;
}

void AudioOutput::stopAndClose(const std::string& alias) {
    auto it = players_.find(alias);
    if (it == players_.end()) return;
    it->second->stop();
    it->second->close();
}

std::unique_ptr<AudioOutput> createSilentAudioOutput(std::shared_ptr<SinkClock> clock) {
    return std::make_unique<SinkAudioOutput>("", std::move(clock));
}

std::unique_ptr<AudioOutput> createAlsaAudioOutput(const std::string& device) {
    return std::make_unique<SinkAudioOutput>(device.empty() ? "default" : device);
}

std::unique_ptr<AudioOutput> createPcmAudioOutput(const std::string& device,
                                                  std::function<std::unique_ptr<PcmDevice>()> makeDevice) {
    return std::make_unique<SinkAudioOutput>(device, steadySinkClock(), std::move(makeDevice));
}

namespace {
// Told when no watch is there: the process's standard error output.
class ErrorOutputWatcher : public SoundDeviceWatcher {
  public:
    void deviceLost(const std::string& device) override {
        std::fprintf(stderr, "zelmor: the sound device %s stopped answering; the sound goes on unheard\n",
                     device.c_str());
    }
    void deviceBack(const std::string& device) override {
        std::fprintf(stderr, "zelmor: the sound device %s answers again\n", device.c_str());
    }
};
ErrorOutputWatcher errorOutput;

std::mutex deviceLostMutex;
SoundDeviceWatcher* deviceWatcher = &errorOutput;
// A loss told and not yet followed by the device's return: the synthesizer and a player
// losing the same server tell it once, and the first of them to play again tells the return.
bool lossTold = false;
}  // namespace

SoundDeviceWatch::SoundDeviceWatch(SoundDeviceWatcher& watcher) {
    std::lock_guard lock(deviceLostMutex);
    before_ = deviceWatcher;
    deviceWatcher = &watcher;
    lossTold = false;
}

SoundDeviceWatch::~SoundDeviceWatch() {
    std::lock_guard lock(deviceLostMutex);
    deviceWatcher = before_;
    lossTold = false;
}

void reportSoundDeviceLost(const std::string& device) {
    std::lock_guard lock(deviceLostMutex);
    if (lossTold) return;
    lossTold = true;
    deviceWatcher->deviceLost(device);
}

void reportSoundDeviceBack(const std::string& device) {
    std::lock_guard lock(deviceLostMutex);
    if (!lossTold) return;
    lossTold = false;
    deviceWatcher->deviceBack(device);
}

std::unique_ptr<AudioOutput> createSystemAudioOutput() {
    const char* choice = std::getenv("ZELMOR_AUDIO");
    if (choice && std::string(choice) == "silent") return createSilentAudioOutput();
    const char* named = std::getenv("ZELMOR_AUDIO_DEVICE");
    // No probe at start: a device missing then (a sound server not yet started) may come.
    // Each sound tries it, and plays in time on the silent clock while it is not there.
    return createAlsaAudioOutput(named && *named ? named : "default");
}

}  // namespace zelmor
