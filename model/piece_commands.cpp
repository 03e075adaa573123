#include "model/piece_commands.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <memory>

#include "model/element_identity.h"
#include "model/new_piece.h"
#include "model/piece_file.h"
#include "model/preference_ranges.h"

namespace zelmor {
namespace fs = std::filesystem;

FileDialogRequest pieceFileDialog(const std::string& folder, const std::string& path) {
    return FileDialogRequest{"eser data dosyaları|*.EVD||", "EVD", folder, path};
}

PieceCommands::PieceCommands(Score& score, PieceHost& host, Dialogs& dialogs, std::string programFolder)
    : WorkingFolder(programFolder),
      score_(score),
      host_(host),
      dialogs_(dialogs),
      programFolder_(std::move(programFolder)) {}

namespace {

// What a save writes of `score`, made from a copy: the piece stays as it is for the user
// who goes on working.
std::vector<std::uint8_t> bytesOfSave(const Score& score) {
    std::vector<std::uint8_t> bytes;
    auto copy = std::make_unique<Score>(score);
    buildPieceBytes(*copy, bytes);
    return bytes;
}

}  // namespace

bool PieceCommands::writePieceFile(const std::string& path) {
    const std::string target = path.empty() ? score_.PieceFilePath : path;
    if (!score_.pieceOpen() || target.empty()) return false;
    buildPieceBytes(score_, saveBuffer_);
    if (auto written = writeFileReplacing(target, saveBuffer_); !written.ok()) {
        // A failed write leaves the name as it found it: an earlier save stands only where
        // one was there.
        std::error_code ec;
        const bool earlier = fs::is_regular_file(target, ec);
        dialogs_.message(std::string(earlier ? "Eser kaydedilemedi; önceki kayıt olduğu gibi duruyor."
                                             : "Eser kaydedilemedi; dosya oluşturulamadı.") +
                             "\n\n" + written.error(),
                         MsgButtons::Ok, MsgIcon::Critical);
        return false;
    }
    // Saves of this piece and of the folder's other pieces that were cut short left their
    // temporary files here; a young one may be another instance's save of this very piece.
    removeLeftoversAfterSaving(target);
    // Only the piece's own file makes it clean: after a copy under another name the piece
    // still differs from its file, and the next "Kaydet" still writes that file.
    std::error_code ec;
    if (target == score_.PieceFilePath || fs::equivalent(target, score_.PieceFilePath, ec))
        cleanBytes_ = saveBuffer_;
    return true;
}

bool PieceCommands::pieceDiffersFromClean() const {
    return score_.pieceOpen() && (cleanBytes_.empty() || bytesOfSave(score_) != cleanBytes_);
}

std::string versionCaption(int fileVersion) {
    return "zelmor V" + std::to_string(kProgramVersion) + "   (eser = V" + std::to_string(fileVersion) + ")";
}

bool PieceCommands::askToSavePrevious() {
    // "Evet" would write what the file already holds: only a changed piece is asked about.
    if (!score_.pieceOpen() || !host_.pieceChanged()) return true;
    if (dialogs_.message("Yazmakta olduğunuz eserde yaptığınız son değişiklikleri kaydetmek istermisiniz ?",
                         MsgButtons::YesNo, MsgIcon::None, "değişiklik kaydı onayı") != MsgAnswer::Yes)
        return true;
    // A save that failed has said why; the open piece stays, since replacing it now
    // would lose the edits the user asked to keep.
    savedPrevious_ = host_.savePiece(score_.PieceFilePath);
    return savedPrevious_;
}

bool PieceCommands::readAgainIfSavedOver(const std::string& openPiece, const fs::path& path,
                                         std::vector<std::uint8_t>& bytes, PieceLayout& loaded) {
    // The question may have saved the open piece over the very file chosen: what opens
    // is what that save wrote, not the bytes read before it.
    std::error_code ec;
    if (!savedPrevious_ || !fs::equivalent(openPiece, path, ec)) return true;
    return readPieceBytes(path, bytes) && readPieceLayoutOf(path, bytes, loaded);
}

bool PieceCommands::readPieceBytes(const fs::path& path, std::vector<std::uint8_t>& bytes) {
    if (auto read = readFileAtMost(path.string(), kLargestPieceBytes, bytes); !read.ok()) {
        dialogs_.message(read.error() + "\n\nAçık olan esere dokunulmadı.", MsgButtons::Ok,
                         MsgIcon::Critical);
        return false;
    }
    return true;
}

bool PieceCommands::readPieceLayoutOf(const fs::path& path, const std::vector<std::uint8_t>& bytes,
                                      PieceLayout& loaded) {
    if (auto read = readPieceLayout(bytes, loaded); !read.ok()) {
        dialogs_.message("\"" + path.filename().string() + "\" bir eser dosyası olarak açılamadı.\n\n" +
                             read.error() + "\n\nAçık olan esere dokunulmadı.",
                         MsgButtons::Ok, MsgIcon::Critical);
        return false;
    }
    return true;
}

bool PieceCommands::replacePiece(const std::string& filePath) {
    if (!askToSavePrevious()) return false;
    host_.pieceGivingWay();
    score_.PieceFilePath = filePath;
    return true;
}

void PieceCommands::opened() {
    // What saves killed on their way left in the piece's folder.
    removeStalePieceTemporariesBeside(score_.PieceFilePath);
    ++score_.Openings;
    score_.CurrentPage = 1;
    // Every element read is an element of its own; which of them each passage holds is
    // known once its marks are written from the table (when the piece shows).
    identifyElements(score_);
    score_.PassageElements = {};
    host_.pieceOpened();
    // A piece read from its file is clean as it came up (its passages brought to their
    // levels included); a new one has no file to be clean against.
    std::error_code ec;
    if (fs::is_regular_file(score_.PieceFilePath, ec))
        cleanBytes_ = bytesOfSave(score_);
    else
        cleanBytes_.clear();
}

void PieceCommands::Mn_aç_Click() {
    auto chosen = dialogs_.openFile(pieceFileDialog(programFolder_));
    if (!chosen) return;
    const fs::path path = fs::absolute(*chosen);
    score_.LastDialogPath = path.string();
    WorkingFolder = path.parent_path().string();

    // The piece's name is the file name without its ".EVD" (any case); any other name
    // is kept whole so two files never share a name.
    std::string title = path.filename().string();
    std::string ext = path.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::toupper(c); });
    std::string name = ext == ".EVD" ? path.stem().string() : title;

    // Only a name that holds nothing starts a new piece; a folder, a pipe or a device of
    // the name is refused by the reading below, by name, and the open piece stays.
    std::error_code ec;
    if (fs::status(path, ec).type() == fs::file_type::not_found) {
        if (dialogs_.message(trimBlanks(name) + "  adıyla  yeni bir dosya açılacaktır.", MsgButtons::OkCancel,
                             MsgIcon::None, "yeni eser dosyası açma onayı") != MsgAnswer::Ok)
            return;
        if (!replacePiece(path.string())) return;
        eseratamaları(score_, programFolder_);
        // The blank line every row starts from: a line reset keeps its passage marks and
        // expression heights, which here would be the previous piece's.
        score_.CurrentLine = LineRecord{};
        satıratamaları(score_.CurrentLine);
        if (score_.LineTable.size() != kLineCapacity + 1) LineRows(kLineCapacity + 1).swap(score_.LineTable);
        for (int n = 1; n <= kLineCapacity; ++n) score_.line(n) = score_.CurrentLine;
        score_.LineDirectory = {};
        score_.PieceName.assign(trimBlanks(name));
        opened();
        return;
    }

    // Everything is read and checked before the open piece is touched, so a refused
    // file leaves the piece on screen as it was.
    std::vector<std::uint8_t>& bytes = openBuffer_;
    if (!readPieceBytes(path, bytes)) return;
    const auto version = readFileVersion(bytes);
    if (version && *version > kProgramVersion) {
        host_.newerVersionRefused(*version);
        dialogs_.message(
            "açmak istediğiniz eser ZELMOR'in daha yeni bir sürümü ile yazılmış. Proğramınızı güncellemeniz "
            "gerekir.",
            MsgButtons::Ok);
        // The program ends. An open piece gets the closing question first, so its
        // unsaved edits are not lost; with nothing open it ends without a question.
        if (!score_.pieceOpen()) score_.NoPromptOnClose = true;
        host_.closeProgram();
        return;
    }
    auto loaded = std::make_unique<PieceLayout>();
    if (!readPieceLayoutOf(path, bytes, *loaded)) return;

    const std::string openPiece = score_.PieceFilePath;
    savedPrevious_ = false;
    if (!replacePiece(path.string())) return;
    if (!readAgainIfSavedOver(openPiece, path, bytes, *loaded)) {
        score_.PieceFilePath = openPiece;
        host_.openGivenUp();
        return;
    }
    score_.FileVersion = loaded->FileVersion;
    score_.Header = loaded->Header;
    PieceHeader& h = score_.Header;
    FixedText<16> linePassageName;
    linePassageName.assign("Satır");
    if (h.LinePassage.Name != linePassageName) setLinePassageDefaults(h.LinePassage);
    if (h.TieWidthScreen == 0) h.TieWidthScreen = kDefaultTieWidth;
    if (h.TieWidthPrint == 0) h.TieWidthPrint = kDefaultTieWidth;
    settlePreferenceFlags(h, PreferencesFrom::PieceFile);
    settlePageRecords(h);
    score_.LineDirectory = loaded->Directory;
    readPieceLines(bytes, *loaded, score_.LineTable);
    score_.PieceName.assign(trimBlanks(name));
    FontDenetim();
    opened();
}

