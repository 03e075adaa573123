/*
 * Implements an in-process codec driver for PCM and MPEG layer 3, reached through the one
 * CodecManager that systemCodecManager returns, together with helpers that build and serialize
 * WaveFormat records. The driver lists a single driver id, hands out open handles, enumerates two
 * format tags and a fixed table of formats, and opens conversion streams whose work is done by a
 * StreamCodec from makeStreamCodec. Stream use follows the order open, prepare a header, convert
 * any number of times, unprepare, close. Prepared lengths are kept per stream under a token
 * written into the header, and one mutex guards the handle list, the stream map and the counters.
 */
#include "platform/codec_manager.h"

#include <lame/lame.h>

#include <cstdio>
#include <map>
#include <mutex>

#include "platform/codec_streams.h"
#include "platform/little_endian.h"

namespace zelmor {

namespace {

// Packs the four characters little-endian, the first character in the lowest byte.
constexpr std::uint32_t fourcc(const char (&s)[5]) {
    return static_cast<std::uint32_t>(s[0]) | (static_cast<std::uint32_t>(s[1]) << 8) |
           (static_cast<std::uint32_t>(s[2]) << 16) | (static_cast<std::uint32_t>(s[3]) << 24);
}

// The MPEG layer-3 record's extra bytes.
constexpr std::uint16_t kMpegLayer3IdMpeg = 1;
constexpr std::uint32_t kMpegLayer3FlagPaddingOff = 2;
constexpr std::uint16_t kMpegLayer3CodecDelay = 1393;

// Values of 1000 and up are split once, with a dot and a zero-padded remainder: 8000 gives "8.000"
// and 11025 gives "11.025". Since only one dot is placed, the grouping holds below one million.
std::string thousands(std::uint32_t v) {
    // 44100 -> "44.100", in the Turkish way of grouping digits.
    char buf[32];
    if (v >= 1000) {
        std::snprintf(buf, sizeof buf, "%u.%03u", v / 1000, v % 1000);
    } else {
        std::snprintf(buf, sizeof buf, "%u", v);
    }
    return buf;
}

// Any channel count other than 1 reads as stereo.
std::string channelText(std::uint16_t channels) { return channels == 1 ? "Mono" : "Stereo"; }

// PCM formats the driver converts: the usual rates, 8 and 16 bits, mono and stereo.
constexpr std::uint32_t kPcmRates[] = {8000, 11025, 16000, 22050, 32000, 44100, 48000};
// MPEG layer 3: sample rates by MPEG version and the bit rates (kbit/s) each version allows,
// the usual one first: an export takes the first format that fits its source, so mono
// 44,100 Hz comes out at 128 kbit/s.
struct Mp3Family {
    // The three sample rates of this MPEG version.
    std::uint32_t rates[3];
    std::vector<std::uint32_t> kbps;
};
// Function-local statics, built on first use and shared by every later call.
const Mp3Family& mpeg1() {
    static const Mp3Family f{{32000, 44100, 48000},
                             {128, 32, 40, 48, 56, 64, 80, 96, 112, 160, 192, 224, 256, 320}};
    return f;
}
const Mp3Family& mpeg2() {
    static const Mp3Family f{{16000, 22050, 24000},
                             {64, 8, 16, 24, 32, 40, 48, 56, 80, 96, 112, 128, 144, 160}};
    return f;
}
const Mp3Family& mpeg25() {
    static const Mp3Family f{{8000, 11025, 12000}, {32, 8, 16, 24, 40, 48, 56, 64}};
    return f;
}

// The driver's formats never change: built once, on the first enumeration.
const std::vector<CodecFormatDetails>& driverFormats() {
    static const std::vector<CodecFormatDetails> all = zelmorMp3DriverFormats();
    return all;
}

constexpr std::uint32_t kDriverId = 0x5A4D0001;  // "ZM", driver 1
// Driver handles are this base plus a count that only grows, so a closed handle's number is not
// handed out again.
constexpr std::uint32_t kFirstHandle = 0x5A480000;

class ZelmorCodecManager : public CodecManager {
  public:
    // Reports its single driver id; the callback's answer is not needed, since nothing follows it.
    CodecResult driverEnum(const std::function<bool(std::uint32_t)>& driver) override {
        driver(kDriverId);
        return kCodecOk;
    }

