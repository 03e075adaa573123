#pragma once

// Rendering into the rendered WAV file "<program folder>/<piece name>.dat": the ticked
// passages with their voices, tempo slide and rhythm (the "SAZ" button), and the edited
// line with the line pseudo-passage's settings. Nothing here touches a widget: what the
// window shows while it works goes through RenderHost.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "audio/mixing.h"
#include "audio/note_bank.h"
#include "base/result.h"
#include "model/file_io.h"

namespace zelmor {

// What a rendering needs of the main window.
class RenderHost {
  public:
    virtual ~RenderHost() = default;
    virtual void stopAndClosePlayer() = 0;  // MciStopAndClose(pivo)
    // The hourglass and the player frame hidden while a passage rendering runs.
    virtual void renderingStarted() = 0;
    // Frame13 grows by a row n (1, 2, ...) showing the passage's name; then "% 100".
    virtual void progressRowAdded(int row, const std::string& name) = 0;
    virtual void progressRowDone(int row) = 0;
    // After a pause of a second Frame13 goes and its rows are removed.
    virtual void progressFinished() = 0;
    virtual void processEvents() = 0;
    // The player's buttons as in Stopped, its frame shown, the default pointer.
    virtual void renderingFinished() = 0;
    // but_eser_stop_Click.
    virtual void pressStop() = 0;
};

// The rendered file of a piece name, or the message to show when the name cannot be a
// file name in the program folder (a path separator, "..", empty of letters, or one of
// the program's own files).
Result<std::string> renderedFilePath(const std::string& programFolder, const std::string& pieceName);

struct SoundContext {
    Score& score;
    PerformState& plan;
    const GenusTable& genera;
    const PitchTables& pitch;
    AudioTables& tables;
    NoteBank& bank;
    Dialogs& dialogs;
    RenderHost& host;
    std::string programFolder;
    std::string& AudioTempPath;  // the player plays this path
};

// What the renderings advise when the rendered file is busy: the passages' and the note
// names' wording, and the edited line's.
inline const char* const kBusyRenderedFile = "Açık kalan seslendirme proğramlarını kapatın, tekrar deneyin..";
inline const char* const kBusyRenderedLine = "Açık kalan seslendirme proğramlarını kapatın, tekrar deneyin.";

// A rendered file being written: samples from byte 44, then the header. It goes into a
// unique temporary file beside the path (never through a link planted there) and
// replaces the file of the path only when it is complete and on the disk.
// A step that fails drops the temporary file, so it no longer holds the disk, and gives
// what to tell the user: that the sound was not written, the file and the system's
// reason, and, when the system says the file is busy, `busyAdvice` (the text that tells
// the user to close the programs that hold it).
class RenderedFileWriter {
  public:
    explicit RenderedFileWriter(const char* busyAdvice) : busyAdvice_(busyAdvice) {}

    // Fails when the folder does not take a new file.
    Result<void> begin(const std::string& path);
    Result<void> append(const std::int16_t* samples, std::size_t count);
    // Writes the header for `samples` samples and puts the file in place; the old file
    // stays untouched when it cannot.
    Result<void> finish(std::int64_t samples);
    // Drops the file being written.
    void abandon() { file_.abandon(); }

  private:
    // Drops the file and words the failure of a step for the user.
    Failure failed(const std::string& reason);

    const char* busyAdvice_;
    ReplacingFileWriter file_;
    std::int64_t written_ = 0;
    std::vector<std::uint8_t> bytes_;
};

class SoundRenderer {
  public:
    explicit SoundRenderer(SoundContext c) : c_(c) {}

    // The "SAZ" button.
    void But_SazKaydet_Click(const std::string& pieceName);
    // The ticked passages into the rendered file; false when nothing could be written.
    bool RenderSelectedPassagesToWav(const std::string& pieceName);

    // The line on screen as it sounds: CurrentLine with its pitch and duration worked out
    // as storing it works them out, on a copy, so the edited line and the stored one stay
    // as they are.
    LineRecord lineOnScreen() const;
    // The edited line (`line`, from lineOnScreen, its notes in the bank) into the rendered
    // file; false when the file could not be written.
    bool RenderCurrentLineToWav(const std::string& pieceName, const LineRecord& line);
    void MixCurrentLine(const LineRecord& line);

    MixSamples MixBuffer{0};
    TimeGrid grid;
    std::int64_t PassageTicks = 0;
    std::int64_t RenderedSampleCount = 0;
    bool rhythmMissingShown = false;
    // The usuls whose damage (mended, cut short or missing from the table) has been told
    // since the piece was opened: it is told once for each piece opened, not at every
    // rendering.
    std::vector<int> mendedUsulsShown;

  private:
    std::vector<int> tickedPassages() const;
    // Notes of the ticked passages whose lines were never stored here: they have no
    // duration and no place in the sound.
    int notesLackingDurationInTicked() const;
    void sizeMixBuffer(std::int64_t n) {
        MixBuffer.assign(static_cast<std::size_t>(std::max<std::int64_t>(n, 0)) + 1, 0);
    }
    std::string playedCode(const std::string& code) const;
    bool formPath(const std::string& pieceName);
    // mendedUsulsShown, emptied when another piece has been opened since it was filled.
    std::vector<int>& usulsToldOfThisPiece();

    SoundContext c_;
    // Score::Openings when mendedUsulsShown was last emptied.
    int usulsToldForOpening_ = -1;
};

}  // namespace zelmor
