// The analysis window on a piece: opening from the menu, its layout, the histograms
// and the key signature at the ahenk levels, with the buttons pressed as a user would.

#include "app/analysis_window.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QFontMetrics>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <cmath>
#include <vector>

#include "analysis/histograms.h"
#include "app/main_window.h"
#include "app/page_view.h"
#include "page/pages.h"
#include "session/document_session.h"
#include "tests/app/app_fixture.h"

namespace zelmor::testing {
namespace {

const QRgb kRed = qRgb(255, 0, 0) & 0xffffffu;

class AnalysisWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        p = std::make_unique<StartedProgram>();
        ASSERT_TRUE(p->start());
        p->newPiece();
    }
    Score& score() { return p->program->score; }
    // Line `l` gets `n` notes at pitch index 93 (la) of 32 ticks each, after the elements
    // already in it.
    void addNotes(int l, int n, int pitch = 93, int ticks = 32) {
        LineRecord& line = score().line(l);
        for (int i = 0; i < n; ++i) {
            ElementRecord& e = line.Elements[++line.Count];
            e = ElementRecord{};
            e.Kind = 16;
            e.PitchIndex = static_cast<std::uint8_t>(pitch);
            e.DurationTicks = static_cast<std::uint8_t>(ticks);
        }
    }
    void addKey(int l, int code) {
        LineRecord& line = score().line(l);
        ElementRecord& e = line.Elements[++line.Count];
        e = ElementRecord{};
        e.Kind = 40;
        e.SubCode = static_cast<std::uint8_t>(code);
    }
    AnalysisWindow* open() {
        p->window().menuItem("Mn_Analiz")->trigger();
        return static_cast<AnalysisWindow*>(p->window().analysisWindow());
    }
    void press(AnalysisWindow* a, int index) {
        QTest::mouseClick(a->findChild<QPushButton*>(QString("Command1(%1)").arg(index)), Qt::LeftButton);
    }
    QString label2(AnalysisWindow* a) { return a->findChild<QLabel*>("Label2")->text(); }
    static QRgb at(const Canvas& c, int x, int y) { return c.pixel(x, y) & 0xffffffu; }

    std::unique_ptr<StartedProgram> p;
};

TEST_F(AnalysisWindowTest, NeedsTenElementsInTheFirstLine) {
    addNotes(1, 9);
    addNotes(2, 30);
    EXPECT_EQ(open(), nullptr);
    ASSERT_FALSE(p->dialogs.shown.empty());
    EXPECT_EQ(p->dialogs.shown.back().text, "eserin ilk satırında yeterli nota yok.");
    EXPECT_EQ(p->dialogs.shown.back().title, kAppTitle);

    addKey(1, 2);  // the tenth element may be any element
    AnalysisWindow* a = open();
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(a->isVisible());
    EXPECT_FALSE(a->isModal());
    EXPECT_EQ(a->windowTitle(), QString::fromUtf8("Eserin içerdiği notaların analizi "));
    EXPECT_EQ(a->census().PitchNoteCounts[93], 39);
}

