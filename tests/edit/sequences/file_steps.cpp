// The File menu's steps: the saves of the piece, the copies and the piece opened again.

#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>

#include "edit/line_editor.h"
#include "model/file_io.h"
#include "tests/edit/sequences/steps.h"

namespace zelmor::sequences {
namespace {

namespace fs = std::filesystem;

// A disk with no room for a new file: what goes into a temporary file beside its target
// (named "...~") is refused. The undo file, written over blocks it has, still takes its
// writes, as it does on a full disk.
ssize_t noRoomForNewFiles(int fd, const void* data, std::size_t size, off_t offset) {
    std::error_code ec;
    const std::string name = fs::read_symlink("/proc/self/fd/" + std::to_string(fd), ec).filename().string();
    if (!name.empty() && name.back() == '~') {
        errno = ENOSPC;
        return -1;
    }
    return ::pwrite(fd, data, size, offset);
}

// What stands in the way of the piece's own file while a save runs; each fails for root too,
// which the permission bits of a folder would not make fail.
enum class Obstacle { FolderAtItsName, ItsFolderAFile, ReadOnlyFile, FullDisk };
constexpr const char* kObstacles[] = {"a folder at its name", "its folder replaced by a file",
                                      "the file read-only", "no room on the disk"};

}  // namespace

// The window's text put into the line by a save is one change of the line; what the save
// works out besides (the pitches and durations, the passage marks a write mends) is none.
void Steps::settledOverSave(Before b) {
    for (int i = 0; i < kElementSlots; ++i) {
        const ElementRecord& now = line().Elements[static_cast<std::size_t>(i)];
        ElementRecord& was = b.line.Elements[static_cast<std::size_t>(i)];
        was.PitchIndex = now.PitchIndex;
        was.DurationTicks = now.DurationTicks;
    }
    b.line.PassageMarks = line().PassageMarks;
    settled(b);
}

// Dosya/Kaydet: the file holds what the window shows, the edits of the line shown and
// the text of its open window too.
std::string Steps::save() {
    const Before b = before();
    const bool applied = editsIntoSave();
    s.doc.saveFile();
    // The window's text is one change of the line, before the line is stored.
    if (applied) settledOverSave(b);
    if (s.editor.lineChanged()) problem("Dosya/Kaydet left \"!\" lit");
    keptAsShown();
    return (s.view == View::Edit ? where() : std::string("page: ")) + "Dosya/Kaydet";
}

// Dosya/Farklı kaydet: a copy under another name, sometimes after trying the piece's own.
std::string Steps::saveAs() {
    // Like Dosya/Kaydet, the copy holds what the window shows.
    const Before b = before();
    const bool applied = editsIntoSave();
    const std::filesystem::path copy = s.folder() / ("kopya" + std::to_string(roll(1, 3)) + ".EVD");
    if (chance(20)) s.dialogs.saveFiles.push_back(s.score.LastDialogPath);
    s.dialogs.saveFiles.push_back(copy.string());
    s.doc.saveFileAs();
    s.dialogs.saveFiles.clear();
    // A copy is written as the piece is: the table brought up to the marks first.
    s.facts.settled = true;
    if (applied) settledOverSave(b);
    keptAsShown();
    s.facts.copyWritten = copy.string();
    std::erase_if(s.copies, [&](const auto& c) { return c.first == copy; });
    s.copies.emplace_back(copy, readAll(copy));
    return (s.view == View::Edit ? where() : std::string("page: ")) + "Farklı kaydet as " +
           copy.filename().string();
}

// What a save of the piece puts in first, as the session knows it: the edits of the line
// shown and the text of its open window. Whether a window's text went into the line.
bool Steps::editsIntoSave() {
    if (!editsToStore()) return false;
    const bool applied = windowTextIntoLine();
    storingShownLine();
    afterWindowSave();
    return applied;
}

// A window left open over a save holds what the line now holds: no edit of its own.
void Steps::afterWindowSave() {
    ShownWindow& w = s.openWindow;
    w.versesOpened = w.verses;
    w.boxOpened = w.box;
    s.keyWindow.opened = s.keyWindow.komas;
}

// A line with verses copied onto another from the line menu, then Dosya/Aç without saving:
// the piece comes back with the verses its file holds.
std::string Steps::pasteThenReopen() {
    std::vector<int> withVerses;
    for (int k = 1; k <= Session::kLinesInPlay; ++k) {
        const KnownLine& row = s.known.rows[static_cast<std::size_t>(k)];
        if (row.content.Count > 0 && !row.texts.verses[0].empty()) withVerses.push_back(k);
    }
    if (withVerses.empty()) return {};
    const int from = withVerses[static_cast<std::size_t>(roll(0, static_cast<int>(withVerses.size()) - 1))];
    if (!lineMenuOn(from)) return {};
    s.doc.copyLineOfMenu();
    const std::string pasted = pasteLine(lineOnPage());
    if (pasted.empty()) return {};
    return pasted + ", then " + reopen(true);
}

// The Tercihler window left open: a choice that lines are drawn with, then Dosya/Aç of the
// piece without saving it. The open tells the window that a piece is shown, so that the
// window shows the preferences of the piece as it was opened (those of its file, which the
// checks compare with the piece's); the next choice in it is that piece's.
std::string Steps::openUnderPreferences() {
    std::string did = preference(true);
    const int shown = s.window.piecesShown;
    const std::array<int, 10> before = s.known.look.preferences;
    did += ", then " + reopen(true);
    if (s.window.piecesShown != shown + 1)
        problem(did + ": the window was told " + std::to_string(s.window.piecesShown - shown) +
                " times that a piece is shown");
    if (s.known.look.preferences != before) ++s.rare["Tercihler left open over an open of other preferences"];
    return did;
}

// Dosya/Aç of the same piece, then Kaydet at once: the file must come out as it was read.
// Its question saves the open piece first, or leaves what was done since the last save.
std::string Steps::reopen(bool notSavedFirst) {
    const std::string from = s.view == View::Edit ? where() : std::string("page: ");
    s.dialogs.files.push_back(s.piecePath.string());
    bool differ = false;
    for (int r = 1; r <= Session::kLinesInPlay; ++r)
        differ |= asFileKeepsIt(s.known).rows[static_cast<std::size_t>(r)].texts.verses !=
                  asFileKeepsIt(s.knownAtSave).rows[static_cast<std::size_t>(r)].texts.verses;
    // Mostly not saved first when the verses differ from the file's: they come back.
    const bool savedFirst = !notSavedFirst && chance(differ ? 25 : 50);
    s.dialogs.forced = {savedFirst ? MsgAnswer::Yes : MsgAnswer::No};
    // Yes saves what the user has, the edits of the line shown and its window's text too.
    if (savedFirst && editsToStore()) {
        windowTextIntoLine();
        storingShownLine();
    }
    s.doc.openFile();
    s.dialogs.forced.clear();
    if (s.view != View::Page) problem("Dosya/Aç did not show the page");
    s.lineLeftInEditor = line();
    s.facts.reopened = true;
    s.facts.settled = true;
    s.facts.savedBeforeReopen = savedFirst;
    if (!savedFirst && differ) ++s.rare["reopen with differing verses"];
    s.known = asFileKeepsIt(savedFirst ? s.known : s.knownAtSave);
    // An open forgets a marking begun on the piece before.
    s.markingBegun = false;
    s.facts.bytesRead = readAll(s.piecePath);
    const std::size_t shownBeforeSave = s.dialogs.shown.size();
    s.doc.saveFile();
    s.facts.bytesWrittenAgain = readAll(s.piecePath);
    s.facts.messagesOfTheSecondSave.assign(s.dialogs.shown.begin() + static_cast<long>(shownBeforeSave),
                                           s.dialogs.shown.end());
    return from + "Dosya/Aç the piece again" +
           std::string(savedFirst ? " (saved first)" : " (not saved first)");
}

// "Kaydet" of the line shown, or Dosya/Kaydet, while the piece's own file cannot be written:
// the program says so, the file the last good save wrote stays as it was, the piece still
// counts as changed and the line keeps its "!". Then, the obstacle taken away, the same
// command mostly goes in and writes what the user has.
std::string Steps::failingSave() {
    const bool lineStore = s.view == View::Edit && chance(50);
    const auto obstacle = static_cast<Obstacle>(roll(0, 3));
    const fs::path piece = s.piecePath, folder = piece.parent_path();
    const fs::path aside = folder.parent_path() / "kenarda";
    std::string did = (s.view == View::Edit ? where() : std::string("page: ")) +
                      (lineStore ? "Kaydet" : "Dosya/Kaydet") + " with " +
                      kObstacles[static_cast<int>(obstacle)];
    const std::vector<std::uint8_t> good = readAll(piece);
    // What the user has goes into its row first, as with a save that goes in.
    const Before b = before();
    const bool lit = s.editor.lineChanged();
    // The file holds every row as it was last stored: nothing failed since the last save.
    const bool fileHoldsTheRows = !s.saveFailedSince && !s.storeUnwritten && s.view == View::Edit;
    const LineRecord rowBefore = s.loaded >= 1 ? s.score.line(s.loaded) : LineRecord{};
    bool applied = false;
    if (lineStore)
        storingShownLine();
    else
        applied = editsIntoSave();
    std::error_code put, found, gone;
    std::optional<WriteCallOverride> full;
    switch (obstacle) {
        case Obstacle::FolderAtItsName:
            fs::rename(piece, aside, put);
            if (!put) fs::create_directory(piece, put);
            break;
        case Obstacle::ItsFolderAFile:
            fs::rename(folder, aside, put);
            if (!put && !(std::ofstream(folder) << "a file")) put = std::make_error_code(std::errc::io_error);
            break;
        case Obstacle::ReadOnlyFile:
            fs::permissions(piece, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                            fs::perm_options::remove, put);
            break;
        case Obstacle::FullDisk:
            full.emplace(&noRoomForNewFiles);
            break;
    }
    if (put) {
        problem(did + ": the obstacle could not be put: " + put.message());
        return did;
    }
    const std::size_t told = s.dialogs.shown.size();
    const int slot = s.undo.UndoSlot;
    const bool saved = lineStore ? s.doc.storeLine() : s.doc.saveFile();
    full.reset();
    // The table was brought up to the marks before the write failed.
    s.facts.settled = true;
    // The folder as the save left it: the good file and nothing of the save's.
    const fs::path goodFolder = obstacle == Obstacle::ItsFolderAFile ? aside : folder;
    const fs::path goodFile = obstacle == Obstacle::FolderAtItsName  ? aside
                              : obstacle == Obstacle::ItsFolderAFile ? aside / piece.filename()
                                                                     : piece;
    const std::vector<std::uint8_t> left = readAll(goodFile);
    int temporaries = 0;
    for (const fs::directory_entry& e : fs::directory_iterator(goodFolder, found))
        temporaries += e.path().filename().string().back() == '~';
    switch (obstacle) {
        case Obstacle::FolderAtItsName:
            if (fs::remove(piece, gone)) fs::rename(aside, piece, gone);
            break;
        case Obstacle::ItsFolderAFile:
            if (fs::remove(folder, gone)) fs::rename(aside, folder, gone);
            break;
        case Obstacle::ReadOnlyFile:
            fs::permissions(piece, fs::perms::owner_write, fs::perm_options::add, gone);
            break;
        case Obstacle::FullDisk:
            break;
    }
    if (found) problem(did + ": the piece's folder cannot be read: " + found.message());
    if (gone) problem(did + ": the obstacle could not be taken away: " + gone.message());
    if (applied) settledOverSave(b);
    keptAsShown();
    ++s.rare["a save that failed"];
    ++s.rare[lineStore ? "Kaydet that failed" : "Dosya/Kaydet that failed"];

    if (saved) problem(did + " says the piece was written");
    // One message, which says whether the last good save stands at the piece's name.
    const bool stands = obstacle == Obstacle::ReadOnlyFile || obstacle == Obstacle::FullDisk;
    const std::string want = stands ? "Eser kaydedilemedi; önceki kayıt olduğu gibi duruyor."
                                    : "Eser kaydedilemedi; dosya oluşturulamadı.";
    std::vector<std::string> failures(s.dialogs.shown.begin() + static_cast<long>(told),
                                      s.dialogs.shown.end());
    std::erase_if(failures,
                  [](const std::string& m) { return m.find("kaydedilemedi") == std::string::npos; });
    if (failures.size() != 1 || failures.front().rfind(want, 0) != 0)
        problem(did + " told " + std::to_string(failures.size()) + " failures" +
                (failures.empty() ? "" : ", the first \"" + failures.front() + "\"") + " where one says \"" +
                want + "\"");
    if (left != good) problem(did + " changed the file the last good save wrote");
    if (temporaries > 0) problem(did + " left " + std::to_string(temporaries) + " temporary files");
    if (lineStore && s.undo.UndoSlot != slot) problem(did + " took an undo step");
    // The line is not in the file: it keeps its mark, and a window's text put into it lit it.
    // Unless the store's mend of its passage marks made it the line its row held, which the
    // file holds: edits that only took a passage's end away, mended back onto its note.
    const bool asTheFileHoldsIt = lit && !applied && fileHoldsTheRows && asSeen(line()) == asSeen(rowBefore);
    if (asTheFileHoldsIt) ++s.rare["a failed store mended the line back to the file's"];
    if (s.editor.lineChanged() != ((lit && !asTheFileHoldsIt) || applied))
        problem(did + ((lit && !asTheFileHoldsIt) || applied ? " put out" : " lit") + " \"!\"");
    if (s.editor.lineChanged()) s.storeUnwritten = true;
    s.saveFailedSince = true;
    if (chance(25)) return did;

    // The obstacle gone, the same command again.
    did += ", then " + (lineStore ? store() : save());
    s.facts.savedAfterFailure = true;
    ++s.rare["a save after one that failed"];
    return did;
}

}  // namespace zelmor::sequences
