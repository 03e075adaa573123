// The page view on the running window: opening a piece shows page 1, and the page
// view's buttons, sliders, handles, page clicks and output panel reach the page code
// and the piece's records.

#include "app/page_view.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QResizeEvent>
#include <QScrollBar>
#include <QTest>
#include <filesystem>

#include "app/picture_box.h"
#include "model/new_piece.h"
#include "render/line_renderer.h"
#include "tests/app/app_fixture.h"
#include "tests/support/sample_line.h"

namespace zelmor::testing {
namespace {

struct PageViewTest : ::testing::Test {
    StartedProgram p;
    void SetUp() override {
        ASSERT_TRUE(p.start());
        p.newPiece("deneme.EVD");
    }
    ARAYUZ& w() { return p.window(); }
    Score& score() { return p.program->score; }
    Pages& pages() { return w().session().pages(); }
    void click(const char* name) {
        auto* b = p.find<QPushButton>(name);
        ASSERT_TRUE(b) << name;
        QTest::mouseClick(b, Qt::LeftButton);
    }
    QString pageLabel() { return p.find<QLabel>("sayfa_no_etiketi")->text(); }
    bool enabled(const char* name) { return p.find<QWidget>(name)->isEnabled(); }
    QLabel* handle(const QString& name) { return p.find<QWidget>("sayfa")->findChild<QLabel*>(name); }
    void drag(QWidget* label, QPoint d) { dragBy(label, d); }
    // Reopens the saved piece through the File menu.
    void reopen() {
        p.dialogs.files.push_back(p.path("deneme.EVD"));
        w().menuItem(QString::fromUtf8("Mn_aç"))->trigger();
    }
};

TEST_F(PageViewTest, OpeningAPieceShowsItsFirstPageWithPreviewAndOverview) {
    EXPECT_EQ(pageLabel(), "1");
    EXPECT_FALSE(enabled("but_öncekisayfa"));
    EXPECT_TRUE(enabled("but_sonrakisayfa"));
    EXPECT_TRUE(p.find<QWidget>("sayfa")->isVisible());
    // A new piece: six empty strips, tagged and found on the page.
    for (int L = 1; L <= 6; ++L) EXPECT_EQ(pages().LineTopTable[L], 80 + 41 + 90 * (L - 1)) << L;
    EXPECT_EQ(pages().LineTopTable[7], 0);
    auto* preview = static_cast<PictureBox*>(p.find<QWidget>("önizleme"));
    EXPECT_EQ(preview->drawingWidth(), 669);
    EXPECT_EQ(preview->drawingHeight(), 720);
    EXPECT_EQ(p.find<QWidget>("Picture6")->height(), 5 * 6 + 39);

    p.fillPiece(25);
    reopen();
    EXPECT_EQ(pageLabel(), "1");
    EXPECT_EQ(preview->drawingHeight(), 25 * 120);
    EXPECT_EQ(pages().PageLineCounts[1], 10);
    // The title band was printed with the piece's titles.
    EXPECT_EQ(pages().BaşlıkEtiketi1[0].top, 30);
    EXPECT_GT(pages().GüfteÖnPenceresi[0].width(), 20);  // lyric block 1 prepared
}

TEST_F(PageViewTest, ThePageButtonsTurnThePagesAndEnableThemselves) {
    p.fillPiece(25);
    reopen();
    click("but_sonrakisayfa");
    EXPECT_EQ(pageLabel(), "2");
    EXPECT_EQ(score().CurrentPage, 2);
    EXPECT_TRUE(enabled("but_öncekisayfa"));
    EXPECT_EQ(pages().LineTopTable[11], 121);
    EXPECT_EQ(p.find<QScrollBar>("SayfaSürgüsü")->value(), 0);
    EXPECT_EQ(p.find<QWidget>("sayfa")->y(), 39);
    // Only the lines of this page have handle labels, hidden.
    EXPECT_EQ(handle(QString::fromUtf8("SatırEtiketi(10)")), nullptr);
    ASSERT_NE(handle(QString::fromUtf8("AlanEtiketi(11)")), nullptr);
    EXPECT_FALSE(handle(QString::fromUtf8("AlanEtiketi(11)"))->isVisible());
    for (int k = 0; k < 25; ++k) click("but_sonrakisayfa");
    EXPECT_EQ(pageLabel(), "20");
    EXPECT_FALSE(enabled("but_sonrakisayfa"));
    EXPECT_FALSE(enabled("but_Satır_Geri"));
    EXPECT_FALSE(enabled("but_Satır_İleri"));
    click("but_öncekisayfa");
    EXPECT_EQ(pageLabel(), "19");
    EXPECT_TRUE(enabled("but_sonrakisayfa"));
}

TEST_F(PageViewTest, TheBoundaryButtonsMoveTheNextPagesFirstLines) {
    p.fillPiece(25);
    reopen();
    click("but_Satır_Geri");
    EXPECT_EQ(score().Header.Pages[1].FirstLine, 12);
    EXPECT_EQ(score().Header.Pages[19].FirstLine, 192);
    click("but_Satır_İleri");
    click("but_Satır_İleri");
    EXPECT_EQ(score().Header.Pages[1].FirstLine, 10);
    EXPECT_EQ(pages().PageLineCounts[1], 9);
}

TEST_F(PageViewTest, MarkajShowsTheHandlesAndTheyDragTheRecords) {
    p.fillPiece(25);
    reopen();
    click("but_markaj");
    auto* title1 = handle(QString::fromUtf8("BaşlıkEtiketi1(1)"));
    ASSERT_TRUE(title1);
    EXPECT_NE(title1->frameShape(), QFrame::NoFrame);
    EXPECT_FALSE(handle(QString::fromUtf8("SatırEtiketi(1)"))->isVisible());
    for (int n = 2; n <= 10; ++n) {
        EXPECT_TRUE(handle(QString::fromUtf8("SatırEtiketi(%1)").arg(n))->isVisible()) << n;
        EXPECT_TRUE(handle(QString::fromUtf8("AlanEtiketi(%1)").arg(n))->isVisible()) << n;
    }
    QLabel* line5 = handle(QString::fromUtf8("SatırEtiketi(5)"));
    EXPECT_EQ(line5->x(), 687 + 2);  // inside the page's 2-pixel border
    const int before6 = pages().LineTopTable[6];
    drag(line5, QPoint(0, 10));
    EXPECT_EQ(score().Header.LineGapTable[4], 10);
    EXPECT_EQ(score().Header.LineGapTable[5], -10);
    EXPECT_EQ(pages().LineTopTable[6], before6);
    EXPECT_EQ(line5->y(), pages().LineTopTable[5] - 2 + 2);
    drag(handle(QString::fromUtf8("AlanEtiketi(7)")), QPoint(0, -4));
    EXPECT_EQ(score().Header.LineGapTable[6], -4);
    drag(title1, QPoint(30, 6));
    EXPECT_EQ(score().Header.Pages[0].TitlePositions[0].Y, 36);
    drag(handle(QString::fromUtf8("GüfteEtiketi(1)")), QPoint(-20, -8));
    EXPECT_EQ(score().Header.LyricBlockPositions[0].X, 40);
    EXPECT_EQ(score().Header.LyricBlockPositions[0].Y, 922);
    click("But_TamSayfa");
    for (int L = 1; L <= 10; ++L) EXPECT_EQ(score().Header.LineGapTable[L], 0) << L;
    click("but_markaj");
    EXPECT_EQ(title1->frameShape(), QFrame::NoFrame);
    EXPECT_FALSE(line5->isVisible());
}

// The lyric-block handles stand only on their own block's page: on page 4 a press where
// page 1's block 6 stands is a press on page 4's own block, which it drags; page 1's block
// stays where it was, and page 1 shows as it did.
TEST_F(PageViewTest, OnlyTheLyricBlocksAndTitlesOfThePageShownTakePresses) {
    p.fillPiece(33);  // page 4 holds lines 31 to 33, and nothing below y 500
    PieceHeader& h = score().Header;
    h.LyricBlocks[5].Page = 1;
    h.LyricBlocks[5].Text.assign("Altıncı blok");
    h.LyricBlockPositions[5] = {460, 800};
    h.LyricBlocks[2].Page = 4;
    h.LyricBlocks[2].Text.assign("Dördüncü sayfanın güftesi");
    h.LyricBlockPositions[2] = {440, 798};
    w().session().saveFile();
    reopen();
    auto* page = static_cast<PictureBox*>(p.find<QWidget>("sayfa"));
    const QPoint overBoth(466 + page->border(), 803 + page->border());
    ASSERT_EQ(page->childAt(overBoth), handle(QString::fromUtf8("GüfteEtiketi(6)")));
    // Page 1 as a turn back to it shows it.
    click("but_sonrakisayfa");
    click("but_öncekisayfa");
    const QImage page1 = w().canvases().sayfa.image().copy();
    // Dark pixels of the page canvas in a block's place.
    auto inkAt = [&](int x0, int y0) {
        int n = 0;
        for (int y = y0; y < y0 + 8; ++y)
            for (int x = x0; x < x0 + 60; ++x) n += qGray(w().canvases().sayfa.pixel(x, y)) < 100;
        return n;
    };

    for (int k = 1; k < 4; ++k) click("but_sonrakisayfa");
    ASSERT_EQ(pageLabel(), "4");
    EXPECT_FALSE(handle(QString::fromUtf8("GüfteEtiketi(6)"))->isVisible());
    // The titles after the third are printed on page 1 alone: their handles are not here.
    auto titleHandle = [&](int t) { return handle(QString::fromUtf8("BaşlıkEtiketi1(%1)").arg(t)); };
    for (int t = 1; t <= 9; ++t) EXPECT_EQ(titleHandle(t)->isVisible(), t <= 3) << "title " << t;
    EXPECT_GT(inkAt(440, 798), 10);
    QWidget* pressed = page->childAt(overBoth);
    ASSERT_EQ(pressed, handle(QString::fromUtf8("GüfteEtiketi(3)")));
    const QPoint grab = pressed->mapFrom(page, overBoth), to = grab + QPoint(0, -250);
    QTest::mousePress(pressed, Qt::LeftButton, {}, grab);
    QMouseEvent move(QEvent::MouseMove, QPointF(to), pressed->mapToGlobal(QPointF(to)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(pressed, &move);
    QTest::mouseRelease(pressed, Qt::LeftButton, {}, to);
    EXPECT_EQ(h.LyricBlockPositions[2], (PointXY{440, 548}));
    EXPECT_EQ(h.LyricBlockPositions[5], (PointXY{460, 800})) << "page 1's block is not on page 4";
    EXPECT_GT(inkAt(440, 548), 10);
    EXPECT_EQ(inkAt(440, 798), 0);

    for (int k = 1; k < 4; ++k) click("but_öncekisayfa");
    EXPECT_TRUE(handle(QString::fromUtf8("GüfteEtiketi(6)"))->isVisible());
    EXPECT_FALSE(handle(QString::fromUtf8("GüfteEtiketi(3)"))->isVisible());
    for (int t = 1; t <= 9; ++t) EXPECT_TRUE(titleHandle(t)->isVisible()) << "title " << t;
    EXPECT_EQ(w().canvases().sayfa.image(), page1);
}

TEST_F(PageViewTest, TheSlidersSetTheTopAndTheSpacingOfThePage) {
    auto* level = p.find<QScrollBar>("SeviyeSürgüsü");
    auto* spacing = p.find<QScrollBar>("SıklıkSürgüsü");
    EXPECT_EQ(level->value(), 80);
    EXPECT_EQ(spacing->value(), 90);
    EXPECT_EQ(level->maximum(), 500);
    EXPECT_EQ(spacing->minimum(), 50);
    EXPECT_EQ(spacing->maximum(), 255);
    level->setValue(120);
    EXPECT_EQ(score().Header.Pages[0].TopY, 120);
    EXPECT_EQ(pages().LineTopTable[1], 161);
    spacing->setValue(100);
    EXPECT_EQ(score().Header.Pages[0].LineSpacing, 100);
    EXPECT_EQ(pages().LineTopTable[2], 261);
    auto* scroll = p.find<QScrollBar>("SayfaSürgüsü");
    EXPECT_EQ(scroll->maximum(), 350);
    scroll->setValue(50);
    EXPECT_EQ(p.find<QWidget>("sayfa")->y(), 39 - 50);
}

// A piece opened after another opens at the top of its first page, its titles in sight,
// wherever the page of the piece before was scrolled to.
TEST_F(PageViewTest, APieceOpensAtTheTopOfItsFirstPage) {
    p.fillPiece(25);
    std::filesystem::copy_file(p.path("deneme.EVD"), p.path("ikinci.EVD"));
    reopen();
    auto* scroll = p.find<QScrollBar>("SayfaSürgüsü");
    auto* page = static_cast<PictureBox*>(p.find<QWidget>("sayfa"));
    // Where the page's top rows, with the titles, stand in the window when it is not scrolled.
    const QPoint top =
        page->parentWidget()->mapTo(&w(), QPoint(page->x(), 39)) + QPoint(page->border(), page->border());
    const QRect titleRows(0, 0, kPageWidth, 100);
    auto shownThere = [&] {
        return w().grab().toImage().copy(QRect(top, titleRows.size())).convertToFormat(QImage::Format_RGB32);
    };
    auto titlesOfThePage = [&] {
        return w().canvases().sayfa.image().copy(titleRows).convertToFormat(QImage::Format_RGB32);
    };
    ASSERT_EQ(shownThere(), titlesOfThePage());

    scroll->setValue(300);
    ASSERT_EQ(page->y(), 39 - 300);
    ASSERT_NE(shownThere(), titlesOfThePage());

    p.dialogs.files.push_back(p.path("ikinci.EVD"));
    w().menuItem(QString::fromUtf8("Mn_aç"))->trigger();
    ASSERT_EQ(score().PieceFilePath, p.path("ikinci.EVD"));
    EXPECT_EQ(scroll->value(), 0);
    EXPECT_EQ(page->y(), 39);
    const QImage titles = titlesOfThePage();
    int dark = 0;
    for (int y = 0; y < titles.height(); ++y)
        for (int x = 0; x < titles.width(); ++x) dark += qGray(titles.pixel(x, y)) < 100;
    EXPECT_GT(dark, 100) << "the titles are drawn in these rows";
    EXPECT_EQ(shownThere(), titles);
}

// A new piece starts from the defaults, never from the layout of the piece open before:
// line 3's handle dragged 25 pixels down in one piece, that piece saved, and a new piece
// made: its page is, pixel for pixel, the page of a new piece made first in a fresh
// program, and its first save writes no line gap.
TEST_F(PageViewTest, ANewPieceTakesNoLineGapsFromThePieceBefore) {
    auto gapsIn = [](const std::vector<std::uint8_t>& file) {
        // The gap table: 256 little-endian words at header offset 12953, after the version.
        std::vector<int> gaps(256);
        for (std::size_t n = 0; n < 256; ++n) {
            const std::size_t at = 2 + 12953 + 2 * n;
            gaps[n] = static_cast<std::int16_t>(file.at(at) | (file.at(at + 1) << 8));
        }
        return gaps;
    };
    QImage freshCanvas, freshShown;
    int freshTop3 = 0;
    std::vector<std::uint8_t> freshFile;
    {
        StartedProgram fresh;
        ASSERT_TRUE(fresh.start());
        fresh.newPiece("ilk.EVD");
        freshCanvas = fresh.window().canvases().sayfa.image().copy();
        freshShown = fresh.find<QWidget>("sayfa")->grab().toImage();
        freshTop3 = fresh.window().session().pages().LineTopTable[3];
        ASSERT_TRUE(fresh.window().session().saveFile());
        freshFile = readFile(fresh.path("ilk.EVD"));
    }
    ASSERT_EQ(gapsIn(freshFile), std::vector<int>(256, 0));
    ASSERT_EQ(pages().LineTopTable[3], freshTop3);

    click("but_markaj");
    drag(handle(QString::fromUtf8("SatırEtiketi(3)")), QPoint(0, 25));
    click("but_markaj");
    ASSERT_EQ(pages().LineTopTable[3], freshTop3 + 25);
    ASSERT_TRUE(w().session().saveFile());
    const std::vector<int> saved = gapsIn(readFile(p.path("deneme.EVD")));
    ASSERT_EQ(saved[2], 25);
    ASSERT_EQ(saved[3], -25);

    p.dialogs.files.push_back(p.path("yeni.EVD"));
    p.dialogs.answers.push_back(MsgAnswer::Ok);  // a new file of that name
    p.dialogs.answers.push_back(MsgAnswer::No);  // nothing more to save
    w().menuItem(QString::fromUtf8("Mn_aç"))->trigger();
    ASSERT_EQ(score().PieceFilePath, p.path("yeni.EVD"));
    EXPECT_EQ(pages().LineTopTable[3], freshTop3) << "line 3 at the default gap";
    EXPECT_EQ(w().canvases().sayfa.image(), freshCanvas);
    EXPECT_EQ(p.find<QWidget>("sayfa")->grab().toImage(), freshShown);
    ASSERT_TRUE(w().session().saveFile());
    const std::vector<std::uint8_t> file = readFile(p.path("yeni.EVD"));
    EXPECT_EQ(gapsIn(file), std::vector<int>(256, 0));
    EXPECT_EQ(file, freshFile) << "the whole file is a new piece's";
}

TEST_F(PageViewTest, AClickOnALineOpensItsMenu) {
    auto* page = p.find<QWidget>("sayfa");
    auto* menu = w().findChild<QMenu*>("Mn_Kendi");
    const int t = pages().LineTopTable[3];
    QTest::mouseClick(page, Qt::LeftButton, {}, QPoint(300, t + 10 + 2));
    EXPECT_EQ(pages().kendi, 3);
    EXPECT_TRUE(menu->isVisible());
    menu->hide();
    QTest::mouseClick(page, Qt::LeftButton, {}, QPoint(300, t + 50 + 2));
    EXPECT_EQ(pages().kendi, 0);
    EXPECT_FALSE(menu->isVisible());
}

TEST_F(PageViewTest, StoringALineRedrawsItsStrip) {
    const QImage before = w().canvases().önizleme.image().copy(0, 0, 669, 120);
    w().Mn_SatırEdit_Click();
    buildSampleLine(score().CurrentLine, 30);
    LineRecord sliders = score().CurrentLine;
    sliders.StartX = 40, sliders.EndX = 990, sliders.MaxSpacing = 50, sliders.SyllableOffset = 70;
    w().setLineSliders(sliders);
    click("Command2");
    const QImage after = w().canvases().önizleme.image().copy(0, 0, 669, 120);
    EXPECT_NE(before, after);
    EXPECT_EQ(after.pixel(0, 41), 0xffff0000u);
}

TEST_F(PageViewTest, TheOutputButtonsWriteTheCurrentPageBesideThePiece) {
    p.fillPiece(12);
    reopen();
    click("but_sonrakisayfa");
    click("but_JPG");
    click("but_PDF");
    const QImage jpg(QString::fromStdString(p.path("deneme_2.jpg")));
    EXPECT_EQ(jpg.size(), QSize(2112, 3018));
    const QImage bmp(QString::fromStdString(p.path("deneme_2.bmp")));
    EXPECT_EQ(bmp.size(), QSize(2112, 3018));
    EXPECT_EQ(bmp.convertToFormat(QImage::Format_RGB32), w().canvases().baskı_penceresi.image());
    EXPECT_TRUE(p.shownTexts().empty() || p.shownTexts().back().find("yazılamadı") == std::string::npos);
    // The scale options.
    auto* panel = p.find<QWidget>("Çer_Baskı");
    QTest::mouseClick(panel->findChild<QRadioButton*>("Option4"), Qt::LeftButton);
    EXPECT_FLOAT_EQ(pages().PrintScale, 1.1f);
    QTest::mouseClick(panel->findChild<QRadioButton*>("Option2"), Qt::LeftButton);
    EXPECT_FLOAT_EQ(pages().PrintScale, 0.9f);
    EXPECT_EQ(p.find<QPushButton>("but_PDF")->text(), "BMP");
}

// Each failure names the file that was not written and why; the printer's in Turkish.
TEST_F(PageViewTest, AnExportThatCannotBeWrittenSaysSo) {
    // The piece's folder has gone since the piece was opened.
    score().PieceFilePath = p.path("missing-folder/deneme.EVD");
    const std::string folder = p.path("missing-folder");
    const auto shown = p.dialogs.shown.size();
    click("but_PDF");
    ASSERT_EQ(p.dialogs.shown.size(), shown + 1);
    EXPECT_EQ(p.dialogs.shown.back().text,
              "\"" + folder + "/deneme_1.bmp\" yazılamadı.\n\n\"" + folder + "\" klasörü yok.");
    click("but_JPG");
    ASSERT_EQ(p.dialogs.shown.size(), shown + 2);
    EXPECT_EQ(p.dialogs.shown.back().title, "GDI Error");
    EXPECT_EQ(p.dialogs.shown.back().text, "Win32 Error. GDI+ Error:7\n\n\"" + folder +
                                               "/deneme_1.jpg\" yazılamadı.\n\n\"" + folder +
                                               "\" klasörü yok.");
    if (QPrinterInfo::defaultPrinter().isNull()) {
        click("but_yazıcı");
        ASSERT_EQ(p.dialogs.shown.size(), shown + 3);
        EXPECT_EQ(p.dialogs.shown.back().text,
                  "Sayfa yazdırılamadı.\n\nBu bilgisayarda varsayılan yazıcı tanımlı değil.");
    }
}

// A new piece made after a piece with lyrics shows its own empty page, pixel for pixel
// the page of the same new piece in a program that opened nothing before.
TEST_F(PageViewTest, ANewPieceShowsNoLyricsOfThePieceBefore) {
    p.fillPiece(12);
    reopen();
    ASSERT_GT(pages().GüfteÖnPenceresi[0].width(), 20);  // the lyric block is on page 1
    p.newPiece("yeni.EVD");
    const QImage after = w().canvases().sayfa.image().copy();

    StartedProgram fresh;
    ASSERT_TRUE(fresh.start());
    fresh.newPiece("yeni.EVD");
    EXPECT_EQ(after, fresh.window().canvases().sayfa.image());
    EXPECT_EQ(p.find<QWidget>("sayfa")->grab().toImage(), fresh.find<QWidget>("sayfa")->grab().toImage());
}

// The tag of line 5 moved towards the page's bottom by the sliders: a tag whose bit
// cells fall past the page is no tag, and takes no other line's number or place.
TEST_F(PageViewTest, ATagCutByThePagesBottomIsNoTag) {
    struct Case {
        int sentinel;  // page y of line 5's tag
        bool found;
    };
    const int last = w().canvases().sayfa.height() - 1;
    const Case cases[] = {{last - 10, false}, {last - 27, false}, {last - 28, true}};
    auto* level = p.find<QScrollBar>("SeviyeSürgüsü");
    auto* spacing = p.find<QScrollBar>("SıklıkSürgüsü");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sentinel);
        spacing->setValue(180);
        level->setValue(c.sentinel - 41 - 4 * 180);
        ASSERT_EQ(score().Header.Pages[0].TopY, c.sentinel - 41 - 4 * 180);
        const int top1 = c.sentinel - 4 * 180;
        for (int L = 1; L <= 4; ++L) EXPECT_EQ(pages().LineTopTable[L], top1 + 180 * (L - 1)) << L;
        EXPECT_EQ(pages().LineTopTable[5], c.found ? c.sentinel : 0);
        EXPECT_EQ(pages().PageLineCounts[1], c.found ? 5 : 4);
        // The handles stand at their own lines (inside the page's 2-pixel border).
        ASSERT_NE(handle(QString::fromUtf8("SatırEtiketi(1)")), nullptr);
        EXPECT_EQ(handle(QString::fromUtf8("SatırEtiketi(1)"))->y(), top1);
        if (c.found) {
            EXPECT_EQ(handle(QString::fromUtf8("SatırEtiketi(5)"))->y(), c.sentinel);
        }
        // The number printed beside the line, in blue, only for a tag.
        const Canvas& page = w().canvases().sayfa;
        int blue = 0;
        for (int y = std::max(0, c.sentinel - 20); y <= last; ++y)
            for (int x = 0; x < 20; ++x) {
                const QColor c(page.pixel(x, y));
                blue += c.blue() - c.red() > 80;
            }
        EXPECT_EQ(blue > 0, c.found);
    }
}

// The preview's line numbers are the plan's: they show on the preview control while the
// plan view is shown, and never reach the strips the pages are composed from, however the
// preview is scrolled or resized in either view.
TEST_F(PageViewTest, ThePreviewsLineNumbersNeverReachThePage) {
    score().line(1).Count = 10;  // the plan view needs ten elements on line 1
    Canvas& preview = w().canvases().önizleme;
    const QImage page1 = w().canvases().sayfa.image().copy();
    const QImage clean = preview.image().copy();
    auto* bar = p.find<QScrollBar>("icraSürgüsü");
    QWidget* box = p.find<QWidget>("önizleme");
    auto blueIn = [&](const QImage& image) {
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < 30; ++x) {
                const QColor c(image.pixel(x, y));
                n += c.blue() - c.red() > 80;
            }
        return n;
    };
    auto onTheControl = [&] { return box->grab(QRect(2, 2, 30, 5 * 120)).toImage(); };
    auto scrollAndResize = [&] {
        bar->setRange(0, 100);
        bar->setValue(bar->value() == 40 ? 60 : 40);
        QResizeEvent resize(box->size() + QSize(0, 1), box->size());
        QApplication::sendEvent(box, &resize);
    };
    scrollAndResize();
    EXPECT_EQ(preview.image(), clean);
    pages().SayfaYaz(false, false);
    EXPECT_EQ(w().canvases().sayfa.image(), page1);

