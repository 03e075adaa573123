// The performance-plan view on the real window: entering it, marking a passage with two
// clicks on the preview, the list and its buttons, the keys, the settings rows with
// their menus, pickers, lists and the volume frame.

#include "app/performance_plan.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionSlider>
#include <QStyleOptionViewItem>
#include <QTest>
#include <filesystem>
#include <functional>
#include <vector>

#include "app/edit_view.h"
#include "app/page_view.h"
#include "model/passage_levels.h"
#include "perform/marking.h"
#include "platform/lock_keys.h"
#include "tests/app/app_fixture.h"
#include "tests/support/fixed_lock_keys.h"

namespace zelmor::testing {
namespace {

// A started program with a new piece whose first four lines hold 12 notes each, at
// preview x 40, 70, 100, ...
struct Plan {
    StartedProgram p;
    Plan() {
        EXPECT_TRUE(p.start());
        p.newPiece();
        for (int l = 1; l <= 4; ++l) {
            LineRecord& line = p.program->score.line(l);
            line.Count = 12;
            for (int e = 1; e <= 12; ++e) {
                line.Elements[e].Kind = 10;
                line.Elements[e].X = static_cast<std::int16_t>(60 + 45 * (e - 1));
                line.Elements[e].PitchIndex = static_cast<std::uint8_t>(80 + e);
            }
        }
    }
    ARAYUZ& w() { return p.window(); }
    Score& score() { return p.program->score; }
    PerformState& plan() { return p.program->perform; }
    QListWidget* list(const char* name) { return p.find<QListWidget>(name); }
    QWidget* widget(const char* name) { return p.find<QWidget>(name); }
    // A press on the preview at a point of its picture.
    void clickPreview(int x, int y) {
        QTest::mouseClick(widget("önizleme"), Qt::LeftButton, {}, QPoint(x + 2, y + 2));
    }
    void clickNote(int line, int element) {
        clickPreview(40 + 30 * (element - 1) + 2, 120 * (line - 1) + 50);
    }
    void clickItem(QListWidget* l, int row, Qt::MouseButton b = Qt::LeftButton) {
        l->scrollToItem(l->item(row));
        QTest::mouseClick(l->viewport(), b, {}, l->visualItemRect(l->item(row)).center());
    }
    QAction* action(const char* name) { return w().findChild<QAction*>(QString::fromUtf8(name)); }
    // Marks lines 1..2 from element 3 to 5 and names the range "Zemin".
    void markZemin() {
        clickNote(1, 3);
        clickNote(2, 5);
        action("Mn_Yeni_isim(9)")->trigger();
    }
    // What the preview control shows at a point of its picture: the strips with the plan's
    // numbers and band over them.
    QImage previewShown(QRect area) {
        return widget("önizleme")
            ->grab(area.translated(2, 2))
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    }
    QRgb previewPixel(int x, int y) { return previewShown(QRect(x, y, 1, 1)).pixel(0, 0); }
};

TEST(PlanView, EnteringBuildsTheListAndShowsThePlan) {
    Plan t;
    t.score().Header.PassageCount = 1;
    t.score().Header.Passages[0].Name.assign("Teslim");
    t.score().line(1).PassageMarks[2][0] = 1;
    t.score().line(1).PassageMarks[6][0] = 129;
    t.w().menuItem(QString::fromUtf8("Mn_icra"))->trigger();
    EXPECT_EQ(t.w().session().view(), DocumentView::Performance);
    EXPECT_FALSE(t.w().menuItem(QString::fromUtf8("Mn_icra"))->isEnabled());
    EXPECT_TRUE(t.w().menuItem(QString::fromUtf8("Mn_düzen"))->isEnabled());
    EXPECT_FALSE(t.widget("önizleme")->isHidden());
    ASSERT_EQ(t.list("PasajListesi")->count(), 1);
    EXPECT_EQ(t.list("PasajListesi")->item(0)->text(), "Teslim          ");
    EXPECT_EQ(t.list("PasajListesi")->item(0)->checkState(), Qt::Unchecked);
    EXPECT_EQ(t.list("List3")->count(), 31);
    EXPECT_EQ(t.plan().upper(), 48);
    EXPECT_EQ(t.score().Header.Passages[0].LastNote, 6);
    EXPECT_EQ(t.w().performancePlan().previewPointer(), 132);
    // Captions of the plan's controls.
    EXPECT_EQ(t.p.find<QWidget>("çer_icra")->property("title").toString(), QString::fromUtf8("icra Planı"));
    EXPECT_EQ(t.p.find<QCheckBox>("Check2")->text(), QString::fromUtf8("Hepsi / hiçbiri"));
    EXPECT_EQ(t.p.find<QPushButton>("But_MidiKaydet")->text(), QString::fromUtf8("MİDİ"));
    EXPECT_TRUE(t.widget("Command5")->isHidden());
    for (const char* hidden : {"Picture8", "Picture9", "Frame14", "List4", "List5", "List6"})
        EXPECT_TRUE(t.widget(hidden)->isHidden()) << hidden;
}

TEST(PlanView, AShortFirstLineKeepsThePageView) {
    Plan t;
    t.score().line(1).Count = 9;
    t.w().Mn_icra_Click();
    EXPECT_EQ(t.p.shownTexts().back(), "eserin ilk satırında yeterli nota yok.");
    EXPECT_NE(t.w().session().view(), DocumentView::Performance);
    EXPECT_TRUE(t.widget("önizleme")->isHidden());
    EXPECT_TRUE(t.w().menuItem(QString::fromUtf8("Mn_icra"))->isEnabled());
}

TEST(PlanView, TwoClicksAndANameMakeAPassage) {
    Plan t;
    t.w().Mn_icra_Click();
    const QRgb before[3] = {t.previewPixel(100 - 4, 40), t.previewPixel(40, 160), t.previewPixel(40, 100)};
    t.clickNote(1, 3);
    EXPECT_EQ(t.plan().PassageMarkState, "BitBekler");
    EXPECT_EQ(t.w().performancePlan().previewPointer(), 133);
    t.clickNote(2, 5);
    EXPECT_EQ(t.w().performancePlan().previewPointer(), 132);
    EXPECT_TRUE(t.p.find<QMenu>("Mn_Pasaj")->isVisible());
    // The range shows inverted over the strips; between the two rows nothing changes.
    EXPECT_EQ(t.previewPixel(100 - 4, 40), before[0] ^ 0x00FFFFFFu);
    EXPECT_EQ(t.previewPixel(40, 160), before[1] ^ 0x00FFFFFFu);
    EXPECT_EQ(t.previewPixel(40, 100), before[2]);
    t.p.find<QMenu>("Mn_Pasaj")->hide();
    t.action("Mn_Yeni_isim(9)")->trigger();
    ASSERT_EQ(t.list("PasajListesi")->count(), 1);
    EXPECT_EQ(t.list("PasajListesi")->item(0)->text(), "Zemin");
    EXPECT_EQ(t.score().Header.PassageCount, 1);
    EXPECT_EQ(t.score().Header.Passages[0].LastNote, 17);
}

// The plan numbers its strips on the preview control, and every click that takes the
// highlight away leaves the numbers: a marking click, a list click, the preview losing the
// focus. The strips themselves never carry them: the page view is composed from them.
TEST(PlanView, TheStripsKeepTheirLineNumbersThroughTheClicks) {
    Plan t;
    t.w().Mn_icra_Click();
    // The strips among 1..5 whose number shows beside the strip's tag, in blue.
    auto numberedIn = [&](const QImage& preview) {
        std::vector<int> lines;
        for (int l = 1; l <= 5; ++l) {
            int blue = 0;
            for (int y = 120 * (l - 1); y < 120 * l; ++y)
                for (int x = 0; x < 30; ++x) {
                    const QColor c(preview.pixel(x, y));
                    blue += c.blue() - c.red() > 80;
                }
            if (blue > 5) lines.push_back(l);
        }
        return lines;
    };
    auto numbered = [&] { return numberedIn(t.previewShown(QRect(0, 0, 30, 5 * 120))); };
    const std::vector<int> all = {1, 2, 3, 4, 5};
    ASSERT_EQ(numbered(), all);
    t.markZemin();
    t.p.find<QMenu>("Mn_Pasaj")->hide();
    EXPECT_EQ(numbered(), all) << "after marking";
    t.clickItem(t.list("PasajListesi"), 0);
    EXPECT_EQ(numbered(), all) << "after a list click";
    t.clickNote(3, 2);
    EXPECT_EQ(numbered(), all) << "after a marking click";
    t.clickNote(3, 4);
    t.p.find<QMenu>("Mn_Pasaj")->hide();
    t.clickItem(t.list("PasajListesi"), 0);
    EXPECT_EQ(numbered(), all) << "after another list click";
    t.w().session().planAction(önizleme_LostFocus);
    EXPECT_EQ(numbered(), all) << "after the focus left";
    EXPECT_TRUE(numberedIn(t.w().canvases().önizleme.image()).empty()) << "the strips carry no number";
    // A part painted alone (as a scroll paints the rows it uncovers) shows what the whole
    // shows there, a number cut by its edge included.
    const QImage whole = t.previewShown(QRect(0, 0, 669, 5 * 120));
    for (const QRect part : {QRect(0, 0, 669, 20), QRect(0, 20, 669, 113), QRect(7, 133, 300, 250)})
        EXPECT_EQ(t.previewShown(part), whole.copy(part)) << part.y();
    t.w().Mn_düzen_Click();
    EXPECT_TRUE(numberedIn(t.w().canvases().önizleme.image()).empty());
}

// A passage made in the plan view, then the page view, a line opened with "Bu satırı
// göster" and left again: the page is the page it was before the plan, without the
// plan's line numbers and the passage's highlight, whichever way the last marking ended.
TEST(PlanView, ThePlansMarksNeverReachThePageThroughTheLineView) {
    for (const bool lastNamed : {true, false}) {
        SCOPED_TRACE(lastNamed ? "a passage named from the menu" : "a second marking left with Esc");
        StartedProgram p;
        ASSERT_TRUE(p.start());
        p.newPiece();
        p.fillPiece(4);
        p.dialogs.files.push_back(p.path("deneme.EVD"));
        p.window().menuItem(QString::fromUtf8("Mn_aç"))->trigger();
        ARAYUZ& w = p.window();
        QWidget* page = p.find<QWidget>("sayfa");
        const QImage before = w.canvases().sayfa.image().copy();
        const QImage shownBefore = page->grab().toImage();

        // The window is the active one, as for a user: the focus moves between its
        // controls when the views change.
        w.show();
        w.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        w.menuItem(QString::fromUtf8("Mn_icra"))->trigger();
        const PerformState& plan = p.program->perform;
        QWidget* preview = p.find<QWidget>("önizleme");
        auto mark = [&](int line1, int element1, int line2, int element2) {
            for (auto [line, element] : {std::pair{line1, element1}, std::pair{line2, element2}}) {
                const int x =
                    plan.previewX[static_cast<std::size_t>(line)][static_cast<std::size_t>(element)];
                QTest::mouseClick(preview, Qt::LeftButton, {}, QPoint(x + 4, 120 * (line - 1) + 52));
            }
            auto* menu = p.find<QMenu>("Mn_Pasaj");
            EXPECT_TRUE(menu->isVisible());
            return menu;
        };
        mark(1, 3, 2, 5)->hide();
        w.findChild<QAction*>(QString::fromUtf8("Mn_Yeni_isim(9)"))->trigger();
        if (!lastNamed) QTest::keyClick(mark(3, 2, 3, 6), Qt::Key_Escape);
        preview->setFocus();  // the preview took the clicks
        w.menuItem(QString::fromUtf8("Mn_düzen"))->trigger();
        EXPECT_EQ(w.canvases().sayfa.image(), before) << "on the page view";
        w.session().pages().kendi = 2;
        w.findChild<QAction*>(QString::fromUtf8("Mn_SatırEdit"))->trigger();
        ASSERT_TRUE(p.find<QWidget>("Picture1")->isVisible());
        QTest::mouseClick(p.find<QWidget>("Image2"), Qt::LeftButton);
        ASSERT_TRUE(page->isVisible());
        EXPECT_EQ(w.canvases().sayfa.image(), before) << "after the line view";
        EXPECT_EQ(page->grab().toImage(), shownBefore);
    }
}

TEST(PlanView, TheListShowsAPassageAndTheKeysMoveIt) {
    Plan t;
    t.w().Mn_icra_Click();
    t.markZemin();
    t.clickItem(t.list("PasajListesi"), 0);
    EXPECT_EQ(t.list("List3")->item(1)->text(), "  ADI : Zemin           ");
    QWidget* preview = t.widget("önizleme");
    preview->setFocus();
    QTest::keyClick(preview, Qt::Key_4);
    EXPECT_EQ(t.score().Header.Passages[0].LastNote, 18);
    EXPECT_EQ(t.score().Header.Passages[0].EndElement, 6);
    QTest::keyClick(preview, Qt::Key_2);
    EXPECT_EQ(t.score().Header.Passages[0].StartElement, 4);
    // The arrow keys in the list show the passage they move to.
    t.markZemin();
    t.clickItem(t.list("PasajListesi"), 0);
    QTest::keyClick(t.list("PasajListesi"), Qt::Key_Down);
    EXPECT_EQ(t.plan().PasajListesi.current, 1);
    EXPECT_EQ(t.list("List3")->item(1)->text(), "  ADI : Zemin           ");
    EXPECT_EQ(t.list("List3")->count(), 31);
    t.list("PasajListesi")->setCurrentRow(0);
    EXPECT_EQ(t.plan().PasajListesi.current, 0);
    // The passage is ticked through its check box.
    t.list("PasajListesi")->item(0)->setCheckState(Qt::Checked);
    EXPECT_TRUE(t.plan().PasajListesi.items[0].ticked);
    // Leaving for the page view writes the marks.
    t.w().Mn_düzen_Click();
    EXPECT_EQ(t.score().line(1).PassageMarks[4][0], 1);
    EXPECT_EQ(t.score().line(2).PassageMarks[6][0], 129);
    EXPECT_EQ(t.score().line(1).PassageMarks[3][0], 2);  // the second passage
    EXPECT_TRUE(t.w().menuItem(QString::fromUtf8("Mn_icra"))->isEnabled());
}

// Where a list item's check box is drawn.
QPoint checkBoxOf(QListWidget* l, int row) {
    QStyleOptionViewItem o;
    o.initFrom(l->viewport());
    o.rect = l->visualItemRect(l->item(row));
    o.features = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
    o.text = l->item(row)->text();
    return l->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &o, l).center();
}

// A tick takes the highlight with it: the passage whose settings the list shows and
// whose next settings change lands is always the highlighted one.
TEST(PlanView, ATickedPassageIsTheHighlightedOneTheSettingsReach) {
    Plan t;
    t.w().Mn_icra_Click();
    t.clickNote(1, 3);
    t.clickNote(1, 6);
    t.action("Mn_Yeni_isim(8)")->trigger();  // "Aranağme"
    t.markZemin();
    auto* list = t.list("PasajListesi");
    ASSERT_EQ(list->count(), 2);
    t.clickItem(list, 0);
    EXPECT_EQ(t.list("List3")->item(1)->text(), QString::fromUtf8("  ADI : Aranağme        "));

    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, checkBoxOf(list, 1));
    ASSERT_EQ(list->item(1)->checkState(), Qt::Checked) << "the click hit the box";
    EXPECT_EQ(list->item(0)->checkState(), Qt::Unchecked);
    EXPECT_EQ(list->currentRow(), 1) << "the highlight follows the tick";
    EXPECT_EQ(t.plan().PasajListesi.current, 1);
    EXPECT_EQ(t.list("List3")->item(1)->text(), "  ADI : Zemin           ");

