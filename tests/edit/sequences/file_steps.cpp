// The File menu's steps: the saves of the piece, the copies and the piece opened again.

#include <filesystem>

#include "tests/edit/sequences/steps.h"

namespace zelmor::sequences {

// Dosya/Kaydet: the file holds what the window shows, the edits of the line shown and
// the text of its open window too.
std::string Steps::save() {
    const Before b = before();
    bool applied = false;
    if (s.view == View::Edit && (s.editor.lineChanged() || s.openWindow.pending())) {
        applied = windowTextIntoLine();
        storingShownLine();
        afterWindowSave();
    }
    s.doc.saveFile();
    // The window's text is one change of the line, before the line is stored.
    if (applied) settled(b);
    if (s.editor.lineChanged()) problem("Dosya/Kaydet left \"!\" lit");
    keptAsShown();
    return (s.view == View::Edit ? where() : std::string("page: ")) + "Dosya/Kaydet";
}

// Dosya/Farklı kaydet: a copy under another name, sometimes after trying the piece's own.
std::string Steps::saveAs() {
    // Like Dosya/Kaydet, the copy holds what the window shows.
    const Before b = before();
    bool applied = false;
    if (s.view == View::Edit && (s.editor.lineChanged() || s.openWindow.pending())) {
        applied = windowTextIntoLine();
        storingShownLine();
        afterWindowSave();
    }
    const std::filesystem::path copy = s.folder() / ("kopya" + std::to_string(roll(1, 3)) + ".EVD");
    if (chance(20)) s.dialogs.saveFiles.push_back(s.score.LastDialogPath);
    s.dialogs.saveFiles.push_back(copy.string());
    s.doc.saveFileAs();
    s.dialogs.saveFiles.clear();
    if (applied) settled(b);
    keptAsShown();
    s.facts.copyWritten = copy.string();
    std::erase_if(s.copies, [&](const auto& c) { return c.first == copy; });
    s.copies.emplace_back(copy, readAll(copy));
    return (s.view == View::Edit ? where() : std::string("page: ")) + "Farklı kaydet as " +
           copy.filename().string();
}

// A window left open over a save holds what the line now holds: no edit of its own.
void Steps::afterWindowSave() {
    ShownWindow& w = s.openWindow;
    w.versesOpened = w.verses;
    w.boxOpened = w.box;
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
    if (savedFirst && s.view == View::Edit && (s.editor.lineChanged() || s.openWindow.pending())) {
        windowTextIntoLine();
        storingShownLine();
    }
    s.doc.openFile();
    s.dialogs.forced.clear();
    if (s.view != View::Page) problem("Dosya/Aç did not show the page");
    s.lineLeftInEditor = line();
    s.facts.reopened = true;
    s.facts.savedBeforeReopen = savedFirst;
    if (!savedFirst && differ) ++s.rare["reopen with differing verses"];
    s.known = asFileKeepsIt(savedFirst ? s.known : s.knownAtSave);
    s.facts.bytesRead = readAll(s.piecePath);
    const std::size_t shownBeforeSave = s.dialogs.shown.size();
    s.doc.saveFile();
    s.facts.bytesWrittenAgain = readAll(s.piecePath);
    s.facts.messagesOfTheSecondSave.assign(s.dialogs.shown.begin() + static_cast<long>(shownBeforeSave),
                                           s.dialogs.shown.end());
    return from + "Dosya/Aç the piece again" +
           std::string(savedFirst ? " (saved first)" : " (not saved first)");
}

}  // namespace zelmor::sequences
