// Span cancels, line menu commands, the own clipboard and the one-step corrections.

#include "edit/line_commands.h"
#include "edit/quick_corrections.h"
#include "edit/spans.h"
#include "model/measure_check.h"
#include "model/new_piece.h"
#include "tests/edit/edit_fixture.h"
#include "tests/support/recording_edit_host.h"
#include "tests/support/scripted_dialogs.h"

namespace zelmor::testing {
namespace {

using Spans = EditFixture;

// Layer 1 holds two slurs, 2 to 3 and 5 to 8, with element 4 unmarked between them. Cancelling
// from the end element 3 must clear back to the start at 2 and stop there, leaving 5 to 8 whole.
// The later calls show that a cancel touches only the layer it names.
TEST_F(Spans, CancelScansStopAtTheirEnds) {
    for (int i = 0; i < 12; ++i) add(note(12));
    // Writes one slur layer's markers from element 1 on. Layers are numbered from 1, while the
    // Slur array is indexed from 0.
    auto marks = [&](int layer, std::vector<int> m) {
        for (std::size_t i = 0; i < m.size(); ++i) E(static_cast<int>(i) + 1).Slur[layer - 1].Marker = m[i];
    };
    auto layer = [&](int k) {
        std::vector<int> m;
        for (int i = 1; i <= 12; ++i) m.push_back(E(i).Slur[k - 1].Marker);
        return m;
    };
    marks(1, {0, 1, 3, 0, 1, 2, 2, 3, 0, 0, 0, 0});
    marks(2, {0, 0, 0, 1, 2, 2, 3, 0, 0, 0, 0, 0});
    yayiptal(line(), 3, 1);
    EXPECT_EQ(layer(1), (std::vector<int>{0, 0, 0, 0, 1, 2, 2, 3, 0, 0, 0, 0}));
    yayiptal(line(), 6, 2);
    EXPECT_EQ(layer(2), std::vector<int>(12, 0));
    EXPECT_EQ(layer(1)[4], 1) << "other layers untouched";
    yayiptal(line(), 7, 1);
    EXPECT_EQ(layer(1), std::vector<int>(12, 0));
    // Layer 5 names no slur layer here, and nothing is expected of this call except that it
    // returns.
    yayiptal(line(), 7, 5);  // no such layer

    // A hairpin runs from 3 to 6, with its kind and parameter held on the end element. A cancel
    // from the middle element 4 must reach both ends and clear the kind and parameter along with
    // the markers.
    E(3).CrescendoMarker = 1, E(4).CrescendoMarker = 2, E(5).CrescendoMarker = 2, E(6).CrescendoMarker = 3;
    E(6).CrescendoKind = 1, E(6).CrescendoParam = 40;
    kresendoiptal(line(), 4);
    EXPECT_EQ(E(3).CrescendoMarker + E(6).CrescendoMarker + E(6).CrescendoKind + E(6).CrescendoParam, 0);

    // A broken span is cleared to the end of the line.
    E(10).SazMarker = 1, E(11).SazMarker = 2, E(12).SazMarker = 2;
    // This saz span has no end marker 3, so the cancel runs on to element 12, the last of the
    // line.
    saziptal(line(), 10);
    EXPECT_EQ(E(12).SazMarker, 0);

    // A triplet runs from 9 to 11, and a new one starts at 12. Cancelling from the end element 11
    // clears back to 9 and must not run forward into the start marker at 12.
    E(9).Triplet.Marker = 1, E(10).Triplet.Marker = 2, E(11).Triplet.Marker = 3, E(12).Triplet.Marker = 1;
    trioleiptal(line(), 11);
    EXPECT_EQ(E(9).Triplet.Marker + E(10).Triplet.Marker + E(11).Triplet.Marker, 0);
    EXPECT_EQ(E(12).Triplet.Marker, 1);
}

struct LineMenu : ::testing::Test {
    Score score;
    EditorState st;
    ScriptedDialogs dialogs;
    void SetUp() override {
        score.LineTable.resize(kLineCapacity + 1);
        for (int n : {3, 7}) {
            LineRecord& l = score.line(n);
            l.Count = 2;
            l.Elements[1] = note(n);
            l.Elements[2] = note(n + 1);
            l.PassageMarks[1].fill(static_cast<std::uint8_t>(n));
            l.Verses[0].assign("ne " + std::to_string(n));
            l.StartX = static_cast<std::int16_t>(20 + n);
            l.EndBar = static_cast<std::uint8_t>(n % 6);
        }
    }
};

TEST_F(LineMenu, CopyPastesTheWholeLineOnceAfterAsking) {
    EXPECT_FALSE(pasteLineEnabled(st));
    Mn_SatırKopyala_Click(st, 3);
    EXPECT_TRUE(pasteLineEnabled(st));
    dialogs.answers.push_back(MsgAnswer::Cancel);
    EXPECT_TRUE(Mn_SatıraYapıştır_Click(score, st, dialogs, 7).empty());
    EXPECT_EQ(score.line(7).Elements[1].Kind, 7);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].title, "yapıştırma onayı");
    EXPECT_TRUE(pasteLineEnabled(st)) << "a cancelled paste keeps the clipboard";

