// The changes of the piece made outside the edited line, and the question an open asks about
// the piece it replaces, which is the closing question's.

#include <functional>

#include "edit/key_codes.h"
#include "model/file_io.h"
#include "model/piece_file.h"
#include "perform/passage_time.h"
#include "tests/session/session_fixture.h"

namespace zelmor::testing {
namespace {

std::vector<std::uint8_t> readPieceFile(const std::string& path) {
    std::vector<std::uint8_t> bytes;
    EXPECT_TRUE(readFileAtMost(path, kLargestPieceBytes, bytes).ok()) << path;
    return bytes;
}

struct PieceChanges : SessionFixture {
    // "Aç" with a new piece's name, the open piece answered "Hayır" if asked about: whether
    // it was.
    bool openAsks(const std::string& name) {
        const std::size_t before = dialogs.shown.size();
        dialogs.files = {path(name)};
        dialogs.answers = {MsgAnswer::Ok, MsgAnswer::No};  // a new piece; do not save the open one
        doc.openFile();
        dialogs.answers.clear();
        EXPECT_EQ(score.PieceFilePath, path(name));
        bool asked = false;
        for (std::size_t i = before; i < dialogs.shown.size(); ++i)
            asked |= dialogs.shown[i].title == "değişiklik kaydı onayı";
        return asked;
    }
};

// The piece is asked about when it differs from what its own file holds or the edit view
// holds edits not stored, exactly as the closing question asks (pieceChanged); a change
// taken back, or a choice of what the piece already holds, is no change.
TEST_F(PieceChanges, AnOpenAsksAboutThePieceOnlyWhenItDiffersFromItsFile) {
    using P = DocumentSession::Preference;
    struct Case {
        const char* what;
        std::function<void(PieceChanges&)> change;
        bool asks;
    };
    const Case cases[] = {
        {"nothing since its file was written", [](PieceChanges&) {}, false},
        {"a preference", [](PieceChanges& t) { t.doc.setPreference(P::TieWidthScreen, 3); }, true},
        {"a preference chosen and taken back",
         [](PieceChanges& t) {
             const int was = t.score.Header.TieWidthScreen;
             t.doc.setPreference(P::TieWidthScreen, was == 3 ? 1 : 3);
             t.doc.setPreference(P::TieWidthScreen, was);
         },
         false},
        {"the page's spacing", [](PieceChanges& t) { t.doc.movePageSpacing(70); }, true},
        {"the line playback's channel it already has",
         [](PieceChanges& t) {
             t.doc.chooseLinePlaybackChannels(voiceChannel(t.score.Header.LinePassage, 1));
         },
         false},
        {"a note typed and not stored", [](PieceChanges& t) { t.key(vk::Numpad0 + 5); }, true},
        {"a verse typed in its window",
         [](PieceChanges& t) {
             t.doc.openVerseWindow();
             t.doc.typeVerse(0, "ey");
         },
         true},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string name = "eser" + std::to_string(++n) + ".EVD";
        openAsks(name);
        line() = LineRecord{};
        add(note(10, 4));
        show(3);
        ASSERT_TRUE(doc.storeLine());
        ASSERT_FALSE(doc.pieceChanged());
        c.change(*this);
        EXPECT_EQ(doc.pieceChanged(), c.asks);
        const std::vector<std::uint8_t> before = readPieceFile(path(name));
        EXPECT_EQ(openAsks("sonraki" + std::to_string(n) + ".EVD"), c.asks);
        EXPECT_EQ(readPieceFile(path(name)), before) << "Hayır, or nothing asked, writes nothing";
    }
}

}  // namespace
}  // namespace zelmor::testing
