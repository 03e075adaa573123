// The changes of the piece made outside the edited line, and the question an open asks about
// the piece it replaces, which is the closing question's.

#include <functional>

#include "draw/picture_sizes.h"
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

// The line playback's channel is the channel pair of the line passage's voice, bits 0-1 of
// its Channels byte; the other voices' pairs stay, and a value that is no pair changes
// nothing.
TEST_F(PieceChanges, TheLinePlaybackChannelIsTheLineVoicesChannelPair) {
    PassageRecord& line = score.Header.LinePassage;
    line.Channels = 0x31;  // voice 1 on pair 1, voice 3 on pair 3
    const struct {
        int chosen;
        int byte;
    } cases[] = {{0, 0x30}, {3, 0x33}, {2, 0x32}, {4, 0x32}, {-1, 0x32}, {1, 0x31}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chosen);
        doc.chooseLinePlaybackChannels(c.chosen);
        EXPECT_EQ(line.Channels, c.byte);
    }
}

// The page's line menu pastes as one change of the piece: the strips of the rows it wrote,
// their boxes in the overview and the page are drawn once, and drawn afresh they show
// nothing else; a paste that changes nothing draws nothing.
TEST_F(PieceChanges, TheLineMenusPasteDrawsWhatItWroteOnce) {
    for (int r = 1; r <= 6; ++r) buildSampleLine(score.line(r), 4 + r);
    doc.switchView(DocumentView::Page);
    doc.drawPage(true, true);
    struct Case {
        const char* what;
        int from;
        bool move;
        int onto;
        bool changes;
    };
    const Case cases[] = {
        {"line 2 copied onto line 4", 2, false, 4, true},
        {"line 3 moved onto line 6", 3, true, 6, true},
        {"line 5 moved onto itself", 5, true, 5, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Pages& pages = doc.pages();
        pages.kendi = static_cast<std::int16_t>(c.from);
        if (c.move)
            doc.moveLineOfMenu();
        else
            doc.copyLineOfMenu();
        pages.kendi = static_cast<std::int16_t>(c.onto);
        const LineRecord source = score.line(c.from);
        window.pagesComposed = window.pagesDrawn = window.rowChanges = 0;
        dialogs.answers = {MsgAnswer::Ok};  // the target's own notes go
        doc.pasteOntoLineOfMenu();
        dialogs.answers.clear();
        const int once = c.changes ? 1 : 0;
        EXPECT_EQ(window.pagesComposed, once);
        EXPECT_EQ(window.pagesDrawn, once);
        EXPECT_EQ(window.rowChanges, once);
        if (c.changes) {
            EXPECT_EQ(score.line(c.onto).Elements, source.Elements);
        }

        // Drawn afresh, the rows' strips (where no neighbour's strip overlaps them), their
        // boxes in the overview and the page composed from the strips are what the paste left.
        Canvases& shown = doc.canvases;
        const QImage strips = shown.önizleme.image(), overview = shown.Picture6.image(),
                     page = shown.sayfa.image();
        for (int r : {c.from, c.onto}) {
            pages.satır_hazırla(r);
            const QRect own(0, (r - 1) * pages.PreviewStripSpacing + kStripHeight - kStripSpacing,
                            strips.width(), 2 * kStripSpacing - kStripHeight);
            EXPECT_TRUE(shown.önizleme.image().copy(own) == strips.copy(own)) << "the strip of line " << r;
        }
        EXPECT_TRUE(shown.Picture6.image() == overview) << "a box of the overview";
        shown.önizleme.image() = strips;
        shown.state.setScale(kEditLineScale);
        pages.SayfaYaz(false, false);
        EXPECT_TRUE(shown.sayfa.image() == page) << "the page is not composed from the strips";
    }
}

}  // namespace
}  // namespace zelmor::testing
