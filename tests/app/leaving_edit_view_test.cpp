// The edits of the line shown survive every way out of the edit view, whatever the page
// view draws next and however the piece is written after: each way out asks about them,
// Evet puts them into their own row and Hayır leaves the row as stored; no drawing, line
// menu or save changes a row it does not name.

#include <gtest/gtest.h>

#include <QAction>
#include <QPushButton>
#include <QtTest/QTest>
#include <functional>
#include <string>

#include "app/edit_tools.h"
#include "app/edit_view.h"
#include "app/page_view.h"
#include "app/picture_box.h"
#include "model/packed_io.h"
#include "model/piece_file.h"
#include "tests/app/app_fixture.h"
#include "tests/support/fixed_lock_keys.h"
#include "tests/support/scripted_font_picker.h"

namespace zelmor::testing {
namespace {

constexpr int kLines = 7;

std::vector<int> kinds(const LineRecord& line) {
    std::vector<int> k;
    for (int i = 1; i <= line.Count && i < kElementSlots; ++i) k.push_back(line.Elements[i].Kind);
    return k;
}

// One program with a piece of seven lines saved as "eser.EVD", line 1 shown and edited.
struct Run {
    StartedProgram p;
    ScriptedFontPicker fonts;
    std::vector<std::uint8_t> original;  // the file before the edit
    LoadedPiece before;                  // the same, read
    LineRecord edited;                   // line 1 with the edit, as shown

    ARAYUZ& w() { return p.window(); }
    Score& score() { return p.program->score; }
    PictureBox* canvas() { return p.find<PictureBox>("Picture1"); }
    std::string file() { return p.path("eser.EVD"); }
    static LoadedPiece read(const std::vector<std::uint8_t>& bytes) {
        LoadedPiece piece;
        EXPECT_TRUE(parsePieceBytes(bytes, piece).ok());
        return piece;
    }

