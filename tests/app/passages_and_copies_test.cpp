// Passages and verses when their notes are copied or moved, on the running window: with
// the selection toolbar's "kop" and "taşı" in a line, and with the page's line menu.
// What the user meets is read back from the piece file, from a new run that opens it,
// and from the messages shown.

#include <gtest/gtest.h>

#include <QAction>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <algorithm>
#include <functional>

#include "app/edit_view.h"
#include "app/page_view.h"
#include "app/sound_view.h"
#include "model/passage_levels.h"
#include "model/piece_file.h"
#include "platform/lock_keys.h"
#include "tests/app/app_fixture.h"
#include "tests/support/fixed_lock_keys.h"

namespace zelmor::testing {
namespace {

QPoint at(double x) { return QPoint(static_cast<int>(x) + 2, 80 + 2); }

// A saved piece of lines 1..4 with "Zemin" at `zemin` (and more passages after it where
// given), and line 2 sung to a verse, opened by a new run as a user opens it.
struct Piece {
    StartedProgram p;
    explicit Piece(const StoredPassage& zemin, const std::vector<StoredPassage>& more = {}) {
        std::vector<std::uint8_t> saved;
        {
            StartedProgram maker;
            EXPECT_TRUE(maker.start());
            maker.newPiece("zemin.EVD");
            Score& sc = maker.program->score;
            for (int l = 1; l <= 4; ++l) writeNotes(sc.line(l), 16, l + 2);
            sc.line(2).Verses[0].assign("ya le li lo");
            PieceHeader& h = sc.Header;
            std::vector<StoredPassage> all{zemin};
            all.insert(all.end(), more.begin(), more.end());
            for (const StoredPassage& at : all) {
                PassageRecord& r = h.Passages[h.PassageCount++];
                static const char* const kNames[] = {"Zemin", "Meyan", "Nakarat"};
                r.Name.assign(kNames[std::min(h.PassageCount - 1, 2)]);
                r.StartLine = static_cast<std::uint8_t>(at.startLine);
                r.StartElement = static_cast<std::uint8_t>(at.startElement);
                r.EndLine = static_cast<std::uint8_t>(at.endLine);
                r.EndElement = static_cast<std::uint8_t>(at.endElement);
            }
            AssignPassageLevels(sc, maker.dialogs);
            EXPECT_TRUE(maker.window().session().saveFile());
            saved = readFile(maker.path("zemin.EVD"));
        }
        EXPECT_TRUE(p.start());
        writeFile(p.path("zemin.EVD"), saved);
        open(p);
        w().editView().setLockKeys(std::make_unique<FixedLockKeys>());
    }
    static void open(StartedProgram& s) {
        s.dialogs.files.push_back(s.path("zemin.EVD"));
        s.window().menuItem(QString::fromUtf8("Mn_aç"))->trigger();
    }
    ARAYUZ& w() { return p.window(); }
    Score& score() { return p.program->score; }
    std::vector<std::uint8_t> file() { return readFile(p.path("zemin.EVD")); }
    int kindAt(int line, int element) {
        return score().line(line).Elements[static_cast<std::size_t>(element)].Kind;
    }

