// The text, ornament, key-signature, syllable and layout-handle tools on the running
// window: what the user does in their windows reaches the piece's records, the page and
// the edited line.

#include "app/edit_tools.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFontDialog>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSet>
#include <QStyle>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/page_view.h"
#include "app/picture_box.h"
#include "model/fixed_text.h"
#include "model/piece_file.h"
#include "platform/field_binding.h"
#include "tests/app/app_fixture.h"
#include "tests/support/scripted_font_picker.h"

namespace zelmor::testing {
namespace {

// Fixture shared by every test below: each test starts the program, opens a new piece named
// deneme.EVD and gives the edit tools a scripted font picker, so a font button or menu takes the
// next answer queued in `fonts.answers` instead of showing a dialog.
struct EditToolsTest : ::testing::Test {
    // The running program: its window, its score and the fake message boxes, where `dialogs.shown`
    // records each box shown, `dialogs.answers` queues the replies and `dialogs.files` queues the
    // names a file prompt returns.
    StartedProgram p;
    // The line's first note on the staff (kinds 3..25); 0 when it has none.
    int firstNote() {
        // Elements are read from index 1 through Count inclusive; slot 0 is never looked at.
        for (int i = 1; i <= line().Count; ++i)
            if (const int k = line().Elements[static_cast<std::size_t>(i)].Kind; k >= 3 && k <= 25) return i;
        return 0;
    }
    // An answer of std::nullopt plays a cancelled font dialog, which leaves the record as it was.
    ScriptedFontPicker fonts;
    // start() must succeed before anything else, since newPiece and the tools' picker both work on
    // the window it creates.
    void SetUp() override {
        ASSERT_TRUE(p.start());
        p.newPiece("deneme.EVD");
        tools().fontPicker = &fonts;
    }
    ARAYUZ& w() { return p.window(); }
    EditTools& tools() { return w().editTools(); }
    Score& score() { return p.program->score; }
    LineRecord& line() { return score().CurrentLine; }
    template <class T>
    T* in(QWidget* parent, const QString& name) {
        // A missing child is reported with its name through EXPECT rather than ASSERT, so the
        // helper can still return, handing back nullptr.
        T* c = parent->findChild<T*>(name);
        EXPECT_TRUE(c) << name.toStdString();
        return c;
    }
    void click(QWidget* parent, const char* name) {
        // A real left click, so the button's clicked handler runs as it does for a user.
        QTest::mouseClick(in<QPushButton>(parent, QString::fromUtf8(name)), Qt::LeftButton);
    }
    // Looks up the window's menu action by object name and triggers it without opening the menu.
    void trigger(const char* item) { w().menuItem(QString::fromUtf8(item))->trigger(); }
    // The ornament window on element `element`, as a Ctrl right click opens it.
    void openOrnamentWindow(int element) {
        // The session learns which element the window is for before the dialog is shown, the same
        // order the click follows.
        w().session().openOrnamentWindow(element);
        tools().showOrnamentDialog();
    }
    // The editor on line 1 of a piece of notation.
    void editLine() {
        // Fills the piece with notation, then opens the line editor on it.
        p.fillPiece(3);
        w().Mn_SatırEdit_Click();
    }
    void sendMouse(QWidget* target, QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
        // Built by hand so the caller sets the held-buttons state: a move can report the left
        // button down, as during a drag, or no button, as a bare hover.
        QMouseEvent e(type, QPointF(at), target->mapToGlobal(QPointF(at)), Qt::LeftButton, buttons,
                      Qt::NoModifier);
        QApplication::sendEvent(target, &e);
    }
};

// Double-clicking title label 7 opens the title dialog with the focus on box 1; font changes then
// land on the box that last had the focus, TAMAM stores trimmed texts and fonts and redraws the
// page, and VAZGEÇ stores nothing.
TEST_F(EditToolsTest, TitleDialogOpensOnBoxOneAndItsTitlesReachThePage) {
    w().drawPage(false, false);
    const QImage before = w().canvases().sayfa.image().copy();
    QWidget* title7 = p.find<QWidget>("sayfa")->findChild<QWidget*>(QString::fromUtf8("BaşlıkEtiketi1(7)"));
    ASSERT_TRUE(title7);
    QTest::mouseDClick(title7, Qt::LeftButton);
    QWidget* d = tools().baslik();
    ASSERT_TRUE(d->isVisible());
    EXPECT_EQ(d->windowTitle(), QString::fromUtf8("başlık dosyası"));
    EXPECT_EQ(tools().FocusedTitle, 1);
    auto* box1 = in<QLineEdit>(d, "Text1(1)");
    // The focused box is marked by a pink base colour; the others are white.
    EXPECT_EQ(box1->palette().color(QPalette::Base), QColor(255, 192, 192));
    ASSERT_TRUE(FieldBinding::of(*box1));
    // Box 1 is bound to a 50-byte title field, which caps what it can hold.
    EXPECT_EQ(FieldBinding::of(*box1)->bytes(), 50u);

    // 20.5 points is stored as 20, while the font tests further down store 11.5 as 12 and 10.5 as
    // 10: each half goes to its even neighbour.
    fonts.answers.push_back(FontChoice{"DejaVu Sans", 20.5, true, false});
    click(d, "başlık_font_butonu");
    EXPECT_TRUE(box1->font().bold());
    // The font button works on the box that had the focus last.
    auto* box4 = in<QLineEdit>(d, "Text1(4)");
    // Focus events are sent straight to the boxes so the change does not wait on the test window
    // being active.
    QFocusEvent out(QEvent::FocusOut), into(QEvent::FocusIn);
    QApplication::sendEvent(box1, &out);
    QApplication::sendEvent(box4, &into);
    EXPECT_EQ(tools().FocusedTitle, 4);
    EXPECT_EQ(box1->palette().color(QPalette::Base), QColor(Qt::white));
    EXPECT_EQ(box4->palette().color(QPalette::Base), QColor(255, 192, 192));
    fonts.answers.push_back(FontChoice{"DejaVu Sans", 14, false, true});
    click(d, "başlık_font_butonu");
    EXPECT_TRUE(box4->font().italic());
    EXPECT_TRUE(box1->font().bold());
    // Leading and trailing blanks are typed on purpose: the record holds the text trimmed and then
    // padded with blanks to 50 characters, 11 letters plus 39 blanks.
    box1->setText("   SABA PEŞREV  ");
    in<QLineEdit>(d, "Text1(5)")->setText("Usulü: Devr-i Kebir");
    click(d, "başlık_tamam_butonu");
    EXPECT_FALSE(d->isVisible());
    EXPECT_EQ(score().Header.Titles[0].Text.str(), "SABA PEŞREV" + std::string(39, ' '));
    EXPECT_EQ(score().Header.Titles[0].Font.FontSize, 20);
    EXPECT_EQ(score().Header.Titles[0].Font.FontBold, kTrue);
    EXPECT_EQ(score().Header.Titles[4].Text.trimmed(), "Usulü: Devr-i Kebir");
    // The page image differs from the copy taken before, so TAMAM redrew the page.
    EXPECT_NE(w().canvases().sayfa.image(), before);

    // "VAZGEÇ" keeps the records.
    QTest::mouseDClick(title7, Qt::LeftButton);
    box1->setText("başka");
    click(d, "başlık_vazgeç_butonu");
    EXPECT_EQ(score().Header.Titles[0].Text.trimmed(), "SABA PEŞREV");
}

// Rows of ink (darker than mid grey) in `image`: the first and the last, or -1, -1.
std::pair<int, int> inkRows(const QImage& image, QRect within) {
    // Both stay -1 when no row inside `within` has ink.
    int first = -1, last = -1;
    for (int y = within.top(); y <= within.bottom(); ++y)
        for (int x = within.left(); x <= within.right(); ++x)
            if (qGray(image.pixel(x, y)) < 100) {
                // A row counts as soon as one pixel darker than grey 100 is found; the break moves
                // straight to the next row, so only the first and last such rows are kept.
                if (first < 0) first = y;
                last = y;
                break;
            }
    return {first, last};
}

// A large bold title shows whole in its box, as it opens and after the font button: its
// ink is as tall as the same text printed freely in that font; the rows below and the
// buttons make room for it.
TEST_F(EditToolsTest, TheTitleDialogShowsALargeBoldTitleWhole) {
    PieceHeader& h = score().Header;
    h.Titles[0].Text.assign("HİCAZ ŞARKI");
    h.Titles[0].Font.FontName.assign("DejaVu Sans");
    h.Titles[0].Font.FontSize = 28;
    h.Titles[0].Font.FontBold = kTrue;
    h.Titles[6].Text.assign("Şükûfe");
    w().drawPage(false, false);
    QTest::mouseDClick(p.find<QWidget>("sayfa")->findChild<QWidget*>(QString::fromUtf8("BaşlıkEtiketi1(1)")),
                       Qt::LeftButton);
    QWidget* d = tools().baslik();
    ASSERT_TRUE(d->isVisible());
    // Compares the box's ink height with the same text drawn freely at baseline 150 of a 300-pixel
    // image, room enough above and below for these sizes; equal heights mean neither the top nor
    // the bottom of the letters is clipped.
    auto expectWhole = [&](QLineEdit* box) {
        SCOPED_TRACE(box->objectName().toStdString() + " " + box->text().toStdString());
        // Without the focus: no text cursor among the ink.
        QFocusEvent away(QEvent::FocusOut);
        QApplication::sendEvent(box, &away);
        QImage free(box->width() * 2, 300, QImage::Format_RGB32);
        free.fill(Qt::white);
        {
            QPainter painter(&free);
            painter.setFont(box->font());
            painter.setPen(Qt::black);
            painter.drawText(10, 150, box->text());
        }
        const auto [freeTop, freeBottom] = inkRows(free, free.rect());
        const QImage shot = box->grab().toImage();
        // Two pixels are cut from each side so the box's frame is not read as ink.
        const auto [top, bottom] = inkRows(shot, shot.rect().adjusted(2, 2, -2, -2));  // inside the frame
        ASSERT_GE(top, 0) << "the text shows";
        EXPECT_EQ(bottom - top, freeBottom - freeTop) << "the text is cut";
    };
    auto* box1 = in<QLineEdit>(d, "Text1(1)");
    expectWhole(box1);
    // 36 points bold is larger than the 28 the title opened with, so the box has to grow for the
    // check to pass.
    fonts.answers.push_back(FontChoice{"DejaVu Sans", 36, true, false});
    click(d, "başlık_font_butonu");
    expectWhole(box1);
    // The left and right columns' row takes the taller of its two boxes.
    QFocusEvent out(QEvent::FocusOut), into(QEvent::FocusIn);
    // Moving the focus to box 7 makes the next font button act on box 7, leaving box 1's font
    // alone.
    QApplication::sendEvent(box1, &out);
    QApplication::sendEvent(in<QLineEdit>(d, "Text1(7)"), &into);
    fonts.answers.push_back(FontChoice{"DejaVu Sans", 24, true, true});
    click(d, "başlık_font_butonu");
    auto* box4 = in<QLineEdit>(d, "Text1(4)");
    auto* box7 = in<QLineEdit>(d, "Text1(7)");
    expectWhole(box7);
    // Box 7 sits on the same row as box 4, so a taller box 7 has to make box 4's row taller as
    // well.
    EXPECT_EQ(box4->geometry().top(), box7->geometry().top());
    EXPECT_EQ(box4->height(), box7->height());
    // Every box below the one above it, the buttons below them all, all inside the window.
    for (int i = 2; i <= 6; ++i) {
        // Each of boxes 2 to 6 is compared with the box just above it, so the whole left column is
        // checked in order.
        const QRect above = in<QLineEdit>(d, QString("Text1(%1)").arg(i - 1))->geometry();
        EXPECT_GT(in<QLineEdit>(d, QString("Text1(%1)").arg(i))->y(), above.bottom()) << i;
    }
    for (const char* name : {"başlık_font_butonu", "başlık_vazgeç_butonu", "başlık_tamam_butonu"}) {
        const QRect b = in<QPushButton>(d, QString::fromUtf8(name))->geometry();
        EXPECT_GT(b.top(), in<QLineEdit>(d, "Text1(6)")->geometry().bottom()) << name;
        EXPECT_GT(b.top(), box7->geometry().bottom()) << name;
        // A button's bottom row must lie inside the window, at most height minus one.
        EXPECT_LE(b.bottom(), d->height() - 1) << name;
    }
    // VAZGEÇ closes the dialog without storing the new fonts.
    click(d, "başlık_vazgeç_butonu");
}

// Lyric handle 2 opens the dialog for LyricBlocks[1], the blocks being counted from zero; the
// labels count typed and remaining characters out of 250, a page that does not fit in a byte is
// refused with a message, and TAMAM stores the page, the trimmed text and redraws.
TEST_F(EditToolsTest, LyricDialogCountsStoresItsPageAndRefusesAPageOutsideTheByte) {
    QWidget* handle = p.find<QWidget>("sayfa")->findChild<QWidget*>(QString::fromUtf8("GüfteEtiketi(2)"));
    ASSERT_TRUE(handle);
    QTest::mouseDClick(handle, Qt::LeftButton);
    QWidget* d = tools().güfte();
    ASSERT_TRUE(d->isVisible());
    EXPECT_EQ(d->windowTitle(), QString::fromUtf8("2 numaralı  güfte"));
    auto* text = in<QPlainTextEdit>(d, QString::fromUtf8("GüfteKutusu"));
    text->setPlainText("");
    // Two blanks separate each label's words from its count.
    EXPECT_EQ(in<QLabel>(d, "Label2")->text(), QString::fromUtf8("yazılan harf sayısı:  0"));
    EXPECT_EQ(in<QLabel>(d, "Label3")->text(), QString::fromUtf8("kalan boşluk sayısı:  250"));
    // 260 characters are set but only 250 are kept, so the remaining count reaches 0 and no
    // further.
    text->setPlainText(QString(260, 'a'));
    EXPECT_EQ(text->toPlainText().size(), 250);
    EXPECT_EQ(in<QLabel>(d, "Label3")->text(), QString::fromUtf8("kalan boşluk sayısı:  0"));
    text->setPlainText(QString::fromUtf8("  Gel ey gönül\nsabret  "));
    auto* page = in<QLineEdit>(d, "Text1");
    const int pageBefore = score().Header.LyricBlocks[1].Page;
    // 300 is above what a byte holds, so TAMAM shows a message, keeps the dialog open and leaves
    // the page as it was.
    page->setText("300");
    click(d, "güfte_tamam_butonu");
    EXPECT_TRUE(d->isVisible());
    ASSERT_FALSE(p.dialogs.shown.empty());
    EXPECT_EQ(score().Header.LyricBlocks[1].Page, pageBefore);
    // A number followed by a word is accepted: only the leading "1" is taken as the page.
    page->setText("1 sayfa");
    const QImage before = w().canvases().sayfa.image().copy();
    click(d, "güfte_tamam_butonu");
    EXPECT_FALSE(d->isVisible());
    EXPECT_EQ(score().Header.LyricBlocks[1].Page, 1);
    // The dialog's line break is stored as a carriage return plus line feed, and the blanks at
    // both ends are dropped.
    EXPECT_EQ(score().Header.LyricBlocks[1].Text.trimmed(), "Gel ey gönül\r\nsabret");
    EXPECT_NE(w().canvases().sayfa.image(), before);  // the block is on page 1 now
}

// The page box stands in the blanks of its sentence: on the screen the sentence's ink
// keeps clear of the box, "eserin" ending left of it and "numaralı" beginning right of it.
TEST_F(EditToolsTest, TheLyricPageBoxCoversNoLetterOfItsSentence) {
    // Uses lyric handle 1, whose sentence is checked against the page box lying on top of it.
    QWidget* handle = p.find<QWidget>("sayfa")->findChild<QWidget*>(QString::fromUtf8("GüfteEtiketi(1)"));
    ASSERT_TRUE(handle);
    QTest::mouseDClick(handle, Qt::LeftButton);
    QWidget* d = tools().güfte();
    ASSERT_TRUE(d->isVisible());
    auto* sentence = in<QLabel>(d, "Label1");
    auto* page = in<QLineEdit>(d, "Text1");
    EXPECT_EQ(sentence->text(), QString::fromUtf8("Bu güfte, eserin          numaralı sayfasında çıksın"));
    EXPECT_EQ(page->width(), 40);
    // The sentence alone, as its label draws it: the columns with ink.
    const QImage drawn = sentence->grab().toImage();
    // One flag per pixel column of the label, set when any pixel in that column is darker than
    // grey 128.
    std::vector<bool> ink(static_cast<std::size_t>(drawn.width()), false);
    for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < drawn.width(); ++x)
            if (qGray(drawn.pixel(x, y)) < 128) ink[static_cast<std::size_t>(x)] = true;
    // The box's position is made relative to the label by subtracting the two x positions, which
    // assumes both share one parent.
    const int boxLeft = page->x() - sentence->x(), boxRight = boxLeft + page->width() - 1;
    ASSERT_GT(boxLeft, 0);
    ASSERT_LT(boxRight, drawn.width());
    // Two columns of margin on each side of the box must also be free of ink, so no letter even
    // touches its edge.
    for (int x = boxLeft - 2; x <= boxRight + 2; ++x) EXPECT_FALSE(ink[static_cast<std::size_t>(x)]) << x;
    // Letters on both sides of it.
    EXPECT_TRUE(std::any_of(ink.begin(), ink.begin() + boxLeft, [](bool b) { return b; }));
    EXPECT_TRUE(std::any_of(ink.begin() + boxRight, ink.end(), [](bool b) { return b; }));
    EXPECT_EQ(page->y(), sentence->y());
}

// The selection toolbar's captions stand clear of their buttons' edges.
TEST_F(EditToolsTest, TheSelectionToolbarsCaptionsFitTheirButtons) {
    // Command22(0) through Command22(11), twelve buttons.
    for (int i = 0; i < 12; ++i) {
        auto* b = p.find<QPushButton>(QString("Command22(%1)").arg(i).toUtf8().constData());
        ASSERT_TRUE(b);
        const QFontMetrics fm(b->font());
        // The caption's ink, with the button's frame and as much again on either side.
        const int frame = std::max(2, b->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, b));
        EXPECT_LE(fm.boundingRect(b->text()).width(), b->width() - 4 * frame) << b->text().toStdString();
        // Fitting does not count if it was done by shrinking the font below 8 pixels.
        EXPECT_GE(QFontInfo(b->font()).pixelSize(), 8) << b->text().toStdString();
    }
}

