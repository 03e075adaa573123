/*
 * Builds the conversion behind each codec stream. makeStreamCodec accepts only a pair with the
 * same channel count and sample rate: 16-bit PCM to MPEG layer 3 gets a LAME encoder, and MPEG
 * layer 3 to 16-bit PCM gets an mpg123 decoder. Both take source bytes through convert and hand
 * out at most the caller's capacity. Output that does not fit waits for later calls: the encoder
 * keeps it in PendingBytes, and the decoder keeps its input in mpg123's feed. maxOutput bounds
 * what one call can give.
 */
#include "platform/codec_streams.h"

#include <lame/lame.h>
#include <mpg123.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <vector>

#include "platform/little_endian.h"

namespace zelmor {

namespace {

// Block align must match the channel count, for example 4 bytes for stereo; any other PCM layout
// is refused.
bool isPcm16(const WaveFormat& f) {
    return f.formatTag == kWaveFormatPcm && f.bitsPerSample == 16 && (f.channels == 1 || f.channels == 2) &&
           f.blockAlign == f.channels * 2 && f.samplesPerSec > 0;
}

bool sameShape(const WaveFormat& a, const WaveFormat& b) {
    return a.channels == b.channels && a.samplesPerSec == b.samplesPerSec;
}

// Output that did not fit into the caller's buffer waits here.
class PendingBytes {
  public:
    void append(const std::uint8_t* p, std::size_t n) { bytes_.insert(bytes_.end(), p, p + n); }
    // Copies from the read position up to `capacity`. Once everything has been read, the buffer
    // empties. For example, with 10 bytes pending and capacity 4, calls give 4, 4, then 2, and the
    // last one clears it.
    std::uint32_t drainInto(std::uint8_t* target, std::uint32_t capacity) {
        const auto n = static_cast<std::uint32_t>(std::min<std::size_t>(capacity, bytes_.size() - pos_));
        if (n) std::memcpy(target, bytes_.data() + pos_, n);
        pos_ += n;
        if (pos_ == bytes_.size()) bytes_.clear(), pos_ = 0;
        return n;
    }
    void clear() { bytes_.clear(), pos_ = 0; }

  private:
    std::vector<std::uint8_t> bytes_;
    std::size_t pos_ = 0;
};

class Mp3Encoder : public StreamCodec {
  public:
    // Returns null when lameAcceptsFormat refuses the format or LAME fails to set up. The bit rate
    // comes from avgBytesPerSec: 16000 bytes/s times 8 divided by 1000 gives 128 kbps.
    static std::unique_ptr<Mp3Encoder> make(const WaveFormat& mp3) {
        if (!lameAcceptsFormat(mp3)) return nullptr;
        lame_global_flags* gf = lame_init();
        if (!gf) return nullptr;
        // LAME's error, debug and info messages are dropped.
        lame_set_errorf(gf, [](const char*, va_list) {});
        lame_set_debugf(gf, [](const char*, va_list) {});
        lame_set_msgf(gf, [](const char*, va_list) {});
        lame_set_num_channels(gf, mp3.channels);
        lame_set_in_samplerate(gf, static_cast<int>(mp3.samplesPerSec));
        lame_set_out_samplerate(gf, static_cast<int>(mp3.samplesPerSec));
        lame_set_mode(gf, mp3.channels == 1 ? MONO : JOINT_STEREO);
        lame_set_VBR(gf, vbr_off);
        lame_set_brate(gf, static_cast<int>(mp3.avgBytesPerSec * 8 / 1000));
        // The stream is the frames alone: no information frame before them, no tags.
        lame_set_bWriteVbrTag(gf, 0);
        lame_set_write_id3tag_automatic(gf, 0);
        if (lame_init_params(gf) < 0) {
            lame_close(gf);
            return nullptr;
        }
        return std::unique_ptr<Mp3Encoder>(new Mp3Encoder(gf, mp3.channels));
    }
    ~Mp3Encoder() override { lame_close(gf_); }

