// The genus editor as a user drives it: choosing a genus, clicking degrees on the koma
// ruler, the pointer readouts, renaming, and "Kaydet" / "Vazgeç" with the genus file in
// the program folder.

#include "app/genus_editor.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <filesystem>

#include "tests/app/app_fixture.h"

namespace zelmor::testing {
namespace {

// The genus file spelled out: per genus its 16 name bytes, then ten little-endian degrees.
std::vector<std::uint8_t> genusBytes(const std::vector<std::pair<std::string, std::array<int, 10>>>& genera) {
    std::vector<std::uint8_t> out;
    for (const auto& [name, degrees] : genera) {
        for (std::size_t i = 0; i < 16; ++i)
            out.push_back(i < name.size() ? static_cast<std::uint8_t>(name[i]) : ' ');
        for (int v : degrees) {
            out.push_back(static_cast<std::uint8_t>(v & 0xFF));
            out.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
        }
    }
    return out;
}

// The built-in genera as the file holds them ("Uşşak" in the Turkish code page).
std::vector<std::pair<std::string, std::array<int, 10>>> builtIn() {
    std::vector<std::pair<std::string, std::array<int, 10>>> g;
    g.push_back(
        {"U\xFE\xFE"
         "ak",
         {0, 21, 39, 66, 93, 66, 39, 18, 0, -27}});
    g.push_back({"Hicaz", {0, 24, 52, 66, 93, 66, 52, 24, 0, -27}});
    for (int i = 2; i < 50; ++i)
        g.push_back({(i < 10 ? "0" : "") + std::to_string(i), {0, 27, 39, 66, 93, 66, 39, 27, 0, -27}});
    return g;
}

class GenusEditorTest : public ::testing::Test {
  protected:
    void SetUp() override {
        p = std::make_unique<StartedProgram>();
        ASSERT_TRUE(p->start());
        // The piece lives in another folder, which becomes the working folder.
        std::filesystem::create_directory(p->path("eserler"));
        p->newPiece("eserler/deneme.EVD");
    }
    GenusEditor* open() {
        p->window().menuItem("Mn_baskılar")->trigger();
        return static_cast<GenusEditor*>(p->window().genusEditor());
    }
    template <class T>
    T* control(GenusEditor* e, const char* name) {
        return e->findChild<T*>(QString::fromUtf8(name));
    }
    void choose(GenusEditor* e, int index) {
        auto* list = control<QListWidget>(e, "CinsListesi");
        list->scrollToItem(list->item(index));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(list->item(index)).center());
    }
    // Points of the ruler are given in its drawing coordinates, inside a 2-pixel border.
    void clickRuler(GenusEditor* e, int x, int y) {
        QTest::mouseClick(control<QWidget>(e, "PicCins"), Qt::LeftButton, {}, QPoint(x + 2, y + 2));
    }
    // A move with no button down, delivered to the ruler itself: the test platform's
    // cursor would find whichever window it takes to be on top.
    void moveOverRuler(GenusEditor* e, int x, int y) {
        QWidget* ruler = control<QWidget>(e, "PicCins");
        const QPointF at(x + 2, y + 2);
        QMouseEvent move(QEvent::MouseMove, at, ruler->mapToGlobal(at), Qt::NoButton, Qt::NoButton, {});
        QApplication::sendEvent(ruler, &move);
    }
    QString label(GenusEditor* e, const char* name) { return control<QLabel>(e, name)->text(); }
    void click(GenusEditor* e, const char* button) {
        QTest::mouseClick(control<QPushButton>(e, button), Qt::LeftButton);
    }
    GenusTable& genera() { return p->program->genera; }
    std::string genusFile() const { return p->path("Cinsler.dat"); }