// The key-signature and usul pick lists keep the widths the window gives them and show
// every entry whole: "KULLANICI TANIMLI" and "KÜRDILIHICAZKAR" among them.
TEST_F(EditToolsTest, ThePickListsShowEveryEntryWhole) {
    w().Mn_SatırEdit_Click();  // the items belong to the edit view
    struct Case {
        const char* menu;
        const char* list;
        int width;
    } cases[] = {{"Mn_donanım", "List1", 125}, {"Mn_Usul", "List2", 130}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list);
        trigger(c.menu);
        auto* list = p.find<QListWidget>(c.list);
        // Lets the shown list finish its layout before its width is read.
        QCoreApplication::processEvents();
        EXPECT_EQ(list->width(), c.width);
        expectEveryItemShowsWhole(*list);
        // Hidden again so the next case starts with only its own list shown.
        list->hide();
    }
}

// Qt's font dialog as the font menus show it: in Turkish, each of a family's styles
// under a name of its own, whatever family the font has.
TEST_F(EditToolsTest, TheFontDialogSpeaksTurkishAndNamesEachStyleOnce) {
    // The Turkish translations have to be in place before the dialog is built, since its check-box
    // texts are compared in Turkish.
    ASSERT_TRUE(installQtTranslations());
    QtFontPicker dialog(&w());
    tools().fontPicker = &dialog;
    for (const char* family :
         {"MS Sans Serif", "Sans Serif", "DejaVu Sans", "Liberation Sans", "Liberation Serif"}) {
        SCOPED_TRACE(family);
        // Fonts[1] is the record Mn_GüfteFontu edits, so the dialog opens on each family in turn.
        score().Header.Fonts[1].FontName.assign(family);
        bool seen = false;
        QTimer poll;
        // The dialog runs its own modal loop inside trigger(), so a timer polling every 10 ms is
        // what reaches the open dialog; `seen` makes the checks run once per opening.
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* d = qobject_cast<QFontDialog*>(QApplication::activeModalWidget());
            if (!d || seen) return;
            seen = true;
            QStringList checks;
            // Shortcut markers are removed and the texts sorted, so the order and the accelerators
            // do not matter.
            for (const QCheckBox* box : d->findChildren<QCheckBox*>()) checks << box->text().remove('&');
            checks.sort();
            EXPECT_EQ(checks,
                      (QStringList{QString::fromUtf8("Alt çizgi"), QString::fromUtf8("Üstü çizili")}));
            // The family, style and size lists, in that order.
            const QList<QListView*> lists = d->findChildren<QListView*>();
            if (lists.size() == 3) {
                QStringList styles;
                const QAbstractItemModel* m = lists[1]->model();
                // lists[1] is the style list; each of its rows is read as text.
                for (int r = 0; r < m->rowCount(); ++r) styles << m->index(r, 0).data().toString();
                EXPECT_FALSE(styles.isEmpty());
                // A set built from the rows is as large as the list only when no style name occurs
                // twice.
                EXPECT_EQ(QSet<QString>(styles.begin(), styles.end()).size(), styles.size())
                    << styles.join(", ").toStdString();
            } else {
                ADD_FAILURE() << lists.size() << " lists";
            }
            // Rejected so the record keeps its font and the next family starts from it.
            d->reject();
        });
        poll.start(10);
        trigger("Mn_GüfteFontu");
        poll.stop();
        EXPECT_TRUE(seen);
    }
}

