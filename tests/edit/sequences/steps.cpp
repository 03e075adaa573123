// The steps a user takes, each through the document session's call the window makes for it.

#include <algorithm>
#include <array>
#include <cerrno>
#include <functional>
#include <map>

#include "draw/picture_sizes.h"
#include "edit/editing_buttons.h"
#include "edit/handles.h"
#include "edit/key_codes.h"
#include "edit/keyboard_entry.h"
#include "edit/line_commands.h"
#include "edit/mouse_entry.h"
#include "edit/pen_palette.h"
#include "edit/selection.h"
#include "edit/syllables.h"
#include "model/file_io.h"
#include "model/fixed_text.h"
#include "perform/marking.h"
#include "perform/passage_commands.h"
#include "perform/plan_view.h"
#include "perform/playback_notes.h"
#include "tests/edit/sequences/session.h"
#include "tests/support/scripted_font_picker.h"

namespace zelmor::sequences {
namespace {

// The line as the line editor compares it: the one-drawing highlight aside.
LineRecord withoutRedraw(LineRecord l) {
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

// A note as the user knows it: its identity, where it sits on the staff, its duration,
// accidental, ornament and whether a syllable starts on it.
struct NoteModel {
    Tag tag = 0;
    int position = 0, duration = 0, accidental = 0, ornament = 0, ornamentStep = 0, syllable = 0;
    bool operator==(const NoteModel&) const = default;
};

std::vector<NoteModel> notesOf(const LineRecord& l) {
    std::vector<NoteModel> out;
    for (int i = 1; i <= l.Count && i < kElementSlots; ++i) {
        const ElementRecord& e = l.Elements[static_cast<std::size_t>(i)];
        out.push_back({tagOf(e), e.Kind, e.NoteValue, e.AccidentalKoma, e.OrnamentCode, e.OrnamentStep,
                       e.SyllableLinked});
    }
    return out;
}

std::string describe(const NoteModel& n) {
    return "#" + std::to_string(n.tag) + " (position " + std::to_string(n.position) + ", value " +
           std::to_string(n.duration) + ", accidental " + std::to_string(n.accidental) + ", ornament " +
           std::to_string(n.ornament) + "/" + std::to_string(n.ornamentStep) + ", syllable " +
           std::to_string(n.syllable) + ")";
}

// The elements "Otomatik" starts a syllable on: every note of the line, but for those a
// slur or a triplet carries on from the note before, a saz note, a spacer, and the notes
// up to the end of a tie from the line before; a tie into the next line ends them.
std::vector<int> syllableStarts(const LineRecord& l) {
    std::vector<int> starts;
    for (int i = 1; i <= l.Count && i < kElementSlots; ++i) {
        const ElementRecord& e = l.Elements[static_cast<std::size_t>(i)];
        bool carried = e.Triplet.Marker == SpanInside || e.Triplet.Marker == SpanLast;
        for (const SlurLayer& layer : e.Slur)
            carried |= layer.Marker == SpanInside || layer.Marker == SpanLast;
        if (e.Kind < kEditorElementKind && !carried && e.SazMarker == 0 && e.Kind != kSpacerKind)
            starts.push_back(i);
        if (e.SlurContinuation.Marker == 1) starts.clear();
        if (e.SlurContinuation.Marker == 2) break;
    }
    return starts;
}

// A full disk: nothing is written.
ssize_t failingWrite(int, const void*, std::size_t, off_t) {
    errno = ENOSPC;
    return -1;
}

}  // namespace

struct Steps {
    Session& s;

    int roll(int lo, int hi) { return sequences::roll(s.dice, lo, hi); }
    bool chance(int percent) { return roll(1, 100) <= percent; }
    LineRecord& line() { return s.score.CurrentLine; }
    std::string where() const { return "L" + std::to_string(s.loaded) + ": "; }
    void problem(const std::string& p) { s.facts.problems.push_back(p); }

    // Words of the syllables above, now and then one the file cannot store.
    std::string words(int lo, int hi, bool storable = true) {
        std::string t;
        for (int n = roll(lo, hi); n > 0; --n) {
            if (!t.empty()) t += chance(20) ? "-" : " ";
            t += kSyllables[static_cast<std::size_t>(roll(0, static_cast<int>(kSyllables.size()) - 2))];
        }
        if (!storable) t += kSyllables.back();
        return t;
    }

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

    // One user action on the edited line: one call of the session, as the window makes it.
    // New notes get their identities as the line is drawn, before the editor takes its
    // step, so an undo brings the same notes back. The action updates what the session
    // expects of the line's texts itself. Then: a change is exactly one undo step holding
    // the line shown; an action that changes nothing takes none.
    void act(const std::function<void()>& action, bool isPress = false) {
        // A choice waiting for its press is settled by the press, and taken back first by
        // anything else: either way the line before the choice is what the step is from.
        const Before b = beforeChoice ? *beforeChoice : before();
        if (beforeChoice && !isPress) s.shown = shownBeforeChoice;
        const KnownTexts shown = s.shown;
        action();
        s.tagNewElements();
        if (s.editor.placementWaiting()) {
            // The choice is no step until its press.
            if (s.undo.UndoSlot != b.slot) problem(where() + "a choice waiting for its press took a step");
            if (!beforeChoice) beforeChoice = b, shownBeforeChoice = shown;
            return;
        }
        beforeChoice.reset();
        if (dragDepth > 0) {
            if (s.undo.UndoSlot != b.slot) problem(where() + "a drag took an undo step before its release");
            return;
        }
        settled(b);
    }

    // A drag of a handle or a slider: its moves are one change, settled at the release.
    void drag(const std::function<void()>& moves, const std::function<void()>& release) {
        const Before b = before();
        ++dragDepth;
        moves();
        --dragDepth;
        release();
        s.tagNewElements();
        settled(b);
    }

    void settled(const Before& b) {
        const LineRecord& now = s.score.CurrentLine;
        const int steps = (s.undo.UndoSlot - b.slot + UndoHistory::kSlots) % UndoHistory::kSlots;
        if (withoutRedraw(now) == withoutRedraw(b.line)) {
            if (steps != 0)
                problem(where() + "an action that changed nothing took " + std::to_string(steps) +
                        " undo steps");
            return;
        }
        if (steps != 1)
            problem(where() + "a change of the line took " + std::to_string(steps) + " undo steps");
        LineRecord kept;
        if (!s.diskFull &&
            (!s.readUndoSlot(s.undo.UndoSlot, kept) || withoutRedraw(kept) != withoutRedraw(now)))
            problem(where() + "the undo step of a change does not hold the line shown");
        // The session's own record of the history: a change starts a new future, and the
        // history keeps ten states. The state kept since its write failed goes in first.
        if (!s.diskFull) keptWritten();
        s.history.resize(static_cast<std::size_t>(s.historyAt) + 1);
        s.history.push_back({now, s.shown, !s.diskFull});
        if (!s.diskFull) s.undoFailing = false;
        ++s.historyAt;
        // A newer failure keeps its own state; the one kept before is lost.
        if (s.diskFull) s.keptAt = s.historyAt;
        if (s.historyAt > UndoHistory::kSlots - 1) {
            s.history.erase(s.history.begin());
            --s.historyAt;
            if (s.keptAt >= 0) --s.keptAt;
        }
    }

    // The disk has room again: the state kept since its write failed is in the undo file.
    void keptWritten() {
        if (s.keptAt < 0) return;
        if (s.keptAt < static_cast<int>(s.history.size()))
            s.history[static_cast<std::size_t>(s.keptAt)].written = true;
        s.keptAt = -1;
        s.undoFailing = false;
    }

    // A line was put into the editor: its history starts with it.
    void shownAnew() {
        s.shown = s.known.rows[static_cast<std::size_t>(s.loaded)].texts;
        s.history = {{s.score.CurrentLine, s.shown, true}};
        s.undoFailing = false;
        s.keptAt = -1;
        s.automaticUnstored = false;
        s.historyAt = 0;
        if (s.undo.UndoSlot != 1 || s.undo.UndoCount != 0 || s.undo.RedoCount != 0)
            problem(where() + "the line shown does not start a history of its own (slot " +
                    std::to_string(s.undo.UndoSlot) + ", " + std::to_string(s.undo.UndoCount) +
                    " undo steps, " + std::to_string(s.undo.RedoCount) + " redo steps)");
        LineRecord kept;
        if (!s.readUndoSlot(1, kept) || withoutRedraw(kept) != withoutRedraw(s.score.CurrentLine))
            problem(where() + "the first undo slot does not hold the line shown");
    }

    // What the user has in the editor goes into its row: the session knows the row so.
    void storingShownLine() {
        if (s.loaded < 1) return;
        s.known.rows[static_cast<std::size_t>(s.loaded)] = {contentOf(line()), s.shown};
    }

    // A store works out the pitches and durations of the line shown and a write may mend
    // its passage marks: no edit, but the line an undo of the next change brings back.
    void keptAsShown() {
        if (s.view != View::Edit || s.history.empty()) return;
        LineState& state = s.history[static_cast<std::size_t>(s.historyAt)];
        // The slot is written again only when the line shown differs from it.
        const bool rewritten = withoutRedraw(state.line) != withoutRedraw(line());
        if (rewritten) s.undoFailing = false;
        if (rewritten && s.keptAt == s.historyAt) s.keptAt = -1;
        state = {line(), s.shown, state.written || rewritten};
    }

    // The store command.
    void storeLine() {
        if (s.automaticUnstored) {
            ++s.rare["Otomatik then store"];
            s.automaticUnstored = false;
        }
        storingShownLine();
        const int slot = s.undo.UndoSlot;
        s.doc.storeLine();
        if (s.undo.UndoSlot != slot) problem(where() + "\"Kaydet\" took an undo step");
        if (s.editor.lineChanged()) problem(where() + "\"Kaydet\" left \"!\" lit");
        keptAsShown();
    }

