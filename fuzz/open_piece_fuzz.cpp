// Arbitrary bytes opened with the File menu's open command over an open piece: the
// version check, the reading, the font check and the piece's name. A file the command
// takes must save, and the saved file must open again (that it then saves to the same
// bytes is piece_file's check).
#include <cstdlib>

#include "fuzz/fuzz_support.h"
#include "model/file_io.h"
#include "model/piece_commands.h"
#include "model/piece_file.h"

using namespace zelmor;

namespace {

// Ignores as IgnoringDialogs does, but its open dialog returns the file of this run.
class OpeningDialogs final : public fuzz::IgnoringDialogs {
  public:
    std::string file;
    std::optional<std::string> openFile(const FileDialogRequest&) override { return file; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The disk is not what is tested here; flushing every run would slow it a hundredfold.
    static FlushCallOverride noFlush([](int) { return 0; });
    static fuzz::QuietHost host;
    static OpeningDialogs dialogs;
    static Score score;
    static PieceCommands commands(score, host, dialogs, fuzz::scratchFolder());
    static bool missingFontsSet = [] {
        host.missingFonts = {"", "Yok"};
        return true;
    }();
    (void)missingFontsSet;

    // The name rule sees each kind of name.
    static const char* const kNames[4] = {"eser.EVD", "Eser.evd", "eser", "ş.EvD.yedek"};
    const std::string path = fuzz::scratchFolder() + "/" + kNames[size % 4];
    fuzz::writeBytes(path, data, size);
    dialogs.file = path;
    score.PieceFilePath.clear();
    score.NoPromptOnClose = false;
    commands.Mn_aç_Click();
    if (score.NoPromptOnClose) {  // a newer version: the program ends, nothing was taken
        if (!score.PieceFilePath.empty()) std::abort();
        return 0;
    }
    if (score.PieceFilePath != path) return 0;            // refused
    if (score.PieceName.trimmed().empty()) std::abort();  // every file name gives a name

    if (!commands.writePieceFile()) std::abort();
    score.PieceFilePath.clear();
    commands.Mn_aç_Click();
    if (score.PieceFilePath != path) std::abort();  // we wrote a file we refuse
    return 0;
}