    t.clickItem(t.list("List3"), 4);
    t.p.find<QMenu>("Mn_BirimNota")->hide();
    t.action("Mn_BirimNota_16")->trigger();
    EXPECT_EQ(t.score().Header.Passages[1].UnitNote, 16) << "the highlighted, ticked Zemin";
    EXPECT_EQ(t.score().Header.Passages[0].UnitNote, 4) << "Aranağme untouched";

    // Unticking it again keeps it the highlighted passage, and the settings stay with it.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, checkBoxOf(list, 1));
    ASSERT_EQ(list->item(1)->checkState(), Qt::Unchecked);
    EXPECT_EQ(list->currentRow(), 1);
    EXPECT_EQ(t.plan().PasajListesi.current, 1);
}

TEST(PlanView, ListButtons) {
    Plan t;
    t.w().Mn_icra_Click();
    t.markZemin();
    t.markZemin();
    auto* list = t.list("PasajListesi");
    t.p.find<QPushButton>("Command10")->click();
    EXPECT_EQ(t.p.shownTexts().back(), "Taşınacak pasajı seçin");
    t.clickItem(list, 0);
    t.p.find<QPushButton>("But_icraKopyala")->click();
    EXPECT_EQ(list->count(), 3);
    EXPECT_EQ(list->currentRow(), 0);
    t.p.find<QCheckBox>("Check2")->setChecked(true);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(list->item(i)->checkState(), Qt::Checked);
    t.p.find<QPushButton>("But_SatırPasajı")->click();
    EXPECT_TRUE(t.plan().LinePassageMode);
    EXPECT_EQ(t.list("List3")->count(), 12);
    t.p.find<QPushButton>("But_icraDelete")->click();
    EXPECT_EQ(list->count(), 2);
    t.p.find<QPushButton>("But_icraTemizle")->click();
    EXPECT_EQ(list->count(), 0);
    EXPECT_EQ(t.score().Header.PassageCount, 0);
}

