#pragma once

// A user's session over the core, for the random operation sequences: the document
// session the main window works through (the edited line, the views, the press on the
// canvas, the sliders, the page's line menu, the dialogs that draw a page, the writes),
// drawing with the real glyphs on the window's canvases, with a quiet window around it
// that shows nothing. Every operation a user reaches on the page and in the edit view is
// one step here, and each is one call of the document session, the call the window makes
// for it: no step works on the line or the editor by itself.
//
// Each note gets an identity of its own, kept in two reserved element fields that
// nothing else writes: a new note gets a new identity, a copy gets a new one too, and a
// moved note keeps its own. Besides, the session keeps what it knows of the piece by
// its own means (the known piece below): which notes each line holds, the verses and
// expressions the user typed and placed, where each passage starts and ends, the
// titles and lyric blocks. The checks after each step compare the program with it.

#include <array>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "edit/editor_state.h"
#include "edit/line_editor.h"
#include "edit/ornament_dialogs.h"
#include "edit/text_dialogs.h"
#include "model/genus.h"
#include "model/piece_commands.h"
#include "model/pitch.h"
#include "model/score.h"
#include "model/undo_history.h"
#include "perform/plan_context.h"
#include "platform/lock_keys.h"
#include "session/document_session.h"
#include "session/session_window.h"
#include "tests/support/fixed_lock_keys.h"
#include "tests/support/sample_line.h"

namespace zelmor::sequences {

using Tag = std::uint32_t;
Tag tagOf(const ElementRecord& e);
void setTag(ElementRecord& e, Tag tag);

using Dice = std::mt19937_64;
// A whole number from lo to hi, both included.
int roll(Dice& dice, int lo, int hi);

// Message boxes answered by the dice (or by answers queued first); every text shown is
// kept until the step that showed it is checked.
class DiceDialogs : public Dialogs {
  public:
    explicit DiceDialogs(Dice& dice) : dice_(dice) {}
    std::deque<MsgAnswer> forced;
    std::deque<std::string> files, saveFiles;
    std::vector<std::string> shown;
    // The last answer of the input box, when one was asked.
    std::string lastInput;

    MsgAnswer message(const std::string& text, MsgButtons buttons, MsgIcon icon,
                      const std::string& title) override;
    std::optional<std::string> inputBox(const std::string& prompt, const std::string& title,
                                        const std::string& initial) override;
    std::optional<std::string> openFile(const FileDialogRequest& request) override;
    std::optional<std::string> saveFile(const FileDialogRequest& request) override;

  private:
    Dice& dice_;
};

// The plan view counts as the page here: its steps go back to the page before they end.
enum class View { Page, Edit };

class Session;

// The main window around the document session: it shows nothing, and keeps what the
// steps and the checks look at (the chooser, the line shown, the mark "!", the view).
class QuietWindow : public SessionWindow {
  public:
    explicit QuietWindow(Session& s) : s_(s) {}
    void setLineChooserMaximum(int) override {}
    void setMenuEnabled(const std::string&, bool) override {}
    void unlockMenus() override {}
    void setCaption(const std::string&) override {}
    void setPieceNameBox(const std::string&) override {}
    void setFrame3Enabled(bool) override {}
    void setPreviousPageEnabled(bool) override {}
    void setPageLabel(const std::string&) override {}
    void setBusyCursor(bool) override {}
    void closeMainWindow() override {}
    void setLineSliders(const LineRecord&) override {}
    void setUndoButtons(bool, bool) override {}
    void focusEditCanvas() override {}
    void playTwoToneBeep(double, double, int) override {}
    bool fontAvailable(const std::string&) const override { return true; }
    bool warningSounds() const override { return false; }
    void showView(DocumentView view) override;
    void editViewLeft() override;
    void pageDrawn() override { ++pagesDrawn; }
    void pieceShown() override { ++piecesShown; }
    void neighboursDrawn(int, int) override {}
    void lineShown(int line) override;
    void showChangedMark(bool shown) override;
    void editCanvasDrawn() override;
    void lineRestored() override {}
    void handlesChanged() override {}
    void modeShown(EditMode) override {}
    void setPageSliders(int, int) override {}
    void previewResized() override {}
    void overviewResized() override {}
    void pageComposed() override {}
    bool closed() const override { return false; }
    void warn(const std::string& text) override { warnings.push_back(text); }
    void message(const std::string& text) override;
    void editDrawingStarts() override {}
    void passagesRenumbered(const PassageRenumbering& renumbering) override;
    void editWindowsClosed() override;

