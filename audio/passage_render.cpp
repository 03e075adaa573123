/*
 * Renders the ticked passages, or the edited line, into a sound file named after the piece in the
 * program folder. RenderedFileWriter writes a blank header first, appends little-endian samples
 * after it, and writes the real header at the end once the sample count is known.
 * But_SazKaydet_Click builds each voice's notes into the bank before RenderSelectedPassagesToWav
 * reads them back. That method mixes each passage in blocks: every PassageVoiceMixer adds its
 * voice into one BlockBuffers buffer, the voices are weighted into the mix buffer, the rhythm is
 * crossfaded in, and the block is appended. RenderCurrentLineToWav instead mixes the whole line
 * into MixBuffer in one pass.
 */
#include "audio/passage_render.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <new>
#include <string>

#include "audio/rhythm_voice.h"
#include "model/pitch.h"
#include "perform/passage_time.h"
#include "platform/huge_pages.h"

namespace zelmor {

namespace {

// Only a regular file counts; a folder or a failed status check (reported through ec, not thrown)
// gives false.
bool fileIn(const std::string& folder, const std::string& name) {
    std::error_code ec;
    return std::filesystem::is_regular_file(std::filesystem::path(folder) / name, ec);
}

// Byte-by-byte lowering; the cast keeps bytes above 127 from reaching tolower as negative values.
std::string lower(std::string s) {
    for (char& ch : s) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return s;
}

// Samples a passage is rendered in at a time (about three seconds): the voices, the
// rhythm and the mix of one block are all that is held, however long the passage.
constexpr std::int64_t kRenderBlock = 1 << 17;

// The block buffers of one rendering: a long passage's in huge-page memory, so that
// touching them the first time costs one fault instead of hundreds; a short passage's
// few kilobytes as they are.
class BlockBuffers {
  public:
    // `samples`: the length of each buffer, a block or a shorter passage whole.
    BlockBuffers(std::size_t buffers, std::int64_t samples) : samples_(samples) {
        // The total for all buffers, each `samples` long at two bytes a sample: 6 buffers of
        // 131,072 samples are 1,572,864 bytes.
        const std::size_t bytes = buffers * static_cast<std::size_t>(samples) * sizeof(std::int16_t);
        if (bytes >= kHugePageBytes / 2) {
            run_ = takeHugePageRun(bytes);
            // With no run there is no memory to hand out, so construction fails just as with
            // ordinary allocation.
            if (!run_.base) throw std::bad_alloc();
            data_ = static_cast<std::int16_t*>(run_.base);
            // bytes_ is the run's size, which can exceed the request; buffer() checks against it.
            bytes_ = run_.bytes;
            return;
        }
        // Rounded up to whole 64-byte units for the 64-byte-aligned allocation, e.g. 1,000 bytes
        // become 1,024.
        bytes_ = (bytes + 63) / 64 * 64;
        void* p = nullptr;
        if (::posix_memalign(&p, 64, bytes_) != 0) throw std::bad_alloc();
        data_ = static_cast<std::int16_t*>(p);
    }
    // Gives the memory back the same way it was taken, told apart by whether a huge-page run is
    // held.
    ~BlockBuffers() {
        if (run_.base)
            giveBackHugePageRun(run_);
        else
            std::free(data_);
    }
    BlockBuffers(const BlockBuffers&) = delete;
    BlockBuffers& operator=(const BlockBuffers&) = delete;
    // Buffer i starts i buffer-lengths in; the assertion checks that its end still lies inside the
    // memory held.
    std::int16_t* buffer(std::size_t i) const {
        ZELMOR_ASSERT((i + 1) * static_cast<std::size_t>(samples_) * sizeof(std::int16_t) <= bytes_);
        return data_ + i * static_cast<std::size_t>(samples_);
    }
    std::int64_t samples() const { return samples_; }

