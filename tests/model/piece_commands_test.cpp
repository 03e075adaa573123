// The open command when the piece cannot be saved: nothing the user asked to keep is
// dropped.

#include "model/piece_commands.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "model/piece_file.h"
#include "tests/model/piece_bench.h"
#include "tests/support/scripted_dialogs.h"

using namespace zelmor;
namespace fs = std::filesystem;

namespace {

struct Bench : zelmor::testing::PieceBench {
    // A piece whose file can never be written, not even by root: its folder is a file.
    void openUnwritablePiece() {
        std::ofstream(path("dosya")) << "x";
        open(path("dosya") / "Eser.EVD", {MsgAnswer::Ok});
        ASSERT_EQ(score.PieceFilePath, (path("dosya") / "Eser.EVD").string());
        dialogs.shown.clear();
    }
};

std::vector<char> readAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool shownStartsWith(const ScriptedDialogs& d, const std::string& prefix) {
    for (const auto& s : d.shown)
        if (s.text.rfind(prefix, 0) == 0) return true;
    return false;
}

TEST(PieceCommands, AFailedSaveBeforeAnOpenKeepsTheOpenPiece) {
    struct Case {
        const char* name;
        bool otherExists;
    };
    for (const Case c : {Case{"an existing piece", true}, Case{"a new piece", false}}) {
        SCOPED_TRACE(c.name);
        Bench t;
        if (c.otherExists) {
            // Another piece, saved where it can be.
            Bench other;
            other.open(t.path("Baska.EVD"), {MsgAnswer::Ok});
            ASSERT_TRUE(other.commands.writePieceFile());
        }
        t.openUnwritablePiece();
        t.score.line(3).Count = 2;
        t.score.line(3).Elements[1].Kind = 12;
        const std::size_t callsBefore = t.host.calls.size();
        // "kaydetmek istermisiniz ?" Yes; for a new piece the creation question comes first.
        if (c.otherExists)
            t.open(t.path("Baska.EVD"), {MsgAnswer::Yes});
        else
            t.open(t.path("Yepyeni.EVD"), {MsgAnswer::Ok, MsgAnswer::Yes});
        EXPECT_TRUE(shownStartsWith(t.dialogs, "Eser kaydedilemedi"));
        // The open stopped: the piece, its file and its lines are what they were.
        EXPECT_EQ(t.score.PieceFilePath, (t.path("dosya") / "Eser.EVD").string());
        EXPECT_EQ(t.score.line(3).Count, 2);
        EXPECT_EQ(t.score.line(3).Elements[1].Kind, 12);
        EXPECT_EQ(t.score.PieceName.trimmed(), "Eser");
        for (std::size_t i = callsBefore; i < t.host.calls.size(); ++i) {
            EXPECT_NE(t.host.calls[i], "pieceGivingWay");
            EXPECT_NE(t.host.calls[i], "pieceOpened");
        }
        EXPECT_FALSE(fs::exists(t.path("Yepyeni.EVD")));
    }
}

// Opening the open piece's own file again: the question about its last changes comes
// after the file was chosen and checked. Saved on Yes, the changes are what opens (and
// what the next save keeps); on No, the file as it was opens.
TEST(PieceCommands, OpeningThePieceAgainOpensWhatItsQuestionSaved) {
    for (const MsgAnswer answer : {MsgAnswer::Yes, MsgAnswer::No}) {
        SCOPED_TRACE(answer == MsgAnswer::Yes ? "Yes" : "No");
        Bench t;
        t.createNew("Eser.EVD");
        auto write = [&](int count) {
            LineRecord& l = t.score.line(3);
            l.Count = static_cast<std::uint8_t>(count);
            for (int e = 1; e <= count; ++e) l.Elements[static_cast<std::size_t>(e)].Kind = 12;
        };
        write(2);
        ASSERT_TRUE(t.commands.writePieceFile());
        const auto before = readAll(t.path("Eser.EVD"));
        write(3);  // not saved yet
        t.open(t.path("Eser.EVD"), {answer});
        const int kept = answer == MsgAnswer::Yes ? 3 : 2;
        EXPECT_EQ(t.score.line(3).Count, kept);
        const auto file = readAll(t.path("Eser.EVD"));
        if (answer == MsgAnswer::No) {
            EXPECT_EQ(file, before);
        }
        ASSERT_TRUE(t.commands.writePieceFile());
        EXPECT_EQ(readAll(t.path("Eser.EVD")), file) << "the piece opened is the file";
    }
}

TEST(PieceCommands, OnlyANameThatHoldsNothingStartsANewPiece) {
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> plant;
    };
    const Case cases[] = {
        {"a folder", [](const fs::path& p) { fs::create_directory(p); }},
        {"a pipe", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); }},
        {"a device", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bench t;
        t.createNew("Acik.EVD");
        t.score.line(3).Count = 2;
        t.score.line(3).Elements[1].Kind = 12;
        const fs::path odd = t.path("x.EVD");
        c.plant(odd);
        t.open(odd, {MsgAnswer::Ok, MsgAnswer::No});
        // Refused by name before any question; the open piece is the one on screen.
        ASSERT_EQ(t.dialogs.shown.size(), 1u);
        EXPECT_EQ(t.dialogs.shown[0].text,
                  "\"" + odd.string() + "\" bir dosya değil.\n\nAçık olan esere dokunulmadı.");
        EXPECT_EQ(t.score.PieceFilePath, t.path("Acik.EVD").string());
        EXPECT_EQ(t.score.line(3).Elements[1].Kind, 12);
        EXPECT_EQ(t.score.PieceName.trimmed(), "Acik");
        EXPECT_TRUE(t.commands.writePieceFile());
    }
}

