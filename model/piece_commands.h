#pragma once

// The File menu's commands over the piece file: writing it, opening (or creating) a
// piece, choosing the name of a copy, the version caption and the font check. What the
// document does around them (storing the edited line first, mending the passages,
// showing the piece) is the host's.

#include <filesystem>
#include <string>
#include <vector>

#include "model/piece_host.h"
#include "model/score.h"
#include "platform/dialogs.h"

namespace zelmor {

struct PieceLayout;

// The caption that names the program's version and the piece file's.
std::string versionCaption(int fileVersion);

class PieceCommands {
  public:
    PieceCommands(Score& score, PieceHost& host, Dialogs& dialogs, std::string programFolder);
    const std::string& programFolder() const { return programFolder_; }

    // Writes the open piece as it stands to `path` (the piece's own file without one).
    // False (with a message shown) when the file could not be written; the previous file
    // is then left as it was. Nothing is stored or mended first: that is the document's
    // sequence of a save.
    bool writePieceFile(const std::string& path = {});
    // The piece's clean state is what it was as opened or last written to its own file (a
    // copy written by "Farklı kaydet" is no save of the piece): true when a save now would
    // write other bytes, or the piece was never written. Unstored edits of the
    // line shown are the line editor's to tell.
    bool pieceDiffersFromClean() const;
    // "Aç": a piece file chosen and opened, or a new piece made under a new name.
    void Mn_aç_Click();
    // "Farklı kaydet": a name other than the piece's chosen, the piece written there
    // through the host; the piece stays on its own file.
    void Mn_farklı_Click();
    void FontDenetim();

    // Where "Farklı kaydet" starts: the folder of the piece last chosen with "Aç" (the
    // program folder before one, and again after the MIDI window opens). "Aç" itself
    // always starts in the program folder.
    std::string WorkingFolder;

  private:
    // The open command's question for the piece it replaces, asked only when the host
    // says the piece changed. False when the user asked for a save and it failed: the open
    // must not go on.
    bool askToSavePrevious();
    // The chosen file's bytes and their layout, each with its message when refused.
    bool readPieceBytes(const std::filesystem::path& path, std::vector<std::uint8_t>& bytes);
    bool readPieceLayoutOf(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes,
                           PieceLayout& loaded);
    // After the question saved the open piece over the chosen file, that file read again;
    // false (with the message) when it cannot be.
    bool readAgainIfSavedOver(const std::string& openPiece, const std::filesystem::path& path,
                              std::vector<std::uint8_t>& bytes, PieceLayout& loaded);
    // The question above, then the open piece gives way to `filePath`. False when the
    // open must not go on.
    bool replacePiece(const std::string& filePath);
    // The piece in the score is the one opened or made: its folder is tidied and it is
    // shown.
    void opened();

    Score& score_;
    PieceHost& host_;
    Dialogs& dialogs_;
    std::string programFolder_;
    // The open command's question saved the piece it replaces.
    bool savedPrevious_ = false;
    // The file's bytes both ways, kept so each save and open reuses their memory.
    std::vector<std::uint8_t> saveBuffer_;
    std::vector<std::uint8_t> cleanBytes_;
    std::vector<std::uint8_t> openBuffer_;
};

FileDialogRequest pieceFileDialog(const std::string& folder, const std::string& path = {});

}  // namespace zelmor