    int pagesDrawn = 0;
    // Pieces opened or made and shown: the windows that show what a piece holds and stay
    // open (the preferences) show the piece then shown.
    int piecesShown = 0;
    std::vector<std::string> warnings;

  private:
    Session& s_;
};

// The performance plan's window: nothing of it is seen here, but what it keeps outside
// the piece follows the passages' numbers as the window's does.
class SessionPlanHost : public PlanHost {
  public:
    explicit SessionPlanHost(Session& s) : s_(s) {}
    int menus = 0;
    void passageListChanged() override {}
    void settingsChanged() override {}
    void previewChanged() override {}
    void setPreviewPointer(int) override {}
    void showPassageMenu(int, MenuAnchor) override { ++menus; }
    int previewLeft() const override { return 300; }
    int previewWidth() const override { return 669; }
    int previewHeight() const override { return 15132; }
    int previewScrollMaximum() const override { return 14484; }
    void setPreviewScroll(int) override {}
    void passagesRenumbered(const PassageRenumbering& renumbering) override;

  private:
    Session& s_;
};

// --- What the session knows of the piece --------------------------------------------------------

// An expression as the user typed and placed it; one that was never placed (x 0) is none.
struct KnownExpression {
    std::string text;
    int x = 0, y = 0;
    bool dolap = false;
    int metronome = 0;
    bool operator==(const KnownExpression&) const = default;
};

// The texts of a line: its verses (trimmed) and its three expressions.
struct KnownTexts {
    std::array<std::string, 4> verses;
    std::array<KnownExpression, 3> expressions;
    bool operator==(const KnownTexts&) const = default;
};
KnownTexts textsOf(const LineRecord& line);
// The texts as they can be seen: an expression never placed is no expression.
KnownTexts visible(KnownTexts texts);

// A line without its texts, its passage marks, the fields a store works out and the
// marks a drawing leaves.
LineRecord contentOf(const LineRecord& line);
// A line without what its layout works out, which a font or the user key signature changes:
// where each element and the handles of its curves stand, how wide a key signature is, the
// layout's working values.
LineRecord withoutLayout(LineRecord line);

struct KnownLine {
    LineRecord content;
    KnownTexts texts;
};

// The two ends of a passage by the identities of their notes; 0 where an end is on no note.
struct PassageEnds {
    Tag start = 0, end = 0;
    bool operator==(const PassageEnds&) const = default;
};

struct KnownPassage {
    PassageEnds at;
    // The record without its place: name and settings; and its çeşni, none for a new one.
    PassageRecord settings;
    GenusChoice cesni{};
    // The notes each end has been on, and whether it was on none at the last check.
    std::array<std::set<Tag>, 2> earlier;
    std::array<bool, 2> missing{};
    // A repair of this step named the end; a note of its own then.
    std::array<bool, 2> repaired{};
    // That repair said the end was lost (deleted, or moved and waiting to be pasted): the end
    // is then the first (start) or last (end) of the passage's own notes still in the piece.
    std::array<bool, 2> repairedOntoOwn{};
    // The note the end was on when a repair of this step said it lay before the start.
    Tag endSaidBeforeStart = 0;
    // The passage's own notes: those between its marks when the user last saw both put or
    // brought back (Session::takeOwnNotes). Empty until then.
    std::set<Tag> own;
};
PassageRecord settingsOf(const PassageRecord& r);

struct KnownLyric {
    std::string text;
    int page = 0;
    bool operator==(const KnownLyric&) const = default;
};

// A page's places as the user set them: its first line's height, the lines' spacing, its
// first line and the heights of its titles.
struct KnownPage {
    int top = 0, spacing = 0, first = 0;
    std::array<int, 9> titleY{};
    bool operator==(const KnownPage&) const = default;
};

// What the piece holds besides its lines, texts and passages, as the user set it: the
// preferences (by DocumentSession::Preference), the fonts, the user key signature (whether
// one was saved, and the komas of its seven degrees, sharper above 0), the pages' places,
// where the lyric blocks stand and the gaps after the lines.
struct KnownLook {
    std::array<int, 10> preferences{};
    std::array<FontChoice, 7> fonts{};
    bool userKeyDefined = false;
    std::array<int, 7> userKomas{};
    std::array<KnownPage, 20> pages{};
    std::array<std::pair<int, int>, 6> lyricAt{};
    std::array<int, 256> gaps{};
    bool operator==(const KnownLook&) const = default;
};
// The look the header holds: read once as a new piece starts, and to compare with.
KnownLook lookOf(const PieceHeader& h);
// How two looks differ, in a few words; empty when they do not.
std::string differenceOf(const KnownLook& got, const KnownLook& want);

struct KnownPiece {
    std::vector<KnownLine> rows;  // 1..kLineCapacity; row 0 unused
    std::vector<KnownPassage> passages;
    std::array<std::string, 9> titles;
    std::array<KnownLyric, 6> lyrics;
    KnownLook look;
};
// The two pieces would be written alike, as far as the session knows them.
bool sameWhenWritten(const KnownPiece& a, const KnownPiece& b);

// Where the marks put each passage in the piece as the user has it now (the edited line
// as the editor shows it): the identities of the first start and end notes and how many
// notes carry each mark.
struct ObservedPassage {
    PassageEnds at;
    int starts = 0, ends = 0;
};

// A button of the plan view's passage list as the user pressed it, on passage `passage`
// as the list numbered it then, or the çeşni the user chose for that passage.
struct PlanListPress {
    enum Button { Delete, Up, Down, Copy, Clear, Cesni } button;
    int passage;
    GenusChoice cesni{};
};

// A window of the edit view the user has open, as the user knows it: what it showed when it
// opened and what has been typed into it since. It is gone when the program closes it.
struct ShownWindow {
    enum Kind { None, Verses, Expression, Ornament } kind = None;
    std::array<std::string, 4> verses, versesOpened;
    int slot = 0;
    ExpressionBox box, boxOpened;
    // Text typed and not yet in the line: leaving it is leaving an edit.
    bool pending() const;
};

// The user key signature window as the user knows it, open beside the other windows of the
// edit view: the komas of its seven degrees as it opened and as moved since.
struct ShownKeyWindow {
    bool open = false;
    std::array<int, 7> komas{}, opened{};
    // Degrees moved and not yet saved: leaving them is leaving an edit.
    bool pending() const { return open && komas != opened; }
};

// One state of the edited line in the session's own record of its history.
struct LineState {
    LineRecord line;
    KnownTexts texts;
    // The undo file holds this state: its write did not fail, or a later one mended it.
    bool written = true;
    // How many user key signatures had been saved when it was recorded: a state of an
    // earlier one comes back laid out with the new one.
    int keySignatures = 0;
};

// What a step did that the checks need to know.
struct StepFacts {
    bool saved = false;
    bool reopened = false;
    bool restored = false;  // an undo, a redo, or unstored edits left without storing
    bool savedBeforeReopen = false;
    std::vector<std::uint8_t> bytesRead, bytesWrittenAgain;
    std::vector<std::string> messagesOfTheSecondSave;
    // The plan view's list buttons pressed, after the repairs of entering it.
    std::vector<PlanListPress> planList;
    // A passage made in the plan view, on the notes the session clicked.
    bool passageMade = false;
    // The copy "Farklı kaydet" wrote; the piece's own file was not written then.
    std::string copyWritten;
    // Moved notes pasted back with their passage marks: (identity, mark) pairs.
    std::set<std::pair<Tag, int>> pastedMarks;
    // The passages' marks were written from the table (a write of the piece, done or tried,
    // a visit of the performance view, an open): each passage's own notes are now those from
    // its start to its end.
    bool settled = false;
    // The edits of the line shown were dropped (the question answered "Hayır"): the marks of
    // its row are back, and with them what each passage holds as its own.
    bool editsDropped = false;
    // A font or the user key signature changed: every line is laid out anew in it.
    bool fontChanged = false;
    // Something every line is drawn with changed (a font, a preference, the user key
    // signature), in whatever view: every preview strip is compared with a fresh drawing.
    bool lookChanged = false;
    // Something the page shows or its output prints changed (a font, a preference, a title,
    // a lyric block, the page's places): the page is compared with its output after it, and
    // the edit view's panels with their lines.
    bool pageChanged = false;
    // The question or a save put an open window's text into the line, which lays it out.
    bool windowTextApplied = false;
    // A save of the piece's own file went in after one that failed: the file holds what the
    // session knows of the piece.
    bool savedAfterFailure = false;
    // A line in play that held notes holds none now (deleted, moved, an undo, a piece opened
    // again): every strip is compared, and the page with its output once the page view shows.
    bool linesEmptied = false;
    // A passage chosen in the performance view's list, and a button of the list pressed after
    // it: the passage, as the list numbers them after the presses, the band must be over (0
    // for none), the band the view showed, and where each note of the lines in play stood in
    // the view (line, x).
    struct ChosenPassage {
        std::string how;
        int passage = 0;
        std::optional<PreviewBand> band;
        std::map<Tag, std::pair<int, int>> shownAt;
    };
    std::optional<ChosenPassage> chosen;
    // What broke while the step ran (the undo steps of each action, the undo itself).
    std::vector<std::string> problems;
};

std::vector<std::uint8_t> readAll(const std::filesystem::path& path);

// The rows of the preview strip of `line` that no neighbour's strip draws over (the strip
// above reaches into its first rows, the one below begins before its last) and that the
// preview, `height` rows high, holds.
struct StripRows {
    int from = 0, to = 0;
};
StripRows stripRows(int line, int spacing, int height);

// Which file stands at a path, and when it was last written.
struct FileStamp {
    std::uint64_t inode = 0;
    std::int64_t modified = 0;
    bool operator==(const FileStamp&) const = default;
};
FileStamp stampOf(const std::filesystem::path& path);

class Session {
  public:
    // Lines the steps work on; the rest of the piece stays empty.
    static constexpr int kLinesInPlay = 12;
    // The page is compared with its output page, and the panels of the edit view with a
    // fresh drawing of their lines, after one step in this many besides the steps that
    // change what they show.
    static constexpr int kPageCheckEvery = 40;

