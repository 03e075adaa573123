#include "platform/synth_schedule.h"

#include <algorithm>

namespace zelmor {

namespace {
// Rendering more than this behind the clock is a device that held the sound back, not the
// ordinary unevenness of its buffer.
constexpr auto kBehindBeforeCatchUp = std::chrono::milliseconds(50);
// A rest up to this long is part of the phrase and is heard as long as it was played.
constexpr auto kLongestRestKept = std::chrono::seconds(1);

bool startsNote(std::uint32_t message) { return (message & 0xF0) == 0x90 && ((message >> 16) & 0x7F) != 0; }
}  // namespace

SynthSchedule::SynthSchedule(int sampleRate, Clock::duration latency) : rate_(sampleRate) {
    latencyFrames_ = framesIn(latency);
}

std::int64_t SynthSchedule::framesIn(Clock::duration d) const {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(d).count() * rate_ / 1000000000;
}

SynthSchedule::Clock::duration SynthSchedule::durationOf(std::int64_t frames) const {
    return std::chrono::duration_cast<Clock::duration>(std::chrono::nanoseconds(frames * 1000000000 / rate_));
}

void SynthSchedule::restart(Clock::time_point now) {
    std::lock_guard lock(m_);
    anchor_ = now;
    waiting_.clear();
    keysDown_.reset();
    restFrom_.reset();
    allNotesOff_ = false;
}

void SynthSchedule::post(std::uint32_t message, Clock::time_point at) {
    std::lock_guard lock(m_);
    waiting_.push_back({message, at});
}

std::int64_t SynthSchedule::frameOf(Clock::time_point at) const {
    return framesIn(at - anchor_) + latencyFrames_;
}

SynthSchedule::Clock::duration SynthSchedule::waitBefore(std::int64_t end, Clock::time_point now) const {
    std::lock_guard lock(m_);
    // Messages arriving from now on are placed at this frame or later.
    const std::int64_t settled = frameOf(now);
    return end <= settled ? Clock::duration::zero() : durationOf(end - settled);
}

void SynthSchedule::takeDue(std::int64_t from, std::int64_t end, Clock::time_point now,
                            const std::function<void(std::uint32_t)>& apply, bool deviceInTime) {
    std::lock_guard lock(m_);
    if (deviceInTime) catchUp(from, now);
    while (!waiting_.empty() && frameOf(waiting_.front().at) < end) {
        const std::uint32_t message = waiting_.front().message;
        waiting_.pop_front();
        noteKeys(message, from);
        apply(message);
    }
}

// A device slow to start (a sound server's new stream) leaves the rendering behind the
// clock, and what was sent meanwhile is heard late by as much, with its notes and rests as
// they were sent. The schedule moves up to the clock again only over silence: never while a
// key is down, never so far that the first note waiting would start before the rendering
// is there, and after a note only over a rest longer than kLongestRestKept, which keeps that
// much. So notes sent before a device started are heard whole as soon as it plays, and the
// notes after a pause at the latency again. (A device that held the sound back after it had
// played is brought back to the clock by the device's sink, which skips what would come
// late; the schedule stays where it is meanwhile, or the notes to come would be placed in
// what is skipped.)
void SynthSchedule::catchUp(std::int64_t from, Clock::time_point now) {
    if (keysDown_.any()) return;
    const std::int64_t behind = framesIn(now - anchor_) - from;
    if (behind <= framesIn(kBehindBeforeCatchUp)) return;
    const auto note =
        std::find_if(waiting_.begin(), waiting_.end(), [](const Posted& p) { return startsNote(p.message); });
    // Where the silence ends: at the first note waiting, or no sooner than a note sent now.
    const std::int64_t silenceEnd = frameOf(note != waiting_.end() ? note->at : now);
    std::int64_t cut = std::min(behind, silenceEnd - from);
    if (restFrom_) cut = std::min(cut, silenceEnd - *restFrom_ - framesIn(kLongestRestKept));
    if (cut > 0) anchor_ += durationOf(cut);
}

bool SynthSchedule::resting() const {
    std::lock_guard lock(m_);
    return waiting_.empty() && keysDown_.none();
}

bool SynthSchedule::playOver() const {
    std::lock_guard lock(m_);
    return allNotesOff_;
}

void SynthSchedule::noteKeys(std::uint32_t message, std::int64_t frame) {
    const bool wasDown = keysDown_.any();
    const int status = message & 0xF0, channel = message & 0x0F;
    const int key = (message >> 8) & 0x7F, velocity = (message >> 16) & 0x7F;
    const std::size_t at = static_cast<std::size_t>(channel * 128 + key);
    if (status == 0x90 && velocity > 0) {
        keysDown_.set(at);
    } else if (status == 0x80 || status == 0x90) {
        keysDown_.reset(at);
    } else if (status == 0xB0 && (key == 120 || key == 123)) {
        // All sound off, all notes off: the channel's keys are up.
        for (int k = 0; k < 128; ++k) keysDown_.reset(static_cast<std::size_t>(channel * 128 + k));
    }
    if (wasDown && keysDown_.none()) restFrom_ = frame;
    if (status == 0xB0 && key == 123) {
        // The play is over: no rest after it is kept, and the next note is heard at the latency.
        allNotesOff_ = true;
        restFrom_.reset();
    } else if (startsNote(message)) {
        allNotesOff_ = false;
    }
}

}  // namespace zelmor
