// Every text box bound to a fixed-width text field of a file, as the user types into it:
// it opens on the field's text without the blanks that pad it, takes as many characters as
// the field keeps (a Turkish letter one, as in the file) and not one more, and refuses a
// character the file's code page lacks as it is typed or pasted, naming it beside the box.
// And what the user then stores is what the file holds.

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QInputDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolTip>
#include <functional>
#include <optional>

#include "app/edit_tools.h"
#include "model/piece_file.h"
#include "platform/field_binding.h"
#include "platform/qt_dialogs.h"
#include "tests/app/app_fixture.h"

namespace zelmor::testing {
namespace {

QString u(const char* text) { return QString::fromUtf8(text); }

QString textOf(QWidget* box) {
    if (auto* line = qobject_cast<QLineEdit*>(box)) return line->text();
    return qobject_cast<QPlainTextEdit*>(box)->toPlainText();
}

void selectAll(QWidget* box) {
    if (auto* line = qobject_cast<QLineEdit*>(box))
        line->selectAll();
    else
        qobject_cast<QPlainTextEdit*>(box)->selectAll();
}

// Key by key with its text, as a keyboard gives it (QTest::keyClicks passes Latin-1 only).
void type(QWidget* box, const QString& text) {
    for (const QChar ch : text) {
        if (ch == '\n')
            QTest::keyClick(box, Qt::Key_Return);
        else
            QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, QString(ch), Qt::NoModifier);
    }
}

void paste(QWidget* box, const QString& text) {
    QApplication::clipboard()->setText(text);
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
}

const QString kZheNotKept = u("\"Ж\" harfi dosyada saklanamaz.");

// One bound box as the user meets it: `shown` is what it opens with, its field keeps `bytes`.
void checkBoundBox(QWidget* box, std::size_t bytes, const QString& shown, bool manyLines) {
    ASSERT_TRUE(box);
    const FieldBinding* binding = FieldBinding::of(*box);
    ASSERT_TRUE(binding);
    EXPECT_EQ(binding->bytes(), bytes);
    EXPECT_EQ(textOf(box), shown) << "opens without the padding";

    // At the field's length in Turkish letters, one byte each in the file; a line break
    // takes two, as the file keeps carriage return and line feed.
    const auto n = static_cast<int>(bytes);
    const QString full = manyLines ? u("ğ").repeated(n - 4) + u("\nab") : u("ğ").repeated(n - 1) + u("x");
    selectAll(box);
    type(box, full);
    EXPECT_EQ(textOf(box), full);
    type(box, u("y"));
    paste(box, u("yz"));
    EXPECT_EQ(textOf(box), full) << "one past the field is not taken";

    // A character the code page lacks: refused as it is typed and as it is pasted, and named
    // beside the box.
    selectAll(box);
    type(box, u("Nevâ"));
    type(box, u("Ж"));
    EXPECT_EQ(textOf(box), u("Nevâ"));
    EXPECT_EQ(binding->refusal(), kZheNotKept);
    EXPECT_EQ(QToolTip::text(), kZheNotKept);
    paste(box, u(" Жə"));
    EXPECT_EQ(textOf(box), u("Nevâ"));
    paste(box, u(" di"));
    EXPECT_EQ(textOf(box), u("Nevâ di"));
}

struct FieldBoxes : ::testing::Test {
    StartedProgram p;
    void SetUp() override {
        ASSERT_TRUE(p.start());
        p.newPiece("alanlar.EVD");
        p.fillPiece(3);
        w().Mn_SatırEdit_Click();
        p.dialogs.shown.clear();
    }
    ARAYUZ& w() { return p.window(); }
    EditTools& tools() { return w().editTools(); }
    Score& score() { return p.program->score; }
    LineRecord& line() { return score().CurrentLine; }
    bool reminderShown() { return !p.find<QWidget>("Command12")->isHidden(); }
    template <class T>
    T* in(QWidget* parent, const char* name) {
        return parent ? parent->findChild<T*>(u(name)) : nullptr;
    }
    QLineEdit* verseBox(int k) {
        w().menuItem(u("Mn_Hece"))->trigger();
        return in<QLineEdit>(tools().heceGir(), QString("HeceKutusu(%1)").arg(k).toUtf8().constData());
    }
    QWidget* genusEditor(int chosen) {
        w().menuItem(u("Mn_baskılar"))->trigger();
        QWidget* e = w().genusEditor();
        if (auto* list = in<QListWidget>(e, "CinsListesi")) list->setCurrentRow(chosen);
        return e;
    }
};

TEST_F(FieldBoxes, EveryBoxOpensUnpaddedTakesWhatItsFieldKeepsAndRefusesWhatTheFileLacks) {
    struct Box {
        const char* name;
        std::size_t bytes;
        // Puts a text into the field, padded as the file pads it, and opens its box.
        std::function<QWidget*(FieldBoxes&)> open;
        const char* shown;
        bool manyLines = false;
    };
    const Box boxes[] = {
        {"verse (Hece girişi)", 100,
         [](FieldBoxes& t) {
             t.line().Verses[0].assign("la le li");
             return t.verseBox(1);
         },
         "la le li"},
        {"title", 50,
         [](FieldBoxes& t) -> QWidget* {
             t.score().Header.Titles[0].Text.assign("Hicaz Peşrev");
             t.tools().BaşlıkEtiketi1_DblClick();
             return t.in<QLineEdit>(t.tools().baslik(), "Text1(1)");
         },
         "Hicaz Peşrev"},
        {"lyric block", 250,
         [](FieldBoxes& t) -> QWidget* {
             t.score().Header.LyricBlocks[0].Text.assign("Ey gül\r\nbahar");
             t.tools().GüfteEtiketi_DblClick(1);
             return t.in<QPlainTextEdit>(t.tools().güfte(), "GüfteKutusu");
         },
         "Ey gül\nbahar", true},
        {"expression (the box keeps 21 of the field's 50)", 21,
         [](FieldBoxes& t) -> QWidget* {
             ExpressionRecord& x = t.line().Expressions[0];
             x.X = 100, x.Y = 20;
             x.Text.assign("Ağır");
             t.tools().İfadeEtiketi_Click(1);
             return t.in<QLineEdit>(t.tools().ifade(), "İfadeKutusu");
         },
         "Ağır"},
        {"genus name", 16,
         [](FieldBoxes& t) -> QWidget* {
             t.p.program->genera[1].Name.assign("Hicaz");
             return t.in<QLineEdit>(t.genusEditor(1), "Text1");
         },
         "Hicaz"},
    };
    for (const Box& b : boxes) {
        SCOPED_TRACE(b.name);
        QWidget* box = b.open(*this);
        ASSERT_TRUE(box && box->isVisible());
        checkBoundBox(box, b.bytes, u(b.shown), b.manyLines);
        box->window()->hide();
    }
    EXPECT_TRUE(p.dialogs.shown.empty()) << "nothing to tell: the boxes held only what fits";
}

// The name of a new passage ("Yeni isim girin") is asked in an input box bound to the
// passage's sixteen-character name.
TEST(FieldInputBox, TakesWhatItsFieldKeepsAndRefusesWhatTheFileLacks) {
    QtDialogs dialogs;
    bool checked = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* d = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
        if (!d || checked) return;
        checked = true;
        checkBoundBox(d->findChild<QLineEdit*>(), 16, u("Peşrev"), false);
        d->accept();
    });
    poll.start(10);
    const std::optional<std::string> answer = dialogs.fieldInputBox(
        "Bu pasaja bir isim verin.", "Zelmor", std::string("Pe\xC5\x9Frev") + "          ", 16);
    poll.stop();
    EXPECT_TRUE(checked);
    EXPECT_EQ(answer, std::optional<std::string>("Nevâ di"));
}

