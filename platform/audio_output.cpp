#include "platform/audio_output.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fstream>
#include <functional>
#include <iterator>
#include <mutex>
#include <thread>
#include <utility>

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

// ---------------------------------------------------------------- room and the silent device

namespace {
std::atomic<int> underrunsMet{0};
}  // namespace

StreamRoom::StreamRoom(std::shared_ptr<SinkClock> clock)
    : clock_(clock ? std::move(clock) : steadySinkClock()), grownAt_(clock_->now()) {}

int StreamRoom::msAt(SinkClock::time_point now) const {
    int ms = grownMs_;
    for (auto quiet = now - grownAt_; quiet >= kKeptFor && ms > kFirstMs; quiet -= kKeptFor)
        ms = std::max(kFirstMs, ms / 2);
    return ms;
}

int StreamRoom::ms() const {
    std::lock_guard lock(m_);
    return msAt(clock_->now());
}

int StreamRoom::underruns() const {
    std::lock_guard lock(m_);
    return underruns_;
}

void StreamRoom::underrun() {
    std::lock_guard lock(m_);
    ++underruns_;
    ++underrunsMet;
    const SinkClock::time_point now = clock_->now();
    grownMs_ = std::min(2 * msAt(now), kMostMs);
    grownAt_ = now;
}

int underrunsSoFar() { return underrunsMet; }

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
// How far off its time the sound may come after an outage, and for how long, before it is put
// back on it: more than a device's own unevenness (its reports of what it holds jitter by a
// millisecond or two), less than what an outage does to it (a device lost with what it held,
// a new stream slow to start). Once the sound has kept its time for kInTimeAgainFor, the outage
// is over.
constexpr int kOffTimeBeforeMendMs = 20;
constexpr auto kOffTimeFor = std::chrono::milliseconds(50);
constexpr auto kInTimeAgainFor = std::chrono::seconds(1);
// What a device reports before it has played this much of a sound is not yet its pace: a
// stream that has not started may report what it holds as heard.
constexpr int kPlayedBeforeTimingMs = 200;
// A writer away this much longer than the sound the device held ran it dry.
constexpr auto kDryAfter = std::chrono::milliseconds(20);
// Heard this much later than the reports put it a moment before (more than they move by
// themselves, a sound server reckoning its latency anew), the sound was held back.
constexpr auto kHeldBack = std::chrono::milliseconds(50);
// Outside an outage the time kept is where the device's reports put it, each report moving
// it this part of the way (so one uneven report does not). In an outage it stays, following
// only a device's clock that runs apart from ours, by up to kFollowDeviceMsPerSecond.
constexpr int kFollowShare = 8;
constexpr double kFollowDeviceMsPerSecond = 1.0;