    Session(std::uint64_t seed, std::filesystem::path folder);
    ~Session();

    // A new piece with a few lines of notes and passages, written through the same steps;
    // what broke meanwhile.
    std::vector<std::string> prepare();
    // One random step; returns what it did, for the log.
    std::string step();

    // The checks, each returning what is wrong (empty when all holds).
    std::vector<std::string> check();
    // The preview as the strips of the lines it holds, drawn afresh from the piece as it is
    // now in the order an open draws them, over a preview of nothing else; the canvases are
    // left as they were.
    QImage stripsDrawnAnew();

    Score score;
    EditorState st;
    Dice dice;
    DiceDialogs dialogs{dice};
    UndoHistory undo{dialogs};
    SessionPlanHost planHost{*this};
    QuietWindow window{*this};
    FixedLockKeys locks;
    PitchTables pitch = PitchTables::built();
    GenusTable genera{};
    CesniNameTable cesniNames{};
    PerformState plan;
    // The glyph table the program reads at its start; the atlas is the program's own.
    SampleGlyphs glyphs = loadSampleGlyphs();
    DocumentSession doc;
    LineEditor& editor;
    PieceCommands& commands;
    // The window of the edit view the user has open, and the user key signature window.
    ShownWindow openWindow;
    ShownKeyWindow keyWindow;
    // Which preview strips the checks draw afresh to compare; apart from the steps' dice,
    // so that a check changes no step.
    Dice stripDice;