TEST_F(EditToolsTest, HeaderFontItemsEditTheirFontsAndACancelKeepsThem) {
    score().Header.Fonts[2].FontSize = 9;
    // A queued nullopt cancels the dialog, so Fonts[2], which Mn_hecefont edits, keeps size 9.
    fonts.answers.push_back(std::nullopt);
    trigger("Mn_hecefont");
    EXPECT_EQ(score().Header.Fonts[2].FontSize, 9);
    fonts.answers.push_back(FontChoice{"Arial", 11.5, false, true});
    trigger("Mn_UsulFontu");
    // 11.5 rounds up to 12 here, as the tie goes to the even neighbour.
    EXPECT_EQ(score().Header.Fonts[5].FontSize, 12);
    EXPECT_EQ(score().Header.Fonts[5].FontItalic, kTrue);
}

TEST_F(EditToolsTest, FontDialogTakesAFractionalSizeAsTyped) {
    QtFontPicker dialog(&w());
    tools().fontPicker = &dialog;
    // Each case: the text typed into the dialog's size box and the whole size the record ends up
    // with.
    struct Case {
        const char* typed;
        int stored;
    } cases[] = {{"11.5", 12}, {"11,5", 12}, {"10.5", 10}, {"14", 14}, {"150", 96}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        score().Header.Fonts[5].FontSize = 9;
        bool typed = false;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* d = qobject_cast<QFontDialog*>(QApplication::activeModalWidget());
            if (!d || typed) return;
            typed = true;
            QLineEdit* size = nullptr;
            for (QLineEdit* e : d->findChildren<QLineEdit*>())
                if (!e->isReadOnly() && e->validator()) size = e;
            if (!size) return d->reject();
            size->setFocus();
            size->selectAll();
            // The selection is erased first, so the typed text replaces the size rather than being
            // added to it.
            QTest::keyClick(size, Qt::Key_Backspace);
            QTest::keyClicks(size, c.typed);
            EXPECT_EQ(size->text(), c.typed) << "the box shows what was typed";
            d->accept();
        });
        poll.start(10);
        trigger("Mn_UsulFontu");
        poll.stop();
        ASSERT_TRUE(typed);
        EXPECT_EQ(score().Header.Fonts[5].FontSize, c.stored);
    }
}

// The stand-ins the program sets for the Windows families at its start, for one test.
struct WindowsFontStandIns {
    // Member initialisers run before the constructor body, so these lists hold the substitutions
    // as they were before substituteWindowsFonts() changed them.
    const QStringList sansSerif = QFont::substitutes("MS Sans Serif"), arial = QFont::substitutes("Arial");
    WindowsFontStandIns() { substituteWindowsFonts(); }
    ~WindowsFontStandIns() {
        // Removing first and inserting the saved lists afterwards leaves exactly the earlier
        // substitutions, not the earlier ones merged with the program's.
        QFont::removeSubstitutions("MS Sans Serif");
        QFont::removeSubstitutions("Arial");
        QFont::insertSubstitutions("MS Sans Serif", sansSerif);
        QFont::insertSubstitutions("Arial", arial);
    }
};

// Runs `open`, which shows the system's font dialog, types `size` into its size box and
// accepts, leaving everything else as the dialog showed it. False when no dialog came.
bool acceptFontDialogWithSize(const char* size, const std::function<void()>& open) {
    bool typed = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* d = qobject_cast<QFontDialog*>(QApplication::activeModalWidget());
        if (!d || typed) return;
        typed = true;
        // Every editable line edit with a validator receives the size, not just the first one
        // found.
        for (QLineEdit* e : d->findChildren<QLineEdit*>())
            if (!e->isReadOnly() && e->validator()) {
                e->setFocus();
                e->selectAll();
                QTest::keyClick(e, Qt::Key_Backspace);
                QTest::keyClicks(e, size);
            }
        d->accept();
    });
    poll.start(10);
    open();
    // Still false when `open` returned without a font dialog ever becoming the active modal
    // widget.
    return typed;
}

