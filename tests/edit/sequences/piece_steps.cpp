// The page view's steps, and the changes of the piece besides its lines from either view.

#include <algorithm>
#include <array>
#include <map>

#include "draw/picture_sizes.h"
#include "edit/key_codes.h"
#include "edit/line_commands.h"
#include "edit/text_dialogs.h"
#include "model/preference_ranges.h"
#include "tests/edit/sequences/steps.h"
#include "tests/support/scripted_font_picker.h"

namespace zelmor::sequences {

// --- The page view ----------------------------------------------------------------------
// The lines of the page shown, each with a page y whose press opens its line menu.
std::map<int, int> Steps::linesOnPage() {
    std::map<int, int> at;
    const int h = s.doc.canvases.sayfa.height();
    for (int y = 0; y < h; y += 3)
        if (const int k = s.doc.pages().sayfa_MouseDown(y); k > 0 && !at.count(k)) at[k] = y;
    return at;
}

// A press on the page over line k opens its line menu; false when the page does not
// show it.
bool Steps::lineMenuOn(int k) {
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
int Steps::lineOnPage() {
    if (chance(10)) return roll(1, Session::kLinesInPlay);
    std::vector<int> lines;
    for (const auto& [k, y] : linesOnPage())
        if (k <= Session::kLinesInPlay) lines.push_back(k);
    if (lines.empty()) return 0;
    return lines[static_cast<std::size_t>(roll(0, static_cast<int>(lines.size()) - 1))];
}

// "Bu satırı göster" of the line menu, on the line the editor holds or on another.
std::string Steps::showLine() {
    const bool same = chance(35) && s.editor.line() >= 1 && lineMenuOn(s.editor.line());
    const int k = same ? s.editor.line() : lineOnPage();
    if (k == 0 || !lineMenuOn(k)) return {};
    return showLine(k);
}

std::string Steps::showLine(int k) {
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

std::string Steps::copyOrMoveLine() {
    // Often a line with an expression over it, which goes along; the first line mostly stays,
    // as the performance view opens only on a first line with notes.
    std::vector<int> withExpressions;
    for (int r = 2; r <= Session::kLinesInPlay; ++r)
        if (visible(s.known.rows[static_cast<std::size_t>(r)].texts).expressions != KnownTexts{}.expressions)
            withExpressions.push_back(r);
    const int k =
        !withExpressions.empty() && chance(75)
            ? withExpressions[static_cast<std::size_t>(roll(0, static_cast<int>(withExpressions.size()) - 1))]
            : lineOnPage();
    if (k == 0 || !lineMenuOn(k)) return {};
    const bool move = chance(50);
    if (move)
        s.doc.moveLineOfMenu();
    else
        s.doc.copyLineOfMenu();
    ++s.rare[move ? "line menu: move" : "line menu: copy"];
    const std::string did = std::string("page: ") + (move ? "move" : "copy") + " line " + std::to_string(k);
    // Now and then pasted at once.
    if (chance(40))
        if (const std::string pasted = pasteLine(); !pasted.empty()) return did + ", " + pasted;
    return did;
}

// JPG, BMP or the printer: the page shown composed at output scale.
std::string Steps::outputPage() {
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
std::string Steps::pasteLine() {
    return pasteLine(s.editor.line() >= 1 && chance(65) ? s.editor.line() : lineOnPage());
}

// The preview strips of lines a and b show the same staff and notes (their line tags
// aside, and the rows the strip above overlaps). The texts are measured with what was
// prepared for the strips drawn with them, so a word or a number may stand a few pixels
// apart; other notes differ over far more columns than a word is wide.
bool Steps::sameStrips(int a, int b) {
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

std::string Steps::pasteLine(int k) {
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
        problem("the strip of line " + std::to_string(k) + " does not show line " + std::to_string(source) +
                " pasted onto it");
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

// The last line with notes emptied: moved onto an earlier line from the line menu, or its
// notes deleted one by one in the edit view and the line stored. Its strip, the page and
// its output then show it empty (the checks after a line lost its notes).
std::string Steps::emptyLastLine() {
    int last = 0, withNotes = 0;
    for (int r = 1; r <= Session::kLinesInPlay; ++r)
        if (s.score.line(r).Count > 0) last = r, ++withNotes;
    // The piece keeps a few lines, the first of them long enough for the plan view.
    if (withNotes < 3 || last < 2 || !lineMenuOn(last)) return {};
    ++s.rare["the last line with notes emptied"];
    if (chance(70)) {
        s.doc.moveLineOfMenu();
        int onto = 0;
        for (int r = 2; r < last && onto == 0; ++r)
            if (s.score.line(r).Count == 0) onto = r;
        const std::string did = pasteLine(onto ? onto : roll(2, last - 1));
        return did.empty() ? "page: move line " + std::to_string(last) + " (no paste)"
                           : did + " (the last line with notes)";
    }
    std::string did = showLine(last) + ", its notes deleted";
    for (int tries = 0; line().Count > 0 && tries < kMaxLineElements + 4; ++tries) key(vk::Delete);
    storeLine();
    did += ", Kaydet";
    if (chance(70)) did += ", " + leave();
    return did;
}

// The line a passage starts on moved below the line it ends on.
std::string Steps::moveStartBelowEnd() {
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
    const auto [from, to] = across[static_cast<std::size_t>(roll(0, static_cast<int>(across.size()) - 1))];
    if (!lineMenuOn(from)) return {};
    s.doc.moveLineOfMenu();
    const std::string did = pasteLine(roll(to + 1, Session::kLinesInPlay));
    return did + " (a passage's start below its end)";
}

// A dialog's TAMAM that draws the page: from the edit view (the dialog stays open while
// the user goes on editing) it leaves the view with its question. `refused` is what the
// dialog's check says of the boxes, known before TAMAM.
void Steps::pageDrawingDialog(bool refused, const std::string& did, const std::function<void()>& tamam) {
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
std::string Steps::titles() {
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
        if (s.doc.confirmTitles(boxes).has_value() != refused) problem(did + ": TAMAM answered otherwise");
    });
    if (!refused)
        for (std::size_t t = 0; t < 9; ++t) s.known.titles[t] = trimBlanks(boxes[t].text);
    s.facts.pageChanged = !refused;
    ++s.rare["title dialog"];
    return did + (refused ? " refused" : "");
}

// The lyric-block dialog: a few lines of text and a page, TAMAM.
std::string Steps::lyricBlock() {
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
std::string Steps::headerFont() {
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
// again; from the edit view that is no step of the line, as a font is none. With `drawnAnew`
// the choice is another value of one that lines are drawn with, mostly the lyric placement,
// which moves the syllables of every line with verses.
std::string Steps::preference(bool drawnAnew) {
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
    constexpr int kLyricPlacement = 6, kLastDrawn = 6;
    const Range& r = kRanges[!drawnAnew   ? roll(0, static_cast<int>(std::size(kRanges)) - 1)
                             : chance(50) ? kLyricPlacement
                                          : roll(0, kLastDrawn)];
    int& known = s.known.look.preferences[static_cast<std::size_t>(r.preference)];
    int value = chance(20) ? known : chance(5) ? r.hi + 1 : roll(r.lo, r.hi);
    if (drawnAnew) value = r.lo + (known - r.lo + roll(1, r.hi - r.lo)) % (r.hi - r.lo + 1);
    const int stored = r.flag ? value != 0 : value;
    const bool changes = stored >= r.lo && stored <= r.hi && stored != known;
    const std::string from = s.doc.view() == DocumentView::Performance ? "page: plan, "
                             : s.view == View::Edit                    ? where()
                                                                       : "page: ";
    const std::string did =
        from + "preference " + r.name + " " + std::to_string(value) + (changes ? "" : " (no change)");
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
    s.facts.pageChanged = s.facts.lookChanged = changes && r.drawn;
    return did;
}

// A slider of the page view, to a value it can show, now and then the one it shows.
std::string Steps::pageSlider() {
    const bool level = chance(50);
    int& known = level ? knownPage().top : knownPage().spacing;
    const int value = chance(20) ? known
                      : level    ? roll(kPageLevels.first, kPageLevels.last)
                                 : roll(kPageSpacings.first, kPageSpacings.last);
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
std::string Steps::pageBoundary() {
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
    return std::string("page: ") + (give ? "Satır İleri" : "Satır Geri") + " on page " + std::to_string(p);
}

// "Eşitle": no gap after any line of the page shown.
std::string Steps::closePageGaps() {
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
std::string Steps::pageDrag() {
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

}  // namespace zelmor::sequences