    StepFacts facts;
    // How often each of the rarer steps ran.
    std::map<std::string, int> rare;
    // What the editor held when the edit view was last left: no step of the page view
    // changes it, the page drawings least of all.
    LineRecord lineLeftInEditor{};
    View view = View::Page;
    // The disk under the undo file is full while this is set.
    bool diskFull = false;
    // The last write of the undo file failed and was told: the next failures are not.
    bool undoFailing = false;
    // The state of `history` the undo file could not take while it was shown, kept to be
    // written once the disk has room; -1 when none.
    int keptAt = -1;
    // "Otomatik" linked the syllables of the line shown since it was last stored.
    bool automaticUnstored = false;
    // User key signatures saved so far.
    int keySignatures = 0;
    // A save of the piece's own file failed since the last that went in: the piece may count
    // as changed though the session knows of no change, as the failed store worked out the
    // line's pitches and durations and mended its passage marks, which the file lacks.
    bool saveFailedSince = false;
    // A save of the line shown failed: its row holds it, the piece's file does not, and "!"
    // stays lit until a save goes in or the line is left.
    bool storeUnwritten = false;
    // A click on the preview began a marking, and the plan view was left before its end:
    // the marking waits for its end on the next visit.
    bool markingBegun = false;
    // The page changed while another view showed: it is compared with its output page once
    // the page view shows again.
    bool pageCheckOwed = false;
    // A passage whose lost start or end a "Kaydet" mended, followed over the next steps: the
    // store undone ("GERİ AL", sometimes with a "YİNELE"), then notes deleted at the
    // passage's ends on the same line and stored.
    struct MendUndone {
        enum Stage { None, Undo, EditEnds } stage = None;
        int passage = 0, line = 0;
        bool end = false;  // the end was lost, or else the start
    } mendUndone;
    int chooser = 1;  // VScroll1
    int loaded = 0;   // Label4: the line in the editor, 0 on the page
    bool reminder = false;