    w().Mn_icra_Click();
    ASSERT_EQ(w().session().view(), DocumentView::Performance);
    scrollAndResize();
    EXPECT_GT(blueIn(onTheControl()), 0);  // the plan numbers its strips
    EXPECT_EQ(preview.image(), clean);
    w().Mn_düzen_Click();
    scrollAndResize();
    EXPECT_EQ(preview.image(), clean);
    pages().SayfaYaz(false, false);
    EXPECT_EQ(w().canvases().sayfa.image(), page1);
}

// Line 2's notes moved onto line 6 from the page's line menu: the page shows lines 1 to
// 6, line 2 as its empty staff. "BMP" writes what the page shows, and "Mezür kontrol"
// checks every line that holds notes, line 4's short measure among them.
TEST_F(PageViewTest, AnEmptiedLineInTheMiddleIsExportedAndCheckedAsThePageShowsIt) {
    auto element = [](int kind, int value) {
        ElementRecord e;
        e.Kind = static_cast<std::uint8_t>(kind);
        e.NoteValue = static_cast<std::uint8_t>(value);
        e.NoteSize = 30;
        e.Width = 30;
        return e;
    };
    LineRenderer& renderer = w().session().renderer();
    for (int L = 1; L <= 5; ++L) {
        LineRecord& line = score().CurrentLine;
        line = LineRecord{};
        std::vector<ElementRecord> e;
        if (L == 1)
            e.push_back([&] {
                ElementRecord u = element(42, 0);
                u.SubCode = 1;  // 2/4
                return u;
            }());
        e.push_back(element(12, 4));
        e.push_back(element(14, L == 4 ? 8 : 4));  // line 4's measure is an eighth short
        e.push_back(element(43, 0));
        line.Count = static_cast<std::uint8_t>(e.size());
        for (std::size_t i = 0; i < e.size(); ++i) line.Elements[i + 1] = e[i];
        line.StartX = 40, line.EndX = 990, line.MaxSpacing = 50, line.EndBar = 1;
        // Laid out as the edit view lays out a line it stores.
        drawEdited(renderer, line);
        score().line(L) = line;
    }
    ASSERT_TRUE(w().session().saveFile());
    reopen();
    auto action = [&](const char* name) { return w().findChild<QAction*>(QString::fromUtf8(name)); };
    pages().kendi = 2;
    action("Mn_SatırTaşı")->trigger();
    pages().kendi = 6;
    emit w().findChild<QMenu*>("Mn_Kendi")->aboutToShow();
    action("Mn_SatıraYapıştır")->trigger();
    ASSERT_EQ(score().line(2).Count, 0);
    ASSERT_EQ(score().line(6).Count, 3);

    // The vertical strokes (bar lines, the staff's end) across line L's band on the page
    // and on the exported page, which is three times as large: runs of columns dark over
    // most of the staff's height. The band runs from the line's top to the next line's.
    const PageRecord& pr = score().Header.Pages[0];
    auto strokes = [&](const QImage& img, int scale, int L) {
        const int top = scale * (pr.TopY + (L - 1) * pr.LineSpacing);
        int runs = 0;
        bool in = false;
        for (int x = scale * 30; x < img.width() - scale * 10; ++x) {
            int dark = 0;
            for (int y = top; y < top + scale * pr.LineSpacing && y < img.height(); ++y)
                dark += qGray(img.pixel(x, y)) < 100;
            const bool stroke = dark >= 18 * scale;
            runs += stroke && !in;
            in = stroke;
        }
        return runs;
    };
    click("but_PDF");
    const QImage bmp =
        QImage(QString::fromStdString(p.path("deneme_1.bmp"))).convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(bmp.size(), QSize(2112, 3018));
    const QImage page = w().canvases().sayfa.image();
    std::vector<int> onPage, exported;
    for (int L = 1; L <= 8; ++L) {
        onPage.push_back(strokes(page, 1, L));
        exported.push_back(strokes(bmp, 3, L));
    }
    // Line 2 is the staff alone; lines 3 to 6 have their bar line too, and line 1 its
    // usul signature besides.
    EXPECT_EQ(onPage, (std::vector<int>{3, 1, 2, 2, 2, 2, 0, 0}));
    EXPECT_EQ(exported, onPage);

    p.dialogs.shown.clear();
    p.dialogs.answers.push_back(MsgAnswer::Ignore);
    w().menuItem(QString::fromUtf8("Mn_mezür"))->trigger();
    EXPECT_EQ(p.shownTexts(),
              (std::vector<std::string>{"4. satırda bir adet 8 lik eksik var.",
                                        "5 satır kotrol edildi, başka mezür hatası bulunmadı."}));
}

// The performance view draws nothing on the strips, so leaving it has nothing to put back.
TEST_F(PageViewTest, ThePageCommandReturnsFromThePerformanceViewWithThePreviewAsItWas) {
    score().line(1).Count = 10;  // the plan view needs ten elements on line 1
    Canvas& preview = w().canvases().önizleme;
    const QImage saved = preview.image().copy();
    w().Mn_icra_Click();
    ASSERT_EQ(w().session().view(), DocumentView::Performance);
    EXPECT_EQ(preview.image(), saved);
    w().Mn_düzen_Click();
    EXPECT_EQ(preview.image(), saved);
    EXPECT_FALSE(w().menuItem(QString::fromUtf8("Mn_düzen"))->isEnabled());
    EXPECT_TRUE(w().menuItem(QString::fromUtf8("Mn_icra"))->isEnabled());
    EXPECT_TRUE(w().menuItem(QString::fromUtf8("Mn_baskılar"))->isEnabled());
    EXPECT_NE(w().session().view(), DocumentView::Performance);
    EXPECT_TRUE(p.find<QWidget>("sayfa")->isVisible());
    EXPECT_EQ(p.find<QWidget>("sayfa")->y(), 37);
}

}  // namespace
}  // namespace zelmor::testing
