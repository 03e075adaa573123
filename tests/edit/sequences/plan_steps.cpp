// The performance view's steps: each enters the view, acts through the session's plan and
// leaves it.

#include <cstdlib>

#include "analysis/genus_ruler.h"
#include "draw/picture_sizes.h"
#include "perform/marking.h"
#include "perform/passage_commands.h"
#include "perform/settings_edit.h"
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

// What the performance view shows of the lines in play is the strips drawn afresh from the
// piece as it is now, the band inverting the rows of its range: only the line numbers (left
// of x 40) and the rows where one strip draws over another stand apart.
void Steps::previewShowsStrips(const std::string& when) {
    const QImage strips = s.stripsDrawnAnew();
    const int spacing = s.doc.pages().PreviewStripSpacing;
    const int rows = std::min(strips.height(), (Session::kLinesInPlay - 1) * spacing + kStripHeight);
    const QImage shown = s.doc.planPreview(0, rows);
    if (shown.width() != strips.width() || shown.height() != rows) {
        problem("the performance view " + when + " shows " + std::to_string(shown.width()) + "x" +
                std::to_string(shown.height()) + " pixels of the preview");
        return;
    }
    // The columns the band inverts on row y, [from, to); none outside it. A line the band
    // takes from its start is inverted from the numbers' edge on, or further left.
    const std::optional<PreviewBand>& band = s.plan.band;
    auto inverted = [&](int y) -> std::pair<int, int> {
        const int l = y / spacing + 1, top = (l - 1) * spacing + kHighlightTop;
        if (!band || l < band->startLine || l > band->endLine || y < top || y >= top + kHighlightHeight)
            return {0, 0};
        const int from = l == band->startLine ? band->xs : 0;
        const int to = l == band->endLine ? (band->startLine == band->endLine ? band->xe + 1 : band->xe)
                                          : strips.width();
        return {from, to};
    };
    int differ = 0;
    for (int y = 0; y < rows; ++y) {
        if (const StripRows own = stripRows(y / spacing + 1, spacing, rows); y < own.from || y >= own.to)
            continue;
        const auto [from, to] = inverted(y);
        const QRgb* a = reinterpret_cast<const QRgb*>(shown.constScanLine(y));
        const QRgb* b = reinterpret_cast<const QRgb*>(strips.constScanLine(y));
        for (int x = 40; x < strips.width(); ++x) {
            const QRgb want = x >= from && x < to ? ~b[x] : b[x];
            differ += ((a[x] ^ want) & 0xffffffu) != 0;
        }
    }
    if (differ > 0) {
        problem("the performance view " + when + " does not show the strips drawn now" +
                (band ? " with the band over lines " + std::to_string(band->startLine) + ".." +
                            std::to_string(band->endLine)
                      : std::string()) +
                " (" + std::to_string(differ) + " pixels differ)");
        if (const char* dump = std::getenv("ZELMOR_SEQUENCE_DUMP")) {
            shown.save(QString(dump) + "plan.png");
            strips.copy(0, 0, strips.width(), rows).save(QString(dump) + "strips.png");
        }
    }
}

// The user sees the passage chosen in the list: what the view shows, and for the checks the
// band with where every note stands in the view.
void Steps::passageChosen(const std::string& how, int passage) {
    previewShowsStrips("after " + how);
    StepFacts::ChosenPassage c{how, passage, s.plan.band, {}};
    for (int r = 1; r <= Session::kLinesInPlay; ++r) {
        const LineRecord& l = s.score.line(r);
        for (int e = 1; e <= l.Count && e <= kMaxLineElements; ++e)
            c.shownAt[tagOf(l.Elements[static_cast<std::size_t>(e)])] = {
                r, s.plan.previewX[static_cast<std::size_t>(r)][static_cast<std::size_t>(e)]};
    }
    s.facts.chosen = std::move(c);
}

// A click on passage k of the list, as the window's list passes it on.
void Steps::clickInList(int k) {
    s.doc.planAction([k](PlanContext& c) { PasajListesi_Click(c, k - 1); });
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
        // The passage is chosen in the list first, its band shown; the button acts on it.
        clickInList(k);
        if (s.plan.band) ++s.rare["a list button pressed with a passage's band shown"];
        s.doc.planAction([&](PlanContext& c) { b->click(c); });
        s.facts.planList.push_back({b->button, k});
        did = std::string("page: plan, ") + b->name + " passage " + std::to_string(k) + " of " +
              std::to_string(count);
        // The band stays on the passage chosen, wherever the button moved it, and goes with it.
        const int chosen = b->button == PlanListPress::Delete || b->button == PlanListPress::Clear ? 0
                           : b->button == PlanListPress::Up && k > 1                               ? k - 1
                           : b->button == PlanListPress::Down && k < count                         ? k + 1
                                                                                                   : k;
        passageChosen(std::string(b->name) + " on passage " + std::to_string(k) + " chosen in the list",
                      chosen);
    }
    s.doc.switchView(DocumentView::Page);
    return did;
}