// Every font menu and font button on a piece in "MS Sans Serif", which this machine has
// only as a stand-in: a change of the size alone stores the size and the family the
// piece had, and the piece saved and opened again brings no word of a missing font.
TEST_F(EditToolsTest, ASizeOnlyChangeKeepsTheFamilyThroughSaveAndReopen) {
    // Keeps the program's substitutions for "MS Sans Serif" in force for this test only.
    const WindowsFontStandIns standIns;
    editLine();
    QtFontPicker dialog(&w());
    tools().fontPicker = &dialog;
    const std::string family = "MS Sans Serif";
    QWidget* canvas = p.find<QWidget>("Picture1");
    struct Case {
        const char* what;
        std::function<void()> open;    // opens the font dialog
        std::function<void()> finish;  // what stores the choice, after the dialog
        // Picks the font record each case changes, read again from the score after every step.
        std::function<FontRecord&(Score&)> record;
    };
    // A header font menu: nothing to finish after the dialog, and the record is Header.Fonts at
    // the given index.
    auto header = [&](const char* item, std::size_t font) {
        return Case{item, [this, item] { trigger(item); }, [] {},
                    [font](Score& s) -> FontRecord& { return s.Header.Fonts[font]; }};
    };
    const std::vector<Case> cases = {
        header("Mn_GüfteFontu", 1),
        header("Mn_hecefont", 2),
        header("Mn_sazpayıfontu", 3),
        header("Mn_dolapfontu", 4),
        header("Mn_UsulFontu", 5),
        {"title font",
         [&] {
             QTest::mouseDClick(
                 p.find<QWidget>("sayfa")->findChild<QWidget*>(QString::fromUtf8("BaşlıkEtiketi1(1)")),
                 Qt::LeftButton);
             click(tools().baslik(), "başlık_font_butonu");
         },
         [&] { click(tools().baslik(), "başlık_tamam_butonu"); },
         [](Score& s) -> FontRecord& { return s.Header.Titles[0].Font; }},
        {"expression font",
         [&] {
             // The line editor is opened before the expression handle is clicked, since the handle
             // belongs to the edit view.
             w().Mn_SatırEdit_Click();
             QTest::mouseClick(canvas->findChild<QWidget*>(QString::fromUtf8("İfadeEtiketi(1)")),
                               Qt::LeftButton);
             in<QLineEdit>(tools().ifade(), QString::fromUtf8("İfadeKutusu"))->setText("Ağır");
             click(tools().ifade(), "ifade_font_butonu");
         },
         [&] {
             click(tools().ifade(), "ifade_tamam_butonu");
             ASSERT_TRUE(w().editor.ifadegezdir);
             // The point 602,27 is placed at X 600, since the canvas point lies two pixels past
             // the drawing point, as the placement tests below also use.
             sendMouse(canvas, QEvent::MouseMove, QPoint(602, 27), Qt::NoButton);
             QTest::mouseClick(canvas, Qt::LeftButton, {}, QPoint(602, 27));
             ASSERT_EQ(line().Expressions[0].X, 600) << "placed";
             // Command2 stores the edited line, carrying the expression's font into the piece.
             QTest::mouseClick(p.find<QPushButton>("Command2"), Qt::LeftButton);
         },
         [](Score& s) -> FontRecord& { return s.line(1).Expressions[0].Font; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case starts from MS Sans Serif at size 10, so a stored 14 shows the dialog's size
        // took effect.
        c.record(score()).FontName.assign(family);
        c.record(score()).FontSize = 10;
        ASSERT_TRUE(acceptFontDialogWithSize("14", c.open));
        c.finish();
        // Records are padded with blanks, so the name is compared trimmed.
        EXPECT_EQ(trimBlanks(c.record(score()).FontName.str()), family);
        EXPECT_EQ(c.record(score()).FontSize, 14);

        trigger("Mn_kaydet");
        p.dialogs.shown.clear();
        // The file prompt for Mn_aç returns the piece just saved.
        p.dialogs.files.push_back(p.path("deneme.EVD"));
        trigger("Mn_aç");
        // "makinanızda" is looked for in every message shown on reopening, so any notice about the
        // font missing on this machine fails the case.
        for (const std::string& text : p.shownTexts())
            EXPECT_EQ(text.find("makinanızda"), std::string::npos) << text;
        EXPECT_EQ(trimBlanks(c.record(score()).FontName.str()), family) << "reopened";
        EXPECT_EQ(c.record(score()).FontSize, 14) << "reopened";
    }
}

// The title font button opens the font dialog on the face the title is drawn in, with its
// size, bold and italic, and its "OK" without a new choice, then the title dialog's TAMAM,
// keep the title's font as it was: its family (a stand-in's too), size, bold and italic.
TEST_F(EditToolsTest, TheTitleFontDialogOpensOnTheTitlesFontAndKeepsItAsShown) {
    const WindowsFontStandIns standIns;
    QtFontPicker dialog(&w());
    tools().fontPicker = &dialog;
    struct Case {
        const char* family;
        int size;
        bool bold, italic;
        const char* drawnIn;
    };
    // Each case: the family stored in the title record, its size, bold and italic, and the family
    // the dialog is expected to show it in.
    const Case cases[] = {
        {"MS Sans Serif", 14, true, false, "DejaVu Sans"},
        {"MS Sans Serif", 10, true, true, "DejaVu Sans"},
        {"MS Sans Serif", 12, false, true, "DejaVu Sans"},
        {"DejaVu Sans", 12, false, false, "DejaVu Sans"},
        {"Liberation Serif", 20, true, true, "Liberation Serif"},
        {"Arial", 11, true, false, "Liberation Sans"},
    };
    for (const Case& c : cases) {
        // The trace names the family and its style so a failing case can be told apart.
        SCOPED_TRACE(std::string(c.family) + (c.bold ? " bold" : "") + (c.italic ? " italic" : ""));
        FontRecord& title = score().Header.Titles[0].Font;
        title.FontName.assign(c.family);
        title.FontSize = static_cast<std::int16_t>(c.size);
        title.FontBold = c.bold ? kTrue : kFalse;
        title.FontItalic = c.italic ? kTrue : kFalse;
        // A copy, so the size, bold and italic after TAMAM are compared with what the record held
        // before.
        const FontRecord before = title;
        std::optional<QFont> shown;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* d = qobject_cast<QFontDialog*>(QApplication::activeModalWidget());
            if (!d || shown) return;
            // The font the dialog opened on is kept once, then the real OK button is clicked so
            // the dialog returns that font unchanged.
            shown = d->currentFont();
            auto* buttons = d->findChild<QDialogButtonBox*>();
            if (!buttons) return d->reject();
            buttons->button(QDialogButtonBox::Ok)->click();
        });
        poll.start(10);
        QTest::mouseDClick(
            p.find<QWidget>("sayfa")->findChild<QWidget*>(QString::fromUtf8("BaşlıkEtiketi1(1)")),
            Qt::LeftButton);
        click(tools().baslik(), "başlık_font_butonu");
        poll.stop();
        ASSERT_TRUE(shown);
        // For the Windows families the dialog shows the font they are drawn in; "Arial" is drawn
        // in "Liberation Sans".
        EXPECT_EQ(shown->family().toStdString(), c.drawnIn);
        EXPECT_EQ(shown->pointSize(), c.size);
        EXPECT_EQ(shown->bold(), c.bold);
        EXPECT_EQ(shown->italic(), c.italic);
        click(tools().baslik(), "başlık_tamam_butonu");
        // After TAMAM the record keeps the family it had, not the one the dialog showed.
        EXPECT_EQ(trimBlanks(title.FontName.str()), c.family);
        EXPECT_EQ(title.FontSize, before.FontSize);
        EXPECT_EQ(title.FontBold, before.FontBold);
        EXPECT_EQ(title.FontItalic, before.FontItalic);
    }
}

// Whatever family the font dialog lists counts as on this machine, the system's aliases
// among them; a family it has nowhere does not.
TEST_F(EditToolsTest, AFamilyTheFontDialogOffersIsAvailable) {
    const WindowsFontStandIns standIns;
    QFontDialog d(QFont("MS Sans Serif"));
    // The Qt dialog rather than the platform's, so its family list is a QListView whose rows can
    // be read.
    d.setOption(QFontDialog::DontUseNativeDialog);
    QStringList offered;  // the list that holds the family shown
    for (QListView* v : d.findChildren<QListView*>()) {
        QStringList rows;
        for (int r = 0; v->model() && r < v->model()->rowCount(); ++r)
            rows << v->model()->index(r, 0).data().toString();
        // The family list is the one that holds the family the dialog opened on.
        if (rows.contains(d.currentFont().family())) offered = rows;
    }
    ASSERT_FALSE(offered.isEmpty()) << "the family list was found";
    // Each family offered counts as available, and so does "MS Sans Serif", reached through its
    // substitution.
    for (const QString& f : offered) EXPECT_TRUE(w().fontAvailable(f.toStdString())) << f.toStdString();
    EXPECT_TRUE(w().fontAvailable("MS Sans Serif"));
    EXPECT_FALSE(w().fontAvailable("Zelmor Olmayan Yazı"));
}

