#pragma once

// The steps a user takes, each through the document session's call the window makes for it:
// the edited line's (steps.cpp), its windows' (window_steps.cpp), the page view's and the
// piece's besides its lines (piece_steps.cpp), the performance view's (plan_steps.cpp) and the
// File menu's (file_steps.cpp).

#include <algorithm>
#include <array>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "model/fixed_text.h"
#include "tests/edit/sequences/session.h"

namespace zelmor::sequences {

// The line as the line editor compares it: the one-drawing highlight aside.
inline LineRecord withoutRedraw(LineRecord l) {
    for (ElementRecord& e : l.Elements) e.Redraw = 0;
    return l;
}

// Syllables, titles and expressions typed from these; the last one the piece file
// cannot store.
constexpr std::array<const char*, 14> kSyllables = {"la", "le", "li", "lo", "lu", "ça",  "şe",
                                                    "ği", "ır", "ön", "ün", "ah", "yâr", "Ω"};

// A text as a fixed field of N characters keeps it, and shows it trimmed.
template <std::size_t N>
std::string asKept(const std::string& text) {
    FixedText<N> f;
    f.assign(text);
    return f.trimmed();
}

struct Steps {
    Session& s;

    int roll(int lo, int hi) { return sequences::roll(s.dice, lo, hi); }
    bool chance(int percent) { return roll(1, 100) <= percent; }
    LineRecord& line() { return s.score.CurrentLine; }
    std::string where() const { return "L" + std::to_string(s.loaded) + ": "; }
    void problem(const std::string& p) { s.facts.problems.push_back(p); }
    std::string words(int lo, int hi, bool storable = true);

    // One random step of the view shown, and the piece every sequence starts from.
    std::string pick();
    void prepare();

    // --- The edited line and its history ---------------------------------------------------
    struct Before {
        LineRecord line;
        int slot = 0;
    };
    Before before() const { return {s.score.CurrentLine, s.undo.UndoSlot}; }
    int dragDepth = 0;
    // An expression or an ornament waiting for its press: the line and texts before the
    // choice, which the press settles against or a take-back brings back.
    std::optional<Before> beforeChoice{};
    KnownTexts shownBeforeChoice{};

    void act(const std::function<void()>& action, bool isPress = false);
    void drag(const std::function<void()>& moves, const std::function<void()>& release);
    void settled(const Before& b);
    void settledOverSave(Before b);
    void keptWritten();
    void shownAnew();
    void storingShownLine();
    void keptAsShown();
    void storeLine();
    void answerTheQuestion();
    bool windowTextIntoLine();
    // The line shown or a window of the edit view holds edits a question or a save would store.
    bool editsToStore() const;
    std::string chooseLine(int k);
    void leftEditView(const std::string& did);

    // --- The edit view ------------------------------------------------------------------------
    void key(int code, int shift = 0);
    std::string keypadNote();
    std::string letterKey();
    PressOutcome press(int button, double x, double y);
    void readyToPaste();
    std::string mouseNote();
    std::string pasteClick();
    std::string escape();
    std::string penPalette();
    std::string barLine();
    std::string cursorKey();
    std::string deleteKey();
    std::string groupKey();
    std::string slurKey();
    int xOf(int i);
    std::optional<CanvasRelease> rightGesture(double x, double releaseX, int shift);
    std::string toolbar();
    std::string moveEndBeforeStart();
    std::string moveEndBeforeStartOf(int only);
    void cursorTo(int i);
    std::string editBeforePassageEnd();
    // Where passage p's start and end marks stand on the line shown (0 where not on it).
    std::pair<int, int> marksOnLineShown(int p);
    void deleteElements(int first, int last);
    std::string loseAnEndAndStore();
    std::string loseMark(int p, int element, bool isEnd, int start, int end);
    std::string undoTheMend();
    std::string editEndsAfterTheUndo();
    std::string undoRedo();
    std::string undoRedoOnce(bool undoing);
    std::string handleDrag();
    std::string syllableEntry();
    std::string verseButton();
    std::string expression();
    std::string expressionTamam();
    std::string ornament();
    std::string ornamentButton();
    std::string takeBackChoice();
    std::string putDownArmed();
    std::string windowButton();
    std::string keySignature();
    void keySignatureSaved();
    std::string userKeyIntoLine();
    std::string slider();
    std::string endBar();
    std::string fullDisk();
    std::string store();
    std::string chooser();
    std::string leave();

    // --- The page view ----------------------------------------------------------------------
    std::map<int, int> linesOnPage();
    bool lineMenuOn(int k);
    int lineOnPage();
    std::string showLine();
    std::string showLine(int k);
    std::string copyOrMoveLine();
    std::string outputPage();
    std::string pasteLine();
    std::string pasteLine(int k);
    bool sameStrips(int a, int b);
    std::string moveStartBelowEnd();
    std::string emptyLastLine();
    int pageShown() const { return std::clamp<int>(s.score.CurrentPage, 1, 20); }
    KnownPage& knownPage() { return s.known.look.pages[static_cast<std::size_t>(pageShown() - 1)]; }
    std::string pageSlider();
    std::string pageBoundary();
    std::string closePageGaps();
    std::string pageDrag();

    // --- Changes of the piece besides its lines ---------------------------------------------
    void pageDrawingDialog(bool refused, const std::string& did, const std::function<void()>& tamam);
    std::string titles();
    std::string lyricBlock();
    std::string headerFont();
    std::string preference() { return preference(false); }
    std::string preference(bool drawnAnew);

    // --- The performance view -----------------------------------------------------------------
    int lineWithNotes(int from, int to);
    int clickableElement(int l);
    void clickOnPreview(int l, int e);
    void giveUpMarking();
    void previewShowsStrips(const std::string& when);
    void passageChosen(const std::string& how, int passage);
    void clickInList(int k);
    std::string planClick();
    std::string markPassage();
    std::string planListButton();
    std::string planPreference();
    std::string planMarkingLeft();
    std::string planCesni();

    // --- The File menu ------------------------------------------------------------------------
    std::string save();
    std::string saveAs();
    bool editsIntoSave();
    void afterWindowSave();
    void saveAndRemember() { s.doc.saveFile(); }
    std::string reopen() { return reopen(false); }
    std::string reopen(bool notSavedFirst);
    std::string pasteThenReopen();
    std::string openUnderPreferences();
    std::string failingSave();
};

}  // namespace zelmor::sequences
