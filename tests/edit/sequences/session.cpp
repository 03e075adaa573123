/*
 * Supplies what a Session checks against. Each element carries a tag split over two reserved
 * 16-bit fields, so notes can be followed through edits, undo and file round trips. Known
 * snapshots of lines, look and piece are reduced (contentOf, visible, asFileKeepsIt, settingsOf)
 * to what the piece file keeps, and differenceOf or compareWithFile turn mismatches into problem
 * texts. DiceDialogs answers from queued answers and file names first, then from the dice;
 * QuietWindow mirrors the document window's calls into the session's view, loaded line, reminder
 * and history, and observePassages reads passage marks back as tags.
 */
#include "tests/edit/sequences/session.h"

#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>

#include "model/packed_io.h"
#include "model/passage_levels.h"
#include "model/piece_file.h"
#include "perform/playback_notes.h"
#include "render/line_layout.h"

namespace zelmor::sequences {

// The casts through uint16_t keep a negative Reserved5 from spreading into the high half:
// Reserved5 = -1 with Reserved95 = 2 gives 0x2ffff, and setTag splits that back into the same two
// fields.
Tag tagOf(const ElementRecord& e) {
    return static_cast<std::uint16_t>(e.Reserved5) |
           static_cast<Tag>(static_cast<std::uint16_t>(e.Reserved95)) << 16;
}

void setTag(ElementRecord& e, Tag tag) {
    e.Reserved5 = static_cast<std::int16_t>(tag & 0xffff);
    e.Reserved95 = static_cast<std::int16_t>(tag >> 16);
}

std::vector<std::uint8_t> readAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened yields an empty vector rather than an error.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

FileStamp stampOf(const std::filesystem::path& path) {
    struct stat st {};
    // A path stat cannot see gives the default stamp; otherwise the stamp changes when the file is
    // replaced by another inode or rewritten.
    if (::stat(path.c_str(), &st) != 0) return {};
    return {static_cast<std::uint64_t>(st.st_ino),
            static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

// Both ends inclusive: roll(d, 0, 2) gives 0, 1 or 2.
int roll(Dice& dice, int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(dice); }

// --- What is known --------------------------------------------------------------------------

KnownTexts textsOf(const LineRecord& line) {
    KnownTexts t;
    // Texts are kept trimmed, so leading or trailing blanks alone make no difference.
    for (std::size_t k = 0; k < 4; ++k) t.verses[k] = line.Verses[k].trimmed();
    for (std::size_t s = 0; s < 3; ++s) {
        const ExpressionRecord& x = line.Expressions[s];
        // An expression with X at or below 0 has not been put down and stays the default
        // KnownExpression.
        if (x.X <= 0) continue;
        t.expressions[s] = {x.Text.trimmed(), x.X, x.Y, x.Opaque != kFalse, x.Placement};
    }
    return t;
}

KnownTexts visible(KnownTexts texts) {
    // Does for known texts what textsOf does for a stored line, so both sides of a comparison drop
    // unplaced expressions alike.
    for (KnownExpression& x : texts.expressions)
        if (x.x <= 0) x = {};
    return texts;
}

LineRecord contentOf(const LineRecord& line) {
    LineRecord l = line;
    // The redraw flag, curve handles, PitchIndex and DurationTicks are zeroed, so lines compare on
    // the elements themselves; marks, verses and expressions are compared apart, through tags and
    // textsOf.
    for (ElementRecord& e : l.Elements) {
        e.Redraw = 0;
        for (SlurLayer& layer : e.Slur) layer.Handle = 0;
        e.Triplet.Handle = 0;
        e.SlurContinuation.Handle = 0;
        e.PitchIndex = 0;
        e.DurationTicks = 0;
    }
    l.PassageMarks = {};
    l.Verses = {};
    l.Expressions = {};
    // Working values of the layout, which the piece file does not keep.
    l.SpacingStep = 0;
    l.DotGap = 0;
    return l;
}

// Unlike contentOf it keeps marks and texts and clears element positions, so lines differing only
// in layout compare equal.
LineRecord withoutLayout(LineRecord line) {
    for (ElementRecord& e : line.Elements) {
        e.X = 0;
        // Only a key signature's width is cleared; other elements keep theirs.
        if (e.Kind == kKeySignatureKind) e.Width = 0;
        // The points a curve's handle stands at follow the notes it joins.
        for (SlurLayer& layer : e.Slur) layer.Handle = 0;
        e.Triplet.Handle = 0;
        e.SlurContinuation.Handle = 0;
    }
    line.SpacingStep = 0;
    line.DotGap = 0;
    return line;
}

KnownLook lookOf(const PieceHeader& h) {
    KnownLook k;
    k.preferences = {h.TripletOption != 0, h.LineStyles.Syllable,     h.LineStyles.Saz,
                     h.LineStyles.Dolap,   h.TieWidthScreen,          h.TieWidthPrint,
                     h.LyricPlacement,     h.ReturnToNormalMode != 0, h.MouseLedgerLines != 0,
                     h.WarningSounds != 0};
    for (std::size_t f = 0; f < k.fonts.size(); ++f) k.fonts[f] = fontChoiceOf(h.Fonts[f]);
    // The user key signature counts as defined only when its flag holds exactly "*".
    k.userKeyDefined = h.UserKey.Defined.raw() == "*";
    for (std::size_t d = 0; d < 7; ++d) k.userKomas[d] = h.UserKey.Komas[d];
    for (std::size_t p = 0; p < 20; ++p) {
        const PageRecord& r = h.Pages[p];
        k.pages[p] = {r.TopY, r.LineSpacing, r.FirstLine, {}};
        for (std::size_t t = 0; t < 9; ++t) k.pages[p].titleY[t] = r.TitlePositions[t].Y;
    }
    for (std::size_t b = 0; b < 6; ++b)
        k.lyricAt[b] = {h.LyricBlockPositions[b].X, h.LyricBlockPositions[b].Y};
    for (std::size_t g = 0; g < k.gaps.size(); ++g) k.gaps[g] = h.LineGapTable[g];
    return k;
}

std::string differenceOf(const KnownLook& got, const KnownLook& want) {
    // Each difference adds one phrase ending in ";", so an empty result means the compared fields
    // agree; pages, titles, fonts, degrees and lyric blocks are numbered from 1 in the text,
    // preferences and gaps by index.
    std::ostringstream d;
    for (std::size_t i = 0; i < got.preferences.size(); ++i)
        if (got.preferences[i] != want.preferences[i])
            d << " preference " << i << " is " << got.preferences[i] << " where " << want.preferences[i]
              << " is known;";
    for (std::size_t f = 0; f < got.fonts.size(); ++f)
        if (!(got.fonts[f] == want.fonts[f])) d << " font " << f + 1 << " is not the one chosen;";
    if (got.userKeyDefined != want.userKeyDefined)
        d << " the user key signature is " << (got.userKeyDefined ? "" : "not ") << "defined;";
    for (std::size_t k = 0; k < 7; ++k)
        if (got.userKomas[k] != want.userKomas[k])
            d << " the user key signature gives degree " << k + 1 << " " << got.userKomas[k]
              << " komas where " << want.userKomas[k] << " are known;";
    for (std::size_t p = 0; p < 20; ++p) {
        const KnownPage &a = got.pages[p], &b = want.pages[p];
        if (a.top != b.top || a.spacing != b.spacing || a.first != b.first)
            d << " page " << p + 1 << " has top " << a.top << ", spacing " << a.spacing << ", first line "
              << a.first << " where " << b.top << ", " << b.spacing << ", " << b.first << " are known;";
        for (std::size_t t = 0; t < 9; ++t)
            if (a.titleY[t] != b.titleY[t])
                d << " page " << p + 1 << " puts title " << t + 1 << " at " << a.titleY[t] << " where "
                  << b.titleY[t] << " is known;";
    }
    for (std::size_t b = 0; b < 6; ++b)
        if (got.lyricAt[b] != want.lyricAt[b])
            d << " lyric block " << b + 1 << " stands at " << got.lyricAt[b].first << ","
              << got.lyricAt[b].second << " where " << want.lyricAt[b].first << "," << want.lyricAt[b].second
              << " is known;";
    for (std::size_t g = 0; g < got.gaps.size(); ++g)
        if (got.gaps[g] != want.gaps[g])
            d << " the gap after line " << g << " is " << got.gaps[g] << " where " << want.gaps[g]
              << " is known;";
    return d.str();
}

bool sameWhenWritten(const KnownPiece& a, const KnownPiece& b) {
    // Both sides are first reduced to what the file keeps, so an unplaced expression or the texts
    // of an empty line never make two pieces differ.
    const KnownPiece x = asFileKeepsIt(a), y = asFileKeepsIt(b);
    if (x.rows.size() != y.rows.size() || x.passages.size() != y.passages.size()) return false;
    // Row 0 is skipped; lines are numbered from 1.
    for (std::size_t r = 1; r < x.rows.size(); ++r)
        if (x.rows[r].content != y.rows[r].content || x.rows[r].texts != y.rows[r].texts) return false;
    // Passages are matched by position, so the same passages in another order differ.
    for (std::size_t p = 0; p < x.passages.size(); ++p)
        if (x.passages[p].at != y.passages[p].at || x.passages[p].settings != y.passages[p].settings ||
            x.passages[p].cesni != y.passages[p].cesni)
            return false;
    return x.titles == y.titles && x.lyrics == y.lyrics && x.look == y.look;
}

PassageRecord settingsOf(const PassageRecord& r) {
    PassageRecord s = r;
    // Where a passage lies is cleared and compared instead through the tags of its ends, so a
    // passage that moves with its notes keeps equal settings.
    s.FirstNote = s.LastNote = 0;
    s.StartLine = s.EndLine = s.StartElement = s.EndElement = 0;
    return s;
}

KnownPiece asFileKeepsIt(KnownPiece piece) {
    for (std::size_t r = 1; r < piece.rows.size(); ++r) {
        KnownTexts& t = piece.rows[r].texts;
        // An expression never put down is not written, nor are the texts of a line without
        // elements.
        t = piece.rows[r].content.Count == 0 ? KnownTexts{} : visible(t);
    }
    return piece;
}

// --- Dialogs ------------------------------------------------------------------------------------

MsgAnswer DiceDialogs::message(const std::string& text, MsgButtons buttons, MsgIcon, const std::string&) {
    // Every text is recorded, whatever the answer.
    shown.push_back(text);
    // Queued answers win, oldest first, and take no roll from the dice.
    if (!forced.empty()) {
        const MsgAnswer a = forced.front();
        forced.pop_front();
        return a;
    }
    const bool first = roll(dice_, 0, 2) != 0;  // the first button twice as often
    switch (buttons) {
        case MsgButtons::OkCancel:
            return first ? MsgAnswer::Ok : MsgAnswer::Cancel;
        // Both question kinds get Yes or No, so these dice never cancel a three-button question.
        case MsgButtons::YesNo:
        case MsgButtons::YesNoCancel:
            return first ? MsgAnswer::Yes : MsgAnswer::No;
        default:
            return MsgAnswer::Ok;
    }
}

std::optional<std::string> DiceDialogs::inputBox(const std::string&, const std::string&, const std::string&) {
    // Each call draws one roll, giving names from "Parça 1" to "Parça 99", and keeps the name in
    // lastInput.
    lastInput = "Parça " + std::to_string(roll(dice_, 1, 99));
    return lastInput;
}

std::optional<std::string> DiceDialogs::openFile(const FileDialogRequest&) {
    // An empty queue answers as a cancelled dialog would, with no name.
    if (files.empty()) return std::nullopt;
    std::string f = files.front();
    files.pop_front();
    return f;
}

std::optional<std::string> DiceDialogs::saveFile(const FileDialogRequest&) {
    if (saveFiles.empty()) return std::nullopt;
    std::string f = saveFiles.front();
    saveFiles.pop_front();
    return f;
}

// --- The window around the session -----------------------------------------------------------

void QuietWindow::showView(DocumentView view) {
    // Only Edit maps to View::Edit; the performance view counts as the page view here.
    s_.view = view == DocumentView::Edit ? View::Edit : View::Page;
    // Leaving the performance view writes the marks from the table; no step stays in it.
    if (view == DocumentView::Performance) s_.facts.settled = true;
}
// 0 stands for no line in the editor, so observePassages then reads every line from the stored
// piece.
void QuietWindow::editViewLeft() { s_.loaded = 0; }
void QuietWindow::lineShown(int line) {
    // The chooser and the editor's line follow the shown line together.
    s_.chooser = line;
    s_.loaded = line;
}
void QuietWindow::showChangedMark(bool shown) { s_.reminder = shown; }
// New notes get their identities as they are first drawn, before the line editor takes
// its step, so an undo brings the same notes back.
void QuietWindow::editCanvasDrawn() { s_.tagNewElements(); }
void QuietWindow::message(const std::string& text) {
    // Goes through the session's dialogs, so the text joins `shown` and takes a queued answer or a
    // roll like any other message.
    static_cast<Dialogs&>(s_.dialogs).message(text, MsgButtons::Ok);
}
void QuietWindow::passagesRenumbered(const PassageRenumbering& renumbering) {
    // The session's record of the line's history holds the same marks as the undo file.
    if (renumbering.changes())
        for (LineState& state : s_.history) renumbering.apply(state.line);
}

void QuietWindow::editWindowsClosed() {
    s_.openWindow = {};
    s_.keyWindow = {};
}

bool ShownWindow::pending() const {
    // Boxes are compared trimmed, so blanks typed and erased leave nothing pending.
    auto trimmed = [](std::array<std::string, 4> boxes) {
        for (std::string& b : boxes) b = trimBlanks(b);
        return boxes;
    };
    switch (kind) {
        case Verses:
            return trimmed(verses) != trimmed(versesOpened);
        case Expression:
            // The text is compared trimmed, dolap, metronome and font exactly.
            return trimBlanks(box.text) != trimBlanks(boxOpened.text) || box.dolap != boxOpened.dolap ||
                   box.metronome != boxOpened.metronome || !(box.font == boxOpened.font);
        default:
            // Other window kinds never count as pending.
            return false;
    }
}

void SessionPlanHost::passagesRenumbered(const PassageRenumbering& renumbering) {
    s_.doc.followRenumbering(renumbering);
}

// --- Session ------------------------------------------------------------------------------------

Session::Session(std::uint64_t seed, std::filesystem::path folder)
    : dice(seed),
      doc(DocumentSession::Parts{score, st, undo, dialogs, glyphs.glyphs, pitch, plan, folder.string()},
          window),
      editor(doc.lineEditor()),
      commands(doc.commands()),
      stripDice(seed ^ 0x5157),
      folder_(std::move(folder)) {
    // Both tables are filled before attachPlan is handed them.
    BuildDefaultGenera(genera);
    BuildCesniNames(cesniNames);
    // The plan view's commands work on the session's plan, as the window's do.
    doc.attachPlan(planHost, genera, cesniNames);
    // The window's start: its canvases and pictures, then the undo file.
    doc.makeViewCanvases(QColor(223, 223, 187));
    doc.makeStartPictures(QColor(223, 223, 187));
    // The piece in a folder of its own, which a save that must fail can find taken by a file.
    std::filesystem::create_directory(folder_ / "eser");
    piecePath = folder_ / "eser" / "dizi.EVD";
    // The undo file sits at temp.001 in the folder, where readUndoSlot reads it back; failing to
    // open it throws its error out of the constructor.
    if (auto opened = undo.open((folder_ / "temp.001").string()); !opened.ok())
        throw std::runtime_error(opened.error());
}

// Closes and removes the undo file from the folder.
Session::~Session() { undo.closeAndRemove(); }

void Session::tagNewElements() {
    LineRecord& l = score.CurrentLine;
    // Elements run from 1 to Count, kept below kElementSlots; only untagged ones get a tag, so a
    // note keeps its identity across redraws.
    for (int i = 1; i <= l.Count && i < kElementSlots; ++i) {
        ElementRecord& e = l.Elements[static_cast<std::size_t>(i)];
        if (tagOf(e) == 0) setTag(e, newTag());
    }
}

bool Session::readUndoSlot(int slot, LineRecord& line) const {
    // The file is opened afresh on each call and a slot starts at slot times kSlotBytes; a read
    // shorter than kLineBytes, as past the end, gives false.
    std::ifstream in(folder_ / "temp.001", std::ios::binary);
    std::vector<std::uint8_t> bytes(kLineBytes);
    in.seekg(UndoHistory::kSlotBytes * slot);
    if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size())))
        return false;
    return unpack(bytes, line);
}