class ReturningSink : public PcmSink {
  public:
    ReturningSink(std::function<std::unique_ptr<PcmSink>()> open, std::string device, const PcmFormat& format,
                  int silentQueueMs, std::shared_ptr<SinkClock> clock, std::shared_ptr<StreamRoom> room)
        : open_(std::move(open)),
          device_(std::move(device)),
          format_(format),
          silentQueueMs_(silentQueueMs),
          clock_(clock ? std::move(clock) : steadySinkClock()),
          room_(room ? std::move(room) : std::make_shared<StreamRoom>()) {
        underrunsSeen_ = room_->underruns();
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
                // What the silent clock held would have been heard by now: the device begins
                // with as much silence, before it sounds.
                const std::int64_t held = silent_->queuedFrames();
                silent_.reset();
                played_ = 0;
                newInner();
                outageSeen();
                padOwed_ = held;
            }
        }
        checkTime();
        if (padOwed_ > 0) {
            // Early (what the device held was lost with it): silence until the sound is due.
            const std::int64_t n = std::exchange(padOwed_, 0);
            const std::vector<std::uint8_t> silence(static_cast<std::size_t>(n * format_.bytesPerFrame()),
                                                    format_.bitsPerSample == 8 ? 0x80 : 0);
            toInner(silence.data(), n);
            mends_.push_back({innerWritten_, -n});
        }
        if (const std::int64_t late = std::min(framesLate(), count); late > 0) {
            // Late: what would be heard late is skipped. Frames skipped count as heard (as
            // nothing) once the frames before them have been.
            mends_.push_back({innerWritten_, late});
            owed_ -= late;
            written_ += late;
            frames += late * format_.bytesPerFrame();
            count -= late;
        }
        if (count > 0) {
            toInner(frames, count);
            written_ += count;
        }
        keepTime();
        noteHeld();
        return true;
    }
    std::int64_t queuedFrames() override {
        const std::int64_t queued = innerQueued();
        const std::int64_t heard = innerWritten_ - queued;
        while (!mends_.empty() && mends_.front().at <= heard) mends_.pop_front();
        std::int64_t mended = 0;
        // Skipped frames still to come count as queued; silence put in still to be heard
        // does not.
        for (const Mend& m : mends_) mended += m.frames > 0 ? m.frames : -std::min(-m.frames, m.at - heard);
        return std::max<std::int64_t>(0, queued + mended);
    }
    void flush() override {
        if (sink_) sink_->flush();
    }
    void discard() override {
        inner().discard();
        mends_.clear();
        owed_ = padOwed_ = 0;
        heldAt_.reset();
    }
    bool silent() override { return !sink_; }
    std::int64_t framesLate() override { return owed_; }
    // The sound that comes after a rest keeps its time from when its first frame is heard.
    void rest() override {
        inner().rest();
        newInner();
        start_.reset();
    }

  private:
    using Duration = SinkClock::time_point::duration;
    // `frames` = n > 0: n frames of the sound skipped at inner frame `at`; -n: n frames of
    // silence put in, ending at `at`.
    struct Mend {
        std::int64_t at, frames;
    };

    PcmSink& inner() { return sink_ ? *sink_ : *silent_; }
    // What the sink in use holds, kept as last seen: a device lost takes it along unheard.
    std::int64_t innerQueued() { return lastInnerQueued_ = inner().queuedFrames(); }
    std::int64_t backAfter() const { return std::int64_t{format_.sampleRate} * kPlayedBeforeBackMs / 1000; }
    std::int64_t framesIn(Duration d) const {
        return std::chrono::duration_cast<std::chrono::microseconds>(d).count() * format_.sampleRate /
               1000000;
    }
    Duration durationOf(std::int64_t frames) const {
        return std::chrono::duration_cast<Duration>(
            std::chrono::microseconds(frames * 1000000 / format_.sampleRate));
    }

    // Writes to the device while it takes them, else on the silent clock.
    void toInner(const std::uint8_t* frames, std::int64_t count) {
        if (!innerSince_) innerSince_ = clock_->now();
        if (sink_) {
            if (sink_->write(frames, count)) {
                innerWritten_ += count;
                if (played_ < backAfter() && (played_ += count) >= backAfter())
                    reportSoundDeviceBack(device_);
                return;
            }
            // The device's sink has told the loss; the sound goes on silently from here.
            goSilent();
            innerSince_ = clock_->now();
        }
        silent_->write(frames, count);
        innerWritten_ += count;
    }
    void goSilent() {
        sink_.reset();
        silent_ = std::make_unique<ClockSink>(format_, silentQueueMs_, clock_);
        nextTry_ = clock_->now() + kRetryEvery;
        const std::int64_t lost = lastInnerQueued_;
        newInner();
        outageSeen();
        // What the device held when it went would have been heard by now: the silent clock
        // begins with as much.
        padOwed_ = lost;
    }
    // What the sink before held is gone, heard or not.
    void newInner() {
        innerSince_.reset();
        heardBefore_ = 0;
        heldAt_.reset();
        interruptionsSeen_ = 0;
        lastInnerQueued_ = 0;
        innerWritten_ = 0;
        mends_.clear();
        offSince_.reset();
        owed_ = padOwed_ = 0;
    }
    // An outage: the device went or came back, or its sink says it stopped playing what it
    // held or lost it. The sound is to be put back on its time, which stays where it was.
    void outageSeen() {
        outage_ = true;
        offSince_.reset();
        inTimeSince_.reset();
    }
    void seeInterruptions() {
        if (const int i = inner().interruptions(); i != interruptionsSeen_) {
            interruptionsSeen_ = i;
            outageSeen();
        }
    }
    // The sink in use has played long enough since its time was last taken up (its first
    // frame, or its first after it ran dry) for its reports to give its pace: as long by its own
    // report and by the clock (a stream just opened may report all it was given as heard at
    // once), and it says it holds sound (one just started may not yet know what it holds).
    bool playing() {
        const std::int64_t enough = std::int64_t{format_.sampleRate} * kPlayedBeforeTimingMs / 1000;
        if (!innerSince_ || framesIn(clock_->now() - *innerSince_) < enough) return false;
        const std::int64_t queued = innerQueued();
        return queued > 0 && innerWritten_ - queued - heardBefore_ >= enough;
    }
    // How much later than its time the next frame written would be heard; early is below 0.
    std::int64_t framesOffTime() { return framesIn(clock_->now() - *start_) + innerQueued() - written_; }
    // The device ran dry when its writer was away (kept from the processor) for longer than
    // the sound it held: it may say so (an underrun its sink tells the room of) or not, and
    // then its sink is told. After an outage, until the sound has kept its time again, a
    // sound off its time is put back on it: what it is late by is owed as frames to skip,
    // what it is early by as silence to put in. Otherwise it goes on as the device plays it.
    void checkTime() {
        const SinkClock::time_point now = clock_->now();
        if (underrunTold()) return;
        if (heldAt_ && now - *heldAt_ > durationOf(held_) + kDryAfter && inner().ranDry()) {
            underrunsSeen_ = room_->underruns();
            takeTimeAnew();
            return;
        }
        seeInterruptions();
        if (!outage_ || owed_ > 0 || !start_ || !playing()) return;
        const std::int64_t off = framesOffTime();
        if (std::abs(off) <= std::int64_t{format_.sampleRate} * kOffTimeBeforeMendMs / 1000) {
            offSince_.reset();
            if (!inTimeSince_)
                inTimeSince_ = now;
            else if (now - *inTimeSince_ >= kInTimeAgainFor)
                outage_ = false;
            return;
        }
        inTimeSince_.reset();
        if (!offSince_) offSince_ = now;
        if (now - *offSince_ < kOffTimeFor) return;
        offSince_.reset();
        if (off > 0)
            owed_ = off;
        else
            padOwed_ = -off;
    }
    // An underrun the device's sink told the room of since the time was last taken up.
    bool underrunTold() {
        const int underruns = room_->underruns();
        if (underruns == underrunsSeen_) return false;
        underrunsSeen_ = underruns;
        takeTimeAnew();
        return true;
    }
    // The device ran dry: its writer held the sound back, not the device, and the sound is
    // heard that much later from then on, whatever its writer (one paced by the clock cannot
    // write further ahead than its lead: skipping would leave the device as short of sound as
    // before, to run dry again and again). The device plays again once it has filled its
    // room, and its reports give its pace again only once it has played a while: the time is
    // taken up again from them then. In an outage the time stays where it was: what fell into
    // the outage is not heard, and what the device's running dry held back with it.
    void takeTimeAnew() {
        if (!outage_) start_.reset();
        offSince_.reset();
        inTimeSince_.reset();
        heldAt_.reset();
        owed_ = padOwed_ = 0;
        innerSince_ = clock_->now();
        heardBefore_ = innerWritten_ - innerQueued();
    }
    // What the device holds as its writer leaves it, once its reports give its pace.
    void noteHeld() {
        if (!playing()) {
            heldAt_.reset();
            return;
        }
        held_ = innerQueued();
        heldAt_ = clock_->now();
    }
    // When the first frame was heard: taken once the device plays at its pace, then following
    // its reports; in an outage it stays, following only a clock that runs apart from ours,
    // never the jump of the outage.
    void keepTime() {
        if (underrunTold() || !playing()) return;
        seeInterruptions();
        const std::int64_t heard = written_ - queuedFrames();
        const SinkClock::time_point now = clock_->now();
        const SinkClock::time_point start = now - durationOf(heard);
        const auto follow =
            std::chrono::duration_cast<Duration>((now - followed_) * (kFollowDeviceMsPerSecond / 1000));
        followed_ = now;
        if (!start_) {
            start_ = start;
            return;
        }
        const Duration apart = start - *start_;
        if (!outage_ && apart > kHeldBack) {
            // Heard later than the device's reports put it a moment ago, though the writer was
            // not away: the device ran dry where its reports do not show (a sound server's
            // stream did not get in time what was given to it, the thread that sends it kept
            // from the processor). The room grows for the stream's next beginning.
            room_->underrun();
            underrunsSeen_ = room_->underruns();
            *start_ = start;
        } else if (!outage_)
            *start_ += apart / kFollowShare;
        else if (std::chrono::abs(apart) <= std::chrono::milliseconds(kOffTimeBeforeMendMs))
            *start_ += std::clamp(apart, -follow, follow);
    }

    std::function<std::unique_ptr<PcmSink>()> open_;
    std::string device_;
    PcmFormat format_;
    int silentQueueMs_;
    std::shared_ptr<SinkClock> clock_;
    std::unique_ptr<PcmSink> sink_, silent_;
    SinkClock::time_point nextTry_{};
    std::int64_t played_ = 0;
    std::int64_t written_ = 0;       // every frame of the sound given, those skipped too
    std::int64_t innerWritten_ = 0;  // the frames given to the sink in use now, silence put in too
    std::deque<Mend> mends_;
    std::optional<SinkClock::time_point> start_;  // when the first frame was heard
    SinkClock::time_point followed_{};            // when the start last followed the device
    // When the sink in use got its first frame, or its first after it ran dry, and what it had
    // played then by its report.
    std::optional<SinkClock::time_point> innerSince_;
    std::int64_t heardBefore_ = 0;
    std::optional<SinkClock::time_point> offSince_;     // since when the sound has been off its time
    std::optional<SinkClock::time_point> inTimeSince_;  // since when it has kept its time again
    bool outage_ = false;                               // put back on its time until it keeps it
    int interruptionsSeen_ = 0;
    std::int64_t owed_ = 0;     // frames still to skip
    std::int64_t padOwed_ = 0;  // silence still to put in
    std::int64_t lastInnerQueued_ = 0;
    std::int64_t held_ = 0;                        // what the device held as its writer left it
    std::optional<SinkClock::time_point> heldAt_;  // and when
    std::shared_ptr<StreamRoom> room_;
    int underrunsSeen_ = 0;  // the room's underruns when the time was last taken up
};

}  // namespace

