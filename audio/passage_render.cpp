#include "audio/passage_render.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "audio/rhythm_voice.h"

namespace zelmor {

namespace {

bool fileIn(const std::string& folder, const std::string& name) {
    std::error_code ec;
    return std::filesystem::is_regular_file(std::filesystem::path(folder) / name, ec);
}

std::string lower(std::string s) {
    for (char& ch : s) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return s;
}

constexpr const char* kNoFile = "Açık kalan seslendirme proğramlarını kapatın, tekrar deneyin..";

}  // namespace

std::optional<std::string> renderedFilePath(const std::string& programFolder, const std::string& pieceName,
                                            std::string* refusal) {
    // The files the program keeps beside itself, which a rendering must never replace.
    static const char* const kOwnFiles[] = {"akortludata.dat", "bigredara.dat", "cinsler.dat", "tercih.dat",
                                            "akord.dat"};
    const std::string file = pieceName + ".dat";
    bool bad = pieceName.find('/') != std::string::npos || pieceName.find('\\') != std::string::npos ||
               pieceName.find("..") != std::string::npos || pieceName.find('\0') != std::string::npos;
    for (const char* own : kOwnFiles) bad = bad || lower(file) == own;
    if (bad) {
        if (refusal) *refusal = "\"" + pieceName + "\" ses dosyasına ad olamaz; eserin adını değiştirin.";
        return std::nullopt;
    }
    return programFolder + "/" + file;
}

bool RenderedFileWriter::begin(const std::string& path) {
    written_ = 0;
    if (file_.begin(path)) return false;
    static const std::uint8_t kBlank[kWavHeaderBytes] = {};
    return file_.writeAt(0, kBlank, kWavHeaderBytes);
}

bool RenderedFileWriter::append(const std::int16_t* samples, std::size_t count) {
    if (!file_.isOpen()) return false;
    bytes_.resize(count * 2);
    for (std::size_t i = 0; i < count; ++i) {
        const auto u = static_cast<std::uint16_t>(samples[i]);
        bytes_[2 * i] = static_cast<std::uint8_t>(u);
        bytes_[2 * i + 1] = static_cast<std::uint8_t>(u >> 8);
    }
    if (!file_.writeAt(static_cast<std::uint64_t>(kWavHeaderBytes + written_ * 2), bytes_.data(),
                       bytes_.size()))
        return false;
    written_ += static_cast<std::int64_t>(count);
    return true;
}

bool RenderedFileWriter::finish(std::int64_t samples) {
    if (!file_.isOpen()) return false;
    const auto header = BuildWavHeader(samples);
    if (!file_.writeAt(0, header.data(), header.size())) {
        file_.abandon();
        return false;
    }
    return !file_.finish();
}

std::vector<int> SoundRenderer::tickedPassages() const {
    std::vector<int> out;
    for (const PassageListItem& item : c_.plan.PasajListesi.items)
        if (item.ticked && item.data >= 1 && item.data <= kPassageSlots) out.push_back(item.data);
    return out;
}

std::string SoundRenderer::playedCode(const std::string& code) const {
    const int i = InstrumentIndex(code);
    if (code == "SINUS") return code;
    if (!c_.tables.hasRecordings(i) || !fileIn(c_.programFolder, code + ".pcm")) return "SINUS";
    return code;
}

bool SoundRenderer::formPath(const std::string& pieceName) {
    std::string refusal;
    const auto path = renderedFilePath(c_.programFolder, pieceName, &refusal);
    if (!path) {
        c_.dialogs.message(refusal);
        return false;
    }
    c_.AudioTempPath = *path;
    return true;
}

std::int64_t SoundRenderer::measurePassage(const PassageRecord& rec) const {
    std::int64_t ticks = 0;
    const int last = std::min<int>(rec.LastNote, c_.plan.upper());
    for (int k = std::max<int>(1, rec.FirstNote); k <= last; ++k) {
        const PlaybackNoteEntry& e = c_.plan.PlaybackNoteList[static_cast<std::size_t>(k)];
        if (e.Channel == 0 || e.Channel == 1) ticks += e.DurationTicks;
    }
    return ticks;
}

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
        c_.host.processEvents();
        for (int v = 1; v <= 4; ++v)
            if (codeOf(rec.Voice[static_cast<std::size_t>(v - 1)]) != "SZYOK")
                c_.bank.BuildPassageVoiceNoteBank(c_.score, c_.plan, c_.genera, p, v);
    }
    RenderSelectedPassagesToWav(pieceName);
    c_.host.renderingFinished();
}

