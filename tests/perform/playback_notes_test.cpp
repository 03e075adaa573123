// The playback note list, the passage positions rebuilt from the marks, their repair,
// deletion and the melodic directions.

#include "perform/playback_notes.h"

#include <gtest/gtest.h>

#include <functional>

#include "model/element_identity.h"
#include "model/packed_io.h"
#include "perform/plan_view.h"
#include "tests/perform/plan_fixture.h"
#include "tests/support/scripted_dialogs.h"

namespace zelmor::testing {
namespace {

TEST(PlanEntry, FirstLineNeedsTenElementsWhateverTheOtherLines) {
    for (int count : {0, 9, 10}) {
        PlanFixture f;
        f.setLine(1, count);
        f.setLine(2, 40);
        EXPECT_EQ(planCanOpen(f.score, f.dialogs), count >= 10) << count;
        EXPECT_EQ(f.shown().size(), count >= 10 ? 0u : 1u);
        if (count < 10) {
            EXPECT_EQ(f.shown()[0], "eserin ilk satırında yeterli nota yok.");
        }
    }
    ScriptedDialogs d;
    EXPECT_FALSE(planCanOpen(Score{}, d));  // no piece open
}

TEST(PlaybackNotes, EveryElementOfEveryLineInReadingOrder) {
    PlanFixture f;
    f.setLine(1, 12);
    f.setLine(3, 5);
    ElementRecord& bar = f.score.line(3).Elements[2];
    bar = ElementRecord{};
    bar.Kind = 50;  // a bar line
    bar.X = 100;
    bar.XShift = 2;  // (100 + 2) × 2 / 3 = 68
    ElementRecord& note = f.score.line(1).Elements[4];
    note.AccidentalKoma = -4;
    note.KomaVariant = 1;
    note.Channel = 2;
    note.BeamMarker = SpanFirst;
    note.SignAbove = 1;
    note.DurationTicks = 16;
    note.PitchIndex = 77;
    note.X = 151;  // 100.67 → 101
    buildPlaybackNotes(f.score, f.plan, f.dialogs);

    ASSERT_EQ(f.plan.upper(), 17);
    const auto& list = f.plan.PlaybackNoteList;
    EXPECT_EQ(list[0].Line, 0);
    EXPECT_EQ(list[0].Kind, 0);
    EXPECT_EQ(list[12].Line, 1);
    EXPECT_EQ(list[12].Element, 12);
    EXPECT_EQ(list[13].Line, 3);
    EXPECT_EQ(list[13].Element, 1);
    EXPECT_EQ(list[17].Element, 5);
    EXPECT_EQ(list[14].Kind, 50);
    EXPECT_EQ(list[14].PitchIndex, 0);
    EXPECT_EQ(list[14].PreviewX, 68);
    const PlaybackNoteEntry& e = list[4];
    EXPECT_EQ(e.PreviewX, 101);
    EXPECT_EQ(e.AccidentalKoma, -4);
    EXPECT_EQ(e.KomaVariant, 1);
    EXPECT_EQ(e.Channel, 2);
    EXPECT_EQ(e.BeamMarker, SpanFirst);
    EXPECT_EQ(e.Tremolo, 1);
    EXPECT_EQ(e.DurationTicks, 16);
    EXPECT_EQ(e.PitchIndex, 77);
    EXPECT_EQ(f.plan.previewX[1][4], 101);
    EXPECT_EQ(f.plan.previewX[3][2], 68);
    EXPECT_EQ(f.plan.previewX[2][1], 0);
}

TEST(PlaybackNotes, TheTremoloFlagIsByte122OfTheElement) {
    ElementRecord el;
    el.SignAbove = 1;
    const auto bytes = pack(el);
    ASSERT_EQ(bytes.size(), 136u);
    for (std::size_t k = 0; k < bytes.size(); ++k) EXPECT_EQ(bytes[k], k == 122 ? 1 : 0) << k;
}

TEST(PlaybackNotes, RebuildKeepsWhatTheBuildDoesNotWrite) {
    PlanFixture f;
    f.setLine(1, 12);
    buildPlaybackNotes(f.score, f.plan, f.dialogs);
    f.plan.PlaybackNoteList[5].Direction = -1;
    f.plan.PlaybackNoteList[5].VoicePitch[2] = 44;
    f.plan.previewX[2][3] = 99;
    f.setLine(2, 3);
    buildPlaybackNotes(f.score, f.plan, f.dialogs);
    EXPECT_EQ(f.plan.upper(), 15);
    EXPECT_EQ(f.plan.PlaybackNoteList[5].Direction, -1);
    EXPECT_EQ(f.plan.PlaybackNoteList[5].VoicePitch[2], 44);
    EXPECT_EQ(f.plan.PlaybackNoteList[14].Direction, 0);
    EXPECT_EQ(f.plan.previewX[2][3], f.xOf(3));  // the table is made anew
}

TEST(PassagePositions, FromTheMarksWithTheListRebuilt) {
    PlanFixture f;
    f.setLine(1, 12);
    f.setLine(3, 5);
    f.addPassage("Zemin", 1, 3, 3, 2);
    f.addPassage("Meyan", 1, 5, 1, 9);
    f.passage(1).FirstNote = 99;  // stale values are cleared first
    f.plan.PasajListesi.add("old", 1);
    buildPlaybackNotes(f.score, f.plan, f.dialogs);
    const PassageRecord& p = f.passage(1);
    EXPECT_EQ(p.FirstNote, 3);
    EXPECT_EQ(p.LastNote, 14);
    EXPECT_EQ(p.StartLine, 1);
    EXPECT_EQ(p.StartElement, 3);
    EXPECT_EQ(p.EndLine, 3);
    EXPECT_EQ(p.EndElement, 2);
    EXPECT_EQ(f.passage(2).FirstNote, 5);
    EXPECT_EQ(f.passage(2).LastNote, 9);
    ASSERT_EQ(f.plan.PasajListesi.count(), 2);
    EXPECT_EQ(f.plan.PasajListesi.items[0].text, "Zemin           ");
    EXPECT_EQ(f.plan.PasajListesi.items[1].data, 2);
    EXPECT_EQ(f.plan.PasajListesi.current, -1);
    EXPECT_TRUE(f.shown().empty());
}

TEST(PassagePositions, DuplicateMarksKeepTheFirstInReadingOrder) {
    PlanFixture f;
    f.setLine(1, 12);
    f.score.Header.PassageCount = 4;
    f.mark(1, 2, 4);
    f.mark(1, 6, 4);
    f.mark(1, 8, 128 + 4);
    f.mark(1, 9, 128 + 4);
    buildPlaybackNotes(f.score, f.plan, f.dialogs);
    EXPECT_EQ(f.shown(), (std::vector<std::string>{"Pasaj başlangıcına mükerrer atama !",
                                                   "Pasaj bitişine mükerrer atama !"}));
    EXPECT_EQ(f.passage(4).StartElement, 2);
    EXPECT_EQ(f.passage(4).EndElement, 8);
}

TEST(PassagePositions, MarksThatNameNoSlotAreDropped) {
    PlanFixture f;
    f.setLine(1, 12);
    const PieceHeader before = f.score.Header;
    for (std::uint8_t v : {100, 127, 128, 228, 255}) f.mark(1, 3, v);
    buildPlaybackNotes(f.score, f.plan, f.dialogs);
    EXPECT_EQ(f.score.Header, before);
    // A mark for a slot above the count is applied to that slot, as the table allows.
    f.mark(1, 4, 7);
    buildPlaybackNotes(f.score, f.plan, f.dialogs);
    EXPECT_EQ(f.passage(7).StartElement, 4);
}

// The marks alone, in a table that never placed the passages: a lost start or end is
// put two entries from the end that holds.
TEST(RepairPassages, AnEndTheTableNeverPlacedShortensToThreeEntries) {
    PlanFixture f;
    f.setLine(1, 12);
    f.setLine(2, 10);
    f.addPassage("a", 1, 2, 1, 9);
    f.addPassage("b", 1, 4, 2, 6);
    f.addPassage("c", 1, 5, 2, 3);
    f.score.line(1).PassageMarks[4].fill(0);  // passage 2's start deleted
    f.score.line(2).PassageMarks[3].fill(0);  // passage 3's end deleted
    buildPlaybackNotes(f.score, f.plan, f.dialogs);
    EXPECT_FALSE(RepairPassages(f.score, f.plan, f.dialogs).changes());  // nothing deleted
    EXPECT_EQ(f.shown(),
              (std::vector<std::string>{"2 nolu pasaj başlangıcı silinmiş, bitişine göre kısaltıldı.",
                                        "3 nolu pasaj bitişi silinmiş, başlangıcına göre kısaltıldı."}));
    EXPECT_EQ(f.passage(2).LastNote, 18);
    EXPECT_EQ(f.passage(2).FirstNote, 16);
    EXPECT_EQ(f.passage(2).StartLine, 2);
    EXPECT_EQ(f.passage(2).StartElement, 4);
    EXPECT_EQ(f.passage(3).FirstNote, 5);
    EXPECT_EQ(f.passage(3).LastNote, 7);
    EXPECT_EQ(f.passage(3).EndLine, 1);
    EXPECT_EQ(f.passage(3).EndElement, 7);
    // Across a line: an end two entries into the next line.
    PlanFixture g;
    g.setLine(1, 12);
    g.setLine(2, 10);
    g.addPassage("x", 1, 11, 1, 12);
    g.score.line(1).PassageMarks[12].fill(0);
    buildPlaybackNotes(g.score, g.plan, g.dialogs);
    EXPECT_FALSE(RepairPassages(g.score, g.plan, g.dialogs).changes());  // nothing deleted
    EXPECT_EQ(g.passage(1).LastNote, 13);
    EXPECT_EQ(g.passage(1).EndLine, 2);
    EXPECT_EQ(g.passage(1).EndElement, 1);
}

// Elements f..f+n-1 of a line removed as the editor removes them, each with its marks and
// its identity; the marks they carried (which wait, when they were moved with "taşı").
std::vector<PassageMarkLevels> removeRun(LineRecord& line, int f, int n) {
    std::vector<PassageMarkLevels> removed;
    for (int i = f; i < f + n; ++i) removed.push_back(line.PassageMarks[static_cast<std::size_t>(i)]);
    for (int i = f; i + n <= line.Count; ++i) {
        const auto to = static_cast<std::size_t>(i), from = static_cast<std::size_t>(i + n);
        line.Elements[to] = line.Elements[from];
        line.PassageMarks[to] = line.PassageMarks[from];
        line.Identities.of[to] = line.Identities.of[from];
    }
    for (int i = line.Count - n + 1; i <= line.Count; ++i) {
        const auto at = static_cast<std::size_t>(i);
        line.Elements[at] = ElementRecord{};
        line.PassageMarks[at] = PassageMarkLevels{};
        line.Identities.of[at] = 0;
    }
    line.Count = static_cast<std::uint8_t>(line.Count - n);
    return removed;
}

// n new notes written before element f, as the editor writes them: no marks, identities
// of their own.
void insertNotes(LineRecord& line, int f, int n) {
    for (int i = line.Count; i >= f; --i) {
        const auto to = static_cast<std::size_t>(i + n), from = static_cast<std::size_t>(i);
        line.Elements[to] = line.Elements[from];
        line.PassageMarks[to] = line.PassageMarks[from];
        line.Identities.of[to] = line.Identities.of[from];
    }
    for (int i = f; i < f + n; ++i) {
        const auto at = static_cast<std::size_t>(i);
        line.Elements[at] = line.Elements[at + static_cast<std::size_t>(n)];
        line.PassageMarks[at] = PassageMarkLevels{};
        line.Identities.of[at] = newElementIdentity();
    }
    line.Count = static_cast<std::uint8_t>(line.Count + n);
}

// A passage that lost its first or last note starts or ends on the first or last of its
// own notes still in the piece: the elements it held at the last write, whatever was
// deleted, inserted or moved around them since, before it or after it. The message says
// whether the note was deleted or moved with "taşı"; a passage whose notes are not known
// (marks no write has placed) is shortened to three entries as before, and one with none of
// its notes left goes. Entering the plan view and a write outside it mend alike, and the
// marks follow, so nothing is left to mend.
TEST(RepairPassages, APassageThatLostAnEndKeepsTheNotesItHeld) {
    // Passage "b" runs from element 9 of line 1 to element 9 of line 2, "a" over elements
    // 2..5 of line 1; lines 1, 2 and 3 hold 12, 10 and 8 notes. A place in a case is the
    // element's place before the edit (line, element).
    struct Place {
        int line, element;
    };
    struct Case {
        const char* what;
        // The edit after the last write; the marks of the notes it moved, if any.
        std::function<std::vector<PassageMarkLevels>(PlanFixture&)> edit;
        Place start, end;  // where "b" starts and ends after the mend, by the notes' old places
        std::vector<std::string> said;
    };
    const std::string endDeleted = " nolu pasaj bitişi silinmiş, kalan son notasında bitirildi.";
    const std::string endMoved =
        " nolu pasajın bitiş notası \"taşı\" ile taşındı, yapıştırılmayı bekliyor; pasaj kalan son notasında "
        "bitirildi.";
    const std::string startDeleted = " nolu pasaj başlangıcı silinmiş, kalan ilk notasında başlatıldı.";
    const std::string startMoved =
        " nolu pasajın başlangıç notası \"taşı\" ile taşındı, yapıştırılmayı bekliyor; pasaj kalan ilk "
        "notasında başlatıldı.";
    const auto deleting = [](int line, int f, int n) {
        return [=](PlanFixture& x) {
            removeRun(x.score.line(line), f, n);
            return std::vector<PassageMarkLevels>{};
        };
    };
    const Case cases[] = {
        {"its last note deleted", deleting(2, 9, 1), {1, 9}, {2, 8}, {"2" + endDeleted}},
        {"its last two notes deleted together", deleting(2, 8, 2), {1, 9}, {2, 7}, {"2" + endDeleted}},
        {"its last two notes moved",
         [](PlanFixture& f) { return removeRun(f.score.line(2), 8, 2); },
         {1, 9},
         {2, 7},
         {"2" + endMoved}},
        {"a run from inside it to the line's end moved",
         [](PlanFixture& f) { return removeRun(f.score.line(2), 4, 7); },
         {1, 9},
         {2, 3},
         {"2" + endMoved}},
        {"three notes deleted at the start of its end's line, then its end",
         [](PlanFixture& f) {
             removeRun(f.score.line(2), 1, 3);
             removeRun(f.score.line(2), 6, 1);
             return std::vector<PassageMarkLevels>{};
         },
         {1, 9},
         {2, 8},
         {"2" + endDeleted}},
        {"three notes written at the start of its end's line, then its end deleted",
         [](PlanFixture& f) {
             insertNotes(f.score.line(2), 1, 3);
             removeRun(f.score.line(2), 12, 1);
             return std::vector<PassageMarkLevels>{};
         },
         {1, 9},
         {2, 8},
         {"2" + endDeleted}},
        {"notes deleted on the line of its start, before it, then its end",
         [](PlanFixture& f) {
             removeRun(f.score.line(1), 6, 3);
             removeRun(f.score.line(2), 9, 1);
             return std::vector<PassageMarkLevels>{};
         },
         {1, 9},
         {2, 8},
         {"2" + endDeleted}},
        {"every note of the passage before it deleted, then its end",
         [](PlanFixture& f) {
             removeRun(f.score.line(1), 2, 4);
             removeRun(f.score.line(2), 9, 1);
             return std::vector<PassageMarkLevels>{};
         },
         {1, 9},
         {2, 8},
         {"1 nolu pasajı belirleyen notalar değiştirilmiş. Tekrar tanımlamanız gerekir.", "1" + endDeleted}},
        {"a note written before its end since the write is none of its own",
         [](PlanFixture& f) {
             insertNotes(f.score.line(2), 9, 1);
             removeRun(f.score.line(2), 10, 1);
             return std::vector<PassageMarkLevels>{};
         },
         {1, 9},
         {2, 8},
         {"2" + endDeleted}},
        {"the notes of its last line deleted", deleting(2, 1, 10), {1, 9}, {1, 12}, {"2" + endDeleted}},
        {"no note after its start left",
         [](PlanFixture& f) {
             removeRun(f.score.line(2), 1, 10);
             removeRun(f.score.line(1), 10, 3);
             return std::vector<PassageMarkLevels>{};
         },
         {1, 9},
         {1, 9},
         {"2" + endDeleted}},
        {"its first note deleted", deleting(1, 9, 1), {1, 10}, {2, 9}, {"2" + startDeleted}},
        {"notes before it and its first two deleted together",
         deleting(1, 7, 4),
         {1, 11},
         {2, 9},
         {"2" + startDeleted}},
        {"its first two notes moved",
         [](PlanFixture& f) { return removeRun(f.score.line(1), 9, 2); },
         {1, 11},
         {2, 9},
         {"2" + startMoved}},
        {"its first and last notes deleted, the notes between left",
         [](PlanFixture& f) {
             removeRun(f.score.line(2), 9, 1);
             removeRun(f.score.line(1), 9, 1);
             return std::vector<PassageMarkLevels>{};
         },
         {1, 10},
         {2, 8},
         {"2" + startDeleted, "2" + endDeleted}},
        {"its notes never written",
         [](PlanFixture& f) {
             f.score.PassageElements[1].clear();
             removeRun(f.score.line(2), 9, 1);
             return std::vector<PassageMarkLevels>{};
         },
         {1, 9},
         {1, 11},
         {"2 nolu pasaj bitişi silinmiş, başlangıcına göre kısaltıldı."}},
        {"its notes never written, its last moved",
         [](PlanFixture& f) {
             f.score.PassageElements[1].clear();
             return removeRun(f.score.line(2), 8, 2);
         },
         {1, 9},
         {1, 11},
         {"2 nolu pasajın bitiş notası \"taşı\" ile taşındı, yapıştırılmayı bekliyor; pasaj başlangıcına "
          "göre "
          "kısaltıldı."}},
    };
    for (const Case& c : cases)
        for (const bool planView : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (planView ? ", entering the plan view" : ", before a write"));
            PlanFixture f;
            f.setLine(1, 12);
            f.setLine(2, 10);
            f.setLine(3, 8);
            f.addPassage("a", 1, 2, 1, 5);
            f.addPassage("b", 1, 9, 2, 9);
            ASSERT_FALSE(passagesFromMarks(f.score, f.dialogs).changes());
            ASSERT_TRUE(f.shown().empty());
            // The notes by their places before the edit.
            auto idAt = [&](Place at) {
                return f.score.line(at.line).Identities.of[static_cast<std::size_t>(at.element)];
            };
            const ElementIdentity start = idAt(c.start), end = idAt(c.end);
            ASSERT_NE(start, 0u);
            const std::vector<PassageMarkLevels> waiting = c.edit(f);
            if (planView) {
                buildPlaybackNotes(f.score, f.plan, f.dialogs);
                (void)RepairPassages(f.score, f.plan, f.dialogs, waiting);
                AssignPassageLevels(f.score, f.dialogs);
            } else {
                (void)passagesFromMarks(f.score, f.dialogs, waiting);
            }
            EXPECT_EQ(f.shown(), c.said);
            const PassageRecord& b = f.passage(f.score.Header.PassageCount);
            ASSERT_EQ(b.Name.trimmed(), "b");
            EXPECT_EQ(f.score.line(b.StartLine).Identities.of[b.StartElement], start)
                << "starts on element " << int(b.StartElement) << " of line " << int(b.StartLine);
            EXPECT_EQ(f.score.line(b.EndLine).Identities.of[b.EndElement], end)
                << "ends on element " << int(b.EndElement) << " of line " << int(b.EndLine);
            int entry = 0;
            for (int l = 1; l < b.EndLine; ++l) entry += f.score.line(l).Count;
            EXPECT_EQ(b.LastNote, entry + b.EndElement);

            f.dialogs.shown.clear();
            const PieceHeader mended = f.score.Header;
            EXPECT_FALSE(passagesFromMarks(f.score, f.dialogs).changes());
            EXPECT_TRUE(f.shown().empty());
            EXPECT_EQ(f.score.Header, mended);
        }
}

TEST(RepairPassages, ShortenedRangesStayInsideTheList) {
    PlanFixture f;
    f.setLine(1, 10);
    f.addPassage("start", 1, 3, 1, 1);  // its start lost: its end is entry 1
    f.addPassage("end", 1, 10, 1, 4);   // its end lost: its start is entry 10, the last
    f.score.line(1).PassageMarks[3].fill(0);
    f.score.line(1).PassageMarks[4].fill(0);
    f.mark(1, 10, 2);
    buildPlaybackNotes(f.score, f.plan, f.dialogs);
    EXPECT_FALSE(RepairPassages(f.score, f.plan, f.dialogs).changes());  // nothing deleted
    EXPECT_EQ(f.passage(1).FirstNote, 1);
    EXPECT_EQ(f.passage(1).StartElement, 1);
    EXPECT_EQ(f.passage(2).LastNote, 10);
    EXPECT_EQ(f.passage(2).EndElement, 10);
}

// Notes moved past each other leave a passage's end before its start: the start holds and
// the end is put two entries after it, as for a lost end, with a message of its own. The
// marks follow, so the next write finds nothing to mend.
TEST(RepairPassages, AnEndBeforeItsStartIsPutAfterTheStart) {
    struct Case {
        const char* what;
        int sl, se, el, ee;  // the marks: start, end
        int first, last;     // entries after the mend
        int endLine, endElement;
    };
    const Case cases[] = {
        {"in one line", 1, 9, 1, 2, 9, 11, 1, 11},
        {"the start on a later line", 2, 5, 1, 3, 17, 19, 2, 7},
        {"the new end on the next line", 1, 11, 1, 4, 11, 13, 2, 1},
        {"the start on the last entry", 2, 10, 1, 1, 22, 22, 2, 10},
    };
    PlanFixture f;
    f.setLine(1, 12);
    f.setLine(2, 10);
    f.addPassage("in order", 1, 5, 1, 6);
    for (const Case& c : cases) f.addPassage(c.what, c.sl, c.se, c.el, c.ee);
    EXPECT_FALSE(passagesFromMarks(f.score, f.dialogs).changes());  // nothing deleted

    std::vector<std::string> said;
    for (int p = 2; p <= 5; ++p)
        said.push_back(std::to_string(p) +
                       " nolu pasaj bitişi başlangıcından önce kalmış, başlangıcına göre kısaltıldı.");
    EXPECT_EQ(f.shown(), said);
    // The marks, scanned anew as entering the plan view scans them, give the mended table
    // and nothing more to mend.
    PlanFixture g;
    g.score = f.score;
    buildPlaybackNotes(g.score, g.plan, g.dialogs);
    EXPECT_FALSE(RepairPassages(g.score, g.plan, g.dialogs).changes());
    EXPECT_TRUE(g.shown().empty());
    EXPECT_EQ(g.passage(1).FirstNote, 5);
    EXPECT_EQ(g.passage(1).LastNote, 6);
    for (int p = 2; p <= 5; ++p) {
        const Case& c = cases[p - 2];
        SCOPED_TRACE(c.what);
        EXPECT_EQ(f.passage(p).Name.trimmed(), std::string(c.what).substr(0, 16));  // none renumbered
        const PassageRecord& r = g.passage(p);
        EXPECT_EQ(r.StartLine, c.sl);
        EXPECT_EQ(r.StartElement, c.se);
        EXPECT_EQ(r.EndLine, c.endLine);
        EXPECT_EQ(r.EndElement, c.endElement);
        EXPECT_EQ(r.FirstNote, c.first);
        EXPECT_EQ(r.LastNote, c.last);
    }
}

TEST(RepairPassages, APassageWithBothEndsGoneIsDeletedAndTheScanStartsAgain) {
    PlanFixture f;
    f.setLine(1, 12);
    f.addPassage("one", 1, 1, 1, 3);
    f.addPassage("two", 1, 4, 1, 6);
    f.addPassage("three", 1, 7, 1, 9);
    for (int e : {1, 3}) f.score.line(1).PassageMarks[e].fill(0);
    f.score.Header.PassageGenus[0].Tonic = 5;
    f.score.Header.PassageGenus[1].Tonic = 7;
    buildPlaybackNotes(f.score, f.plan, f.dialogs);
    const PassageRenumbering renumbering = RepairPassages(f.score, f.plan, f.dialogs);
    EXPECT_EQ(f.shown(), std::vector<std::string>{
                             "1 nolu pasajı belirleyen notalar değiştirilmiş. Tekrar tanımlamanız gerekir."});
    EXPECT_EQ(f.score.Header.PassageCount, 2);
    EXPECT_EQ(f.passage(1).Name.trimmed(), "two");
    EXPECT_EQ(f.passage(2).Name.trimmed(), "three");
    EXPECT_EQ(f.passage(3), blankPassage());
    // The marks kept outside the lines learn of it.
    EXPECT_EQ(renumbering.numberOf(1), 0);
    EXPECT_EQ(renumbering.numberOf(3), 2);
    // Each çeşni goes with its passage: the deleted one's with it, the others' one slot down.
    EXPECT_EQ(f.score.Header.PassageGenus[0].Tonic, 7);
    EXPECT_EQ(f.score.Header.PassageGenus[1].Tonic, 0);
    EXPECT_EQ(f.score.Header.PassageGenus[2], GenusChoice{});
    EXPECT_EQ(f.plan.PasajListesi.count(), 2);
}

// Before a write outside the plan view: the table from the marks, repaired as on entry,
// and the marks from the table, so a second write finds nothing left to repair.
TEST(PassagesFromMarks, TheTableFollowsTheMarksAndTheMarksFollowTheRepairs) {
    PlanFixture f;
    f.setLine(1, 12);
    f.setLine(2, 6);
    f.addPassage("one", 1, 1, 1, 3);
    f.addPassage("two", 1, 4, 2, 2);
    f.addPassage("three", 1, 7, 1, 11);
    // Passage 1's notes are gone, passage 3 lost its end.
    for (int e : {1, 3, 11}) f.score.line(1).PassageMarks[e].fill(0);
    f.plan.PasajListesi.add("kept", 1);
    passagesFromMarks(f.score, f.dialogs);
    EXPECT_EQ(f.shown(), (std::vector<std::string>{
                             "1 nolu pasajı belirleyen notalar değiştirilmiş. Tekrar tanımlamanız gerekir.",
                             "2 nolu pasaj bitişi silinmiş, başlangıcına göre kısaltıldı."}));
    ASSERT_EQ(f.score.Header.PassageCount, 2);
    EXPECT_EQ(f.passage(1).Name.trimmed(), "two");
    EXPECT_EQ(f.passage(1).StartElement, 4);
    EXPECT_EQ(f.passage(1).EndLine, 2);
    EXPECT_EQ(f.passage(1).EndElement, 2);
    EXPECT_EQ(f.passage(1).LastNote, 14);
    EXPECT_EQ(f.passage(2).StartElement, 7);
    EXPECT_EQ(f.passage(2).EndElement, 9);
    // The marks carry the new numbers and the repaired end.
    EXPECT_EQ(f.score.line(1).PassageMarks[4][0], 1);
    EXPECT_EQ(f.score.line(2).PassageMarks[2][0], 128 + 1);
    EXPECT_EQ(f.score.line(1).PassageMarks[7][0], 2);
    EXPECT_EQ(f.score.line(1).PassageMarks[9][0], 128 + 2);
    // The plan view's own list is not the one rebuilt.
    EXPECT_EQ(f.plan.PasajListesi.count(), 1);

    f.dialogs.shown.clear();
    const PieceHeader before = f.score.Header;
    passagesFromMarks(f.score, f.dialogs);
    EXPECT_TRUE(f.shown().empty());
    EXPECT_EQ(f.score.Header, before);
}

TEST(PasajSil, LaterPassagesMoveDownAndTheTemplateIsSeparate) {
    PlanFixture f;
    f.setLine(1, 12);
    for (const char* n : {"a", "b", "c", "d"}) f.addPassage(n, 1, 1, 1, 2);
    buildPlaybackNotes(f.score, f.plan, f.dialogs);
    f.plan.PasajListesi.items[0].ticked = true;
    PasajSil(f.score, f.plan, 2);
    EXPECT_EQ(f.score.Header.PassageCount, 3);
    EXPECT_EQ(f.passage(2).Name.trimmed(), "c");
    EXPECT_EQ(f.passage(3).Name.trimmed(), "d");
    EXPECT_EQ(f.passage(4), blankPassage());
    ASSERT_EQ(f.plan.PasajListesi.count(), 3);
    EXPECT_FALSE(f.plan.PasajListesi.items[0].ticked);
    EXPECT_EQ(f.plan.PasajListesi.current, -1);

    // The last passage and the only one.
    PasajSil(f.score, f.plan, 3);
    EXPECT_EQ(f.score.Header.PassageCount, 2);
    EXPECT_EQ(f.passage(3), blankPassage());
    PasajSil(f.score, f.plan, 2);
    PasajSil(f.score, f.plan, 1);
    EXPECT_EQ(f.score.Header.PassageCount, 0);
    EXPECT_EQ(f.plan.PasajListesi.count(), 0);
    EXPECT_EQ(f.passage(1), blankPassage());
    PasajSil(f.score, f.plan, 1);  // nothing left: nothing happens
    EXPECT_EQ(f.score.Header.PassageCount, 0);
}

TEST(PasajSil, The99thPassageIsAPassageNotTheTemplate) {
    PlanFixture f;
    f.setLine(1, 12);
    f.score.Header.PassageCount = 99;
    for (int p = 1; p <= 99; ++p) f.passage(p).Name.assign("p" + std::to_string(p));
    rebuildPassageList(f.score, f.plan.PasajListesi);
    PasajSil(f.score, f.plan, 1);
    EXPECT_EQ(f.passage(98).Name.trimmed(), "p99");
    EXPECT_EQ(f.passage(99), blankPassage());
}

struct DirectionCase {
    std::vector<int> pitches;
    std::vector<int> beams;
    std::vector<int> want;  // entries 1..n
};

TEST(SeyirYonuBul, DirectionsOfEveryEntryButTheEnds) {
    const DirectionCase cases[] = {
        // A beam group between two rests.
        {{0, 60, 58, 58, 62, 0}, {0, 1, 2, 2, 3, 0}, {0, 1, 1, -1, -1, 0}},
        // Middle entries: a peak, a valley, level then up or down.
        {{60, 58, 60, 62, 60, 60, 58, 58, 58}, {}, {0, 0, -1, 0, 1, 1, 1, 0, 0}},
        // Rising into it and on: +1; falling into it then level: -1.
        {{62, 60, 58, 60, 60, 60}, {}, {0, 1, 0, -1, 0, 0}},
        // Firsts after a rest, lasts before one.
        {{0, 50, 50, 0, 40, 45, 0, 45, 40, 0}, {}, {0, 0, 0, 0, -1, -1, 0, 1, 1, 0}},
    };
    for (const auto& t : cases) {
        PerformState plan;
        plan.PlaybackNoteList.resize(t.pitches.size() + 1);
        for (std::size_t i = 0; i < t.pitches.size(); ++i) {
            plan.PlaybackNoteList[i + 1].PitchIndex = static_cast<std::uint8_t>(t.pitches[i]);
            if (i < t.beams.size())
                plan.PlaybackNoteList[i + 1].BeamMarker = static_cast<std::uint8_t>(t.beams[i]);
        }
        SeyirYönüBul(plan);
        std::vector<int> got;
        for (std::size_t i = 1; i < plan.PlaybackNoteList.size(); ++i)
            got.push_back(plan.PlaybackNoteList[i].Direction);
        EXPECT_EQ(got, t.want) << ::testing::PrintToString(t.pitches);
    }
    PerformState empty;
    SeyirYönüBul(empty);  // no list yet: nothing
}

TEST(OpenPlan, BuildsShowsAndWaitsForAStart) {
    PlanFixture f;
    f.setLine(1, 12, {0, 60, 58, 58, 62, 0});
    f.score.line(1).Elements[2].BeamMarker = 1;
    f.addPassage("Teslim", 1, 2, 1, 5);
    // A band left from an earlier visit is not shown again.
    f.plan.band = PreviewBand{1, 30, 1, 90};
    openPlan(f.c);
    EXPECT_FALSE(f.plan.band);
    EXPECT_EQ(f.host.pointers.back(), kPointerWaitsForStart);
    EXPECT_EQ(f.plan.List3.size(), 31u);
    EXPECT_EQ(f.plan.List3[1], "  ADI : Teslim          ");
    EXPECT_EQ(f.plan.PlaybackNoteList[2].Direction, 1);
    // Leaving for the page view writes the marks from the positions and takes the band away.
    f.passage(1).StartElement = 3;
    f.plan.previewX = {};
    f.plan.band = PreviewBand{1, 30, 1, 90};
    closePlan(f.c);
    EXPECT_FALSE(f.plan.band);
    EXPECT_EQ(f.score.line(1).PassageMarks[3][0], 1);
    EXPECT_EQ(f.score.line(1).PassageMarks[2][0], 0);
}

}  // namespace
}  // namespace zelmor::testing
