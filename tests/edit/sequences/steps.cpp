// The steps a user takes, each through the core calls the window makes for it.

#include <algorithm>
#include <array>
#include <functional>

#include "edit/editing_buttons.h"
#include "edit/handles.h"
#include "edit/key_codes.h"
#include "edit/keyboard_entry.h"
#include "edit/line_commands.h"
#include "edit/mouse_entry.h"
#include "edit/pen_palette.h"
#include "edit/selection.h"
#include "edit/syllables.h"
#include "perform/marking.h"
#include "perform/passage_commands.h"
#include "perform/plan_view.h"
#include "perform/playback_notes.h"
#include "tests/edit/sequences/session.h"

namespace zelmor::sequences {

struct Steps {
    Session& s;

    int roll(int lo, int hi) { return sequences::roll(s.dice, lo, hi); }
    bool chance(int percent) { return roll(1, 100) <= percent; }
    LineRecord& line() { return s.score.CurrentLine; }
    std::string where() const { return "L" + std::to_string(s.loaded) + ": "; }

    // --- The edit view ----------------------------------------------------------------------

    // One user action on the edited line, through the line editor as the window runs it.
    // New notes get their identities before the editor takes its step, so an undo brings
    // the same notes back.
    void act(const std::function<void()>& action) {
        s.editor.change([&] {
            action();
            s.tagNewElements();
        });
    }

    // The store command.
    void storeLine() {
        s.editor.store();
        if (!s.score.LineChanged) s.facts.saved = true;
    }

    // The chooser moved to line k.
    std::string chooseLine(int k) {
        if (k == s.chooser || k < 1 || k > kLineCapacity) return {};
        const std::string did = where() + "chooser to " + std::to_string(k);
        if (s.score.LineChanged) noteTheQuestion();
        s.editor.choose(k);
        return did;
    }

    // The question about unstored edits is about to be asked: No leaves the stored line.
    void noteTheQuestion() { s.facts.restored = true; }

    void key(int code, int shift = 0) {
        act([&] {
            Picture1_KeyDown(s.score, s.st, s.editHost, KeyboardContext{s.locks, kProgramVersion, s.dialogs},
                             code, shift);
        });
    }

    std::string keypadNote() {
        const int digit = roll(1, 7);
        key(vk::Numpad0 + digit);
        if (chance(50)) key(chance(50) ? vk::Up : vk::Down);
        return where() + "keypad " + std::to_string(digit);
    }

    // A press on the canvas as the window passes it on; a press in paste mode pastes.
    PressOutcome press(int button, double x, double y) {
        const MousePreferences prefs;
        Picture1_MouseMove(s.st, prefs, 0, x, y);
        PressOutcome out{};
        act([&] {
            out = Picture1_MouseDown(s.score, s.st, s.editHost, prefs, button, 0, x, y);
            if (out == PressOutcome::Paste) paste(x);
        });
        return out;
    }

    void paste(double x) {
        s.st.iconx = static_cast<int>(std::nearbyint(x));
        const ElementClipboard& c = s.st.Clipboard;
        for (std::size_t i = 0; i < c.marks.size() && i < c.elements.size(); ++i)
            for (const std::uint8_t v : c.marks[i])
                if (v != 0) s.facts.pastedMarks.insert({tagOf(c.elements[i]), v});
        if (yapıştır(s.score, s.st, s.editHost, s.editor.line()) == PasteOutcome::Refused) return;
        // A further paste of the same clipboard is a copy: other notes.
        for (ElementRecord& e : s.st.Clipboard.elements) setTag(e, s.newTag());
    }

    std::string mouseNote() {
        const int x = roll(20, 990), y = roll(25, 150);
        const PressOutcome out = press(1, x, y);
        return where() + (out == PressOutcome::Paste ? "paste click at " : "mouse note at ") +
               std::to_string(x) + "," + std::to_string(y);
    }

    std::string pasteClick() {
        if (!s.st.PastePending) return {};
        return mouseNote();
    }

    std::string escape() {
        if (!s.st.PastePending) return {};
        s.st.PastePending = false;
        return where() + "Esc";
    }

