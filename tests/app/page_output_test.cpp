// The running window's page view against the page its JPG, BMP and printer output put out,
// after each kind of change of the piece a user makes in the window; and the edit view's
// panels above and below the line against a fresh drawing of their lines.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <functional>

#include "app/edit_tools.h"
#include "app/konfig.h"
#include "app/page_view.h"
#include "data/resources.h"
#include "edit/line_commands.h"
#include "render/line_renderer.h"
#include "tests/app/app_fixture.h"
#include "tests/support/page_comparison.h"
#include "tests/support/scripted_font_picker.h"
#include "tests/support/silent_drawing_host.h"

namespace zelmor::testing {
namespace {

struct PageOutputWindow : ::testing::Test {
    StartedProgram p;
    ScriptedFontPicker fonts;

    void SetUp() override {
        ASSERT_TRUE(p.start());
        p.newPiece("deneme.EVD");
        p.fillPiece(14);
        // Opened again, as a user finds it: page 1 composed from its strips.
        p.dialogs.files.push_back(p.path("deneme.EVD"));
        w().menuItem(QString::fromUtf8("Mn_aç"))->trigger();
        w().editTools().fontPicker = &fonts;
    }
    ARAYUZ& w() { return p.window(); }
    Score& score() { return p.program->score; }
    DocumentSession& session() { return w().session(); }
    const QImage& page() { return w().canvases().sayfa.image(); }

    // The page view's page against the page the JPG button puts out now.
    PageInkDifference difference() {
        const QImage output = session().composeOutputPage();
        return comparePageWithOutput(page(), output, areasShownApart(session().pages(), score()));
    }

    void click(QWidget* parent, const char* name) {
        auto* b = parent->findChild<QAbstractButton*>(QString::fromUtf8(name));
        ASSERT_TRUE(b) << name;
        QTest::mouseClick(b, Qt::LeftButton);
    }
    // "Tercihler" from the edit view, the given choices, TAMAM, and back to the page.
    void preferences(std::initializer_list<const char*> choices) {
        w().Mn_SatırEdit_Click();
        w().Mn_tercihler_Click();
        for (const char* c : choices) click(w().konfig(), c);
        click(w().konfig(), "CmdTamam");
        session().leaveEditView();
    }
    // A font of the "Yazı tipleri" menu, answered with `choice`.
    void font(const char* item, FontChoice choice) {
        fonts.answers.push_back(choice);
        w().menuItem(QString::fromUtf8(item))->trigger();
    }
    FontChoice fontOf(int fontNo) const {
        const FontRecord& f = p.program->score.Header.Fonts[static_cast<std::size_t>(fontNo - 1)];
        return {f.FontName.trimmed(), static_cast<double>(f.FontSize), f.FontBold != 0, f.FontItalic != 0};
    }
    // A drag of a page handle by QTest: press at its middle, move by `d`, release.
    void drag(const char* handle, QPoint d) {
        auto* label = p.find<QWidget>("sayfa")->findChild<QLabel*>(QString::fromUtf8(handle));
        ASSERT_TRUE(label) << handle;
        dragBy(label, d);
    }

