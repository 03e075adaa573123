#pragma once

// What every fuzz target shares: a window double that remembers nothing (a recording
// one would grow for the whole run), dialogs that let the measure check run to its end,
// and a scratch folder per process.

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "platform/dialogs.h"
#include "tests/support/recording_piece_host.h"

namespace zelmor::fuzz {

class QuietHost final : public RecordingPieceHost {
  public:
    bool savePiece(const std::string&) override { return false; }
    void pieceGivingWay() override {}
    void openGivenUp() override {}
    void pieceOpened() override {}
    void newerVersionRefused(int) override {}
    void closeProgram() override {}
};

// Answers "Ignore" where it is offered so every measure is checked, OK elsewhere, and
// cancels every file or input dialog.
class IgnoringDialogs : public Dialogs {
  public:
    MsgAnswer message(const std::string&, MsgButtons buttons, MsgIcon, const std::string&) override {
        switch (buttons) {
            case MsgButtons::AbortRetryIgnore:
                return MsgAnswer::Ignore;
            case MsgButtons::YesNo:
            case MsgButtons::YesNoCancel:
                return MsgAnswer::No;
            default:
                return MsgAnswer::Ok;
        }
    }
    std::optional<std::string> inputBox(const std::string&, const std::string&, const std::string&) override {
        return std::nullopt;
    }
    std::optional<std::string> openFile(const FileDialogRequest&) override { return std::nullopt; }
    std::optional<std::string> saveFile(const FileDialogRequest&) override { return std::nullopt; }
};

inline const std::string& scratchFolder() {
    static const std::string folder = [] {
        // In memory where there is such a folder: targets that save would otherwise wait
        // on the disk at every rename.
        std::string templ =
            access("/dev/shm", W_OK) == 0 ? "/dev/shm/zelmor-fuzz-XXXXXX" : "/tmp/zelmor-fuzz-XXXXXX";
        const char* made = mkdtemp(templ.data());
        if (!made) std::abort();
        // Every worker makes its own folder, and a long run leaves one per worker behind
        // in memory unless it goes when the run ends. A crash keeps it to look at. The
        // name lives on the heap so that the clean-up never reads a destroyed string.
        static const std::string* const kept = new std::string(made);
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(*kept, ignored);
        });
        return *kept;
    }();
    return folder;
}

inline void writeBytes(const std::string& path, const std::uint8_t* data, std::size_t size) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

}  // namespace zelmor::fuzz