void PieceCommands::Mn_farklı_Click() {
    std::optional<std::string> chosen;
    for (;;) {
        chosen = dialogs_.saveFile(pieceFileDialog(WorkingFolder, score_.LastDialogPath));
        if (!chosen) return;
        if (fs::absolute(*chosen) != fs::absolute(score_.LastDialogPath) &&
            fs::absolute(*chosen) != fs::absolute(score_.PieceFilePath))
            break;
        dialogs_.message("Farklı bir eser adı belirleyin", MsgButtons::Ok);
    }
    host_.savePiece(fs::absolute(*chosen).string());
}

void PieceCommands::FontDenetim() {
    const std::string replacement = kDefaultFontFace;
    auto check = [&](FixedText<40>& name, const std::string& place) {
        std::string trimmed = trimBlanks(name.str());
        name.assign(trimmed);
        if (host_.fontAvailable(trimmed)) return;
        name.assign(replacement);
        dialogs_.message(place + "\n\n" + trimmed + "\n\n" +
                             "Bu yazıtipi sizin makinanızda olmadığı için değiştirildi.\n"
                             "Eseri kaydederseniz değiştirilmiş şekli ile kaydedilecektir.\n"
                             "Orijinal yazıtipini değiştirmek istemiyorsanız kaydetmeden çıkınız.",
                         MsgButtons::Ok);
    };
    PieceHeader& h = score_.Header;
    check(h.Fonts[0].FontName, "Portenin üstündeki yazılarda özel bir font kullanılmış.");
    check(h.Fonts[4].FontName, "Eser içindeki dolap rakamlarında özel bir font kullanılmış.");
    check(h.Fonts[1].FontName, "Güftenin yazımında özel bir font kullanılmış.");
    check(h.Fonts[3].FontName, "Eser içindeki SAZ ifadelerinde özel bir font kullanılmış.");
    check(h.Fonts[5].FontName, "Usul rakamlarında özel bir font kullanılmış.");
    check(h.Fonts[2].FontName,
          "Eser içinde, satırlara dağıtılan güfte hecelerinde özel bir font kullanılmış.");
    for (int t = 0; t < 9; ++t) {
        const char* place = t < 3 ? "Sayfa ortasındaki 3 başlıktan birinde özel bir font kullanılmış."
                            : t < 6 ? "Sayfada sola dayalı 3 başlıktan birinde özel bir font kullanılmış."
                                    : "Sayfada sağa dayalı 3 başlıktan birinde özel bir font kullanılmış.";
        check(h.Titles[t].Font.FontName, place);
    }
    for (int n = 1; n <= kLineCapacity; ++n) {
        for (auto& x : score_.line(n).Expressions) {
            if (x.X == 0) continue;
            std::string text = trimBlanks(x.Text.str());
            x.Text.assign(text);
            check(x.Font.FontName, std::to_string(n) + ". satırda bulunan  " + text +
                                       "  ifadesinde aşağıdaki özel font kullanılmış.");
        }
    }
}

}  // namespace zelmor