    bool convert(const std::uint8_t* source, std::uint32_t sourceLength, bool end, std::uint8_t* target,
                 std::uint32_t capacity, std::uint32_t& used, std::uint32_t& produced) override {
        used = 0;
        const std::uint32_t block = 2u * channels_;
        // Only whole sample blocks are taken. For stereo (block 4), 10 source bytes give 2 frames
        // and `used` is 8, leaving the last 2 bytes to the caller.
        const std::uint32_t frames = sourceLength / block;
        if (frames > 0) {
            // Once the encoder is flushed, new samples make the call fail.
            if (flushed_) return false;
            samples_.resize(static_cast<std::size_t>(frames) * channels_);
            for (std::size_t i = 0; i < samples_.size(); ++i)
                samples_[i] = static_cast<short>(getLE16(source + 2 * i));
            // Scratch is sized to the bound, so LAME has room for all of this call's output.
            scratch_.resize(maxOutput(sourceLength));
            const int n =
                channels_ == 1
                    ? lame_encode_buffer(gf_, samples_.data(), samples_.data(), static_cast<int>(frames),
                                         scratch_.data(), static_cast<int>(scratch_.size()))
                    : lame_encode_buffer_interleaved(gf_, samples_.data(), static_cast<int>(frames),
                                                     scratch_.data(), static_cast<int>(scratch_.size()));
            if (n < 0) return false;
            pending_.append(scratch_.data(), static_cast<std::size_t>(n));
            used = frames * block;
        }
        // The flush runs once. Later calls with `end` only drain what is still pending.
        if (end && !flushed_) {
            scratch_.resize(kFlushBytes);
            const int n = lame_encode_flush(gf_, scratch_.data(), static_cast<int>(scratch_.size()));
            if (n < 0) return false;
            pending_.append(scratch_.data(), static_cast<std::size_t>(n));
            flushed_ = true;
        }
        // What exceeds `capacity` stays pending for the next call.
        produced = pending_.drainInto(target, capacity);
        return true;
    }

    // LAME's own bound: 1.25 × samples + 7,200 bytes.
    std::uint32_t maxOutput(std::uint32_t sourceLength) const override {
        // For example, 4608 stereo bytes are 1152 samples: (1152·5+3)/4 = 1440, plus 7200, gives
        // 8640.
        const std::uint64_t samples = sourceLength / (2u * channels_);
        return static_cast<std::uint32_t>(
            std::min<std::uint64_t>(UINT32_MAX, (samples * 5 + 3) / 4 + kFlushBytes));
    }

    // Drops only the waiting output bytes; the LAME state and flushed_ stay as they are.
    void reset() override { pending_.clear(); }

  private:
    static constexpr std::uint32_t kFlushBytes = 7200;
    Mp3Encoder(lame_global_flags* gf, int channels) : gf_(gf), channels_(channels) {}
    lame_global_flags* gf_;
    int channels_;
    bool flushed_ = false;
    std::vector<short> samples_;
    std::vector<unsigned char> scratch_;
    PendingBytes pending_;
};

class Mp3Decoder : public StreamCodec {
  public:
    static std::unique_ptr<Mp3Decoder> make(const WaveFormat& mp3) {
        static std::once_flag once;
        // mpg123_init runs once per process, even when streams open on several threads.
        std::call_once(once, [] { mpg123_init(); });
        if (mp3.channels != 1 && mp3.channels != 2) return nullptr;
        const long rate = static_cast<long>(mp3.samplesPerSec);
        bool known = false;
        // Only these sample rates are accepted; any other rate gives null.
        for (long r : {8000L, 11025L, 12000L, 16000L, 22050L, 24000L, 32000L, 44100L, 48000L})
            known |= r == rate;
        if (!known) return nullptr;
        int err = 0;
        mpg123_handle* mh = mpg123_new(nullptr, &err);
        if (!mh) return nullptr;
        // The decoder owns the handle from here, so each early return below deletes it through the
        // destructor.
        auto decoder = std::unique_ptr<Mp3Decoder>(new Mp3Decoder(mh, mp3.channels, mp3.samplesPerSec));
        mpg123_param(mh, MPG123_ADD_FLAGS, MPG123_QUIET, 0);
        // Only the stream's own rate and channel count come out; a file of another
        // channel count is mixed down or doubled by the decoder.
        if (mpg123_format_none(mh) != MPG123_OK ||
            mpg123_format(mh, rate, mp3.channels == 1 ? MPG123_MONO : MPG123_STEREO, MPG123_ENC_SIGNED_16) !=
                MPG123_OK ||
            mpg123_open_feed(mh) != MPG123_OK)
            return nullptr;
        return decoder;
    }
    ~Mp3Decoder() override { mpg123_delete(mh_); }