    // The question about unstored edits, asked when the line or the text of an open window
    // holds any, answered: Yes puts the window's text into the line and stores the line
    // into its row, No brings the stored line back. The window closes either way.
    void answerTheQuestion() {
        if (s.openWindow.kind != ShownWindow::None) ++s.rare["a window open as the line was left"];
        if (!s.editor.lineChanged() && !s.openWindow.pending()) return;
        const bool yes = chance(67);
        s.dialogs.forced = {yes ? MsgAnswer::Yes : MsgAnswer::No};
        if (yes) {
            windowTextIntoLine();
            storingShownLine();
        } else {
            s.facts.restored = true;
        }
        if (s.openWindow.pending())
            ++s.rare[yes ? "window's text stored by the question" : "window's text dropped"];
    }

    // What the open window holds goes into the line, as its own button would put it: the
    // verses as "Manuel" does, an expression where it is, or where its handle stands when
    // it was never put down.
    bool windowTextIntoLine() {
        const ShownWindow& w = s.openWindow;
        if (!w.pending()) return false;
        s.facts.windowTextApplied = true;
        if (w.kind == ShownWindow::Verses)
            for (std::size_t k = 0; k < 4; ++k) s.shown.verses[k] = asKept<100>(w.verses[k]);
        if (w.kind != ShownWindow::Expression) return true;
        KnownExpression& e = s.shown.expressions.at(static_cast<std::size_t>(w.slot - 1));
        if (trimBlanks(w.box.text).empty()) {
            e = {};
            return true;
        }
        if (e.x <= 0) {
            const ExpressionHandleLabel& at = s.doc.expressionHandles()[static_cast<std::size_t>(w.slot - 1)];
            e.x = std::max(1, at.left);
            e.y = at.top;
        }
        e.text = asKept<50>(w.box.text);
        e.dolap = w.box.dolap;
        e.metronome = w.box.metronome >= 1 && w.box.metronome <= 3 ? w.box.metronome : 0;
        return true;
    }

    // The chooser moved to line k.
    std::string chooseLine(int k) {
        if (k == s.chooser || k < 1 || k > kLineCapacity) return {};
        const std::string did = where() + "chooser to " + std::to_string(k);
        answerTheQuestion();
        s.doc.chooseLine(k);
        s.dialogs.forced.clear();
        if (s.openWindow.kind != ShownWindow::None)
            problem(did + " left a window of line " + std::to_string(s.chooser) + " open");
        shownAnew();
        return did;
    }

    void key(int code, int shift = 0) {
        act([&] { s.doc.keyDown(code, shift, s.locks); });
    }

    std::string keypadNote() {
        const int digit = roll(1, 7);
        key(vk::Numpad0 + digit);
        if (chance(50)) key(chance(50) ? vk::Up : vk::Down);
        return where() + "keypad " + std::to_string(digit);
    }

    // The letter keys of the keyboard editor; the accidentals most.
    std::string letterKey() {
        static constexpr std::array<int, 26> kKeys = {
            vk::B, vk::D, vk::N, vk::B,   vk::D,        vk::N,      vk::Period,   vk::K,      vk::U,
            vk::E, vk::P, vk::H, vk::A,   vk::M,        vk::T,      vk::Y,        vk::C,      vk::L,
            vk::O, vk::S, vk::G, vk::Add, vk::Subtract, vk::Divide, vk::Multiply, vk::Decimal};
        const int k = kKeys[static_cast<std::size_t>(roll(0, static_cast<int>(kKeys.size()) - 1))];
        key(k);
        return where() + "key " + std::to_string(k);
    }

    // A press on the canvas as the window passes it on: a pending expression or ornament
    // is put down, a press in paste mode pastes.
    PressOutcome press(int button, double x, double y) {
        const MousePreferences prefs;
        s.doc.moveOnCanvas(0, x, y, prefs);
        PressOutcome out{};
        const int slot = s.st.İfadeSıraNo;
        if (s.st.PastePending) readyToPaste();
        const LineRecord was = withoutRedraw(line());
        act(
            [&] {
                out = s.doc.pressOnCanvas(button, 0, x, y, prefs);
                if (out == PressOutcome::ExpressionPlaced) {
                    KnownExpression& e = s.shown.expressions.at(static_cast<std::size_t>(slot - 1));
                    e.x = s.st.iconx;
                    e.y = s.st.icony;
                    ++s.rare["expression put down"];
                }
            },
            true);
        // A further paste of the same clipboard is a copy: other notes.
        if (out == PressOutcome::Paste && withoutRedraw(line()) != was)
            for (ElementRecord& e : s.st.Clipboard.elements) setTag(e, s.newTag());
        return out;
    }

    // Before a press that may paste: moved notes that an undo has brought back to where
    // they were are there already, so what the clipboard still holds of them are other
    // notes; the marks the clipboard carries may go along with its notes.
    void readyToPaste() {
        std::set<Tag> inPiece;
        for (int r = 1; r <= Session::kLinesInPlay; ++r)
            for (int e = 1; r != s.loaded && e <= s.score.line(r).Count && e < kElementSlots; ++e)
                inPiece.insert(tagOf(s.score.line(r).Elements[static_cast<std::size_t>(e)]));
        for (int e = 1; e <= line().Count && e < kElementSlots; ++e)
            inPiece.insert(tagOf(line().Elements[static_cast<std::size_t>(e)]));
        for (ElementRecord& e : s.st.Clipboard.elements)
            if (inPiece.count(tagOf(e))) setTag(e, s.newTag());
        const ElementClipboard& c = s.st.Clipboard;
        for (std::size_t i = 0; i < c.marks.size() && i < c.elements.size(); ++i)
            for (const std::uint8_t v : c.marks[i])
                if (v != 0) s.facts.pastedMarks.insert({tagOf(c.elements[i]), v});
    }

    std::string mouseNote() {
        const int x = roll(20, 990), y = roll(25, 150);
        const PressOutcome out = press(1, x, y);
        const char* what = out == PressOutcome::Paste              ? "paste click at "
                           : out == PressOutcome::ExpressionPlaced ? "expression put down at "
                           : out == PressOutcome::OrnamentPlaced   ? "ornament put down at "
                                                                   : "mouse note at ";
        return where() + what + std::to_string(x) + "," + std::to_string(y);
    }

    std::string pasteClick() {
        if (!s.st.PastePending) return {};
        return mouseNote();
    }

    std::string escape() {
        if (!s.st.PastePending) return {};
        s.doc.cancelPaste();
        if (s.st.PastePending) problem(where() + "Esc left the paste waiting");
        return where() + "Esc";
    }

    // A bar line or a repeat sign from the pen palette's lower row, written at the end.
    std::string penPalette() {
        const int x = roll(99, 182), y = roll(37, 69);
        act([&] { s.doc.pressOnPenPalette(1, 1, 0, x, y); });
        return where() + "pen palette at " + std::to_string(x) + "," + std::to_string(y);
    }

    std::string barLine() {
        key(vk::Space);
        return where() + "bar line";
    }

    std::string cursorKey() {
        static constexpr std::array<int, 4> kKeys = {vk::Left, vk::Right, vk::Home, vk::End};
        const int k = kKeys[static_cast<std::size_t>(roll(0, 3))];
        key(k);
        return where() + "cursor key " + std::to_string(k);
    }

    // Delete, mostly with the cursor moved into the line first.
    std::string deleteKey() {
        const int count = line().Count;
        int moved = -1;
        if (count >= 2 && chance(75)) {
            key(vk::Home);
            moved = roll(0, count - 1);
            for (int k = 0; k < moved; ++k) key(vk::Right);
        }
        const std::vector<NoteModel> was = notesOf(line());
        bool adorned = false;
        for (const NoteModel& n : was) adorned |= n.ornament != 0;
        key(vk::Delete);
        const std::vector<NoteModel> now = notesOf(line());
        if (adorned && now.size() + 1 == was.size()) ++s.rare["Delete on a line with ornaments"];
        // At most one note goes; the others stay in their order, each as it was.
        std::size_t k = 0, gone = 0;
        for (const NoteModel& n : was) {
            if (k < now.size() && now[k].tag == n.tag) {
                // A group that loses a member is formed anew: the values of its notes may follow.
                NoteModel a = n, b = now[k];
                a.duration = b.duration = 0;
                if (a != b)
                    problem(where() + "Delete changed note " + describe(n) + " into " + describe(now[k]));
                ++k;
            } else {
                ++gone;
            }
        }
        if (k != now.size() || gone > 1)
            problem(where() + "Delete took " + std::to_string(gone) + " notes and left " +
                    std::to_string(now.size() - k) + " others");
        return where() + "Delete" +
               (moved >= 0 ? " after Home and " + std::to_string(moved) + " times right" : "");
    }

    std::string groupKey() {
        const int n = roll(1, 4);
        key(vk::Digit1 + n - 1);
        return where() + (n == 1 ? "triplet key" : "beam key " + std::to_string(n));
    }

    std::string slurKey() {
        const int n = roll(2, 4);
        key(vk::F2 + n - 2);
        return where() + "slur key F" + std::to_string(n);
    }

    int xOf(int i) {
        const ElementRecord& e = line().Elements[static_cast<std::size_t>(i)];
        return e.X + e.XShift;
    }

    // A right press at x and its release at releaseX, with the release's shift bits.
    std::optional<CanvasRelease> rightGesture(double x, double releaseX, int shift) {
        if (press(2, x, 100) != PressOutcome::Gesture) return std::nullopt;
        const MousePreferences prefs;
        s.doc.moveOnCanvas(2, releaseX, 100, prefs);
        CanvasRelease r;
        act([&] { r = s.doc.releaseOnCanvas(2, shift, releaseX, 100); });
        return r;
    }