// A passage deleted with the red cross, or all of them with "Temizle": the band the shown
// passage put on the preview goes with it, and the preview is the plan's picture again.
TEST(PlanView, ThePreviewLosesTheBandOfAPassageThatIsGone) {
    for (const char* button : {"But_icraDelete", "But_icraTemizle"}) {
        SCOPED_TRACE(button);
        Plan t;
        t.w().Mn_icra_Click();
        // Inside the band of Zemin: row 1 from element 3 on, row 2 up to element 5.
        const QPoint inBand[2] = {{100 + 20, 50}, {40 + 30 * 4, 170}};
        const QRgb before[2] = {t.previewPixel(inBand[0].x(), inBand[0].y()),
                                t.previewPixel(inBand[1].x(), inBand[1].y())};
        t.markZemin();
        t.p.find<QMenu>("Mn_Pasaj")->hide();
        t.clickItem(t.list("PasajListesi"), 0);
        for (int i = 0; i < 2; ++i)
            ASSERT_EQ(t.previewPixel(inBand[i].x(), inBand[i].y()), before[i] ^ 0x00FFFFFFu)
                << "the band shows";
        t.p.find<QPushButton>(button)->click();
        EXPECT_EQ(t.list("PasajListesi")->count(), 0);
        EXPECT_EQ(t.list("List3")->count(), 0);
        for (int i = 0; i < 2; ++i) EXPECT_EQ(t.previewPixel(inBand[i].x(), inBand[i].y()), before[i]);
        EXPECT_FALSE(t.plan().band);
    }
}