  private:
    HugePageRun run_;
    std::int16_t* data_ = nullptr;
    std::size_t bytes_ = 0;
    std::int64_t samples_ = 0;
};

// Notes of the passage without a duration: their lines were never stored here (a piece
// made by another program), so the passage has no length to play.
int notesWithoutDuration(const PerformState& plan, const PassageRecord& rec) {
    // Counts from max(1, FirstNote) to the last played note, skipping rests and other kinds; the
    // bool adds 0 or 1.
    int n = 0;
    const int last = lastPlayedNote(plan, rec);
    for (int k = std::max<int>(1, rec.FirstNote); k <= last; ++k) {
        const PlaybackNoteEntry& e = plan.PlaybackNoteList[static_cast<std::size_t>(k)];
        n += isNote(e.Kind) && e.DurationTicks == 0;
    }
    return n;
}

std::string lackingDurationText(int notesLackingDuration) {
    return "işaretli bölümlerdeki " + std::to_string(notesLackingDuration) +
           " notanın süre bilgisi yok. Süreler satır \"Kaydet\" ile kaydedilince bulunur; bu "
           "satırları düzenleme görünümünde açıp kaydedin.";
}

// Why nothing was rendered, when the reason is known.
std::string nothingToRenderMessage(int notesLackingDuration) {
    // The duration explanation is added only when at least one note lacks a duration.
    std::string text = "Icra edilecek bölüm bulunamadı";
    if (notesLackingDuration > 0) text += ": " + lackingDurationText(notesLackingDuration);
    return text;
}

}  // namespace

// Builds programFolder/pieceName.dat, or fails with a message the caller shows.
Result<std::string> renderedFilePath(const std::string& programFolder, const std::string& pieceName) {
    // The files the program keeps beside itself, which a rendering must never replace.
    static const char* const kOwnFiles[] = {"akortludata.dat", "bigredara.dat", "cinsler.dat", "tercih.dat",
                                            "akord.dat"};
    const std::string file = pieceName + ".dat";
    // Path separators, "..", or a NUL would put the file outside the program folder or cut its
    // name short.
    bool bad = pieceName.find('/') != std::string::npos || pieceName.find('\\') != std::string::npos ||
               pieceName.find("..") != std::string::npos || pieceName.find('\0') != std::string::npos;
    // Compared with ".dat" added and ASCII case ignored, so "Akord" is refused because "akord.dat"
    // matches.
    for (const char* own : kOwnFiles) bad = bad || lower(file) == own;
    if (bad) return Failure{"\"" + pieceName + "\" ses dosyasına ad olamaz; eserin adını değiştirin."};
    return programFolder + "/" + file;
}

// Abandons the file before composing the message, so every failing step leaves the writer in the
// same state.
Failure RenderedFileWriter::failed(const std::string& reason) {
    file_.abandon();
    std::string text = "Seslendirme kaydedilemedi.\n\n" + reason;
    // A file another program holds is the one cause the user can mend by closing it.
    if (file_.error() == EBUSY || file_.error() == ETXTBSY) text += "\n\n" + std::string(busyAdvice_);
    return {text};
}

// written_ is reset so a writer can begin again. The blank header keeps the samples at their final
// offset; finish writes the real header over it.
Result<void> RenderedFileWriter::begin(const std::string& path) {
    written_ = 0;
    if (auto begun = file_.begin(path); !begun.ok()) return failed(begun.error());
    static const std::uint8_t kBlank[kWavHeaderBytes] = {};
    if (auto written = file_.writeAt(0, kBlank, kWavHeaderBytes); !written.ok())
        return failed(written.error());
    return {};
}

// Each sample is split into low byte then high byte whatever the host's byte order, so −1 becomes
// 0xFF 0xFF. bytes_ is reused from call to call.
Result<void> RenderedFileWriter::append(const std::int16_t* samples, std::size_t count) {
    bytes_.resize(count * 2);
    for (std::size_t i = 0; i < count; ++i) {
        const auto u = static_cast<std::uint16_t>(samples[i]);
        bytes_[2 * i] = static_cast<std::uint8_t>(u);
        bytes_[2 * i + 1] = static_cast<std::uint8_t>(u >> 8);
    }
    // The write lands right after the header and every sample already appended.
    if (auto written = file_.writeAt(static_cast<std::uint64_t>(kWavHeaderBytes + written_ * 2),
                                     bytes_.data(), bytes_.size());
        !written.ok())
        return failed(written.error());
    // written_ advances only after a successful write.
    written_ += static_cast<std::int64_t>(count);
    return {};
}

// The header counts the samples the caller gives, not written_; the two agree when the caller
// passes the total it appended.
Result<void> RenderedFileWriter::finish(std::int64_t samples) {
    const auto header = BuildWavHeader(samples);
    if (auto written = file_.writeAt(0, header.data(), header.size()); !written.ok())
        return failed(written.error());
    if (auto finished = file_.finish(); !finished.ok()) return failed(finished.error());
    return {};
}

// Slots outside 1..kPassageSlots are skipped; the result keeps the list's order.
std::vector<int> SoundRenderer::tickedPassages() const {
    std::vector<int> out;
    for (const PassageListItem& item : c_.plan.PasajListesi.items)
        if (item.ticked && item.data >= 1 && item.data <= kPassageSlots) out.push_back(item.data);
    return out;
}

// A voice whose instrument has no recordings, or whose .pcm file is not a regular file in the
// program folder, is mixed as "SINUS".
std::string SoundRenderer::playedCode(const std::string& code) const {
    const int i = InstrumentIndex(code);
    if (code == "SINUS") return code;
    if (!c_.tables.hasRecordings(i) || !fileIn(c_.programFolder, code + ".pcm")) return "SINUS";
    return code;
}

// The list of usuls already reported is cleared when c_.score.Openings differs from the value last
// seen, so each opening reports them afresh.
std::vector<int>& SoundRenderer::usulsToldOfThisPiece() {
    if (usulsToldForOpening_ != c_.score.Openings) {
        mendedUsulsShown.clear();
        usulsToldForOpening_ = c_.score.Openings;
    }
    return mendedUsulsShown;
}

// AudioTempPath changes only when the name is accepted; otherwise the refusal is shown and false
// returned.
bool SoundRenderer::formPath(const std::string& pieceName) {
    auto path = renderedFilePath(c_.programFolder, pieceName);
    if (!path.ok()) {
        c_.dialogs.message(path.error());
        return false;
    }
    c_.AudioTempPath = std::move(path).value();
    return true;
}

// One voice of a passage mixed block by block: its notes in order, each read from the
// bank when it begins and kept while it still sounds, so every sample gets the same
// notes in the same order as if the passage were mixed whole.
class PassageVoiceMixer {
  public:
    // p and v are 1-based; playing starts at the passage's first note, never before entry 1.
    PassageVoiceMixer(const SoundContext& c, const TimeGrid& grid, const std::string& code, int p, int v)
        : c_(c), grid_(grid), instrument_(InstrumentIndex(code)), how_(mixingOf(code)) {
        const PassageRecord& rec = c.score.Header.Passages[static_cast<std::size_t>(p - 1)];
        channel_ = voiceChannel(rec, v);
        choice_ = c.score.Header.PassageGenus[static_cast<std::size_t>(p - 1)];
        transpose_ = rec.Transpose[static_cast<std::size_t>(v - 1)];
        next_ = std::max<int>(1, rec.FirstNote);
        last_ = lastPlayedNote(c.plan, rec);
    }

