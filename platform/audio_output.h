#pragma once

// Sound output over ALSA. Two kinds of playback: a whole in-memory WAV image played
// synchronously (the warning tones), and named players for WAV files or images that play
// in the background and can be paused, resumed, stopped and asked for their position.
//
// When no sound device opens (a machine without a sound card, CI), a silent device takes
// its place that consumes samples at the rate the clock gives, so playback, positions and
// the timers that watch them behave as they would with sound. Nothing here shows a
// message or throws; failures come back as results, and a device lost during a playback is
// told to the handler below.

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "base/result.h"

namespace zelmor {

// Integer PCM: 8-bit unsigned or 16-bit signed little-endian, interleaved channels.
struct PcmFormat {
    int sampleRate = 44100;
    int channels = 2;
    int bitsPerSample = 16;

    int bytesPerFrame() const { return channels * bitsPerSample / 8; }
    bool valid() const;
    bool operator==(const PcmFormat&) const = default;
};

// The sound of a RIFF/WAVE image: its format and its sample bytes (whole frames only).
struct WavSound {
    PcmFormat format;
    std::vector<std::uint8_t> samples;

    std::int64_t frames() const;
    std::int64_t lengthMs() const;
};

// Reads a RIFF/WAVE image holding PCM. Refuses (with the reason) an image that is not RIFF/WAVE, has no "fmt
// " or "data" chunk, or is not 8/16-bit PCM. A data chunk that claims more bytes than the image holds is cut
// to what is there.
Result<WavSound> parseWav(std::span<const std::uint8_t> image);
// A RIFF chunk counts its bytes in 32 bits: no WAV file is longer than its 8-byte header
// and that count. A longer file is refused unread, naming it.
constexpr std::uint64_t kWavFileLimit = 8 + 0xFFFFFFFFull;
Result<WavSound> readWavFile(const std::string& path);

enum class PlayerState { Closed, Stopped, Playing, Paused };

// One background player, like a multimedia command interpreter's device opened under an
// alias. Every call returns at once. A sound that plays to its end turns Stopped with its
// position at its length.
class SoundPlayer {
  public:
    virtual ~SoundPlayer() = default;

    // Opens a sound, closing the one before. False (and Closed) when it cannot be read.
    virtual bool open(const std::string& wavPath) = 0;
    virtual bool openSound(WavSound sound) = 0;
    // Plays from the current position (from the start after open, stop or the end).
    virtual bool play() = 0;
    virtual bool pause() = 0;   // keeps the position; false unless Playing
    virtual bool resume() = 0;  // false unless Paused
    virtual void stop() = 0;    // halts and rewinds to the start; no-op when Closed
    virtual void close() = 0;
    virtual bool seek(std::int64_t positionMs) = 0;  // while Stopped or Paused

    virtual PlayerState state() const = 0;
    virtual std::int64_t positionMs() const = 0;  // what has been heard so far
    virtual std::int64_t lengthMs() const = 0;
    virtual std::string lastError() const = 0;
};

class AudioOutput {
  public:
    virtual ~AudioOutput() = default;

    // Plays a whole RIFF/WAVE image and returns when it has been heard (or, on the silent
    // device, after its duration). False without playing when the image is not PCM WAV.
    virtual bool playSync(std::span<const std::uint8_t> wavImage) = 0;
    virtual std::unique_ptr<SoundPlayer> createPlayer() = 0;
    // The ALSA device name in use, or "silent" for the clock-driven device.
    virtual std::string deviceName() const = 0;
    bool isSilent() const { return deviceName() == kSilentDeviceName; }

    // Players by alias, made on first use and kept until the output ends.
    SoundPlayer& player(const std::string& alias);
    bool hasPlayer(const std::string& alias) const { return players_.count(alias) != 0; }
    // MciStopAndClose: stop, then close, the player of that alias; failures are ignored
    // and an unknown alias does nothing.
    void stopAndClose(const std::string& alias);

    static constexpr const char* kSilentDeviceName = "silent";

  private:
    std::map<std::string, std::unique_ptr<SoundPlayer>> players_;
};

// What the silent device keeps time by: the steady clock, or in tests a clock moved by
// hand so that positions do not depend on how busy the machine is.
class SinkClock {
  public:
    using time_point = std::chrono::steady_clock::time_point;
    virtual ~SinkClock() = default;
    virtual time_point now() const = 0;
    // Waits until `t`. May return earlier: the caller looks again at what it waits for,
    // so a stop is never held up by a clock that does not move.
    virtual void sleepUntil(time_point t) = 0;
};
std::shared_ptr<SinkClock> steadySinkClock();

// ALSA's device (ZELMOR_AUDIO_DEVICE, or "default"), tried at every sound and while it
// plays, with the silent device in its place while it does not open.
// ZELMOR_AUDIO=silent chooses the silent device outright.
std::unique_ptr<AudioOutput> createSystemAudioOutput();
std::unique_ptr<AudioOutput> createSilentAudioOutput(std::shared_ptr<SinkClock> clock = steadySinkClock());
// A named ALSA device; a playback that cannot open it falls back to the silent device.
std::unique_ptr<AudioOutput> createAlsaAudioOutput(const std::string& device);

// Who is told of the process's sound devices, on the thread that was playing. A loss: a
// device stopped taking samples and could not be opened again, or did not open for a sound
// at all; that sound goes on on the silent clock while the device is tried again. Told
// once: a later loss is told again only after the device came back. A return: a device
// that was told lost plays again. The program says both in a notice.
class SoundDeviceWatcher {
  public:
    virtual ~SoundDeviceWatcher() = default;
    virtual void deviceLost(const std::string& device) = 0;
    virtual void deviceBack(const std::string& device) = 0;
};
// While it lives, the losses and returns are told to `watcher`, which must outlive it (to
// the latest of nested watches). Before the first and after the last they are written to
// the standard error output, so none goes untold.
class SoundDeviceWatch {
  public:
    explicit SoundDeviceWatch(SoundDeviceWatcher& watcher);
    ~SoundDeviceWatch();
    SoundDeviceWatch(const SoundDeviceWatch&) = delete;
    SoundDeviceWatch& operator=(const SoundDeviceWatch&) = delete;

  private:
    SoundDeviceWatcher* before_;
};
void reportSoundDeviceLost(const std::string& device);
void reportSoundDeviceBack(const std::string& device);

}  // namespace zelmor
