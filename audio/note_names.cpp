#include "audio/note_names.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>

#include "perform/passage_time.h"
#include "platform/bounded_read.h"

namespace zelmor {

namespace {

// Where a copy lands on a name still sounding, that name falls silent over the
// kNoteRamp samples before it instead of stopping mid-sound, which would click.
void fadeOutBefore(NoteNameImage& image, std::int64_t at) {
    if (static_cast<std::int64_t>(image.bytes.size()) <= at) return;
    for (std::int64_t i = 1; i <= kNoteRamp && at - 2 * i >= 0; ++i) {
        std::uint8_t* b = image.bytes.data() + (at - 2 * i);
        const auto v = static_cast<std::int16_t>(b[0] | (b[1] << 8));
        const auto faded = static_cast<std::uint16_t>(
            static_cast<std::int16_t>(std::nearbyint(v * static_cast<double>(i) / (kNoteRamp + 1))));
        b[0] = static_cast<std::uint8_t>(faded);
        b[1] = static_cast<std::uint8_t>(faded >> 8);
    }
}

// Copies n bytes of the recording from r into the file at w; bytes the recording does
// not reach are silence.
void copySlot(NoteNameImage& image, const std::vector<std::uint8_t>& recording, std::int64_t r,
              std::int64_t n, std::int64_t w) {
    const std::int64_t at = w - kWavHeaderBytes;
    if (at < 0 || n <= 0) return;
    fadeOutBefore(image, at);
    if (static_cast<std::int64_t>(image.bytes.size()) < at + n)
        image.bytes.resize(static_cast<std::size_t>(at + n), 0);
    const std::int64_t have = std::clamp<std::int64_t>(static_cast<std::int64_t>(recording.size()) - r, 0, n);
    std::uint8_t* out = image.bytes.data() + at;
    if (have > 0) std::memcpy(out, recording.data() + r, static_cast<std::size_t>(have));
    std::memset(out + have, 0, static_cast<std::size_t>(n - have));
}

}  // namespace

void addNoteName(NoteNameImage& image, const std::vector<std::uint8_t>& recording, NoteNameStyle style,
                 const PlaybackNoteEntry& entry) {
    const int kind = entry.Kind;
    if (kind < kFirstNoteKind || kind > kRestKind) return;
    if (style == NoteNameStyle::Solfej) {
        if (kind <= kEditorElementKind)
            copySlot(image, recording, static_cast<std::int64_t>(kind - 1) * 400000, 54004, image.o);
        image.o += static_cast<std::int64_t>(entry.DurationTicks) * 1400;
        return;
    }
    if (kind >= kEditorElementKind) return;
    copySlot(image, recording, static_cast<std::int64_t>((kind - 1) % 7) * 40000, 40004, image.o);
    image.o += 30000;
    const int a = entry.AccidentalKoma;
    int k = 0;
    if (a == 0) {
        image.o += 20000;
    } else if (a >= 1 && a <= 14) {
        copySlot(image, recording, 280000, 80004, image.o);
        k = a;
    } else if (a >= -14 && a <= -1) {
        copySlot(image, recording, 360000, 80004, image.o);
        k = -a;
    } else if (a == 15) {
        copySlot(image, recording, 1080000, 80004, image.o);
        image.o += 80000;
    }
    if (k != 0) {
        copySlot(image, recording, 440000 + static_cast<std::int64_t>(k - 1) * 80000, 80004, image.o + 60000);
        image.o += 150000;
    }
}

void renderNoteNames(SoundContext& c, NoteNameStyle style, const std::string& pieceName) {
    const bool bona = style == NoteNameStyle::Bona;
    const std::string file = c.programFolder + (bona ? "/BONA.pcm" : "/SOLFEJ.pcm");
    std::error_code ec;
    if (std::filesystem::status(file, ec).type() == std::filesystem::file_type::not_found) {
        c.dialogs.message(bona ? "BONA  dosyası bulunamadı. BONA yapılamaz."
                               : "SOLFEJ  dosyası bulunamadı. Solfej yapılamaz.");
        return;
    }
    std::vector<int> passages;
    for (const PassageListItem& item : c.plan.PasajListesi.items)
        if (item.ticked && item.data >= 1 && item.data <= kPassageSlots) passages.push_back(item.data);
    if (passages.empty()) {
        c.dialogs.message("Pasaj kutularından en az birini işaretleyin");
        return;
    }
    // A folder, a pipe or a device of the name is refused before anything is replaced.
    std::vector<std::uint8_t> recording;
    if (auto read = readFileStart(file, bona ? kBonaRecordingBytes : kSolfejRecordingBytes, recording);
        !read.ok()) {
        c.dialogs.message(read.error());
        return;
    }
    c.host.renderingStarted();
    // The player lets go of the file before it is replaced.
    c.host.stopAndClosePlayer();
    const auto path = renderedFilePath(c.programFolder, pieceName);
    if (!path.ok()) {
        c.dialogs.message(path.error());
        c.host.renderingFinished();
        return;
    }
    c.AudioTempPath = path.value();
    NoteNameImage image;
    for (int p : passages) {
        const PassageRecord& rec = c.score.Header.Passages[static_cast<std::size_t>(p - 1)];
        // Named up to the list's end; the passage itself stays as the piece holds it.
        if (endsPastTheList(c.plan, rec))
            c.dialogs.message(std::to_string(p) + " nolu pasaj tanımı hatalıydı, kısaltıldı");
        const int last = lastPlayedNote(c.plan, rec);
        for (int j = std::max<int>(1, rec.FirstNote); j <= last; ++j)
            addNoteName(image, recording, style, c.plan.PlaybackNoteList[static_cast<std::size_t>(j)]);
    }
    // The header counts what the file holds: up to the offset the rules reached, or up
    // to the end of the last copy when that reaches further.
    const std::size_t dataBytes =
        std::max<std::size_t>(image.bytes.size(), static_cast<std::size_t>(image.o - 44));
    image.bytes.resize(dataBytes + (dataBytes & 1), 0);
    RenderedFileWriter out(kBusyRenderedFile);
    std::vector<std::int16_t> samples(image.bytes.size() / 2);
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<std::int16_t>(image.bytes[2 * i] | (image.bytes[2 * i + 1] << 8));
    Result<void> written = out.begin(path.value());
    if (written.ok()) written = out.append(samples.data(), samples.size());
    if (written.ok()) written = out.finish(static_cast<std::int64_t>(samples.size()));
    if (!written.ok()) c.dialogs.message(written.error());
    c.host.renderingFinished();
}

}  // namespace zelmor