    // Windows come in order, each starting where the last ended.
    void mix(const MixWindow& w) {
        // Notes begun in earlier windows add their part of this window first.
        for (const Sounding& s : sounding_) mixNote(w, s);
        // Notes that end inside this window give their buffers to spare_. The rest are moved down
        // in place, keeping their order.
        std::size_t kept = 0;
        for (std::size_t i = 0; i < sounding_.size(); ++i) {
            if (sounding_[i].end <= w.last)
                spare_.push_back(std::move(sounding_[i].samples));
            else if (kept++ != i)
                sounding_[kept - 1] = std::move(sounding_[i]);
        }
        sounding_.resize(kept);
        // A note missing from the bank ends the voice: what began before it sounds on.
        for (; !ended_ && next_ <= last_ && pos_ <= w.last; ++next_) {
            const PlaybackNoteEntry& e = c_.plan.PlaybackNoteList[static_cast<std::size_t>(next_)];
            // Entries for other channels are skipped without moving the time, so T_ counts only
            // this voice's notes.
            if (!voicePlays(e, channel_)) continue;
            const VoiceNote n = passageVoiceNote(e, choice_, transpose_, c_.genera, c_.pitch);
            // A note no recording serves keeps its time, silent.
            if (n.pitch != 0 && !begin(e, n, w)) {
                ended_ = true;
                break;
            }
            // Time is kept in ticks and turned into a sample position by the grid, so rounding
            // does not build up from note to note.
            T_ += e.DurationTicks;
            pos_ = grid_.position(T_);
        }
    }