// On a line with no notes the expression handle only shows kNoNotesYet; on a line with notes it
// opens the dialog for its slot, and TAMAM stores the expression and arms its placement instead of
// placing it.
TEST_F(EditToolsTest, AnExpressionWithAMetronomeMarkWaitsForItsPlace) {
    QWidget* handle = p.find<QWidget>("Picture1")->findChild<QWidget*>(QString::fromUtf8("İfadeEtiketi(1)"));
    ASSERT_TRUE(handle);
    w().Mn_SatırEdit_Click();  // an empty line
    // The editor is open, then Count is set to 0, leaving the line with no elements.
    line().Count = 0;
    QTest::mouseClick(handle, Qt::LeftButton);
    EXPECT_FALSE(tools().ifade()->isVisible());
    EXPECT_EQ(p.dialogs.shown.back().text, kNoNotesYet);

    editLine();
    QTest::mouseClick(p.find<QWidget>("Picture1")->findChild<QWidget*>(QString::fromUtf8("İfadeEtiketi(2)")),
                      Qt::LeftButton);
    QWidget* d = tools().ifade();
    ASSERT_TRUE(d->isVisible());
    EXPECT_EQ(w().session().windows().expression->slot, 2);
    auto* box = in<QLineEdit>(d, QString::fromUtf8("İfadeKutusu"));
    ASSERT_TRUE(FieldBinding::of(*box));
    // The expression box is bound to a 21-byte field.
    EXPECT_EQ(FieldBinding::of(*box)->bytes(), 21u);
    box->setText("= 120");
    // Option1(2) becomes Placement 2, and the unticked Check1 becomes Opaque kFalse.
    in<QRadioButton>(d, "Option1(2)")->setChecked(true);
    in<QCheckBox>(d, "Check1")->setChecked(false);
    click(d, "ifade_tamam_butonu");
    EXPECT_FALSE(d->isVisible());
    EXPECT_TRUE(w().editor.ifadegezdir);
    // Slot 2 is Expressions[1], the slots being counted from zero in the records.
    const ExpressionRecord& slot = line().Expressions[1];
    EXPECT_EQ(slot.Text.trimmed(), "= 120");
    EXPECT_EQ(slot.Placement, 2);
    // 12 is stored though no size was picked in this dialog.
    EXPECT_EQ(slot.Font.FontSize, 12);
    EXPECT_EQ(slot.Opaque, kFalse);
    // The image that follows the pointer has been drawn, wider than 30 pixels.
    EXPECT_GT(w().canvases().kücükimzapenc.width(), 30);
    // While the expression is carried the cross cursor is not shown; it comes back once the
    // expression is placed.
    EXPECT_NE(p.find<QWidget>("Picture1")->cursor().shape(), Qt::CrossCursor);
}

// "Dolap metni olarak kullan" ticked for a new "1.", then the line's "SAZ" (no dolap text)
// opened: the box shows SAZ's own tick, and "TAMAM" and "Kaydet" store SAZ as it was;
// "1." opened again shows its tick.
TEST_F(EditToolsTest, TheDolapTickIsTheOpenedExpressionsOwn) {
    p.fillPiece(3);
    // SAZ sits in slot 2 with no dolap tick, Opaque kFalse, before the editor opens.
    ExpressionRecord& saz = score().line(1).Expressions[1];
    saz.X = 300, saz.Y = 20;
    saz.Text.assign("SAZ");
    saz.Font.FontName.assign("DejaVu Sans");
    saz.Font.FontSize = 10;
    saz.Opaque = kFalse;
    w().Mn_SatırEdit_Click();
    PictureBox* canvas = p.find<PictureBox>("Picture1");
    QWidget* d = tools().ifade();
    auto* box = in<QLineEdit>(d, QString::fromUtf8("İfadeKutusu"));
    auto* dolap = in<QCheckBox>(d, "Check1");
    // Clicks expression handle `slot` and checks that the dialog opened for that slot.
    auto open = [&](int slot) {
        QTest::mouseClick(canvas->findChild<QWidget*>(QString::fromUtf8("İfadeEtiketi(%1)").arg(slot)),
                          Qt::LeftButton);
        ASSERT_TRUE(d->isVisible());
        ASSERT_EQ(w().session().windows().expression->slot, slot);
    };
    // TAMAM arms the placement, a hover and a press at `at` put the expression down, and the
    // placement ends.
    auto placeAt = [&](QPoint at) {
        click(d, "ifade_tamam_butonu");
        ASSERT_TRUE(w().editor.ifadegezdir);
        sendMouse(canvas, QEvent::MouseMove, at, Qt::NoButton);
        QTest::mouseClick(canvas, Qt::LeftButton, {}, at);
        ASSERT_FALSE(w().editor.ifadegezdir);
    };
    open(1);
    box->setText("1.");
    // Ticking "Dolap metni olarak kullan" is what becomes Opaque kTrue in the stored record.
    dolap->setChecked(true);
    placeAt({602, 27});

    open(2);
    // The box now shows SAZ's own text and tick, not what was last typed for slot 1.
    EXPECT_EQ(box->text(), "SAZ");
    EXPECT_FALSE(dolap->isChecked()) << "SAZ is no dolap text";
    placeAt({302, 22});
    // Command2 stores the line, after which the file on disk is parsed again to check both
    // records.
    QTest::mouseClick(p.find<QPushButton>("Command2"), Qt::LeftButton);
    LoadedPiece stored;
    ASSERT_TRUE(parsePieceBytes(readFile(p.path("deneme.EVD")), stored).ok());
    // Lines is read at index 1, the same line score().line(1) gives.
    const ExpressionRecord& one = stored.Lines[1].Expressions[0];
    const ExpressionRecord& back = stored.Lines[1].Expressions[1];
    EXPECT_EQ(one.Text.trimmed(), "1.");
    EXPECT_EQ(one.Opaque, kTrue);
    EXPECT_EQ(back.Text.trimmed(), "SAZ");
    EXPECT_EQ(back.Opaque, kFalse);

    open(1);
    EXPECT_EQ(box->text(), "1.");
    EXPECT_TRUE(dolap->isChecked());
    // VAZGEÇ only closes the dialog.
    click(d, "ifade_vazgeç_butonu");
    EXPECT_FALSE(d->isVisible());
}

// On element 2 the chosen common note (code 840) is stored at once as one undo step; on element 3
// the chosen ornament (907) is not stored but carried, with its glyph and a saved copy of the
// drawing for redrawing beneath it.
TEST_F(EditToolsTest, OrnamentDialogStoresACommonNoteAtOnceAndArmsOthers) {
    editLine();
    openOrnamentWindow(2);
    QWidget* d = tools().takılar();
    ASSERT_TRUE(d && d->isVisible());
    EXPECT_EQ(d->windowTitle(), QString::fromUtf8("Takı penceresi"));
    // The window's width follows the chosen group: 246 here, 284 once Option3(9) is picked.
    EXPECT_EQ(d->width(), 246);
    QTest::mouseClick(in<QRadioButton>(d, "Option3(8)"), Qt::LeftButton);
    // Picking Option3(8) hides Option1(1) and checks Option1(3) in its place.
    EXPECT_FALSE(in<QWidget>(d, "Option1(1)")->isVisible());
    EXPECT_TRUE(in<QRadioButton>(d, "Option1(3)")->isChecked());
    QTest::mouseClick(in<QRadioButton>(d, "Option1(4)"), Qt::LeftButton);
    const int undoBefore = p.program->undo.UndoCount;
    click(d, "takı_tamam_butonu");
    EXPECT_EQ(line().Elements[2].OrnamentCode, 840);
    // The undo count is capped at 9, so a full stack stays at 9.
    EXPECT_EQ(p.program->undo.UndoCount, std::min(undoBefore + 1, 9));
    // A common note needs no placing, so nothing is carried.
    EXPECT_FALSE(w().editor.takıgezdir);

    openOrnamentWindow(3);
    QTest::mouseClick(in<QRadioButton>(d, "Option3(9)"), Qt::LeftButton);
    EXPECT_EQ(d->width(), 284);
    QTest::mouseClick(in<QRadioButton>(d, "Option5(7)"), Qt::LeftButton);
    click(d, "takı_tamam_butonu");
    EXPECT_TRUE(w().editor.takıgezdir);
    // 218 is the value GezenTakı holds for the glyph being carried.
    EXPECT_EQ(w().drawingState().GezenTakı, 218);
    EXPECT_EQ(w().session().ornamentChoices().takı, 907);
    // The saved copy of the drawing lets the carried glyph be erased as it moves.
    EXPECT_TRUE(w().canvases().form3x.yedekpencere.picture().has_value());
}

