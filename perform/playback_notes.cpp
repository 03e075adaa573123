#include "perform/playback_notes.h"

#include <algorithm>
#include <cmath>
#include <memory>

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
    plan.EndsBeforeBuild = {};
    for (int p = 1; p <= count; ++p) {
        PassageRecord& r = score.Header.Passages[p - 1];
        plan.EndsBeforeBuild[static_cast<std::size_t>(p - 1)] = {r.EndLine, r.EndElement};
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

// The last entry of the list that lies before `place` in reading order; 0 when none does.
int lastEntryBefore(const PerformState& plan, ElementPlace place) {
    for (int i = plan.upper(); i >= 1; --i) {
        const PlaybackNoteEntry& e = plan.PlaybackNoteList[static_cast<std::size_t>(i)];
        if (e.Line < place.line || (e.Line == place.line && e.Element < place.element)) return i;
    }
    return 0;
}

// Where among the notes moved with "taşı" and waiting to be pasted the end of passage p
// (numbered as now) lies, counted from the first of them; -1 when it is not among them.
// The waiting marks carry the numbers they had before this repair deleted any passage.
int waitingEndOf(int p, const std::vector<PassageMarkLevels>& waiting,
                 const PassageRenumbering& renumbering) {
    for (std::size_t i = 0; i < waiting.size(); ++i)
        for (std::uint8_t v : waiting[i])
            if (v > 128 && v - 128 <= kPassageSlots && renumbering.numberOf(v - 128) == p)
                return static_cast<int>(i);
    return -1;
}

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
    // Numbered as the passages are while the scan deletes some.
    std::vector<ElementPlace> endedAt(plan.EndsBeforeBuild.begin(), plan.EndsBeforeBuild.end());
    int p = 1;
    while (p <= std::min<int>(score.Header.PassageCount, kPassageSlots)) {
        PassageRecord& r = score.Header.Passages[p - 1];
        if (r.StartElement == 0 && r.EndElement == 0) {
            say(p, " nolu pasajı belirleyen notalar değiştirilmiş. Tekrar tanımlamanız gerekir.");
            PasajSil(score, plan, p);
            renumbering.passageDeleted(p);
            endedAt.erase(endedAt.begin() + (p - 1));
            endedAt.emplace_back();
            p = 1;
            continue;
        }
        // A shortened range that would leave the list is clamped to its ends.
        if (r.StartElement == 0) {
            r.FirstNote = static_cast<std::int16_t>(std::clamp(r.LastNote - 2, 1, n));
            placeStart(r);
            say(p, " nolu pasaj başlangıcı silinmiş, bitişine göre kısaltıldı.");
        }
        if (r.EndElement == 0) {
            // The passage keeps the notes of its own that are still in place: those from its
            // start up to where its end was. Notes moved with "taşı" went as one run, so
            // when its end waits among them, the notes before it in the run went too.
            const int moved = waitingEndOf(p, waiting, renumbering);
            const ElementPlace was = endedAt[static_cast<std::size_t>(p - 1)];
            const int last = was.line > 0 && was.element > 0
                                 ? lastEntryBefore(plan, {was.line, was.element - std::max(moved, 0)})
                                 : 0;
            // Without such a place (a table that never had one, or one the notes have since
            // left behind) the passage ends two entries after its start.
            const bool own = last >= r.FirstNote;
            r.LastNote = static_cast<std::int16_t>(own ? last : std::clamp(r.FirstNote + 2, 1, n));
            placeEnd(r);
            const std::string outcome =
                own ? "kalan son notasında bitirildi." : "başlangıcına göre kısaltıldı.";
            if (moved >= 0)
                say(p, " nolu pasajın bitiş notası \"taşı\" ile taşındı, yapıştırılmayı bekliyor; pasaj " +
                           outcome);
            else
                say(p, " nolu pasaj bitişi silinmiş, " + outcome);
        }
        // Notes moved past each other (the end's notes pasted before the start, the
        // start's line moved below the end's) leave the end before the start. The start
        // holds, as it does when the end is lost, and the passage is said to be shortened.
        if (r.LastNote < r.FirstNote) {
            r.LastNote = static_cast<std::int16_t>(std::clamp(r.FirstNote + 2, 1, n));
            placeEnd(r);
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
    if (editorHoldsStored)
        s.CurrentLine.PassageMarks = s.line(n).PassageMarks;
    else
        renumbering.apply(s.CurrentLine);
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
        setPassageSlot(h, ind, blankPassageSlot());
        h.PassageCount = 0;
        plan.PasajListesi.clear();
        return;
    }
    removePassageSlot(h, ind, count);
    h.PassageCount = static_cast<std::uint8_t>(count - 1);
    rebuildPassageList(score, plan.PasajListesi);
}

}  // namespace zelmor