    // The piece as the session knows it now, and as the last save of its own file left it
    // (a copy of "Farklı kaydet" is no save of it).
    KnownPiece known, knownAtSave;
    // The edited line: the texts it shows, and its states since it was shown, oldest
    // first, with the one shown now at `historyAt`.
    KnownTexts shown;
    std::vector<LineState> history;
    int historyAt = 0;
    std::filesystem::path piecePath;
    // The copies "Farklı kaydet" wrote, with their bytes: no later save may touch them.
    std::vector<std::pair<std::filesystem::path, std::vector<std::uint8_t>>> copies;

    // Gives a new identity to every element of the editor's line that has none.
    void tagNewElements();
    // The user saw the passages' marks put or brought back (a write, the performance view, an
    // open, "GERİ AL", "YİNELE", edits dropped): each passage whose start and end marks both
    // stand, the start first, holds the notes between them as its own from now on; any other
    // keeps what it held.
    void takeOwnNotes();
    // Where each note of the piece stands as the user has it (the edited line as the editor
    // shows it), as a place in reading order.
    std::map<Tag, int> notePlaces() const;
    Tag newTag() { return nextTag_++; }
    std::filesystem::path folder() const { return folder_; }
    // The undo slot as the history file holds it.
    bool readUndoSlot(int slot, LineRecord& line) const;

  private:
    friend struct Steps;
    void checkPassages(std::vector<std::string>& out);
    void checkRows(std::vector<std::string>& out, bool everyRow);
    void checkStrips(std::vector<std::string>& out);
    void checkChosenPassage(std::vector<std::string>& out);
    void checkPageAgainstOutput(std::vector<std::string>& out);
    void checkNeighbourPanels(std::vector<std::string>& out);
    void checkPieceChanged(std::vector<std::string>& out);
    // `line` laid out and drawn as the edit view draws a line, by a renderer of its own.
    QImage drawnAlone(LineRecord line);
    // The atlas in the canvases' format, for that renderer.
    QImage atlas_;
    std::filesystem::path folder_;
    Tag nextTag_ = 1;
    // Which lines in play held notes at the last check.
    std::array<bool, kLinesInPlay + 1> hadNotes_{};
};

// Where each passage 1..PassageCount is now, by the marks.
std::vector<ObservedPassage> observePassages(const Session& s);

// What a piece file holds compared with what the session knows of the piece: the
// differences, each as a sentence.
std::vector<std::string> compareWithFile(const KnownPiece& known, const std::vector<std::uint8_t>& bytes);

// How a line or its texts differ from what is known of them, in a few words.
std::string differenceOf(const LineRecord& got, const LineRecord& want);
std::string differenceOf(const KnownTexts& got, const KnownTexts& want);

// The piece as a file keeps it: a line without elements keeps no texts, and an
// expression never put down is not kept.
KnownPiece asFileKeepsIt(KnownPiece piece);

}  // namespace zelmor::sequences