TEST_F(AnalysisWindowTest, ControlsStandWhereTheWindowPutsThem) {
    addNotes(1, 10);
    AnalysisWindow* a = open();
    ASSERT_NE(a, nullptr);
    struct Row {
        const char* name;
        QRect geometry;
        const char* text;
    };
    const Row rows[] = {
        {"PicAnalizSüre", {8, 40, 1003, 256}, nullptr},
        {"Label1", {4, 300, 1001, 17}, nullptr},
        {"PicAnalizAdet", {8, 316, 1003, 256}, nullptr},
        {"Label3", {1056, 16, 177, 17}, "D o n a n ı m"},
        {"Picture1", {1056, 40, 177, 257}, nullptr},
        {"Command1(11)", {1016, 316, 257, 21}, "(Davut Oktavı =  9 Komma ) Bir Tam SES tize>>"},
        {"Command1(3)", {1016, 338, 257, 21}, "0 Komma = Bolahenk = Kendi Yeri"},
        {"Command1(4)", {1016, 360, 257, 21}, "<< Bir tam ses (Sipürde = 9 Komma)"},
        {"Command1(10)", {1016, 492, 257, 21}, "<< Yedili (Davut = 44 Komma)"},
        {"Command2", {1016, 542, 257, 25}, "Ötelemeyi başlat"},
        {"Command1(1)", {376, 584, 81, 21}, "<< 1 HK "},
        {"Label2", {464, 584, 105, 20}, "Bolahenk"},
        {"Command1(2)", {576, 584, 81, 21}, "1 HK >>"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        auto* w = a->findChild<QWidget*>(QString::fromUtf8(r.name));
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->geometry(), r.geometry);
        if (!r.text) continue;
        QString text;
        if (auto* b = qobject_cast<QPushButton*>(w)) text = b->text();
        if (auto* l = qobject_cast<QLabel*>(w)) text = l->text();
        EXPECT_EQ(text, QString::fromUtf8(r.text));
    }
    EXPECT_EQ(a->findChild<QLabel*>("Label3")->font().pointSizeF(), 12.0);
    EXPECT_TRUE(a->findChild<QLabel*>("Label3")->font().bold());
    EXPECT_EQ(a->findChild<QLabel*>("Label1")->text().size(), 232);
}

TEST_F(AnalysisWindowTest, PerdeNamesStandOverTheirColumnsAndCaptionsFit) {
    // The ruler is a text spaced with blanks for a narrow dialog face: in a wide one the
    // names drift off their columns and the highest ones fall off the label.
    addNotes(1, 10);
    AnalysisWindow* a = open();
    ASSERT_NE(a, nullptr);
    auto* ruler = a->findChild<QLabel*>("Label1");
    auto* picture = a->findChild<QWidget*>(QString::fromUtf8("PicAnalizSüre"));
    const QFontMetricsF fm(ruler->font());
    std::vector<double> columns;  // the natural perdes' grid lines, in window x
    for (int q = 9; q <= 176; ++q)
        if (gridLineColour(q) == QColor(0, 0, 255) && gridLineX(q) >= 0)
            columns.push_back(picture->x() + gridLineX(q));
    const QString text = ruler->text();
    std::vector<double> names;
    for (qsizetype i = 0; i < text.size();) {
        if (text[i] == ' ') {
            ++i;
            continue;
        }
        qsizetype end = text.indexOf(' ', i);
        if (end < 0) end = text.size();
        names.push_back(ruler->x() + fm.horizontalAdvance(text.left(i)) +
                        fm.horizontalAdvance(text.mid(i, end - i)) / 2);
        i = end;
    }
    ASSERT_EQ(names.size(), 21u);
    ASSERT_GE(columns.size(), names.size());
    for (std::size_t k = 0; k < names.size(); ++k) {
        SCOPED_TRACE(k);
        // Each name is nearer its own column than either neighbour.
        const double own = std::abs(names[k] - columns[k]);
        if (k > 0) {
            EXPECT_LT(own, std::abs(names[k] - columns[k - 1]));
        }
        if (k + 1 < columns.size()) {
            EXPECT_LT(own, std::abs(names[k] - columns[k + 1]));
        }
        EXPECT_LT(names[k], ruler->x() + ruler->width());
    }
    for (auto* b : a->findChildren<QPushButton*>())
        EXPECT_LE(QFontMetrics(b->font()).horizontalAdvance(b->text()), b->width() - 4)
            << b->objectName().toStdString();
}