    // `line` laid out and drawn as the edit view draws a line, by a renderer of its own.
    QImage drawnAlone(LineRecord line) {
        const int spacing = lineSliderValue(line, LineSlider::MaxSpacing);
        return zelmor::testing::drawnAlone(score(), p.program->glyphs, line, spacing);
    }
};

// Every kind of change shows on the page view as the output prints it: the page view's
// strips, titles and lyric blocks are drawn again with it, not only the line shown.
TEST_F(PageOutputWindow, ThePageViewIsWhatTheJpgPutsOutAfterEveryKindOfChange) {
    struct Case {
        const char* name;
        std::function<void(PageOutputWindow&)> change;
    };
    const Case cases[] = {
        {"syllables at the note's left edge", [](PageOutputWindow& t) { t.preferences({"Option6(0)"}); }},
        {"syllables centred, the second triplet style",
         [](PageOutputWindow& t) {
             t.preferences({"Option6(2)", "Option2"});
         }},
        {"line styles and the printed tie width",
         [](PageOutputWindow& t) {
             t.preferences({"Option3(3)", "Option3(12)", "Option3(22)", "Option4(13)"});
         }},
        {"a larger syllable font",
         [](PageOutputWindow& t) {
             FontChoice f = t.fontOf(3);
             f.size += 6;
             t.font("Mn_hecefont", f);
         }},
        {"a bold lyric font",
         [](PageOutputWindow& t) {
             FontChoice f = t.fontOf(2);
             f.bold = true, f.size += 4;
             t.font("Mn_GüfteFontu", f);
         }},
        {"the first line lower",
         [](PageOutputWindow& t) { t.p.find<QScrollBar>("SeviyeSürgüsü")->setValue(140); }},
        {"the lines further apart",
         [](PageOutputWindow& t) { t.p.find<QScrollBar>("SıklıkSürgüsü")->setValue(115); }},
        {"the first title dragged down",
         [](PageOutputWindow& t) {
             t.click(&t.w(), "but_markaj");
             t.drag("BaşlıkEtiketi1(1)", QPoint(0, 14));
         }},
    };
    const PageInkDifference opened = difference();
    EXPECT_LE(opened.mismatched(), kPageMismatchAllowed) << "as opened: " << opened.describe();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QImage before = page().copy();
        c.change(*this);
        ASSERT_EQ(session().view(), DocumentView::Page);
        EXPECT_NE(page(), before) << "the change does not show on the page";
        const PageInkDifference d = difference();
        EXPECT_LE(d.mismatched(), kPageMismatchAllowed) << d.describe();
    }
}

// Tercihler left open from the edit view, a choice made in it while the performance view
// shows: the preview shows its strips in the new look with their numbers, through a marking
// click too, and back in the page view the page is what the JPG puts out, after a page turn
// and a save as well.
TEST_F(PageOutputWindow, APreferenceChangedInThePerformanceViewReachesThePageView) {
    w().Mn_SatırEdit_Click();
    w().Mn_tercihler_Click();
    w().Image2_Click();  // the cross: the dialog stays open
    w().Mn_icra_Click();
    ASSERT_EQ(session().view(), DocumentView::Performance);
    const QImage strips = w().canvases().önizleme.image().copy();
    const QImage pageBefore = page().copy();
    QWidget* preview = p.find<QWidget>("önizleme");
    auto shown = [&] {
        return preview->grab(QRect(2, 2, 669, 8 * 120)).toImage().convertToFormat(QImage::Format_RGB32);
    };
    auto numbered = [&](const QImage& image) {
        int blue = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < 30; ++x)
                blue += QColor(image.pixel(x, y)).blue() - QColor(image.pixel(x, y)).red() > 80;
        return blue > 0;
    };
    click(w().konfig(), "Option6(2)");
    click(w().konfig(), "CmdTamam");
    const QImage& now = w().canvases().önizleme.image();
    ASSERT_NE(now, strips) << "the strips are not drawn in the new look";
    const QImage afterChange = shown();
    EXPECT_TRUE(numbered(afterChange)) << "the numbers are gone";
    // What the control shows is the strips drawn now, the numbers aside.
    EXPECT_EQ(afterChange.copy(40, 0, 629, 8 * 120), now.copy(40, 0, 629, 8 * 120));
    QTest::mouseClick(preview, Qt::LeftButton, {}, QPoint(200, 50));
    EXPECT_EQ(shown(), afterChange) << "a click brought an older picture back";

    w().Mn_düzen_Click();
    ASSERT_EQ(session().view(), DocumentView::Page);
    EXPECT_NE(page(), pageBefore) << "the page view shows the old look";
    const PageInkDifference d = difference();
    EXPECT_LE(d.mismatched(), kPageMismatchAllowed) << d.describe();
    EXPECT_EQ(w().canvases().önizleme.image(), now) << "leaving put an older picture back";
    click(&w(), "but_sonrakisayfa");
    click(&w(), "but_öncekisayfa");
    w().menuItem(QString::fromUtf8("Mn_kaydet"))->trigger();
    const PageInkDifference later = difference();
    EXPECT_LE(later.mismatched(), kPageMismatchAllowed)
        << "after a page turn and a save: " << later.describe();
}

// The panels above and below the line shown follow a change of how every line is drawn.
TEST_F(PageOutputWindow, TheNeighbourPanelsShowTheirLinesInTheNewLook) {
    struct Case {
        const char* name;
        std::function<void(PageOutputWindow&)> change;
    };
    const Case cases[] = {
        {"a larger syllable font",
         [](PageOutputWindow& t) {
             FontChoice f = t.fontOf(3);
             f.size += 6;
             t.font("Mn_hecefont", f);
         }},
        {"an italic saz font",
         [](PageOutputWindow& t) {
             FontChoice f = t.fontOf(4);
             f.italic = true;
             t.font("Mn_sazpayıfontu", f);
         }},
        {"syllables centred",
         [](PageOutputWindow& t) {
             t.w().Mn_tercihler_Click();
             t.click(t.w().konfig(), "Option6(2)");
             t.click(t.w().konfig(), "CmdTamam");
         }},
    };
    w().Mn_SatırEdit_Click();
    p.find<QScrollBar>("VScroll1")->setValue(5);
    ASSERT_EQ(session().lineEditor().line(), 5);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QImage above = w().canvases().Picture3.image().copy();
        c.change(*this);
        ASSERT_EQ(session().view(), DocumentView::Edit);
        ASSERT_EQ(session().lineEditor().line(), 5);
        EXPECT_NE(w().canvases().Picture3.image(), above) << "the change does not show on the panel";
        EXPECT_TRUE(w().canvases().Picture3.image() == drawnAlone(score().line(4)))
            << "the panel above is not line 4 as it is drawn now";
        EXPECT_TRUE(w().canvases().Picture7.image() == drawnAlone(score().line(6)))
            << "the panel below is not line 6 as it is drawn now";
    }
}

}  // namespace
}  // namespace zelmor::testing