namespace {

// Passage p's marks on the lines as `lineOf` gives them.
template <class LineOf>
std::vector<ObservedPassage> observeMarks(int passageCount, LineOf lineOf) {
    const int count = std::min<int>(passageCount, kPassageSlots);
    std::vector<ObservedPassage> out(static_cast<std::size_t>(count));
    for (int r = 1; r <= kLineCapacity; ++r) {
        const LineRecord& line = lineOf(r);
        const int n = std::min<int>(line.Count, kMaxLineElements);
        for (int e = 1; e <= n; ++e) {
            const Tag tag = tagOf(line.Elements[static_cast<std::size_t>(e)]);
            for (std::uint8_t v : line.PassageMarks[static_cast<std::size_t>(e)]) {
                // Mark bytes 1 to count start passage v and 129 to 128 + count end passage v -
                // 128; any other byte is skipped, so 130 ends passage 2 once two passages exist.
                const bool start = v >= 1 && v <= count;
                const bool end = v >= 129 && v - 128 <= count;
                if (!start && !end) continue;
                ObservedPassage& o = out[static_cast<std::size_t>((start ? v : v - 128) - 1)];
                int& seen = start ? o.starts : o.ends;
                Tag& at = start ? o.at.start : o.at.end;
                // Every start and end is counted, but `at` keeps the tag of the first one met in
                // line order.
                if (seen++ == 0) at = tag;
            }
        }
    }
    return out;
}

std::string lineName(int r) { return "line " + std::to_string(r); }

}  // namespace