    // The line menu over line `n` of the page.
    void lineMenu(int n, const char* item) {
        w().session().pages().kendi = n;
        emit w().findChild<QMenu*>("Mn_Kendi")->aboutToShow();
        w().findChild<QAction*>(QString::fromUtf8(item))->trigger();
    }
    QWidget* editLine(int n) {
        lineMenu(n, "Mn_SatırEdit");
        QWidget* canvas = p.find<QWidget>("Picture1");
        canvas->setFocus();
        return canvas;
    }
    // A right drag over elements f..l of the edited line, then a button of the selection
    // toolbar.
    void selectAndPress(int f, int l, const char* button) {
        QWidget* canvas = p.find<QWidget>("Picture1");
        const LineRecord& line = score().CurrentLine;
        auto mid = [&](int i) {
            const ElementRecord& e = line.Elements[static_cast<std::size_t>(i)];
            return e.X + e.XShift + e.Width / 2.0;
        };
        QTest::mouseMove(canvas, at(mid(f)));
        QTest::mousePress(canvas, Qt::RightButton, {}, at(mid(f)));
        QTest::mouseMove(canvas, at(mid(l)));
        QTest::mouseRelease(canvas, Qt::RightButton, {}, at(mid(l)));
        p.find<QPushButton>(button)->click();
    }
    // A click before the first element of the edited line: with notes waiting, they are
    // pasted there.
    void clickBeforeFirst() {
        QWidget* canvas = p.find<QWidget>("Picture1");
        const double before = score().CurrentLine.Elements[1].X - 6;
        QTest::mouseMove(canvas, at(before));
        QTest::mouseClick(canvas, Qt::LeftButton, {}, at(before));
    }
    // The cross of the edit view, the question answered.
    void leaveLine(MsgAnswer answer) {
        p.dialogs.answers.push_back(answer);
        w().Image2_Click();
    }
    // The piece as a new run opens it: where "Zemin" lies, and the notes there.
    StoredPassage reopened(int& startKind) {
        StartedProgram again;
        EXPECT_TRUE(again.start());
        writeFile(again.path("zemin.EVD"), file());
        open(again);
        const StoredPassage at = tablePassage(again.program->score, 1);
        startKind =
            again.program->score.line(at.startLine).Elements[static_cast<std::size_t>(at.startElement)].Kind;
        return at;
    }
};

// Zemin from note 9 to note 14 of line 4; the notes 8..11 are copied ("kop") or moved
// ("taşı") and pasted before note 1, then Esc and "Kaydet": a copy starts no passage, a
// move takes the start along.
TEST(PassagesAndCopies, ACopiedRunStartsNoPassageAndAMovedOneTakesItsStartAlong) {
    struct Case {
        const char* name;
        const char* button;
        int count;  // of line 4 after the paste
        StoredPassage after;
    };
    const Case cases[] = {{"kop", "Command22(1)", 20, {4, 13, 4, 18}},
                          {"taşı", "Command22(2)", 16, {4, 2, 4, 14}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Piece t({4, 9, 4, 14});
        const int zeminStart = t.kindAt(4, 9), zeminEnd = t.kindAt(4, 14);
        QWidget* canvas = t.editLine(4);
        const LineRecord& line = t.score().CurrentLine;
        auto mid = [&](int i) {
            const ElementRecord& e = line.Elements[static_cast<std::size_t>(i)];
            return e.X + e.XShift + e.Width / 2.0;
        };
        QTest::mouseMove(canvas, at(mid(8)));
        QTest::mousePress(canvas, Qt::RightButton, {}, at(mid(8)));
        QTest::mouseMove(canvas, at(mid(11)));
        QTest::mouseRelease(canvas, Qt::RightButton, {}, at(mid(11)));
        t.p.find<QPushButton>(c.button)->click();
        const double before = line.Elements[1].X - 6;
        QTest::mouseMove(canvas, at(before));
        QTest::mouseClick(canvas, Qt::LeftButton, {}, at(before));
        ASSERT_EQ(line.Count, c.count);
        t.w().Form_KeyPress(27);
        t.p.dialogs.shown.clear();
        t.p.find<QPushButton>("Command2")->click();

        EXPECT_TRUE(t.p.dialogs.shown.empty()) << t.p.dialogs.shown.front().text;
        EXPECT_EQ(storedPassage(t.file(), 1), c.after);
        EXPECT_EQ(t.kindAt(4, c.after.startElement), zeminStart);
        EXPECT_EQ(t.kindAt(4, c.after.endElement), zeminEnd);
        int startKind = 0;
        EXPECT_EQ(t.reopened(startKind), c.after);
        EXPECT_EQ(startKind, zeminStart);
    }
}

// "Bu satırdaki notaları taşı" on line 2 and "Notaları bu satıra yapıştır" on line 4 take
// Zemin and line 2's verse to line 4. New notes written on the emptied line 2 and stored
// start nothing and are sung to nothing: no message, Zemin stays on line 4 in the file,
// in a new run and in its plan view.
TEST(PassagesAndCopies, AMovedLineTakesItsPassageAndVerseAndLeavesItsPlaceEmpty) {
    Piece t({2, 2, 2, 7});
    const std::string verse = t.score().line(2).Verses[0].str();
    const int zeminStart = t.kindAt(2, 2);
    t.lineMenu(2, "Mn_SatırTaşı");
    t.p.dialogs.answers.push_back(MsgAnswer::Ok);  // line 4 holds notes: paste over them
    t.lineMenu(4, "Mn_SatıraYapıştır");
    ASSERT_EQ(t.score().line(2).Count, 0);
    QWidget* canvas = t.editLine(2);
    for (int i = 0; i < 8; ++i) QTest::keyClick(canvas, Qt::Key_4, Qt::KeypadModifier);
    t.p.dialogs.shown.clear();
    t.p.find<QPushButton>("Command2")->click();

    EXPECT_TRUE(t.p.dialogs.shown.empty()) << t.p.dialogs.shown.front().text;
    const std::vector<std::uint8_t> file = t.file();
    EXPECT_EQ(storedPassage(file, 1), (StoredPassage{4, 2, 4, 7}));
    LoadedPiece stored;
    ASSERT_TRUE(parsePieceBytes(file, stored).ok());
    EXPECT_EQ(stored.Lines[4].Verses[0].str(), verse);
    EXPECT_EQ(stored.Lines[2].Count, 8);
    for (const auto& v : stored.Lines[2].Verses) EXPECT_EQ(v.trimmed(), "") << "line 2 is sung to nothing";

    int startKind = 0;
    EXPECT_EQ(t.reopened(startKind), (StoredPassage{4, 2, 4, 7}));
    EXPECT_EQ(startKind, zeminStart);
    // The plan view plays Zemin from line 4.
    t.w().Image2_Click();
    t.w().Mn_icra_Click();
    EXPECT_EQ(tablePassage(t.score(), 1), (StoredPassage{4, 2, 4, 7}));
    EXPECT_EQ(t.score().Header.Passages[0].FirstNote, 16 + 8 + 16 + 2);
    EXPECT_TRUE(t.p.dialogs.shown.empty());
}

// "Bu satırdaki notaları kopyala" on line 4, pasted onto line 1: the copy's notes start no
// passage; Zemin stays on line 4.
TEST(PassagesAndCopies, ACopiedLineStartsNoPassage) {
    Piece t({4, 3, 4, 9});
    t.lineMenu(4, "Mn_SatırKopyala");
    t.p.dialogs.answers.push_back(MsgAnswer::Ok);
    t.lineMenu(1, "Mn_SatıraYapıştır");
    ASSERT_EQ(t.kindAt(1, 3), t.kindAt(4, 3));
    t.p.dialogs.shown.clear();
    t.w().menuItem(QString::fromUtf8("Mn_kaydet"))->trigger();

    EXPECT_TRUE(t.p.dialogs.shown.empty()) << t.p.dialogs.shown.front().text;
    EXPECT_EQ(storedPassage(t.file(), 1), (StoredPassage{4, 3, 4, 9}));
    int startKind = 0;
    EXPECT_EQ(t.reopened(startKind), (StoredPassage{4, 3, 4, 9}));
}

// Notes or a line moved in one piece belong to it: another piece opened before they are
// pasted gets neither one's passage marks nor its line numbers. "ikinci" holds the same
// lines as the first piece, its Zemin on notes 9..14 of line 4.
struct TwoPieces {
    Piece t{{4, 9, 4, 14}};
    TwoPieces() { writeFile(t.p.path("ikinci.EVD"), t.file()); }
    std::vector<std::uint8_t> second() { return readFile(t.p.path("ikinci.EVD")); }
    void openSecond() {
        t.p.dialogs.files.push_back(t.p.path("ikinci.EVD"));
        t.p.dialogs.answers.push_back(MsgAnswer::No);  // the first piece is not saved
        t.w().menuItem(QString::fromUtf8("Mn_aç"))->trigger();
        ASSERT_EQ(t.score().PieceFilePath, t.p.path("ikinci.EVD"));
        t.p.dialogs.shown.clear();
    }
};

// Notes 9..14 of line 4, Zemin's start and end with them, moved with "taşı" in the first
// piece and pasted before line 2's first note of the second, whose Zemin has lost its
// notes: they paste as copied notes do. The second piece's Zemin does not take the first
// piece's notes for its own; storing the line says it lost its notes, as it says without
// the paste.
TEST(PassagesAndCopies, NotesMovedInOnePieceCarryNoPassageIntoTheNext) {
    TwoPieces two;
    Piece& t = two.t;
    std::vector<std::uint8_t> second = two.second();
    for (int i = 0; i < 4; ++i) second[20 + 20 + static_cast<std::size_t>(i)] = 0;  // Zemin has no place
    writeFile(t.p.path("ikinci.EVD"), second);
    std::vector<int> moved;
    for (int e = 9; e <= 14; ++e) moved.push_back(t.kindAt(4, e));
    t.editLine(4);
    t.selectAndPress(9, 14, "Command22(2)");  // taşı
    t.leaveLine(MsgAnswer::No);
    two.openSecond();

    t.editLine(2);
    t.clickBeforeFirst();
    ASSERT_EQ(t.score().CurrentLine.Count, 22);
    t.w().Form_KeyPress(27);
    t.p.find<QPushButton>("Command2")->click();

    EXPECT_EQ(t.p.shownTexts(), std::vector<std::string>{"1 nolu pasajı belirleyen notalar değiştirilmiş. "
                                                         "Tekrar tanımlamanız gerekir."});
    const std::vector<std::uint8_t> file = two.second();
    EXPECT_EQ(file[2 + 6354], 0) << "no passage";
    EXPECT_EQ(storedPassage(file, 1), (StoredPassage{0, 0, 0, 0}));
    LoadedPiece stored;
    ASSERT_TRUE(parsePieceBytes(file, stored).ok());
    for (std::size_t i = 0; i < moved.size(); ++i) EXPECT_EQ(stored.Lines[2].Elements[i + 1].Kind, moved[i]);
}

// "Bu satırdaki notaları taşı" on line 2 of the first piece, then the second opened: its
// line menu offers no paste, and its lines 2 and 4 stay as its file holds them.
TEST(PassagesAndCopies, ALineMovedInOnePieceIsNotPastedInTheNext) {
    TwoPieces two;
    Piece& t = two.t;
    t.lineMenu(2, "Mn_SatırTaşı");
    two.openSecond();
    const std::vector<std::uint8_t> before = two.second();
    const LineRecord line2 = t.score().line(2), line4 = t.score().line(4);

    t.w().session().pages().kendi = 4;
    emit t.w().findChild<QMenu*>("Mn_Kendi")->aboutToShow();
    EXPECT_FALSE(t.w().findChild<QAction*>(QString::fromUtf8("Mn_SatıraYapıştır"))->isEnabled());
    t.p.dialogs.answers.push_back(MsgAnswer::Ok);  // were it asked to paste over line 4
    t.lineMenu(4, "Mn_SatıraYapıştır");
    EXPECT_TRUE(t.p.dialogs.shown.empty()) << t.p.dialogs.shown.front().text;
    EXPECT_EQ(t.score().line(2), line2);
    EXPECT_EQ(t.score().line(4), line4);
    t.w().menuItem(QString::fromUtf8("Mn_kaydet"))->trigger();
    EXPECT_EQ(two.second(), before);
}

// Zemin on notes 2..4 and Meyan on notes 9..12 of line 1. The notes 2..4 deleted and
// "Kaydet": Zemin is gone, as the message says, and Meyan is passage 1. Undone, the
// notes come back but Zemin does not, and Meyan keeps its notes: the undo does not
// bring Meyan's old number back onto them, nor onto another passage.
TEST(PassagesAndCopies, AnUndoAfterAPassageWasDeletedKeepsTheOthersOnTheirNotes) {
    Piece t({1, 2, 1, 4}, {{1, 9, 1, 12}});
    const int meyanStart = t.kindAt(1, 9), meyanEnd = t.kindAt(1, 12);
    QWidget* canvas = t.editLine(1);
    QTest::keyClick(canvas, Qt::Key_Home);
    QTest::keyClick(canvas, Qt::Key_Right);
    for (int i = 0; i < 3; ++i) QTest::keyClick(canvas, Qt::Key_Delete);
    t.p.dialogs.shown.clear();
    t.p.find<QPushButton>("Command2")->click();
    ASSERT_EQ(t.p.shownTexts(),
              std::vector<std::string>{
                  "1 nolu pasajı belirleyen notalar değiştirilmiş. Tekrar tanımlamanız gerekir."});
    ASSERT_EQ(t.score().Header.PassageCount, 1);

    for (int i = 0; i < 9 && t.score().CurrentLine.Count < 16; ++i)
        t.p.find<QPushButton>("Command26(0)")->click();  // GERİ AL
    ASSERT_EQ(t.score().CurrentLine.Count, 16) << "the notes are back";
    t.p.dialogs.shown.clear();
    t.p.find<QPushButton>("Command2")->click();

    EXPECT_TRUE(t.p.dialogs.shown.empty()) << t.p.dialogs.shown.front().text;
    EXPECT_EQ(storedPassage(t.file(), 1), (StoredPassage{1, 9, 1, 12}));
    EXPECT_EQ(t.kindAt(1, 9), meyanStart);
    EXPECT_EQ(t.kindAt(1, 12), meyanEnd);
    int startKind = 0;
    EXPECT_EQ(t.reopened(startKind), (StoredPassage{1, 9, 1, 12}));
    EXPECT_EQ(startKind, meyanStart);
}

// Zemin on notes 3..6 of line 2, Meyan on notes 9..12 of line 4. Meyan's notes are moved
// ("taşı") and the line left without storing, so they wait to be pasted while line 4 keeps
// them; then the plan view changes the passage numbers. Back on line 4, the notes are
// deleted there and the waiting ones pasted before note 1, and "Kaydet": Meyan goes with
// its notes, whatever number the plan gave it, and nothing is said.
TEST(PassagesAndCopies, MovedNotesKeepTheirPassageThroughThePlanViewsRenumbering) {
    struct Case {
        const char* name;
        std::function<void(Piece&)> onPage;  // before the plan view
        std::function<void(Piece&)> inPlan;
        std::vector<StoredPassage> after;  // passages 1.. in the file
    };
    auto press = [](Piece& t, int row, const char* button) {
        t.p.find<QListWidget>("PasajListesi")->setCurrentRow(row);
        t.p.find<QPushButton>(button)->click();
    };
    const StoredPassage zemin{2, 3, 2, 6}, meyan{4, 1, 4, 4};
    const Case cases[] = {
        {"nothing changed", {}, {}, {zemin, meyan}},
        {"Meyan up", {}, [&](Piece& t) { press(t, 1, "Command1"); }, {meyan, zemin}},
        {"Zemin down", {}, [&](Piece& t) { press(t, 0, "Command10"); }, {meyan, zemin}},
        {"Zemin deleted", {}, [&](Piece& t) { press(t, 0, "But_icraDelete"); }, {meyan}},
        {"Zemin's line pasted over",
         [](Piece& t) {
             t.lineMenu(1, "Mn_SatırKopyala");
             t.p.dialogs.answers.push_back(MsgAnswer::Ok);
             t.lineMenu(2, "Mn_SatıraYapıştır");
         },
         {},
         {meyan}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Piece t({2, 3, 2, 6}, {{4, 9, 4, 12}});
        const int meyanStart = t.kindAt(4, 9), meyanEnd = t.kindAt(4, 12);
        t.editLine(4);
        t.selectAndPress(9, 12, "Command22(2)");  // taşı
        t.leaveLine(MsgAnswer::No);
        if (c.onPage) c.onPage(t);
        t.w().menuItem(QString::fromUtf8("Mn_icra"))->trigger();
        if (c.inPlan) c.inPlan(t);
        t.w().menuItem(QString::fromUtf8("Mn_düzen"))->trigger();
        QWidget* canvas = t.editLine(4);
        // Every line shown starts a history of its own: no undo reaches back past the plan.
        EXPECT_FALSE(t.p.find<QWidget>("Command26(0)")->isEnabled());
        QTest::keyClick(canvas, Qt::Key_Home);
        for (int i = 1; i < 9; ++i) QTest::keyClick(canvas, Qt::Key_Right);
        for (int i = 0; i < 4; ++i) QTest::keyClick(canvas, Qt::Key_Delete);
        t.clickBeforeFirst();
        ASSERT_EQ(t.score().CurrentLine.Count, 16);
        t.w().Form_KeyPress(27);
        t.p.dialogs.shown.clear();
        t.p.find<QPushButton>("Command2")->click();

        EXPECT_TRUE(t.p.dialogs.shown.empty()) << t.p.dialogs.shown.front().text;
        const std::vector<std::uint8_t> file = t.file();
        EXPECT_EQ(t.score().Header.PassageCount, c.after.size());
        for (std::size_t i = 0; i < c.after.size(); ++i)
            EXPECT_EQ(storedPassage(file, static_cast<int>(i) + 1), c.after[i]) << "passage " << i + 1;
        EXPECT_EQ(t.kindAt(4, 1), meyanStart);
        EXPECT_EQ(t.kindAt(4, 4), meyanEnd);
    }
}

// The plan view's "Temizle", or the delete button on its only passage, leaves no passage:
// not on the lines, nor on notes moved ("taşı") before and pasted after it. The plan view
// entered again later says nothing and lists nothing.
TEST(PassagesAndCopies, PassagesClearedInThePlanViewLeaveNothingBehind) {
    struct Case {
        const char* name;
        std::vector<StoredPassage> more;  // after Zemin
        const char* button;
    };
    const Case cases[] = {{"Temizle", {{4, 9, 4, 12}}, "But_icraTemizle"},
                          {"the only passage deleted", {}, "But_icraDelete"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Piece t({2, 3, 2, 6}, c.more);
        auto plan = [&] { t.w().menuItem(QString::fromUtf8("Mn_icra"))->trigger(); };
        auto page = [&] { t.w().menuItem(QString::fromUtf8("Mn_düzen"))->trigger(); };
        t.editLine(2);
        t.selectAndPress(3, 6, "Command22(2)");  // taşı
        t.leaveLine(MsgAnswer::No);
        plan();
        t.p.find<QListWidget>("PasajListesi")->setCurrentRow(0);
        t.p.find<QPushButton>(c.button)->click();
        page();
        t.editLine(3);
        t.clickBeforeFirst();
        ASSERT_EQ(t.score().CurrentLine.Count, 20);
        t.w().Form_KeyPress(27);
        t.p.dialogs.shown.clear();
        t.p.find<QPushButton>("Command2")->click();
        t.w().Image2_Click();
        for (int i = 0; i < 2; ++i) {
            plan();
            page();
        }
        plan();

        EXPECT_EQ(t.p.shownTexts(), std::vector<std::string>{});
        EXPECT_EQ(t.p.find<QListWidget>("PasajListesi")->count(), 0);
        EXPECT_EQ(t.score().Header.PassageCount, 0);
    }
}

// The plan view entered after the save finds passage p at `at`, `notes` entries from entry
// `firstNote`: it says nothing, a click on the passage in the list highlights its range up
// to its last note and not over the note after it, and "SAZ" with it ticked renders its
// eighths, as many as it holds.
void playsFromThePlan(Piece& t, int p, const StoredPassage& at, int firstNote, int notes = 3) {
    t.p.dialogs.shown.clear();
    t.w().menuItem(QString::fromUtf8("Mn_icra"))->trigger();
    ASSERT_EQ(t.w().session().view(), DocumentView::Performance);
    EXPECT_EQ(t.p.shownTexts(), std::vector<std::string>{});
    EXPECT_EQ(tablePassage(t.score(), p), at);
    const PassageRecord& r = t.score().Header.Passages[static_cast<std::size_t>(p - 1)];
    EXPECT_EQ(r.FirstNote, firstNote);
    EXPECT_EQ(r.LastNote, firstNote + notes - 1);

    auto* list = t.p.find<QListWidget>("PasajListesi");
    list->setCurrentRow(p - 1);
    const PerformState& plan = t.p.program->perform;
    const Canvas& strips = t.w().canvases().önizleme;
    auto inverted = [&](int line, int x) {
        const int y = 120 * (line - 1) + 40;
        return t.w().session().planPreview(y, 1).pixel(x, 0) == (strips.pixel(x, y) ^ 0x00FFFFFFu);
    };
    const int xs = plan.previewX[at.startLine][at.startElement] - 4;
    EXPECT_TRUE(inverted(at.startLine, xs)) << "the range is highlighted";
    EXPECT_FALSE(inverted(at.startLine, xs - 1)) << "from its start";
    EXPECT_TRUE(inverted(at.endLine, plan.previewX[at.endLine][at.endElement])) << "to its last note";
    if (at.endElement < t.score().line(at.endLine).Count) {
        EXPECT_FALSE(inverted(at.endLine, plan.previewX[at.endLine][at.endElement + 1] + 2))
            << "and not over the note after it";
    }

    PassageRecord& settings = t.score().Header.Passages[static_cast<std::size_t>(p - 1)];
    settings.UnitNote = 4;
    settings.TempoIn = settings.TempoOut = 120;
    settings.Voice[0].assign("SINUS");
    for (std::size_t v = 1; v < 4; ++v) settings.Voice[v].assign("SZYOK");
    settings.Rhythm.assign("RTYOK");
    list->item(p - 1)->setCheckState(Qt::Checked);
    t.w().sound().progressLingerMs = 0;
    t.p.find<QPushButton>("But_SazKaydet")->click();
    EXPECT_EQ(t.p.shownTexts(), std::vector<std::string>{});
    const std::string sound = t.p.path(t.p.program->score.PieceName.trimmed() + ".dat");
    ASSERT_TRUE(fileExists(sound));
    // Each eighth at 120 quarters a minute: 16 × 689.0625 samples, after the header.
    EXPECT_EQ(readFile(sound).size(), 44u + 2u * 11025u * static_cast<unsigned>(notes));
}

// "Kaydet" once more says nothing and leaves the passage at `at` in the file, and a new run of
// the program finds it there, starting on the note of kind `startKind`.
void storedQuietlyAndFoundAgain(Piece& t, const StoredPassage& at, int startKind) {
    t.p.dialogs.shown.clear();
    t.p.find<QPushButton>("Command2")->click();
    EXPECT_EQ(t.p.shownTexts(), std::vector<std::string>{});
    EXPECT_EQ(storedPassage(t.file(), 1), at);
    int kind = 0;
    EXPECT_EQ(t.reopened(kind), at);
    EXPECT_EQ(kind, startKind);
}

// Zemin on notes 6..12 of line 2; notes 11..13, its end among them, moved ("taşı") before
// note 1, Esc, "Kaydet": the end now lies before the start. The start holds, the passage
// ends on note 10, the last of its own notes after the start (none it never held joins
// it), and the message says so; the file, a new run and the plan view have Zemin there,
// and it plays.
TEST(PassagesAndCopies, AnEndPastedBeforeItsStartEndsOnItsLastOwnNoteAfterTheStart) {
    Piece t({2, 6, 2, 12});
    const int zeminStart = t.kindAt(2, 6);
    t.editLine(2);
    t.selectAndPress(11, 13, "Command22(2)");  // taşı
    t.clickBeforeFirst();
    ASSERT_EQ(t.score().CurrentLine.Count, 16);
    t.w().Form_KeyPress(27);
    t.p.dialogs.shown.clear();
    t.p.find<QPushButton>("Command2")->click();

    const StoredPassage mended{2, 9, 2, 13};
    EXPECT_EQ(t.p.shownTexts(),
              std::vector<std::string>{
                  "1 nolu pasaj bitişi başlangıcından önce kalmış, başlangıcına göre kısaltıldı."});
    EXPECT_EQ(tablePassage(t.score(), 1), mended);
    EXPECT_EQ(storedPassage(t.file(), 1), mended);
    EXPECT_EQ(t.kindAt(2, 9), zeminStart);
    // The line's own marks were mended with the table: a second store has nothing to say.
    storedQuietlyAndFoundAgain(t, mended, zeminStart);

    t.w().Image2_Click();
    playsFromThePlan(t, 1, mended, 16 + 9, 5);
}

// Zemin from note 5 of line 1 to note 16, the last, of line 2. Line 2's last two notes
// moved ("taşı"), ▼ of the line chooser to line 3 and "Evet": Zemin ends on note 14 of
// line 2, the last of its notes still in place, and the message says its end was moved
// and waits to be pasted. Pasted before line 3's first note and stored, the notes take
// no passage along: Zemin stays where the store put it, in the file and in a new run.
TEST(PassagesAndCopies, AnEndMovedToAnotherLineEndsThePassageOnItsLastNoteLeft) {
    Piece t({1, 5, 2, 16});
    const int zeminStart = t.kindAt(1, 5), lastLeft = t.kindAt(2, 14);
    t.editLine(2);
    t.selectAndPress(15, 16, "Command22(2)");  // taşı
    ASSERT_EQ(t.score().CurrentLine.Count, 14);
    t.p.dialogs.shown.clear();
    t.p.dialogs.answers.push_back(MsgAnswer::Yes);
    t.p.find<QScrollBar>("VScroll1")->triggerAction(QAbstractSlider::SliderSingleStepAdd);  // ▼
    ASSERT_EQ(t.w().lineEditor().line(), 3);

    const StoredPassage mended{1, 5, 2, 14};
    ASSERT_EQ(t.p.dialogs.shown.size(), 2u);
    EXPECT_EQ(t.p.dialogs.shown[0].title, "kayıt onayı");
    EXPECT_EQ(t.p.dialogs.shown[1].text,
              "1 nolu pasajın bitiş notası \"taşı\" ile taşındı, yapıştırılmayı "
              "bekliyor; pasaj kalan son notasında bitirildi.");
    EXPECT_EQ(tablePassage(t.score(), 1), mended);
    EXPECT_EQ(storedPassage(t.file(), 1), mended);
    EXPECT_EQ(t.score().line(2).Count, 14);
    EXPECT_EQ(t.kindAt(2, 14), lastLeft);

    t.clickBeforeFirst();
    ASSERT_EQ(t.score().CurrentLine.Count, 18);
    t.w().Form_KeyPress(27);
    storedQuietlyAndFoundAgain(t, mended, zeminStart);
}

// Zemin on line 2, Meyan from note 12 of line 1 to note 9 of line 3. Line 1 moved ("Bu
// satırdaki notaları taşı") onto line 4 and File ▸ Kaydet: Meyan's start lies on line 4,
// after its end. Meyan keeps its start and ends on note 16 of line 4, the last of its own
// notes after it, as the message says; Zemin is untouched. Once line 1 holds notes again and line 4 is
// stored, the plan view finds Meyan there and plays it.
TEST(PassagesAndCopies, AStartMovedPastItsEndWithItsLineKeepsTheStartWithAMessage) {
    Piece t({2, 2, 2, 4}, {{1, 12, 3, 9}});
    const int meyanStart = t.kindAt(1, 12);
    t.lineMenu(1, "Mn_SatırTaşı");
    t.p.dialogs.answers.push_back(MsgAnswer::Ok);  // line 4 holds notes: paste over them
    t.lineMenu(4, "Mn_SatıraYapıştır");
    ASSERT_EQ(t.score().line(1).Count, 0);
    t.p.dialogs.shown.clear();
    t.w().menuItem(QString::fromUtf8("Mn_kaydet"))->trigger();

    const StoredPassage zemin{2, 2, 2, 4}, meyan{4, 12, 4, 16};
    EXPECT_EQ(t.p.shownTexts(),
              std::vector<std::string>{
                  "2 nolu pasaj bitişi başlangıcından önce kalmış, başlangıcına göre kısaltıldı."});
    const std::vector<std::uint8_t> file = t.file();
    EXPECT_EQ(storedPassage(file, 1), zemin);
    EXPECT_EQ(storedPassage(file, 2), meyan);
    EXPECT_EQ(t.kindAt(4, 12), meyanStart);
    int startKind = 0;
    EXPECT_EQ(t.reopened(startKind), zemin);
    {
        StartedProgram again;
        ASSERT_TRUE(again.start());
        writeFile(again.path("zemin.EVD"), file);
        Piece::open(again);
        EXPECT_EQ(tablePassage(again.program->score, 2), meyan) << "reopened";
    }

    QWidget* canvas = t.editLine(1);
    for (int i = 0; i < 10; ++i) QTest::keyClick(canvas, Qt::Key_4, Qt::KeypadModifier);
    t.p.dialogs.shown.clear();
    t.p.find<QPushButton>("Command2")->click();
    t.w().Image2_Click();
    t.editLine(4);
    t.p.find<QPushButton>("Command2")->click();
    t.w().Image2_Click();
    EXPECT_EQ(t.p.shownTexts(), std::vector<std::string>{});
    EXPECT_EQ(storedPassage(t.file(), 2), meyan);
    playsFromThePlan(t, 2, meyan, 10 + 16 + 16 + 12, 5);
}

// A passage that lost its first or last note in the edit view keeps the notes it held,
// whatever else the edit deleted or wrote before them on the line, and those a "GERİ AL"
// brought back with its marks: "Kaydet" starts it on
// the first of them still there or ends it on the last, as the message says, the file and
// a new run have it there, the plan view's band covers those notes and no other, and it
// renders them.
TEST(PassagesAndCopies, APassageThatLostAnEndKeepsTheNotesItHeld) {
    struct Case {
        const char* what;
        StoredPassage zemin;
        int line;  // the line edited
        std::function<void(Piece&)> edit;
        const char* said;
        StoredPassage mended;
        int startNote, endNote;  // the notes it starts and ends on, by their places before
        int firstNote, notes;    // the entries it covers
    };
    const Case cases[] = {
        {"its last note and the note before deleted together",
         {3, 2, 3, 8},
         3,
         [](Piece& t) { t.selectAndPress(7, 8, "Command22(0)"); },  // sil
         "1 nolu pasaj bitişi silinmiş, kalan son notasında bitirildi.",
         {3, 2, 3, 6},
         2,
         6,
         32 + 2,
         5},
        {"three notes written at the start of its line, then its last two deleted",
         {3, 3, 3, 8},
         3,
         [](Piece& t) {
             t.selectAndPress(12, 14, "Command22(1)");  // kop
             t.clickBeforeFirst();
             t.w().Form_KeyPress(27);
             t.selectAndPress(10, 11, "Command22(0)");
         },
         "1 nolu pasaj bitişi silinmiş, kalan son notasında bitirildi.",
         {3, 6, 3, 9},
         3,
         6,
         32 + 6,
         4},
        {"its first two notes deleted",
         {3, 4, 3, 9},
         3,
         [](Piece& t) { t.selectAndPress(4, 5, "Command22(0)"); },
         "1 nolu pasaj başlangıcı silinmiş, kalan ilk notasında başlatıldı.",
         {3, 4, 3, 7},
         6,
         9,
         32 + 4,
         4},
        // The first store ends it on note 5; "GERİ AL" brings notes 6..9 back with its end on
        // note 9, and with them the notes it holds: not note 5 but note 8 is the last left.
        {"its last four notes deleted and stored, GERİ AL, then its end and the note after it",
         {3, 3, 3, 9},
         3,
         [](Piece& t) {
             t.selectAndPress(6, 9, "Command22(0)");
             t.p.find<QPushButton>("Command2")->click();
             ASSERT_EQ(tablePassage(t.score(), 1), (StoredPassage{3, 3, 3, 5}));
             t.p.find<QPushButton>("Command26(0)")->click();  // GERİ AL
             ASSERT_EQ(t.score().CurrentLine.Count, 16);
             t.selectAndPress(9, 10, "Command22(0)");
         },
         "1 nolu pasaj bitişi silinmiş, kalan son notasında bitirildi.",
         {3, 3, 3, 8},
         3,
         8,
         32 + 3,
         6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Piece t(c.zemin);
        const int startKind = t.kindAt(c.zemin.startLine, c.startNote);
        const int endKind = t.kindAt(c.line, c.endNote);
        t.editLine(c.line);
        c.edit(t);
        t.p.dialogs.shown.clear();
        t.p.find<QPushButton>("Command2")->click();  // Kaydet

        EXPECT_EQ(t.p.shownTexts(), std::vector<std::string>{c.said});
        EXPECT_EQ(tablePassage(t.score(), 1), c.mended);
        EXPECT_EQ(storedPassage(t.file(), 1), c.mended);
        EXPECT_EQ(t.kindAt(c.mended.startLine, c.mended.startElement), startKind);
        EXPECT_EQ(t.kindAt(c.mended.endLine, c.mended.endElement), endKind);
        storedQuietlyAndFoundAgain(t, c.mended, startKind);
        t.w().Image2_Click();
        playsFromThePlan(t, 1, c.mended, c.firstNote, c.notes);
    }
}

}  // namespace
}  // namespace zelmor::testing