    // A right drag over f..l, then a toolbar button.
    std::string toolbar() {
        const int count = line().Count;
        if (count < 2) return {};
        const int f = roll(1, count - 1), l = roll(f + 1, std::min(count, f + 6));
        const std::optional<CanvasRelease> r = rightGesture(xOf(f) + 1, xOf(l) + 1, 0);
        if (!r) return where() + "right press put something down";
        if (r->kind != CanvasRelease::SelectionToolbar) return where() + "right drag refused";
        const int button = roll(0, 11);
        // Delete, copy and move are disabled for a run that cuts a group.
        if (button <= ToolbarMove && !r->cleanEdges) return where() + "right drag over a group's edge";
        act([&] { s.doc.toolbarButton(button); });
        // What "kop" took are other notes than the ones it copied.
        if (button == ToolbarCopy)
            for (ElementRecord& e : s.st.Clipboard.elements) setTag(e, s.newTag());
        return where() + "toolbar " + std::to_string(button) + " over " +
               std::to_string(s.st.SelectionFirst) + ".." + std::to_string(s.st.SelectionLast);
    }

    // Notes that carry a passage's end, moved before its start on the same line: a right
    // drag over them, "taşı", and a paste click just before the start note.
    std::string moveEndBeforeStart() {
        LineRecord& l = line();
        std::vector<std::pair<int, int>> inLine;  // (start, end) elements of passages on this line
        for (int p = 1; p <= std::min<int>(s.score.Header.PassageCount, kPassageSlots); ++p) {
            int start = 0, end = 0;
            for (int e = 1; e <= l.Count && e < kElementSlots; ++e)
                for (std::uint8_t v : l.PassageMarks[static_cast<std::size_t>(e)]) {
                    if (v == p) start = e;
                    if (v == 128 + p) end = e;
                }
            if (start && end > start) inLine.emplace_back(start, end);
        }
        if (inLine.empty()) return {};
        const auto [start, end] =
            inLine[static_cast<std::size_t>(roll(0, static_cast<int>(inLine.size()) - 1))];
        const int last = std::min<int>(l.Count, end + roll(0, 2));
        if (last == end) return {};  // a right drag needs two elements
        const std::optional<CanvasRelease> r = rightGesture(xOf(end) + 1, xOf(last) + 1, 0);
        if (!r || r->kind != CanvasRelease::SelectionToolbar || !r->cleanEdges)
            return where() + "right drag over a passage's end refused";
        act([&] { s.doc.toolbarButton(ToolbarMove); });
        const int x = xOf(start) - (start == 1 ? 5 : 1);
        const PressOutcome out = press(1, x, 100);
        return where() + "moved " + std::to_string(end) + ".." + std::to_string(last) + " before element " +
               std::to_string(start) + (out == PressOutcome::Paste ? "" : " (no paste)");
    }

    // "GERİ AL" brings back the line before the last change, "YİNELE" the line after it,
    // as the session recorded them; neither takes a step, and a line that differs from the
    // one shown lights "!".
    std::string undoRedo() {
        // Undo twice as often as redo; a redo mostly right after an undo.
        const bool undoing = roll(0, 2) != 0;
        std::string did = undoRedoOnce(undoing);
        if (undoing && chance(30)) did += ", " + undoRedoOnce(false);
        return did;
    }
    std::string undoRedoOnce(bool undoing) {
        const Before b = before();
        const std::size_t toldBefore = s.dialogs.shown.size();
        // The press writes first the state kept since its write failed: the disk has room.
        keptWritten();
        if (undoing)
            s.doc.undo();
        else
            s.doc.redo();
        s.facts.restored = true;
        const std::string did = where() + (undoing ? "GERİ AL" : "YİNELE");
        const int target = s.historyAt + (undoing ? -1 : 1);
        const LineRecord& now = line();
        if (target < 0 || target >= static_cast<int>(s.history.size())) {
            if (withoutRedraw(now) != withoutRedraw(b.line))
                problem(did + " with nothing to take back changed the line");
            return did;
        }
        if (!s.history[static_cast<std::size_t>(target)].written) {
            // A step whose write failed is not read back: the button is disabled there, and
            // a press does nothing and tells nothing (the failure was told when it came).
            ++s.rare["undo onto a step never written"];
            if (withoutRedraw(now) != withoutRedraw(b.line))
                problem(did + " onto a step the undo file never got changed the line");
            if (s.undo.UndoSlot != b.slot) problem(did + " onto a step the undo file never got moved");
            if (undoing ? s.undo.canUndo() : s.undo.canRedo())
                problem(did + " is enabled onto a step the undo file never got");
            if (s.dialogs.shown.size() != toldBefore)
                problem(did + " onto a step the undo file never got said: " + s.dialogs.shown.back());
            return did;
        }
        if (!undoing) ++s.rare["redo after undo"];
        s.historyAt = target;
        const LineState& want = s.history[static_cast<std::size_t>(target)];
        s.shown = want.texts;
        // The marks another line carries now stay there: the line brings back only the
        // others, each in one place.
        LineRecord expected = withoutRedraw(want.line);
        std::array<bool, 256> taken{};
        for (int r = 1; r <= kLineCapacity; ++r) {
            if (r == s.loaded) continue;
            const LineRecord& other = s.score.line(r);
            for (int e = 1; e <= other.Count && e < kElementSlots; ++e)
                for (std::uint8_t v : other.PassageMarks[static_cast<std::size_t>(e)]) taken[v] = v != 0;
        }
        for (int e = 1; e <= expected.Count && e < kElementSlots; ++e)
            for (std::uint8_t& v : expected.PassageMarks[static_cast<std::size_t>(e)]) {
                if (v == 0) continue;
                if (taken[v])
                    v = 0;
                else
                    taken[v] = true;
            }
        const LineRecord got = withoutRedraw(now);
        if (got != expected) {
            LineRecord a = got, w = expected;
            a.PassageMarks = w.PassageMarks = {};
            problem(did + (a == w
                               ? " brought the line back with other passage marks"
                               : " did not bring back the line " + std::string(undoing ? "before" : "after") +
                                     " the change (" + std::to_string(got.Count) + " elements, " +
                                     std::to_string(expected.Count) + " expected)"));
        }
        if (s.undo.UndoSlot == b.slot) problem(did + " did not move through the history");
        return did;
    }

    // A mode of the "Düzen" menu, one of its handles dragged by a few moves and let go;
    // then a press on the canvas ends the mode, as any does.
    std::string handleDrag() {
        static constexpr HandleMode kModes[] = {
            HandleMode::Elemanlar, HandleMode::AyakBoyu, HandleMode::Arıza,    HandleMode::Uzatma,
            HandleMode::Heceler,   HandleMode::Takılar,  HandleMode::YayBombe, HandleMode::BosEleman};
        const HandleState& h = s.st.handles;
        s.doc.leaveHandleMode();  // opening the menu
        const int mode = roll(0, 7);
        s.doc.placeHandleMode(kModes[mode]);
        std::vector<std::pair<HandleArray, int>> shown;
        for (HandleArray a : {HandleArray::OrtaEtiketi, HandleArray::YayEtiketi, HandleArray::BoslukEtiketi})
            for (const auto& [index, box] : h.array(a))
                if (box.visible) shown.emplace_back(a, index);
        if (shown.empty()) {
            s.doc.leaveHandleMode();
            return {};
        }
        const auto [a, index] = shown[static_cast<std::size_t>(roll(0, static_cast<int>(shown.size()) - 1))];
        drag(
            [&] {
                act([&] { s.doc.pressOnHandle(a, index, 4, 4); });
                for (int m = roll(1, 4); m > 0; --m)
                    act([&] { s.doc.moveHandle(a, index, 4 + roll(-12, 12), 4 + roll(-12, 12)); });
            },
            [&] { s.doc.releaseHandle(a); });
        s.doc.leaveHandleMode();
        return where() + "drag handle " + std::to_string(index) + " of array " +
               std::to_string(static_cast<int>(a)) + " in mode " + std::to_string(mode);
    }

    // "Hece girişi": the boxes open with the verses, a few are typed over or emptied; then
    // one of the three buttons closes the window, or it stays open while the user goes on.
    std::string syllableEntry() {
        if (s.openWindow.kind != ShownWindow::None) return {};
        s.doc.openVerseWindow();
        if (!s.doc.windows().verses) {
            problem(where() + "Hece girişi did not open");
            return where() + "Hece girişi";
        }
        ShownWindow w;
        w.kind = ShownWindow::Verses;
        w.verses = w.versesOpened = loadVerses(line());
        const bool storable = chance(90);
        for (std::size_t k = 0; k < 4; ++k) {
            if (!chance(k == 0 ? 70 : 25)) continue;
            // A box of blanks is emptied as soon as it changes.
            w.verses[k] = blankVerseBox(chance(15) ? std::string(roll(0, 3), ' ') : words(1, 8));
            s.doc.typeVerse(static_cast<int>(k), w.verses[k]);
        }
        if (!storable) {
            const auto k = static_cast<std::size_t>(roll(0, 3));
            w.verses[k] += " " + words(1, 1, false);
            s.doc.typeVerse(static_cast<int>(k), w.verses[k]);
        }
        s.openWindow = w;
        if (storable && chance(40)) {
            ++s.rare["verse window left open"];
            return where() + "Hece girişi, left open";
        }
        return where() + "Hece girişi, " + verseButton();
    }

