// The selection toolbar and paste over a line, without a window.

#include "edit/editing_buttons.h"

#include <functional>

#include "edit/spans.h"
#include "model/pitch.h"
#include "tests/edit/edit_fixture.h"
#include "tests/support/recording_edit_host.h"

namespace zelmor::testing {
namespace {

struct Toolbar : EditFixture {
    ToolbarContext ctx{7};
    void notes(int n) {
        for (int i = 0; i < n; ++i) add(note(10, 8), 40 + 50 * i);  // X 40, 90, 140 ..., width 12
    }
    ToolbarResult press(int index, int f, int l) {
        st.SelectionFirst = static_cast<std::int16_t>(f), st.SelectionLast = static_cast<std::int16_t>(l);
        return Command22_Click(score, st, host, ctx, index);
    }
    std::vector<int> marksInOrder() {
        std::vector<int> out;
        for (int i = 1; i <= line().Count; ++i) out.push_back(mark(i));
        return out;
    }
};

TEST_F(Toolbar, DeleteMovesLaterElementsWithTheirPassageMarks) {
    notes(6);
    press(ToolbarDelete, 2, 3);
    EXPECT_EQ(line().Count, 4);
    EXPECT_EQ(marksInOrder(), (std::vector<int>{1, 4, 5, 6}));
    EXPECT_EQ(mark(5), 0);  // freed slots are blank
    EXPECT_EQ(st.SelectedElement, 4);
    EXPECT_EQ(host.toolbarHides, 1);

    press(ToolbarDelete, 1, 4);
    EXPECT_EQ(line().Count, 0);
    EXPECT_EQ(st.SelectedElement, 0);
}

// "kop" gives what it copies the durations a store works out, and stores nothing: the
// line in the editor and its row of the piece stay as they were, so the store question
// still decides whether the edits reach the piece.
TEST_F(Toolbar, CopyWorksOutTheCopysDurationsStoresNothingAndClipsOnlyInnerSpans) {
    struct WorkingOutHost : RecordingEditHost {
        PitchTables tables = PitchTables::built();
        ScriptedDialogs dialogs;
        void workOutPitchAndDuration(const Score& score, LineRecord& l) override {
            RecordingEditHost::workOutPitchAndDuration(score, l);
            zelmor::derivePitchAndDuration(l, score.Header.UserKey, tables, dialogs);
        }
    } working;
    LineRows(kLineCapacity + 1).swap(score.LineTable);
    score.line(7).Count = 2;  // what was stored before the edits
    const LineRecord stored = score.line(7);
    notes(8);
    E(3).Dot = 1;
    for (int i = 1; i <= 4; ++i) E(i).Slur[0].Marker = i == 1 ? 1 : (i == 4 ? 3 : 2);  // crosses the edge
    E(4).Slur[1].Marker = 1, E(5).Slur[1].Marker = 3;                                  // inside
    E(5).OrnamentCode = 905;
    E(6).OrnamentCode = 12;
    const LineRecord edited = line();
    st.SelectionFirst = 3, st.SelectionLast = 6;
    const ToolbarResult r = Command22_Click(score, st, working, ctx, ToolbarCopy);
    EXPECT_TRUE(r.pasteModeOn);
    EXPECT_TRUE(st.PastePending);
    EXPECT_EQ(working.workedOut, 1);
    EXPECT_TRUE(score.line(7) == stored) << "the piece's row is written only by a store";
    EXPECT_TRUE(line() == edited) << "a copy changes nothing of the line in the editor";
    ASSERT_EQ(st.Clipboard.count(), 4);
    EXPECT_EQ(st.Clipboard.elements[0].DurationTicks, 24) << "a dotted eighth";
    EXPECT_EQ(st.Clipboard.elements[1].DurationTicks, 16);
    EXPECT_NE(st.Clipboard.elements[1].PitchIndex, 0);
    EXPECT_EQ(st.Clipboard.elements[0].Slur[0].Marker, 0);
    EXPECT_EQ(st.Clipboard.elements[1].Slur[1].Marker, 1);
    EXPECT_EQ(st.Clipboard.elements[2].OrnamentCode, 0);
    EXPECT_EQ(st.Clipboard.elements[3].OrnamentCode, 12);
    EXPECT_TRUE(st.Clipboard.marks.empty()) << "copied notes start no passage";
}

// A passage starts and ends on one note each: moved notes take their marks to the first
// place they are pasted; every copy, of a "kop" or of a further paste, gets blank marks.
TEST_F(Toolbar, OnlyMovedNotesTakeTheirPassageMarksAlong) {
    struct Paste {
        int x;
        std::vector<int> marks;  // of the line after it
    };
    struct Case {
        const char* name;
        int button;
        std::vector<Paste> pastes;
    };
    // The run 2..3 of six notes; after a move the others stand at X 40, 190, 240, 290
    // (they keep their layout until a redraw).
    const Case cases[] = {
        {"kop", ToolbarCopy, {{500, {1, 2, 3, 4, 5, 6, 0, 0}}, {10, {0, 0, 1, 2, 3, 4, 5, 6, 0, 0}}}},
        {"taşı",
         ToolbarMove,
         {{100, {1, 2, 3, 4, 5, 6}}, {500, {1, 2, 3, 4, 5, 6, 0, 0}}, {10, {0, 0, 1, 2, 3, 4, 5, 6, 0, 0}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        score.CurrentLine = LineRecord{};
        host = RecordingEditHost{};
        notes(6);
        press(c.button, 2, 3);
        for (const Paste& p : c.pastes) {
            st.iconx = p.x;
            EXPECT_EQ(yapıştır(score, st, host, ctx.lineNumber), PasteOutcome::Pasted) << p.x;
            EXPECT_EQ(marksInOrder(), p.marks) << p.x;
            for (int i = line().Count + 1; i < kElementSlots; ++i) EXPECT_EQ(mark(i), 0) << i;
        }
        EXPECT_TRUE(st.PastePending);
    }
    // Moved notes pasted into an empty line bring their marks there, once.
    score.CurrentLine = LineRecord{};
    notes(3);
    press(ToolbarMove, 1, 3);
    ASSERT_EQ(line().Count, 0);
    EXPECT_EQ(yapıştır(score, st, host, ctx.lineNumber), PasteOutcome::PastedIntoEmptyLine);
    EXPECT_EQ(marksInOrder(), (std::vector<int>{1, 2, 3}));
    st.iconx = 500;
    EXPECT_EQ(yapıştır(score, st, host, ctx.lineNumber), PasteOutcome::Pasted);
    EXPECT_EQ(marksInOrder(), (std::vector<int>{1, 2, 3, 0, 0, 0}));
}

// Moved notes bring back only marks of passages that are nowhere else: a passage
// repaired onto another line since, or brought back into the line by an undo, stays
// where it is. The stored row of the line being edited, which still holds the notes
// until the line is stored, does not count.
TEST_F(Toolbar, MovedNotesBringBackOnlyMarksNoOtherPlaceCarries) {
    struct Case {
        const char* name;
        std::function<void(Toolbar&)> elsewhere;
        std::vector<int> pasted;  // the marks of the two pasted notes
    };
    const Case cases[] = {
        {"only the stored row of this line",
         [](Toolbar& t) { t.score.line(7).PassageMarks[2][0] = 2; },
         {2, 3}},
        {"another line", [](Toolbar& t) { t.score.line(5).PassageMarks[1][0] = 2; }, {0, 3}},
        {"this line", [](Toolbar& t) { t.line().PassageMarks[1][1] = 3; }, {2, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        score.LineTable.assign(kLineCapacity + 1, LineRecord{});
        score.line(5).Count = 1;
        score.line(7).Count = 6;
        score.CurrentLine = LineRecord{};
        notes(6);
        press(ToolbarMove, 2, 3);
        c.elsewhere(*this);
        st.iconx = 500;
        ASSERT_EQ(yapıştır(score, st, host, ctx.lineNumber), PasteOutcome::Pasted);
        EXPECT_EQ((std::vector<int>{mark(5), mark(6)}), c.pasted);
    }
}

TEST_F(Toolbar, PasteRefusals) {
    notes(4);
    st.iconx = 60;
    EXPECT_EQ(yapıştır(score, st, host, ctx.lineNumber), PasteOutcome::Refused);
    press(ToolbarCopy, 1, 1);
    host.warnings.clear();
    struct Case {
        int x;
        const char* warning;
    };
    E(2).BeamMarker = 1, E(3).BeamMarker = 3;
    E(1).Triplet.Marker = 2;
    // Exactly on an element's end or on the next one's start finds no gap.
    for (const Case& c :
         {Case{52, "fareyi boş bir bölgede tutun"}, Case{90, "fareyi boş bir bölgede tutun"},
          Case{120, "gurup arasına yapıştıramazsınız"}, Case{60, "Triole arasına yapıştıramazsınız"}}) {
        host.warnings.clear();
        st.iconx = c.x;
        EXPECT_EQ(yapıştır(score, st, host, ctx.lineNumber), PasteOutcome::Refused) << c.x;
        EXPECT_EQ(host.warnings, std::vector<std::string>{c.warning});
    }
    st.iconx = 170;  // behind the group's last note
    EXPECT_EQ(yapıştır(score, st, host, ctx.lineNumber), PasteOutcome::Pasted);
    EXPECT_EQ(line().Count, 5);
}

TEST_F(Toolbar, PasteFillsTheLineToSixtyAndNoFurther) {
    notes(55);
    press(ToolbarCopy, 1, 6);
    host.warnings.clear();
    st.iconx = 5000;
    EXPECT_EQ(yapıştır(score, st, host, ctx.lineNumber), PasteOutcome::Refused);
    EXPECT_EQ(host.warnings, std::vector<std::string>{"yapıştırılacak sesler bu satıra sığmıyor."});
    st.SelectionFirst = 1, st.SelectionLast = 5;
    press(ToolbarCopy, 1, 5);
    EXPECT_EQ(yapıştır(score, st, host, ctx.lineNumber), PasteOutcome::Pasted);
    EXPECT_EQ(line().Count, 60);
}

TEST_F(Toolbar, PasteIntoEmptyLineAndBehindASlurCancelsIt) {
    notes(4);
    E(1).Slur[2].Marker = 1, E(2).Slur[2].Marker = 3;
    press(ToolbarCopy, 3, 4);
    st.iconx = 70;  // between 1 and 2: inside the slur
    EXPECT_EQ(yapıştır(score, st, host, ctx.lineNumber), PasteOutcome::Pasted);
    EXPECT_EQ(E(1).Slur[2].Marker, 0);
    EXPECT_EQ(E(4).Slur[2].Marker, 0);

    line().Count = 0;
    st.iconx = 999;
    EXPECT_EQ(yapıştır(score, st, host, ctx.lineNumber), PasteOutcome::PastedIntoEmptyLine);
    EXPECT_EQ(marksInOrder(), (std::vector<int>{0, 0})) << "a copy starts no passage";
}

TEST_F(Toolbar, SlurButtonLayersAndRefusals) {
    notes(5);
    press(ToolbarSlur, 1, 3);
    EXPECT_EQ(E(1).Slur[0].Marker, 1);
    EXPECT_EQ(E(3).Slur[0].Marker, 3);
    EXPECT_FLOAT_EQ(E(3).Slur[0].Curvature, 1.0f / 3);
    EXPECT_EQ(st.SelectedElement, 3);
    press(ToolbarSlur, 1, 3);
    EXPECT_EQ(host.warnings.back(), "seçtiğiniz notalar arasında zaten bir liezon mevcut");
    press(ToolbarSlur, 2, 4);
    EXPECT_EQ(E(2).Slur[1].Marker, 1);

    E(5).Stem.assignRaw("d");
    press(ToolbarSlur, 4, 5);
    EXPECT_EQ(host.warnings.back(),
              "ilk ve son notaların ayak yönlerini düzenleyin veya parçalı liezon uygulayın");
    E(4).Kind = 36;  // a spacer end takes any stem
    press(ToolbarSlur, 4, 5);
    EXPECT_EQ(E(5).Slur[0].Marker, 3);
}

TEST_F(Toolbar, OneElementRunsMakeNoLoneMarkers) {
    notes(3);
    for (int index : {ToolbarSlur, ToolbarBeam, ToolbarSaz}) {
        st.PressY = 1, st.ReleaseY = 2;
        press(index, 2, 2);
    }
    EXPECT_EQ(E(2).Slur[0].Marker, 0);
    EXPECT_EQ(E(2).BeamMarker, 0);
    EXPECT_EQ(E(2).SazMarker, 0);
}

TEST_F(Toolbar, SazSizeAndVoice) {
    notes(4);
    press(ToolbarSaz, 2, 4);
    EXPECT_EQ(E(2).SazMarker, 1);
    EXPECT_EQ(E(3).SazMarker, 2);
    EXPECT_EQ(E(4).SazMarker, 3);
    press(ToolbarHalfSize, 1, 2);
    EXPECT_EQ(E(1).NoteSize, 15);
    EXPECT_EQ(E(3).NoteSize, 30);
    press(ToolbarVoice0 + 2, 3, 4);
    EXPECT_EQ(E(3).Channel, 2);
    EXPECT_EQ(E(2).Channel, 0);
}

TEST_F(Toolbar, BeamButtonOpensTheWindowAndCloseSelectsTheRun) {
    notes(4);
    press(ToolbarBeam, 2, 4);
    EXPECT_EQ(host.beamWindows, 1);
    EXPECT_EQ(E(2).BeamMarker, 1);
    Command11_Click(score, st, host);
    EXPECT_EQ(st.SelectedElement, 2);
    EXPECT_EQ(E(2).Redraw, 1);
}

}  // namespace
}  // namespace zelmor::testing
