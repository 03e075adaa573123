// The steps of the edit view's windows: the verse window, the expression window, the
// ornament window with its menu and the user key signature window, each opened on the line
// shown, and their buttons.

#include "edit/key_codes.h"
#include "edit/pen_palette.h"
#include "edit/syllables.h"
#include "tests/edit/sequences/steps.h"

namespace zelmor::sequences {
namespace {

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

}  // namespace

// "Hece girişi": the boxes open with the verses, a few are typed over or emptied; then
// one of the three buttons closes the window, or it stays open while the user goes on.
std::string Steps::syllableEntry() {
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
std::string Steps::verseButton() {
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
        // The syllables as "Otomatik" linked them, stored at once now and then.
        if (chance(50)) {
            storeLine();
            return std::string(name) + ", Kaydet";
        }
    }
    return std::string(name) + (refused ? " refused, VAZGEÇ" : "");
}

// An expression: its handle opens the window on a slot, the text is typed (or the box
// emptied with TEMİZLE), the dolap tick and the metronome set; VAZGEÇ, or TAMAM and the
// next press on the canvas puts it down, or the window stays open.
std::string Steps::expression() {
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

std::string Steps::expressionTamam() {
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
std::string Steps::ornament() {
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
std::string Steps::ornamentButton() {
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
std::string Steps::takeBackChoice() {
    if (!beforeChoice) return {};
    const Before b = *beforeChoice;
    act([&] { s.doc.keyDown(vk::Home, 0, s.locks); });
    if (withoutRedraw(s.score.CurrentLine) != withoutRedraw(b.line))
        problem(where() + "a choice taken back left the line other than before it");
    if (s.undo.UndoSlot != b.slot) problem(where() + "a choice taken back took a step");
    return ", taken back";
}

// An ornament waiting for its press: mostly put down.
std::string Steps::putDownArmed() {
    if (!s.editor.placementWaiting()) return " (nothing)";
    if (!chance(85)) return " (armed)" + takeBackChoice();
    const int x = roll(20, 990), y = roll(20, 170);
    press(1, x, y);
    return " put down at " + std::to_string(x) + "," + std::to_string(y);
}

// A button of the window the user left open.
std::string Steps::windowButton() {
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

// The user key signature window: opened from the menu, or by the key signature list's entry
// of the user's own answered "Evet"; a few of its degrees moved, now and then all cleared
// with TEMİZLE; then KAYDET or VAZGEÇ, or it stays open while the user goes on (the
// question of leaving the line or the view, or a save, then takes what it holds). A window
// left open is taken up again by this step.
std::string Steps::keySignature() {
    std::string did = where() + "user key signature window";
    ShownKeyWindow& w = s.keyWindow;
    if (!w.open) {
        const KnownLook& look = s.known.look;
        w.open = true;
        w.komas = w.opened = look.userKeyDefined ? look.userKomas : std::array<int, 7>{};
        if (chance(50)) {
            s.doc.openKeySignatureWindow();
        } else {
            // The list asks whether to define the signature, or to change the one defined.
            s.dialogs.forced = {MsgAnswer::Yes};
            s.doc.chooseKeySignature(kUserKeySignatureCode);
            s.dialogs.forced.clear();
            did += " from the key signature list";
        }
        if (!s.doc.windows().keySignature) {
            problem(did + " did not open");
            w = {};
            return did;
        }
    } else {
        did += " left open";
    }
    // A bar moved up gives its degree sharps, down flats, as many komas as it stands away
    // from the middle.
    for (int m = roll(0, 3); m > 0; --m) {
        const int degree = roll(1, 7), komas = roll(-8, 8);
        s.doc.moveKeyDegree(degree, -komas);
        w.komas[static_cast<std::size_t>(degree - 1)] = komas;
        did += ", degree " + std::to_string(degree) + " to " + std::to_string(komas);
    }
    if (chance(15)) {
        s.doc.clearKeyDegrees();
        w.komas = {};
        did += ", TEMİZLE";
    }
    const int button = roll(1, 100);
    if (button <= 45) {
        ++s.rare["key signature window left open"];
        return did + ", left open";
    }
    if (button <= 60) {
        s.doc.closeKeySignatureWindow();
        w = {};
        return did + ", VAZGEÇ";
    }
    // KAYDET: a change of the piece, not of the line, as a font is: no step of the line.
    const Before b = beforeChoice ? *beforeChoice : before();
    if (beforeChoice) s.shown = shownBeforeChoice;
    beforeChoice.reset();
    const bool changed = s.editor.lineChanged();
    s.doc.saveKeySignature();
    keySignatureSaved();
    w = {};
    if (s.doc.windows().keySignature) problem(did + ": KAYDET left the window open");
    if (s.undo.UndoSlot != b.slot) problem(did + ": KAYDET took an undo step");
    if (s.editor.lineChanged() != changed)
        problem(did + ": KAYDET" + (changed ? " put out" : " lit") + " \"!\"");
    // The line shown is laid out anew with it: the state an undo comes back to.
    keptAsShown();
    did += ", KAYDET";
    if (chance(50)) did += userKeyIntoLine();
    return did;
}

// What the key signature window holds is now the piece's: every line is laid out and drawn
// with it, in every view.
void Steps::keySignatureSaved() {
    KnownLook& look = s.known.look;
    look.userKeyDefined = true;
    look.userKomas = s.keyWindow.komas;
    ++s.keySignatures;
    s.facts.fontChanged = s.facts.lookChanged = s.facts.pageChanged = true;
    ++s.rare["user key signature saved"];
}

// The user's own key signature chosen in the list ("Hayır" to changing it) and written at the
// line's end from the pen palette, so that the lines show what it holds.
std::string Steps::userKeyIntoLine() {
    if (!s.known.look.userKeyDefined || line().Count >= kMaxLineElements) return {};
    s.dialogs.forced = {MsgAnswer::No};
    s.doc.chooseKeySignature(kUserKeySignatureCode);
    s.dialogs.forced.clear();
    if (s.doc.windows().keySignature) problem(where() + "\"Hayır\" opened the user key signature window");
    const int count = line().Count;
    act([&] { s.doc.pressOnPenPalette(0, 1, 0, 195, 45); });
    if (line().Count != count + 1) problem(where() + "the pen palette wrote no user key signature");
    ++s.rare["user key signature put on a line"];
    return ", the user key signature put on the line";
}

}  // namespace zelmor::sequences
