// The page the page view shows and the output page that prints and exports it are one
// page: composed afresh, each one's ink lies where the other's does; a strip left from
// before a change of the piece's look, or an output page kept from before it, differs.

#include <functional>

#include "edit/line_commands.h"
#include "tests/session/session_fixture.h"
#include "tests/support/page_comparison.h"
#include "tests/support/scripted_font_picker.h"

namespace zelmor::testing {
namespace {

struct PageAndOutput : SessionFixture {
    static constexpr int kLines = 8;

    void SetUp() override {
        SessionFixture::SetUp();
        if (HasFatalFailure()) return;
        // Lines of notes and two verses each, laid out as a stored row is.
        for (int n = 1; n <= kLines; ++n) {
            LineRecord& row = score.line(n);
            buildSampleLine(row, 18 + 4 * n, n);
            doc.renderer().layOut(row, lineSliderValue(row, LineSlider::MaxSpacing));
        }
        window.maximum = kLineCapacity;
        std::array<TitleBox, 9> titles = loadTitles(score.Header);
        titles[0].text = "Hicaz Peşrev";
        titles[1].text = "Usulü Düyek";
        titles[2].text = "Sayfa *";
        titles[3].text = "Beste";
        titles[6].text = "Güfte";
        ASSERT_FALSE(doc.confirmTitles(titles));
        ASSERT_FALSE(doc.confirmLyricBlock(1, "Gönül ne gezersin seyran yerinde\r\nSeyranın olmazsa", "1"));
        doc.drawPage(true, true);
    }

    // The page view's page against the output page composed now, or against `output`.
    PageInkDifference difference(const QImage* output = nullptr) {
        const QImage& out = output ? *output : doc.composeOutputPage();
        return comparePageWithOutput(doc.canvases.sayfa.image(), out, areasShownApart(doc.pages(), score));
    }

    void chooseFont(int fontNo, FontChoice choice) {
        ScriptedFontPicker picker;
        picker.answers.push_back(choice);
        ASSERT_FALSE(doc.headerFont(fontNo, picker));
    }
    FontChoice fontOf(int fontNo) const {
        const FontRecord& f = score.Header.Fonts[static_cast<std::size_t>(fontNo - 1)];
        return {f.FontName.trimmed(), static_cast<double>(f.FontSize), f.FontBold != 0, f.FontItalic != 0};
    }
};

// The comparison itself: a composition afresh leaves (next to) nothing unmatched, through
// whatever the page shows; ink of the page view only, or of the output only, is found.
TEST_F(PageAndOutput, APageComposedAfreshMatchesItsOutput) {
    const PageInkDifference fresh = difference();
    EXPECT_GT(fresh.pageInk, 10000);
    EXPECT_LE(fresh.mismatched(), kPageMismatchAllowed) << fresh.describe();

    // A font of the syllables, of the lyric blocks, and titles in italics, each through the
    // session: the page and its output follow it alike.
    chooseFont(3, {fontOf(3).name, 18, false, true});
    chooseFont(2, {fontOf(2).name, 30, true, false});
    std::array<TitleBox, 9> titles = loadTitles(score.Header);
    titles[0].font.italic = true;
    titles[3].font.size = 20;
    ASSERT_FALSE(doc.confirmTitles(titles));
    const PageInkDifference changed = difference();
    EXPECT_LE(changed.mismatched(), kPageMismatchAllowed) << changed.describe();
}

// What the page view shows from strips drawn before a change that the output page draws
// with; and an output page composed before a change that the page view shows.
TEST_F(PageAndOutput, AStaleStripOrAnOldOutputIsFound) {
    struct Case {
        const char* name;
        std::function<void(PageAndOutput&)> change;
    };
    // The syllables' placement as the header holds it, left as it is by the session.
    auto placement = [](int value) {
        return
            [value](PageAndOutput& t) { t.score.Header.LyricPlacement = static_cast<std::uint8_t>(value); };
    };
    auto syllableFont = [](double size) {
        return
            [size](PageAndOutput& t) { t.score.Header.Fonts[2].FontSize = static_cast<std::int16_t>(size); };
    };
    auto firstTitle = [](PageAndOutput& t) { t.score.Header.Titles[0].Font.FontSize = 40; };
    const Case cases[] = {
        {"syllables placed at the note's left edge", placement(0)},
        {"syllables centred on the note", placement(2)},
        {"a larger syllable font", syllableFont(18)},
        {"a smaller syllable font", syllableFont(11)},
        {"a larger first title", firstTitle},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PieceHeader header = score.Header;
        doc.drawPage(true, true);
        const QImage before = doc.composeOutputPage();

        // The strips stay as they were drawn: only the output draws the lines anew.
        c.change(*this);
        doc.drawPage(false, false);
        const PageInkDifference stale = difference();
        EXPECT_GT(stale.mismatched(), 4 * kPageMismatchAllowed) << stale.describe();

        // The page drawn afresh, against the output composed before the change.
        doc.drawPage(true, true);
        const PageInkDifference old = difference(&before);
        EXPECT_GT(old.mismatched(), 4 * kPageMismatchAllowed) << old.describe();
        const PageInkDifference fresh = difference();
        EXPECT_LE(fresh.mismatched(), kPageMismatchAllowed) << fresh.describe();

        score.Header = header;
    }
}

}  // namespace
}  // namespace zelmor::testing
