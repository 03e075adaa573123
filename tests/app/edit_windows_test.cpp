// The windows that edit the line belong to the edit view, through the real window with the
// file read back: what is typed in them is asked about when the view is left, leaving closes
// them, and nothing they do afterwards reaches a line; a line moved with the page's line
// menu takes its expressions along; the page's overview follows the rows.

#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QtTest/QTest>
#include <functional>

#include "app/edit_tools.h"
#include "app/edit_view.h"
#include "app/page_view.h"
#include "app/picture_box.h"
#include "model/packed_io.h"
#include "model/piece_file.h"
#include "page/pages.h"
#include "session/document_session.h"
#include "tests/app/app_fixture.h"
#include "tests/support/fixed_lock_keys.h"

namespace zelmor::testing {
namespace {

struct EditWindows : ::testing::Test {
    StartedProgram p;
    void SetUp() override {
        ASSERT_TRUE(p.start());
        p.newPiece("pencere.EVD");
        w().editView().setLockKeys(std::make_unique<FixedLockKeys>());
        p.fillPiece(7);
        original = readFile(score().PieceFilePath);
        reopen();
    }
    std::vector<std::uint8_t> original;
    // The piece as it was first saved, opened again: the page shows its lines as saved.
    void reopen() {
        writeFile(score().PieceFilePath, original);
        p.dialogs.files.push_back(score().PieceFilePath);
        p.dialogs.answers = {MsgAnswer::No};
        trigger("Mn_aç");
    }
    ARAYUZ& w() { return p.window(); }
    EditTools& tools() { return w().editTools(); }
    Score& score() { return p.program->score; }
    Pages& pages() { return w().session().pages(); }
    void trigger(const char* item) { w().menuItem(QString::fromUtf8(item))->trigger(); }
    void lineMenu(int line, const char* item) {
        pages().kendi = static_cast<std::int16_t>(line);
        emit w().findChild<QMenu*>("Mn_Kendi")->aboutToShow();
        w().findChild<QAction*>(QString::fromUtf8(item))->trigger();
    }
    void showLine(int line) { lineMenu(line, "Mn_SatırEdit"); }
    bool editViewShown() { return !p.find<QWidget>("Picture1")->isHidden(); }
    bool reminderShown() { return !p.find<QWidget>("Command12")->isHidden(); }
    LoadedPiece stored() { return storedPiece(score().PieceFilePath); }
};

// A window of the edit view with something typed in it, left open while the title dialog's
// "TAMAM" leaves the view: the typed text is asked about (Evet stores it into its line,
// Hayır drops it), the window closes, and once the page's line menu has written another
// line over that row, the window's own button changes nothing: Dosya ▸ Kaydet writes the
// row the page shows.
TEST_F(EditWindows, AWindowOfTheEditViewGoesWithItAndNeverWritesAnOldLine) {
    struct Window {
        const char* name;
        std::function<void(EditWindows&)> type;  // opens the window and types into it
        std::function<bool(const LineRecord&)> holdsTheTyping;
        std::function<void(EditWindows&)> pressItsButton;
    };
    const Window windows[] = {
        {"the verse window",
         [](EditWindows& t) {
             t.trigger("Mn_Hece");
             childNamed<QLineEdit>(t.tools().heceGir(), "HeceKutusu(2)")
                 ->setText(QString::fromUtf8("yâr gel"));
         },
         [](const LineRecord& l) { return l.Verses[1].trimmed() == "yâr gel"; },
         [](EditWindows& t) { childNamed<QPushButton>(t.tools().heceGir(), "But_hece_manuel")->click(); }},
        {"the expression window",
         [](EditWindows& t) {
             QWidget* handle =
                 t.p.find<QWidget>("Picture1")->findChild<QWidget*>(QString::fromUtf8("İfadeEtiketi(1)"));
             QTest::mouseClick(handle, Qt::LeftButton);
             childNamed<QLineEdit>(t.tools().ifade(), "İfadeKutusu")->setText(QString::fromUtf8("Ağır"));
         },
         [](const LineRecord& l) {
             return l.Expressions[0].X > 0 && l.Expressions[0].Text.trimmed() == "Ağır";
         },
         [](EditWindows& t) { childNamed<QPushButton>(t.tools().ifade(), "ifade_tamam_butonu")->click(); }},
    };
    struct Then {
        const char* name;
        const char* item;  // of the page's line menu
        int from, onto;
        int rowOfFive;  // the line whose notes row 5 ends with
    };
    const Then thens[] = {
        {"line 2 pasted onto line 5", "Mn_SatırKopyala", 2, 5, 2},
        {"line 5 moved onto line 4", "Mn_SatırTaşı", 5, 4, 0},
    };
    for (const Window& win : windows)
        for (const MsgAnswer answer : {MsgAnswer::Yes, MsgAnswer::No})
            for (const Then& then : thens) {
                SCOPED_TRACE(std::string(win.name) + (answer == MsgAnswer::Yes ? ", Evet, " : ", Hayır, ") +
                             then.name);
                reopen();
                const LineRows rows = score().LineTable;
                // The title dialog, opened on the page, stays open beside the edit view.
                QTest::mouseDClick(p.find<QWidget>("sayfa")->findChild<QWidget*>("BaşlıkEtiketi1(1)"),
                                   Qt::LeftButton);
                ASSERT_TRUE(tools().baslik()->isVisible());
                showLine(5);
                ASSERT_TRUE(editViewShown());
                win.type(*this);
                EXPECT_FALSE(reminderShown()) << "nothing is in the line yet";
                p.dialogs.shown.clear();
                p.dialogs.answers = {answer};
                childNamed<QPushButton>(tools().baslik(), "başlık_tamam_butonu")->click();
                ASSERT_EQ(p.dialogs.shown.size(), 1u) << "what is typed is an edit not yet stored";
                EXPECT_EQ(p.dialogs.shown[0].title, "kayıt onayı");
                EXPECT_FALSE(editViewShown());
                for (QWidget* d : {tools().heceGir(), tools().ifade()}) {
                    if (d) {
                        EXPECT_FALSE(d->isVisible()) << "the windows go with the view";
                    }
                }
                EXPECT_EQ(win.holdsTheTyping(stored().Lines[5]), answer == MsgAnswer::Yes);

                // The page's line menu writes another line over row 5 (or moves row 5 away).
                lineMenu(then.from, then.item);
                p.dialogs.answers = {MsgAnswer::Ok};  // the target's own notes go
                lineMenu(then.onto, "Mn_SatıraYapıştır");
                const LineRecord pagesFive = score().line(5);
                // The window's button, pressed as if it were still open, reaches nothing.
                win.pressItsButton(*this);
                EXPECT_FALSE(editViewShown());
                EXPECT_FALSE(reminderShown());
                EXPECT_TRUE(pack(score().line(5)) == pack(pagesFive));
                trigger("Mn_kaydet");
                const LoadedPiece file = stored();
                const int expectedCount =
                    then.rowOfFive == 0 ? 0 : rows[static_cast<std::size_t>(then.rowOfFive)].Count;
                EXPECT_EQ(file.Lines[5].Count, expectedCount) << "row 5 is what the page shows";
                if (then.onto == 4) {
                    EXPECT_EQ(file.Lines[4].Count, rows[5].Count);
                }
            }
}

// The user key signature window with a degree moved, left by the cross: the move is asked
// about (Hayır drops it, the piece's key stays), the window goes, and "Donanım" ▸
// "KULLANICI TANIMLI" opens it again on the piece's key.
TEST_F(EditWindows, TheKeySignatureWindowGoesWithTheViewAndOpensAgainOnThePiecesKey) {
    showLine(2);
    w().session().openKeySignatureWindow();
    tools().openKeySignatureDialog();
    QWidget* d = tools().donanım();
    ASSERT_TRUE(d && d->isVisible());
    childNamed<QScrollBar>(d, "VScroll1(6)")->setValue(5);
    const UserKeySignature key = score().Header.UserKey;
    p.dialogs.shown.clear();
    p.dialogs.answers = {MsgAnswer::No};
    w().Image2_Click();
    ASSERT_EQ(p.dialogs.shown.size(), 1u) << "the moved degree is an edit not yet stored";
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(!tools().donanım() || !tools().donanım()->isVisible());
    EXPECT_TRUE(score().Header.UserKey == key);

    showLine(2);
    w().session().openKeySignatureWindow();
    tools().openKeySignatureDialog();
    d = tools().donanım();
    ASSERT_TRUE(d && d->isVisible()) << "it opens again";
    EXPECT_EQ(childNamed<QScrollBar>(d, "VScroll1(6)")->value(), 0) << "on the piece's key";
}

// "taşı" of the page's line menu moves a line whole: its notes, verses and expressions go
// to the target, the source keeps none of them, and the page and the edit view show the
// source alike, empty; a note written there and stored brings no expression back.
TEST_F(EditWindows, AMovedLineTakesItsExpressionsAlong) {
    ExpressionRecord& x = score().line(1).Expressions[0];
    x.X = 300, x.Y = 20;
    x.Text.assign("ARANAĞME");
    x.Font.FontName.assign("DejaVu Sans");
    x.Font.FontSize = 12;
    trigger("Mn_kaydet");
    original = readFile(score().PieceFilePath);
    reopen();
    const QImage& preview = w().canvases().önizleme.image();
    // Dark pixels of line 1's strip above its staff, where the expression is drawn.
    auto inkAbove = [&] {
        int n = 0;
        for (int y = 0; y < 30; ++y)
            for (int x = 150; x < 330; ++x)
                if (qGray(preview.pixel(x, y)) < 128) ++n;
        return n;
    };
    ASSERT_GT(inkAbove(), 20) << "the page shows the expression over line 1";

    lineMenu(1, "Mn_SatırTaşı");
    p.dialogs.answers = {MsgAnswer::Ok};
    lineMenu(3, "Mn_SatıraYapıştır");
    EXPECT_EQ(score().line(3).Expressions[0].Text.trimmed(), "ARANAĞME");
    EXPECT_EQ(score().line(1).Expressions[0].X, 0);
    EXPECT_EQ(inkAbove(), 0) << "the page shows line 1 without it";

    showLine(1);
    ASSERT_TRUE(editViewShown());
    EXPECT_EQ(score().CurrentLine.Expressions[0].X, 0) << "the edit view shows line 1 empty too";
    QWidget* canvas = p.find<QWidget>("Picture1");
    canvas->setFocus();
    QTest::keyClick(canvas, Qt::Key_5, Qt::KeypadModifier);
    QTest::mouseClick(p.find<QPushButton>("Command2"), Qt::LeftButton);
    const LoadedPiece file = stored();
    EXPECT_EQ(file.Lines[1].Count, 1);
    EXPECT_EQ(file.Lines[1].Expressions[0].X, 0) << "the piece holds the expression once";
    EXPECT_EQ(file.Lines[3].Expressions[0].Text.trimmed(), "ARANAĞME");
}

// The page's overview strip ("yüklenen porteler") marks each line that holds notes with a
// filled box: it follows the line menu's moves and pastes and the stores, at once.
TEST_F(EditWindows, TheOverviewFollowsTheRowsAtOnce) {
    const Canvas& overview = w().canvases().Picture6;
    // The middle of line n's box: filled blue, or the background inside an outline.
    auto filled = [&](int n) {
        const int y = 5 * n + 34 - 7, x = (n % 2 == 1 ? 24 : 34) + 4;
        return (overview.pixel(x, y) & 0xffffffu) == 0x0000ffu;  // the number blue
    };
    ASSERT_TRUE(filled(2));
    ASSERT_FALSE(filled(9));
    lineMenu(2, "Mn_SatırTaşı");
    lineMenu(9, "Mn_SatıraYapıştır");
    EXPECT_FALSE(filled(2)) << "moved away";
    EXPECT_TRUE(filled(9)) << "moved here";
    lineMenu(3, "Mn_SatırKopyala");
    lineMenu(12, "Mn_SatıraYapıştır");
    EXPECT_TRUE(filled(12)) << "a copy";
    showLine(2);
    QWidget* canvas = p.find<QWidget>("Picture1");
    canvas->setFocus();
    QTest::keyClick(canvas, Qt::Key_5, Qt::KeypadModifier);
    QTest::mouseClick(p.find<QPushButton>("Command2"), Qt::LeftButton);
    EXPECT_TRUE(filled(2)) << "a note stored into the empty line";
}

}  // namespace
}  // namespace zelmor::testing