    EXPECT_EQ(Mn_SatıraYapıştır_Click(score, st, dialogs, 7), (std::vector<int>{7}));
    // The copy is the whole line but for the passage marks: a passage stays where it was.
    LineRecord copy = score.line(3);
    copy.PassageMarks = {};
    EXPECT_EQ(score.line(7), copy);
    EXPECT_EQ(score.line(3).PassageMarks[1][0], 3);
    EXPECT_FALSE(pasteLineEnabled(st));

    Mn_SatırKopyala_Click(st, 3);
    const std::size_t asked = dialogs.shown.size();
    Mn_SatıraYapıştır_Click(score, st, dialogs, 20);
    EXPECT_EQ(dialogs.shown.size(), asked) << "an empty target is not asked about";
    EXPECT_EQ(score.line(20), copy);
}

// The notes go with their passage marks, verses and expressions; the emptied line keeps
// only its frame, so notes written there later start no passage and take no hidden verse
// or expression.
TEST_F(LineMenu, MoveEmptiesTheSourceButKeepsItsFrame) {
    score.line(3).Expressions[0].X = 200;
    score.line(3).Expressions[0].Text.assign("ARANAĞME");
    Mn_SatırTaşı_Click(st, 3);
    EXPECT_EQ(st.SıfırdaKopyaVar, 131);
    const LineRecord source = score.line(3);
    // A move changes two lines, the target and the emptied source, and returns both. Unlike a
    // copy, the target gets the passage marks too.
    EXPECT_EQ(Mn_SatıraYapıştır_Click(score, st, dialogs, 7), (std::vector<int>{7, 3}));
    EXPECT_EQ(score.line(7), source);
    const LineRecord& moved = score.line(3);
    EXPECT_EQ(moved.Count, 0);
    for (int i = 0; i < kElementSlots; ++i) {
        EXPECT_EQ(moved.Elements[static_cast<std::size_t>(i)], ElementRecord{}) << i;
        EXPECT_EQ(moved.PassageMarks[static_cast<std::size_t>(i)], PassageMarkLevels{}) << i;
    }
    // The emptied verses are 100 blanks each, not empty strings.
    for (const auto& verse : moved.Verses) EXPECT_EQ(verse.str(), std::string(100, ' '));
    EXPECT_EQ(moved.StartX, source.StartX);
    EXPECT_EQ(moved.EndBar, source.EndBar);
    LineRecord fresh;
    satıratamaları(fresh);
    EXPECT_EQ(moved.Expressions, fresh.Expressions) << "the expressions went with the notes";
    EXPECT_EQ(score.line(7).Expressions[0].Text.trimmed(), "ARANAĞME");
}

// A move onto its own line is dropped before any question, so no dialog is shown and no line is
// reported changed.
TEST_F(LineMenu, MovingALineOntoItselfChangesNothing) {
    Mn_SatırTaşı_Click(st, 3);
    const LineRecord before = score.line(3);
    EXPECT_TRUE(Mn_SatıraYapıştır_Click(score, st, dialogs, 3).empty());
    EXPECT_EQ(score.line(3), before);
    EXPECT_TRUE(dialogs.shown.empty());
}

