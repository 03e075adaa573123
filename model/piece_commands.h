#pragma once

// The File menu's commands over the open piece: save, open (or create), save as, the
// menu's enabling, the version caption and the font check; and storing the edited line.

#include <filesystem>
#include <string>
#include <vector>

#include "model/piece_host.h"
#include "model/score.h"
#include "platform/dialogs.h"

namespace zelmor {

class UndoHistory;
struct PieceLayout;

class PieceCommands {
  public:
    PieceCommands(Score& score, PieceHost& host, Dialogs& dialogs, std::string programFolder);

    // Writes the open piece to PieceFilePath. False (with a message shown) when the file
    // could not be written; the previous file is then left as it was.
    bool Mn_kaydet_Click();
    // True when a save now would write bytes other than the file's (no such file counts
    // too). Unstored edits of the line shown are the line editor's to tell.
    bool pieceDiffersFromFile() const;
    void Mn_aç_Click();
    void Mn_farklı_Click();
    void Mn_dosya_Click();
    bool ShowVersionsInCaption();
    void FontDenetim();

    // Storing the edited line as line `line` (Command2_Click): derives pitch and duration
    // (through the host), copies the line into LineTable, saves, refreshes its strip. False
    // when the piece could not be written: the line's edits are then not stored in the file.
    bool Command2_Click(int line);

    // Where the file dialogs start and the folder of the last dialog.
    std::string WorkingFolder;

  private:
    // The open command's question for the piece it replaces. False when the user asked
    // for a save and it failed: the open must not go on.
    bool askToSavePrevious();
    // The chosen file's bytes and their layout, each with its message when refused.
    bool readPieceBytes(const std::filesystem::path& path, std::vector<std::uint8_t>& bytes);
    bool readPieceLayoutOf(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes,
                           PieceLayout& loaded);
    // After the question saved the open piece over the chosen file, that file read again;
    // false (with the message) when it cannot be.
    bool readAgainIfSavedOver(const std::string& openPiece, const std::filesystem::path& path,
                              std::vector<std::uint8_t>& bytes, PieceLayout& loaded);
    void prepareNewTable();
    // The busy cursor, the question above, then the cleared table for `filePath`. False,
    // with the cursor back, when the open must not go on.
    bool replacePiece(const std::string& filePath);
    void finishOpen();

    Score& score_;
    PieceHost& host_;
    Dialogs& dialogs_;
    std::string programFolder_;
    std::string lastSaveAsPath_;
    // The open command's question saved the piece it replaces.
    bool savedPrevious_ = false;
    // The file's bytes both ways, kept so each save and open reuses their memory.
    std::vector<std::uint8_t> saveBuffer_;
    std::vector<std::uint8_t> openBuffer_;
};

FileDialogRequest pieceFileDialog(const std::string& folder, const std::string& path = {});

}  // namespace zelmor