    // One of the verse window's three buttons.
    std::string verseButton() {
        const std::array<std::string, 4> boxes = s.openWindow.verses;
        const int b = roll(0, 9);
        const SyllableButton button = b < 2   ? SyllableButton::Cancel
                                      : b < 6 ? SyllableButton::Manual
                                              : SyllableButton::Automatic;
        const char* name = b < 2 ? "VAZGEÇ" : b < 6 ? "Manuel" : "Otomatik";
        bool refused = false;
        act([&] {
            refused = s.doc.closeVerseWindow(button).has_value();
            if (refused || button == SyllableButton::Cancel) return;
            for (std::size_t k = 0; k < 4; ++k) s.shown.verses[k] = asKept<100>(boxes[k]);
        });
        // Refused, the window stays open; the user gives up.
        if (refused) act([&] { s.doc.closeVerseWindow(SyllableButton::Cancel); });
        if (s.doc.windows().verses) problem(where() + name + " left the verse window open");
        s.openWindow = {};
        if (!refused && button == SyllableButton::Automatic) {
            ++s.rare["Otomatik"];
            s.automaticUnstored = true;
            const std::vector<int> want = syllableStarts(line());
            for (int i = 1; i <= line().Count && i < kElementSlots; ++i) {
                const ElementRecord& e = line().Elements[static_cast<std::size_t>(i)];
                const bool linked = e.SyllableLinked != 0;
                const bool wanted = std::find(want.begin(), want.end(), i) != want.end();
                if (linked != wanted) {
                    problem(where() + "Otomatik " + (wanted ? "gave no syllable to" : "gave a syllable to") +
                            " element " + std::to_string(i) + " of " + std::to_string(int(line().Count)));
                    break;
                }
            }
        }
        return std::string(name) + (refused ? " refused, VAZGEÇ" : "");
    }

    // An expression: its handle opens the window on a slot, the text is typed (or the box
    // emptied with TEMİZLE), the dolap tick and the metronome set; VAZGEÇ, or TAMAM and the
    // next press on the canvas puts it down, or the window stays open.
    std::string expression() {
        if (s.openWindow.kind != ShownWindow::None) return {};
        // Half the time on a slot that holds one already, to clear or replace it.
        std::vector<int> placedSlots;
        for (int k = 1; k <= 3; ++k)
            if (s.shown.expressions.at(static_cast<std::size_t>(k - 1)).x > 0) placedSlots.push_back(k);
        const int n =
            !placedSlots.empty() && chance(50)
                ? placedSlots[static_cast<std::size_t>(roll(0, static_cast<int>(placedSlots.size()) - 1))]
                : roll(1, 3);
        bool opened = false;
        act([&] { opened = s.doc.openExpressionWindow(n); });
        if (!opened) return where() + "expression " + std::to_string(n) + " refused on an empty line";
        if (!s.doc.windows().expression) {
            problem(where() + "the expression window did not open");
            return where() + "expression " + std::to_string(n);
        }
        std::string did = where() + "expression " + std::to_string(n);
        const bool placedBefore = s.shown.expressions.at(static_cast<std::size_t>(n - 1)).x > 0;
        ShownWindow w;
        w.kind = ShownWindow::Expression;
        w.slot = n;
        // What the window shows as it opens; an empty slot's box keeps the text typed before,
        // which is no text of the line.
        w.box = w.boxOpened = s.doc.windows().expression->box;
        if (!placedBefore) w.boxOpened.text.clear();
        ExpressionBox& box = w.box;
        if (chance(placedBefore ? 45 : 15)) {
            box.text.clear();
            did += " TEMİZLE";
        } else if (chance(60) || trimBlanks(box.text).empty()) {
            box.text = words(1, 3, chance(95));
            if (characterCount(box.text) > kExpressionBoxLength) box.text = "SAZ";
            did += " typed";
        }
        if (chance(30)) box.dolap = !box.dolap;
        if (chance(25)) box.metronome = roll(0, 3);
        s.doc.editExpressionBox(box);
        s.openWindow = w;
        // The box may keep a text refused before.
        const bool storable = box.text.find(kSyllables.back()) == std::string::npos;
        if (chance(10)) {
            // VAZGEÇ: the window hides, nothing changes.
            s.doc.cancelExpressionWindow();
            s.openWindow = {};
            return did + " VAZGEÇ";
        }
        if (storable && chance(35)) {
            ++s.rare["expression window left open"];
            return did + ", left open";
        }
        return did + expressionTamam();
    }

    std::string expressionTamam() {
        const ShownWindow w = s.openWindow;
        const int n = w.slot;
        ExpressionResult r = ExpressionResult::Refused;
        const bool placed = s.shown.expressions.at(static_cast<std::size_t>(n - 1)).x > 0;
        act([&] {
            r = s.doc.confirmExpressionWindow();
            KnownExpression& e = s.shown.expressions.at(static_cast<std::size_t>(n - 1));
            if (r == ExpressionResult::Cleared) e = {};
            if (r != ExpressionResult::Armed) return;
            e.text = asKept<50>(w.box.text);
            e.dolap = w.box.dolap;
            e.metronome = w.box.metronome >= 1 && w.box.metronome <= 3 ? w.box.metronome : 0;
        });
        // Refused, the window stays open; the user gives up.
        if (r == ExpressionResult::Refused) s.doc.cancelExpressionWindow();
        if (s.doc.windows().expression) problem(where() + "TAMAM left the expression window open");
        s.openWindow = {};
        if (r == ExpressionResult::Cleared && placed) ++s.rare["clear after place"];
        std::string did = r == ExpressionResult::Refused   ? " TAMAM refused"
                          : r == ExpressionResult::Cleared ? " cleared"
                                                           : " TAMAM";
        if (r != ExpressionResult::Armed) return did;
        if (!chance(85)) return did + takeBackChoice();
        const int x = roll(20, 900), y = roll(5, 170);
        press(1, x, y);
        return did + ", put down at " + std::to_string(x) + "," + std::to_string(y);
    }

    // An ornament: a Ctrl right click on an element opens the window (or, on an element
    // that has one, its menu); "Tamam" arms it and the next press puts it down.
    std::string ornament() {
        if (s.openWindow.kind != ShownWindow::None) return {};
        const int count = line().Count;
        if (count < 1) return {};
        // Half the time on an element that has one already: its menu.
        std::vector<int> adorned;
        for (int i = 1; i <= count; ++i)
            if (line().Elements[static_cast<std::size_t>(i)].OrnamentCode != 0) adorned.push_back(i);
        const int e = !adorned.empty() && chance(70)
                          ? adorned[static_cast<std::size_t>(roll(0, static_cast<int>(adorned.size()) - 1))]
                          : roll(1, count);
        const double x = xOf(e) + 1;
        const std::optional<CanvasRelease> r = rightGesture(x, x, 2);
        if (!r) return where() + "Ctrl right press put something down";
        if (r->kind != CanvasRelease::OrnamentWindow && r->kind != CanvasRelease::OrnamentMenu)
            return where() + "Ctrl right click refused";
        std::string did = where() + "ornament on element " + std::to_string(r->element);
        if (r->kind == CanvasRelease::OrnamentMenu) {
            // Moving the ornament most, the rarest way to a step.
            const int choice = roll(0, 5);
            switch (choice >= 4 ? 1 : choice) {
                case 0:
                    act([&] { s.doc.ornamentMenu(DocumentSession::OrnamentMenuItem::Delete, r->element); });
                    return did + ": Takıyı Sil";
                case 1:
                    ++s.rare["ornament moved"];
                    act([&] { s.doc.ornamentMenu(DocumentSession::OrnamentMenuItem::Move, r->element); });
                    return did + ": Takının yerini değiştir" + putDownArmed();
                case 2:
                    act([&] { s.doc.ornamentMenu(DocumentSession::OrnamentMenuItem::Another, r->element); });
                    did += ": Başka Takı seç";
                    break;
                default:
                    act([&] { s.doc.ornamentMenu(DocumentSession::OrnamentMenuItem::Cancel, r->element); });
                    return did + ": İptal";
            }
        }
        if (!s.doc.windows().ornament) {
            problem(did + ": the ornament window did not open");
            return did;
        }
        s.openWindow.kind = ShownWindow::Ornament;
        OrnamentDialogModel& m = s.doc.ornamentChoices();
        m.chooseKind(roll(0, 9));
        if (m.durationShown) m.chooseDuration(roll(m.longDurationsOffered ? 1 : 3, 6));
        if (m.sizeShown) m.chooseSize(roll(0, 2));
        if (m.nuanceShown) m.chooseNuance(roll(1, 12));
        if (m.graceShown) m.chooseGrace(roll(0, 11));
        if (chance(30)) {
            ++s.rare["ornament window left open"];
            return did + ", left open";
        }
        return did + ornamentButton();
    }

    // "Tamam" or "Vazgeç" of the ornament window.
    std::string ornamentButton() {
        if (chance(10)) {
            act([&] { s.doc.cancelOrnamentWindow(); });
            s.openWindow = {};
            return ", Vazgeç";
        }
        OrnamentOutcome o = OrnamentOutcome::Nothing;
        act([&] { o = s.doc.confirmOrnamentWindow(); });
        if (s.doc.windows().ornament) problem(where() + "Tamam left the ornament window open");
        s.openWindow = {};
        if (o != OrnamentOutcome::Armed)
            return o == OrnamentOutcome::StoredAtOnce ? ", Tamam (stored at once)" : ", Tamam (nothing)";
        return ", Tamam" + putDownArmed();
    }

    // Something else than the press comes first (a key, say): the choice is taken back, and
    // the line and its texts are as they were before it, with no step taken.
    std::string takeBackChoice() {
        if (!beforeChoice) return {};
        const Before b = *beforeChoice;
        act([&] { s.doc.keyDown(vk::Home, 0, s.locks); });
        if (withoutRedraw(s.score.CurrentLine) != withoutRedraw(b.line))
            problem(where() + "a choice taken back left the line other than before it");
        if (s.undo.UndoSlot != b.slot) problem(where() + "a choice taken back took a step");
        return ", taken back";
    }

    // An ornament waiting for its press: mostly put down.
    std::string putDownArmed() {
        if (!s.editor.placementWaiting()) return " (nothing)";
        if (!chance(85)) return " (armed)" + takeBackChoice();
        const int x = roll(20, 990), y = roll(20, 170);
        press(1, x, y);
        return " put down at " + std::to_string(x) + "," + std::to_string(y);
    }

