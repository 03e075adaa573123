#include "tests/edit/sequences/session.h"

#include <algorithm>
#include <fstream>
#include <iterator>

#include "model/passage_levels.h"
#include "perform/playback_notes.h"
#include "render/line_layout.h"

namespace zelmor::sequences {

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
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

int roll(Dice& dice, int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(dice); }

// --- Dialogs ------------------------------------------------------------------------------------

MsgAnswer DiceDialogs::message(const std::string& text, MsgButtons buttons, MsgIcon, const std::string&) {
    shown.push_back(text);
    if (!forced.empty()) {
        const MsgAnswer a = forced.front();
        forced.pop_front();
        return a;
    }
    const bool first = roll(dice_, 0, 2) != 0;  // the first button twice as often
    switch (buttons) {
        case MsgButtons::OkCancel:
            return first ? MsgAnswer::Ok : MsgAnswer::Cancel;
        case MsgButtons::YesNo:
        case MsgButtons::YesNoCancel:
            return first ? MsgAnswer::Yes : MsgAnswer::No;
        default:
            return MsgAnswer::Ok;
    }
}

std::optional<std::string> DiceDialogs::inputBox(const std::string&, const std::string&, const std::string&) {
    return "Parça " + std::to_string(roll(dice_, 1, 99));
}

std::optional<std::string> DiceDialogs::openFile(const FileDialogRequest&) {
    if (files.empty()) return std::nullopt;
    std::string f = files.front();
    files.pop_front();
    return f;
}

std::optional<std::string> DiceDialogs::saveFile(const FileDialogRequest&) { return std::nullopt; }

// --- Hosts --------------------------------------------------------------------------------------

int SessionPieceHost::lineChooserValue() const { return s_.chooser; }
void SessionPieceHost::redrawCurrentLine() { s_.layout(); }
void SessionPieceHost::hideUnsavedLineButton() { s_.reminder = false; }
void SessionPieceHost::showUnsavedLineButton() { s_.reminder = true; }
void SessionPieceHost::derivePitchAndDuration(Score& score, int line) {
    ses(score, line, s_.pitch, s_.dialogs);
}
void SessionPieceHost::assignPassageLevels(Score& score) { AssignPassageLevels(score, s_.dialogs); }
void SessionPieceHost::passagesBeforeWrite(Score& score) {
    // Every write of the piece passes here, the stores that leaving a line makes too.
    s_.facts.saved = true;
    if (s_.plan.PlanViewActive) return;
    s_.followRenumbering(zelmor::passagesBeforeWrite(score, s_.editor.line(), s_.dialogs));
}

void SessionPlanHost::passagesRenumbered(const PassageRenumbering& renumbering) {
    s_.followRenumbering(renumbering);
}

void SessionEditHost::redraw() {
    s_.layout();
    s_.editor.lineDrawn();
}
void SessionEditHost::message(const std::string& text) { static_cast<Dialogs&>(s_.dialogs).message(text); }

void SessionViewHost::lineShown(int line) {
    s_.chooser = line;
    s_.loaded = line;
}
void SessionEditHost::storeLine(Score& score, int line) { ses(score, line, s_.pitch, s_.dialogs); }

// --- Session ------------------------------------------------------------------------------------

Session::Session(std::uint64_t seed, std::filesystem::path folder)
    : dice(seed), commands(score, pieceHost, dialogs, folder.string()), folder_(std::move(folder)) {
    BuildDefaultGenera(genera);
    BuildCesniNames(cesniNames);
    drawing.setScale(kEditLineScale);
    piecePath = folder_ / "dizi.EVD";
    if (auto opened = undo.open((folder_ / "temp.001").string()); !opened.ok())
        throw std::runtime_error(opened.error());
}

Session::~Session() { undo.closeAndRemove(); }

void Session::layout() {
    LineRecord& l = score.CurrentLine;
    LineLayoutInputs in;
    in.maxSpacing = l.MaxSpacing;
    adresle4(l, l.StartX, l.EndX, in);
    // The drawing shows the changed elements in red once and clears their flags.
    for (int i = 1; i <= l.Count && i < kElementSlots; ++i)
        l.Elements[static_cast<std::size_t>(i)].Redraw = 0;
}

void Session::followRenumbering(const PassageRenumbering& renumbering) {
    undo.renumberPassageMarks(renumbering);
    st.Clipboard.follow(renumbering);
}

void Session::tagNewElements() {
    LineRecord& l = score.CurrentLine;
    for (int i = 1; i <= l.Count && i < kElementSlots; ++i) {
        ElementRecord& e = l.Elements[static_cast<std::size_t>(i)];
        if (tagOf(e) == 0) setTag(e, newTag());
    }
}

std::vector<ObservedPassage> observePassages(const Session& s) {
    const Score& score = s.score;
    const int count = std::min<int>(score.Header.PassageCount, kPassageSlots);
    std::vector<ObservedPassage> out(static_cast<std::size_t>(count));
    if (!score.pieceOpen()) return out;
    for (int r = 1; r <= kLineCapacity; ++r) {
        const LineRecord& line = s.view == View::Edit && r == s.loaded ? score.CurrentLine : score.line(r);
        const int n = std::min<int>(line.Count, kMaxLineElements);
        for (int e = 1; e <= n; ++e) {
            const Tag tag = tagOf(line.Elements[static_cast<std::size_t>(e)]);
            for (std::uint8_t v : line.PassageMarks[static_cast<std::size_t>(e)]) {
                const bool start = v >= 1 && v <= count;
                const bool end = v >= 129 && v - 128 <= count;
                if (!start && !end) continue;
                ObservedPassage& o = out[static_cast<std::size_t>((start ? v : v - 128) - 1)];
                int& seen = start ? o.starts : o.ends;
                Tag& at = start ? o.at.start : o.at.end;
                if (seen++ == 0) at = tag;
            }
        }
    }
    return out;
}

}  // namespace zelmor::sequences