// "Hepsi / hiçbiri" shows a tick only over a list whose passages are all ticked: over a list
// built afresh (the piece opened again, a passage moved) it shows none, and its first click
// ticks them all.
TEST(PlanView, TickAllFollowsTheListItStandsOver) {
    Plan t;
    t.w().Mn_icra_Click();
    t.markZemin();
    t.markZemin();
    auto* box = t.p.find<QCheckBox>("Check2");
    auto* list = t.list("PasajListesi");
    auto clickBox = [&] {
        QStyleOptionButton o;
        o.initFrom(box);
        const QRect indicator = box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &o, box);
        QTest::mouseClick(box, Qt::LeftButton, {}, indicator.center());
    };
    auto ticked = [&] {
        int n = 0;
        for (int i = 0; i < list->count(); ++i) n += list->item(i)->checkState() == Qt::Checked;
        return n;
    };
    clickBox();
    ASSERT_TRUE(box->isChecked());
    ASSERT_EQ(ticked(), 2);

    // The piece saved and opened again: the list is built with nothing ticked.
    t.w().menuItem(QString::fromUtf8("Mn_kaydet"))->trigger();
    t.p.dialogs.files.push_back(t.p.path("deneme.EVD"));
    t.p.dialogs.answers.push_back(MsgAnswer::No);  // nothing to save
    t.w().menuItem(QString::fromUtf8("Mn_aç"))->trigger();
    t.w().menuItem(QString::fromUtf8("Mn_icra"))->trigger();
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(ticked(), 0);
    EXPECT_FALSE(box->isChecked());
    clickBox();
    EXPECT_TRUE(box->isChecked());
    EXPECT_EQ(ticked(), 2) << "the first click ticks them all";

    // A move builds the list again.
    t.clickItem(list, 0);
    t.p.find<QPushButton>("Command10")->click();
    EXPECT_EQ(ticked(), 0);
    EXPECT_FALSE(box->isChecked());
    // Its own clicks tick and untick them all.
    clickBox();
    EXPECT_EQ(ticked(), 2);
    clickBox();
    EXPECT_FALSE(box->isChecked());
    EXPECT_EQ(ticked(), 0);
}

// A passage ticked or unticked by hand moves "Hepsi / hiçbiri" with it: it shows a tick
// exactly while every passage has one, so after a row unticked by hand its next click
// ticks them all again. What "SAZ" then renders is the passages the list shows ticked:
// three passages of 2, 4 and 7 quarters at 120, each set of them a length of its own.
TEST(PlanView, TickAllFollowsTicksMadeByHandAndThePlayFollowsTheTicks) {
    StartedProgram p;
    ASSERT_TRUE(p.start());
    p.newPiece();
    Score& score = p.program->score;
    for (int l = 1; l <= 2; ++l) {
        LineRecord& line = score.line(l);
        line.Count = 12;
        for (int e = 1; e <= 12; ++e) {
            ElementRecord& el = line.Elements[e];
            el.Kind = 10;
            el.X = static_cast<std::int16_t>(60 + 45 * (e - 1));
            el.NoteValue = 4;
            el.PitchIndex = static_cast<std::uint8_t>(80 + e);
            el.DurationTicks = 32;
        }
    }
    struct Span {
        const char* name;
        int line, first, last;
    };
    const Span spans[3] = {{"Iki", 1, 1, 2}, {"Dort", 1, 4, 7}, {"Yedi", 2, 1, 7}};
    PieceHeader& h = score.Header;
    h.PassageCount = 3;
    for (int i = 0; i < 3; ++i) {
        PassageRecord& r = h.Passages[static_cast<std::size_t>(i)];
        r.Name.assign(spans[i].name);
        r.UnitNote = 4;
        r.TempoIn = r.TempoOut = 120;
        r.Voice[0].assign("SINUS");
        for (int v = 1; v < 4; ++v) r.Voice[static_cast<std::size_t>(v)].assign("SZYOK");
        r.Rhythm.assign("RTYOK");
        LineRecord& line = score.line(spans[i].line);
        line.PassageMarks[static_cast<std::size_t>(spans[i].first)][0] = static_cast<std::uint8_t>(i + 1);
        line.PassageMarks[static_cast<std::size_t>(spans[i].last)][0] = static_cast<std::uint8_t>(129 + i);
    }
    ARAYUZ& w = p.window();
    w.menuItem(QString::fromUtf8("Mn_icra"))->trigger();
    auto* list = p.find<QListWidget>("PasajListesi");
    auto* box = p.find<QCheckBox>("Check2");
    ASSERT_EQ(list->count(), 3);
    auto clickBox = [&] {
        QStyleOptionButton o;
        o.initFrom(box);
        const QRect indicator = box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &o, box);
        QTest::mouseClick(box, Qt::LeftButton, {}, indicator.center());
    };
    auto clickRow = [&](int row) {
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, checkBoxOf(list, row));
    };
    auto ticks = [&] {
        std::string shown;
        for (int i = 0; i < list->count(); ++i)
            shown += list->item(i)->checkState() == Qt::Checked ? 'x' : '-';
        return shown;
    };
    // The quarters "SAZ" renders: the rendered file's samples after its header.
    const std::string rendered = p.path("deneme.dat");
    auto quartersPlayed = [&] {
        p.dialogs.shown.clear();
        p.find<QPushButton>("But_SazKaydet")->click();
        EXPECT_TRUE(p.shownTexts().empty());
        return (static_cast<long>(std::filesystem::file_size(rendered)) - 44) / (2 * 22050.0);
    };

    clickBox();
    EXPECT_EQ(ticks(), "xxx");
    EXPECT_TRUE(box->isChecked());
    EXPECT_EQ(quartersPlayed(), 2 + 4 + 7);

    clickRow(1);
    ASSERT_EQ(ticks(), "x-x") << "the click hit the row's box";
    EXPECT_FALSE(box->isChecked()) << "not every passage is ticked";
    EXPECT_EQ(quartersPlayed(), 2 + 7);

    clickBox();
    EXPECT_EQ(ticks(), "xxx") << "its next click ticks them all";
    EXPECT_TRUE(box->isChecked());
    EXPECT_EQ(quartersPlayed(), 2 + 4 + 7);

    clickBox();
    EXPECT_EQ(ticks(), "---");
    EXPECT_FALSE(box->isChecked());
    // Ticked one by one by hand: the box shows its tick with the last of them, and its next
    // click unticks them all.
    clickRow(0);
    clickRow(2);
    EXPECT_EQ(ticks(), "x-x");
    EXPECT_FALSE(box->isChecked());
    EXPECT_EQ(quartersPlayed(), 2 + 7);
    clickRow(1);
    EXPECT_EQ(ticks(), "xxx");
    EXPECT_TRUE(box->isChecked()) << "every passage is ticked";
    clickBox();
    EXPECT_EQ(ticks(), "---");
    EXPECT_FALSE(box->isChecked());
    // The keyboard ticks a row as the mouse does.
    list->setFocus();
    list->setCurrentRow(2);
    QTest::keyClick(list, Qt::Key_Space);
    EXPECT_EQ(ticks(), "--x");
    EXPECT_EQ(quartersPlayed(), 7);
}