// The piece differs from its clean state (as last written or opened) exactly when a save now
// would write something else; the closing question asks only then. What happens to the file
// behind the program's back is no change of the user's.
TEST(PieceCommands, ThePieceDiffersFromItsCleanStateOnlyWhereASaveWouldChangeIt) {
    struct Case {
        const char* name;
        std::function<void(Bench&)> after;  // what happens after the save
        bool differs;
    };
    const Case cases[] = {
        {"nothing", [](Bench&) {}, false},
        {"the file opened again", [](Bench& t) { t.open(t.path("Eser.EVD")); }, false},
        {"a line of the piece", [](Bench& t) { t.score.line(4).Count = 1; }, true},
        {"a title", [](Bench& t) { t.score.Header.Titles[0].Text.assign("Peşrev"); }, true},
        {"a preference the header takes when saved",
         [](Bench& t) { t.score.Header.WarningSounds = ~t.score.Header.WarningSounds; }, true},
        {"a title changed and changed back",
         [](Bench& t) {
             const auto before = t.score.Header.Titles[0].Text;
             t.score.Header.Titles[0].Text.assign("Peşrev");
             t.score.Header.Titles[0].Text = before;
         },
         false},
        {"the file changed by someone else",
         [](Bench& t) { std::ofstream(t.path("Eser.EVD"), std::ios::app) << "x"; }, false},
        {"the file gone", [](Bench& t) { fs::remove(t.path("Eser.EVD")); }, false},
        // A copy under another name leaves the piece on its own file, which still holds
        // the piece without the change.
        {"a change, then a copy under another name",
         [](Bench& t) {
             t.score.Header.Titles[0].Text.assign("Peşrev");
             t.dialogs.files.push_back(t.path("Kopya.EVD").string());
             t.commands.Mn_farklı_Click();
             ASSERT_TRUE(fs::exists(t.path("Kopya.EVD")));
         },
         true},
        {"a change, then the piece's own file under another spelling",
         [](Bench& t) {
             t.score.Header.Titles[0].Text.assign("Peşrev");
             ASSERT_TRUE(t.commands.writePieceFile((t.path(".") / "Eser.EVD").string()));
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bench t;
        t.createNew("Eser.EVD");
        EXPECT_TRUE(t.commands.pieceDiffersFromClean()) << "a new piece has no file yet";
        t.dialogs.files.push_back(t.path("Ilk.EVD").string());
        t.commands.Mn_farklı_Click();
        EXPECT_TRUE(t.commands.pieceDiffersFromClean()) << "a copy is no file of the new piece";
        EXPECT_FALSE(fs::exists(t.path("Eser.EVD")));
        t.score.line(3).Count = 2;
        t.score.line(3).Elements[1].Kind = 12;
        ASSERT_TRUE(t.commands.writePieceFile());
        c.after(t);
        const auto file = readAll(t.path("Eser.EVD"));
        EXPECT_EQ(t.commands.pieceDiffersFromClean(), c.differs);
        EXPECT_EQ(readAll(t.path("Eser.EVD")), file) << "the comparison writes nothing";
    }
}

}  // namespace