// endBarAt maps a point in the chooser to a bar from 1 to 6, or to nothing in the gaps. At y 30, x
// 16 gives bar 3 and x 17 gives bar 4, so the column edge lies between them. value_or(0) makes a
// missed cell fail as 0 instead of throwing.
TEST(EndBar, CellsOfTheChooser) {
    const struct {
        double x, y;
        int bar;
    } cells[] = {{5, 0, 6},   {5, 24, 6},  {20, 10, 2}, {16, 30, 3},
                 {17, 30, 4}, {20, 30, 4}, {5, 60, 1},  {30, 76, 5}};
    for (const auto& c : cells) EXPECT_EQ(endBarAt(c.x, c.y).value_or(0), c.bar) << c.x << "," << c.y;
    for (double y : {25.0, 50.0, 77.0}) EXPECT_FALSE(endBarAt(5, y)) << y;
}

// The measure check runs over lines up to kLineCapacity, and the copied elements held in the
// editor state must come out unchanged.
TEST(ElementClipboard, SurvivesTheMeasureCheck) {
    Score score;
    score.LineTable.resize(kLineCapacity + 1);
    LineRecord& l = score.line(1);
    l.Count = 2;
    l.Elements[1] = note(12, 4);
    l.Elements[2] = bar();
    EditorState st;
    st.Clipboard.elements = {note(20, 16), note(21, 16)};
    st.Clipboard.marks.resize(2);
    const auto copied = st.Clipboard.elements;
    ScriptedDialogs dialogs;
    Mn_mezür_Click(score, kLineCapacity, dialogs);
    EXPECT_EQ(st.Clipboard.elements, copied);
}

// Each refused step leaves the element as it was and adds a warning to the host. A note value of
// 64 cannot get shorter and 1 cannot get longer; shortening 1 gives 2. A koma of 15 refuses both
// directions, while -8 refuses only going down. The listed bar kinds refuse every step, and
// note(1) can move only to 2. No call redraws.
TEST(QuickCorrections, RefuseStepsThatMakeInvalidElements) {
    RecordingEditHost host;
    ElementRecord sixtyFourth = note(12, 64);
    EXPECT_FALSE(makeShorter(sixtyFourth, host));
    EXPECT_EQ(sixtyFourth.NoteValue, 64);
    ElementRecord whole = note(12, 1);
    EXPECT_FALSE(makeLonger(whole, host));
    EXPECT_TRUE(makeShorter(whole, host));
    EXPECT_EQ(whole.NoteValue, 2);

    ElementRecord natural = note(12);
    natural.AccidentalKoma = 15;
    EXPECT_FALSE(stepKoma(natural, -1, host));
    EXPECT_FALSE(stepKoma(natural, 1, host));
    EXPECT_EQ(natural.AccidentalKoma, 15);
    ElementRecord flat = note(12);
    flat.AccidentalKoma = -8;
    EXPECT_FALSE(stepKoma(flat, -1, host));
    EXPECT_TRUE(stepKoma(flat, 1, host));
    EXPECT_EQ(flat.AccidentalKoma, -7);

    for (int kind : {33, 40, 42, 43, 51}) {
        ElementRecord b = bar(kind);
        EXPECT_FALSE(stepStaffPosition(b, 1, host));
        EXPECT_FALSE(stepStaffPosition(b, -1, host));
        EXPECT_FALSE(stepKoma(b, 1, host));
        EXPECT_FALSE(makeShorter(b, host));
        EXPECT_EQ(b.Kind, kind);
        EXPECT_EQ(b.AccidentalKoma, 0);
    }
    ElementRecord top = note(1);
    EXPECT_FALSE(stepStaffPosition(top, -1, host));
    EXPECT_TRUE(stepStaffPosition(top, 1, host));
    EXPECT_EQ(top.Kind, 2);
    EXPECT_EQ(host.redraws, 0);
    EXPECT_GE(host.warnings.size(), 10u);
}

}  // namespace
}  // namespace zelmor::testing
