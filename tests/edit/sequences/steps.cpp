// The edited line's steps, as the edit view takes them, the choice of the next step and the
// piece every sequence starts from.

#include "tests/edit/sequences/steps.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <functional>
#include <map>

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

namespace zelmor::sequences {
namespace {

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

// A full disk: nothing is written.
ssize_t failingWrite(int, const void*, std::size_t, off_t) {
    errno = ENOSPC;
    return -1;
}

}  // namespace

// Words of the syllables above, now and then one the file cannot store.
std::string Steps::words(int lo, int hi, bool storable) {
    std::string t;
    for (int n = roll(lo, hi); n > 0; --n) {
        if (!t.empty()) t += chance(20) ? "-" : " ";
        t += kSyllables[static_cast<std::size_t>(roll(0, static_cast<int>(kSyllables.size()) - 2))];
    }
    if (!storable) t += kSyllables.back();
    return t;
}

// One user action on the edited line: one call of the session, as the window makes it.
// New notes get their identities as the line is drawn, before the editor takes its
// step, so an undo brings the same notes back. The action updates what the session
// expects of the line's texts itself. Then: a change is exactly one undo step holding
// the line shown; an action that changes nothing takes none.
void Steps::act(const std::function<void()>& action, bool isPress) {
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
void Steps::drag(const std::function<void()>& moves, const std::function<void()>& release) {
    const Before b = before();
    ++dragDepth;
    moves();
    --dragDepth;
    release();
    s.tagNewElements();
    settled(b);
}

void Steps::settled(const Before& b) {
    const LineRecord& now = s.score.CurrentLine;
    const int steps = (s.undo.UndoSlot - b.slot + UndoHistory::kSlots) % UndoHistory::kSlots;
    if (withoutRedraw(now) == withoutRedraw(b.line)) {
        if (steps != 0)
            problem(where() + "an action that changed nothing took " + std::to_string(steps) + " undo steps");
        return;
    }
    if (steps != 1) problem(where() + "a change of the line took " + std::to_string(steps) + " undo steps");
    LineRecord kept;
    if (!s.diskFull && (!s.readUndoSlot(s.undo.UndoSlot, kept) || withoutRedraw(kept) != withoutRedraw(now)))
        problem(where() + "the undo step of a change does not hold the line shown");
    // The session's own record of the history: a change starts a new future, and the
    // history keeps ten states. The state kept since its write failed goes in first.
    if (!s.diskFull) keptWritten();
    s.history.resize(static_cast<std::size_t>(s.historyAt) + 1);
    s.history.push_back({now, s.shown, !s.diskFull, s.keySignatures});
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
void Steps::keptWritten() {
    if (s.keptAt < 0) return;
    if (s.keptAt < static_cast<int>(s.history.size()))
        s.history[static_cast<std::size_t>(s.keptAt)].written = true;
    s.keptAt = -1;
    s.undoFailing = false;
}

// A line was put into the editor: its history starts with it.
void Steps::shownAnew() {
    s.shown = s.known.rows[static_cast<std::size_t>(s.loaded)].texts;
    s.history = {{s.score.CurrentLine, s.shown, true, s.keySignatures}};
    s.undoFailing = false;
    s.keptAt = -1;
    s.automaticUnstored = false;
    s.historyAt = 0;
    if (s.undo.UndoSlot != 1 || s.undo.UndoCount != 0 || s.undo.RedoCount != 0)
        problem(where() + "the line shown does not start a history of its own (slot " +
                std::to_string(s.undo.UndoSlot) + ", " + std::to_string(s.undo.UndoCount) + " undo steps, " +
                std::to_string(s.undo.RedoCount) + " redo steps)");
    LineRecord kept;
    if (!s.readUndoSlot(1, kept) || withoutRedraw(kept) != withoutRedraw(s.score.CurrentLine))
        problem(where() + "the first undo slot does not hold the line shown");
}

// What the user has in the editor goes into its row: the session knows the row so.
void Steps::storingShownLine() {
    if (s.loaded < 1) return;
    s.known.rows[static_cast<std::size_t>(s.loaded)] = {contentOf(line()), s.shown};
}

// A store works out the pitches and durations of the line shown and a write may mend
// its passage marks: no edit, but the line an undo of the next change brings back.
void Steps::keptAsShown() {
    if (s.view != View::Edit || s.history.empty()) return;
    LineState& state = s.history[static_cast<std::size_t>(s.historyAt)];
    // The slot is written again only when the line shown differs from it.
    const bool rewritten = withoutRedraw(state.line) != withoutRedraw(line());
    if (rewritten) s.undoFailing = false;
    if (rewritten && s.keptAt == s.historyAt) s.keptAt = -1;
    state = {line(), s.shown, state.written || rewritten, s.keySignatures};
}

// The store command.
void Steps::storeLine() {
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
void Steps::answerTheQuestion() {
    if (s.openWindow.kind != ShownWindow::None || s.keyWindow.open)
        ++s.rare["a window open as the line was left"];
    if (!editsToStore()) return;
    const bool yes = chance(67);
    if (s.openWindow.pending())
        ++s.rare[yes ? "window's text stored by the question" : "window's text dropped"];
    if (s.keyWindow.pending())
        ++s.rare[yes ? "key signature stored by the question" : "key signature dropped by the question"];
    s.dialogs.forced = {yes ? MsgAnswer::Yes : MsgAnswer::No};
    if (yes) {
        windowTextIntoLine();
        storingShownLine();
    } else {
        s.facts.restored = s.facts.editsDropped = true;
    }
}

bool Steps::editsToStore() const {
    return s.view == View::Edit &&
           (s.editor.lineChanged() || s.openWindow.pending() || s.keyWindow.pending());
}

// What the open window holds goes into the line, as its own button would put it: the
// verses as "Manuel" does, an expression where it is, or where its handle stands when
// it was never put down.
bool Steps::windowTextIntoLine() {
    // The key signature is the piece's: every line is drawn with it, none is changed.
    if (s.keyWindow.pending()) keySignatureSaved();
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
std::string Steps::chooseLine(int k) {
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

void Steps::key(int code, int shift) {
    act([&] { s.doc.keyDown(code, shift, s.locks); });
}

std::string Steps::keypadNote() {
    const int digit = roll(1, 7);
    key(vk::Numpad0 + digit);
    if (chance(50)) key(chance(50) ? vk::Up : vk::Down);
    return where() + "keypad " + std::to_string(digit);
}

// The letter keys of the keyboard editor; the accidentals most.
std::string Steps::letterKey() {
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
PressOutcome Steps::press(int button, double x, double y) {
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
void Steps::readyToPaste() {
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

std::string Steps::mouseNote() {
    const int x = roll(20, 990), y = roll(25, 150);
    const PressOutcome out = press(1, x, y);
    const char* what = out == PressOutcome::Paste              ? "paste click at "
                       : out == PressOutcome::ExpressionPlaced ? "expression put down at "
                       : out == PressOutcome::OrnamentPlaced   ? "ornament put down at "
                                                               : "mouse note at ";
    return where() + what + std::to_string(x) + "," + std::to_string(y);
}

std::string Steps::pasteClick() {
    if (!s.st.PastePending) return {};
    return mouseNote();
}

std::string Steps::escape() {
    if (!s.st.PastePending) return {};
    s.doc.cancelPaste();
    if (s.st.PastePending) problem(where() + "Esc left the paste waiting");
    return where() + "Esc";
}

// A bar line or a repeat sign from the pen palette's lower row, written at the end.
std::string Steps::penPalette() {
    const int x = roll(99, 182), y = roll(37, 69);
    act([&] { s.doc.pressOnPenPalette(1, 1, 0, x, y); });
    return where() + "pen palette at " + std::to_string(x) + "," + std::to_string(y);
}

std::string Steps::barLine() {
    key(vk::Space);
    return where() + "bar line";
}

std::string Steps::cursorKey() {
    static constexpr std::array<int, 4> kKeys = {vk::Left, vk::Right, vk::Home, vk::End};
    const int k = kKeys[static_cast<std::size_t>(roll(0, 3))];
    key(k);
    return where() + "cursor key " + std::to_string(k);
}

// Delete, mostly with the cursor moved into the line first.
std::string Steps::deleteKey() {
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
            if (a != b) problem(where() + "Delete changed note " + describe(n) + " into " + describe(now[k]));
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

std::string Steps::groupKey() {
    const int n = roll(1, 4);
    key(vk::Digit1 + n - 1);
    return where() + (n == 1 ? "triplet key" : "beam key " + std::to_string(n));
}

std::string Steps::slurKey() {
    const int n = roll(2, 4);
    key(vk::F2 + n - 2);
    return where() + "slur key F" + std::to_string(n);
}

int Steps::xOf(int i) {
    const ElementRecord& e = line().Elements[static_cast<std::size_t>(i)];
    return e.X + e.XShift;
}

// A right press at x and its release at releaseX, with the release's shift bits.
std::optional<CanvasRelease> Steps::rightGesture(double x, double releaseX, int shift) {
    if (press(2, x, 100) != PressOutcome::Gesture) return std::nullopt;
    const MousePreferences prefs;
    s.doc.moveOnCanvas(2, releaseX, 100, prefs);
    CanvasRelease r;
    act([&] { r = s.doc.releaseOnCanvas(2, shift, releaseX, 100); });
    return r;
}

// A right drag over f..l, then a toolbar button.
std::string Steps::toolbar() {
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
    return where() + "toolbar " + std::to_string(button) + " over " + std::to_string(s.st.SelectionFirst) +
           ".." + std::to_string(s.st.SelectionLast);
}

// Notes that carry a passage's end, moved before its start on the same line: a right
// drag over them, "taşı", and a paste click just before the start note.
std::string Steps::moveEndBeforeStart() { return moveEndBeforeStartOf(0); }

// The same for passage `only`, or for any passage when it is 0.
std::string Steps::moveEndBeforeStartOf(int only) {
    LineRecord& l = line();
    std::vector<std::pair<int, int>> inLine;  // (start, end) elements of passages on this line
    for (int p = 1; p <= std::min<int>(s.score.Header.PassageCount, kPassageSlots); ++p) {
        if (only != 0 && p != only) continue;
        const auto [start, end] = marksOnLineShown(p);
        if (start && end > start) inLine.emplace_back(start, end);
    }
    if (inLine.empty()) return {};
    const auto [start, end] = inLine[static_cast<std::size_t>(roll(0, static_cast<int>(inLine.size()) - 1))];
    // The end and the notes after it; for a given passage, where a group's edge or the line's
    // end refuses that, the end with the notes of the passage before it.
    std::vector<std::pair<int, int>> runs{{end, std::min<int>(l.Count, end + roll(0, 2))}};
    if (only != 0)
        for (const auto& run : {std::pair(end, end + 1), std::pair(end - 1, end), std::pair(end - 2, end),
                                std::pair(end, end + 2)})
            if (run.first > start && run.second <= l.Count) runs.push_back(run);
    std::optional<std::pair<int, int>> taken;
    for (const auto& [first, last] : runs) {
        if (last <= first) continue;  // a right drag needs two elements
        const std::optional<CanvasRelease> r = rightGesture(xOf(first) + 1, xOf(last) + 1, 0);
        if (r && r->kind == CanvasRelease::SelectionToolbar && r->cleanEdges) {
            taken = {first, last};
            break;
        }
        if (only == 0) break;
    }
    if (!taken) return runs.front().second == end ? "" : where() + "right drag over a passage's end refused";
    const auto [first, last] = *taken;
    act([&] { s.doc.toolbarButton(ToolbarMove); });
    const int x = xOf(start) - (start == 1 ? 5 : 1);
    const PressOutcome out = press(1, x, 100);
    return where() + "moved " + std::to_string(first) + ".." + std::to_string(last) + " before element " +
           std::to_string(start) + (out == PressOutcome::Paste ? "" : " (no paste)");
}

// The cursor on element i of the line shown, moved there with the keys.
void Steps::cursorTo(int i) {
    if (line().Count >= 2) {
        key(vk::End);
        for (int k = line().Count; k > i; --k) key(vk::Left);
    } else {
        key(vk::Left);
        key(vk::Right);
    }
}

// Notes deleted or typed before a passage's end on its line, or on one of the two lines
// before it, and a passage's end deleted together with the notes before it ("sil" over them):
// the write then finds the end where the edit left it, or repairs the passage. Stored half the
// time. A line shown with no passage's end on it or on the two lines after it gives way to one
// that has, chosen with the chooser (a step of its own, as its question may save the piece).
std::string Steps::editBeforePassageEnd() {
    struct End {
        int passage, line;
    };
    std::vector<End> ends;
    const int passages = std::min<int>(s.score.Header.PassageCount, kPassageSlots);
    for (int r = 1; r <= Session::kLinesInPlay; ++r) {
        const LineRecord& l = r == s.loaded ? line() : s.score.line(r);
        for (int e = 1; e <= l.Count && e < kElementSlots; ++e)
            for (std::uint8_t v : l.PassageMarks[static_cast<std::size_t>(e)])
                if (v > 128 && v - 128 <= passages) ends.push_back({v - 128, r});
    }
    std::vector<End> near, own;
    for (const End& e : ends) {
        if (e.line >= s.loaded && e.line <= s.loaded + 2) near.push_back(e);
        if (e.line == s.loaded) own.push_back(e);
    }
    // Mostly an end on the line shown, when it holds one.
    if (!own.empty() && chance(80)) near = own;
    if (near.empty()) {
        if (ends.empty()) return {};
        const End& e = ends[static_cast<std::size_t>(roll(0, static_cast<int>(ends.size()) - 1))];
        return chooseLine(chance(65) ? e.line : std::max(1, e.line - roll(1, 2)));
    }
    const End end = near[static_cast<std::size_t>(roll(0, static_cast<int>(near.size()) - 1))];
    const bool onItsLine = end.line == s.loaded;
    // The end as the line shown holds it; every element of a line before it comes first.
    int at = line().Count + 1;
    if (onItsLine)
        for (int e = 1; e <= line().Count && e < kElementSlots; ++e)
            for (std::uint8_t v : line().PassageMarks[static_cast<std::size_t>(e)])
                if (v == 128 + end.passage) at = e;
    if (at < 2) return {};
    const std::string p = "passage " + std::to_string(end.passage) + "'s end";
    const std::string place = onItsLine ? " on its line" : " on a line before it";
    const int count = line().Count;
    const int kind = roll(1, 100);
    std::string did;
    if (onItsLine && kind <= 40) {
        const int from = roll(std::max(1, at - 3), at - 1);
        const std::optional<CanvasRelease> r = rightGesture(xOf(from) + 1, xOf(at) + 1, 0);
        if (!r || r->kind != CanvasRelease::SelectionToolbar || !r->cleanEdges)
            return where() + "right drag over " + p + " refused";
        act([&] { s.doc.toolbarButton(ToolbarDelete); });
        if (line().Count == count - (at - from + 1))
            ++s.rare["a passage's end deleted with the notes before it"];
        did = where() + "sil over " + std::to_string(from) + ".." + std::to_string(at) + ", " + p +
              " and the notes before it";
    } else if (kind <= 70) {
        const int d = roll(1, at - 1);
        cursorTo(d);
        key(vk::Delete);
        if (line().Count == count - 1) ++s.rare["a note deleted before a passage's end" + place];
        did = where() + "Delete of element " + std::to_string(d) + " before " + p + place;
    } else {
        const int c = roll(1, at - 1);
        cursorTo(c);
        key(vk::Numpad0 + roll(1, 7));
        if (line().Count == count + 1) ++s.rare["a note typed before a passage's end" + place];
        did = where() + "a note typed after element " + std::to_string(c) + ", before " + p + place;
    }
    if (chance(50)) {
        storeLine();
        did += ", Kaydet";
    }
    return did;
}

std::pair<int, int> Steps::marksOnLineShown(int p) {
    int start = 0, end = 0;
    for (int e = 1; e <= line().Count && e < kElementSlots; ++e)
        for (std::uint8_t v : line().PassageMarks[static_cast<std::size_t>(e)]) {
            if (v == p && start == 0) start = e;
            if (v == 128 + p && end == 0) end = e;
        }
    return {start, end};
}

// Elements first..last of the line shown deleted one by one with Delete, the last first.
void Steps::deleteElements(int first, int last) {
    for (int e = std::min<int>(last, line().Count); e >= first && e >= 1; --e) {
        cursorTo(e);
        key(vk::Delete);
    }
}

// A passage's start or end deleted on the line shown, alone, with notes of the passage next
// to it or with notes outside it, and "Kaydet": the store mends the passage onto its own
// notes left. The next steps undo that store and edit at the passage's ends.
std::string Steps::loseAnEndAndStore() {
    struct Mark {
        int passage, element;
        bool end;
    };
    const int passages = std::min<int>(s.score.Header.PassageCount, kPassageSlots);
    const auto marksOn = [&](const LineRecord& l) {
        std::vector<Mark> marks;
        for (int e = 1; e <= l.Count && e < kElementSlots; ++e)
            for (std::uint8_t v : l.PassageMarks[static_cast<std::size_t>(e)]) {
                if (v >= 1 && v <= passages) marks.push_back({v, e, false});
                if (v > 128 && v - 128 <= passages) marks.push_back({v - 128, e, true});
            }
        return marks;
    };
    // The passages that start and end on the line, the start first.
    const auto wholeOn = [&](const LineRecord& l) {
        std::vector<int> whole;
        for (const Mark& m : marksOn(l))
            for (const Mark& n : marksOn(l))
                if (!m.end && n.end && m.passage == n.passage && m.element < n.element)
                    whole.push_back(m.passage);
        return whole;
    };
    const std::vector<Mark> marks = marksOn(line());
    const std::vector<int> whole = wholeOn(line());
    if (marks.empty() || (whole.empty() && chance(50))) {
        // A line that holds a mark, mostly one that holds a whole passage, chosen with the
        // chooser: a step of its own.
        std::vector<int> lines, wholeLines;
        for (int r = 1; r <= Session::kLinesInPlay; ++r) {
            if (r == s.loaded) continue;
            if (!marksOn(s.score.line(r)).empty()) lines.push_back(r);
            if (!wholeOn(s.score.line(r)).empty()) wholeLines.push_back(r);
        }
        if (!wholeLines.empty() && chance(75)) lines = wholeLines;
        if (!lines.empty())
            return chooseLine(lines[static_cast<std::size_t>(roll(0, static_cast<int>(lines.size()) - 1))]);
        if (marks.empty()) return {};
    }
    const std::size_t told = s.dialogs.shown.size();
    std::string did;
    Mark m{};
    if (!whole.empty() && chance(50)) {
        // Its end moved before its start ("taşı"), then the moved end deleted or a note typed
        // at the line's end, and "Kaydet": the undo of the store that mends the end brings
        // back an end before its start, on a note the mend took from the passage.
        m = {whole[static_cast<std::size_t>(roll(0, static_cast<int>(whole.size()) - 1))], 0, true};
        did = moveEndBeforeStartOf(m.passage);
        if (const int movedEnd = marksOnLineShown(m.passage).second; movedEnd != 0 && chance(50)) {
            deleteElements(movedEnd, movedEnd);
            did += ", Delete of its end " + std::to_string(movedEnd);
        } else {
            cursorTo(line().Count);
            key(vk::Numpad0 + roll(1, 7));
            did += ", a note typed at the line's end";
        }
        storeLine();
        did += ", Kaydet";
        ++s.rare["a passage's end moved before its start, Kaydet"];
    } else {
        m = marks[static_cast<std::size_t>(roll(0, static_cast<int>(marks.size()) - 1))];
        const auto [start, end] = marksOnLineShown(m.passage);
        did = loseMark(m.passage, m.element, m.end, start, end);
    }
    const std::string p = std::to_string(m.passage);
    bool mended = false;
    for (std::size_t i = told; i < s.dialogs.shown.size(); ++i) {
        const std::string& t = s.dialogs.shown[i];
        mended |= t.rfind(p + " nolu pasaj", 0) == 0 && t.find("belirleyen") == std::string::npos;
    }
    if (mended) {
        ++s.rare["a passage's start or end deleted and mended"];
        s.mendUndone = {Session::MendUndone::Undo, m.passage, s.loaded, m.end};
    }
    return did;
}

// The note of passage p's mark at `element` deleted (its end's, or its start's), alone, with
// notes of the passage next to it or with notes outside it, and "Kaydet". `start` and `end`:
// where the passage's marks stand on the line (0 where not on it).
std::string Steps::loseMark(int p, int element, bool isEnd, int start, int end) {
    int first = element, last = element;
    const int kind = roll(1, 100);
    const char* how = "alone";
    if (kind > 30) {
        // Toward the passage's other end (within it) or away from it (outside it).
        const bool inward = kind <= 80;
        const int n = roll(1, 3), count = line().Count;
        if (isEnd && inward)
            first = std::max(start ? start + 1 : 1, element - n);
        else if (isEnd)
            last = std::min(count, element + n);
        else if (inward)
            last = std::min(end ? end - 1 : count, element + n);
        else
            first = std::max(1, element - n);
        first = std::min(first, element);
        last = std::max(last, element);
        how = inward ? "with notes of the passage" : "with notes outside it";
    }
    deleteElements(first, last);
    storeLine();
    return where() + "Delete of " + std::to_string(first) + ".." + std::to_string(last) + ", passage " +
           std::to_string(p) + "'s " + (isEnd ? "end " : "start ") + how + ", Kaydet";
}

// "GERİ AL" of the store that mended the passage: its lost note comes back with its mark.
// Now and then a "YİNELE" follows (the mended line again), or a "YİNELE" and a "GERİ AL".
std::string Steps::undoTheMend() {
    std::string did = undoRedoOnce(true);
    const int more = roll(1, 100);
    if (more <= 20) did += ", " + undoRedoOnce(false);
    if (more <= 10) did += ", " + undoRedoOnce(true);
    s.mendUndone.stage = Session::MendUndone::EditEnds;
    return did;
}

// Notes deleted at the ends of the passage the undo brought back, and "Kaydet": all of it
// after its start, all of it before its end, its end alone, its start alone, both ends, or
// every note of it on the line. Mostly the end the mend had lost, alone, or every note up
// to it from the other end: there the notes it holds after the undo and those it held
// after the mend differ.
std::string Steps::editEndsAfterTheUndo() {
    const int p = s.mendUndone.passage;
    const bool endWasLost = s.mendUndone.end;
    s.mendUndone = {};
    const auto [start, end] = marksOnLineShown(p);
    enum Edit { AfterStart, BeforeEnd, End, Start, BothEnds, All };
    std::vector<Edit> edits;
    if (start && end > start) edits.insert(edits.end(), {AfterStart, BeforeEnd, BothEnds, All});
    if (end) edits.push_back(End);
    if (start) edits.push_back(Start);
    if (edits.empty()) return {};
    Edit edit = edits[static_cast<std::size_t>(roll(0, static_cast<int>(edits.size()) - 1))];
    const int kind = roll(1, 100);
    if (start && end && end < start && kind <= 75)
        edit = Start;  // an end before its start came back: its start goes
    else if (kind <= 35 && (endWasLost ? end : start))
        edit = endWasLost ? End : Start;
    else if (kind <= 70 && start && end > start)
        edit = endWasLost ? BeforeEnd : AfterStart;
    static const char* const kNames[] = {"every note after the start",
                                         "every note before the end",
                                         "the end",
                                         "the start",
                                         "both ends",
                                         "every note"};
    switch (edit) {
        case AfterStart:
            deleteElements(start + 1, end);
            break;
        case BeforeEnd:
            deleteElements(start, end - 1);
            break;
        case End:
            deleteElements(end, end);
            break;
        case Start:
            deleteElements(start, start);
            break;
        case BothEnds:
            deleteElements(end, end);
            deleteElements(start, start);
            break;
        case All:
            deleteElements(start, end);
            break;
    }
    if (edit == Start && end && end < start)
        ++s.rare["an end before its start brought back, its start deleted"];
    std::string did =
        where() + "after the undo, Delete of " + kNames[edit] + " of passage " + std::to_string(p);
    if (chance(90)) {
        storeLine();
        did += ", Kaydet";
        ++s.rare["a mend undone, then a passage's ends edited and stored"];
    }
    return did;
}

// "GERİ AL" brings back the line before the last change, "YİNELE" the line after it,
// as the session recorded them; neither takes a step, and a line that differs from the
// one shown lights "!".
std::string Steps::undoRedo() {
    // Undo twice as often as redo; a redo mostly right after an undo.
    const bool undoing = roll(0, 2) != 0;
    std::string did = undoRedoOnce(undoing);
    if (undoing && chance(30)) did += ", " + undoRedoOnce(false);
    return did;
}

std::string Steps::undoRedoOnce(bool undoing) {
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
    // The line came back with the passage marks it had then, as the user now sees them.
    s.takeOwnNotes();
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
    LineRecord got = withoutRedraw(now);
    // A state recorded before the user key signature last changed is laid out anew.
    if (want.keySignatures != s.keySignatures && withoutLayout(got) == withoutLayout(expected))
        got = expected;
    if (got != expected) {
        LineRecord a = got, w = expected;
        a.PassageMarks = w.PassageMarks = {};
        problem(did + (a == w ? " brought the line back with other passage marks"
                              : " did not bring back the line " + std::string(undoing ? "before" : "after") +
                                    " the change (" + std::to_string(got.Count) + " elements, " +
                                    std::to_string(expected.Count) + " expected)"));
    }
    if (s.undo.UndoSlot == b.slot) problem(did + " did not move through the history");
    return did;
}

// A mode of the "Düzen" menu, one of its handles dragged by a few moves and let go;
// then a press on the canvas ends the mode, as any does.
std::string Steps::handleDrag() {
    static constexpr HandleMode kModes[] = {HandleMode::Elemanlar, HandleMode::AyakBoyu, HandleMode::Arıza,
                                            HandleMode::Uzatma,    HandleMode::Heceler,  HandleMode::Takılar,
                                            HandleMode::YayBombe,  HandleMode::BosEleman};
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

// A slider of the line panel: a click on its arrows or track (one value), or a drag of
// its thumb through a few values, settled at the release.
std::string Steps::slider() {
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
std::string Steps::endBar() {
    const int x = roll(0, 30), y = roll(0, 76);
    act([&] { s.doc.pressOnEndBarChooser(x, y); });
    return where() + "end bar chooser at " + std::to_string(x) + "," + std::to_string(y);
}

// Two notes typed while the disk under the undo file is full, then "GERİ AL" once there
// is room: the press writes the line as the two notes left it, kept while the disk was
// full, and stops at the step the full disk lost. An edit after it can be undone back to
// that line.
std::string Steps::fullDisk() {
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
    const auto told = std::count_if(s.dialogs.shown.begin(), s.dialogs.shown.end(), [](const std::string& m) {
        return m.find("yazılamadı") != std::string::npos;
    });
    if (s.undo.UndoSlot != slot) {
        if (toTell && told != 1)
            problem(where() + "a run of steps the undo file could not take was told " + std::to_string(told) +
                    " times");
        if (!toTell && told) problem(where() + "a failure of the undo file was told again");
        s.undoFailing = true;
    }
    // Mostly a note goes in first, once there is room: it can be undone back to the
    // line the full disk left.
    const bool noteAfter = chance(70);
    if (noteAfter) {
        const int s0 = s.undo.UndoSlot;
        key(vk::Numpad0 + roll(1, 7));
        if (s.undo.UndoSlot != s0) ++s.rare["an edit after a full disk"];
    }
    undoRedoOnce(true);
    return where() + "keypad " + std::to_string(first) + " and " + std::to_string(second) +
           " on a full disk," + (noteAfter ? " a note once there is room," : "") + " GERİ AL";
}

std::string Steps::store() {
    storeLine();
    return where() + "Kaydet";
}

std::string Steps::chooser() {
    const int k = chance(50) ? s.chooser + (chance(50) ? 1 : -1) : roll(1, Session::kLinesInPlay);
    if (k < 1 || k > Session::kLinesInPlay) return {};
    return chooseLine(k);
}

std::string Steps::leave() {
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
void Steps::leftEditView(const std::string& did) {
    if (s.view != View::Page) problem(did + " did not show the page");
    if (s.editor.lineChanged()) problem(did + " left \"!\" lit");
    if (s.loaded != 0) problem(did + " left the shown line's label on line " + std::to_string(s.loaded));
    s.loaded = 0;
    s.lineLeftInEditor = line();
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
        {4, &Steps::syllableEntry},
        {4, &Steps::expression},
        {7, &Steps::ornament},
        {4, &Steps::slider},
        {1, &Steps::endBar},
        {1, &Steps::save},
        {1, &Steps::saveAs},
        {3, &Steps::moveEndBeforeStart},
        {10, &Steps::editBeforePassageEnd},
        {7, &Steps::loseAnEndAndStore},
        {1, &Steps::titles},
        {1, &Steps::lyricBlock},
        {2, &Steps::headerFont},
        {2, &Steps::preference},
        {2, &Steps::fullDisk},
        {3, &Steps::windowButton},
        {4, &Steps::keySignature},
        {1, &Steps::failingSave},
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
        {5, &Steps::copyOrMoveLine},
        {5, &Steps::pasteLine},
        {3, &Steps::markPassage},
        {3, &Steps::save},
        {3, &Steps::reopen},
        {2, &Steps::pasteThenReopen},
        {3, &Steps::planListButton},
        {1, &Steps::titles},
        {1, &Steps::lyricBlock},
        {1, &Steps::saveAs},
        {2, &Steps::moveStartBelowEnd},
        {3, &Steps::planPreference},
        {2, &Steps::planMarkingLeft},
        {2, &Steps::planCesni},
        {2, &Steps::openUnderPreferences},
        {2, &Steps::emptyLastLine},
        {1, &Steps::failingSave},
    };
    const bool edit = s.view == View::Edit;
    // A mend followed through its undo goes on while its line is shown.
    if (s.mendUndone.stage != Session::MendUndone::None) {
        const Session::MendUndone::Stage stage = s.mendUndone.stage;
        if (!edit || s.loaded != s.mendUndone.line)
            s.mendUndone = {};
        else if (const std::string did =
                     stage == Session::MendUndone::Undo ? undoTheMend() : editEndsAfterTheUndo();
                 !did.empty())
            return did;
    }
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
    facts.saved = facts.settled = true;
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
    facts.settled |= facts.saved;
    return did;
}

}  // namespace zelmor::sequences