  private:
    struct Sounding {
        std::int64_t tick = 0, pos = 0, end = 0;
        int ticks = 0;
        bool tremolo = false;
        std::vector<std::int16_t> samples;  // 1-based
    };

    // need is how many bank samples the note can use. Plain, with startOffset 0, 4 ticks, 700
    // samples a tick and lengthFactor 1: 0 + 2800 + 2 = 2802. Tremolo, with startOffset below
    // 1500: 1500 + 4 × 700 × 1.3 + 2 = 5142.
    bool begin(const PlaybackNoteEntry& e, const VoiceNote& n, const MixWindow& w) {
        Sounding s;
        s.tick = T_;
        s.pos = pos_;
        s.ticks = e.DurationTicks;
        s.tremolo = e.Tremolo != 0 && how_.tremolo;
        const double spt = grid_.SamplesPerTick;
        const double need = s.tremolo ? std::max<double>(how_.startOffset, 1500) + s.ticks * spt * 1.3 + 2
                                      : how_.startOffset + s.ticks * spt * how_.lengthFactor + 2;
        // A finished note's buffer is reused, so memory is not allocated for every note.
        if (!spare_.empty()) {
            s.samples = std::move(spare_.back());
            spare_.pop_back();
        }
        // False when the bank has no entry for the note; the caller then ends the voice.
        if (!c_.bank.readNoteInto(n.pitch, n.variant, instrument_, static_cast<std::int64_t>(need),
                                  s.samples))
            return false;
        s.end = s.tremolo ? tremoloNoteEnd(grid_, s.tick, s.ticks, how_)
                          : plainNoteEnd(s.pos, s.ticks, grid_.SamplesPerTick, how_);
        // The note adds its part of this window at once. It is kept only if it sounds on past the
        // window; otherwise its buffer goes straight back to spare_.
        mixNote(w, s);
        if (s.end > w.last)
            sounding_.push_back(std::move(s));
        else
            spare_.push_back(std::move(s.samples));
        return true;
    }

    void mixNote(const MixWindow& w, const Sounding& s) const {
        // Element 0 is unused, so the samples run 1..size−1.
        const auto count = static_cast<std::int64_t>(s.samples.size()) - 1;
        if (s.tremolo)
            mixTremoloNote(w, s.samples.data(), count, grid_, s.tick, s.ticks, how_);
        else
            mixPlainNote(w, s.samples.data(), count, s.pos, s.ticks, grid_.SamplesPerTick, how_);
    }