std::unique_ptr<PcmSink> returningSink(std::function<std::unique_ptr<PcmSink>()> open,
                                       const std::string& device, const PcmFormat& format, int silentQueueMs,
                                       std::shared_ptr<SinkClock> clock, std::shared_ptr<StreamRoom> room) {
    return std::make_unique<ReturningSink>(std::move(open), device, format, silentQueueMs, std::move(clock),
                                           std::move(room));
}

// ---------------------------------------------------------------- players

namespace {

using SinkFactory = std::function<std::unique_ptr<PcmSink>(const PcmFormat&)>;

constexpr int kChunkMs = 10;
// A stop falls silent over this long instead of stepping from the level it was at; the
// device plays out what it holds first, which it is given this long for.
constexpr int kStopFadeMs = 10;
constexpr auto kStopPlayOut = std::chrono::milliseconds(500);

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
        const auto heardUpTo = [&](std::int64_t unheard) { heard_ = written - unheard; };
        // After a stop the device still plays out what it holds, for a short while at most.
        const auto playOutHeld = [&] {
            return playOut(
                *sink, format, [] { return false; }, std::chrono::steady_clock::now() + kStopPlayOut,
                heardUpTo);
        };
        if (stopping() && !sink->silent()) {
            // A stop fades out over the frames that come next, after what the device holds.
            written += fadeOut(*sink, written);
            if (!playOutHeld()) sink->discard();
            return;
        }
        // Stopped before the whole sound was written, what the sink holds is sound. Stopped
        // while its last frames play out, playOut has told what is left of them: the silence
        // it wrote after them is none of the sound.
        const bool stopped = stopping();
        if (stopped) heard_ = written - sink->queuedFrames();
        if (stopped || !playOut(
                           *sink, format, [this] { return stopping(); },
                           std::chrono::steady_clock::time_point::max(), heardUpTo)) {
            // Stopped on the silent device, or while the sound's last frames were being heard:
            // nothing at full level is cut.
            if (!sink->silent()) playOutHeld();
            sink->discard();
            return;
        }
        heard_ = total;
        finished_ = true;
    }

    // Writes the next frames from `from` on falling to silence; gives how many.
    std::int64_t fadeOut(PcmSink& sink, std::int64_t from) {
        const PcmFormat& format = sound_.format;
        const int frameBytes = format.bytesPerFrame();
        const std::int64_t n = std::min<std::int64_t>(std::int64_t{format.sampleRate} * kStopFadeMs / 1000,
                                                      sound_.frames() - from);
        if (n <= 0) return 0;
        std::vector<std::uint8_t> faded(sound_.samples.begin() + from * frameBytes,
                                        sound_.samples.begin() + (from + n) * frameBytes);
        const int channels = format.channels;
        for (std::int64_t i = 0; i < n; ++i) {
            // A raised cosine from full level to nothing.
            const double gain =
                0.5 + 0.5 * std::cos(M_PI * static_cast<double>(i + 1) / static_cast<double>(n));
            for (int c = 0; c < channels; ++c) {
                std::uint8_t* b = faded.data() + (i * channels + c) * (format.bitsPerSample / 8);
                if (format.bitsPerSample == 8) {
                    b[0] = static_cast<std::uint8_t>(std::lround(128 + (b[0] - 128) * gain));
                } else {
                    const auto v = static_cast<std::int16_t>(getLE16(b));
                    const auto g = static_cast<std::int16_t>(std::lround(v * gain));
                    b[0] = static_cast<std::uint8_t>(g & 0xFF);
                    b[1] = static_cast<std::uint8_t>((g >> 8) & 0xFF);
                }
            }
        }
        sink.write(faded.data(), n);
        return n;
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
        return [device = device_, makeDevice = makeDevice_, clock = clock_,
                room = room_](const PcmFormat& format) -> std::unique_ptr<PcmSink> {
            return returningSink([=] { return openPcmSink(makeDevice(), device, format, nullptr, room); },
                                 device, format, 50, clock, room);
        };
    }

    std::string device_;
    // The players' room: a machine that starved one playback will starve the next.
    std::shared_ptr<StreamRoom> room_ = std::make_shared<StreamRoom>();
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