    // A button of the window the user left open.
    std::string windowButton() {
        switch (s.openWindow.kind) {
            case ShownWindow::Verses:
                return where() + "verse window: " + verseButton();
            case ShownWindow::Expression:
                if (chance(15)) {
                    s.doc.cancelExpressionWindow();
                    s.openWindow = {};
                    return where() + "expression window: VAZGEÇ";
                }
                return where() + "expression window:" + expressionTamam();
            case ShownWindow::Ornament:
                return where() + "ornament window" + ornamentButton();
            default:
                return {};
        }
    }

    // A slider of the line panel: a click on its arrows or track (one value), or a drag of
    // its thumb through a few values, settled at the release.
    std::string slider() {
        struct Slider {
            LineSlider which;
            int lo, hi;
            const char* name;
            int (*value)(const LineRecord&);
        };
        static const Slider kSliders[] = {
            {LineSlider::StartX, 20, 100, "start x", [](const LineRecord& l) { return int(l.StartX); }},
            {LineSlider::EndX, 800, 1000, "end x", [](const LineRecord& l) { return int(l.EndX); }},
            {LineSlider::MaxSpacing, 0, 50, "spacing", [](const LineRecord& l) { return int(l.MaxSpacing); }},
            {LineSlider::GroupUnit, 0, 4, "beam unit", [](const LineRecord& l) { return int(l.GroupUnit); }},
            {LineSlider::SyllableOffset, 60, 160, "syllable offset",
             [](const LineRecord& l) { return int(l.SyllableOffset); }},
        };
        const Slider& sl = kSliders[roll(0, 4)];
        ++s.rare["slider"];
        // The bar shows the line's value, clipped to its range, and tells only of a new one.
        int shownValue = std::clamp(sl.value(line()), sl.lo, sl.hi);
        auto move = [&](int v) {
            if (v == shownValue) return;
            shownValue = v;
            act([&] { s.doc.moveLineSlider(sl.which, v); });
        };
        if (chance(50)) {
            const int v = roll(sl.lo, sl.hi);
            move(v);
            return where() + sl.name + " slider to " + std::to_string(v);
        }
        int last = shownValue;
        drag(
            [&] {
                s.doc.beginSliderDrag();
                for (int m = roll(1, 5); m > 0; --m) move(last = roll(sl.lo, sl.hi));
            },
            [&] { s.doc.endSliderDrag(); });
        return where() + sl.name + " slider dragged to " + std::to_string(last);
    }

    // A press on the end-bar chooser.
    std::string endBar() {
        const int x = roll(0, 30), y = roll(0, 76);
        act([&] { s.doc.pressOnEndBarChooser(x, y); });
        return where() + "end bar chooser at " + std::to_string(x) + "," + std::to_string(y);
    }

    // Two notes typed while the disk under the undo file is full, then "GERİ AL" once there
    // is room: the press writes the line as the two notes left it, kept while the disk was
    // full, and stops at the step the full disk lost. An edit after it can be undone back to
    // that line.
    std::string fullDisk() {
        const int first = roll(1, 7);
        // The first failure of a run of them is told; the run ends with a write that goes in.
        const bool toTell = !s.undoFailing;
        const int slot = s.undo.UndoSlot;
        const int second = roll(1, 7);
        {
            const WriteCallOverride disk(&failingWrite);
            s.diskFull = true;
            key(vk::Numpad0 + first);
            key(vk::Numpad0 + second);
            s.diskFull = false;
        }
        const auto told =
            std::count_if(s.dialogs.shown.begin(), s.dialogs.shown.end(),
                          [](const std::string& m) { return m.find("yazılamadı") != std::string::npos; });
        if (s.undo.UndoSlot != slot) {
            if (toTell && told != 1)
                problem(where() + "a run of steps the undo file could not take was told " +
                        std::to_string(told) + " times");
            if (!toTell && told) problem(where() + "a failure of the undo file was told again");
            s.undoFailing = true;
        }
        // Half the time a note goes in first, once there is room: it can be undone back to the
        // line the full disk left.
        const bool noteAfter = chance(50);
        if (noteAfter) {
            const int s0 = s.undo.UndoSlot;
            key(vk::Numpad0 + roll(1, 7));
            if (s.undo.UndoSlot != s0) ++s.rare["an edit after a full disk"];
        }
        undoRedoOnce(true);
        return where() + "keypad " + std::to_string(first) + " and " + std::to_string(second) +
               " on a full disk," + (noteAfter ? " a note once there is room," : "") + " GERİ AL";
    }

    std::string store() {
        storeLine();
        return where() + "Kaydet";
    }

    std::string chooser() {
        const int k = chance(50) ? s.chooser + (chance(50) ? 1 : -1) : roll(1, Session::kLinesInPlay);
        if (k < 1 || k > Session::kLinesInPlay) return {};
        return chooseLine(k);
    }

    std::string leave() {
        const std::string did = where() + "leave the edit view";
        if (s.openWindow.kind != ShownWindow::None) ++s.rare["a window open as the view was left"];
        answerTheQuestion();
        s.doc.leaveEditView();
        s.dialogs.forced.clear();
        leftEditView(did);
        return did;
    }

    // The edit view was left, whichever way: the page is shown, the line's edits were asked
    // about, and what the editor holds stays as it is until a line is shown again.
    void leftEditView(const std::string& did) {
        if (s.view != View::Page) problem(did + " did not show the page");
        if (s.editor.lineChanged()) problem(did + " left \"!\" lit");
        if (s.loaded != 0) problem(did + " left the shown line's label on line " + std::to_string(s.loaded));
        s.loaded = 0;
        s.lineLeftInEditor = line();
    }

    // --- The page view ----------------------------------------------------------------------

    // The lines of the page shown, each with a page y whose press opens its line menu.
    std::map<int, int> linesOnPage() {
        std::map<int, int> at;
        const int h = s.doc.canvases.sayfa.height();
        for (int y = 0; y < h; y += 3)
            if (const int k = s.doc.pages().sayfa_MouseDown(y); k > 0 && !at.count(k)) at[k] = y;
        return at;
    }

    // A press on the page over line k opens its line menu; false when the page does not
    // show it.
    bool lineMenuOn(int k) {
        std::map<int, int> at = linesOnPage();
        if (!at.count(k))
            for (int p = 1; p <= 20; ++p) {
                const LineRange lines = s.doc.pages().linesOfPage(p);
                if (lines.first > k || k > lines.last) continue;
                s.doc.turnPage(p);
                at = linesOnPage();
                ++s.rare["page turned"];
                break;
            }
        const auto it = at.find(k);
        return it != at.end() && s.doc.pages().sayfa_MouseDown(it->second) == k;
    }
    // A line of the page shown that is in play, 0 when none is.
    int lineOnPage() {
        if (chance(10)) return roll(1, Session::kLinesInPlay);
        std::vector<int> lines;
        for (const auto& [k, y] : linesOnPage())
            if (k <= Session::kLinesInPlay) lines.push_back(k);
        if (lines.empty()) return 0;
        return lines[static_cast<std::size_t>(roll(0, static_cast<int>(lines.size()) - 1))];
    }

    // "Bu satırı göster" of the line menu, on the line the editor holds or on another.
    std::string showLine() {
        const bool same = chance(35) && s.editor.line() >= 1 && lineMenuOn(s.editor.line());
        const int k = same ? s.editor.line() : lineOnPage();
        if (k == 0 || !lineMenuOn(k)) return {};
        return showLine(k);
    }
    std::string showLine(int k) {
        const bool same = k == s.editor.line();
        answerTheQuestion();
        s.doc.showLineOfMenu();
        s.dialogs.forced.clear();
        const std::string did = std::string("page: Bu satırı göster on line ") + std::to_string(k) +
                                (same ? " (the line in the editor)" : "");
        if (s.view != View::Edit) problem(did + " did not show the edit view");
        if (s.loaded != k) problem(did + " shows line " + std::to_string(s.loaded));
        shownAnew();
        ++s.rare[same ? "Bu satırı göster on the line in the editor" : "Bu satırı göster on another line"];
        return did;
    }

    std::string copyOrMoveLine() {
        // Often a line with an expression over it, which goes along.
        std::vector<int> withExpressions;
        for (int r = 1; r <= Session::kLinesInPlay; ++r)
            if (visible(s.known.rows[static_cast<std::size_t>(r)].texts).expressions !=
                KnownTexts{}.expressions)
                withExpressions.push_back(r);
        const int k = !withExpressions.empty() && chance(40)
                          ? withExpressions[static_cast<std::size_t>(
                                roll(0, static_cast<int>(withExpressions.size()) - 1))]
                          : lineOnPage();
        if (k == 0 || !lineMenuOn(k)) return {};
        const bool move = chance(50);
        if (move)
            s.doc.moveLineOfMenu();
        else
            s.doc.copyLineOfMenu();
        ++s.rare[move ? "line menu: move" : "line menu: copy"];
        return std::string("page: ") + (move ? "move" : "copy") + " line " + std::to_string(k);
    }

    // JPG, BMP or the printer: the page shown composed at output scale.
    std::string outputPage() {
        // Mostly the page that holds the line left in the editor.
        if (s.editor.line() >= 1 && chance(60)) lineMenuOn(s.editor.line());
        const QImage& out = s.doc.composeOutputPage();
        const Canvas& page = s.doc.canvases.sayfa;
        if (out.width() != 3 * page.width() || out.height() != 3 * page.height())
            problem("the output page is " + std::to_string(out.width()) + "x" + std::to_string(out.height()));
        ++s.rare["JPG/BMP output"];
        return "page: JPG/BMP output";
    }

    // Often onto the line left in the editor, which the editor then holds as it was.
    std::string pasteLine() {
        return pasteLine(s.editor.line() >= 1 && chance(50) ? s.editor.line() : lineOnPage());
    }