    // Only kDriverId has details. formatTagCount 2 matches the two tags that zelmorMp3DriverTags
    // returns.
    CodecResult driverDetails(std::uint32_t driverId, CodecDriverDetails& out) override {
        if (driverId != kDriverId) return kCodecBadHandle;
        CodecDriverDetails d;
        d.fccType = fourcc("audc");
        d.fccComp = 0;
        d.manufacturerId = 1;
        d.productId = 1;
        d.managerVersion = 0x03320000;
        d.driverVersion = 0x01000000;
        d.support = kCodecSupportConverter;
        d.formatTagCount = 2;
        d.filterTagCount = 0;
        d.shortName = "Zelmor MP3";
        d.longName = "Zelmor MPEG Layer-3 Codec";
        d.copyright = std::string("LAME ") + get_lame_version();
        d.licensing = "LGPL";
        d.features = "PCM and MPEG Layer-3, encoding with libmp3lame, decoding with libmpg123";
        out = d;
        return kCodecOk;
    }

    CodecResult driverOpen(std::uint32_t driverId, std::uint32_t& handle) override {
        if (driverId != kDriverId) return kCodecBadHandle;
        // The driver works only when the encoder can be made.
        lame_global_flags* probe = lame_init();
        if (!probe) return kCodecNotPossible;
        lame_close(probe);
        std::lock_guard lock(mutex_);
        // Example: the first open gets kFirstHandle + 1.
        handle = kFirstHandle + (++opened_);
        open_.push_back(handle);
        return kCodecOk;
    }

    CodecResult driverClose(std::uint32_t handle) override {
        std::lock_guard lock(mutex_);
        for (auto it = open_.begin(); it != open_.end(); ++it) {
            if (*it == handle) {
                open_.erase(it);
                return kCodecOk;
            }
        }
        return kCodecBadHandle;
    }

    CodecResult formatTagEnum(std::uint32_t handle,
                              const std::function<bool(const CodecFormatTagDetails&)>& tag) override {
        // isOpen takes the lock itself, so it is called here without holding mutex_.
        if (!isOpen(handle)) return kCodecBadHandle;
        // Stops as soon as the callback returns false; the result is still success.
        for (const auto& t : zelmorMp3DriverTags()) {
            if (!tag(t)) break;
        }
        return kCodecOk;
    }

    CodecResult formatEnum(std::uint32_t handle,
                           const std::function<bool(const CodecFormatDetails&)>& format) override {
        if (!isOpen(handle)) return kCodecBadHandle;
        for (const auto& f : driverFormats()) {
            if (!format(f)) break;
        }
        return kCodecOk;
    }

    CodecResult streamOpen(std::uint32_t driverHandle, const WaveFormat& source, const WaveFormat& target,
                           std::uint32_t, std::uint32_t& stream) override {
        // A driver handle of 0 stands for no particular driver and is accepted; any other handle
        // must be open. The codec is built before the lock is taken, and a source and target pair
        // that makeStreamCodec refuses gives kCodecNotPossible.
        if (driverHandle != 0 && !isOpen(driverHandle)) return kCodecBadHandle;
        auto codec = makeStreamCodec(source, target);
        if (!codec) return kCodecNotPossible;
        std::lock_guard lock(mutex_);
        // Stream ids come from their own growing counter on kFirstStream, kept apart from driver
        // handles.
        stream = kFirstStream + (++streamsMade_);
        streams_[stream].codec = std::move(codec);
        return kCodecOk;
    }