TEST_F(AnalysisWindowTest, OneKomaButtonsMoveTheCountBarsButLeaveTheKey) {
    addKey(1, 2);
    addNotes(1, 10);  // pitch 93: bar columns 502..504
    AnalysisWindow* a = open();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(at(a->adetCanvas(), 502, 240), kRed);
    const QImage staff = a->staffCanvas().image();
    press(a, 1);
    EXPECT_EQ(a->ahenkShift(), 1);
    EXPECT_EQ(label2(a), "1");
    EXPECT_EQ(at(a->adetCanvas(), 496, 240), kRed);
    EXPECT_NE(at(a->adetCanvas(), 502, 240), kRed);
    EXPECT_EQ(at(a->süreCanvas(), 502, 240), kRed);  // the duration bars stay
    for (int i = 0; i < 8; ++i) press(a, 1);
    EXPECT_EQ(label2(a), QString::fromUtf8("Sipürde"));
    EXPECT_EQ(a->staffCanvas().image(), staff);
    for (int i = 0; i < 10; ++i) press(a, 2);
    EXPECT_EQ(label2(a), "-1");
}

TEST_F(AnalysisWindowTest, NamedLevelsSpellTheKeyAnew) {
    addKey(1, 2);  // si -1, fa +4
    addNotes(1, 10);
    AnalysisWindow* a = open();
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(p->dialogs.shown.empty() ||
                p->dialogs.shown.back().text.find("donanım") == std::string::npos);
    press(a, 4);
    EXPECT_EQ(label2(a), QString::fromUtf8("Sipürde"));
    EXPECT_EQ(a->ahenkShift(), 9);
    const KeyAccidentals sipürde = {0, 0, 0, -1, 0, 0, -5, -1};
    EXPECT_EQ(a->shownKey(), sipürde);
    press(a, 11);
    EXPECT_EQ(label2(a), "-9");
    EXPECT_EQ(at(a->adetCanvas(), 502 + 54, 240), kRed);
    press(a, 3);
    EXPECT_EQ(a->shownKey(), a->pieceKey().PieceKeyAccidentals);
}

TEST_F(AnalysisWindowTest, KeyMessagesAndMixedKeys) {
    addNotes(1, 10);
    open();
    ASSERT_FALSE(p->dialogs.shown.empty());
    EXPECT_EQ(p->dialogs.shown.back().text, "Eserde donanım bulunamadı. ");
    p->window().analysisWindow()->close();
    QCoreApplication::processEvents();

    addKey(2, 49);
    score().Header.UserKey.Komas = {0, 4, 0, 0, 0, -5, 0};
    AnalysisWindow* a = open();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(p->dialogs.shown.back().text, "Eserde kullanıcı tanımlı donanım bulundu. ");
    const KeyAccidentals user = {0, 0, 4, 0, 0, 0, -5, 0};
    EXPECT_EQ(a->shownKey(), user);
    a->close();
    QCoreApplication::processEvents();

    addKey(3, 5);
    const std::size_t before = p->dialogs.shown.size();
    a = open();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(p->dialogs.shown.size(), before);  // mixed codes: no message
    EXPECT_FALSE(a->pieceKey().PieceKeyUniform);
    const QImage& face = a->staffCanvas().image();
    QImage white(face.size(), face.format());
    white.fill(Qt::white);
    EXPECT_EQ(face, white);
    press(a, 3);  // the all-zero key: five empty staff lines
    EXPECT_EQ(at(a->staffCanvas(), 50, 66), 0u);
    EXPECT_EQ(a->shownKey(), KeyAccidentals{});
}

TEST_F(AnalysisWindowTest, TheTransposeButtonOnlyApologises) {
    addNotes(1, 10);
    AnalysisWindow* a = open();
    ASSERT_NE(a, nullptr);
    const Score before = score();
    QTest::mouseClick(a->findChild<QPushButton*>("Command2"), Qt::LeftButton);
    EXPECT_EQ(p->dialogs.shown.back().text, "Özür dilerim, bu özellik henüz yapım aşamasındadır.");
    EXPECT_EQ(score().LineTable, before.LineTable);
}

