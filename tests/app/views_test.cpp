// The three views, the menu locks and the window's key routing.

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScrollBar>
#include <QTest>
#include <map>

#include "tests/app/app_fixture.h"

namespace zelmor::testing {
namespace {

// The three views a switch can enter.
enum class V { Page, Edit, Perf };
// A table cell meaning the switch leaves that control's or menu's state as it was.
constexpr int U = -1;  // unchanged

// For each control or menu: 1 means shown or enabled, 0 means hidden or disabled, and U means
// unchanged, with one column per view.
struct Row {
    const char* name;
    int page, edit, perf;
};

// Visibility of controls after each switch.
const Row kControls[] = {
    {"Picture1", 0, 1, 0},         {"Picture3", 0, 1, U},     {"Picture7", 0, 1, U},
    {"Frame3", 0, 1, 0},           {"Hatırlatma", 0, 1, 0},   {"sayfa", 1, 0, 0},
    {"sayfa_no_etiketi", 1, 1, 0}, {"çer_sayfa1", 1, 0, 0},   {"çer_ortak", 1, 0, 0},
    {"Çer_Baskı", 1, 0, 0},        {"SayfaSürgüsü", 1, 0, 0}, {"Frame2", 1, 0, 1},
    {"Frame12", 1, 0, 1},          {"Picture6", 1, 0, 0},     {"önizleme", 0, 0, 1},
    {"çer_icra", 0, 0, 1},         {"Çer_pasajlar", 0, 0, 1}, {"Çer_PlanıDinle", 0, 0, U},
    {"icraSürgüsü", 0, 0, U},
};
// Enabled state of menu items after each switch.
const Row kMenus[] = {
    {"Mn_dosya", 1, 0, 1},  {"Mn_görünüm", 1, 0, 1},  {"Mn_mezür", 1, 0, 0},     {"Mn_fontlar", 1, 1, 0},
    {"Mn_Analiz", 1, U, U}, {"Mn_Hece", 0, 1, 0},     {"Mn_göster", 0, 1, 0},    {"Mn_donanım", 0, 1, 0},
    {"Mn_Usul", 0, 1, 0},   {"Mn_Edit", 0, 1, 0},     {"Mn_tercihler", 0, 1, 0}, {"Mn_düzen", 0, U, 1},
    {"Mn_icra", 1, U, 0},   {"Mn_baskılar", 1, U, 1},
};

// Picks the row's column for view v.
int cell(const Row& r, V v) { return v == V::Page ? r.page : v == V::Edit ? r.edit : r.perf; }

// The page and performance views are entered through the window's own handlers; the edit view goes
// through the session.
void switchTo(ARAYUZ& w, V v) {
    if (v == V::Page) w.ekransayfaiçin();
    if (v == V::Edit) w.session().switchView(DocumentView::Edit);
    if (v == V::Perf) w.ekranicraiçin();
}

// Sets every control and menu of the table to `state`, so "unchanged" cells show.
void setAll(StartedProgram& p, bool state) {
    for (const Row& r : kControls) p.find<QWidget>(r.name)->setVisible(state);
    for (const Row& r : kMenus) p.window().menuItem(QString::fromUtf8(r.name))->setEnabled(state);
}

// The sequence re-enters the edit and page views from other views. Each switch runs once after
// everything is set false and once after everything is set true. So a U cell must echo the prior
// state: Picture3 in the performance view stays shown only when it was shown before.
TEST(Views, EachSwitchSetsItsColumnAndLeavesTheRest) {
    StartedProgram p;
    ASSERT_TRUE(p.start());
    p.newPiece();
    p.program->score.line(1).Count = 10;  // the plan view needs ten elements on line 1
    for (V v : {V::Page, V::Edit, V::Perf, V::Edit, V::Page})
        for (bool before : {false, true}) {
            setAll(p, before);
            switchTo(p.window(), v);
            for (const Row& r : kControls) {
                const int want = cell(r, v);
                QWidget* c = p.find<QWidget>(r.name);
                // The scroll bar's performance cell is U here, but that switch sets the bar
                // itself; the next test checks it.
                if (std::string(r.name) == "icraSürgüsü" && v == V::Perf) continue;  // below
                // isHidden reads the widget's own flag, so a hidden parent does not mask the
                // expected state.
                EXPECT_EQ(!c->isHidden(), want == U ? before : want == 1)
                    << r.name << " view " << int(v) << " before " << before;
            }
            for (const Row& r : kMenus) {
                const int want = cell(r, v);
                EXPECT_EQ(p.window().menuItem(QString::fromUtf8(r.name))->isEnabled(),
                          want == U ? before : want == 1)
                    << r.name << " view " << int(v) << " before " << before;
            }
        }
}

TEST(Views, PerformanceViewSetsThePreviewScrollBar) {
    StartedProgram p;
    ASSERT_TRUE(p.start());
    p.newPiece();
    p.program->score.line(1).Count = 10;  // the plan view needs ten elements on line 1
    auto* bar = p.find<QScrollBar>("icraSürgüsü");
    // The bar is hidden first, so seeing it shown proves the performance switch showed it.
    bar->hide();
    p.window().Mn_icra_Click();
    // The preview of six empty strips is taller than 680 pixels: the bar is shown.
    EXPECT_FALSE(bar->isHidden());
    EXPECT_EQ(bar->value(), bar->minimum());
    // The scroll range is the preview's height less the screen height plus 60, starting at the
    // minimum.
    EXPECT_EQ(bar->maximum(), p.find<QWidget>("önizleme")->height() - kScreenHeight + 60);
    EXPECT_EQ(p.window().session().view(), DocumentView::Performance);
    // Mn_düzen leaves the performance view and shows the page again.
    p.window().Mn_düzen_Click();
    EXPECT_NE(p.window().session().view(), DocumentView::Performance);
    EXPECT_FALSE(p.find<QWidget>("sayfa")->isHidden());
}

// Every view the user can enter has a way back to the page view: the close mark of the
// edit canvas, and "Sayfa" from the performance view.
TEST(Views, NoViewIsADeadEnd) {
    // The run is repeated for each answer to the save prompt: Yes stores the change, No discards
    // it.
    for (const MsgAnswer answer : {MsgAnswer::Yes, MsgAnswer::No}) {
        SCOPED_TRACE(answer == MsgAnswer::Yes ? "store" : "leave unstored");
        StartedProgram p;
        ASSERT_TRUE(p.start());
        p.newPiece();
        ARAYUZ& w = p.window();
        Score& sc = p.program->score;
        QAction* sayfa = w.menuItem(QString::fromUtf8("Mn_düzen"));
        QAction* icra = w.menuItem(QString::fromUtf8("Mn_icra"));

        // The edit view, with an unstored change.
        w.Mn_SatırEdit_Click();
        ASSERT_FALSE(p.find<QWidget>("Picture1")->isHidden());
        EXPECT_FALSE(w.menuItem(QString::fromUtf8("Mn_görünüm"))->isEnabled());
        // Running the edit inside change() marks the line as changed, which is what makes leaving
        // it prompt.
        w.session().lineEditor().change([&] {
            sc.CurrentLine.Count = 1;
            sc.CurrentLine.Elements[1].Kind = 12;
            sc.CurrentLine.Elements[1].NoteValue = 4;
        });
        p.dialogs.shown.clear();
        // Clears earlier messages and queues the answer for the prompt the close click will raise.
        p.dialogs.answers.push_back(answer);
        // Image2 is the edit canvas's close mark, clicked at (8, 8) in its own coordinates.
        QTest::mouseClick(p.find<QWidget>("Image2"), Qt::LeftButton, {}, QPoint(8, 8));
        ASSERT_EQ(p.dialogs.shown.size(), 1u);
        EXPECT_EQ(p.dialogs.shown[0].title, QString::fromUtf8("kayıt onayı").toStdString());
        EXPECT_EQ(p.dialogs.shown[0].text,
                  "satırda değişiklikler yaptınız, bu satırdan çıkmadan önce bu değişiklikleri\n kaydetmek "
                  "istiyor musunuz ?");
        EXPECT_EQ(p.dialogs.shown[0].buttons, MsgButtons::YesNo);
        EXPECT_TRUE(p.find<QWidget>("Picture1")->isHidden());
        EXPECT_FALSE(p.find<QWidget>("sayfa")->isHidden());
        EXPECT_EQ(p.find<QLabel>("Label4")->text(), "0");
        EXPECT_FALSE(w.lineEditor().lineChanged());
        EXPECT_EQ(sc.line(1).Count, answer == MsgAnswer::Yes ? 1 : 0);
        EXPECT_EQ(fileExists(p.path("deneme.EVD")), answer == MsgAnswer::Yes);
        // Leaving without a change asks nothing.
        w.Mn_SatırEdit_Click();
        p.dialogs.shown.clear();
        QTest::mouseClick(p.find<QWidget>("Image2"), Qt::LeftButton, {}, QPoint(8, 8));
        EXPECT_TRUE(p.dialogs.shown.empty());
        EXPECT_FALSE(p.find<QWidget>("sayfa")->isHidden());

        // The performance view and back.
        sc.line(1).Count = 10;  // the plan view needs ten elements on line 1
        ASSERT_TRUE(icra->isEnabled());
        icra->trigger();
        EXPECT_FALSE(p.find<QWidget>("önizleme")->isHidden());
        EXPECT_TRUE(w.menuItem(QString::fromUtf8("Mn_görünüm"))->isEnabled());
        EXPECT_TRUE(sayfa->isEnabled());
        // Inside the performance view its own menu item is disabled and Mn_düzen is enabled;
        // returning swaps the two.
        EXPECT_FALSE(icra->isEnabled());
        sayfa->trigger();
        EXPECT_FALSE(p.find<QWidget>("sayfa")->isHidden());
        EXPECT_TRUE(p.find<QWidget>("önizleme")->isHidden());
        EXPECT_NE(w.session().view(), DocumentView::Performance);
        EXPECT_FALSE(sayfa->isEnabled());
        EXPECT_TRUE(icra->isEnabled());
        EXPECT_TRUE(w.menuItem(QString::fromUtf8("Mn_dosya"))->isEnabled());
    }
}

TEST(Views, LockedAtStartAndUnlockedByANewPiece) {
    StartedProgram p;
    ASSERT_TRUE(p.start());
    ARAYUZ& w = p.window();
    // At start the page surface is shown but disabled, and the page controls and heading labels
    // are hidden.
    EXPECT_FALSE(p.find<QWidget>("sayfa")->isHidden());
    EXPECT_FALSE(p.find<QWidget>("sayfa")->isEnabled());
    for (const char* n : {"çer_sayfa1", "çer_ortak", "Çer_Baskı", "SayfaSürgüsü", "BaşlıkEtiketi1(1)",
                          "BaşlıkEtiketi1(9)", "GüfteEtiketi(6)"})
        EXPECT_TRUE(p.find<QWidget>(n)->isHidden()) << n;

    p.newPiece();
    EXPECT_TRUE(p.program->score.pieceOpen());
    // A new piece opens 126 lines and shows and unlocks the page controls. Its name "deneme" is
    // the one the save tests find as deneme.EVD.
    EXPECT_EQ(w.lineChooserMaximum(), 126);
    EXPECT_TRUE(p.find<QWidget>("sayfa")->isEnabled());
    for (const char* n : {"çer_sayfa1", "çer_ortak", "Çer_Baskı", "SayfaSürgüsü", "BaşlıkEtiketi1(1)",
                          "GüfteEtiketi(6)", "sayfa"})
        EXPECT_FALSE(p.find<QWidget>(n)->isHidden()) << n;
    // The page view's menus after the unlock.
    for (const char* m : {"Mn_dosya", "Mn_görünüm", "Mn_mezür", "Mn_fontlar", "Mn_Analiz"})
        EXPECT_TRUE(w.menuItem(QString::fromUtf8(m))->isEnabled()) << m;
    for (const char* m : {"Mn_Hece", "Mn_göster", "Mn_donanım", "Mn_Usul", "Mn_Edit"})
        EXPECT_FALSE(w.menuItem(QString::fromUtf8(m))->isEnabled()) << m;
    EXPECT_FALSE(w.menuItem(QString::fromUtf8("Mn_düzen"))->isEnabled());
    EXPECT_TRUE(w.menuItem(QString::fromUtf8("Mn_icra"))->isEnabled());
    EXPECT_TRUE(p.find<QWidget>("Frame3")->isEnabled());
    EXPECT_EQ(p.find<QLineEdit>("Text4")->text(), "deneme");

    // MenuKilitle locks the preferences menu and hides GüfteEtiketi(1) again.
    w.MenuKilitle();
    EXPECT_FALSE(w.menuItem(QString::fromUtf8("Mn_tercihler"))->isEnabled());
    EXPECT_TRUE(p.find<QWidget>("GüfteEtiketi(1)")->isHidden());
}

TEST(Views, FileMenuOffersSavingOnlyWithAPiece) {
    StartedProgram p;
    ASSERT_TRUE(p.start());
    ARAYUZ& w = p.window();
    auto* dosya = w.findChild<QMenu*>("Mn_dosya");
    // Emitting aboutToShow runs the File menu's update without opening the menu on screen.
    emit dosya->aboutToShow();
    EXPECT_FALSE(w.menuItem("Mn_kaydet")->isEnabled());
    EXPECT_FALSE(w.menuItem(QString::fromUtf8("Mn_farklı"))->isEnabled());
    p.newPiece();
    emit dosya->aboutToShow();
    EXPECT_TRUE(w.menuItem("Mn_kaydet")->isEnabled());
    // Saving writes the piece to the chosen file.
    w.menuItem("Mn_kaydet")->trigger();
    EXPECT_TRUE(fileExists(p.path("deneme.EVD")));
}

TEST(Views, KeysSendTheFocusToTheSurfaceOfTheView) {
    StartedProgram p;
    ASSERT_TRUE(p.start());
    ARAYUZ& w = p.window();
    // The splash is closed and the window activated, so focus can move inside the main window.
    p.splash->close();
    w.activateWindow();
    // Any control that holds the focus before the key.
    auto* text2 = new QLineEdit(w.centralWidget());
    text2->show();
    QWidget* canvas = p.find<QWidget>("Picture1");
    QWidget* preview = p.find<QWidget>("önizleme");

    // Page view: the canvas is hidden, the focus stays.
    text2->setFocus();
    // In the page view the canvas is hidden, so a plain key leaves focus on the line edit.
    w.Form_KeyDown(Qt::Key_A, 0);
    EXPECT_EQ(w.focusWidget(), text2);

    w.session().switchView(DocumentView::Edit);
    text2->setFocus();
    w.Form_KeyDown(Qt::Key_A, 1);  // with Shift: nothing
    EXPECT_EQ(w.focusWidget(), text2);
    // In the edit view a plain key moves focus to the canvas; with Shift (1) it does not.
    w.Form_KeyDown(Qt::Key_A, 0);
    EXPECT_EQ(w.focusWidget(), canvas);

    p.newPiece();
    p.program->score.line(1).Count = 10;
    w.Mn_icra_Click();
    text2->setFocus();
    w.Form_KeyDown(Qt::Key_A, 0);
    // In the performance view the key moves focus to the preview surface.
    EXPECT_EQ(w.focusWidget(), preview);
}

TEST(Views, EscEndsAWaitingPaste) {
    StartedProgram p;
    ASSERT_TRUE(p.start());
    ARAYUZ& w = p.window();
    QWidget* canvas = p.find<QWidget>("Picture1");
    // Simulates a paste waiting for its place, with the cursor such a wait shows.
    w.editor.PastePending = true;
    canvas->setCursor(Qt::UpArrowCursor);
    // Any key other than Escape leaves the paste waiting.
    w.Form_KeyPress('x');
    EXPECT_TRUE(w.editor.PastePending);
    // 27 is the ESC character code. It ends the wait and restores the cross cursor.
    w.Form_KeyPress(27);
    EXPECT_FALSE(w.editor.PastePending);
    EXPECT_EQ(canvas->cursor().shape(), Qt::CrossCursor);
    // Also with nothing waiting.
    canvas->setCursor(Qt::UpArrowCursor);
    // Escape restores the cross cursor even when no paste was waiting.
    w.Form_KeyPress(27);
    EXPECT_EQ(canvas->cursor().shape(), Qt::CrossCursor);
}

}  // namespace
}  // namespace zelmor::testing