TEST_F(EditToolsTest, OrnamentDialogGoesWhenItLosesTheFocusAndKeepsItsCode) {
    editLine();
    openOrnamentWindow(2);
    // QPointer turns null once the dialog is deleted, which shows it was destroyed rather than
    // only hidden.
    QPointer<QWidget> d = tools().takılar();
    QTest::mouseClick(d->findChild<QRadioButton*>("Option3(5)"), Qt::LeftButton);
    QEvent activate(QEvent::WindowActivate), deactivate(QEvent::WindowDeactivate);
    // Activation has to come first so the deactivation reads as the dialog losing the focus.
    QApplication::sendEvent(d, &activate);
    QApplication::sendEvent(d, &deactivate);
    // Runs the deferred deletion the deactivation queued.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(d.isNull());
    // The choice outlives the window: Option3(5) is kept in the session as op3index 500.
    EXPECT_EQ(w().session().ornamentChoices().op3index, 500);
    // The next showing is a fresh dialog from the fixed defaults.
    openOrnamentWindow(2);
    ASSERT_TRUE(tools().takılar());
    EXPECT_TRUE(tools().takılar()->findChild<QRadioButton*>("Option3(0)")->isChecked());
    // The fresh dialog starts from Option3(0), whose composed code is 10.
    EXPECT_EQ(w().session().ornamentChoices().composedCode(), 10);
}

TEST_F(EditToolsTest, OrnamentMenuRemovesOrReplacesAnElementsOrnament) {
    editLine();
    line().Elements[2].OrnamentCode = 840;
    // The menu for element 2, which holds 840, a shared note.
    tools().showOrnamentMenu(2, QPoint(100, 100));
    QMenu* m = tools().ornamentMenu();
    // A shared note has no placement to change, so that item is disabled.
    EXPECT_FALSE(m->findChild<QAction*>(QString::fromUtf8("Mn_TakıYerleşim"))->isEnabled());
    m->findChild<QAction*>(QString::fromUtf8("Mn_TakıSil"))->trigger();
    EXPECT_EQ(line().Elements[2].OrnamentCode, 0);
    // Removing the ornament also clears the editor's selection.
    EXPECT_EQ(w().editor.secim, 0);
    line().Elements[3].OrnamentCode = 40;
    tools().showOrnamentMenu(3, QPoint(100, 100));
    // "Başka takı" clears the old code before the dialog opens.
    m->findChild<QAction*>(QString::fromUtf8("Mn_BaşkaTakı"))->trigger();
    EXPECT_EQ(line().Elements[3].OrnamentCode, 0);
    EXPECT_TRUE(tools().takılar()->isVisible());
    click(tools().takılar(), "takı_vazgeç_butonu");
    // Cancelling the dialog does not bring the cleared code back.
    EXPECT_EQ(line().Elements[3].OrnamentCode, 0);
}

// Only a shared note (800..899) has no place of its own to change.
TEST_F(EditToolsTest, OrnamentMenuChangesThePlaceOfAllButASharedNote) {
    editLine();
    // 799 and 900 sit just outside the 800..899 range and keep the item enabled; 800, 801 and 899
    // inside it disable it.
    const std::pair<int, bool> cases[] = {{799, true}, {800, false}, {801, false}, {899, false}, {900, true}};
    for (const auto& [code, movable] : cases) {
        line().Elements[2].OrnamentCode = static_cast<std::int16_t>(code);
        tools().showOrnamentMenu(2, QPoint(100, 100));
        EXPECT_EQ(
            tools().ornamentMenu()->findChild<QAction*>(QString::fromUtf8("Mn_TakıYerleşim"))->isEnabled(),
            movable)
            << code;
        // Hidden before the next case reopens the menu.
        tools().ornamentMenu()->hide();
    }
}

TEST_F(EditToolsTest, KeySignatureMenuShowsTheListAndOnlyYesOpensTheDialog) {
    w().Mn_SatırEdit_Click();  // the item belongs to the edit view
    auto* list = p.find<QListWidget>("List1");
    // Opens the list through the menu, checks that no dialog has appeared yet, then clicks the
    // entry's centre in the list's viewport.
    const auto pick = [&](const char* text) {
        trigger("Mn_donanım");
        ASSERT_TRUE(list->isVisible());
        EXPECT_FALSE(tools().donanım()) << "the menu opens the list alone";
        const auto items = list->findItems(QString::fromUtf8(text), Qt::MatchExactly);
        ASSERT_EQ(items.size(), 1);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(items[0]).center());
    };
    struct Case {
        const char* item;
        // A plain entry asks nothing, while "KULLANICI TANIMLI" asks before opening the dialog.
        std::optional<MsgAnswer> answer;  // none: no question
        bool dialog;
    } cases[] = {{"HICAZ", std::nullopt, false},
                 {"KULLANICI TANIMLI", MsgAnswer::No, false},
                 {"KULLANICI TANIMLI", MsgAnswer::Yes, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.item) + (c.dialog ? " yes" : ""));
        p.dialogs.shown.clear();
        // The answer is queued before the pick so the question box can take it.
        if (c.answer) p.dialogs.answers.push_back(*c.answer);
        pick(c.item);
        EXPECT_FALSE(list->isVisible());
        // One question box only when an answer was queued, none otherwise.
        EXPECT_EQ(p.dialogs.shown.size(), c.answer ? 1u : 0u);
        if (c.answer) {
            EXPECT_EQ(p.dialogs.shown.back().title, "ZELMOR-Donanım");
            EXPECT_EQ(p.dialogs.shown.back().buttons, MsgButtons::YesNo);
        }
        // The menu item shows the entry that was picked as its text.
        EXPECT_EQ(w().menuItem(QString::fromUtf8("Mn_donanım"))->text(), QString::fromUtf8(c.item));
        QWidget* d = tools().donanım();
        // Only the Yes case leaves a visible dialog.
        EXPECT_EQ(d && d->isVisible(), c.dialog);
    }
}

TEST_F(EditToolsTest, KeySignatureDialogSavesOffsetsAndWidth) {
    w().Mn_SatırEdit_Click();
    auto* list = p.find<QListWidget>("List1");
    const auto defineUserSignature = [&] {
        trigger("Mn_donanım");
        const auto items = list->findItems(QString::fromUtf8("KULLANICI TANIMLI"), Qt::MatchExactly);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(items.at(0)).center());
    };
    p.dialogs.answers.push_back(MsgAnswer::Yes);
    defineUserSignature();
    QWidget* d = tools().donanım();
    ASSERT_TRUE(d && d->isVisible());
    // The scroll bars run opposite to the koma shown: a value of 5 shows -5 and a value of -4
    // shows 4.
    in<QScrollBar>(d, "VScroll1(6)")->setValue(5);   // Puselik -5
    in<QScrollBar>(d, "VScroll1(2)")->setValue(-4);  // Acem +4
    EXPECT_EQ(in<QLineEdit>(d, "Text1(6)")->text(), "-5");
    EXPECT_EQ(in<QLineEdit>(d, "Text1(2)")->text(), "4");
    // Command1 saves the signature and closes the dialog.
    click(d, "Command1");
    const UserKeySignature& key = score().Header.UserKey;
    EXPECT_EQ(key.Defined.raw(), "*");
    // Scroll bar n is stored at index n-1: VScroll1(6) goes to Komas[5] and VScroll1(2) to
    // Komas[1].
    EXPECT_EQ(key.Komas[5], -5);
    EXPECT_EQ(key.Komas[1], 4);
    EXPECT_EQ(key.XOffsets[5], 0);
    EXPECT_EQ(key.XOffsets[1], 12);
    // The offsets and the width come from the dialog, not from the test.
    EXPECT_EQ(key.Width, 36);
    // The dialog is deleted after saving; running the deferred deletion makes the accessor return
    // null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(tools().donanım());
    // Reopened, it shows the saved signature; VAZGEÇ keeps it.
    p.dialogs.answers.push_back(MsgAnswer::Yes);
    defineUserSignature();
    // rfind at position 0 is a starts-with check: the question opens by saying a user-defined
    // signature was found.
    EXPECT_EQ(p.dialogs.shown.back().text.rfind("Kullanıcı tanımlı bir donanım bulundu.", 0), 0u);
    d = tools().donanım();
    ASSERT_TRUE(d && d->isVisible());
    EXPECT_EQ(in<QScrollBar>(d, "VScroll1(6)")->value(), 5);
    click(d, "Command3");
    // Command3 sets the scroll bar back to 0 on the screen only.
    EXPECT_EQ(in<QScrollBar>(d, "VScroll1(6)")->value(), 0);
    click(d, "Command2");
    // Command2 cancels, so the saved width stays 36.
    EXPECT_EQ(score().Header.UserKey.Width, 36);
}