std::vector<ObservedPassage> observePassages(const Session& s) {
    const Score& score = s.score;
    // Without an open piece there is nothing to observe.
    if (!score.pieceOpen()) return {};
    return observeMarks(score.Header.PassageCount, [&](int r) -> const LineRecord& {
        // In the edit view the loaded line is read from CurrentLine rather than from the stored
        // line.
        return s.view == View::Edit && r == s.loaded ? score.CurrentLine : score.line(r);
    });
}

std::vector<std::string> compareWithFile(const KnownPiece& known, const std::vector<std::uint8_t>& bytes) {
    std::vector<std::string> out;
    auto loaded = std::make_unique<LoadedPiece>();
    // A file that does not parse gives one problem and nothing else is compared.
    if (auto parsed = parsePieceBytes(bytes, *loaded); !parsed.ok())
        return {"it cannot be read: " + parsed.error()};
    const KnownPiece k = asFileKeepsIt(known);
    // Lines stop being compared once six problems are found; a line can add two, so up to seven
    // may be listed.
    for (int r = 1; r <= kLineCapacity && out.size() < 6; ++r) {
        const LineRecord& line = loaded->Lines[static_cast<std::size_t>(r)];
        const KnownLine& want = k.rows[static_cast<std::size_t>(r)];
        if (contentOf(line) != want.content)
            out.push_back(lineName(r) + " " + differenceOf(contentOf(line), want.content));
        if (visible(textsOf(line)) != visible(want.texts))
            out.push_back(lineName(r) + " holds " +
                          differenceOf(visible(textsOf(line)), visible(want.texts)));
    }
    const PieceHeader& h = loaded->Header;
    if (h.PassageCount != k.passages.size())
        out.push_back(std::to_string(int(h.PassageCount)) + " passages where " +
                      std::to_string(k.passages.size()) + " are known");
    // An end outside the lines or past its line's Count yields tag 0.
    const auto tagAt = [&](int l, int e) -> Tag {
        if (l < 1 || l > kLineCapacity) return 0;
        const LineRecord& line = loaded->Lines[static_cast<std::size_t>(l)];
        return e >= 1 && e <= line.Count ? tagOf(line.Elements[static_cast<std::size_t>(e)]) : 0;
    };
    // Only passages on both sides are compared; a count mismatch is already reported above.
    for (std::size_t p = 0; p < std::min<std::size_t>(h.PassageCount, k.passages.size()); ++p) {
        const PassageRecord& r = h.Passages[p];
        // Ends are compared as tags, so a passage that moved with its notes still matches and one
        // that landed on other notes does not.
        const PassageEnds at{tagAt(r.StartLine, r.StartElement), tagAt(r.EndLine, r.EndElement)};
        if (at != k.passages[p].at)
            out.push_back("passage " + std::to_string(p + 1) + " is on notes #" + std::to_string(at.start) +
                          "..#" + std::to_string(at.end) + ", known on #" +
                          std::to_string(k.passages[p].at.start) + "..#" +
                          std::to_string(k.passages[p].at.end));
        if (settingsOf(r) != k.passages[p].settings)
            out.push_back("passage " + std::to_string(p + 1) + " has other settings");
        if (h.PassageGenus[p] != k.passages[p].cesni)
            out.push_back("passage " + std::to_string(p + 1) + " has another çeşni");
    }
    for (std::size_t t = 0; t < 9; ++t)
        if (h.Titles[t].Text.trimmed() != k.titles[t])
            out.push_back("title " + std::to_string(t + 1) + " differs");
    for (std::size_t b = 0; b < 6; ++b)
        if (KnownLyric{h.LyricBlocks[b].Text.trimmed(), h.LyricBlocks[b].Page} != k.lyrics[b])
            out.push_back("lyric block " + std::to_string(b + 1) + " differs");
    return out;
}

}  // namespace zelmor::sequences
