/*
 * Builds a disk bank of prepared notes and reads them back. For each pitch, variant and
 * instrument, a note is either synthesized as a faded cubed sine or cut from the instrument's .pcm
 * recording and resampled to the target frequency. It is then appended to the bank file at
 * NoteBankWritePos, and its byte length and 1-based offset are stored in the tables. open() must
 * succeed before the builds write anything. A note whose stored length is nonzero is never
 * prepared again. SampleBuffer, the spare buffer resampled_ and the write position are shared by
 * every build, and NoteSample receives the notes read back.
 */
#include "audio/note_bank.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <climits>
#include <cmath>
#include <filesystem>
#include <utility>

#include "perform/passage_time.h"
#include "platform/bounded_read.h"

namespace zelmor {

namespace {

// One sample period at 44,100 Hz, the time step of the resampler.
constexpr double kSampleStep = 1.0 / 44100.0;

// Loops until every byte is read; an error or end of file (n == 0) makes a short read fail rather
// than return part of the data.
bool readAll(int fd, void* into, std::size_t bytes, off_t at) {
    auto* p = static_cast<char*>(into);
    while (bytes > 0) {
        const ssize_t n = ::pread(fd, p, bytes, at);
        if (n <= 0) return false;
        p += n, at += n, bytes -= static_cast<std::size_t>(n);
    }
    return true;
}

// Same loop for writing; a zero-byte write counts as failure so the loop cannot spin.
bool writeAll(int fd, const void* from, std::size_t bytes, off_t at) {
    const auto* p = static_cast<const char*>(from);
    while (bytes > 0) {
        const ssize_t n = ::pwrite(fd, p, bytes, at);
        if (n <= 0) return false;
        p += n, at += n, bytes -= static_cast<std::size_t>(n);
    }
    return true;
}

// Samples on disk are little-endian, as on this machine; the byte order is spelled out
// once here so a big-endian build would only need these two.
void fromLittleEndian(std::int16_t* s, std::size_t n) {
    // A no-op on little-endian machines; otherwise each sample's bytes swap, e.g. 0x1234 becomes
    // 0x3412.
    if constexpr (std::endian::native == std::endian::big)
        for (std::size_t i = 0; i < n; ++i) {
            const auto u = static_cast<std::uint16_t>(s[i]);
            s[i] = static_cast<std::int16_t>(static_cast<std::uint16_t>((u >> 8) | (u << 8)));
        }
}
// Swaps a copy, so the caller's samples stay in native order.
std::vector<std::int16_t> toLittleEndian(const std::vector<std::int16_t>& s) {
    std::vector<std::int16_t> out = s;
    fromLittleEndian(out.data(), out.size());
    return out;
}

// s_j of the resampler: 0, then 1/44100 added once per sample, the same for every note.
const std::vector<double>& accumulatedSampleTimes(std::size_t count) {
    // Grows only and is shared across calls, so every note sees identical times. Entry j is j
    // repeated additions of the step, not j × step, and the vector may be longer than count.
    static std::vector<double> times{0.0};
    while (times.size() < count) times.push_back(times.back() + kSampleStep);
    return times;
}

}  // namespace

// Reads up to count samples starting at byte offset at, stopping early at end of file or on error.
// It converts and counts only whole samples, so a trailing odd byte is dropped. A negative
// descriptor or offset gives 0.
std::size_t readSamplesAt(int fd, std::int64_t at, std::int16_t* into, std::size_t count) {
    if (fd < 0 || at < 0) return 0;
    auto* bytes = reinterpret_cast<char*>(into);
    const std::size_t want = count * 2;
    std::size_t got = 0;
    while (got < want) {
        const ssize_t r =
            ::pread(fd, bytes + got, want - got, static_cast<off_t>(at + static_cast<std::int64_t>(got)));
        if (r <= 0) break;
        got += static_cast<std::size_t>(r);
    }
    fromLittleEndian(into, got / 2);
    return got / 2;
}

std::size_t readSamplesAt(const std::string& path, std::int64_t at, std::int16_t* into, std::size_t count) {
    // A pipe or a device of the name gives nothing, as a missing file does.
    const auto file = openOutsideFile(path);
    return file.ok() ? readSamplesAt(file.value().fd(), at, into, count) : 0;
}

std::string codeOf(const FixedText<5>& field) { return field.raw(); }

// Produces count samples, 1-based, of sin³(j·w) with a fade of a = round(5% of n) samples at each
// end; the second and fourth parameters are unused. For n = 1000: a = 50 and step = 640, so
// samples 1–50 rise 0, 640, …, 31360, samples 51–950 hold 32000, and samples 951–1000 fall from
// 32000 to 640. Cubing keeps the peak within 32000, well inside int16.
SampleBlock SynthesizeCubedSine(double frequency, double, std::int32_t count, int) {
    SampleBlock out;
    out.lower = 1;
    const std::int32_t n = std::max<std::int32_t>(count, 0);
    out.samples.assign(static_cast<std::size_t>(n), 0);
    const double w = frequency * 0.000142475857;
    // For very short notes a rounds to 0 (n = 10 gives nearbyint(0.5) = 0), so every sample is at
    // full amplitude.
    const std::int32_t a = static_cast<std::int32_t>(std::nearbyint(n * 0.05));
    const double step = a > 0 ? 32000.0 / a : 0.0;
    auto put = [&](std::int32_t j, double amplitude) {
        const double s = std::sin(j * w);
        out.samples[static_cast<std::size_t>(j - 1)] =
            static_cast<std::int16_t>(std::nearbyint(s * s * s * amplitude));
    };
    double amplitude = 0;
    for (std::int32_t j = 1; j <= std::min(a, n); ++j) {
        put(j, amplitude);
        amplitude += step;
    }
    for (std::int32_t j = a + 1; j <= n - a; ++j) put(j, 32000.0);
    amplitude = 32000.0;
    // Starting at least at a + 1 keeps the fall from overlapping the rise.
    for (std::int32_t j = std::max(n - a + 1, a + 1); j <= n; ++j) {
        put(j, amplitude);
        amplitude -= step;
    }
    return out;
}

// For callers without a reusable buffer; the spare is discarded.
bool ResampleSampleBuffer(SampleBlock& buffer, float recordingHz, float targetHz, std::int32_t length) {
    std::vector<std::int16_t> spare;
    return ResampleSampleBuffer(buffer, recordingHz, targetHz, length, spare);
}

bool ResampleSampleBuffer(SampleBlock& buffer, float recordingHz, float targetHz, std::int32_t length,
                          std::vector<std::int16_t>& spare) {
    // The negated comparisons also reject NaN rates. On any false return the buffer is left
    // untouched.
    if (!(recordingHz > 0.0f) || !(targetHz > 0.0f) || length <= 0 || buffer.samples.empty()) return false;
    // The output has length × recording/target samples. Recording 440 Hz played at 880 Hz with
    // length 1000 gives q = 0.5 and n = 500. Here factor = 88200 and approx ≈ 2j, so source = 2j +
    // 1: every second sample is taken.
    const float q = recordingHz / targetHz;
    const auto n = static_cast<std::int64_t>(static_cast<double>(length) * static_cast<double>(q));
    // Keeps the output count within a signed 32-bit index.
    if (n <= 0 || n > 0x7FFFFFFF) return false;
    SampleBlock out;
    out.lower = 1;
    // Reuses the spare's storage from the previous note instead of allocating.
    out.samples = std::move(spare);
    out.samples.resize(static_cast<std::size_t>(n));
    const double target = targetHz, recording = recordingHz;
    // Source indices never pass the recording's end nor the requested length.
    const std::int32_t last = std::min(buffer.upper(), length);
    const std::vector<double>& times = accumulatedSampleTimes(static_cast<std::size_t>(n));
    // The defined index is ⌊target × s / recording / (1/44100)⌋ + 1 with two divisions a
    // sample. One multiplication lands within a few units in the last place of it, so
    // only values that come that close to a whole number need the exact expression.
    const double factor = target / recording / kSampleStep;
    // Offset by lower, so in[k] addresses index k in the buffer's own numbering, whether it starts
    // at 0 or 1.
    const std::int16_t* in = buffer.samples.data() - buffer.lower;
    std::int16_t* o = out.samples.data();
    for (std::int64_t j = 0; j < n; ++j) {
        const double s = times[static_cast<std::size_t>(j)];
        const double approx = s * factor;
        auto whole = static_cast<std::int64_t>(approx);
        const double fraction = approx - static_cast<double>(whole);
        // Near a whole number, truncating the approximation could land on either side, so the
        // exact expression decides.
        if (fraction < 1e-6 || fraction > 1 - 1e-6)
            whole = static_cast<std::int64_t>(target * s / recording / kSampleStep);
        // Rounding in the accumulated time could step one past the recording's end.
        const std::int64_t source = std::min<std::int64_t>(whole + 1, last);
        o[j] = in[source];
    }
    // The old samples become the next call's spare. The result is 1-based.
    spare = std::move(buffer.samples);
    buffer = std::move(out);
    return true;
}

// Shifts by komas and wraps once by 53 in either direction. A result still outside the bank's
// range, e.g. from a shift larger than 53 past an edge, returns 0, which means silent.
int transposedPitch(int pitch, int komas) {
    int p = pitch + komas;
    if (p > kHighestBankPitch) p -= 53;
    if (p < kLowestBankPitch) p += 53;
    return (p < kLowestBankPitch || p > kHighestBankPitch) ? 0 : p;
}

// A silent note (pitch 0) stays silent and is not transposed.
VoiceNote passageVoiceNote(const PlaybackNoteEntry& e, const GenusChoice& choice, int transpose,
                           const GenusTable& genera, const PitchTables& pitch) {
    const NotePitch n = passageNotePitch(e, choice, genera, pitch);
    if (n.pitch == 0) return {};
    return {transposedPitch(n.pitch, transpose), n.variant};
}

// Does not open the bank; open() must be called before notes are written or read.
NoteBank::NoteBank(AudioTables& tables, const PitchTables& pitch, std::string programFolder, Dialogs& dialogs)
    : tables_(tables), pitch_(pitch), folder_(std::move(programFolder)), dialogs_(dialogs) {}

NoteBank::~NoteBank() { close(); }

std::string NoteBank::path() const { return folder_ + "/" + kNoteBankFileName; }

// Repeated calls keep the open descriptor.
void NoteBank::open() {
    if (fd_ >= 0) return;
    const std::string file = path();
    // A link planted at the bank's name, symbolic or a second name of another file, would
    // have the notes written into whatever it names: the link goes, and the bank starts
    // as a new file of its own. Nothing of a bank is kept between runs, so nothing is lost.
    fd_ = ::open(file.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
    struct stat st {};
    const bool linked =
        fd_ < 0 ? errno == ELOOP : ::fstat(fd_, &st) == 0 && S_ISREG(st.st_mode) && st.st_nlink > 1;
    if (linked) {
        close();
        ::unlink(file.c_str());
        // O_EXCL makes this fail if anything reappears at the name between unlink and open,
        // leaving the bank closed.
        fd_ = ::open(file.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    }
    if (fd_ < 0) return;
    // Anything but a regular file is closed. The bank then stays closed, and builds write nothing.
    if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
        close();
        return;
    }
    const int flags = ::fcntl(fd_, F_GETFL);
    if (flags >= 0) ::fcntl(fd_, F_SETFL, flags & ~O_NONBLOCK);
    // Positions are 1-based, and writing starts after any bytes the file already holds, since it
    // is not truncated.
    NoteBankWritePos = st.st_size + 1;
}

void NoteBank::close() {
    if (fd_ >= 0) ::close(fd_);
    // Resetting to -1 makes repeated close calls harmless and lets open() run again.
    fd_ = -1;
}

std::string NoteBank::sineMessage(const std::string& code) {
    // Takes the stored refusal and clears it, so a refusal is reported once. Otherwise the code is
    // named as not found.
    const std::string refusal = std::exchange(recordingRefusal_, {});
    return refusal.empty() ? code + "   dosyası bulunamadı. Yerine SINUS kullanılacak."
                           : refusal + " Yerine SINUS kullanılacak.";
}

// Returns a descriptor the caller must close, or -1 with sine set. "SINUS" itself sets sine but
// stores no refusal.
int NoteBank::openRecording(const std::string& code, int instrument, bool& sine) {
    sine = code == "SINUS";
    if (sine) return -1;
    // Codes without recordings of their own ("KNTRL", an unknown code) are played as
    // the sine, as a missing file is.
    if (!tables_.hasRecordings(instrument)) {
        sine = true;
        return -1;
    }
    const std::string path = folder_ + "/" + code + ".pcm";
    auto file = openOutsideFile(path);
    if (file.ok()) return file.value().release();
    sine = true;
    // A folder, a pipe or a device of the name is named as what it is, not as missing.
    std::error_code ec;
    if (std::filesystem::status(path, ec).type() != std::filesystem::file_type::not_found)
        recordingRefusal_ = file.error();
    return -1;
}

// A note with a nonzero stored length is already in the bank and is skipped.
void NoteBank::prepareNote(int p, int v, int i, bool sine, int recordingFd, int noteIndex) {
    if (tables_.NoteBankLengths(p, v, i) != 0) return;
    const float target =
        static_cast<float>(pitch_.KomaFrequencyTable[static_cast<std::size_t>(p)] * variantFactor(v));
    if (sine) {
        // Sine notes use the length of instrument 0.
        SampleBuffer = SynthesizeCubedSine(target, 2.0 * target, tables_.SampleLengths[0]);
    } else {
        const std::int32_t length = tables_.SampleLengths[static_cast<std::size_t>(i)];
        const int n = PitchToSampleNo(p);
        const float recording =
            static_cast<float>(pitch_.KomaFrequencyTable[static_cast<std::size_t>(PitchToSamplePitch(p))] /
                               tables_.TuningTable(i, n));
        SampleBuffer.lower = 0;
        // Holds length + 1 samples with index 0 first. The resampler reads from index 1 up to
        // length.
        SampleBuffer.samples.assign(static_cast<std::size_t>(length) + 1, 0);
        // A read past the end of the file leaves the rest 0.
        readSamplesAt(recordingFd, static_cast<std::int64_t>(23 - n) * 2 * length,
                      SampleBuffer.samples.data(), SampleBuffer.samples.size());
        if (target != recording && !ResampleSampleBuffer(SampleBuffer, recording, target, length, resampled_))
            dialogs_.message(" Bir hata oluştu, yürütme kesilecek." + std::to_string(noteIndex));
    }
    // Without a bank file or samples, the length stays 0, so a later call tries the note again.
    if (fd_ < 0 || SampleBuffer.samples.empty()) return;
    bool written = false;
    if constexpr (std::endian::native == std::endian::little) {
        written = writeAll(fd_, SampleBuffer.samples.data(), SampleBuffer.samples.size() * 2,
                           static_cast<off_t>(NoteBankWritePos - 1));
    } else {
        const std::vector<std::int16_t> disk = toLittleEndian(SampleBuffer.samples);
        written = writeAll(fd_, disk.data(), disk.size() * 2, static_cast<off_t>(NoteBankWritePos - 1));
    }
    // A failed write leaves the tables and the write position unchanged.
    if (!written) return;
    const std::int64_t bytes = 2 * (static_cast<std::int64_t>(SampleBuffer.upper()) - SampleBuffer.lower);
    tables_.NoteBankLengths(p, v, i) = bytes;
    // The offset is stored 1-based; readNoteInto subtracts 1.
    tables_.NoteBankOffsets(p, v, i) = NoteBankWritePos;
    NoteBankWritePos += bytes;
}

// Out-of-range passage or voice numbers return true with nothing done. Every other path also
// returns true, even when notes could not be stored.
bool NoteBank::BuildPassageVoiceNoteBank(const Score& score, const PerformState& plan,
                                         const GenusTable& genera, int passage, int voice) {
    if (passage < 1 || passage > kPassageSlots || voice < 1 || voice > 4) return true;
    const PassageRecord& rec = score.Header.Passages[static_cast<std::size_t>(passage - 1)];
    std::string code = codeOf(rec.Voice[static_cast<std::size_t>(voice - 1)]);
    const int transpose = rec.Transpose[static_cast<std::size_t>(voice - 1)];
    int instrument = InstrumentIndex(code);
    bool sine = false;
    const int recordingFd = openRecording(code, instrument, sine);
    if (sine && code != "SINUS") {
        // missingRecordingShown limits this message to once for the object's life, across every
        // passage and voice.
        if (!missingRecordingShown)
            dialogs_.message(sineMessage(code), MsgButtons::Ok, MsgIcon::None, kAppTitle);
        missingRecordingShown = true;
    }
    // Sine notes are filed under instrument 0, where every sine build puts them.
    if (sine) instrument = 0;
    const GenusChoice& choice = score.Header.PassageGenus[static_cast<std::size_t>(passage - 1)];
    const int last = lastPlayedNote(plan, rec);
    for (int k = std::max<int>(1, rec.FirstNote); k <= last; ++k) {
        const VoiceNote n = passageVoiceNote(plan.PlaybackNoteList[static_cast<std::size_t>(k)], choice,
                                             transpose, genera, pitch_);
        // A pitch that no recording serves, even an octave away, is left silent.
        if (n.pitch == 0) continue;
        prepareNote(n.pitch, n.variant, instrument, sine, recordingFd, k);
    }
    if (recordingFd >= 0) ::close(recordingFd);
    return true;
}

// Uses only the first voice and its transposition. Returns false if the bank is closed or a note
// did not get stored, and stops at the first such note.
bool NoteBank::BuildCurrentLineNoteBank(const PassageRecord& linePassage, LineRecord& cur) {
    const PassageRecord& line = linePassage;
    std::string code = codeOf(line.Voice[0]);
    int instrument = InstrumentIndex(code);
    bool sine = false;
    const int recordingFd = openRecording(code, instrument, sine);
    // Unlike the passage build, this message is shown on every call.
    if (sine && code != "SINUS")
        dialogs_.message(sineMessage(code), MsgButtons::Ok, MsgIcon::None, kAppTitle);
    if (sine) instrument = 0;
    bool ok = fd_ >= 0;
    // The cap keeps k within Elements, whose index 0 is unused.
    const int count = std::min<int>(cur.Count, kElementSlots - 1);
    for (int k = 1; k <= count && ok; ++k) {
        ElementRecord& e = cur.Elements[static_cast<std::size_t>(k)];
        if (e.PitchIndex == 0) continue;
        const int p = transposedPitch(e.PitchIndex, line.Transpose[0]);
        // Records the transposed pitch on the element, 0 when the note is left silent.
        e.TransposedKoma = static_cast<std::int16_t>(p);
        if (p == 0) continue;
        const int v = std::clamp<int>(e.KomaVariant, -1, 1);
        prepareNote(p, v, instrument, sine, recordingFd, k);
        ok = tables_.NoteBankLengths(p, v, instrument) != 0;
    }
    if (recordingFd >= 0) ::close(recordingFd);
    return ok;
}

// Fills into 1-based: into[0] is 0 and samples sit at 1..count. The count is the stored length in
// samples capped by atMost, with a negative atMost meaning 0. A 2000-byte note with atMost 300
// gives count = min(1000, 300) = 300 and into.size() = 301. A read failure resets into to {0}.
bool NoteBank::readNoteInto(int pitch, int variant, int instrument, std::int64_t atMost,
                            std::vector<std::int16_t>& into) const {
    if (!NoteBankArray::inBounds(pitch, variant, instrument) || fd_ < 0) return false;
    const std::int64_t length = tables_.NoteBankLengths(pitch, variant, instrument);
    const std::int64_t offset = tables_.NoteBankOffsets(pitch, variant, instrument);
    if (length <= 0 || offset < 1) return false;
    const std::int64_t count = std::min(length / 2, std::max<std::int64_t>(atMost, 0));
    into.resize(static_cast<std::size_t>(count) + 1);
    into[0] = 0;
    if (!readAll(fd_, into.data() + 1, static_cast<std::size_t>(count) * 2, static_cast<off_t>(offset - 1))) {
        into.assign(1, 0);
        return false;
    }
    fromLittleEndian(into.data() + 1, static_cast<std::size_t>(count));
    return count > 0;
}

// Reads the whole note into NoteSample.
bool NoteBank::ReadNoteBankSample(int pitch, int variant, int instrument) {
    return readNoteInto(pitch, variant, instrument, INT64_MAX, NoteSample);
}

// Reads only the first atMost samples of the note into NoteSample.
bool NoteBank::readNotePrefix(int pitch, int variant, int instrument, std::int64_t atMost) {
    return readNoteInto(pitch, variant, instrument, atMost, NoteSample);
}

}  // namespace zelmor
