// What must hold after every step.

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <map>
#include <set>
#include <sstream>
#include <utility>

#include "edit/line_commands.h"
#include "edit/line_editor.h"
#include "perform/marking.h"
#include "tests/edit/sequences/session.h"
#include "tests/support/page_comparison.h"
#include "tests/support/silent_drawing_host.h"

namespace zelmor::sequences {
namespace {

bool blankMarks(const PassageMarkLevels& m) {
    return std::all_of(m.begin(), m.end(), [](std::uint8_t v) { return v == 0; });
}

std::string name(const std::string& what, int line) { return what + " " + std::to_string(line); }
std::string inQuotes(const std::string& s) { return "\"" + s + "\""; }
std::string note(Tag t) { return "#" + std::to_string(t); }

std::string fieldsThatDiffer(const LineRecord& a, const LineRecord& b);

// The slots after Count are blank, their passage marks included.
void blankAfterCount(const LineRecord& l, const std::string& which, std::vector<std::string>& out) {
    if (!blankMarks(l.PassageMarks[0])) out.push_back(which + ": the blank template carries passage marks");
    // A curve drawn to the line's end writes its handle point past it: a drawing's mark.
    auto withoutHandles = [](ElementRecord e) {
        e.Redraw = 0;
        for (SlurLayer& layer : e.Slur) layer.Handle = 0;
        e.Triplet.Handle = 0;
        e.SlurContinuation.Handle = 0;
        return e;
    };
    const ElementRecord blank = withoutHandles(l.Elements[0]);
    for (int i = l.Count + 1; i < kElementSlots; ++i) {
        const ElementRecord e = withoutHandles(l.Elements[static_cast<std::size_t>(i)]);
        if (!blankMarks(l.PassageMarks[static_cast<std::size_t>(i)]))
            out.push_back(which + ": slot " + std::to_string(i) + " after Count " + std::to_string(l.Count) +
                          " carries passage marks");
        if (e != blank) {
            ElementRecord placed = e;
            placed.X = blank.X;
            LineRecord a, b;
            a.Elements[1] = placed;
            b.Elements[1] = blank;
            out.push_back(
                which + ": slot " + std::to_string(i) + " after Count " + std::to_string(l.Count) +
                (placed == blank ? " holds an x position" : " holds an element, " + fieldsThatDiffer(a, b)));
        }
        if (out.size() > 8) return;
    }
}

// A repair the piece announced, by the passage it names.
struct Repair {
    enum Kind { Deleted, StartLost, StartMoved, EndLost, EndMoved, EndBeforeStart } kind;
    int passage;
};

std::vector<Repair> repairsShown(const std::vector<std::string>& shown, std::vector<std::string>& out) {
    static const std::pair<const char*, Repair::Kind> kTexts[] = {
        {" nolu pasajı belirleyen notalar değiştirilmiş", Repair::Deleted},
        {" nolu pasaj başlangıcı silinmiş", Repair::StartLost},
        {" nolu pasajın başlangıç notası \"taşı\" ile taşındı, yapıştırılmayı bekliyor", Repair::StartMoved},
        {" nolu pasaj bitişi silinmiş", Repair::EndLost},
        {" nolu pasajın bitiş notası \"taşı\" ile taşındı, yapıştırılmayı bekliyor", Repair::EndMoved},
        {" nolu pasaj bitişi başlangıcından önce kalmış", Repair::EndBeforeStart},
    };
    std::vector<Repair> repairs;
    for (const std::string& t : shown) {
        if (t.find("nolu pasaj") == std::string::npos) continue;
        bool known = false;
        for (const auto& [text, kind] : kTexts) {
            const std::size_t at = t.find(text);
            if (at == std::string::npos) continue;
            repairs.push_back({kind, std::stoi(t.substr(0, at))});
            known = true;
        }
        if (!known) out.push_back("the piece said: " + t);
    }
    return repairs;
}

// What the plan view's list buttons did to the passages, as the user sees the list: the
// expectations move with them.
void followPlanList(const std::vector<PlanListPress>& presses, std::vector<KnownPassage>& passages) {
    for (const PlanListPress& p : presses) {
        const auto k = static_cast<std::size_t>(p.passage - 1);
        if (k >= passages.size()) continue;
        switch (p.button) {
            case PlanListPress::Delete:
                passages.erase(passages.begin() + static_cast<long>(k));
                break;
            case PlanListPress::Up:
                if (k > 0) std::swap(passages[k], passages[k - 1]);
                break;
            case PlanListPress::Down:
                if (k + 1 < passages.size()) std::swap(passages[k], passages[k + 1]);
                break;
            case PlanListPress::Copy:
                if (passages.size() < kPassageSlots) passages.push_back(passages[k]);
                break;
            case PlanListPress::Clear:
                passages.clear();
                break;
            case PlanListPress::Cesni:
                passages[k].cesni = p.cesni;
                break;
        }
    }
}

// The first element whose fields differ, and which of them, for the reports.
std::string fieldsThatDiffer(const LineRecord& a, const LineRecord& b) {
    for (int i = 0; i < kElementSlots; ++i) {
        const ElementRecord& x = a.Elements[static_cast<std::size_t>(i)];
        const ElementRecord& y = b.Elements[static_cast<std::size_t>(i)];
        if (x == y) continue;
        std::string f;
#define ZELMOR_FIELD(name) \
    if (!(x.name == y.name)) f += " " #name;
        ZELMOR_FIELD(Kind)
        ZELMOR_FIELD(Width)
        ZELMOR_FIELD(NoteValue)
        ZELMOR_FIELD(AccidentalKoma)
        ZELMOR_FIELD(AccidentalShift)
        ZELMOR_FIELD(X)
        ZELMOR_FIELD(XShift)
        ZELMOR_FIELD(Stem)
        ZELMOR_FIELD(StemAdjust)
        ZELMOR_FIELD(BeamMarker)
        ZELMOR_FIELD(DotX)
        ZELMOR_FIELD(DotY)
        ZELMOR_FIELD(SyllableLinked)
        ZELMOR_FIELD(SyllableShift)
        ZELMOR_FIELD(OrnamentCode)
        ZELMOR_FIELD(OrnamentX)
        ZELMOR_FIELD(OrnamentStep)
        ZELMOR_FIELD(Triplet)
        ZELMOR_FIELD(Slur)
        ZELMOR_FIELD(PitchIndex)
        ZELMOR_FIELD(DurationTicks)
        ZELMOR_FIELD(Redraw)
        ZELMOR_FIELD(Reserved5)
        ZELMOR_FIELD(Reserved95)
#undef ZELMOR_FIELD
        return "element " + std::to_string(i) + ":" + (f.empty() ? " other fields" : f);
    }
    if (a.PassageMarks != b.PassageMarks) return "passage marks";
    for (std::size_t k = 0; k < 4; ++k)
        if (!(a.Verses[k] == b.Verses[k]))
            return "verse " + std::to_string(k + 1) + " [" + a.Verses[k].str() + "] where [" +
                   b.Verses[k].str() + "]";
    if (a.Expressions != b.Expressions) return "expressions";
    return "line fields";
}

std::string ends(const PassageEnds& e) { return "notes " + note(e.start) + ".." + note(e.end); }

}  // namespace

std::string differenceOf(const LineRecord& got, const LineRecord& want) {
    if (got.Count != want.Count)
        return "holds " + std::to_string(got.Count) + " elements, " + std::to_string(want.Count) + " known";
    for (int e = 1; e <= got.Count && e < kElementSlots; ++e) {
        const ElementRecord& a = got.Elements[static_cast<std::size_t>(e)];
        const ElementRecord& b = want.Elements[static_cast<std::size_t>(e)];
        if (tagOf(a) != tagOf(b))
            return "holds note " + note(tagOf(a)) + " as element " + std::to_string(e) + " where " +
                   note(tagOf(b)) + " is known";
        if (a != b) return "holds note " + note(tagOf(a)) + " (element " + std::to_string(e) + ") changed";
    }
    if (got.StartX != want.StartX || got.EndX != want.EndX || got.MaxSpacing != want.MaxSpacing ||
        got.GroupUnit != want.GroupUnit || got.SyllableOffset != want.SyllableOffset ||
        got.EndBar != want.EndBar)
        return "has other panel values (start x " + std::to_string(got.StartX) + ", " +
               std::to_string(want.StartX) + " known; end bar " + std::to_string(got.EndBar) + ", " +
               std::to_string(want.EndBar) + " known)";
    return "differs after its elements";
}

std::string differenceOf(const KnownTexts& got, const KnownTexts& want) {
    for (std::size_t k = 0; k < 4; ++k)
        if (got.verses[k] != want.verses[k])
            return "verse " + std::to_string(k + 1) + " " + inQuotes(got.verses[k]) + " where " +
                   inQuotes(want.verses[k]) + " is known";
    for (std::size_t x = 0; x < 3; ++x) {
        const KnownExpression& a = got.expressions[x];
        const KnownExpression& b = want.expressions[x];
        if (a != b)
            return "expression " + std::to_string(x + 1) + " " + inQuotes(a.text) + " at " +
                   std::to_string(a.x) + "," + std::to_string(a.y) + (a.dolap ? " (dolap)" : "") + " where " +
                   inQuotes(b.text) + " at " + std::to_string(b.x) + "," + std::to_string(b.y) +
                   (b.dolap ? " (dolap)" : "") + " is known";
    }
    return "other texts";
}

std::vector<std::string> Session::check() {
    std::vector<std::string> out = facts.problems;
    if (!score.pieceOpen()) return out;
    for (int r = 1; r <= kLinesInPlay; ++r) {
        const bool notes = score.line(r).Count > 0;
        facts.linesEmptied |= hadNotes_[static_cast<std::size_t>(r)] && !notes;
        hadNotes_[static_cast<std::size_t>(r)] = notes;
    }

    // 1. Nothing after Count.
    for (int r = 1; r <= kLineCapacity && out.size() < 8; ++r)
        blankAfterCount(score.line(r), name("line", r), out);
    if (view == View::Edit) blankAfterCount(score.CurrentLine, "the edited line", out);
    const bool sessionInEdit = doc.view() == DocumentView::Edit;
    if (sessionInEdit != (view == View::Edit)) out.push_back("the session and the window show other views");
    if (view == View::Page && editor.lineChanged()) out.push_back("the page is shown with \"!\" lit");
    // The passages' marks follow the plan view and the mends of a write; nothing else of the
    // line changes.
    if (LineRecord now = score.CurrentLine, left = lineLeftInEditor;
        view == View::Page && ((now.PassageMarks = left.PassageMarks = {}), now != left)) {
        out.push_back("a step of the page view changed the line left in the editor (" +
                      fieldsThatDiffer(now, left) + ")");
        lineLeftInEditor = score.CurrentLine;
    }

    // 2. Every passage on the notes it was on, unless the user was told of a repair of
    // that passage; a passage starts and ends in one place.
    checkPassages(out);
    checkChosenPassage(out);
    for (const std::string& m : dialogs.shown)
        if (m.find("mükerrer atama") != std::string::npos) out.push_back("the piece said: " + m);

    // 3. "!" is lit exactly when the line shown differs from its row (a choice waiting for
    // its press is no edit yet), or its row holds it but the piece's file could not take it;
    // the line shown holds the verses and expressions the user gave it. No window of the edit
    // view outlives it.
    if (view != View::Edit || !editor.lineChanged()) storeUnwritten = false;
    const bool differs = asSeen(score.CurrentLine) != asSeen(score.line(loaded));
    if (view == View::Edit && !editor.placementWaiting() && editor.lineChanged() && !differs &&
        !storeUnwritten)
        out.push_back(
            "\"!\" is lit but the edited line is its row " + std::to_string(loaded) + " (" +
            fieldsThatDiffer(withoutHighlight(score.CurrentLine), withoutHighlight(score.line(loaded))) +
            ", spacing step " + std::to_string(score.CurrentLine.SpacingStep) + "/" +
            std::to_string(score.line(loaded).SpacingStep) + ", dot gap " +
            std::to_string(score.CurrentLine.DotGap) + "/" + std::to_string(score.line(loaded).DotGap) + ")");
    if (view == View::Edit && !editor.lineChanged() && differs) {
        std::ostringstream d;
        d << "the reminder is off but the edited line (" << int(score.CurrentLine.Count)
          << " elements) is not the stored line " << loaded << " (" << int(score.line(loaded).Count)
          << " elements): " << fieldsThatDiffer(asSeen(score.CurrentLine), asSeen(score.line(loaded)));
        out.push_back(d.str());
    }
    if (view == View::Edit && editor.lineChanged() != reminder)
        out.push_back("the reminder button does not follow LineChanged");
    const EditWindows& windowsOpen = doc.windows();
    if (view == View::Page && (openWindow.kind != ShownWindow::None || windowsOpen.verses ||
                               windowsOpen.expression || windowsOpen.ornament || windowsOpen.keySignature)) {
        out.push_back("a window of the edit view is still open on the page");
        openWindow = {};
    }
    if (view == View::Edit && windowsOpen.keySignature.has_value() != keyWindow.open) {
        out.push_back(std::string("the user key signature window is ") +
                      (keyWindow.open ? "closed" : "open") + " where the user has it " +
                      (keyWindow.open ? "open" : "closed"));
        keyWindow = {};
    }
    // The band the performance view drew over the preview goes with the view.
    if (doc.view() != DocumentView::Performance && plan.band)
        out.push_back("the performance view's band over lines " + std::to_string(plan.band->startLine) +
                      ".." + std::to_string(plan.band->endLine) + " is left after the view");
    if (view == View::Edit) {
        const KnownTexts t = visible(textsOf(score.CurrentLine));
        if (t != visible(shown)) {
            out.push_back("the edited line holds " + differenceOf(t, visible(shown)));
            shown = textsOf(score.CurrentLine);
        }
    }

    // 4. A piece saved and opened again saves the same bytes.
    if (facts.reopened) {
        if (facts.bytesRead.empty()) out.push_back("the reopened file is empty");
        if (facts.bytesWrittenAgain != facts.bytesRead) {
            const auto& a = facts.bytesRead;
            const auto& b = facts.bytesWrittenAgain;
            std::size_t at = 0;
            while (at < a.size() && at < b.size() && a[at] == b[at]) ++at;
            if (const char* dump = std::getenv("ZELMOR_SEQUENCE_DUMP")) {
                std::ofstream(std::string(dump) + ".read", std::ios::binary)
                    .write(reinterpret_cast<const char*>(a.data()), static_cast<std::streamsize>(a.size()));
                std::ofstream(std::string(dump) + ".written", std::ios::binary)
                    .write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
            }
            out.push_back("saving the reopened piece wrote other bytes than were read, from byte " +
                          std::to_string(at) + " of " + std::to_string(a.size()));
        }
        for (const std::string& m : facts.messagesOfTheSecondSave)
            out.push_back("saving the reopened piece said: " + m);
    }

    // 5. Every line of the piece holds what the session knows it holds: a line changes
    // only when it is stored or a line is pasted onto it, and a piece opened again is the
    // piece its last save wrote.
    checkRows(out, facts.reopened || !facts.copyWritten.empty() || facts.fontChanged);
    checkStrips(out);
    checkPageAgainstOutput(out);
    checkNeighbourPanels(out);
    for (std::size_t t = 0; t < 9; ++t)
        if (score.Header.Titles[t].Text.trimmed() != known.titles[t]) {
            out.push_back("title " + std::to_string(t + 1) + " is " +
                          inQuotes(score.Header.Titles[t].Text.trimmed()) + " where " +
                          inQuotes(known.titles[t]) + " is known");
            known.titles[t] = score.Header.Titles[t].Text.trimmed();
        }
    for (std::size_t b = 0; b < 6; ++b) {
        const KnownLyric got{score.Header.LyricBlocks[b].Text.trimmed(), score.Header.LyricBlocks[b].Page};
        if (got != known.lyrics[b]) {
            out.push_back("lyric block " + std::to_string(b + 1) + " is " + inQuotes(got.text) + " on page " +
                          std::to_string(got.page) + " where " + inQuotes(known.lyrics[b].text) +
                          " on page " + std::to_string(known.lyrics[b].page) + " is known");
            known.lyrics[b] = got;
        }
    }

    // 6. "Farklı kaydet" writes a copy of the piece as the user has it, and the piece stays
    // bound to its own file: no later save touches a copy.
    if (!facts.copyWritten.empty())
        for (const std::string& d : compareWithFile(known, readAll(facts.copyWritten)))
            out.push_back("the copy written by \"Farklı kaydet\": " + d);
    // A save that goes in after one that failed writes what the user has.
    if (facts.savedAfterFailure)
        for (const std::string& d : compareWithFile(known, readAll(piecePath)))
            out.push_back("the save after a failed one: " + d);
    if (std::filesystem::absolute(score.PieceFilePath) != std::filesystem::absolute(piecePath))
        out.push_back("the piece is bound to " + score.PieceFilePath + " now");
    if (facts.saved)
        for (auto& [path, bytes] : copies)
            if (path.string() != facts.copyWritten && readAll(path) != bytes) {
                out.push_back("a save of the piece wrote over the copy " + path.filename().string());
                bytes = readAll(path);
            }

    // 7. What the piece holds besides its lines is what the user set, and the piece differs
    // from what was last written exactly when the session knows of a change since.
    if (const std::string d = differenceOf(lookOf(score.Header), known.look); !d.empty()) {
        out.push_back("the piece holds another look:" + d);
        known.look = lookOf(score.Header);
    }
    // Only a write of the piece's own file is a save of it: a copy leaves the piece as
    // changed as it was.
    if (facts.saved && facts.copyWritten.empty()) {
        knownAtSave = known;
        saveFailedSince = false;
    }
    checkPieceChanged(out);
    return out;
}

void Session::checkRows(std::vector<std::string>& out, bool everyRow) {
    const int last = everyRow ? kLineCapacity : kLinesInPlay;
    // A new font or user key signature, or texts put in by the question, lay lines out anew:
    // the layout is theirs, what the line holds stays.
    const bool relaidOut = facts.fontChanged || facts.windowTextApplied;
    for (int r = 1; r <= last && out.size() < 12; ++r) {
        const LineRecord& row = score.line(r);
        KnownLine& k = known.rows[static_cast<std::size_t>(r)];
        const LineRecord content = contentOf(row);
        if (relaidOut && content != k.content && withoutLayout(content) == withoutLayout(k.content))
            k.content = content;
        if (content != k.content) {
            out.push_back(name("line", r) + " " + differenceOf(content, k.content));
            k.content = content;
        }
        const KnownTexts texts = visible(textsOf(row));
        if (texts != visible(k.texts)) {
            out.push_back(name("line", r) + " holds " + differenceOf(texts, visible(k.texts)));
            k.texts = textsOf(row);
        }
    }
}

StripRows stripRows(int line, int spacing, int height) {
    const int top = (line - 1) * spacing;
    return {top + (line > 1 ? std::max(0, kStripHeight - spacing) : 0), std::min(top + spacing, height)};
}

QImage Session::stripsDrawnAnew() {
    Canvas& preview = doc.canvases.önizleme;
    const QImage kept = preview.image();
    const QImage keptOverview = doc.canvases.Picture6.image();
    const LineScale& scale = doc.canvases.state.scale();
    const int spacing = doc.pages().PreviewStripSpacing;
    preview.image().fill(preview.backColor());
    for (int r = 1; r <= kLineCapacity && (r - 1) * spacing < kept.height(); ++r)
        if (score.line(r).Count > 0 || doc.pages().previewHasStrip(r)) doc.pages().satır_hazırla(r);
    QImage fresh = preview.image();
    preview.image() = kept;
    doc.canvases.Picture6.image() = keptOverview;
    doc.canvases.state.setScale(scale);
    return fresh;
}

void Session::checkStrips(std::vector<std::string>& out) {
    // The preview strips show the rows as they are: a strip drawn afresh now is the strip
    // there, the last one the preview holds as much as any. After a change of what every
    // line is drawn with, or when a line lost its last notes, every strip of the lines in
    // play; else now and then one line and the last line with notes. A line with notes
    // always has a strip, and an emptied line keeps its strip until the preview is drawn
    // anew. The check leaves the canvases as it found them.
    std::vector<int> rows;
    int lastWithNotes = 0;
    for (int r = 1; r <= kLinesInPlay; ++r) {
        const bool notes = score.line(r).Count > 0;
        if (notes) lastWithNotes = r;
        if (notes || doc.pages().previewHasStrip(r)) rows.push_back(r);
    }
    if (rows.empty()) return;
    if (!facts.fontChanged && !facts.lookChanged && !facts.linesEmptied) {
        if (roll(stripDice, 1, 4) != 1) return;
        const int one = rows[static_cast<std::size_t>(roll(stripDice, 0, static_cast<int>(rows.size()) - 1))];
        rows = {one};
        if (lastWithNotes != 0 && lastWithNotes != one) rows.push_back(lastWithNotes);
    }
    Canvas& preview = doc.canvases.önizleme;
    const QImage kept = preview.image();
    const QImage keptOverview = doc.canvases.Picture6.image();
    const LineScale& scale = doc.canvases.state.scale();
    const int spacing = doc.pages().PreviewStripSpacing;
    for (int r : rows) {
        const int top = (r - 1) * spacing;
        if (top >= kept.height()) {
            out.push_back("the preview holds no strip of line " + std::to_string(r) + ", which has notes");
            break;
        }
        // Strips drawn in turn reach only into rows the comparisons of others leave out.
        doc.pages().satır_hazırla(r);
        const QImage& fresh = preview.image();
        const StripRows own = stripRows(r, spacing, kept.height());
        int differ = 0;
        for (int y = own.from; y < own.to && fresh.size() == kept.size(); ++y) {
            const QRgb* a = reinterpret_cast<const QRgb*>(kept.constScanLine(y));
            const QRgb* b = reinterpret_cast<const QRgb*>(fresh.constScanLine(y));
            for (int x = 0; x < kept.width(); ++x) differ += a[x] != b[x];
        }
        if (fresh.size() != kept.size() || differ > 0) {
            out.push_back("the preview strip of line " + std::to_string(r) +
                          " is not the line as it is now (" + std::to_string(differ) + " pixels differ)");
            if (const char* dump = std::getenv("ZELMOR_SEQUENCE_DUMP")) {
                kept.copy(0, top, kept.width(), kStripHeight).save(QString(dump) + "kept.png");
                fresh.copy(0, top, fresh.width(), kStripHeight).save(QString(dump) + "fresh.png");
            }
            break;
        }
    }
    preview.image() = kept;
    doc.canvases.Picture6.image() = keptOverview;
    doc.canvases.state.setScale(scale);
}

void Session::checkPageAgainstOutput(std::vector<std::string>& out) {
    // The page the page view shows is the page JPG, BMP and the printer put out. Composing
    // the output draws every line of the page again, so after a change of what the page
    // shows (made in another view, once the page view shows again), and now and then
    // besides; the check leaves the drawing scale as it found it.
    const bool changed = facts.pageChanged || facts.fontChanged || facts.lookChanged || facts.linesEmptied;
    if (view != View::Page || doc.view() != DocumentView::Page) {
        pageCheckOwed |= changed;
        return;
    }
    const bool owed = std::exchange(pageCheckOwed, false);
    if (!changed && !owed && roll(stripDice, 1, kPageCheckEvery) != 1) return;
    const LineScale& scale = doc.canvases.state.scale();
    const QImage& output = doc.composeOutputPage();
    const PageInkDifference d =
        comparePageWithOutput(doc.canvases.sayfa.image(), output, areasShownApart(doc.pages(), score));
    doc.canvases.state.setScale(scale);
    if (d.mismatched() <= kPageMismatchAllowed) return;
    out.push_back("the page view's page " + std::to_string(score.CurrentPage) +
                  " is not its output page: " + d.describe());
    if (const char* dump = std::getenv("ZELMOR_SEQUENCE_DUMP")) {
        doc.canvases.sayfa.image().save(QString(dump) + "page.png");
        output.save(QString(dump) + "output.png");
    }
}

QImage Session::drawnAlone(LineRecord line) {
    if (atlas_.isNull()) atlas_ = glyphs.atlas.convertToFormat(QImage::Format_RGB32);
    DrawingState state;
    Canvas picture1(kEditCanvasWidth, kEditCanvasHeight);
    DrawingForm form;
    Canvas metronome{60, 40}, scratch{64, 64};
    SilentDrawingHost host;
    DrawingContext ctx{state, score, picture1, form, metronome, scratch, atlas_, glyphs.glyphs, host};
    LineRenderer renderer(ctx);
    renderer.layOut(line, lineSliderValue(line, LineSlider::MaxSpacing));
    renderer.elemyaz2(line);
    return picture1.image();
}

void Session::checkNeighbourPanels(std::vector<std::string>& out) {
    // The panels above and below the edit canvas show the rows next to the line shown as
    // the edit view would draw them now: after a change of how lines are drawn, and now and
    // then besides.
    if (view != View::Edit || loaded < 1) return;
    if (!facts.pageChanged && !facts.fontChanged && roll(stripDice, 1, kPageCheckEvery) != 1) return;
    const struct {
        int line;
        const Canvas& panel;
        const char* name;
    } panels[] = {{loaded - 1, doc.canvases.Picture3, "above"}, {loaded + 1, doc.canvases.Picture7, "below"}};
    for (const auto& p : panels) {
        if (p.line < 1 || p.line >= kLineCapacity) continue;
        const QImage fresh = drawnAlone(score.line(p.line));
        const QImage& shown = p.panel.image();
        if (shown == fresh) continue;
        int differ = 0;
        if (shown.size() == fresh.size())
            for (int y = 0; y < fresh.height(); ++y)
                for (int x = 0; x < fresh.width(); ++x) differ += shown.pixel(x, y) != fresh.pixel(x, y);
        out.push_back(std::string("the panel ") + p.name + " the edited line is not line " +
                      std::to_string(p.line) + " as it is drawn now (" + std::to_string(differ) +
                      " pixels differ)");
        if (const char* dump = std::getenv("ZELMOR_SEQUENCE_DUMP")) {
            shown.save(QString(dump) + "panel.png");
            fresh.save(QString(dump) + "fresh.png");
        }
    }
}

void Session::checkPieceChanged(std::vector<std::string>& out) {
    // Unstored edits of the line shown or of its open window, or anything the piece holds
    // otherwise than the last save of its own file left it.
    const bool unstored = view == View::Edit && (reminder || openWindow.pending() || keyWindow.pending());
    const bool expected = unstored || !sameWhenWritten(known, knownAtSave);
    if (doc.pieceChanged() == expected || (!expected && saveFailedSince)) return;
    out.push_back(std::string("the piece ") + (expected ? "is not" : "is") + " told changed, where " +
                  (unstored   ? "the line shown holds unstored edits"
                   : expected ? "the session changed it since it was saved"
                              : "the session knows it as it was saved"));
}

void Session::checkPassages(std::vector<std::string>& out) {
    const std::vector<ObservedPassage> seen = observePassages(*this);
    std::vector<KnownPassage>& known = this->known.passages;

    // The notes of the piece as the user has it, each with its place in reading order.
    std::map<Tag, int> place = notePlaces();
    const auto present = [&](Tag t) { return t != 0 && place.count(t) != 0; };
    // An end may have gone from its note only with the note, or before this step.
    const auto lost = [&](const KnownPassage& p, int end) {
        return p.missing[static_cast<std::size_t>(end)] || !present(end == 0 ? p.at.start : p.at.end);
    };

    const auto waiting = [&](int mark) {
        for (const PassageMarkLevels& levels : doc.editor().Clipboard.marks)
            if (std::find(levels.begin(), levels.end(), mark) != levels.end()) return true;
        return false;
    };
    // The first and the last of a passage's own notes still in the piece, between two places
    // (both included); 0 where none is.
    constexpr int kNowhere = std::numeric_limits<int>::max();
    const auto firstOwn = [&](const KnownPassage& k, int from, int to) {
        std::pair<int, Tag> best{kNowhere, 0};
        for (Tag t : k.own)
            if (present(t) && place[t] >= from && place[t] <= to) best = std::min(best, {place[t], t});
        return best.second;
    };
    const auto lastOwn = [&](const KnownPassage& k, int from, int to) {
        std::pair<int, Tag> best{-kNowhere, 0};
        for (Tag t : k.own)
            if (present(t) && place[t] >= from && place[t] <= to) best = std::max(best, {place[t], t});
        return best.second;
    };

    // Each repair the piece announced must be one of the passage it names.
    for (KnownPassage& k : known) {
        k.repaired = k.repairedOntoOwn = {false, false};
        k.endSaidBeforeStart = 0;
    }
    for (const Repair& r : repairsShown(dialogs.shown, out)) {
        const auto i = static_cast<std::size_t>(r.passage - 1);
        const std::string p = "passage " + std::to_string(r.passage) + " ";
        if (r.passage < 1 || i >= known.size()) {
            out.push_back("the piece repaired " + p + "of " + std::to_string(known.size()) + " known");
            continue;
        }
        KnownPassage& k = known[i];
        switch (r.kind) {
            case Repair::Deleted:
                // Only a passage with none of its own notes left where it can start and end
                // goes: a start that stands stays, so one with none of them from its start on
                // goes too. One that lost no end and has them in order has nothing to mend.
                if (const Tag left = firstOwn(k, -kNowhere, kNowhere);
                    left != 0 && (lost(k, 0) || lastOwn(k, place[k.at.start], kNowhere) != 0))
                    out.push_back("the piece deleted " + p + "for its notes, but its note " + note(left) +
                                  " is there");
                else if (!lost(k, 0) && !lost(k, 1) && place[k.at.start] <= place[k.at.end])
                    out.push_back("the piece deleted " + p + "for its notes, but " + ends(k.at) +
                                  " are there");
                known.erase(known.begin() + static_cast<long>(i));
                break;
            case Repair::StartLost:
            case Repair::StartMoved:
                if (!lost(k, 0))
                    out.push_back("the piece said " + p + "lost its start, but " + note(k.at.start) +
                                  " is there");
                if (waiting(static_cast<int>(i) + 1) != (r.kind == Repair::StartMoved))
                    out.push_back("the piece said " + p + "lost its start by " +
                                  (r.kind == Repair::StartMoved ? "a move, but it waits nowhere"
                                                                : "a deletion, but it waits to be pasted"));
                k.repaired[0] = k.repairedOntoOwn[0] = true;
                break;
            case Repair::EndLost:
            case Repair::EndMoved:
                if (!lost(k, 1))
                    out.push_back("the piece said " + p + "lost its end, but " + note(k.at.end) +
                                  " is there");
                // Said moved exactly when its end waits among the notes moved with "taşı".
                if (waiting(129 + static_cast<int>(i)) != (r.kind == Repair::EndMoved))
                    out.push_back("the piece said " + p + "lost its end by " +
                                  (r.kind == Repair::EndMoved ? "a move, but it waits nowhere"
                                                              : "a deletion, but it waits to be pasted"));
                k.repaired[1] = k.repairedOntoOwn[1] = true;
                break;
            case Repair::EndBeforeStart:
                // After a start mended in the same store, the end lay before the new start:
                // that is checked with the new start below.
                if (k.repaired[0] && present(k.at.end))
                    k.endSaidBeforeStart = k.at.end;
                else if (!present(k.at.start) || !present(k.at.end) || place[k.at.end] >= place[k.at.start])
                    out.push_back("the piece said " + p + "ends before its start, but it is on " +
                                  ends(k.at));
                // The start holds; the end goes to the last of its own notes after it.
                k.repaired[1] = k.repairedOntoOwn[1] = true;
                break;
        }
    }
    followPlanList(facts.planList, known);

    if (seen.size() != known.size()) {
        out.push_back(std::to_string(seen.size()) + " passages where " + std::to_string(known.size()) +
                      " are known: one went or came with no word");
        const std::size_t had = known.size();
        known.resize(seen.size());
        for (std::size_t i = had; i < known.size(); ++i) known[i].repaired = {true, true};
    }
    for (std::size_t i = 0; i < seen.size(); ++i) {
        const ObservedPassage& o = seen[i];
        KnownPassage& k = known[i];
        const std::string p = "passage " + std::to_string(i + 1) + " ";
        if (o.starts > 1) out.push_back(p + "starts on " + std::to_string(o.starts) + " notes");
        if (o.ends > 1) out.push_back(p + "ends on " + std::to_string(o.ends) + " notes");
        if (facts.saved && (o.starts == 0 || o.ends == 0))
            out.push_back(p + "has no place after a save: " + ends(o.at));
        if (settingsOf(score.Header.Passages[i]) != k.settings) {
            out.push_back(p + "has other settings (" + inQuotes(score.Header.Passages[i].Name.trimmed()) +
                          " where " + inQuotes(k.settings.Name.trimmed()) + " is known)");
            k.settings = settingsOf(score.Header.Passages[i]);
        }
        if (const GenusChoice& cesni = score.Header.PassageGenus[i]; cesni != k.cesni) {
            out.push_back(p + "has the çeşni of tonic " + std::to_string(cesni.Tonic) + " and genus " +
                          std::to_string(cesni.Genus) + " where tonic " + std::to_string(k.cesni.Tonic) +
                          " and genus " + std::to_string(k.cesni.Genus) + " are known");
            k.cesni = cesni;
        }
        if (facts.passageMade && i + 1 == seen.size() && o.at != k.at) {
            out.push_back(p + "was made on the notes clicked, " + ends(k.at) + ", but is on " + ends(o.at));
            k.repaired = {true, true};
        }
        // Each end stays on its note; it may leave it with the note (a cut, a deletion),
        // go back to a note it was on when a line comes back as it was (an undo, a redo,
        // edits left unstored), or go along with moved notes pasted back.
        for (int end = 0; end < 2; ++end) {
            const Tag now = end == 0 ? o.at.start : o.at.end;
            Tag& was = end == 0 ? k.at.start : k.at.end;
            const int mark = end == 0 ? static_cast<int>(i) + 1 : 129 + static_cast<int>(i);
            const std::set<Tag>& before = k.earlier[static_cast<std::size_t>(end)];
            const bool ok =
                now == was || k.repaired[static_cast<std::size_t>(end)] ||
                (now == 0 ? facts.restored || k.missing[static_cast<std::size_t>(end)] || !present(was)
                          : before.count(now) && (facts.restored || facts.pastedMarks.count({now, mark})));
            if (!ok)
                out.push_back(p + (end == 0 ? "start" : "end") + " went from " + note(was) + " to " +
                              (now ? note(now) : "no note") +
                              (now || !present(was) ? "" : ", which is still there") + " with no word");
            k.missing[static_cast<std::size_t>(end)] = now == 0;
            if (now != 0) {
                was = now;
                k.earlier[static_cast<std::size_t>(end)].insert(now);
            }
        }
        // A write leaves no passage ending before it starts.
        if ((facts.saved || facts.reopened) && o.at.start && o.at.end && place.count(o.at.start) &&
            place.count(o.at.end) && place[o.at.end] < place[o.at.start])
            out.push_back(p + "ends before it starts after a save: " + ends(o.at));
    }

    // A passage that lost its start starts on the first of its own notes still in the piece
    // (up to its end, where that stayed and they are not all after it), one that lost its end,
    // or ended before its start, ends on the last of them (from its start on): no note it
    // never held, none of its own dropped. With none of them there it must be gone, not kept
    // on other notes.
    for (std::size_t i = 0; i < seen.size() && i < known.size(); ++i) {
        const KnownPassage& k = known[i];
        const ObservedPassage& o = seen[i];
        const std::string p = "passage " + std::to_string(i + 1) + " ";
        const auto at = [&](Tag t, int otherwise) { return present(t) ? place[t] : otherwise; };
        if (k.endSaidBeforeStart != 0 && at(k.endSaidBeforeStart, kNowhere) >= at(o.at.start, -kNowhere))
            out.push_back(p + "was said to end before its new start " + note(o.at.start) +
                          ", but it ended on " + note(k.endSaidBeforeStart) + " after it");
        if (k.repairedOntoOwn[0]) {
            const int upTo = k.repairedOntoOwn[1] ? kNowhere : at(o.at.end, kNowhere);
            const Tag want = firstOwn(k, -kNowhere, upTo);
            if (want == 0 && firstOwn(k, -kNowhere, kNowhere) != 0)
                out.push_back(p + "lost its start and was mended to start on " + note(o.at.start) +
                              ", where its own notes left all lie after its end: it starts on the first of "
                              "them and is said to end before its start");
            else if (want == 0)
                out.push_back(p + "lost its start and was mended to start on " + note(o.at.start) +
                              ", where none of its own notes is left: it must go");
            else if (o.at.start != want)
                out.push_back(p + "lost its start and was mended to start on " + note(o.at.start) +
                              ", where the first of its own notes still in the piece is " + note(want));
        }
        if (k.repairedOntoOwn[1]) {
            const Tag want = lastOwn(k, at(o.at.start, -kNowhere), kNowhere);
            if (want == 0)
                out.push_back(p + "was mended to end on " + note(o.at.end) +
                              ", where none of its own notes is left after its start: it must go");
            else if (o.at.end != want)
                out.push_back(p + "was mended to end on " + note(o.at.end) +
                              ", where the last of its own notes still in the piece is " + note(want));
        }
    }
    // The marks were written from the table, or the line's own came back: each passage's own
    // notes are those between its marks now.
    if (facts.reopened)
        for (KnownPassage& k : known) k.own.clear();
    if (facts.settled || facts.editsDropped) takeOwnNotes();
}

std::map<Tag, int> Session::notePlaces() const {
    std::map<Tag, int> place;
    for (int r = 1; r <= kLineCapacity; ++r) {
        const LineRecord& l = view == View::Edit && r == loaded ? score.CurrentLine : score.line(r);
        for (int e = 1; e <= l.Count && e < kElementSlots; ++e)
            place[tagOf(l.Elements[static_cast<std::size_t>(e)])] = r * kElementSlots + e;
    }
    return place;
}

void Session::takeOwnNotes() {
    const std::vector<ObservedPassage> seen = observePassages(*this);
    std::map<Tag, int> place = notePlaces();
    for (std::size_t i = 0; i < seen.size() && i < known.passages.size(); ++i) {
        const PassageEnds& e = seen[i].at;
        if (e.start == 0 || e.end == 0 || !place.count(e.start) || !place.count(e.end) ||
            place[e.end] < place[e.start])
            continue;
        std::set<Tag>& own = known.passages[i].own;
        own.clear();
        for (const auto& [t, at] : place)
            if (at >= place[e.start] && at <= place[e.end]) own.insert(t);
    }
}

void Session::checkChosenPassage(std::vector<std::string>& out) {
    // A passage chosen in the performance view's list shows its band from just before its
    // first note to just after its last, over at most eight lines; a button that moves it
    // in the list keeps the band on it, and one that deletes passages takes the band away.
    if (!facts.chosen) return;
    const StepFacts::ChosenPassage& c = *facts.chosen;
    std::optional<PreviewBand> want;
    if (c.passage >= 1 && c.passage <= static_cast<int>(known.passages.size())) {
        const PassageEnds& at = known.passages[static_cast<std::size_t>(c.passage - 1)].at;
        const auto first = c.shownAt.find(at.start), last = c.shownAt.find(at.end);
        // An end on no note is for the passage checks to tell.
        if (first == c.shownAt.end() || last == c.shownAt.end()) return;
        const int lines = last->second.first - first->second.first;
        if (lines >= 0 && lines < kMaxHighlightRows)
            want = PreviewBand{first->second.first, first->second.second - 4, last->second.first,
                               last->second.second + 12};
    }
    if (c.band == want) return;
    auto describe = [](const std::optional<PreviewBand>& b) {
        return b ? "a band from line " + std::to_string(b->startLine) + " x " + std::to_string(b->xs) +
                       " to line " + std::to_string(b->endLine) + " x " + std::to_string(b->xe)
                 : std::string("no band");
    };
    out.push_back("the performance view shows " + describe(c.band) + " after " + c.how + ", where " +
                  (c.passage ? "passage " + std::to_string(c.passage) + " is chosen: " : "none is chosen: ") +
                  describe(want));
}

}  // namespace zelmor::sequences