// A marking belongs to its piece: its first click made, another piece opened from the plan
// view, the first click in that piece's plan begins a marking of its own, and its second
// makes the range between the two.
TEST(PlanView, AMarkingBegunInOnePieceDoesNotEndInTheNext) {
    Plan t;
    ASSERT_TRUE(t.w().session().saveFile());
    writeFile(t.p.path("ikinci.EVD"), readFile(t.p.path("deneme.EVD")));
    t.w().Mn_icra_Click();
    t.clickNote(1, 3);
    ASSERT_EQ(t.plan().PassageMarkState, "BitBekler");

    t.p.dialogs.files.push_back(t.p.path("ikinci.EVD"));
    t.p.dialogs.answers.push_back(MsgAnswer::No);  // the first piece is not saved
    t.w().menuItem(QString::fromUtf8("Mn_aç"))->trigger();
    ASSERT_EQ(t.score().PieceFilePath, t.p.path("ikinci.EVD"));
    t.w().Mn_icra_Click();
    auto* menu = t.p.find<QMenu>("Mn_Pasaj");
    t.clickNote(2, 5);
    EXPECT_FALSE(menu->isVisible()) << "no range from a note of the other piece";
    EXPECT_EQ(t.w().performancePlan().previewPointer(), kPointerWaitsForEnd);
    t.clickNote(2, 8);
    ASSERT_TRUE(menu->isVisible());
    menu->hide();
    t.action("Mn_Yeni_isim(9)")->trigger();
    ASSERT_EQ(t.score().Header.PassageCount, 1);
    EXPECT_EQ(tablePassage(t.score(), 1), (StoredPassage{2, 5, 2, 8}));
}

TEST(PlanView, SettingsRowsOpenMenusAndPickers) {
    Plan t;
    t.w().Mn_icra_Click();
    t.markZemin();
    auto* list3 = t.list("List3");
    t.clickItem(list3, 4);
    EXPECT_EQ(t.p.shownTexts().back(), "Önce bir pasaj seçin.");
    t.clickItem(t.list("PasajListesi"), 0);

    t.clickItem(list3, 4);
    EXPECT_TRUE(t.p.find<QMenu>("Mn_BirimNota")->isVisible());
    t.p.find<QMenu>("Mn_BirimNota")->hide();
    t.action("Mn_BirimNota_16")->trigger();
    EXPECT_EQ(t.score().Header.Passages[0].UnitNote, 16);
    EXPECT_EQ(list3->item(4)->text(), QString::fromUtf8(" birim nota          :Onaltılık"));

    t.clickItem(list3, 5);
    QWidget* tempo = t.widget("Picture8");
    EXPECT_TRUE(tempo->isVisible());
    EXPECT_EQ(tempo->pos(), QPoint(650, 120));
    QTest::mouseClick(tempo, Qt::LeftButton, {}, QPoint(40, 20));
    EXPECT_FALSE(tempo->isVisible());
    EXPECT_EQ(t.score().Header.Passages[0].TempoIn, 63);
    EXPECT_EQ(t.score().Header.Passages[0].TempoOut, 63);

    t.clickItem(list3, 14);
    QWidget* koma = t.widget("Picture9");
    EXPECT_TRUE(koma->isVisible());
    QTest::mouseClick(koma, Qt::LeftButton, {}, QPoint(6 * 17 + 3, 3));
    EXPECT_EQ(t.score().Header.Passages[0].Transpose, (std::array<std::uint8_t, 4>{0, 3, 3, 3}));

    t.clickItem(list3, 21);
    t.p.find<QMenu>("Mn_Kanal")->hide();
    t.action("Mn_02")->trigger();
    EXPECT_EQ(t.score().Header.Passages[0].Channels, 0x80);

    t.clickItem(list3, 22);
    t.p.find<QMenu>("Mn_Ritm")->hide();
    t.action("Mn_Ritm_DRBKA")->trigger();
    EXPECT_EQ(t.p.shownTexts().back(), "Bu ritimsaz henüz yapım aşamasındadır.");
}

TEST(PlanView, UsulListFromTheTableInTheProgramFolder) {
    Plan t;
    t.w().Mn_icra_Click();
    t.markZemin();
    t.clickItem(t.list("PasajListesi"), 0);
    t.clickItem(t.list("List3"), 23);
    EXPECT_EQ(t.p.shownTexts().back(), "usul dosyası bulunamadı");
    EXPECT_TRUE(t.widget("List4")->isHidden());
    // Two records: 4/4 "Sofyan", 9/8 "Aksak".
    std::vector<std::uint8_t> table(2 * 1684, 0);
    for (int r = 0; r < 2; ++r) {
        table[1684 * r] = 16;
        table[1684 * r + 1620] = r == 0 ? 4 : 9;
        table[1684 * r + 1621] = r == 0 ? 4 : 8;
        const std::string name = r == 0 ? "Sofyan" : "Aksak";
        for (std::size_t k = 0; k < 40; ++k)
            table[1684 * r + 1622 + k] = static_cast<std::uint8_t>(k < name.size() ? name[k] : ' ');
    }
    writeFile(t.p.path("usuller.usl"), table);
    t.clickItem(t.list("List3"), 23);
    auto* list4 = t.list("List4");
    EXPECT_TRUE(list4->isVisible());
    ASSERT_EQ(list4->count(), 255);
    EXPECT_EQ(list4->item(1)->text().left(15), "2      9/8   Ak");
    EXPECT_EQ(list4->geometry(), QRect(860, 405, 150, 300));
    t.clickItem(list4, 1);
    EXPECT_FALSE(list4->isVisible());
    EXPECT_EQ(t.score().Header.Passages[0].UsulNumber, 2);
    EXPECT_EQ(t.list("List3")->item(24)->text(), " (Aksak               )");
    t.clickItem(t.list("List3"), 23);
    t.clickItem(list4, 0, Qt::RightButton);
    EXPECT_FALSE(list4->isVisible());
    EXPECT_EQ(t.score().Header.Passages[0].UsulNumber, 2);
}