bool SoundRenderer::RenderSelectedPassagesToWav(const std::string& pieceName) {
    RenderedSampleCount = 0;
    c_.host.stopAndClosePlayer();
    if (!formPath(pieceName)) {
        c_.host.progressFinished();
        return false;
    }
    RenderedFileWriter out;
    if (!out.begin(c_.AudioTempPath)) {
        c_.dialogs.message(kNoFile);
        c_.host.progressFinished();
        return false;
    }
    int row = 0;
    for (int p : tickedPassages()) {
        ++row;
        const PassageRecord& rec = c_.score.Header.Passages[static_cast<std::size_t>(p - 1)];
        PassageTicks = measurePassage(rec);
        grid.SamplesPerTick = samplesPerTick(rec.TempoIn, rec.UnitNote);
        const float sOut = samplesPerTick(rec.TempoOut, rec.UnitNote);
        // One tick has no slope to take, and a tempo of 0 has no length at all.
        grid.SamplesPerTickStep = PassageTicks > 1
                                      ? static_cast<float>((static_cast<double>(sOut) - grid.SamplesPerTick) /
                                                           static_cast<double>(PassageTicks - 1))
                                      : 0.0f;
        const std::int64_t n =
            (grid.SamplesPerTick > 0 && sOut > 0)
                ? static_cast<std::int64_t>(std::nearbyint((static_cast<double>(sOut) + grid.SamplesPerTick) /
                                                           2.0 * static_cast<double>(PassageTicks)))
                : 0;
        if (n <= 0) continue;
        sizeMixBuffer(n);
        std::vector<MixSamples> voices;
        std::vector<int> volumes;
        for (int v = 1; v <= 4; ++v) {
            if (codeOf(rec.Voice[static_cast<std::size_t>(v - 1)]) == "SZYOK") continue;
            MixPassageVoice(p, v);
            voices.push_back(std::move(MixBuffer));
            volumes.push_back(rec.Volume[static_cast<std::size_t>(v - 1)]);
            sizeMixBuffer(n);
        }
        bool hasRhythm = false;
        MixSamples rhythm;
        if (codeOf(rec.Rhythm) != "RTYOK") {
            if (rec.UsulNumber != 0) {
                LoadUsulRhythm(MixBuffer, c_.programFolder, codeOf(rec.Rhythm), rec.UsulNumber, PassageTicks,
                               grid, c_.tables, c_.dialogs, rhythmMissingShown);
                rhythm = std::move(MixBuffer);
                hasRhythm = true;
                sizeMixBuffer(n);
            } else {
                c_.dialogs.message("Usul numarası verilmemiş.");
            }
        }
        if (voices.empty() && !hasRhythm) {
            c_.dialogs.message("Bu bölümde hiçbir saz seçilmemiş");
            continue;
        }
        std::vector<const MixSamples*> present;
        for (const auto& b : voices) present.push_back(&b);
        MixSamples melody =
            voices.empty() ? MixSamples(static_cast<std::size_t>(n) + 1, 0) : weightedMix(present, volumes);
        if (hasRhythm) crossfadeRhythm(melody, rhythm, rec.RhythmVolume);
        MixBuffer = std::move(melody);
        if (!out.append(MixBuffer.data() + 1, static_cast<std::size_t>(n))) {
            c_.dialogs.message(kNoFile);
            c_.host.progressFinished();
            return false;
        }
        RenderedSampleCount += n;
        c_.host.progressRowDone(row);
    }
    c_.host.progressFinished();
    if (RenderedSampleCount != 0) {
        if (out.finish(RenderedSampleCount)) return true;
        c_.dialogs.message(kNoFile);
        return false;
    }
    out.abandon();
    // Nothing to play: the file of the name is gone, as a fresh rendering would leave it.
    std::remove(c_.AudioTempPath.c_str());
    c_.dialogs.message("Icra edilecek bölüm bulunamadı");
    c_.host.pressStop();
    return false;
}

