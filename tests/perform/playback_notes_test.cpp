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

// The marks alone, in a table whose marks no write, open or plan view ever put: the
// passages' own notes are not known, so one that lost its start or its end has none of
// them left and goes, whether its note was deleted or moved, rather than be put on notes
// it never held. A passage with both ends stays as it is.
TEST(RepairPassages, APassageWhoseNotesWereNeverKnownGoesWhenItLosesAnEnd) {
    PlanFixture f;
    f.setLine(1, 12);
    f.setLine(2, 10);
    f.addPassage("a", 1, 2, 1, 9);
    f.addPassage("b", 1, 4, 2, 6);
    f.addPassage("c", 1, 5, 2, 3);
    f.addPassage("d", 1, 6, 2, 8);
    f.score.line(1).PassageMarks[4].fill(0);  // b's start deleted
    f.score.line(2).PassageMarks[3].fill(0);  // c's end deleted
    // d's end moved with "taşı", waiting to be pasted.
    const std::vector<PassageMarkLevels> waiting{f.score.line(2).PassageMarks[8]};
    f.score.line(2).PassageMarks[8].fill(0);
    buildPlaybackNotes(f.score, f.plan, f.dialogs);
    const PassageRenumbering renumbering = RepairPassages(f.score, f.plan, f.dialogs, waiting);
    const std::string gone = " nolu pasajı belirleyen notalar değiştirilmiş. Tekrar tanımlamanız gerekir.";
    // Each deletion starts the scan again: b, then c as passage 2, then d as passage 2.
    EXPECT_EQ(f.shown(), (std::vector<std::string>{"2" + gone, "2" + gone, "2" + gone}));
    ASSERT_EQ(f.score.Header.PassageCount, 1);
    EXPECT_EQ(f.passage(1).Name.trimmed(), "a");
    EXPECT_EQ(f.passage(1).FirstNote, 2);
    EXPECT_EQ(f.passage(1).LastNote, 9);
    EXPECT_EQ(f.passage(2), blankPassage());
    EXPECT_EQ(renumbering.numberOf(1), 1);
    for (int p : {2, 3, 4}) EXPECT_EQ(renumbering.numberOf(p), 0) << p;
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
// whether the note was deleted or moved with "taşı". Entering the plan view and a write outside it mend
// alike, and the marks follow, so nothing is left to mend.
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

// The list's first and last entries lost: a mended passage stays on entries of the list.
TEST(RepairPassages, APassageAtTheListsEdgesIsMendedOntoEntriesOfTheList) {
    PlanFixture f;
    f.setLine(1, 10);
    f.addPassage("start", 1, 1, 1, 3);
    f.addPassage("end", 1, 8, 1, 10);
    ASSERT_FALSE(passagesFromMarks(f.score, f.dialogs).changes());
    removeRun(f.score.line(1), 10, 1);
    removeRun(f.score.line(1), 1, 1);
    buildPlaybackNotes(f.score, f.plan, f.dialogs);
    EXPECT_FALSE(RepairPassages(f.score, f.plan, f.dialogs).changes());  // nothing deleted
    EXPECT_EQ(f.shown(),
              (std::vector<std::string>{"1 nolu pasaj başlangıcı silinmiş, kalan ilk notasında başlatıldı.",
                                        "2 nolu pasaj bitişi silinmiş, kalan son notasında bitirildi."}));
    EXPECT_EQ(f.passage(1).FirstNote, 1);
    EXPECT_EQ(f.passage(1).StartElement, 1);
    EXPECT_EQ(f.passage(1).LastNote, 2);
    EXPECT_EQ(f.passage(2).FirstNote, 7);
    EXPECT_EQ(f.passage(2).LastNote, 8);
    EXPECT_EQ(f.passage(2).EndElement, 8);
}

// n elements from element f of line `from` moved before element `before` of line `to`, as
// "taşı" and a paste move them: with their marks and identities.
void moveRun(PlanFixture& x, int from, int f, int n, int to, int before) {
    LineRecord& source = x.score.line(from);
    std::vector<ElementRecord> elements;
    std::vector<PassageMarkLevels> marks;
    std::vector<ElementIdentity> ids;
    for (int i = f; i < f + n; ++i) {
        const auto at = static_cast<std::size_t>(i);
        elements.push_back(source.Elements[at]);
        marks.push_back(source.PassageMarks[at]);
        ids.push_back(source.Identities.of[at]);
    }
    removeRun(source, f, n);
    LineRecord& target = x.score.line(to);
    insertNotes(target, before, n);
    for (int k = 0; k < n; ++k) {
        const auto at = static_cast<std::size_t>(before + k);
        target.Elements[at] = elements[static_cast<std::size_t>(k)];
        target.PassageMarks[at] = marks[static_cast<std::size_t>(k)];
        target.Identities.of[at] = ids[static_cast<std::size_t>(k)];
    }
}

// Notes moved past each other leave a passage's end before its start: the start holds and
// the passage ends on the last of its own notes after it, with a message of its own; no
// note it never held joins it. The marks follow, so the next write finds nothing to mend.
TEST(RepairPassages, AnEndBeforeItsStartEndsOnTheLastOfItsOwnNotesAfterTheStart) {
    struct Place {
        int line, element;
    };
    struct Case {
        const char* what;
        Place start, end;  // the passage before the move
        std::function<void(PlanFixture&)> move;
        Place mendedStart, mendedEnd;  // after the mend, by the places after the move
        int first, last;               // its entries then
    };
    // Line 1 holds 12 notes, line 2 10, line 3 none until a case moves some there.
    const Case cases[] = {
        {"its last two notes pasted before the line's first",
         {1, 5},
         {1, 9},
         [](PlanFixture& f) { moveRun(f, 1, 8, 2, 1, 1); },
         {1, 7},
         {1, 9},
         7,
         9},
        {"its start's notes moved to a line below its end's",
         {1, 9},
         {2, 5},
         [](PlanFixture& f) { moveRun(f, 1, 9, 4, 3, 1); },
         {3, 1},
         {3, 4},
         8 + 10 + 1,
         8 + 10 + 4},
        {"only its start left after it",
         {1, 11},
         {1, 12},
         [](PlanFixture& f) { moveRun(f, 1, 12, 1, 1, 1); },
         {1, 12},
         {1, 12},
         12,
         12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PlanFixture f;
        f.setLine(1, 12);
        f.setLine(2, 10);
        f.addPassage("in order", 2, 1, 2, 2);
        f.addPassage("moved", c.start.line, c.start.element, c.end.line, c.end.element);
        // Written once: the passages' own notes are known.
        ASSERT_FALSE(passagesFromMarks(f.score, f.dialogs).changes());
        ASSERT_TRUE(f.shown().empty());
        c.move(f);
        EXPECT_FALSE(passagesFromMarks(f.score, f.dialogs).changes());  // nothing deleted
        EXPECT_EQ(f.shown(), std::vector<std::string>{"2 nolu pasaj bitişi başlangıcından önce kalmış, "
                                                      "başlangıcına göre kısaltıldı."});
        const PassageRecord& r = f.passage(2);
        EXPECT_EQ(r.StartLine, c.mendedStart.line);
        EXPECT_EQ(r.StartElement, c.mendedStart.element);
        EXPECT_EQ(r.EndLine, c.mendedEnd.line);
        EXPECT_EQ(r.EndElement, c.mendedEnd.element);
        EXPECT_EQ(r.FirstNote, c.first);
        EXPECT_EQ(r.LastNote, c.last);
        // The marks, scanned anew as entering the plan view scans them, give the mended
        // table and nothing more to mend.
        PlanFixture g;
        g.score = f.score;
        buildPlaybackNotes(g.score, g.plan, g.dialogs);
        EXPECT_FALSE(RepairPassages(g.score, g.plan, g.dialogs).changes());
        EXPECT_TRUE(g.shown().empty());
        EXPECT_EQ(g.passage(2), r);
        EXPECT_EQ(g.passage(1).StartLine, 2);
        EXPECT_EQ(g.passage(1).EndElement, 2);
    }
}

// A start lost while the end lies before every note the passage holds (an undo brought back
// an end the passage had been mended away from, before its start): the passage starts on the
// first of its own notes, after the end, and the end is mended as one before its start is.
TEST(RepairPassages, ALostStartWithItsOwnNotesAllAfterTheEndStartsOnThem) {
    PlanFixture f;
    f.setLine(1, 12);
    f.addPassage("a", 1, 5, 1, 9);
    ASSERT_FALSE(passagesFromMarks(f.score, f.dialogs).changes());
    const ElementIdentity sixth = f.score.line(1).Identities.of[6], eighth = f.score.line(1).Identities.of[8];
    // Its end on a note of the line's start that it does not hold.
    std::erase(f.score.PassageElements[0], f.score.line(1).Identities.of[9]);
    moveRun(f, 1, 9, 1, 1, 1);
    removeRun(f.score.line(1), 6, 1);  // its start, note 5
    EXPECT_FALSE(passagesFromMarks(f.score, f.dialogs).changes());
    EXPECT_EQ(f.shown(),
              (std::vector<std::string>{
                  "1 nolu pasaj başlangıcı silinmiş, kalan ilk notasında başlatıldı.",
                  "1 nolu pasaj bitişi başlangıcından önce kalmış, başlangıcına göre kısaltıldı."}));
    const PassageRecord& r = f.passage(1);
    EXPECT_EQ(f.score.line(1).Identities.of[r.StartElement], sixth);
    EXPECT_EQ(f.score.line(1).Identities.of[r.EndElement], eighth);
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
    ASSERT_FALSE(passagesFromMarks(f.score, f.dialogs).changes());
    // Passage 3 lost its end, then passage 1 its notes: line 1 holds notes 4..10 and 12.
    removeRun(f.score.line(1), 11, 1);
    removeRun(f.score.line(1), 1, 3);
    f.plan.PasajListesi.add("kept", 1);
    passagesFromMarks(f.score, f.dialogs);
    EXPECT_EQ(f.shown(), (std::vector<std::string>{
                             "1 nolu pasajı belirleyen notalar değiştirilmiş. Tekrar tanımlamanız gerekir.",
                             "2 nolu pasaj bitişi silinmiş, kalan son notasında bitirildi."}));
    ASSERT_EQ(f.score.Header.PassageCount, 2);
    EXPECT_EQ(f.passage(1).Name.trimmed(), "two");
    EXPECT_EQ(f.passage(1).StartElement, 1);
    EXPECT_EQ(f.passage(1).EndLine, 2);
    EXPECT_EQ(f.passage(1).EndElement, 2);
    EXPECT_EQ(f.passage(1).LastNote, 8 + 2);
    EXPECT_EQ(f.passage(2).StartElement, 4);
    EXPECT_EQ(f.passage(2).EndElement, 7);  // note 10, the last of its own left
    // The marks carry the new numbers and the repaired end.
    EXPECT_EQ(f.score.line(1).PassageMarks[1][0], 1);
    EXPECT_EQ(f.score.line(2).PassageMarks[2][0], 128 + 1);
    EXPECT_EQ(f.score.line(1).PassageMarks[4][0], 2);
    EXPECT_EQ(f.score.line(1).PassageMarks[7][0], 128 + 2);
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
