#pragma once

// What the piece commands need of the open document around them (the document session):
// its own steps of a save and an open, nothing of the window. Tests use RecordingPieceHost
// (tests/support).

#include <string>

namespace zelmor {

class PieceHost {
  public:
    virtual ~PieceHost() = default;

    // --- The piece commands ------------------------------------------------------------------
    // True when a font of that family can be used for drawing (the font check of an open).
    virtual bool fontAvailable(const std::string& family) const = 0;
    // The open piece with the unstored edits of the line shown, written to `path`: the save
    // an open's question asks for (to the piece's own file) and "Farklı kaydet". False when
    // it could not be written (its message has said why).
    virtual bool savePiece(const std::string& path) = 0;
    // The open piece differs from what its own file holds, or the line shown or a window of
    // the edit view holds edits not yet stored: the question the closing asks, which an
    // open asks the same way before the piece gives way.
    virtual bool pieceChanged() const = 0;
    // An open goes on past its questions: the piece shown gives way to the one being read
    // (its line left, its view closed) before the score is replaced.
    virtual void pieceGivingWay() = 0;
    // The open stopped after pieceGivingWay: the piece in the score is still the old one.
    virtual void openGivenUp() = 0;
    // The score holds a piece just opened or created: it is shown.
    virtual void pieceOpened() = 0;
    // The chosen file was written by a newer version of the program: the caption names
    // both versions before the refusal is shown.
    virtual void newerVersionRefused(int fileVersion) = 0;
    // The program ends (after that refusal).
    virtual void closeProgram() = 0;
};

}  // namespace zelmor