void SoundRenderer::MixPassageVoice(int p, int v) {
    const PassageRecord& rec = c_.score.Header.Passages[static_cast<std::size_t>(p - 1)];
    const std::string code = playedCode(codeOf(rec.Voice[static_cast<std::size_t>(v - 1)]));
    const int instrument = InstrumentIndex(code);
    const InstrumentMixing how = mixingOf(code);
    const bool canTremolo = how.tremolo;
    const int ch = (rec.Channels >> (2 * (v - 1))) & 3;
    const GenusChoice& choice = c_.score.Header.PassageGenus[static_cast<std::size_t>(p - 1)];
    const int transpose = rec.Transpose[static_cast<std::size_t>(v - 1)];
    std::int64_t T = 0, pos = 1;
    const int last = std::min<int>(rec.LastNote, c_.plan.upper());
    for (int k = std::max<int>(1, rec.FirstNote); k <= last; ++k) {
        const PlaybackNoteEntry& e = c_.plan.PlaybackNoteList[static_cast<std::size_t>(k)];
        if (e.Channel != 0 && e.Channel != ch) continue;
        const VoiceNote n = passageVoiceNote(e, choice, transpose, c_.genera, c_.pitch);
        // A note no recording serves keeps its time, silent.
        if (n.pitch != 0) {
            const bool tremolo = e.Tremolo != 0 && canTremolo;
            const double need =
                tremolo
                    ? std::max<double>(how.startOffset, 1500) +
                          e.DurationTicks * static_cast<double>(grid.SamplesPerTick) * 1.3 + 2
                    : how.startOffset +
                          e.DurationTicks * static_cast<double>(grid.SamplesPerTick) * how.lengthFactor + 2;
            if (!c_.bank.readNotePrefix(n.pitch, n.variant, instrument, static_cast<std::int64_t>(need)))
                return;
            if (tremolo)
                mixTremoloNote(MixBuffer, c_.bank.NoteSample.data(), c_.bank.noteSampleCount(), grid, T,
                               e.DurationTicks, how);
            else
                mixPlainNote(MixBuffer, c_.bank.NoteSample.data(), c_.bank.noteSampleCount(), pos,
                             e.DurationTicks, grid.SamplesPerTick, how);
        }
        T += e.DurationTicks;
        pos = grid.position(T);
    }
}

bool SoundRenderer::RenderCurrentLineToWav(const std::string& pieceName) {
    RenderedSampleCount = 0;
    c_.host.stopAndClosePlayer();
    if (!formPath(pieceName)) return false;
    RenderedFileWriter out;
    if (!out.begin(c_.AudioTempPath)) {
        c_.dialogs.message("Açık kalan seslendirme proğramlarını kapatın, tekrar deneyin.");
        return false;
    }
    const LineRecord& line = c_.score.CurrentLine;
    const PassageRecord& lp = c_.score.Header.LinePassage;
    PassageTicks = 0;
    const int count = std::min<int>(line.Count, kElementSlots - 1);
    for (int k = 1; k <= count; ++k) {
        const ElementRecord& e = line.Elements[static_cast<std::size_t>(k)];
        if (e.Channel == 0 || e.Channel == 1) PassageTicks += e.DurationTicks;
    }
    grid.SamplesPerTick = samplesPerTick(lp.TempoIn, lp.UnitNote);
    grid.SamplesPerTickStep = 0;
    const auto n = static_cast<std::int64_t>(
        std::nearbyint(static_cast<double>(grid.SamplesPerTick) * static_cast<double>(PassageTicks)));
    sizeMixBuffer(n);
    MixCurrentLine();
    if (n > 0 && !out.append(MixBuffer.data() + 1, static_cast<std::size_t>(n))) {
        c_.dialogs.message("Açık kalan seslendirme proğramlarını kapatın, tekrar deneyin.");
        return false;
    }
    RenderedSampleCount = std::max<std::int64_t>(n, 0);
    if (!out.finish(RenderedSampleCount)) {
        RenderedSampleCount = 0;
        c_.dialogs.message("Açık kalan seslendirme proğramlarını kapatın, tekrar deneyin.");
        return false;
    }
    return true;
}

void SoundRenderer::MixCurrentLine() {
    const PassageRecord& lp = c_.score.Header.LinePassage;
    const std::string code = playedCode(codeOf(lp.Voice[0]));
    const int instrument = InstrumentIndex(code);
    const InstrumentMixing how = mixingOf(code);
    const int ch = lp.Channels & 3;
    const LineRecord& line = c_.score.CurrentLine;
    std::int64_t T = 0, pos = 1;
    const int count = std::min<int>(line.Count, kElementSlots - 1);
    for (int k = 1; k <= count; ++k) {
        const ElementRecord& e = line.Elements[static_cast<std::size_t>(k)];
        if (e.Channel != 0 && e.Channel != ch) continue;
        const int pitch = static_cast<std::uint8_t>(e.TransposedKoma);
        if (e.PitchIndex != 0 && pitch != 0) {
            const double need =
                how.startOffset +
                e.DurationTicks * static_cast<double>(grid.SamplesPerTick) * how.lengthFactor + 2;
            if (!c_.bank.readNotePrefix(pitch, std::clamp<int>(e.KomaVariant, -1, 1), instrument,
                                        static_cast<std::int64_t>(need)))
                return;
            mixPlainNote(MixBuffer, c_.bank.NoteSample.data(), c_.bank.noteSampleCount(), pos,
                         e.DurationTicks, grid.SamplesPerTick, how);
        }
        T += e.DurationTicks;
        pos = grid.position(T);
    }
}

}  // namespace zelmor