    bool start() {
        if (!p.start()) return false;
        p.newPiece("eser.EVD");
        w().editView().setLockKeys(std::make_unique<FixedLockKeys>());
        w().editTools().fontPicker = &fonts;
        p.fillPiece(kLines);
        original = readFile(file());
        before = read(original);
        return true;
    }
    // "Bu satırı göster" on line n of the page.
    void show(int n) {
        w().session().pages().kendi = static_cast<std::int16_t>(n);
        w().findChild<QAction*>(QString::fromUtf8("Mn_SatırEdit"))->trigger();
    }
    // The page's line menu: line 3's notes copied or moved, then pasted onto line 5.
    void lineMenu(const char* how) {
        Pages& pages = w().session().pages();
        pages.kendi = 3;
        w().findChild<QAction*>(QString::fromUtf8(how))->trigger();
        pages.kendi = 5;
        p.dialogs.answers.push_back(MsgAnswer::Ok);  // line 5's own notes go
        w().findChild<QAction*>(QString::fromUtf8("Mn_SatıraYapıştır"))->trigger();
    }
};

struct WayOut {
    const char* name;
    std::function<void(Run&)> open;  // in the page view, before the line is shown
    std::function<void(Run&)> leave;
};

struct Drawing {
    const char* name;
    std::function<void(Run&)> draw;
    // What it does to rows 3 and 5: nothing, a copy of 3 onto 5, or a move.
    enum { None, Copy, Move } rows;
};

struct Save {
    const char* name;
    // Writes the piece (or not); returns the bytes of the file to check: the copy for
    // "Farklı kaydet", the piece's own file otherwise.
    std::function<std::vector<std::uint8_t>(Run&)> save;
    bool writesMemory;  // the file then holds the rows as they are in memory
};

const WayOut kWaysOut[] = {
    {"the cross", {}, [](Run& r) { r.w().Image2_Click(); }},
    {"Yazı tipleri, Güfte, İptal",
     {},
     [](Run& r) {
         r.fonts.answers = {std::nullopt};
         r.w().menuItem(QString::fromUtf8("Mn_GüfteFontu"))->trigger();
     }},
    {"Yazı tipleri, Güfte, Tamam",
     {},
     [](Run& r) {
         r.fonts.answers = {FontChoice{"DejaVu Sans", 11, false, false}};
         r.w().menuItem(QString::fromUtf8("Mn_GüfteFontu"))->trigger();
     }},
    {"the title dialog's TAMAM", [](Run& r) { r.w().editTools().BaşlıkEtiketi1_DblClick(); },
     [](Run& r) {
         QTest::mouseClick(r.w().editTools().baslik()->findChild<QPushButton*>("başlık_tamam_butonu"),
                           Qt::LeftButton);
     }},
    {"the lyric dialog's TAMAM", [](Run& r) { r.w().editTools().GüfteEtiketi_DblClick(1); },
     [](Run& r) {
         QTest::mouseClick(
             r.w().editTools().güfte()->findChild<QPushButton*>(QString::fromUtf8("güfte_tamam_butonu")),
             Qt::LeftButton);
     }},
};

const Drawing kDrawings[] = {
    {"nothing", [](Run&) {}, Drawing::None},
    {"JPG", [](Run& r) { r.p.find<QPushButton>("but_JPG")->click(); }, Drawing::None},
    {"BMP", [](Run& r) { r.p.find<QPushButton>("but_PDF")->click(); }, Drawing::None},
    {"line 3 copied onto line 5", [](Run& r) { r.lineMenu("Mn_SatırKopyala"); }, Drawing::Copy},
    {"line 3 moved onto line 5", [](Run& r) { r.lineMenu("Mn_SatırTaşı"); }, Drawing::Move},
};

const Save kSaves[] = {
    {"Dosya, Kaydet",
     [](Run& r) {
         r.w().menuItem(QString::fromUtf8("Mn_kaydet"))->trigger();
         return readFile(r.file());
     },
     true},
    {"Farklı kaydet",
     [](Run& r) {
         const std::vector<std::uint8_t> own = readFile(r.file());
         r.p.dialogs.files.push_back(r.p.path("kopya.EVD"));
         r.w().menuItem(QString::fromUtf8("Mn_farklı"))->trigger();
         EXPECT_EQ(readFile(r.file()), own) << "the piece's own file is not written";
         return readFile(r.p.path("kopya.EVD"));
     },
     true},
    {"closing, Evet",
     [](Run& r) {
         r.p.dialogs.answers.push_back(MsgAnswer::Yes);
         EXPECT_TRUE(r.w().closeWithReason(CloseReason::Program));
         return readFile(r.file());
     },
     true},
    {"Aç, Evet",
     [](Run& r) {
         r.p.dialogs.files.push_back(r.p.path("baska.EVD"));
         r.p.dialogs.answers.push_back(MsgAnswer::Ok);   // a new piece of that name
         r.p.dialogs.answers.push_back(MsgAnswer::Yes);  // the open piece saved first
         r.w().menuItem(QString::fromUtf8("Mn_aç"))->trigger();
         EXPECT_EQ(r.score().PieceFilePath, r.p.path("baska.EVD"));
         return readFile(r.file());
     },
     true},
    {"another line shown, Evet",
     [](Run& r) {
         r.p.dialogs.answers.push_back(MsgAnswer::Yes);
         r.show(2);
         EXPECT_EQ(r.w().lineEditor().line(), 2);
         EXPECT_EQ(kinds(r.score().CurrentLine), kinds(r.score().line(2))) << "the line shown is its row";
         return readFile(r.file());
     },
     false},
    {"the same line shown again, Evet",
     [](Run& r) {
         r.p.dialogs.answers.push_back(MsgAnswer::Yes);
         r.show(1);
         EXPECT_EQ(r.w().lineEditor().line(), 1);
         EXPECT_EQ(kinds(r.score().CurrentLine), kinds(r.score().line(1))) << "the line shown is its row";
         return readFile(r.file());
     },
     false},
};

// One way out × every drawing × every save, each answer: the rows of the file written.
void everyPathOut(const WayOut& way) {
    for (const MsgAnswer answer : {MsgAnswer::Yes, MsgAnswer::No}) {
        for (const Drawing& drawing : kDrawings) {
            for (const Save& save : kSaves) {
                SCOPED_TRACE(std::string(way.name) + (answer == MsgAnswer::Yes ? ", Evet" : ", Hayır") +
                             "; " + drawing.name + "; " + save.name);
                Run r;
                ASSERT_TRUE(r.start());
                if (way.open) way.open(r);
                r.show(1);
                r.canvas()->setFocus();
                QTest::keyClick(r.canvas(), Qt::Key_Delete);
                QTest::keyClick(r.canvas(), Qt::Key_Left);
                QTest::keyClick(r.canvas(), Qt::Key_Delete);
                r.edited = r.score().CurrentLine;
                ASSERT_TRUE(r.w().lineEditor().lineChanged());
                ASSERT_NE(kinds(r.edited), kinds(r.before.Lines[1]));

                r.p.dialogs.shown.clear();
                r.p.dialogs.answers = {answer};
                way.leave(r);
                ASSERT_EQ(r.p.dialogs.shown.size(), 1u) << "the edits are asked about on the way out";
                ASSERT_EQ(r.p.dialogs.shown[0].title, "kayıt onayı");
                ASSERT_FALSE(r.p.find<QWidget>("sayfa")->isHidden()) << "the page view shows";
                ASSERT_FALSE(r.w().lineEditor().lineChanged());
                const bool stored = answer == MsgAnswer::Yes;

                drawing.draw(r);
                r.p.dialogs.shown.clear();
                const LoadedPiece written = Run::read(save.save(r));
                for (const auto& shown : r.p.dialogs.shown)
                    EXPECT_NE(shown.title, "kayıt onayı") << "nothing left to ask about";

                // What each row of the file holds: line 1 the edits after Evet; rows 3 and 5
                // what the line menu did, when the file holds the rows in memory.
                for (int n = 1; n <= kLines; ++n) {
                    SCOPED_TRACE("line " + std::to_string(n));
                    const LineRecord& got = written.Lines[n];
                    const LineRecord& was = r.before.Lines[n];
                    if (n == 1) {
                        EXPECT_EQ(kinds(got), kinds(stored ? r.edited : was));
                        if (!stored) {
                            EXPECT_TRUE(pack(got) == pack(was)) << "the row as it was stored";
                        }
                        continue;
                    }
                    const bool menuWritten = save.writesMemory && drawing.rows != Drawing::None;
                    if (menuWritten && n == 5) {
                        EXPECT_EQ(kinds(got), kinds(r.before.Lines[3])) << "the notes of line 3";
                    } else if (menuWritten && n == 3 && drawing.rows == Drawing::Move) {
                        EXPECT_EQ(got.Count, 0) << "moved away";
                    } else {
                        EXPECT_TRUE(pack(got) == pack(was)) << "a row no step names is as it was";
                    }
                }
            }
        }
    }
}

TEST(LeavingTheEditView, TheCrossKeepsTheEditsThroughEveryDrawingAndSave) { everyPathOut(kWaysOut[0]); }

TEST(LeavingTheEditView, TheLyricFontCancelledKeepsTheEditsThroughEveryDrawingAndSave) {
    everyPathOut(kWaysOut[1]);
}

TEST(LeavingTheEditView, TheLyricFontChosenKeepsTheEditsThroughEveryDrawingAndSave) {
    everyPathOut(kWaysOut[2]);
}

TEST(LeavingTheEditView, TheTitleDialogKeepsTheEditsThroughEveryDrawingAndSave) { everyPathOut(kWaysOut[3]); }

TEST(LeavingTheEditView, TheLyricDialogKeepsTheEditsThroughEveryDrawingAndSave) { everyPathOut(kWaysOut[4]); }

}  // namespace
}  // namespace zelmor::testing