    // The preview strips of lines a and b show the same staff and notes (their line tags
    // aside, and the rows the strip above overlaps). The texts are measured with what was
    // prepared for the strips drawn with them, so a word or a number may stand a few pixels
    // apart; other notes differ over far more columns than a word is wide.
    bool sameStrips(int a, int b) {
        const QImage& preview = s.doc.canvases.önizleme.image();
        constexpr int kTagColumns = 8, kOverlap = kStripHeight - kStripSpacing;
        constexpr int kStaffRows = 64, kWordColumns = 40;
        const int ya = (a - 1) * kStripSpacing, yb = (b - 1) * kStripSpacing;
        if (std::max(ya, yb) + kStripHeight > preview.height()) return true;
        std::vector<bool> differs(static_cast<std::size_t>(preview.width()), false);
        for (int y = kOverlap; y < kStaffRows; ++y) {
            const QRgb* ra = reinterpret_cast<const QRgb*>(preview.constScanLine(ya + y));
            const QRgb* rb = reinterpret_cast<const QRgb*>(preview.constScanLine(yb + y));
            for (int x = kTagColumns; x < preview.width(); ++x)
                if (ra[x] != rb[x]) differs[static_cast<std::size_t>(x)] = true;
        }
        if (std::count(differs.begin(), differs.end(), true) <= kWordColumns) return true;
        if (const char* dump = std::getenv("ZELMOR_SEQUENCE_DUMP")) {
            preview.copy(0, ya, preview.width(), kStripHeight).save(QString(dump) + "a.png");
            preview.copy(0, yb, preview.width(), kStripHeight).save(QString(dump) + "b.png");
        }
        return false;
    }

    std::string pasteLine(int k) {
        if (k == 0 || !pasteLineEnabled(s.st) || !lineMenuOn(k)) return {};
        const bool move = s.st.SıfırdaKopyaVar >= 129;
        const int source = move ? s.st.SıfırdaKopyaVar - 128 : s.st.SıfırdaKopyaVar;
        const int drawn = s.window.pagesDrawn;
        s.doc.pasteOntoLineOfMenu();
        // The page is drawn again after a paste, and only then.
        const bool changed = s.window.pagesDrawn != drawn;
        ++s.rare["line menu: paste"];
        if (changed && k == s.editor.line()) ++s.rare["paste onto the line left in the editor"];
        // A copy shows on the page as its source does: both strips are drawn from the lines.
        if (changed && !move && k != source && !sameStrips(source, k))
            problem("the strip of line " + std::to_string(k) + " does not show line " +
                    std::to_string(source) + " pasted onto it");
        if (changed) {
            // The target holds what the source held, verses included. A moved line leaves
            // its source without notes and verses; a copy holds other notes than its source.
            auto& rows = s.known.rows;
            rows[static_cast<std::size_t>(k)] = rows[static_cast<std::size_t>(source)];
            if (move) {
                KnownLine& from = rows[static_cast<std::size_t>(source)];
                if (visible(from.texts).expressions != KnownTexts{}.expressions)
                    ++s.rare["line menu: move with expressions"];
                from.content.Elements.fill(ElementRecord{});
                from.content.Count = 0;
                from.texts = {};
            } else {
                LineRecord& t = s.score.line(k);
                LineRecord& knownTarget = rows[static_cast<std::size_t>(k)].content;
                for (int i = 1; i <= t.Count && i < kElementSlots; ++i) {
                    const Tag tag = s.newTag();
                    setTag(t.Elements[static_cast<std::size_t>(i)], tag);
                    setTag(knownTarget.Elements[static_cast<std::size_t>(i)], tag);
                }
            }
        }
        return std::string("page: paste line ") + (move ? "moved from " : "copied from ") +
               std::to_string(source) + " onto " + std::to_string(k) + (changed ? "" : " (nothing)");
    }

    // The line a passage starts on moved below the line it ends on.
    std::string moveStartBelowEnd() {
        std::vector<std::pair<int, int>> across;  // (start line, end line)
        for (int p = 1; p <= std::min<int>(s.score.Header.PassageCount, kPassageSlots); ++p) {
            int startLine = 0, endLine = 0;
            for (int r = 1; r <= Session::kLinesInPlay; ++r) {
                const LineRecord& l = s.score.line(r);
                for (int e = 1; e <= l.Count && e < kElementSlots; ++e)
                    for (std::uint8_t v : l.PassageMarks[static_cast<std::size_t>(e)]) {
                        if (v == p) startLine = r;
                        if (v == 128 + p) endLine = r;
                    }
            }
            if (startLine && endLine > startLine && endLine < Session::kLinesInPlay)
                across.emplace_back(startLine, endLine);
        }
        if (across.empty()) return {};
        const auto [from, to] =
            across[static_cast<std::size_t>(roll(0, static_cast<int>(across.size()) - 1))];
        if (!lineMenuOn(from)) return {};
        s.doc.moveLineOfMenu();
        const std::string did = pasteLine(roll(to + 1, Session::kLinesInPlay));
        return did + " (a passage's start below its end)";
    }

    // Into the plan view, two clicks on the preview, a name from the menu, back to the page.
    std::string markPassage() {
        if (!s.doc.switchView(DocumentView::Performance)) return "page: plan refused";
        auto lineWithNotes = [&](int from, int to) {
            for (int tries = 0; tries < 20; ++tries) {
                const int l = roll(from, to);
                if (s.score.line(l).Count > 0) return l;
            }
            return 0;
        };
        // An element of line l whose click on the preview hits that element.
        auto clickable = [&](int l) {
            for (int tries = 0; tries < 8; ++tries) {
                const int e = roll(1, s.score.line(l).Count);
                const ElementHit hit =
                    findClickedElement(s.score, s.plan, s.plan.previewX[l][e] + 1, 120 * (l - 1) + 50);
                if (hit.line == l && hit.element == e) return e;
            }
            return 0;
        };
        const int l1 = lineWithNotes(1, Session::kLinesInPlay);
        const int l2 = l1 ? lineWithNotes(l1, std::min(l1 + (chance(70) ? 0 : 3), Session::kLinesInPlay)) : 0;
        const int e1 = l1 ? clickable(l1) : 0, e2 = l2 ? clickable(l2) : 0;
        std::string did = "page: plan, no passage";
        if (e1 && e2) {
            const int menus = s.planHost.menus;
            for (auto [l, e] : {std::pair{l1, e1}, std::pair{l2, e2}})
                s.doc.planAction([&, l = l, e = e](PlanContext& c) {
                    önizleme_MouseDown(c, findClickedElement(c.score, c.plan, c.plan.previewX[l][e] + 1,
                                                             120 * (l - 1) + 50));
                });
            const int before = s.score.Header.PassageCount;
            const int index = chance(90) ? roll(1, 26) : 27;
            if (s.planHost.menus > menus)
                s.doc.planAction([index](PlanContext& c) { Mn_Yeni_isim_Click(c, index); });
            did = "page: plan, clicks on L" + std::to_string(l1) + "e" + std::to_string(e1) + " and L" +
                  std::to_string(l2) + "e" + std::to_string(e2);
            if (s.score.Header.PassageCount > before) {
                const PassageRecord& r = s.score.Header.Passages[static_cast<std::size_t>(before)];
                const auto tagAt = [&](int l, int e) {
                    return tagOf(s.score.line(l).Elements[static_cast<std::size_t>(e)]);
                };
                // The passage runs from the click that comes first in the piece to the other.
                const bool inOrder = l1 < l2 || e1 <= e2;
                const Tag first = inOrder ? tagAt(l1, e1) : tagAt(l2, e2);
                const Tag last = inOrder ? tagAt(l2, e2) : tagAt(l1, e1);
                const std::string name =
                    index == 27 ? s.dialogs.lastInput : kPassageMenuCaptions[static_cast<std::size_t>(index)];
                if (r.Name.trimmed() != name)
                    problem("the new passage is named \"" + r.Name.trimmed() + "\", chosen \"" + name + "\"");
                KnownPassage p;
                p.at = {first, last};
                p.settings = settingsOf(r);
                s.known.passages.push_back(p);
                s.facts.passageMade = true;
                did += ": passage " + std::to_string(before + 1) + " \"" + name + "\"";
            }
        }
        s.doc.switchView(DocumentView::Page);
        return did;
    }

    // Into the plan view, a button of the passage list on one passage, back to the page.
    std::string planListButton() {
        if (s.score.Header.PassageCount == 0) return {};
        if (!s.doc.switchView(DocumentView::Performance)) return "page: plan refused";
        const int count = s.score.Header.PassageCount;  // after the repairs
        std::string did = "page: plan, no passage left";
        if (count > 0) {
            struct Button {
                PlanListPress::Button button;
                int weight;
                void (*click)(PlanContext&);
                const char* name;
            };
            static const Button kButtons[] = {
                {PlanListPress::Delete, 3, But_icraDelete_Click, "delete"},
                {PlanListPress::Up, 3, Command1_Click, "up"},
                {PlanListPress::Down, 3, Command10_Click, "down"},
                {PlanListPress::Copy, 2, But_icraKopyala_Click, "copy"},
                {PlanListPress::Clear, 1, But_icraTemizle_Click, "clear"},
            };
            int r = roll(1, 12);
            const Button* b = kButtons;
            while (r > b->weight) r -= (b++)->weight;
            const int k = roll(1, count);
            s.doc.planAction([&](PlanContext& c) {
                c.plan.PasajListesi.current = k - 1;
                b->click(c);
            });
            s.facts.planList.push_back({b->button, k});
            did = std::string("page: plan, ") + b->name + " passage " + std::to_string(k) + " of " +
                  std::to_string(count);
        }
        s.doc.switchView(DocumentView::Page);
        return did;
    }