    CodecResult streamClose(std::uint32_t stream) override {
        std::lock_guard lock(mutex_);
        // erase returns how many entries it removed, so an unknown id gives kCodecBadHandle.
        // Closing drops the codec along with any headers still prepared.
        return streams_.erase(stream) ? kCodecOk : kCodecBadHandle;
    }

    CodecResult streamSize(std::uint32_t stream, std::uint32_t sourceLength,
                           std::uint32_t& targetLength) override {
        std::lock_guard lock(mutex_);
        Stream* s = find(stream);
        if (!s) return kCodecBadHandle;
        // A zero source length is refused before the codec is asked; otherwise the codec reports
        // its largest output for that input.
        if (sourceLength == 0) return kCodecBadParameter;
        targetLength = s->codec->maxOutput(sourceLength);
        return kCodecOk;
    }

    CodecResult streamPrepareHeader(std::uint32_t stream, CodecStreamHeader& h) override {
        std::lock_guard lock(mutex_);
        Stream* s = find(stream);
        if (!s) return kCodecBadHandle;
        // The header must be at least kStreamHeaderSize long and carry both buffers with non-zero
        // lengths.
        if (h.cbStruct < kStreamHeaderSize || !h.pbSrc || !h.pbDst || h.cbSrcLength == 0 ||
            h.cbDstLength == 0)
            return kCodecBadParameter;
        // A header already flagged as prepared is refused, so one header cannot hold two tokens.
        if (h.fdwStatus & kStreamHeaderPrepared) return kCodecError;
        // The token names this preparation in the stream's map, and the stream id goes into
        // reserved[1] so that a header prepared on one stream is not accepted by another. The
        // counter is shared by all streams: the first header prepared anywhere gets token 1.
        const std::uint32_t token = ++headersMade_;
        s->prepared[token] = {h.cbSrcLength, h.cbDstLength};
        h.reserved[0] = token;
        h.reserved[1] = stream;
        h.fdwStatus |= kStreamHeaderPrepared;
        return kCodecOk;
    }

    CodecResult streamUnprepareHeader(std::uint32_t stream, CodecStreamHeader& h) override {
        std::lock_guard lock(mutex_);
        Stream* s = find(stream);
        if (!s) return kCodecBadHandle;
        auto it = preparedEntry(*s, stream, h);
        if (it == s->prepared.end()) return kCodecUnprepared;
        // Unpreparing needs the same lengths that were prepared. The flag and the reserved words
        // are then cleared, so the header can be prepared again.
        if (h.cbSrcLength != it->second.source || h.cbDstLength != it->second.target)
            return kCodecBadParameter;
        s->prepared.erase(it);
        h.fdwStatus &= ~kStreamHeaderPrepared;
        h.reserved[0] = h.reserved[1] = 0;
        return kCodecOk;
    }

    CodecResult streamConvert(std::uint32_t stream, CodecStreamHeader& h, std::uint32_t flags) override {
        std::lock_guard lock(mutex_);
        Stream* s = find(stream);
        if (!s) return kCodecBadHandle;
        auto it = preparedEntry(*s, stream, h);
        if (it == s->prepared.end()) return kCodecUnprepared;
        // A conversion may use less than was prepared but never more, so the codec works only
        // within the lengths recorded at preparation.
        if (h.cbSrcLength > it->second.source || h.cbDstLength > it->second.target) return kCodecBadParameter;
        std::uint32_t used = 0, produced = 0;
        // The whole conversion runs with mutex_ held, and the end flag asks the codec to finish
        // the stream. On failure the header's used lengths are left as they were.
        if (!s->codec->convert(h.pbSrc, h.cbSrcLength, (flags & kStreamConvertEnd) != 0, h.pbDst,
                               h.cbDstLength, used, produced))
            return kCodecError;
        h.cbSrcLengthUsed = used;
        h.cbDstLengthUsed = produced;
        return kCodecOk;
    }