// The usul list of the passage settings keeps its width and shows every line of the
// program's usul table whole ("Türk Aksağı", "Şarkı Devr-i Revanı").
TEST(PlanView, TheUsulListShowsEveryLineWhole) {
    Plan t;
    std::filesystem::copy_file(QCoreApplication::applicationDirPath().toStdString() + "/usuller.usl",
                               t.p.path("usuller.usl"));
    t.w().Mn_icra_Click();
    t.markZemin();
    t.p.find<QMenu>("Mn_Pasaj")->hide();
    t.clickItem(t.list("PasajListesi"), 0);
    t.clickItem(t.list("List3"), 23);
    QListWidget* list4 = t.list("List4");
    ASSERT_TRUE(list4->isVisible());
    EXPECT_EQ(list4->geometry(), QRect(860, 405, 150, 300));
    ASSERT_FALSE(list4->findItems(QString::fromUtf8("Şarkı Devr-i Revanı"), Qt::MatchContains).isEmpty());
    QCoreApplication::processEvents();
    expectEveryItemShowsWhole(*list4);
}

TEST(PlanView, CesniAndVolumeFrame) {
    Plan t;
    t.w().Mn_icra_Click();
    t.markZemin();
    t.clickItem(t.list("PasajListesi"), 0);
    t.clickItem(t.list("List3"), 28);
    auto* list5 = t.list("List5");
    ASSERT_TRUE(list5->isVisible());
    EXPECT_EQ(list5->count(), 30);
    t.clickItem(list5, 3);
    auto* list6 = t.list("List6");
    EXPECT_FALSE(list5->isVisible());
    ASSERT_TRUE(list6->isVisible());
    EXPECT_EQ(list6->count(), 50);
    t.clickItem(list6, 1);
    EXPECT_FALSE(list6->isVisible());
    EXPECT_EQ(t.list("List3")->item(29)->text(), "Tiz Acem de Hicaz");

    PassageRecord& r = t.score().Header.Passages[0];
    r.Voice[1].assign("KEMAN");
    r.Volume = {0, 70, 0, 0};
    t.clickItem(t.list("List3"), 26);
    QWidget* frame = t.widget("Frame14");
    ASSERT_TRUE(frame->isVisible());
    auto* melody = frame->findChild<QScrollBar*>("VolumM(1)");
    auto* second = frame->findChild<QScrollBar*>("VolumM(2)");
    EXPECT_EQ(melody->value(), 2);
    EXPECT_EQ(second->value(), 70);
    EXPECT_FALSE(frame->findChild<QScrollBar*>("VolumM(3)")->isEnabled());
    EXPECT_FALSE(frame->findChild<QScrollBar*>("VolumR")->isEnabled());
    // The violin's drawing stands in the second voice's box, the third stays white.
    auto* violin = static_cast<PictureBox*>(t.widget("PicSazlar(2)"));
    auto* none = static_cast<PictureBox*>(t.widget("PicSazlar(3)"));
    int inked = 0;
    for (int x = 0; x < 40; ++x)
        for (int y = 0; y < 40; ++y) {
            inked += violin->image()->pixel(x, y) != qRgb(255, 255, 255);
            EXPECT_EQ(none->image()->pixel(x, y), qRgb(255, 255, 255));
        }
    EXPECT_GT(inked, 30);
    second->setValue(40);
    t.p.find<QPushButton>("But_VolumTamam")->click();
    EXPECT_FALSE(frame->isVisible());
    EXPECT_EQ(r.Volume, (std::array<std::uint8_t, 4>{2, 40, 2, 2}));
}

// The genus editor names genera in the table the plan's çeşni lists offer: a genus renamed
// there while the performance view shows a passage is named anew in its settings at once,
// and in the genus list left open over them.
TEST(PlanView, ACesniShowsTheGenusNameTheGenusEditorGaveIt) {
    Plan t;
    t.w().Mn_icra_Click();
    t.markZemin();
    t.clickItem(t.list("PasajListesi"), 0);
    auto* settings = t.list("List3");
    t.clickItem(settings, 28);
    t.clickItem(t.list("List5"), 3);
    t.clickItem(t.list("List6"), 1);
    ASSERT_EQ(settings->item(29)->text().toStdString(), "Tiz Acem de Hicaz");
    // The genus list opened again and left open.
    t.clickItem(settings, 28);
    t.clickItem(t.list("List5"), 3);
    auto* genera = t.list("List6");
    ASSERT_TRUE(genera->isVisible());

    t.action("Mn_baskılar")->trigger();
    QWidget* editor = t.w().genusEditor();
    ASSERT_NE(editor, nullptr);
    auto* names = editor->findChild<QListWidget*>("CinsListesi");
    t.clickItem(names, 1);
    auto* name = editor->findChild<QLineEdit*>("Text1");
    name->selectAll();
    QTest::keyClicks(name, "Saba");
    EXPECT_EQ(settings->item(29)->text().toStdString(), "Tiz Acem de Saba");
    EXPECT_EQ(genera->item(1)->text().trimmed().toStdString(), "Saba");
    QTest::mouseClick(editor->findChild<QPushButton*>("But_CinsTamam"), Qt::LeftButton);
    EXPECT_EQ(settings->item(29)->text().toStdString(), "Tiz Acem de Saba");

    // "Vazgeç" takes the table back to the file "Kaydet" wrote: the names stay.
    name->selectAll();
    QTest::keyClicks(name, "Hicaz");
    EXPECT_EQ(settings->item(29)->text().toStdString(), "Tiz Acem de Hicaz");
    QTest::mouseClick(editor->findChild<QPushButton*>("But_CinsVazgec"), Qt::LeftButton);
    EXPECT_EQ(settings->item(29)->text().toStdString(), "Tiz Acem de Saba");
    EXPECT_EQ(genera->item(1)->text().trimmed().toStdString(), "Saba");
    t.clickItem(genera, 1);
    EXPECT_EQ(t.score().Header.PassageGenus[0].Genus, 1);
    EXPECT_EQ(settings->item(29)->text().toStdString(), "Tiz Acem de Saba");
}