// A verse the window opened padded to 100 blanks: typed at its end, it is a change like any
// other, lights the reminder, and "Kaydet" puts it in the file.
TEST_F(FieldBoxes, AVerseTypedAtItsEndIsAChangeAndIsStored) {
    QLineEdit* box = verseBox(1);
    ASSERT_TRUE(box);
    box->setText(u("la le li"));
    QTest::mouseClick(in<QPushButton>(tools().heceGir(), "But_hece_manuel"), Qt::LeftButton);
    p.find<QPushButton>("Command2")->click();
    ASSERT_FALSE(reminderShown());

    box = verseBox(1);
    EXPECT_EQ(box->text(), u("la le li"));
    QTest::keyClick(box, Qt::Key_End);
    type(box, u(" di"));
    QTest::mouseClick(in<QPushButton>(tools().heceGir(), "But_hece_manuel"), Qt::LeftButton);
    EXPECT_TRUE(reminderShown());
    p.find<QPushButton>("Command2")->click();
    LoadedPiece piece;
    ASSERT_TRUE(parsePieceBytes(readFile(score().PieceFilePath), piece).ok());
    EXPECT_EQ(piece.Lines[1].Verses[0].trimmed(), "la le li di");
}

// "Nevâ Жə" typed or pasted as a genus's name: the two letters the genus file cannot keep
// never reach it, the box names them, and "Kaydet" writes the name as the box shows it,
// never as "Nevâ ??".
TEST_F(FieldBoxes, AGenusNameWithLettersTheFileLacksIsNeverStoredAsQuestionMarks) {
    QWidget* editor = genusEditor(1);
    auto* box = in<QLineEdit>(editor, "Text1");
    ASSERT_TRUE(box);
    box->selectAll();
    type(box, u("Nevâ Жə"));
    EXPECT_EQ(box->text(), u("Nevâ "));
    EXPECT_EQ(QToolTip::text(), u("\"ə\" harfi dosyada saklanamaz."));
    box->selectAll();
    paste(box, u("Nevâ Жə"));
    EXPECT_EQ(box->text(), u("Nevâ "));
    EXPECT_EQ(QToolTip::text(), kZheNotKept);
    QTest::mouseClick(in<QPushButton>(editor, "But_CinsTamam"), Qt::LeftButton);
    const std::vector<std::uint8_t> file = readFile(p.path("Cinsler.dat"));
    ASSERT_EQ(file.size(), 1800u);
    const std::string name(file.begin() + 36, file.begin() + 52);
    EXPECT_EQ(name, "Nev\xE2" + std::string(12, ' '));
    EXPECT_EQ(in<QListWidget>(editor, "CinsListesi")->item(1)->text(), u("Nevâ            "));
    EXPECT_TRUE(p.dialogs.shown.empty());
}

}  // namespace
}  // namespace zelmor::testing