    // A dialog's TAMAM that draws the page: from the edit view (the dialog stays open while
    // the user goes on editing) it leaves the view with its question. `refused` is what the
    // dialog's check says of the boxes, known before TAMAM.
    void pageDrawingDialog(bool refused, const std::string& did, const std::function<void()>& tamam) {
        const bool fromEdit = s.view == View::Edit;
        if (fromEdit && !refused && s.openWindow.kind != ShownWindow::None)
            ++s.rare["a window open as the view was left"];
        if (fromEdit && !refused) answerTheQuestion();
        tamam();
        s.dialogs.forced.clear();
        if (refused) return;
        if (fromEdit) {
            leftEditView(did);
            ++s.rare["a page-drawing dialog from the edit view"];
        }
    }

    // The title dialog: one box typed over, TAMAM.
    std::string titles() {
        std::array<TitleBox, 9> boxes = loadTitles(s.score.Header);
        const int i = roll(0, 8);
        boxes[static_cast<std::size_t>(i)].text = chance(15) ? std::string() : words(1, 5, chance(95));
        if (characterCount(boxes[static_cast<std::size_t>(i)].text) > kTitleBoxLength)
            boxes[static_cast<std::size_t>(i)].text = "Peşrev";
        PieceHeader scratch = s.score.Header;
        const bool refused = storeTitles(scratch, boxes).has_value();
        const std::string did =
            (s.view == View::Edit ? where() : std::string("page: ")) + "title " + std::to_string(i + 1);
        if (s.view == View::Edit && !refused) ++s.rare["title dialog from the edit view"];
        pageDrawingDialog(refused, did, [&] {
            if (s.doc.confirmTitles(boxes).has_value() != refused)
                problem(did + ": TAMAM answered otherwise");
        });
        if (!refused)
            for (std::size_t t = 0; t < 9; ++t) s.known.titles[t] = trimBlanks(boxes[t].text);
        s.facts.pageChanged = !refused;
        ++s.rare["title dialog"];
        return did + (refused ? " refused" : "");
    }

    // The lyric-block dialog: a few lines of text and a page, TAMAM.
    std::string lyricBlock() {
        const int n = roll(1, 6);
        std::string text;
        for (int l = roll(0, 3); l > 0; --l) text += (text.empty() ? "" : "\r\n") + words(1, 6);
        if (chance(5)) text += words(1, 1, false);
        if (characterCount(text) > kLyricBoxLength) text = "Hû";
        const int page = chance(95) ? roll(0, 20) : 300;
        PieceHeader scratch = s.score.Header;
        const bool refused = storeLyricBlock(scratch, n, text, std::to_string(page)).has_value();
        const std::string did =
            (s.view == View::Edit ? where() : std::string("page: ")) + "lyric block " + std::to_string(n);
        pageDrawingDialog(refused, did, [&] {
            if (s.doc.confirmLyricBlock(n, text, std::to_string(page)).has_value() != refused)
                problem(did + ": TAMAM answered otherwise");
        });
        if (!refused) s.known.lyrics[static_cast<std::size_t>(n - 1)] = {trimBlanks(text), page};
        s.facts.pageChanged = !refused;
        ++s.rare["lyric dialog"];
        return did + (refused ? " refused" : "");
    }

    // A font of the "Yazı tipleri" menu: a change of the piece, not of the line. Every line
    // is laid out in it at once, in every view, and no undo step is taken. The lyric font
    // draws the page, and from the edit view leaves it.
    std::string headerFont() {
        static constexpr int kFonts[] = {2, 3, 4, 5, 6};
        const int fontNo = kFonts[roll(0, 4)];
        ScriptedFontPicker picker;
        static const char* kNames[] = {"DejaVu Sans", "DejaVu Serif", "Liberation Sans"};
        const FontChoice choice{kNames[roll(0, 2)], static_cast<double>(roll(8, 16)), chance(30), chance(20)};
        picker.answers.push_back(choice);
        s.known.look.fonts[static_cast<std::size_t>(fontNo - 1)] = choice;
        const std::string did =
            (s.view == View::Edit ? where() : std::string("page: ")) + "font " + std::to_string(fontNo);
        ++s.rare["font"];
        s.facts.fontChanged = true;
        if (s.view == View::Edit && fontNo != 2) {
            ++s.rare["font from the edit view"];
            const Before b = beforeChoice ? *beforeChoice : before();
            if (beforeChoice) s.shown = shownBeforeChoice;
            beforeChoice.reset();
            const bool changed = s.editor.lineChanged();
            if (s.doc.headerFont(fontNo, picker)) problem(did + " was refused");
            if (s.undo.UndoSlot != b.slot) problem(did + " took an undo step");
            if (s.editor.lineChanged() != changed) problem(did + (changed ? " put out" : " lit") + " \"!\"");
            // The line shown is laid out anew in the font: the state an undo comes back to.
            keptAsShown();
            return did;
        }
        pageDrawingDialog(false, did, [&] {
            if (s.doc.headerFont(fontNo, picker)) problem(did + " was refused");
        });
        return did;
    }

    // --- Changes of the piece besides its lines ---------------------------------------------

    // A choice of the "Tercihler" window, from either view: a value of its range, now and
    // then the one it has, now and then one past its range, which changes nothing. A flag
    // takes any value but 0 as set. The choices that lines are drawn with draw every line
    // again; from the edit view that is no step of the line, as a font is none.
    std::string preference() {
        using P = DocumentSession::Preference;
        struct Range {
            P preference;
            int lo, hi;
            bool flag, drawn;
            const char* name;
        };
        static constexpr Range kRanges[] = {
            {P::TripletCurved, 0, 1, true, true, "triplet style"},
            {P::LineStyleSyllable, 0, 3, false, true, "syllable line style"},
            {P::LineStyleSaz, 0, 2, false, true, "saz line style"},
            {P::LineStyleDolap, 0, 2, false, true, "dolap line style"},
            {P::TieWidthScreen, 1, 3, false, true, "tie width on the screen"},
            {P::TieWidthPrint, 1, 3, false, true, "tie width in print"},
            {P::LyricPlacement, 0, 2, false, true, "lyric placement"},
            {P::ReturnToNormalMode, 0, 1, true, false, "return to the normal mode"},
            {P::MouseLedgerLines, 0, 1, true, false, "ledger lines at the pointer"},
            {P::WarningSounds, 0, 1, true, false, "warning sounds"},
        };
        const Range& r = kRanges[roll(0, static_cast<int>(std::size(kRanges)) - 1)];
        int& known = s.known.look.preferences[static_cast<std::size_t>(r.preference)];
        const int value = chance(20) ? known : chance(5) ? r.hi + 1 : roll(r.lo, r.hi);
        const int stored = r.flag ? value != 0 : value;
        const bool changes = stored >= r.lo && stored <= r.hi && stored != known;
        const std::string did = (s.view == View::Edit ? where() : std::string("page: ")) + "preference " +
                                r.name + " " + std::to_string(value) + (changes ? "" : " (no change)");
        ++s.rare["preference"];
        if (changes && r.drawn) ++s.rare["preference that lines are drawn with"];
        if (s.view == View::Edit && changes) {
            ++s.rare["preference from the edit view"];
            const Before b = beforeChoice ? *beforeChoice : before();
            if (beforeChoice) s.shown = shownBeforeChoice;
            beforeChoice.reset();
            const bool lit = s.editor.lineChanged();
            s.doc.setPreference(r.preference, value);
            if (s.undo.UndoSlot != b.slot) problem(did + " took an undo step");
            if (s.editor.lineChanged() != lit) problem(did + (lit ? " put out" : " lit") + " \"!\"");
            // The line shown is drawn anew with it: the state an undo comes back to.
            if (r.drawn) keptAsShown();
        } else {
            s.doc.setPreference(r.preference, value);
        }
        if (changes) known = stored;
        s.facts.pageChanged = changes && r.drawn;
        return did;
    }

    int pageShown() const { return std::clamp<int>(s.score.CurrentPage, 1, 20); }
    KnownPage& knownPage() { return s.known.look.pages[static_cast<std::size_t>(pageShown() - 1)]; }

    // A slider of the page view, to a value it can show, now and then the one it shows.
    std::string pageSlider() {
        const bool level = chance(50);
        int& known = level ? knownPage().top : knownPage().spacing;
        const int value = chance(20) ? known
                          : level    ? roll(kPageLevelLeast, kPageLevelMost)
                                     : roll(kPageSpacingLeast, kPageSpacingMost);
        if (level)
            s.doc.movePageLevel(value);
        else
            s.doc.movePageSpacing(value);
        s.facts.pageChanged = value != known;
        known = value;
        ++s.rare["page slider"];
        return std::string("page: ") + (level ? "level" : "spacing") + " slider to " + std::to_string(value);
    }

    // "Satır İleri" or "Satır Geri", while the window offers it: the first line of every later
    // page one up or down, within 1..255.
    std::string pageBoundary() {
        const int p = pageShown();
        const PageButtons buttons = s.doc.pages().ButonDüzenle();
        const bool give = chance(50);
        if (give ? !buttons.giveLine : !buttons.takeLine) return {};
        if (give)
            s.doc.giveLineToNextPage();
        else
            s.doc.takeLineFromNextPage();
        for (int k = p + 1; k <= 20; ++k) {
            int& first = s.known.look.pages[static_cast<std::size_t>(k - 1)].first;
            first = give ? std::max(1, first - 1) : std::min(255, first + 1);
        }
        s.facts.pageChanged = true;
        ++s.rare[give ? "Satır İleri" : "Satır Geri"];
        return std::string("page: ") + (give ? "Satır İleri" : "Satır Geri") + " on page " +
               std::to_string(p);
    }