// Where the style draws a part of a scroll bar (the thumb, an arrow, the groove beside
// the thumb) for the bar as it stands.
QRect partOf(QScrollBar* bar, QStyle::SubControl part) {
    QStyleOptionSlider o;
    o.initFrom(bar);
    o.subControls = QStyle::SC_All;
    o.orientation = bar->orientation();
    o.minimum = bar->minimum();
    o.maximum = bar->maximum();
    o.sliderPosition = bar->sliderPosition();
    o.sliderValue = bar->value();
    o.singleStep = bar->singleStep();
    o.pageStep = bar->pageStep();
    o.upsideDown = bar->invertedAppearance();
    return bar->style()->subControlRect(QStyle::CC_ScrollBar, &o, part, bar);
}

// A voice's volume bar shows 100 at the top; its arrows and the clicks beside the thumb
// move the thumb the way they point, and the value with it.
// A passage's çeşni stays with the passage: "Dügah da Hicaz" set on passage 3 is shown for
// it after passage 1 is deleted and after it moves up with ▲, never for another passage,
// and the file saved then holds it with the passage.
TEST(PlanView, APassageKeepsItsCesniWhenOthersAreDeletedOrItMoves) {
    Plan t;
    t.w().Mn_icra_Click();
    for (int i = 0; i < 3; ++i) t.markZemin();
    auto* passages = t.list("PasajListesi");
    auto* settings = t.list("List3");
    ASSERT_EQ(passages->count(), 3);
    t.clickItem(passages, 2);
    t.clickItem(settings, 28);
    t.clickItem(t.list("List5"), 15);
    t.clickItem(t.list("List6"), 1);
    ASSERT_EQ(settings->item(29)->text(), "Dügah da Hicaz");
    auto cesniShownFor = [&](int row) {
        t.clickItem(passages, row);
        return settings->item(28)->text().startsWith("Çeşni  : Yok")
                   ? std::string("Yok")
                   : settings->item(29)->text().toStdString();
    };
    EXPECT_EQ(cesniShownFor(0), "Yok");

    t.clickItem(passages, 0);
    t.p.find<QPushButton>("But_icraDelete")->click();
    ASSERT_EQ(passages->count(), 2);
    EXPECT_EQ(cesniShownFor(0), "Yok");
    EXPECT_EQ(cesniShownFor(1), "Dügah da Hicaz");
    t.p.find<QPushButton>("Command1")->click();  // ▲
    EXPECT_EQ(passages->currentRow(), 0);
    EXPECT_EQ(settings->item(29)->text(), "Dügah da Hicaz");
    EXPECT_EQ(cesniShownFor(1), "Yok");

    // The file: each passage's GenusChoice (genus, tonic, two reserved bytes) after the line
    // pseudo-passage, from byte 2 + 11993 of the file.
    ASSERT_TRUE(t.w().session().saveFile());
    const std::vector<std::uint8_t> file = readFile(t.p.path("deneme.EVD"));
    ASSERT_GT(file.size(), 2u + 11993 + 12);
    const std::size_t cesni = 2 + 11993;
    EXPECT_EQ(file[cesni + 0], 1);   // passage 1: Hicaz
    EXPECT_EQ(file[cesni + 1], 15);  // on Dügah
    for (std::size_t p = 1; p < 3; ++p) {
        EXPECT_EQ(file[cesni + 4 * p], 0) << "passage " << p + 1;
        EXPECT_EQ(file[cesni + 4 * p + 1], 0) << "passage " << p + 1;
    }
}