    std::unique_ptr<StartedProgram> p;
};

TEST_F(GenusEditorTest, OpensWithTheListAndNothingChosen) {
    GenusEditor* e = open();
    ASSERT_NE(e, nullptr);
    EXPECT_TRUE(e->isVisible());
    EXPECT_EQ(e->windowTitle(), QString::fromUtf8("Çeşni tanımlamaları"));
    EXPECT_EQ(e->size(), QSize(961, 698));
    EXPECT_FALSE(p->window().menuItem("Mn_baskılar")->isEnabled());
    auto* list = control<QListWidget>(e, "CinsListesi");
    ASSERT_EQ(list->count(), 50);
    EXPECT_EQ(list->item(0)->text(), QString::fromUtf8("Uşşak           "));
    EXPECT_EQ(list->item(49)->text(), QStringLiteral("49              "));
    EXPECT_EQ(e->selectedGenus(), -1);
    EXPECT_EQ(control<QLineEdit>(e, "Text1")->text(), "Text1");
    struct Row {
        const char* name;
        QRect geometry;
    };
    for (const Row& r :
         {Row{"Label1", {8, 16, 133, 17}}, Row{"CinsListesi", {8, 36, 133, 290}},
          Row{"Label2", {12, 344, 121, 17}}, Row{"Text1", {8, 364, 137, 21}},
          Row{"But_CinsVazgec", {8, 400, 65, 21}}, Row{"But_CinsTamam", {76, 400, 69, 21}},
          Row{"Frame1", {8, 440, 133, 209}}, Row{"Label3", {8, 24, 121, 13}}, Row{"Label4", {8, 40, 121, 13}},
          Row{"Label11", {8, 180, 121, 13}}, Row{"PicCins", {148, 4, 804, 660}}})
        EXPECT_EQ(control<QWidget>(e, r.name)->geometry(), r.geometry) << r.name;
    // Nothing chosen: the ruler is blank and nothing changes the table.
    const GenusTable before = genera();
    control<QLineEdit>(e, "Text1")->setText("ad");
    clickRuler(e, 200, 100);
    moveOverRuler(e, 200, 100);
    click(e, "But_CinsTamam");
    click(e, "But_CinsVazgec");
    EXPECT_EQ(genera(), before);
    EXPECT_TRUE(label(e, "Label4").isEmpty());
    EXPECT_FALSE(fileExists(genusFile()));
    QImage white(e->rulerCanvas().image().size(), QImage::Format_RGB32);
    white.fill(Qt::white);
    EXPECT_EQ(e->rulerCanvas().image(), white);
}

TEST_F(GenusEditorTest, ClicksSetTheDegreeOfTheirColumn) {
    GenusEditor* e = open();
    choose(e, 1);
    ASSERT_EQ(e->selectedGenus(), 1);
    EXPECT_EQ(control<QLineEdit>(e, "Text1")->text(), QStringLiteral("Hicaz"));
    struct Row {
        int x, y, slot, value;
    };
    for (const Row& r : {Row{40, 40, 0, 93}, Row{80, 505, 0, 0}, Row{81, 502, 1, 1}, Row{200, 508, 2, -1},
                         Row{720, 640, 8, -27}, Row{721, 503, 9, 0}, Row{799, 0, 9, 101}}) {
        clickRuler(e, r.x, r.y);
        EXPECT_EQ(genera()[1].Offsets[static_cast<std::size_t>(r.slot)], r.value) << r.x << "," << r.y;
    }
    // The ruler shows the new degree at once: slot 9 at the top row.
    EXPECT_EQ(e->rulerCanvas().pixel(760, 4) & 0xffffffu, 0x0000ffu);
}

TEST_F(GenusEditorTest, PointerReadouts) {
    GenusEditor* e = open();
    choose(e, 0);
    moveOverRuler(e, 200, 490);
    EXPECT_EQ(label(e, "Label4"), QStringLiteral("001.00 koma    "));
    EXPECT_EQ(label(e, "Label5"), QStringLiteral("022.64 cent"));
    EXPECT_EQ(label(e, "Label7"), QStringLiteral("021.00 koma    "));
    EXPECT_EQ(label(e, "Label8"), QStringLiteral("475.47 cent    "));
    EXPECT_EQ(label(e, "Label10"), QStringLiteral("006.00 koma    "));
    EXPECT_EQ(label(e, "Label11"), QStringLiteral("135.85 cent    "));
    moveOverRuler(e, 360, 520);
    EXPECT_EQ(label(e, "Label4"), QStringLiteral("-001.00 koma    "));
    EXPECT_TRUE(label(e, "Label7").isEmpty());
    EXPECT_TRUE(label(e, "Label8").isEmpty());
    // Choosing another genus keeps the texts until the pointer moves again.
    choose(e, 1);
    EXPECT_EQ(label(e, "Label4"), QStringLiteral("-001.00 koma    "));
}

TEST_F(GenusEditorTest, RenamingKaydetAndTheFileInTheProgramFolder) {
    GenusEditor* e = open();
    choose(e, 0);
    auto* text = control<QLineEdit>(e, "Text1");
    text->setText(QString::fromUtf8("Hüseyni Aşiran Çargâh"));
    EXPECT_EQ(genera()[0].Name.str(), "Hüseyni Aşiran Ç");
    auto* list = control<QListWidget>(e, "CinsListesi");
    EXPECT_EQ(list->item(0)->text(), QString::fromUtf8("Uşşak           "));  // until the list is refilled
    clickRuler(e, 200, 502);
    choose(e, 1);
    text->selectAll();
    QTest::keyClicks(text, "Saba");
    click(e, "But_CinsTamam");
    EXPECT_EQ(list->item(0)->text(), QString::fromUtf8("Hüseyni Aşiran Ç"));
    EXPECT_EQ(list->item(1)->text(), QStringLiteral("Saba            "));
    EXPECT_EQ(e->selectedGenus(), 1);
    EXPECT_EQ(text->text(), QStringLiteral("Saba"));

    // The whole table, in the program folder, not in the piece's folder.
    auto expected = builtIn();
    expected[0] = {
        "H\xFC"
        "seyni A\xFE"
        "iran \xC7",
        {0, 21, 1, 66, 93, 66, 39, 18, 0, -27}};
    expected[1].first = "Saba";
    EXPECT_EQ(readFile(genusFile()), genusBytes(expected));
    EXPECT_FALSE(fileExists(p->path("eserler/Cinsler.dat")));

    // Start-up reads it back from there.
    GenusTable loaded{};
    const auto read = loadGenusFile(genusFile(), loaded);
    ASSERT_TRUE(read.ok()) << read.error();
    EXPECT_TRUE(read.value());
    EXPECT_EQ(loaded, genera());
}

// The name box shows the name as it was typed, without the blanks the file pads it with,
// so typing at its end lengthens the name; it takes as many characters as the file keeps
// (16, a Turkish letter one byte there like any other), and what it shows is what is saved.
TEST_F(GenusEditorTest, TheNameBoxShowsTheNameAndTakesWhatTheFileKeeps) {
    GenusEditor* e = open();
    p->dialogs.shown.clear();
    auto* text = control<QLineEdit>(e, "Text1");
    auto* list = control<QListWidget>(e, "CinsListesi");
    choose(e, 1);
    EXPECT_EQ(text->text(), QStringLiteral("Hicaz"));
    text->setFocus();
    QTest::keyClick(text, Qt::Key_End);
    QTest::keyClicks(text, " Zirgule");
    click(e, "But_CinsTamam");
    EXPECT_EQ(text->text(), QStringLiteral("Hicaz Zirgule"));
    EXPECT_EQ(list->item(1)->text(), QStringLiteral("Hicaz Zirgule   "));
    auto expected = builtIn();
    expected[1].first = "Hicaz Zirgule";
    EXPECT_EQ(readFile(genusFile()), genusBytes(expected));

    // Past sixteen characters the box takes no more; Turkish letters count one each.
    const struct {
        const char* typed;
        const char* kept;   // what the box shows and the list, padded, shows
        std::string bytes;  // what the file holds
    } cases[] = {
        {"Hicaz Zirgulesi ve dahası", "Hicaz Zirgulesi ", "Hicaz Zirgulesi "},
        {"Çargâh Hüseyni Aşiran", "Çargâh Hüseyni A",
         "\xC7"
         "arg\xE2h H\xFCseyni A"},
        {"ğğğğğğğğğğğğğğğğğğ", "ğğğğğğğğğğğğğğğğ", std::string(16, '\xF0')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        text->selectAll();
        // Key by key with its text: QTest::keyClicks passes Latin-1 only, and "ğ" is not.
        for (const QChar ch : QString::fromUtf8(c.typed))
            QTest::sendKeyEvent(QTest::Click, text, Qt::Key_unknown, QString(ch), Qt::NoModifier);
        EXPECT_EQ(text->text(), QString::fromUtf8(c.kept));
        click(e, "But_CinsTamam");
        EXPECT_EQ(list->item(1)->text(), QString::fromUtf8(c.kept).leftJustified(16, QChar(' ')));
        expected[1].first = c.bytes;
        EXPECT_EQ(readFile(genusFile()), genusBytes(expected));
        EXPECT_EQ(text->text(), QString::fromUtf8(c.kept).trimmed());
    }
    EXPECT_TRUE(p->dialogs.shown.empty()) << "no word: what the box shows is what is kept";
}

// A letter the genus file lacks is refused in the name box and named in a tip beside it,
// over "Kaydet". The tip takes no click: one click where "Kaydet" shows, delivered to
// whatever lies on top there, stores the name as the box shows it and writes the file, and
// the tip goes.
TEST_F(GenusEditorTest, TheRefusalTipLeavesKaydetItsFirstClick) {
    GenusEditor* e = open();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(e));
    p->dialogs.shown.clear();
    choose(e, 1);
    auto* text = control<QLineEdit>(e, "Text1");
    text->setFocus();
    QTest::keyClick(text, Qt::Key_End);
    QTest::keyClicks(text, " Zirgule");
    QTest::sendKeyEvent(QTest::Click, text, Qt::Key_unknown, QString::fromUtf8("Ж"), Qt::NoModifier);
    ASSERT_EQ(text->text(), QStringLiteral("Hicaz Zirgule"));
    // The tip as the screen shows it: a shown label with the refusal's words.
    const QString refusal = QString::fromUtf8("\"Ж\" harfi dosyada saklanamaz.");
    QPointer<QLabel> tip;
    for (QWidget* w : QApplication::allWidgets())
        if (auto* l = qobject_cast<QLabel*>(w); l && l->isVisible() && l->text() == refusal) tip = l;
    ASSERT_TRUE(tip) << "the refusal is shown";
    auto* kaydet = control<QPushButton>(e, "But_CinsTamam");
    const QRect kaydetArea(kaydet->mapToGlobal(QPoint(0, 0)), kaydet->size());
    const QRect covered = kaydetArea & QRect(tip->mapToGlobal(QPoint(0, 0)), tip->size());
    // Where the tip lies over the button, or the button's middle.
    const QPoint at = covered.isEmpty() ? kaydetArea.center() : covered.center();
    QWidget* hit = QApplication::widgetAt(at);
    ASSERT_TRUE(hit);
    QTest::mouseClick(hit, Qt::LeftButton, {}, hit->mapFromGlobal(at));

    auto expected = builtIn();
    expected[1].first = "Hicaz Zirgule";
    EXPECT_EQ(readFile(genusFile()), genusBytes(expected));
    EXPECT_EQ(control<QListWidget>(e, "CinsListesi")->item(1)->text(), QStringLiteral("Hicaz Zirgule   "));
    EXPECT_TRUE(!tip || !tip->isVisible()) << "the tip goes once the box is left";
    EXPECT_TRUE(p->dialogs.shown.empty());
}

TEST_F(GenusEditorTest, AWriteErrorIsReportedAndTheTableKept) {
    std::filesystem::create_directory(genusFile());  // a folder where the file should go
    GenusEditor* e = open();
    choose(e, 0);
    control<QLineEdit>(e, "Text1")->setText("Yeni");
    const std::size_t before = p->dialogs.shown.size();
    click(e, "But_CinsTamam");
    ASSERT_EQ(p->dialogs.shown.size(), before + 1);
    EXPECT_NE(p->dialogs.shown.back().text.find("kaydedilemedi"), std::string::npos);
    EXPECT_EQ(p->dialogs.shown.back().icon, MsgIcon::Exclamation);
    EXPECT_EQ(genera()[0].Name.trimmed(), "Yeni");
}

TEST_F(GenusEditorTest, VazgeçReloadsFromTheFileOrTheBuiltInGenera) {
    GenusEditor* e = open();
    choose(e, 2);
    clickRuler(e, 40, 40);
    control<QLineEdit>(e, "Text1")->setText("geçici");
    click(e, "But_CinsVazgec");
    GenusTable defaults;
    BuildDefaultGenera(defaults);
    EXPECT_EQ(genera(), defaults);
    EXPECT_FALSE(fileExists(genusFile()));
    EXPECT_EQ(e->selectedGenus(), 2);
    EXPECT_EQ(control<QLineEdit>(e, "Text1")->text(), QStringLiteral("02"));

    auto fileGenera = builtIn();
    fileGenera[2] = {"Rast", {0, 27, 54, 66, 93, 66, 54, 27, 0, -30}};
    writeFile(genusFile(), genusBytes(fileGenera));
    click(e, "But_CinsVazgec");
    EXPECT_EQ(genera()[2].Name.trimmed(), "Rast");
    EXPECT_EQ(genera()[2].Offsets[9], -30);
    EXPECT_EQ(control<QListWidget>(e, "CinsListesi")->item(2)->text(), QStringLiteral("Rast            "));

    // A short file fills the genera it holds and leaves the rest empty, as at start-up.
    auto shortFile = genusBytes(fileGenera);
    shortFile.resize(900);  // 25 whole entries
    writeFile(genusFile(), shortFile);
    clickRuler(e, 40, 40);
    const std::size_t shown = p->dialogs.shown.size();
    click(e, "But_CinsVazgec");
    EXPECT_EQ(p->dialogs.shown.size(), shown);
    EXPECT_EQ(genera()[2].Name.trimmed(), "Rast");
    EXPECT_EQ(genera()[24].Name.trimmed(), fileGenera[24].first);
    EXPECT_EQ(genera()[25], GenusEntry{});
    // Their names, never written, show as blanks (the box as nothing), and choosing one
    // leaves it unwritten.
    auto* list = control<QListWidget>(e, "CinsListesi");
    EXPECT_EQ(list->item(25)->text(), QString(16, QChar(' ')));
    choose(e, 25);
    EXPECT_EQ(control<QLineEdit>(e, "Text1")->text(), QString());
    EXPECT_EQ(genera()[25], GenusEntry{});
}

// What the ruler's title band shows: each heading's ink inside its own column and
// centred on it, the leading note's "YEDEN" too, and nothing past the ruler's edge.
TEST_F(GenusEditorTest, TheHeadingsStandOverTheirColumns) {
    GenusEditor* e = open();
    choose(e, 0);
    const QImage ruler = control<QWidget>(e, "PicCins")->grab().toImage().copy(2, 2, 800, 40);
    auto ink = [&](int x, int y) {
        const QColor c(ruler.pixel(x, y));
        return c.red() < 110 && c.green() < 110 && c.blue() < 110 && x % 80 != 0;
    };
    for (int k = 0; k < 10; ++k) {
        SCOPED_TRACE(k);
        int n = 0, left = 800, right = -1;
        for (int y = 18; y < 34; ++y)
            for (int x = 80 * k + 1; x < 80 * (k + 1); ++x)
                if (ink(x, y)) ++n, left = std::min(left, x), right = std::max(right, x);
        ASSERT_GT(n, 20);
        EXPECT_GT(left, 80 * k + 1);
        EXPECT_LT(right, 80 * (k + 1) - 1);
        EXPECT_NEAR((left + right) / 2.0, 40 + 80 * k, 4.0);
    }
    // The course titles over the ascending and descending cells, the top cell empty.
    auto inkIn = [&](int from, int to) {
        int n = 0;
        for (int y = 1; y < 15; ++y)
            for (int x = from; x < to; ++x) n += ink(x, y);
        return n;
    };
    EXPECT_GT(inkIn(1, 320), 30);
    EXPECT_EQ(inkIn(321, 400), 0);
    EXPECT_GT(inkIn(401, 720), 30);
}

TEST_F(GenusEditorTest, ClosingKeepsTheChangesForTheNextOpening) {
    GenusEditor* e = open();
    choose(e, 3);
    control<QLineEdit>(e, "Text1")->setText("Kürdi");
    e->close();
    QCoreApplication::processEvents();
    EXPECT_TRUE(p->window().menuItem("Mn_baskılar")->isEnabled());
    EXPECT_EQ(p->window().genusEditor(), nullptr);
    e = open();
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(control<QListWidget>(e, "CinsListesi")->item(3)->text(), QString::fromUtf8("Kürdi           "));
}

}  // namespace
}  // namespace zelmor::testing