    // "Eşitle": no gap after any line of the page shown.
    std::string closePageGaps() {
        const int p = pageShown();
        const auto& pages = s.known.look.pages;
        const int maximum = std::min(s.doc.pages().lineChooserMaximum, kLineCapacity);
        const int first = std::max(1, pages[static_cast<std::size_t>(p - 1)].first);
        const int last = p < 20 ? std::min(pages[static_cast<std::size_t>(p)].first - 1, maximum) : maximum;
        bool changes = false;
        for (int L = first; L <= last; ++L) {
            changes |= s.known.look.gaps[static_cast<std::size_t>(L)] != 0;
            s.known.look.gaps[static_cast<std::size_t>(L)] = 0;
        }
        s.doc.closePageGaps();
        s.facts.pageChanged = changes;
        ++s.rare["Eşitle"];
        return "page: Eşitle on page " + std::to_string(p);
    }

    // A drag of a handle of the page by whole pixels: a title the page prints, a lyric block
    // of the page, a line (the gap above it grows as the one below shrinks) or its area.
    std::string pageDrag() {
        const int p = pageShown();
        const int d = chance(10) ? 0 : roll(-25, 25);
        std::string did = "page: drag ";
        switch (roll(0, 3)) {
            case 0: {
                const int i = roll(1, p == 1 ? 9 : 3);
                s.doc.dragTitle(i, d);
                knownPage().titleY[static_cast<std::size_t>(i - 1)] += d;
                did += "title " + std::to_string(i);
                break;
            }
            case 1: {
                std::vector<int> blocks;
                for (int b = 1; b <= 6; ++b)
                    if (s.known.lyrics[static_cast<std::size_t>(b - 1)].page == p) blocks.push_back(b);
                if (blocks.empty()) return {};
                const int i = blocks[static_cast<std::size_t>(roll(0, static_cast<int>(blocks.size()) - 1))];
                const int dx = roll(-25, 25);
                s.doc.dragLyric(i, dx, d);
                auto& at = s.known.look.lyricAt[static_cast<std::size_t>(i - 1)];
                at.first += dx, at.second += d;
                did += "lyric block " + std::to_string(i) + " by " + std::to_string(dx) + ",";
                break;
            }
            case 2: {
                const int n = lineOnPage();
                if (n == 0) return {};
                s.doc.dragLine(n, d);
                s.known.look.gaps[static_cast<std::size_t>(n - 1)] += d;
                s.known.look.gaps[static_cast<std::size_t>(n)] -= d;
                did += "line " + std::to_string(n);
                break;
            }
            default: {
                const int n = lineOnPage();
                if (n == 0) return {};
                s.doc.dragArea(n, d);
                s.known.look.gaps[static_cast<std::size_t>(n - 1)] += d;
                did += "area " + std::to_string(n);
                break;
            }
        }
        s.facts.pageChanged = d != 0;
        ++s.rare["page drag"];
        return did + " by " + std::to_string(d);
    }

    // Dosya/Kaydet: the file holds what the window shows, the edits of the line shown and
    // the text of its open window too.
    std::string save() {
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
    std::string saveAs() {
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
    void afterWindowSave() {
        ShownWindow& w = s.openWindow;
        w.versesOpened = w.verses;
        w.boxOpened = w.box;
    }

    void saveAndRemember() { s.doc.saveFile(); }
    std::string reopen() { return reopen(false); }
    std::string reopen(bool notSavedFirst);
    // A line with verses copied onto another from the line menu, then Dosya/Aç without saving:
    // the piece comes back with the verses its file holds.
    std::string pasteThenReopen() {
        std::vector<int> withVerses;
        for (int k = 1; k <= Session::kLinesInPlay; ++k) {
            const KnownLine& row = s.known.rows[static_cast<std::size_t>(k)];
            if (row.content.Count > 0 && !row.texts.verses[0].empty()) withVerses.push_back(k);
        }
        if (withVerses.empty()) return {};
        const int from =
            withVerses[static_cast<std::size_t>(roll(0, static_cast<int>(withVerses.size()) - 1))];
        if (!lineMenuOn(from)) return {};
        s.doc.copyLineOfMenu();
        const std::string pasted = pasteLine(lineOnPage());
        if (pasted.empty()) return {};
        return pasted + ", then " + reopen(true);
    }
    std::string pick();
    void prepare();
};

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

std::string Steps::pick() {
    using Step = std::string (Steps::*)();
    struct Weighted {
        int weight;
        Step step;
    };
    static const Weighted kEdit[] = {
        {14, &Steps::keypadNote},
        {8, &Steps::mouseNote},
        {3, &Steps::barLine},
        {6, &Steps::cursorKey},
        {7, &Steps::deleteKey},
        {3, &Steps::groupKey},
        {3, &Steps::slurKey},
        {10, &Steps::toolbar},
        {6, &Steps::pasteClick},
        {8, &Steps::escape},
        {10, &Steps::undoRedo},
        {6, &Steps::store},
        {5, &Steps::chooser},
        {4, &Steps::leave},
        {2, &Steps::penPalette},
        {4, &Steps::handleDrag},
        {5, &Steps::letterKey},
        {3, &Steps::syllableEntry},
        {4, &Steps::expression},
        {4, &Steps::ornament},
        {4, &Steps::slider},
        {1, &Steps::endBar},
        {1, &Steps::save},
        {1, &Steps::saveAs},
        {3, &Steps::moveEndBeforeStart},
        {1, &Steps::titles},
        {1, &Steps::lyricBlock},
        {2, &Steps::headerFont},
        {2, &Steps::preference},
        {1, &Steps::fullDisk},
        {3, &Steps::windowButton},
    };
    static const Weighted kPage[] = {
        {10, &Steps::showLine},
        {2, &Steps::outputPage},
        {1, &Steps::headerFont},
        {2, &Steps::preference},
        {2, &Steps::pageSlider},
        {1, &Steps::pageBoundary},
        {1, &Steps::closePageGaps},
        {2, &Steps::pageDrag},
        {4, &Steps::copyOrMoveLine},
        {4, &Steps::pasteLine},
        {3, &Steps::markPassage},
        {3, &Steps::save},
        {3, &Steps::reopen},
        {2, &Steps::pasteThenReopen},
        {3, &Steps::planListButton},
        {1, &Steps::titles},
        {1, &Steps::lyricBlock},
        {1, &Steps::saveAs},
        {2, &Steps::moveStartBelowEnd},
    };
    const bool edit = s.view == View::Edit;
    const Weighted* table = edit ? std::begin(kEdit) : std::begin(kPage);
    const Weighted* end = edit ? std::end(kEdit) : std::end(kPage);
    int total = 0;
    for (const Weighted* w = table; w != end; ++w) total += w->weight;
    for (int tries = 0; tries < 50; ++tries) {
        int r = roll(1, total);
        const Weighted* w = table;
        while (r > w->weight) r -= (w++)->weight;
        const std::string did = (this->*(w->step))();
        if (!did.empty()) return did;
    }
    return "nothing";
}

void Steps::prepare() {
    s.dialogs.files.push_back(s.piecePath.string());
    s.dialogs.forced = {MsgAnswer::Ok};  // a new piece of that name
    s.doc.openFile();
    s.dialogs.forced.clear();
    // A new piece is what it is: the session knows it from here on.
    s.known.rows.assign(kLineCapacity + 1, {});
    for (int r = 1; r <= kLineCapacity; ++r)
        s.known.rows[static_cast<std::size_t>(r)] = {contentOf(s.score.line(r)), textsOf(s.score.line(r))};
    for (std::size_t t = 0; t < 9; ++t) s.known.titles[t] = s.score.Header.Titles[t].Text.trimmed();
    for (std::size_t b = 0; b < 6; ++b)
        s.known.lyrics[b] = {s.score.Header.LyricBlocks[b].Text.trimmed(),
                             s.score.Header.LyricBlocks[b].Page};
    s.known.look = lookOf(s.score.Header);
    for (int n = 1; n <= 8; ++n) {
        // The first from the page's line menu, the others by the chooser.
        if (n == 1) {
            if (!lineMenuOn(1)) throw std::runtime_error("the first page shows no line 1");
            showLine(1);
        } else {
            chooseLine(n);
        }
        const int notes = roll(10, 20);
        for (int i = 1; i <= notes; ++i) {
            key(vk::Numpad0 + roll(3, 5));
            for (int k = roll(0, 4); k > 0; --k) key(vk::Up);
            if (i % 4 == 0) key(vk::Space);
        }
        if (n % 2 == 1) {
            s.doc.openVerseWindow();
            s.doc.typeVerse(0, "la le li lo lu la le li");
            act([&] {
                s.doc.closeVerseWindow(SyllableButton::Manual);
                s.shown.verses = {"la le li lo lu la le li", "", "", ""};
            });
        }
        // Some lines carry an expression put down over them, for the moves of the line menu.
        if (n % 3 != 0) {
            const int slot = roll(1, 3);
            act([&] { s.doc.openExpressionWindow(slot); });
            ExpressionBox box;
            box.text = n % 3 == 1 ? "ARANAĞME" : "SAZ";
            s.doc.editExpressionBox(box);
            act([&] {
                if (s.doc.confirmExpressionWindow() != ExpressionResult::Armed) return;
                KnownExpression& e = s.shown.expressions.at(static_cast<std::size_t>(slot - 1));
                e.text = box.text;
            });
            press(1, roll(20, 900), roll(5, 170));
        }
        storeLine();
    }
    leave();
    for (int tries = 0; tries < 40 && s.score.Header.PassageCount < 3; ++tries) markPassage();
    saveAndRemember();
}

std::vector<std::string> Session::prepare() {
    facts = {};
    Steps{*this}.prepare();
    facts.saved = true;
    std::vector<std::string> problems = check();
    knownAtSave = known;
    return problems;
}

std::string Session::step() {
    facts = {};
    dialogs.shown.clear();
    window.warnings.clear();
    // Every write of the piece replaces its file: a step that wrote it is known by the file
    // it leaves.
    const FileStamp before = stampOf(piecePath);
    std::string did = Steps{*this}.pick();
    if (stampOf(piecePath) != before) facts.saved = true;
    return did;
}

}  // namespace zelmor::sequences