// A passage chosen in the list, the çeşni row of its settings clicked, a tonic and a genus
// picked from the lists it opens; then the genus editor, left open beside the window, names
// that genus (or another) anew. The genus editor is the window's own: its change of the genus
// table is made here as it makes it, and the session is told as the window tells it. The
// settings name the çeşni by the names the lists offered, and by the genus's new name at once.
std::string Steps::planCesni() {
    if (s.score.Header.PassageCount == 0) return {};
    if (!s.doc.switchView(DocumentView::Performance)) return "page: plan refused";
    const int count = s.score.Header.PassageCount;  // after the repairs
    std::string did = "page: plan, no passage left";
    // The row of the settings that names the çeşni; the name shows on the row below it.
    auto cesniRow = [&] {
        const std::vector<std::string>& rows = s.plan.List3;
        for (std::size_t r = 0; r + 1 < rows.size(); ++r)
            if (rows[r].rfind("Çeşni", 0) == 0) return static_cast<int>(r);
        return -1;
    };
    auto cesniShown = [&] {
        const int row = cesniRow();
        return row < 0 ? std::string("(no row)")
                       : trimBlanks(s.plan.List3[static_cast<std::size_t>(row) + 1]);
    };
    if (count > 0) {
        const int k = roll(1, count);
        clickInList(k);
        did = "page: plan, passage " + std::to_string(k) + " chosen";
        const int row = cesniRow();
        if (s.doc.planAction([row](PlanContext& c) { return List3_Click(c, row); }) != RowEditor::TonicList)
            problem(did + ": the çeşni row of its settings opens no tonic list");
        const std::vector<std::string> tonics = tonicListLines(s.doc.plan());
        const std::vector<std::string> genera = genusListLines(s.doc.plan());
        const int tonic = roll(1, static_cast<int>(tonics.size()) - 1);
        const int genus = roll(0, static_cast<int>(genera.size()) - 1);
        if (!s.doc.planAction([tonic](PlanContext& c) { return List5_Click(c, tonic); }))
            problem(did + ": a tonic picked opens no genus list");
        s.doc.planAction([genus](PlanContext& c) { List6_Click(c, genus); });
        GenusChoice cesni;
        cesni.Tonic = static_cast<std::uint8_t>(tonic);
        cesni.Genus = static_cast<std::uint8_t>(genus);
        s.facts.planList.push_back({PlanListPress::Cesni, k, cesni});
        const std::string tonicName = trimBlanks(tonics[static_cast<std::size_t>(tonic)]);
        std::string want = tonicName + " " + trimBlanks(genera[static_cast<std::size_t>(genus)]);
        did += ", çeşni " + want;
        if (cesniShown() != want) problem(did + ": the settings show the çeşni \"" + cesniShown() + "\"");
        // Mostly the genus just picked.
        const int named = chance(75) ? genus : roll(0, static_cast<int>(genera.size()) - 1);
        const std::string name = "Cins " + std::to_string(roll(1, 999));
        if (renameGenus(s.genera[static_cast<std::size_t>(named)], QString::fromStdString(name)))
            problem(did + ": the genus editor refused the name \"" + name + "\"");
        s.doc.generaChanged();
        if (named == genus) {
            want = tonicName + " " + name;
            ++s.rare["a genus named anew while a passage's çeşni shows it"];
        }
        did += ", genus " + std::to_string(named) + " named \"" + name + "\"";
        if (cesniShown() != want)
            problem(did + ": the settings show the çeşni \"" + cesniShown() + "\" where \"" + want +
                    "\" is chosen");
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
            clickInList(k);
            did += ", passage " + std::to_string(k) + " chosen in the list";
            passageChosen("passage " + std::to_string(k) + " chosen in the list", k);
            break;
        }
    }
    if (!s.facts.chosen) previewShowsStrips("with a marking");
    if (s.plan.band) ++s.rare["the performance view left with a band"];
    s.doc.switchView(DocumentView::Page);
    if (s.doc.canvases.sayfa.image() != page)
        problem(did + ": the page changed over a visit to the performance view");
    return did;
}

}  // namespace zelmor::sequences
