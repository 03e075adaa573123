// The performance view's steps: each enters the view, acts through the session's plan and
// leaves it.

#include "perform/marking.h"
#include "perform/passage_commands.h"
#include "tests/edit/sequences/steps.h"

namespace zelmor::sequences {

// Into the plan view, two clicks on the preview, a name from the menu, back to the page.
std::string Steps::markPassage() {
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
                önizleme_MouseDown(
                    c, findClickedElement(c.score, c.plan, c.plan.previewX[l][e] + 1, 120 * (l - 1) + 50));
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
std::string Steps::planListButton() {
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

}  // namespace zelmor::sequences
