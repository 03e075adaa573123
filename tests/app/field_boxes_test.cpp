// Every text box bound to a fixed-width text field of a file, as the user types into it:
// it opens on the field's text without the blanks that pad it, takes as many characters as
// the field keeps (a Turkish letter one, as in the file) and not one more, and refuses a
// character the file's code page lacks as it is typed or pasted, naming it beside the box.
// And what the user then stores is what the file holds.

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextCursor>
#include <QTimer>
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

// Key by key with its text, as a keyboard gives it (QTest::keyClicks passes Latin-1 only):
// a character outside the Basic Multilingual Plane is one key whose text is its surrogate
// pair.
void type(QWidget* box, const QString& text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == '\n') {
            QTest::keyClick(box, Qt::Key_Return);
            continue;
        }
        const qsizetype units = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, text.mid(i, units), Qt::NoModifier);
        i += units - 1;
    }
}

// A text as a failure shows it: UTF-8, with a half of a surrogate pair as "\u" and its code.
std::string readable(const QString& text) {
    std::string out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const bool pair = text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
        if (!pair && text[i].isSurrogate())
            out += "\\u" + QString::number(text[i].unicode(), 16).toStdString();
        else
            out += text.mid(i, pair ? 2 : 1).toStdString();
        i += pair ? 1 : 0;
    }
    return out;
}

void paste(QWidget* box, const QString& text) {
    QApplication::clipboard()->setText(text);
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
}

const QString kZheNotKept = u("\"Ж\" harfi dosyada saklanamaz.");

// What the tip beside a box tells while it shows over the box's window; empty when none.
QString shownTip(QWidget* box) {
    auto* tip = box->window()->findChild<QLabel*>(QString::fromUtf8(FieldBinding::kTipName));
    return tip && tip->isVisibleTo(box->window()) ? tip->text() : QString();
}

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
    EXPECT_EQ(shownTip(box), kZheNotKept);
    paste(box, u(" Жə"));
    EXPECT_EQ(textOf(box), u("Nevâ"));
    EXPECT_EQ(shownTip(box), kZheNotKept);
    paste(box, u(" di"));
    EXPECT_EQ(textOf(box), u("Nevâ di"));
    EXPECT_EQ(shownTip(box), QString()) << "the tip goes with the next change the box takes";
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

// A character typed or pasted where the field has room for 0, 1 or 2 more bytes: a Turkish
// letter is taken where there is room; a character the code page lacks is refused whole and
// named, one outside the Basic Multilingual Plane (a surrogate pair) too, never cut to its
// first half, which the file would keep as "?". And the verse the user then stores is the
// one the box shows.
TEST_F(FieldBoxes, ACharacterIsTakenOrRefusedWholeHoweverLittleRoomIsLeft) {
    struct Box {
        const char* name;
        std::size_t bytes;
        std::function<QWidget*(FieldBoxes&)> open;
    };
    const Box boxes[] = {
        {"verse 2 (Hece girişi)", 100, [](FieldBoxes& t) -> QWidget* { return t.verseBox(2); }},
        {"lyric block", 250,
         [](FieldBoxes& t) -> QWidget* {
             t.tools().GüfteEtiketi_DblClick(1);
             return t.in<QPlainTextEdit>(t.tools().güfte(), "GüfteKutusu");
         }},
    };
    const char* characters[] = {"Ж", "😀", "ş", "𝄞"};
    enum Entry { Typed, Pasted };
    for (const Box& b : boxes) {
        SCOPED_TRACE(b.name);
        QWidget* box = b.open(*this);
        ASSERT_TRUE(box && box->isVisible());
        FieldBinding& binding = *FieldBinding::of(*box);
        // The tip is checked where it must have changed: no two refused characters in a row
        // are the same.
        for (const Entry entry : {Typed, Pasted})
            for (const int room : {0, 1, 2})
                for (const char* character : characters) {
                    const QString ch = u(character);
                    const bool turkish = ch == u("ş");
                    SCOPED_TRACE(std::string(entry == Typed ? "typed " : "pasted ") + character +
                                 " with room for " + std::to_string(room));
                    const QString before = QString(static_cast<qsizetype>(b.bytes) - room, 'a');
                    binding.load(before.toStdString());
                    if (auto* line = qobject_cast<QLineEdit*>(box))
                        line->end(false);
                    else
                        qobject_cast<QPlainTextEdit*>(box)->moveCursor(QTextCursor::End);
                    entry == Typed ? type(box, ch) : paste(box, ch);
                    EXPECT_EQ(readable(textOf(box)), readable(room > 0 && turkish ? before + ch : before));
                    if (room > 0 && !turkish) {
                        const QString named = u("\"") + ch + u("\" harfi dosyada saklanamaz.");
                        EXPECT_EQ(binding.refusal().toStdString(), named.toStdString());
                        EXPECT_EQ(shownTip(box).toStdString(), named.toStdString());
                    }
                }
        box->window()->hide();
    }

    // Verse 2 with room for one more byte, and a face typed at its end: stored without it.
    QLineEdit* verse = verseBox(2);
    FieldBinding::of(*verse)->load(std::string(99, 'a'));
    verse->end(false);
    type(verse, u("😀"));
    QTest::mouseClick(in<QPushButton>(tools().heceGir(), "But_hece_manuel"), Qt::LeftButton);
    p.find<QPushButton>("Command2")->click();
    LoadedPiece piece;
    ASSERT_TRUE(parsePieceBytes(readFile(score().PieceFilePath), piece).ok());
    EXPECT_EQ(piece.Lines[1].Verses[1].trimmed(), std::string(99, 'a'));
    EXPECT_TRUE(p.dialogs.shown.empty());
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
    EXPECT_EQ(shownTip(box), u("\"ə\" harfi dosyada saklanamaz."));
    box->selectAll();
    paste(box, u("Nevâ Жə"));
    EXPECT_EQ(box->text(), u("Nevâ "));
    EXPECT_EQ(shownTip(box), kZheNotKept);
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
