#include "perform/playback_notes.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <unordered_set>

#include "model/passage_levels.h"
#include "perform/passage_slots.h"

namespace zelmor {

PassageRecord blankPassage() {
    PassageRecord r;
    r.Name.assignRaw("");
    return r;
}

bool planCanOpen(const Score& score, Dialogs& dialogs) {
    const int count = score.pieceOpen() ? score.line(1).Count : 0;
    if (count >= kPlanMinimumFirstLine) return true;
    dialogs.message("eserin ilk satırında yeterli nota yok.", MsgButtons::Ok, MsgIcon::None, kAppTitle);
    return false;
}

std::int16_t previewXOf(const ElementRecord& element) {
    const double x = (static_cast<double>(element.X) + element.XShift) * 2.0 / 3.0;
    return static_cast<std::int16_t>(std::nearbyint(x));
}

void rebuildPassageList(const Score& score, PassageList& list) {
    list.clear();
    const int count = std::min<int>(score.Header.PassageCount, kPassageSlots);
    for (int p = 1; p <= count; ++p) list.add(score.Header.Passages[p - 1].Name.str(), p);
}

namespace {

void fillEntry(PlaybackNoteEntry& entry, const ElementRecord& el, int line, int element) {
    entry.PreviewX = previewXOf(el);
    entry.Line = static_cast<std::uint8_t>(line);
    entry.Element = static_cast<std::uint8_t>(element);
    entry.Kind = el.Kind;
    entry.PitchIndex = el.PitchIndex;
    entry.DurationTicks = el.DurationTicks;
    entry.AccidentalKoma = el.AccidentalKoma;
    entry.Tremolo = el.SignAbove;  // the tremolo flag of a note (byte 122)
    entry.KomaVariant = el.KomaVariant;
    entry.Channel = el.Channel;
    entry.BeamMarker = el.BeamMarker;
}

void applyMark(Score& score, Dialogs& dialogs, int value, int line, int element, int idx) {
    if (value == 0 || value == 128) return;
    const bool start = value < 128;
    const int p = start ? value : value - 128;
    // Marks 100..127 and 228..255 name no slot of the table; they are dropped.
    if (p < 1 || p > kPassageSlots) return;
    PassageRecord& r = score.Header.Passages[p - 1];
    if (start) {
        if (r.StartElement != 0) {
            dialogs.message("Pasaj başlangıcına mükerrer atama !", MsgButtons::Ok, MsgIcon::None, kAppTitle);
            return;
        }
        r.StartElement = static_cast<std::uint8_t>(element);
        r.StartLine = static_cast<std::uint8_t>(line);
        r.FirstNote = static_cast<std::int16_t>(idx);
    } else {
        if (r.EndElement != 0) {
            dialogs.message("Pasaj bitişine mükerrer atama !", MsgButtons::Ok, MsgIcon::None, kAppTitle);
            return;
        }
        r.EndElement = static_cast<std::uint8_t>(element);
        r.EndLine = static_cast<std::uint8_t>(line);
        r.LastNote = static_cast<std::int16_t>(idx);
    }
}

}  // namespace

void buildPlaybackNotes(Score& score, PerformState& plan, Dialogs& dialogs) {
    rebuildPassageList(score, plan.PasajListesi);
    const int count = std::min<int>(score.Header.PassageCount, kPassageSlots);
    for (int p = 1; p <= count; ++p) {
        PassageRecord& r = score.Header.Passages[p - 1];
        r.FirstNote = r.LastNote = 0;
        r.StartLine = r.EndLine = r.StartElement = r.EndElement = 0;
    }
    plan.previewX = {};
    int total = 0;
    for (int l = 1; l <= kLineCapacity && score.pieceOpen(); ++l) {
        const int c = std::min<int>(score.line(l).Count, kMaxLineElements);
        total += c;
    }
    if (total == 0) return;
    // The list keeps, in the fields this build does not write, what it held before.
    plan.PlaybackNoteList.resize(static_cast<std::size_t>(total) + 1);
    int idx = 0;
    for (int l = 1; l <= kLineCapacity; ++l) {
        const LineRecord& line = score.line(l);
        const int c = std::min<int>(line.Count, kMaxLineElements);
        for (int e = 1; e <= c; ++e) {
            ++idx;
            PlaybackNoteEntry& entry = plan.PlaybackNoteList[static_cast<std::size_t>(idx)];
            fillEntry(entry, line.Elements[e], l, e);
            plan.previewX[l][e] = entry.PreviewX;
            for (std::uint8_t v : line.PassageMarks[e]) applyMark(score, dialogs, v, l, e, idx);
        }
    }
}

namespace {

// Whether the mark of the start or the end of passage p (numbered as now) waits among the
// notes moved with "taşı" and not yet pasted. The waiting marks carry the numbers they
// had before this repair deleted any passage.
bool waitsToBePasted(int p, bool end, const std::vector<PassageMarkLevels>& waiting,
                     const PassageRenumbering& renumbering) {
    for (const PassageMarkLevels& levels : waiting)
        for (std::uint8_t v : levels) {
            const int number = end ? v - 128 : v;
            if (number >= 1 && number <= kPassageSlots && renumbering.numberOf(number) == p) return true;
        }
    return false;
}

// The passage's own elements (those it held between its marks as the user last saw them)
// among the entries of the list, wherever edits have put them since: the elements are known by
// their identities, not by their places.
class OwnEntries {
  public:
    OwnEntries(const Score& score, const PerformState& plan, const std::vector<ElementIdentity>& own)
        : score_(score), plan_(plan), own_(own.begin(), own.end()) {
        own_.erase(0);
    }
    // The first of them from entry `from` to entry `to`, 0 when none is there.
    int first(int from, int to) const {
        for (int i = std::max(from, 1); i <= std::min(to, plan_.upper()); ++i)
            if (isOwn(i)) return i;
        return 0;
    }
    // The last of them from entry `from` to entry `to`, 0 when none is there.
    int last(int from, int to) const {
        for (int i = std::min(to, plan_.upper()); i >= std::max(from, 1); --i)
            if (isOwn(i)) return i;
        return 0;
    }