    // A bar line or a repeat sign from the pen palette's lower row, written at the end.
    std::string penPalette() {
        const int x = roll(99, 182), y = roll(37, 69);
        act([&] { Picture2_MouseDown(s.score, s.st, s.editHost, 1, 1, 0, x, y); });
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

    std::string deleteKey() {
        key(vk::Delete);
        return where() + "Delete";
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

    // A right drag over f..l, then a toolbar button.
    std::string toolbar() {
        const int count = line().Count;
        if (count < 2) return {};
        const int f = roll(1, count - 1), l = roll(f + 1, std::min(count, f + 6));
        const auto x = [&](int i) {
            const ElementRecord& e = line().Elements[static_cast<std::size_t>(i)];
            return e.X + e.XShift;
        };
        const double pressX = x(f) + 1, releaseX = x(l) + 1;
        if (press(2, pressX, 100) != PressOutcome::Gesture) return where() + "right press pasted";
        s.st.PressX = pressX, s.st.PressY = 100;
        s.st.ReleaseX = releaseX, s.st.ReleaseY = 100;
        RightRelease r;
        act([&] { r = rightRelease(s.score, s.st, s.editHost, 0, 1005); });
        if (r.kind != RightRelease::Drag) return where() + "right drag refused";
        const int button = roll(0, 11);
        // Delete, copy and move are disabled for a run that cuts a group.
        if (button <= ToolbarMove && !r.cleanEdges) return where() + "right drag over a group's edge";
        ToolbarContext ctx;
        ctx.lineNumber = s.editor.line();
        act([&] { Command22_Click(s.score, s.st, s.editHost, ctx, button); });
        // What "kop" took are other notes than the ones it copied.
        if (button == ToolbarCopy)
            for (ElementRecord& e : s.st.Clipboard.elements) setTag(e, s.newTag());
        return where() + "toolbar " + std::to_string(button) + " over " +
               std::to_string(s.st.SelectionFirst) + ".." + std::to_string(s.st.SelectionLast);
    }

    std::string undoRedo() {
        const int index = roll(0, 2) == 0 ? 1 : 0;  // undo twice as often as redo
        if (index == 0)
            s.editor.undo();
        else
            s.editor.redo();
        s.facts.restored = true;
        return where() + (index == 0 ? "undo" : "redo");
    }

    // A mode of the "Düzen" menu, one of its handles dragged by a few moves and let go;
    // then a press on the canvas ends the mode, as any does.
    std::string handleDrag() {
        static constexpr HandleMode kModes[] = {
            HandleMode::Elemanlar, HandleMode::AyakBoyu, HandleMode::Arıza,    HandleMode::Uzatma,
            HandleMode::Heceler,   HandleMode::Takılar,  HandleMode::YayBombe, HandleMode::BosEleman};
        HandleState& h = s.st.handles;
        Mn_Edit_Click(h);  // opening the menu
        placeHandles(h, kModes[roll(0, 7)], line(), s.drawing.StaffOriginY);
        std::vector<std::pair<HandleArray, int>> shown;
        for (HandleArray a : {HandleArray::OrtaEtiketi, HandleArray::YayEtiketi, HandleArray::BoslukEtiketi})
            for (const auto& [index, box] : h.array(a))
                if (box.visible) shown.emplace_back(a, index);
        if (shown.empty()) {
            Mn_Edit_Click(h);
            return {};
        }
        const auto [a, index] = shown[static_cast<std::size_t>(roll(0, static_cast<int>(shown.size()) - 1))];
        HandleEnvironment env{s.drawingContext, s.editHost};
        s.editor.beginDrag();
        act([&] { handleMouseDown(h, env, a, index, 4, 4); });
        for (int m = roll(1, 4); m > 0; --m)
            act([&] {
                handleMouseMove(h, env, a, index, static_cast<float>(4 + roll(-12, 12)),
                                static_cast<float>(4 + roll(-12, 12)));
            });
        act([&] { handleMouseUp(h, env, a); });
        s.editor.endDrag();
        Mn_Edit_Click(h);
        return where() + "drag handle " + std::to_string(index) + " of array " +
               std::to_string(static_cast<int>(a));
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
        if (s.score.LineChanged) noteTheQuestion();
        s.editor.leave();
        s.view = View::Page;
        s.loaded = 0;
        return did;
    }

    // --- The page view ----------------------------------------------------------------------

    std::string showLine(int k) {
        s.view = View::Edit;
        if (k != s.chooser)
            chooseLine(k);
        else
            s.editor.show(k);
        return "page: show line " + std::to_string(k);
    }

    std::string copyOrMoveLine() {
        const int k = roll(1, Session::kLinesInPlay);
        const bool move = chance(50);
        if (move)
            Mn_SatırTaşı_Click(s.st, k);
        else
            Mn_SatırKopyala_Click(s.st, k);
        return std::string("page: ") + (move ? "move" : "copy") + " line " + std::to_string(k);
    }

    std::string pasteLine() {
        if (!pasteLineEnabled(s.st)) return {};
        const int k = roll(1, Session::kLinesInPlay);
        const bool move = s.st.SıfırdaKopyaVar >= 129;
        const std::vector<int> changed = Mn_SatıraYapıştır_Click(s.score, s.st, s.dialogs, k);
        // A copied line holds other notes than its source.
        if (!changed.empty() && !move) {
            LineRecord& t = s.score.line(k);
            for (int i = 1; i <= t.Count && i < kElementSlots; ++i)
                setTag(t.Elements[static_cast<std::size_t>(i)], s.newTag());
        }
        return "page: paste line onto " + std::to_string(k) + (changed.empty() ? " (nothing)" : "");
    }

    // Into the plan view, two clicks on the preview, a name from the menu, back to the page.
    std::string markPassage() {
        PlanContext& c = s.planContext;
        if (!planCanOpen(s.score, s.dialogs)) return "page: plan refused";
        openPlan(c);
        auto lineWithNotes = [&](int from, int to) {
            for (int tries = 0; tries < 20; ++tries) {
                const int l = roll(from, to);
                if (s.score.line(l).Count > 0) return l;
            }
            return 0;
        };
        const int l1 = lineWithNotes(1, Session::kLinesInPlay);
        const int l2 = l1 ? lineWithNotes(l1, std::min(l1 + (chance(70) ? 0 : 3), Session::kLinesInPlay)) : 0;
        std::string did = "page: plan, no passage";
        if (l1 && l2) {
            const int e1 = roll(1, s.score.line(l1).Count), e2 = roll(1, s.score.line(l2).Count);
            const int menus = s.planHost.menus;
            for (auto [l, e] : {std::pair{l1, e1}, std::pair{l2, e2}})
                önizleme_MouseDown(
                    c, findClickedElement(s.score, s.plan, s.plan.previewX[l][e] + 1, 120 * (l - 1) + 50));
            const int before = s.score.Header.PassageCount;
            if (s.planHost.menus > menus) Mn_Yeni_isim_Click(c, chance(90) ? roll(1, 6) : 27);
            if (s.score.Header.PassageCount > before) {
                const PassageRecord& r = s.score.Header.Passages[static_cast<std::size_t>(before)];
                const auto tagAt = [&](int l, int e) {
                    return tagOf(s.score.line(l).Elements[static_cast<std::size_t>(e)]);
                };
                s.expected.resize(static_cast<std::size_t>(before));
                s.expected.push_back({tagAt(r.StartLine, r.StartElement), tagAt(r.EndLine, r.EndElement)});
                did = "page: plan, passage " + std::to_string(before + 1) + " L" +
                      std::to_string(r.StartLine) + "e" + std::to_string(r.StartElement) + "..L" +
                      std::to_string(r.EndLine) + "e" + std::to_string(r.EndElement);
            }
        }
        closePlan(c);
        return did;
    }

    // Into the plan view, a button of the passage list on one passage, back to the page.
    std::string planListButton() {
        PlanContext& c = s.planContext;
        if (s.score.Header.PassageCount == 0) return {};
        if (!planCanOpen(s.score, s.dialogs)) return "page: plan refused";
        openPlan(c);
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
            c.plan.PasajListesi.current = k - 1;
            b->click(c);
            s.facts.planList.push_back({b->button, k});
            did = std::string("page: plan, ") + b->name + " passage " + std::to_string(k) + " of " +
                  std::to_string(count);
        }
        closePlan(c);
        return did;
    }

    std::string save() {
        if (s.score.LineChanged) return {};  // the page view has no edits of its own to store
        saveAndRemember();
        return "page: Dosya/Kaydet";
    }

    void saveAndRemember();
    std::string reopen();
    std::string pick();
    void prepare();
};

// Dosya/Kaydet: the edits the editor holds go in first, as the window's command does.
void Steps::saveAndRemember() {
    s.editor.storeUnstoredEdits();
    if (s.commands.Mn_kaydet_Click()) s.facts.saved = true;
}

// Dosya/Aç of the same piece, then Kaydet at once: the file must come out as it was read.
std::string Steps::reopen() {
    s.dialogs.files.push_back(s.piecePath.string());
    // The question about the open piece's last changes.
    const bool savedFirst = chance(50);
    s.dialogs.forced = {savedFirst ? MsgAnswer::Yes : MsgAnswer::No};
    s.commands.Mn_aç_Click();
    s.dialogs.forced.clear();
    s.view = View::Page;
    s.loaded = 0;
    s.facts.reopened = true;
    s.facts.savedBeforeReopen = savedFirst;
    s.facts.bytesRead = readAll(s.piecePath);
    const std::size_t shownBeforeSave = s.dialogs.shown.size();
    s.commands.Mn_kaydet_Click();
    s.facts.bytesWrittenAgain = readAll(s.piecePath);
    s.facts.messagesOfTheSecondSave.assign(s.dialogs.shown.begin() + static_cast<long>(shownBeforeSave),
                                           s.dialogs.shown.end());
    return "page: Dosya/Aç the piece again" +
           std::string(savedFirst ? " (saved first)" : " (not saved first)");
}

std::string Steps::pick() {
    using Step = std::string (Steps::*)();
    struct Weighted {
        int weight;
        Step step;
    };
    static const Weighted kEdit[] = {
        {14, &Steps::keypadNote}, {8, &Steps::mouseNote}, {3, &Steps::barLine},    {6, &Steps::cursorKey},
        {6, &Steps::deleteKey},   {3, &Steps::groupKey},  {3, &Steps::slurKey},    {10, &Steps::toolbar},
        {6, &Steps::pasteClick},  {8, &Steps::escape},    {10, &Steps::undoRedo},  {6, &Steps::store},
        {5, &Steps::chooser},     {4, &Steps::leave},     {2, &Steps::penPalette}, {4, &Steps::handleDrag},
    };
    static const Step kShowLine = nullptr;
    static const Weighted kPage[] = {
        {10, kShowLine},   {4, &Steps::copyOrMoveLine}, {4, &Steps::pasteLine},      {3, &Steps::markPassage},
        {3, &Steps::save}, {2, &Steps::reopen},         {3, &Steps::planListButton},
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
        const std::string did = w->step ? (this->*(w->step))() : showLine(roll(1, Session::kLinesInPlay));
        if (!did.empty()) return did;
    }
    return "nothing";
}

void Steps::prepare() {
    s.dialogs.files.push_back(s.piecePath.string());
    s.dialogs.forced = {MsgAnswer::Ok};  // a new piece of that name
    s.commands.Mn_aç_Click();
    s.dialogs.forced.clear();
    for (int n = 1; n <= 8; ++n) {
        showLine(n);
        const int notes = roll(10, 20);
        for (int i = 1; i <= notes; ++i) {
            key(vk::Numpad0 + roll(3, 5));
            for (int k = roll(0, 4); k > 0; --k) key(vk::Up);
            if (i % 4 == 0) key(vk::Space);
        }
        if (n % 2 == 1) act([&] { storeVerses(line(), {"la le li lo lu la le li", "", "", ""}); });
        storeLine();
        leave();
    }
    for (int tries = 0; tries < 40 && s.score.Header.PassageCount < 3; ++tries) markPassage();
    saveAndRemember();
    s.expectedAtSave = s.expected;
}

void Session::prepare() { Steps{*this}.prepare(); }

std::string Session::step() {
    facts = {};
    dialogs.shown.clear();
    std::string did = Steps{*this}.pick();
    tagNewElements();
    return did;
}

}  // namespace zelmor::sequences
