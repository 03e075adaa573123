// Closing the program: the one question, saving, and the clean-up.

#include <gtest/gtest.h>

#include <filesystem>

#include "model/piece_file.h"
#include "tests/app/app_fixture.h"

namespace zelmor::testing {
namespace {

constexpr const char* kSaveQuestion =
    "Yazmakta olduğunuz eserde yaptığınız son değişiklikleri kaydetmek istermisiniz ?";
constexpr const char* kCloseQuestion = "Bu proğramı kapatmak istiyormusunuz ?";

TEST(ShutDown, WithoutAPieceAsksWhetherToClose) {
    StartedProgram p;
    ASSERT_TRUE(p.start());
    p.dialogs.answers.push_back(MsgAnswer::No);
    p.window().menuItem(QString::fromUtf8("Mn_çıkış"))->trigger();
    ASSERT_EQ(p.dialogs.shown.size(), 1u);
    EXPECT_EQ(p.dialogs.shown[0].text, kCloseQuestion);
    EXPECT_EQ(p.dialogs.shown[0].buttons, MsgButtons::YesNo);
    EXPECT_EQ(p.dialogs.shown[0].icon, MsgIcon::Question);
    EXPECT_TRUE(p.window().isVisible());
    EXPECT_FALSE(p.window().unloaded());

    writeFile(p.path("AkortluData.dat"), {1, 2, 3});
    p.dialogs.answers.push_back(MsgAnswer::Yes);
    p.window().menuItem(QString::fromUtf8("Mn_çıkış"))->trigger();
    EXPECT_TRUE(p.window().unloaded());
    EXPECT_FALSE(p.window().isVisible());
    EXPECT_FALSE(p.splash->isVisible());
    // The working files are gone.
    EXPECT_FALSE(fileExists(p.path("temp.001")));
    EXPECT_FALSE(fileExists(p.path("AkortluData.dat")));
}

TEST(ShutDown, TheCloseBoxAsksTheSameQuestion) {
    StartedProgram p;
    ASSERT_TRUE(p.start());
    p.dialogs.answers.push_back(MsgAnswer::No);
    EXPECT_FALSE(p.window().close());
    EXPECT_TRUE(p.window().isVisible());
    p.dialogs.answers.push_back(MsgAnswer::Yes);
    EXPECT_TRUE(p.window().close());
    EXPECT_TRUE(p.window().unloaded());
}

struct SaveAnswerCase {
    MsgAnswer answer;
    bool closes;
    bool saved;
};

TEST(ShutDown, SaveQuestionWithAPiece) {
    const SaveAnswerCase cases[] = {
        {MsgAnswer::Cancel, false, false}, {MsgAnswer::No, true, false}, {MsgAnswer::Yes, true, true}};
    for (const SaveAnswerCase& c : cases) {
        StartedProgram p;
        ASSERT_TRUE(p.start());
        p.newPiece();
        ASSERT_FALSE(fileExists(p.path("deneme.EVD")));
        p.dialogs.shown.clear();
        p.dialogs.answers.push_back(c.answer);
        EXPECT_EQ(p.window().closeWithReason(CloseReason::CloseBox), c.closes);
        ASSERT_EQ(p.dialogs.shown.size(), 1u);
        EXPECT_EQ(p.dialogs.shown[0].text, kSaveQuestion);
        EXPECT_EQ(p.dialogs.shown[0].buttons, MsgButtons::YesNoCancel);
        EXPECT_EQ(p.dialogs.shown[0].icon, MsgIcon::Question);
        EXPECT_EQ(p.window().unloaded(), c.closes);
        EXPECT_EQ(fileExists(p.path("deneme.EVD")), c.saved);
        EXPECT_EQ(fileExists(p.path("temp.001")), !c.closes);
    }
}

TEST(ShutDown, YesKeepsTheEditsOfTheCurrentLineThatWereNeverStored) {
    StartedProgram p;
    ASSERT_TRUE(p.start());
    p.newPiece();
    Score& sc = p.program->score;
    sc.CurrentLine = sc.line(1);
    sc.CurrentLine.StartX = 123;
    sc.LineChanged = true;
    p.dialogs.answers.push_back(MsgAnswer::Yes);
    ASSERT_TRUE(p.window().closeWithReason(CloseReason::Program));
    const auto bytes = readFile(p.path("deneme.EVD"));
    LoadedPiece loaded;
    ASSERT_TRUE(parsePieceBytes(bytes, loaded).ok());
    EXPECT_EQ(loaded.Lines.at(1).StartX, 123);
}

TEST(ShutDown, NoQuestionWhenTheSystemEndsTheProgramOrAfterARefusal) {
    for (CloseReason reason : {CloseReason::SessionEnd, CloseReason::TaskManager}) {
        StartedProgram p;
        ASSERT_TRUE(p.start());
        p.newPiece();
        p.dialogs.shown.clear();
        EXPECT_TRUE(p.window().closeWithReason(reason));
        EXPECT_TRUE(p.dialogs.shown.empty());
        EXPECT_FALSE(fileExists(p.path("deneme.EVD")));
        EXPECT_FALSE(fileExists(p.path("temp.001")));
    }
    StartedProgram p;
    ASSERT_TRUE(p.start());
    p.newPiece();
    p.dialogs.shown.clear();
    p.program->score.NoPromptOnClose = true;
    EXPECT_TRUE(p.window().closeWithReason(CloseReason::CloseBox));
    EXPECT_TRUE(p.dialogs.shown.empty());
}

TEST(ShutDown, AFailedSaveKeepsTheProgramOpen) {
    StartedProgram p;
    ASSERT_TRUE(p.start());
    p.newPiece();
    // The piece's file cannot be written: a folder stands in its place.
    std::filesystem::create_directory(p.path("deneme.EVD"));
    p.dialogs.shown.clear();
    p.dialogs.answers.push_back(MsgAnswer::Yes);
    EXPECT_FALSE(p.window().closeWithReason(CloseReason::CloseBox));
    EXPECT_FALSE(p.window().unloaded());
    ASSERT_EQ(p.dialogs.shown.size(), 2u)
        << p.dialogs.shown.back().text;  // the question and the save's message
    EXPECT_EQ(p.dialogs.shown[0].text, kSaveQuestion);
}

}  // namespace
}  // namespace zelmor::testing
