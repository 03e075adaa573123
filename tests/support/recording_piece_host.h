#pragma once

// A document double for the piece commands: it remembers what was asked of it.

#include <functional>
#include <string>
#include <vector>

#include "model/piece_commands.h"
#include "model/piece_host.h"

namespace zelmor {

// Remembers what was asked of the document; the font list decides fontAvailable.
class RecordingPieceHost : public PieceHost {
  public:
    std::vector<std::string> calls;
    std::vector<std::string> missingFonts;
    // The caption the refusal of a newer file showed.
    std::string caption;
    // A save the commands ask for (an open's question, "Farklı kaydet"); without one it
    // fails.
    std::function<bool(const std::string&)> save;
    // What the document answers when asked whether the piece changed.
    bool changed = true;

    bool fontAvailable(const std::string& family) const override {
        for (const auto& m : missingFonts)
            if (m == family) return false;
        return true;
    }
    bool savePiece(const std::string& path) override {
        calls.push_back("savePiece " + path);
        return save && save(path);
    }
    bool pieceChanged() const override { return changed; }
    void pieceGivingWay() override { calls.push_back("pieceGivingWay"); }
    void openGivenUp() override { calls.push_back("openGivenUp"); }
    void pieceOpened() override { calls.push_back("pieceOpened"); }
    void newerVersionRefused(int fileVersion) override {
        calls.push_back("newerVersionRefused");
        caption = versionCaption(fileVersion);
    }
    void closeProgram() override { calls.push_back("closeProgram"); }
};

}  // namespace zelmor