  private:
    bool isOwn(int i) const {
        const PlaybackNoteEntry& e = plan_.PlaybackNoteList[static_cast<std::size_t>(i)];
        return own_.count(score_.line(e.Line).Identities.of[e.Element]) != 0;
    }
    const Score& score_;
    const PerformState& plan_;
    std::unordered_set<ElementIdentity> own_;
};

}  // namespace

PassageRenumbering RepairPassages(Score& score, PerformState& plan, Dialogs& dialogs,
                                  const std::vector<PassageMarkLevels>& waiting) {
    PassageRenumbering renumbering;
    const int n = plan.upper();
    // Without a list there is no entry to shorten a passage to.
    if (n < 1) return renumbering;
    auto say = [&](int p, const std::string& text) {
        dialogs.message(std::to_string(p) + text, MsgButtons::Ok, MsgIcon::None, kAppTitle);
    };
    auto placeStart = [&](PassageRecord& r) {
        const PlaybackNoteEntry& e = plan.PlaybackNoteList[static_cast<std::size_t>(r.FirstNote)];
        r.StartLine = e.Line;
        r.StartElement = e.Element;
    };
    auto placeEnd = [&](PassageRecord& r) {
        const PlaybackNoteEntry& e = plan.PlaybackNoteList[static_cast<std::size_t>(r.LastNote)];
        r.EndLine = e.Line;
        r.EndElement = e.Element;
    };
    // A lost start or end mended onto the first or last of the passage's own notes left, told
    // with what became of it: deleted, or moved with "taşı" and waiting to be pasted.
    auto sayMended = [&](int p, bool end) {
        const std::string outcome =
            end ? "kalan son notasında bitirildi." : "kalan ilk notasında başlatıldı.";
        if (waitsToBePasted(p, end, waiting, renumbering))
            say(p, std::string(end ? " nolu pasajın bitiş notası" : " nolu pasajın başlangıç notası") +
                       " \"taşı\" ile taşındı, yapıştırılmayı bekliyor; pasaj " + outcome);
        else
            say(p, std::string(end ? " nolu pasaj bitişi silinmiş, " : " nolu pasaj başlangıcı silinmiş, ") +
                       outcome);
    };
    int p = 1;
    while (p <= std::min<int>(score.Header.PassageCount, kPassageSlots)) {
        PassageRecord& r = score.Header.Passages[p - 1];
        const OwnEntries own(score, plan, score.PassageElements[static_cast<std::size_t>(p - 1)]);
        const bool startLost = r.StartElement == 0, endLost = r.EndElement == 0;
        // A passage starts on the first of its own notes still in place and ends on the last
        // of them, wherever edits have put them; an end that holds bounds the other, and a
        // start that holds stays. It never takes a note that was not its own: with none of
        // them left where it can start and end, it goes.
        int first = r.FirstNote;
        if (startLost) {
            first = own.first(1, endLost ? n : r.LastNote);
            // None of them before the end: they all lie after it, and the end is mended too.
            if (first == 0) first = own.first(1, n);
        }
        // Notes moved past each other (the end's notes pasted before the start, the start's
        // line moved below the end's) leave the end before the start: the start holds.
        const bool endBeforeStart = !endLost && first != 0 && r.LastNote < first;
        const int last = endLost || endBeforeStart ? own.last(first, n) : r.LastNote;
        if (first == 0 || last == 0) {
            say(p, " nolu pasajı belirleyen notalar değiştirilmiş. Tekrar tanımlamanız gerekir.");
            PasajSil(score, plan, p);
            renumbering.passageDeleted(p);
            p = 1;
            continue;
        }
        if (startLost) {
            r.FirstNote = static_cast<std::int16_t>(first);
            placeStart(r);
            sayMended(p, false);
        }
        if (endLost || endBeforeStart) {
            r.LastNote = static_cast<std::int16_t>(last);
            placeEnd(r);
            if (endLost)
                sayMended(p, true);
            else
                say(p, " nolu pasaj bitişi başlangıcından önce kalmış, başlangıcına göre kısaltıldı.");
        }
        ++p;
    }
    return renumbering;
}

PassageRenumbering passagesFromMarks(Score& score, Dialogs& dialogs,
                                     const std::vector<PassageMarkLevels>& waiting) {
    if (!score.pieceOpen() || score.Header.PassageCount == 0) return {};
    // A list of its own: the plan view's list, ticks and current passage stay as they are.
    auto scratch = std::make_unique<PerformState>();
    buildPlaybackNotes(score, *scratch, dialogs);
    const PassageRenumbering renumbering = RepairPassages(score, *scratch, dialogs, waiting);
    // A repaired end and a deleted passage's renumbering reach the marks too, so the next
    // write does not repair or renumber again.
    AssignPassageLevels(score, dialogs);
    return renumbering;
}

PassageRenumbering passagesBeforeWrite(Score& s, int editedLine, Dialogs& dialogs,
                                       const std::vector<PassageMarkLevels>& waiting) {
    if (!s.pieceOpen()) return {};
    const int n = std::clamp(editedLine, 1, static_cast<int>(kLineCapacity));
    const bool editorHoldsStored =
        s.CurrentLine.Count == s.line(n).Count && s.CurrentLine.Elements == s.line(n).Elements;
    const PassageRenumbering renumbering = passagesFromMarks(s, dialogs, waiting);
    if (editorHoldsStored) {
        s.CurrentLine.PassageMarks = s.line(n).PassageMarks;
        s.CurrentLine.Identities = s.line(n).Identities;
    } else {
        renumbering.apply(s.CurrentLine);
    }
    return renumbering;
}

void SeyirYönüBul(PerformState& plan) {
    auto& list = plan.PlaybackNoteList;
    const int n = plan.upper();
    auto P = [&](int i) { return static_cast<int>(list[static_cast<std::size_t>(i)].PitchIndex); };
    for (int i = 2; i <= n - 1; ++i) {
        PlaybackNoteEntry& e = list[static_cast<std::size_t>(i)];
        const int prev = P(i - 1), here = P(i), next = P(i + 1);
        enum { First, Middle, Last } place = Middle;
        if (prev == 0 || e.BeamMarker == SpanFirst)
            place = First;
        else if (next == 0 || e.BeamMarker == SpanLast)
            place = Last;
        int d = 0;
        if (place == First) {
            d = next < here ? 1 : next == here ? 0 : -1;
        } else if (place == Last) {
            d = prev > here ? 1 : prev == here ? 0 : -1;
        } else if (prev > here) {
            d = next > here ? 0 : 1;
        } else if (prev < here) {
            d = next > here ? -1 : next < here ? 0 : -1;
        } else {
            d = next > here ? -1 : next < here ? 1 : 0;
        }
        e.Direction = static_cast<std::int16_t>(d);
    }
}

void PasajSil(Score& score, PerformState& plan, int ind) {
    PieceHeader& h = score.Header;
    const int count = std::min<int>(h.PassageCount, kPassageSlots);
    if (ind < 1 || ind > count) return;
    if (plan.PasajListesi.count() == 1) {
        setPassageSlot(score, ind, blankPassageSlot());
        h.PassageCount = 0;
        plan.PasajListesi.clear();
        return;
    }
    removePassageSlot(score, ind, count);
    h.PassageCount = static_cast<std::uint8_t>(count - 1);
    rebuildPassageList(score, plan.PasajListesi);
}

}  // namespace zelmor