    const SoundContext& c_;
    TimeGrid grid_;
    int instrument_;
    InstrumentMixing how_;
    int channel_ = 0;
    GenusChoice choice_;
    int transpose_ = 0;
    int next_ = 1, last_ = 0;
    // T_ counts ticks since the passage began; pos_ is the 1-based sample where the next note
    // starts.
    std::int64_t T_ = 0, pos_ = 1;
    bool ended_ = false;
    std::vector<Sounding> sounding_;
    // Buffers of finished notes, waiting to be reused.
    std::vector<std::vector<std::int16_t>> spare_;
};

// The bank is opened and every voice's notes are prepared before the rendering reads them back.
void SoundRenderer::But_SazKaydet_Click(const std::string& pieceName) {
    const std::vector<int> passages = tickedPassages();
    if (passages.empty()) {
        c_.dialogs.message("Pasaj kutularından en az birini işaretleyin");
        return;
    }
    c_.host.renderingStarted();
    c_.bank.open();
    int row = 0;
    for (int p : passages) {
        const PassageRecord& rec = c_.score.Header.Passages[static_cast<std::size_t>(p - 1)];
        c_.host.progressRowAdded(++row, rec.Name.trimmed());
        // Lets the host update the progress row before the slow build.
        c_.host.processEvents();
        // Played up to the list's end; the passage itself stays as the piece holds it.
        if (endsPastTheList(c_.plan, rec))
            c_.dialogs.message(std::to_string(p) + " nolu pasaj tanımı hatalıydı, kısaltıldı");
        // Four voice slots; a slot coded "SZYOK" has no instrument and gets no notes.
        for (int v = 1; v <= 4; ++v)
            if (codeOf(rec.Voice[static_cast<std::size_t>(v - 1)]) != "SZYOK")
                c_.bank.BuildPassageVoiceNoteBank(c_.score, c_.plan, c_.genera, p, v);
    }
    // A passage partly on lines never stored plays only its notes with durations: the
    // sound is shorter than the passage, and the user is told why.
    if (RenderSelectedPassagesToWav(pieceName))
        if (const int lacking = notesLackingDurationInTicked(); lacking > 0)
            c_.dialogs.message("Seslendirme eksik kaldı: " + lackingDurationText(lacking));
    c_.host.renderingFinished();
}

// The player is stopped and closed before the file it may hold is replaced.
bool SoundRenderer::RenderSelectedPassagesToWav(const std::string& pieceName) {
    RenderedSampleCount = 0;
    c_.host.stopAndClosePlayer();
    if (!formPath(pieceName)) {
        c_.host.progressFinished();
        return false;
    }
    RenderedFileWriter out(kBusyRenderedFile);
    if (auto begun = out.begin(c_.AudioTempPath); !begun.ok()) {
        c_.dialogs.message(begun.error());
        c_.host.progressFinished();
        return false;
    }
    // The buffers are kept across passages and rebuilt only when a passage needs longer ones: a
    // 50,000-sample passage followed by a 300,000-sample one rebuilds them at 131,072 samples.
    std::optional<BlockBuffers> blocks;
    int row = 0;
    for (int p : tickedPassages()) {
        ++row;
        const PassageRecord& rec = c_.score.Header.Passages[static_cast<std::size_t>(p - 1)];
        // The MIDI player times the passage by the same grid.
        const PassageTime time = passageTime(c_.plan, rec);
        PassageTicks = time.ticks;
        grid = time.grid;
        const std::int64_t n = time.samples;
        // A passage with no length adds nothing to the file.
        if (n <= 0) continue;
        std::vector<PassageVoiceMixer> voices;
        std::vector<int> volumes;
        for (int v = 1; v <= 4; ++v) {
            const std::string code = codeOf(rec.Voice[static_cast<std::size_t>(v - 1)]);
            if (code == "SZYOK") continue;
            // Each mixer uses playedCode, so a voice without a usable recording is mixed as the
            // sine.
            voices.emplace_back(c_, grid, playedCode(code), p, v);
            volumes.push_back(rec.Volume[static_cast<std::size_t>(v - 1)]);
        }
        std::optional<RhythmVoice> rhythm;
        if (codeOf(rec.Rhythm) != "RTYOK") {
            // The rhythm is built only when the passage names an usul number; otherwise the user
            // is told and the passage plays without it.
            if (rec.UsulNumber != 0)
                rhythm.emplace(c_.programFolder, codeOf(rec.Rhythm), rec.UsulNumber, PassageTicks, grid,
                               c_.tables, c_.dialogs, rhythmMissingShown, &usulsToldOfThisPiece());
            else
                c_.dialogs.message("Usul numarası verilmemiş.");
        }
        // With neither voices nor rhythm the passage is skipped.
        if (voices.empty() && !rhythm) {
            c_.dialogs.message("Bu bölümde hiçbir saz seçilmemiş");
            continue;
        }
        // Buffers: one per voice, the rhythm's, and the mix; a passage shorter than a block
        // is mixed whole, in no more memory than it needs.
        const std::int64_t blockSamples = std::min(kRenderBlock, n);
        if (!blocks || blocks->samples() < blockSamples) blocks.emplace(6, blockSamples);
        // Layout: buffers 0..3 are the voices, 4 the rhythm strokes, 5 the mix.
        std::int16_t* const mixed = blocks->buffer(5);
        std::int16_t* const strokes = blocks->buffer(4);
        std::vector<const std::int16_t*> present;
        for (std::size_t i = 0; i < voices.size(); ++i) present.push_back(blocks->buffer(i));
        // With n = 300,000 and 131,072-sample blocks the windows are 1..131,072, 131,073..262,144
        // and 262,145..300,000 (37,856 samples).
        for (std::int64_t first = 1; first <= n; first += blockSamples) {
            const std::int64_t count = std::min(blockSamples, n - first + 1);
            const auto size = static_cast<std::size_t>(count);
            for (std::size_t i = 0; i < voices.size(); ++i) {
                // The mixers add into their buffer, so it is cleared for every window.
                std::fill_n(blocks->buffer(i), size, 0);
                voices[i].mix({blocks->buffer(i), first, first + count - 1, n});
            }
            if (voices.empty())
                std::fill_n(mixed, size, 0);
            else
                weightedMix(present, volumes, size, mixed);
            if (rhythm) {
                std::fill_n(strokes, size, 0);
                rhythm->mix({strokes, first, first + count - 1, n});
                // The rhythm strokes are crossfaded into the voice mix at the passage's rhythm
                // volume.
                crossfadeRhythm(mixed, strokes, size, rec.RhythmVolume);
            }
            // A failed write ends the whole rendering; the writer has already abandoned the file.
            if (auto written = out.append(mixed, size); !written.ok()) {
                c_.dialogs.message(written.error());
                c_.host.progressFinished();
                return false;
            }
        }
        // Adds the passage's full length, the sum of the block counts appended for it.
        RenderedSampleCount += n;
        c_.host.progressRowDone(row);
    }
    c_.host.progressFinished();
    // A header is written only when some passage produced samples.
    if (RenderedSampleCount != 0) {
        const auto finished = out.finish(RenderedSampleCount);
        if (!finished.ok()) c_.dialogs.message(finished.error());
        return finished.ok();
    }
    out.abandon();
    // Nothing to play: the file of the name is gone, as a fresh rendering would leave it.
    std::remove(c_.AudioTempPath.c_str());
    c_.dialogs.message(nothingToRenderMessage(notesLackingDurationInTicked()));
    c_.host.pressStop();
    return false;
}

int SoundRenderer::notesLackingDurationInTicked() const {
    int n = 0;
    for (int p : tickedPassages())
        n += notesWithoutDuration(c_.plan, c_.score.Header.Passages[static_cast<std::size_t>(p - 1)]);
    return n;
}

LineRecord SoundRenderer::lineOnScreen() const {
    LineRecord line = c_.score.CurrentLine;
    derivePitchAndDuration(line, c_.score.Header.UserKey, c_.pitch, c_.dialogs);
    return line;
}

// Renders the edited line with the line passage's settings, in one buffer.
bool SoundRenderer::RenderCurrentLineToWav(const std::string& pieceName, const LineRecord& line) {
    RenderedSampleCount = 0;
    c_.host.stopAndClosePlayer();
    if (!formPath(pieceName)) return false;
    RenderedFileWriter out(kBusyRenderedLine);
    if (auto begun = out.begin(c_.AudioTempPath); !begun.ok()) {
        c_.dialogs.message(begun.error());
        return false;
    }
    const PassageRecord& lp = c_.score.Header.LinePassage;
    PassageTicks = 0;
    // The element count is capped so indexing stays below kElementSlots.
    const int count = std::min<int>(line.Count, kElementSlots - 1);
    for (int k = 1; k <= count; ++k) {
        const ElementRecord& e = line.Elements[static_cast<std::size_t>(k)];
        if (countsTowardLength(e.Channel)) PassageTicks += e.DurationTicks;
    }
    // A fixed tempo: the step is 0, so every tick has the same number of samples.
    grid.SamplesPerTick = samplesPerTick(lp.TempoIn, lp.UnitNote);
    grid.SamplesPerTickStep = 0;
    // n is the rounded product, e.g. 700 samples a tick × 96 ticks = 67,200 samples.
    const auto n = static_cast<std::int64_t>(
        std::nearbyint(static_cast<double>(grid.SamplesPerTick) * static_cast<double>(PassageTicks)));
    // MixBuffer is sized for n samples and mixed into 1-based, hence the append from element 1.
    sizeMixBuffer(n);
    MixCurrentLine(line);
    if (n > 0) {
        if (auto written = out.append(MixBuffer.data() + 1, static_cast<std::size_t>(n)); !written.ok()) {
            c_.dialogs.message(written.error());
            return false;
        }
    }
    // A negative length is treated as 0; the header is still written, counting no samples.
    RenderedSampleCount = std::max<std::int64_t>(n, 0);
    // On failure the count is reset, so nothing reports samples that were not saved.
    if (auto finished = out.finish(RenderedSampleCount); !finished.ok()) {
        RenderedSampleCount = 0;
        c_.dialogs.message(finished.error());
        return false;
    }
    return true;
}

// Only the line passage's first voice is mixed. The first note missing from the bank ends the mix;
// the notes already mixed stay.
void SoundRenderer::MixCurrentLine(const LineRecord& line) {
    const PassageRecord& lp = c_.score.Header.LinePassage;
    const std::string code = playedCode(codeOf(lp.Voice[0]));
    const int instrument = InstrumentIndex(code);
    const InstrumentMixing how = mixingOf(code);
    const int ch = voiceChannel(lp, 1);
    std::int64_t T = 0, pos = 1;
    const int count = std::min<int>(line.Count, kElementSlots - 1);
    for (int k = 1; k <= count; ++k) {
        const ElementRecord& e = line.Elements[static_cast<std::size_t>(k)];
        if (!voicePlays(e.Channel, ch)) continue;
        // Read as an unsigned byte, so the stored pitch comes out as 0..255.
        const int pitch = static_cast<std::uint8_t>(e.TransposedKoma);
        if (e.PitchIndex != 0 && pitch != 0) {
            const double need =
                how.startOffset +
                e.DurationTicks * static_cast<double>(grid.SamplesPerTick) * how.lengthFactor + 2;
            // The variant is clamped to −1..1, and only the samples the note can use are read.
            if (!c_.bank.readNotePrefix(pitch, std::clamp<int>(e.KomaVariant, -1, 1), instrument,
                                        static_cast<std::int64_t>(need)))
                return;
            mixPlainNote(MixBuffer, c_.bank.NoteSample.data(), c_.bank.noteSampleCount(), pos,
                         e.DurationTicks, grid.SamplesPerTick, how);
        }
        // Time advances for every played element, including rests and pitches with no note.
        T += e.DurationTicks;
        pos = grid.position(T);
    }
}

}  // namespace zelmor