    CodecResult streamReset(std::uint32_t stream) override {
        std::lock_guard lock(mutex_);
        Stream* s = find(stream);
        if (!s) return kCodecBadHandle;
        // The reset is handed to the codec; prepared headers stay prepared.
        s->codec->reset();
        return kCodecOk;
    }

  private:
    struct PreparedLengths {
        std::uint32_t source, target;
    };
    struct Stream {
        std::unique_ptr<StreamCodec> codec;
        std::map<std::uint32_t, PreparedLengths> prepared;  // by the token in reserved[0]
    };

    // Takes mutex_ itself, and std::mutex cannot be locked twice by one thread, so this must not
    // be called while the lock is held.
    bool isOpen(std::uint32_t handle) {
        std::lock_guard lock(mutex_);
        for (auto h : open_) {
            if (h == handle) return true;
        }
        return false;
    }
    // Expects the caller to hold mutex_ already. Since std::map nodes do not move, the pointer
    // stays valid until that stream is erased.
    Stream* find(std::uint32_t stream) {
        auto it = streams_.find(stream);
        return it == streams_.end() ? nullptr : &it->second;
    }
    static std::map<std::uint32_t, PreparedLengths>::iterator preparedEntry(Stream& s, std::uint32_t stream,
                                                                            const CodecStreamHeader& h) {
        // Returns end, which callers report as kCodecUnprepared, when the header lacks the
        // prepared flag or was prepared on another stream.
        if (!(h.fdwStatus & kStreamHeaderPrepared) || h.reserved[1] != stream) return s.prepared.end();
        return s.prepared.find(h.reserved[0]);
    }

