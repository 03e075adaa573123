// Opening a piece on the running window while another is open: the open piece is asked
// about only when it changed, its edits are never dropped, and a piece with passages gets
// its bracket levels. A save that fails says what became of the file.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <chrono>
#include <filesystem>
#include <functional>

#include "app/edit_tools.h"
#include "app/edit_view.h"
#include "app/konfig.h"
#include "model/passage_levels.h"
#include "tests/app/app_fixture.h"
#include "tests/support/fixed_lock_keys.h"
#include "tests/support/sample_line.h"

namespace zelmor::testing {
namespace {

constexpr std::size_t kDirectory = 14491, kEntry = 59;
int storedCount(const std::vector<std::uint8_t>& file, int line) {
    const std::size_t at = kDirectory + kEntry * static_cast<std::size_t>(line - 1);
    if (file.size() < at + 4) return -1;
    return file[at] | (file[at + 1] << 8) | (file[at + 2] << 16) | (file[at + 3] << 24);
}

void chooseFile(StartedProgram& p, const std::string& name, std::initializer_list<MsgAnswer> answers) {
    p.dialogs.files.push_back(p.path(name));
    for (MsgAnswer a : answers) p.dialogs.answers.push_back(a);
    p.window().menuItem(QString::fromUtf8("Mn_aç"))->trigger();
}

const char* const kNewerText =
    "açmak istediğiniz eser ZELMOR'in daha yeni bir sürümü ile yazılmış. Proğramınızı güncellemeniz gerekir.";
const char* const kClosingQuestion =
    "Yazmakta olduğunuz eserde yaptığınız son değişiklikleri kaydetmek istermisiniz ?";

TEST(PieceOpen, ANewerFileEndsTheProgramOnlyAfterTheClosingQuestion) {
    struct Case {
        MsgAnswer answer;
        bool saved, ends;
    };
    for (const Case c : {Case{MsgAnswer::Yes, true, true}, Case{MsgAnswer::No, false, true},
                         Case{MsgAnswer::Cancel, false, false}}) {
        SCOPED_TRACE(static_cast<int>(c.answer));
        StartedProgram p;
        ASSERT_TRUE(p.start());
        p.newPiece("eski.EVD");
        // An edited line that was never stored.
        p.window().Mn_SatırEdit_Click();
        p.window().session().lineEditor().change([&] { buildSampleLine(p.program->score.CurrentLine, 5); });
        // A file of a later version: only its version word matters.
        std::vector<std::uint8_t> newer(21925, 0);
        newer[0] = 1532 & 0xFF;
        newer[1] = 1532 >> 8;
        writeFile(p.path("yeni.EVD"), newer);
        p.dialogs.shown.clear();

        chooseFile(p, "yeni.EVD", {MsgAnswer::Ok, c.answer});
        ASSERT_EQ(p.dialogs.shown.size(), 2u);
        EXPECT_EQ(p.dialogs.shown[0].text, kNewerText);
        EXPECT_EQ(p.dialogs.shown[1].text, kClosingQuestion);
        EXPECT_EQ(p.dialogs.shown[1].buttons, MsgButtons::YesNoCancel);
        EXPECT_EQ(p.window().unloaded(), c.ends);
        EXPECT_EQ(storedCount(readFile(p.path("eski.EVD")), 1), c.saved ? 5 : -1);
        // Nothing of the newer file reached the open piece.
        EXPECT_EQ(p.program->score.PieceFilePath, p.path("eski.EVD"));
    }
}

// "Aç" asks about the piece it replaces by the closing question's rule. Right after the
// piece was opened nothing is asked and its file keeps its bytes and its modification time;
// a change of the piece (a preference, a line pasted on the page) or a note typed in the
// edit view and not stored brings the question with its buttons, and "Evet" writes the file.
TEST(PieceOpen, AnOpenAsksAboutThePieceItReplacesOnlyWhenItChanged) {
    struct Case {
        const char* what;
        std::function<void(StartedProgram&)> change;
        bool asks;
    };
    const Case cases[] = {
        {"nothing", [](StartedProgram&) {}, false},
        {"a preference",
         [](StartedProgram& p) {
             p.window().menuItem(QString::fromUtf8("Mn_tercihler"))->trigger();
             QTest::mouseClick(p.window().konfig()->findChild<QCheckBox*>("Check5"), Qt::LeftButton);
         },
         true},
        {"line 1 pasted onto line 3 with the page's line menu",
         [](StartedProgram& p) {
             Pages& pages = p.window().session().pages();
             pages.kendi = 1;
             p.window().findChild<QAction*>(QString::fromUtf8("Mn_SatırKopyala"))->trigger();
             pages.kendi = 3;
             p.dialogs.answers.push_back(MsgAnswer::Ok);  // line 3's own notes go
             p.window().findChild<QAction*>(QString::fromUtf8("Mn_SatıraYapıştır"))->trigger();
             p.dialogs.answers.clear();
         },
         true},
        {"a note typed in the edit view, not stored",
         [](StartedProgram& p) {
             p.window().Mn_SatırEdit_Click();
             QWidget* canvas = p.find<QWidget>("Picture1");
             canvas->setFocus();
             QTest::keyClick(canvas, Qt::Key_Space);
             QTest::keyClick(canvas, Qt::Key_5, Qt::KeypadModifier);
             ASSERT_TRUE(p.window().lineEditor().lineChanged());
         },
         true},
    };
    namespace fs = std::filesystem;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StartedProgram p;
        ASSERT_TRUE(p.start());
        p.window().editView().setLockKeys(std::make_unique<FixedLockKeys>());
        p.newPiece("A.EVD");
        p.fillPiece(3);
        writeFile(p.path("B.EVD"), readFile(p.path("A.EVD")));
        chooseFile(p, "B.EVD", {});
        ASSERT_EQ(p.program->score.PieceFilePath, p.path("B.EVD"));
        c.change(p);
        const std::vector<std::uint8_t> before = readFile(p.path("B.EVD"));
        // Long ago, so that any write of the file shows in its time.
        const fs::file_time_type old = fs::last_write_time(p.path("B.EVD")) - std::chrono::hours(24);
        fs::last_write_time(p.path("B.EVD"), old);
        p.dialogs.shown.clear();

        chooseFile(p, "A.EVD", {MsgAnswer::Yes});
        EXPECT_EQ(p.program->score.PieceFilePath, p.path("A.EVD"));
        // The question comes first; the font check of the piece opened may follow it.
        std::vector<ScriptedDialogs::Shown> questions;
        for (const auto& shown : p.dialogs.shown)
            if (shown.text == kClosingQuestion) questions.push_back(shown);
        if (c.asks) {
            ASSERT_EQ(questions.size(), 1u);
            EXPECT_EQ(p.dialogs.shown[0].text, kClosingQuestion);
            EXPECT_EQ(questions[0].buttons, MsgButtons::YesNo);
            EXPECT_EQ(questions[0].icon, MsgIcon::None);
            EXPECT_EQ(questions[0].title, "değişiklik kaydı onayı");
            EXPECT_NE(readFile(p.path("B.EVD")), before) << "Evet writes the change into the file";
            EXPECT_NE(fs::last_write_time(p.path("B.EVD")), old);
        } else {
            EXPECT_TRUE(questions.empty());
            EXPECT_EQ(readFile(p.path("B.EVD")), before);
            EXPECT_EQ(fs::last_write_time(p.path("B.EVD")), old) << "the file was written again";
        }
    }
}

TEST(PieceOpen, AFailedSaveOfThePreviousPieceStopsTheOpen) {
    StartedProgram p;
    ASSERT_TRUE(p.start());
    p.newPiece("baska.EVD");
    ASSERT_TRUE(p.window().session().saveFile());
    // The piece being edited lives where nothing can be written: its folder is a file.
    writeFile(p.path("dosya"), {'x'});
    p.newPiece("dosya/eser.EVD");
    ARAYUZ& w = p.window();
    Score& sc = p.program->score;
    w.Mn_SatırEdit_Click();
    buildSampleLine(sc.CurrentLine, 6);
    p.find<QPushButton>("Command2")->click();  // in the piece; the file cannot take it
    ASSERT_EQ(sc.line(1).Count, 6);
    p.dialogs.shown.clear();

    // "... kaydetmek istermisiniz ?" Yes.
    chooseFile(p, "baska.EVD", {MsgAnswer::Yes});
    ASSERT_EQ(p.dialogs.shown.size(), 2u);
    EXPECT_EQ(p.dialogs.shown[1].text.rfind("Eser kaydedilemedi", 0), 0u);
    // The open stopped: the edited piece is still the one open, with its line.
    EXPECT_EQ(sc.PieceFilePath, p.path("dosya/eser.EVD"));
    EXPECT_EQ(sc.line(1).Count, 6);
    EXPECT_EQ(p.find<QLineEdit>("Text4")->text(), "eser");
    EXPECT_FALSE(w.unloaded());
}

// "Farklı kaydet" to a name it cannot write says what is true: over a file of that name
// the earlier save stands as it was; to a new name no file was made.
TEST(PieceOpen, AFailedSaveAsSaysWhetherAnEarlierSaveStands) {
    struct Case {
        const char* what;
        const char* name;
        bool earlier;
        const char* told;
    };
    const Case cases[] = {
        {"a new name in a folder that is gone", "gitti/kopya.EVD", false,
         "Eser kaydedilemedi; dosya oluşturulamadı.\n\n"},
        {"over a read-only file", "kopya.EVD", true,
         "Eser kaydedilemedi; önceki kayıt olduğu gibi duruyor.\n\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StartedProgram p;
        ASSERT_TRUE(p.start());
        p.newPiece("eser.EVD");
        if (c.earlier) {
            writeFile(p.path(c.name), {1, 2, 3});
            ASSERT_EQ(::chmod(p.path(c.name).c_str(), 0444), 0);
        }
        p.dialogs.shown.clear();
        p.dialogs.files.push_back(p.path(c.name));
        p.window().menuItem(QString::fromUtf8("Mn_farklı"))->trigger();
        ASSERT_EQ(p.dialogs.shown.size(), 1u);
        EXPECT_EQ(p.dialogs.shown[0].text.rfind(c.told, 0), 0u) << p.dialogs.shown[0].text;
        EXPECT_EQ(p.dialogs.shown[0].icon, MsgIcon::Critical);
        EXPECT_EQ(fileExists(p.path(c.name)), c.earlier);
        if (c.earlier) {
            EXPECT_EQ(readFile(p.path(c.name)), (std::vector<std::uint8_t>{1, 2, 3}));
        }
    }
}

TEST(PieceOpen, AHugeFileIsRefusedByNameAndTheOpenPieceKeepsItsEdits) {
    StartedProgram p;
    ASSERT_TRUE(p.start());
    p.newPiece("eski.EVD");
    ARAYUZ& w = p.window();
    Score& sc = p.program->score;
    buildSampleLine(sc.line(2), 6);
    // An edited line that was never stored.
    w.Mn_SatırEdit_Click();
    w.session().lineEditor().change([&] { buildSampleLine(sc.CurrentLine, 5); });
    // 40 GB that take a few kilobytes on disk, with this version's word at the front.
    const std::string huge = p.path("dev.EVD");
    writeFile(huge, {kProgramVersion & 0xFF, kProgramVersion >> 8});
    ASSERT_EQ(::truncate(huge.c_str(), 40ll << 30), 0);
    const QString caption = w.windowTitle();
    const QImage before = w.grab().toImage();
    p.dialogs.shown.clear();

    chooseFile(p, "dev.EVD", {});
    ASSERT_EQ(p.dialogs.shown.size(), 1u);
    EXPECT_EQ(p.dialogs.shown[0].text,
              "\"" + huge +
                  "\" okunmadı: dosya çok büyük (42949672960 bayt); bu türden bir dosya "
                  "en çok 1156555 bayt olabilir.\n\nAçık olan esere dokunulmadı.");
    EXPECT_EQ(p.dialogs.shown[0].icon, MsgIcon::Critical);
    EXPECT_FALSE(w.unloaded());
    EXPECT_EQ(sc.PieceFilePath, p.path("eski.EVD"));
    EXPECT_EQ(sc.CurrentLine.Count, 5);
    EXPECT_TRUE(w.lineEditor().lineChanged());
    EXPECT_EQ(sc.line(2).Count, 6);
    EXPECT_EQ(p.find<QLineEdit>("Text4")->text(), "eski");
    EXPECT_EQ(w.windowTitle(), caption);
    EXPECT_EQ(w.grab().toImage(), before);
}

// The title and lyric dialogs show the texts of their piece: left open while another piece
// is opened or made, they go, so that their "TAMAM" cannot put the texts of one piece into
// the next.
TEST(PieceOpen, TheTitleAndLyricDialogsGoWhenAnotherPieceComes) {
    for (const bool made : {true, false}) {
        SCOPED_TRACE(made ? "a new piece" : "a piece opened");
        StartedProgram p;
        ASSERT_TRUE(p.start());
        p.newPiece("ilk.EVD");
        ASSERT_TRUE(p.window().session().saveFile());
        if (!made) writeFile(p.path("ikinci.EVD"), readFile(p.path("ilk.EVD")));
        Score& sc = p.program->score;
        sc.Header.Titles[0].Text.assign("Hicaz Peşrev");
        sc.Header.LyricBlocks[0].Text.assign("Ey gül");
        EditTools& tools = p.window().editTools();
        tools.BaşlıkEtiketi1_DblClick();
        tools.GüfteEtiketi_DblClick(1);
        ASSERT_TRUE(tools.baslik()->isVisible());
        ASSERT_TRUE(tools.güfte()->isVisible());

        if (made)
            chooseFile(p, "ikinci.EVD", {MsgAnswer::Ok, MsgAnswer::No});
        else
            chooseFile(p, "ikinci.EVD", {MsgAnswer::No});
        ASSERT_EQ(sc.PieceFilePath, p.path("ikinci.EVD"));
        EXPECT_FALSE(tools.baslik()->isVisible());
        EXPECT_FALSE(tools.güfte()->isVisible());
        EXPECT_EQ(sc.Header.Titles[0].Text.trimmed(), "");
        EXPECT_EQ(sc.Header.LyricBlocks[0].Text.trimmed(), "");
    }
}

TEST(PieceOpen, PassagesGetTheirBracketLevels) {
    StartedProgram p;
    ASSERT_TRUE(p.start());
    p.newPiece("pasaj.EVD");
    Score& sc = p.program->score;
    buildSampleLine(sc.line(2), 6);
    buildSampleLine(sc.line(3), 5);
    // Two passages starting at the same note; one ends on line 2, one on line 3.
    sc.Header.PassageCount = 2;
    sc.Header.Passages[0].StartLine = 2;
    sc.Header.Passages[0].StartElement = 1;
    sc.Header.Passages[0].EndLine = 2;
    sc.Header.Passages[0].EndElement = 4;
    sc.Header.Passages[1].StartLine = 2;
    sc.Header.Passages[1].StartElement = 1;
    sc.Header.Passages[1].EndLine = 3;
    sc.Header.Passages[1].EndElement = 2;
    // Their marks, as the page view gives them when it is entered from the plan view.
    AssignPassageLevels(sc, p.dialogs);
    ASSERT_TRUE(p.window().session().saveFile());

    // Another piece, then this one again: the levels are not in the file.
    p.newPiece("bos.EVD");
    ASSERT_EQ(sc.line(2).PassageMarks[1][0], 0);
    chooseFile(p, "pasaj.EVD", {MsgAnswer::No});
    ASSERT_EQ(sc.PieceFilePath, p.path("pasaj.EVD"));
    EXPECT_EQ(sc.line(2).PassageMarks[1][0], 1);
    EXPECT_EQ(sc.line(2).PassageMarks[1][1], 2);
    EXPECT_EQ(sc.line(2).PassageMarks[4][0], 128 + 1);
    EXPECT_EQ(sc.line(3).PassageMarks[2][0], 128 + 2);
}

}  // namespace
}  // namespace zelmor::testing