// Notes whose lines were never stored have no pitch: the window says so below its
// buttons, clear of the histograms, where no bar or bar label reaches the sentence; with
// pitches it says nothing. The mixed piece has the tallest bar a histogram can have.
TEST_F(AnalysisWindowTest, NotesWithoutPitchAreNamedWhereTheBarsLeaveThemReadable) {
    struct Case {
        const char* name;
        int withoutPitch, withPitch;
    };
    for (const Case c :
         {Case{"none stored", 12, 0}, Case{"some stored", 12, 30}, Case{"all stored", 0, 12}}) {
        SCOPED_TRACE(c.name);
        p = std::make_unique<StartedProgram>();
        ASSERT_TRUE(p->start());
        p->newPiece();
        addNotes(1, c.withoutPitch, 0);
        addNotes(1, c.withPitch, 93);
        AnalysisWindow* a = open();
        ASSERT_NE(a, nullptr);
        const QLabel* notice = a->missingPitchNotice();
        ASSERT_NE(notice, nullptr);
        EXPECT_EQ(a->census().NotesWithoutPitch, c.withoutPitch);
        EXPECT_EQ(notice->isVisible(), c.withoutPitch > 0);
        if (c.withoutPitch == 0) continue;
        EXPECT_EQ(notice->text().left(29), QString::fromUtf8("12 notanın perde bilgisi yok:"));
        // The whole sentence fits its place, inside the window, over no other control.
        EXPECT_LE(notice->fontMetrics().horizontalAdvance(notice->text()), notice->width());
        EXPECT_LE(notice->fontMetrics().height(), notice->height());
        EXPECT_TRUE(a->rect().contains(notice->geometry()));
        for (const QWidget* other : a->findChildren<QWidget*>()) {
            if (other == notice || !other->isVisible() || other->parentWidget() != a) continue;
            EXPECT_FALSE(other->geometry().intersects(notice->geometry()))
                << other->objectName().toStdString();
        }
        // On the screen: the sentence's ink, and no red of a bar in its place.
        const QImage shown = a->grab(notice->geometry()).toImage();
        int ink = 0, red = 0;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x) {
                const QColor px(shown.pixel(x, y));
                ink += px.value() < 200;
                red += px.red() > 200 && px.green() < 80 && px.blue() < 80;
            }
        EXPECT_GT(ink, 200);
        EXPECT_EQ(red, 0);
        // The histograms keep to their grid, bars and titles: no sentence runs across them.
        for (const Canvas* c : {&a->adetCanvas(), &a->süreCanvas()}) {
            int dark = 0;
            for (int y = 22; y < 40; ++y)
                for (int x = 7; x < 600; ++x) {
                    const QColor px(c->pixel(x, y));
                    dark += px.red() < 90 && px.green() < 90 && px.blue() < 90;
                }
            EXPECT_LT(dark, 20);
        }
    }
}

TEST_F(AnalysisWindowTest, TheCensusIsTakenWhenTheWindowIsLoaded) {
    addNotes(1, 10);
    AnalysisWindow* a = open();
    ASSERT_NE(a, nullptr);
    press(a, 1);
    addNotes(2, 5, 84);
    EXPECT_EQ(open(), a);  // brought to the front, as it was
    EXPECT_EQ(a->census().PitchNoteCounts[84], 0);
    EXPECT_EQ(a->ahenkShift(), 1);
    a->close();
    QCoreApplication::processEvents();
    EXPECT_EQ(p->window().analysisWindow(), nullptr);
    a = open();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->census().PitchNoteCounts[84], 5);
    EXPECT_EQ(a->ahenkShift(), 0);
}