TEST_F(EditToolsTest, SyllableEntryStoresVersesAndLinksAutomatically) {
    editLine();
    const std::string verseBefore = line().Verses[0].str();
    trigger("Mn_Hece");
    QWidget* d = tools().heceGir();
    ASSERT_TRUE(d && d->isVisible());
    // Frame3 is hidden while the syllable dialog is open and shown again once it closes.
    EXPECT_FALSE(p.find<QWidget>("Frame3")->isVisible());
    auto* box1 = in<QLineEdit>(d, "HeceKutusu(1)");
    box1->setText("   ");
    // A text of blanks alone is cleared to empty.
    EXPECT_EQ(box1->text(), "");
    box1->setText("  Ney le ri  ");
    click(d, "But_hece_vazgeç");
    EXPECT_EQ(line().Verses[0].str(), verseBefore);
    EXPECT_TRUE(p.find<QWidget>("Frame3")->isVisible());

    // "Manuel" stores the verses and leaves the flags.
    trigger("Mn_Hece");
    in<QLineEdit>(d, "HeceKutusu(2)")->setText(" Ah ");
    // The link flags are recorded before "Manuel" so it can be shown to leave each one as it was.
    std::vector<int> flags;
    for (int i = 1; i <= line().Count; ++i)
        flags.push_back(line().Elements[static_cast<std::size_t>(i)].SyllableLinked);
    click(d, "But_hece_manuel");
    // Box 2 holds the second verse, Verses[1], stored trimmed.
    EXPECT_EQ(line().Verses[1].trimmed(), "Ah");
    for (int i = 1; i <= line().Count; ++i)
        EXPECT_EQ(line().Elements[static_cast<std::size_t>(i)].SyllableLinked,
                  flags[static_cast<std::size_t>(i - 1)]);

    trigger("Mn_Hece");
    in<QLineEdit>(d, "HeceKutusu(1)")->setText("  Ney le ri  ");
    // Every flag is cleared first, so any flag set afterwards was set by the automatic pass.
    for (int i = 1; i <= line().Count; ++i) line().Elements[static_cast<std::size_t>(i)].SyllableLinked = 0;
    click(d, "But_hece_otomatik");
    EXPECT_FALSE(d->isVisible());
    // 9 letters plus 91 blanks: the verse is stored trimmed and padded to 100 characters.
    EXPECT_EQ(line().Verses[0].str(), "Ney le ri" + std::string(91, ' '));
    int linked = 0;
    for (int i = 1; i <= line().Count; ++i)
        linked += line().Elements[static_cast<std::size_t>(i)].SyllableLinked;
    EXPECT_GT(linked, 0);
}

TEST_F(EditToolsTest, ElementHandlesDragAndNudgeANoteAndGoWhenTheMenuOpens) {
    editLine();
    const int e = firstNote();
    ASSERT_GT(e, 0);
    const int kind = line().Elements[static_cast<std::size_t>(e)].Kind;
    trigger("Mn_Elemanlar");
    // An element's middle handle is keyed by the element number times 10; the ornament handle
    // below uses times 10 plus 5.
    QLabel* h = tools().handleLabel(HandleArray::OrtaEtiketi, e * 10);
    ASSERT_TRUE(h);
    EXPECT_TRUE(h->isVisible());
    const QPoint at(3, 3);
    sendMouse(h, QEvent::MouseButtonPress, at, Qt::LeftButton);
    sendMouse(h, QEvent::MouseMove, at + QPoint(0, 5), Qt::LeftButton);
    // Two identical moves 5 pixels down change the kind by one, not two.
    sendMouse(h, QEvent::MouseMove, at + QPoint(0, 5), Qt::LeftButton);
    sendMouse(h, QEvent::MouseButtonRelease, at, Qt::NoButton);
    EXPECT_EQ(line().Elements[static_cast<std::size_t>(e)].Kind, kind + 1);
    // The dragged handle becomes the chosen one, so the arrow keys act on it next.
    EXPECT_EQ(tools().handles.HandleIndex, e * 10);

    QWidget* canvas = p.find<QWidget>("Picture1");
    // Up on the canvas undoes the step the drag made, back to the original kind.
    QTest::keyClick(canvas, Qt::Key_Up);
    EXPECT_EQ(line().Elements[static_cast<std::size_t>(e)].Kind, kind);

    // Opening the Edit menu ends handle mode and removes the labels, even once it is hidden again.
    w().findChild<QMenu*>("Mn_Edit")->popup(QPoint(0, 0));
    w().findChild<QMenu*>("Mn_Edit")->hide();
    EXPECT_FALSE(tools().handles.HandleModeActive);
    EXPECT_FALSE(tools().handleLabel(HandleArray::OrtaEtiketi, e * 10));

    // Storing the line removes them as well.
    trigger("Mn_Elemanlar");
    EXPECT_TRUE(tools().handleLabel(HandleArray::OrtaEtiketi, e * 10));
    // Command2 stores the line and removes the handles as well.
    QTest::mouseClick(p.find<QPushButton>("Command2"), Qt::LeftButton);
    EXPECT_FALSE(tools().handleLabel(HandleArray::OrtaEtiketi, e * 10));
}

// "GERİ AL" after a handle's drag brings the line back, and the handle with it: it stands
// where the element is drawn, not where the undone drag left it.
TEST_F(EditToolsTest, AHandleFollowsItsDragUndone) {
    editLine();
    const int e = firstNote();
    ASSERT_GT(e, 0);
    trigger("Mn_Elemanlar");
    QLabel* h = tools().handleLabel(HandleArray::OrtaEtiketi, e * 10);
    ASSERT_TRUE(h);
    // Where the handle stands before the drag, to compare with after the undo.
    const QPoint placed = h->pos();
    QTest::mousePress(h, Qt::LeftButton, {}, QPoint(3, 3));
    QTest::mouseMove(h, QPoint(15, 3));
    QTest::mouseRelease(h, Qt::LeftButton, {}, QPoint(15, 3));
    ASSERT_NE(h->pos(), placed) << "the drag moved the handle";
    // Command26(0) is "GERİ AL".
    QTest::mouseClick(p.find<QPushButton>("Command26(0)"), Qt::LeftButton);
    ASSERT_TRUE(tools().handles.HandleModeActive) << "the handles stay shown";
    // Fetched again, because the label may be rebuilt after the undo.
    h = tools().handleLabel(HandleArray::OrtaEtiketi, e * 10);
    ASSERT_TRUE(h);
    EXPECT_EQ(h->pos(), placed);
}

// A handle dragged in a "Düzen" mode changes the line as a key would: the reminder "!"
// lights, leaving the line asks "kayıt onayı", and Yes stores the dragged layout into the
// piece file; No leaves the file as it was.
TEST_F(EditToolsTest, ADraggedHandleLightsTheReminderAndLeavingAsksToStoreIt) {
    // The same drag is run twice, answering Yes and then No to the store question.
    for (const MsgAnswer answer : {MsgAnswer::Yes, MsgAnswer::No}) {
        SCOPED_TRACE(answer == MsgAnswer::Yes ? "Yes" : "No");
        // Each run refills the piece and reopens the editor, so the runs begin from the same line.
        editLine();
        const int e = firstNote();
        ASSERT_GT(e, 0);
        const auto slot = static_cast<std::size_t>(e);
        const int shift = line().Elements[slot].XShift;
        // Command12 is the "!" reminder, hidden while the line has no unsaved change.
        ASSERT_TRUE(p.find<QWidget>("Command12")->isHidden());
        trigger("Mn_Elemanlar");
        QLabel* h = tools().handleLabel(HandleArray::OrtaEtiketi, e * 10);
        ASSERT_TRUE(h);
        QTest::mousePress(h, Qt::LeftButton, {}, QPoint(3, 3));
        QTest::mouseMove(h, QPoint(7, 3));
        QTest::mouseRelease(h, Qt::LeftButton, {}, QPoint(7, 3));
        // A 4-pixel drag to the right adds 4 to XShift, one unit per pixel.
        ASSERT_EQ(line().Elements[slot].XShift, shift + 4);
        EXPECT_FALSE(p.find<QWidget>("Command12")->isHidden()) << "the reminder shows";

        p.dialogs.shown.clear();
        p.dialogs.answers.push_back(answer);
        // Leaving the line with Image2_Click is what brings up the question.
        w().Image2_Click();
        ASSERT_EQ(p.dialogs.shown.size(), 1u);
        EXPECT_EQ(p.dialogs.shown[0].title, "kayıt onayı");
        EXPECT_EQ(p.dialogs.shown[0].text,
                  "satırda değişiklikler yaptınız, bu satırdan çıkmadan önce bu değişiklikleri\n"
                  " kaydetmek istiyor musunuz ?");
        LoadedPiece stored;
        ASSERT_TRUE(parsePieceBytes(readFile(score().PieceFilePath), stored).ok());
        // Only Yes writes the dragged shift into the piece file.
        EXPECT_EQ(stored.Lines[1].Elements[slot].XShift, answer == MsgAnswer::Yes ? shift + 4 : shift);
    }
}

