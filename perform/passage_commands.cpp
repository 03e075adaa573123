/*
 * Carries out the passage list's buttons on the piece's passage table. Commands that move or drop
 * passages do it through the slot functions, then hand a PassageRenumbering to followRenumbering,
 * which renumbers the edited line's marks and tells the host. Commands that keep a passage
 * selected end in rebuildAndSelect, which rebuilds the list and shows the chosen passage's
 * settings. List items count from 0 and passages from 1, so item current is passage current + 1.
 */
#include "perform/passage_commands.h"

#include "perform/marking.h"
#include "perform/passage_slots.h"
#include "perform/playback_notes.h"

namespace zelmor {
namespace {

// Passage p counts from 1, so p = 1 reads entry 0; p is not checked here, and callers keep it
// within 1..kPassageSlots.
PassageRecord& slot(Score& score, int p) { return score.Header.Passages[static_cast<std::size_t>(p - 1)]; }

void say(PlanContext& c, const char* text) {
    c.dialogs.message(text, MsgButtons::Ok, MsgIcon::None, kAppTitle);
}

// Rebuilds the list and makes item `index` current, which shows that passage.
void rebuildAndSelect(PlanContext& c, int index) {
    // The current item is set only after the list is rebuilt, and the host is told before the
    // click handler shows the passage.
    rebuildPassageList(c.score, c.plan.PasajListesi);
    c.plan.PasajListesi.current = index;
    c.host.passageListChanged();
    PasajListesi_Click(c);
}

// The header's count is capped at the table size, so a larger count still indexes only real slots.
int passages(const PlanContext& c) { return std::min<int>(c.score.Header.PassageCount, kPassageSlots); }

// Passages k and j change places in the table.
void swapPassages(PlanContext& c, int k, int j) {
    swapPassageSlots(c.score, k, j);
    PassageRenumbering renumbering;
    // The renumbering records the swap, so the edited line's marks follow both passages to their
    // new numbers.
    renumbering.passagesSwapped(k, j);
    followRenumbering(c, renumbering);
}

// The settings panel of a passage that is gone shows nothing; the line passage's stay.
void clearPassageSettings(PlanContext& c) {
    if (c.plan.LinePassageMode) return;
    c.plan.List3.clear();
    c.plan.List3Row = -1;
    c.plan.List3Passage = 0;
    c.host.settingsChanged();
}

}  // namespace

void followRenumbering(PlanContext& c, const PassageRenumbering& renumbering) {
    if (!renumbering.changes()) return;
    // The edited line may hold edits that were never stored; its marks take the table's
    // numbers as the stored lines' marks will when the view is left.
    renumbering.apply(c.score.CurrentLine);
    c.host.passagesRenumbered(renumbering);
}

void But_icraDelete_Click(PlanContext& c) {
    // An empty list does nothing and shows no message; a non-empty list with no item selected asks
    // for one.
    if (c.plan.PasajListesi.count() == 0) return;
    if (!c.plan.PasajListesi.hasCurrent()) {
        say(c, "Silinecek pasajı seçin");
        return;
    }
    const int p = c.plan.PasajListesi.current + 1;
    const int before = c.score.Header.PassageCount;
    PasajSil(c.score, c.plan, p);
    // Renumbering and clearing run only when the count dropped, so a PasajSil that removes nothing
    // leaves marks, panel and band as they were.
    if (c.score.Header.PassageCount < before) {
        PassageRenumbering renumbering;
        renumbering.passageDeleted(p);
        followRenumbering(c, renumbering);
        clearPassageSettings(c);
        // The band of a passage that is gone marks nothing.
        clearBand(c);
    }
    c.host.passageListChanged();
}

void Command1_Click(PlanContext& c) {
    if (!c.plan.PasajListesi.hasCurrent()) {
        say(c, "Taşınacak pasajı seçin");
        return;
    }
    const int k = c.plan.PasajListesi.current + 1;
    // The top passage cannot move up. Example: item 2 is passage 3; it swaps with passage 2 and
    // item 1, the same passage in its new place, is selected.
    if (k == 1 || k > passages(c)) return;
    swapPassages(c, k, k - 1);
    rebuildAndSelect(c, k - 2);
}

void Command10_Click(PlanContext& c) {
    if (!c.plan.PasajListesi.hasCurrent()) {
        say(c, "Taşınacak pasajı seçin");
        return;
    }
    const int k = c.plan.PasajListesi.current + 1;
    // The last item cannot move down. Example: item 2 (k = 3) swaps passages 3 and 4, and item 3
    // is selected.
    if (k >= c.plan.PasajListesi.count() || k >= passages(c)) return;
    swapPassages(c, k, k + 1);
    rebuildAndSelect(c, k);
}

void But_icraKopyala_Click(PlanContext& c) {
    // Without a selection, or with the table full, there is nothing to copy or no room.
    if (!c.plan.PasajListesi.hasCurrent() || passages(c) >= kPassageSlots) return;
    const int k = c.plan.PasajListesi.current + 1;
    if (k > passages(c)) return;
    // The copy goes into the new last slot and the selection stays on the original: with 5
    // passages and item 1 current, slot 6 becomes passage 2's copy.
    const int count = passages(c) + 1;
    c.score.Header.PassageCount = static_cast<std::uint8_t>(count);
    setPassageSlot(c.score, count, passageSlot(c.score, k));
    rebuildAndSelect(c, k - 1);
}

void But_icraTemizle_Click(PlanContext& c) {
    for (int p = 1; p <= passages(c); ++p) setPassageSlot(c.score, p, blankPassageSlot());
    c.plan.PasajListesi.clear();
    c.score.Header.PassageCount = 0;
    PassageRenumbering renumbering;
    renumbering.allDeleted();
    followRenumbering(c, renumbering);
    clearPassageSettings(c);
    clearBand(c);
    c.host.passageListChanged();
}

void Check2_Click(PlanContext& c, int value) {
    if (value != 0 && value != 1) return;
    for (auto& item : c.plan.PasajListesi.items) item.ticked = value == 1;
    c.host.passageListChanged();
}

void But_SatırPasajı_Click(PlanContext& c) {
    c.plan.LinePassageMode = true;
    showLinePassage(c);
}

void Command3_Click(PlanContext& c) {
    PassageList& list = c.plan.PasajListesi;
    if (list.count() < 2) {
        say(c, "Bu işlem için pasaj sayısı yetersiz.");
        return;
    }
    const int s = list.currentPassage();
    if (s < 1 || s > kPassageSlots) return;
    PieceHeader& h = c.score.Header;
    // Source record and çeşni are copied by value first, so the source's own item, which the loop
    // also reaches, gets its settings back unchanged.
    const PassageRecord from = slot(c.score, s);
    const GenusChoice fromGenus = h.PassageGenus[static_cast<std::size_t>(s - 1)];
    for (const PassageListItem& item : list.items) {
        const int d = item.data;
        // Only tempo, unit note, voice, rhythm, volumes, usul, transposition and çeşni are copied;
        // names and note ranges stay each passage's own.
        if (d < 1 || d > kPassageSlots) continue;
        PassageRecord& to = slot(c.score, d);
        to.TempoIn = from.TempoIn;
        to.TempoOut = from.TempoOut;
        to.UnitNote = from.UnitNote;
        to.TempoMode = from.TempoMode;
        to.Voice = from.Voice;
        to.Rhythm = from.Rhythm;
        to.Volume = from.Volume;
        to.RhythmVolume = from.RhythmVolume;
        to.UsulNumber = from.UsulNumber;
        to.Transpose = from.Transpose;
        GenusChoice& g = h.PassageGenus[static_cast<std::size_t>(d - 1)];
        g.Genus = fromGenus.Genus;
        g.Tonic = fromGenus.Tonic;
    }
}

void Command5_Click(PlanContext& c) {
    static const char* const kNames[21] = {
        "saz dosyası", "Çeşniler", "2", "Göçürüm",  "2",         "3",        "4",
        "Volümler",    "2",        "3", "7.5 Cent", "Enstruman", "2",        "3",
        "4",           "Ritimsaz", "2", "3",        "4",         "Kanallar", "2"};
    // The 21 fixed names overwrite passages 1 to 21 whatever PassageCount holds; nothing else
    // changes and the list is not rebuilt.
    for (int p = 1; p <= 21; ++p) slot(c.score, p).Name.assign(kNames[p - 1]);
}

}  // namespace zelmor