    static constexpr std::uint32_t kFirstStream = 0x5A530000;
    std::mutex mutex_;
    std::uint32_t opened_ = 0;
    std::vector<std::uint32_t> open_;
    std::uint32_t streamsMade_ = 0;
    std::uint32_t headersMade_ = 0;
    std::map<std::uint32_t, Stream> streams_;
};

}  // namespace

// Defaults for a manager without streams: opening is refused as not possible, and every other
// stream call finds no such stream.
CodecResult CodecManager::streamOpen(std::uint32_t, const WaveFormat&, const WaveFormat&, std::uint32_t,
                                     std::uint32_t&) {
    return kCodecNotPossible;
}
CodecResult CodecManager::streamClose(std::uint32_t) { return kCodecBadHandle; }
CodecResult CodecManager::streamSize(std::uint32_t, std::uint32_t, std::uint32_t&) { return kCodecBadHandle; }
CodecResult CodecManager::streamPrepareHeader(std::uint32_t, CodecStreamHeader&) { return kCodecBadHandle; }
CodecResult CodecManager::streamUnprepareHeader(std::uint32_t, CodecStreamHeader&) { return kCodecBadHandle; }
CodecResult CodecManager::streamConvert(std::uint32_t, CodecStreamHeader&, std::uint32_t) {
    return kCodecBadHandle;
}
CodecResult CodecManager::streamReset(std::uint32_t) { return kCodecBadHandle; }

// Writes the fields little-endian in record order, then cbSize as the length of extra, then the
// extra bytes. cbSize is written even for PCM, as 0 when extra is empty.
std::vector<std::uint8_t> WaveFormat::toBytes() const {
    std::vector<std::uint8_t> b;
    b.reserve(size());
    putLE16(b, formatTag);
    putLE16(b, channels);
    putLE32(b, samplesPerSec);
    putLE32(b, avgBytesPerSec);
    putLE16(b, blockAlign);
    putLE16(b, bitsPerSample);
    putLE16(b, static_cast<std::uint16_t>(extra.size()));
    b.insert(b.end(), extra.begin(), extra.end());
    return b;
}

bool WaveFormat::fromBytes(const std::uint8_t* bytes, std::size_t length, WaveFormat& out) {
    // A record without cbSize (16 bytes, plain PCM) has no extra bytes.
    if (!bytes || length < 16) return false;
    WaveFormat f;
    f.formatTag = getLE16(bytes);
    f.channels = getLE16(bytes + 2);
    f.samplesPerSec = getLE32(bytes + 4);
    f.avgBytesPerSec = getLE32(bytes + 8);
    f.blockAlign = getLE16(bytes + 12);
    f.bitsPerSample = getLE16(bytes + 14);
    // A PCM record's cbSize means nothing: what follows its 16 bytes is not its own.
    if (length >= 18 && f.formatTag != kWaveFormatPcm) {
        const std::size_t extra = getLE16(bytes + 16);
        // A cbSize that counts past the given length refuses the whole record. Example: an MPEG
        // layer-3 record with cbSize 12 needs 30 bytes.
        if (length < 18 + extra) return false;
        f.extra.assign(bytes + 18, bytes + 18 + extra);
    }
    // out is written only on success.
    out = std::move(f);
    return true;
}

WaveFormat pcmFormat(std::uint32_t sampleRate, std::uint16_t channels, std::uint16_t bitsPerSample) {
    WaveFormat f;
    f.formatTag = kWaveFormatPcm;
    f.channels = channels;
    f.samplesPerSec = sampleRate;
    // Example: 44100 Hz, 2 channels and 16 bits give blockAlign 4 and avgBytesPerSec 176400.
    f.blockAlign = static_cast<std::uint16_t>(channels * bitsPerSample / 8);
    f.avgBytesPerSec = sampleRate * f.blockAlign;
    f.bitsPerSample = bitsPerSample;
    return f;
}

WaveFormat mpegLayer3Format(std::uint32_t sampleRate, std::uint16_t channels, std::uint32_t bitRate) {
    WaveFormat f;
    f.formatTag = kWaveFormatMpegLayer3;
    f.channels = channels;
    f.samplesPerSec = sampleRate;
    // bitRate is in bits per second, so 128000 gives 16000 bytes per second.
    f.avgBytesPerSec = bitRate / 8;
    f.blockAlign = 1;
    f.bitsPerSample = 0;
    // One frame: 1152 samples (MPEG-1) or 576 (MPEG-2 and 2.5) at the bit rate.
    const std::uint32_t samplesPerFrame = sampleRate >= 32000 ? 1152 : 576;
    // Dividing by 8 first keeps the product within 32 bits. Example: 44100 Hz at 128000 gives 1152
    // / 8 = 144, then 144 * 128000 / 44100 = 417 after truncation.
    const auto blockSize = static_cast<std::uint16_t>(samplesPerFrame / 8 * bitRate / sampleRate);
    // Twelve extra bytes, the count zelmorMp3DriverTags gives as the tag's size beyond kBaseSize.
    std::vector<std::uint8_t> x;
    putLE16(x, kMpegLayer3IdMpeg);
    putLE32(x, kMpegLayer3FlagPaddingOff);
    putLE16(x, blockSize);
    putLE16(x, 1);
    putLE16(x, kMpegLayer3CodecDelay);
    f.extra = std::move(x);
    return f;
}

std::vector<CodecFormatTagDetails> zelmorMp3DriverTags() {
    std::vector<CodecFormatTagDetails> tags(2);
    tags[0].formatTagIndex = 0;
    tags[0].formatTag = kWaveFormatPcm;
    tags[0].formatSize = WaveFormat::kBaseSize;
    tags[0].support = kCodecSupportConverter;
    tags[0].name = "PCM";
    tags[1].formatTagIndex = 1;
    tags[1].formatTag = kWaveFormatMpegLayer3;
    tags[1].formatSize = WaveFormat::kBaseSize + 12;
    tags[1].support = kCodecSupportConverter;
    tags[1].name = "MPEG Layer-3";
    std::uint32_t pcmCount = 0, mp3Count = 0;
    // Counts from the shared table: 28 PCM formats and 216 MPEG layer-3 ones.
    for (const auto& f : driverFormats()) (f.formatTag == kWaveFormatPcm ? pcmCount : mp3Count)++;
    tags[0].standardFormats = pcmCount;
    tags[1].standardFormats = mp3Count;
    return tags;
}

std::vector<CodecFormatDetails> zelmorMp3DriverFormats() {
    std::vector<CodecFormatDetails> out;
    std::uint32_t index = 0;
    // PCM indexes run from 0 to 27, ordered by rate, then bits, then channels, with mono before
    // stereo.
    for (std::uint32_t rate : kPcmRates) {
        for (std::uint16_t bits : {8, 16}) {
            for (std::uint16_t ch : {1, 2}) {
                CodecFormatDetails d;
                d.formatIndex = index++;
                d.formatTag = kWaveFormatPcm;
                d.support = kCodecSupportConverter;
                d.waveFormat = pcmFormat(rate, ch, bits);
                d.description =
                    thousands(rate) + " kHz; " + std::to_string(bits) + " Bit; " + channelText(ch);
                out.push_back(std::move(d));
            }
        }
    }
    // MPEG layer-3 indexes start again at 0, numbered apart from the PCM ones. Versions go from
    // the lowest sample rates up, and within each rate the usual bit rate comes first, so the
    // first MPEG entry is 32 kbit/s at 8,000 Hz mono.
    std::uint32_t mp3Index = 0;
    for (const Mp3Family* family : {&mpeg25(), &mpeg2(), &mpeg1()}) {
        for (std::uint32_t rate : family->rates) {
            for (std::uint32_t kbps : family->kbps) {
                for (std::uint16_t ch : {1, 2}) {
                    CodecFormatDetails d;
                    d.formatIndex = mp3Index++;
                    d.formatTag = kWaveFormatMpegLayer3;
                    d.support = kCodecSupportConverter;
                    d.waveFormat = mpegLayer3Format(rate, ch, kbps * 1000);
                    d.description =
                        std::to_string(kbps) + " kBit/s, " + thousands(rate) + " Hz, " + channelText(ch);
                    out.push_back(std::move(d));
                }
            }
        }
    }
    return out;
}

bool lameAcceptsFormat(const WaveFormat& f) {
    // Asks LAME itself. A constant bit-rate encoder is set up with the record's channels, rate and
    // bit rate, after its message callbacks are silenced. The format is taken only if
    // initialisation succeeds and LAME keeps both the sample rate and the bit rate as given.
    if (f.formatTag != kWaveFormatMpegLayer3 || (f.channels != 1 && f.channels != 2)) return false;
    lame_global_flags* gf = lame_init();
    if (!gf) return false;
    lame_set_errorf(gf, [](const char*, va_list) {});
    lame_set_debugf(gf, [](const char*, va_list) {});
    lame_set_msgf(gf, [](const char*, va_list) {});
    lame_set_num_channels(gf, f.channels);
    lame_set_in_samplerate(gf, static_cast<int>(f.samplesPerSec));
    lame_set_out_samplerate(gf, static_cast<int>(f.samplesPerSec));
    lame_set_mode(gf, f.channels == 1 ? MONO : JOINT_STEREO);
    // Example: avgBytesPerSec 16000 gives 128 kbit/s.
    lame_set_brate(gf, static_cast<int>(f.avgBytesPerSec * 8 / 1000));
    lame_set_VBR(gf, vbr_off);
    bool ok = lame_init_params(gf) >= 0 && lame_get_out_samplerate(gf) == static_cast<int>(f.samplesPerSec) &&
              lame_get_brate(gf) == static_cast<int>(f.avgBytesPerSec * 8 / 1000);
    lame_close(gf);
    return ok;
}

// A single manager, built on the first call and kept for the life of the program; its handles and
// streams are shared by every caller.
CodecManager& systemCodecManager() {
    static ZelmorCodecManager manager;
    return manager;
}

}  // namespace zelmor
