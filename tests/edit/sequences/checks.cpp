// What must hold after every step.

#include <algorithm>
#include <set>
#include <sstream>

#include "tests/edit/sequences/session.h"

namespace zelmor::sequences {
namespace {

// The flag that the next drawing shows an element in red is the drawing's business, and
// so are the handle points it writes where it draws a curve (the window draws every line
// it shows; these steps draw only the curve a handle drag bends).
LineRecord withoutDrawingFlags(LineRecord l) {
    for (ElementRecord& e : l.Elements) {
        e.Redraw = 0;
        for (SlurLayer& layer : e.Slur) layer.Handle = 0;
        e.Triplet.Handle = 0;
        e.SlurContinuation.Handle = 0;
    }
    return l;
}

bool blankMarks(const PassageMarkLevels& m) {
    return std::all_of(m.begin(), m.end(), [](std::uint8_t v) { return v == 0; });
}

std::string name(const std::string& what, int line) { return what + " " + std::to_string(line); }

// The slots after Count are blank, their passage marks included.
void blankAfterCount(const LineRecord& l, const std::string& which, std::vector<std::string>& out) {
    if (!blankMarks(l.PassageMarks[0])) out.push_back(which + ": the blank template carries passage marks");
    ElementRecord blank = l.Elements[0];
    blank.Redraw = 0;
    for (int i = l.Count + 1; i < kElementSlots; ++i) {
        ElementRecord e = l.Elements[static_cast<std::size_t>(i)];
        e.Redraw = 0;
        if (!blankMarks(l.PassageMarks[static_cast<std::size_t>(i)]))
            out.push_back(which + ": slot " + std::to_string(i) + " after Count " + std::to_string(l.Count) +
                          " carries passage marks");
        if (e != blank) {
            ElementRecord placed = e;
            placed.X = blank.X;
            out.push_back(which + ": slot " + std::to_string(i) + " after Count " + std::to_string(l.Count) +
                          (placed == blank ? " holds an x position" : " holds an element"));
        }
        if (out.size() > 8) return;
    }
}

bool repairShown(const std::vector<std::string>& shown) {
    for (const std::string& t : shown)
        if (t.find("nolu pasaj") != std::string::npos) return true;
    return false;
}

// What the plan view's list buttons did to the passages, as the user sees the list: the
// expectations move with them.
template <class T>
void followPlanList(const std::vector<PlanListPress>& presses, std::vector<T>& byPassage) {
    for (const PlanListPress& p : presses) {
        const auto k = static_cast<std::size_t>(p.passage - 1);
        if (k >= byPassage.size()) continue;
        switch (p.button) {
            case PlanListPress::Delete:
                byPassage.erase(byPassage.begin() + static_cast<long>(k));
                break;
            case PlanListPress::Up:
                if (k > 0) std::swap(byPassage[k], byPassage[k - 1]);
                break;
            case PlanListPress::Down:
                if (k + 1 < byPassage.size()) std::swap(byPassage[k], byPassage[k + 1]);
                break;
            case PlanListPress::Copy:
                if (byPassage.size() < 99) byPassage.push_back(byPassage[k]);
                break;
            case PlanListPress::Clear:
                byPassage.clear();
                break;
        }
    }
}

std::string ends(const PassageEnds& e) {
    return "notes #" + std::to_string(e.start) + "..#" + std::to_string(e.end);
}

}  // namespace

std::vector<std::string> Session::check() {
    std::vector<std::string> out;
    if (!score.pieceOpen()) return out;

    // 1. Nothing after Count.
    for (int r = 1; r <= kLineCapacity && out.size() < 8; ++r)
        blankAfterCount(score.line(r), name("line", r), out);
    if (view == View::Edit) blankAfterCount(score.CurrentLine, "the edited line", out);

    // 2. Every passage on the notes it was on, unless the user was told of a repair; a
    // passage starts and ends in one place, so no end is ever found twice.
    checkPassages(out);
    for (const std::string& m : dialogs.shown)
        if (m.find("mükerrer atama") != std::string::npos) out.push_back("the piece said: " + m);

    // 3. With the reminder off, the line shown is the line stored.
    if (view == View::Edit && !score.LineChanged &&
        withoutDrawingFlags(score.CurrentLine) != withoutDrawingFlags(score.line(loaded))) {
        std::ostringstream d;
        d << "the reminder is off but the edited line (" << int(score.CurrentLine.Count)
          << " elements) is not the stored line " << loaded << " (" << int(score.line(loaded).Count)
          << " elements)";
        out.push_back(d.str());
    }
    if (view == View::Edit && score.LineChanged != reminder)
        out.push_back("the reminder button does not follow LineChanged");

    // 4. A piece saved and opened again saves the same bytes.
    if (facts.reopened) {
        if (facts.bytesRead.empty()) out.push_back("the reopened file is empty");
        if (facts.bytesWrittenAgain != facts.bytesRead) {
            const auto& a = facts.bytesRead;
            const auto& b = facts.bytesWrittenAgain;
            std::size_t at = 0;
            while (at < a.size() && at < b.size() && a[at] == b[at]) ++at;
            out.push_back("saving the reopened piece wrote other bytes than were read, from byte " +
                          std::to_string(at) + " of " + std::to_string(a.size()));
        }
        for (const std::string& m : facts.messagesOfTheSecondSave)
            out.push_back("saving the reopened piece said: " + m);
    }
    return out;
}

void Session::checkPassages(std::vector<std::string>& out) {
    const std::vector<ObservedPassage> seen = observePassages(*this);
    if (facts.reopened && !facts.savedBeforeReopen) expected = expectedAtSave;
    const bool repaired = repairShown(dialogs.shown);
    // A passage deleted by a repair, as its message says, takes its place in the list
    // with it: the later ones move down a number.
    for (const std::string& t : dialogs.shown) {
        const std::size_t at = t.find(" nolu pasajı belirleyen notalar değiştirilmiş");
        if (at == std::string::npos) continue;
        const auto gone = static_cast<std::size_t>(std::stoi(t.substr(0, at)) - 1);
        if (gone < expected.size()) expected.erase(expected.begin() + static_cast<long>(gone));
        if (gone < earlier.size()) earlier.erase(earlier.begin() + static_cast<long>(gone));
    }
    followPlanList(facts.planList, expected);
    followPlanList(facts.planList, earlier);
    expected.resize(seen.size());
    earlier.resize(seen.size());
    for (std::size_t i = 0; i < seen.size(); ++i) {
        const ObservedPassage& o = seen[i];
        const PassageEnds& want = expected[i];
        const std::string p = "passage " + std::to_string(i + 1) + " ";
        if (o.starts > 1) out.push_back(p + "starts on " + std::to_string(o.starts) + " notes");
        if (o.ends > 1) out.push_back(p + "ends on " + std::to_string(o.ends) + " notes");
        if (facts.saved && (o.starts == 0 || o.ends == 0))
            out.push_back(p + "has no place after a save: " + ends(o.at));
        if (repaired) continue;
        // An undo, a redo or unstored edits left bring a line back as it was, and a
        // passage end with it to a note it was on before.
        // Moved notes take their marks along: an end pasted back lands on the note it was
        // on, wherever a save's repair had put the end meanwhile.
        auto moved = [&](int count, Tag now, Tag was, const std::set<Tag>& before, int mark) {
            const bool back = before.count(now) && (facts.restored || facts.pastedMarks.count({now, mark}));
            return count > 0 && now != was && !back;
        };
        const int number = static_cast<int>(i) + 1;
        if (moved(o.starts, o.at.start, want.start, earlier[i][0], number) ||
            moved(o.ends, o.at.end, want.end, earlier[i][1], 128 + number))
            out.push_back(p + "went from " + ends(want) + " to " + ends(o.at) + " with no word");
    }
    // Where each end is now is what the next step keeps; an end on no note waits for the
    // repair of the next save, which says so.
    for (std::size_t i = 0; i < seen.size(); ++i) {
        PassageEnds& want = expected[i];
        if (seen[i].at.start) want.start = seen[i].at.start;
        if (seen[i].at.end) want.end = seen[i].at.end;
        earlier[i][0].insert(want.start);
        earlier[i][1].insert(want.end);
    }
    if (facts.saved || facts.reopened) expectedAtSave = expected;
}

}  // namespace zelmor::sequences