// Pixels of the canvas inside `r` that differ from `other`.
int differingPixels(const QImage& a, const QImage& b, QRect r) {
    int n = 0;
    // The rectangle is clipped to both images, so one reaching past either counts only the part
    // they share.
    r = r.intersected(a.rect()).intersected(b.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if ((a.pixel(x, y) & 0xffffff) != (b.pixel(x, y) & 0xffffff)) ++n;
    return n;
}

// Fixture for carrying an item on the line's canvas and comparing the drawing with the copy saved
// beneath the carried item.
struct PlacementTest : EditToolsTest {
    PictureBox* canvas() { return p.find<PictureBox>("Picture1"); }
    // A pointer move and a press at a point of the drawing, as the mouse delivers them.
    void moveTo(QPoint at) { sendMouse(canvas(), QEvent::MouseMove, at + QPoint(2, 2), Qt::NoButton); }
    void pressAt(QPoint at) { QTest::mouseClick(canvas(), Qt::LeftButton, {}, at + QPoint(2, 2)); }
    const QImage& image() { return w().picture1Canvas().image(); }
    // The saved picture when there is one, otherwise its image: the drawing without the carried
    // item, so any difference is the item.
    const QImage& backing() {
        const Canvas& b = w().canvases().form3x.yedekpencere;
        return b.picture() ? *b.picture() : b.image();
    }
};

// Once armed, the expression is drawn at the pointer and nowhere else, its old place is restored
// as the pointer moves, one press stores it as one undo step, and a later press does not move it.
TEST_F(PlacementTest, AnExpressionFollowsThePointerAndThePressPutsItThere) {
    editLine();
    QTest::mouseClick(canvas()->findChild<QWidget*>(QString::fromUtf8("İfadeEtiketi(2)")), Qt::LeftButton);
    QWidget* d = tools().ifade();
    in<QLineEdit>(d, QString::fromUtf8("İfadeKutusu"))->setText("Ağır");
    in<QRadioButton>(d, "Option1(0)")->setChecked(true);
    click(d, "ifade_tamam_butonu");
    ASSERT_TRUE(w().editor.ifadegezdir);
    // The size of the carried image gives the rectangle it covers on the canvas.
    const QSize drag = w().canvases().kücükimzapenc.image().size();
    const int undo = p.program->undo.UndoCount;

    moveTo({400, 20});
    const QRect at(400, 20, drag.width(), drag.height());
    EXPECT_GT(differingPixels(image(), backing(), at), 10) << "the text is drawn at the pointer";
    // Every differing pixel on the whole canvas lies inside that rectangle.
    EXPECT_EQ(differingPixels(image(), backing(), image().rect()), differingPixels(image(), backing(), at))
        << "and nowhere else";
    moveTo({600, 25});
    // A rectangle just left of the old place is checked clean as well.
    EXPECT_EQ(differingPixels(image(), backing(), at.translated(-drag.width() - 5, 0)), 0);
    EXPECT_EQ(differingPixels(image(), backing(), at), 0) << "the old place is clean again";
    EXPECT_GT(differingPixels(image(), backing(), QRect(600, 25, drag.width(), drag.height())), 10);

    pressAt({600, 25});
    EXPECT_FALSE(w().editor.ifadegezdir);
    // The press at 600,25 in drawing terms is stored unchanged as X 600, Y 25.
    EXPECT_EQ(line().Expressions[1].X, 600);
    EXPECT_EQ(line().Expressions[1].Y, 25);
    EXPECT_EQ(line().Expressions[1].Text.trimmed(), "Ağır");
    EXPECT_EQ(canvas()->cursor().shape(), Qt::CrossCursor);
    EXPECT_EQ(p.program->undo.UndoCount, undo + 1) << "an expression's place is one undo step";
    EXPECT_FALSE(p.find<QWidget>("Command12")->isHidden()) << "and lights the mark";
    moveTo({650, 40});
    pressAt({650, 40});
    // The second press does not move the placed expression.
    EXPECT_EQ(line().Expressions[1].X, 600) << "one press places it, the next one writes again";
    EXPECT_EQ(line().Expressions[1].Y, 25);
}

// An armed ornament draws guide lines and its glyph above the pointer, a press attaches it with
// offsets from the note, and its handle then moves with the arrow keys while other keys are
// ignored.
TEST_F(PlacementTest, AnOrnamentFollowsThePointerWithGuideLinesAndThePressAttachesIt) {
    editLine();
    const int e = firstNote();
    ASSERT_GT(e, 0);
    ElementRecord& el = line().Elements[static_cast<std::size_t>(e)];
    openOrnamentWindow(e);
    QWidget* d = tools().takılar();
    QTest::mouseClick(in<QRadioButton>(d, "Option3(9)"), Qt::LeftButton);
    QTest::mouseClick(in<QRadioButton>(d, "Option5(7)"), Qt::LeftButton);
    click(d, "takı_tamam_butonu");
    ASSERT_TRUE(w().editor.takıgezdir);
    const int undo = p.program->undo.UndoCount;

    // The note's drawn x: its X plus its XShift.
    const int xe = el.X + el.XShift;
    // The pointer is put 4 pixels right of the note and 25 above the note's y of 5 times Kind plus
    // 10; for Kind 12 that is y 45, and the press stores OrnamentX 4 and OrnamentStep 25.
    const QPoint at(xe + 4, 5 * el.Kind + 10 - 25);
    moveTo(at);
    const QRgb guide = qRgb(200, 255, 255);
    // At column 3 these rows take the guide colour, while row 60 keeps its staff line.
    for (int y : {20, 30, 40, 50, 110, 120}) EXPECT_EQ(image().pixel(3, y) & 0xffffff, guide & 0xffffff) << y;
    EXPECT_NE(image().pixel(3, 60) & 0xffffff, guide & 0xffffff) << "the staff lines stay";
    // The glyph is looked for in a 50 by 60 rectangle ending at the pointer's row.
    EXPECT_GT(differingPixels(image(), backing(), QRect(at.x() - 5, at.y() - 60, 50, 60)), 10)
        << "the glyph is drawn just above the pointer";

    pressAt(at);
    EXPECT_FALSE(w().editor.takıgezdir);
    EXPECT_EQ(el.OrnamentCode, 907);
    EXPECT_EQ(el.OrnamentX, 4);
    EXPECT_EQ(el.OrnamentStep, 25);
    EXPECT_EQ(canvas()->cursor().shape(), Qt::CrossCursor);
    // The undo count grows by one, capped at 9.
    EXPECT_EQ(p.program->undo.UndoCount, std::min(undo + 1, 9));
    // The redraw after the press removes the guide lines.
    EXPECT_NE(image().pixel(3, 20) & 0xffffff, guide & 0xffffff) << "the guide lines go with the redraw";

    // Its handle then moves with the arrow keys through the editor's key path; other
    // keys do nothing while it is chosen.
    trigger("Mn_Takılar");
    // The ornament's handle is keyed by element times 10 plus 5.
    QLabel* h = tools().handleLabel(HandleArray::OrtaEtiketi, e * 10 + 5);
    ASSERT_TRUE(h);
    const QPoint left = h->pos();
    // A press and release on the handle chooses it for the arrow keys.
    sendMouse(h, QEvent::MouseButtonPress, {3, 3}, Qt::LeftButton);
    sendMouse(h, QEvent::MouseButtonRelease, {3, 3}, Qt::NoButton);
    EXPECT_TRUE(w().editor.handles.HandleModeActive);
    QTest::keyClick(canvas(), Qt::Key_Right);
    QTest::keyClick(canvas(), Qt::Key_Right);
    QTest::keyClick(canvas(), Qt::Key_Up);
    // Two Rights add 2 to OrnamentX and one Up adds 1 to OrnamentStep, moving the label 2 right
    // and 1 up.
    EXPECT_EQ(el.OrnamentX, 6);
    EXPECT_EQ(el.OrnamentStep, 26);
    EXPECT_EQ(h->pos(), left + QPoint(2, -1));
    // Values taken before keys that would change the line if no handle were chosen.
    const int count = line().Count, kind = el.Kind, koma = el.AccidentalKoma;
    QTest::keyClick(canvas(), Qt::Key_B);
    QTest::keyClick(canvas(), Qt::Key_5, Qt::KeypadModifier);
    // With the handle chosen, B and keypad 5 change neither the accidental, the count nor the
    // kind.
    EXPECT_EQ(el.AccidentalKoma, koma);
    EXPECT_EQ(line().Count, count);
    EXPECT_EQ(el.Kind, kind);
}

}  // namespace
}  // namespace zelmor::testing