    bool convert(const std::uint8_t* source, std::uint32_t sourceLength, bool, std::uint8_t* target,
                 std::uint32_t capacity, std::uint32_t& used, std::uint32_t& produced) override {
        used = 0;
        produced = 0;
        if (sourceLength > 0) {
            // All fed bytes count as used, because mpg123 holds them until they decode.
            if (mpg123_feed(mh_, source, sourceLength) != MPG123_OK) return false;
            used = sourceLength;
        }
        while (produced < capacity) {
            size_t done = 0;
            // Reading continues until the target is full, input runs out, or the stream ends.
            // MPG123_NEW_FORMAT only reports the format and is read past, and any other error
            // fails the call.
            const int r = mpg123_read(mh_, target + produced, capacity - produced, &done);
            produced += static_cast<std::uint32_t>(done);
            if (r == MPG123_NEW_FORMAT) continue;
            if (r == MPG123_NEED_MORE || r == MPG123_DONE) break;
            if (r != MPG123_OK) return false;
            if (done == 0) break;
        }
        return true;
    }

    // The smallest frames of the rate (the lowest bit rate) give the most samples per
    // byte; two frames more for what the decoder carries over from the last call.
    std::uint32_t maxOutput(std::uint32_t sourceLength) const override {
        // For example, at 44100 Hz this is MPEG-1: the smallest frame is 144·32000/44100 = 104
        // bytes. 1000 source bytes give 9+2 = 11 frames, and 11·1152·2·2 = 50688 bytes for stereo.
        const bool mpeg1 = rate_ >= 32000;
        const std::uint64_t samplesPerFrame = mpeg1 ? 1152 : 576;
        const std::uint64_t smallestFrame = mpeg1 ? 144ull * 32000 / rate_ : 72ull * 8000 / rate_;
        const std::uint64_t frames = sourceLength / smallestFrame + 2;
        return static_cast<std::uint32_t>(std::min<std::uint64_t>(
            UINT32_MAX, frames * samplesPerFrame * 2 * static_cast<unsigned>(channels_)));
    }

    void reset() override {
        // Closing and reopening the feed discards the input mpg123 has buffered.
        mpg123_close(mh_);
        mpg123_open_feed(mh_);
    }

  private:
    Mp3Decoder(mpg123_handle* mh, int channels, std::uint32_t rate)
        : mh_(mh), channels_(channels), rate_(rate) {}
    mpg123_handle* mh_;
    int channels_;
    std::uint32_t rate_;
};

}  // namespace

// For example, 44100 Hz stereo PCM to 44100 Hz stereo MPEG layer 3 gets an encoder. A different
// rate or channel count on either side gives null before the tags are looked at.
std::unique_ptr<StreamCodec> makeStreamCodec(const WaveFormat& source, const WaveFormat& target) {
    if (!sameShape(source, target)) return nullptr;
    if (isPcm16(source) && target.formatTag == kWaveFormatMpegLayer3) return Mp3Encoder::make(target);
    if (source.formatTag == kWaveFormatMpegLayer3 && isPcm16(target)) return Mp3Decoder::make(source);
    return nullptr;
}

}  // namespace zelmor
