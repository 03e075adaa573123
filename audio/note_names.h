#pragma once

// The ticked passages as note names instead of instruments: BONA reads the names aloud
// (name, then the accidental word and its number of komas, or a pause), SOLFEJ sings a
// syllable per staff position on a grid of 700 samples per tick. Both cut fixed slots out
// of a recording in the program folder ("BONA.pcm", "SOLFEJ.pcm") into the rendered file.

#include <cstdint>
#include <string>
#include <vector>

#include "audio/passage_render.h"

namespace zelmor {

enum class NoteNameStyle { Bona, Solfej };

// How much of each recording the slots reach: BONA's last number word (14 komas), and
// SOLFEJ's used part of its 30th segment. A longer recording is read that far.
constexpr std::size_t kBonaRecordingBytes = 440000 + 13 * 80000 + 80004;  // 1,560,004
constexpr std::size_t kSolfejRecordingBytes = 29 * 400000 + 54004;        // 11,654,004

// The rendered file's bytes after the header (from byte 44): every copied slot in
// place, the gaps silent. `end` is the offset o the rules leave behind; the image is at
// least that long, and longer when the last copy reaches further.
struct NoteNameImage {
    std::vector<std::uint8_t> bytes;  // from file offset 44
    std::int64_t o = 44;
};

// Applies the per-note rule of the style to one entry.
void addNoteName(NoteNameImage& image, const std::vector<std::uint8_t>& recording, NoteNameStyle style,
                 const PlaybackNoteEntry& entry);

// But_BonaKaydet_Click and But_SolfejKaydet_Click. The player is closed before the
// file is replaced, and the header counts every byte written after it.
void renderNoteNames(SoundContext& c, NoteNameStyle style, const std::string& pieceName);

}  // namespace zelmor