// The window open beside the editor follows every store of a line: the counts and the
// bars are those of the piece's stored lines after "Kaydet" and after a line pasted from the
// page's line menu, as a window opened afresh would show them.
TEST_F(AnalysisWindowTest, TheCountsFollowEveryStoreOfALine) {
    addNotes(1, 10, 93);
    ASSERT_TRUE(p->window().session().saveFile());
    AnalysisWindow* a = open();
    ASSERT_NE(a, nullptr);
    const QImage before = a->adetCanvas().image().copy();
    ASSERT_EQ(a->census().PitchNoteCounts[93], 10);

    // Line 2 in the editor gets five notes of pitch 84 and is stored.
    ARAYUZ& w = p->window();
    w.session().pages().kendi = 2;
    w.Mn_SatırEdit_Click();
    w.session().lineEditor().change([&] {
        LineRecord& line = score().CurrentLine;
        for (int i = 0; i < 5; ++i) {
            ElementRecord& e = line.Elements[++line.Count];
            e = ElementRecord{};
            e.Kind = 10;
            e.NoteValue = 4;
            e.Width = 12;
            e.NoteSize = 30;
        }
    });
    QTest::mouseClick(p->find<QPushButton>("Command2"), Qt::LeftButton);
    const int stored = score().line(2).Count;
    ASSERT_EQ(stored, 5);
    const int pitch = score().line(2).Elements[1].PitchIndex;
    ASSERT_NE(pitch, 0);
    EXPECT_EQ(a->census().PitchNoteCounts[static_cast<std::size_t>(pitch)], 5) << "Kaydet";
    EXPECT_NE(a->adetCanvas().image(), before) << "the bars follow";

    // The page's line menu copies line 2 onto line 4.
    w.Image2_Click();
    Pages& pages = w.session().pages();
    pages.kendi = 2;
    w.findChild<QAction*>(QString::fromUtf8("Mn_SatırKopyala"))->trigger();
    pages.kendi = 4;
    emit w.findChild<QMenu*>("Mn_Kendi")->aboutToShow();
    w.findChild<QAction*>(QString::fromUtf8("Mn_SatıraYapıştır"))->trigger();
    ASSERT_EQ(score().line(4).Count, stored);
    EXPECT_EQ(a->census().PitchNoteCounts[static_cast<std::size_t>(pitch)], 10) << "the pasted line";
}

// Another piece opened or created while the window is open: the window, which counted the
// piece before, closes, and the menu shows the counts of the piece now open.
TEST_F(AnalysisWindowTest, AnotherPieceClosesTheWindowAndTheMenuCountsTheOpenPiece) {
    addNotes(1, 10, 93);
    ASSERT_TRUE(p->window().session().saveFile());
    AnalysisWindow* a = open();
    ASSERT_NE(a, nullptr);
    const QImage first = a->adetCanvas().image().copy();
    a->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    p->newPiece("ikinci.EVD");
    addNotes(1, 12, 84, 16);
    ASSERT_TRUE(p->window().session().saveFile());
    QPointer<AnalysisWindow> second = open();
    ASSERT_TRUE(second);
    ASSERT_EQ(second->census().PitchNoteCounts[84], 12);
    ASSERT_NE(second->adetCanvas().image(), first);

    p->dialogs.files.push_back(p->path("deneme.EVD"));
    p->dialogs.answers.push_back(MsgAnswer::No);  // the save question
    p->window().menuItem("Mn_aç")->trigger();
    ASSERT_EQ(score().PieceFilePath, p->path("deneme.EVD"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(!second || !second->isVisible()) << "the second piece's counts are not shown";
    EXPECT_EQ(p->window().analysisWindow(), nullptr);
    a = open();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->census().PitchNoteCounts[93], 10);
    EXPECT_EQ(a->census().PitchNoteCounts[84], 0);
    EXPECT_EQ(a->adetCanvas().image(), first);

    // A new piece has nothing to count.
    QPointer<AnalysisWindow> shown = a;
    p->dialogs.files.push_back(p->path("ucuncu.EVD"));
    p->dialogs.answers = {MsgAnswer::Ok, MsgAnswer::No};  // create it; nothing to save
    p->window().menuItem("Mn_aç")->trigger();
    ASSERT_EQ(score().PieceFilePath, p->path("ucuncu.EVD"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(!shown || !shown->isVisible());
    EXPECT_EQ(p->window().analysisWindow(), nullptr);
}

TEST_F(AnalysisWindowTest, ClosingTheProgramClosesTheWindow) {
    addNotes(1, 10);
    QPointer<QWidget> a = open();
    ASSERT_TRUE(a);
    p->program->score.NoPromptOnClose = true;
    p->window().closeWithReason(CloseReason::Program);
    QCoreApplication::processEvents();
    EXPECT_TRUE(!a || !a->isVisible());
}

}  // namespace
}  // namespace zelmor::testing
