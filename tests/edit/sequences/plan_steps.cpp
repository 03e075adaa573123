// The performance view's steps: each enters the view, acts through the session's plan and
// leaves it.

#include "draw/picture_sizes.h"
#include "perform/marking.h"
#include "perform/passage_commands.h"
#include "tests/edit/sequences/steps.h"

namespace zelmor::sequences {

// A line in play from..to that holds notes, 0 when the tries find none.
int Steps::lineWithNotes(int from, int to) {
    for (int tries = 0; tries < 20; ++tries) {
        const int l = roll(from, to);
        if (s.score.line(l).Count > 0) return l;
    }
    return 0;
}

// An element of line l whose click on the preview hits that element, 0 when the tries find
// none.
int Steps::clickableElement(int l) {
    for (int tries = 0; tries < 8; ++tries) {
        const int e = roll(1, s.score.line(l).Count);
        const ElementHit hit =
            findClickedElement(s.score, s.plan, s.plan.previewX[l][e] + 1, 120 * (l - 1) + 50);
        if (hit.line == l && hit.element == e) return e;
    }
    return 0;
}

// A click on the preview over element e of line l (e 0: beside the line's notes).
void Steps::clickOnPreview(int l, int e) {
    const double x = e > 0 ? s.plan.previewX[l][e] + 1 : 1;
    s.doc.planAction([&](PlanContext& c) {
        önizleme_MouseDown(c, findClickedElement(c.score, c.plan, x, 120 * (l - 1) + 50));
    });
}

// A marking begun on an earlier visit still waits for its end (entering the view does not
// give it up): a click beside the notes does.
void Steps::giveUpMarking() {
    if (!std::exchange(s.markingBegun, false)) return;
    clickOnPreview(1, 0);
    ++s.rare["a marking begun on an earlier visit given up"];
}

// What the performance view shows of the lines in play is the strips as they are drawn now:
// only the line numbers (left of x 40) and the band over the marked lines stand apart.
void Steps::previewShowsStrips(const std::string& when) {
    const QImage& strips = s.doc.canvases.önizleme.image();
    const int rows = std::min(strips.height(), (Session::kLinesInPlay - 1) * kStripSpacing + kStripHeight);
    const QImage shown = s.doc.planPreview(0, rows);
    if (shown.width() != strips.width() || shown.height() != rows) {
        problem("the performance view " + when + " shows " + std::to_string(shown.width()) + "x" +
                std::to_string(shown.height()) + " pixels of the preview");
        return;
    }
    const std::optional<PreviewBand>& band = s.plan.band;
    auto underBand = [&](int y) {
        if (!band) return false;
        for (int l = band->startLine; l <= band->endLine; ++l) {
            const int top = (l - 1) * kStripSpacing + kHighlightTop;
            if (y >= top && y < top + kHighlightHeight) return true;
        }
        return false;
    };
    int differ = 0;
    for (int y = 0; y < rows; ++y) {
        if (underBand(y)) continue;
        const QRgb* a = reinterpret_cast<const QRgb*>(shown.constScanLine(y));
        const QRgb* b = reinterpret_cast<const QRgb*>(strips.constScanLine(y));
        for (int x = 40; x < strips.width(); ++x) differ += a[x] != b[x];
    }
    if (differ > 0)
        problem("the performance view " + when + " does not show the strips drawn now (" +
                std::to_string(differ) + " pixels differ)");
}

// Into the plan view, two clicks on the preview, a name from the menu, back to the page.
std::string Steps::markPassage() {
    if (!s.doc.switchView(DocumentView::Performance)) return "page: plan refused";
    giveUpMarking();
    const int l1 = lineWithNotes(1, Session::kLinesInPlay);
    const int l2 = l1 ? lineWithNotes(l1, std::min(l1 + (chance(70) ? 0 : 3), Session::kLinesInPlay)) : 0;
    const int e1 = l1 ? clickableElement(l1) : 0, e2 = l2 ? clickableElement(l2) : 0;
    std::string did = "page: plan, no passage";
    if (e1 && e2) {
        const int menus = s.planHost.menus;
        clickOnPreview(l1, e1);
        clickOnPreview(l2, e2);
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

// The Tercihler window, left open from the edit view, used while the performance view shows:
// a choice that lines are drawn with, now and then a click on the preview, back to the page.
// The view shows the strips drawn in the new look all along; the page the user comes back to
// prints as it shows, and its strips are the lines as they are drawn now.
std::string Steps::planPreference() {
    if (!s.doc.switchView(DocumentView::Performance)) return "page: plan refused";
    if (s.plan.band) problem("the performance view opened with a band over the preview");
    previewShowsStrips("as it opens");
    std::string did = preference(true);
    previewShowsStrips("after a choice of Tercihler");
    if (chance(50)) {
        did += planClick();
        previewShowsStrips("after a click on the preview");
    }
    s.doc.switchView(DocumentView::Page);
    ++s.rare["preference in the performance view"];
    return did;
}

// A click on a note of the preview: a marking begins, or the one begun ends with its band
// and menu (the menu let go).
std::string Steps::planClick() {
    const int l = lineWithNotes(1, Session::kLinesInPlay);
    const int e = l ? clickableElement(l) : 0;
    if (!e) return ", no note to click";
    const bool ends = s.markingBegun;
    clickOnPreview(l, e);
    s.markingBegun = !ends;
    return std::string(", a click on L") + std::to_string(l) + "e" + std::to_string(e) +
           (ends ? " ends a marking" : " begins a marking");
}

// In the performance view the user begins a marking, or marks a range and lets its menu go,
// or chooses a passage of the list, and leaves: the band goes with the view (the check after
// every step), and the page is as it was.
std::string Steps::planMarkingLeft() {
    const QImage page = s.doc.canvases.sayfa.image();
    if (!s.doc.switchView(DocumentView::Performance)) return "page: plan refused";
    if (s.plan.band) problem("the performance view opened with a band over the preview");
    giveUpMarking();
    std::string did = "page: plan";
    const int count = s.score.Header.PassageCount;
    switch (count > 0 ? roll(0, 2) : roll(0, 1)) {
        case 0:
            did += planClick();
            break;
        case 1:
            did += planClick();
            if (s.markingBegun) did += planClick() + ", its menu let go";
            break;
        default: {
            const int k = roll(1, count);
            s.doc.planAction([&](PlanContext& c) {
                c.plan.PasajListesi.current = k - 1;
                PasajListesi_Click(c);
            });
            did += ", passage " + std::to_string(k) + " chosen in the list";
            break;
        }
    }
    previewShowsStrips("with a marking");
    if (s.plan.band) ++s.rare["the performance view left with a band"];
    s.doc.switchView(DocumentView::Page);
    if (s.doc.canvases.sayfa.image() != page)
        problem(did + ": the page changed over a visit to the performance view");
    return did;
}

}  // namespace zelmor::sequences