TEST(PlanView, TheVolumeBarsMoveTheWayTheirArrowsPoint) {
    Plan t;
    t.w().Mn_icra_Click();
    t.markZemin();
    t.clickItem(t.list("PasajListesi"), 0);
    PassageRecord& r = t.score().Header.Passages[0];
    r.Voice[0].assign("KEMAN");
    t.clickItem(t.list("List3"), 26);
    auto* bar = t.widget("Frame14")->findChild<QScrollBar*>("VolumM(1)");
    ASSERT_TRUE(bar && bar->isVisible());
    bar->setValue(100);
    const int top = partOf(bar, QStyle::SC_ScrollBarSlider).top();
    bar->setValue(2);
    EXPECT_GT(partOf(bar, QStyle::SC_ScrollBarSlider).top(), top);  // 100 at the top

    struct Press {
        const char* what;
        QStyle::SubControl part;
        int change;  // of the value; the thumb goes up as the value rises
    };
    const Press presses[] = {{"the upper arrow", QStyle::SC_ScrollBarSubLine, +2},
                             {"the lower arrow", QStyle::SC_ScrollBarAddLine, -2},
                             {"the groove above the thumb", QStyle::SC_ScrollBarSubPage, +10},
                             {"the groove below the thumb", QStyle::SC_ScrollBarAddPage, -10}};
    for (const Press& press : presses) {
        SCOPED_TRACE(press.what);
        bar->setValue(50);
        const int thumbBefore = partOf(bar, QStyle::SC_ScrollBarSlider).center().y();
        const QPoint at = partOf(bar, press.part).center();
        QTest::mousePress(bar, Qt::LeftButton, {}, at);
        QTest::mouseRelease(bar, Qt::LeftButton, {}, at);
        EXPECT_EQ(bar->value(), 50 + press.change);
        const int thumbAfter = partOf(bar, QStyle::SC_ScrollBarSlider).center().y();
        if (press.change > 0)
            EXPECT_LT(thumbAfter, thumbBefore);
        else
            EXPECT_GT(thumbAfter, thumbBefore);
    }
    // A dragged thumb follows the mouse: dragged up, the volume rises.
    bar->setValue(50);
    const QPoint grip = partOf(bar, QStyle::SC_ScrollBarSlider).center();
    QTest::mousePress(bar, Qt::LeftButton, {}, grip);
    QMouseEvent drag(QEvent::MouseMove, QPointF(grip - QPoint(0, 15)),
                     bar->mapToGlobal(QPointF(grip - QPoint(0, 15))), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(bar, &drag);
    QTest::mouseRelease(bar, Qt::LeftButton, {}, grip - QPoint(0, 15));
    EXPECT_GT(bar->value(), 50);
    const int shown = bar->value();
    t.p.find<QPushButton>("But_VolumTamam")->click();
    EXPECT_EQ(r.Volume[0], shown);
}

// --- Passages after their lines are edited, stored and the piece opened again ----------------

TEST(PassagesAfterEdits, AStoredLineKeepsItsPassagesOnTheirNotesWhenThePieceIsOpenedAgain) {
    struct Case {
        const char* name;
        std::function<void(QWidget* canvas)> edit;  // with the cursor on element 1
        StoredPassage first, second;
        std::string message;  // shown by the store, if any
    };
    auto keys = [](QWidget* canvas, Qt::Key key, int times, Qt::KeyboardModifiers m = {}) {
        for (int i = 0; i < times; ++i) QTest::keyClick(canvas, key, m);
    };
    const Case cases[] = {
        {"three notes inserted before the first",
         [&](QWidget* c) {
             keys(c, Qt::Key_Right, 7);
             keys(c, Qt::Key_4, 3, Qt::KeypadModifier);
         },
         {1, 12, 1, 24},
         {1, 18, 2, 4},
         ""},
        {"two notes deleted inside",
         [&](QWidget* c) {
             keys(c, Qt::Key_Right, 11);
             keys(c, Qt::Key_Delete, 2);
         },
         {1, 9, 1, 19},
         {1, 13, 2, 4},
         ""},
        {"the end element deleted",
         [&](QWidget* c) {
             keys(c, Qt::Key_Right, 20);
             keys(c, Qt::Key_Delete, 1);
         },
         {1, 9, 1, 20},
         {1, 15, 2, 4},
         "1 nolu pasaj bitişi silinmiş, kalan son notasında bitirildi."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A piece with "Birinci Hane" on line 1, elements 9..21, and a passage from line 1,
        // element 15 to line 2, element 4; saved, then opened as a user opens it.
        std::vector<std::uint8_t> saved;
        {
            StartedProgram maker;
            ASSERT_TRUE(maker.start());
            maker.newPiece("hane.EVD");
            Score& sc = maker.program->score;
            writeNotes(sc.line(1), 24, 4);
            writeNotes(sc.line(2), 8, 20);
            PieceHeader& h = sc.Header;
            h.PassageCount = 2;
            h.Passages[0].Name.assign("Birinci Hane");
            h.Passages[0].StartLine = h.Passages[0].EndLine = 1;
            h.Passages[0].StartElement = 9;
            h.Passages[0].EndElement = 21;
            h.Passages[1].Name.assign("Zemin");
            h.Passages[1].StartLine = 1;
            h.Passages[1].StartElement = 15;
            h.Passages[1].EndLine = 2;
            h.Passages[1].EndElement = 4;
            // The marks, as leaving the plan view for the page view leaves them.
            AssignPassageLevels(sc, maker.dialogs);
            ASSERT_TRUE(maker.window().session().saveFile());
            saved = readFile(maker.path("hane.EVD"));
        }
        StartedProgram p;
        ASSERT_TRUE(p.start());
        writeFile(p.path("hane.EVD"), saved);
        p.dialogs.files.push_back(p.path("hane.EVD"));
        p.window().menuItem(QString::fromUtf8("Mn_aç"))->trigger();
        Score& sc = p.program->score;
        ASSERT_EQ(sc.Header.PassageCount, 2);
        // The notes each passage starts and ends on.
        auto kindAt = [](const Score& s, int line, int element) {
            return s.line(line).Elements[static_cast<std::size_t>(element)].Kind;
        };
        const int firstStart = kindAt(sc, 1, 9), secondStart = kindAt(sc, 1, 15),
                  secondEnd = kindAt(sc, 2, 4);

        // The edit in the edit view, then "Kaydet" below the canvas.
        ARAYUZ& w = p.window();
        w.editView().setLockKeys(std::make_unique<FixedLockKeys>());
        w.Mn_SatırEdit_Click();
        QWidget* canvas = p.find<QWidget>("Picture1");
        canvas->setFocus();
        QTest::keyClick(canvas, Qt::Key_Home);
        ASSERT_EQ(w.editor.SelectedElement, 1);
        c.edit(canvas);
        p.dialogs.shown.clear();
        p.find<QPushButton>("Command2")->click();
        if (c.message.empty())
            EXPECT_TRUE(p.dialogs.shown.empty());
        else
            EXPECT_EQ(p.shownTexts(), std::vector<std::string>{c.message});

        // The file says where the passages now lie.
        const auto file = readFile(p.path("hane.EVD"));
        EXPECT_EQ(storedPassage(file, 1), c.first);
        EXPECT_EQ(storedPassage(file, 2), c.second);

        // Opened again by a new run, the passages start and end on the same notes.
        StartedProgram again;
        ASSERT_TRUE(again.start());
        writeFile(again.path("hane.EVD"), file);
        again.dialogs.files.push_back(again.path("hane.EVD"));
        again.window().menuItem(QString::fromUtf8("Mn_aç"))->trigger();
        const Score& re = again.program->score;
        ASSERT_EQ(re.Header.PassageCount, 2);
        EXPECT_EQ(tablePassage(re, 1), c.first);
        EXPECT_EQ(tablePassage(re, 2), c.second);
        EXPECT_EQ(kindAt(re, 1, c.first.startElement), firstStart);
        EXPECT_EQ(kindAt(re, 1, c.second.startElement), secondStart);
        EXPECT_EQ(kindAt(re, 2, c.second.endElement), secondEnd);
        // The plan view of the reopened piece plays from the notes where the edited
        // piece's plan view would.
        again.window().Mn_icra_Click();
        EXPECT_EQ(tablePassage(re, 1), c.first);
        EXPECT_EQ(tablePassage(re, 2), c.second);
        const int lineOne = re.line(1).Count;
        EXPECT_EQ(re.Header.Passages[0].FirstNote, c.first.startElement);
        EXPECT_EQ(re.Header.Passages[1].LastNote, lineOne + c.second.endElement);
    }
}

}  // namespace
}  // namespace zelmor::testing
