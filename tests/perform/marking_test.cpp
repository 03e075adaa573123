// Two clicks on the preview mark a range, the range is shown inverted, a name from the
// pop-up menu makes it a passage; the list click and the keys 1 to 4.

#include "perform/marking.h"

#include <gtest/gtest.h>

#include <functional>

#include "perform/plan_view.h"
#include "perform/playback_notes.h"
#include "tests/perform/plan_fixture.h"

namespace zelmor::testing {
namespace {

// A piece of 12 lines of 12 notes, in the plan view; `adjust` changes the lines before the
// plan opens.
struct MarkedPiece : PlanFixture {
    explicit MarkedPiece(const std::function<void(Score&)>& adjust = {}) {
        for (int l = 1; l <= 12; ++l) setLine(l, 12);
        if (adjust) adjust(score);
        openPlan(c);
    }
    void click(int line, int element, int dx = 0) {
        önizleme_MouseDown(c, findClickedElement(score, plan, xOf(element) + dx, yOf(line)));
    }
};

struct Marking : ::testing::Test, MarkedPiece {};

TEST_F(Marking, AHitLiesStrictlyBetweenTwoLeftAndTenRight) {
    const int x = xOf(3);
    for (auto [dx, hit] : {std::pair{-2, false}, {-1, true}, {9, true}, {10, false}}) {
        const ElementHit h = findClickedElement(score, plan, x + dx, yOf(2));
        EXPECT_EQ(h.line, 2);
        EXPECT_EQ(h.element, hit ? 3 : 0) << dx;
    }
    // The line tag left of the first element hits nothing; y is rounded, then divided.
    EXPECT_EQ(findClickedElement(score, plan, 5, yOf(1)).element, 0);
    EXPECT_EQ(findClickedElement(score, plan, xOf(1), 119.4).line, 1);
    EXPECT_EQ(findClickedElement(score, plan, xOf(1), 119.6).line, 2);
    // Below strip 126 and above the picture there is no line.
    EXPECT_EQ(findClickedElement(score, plan, xOf(1), 126 * 120 + 3).line, 0);
    EXPECT_EQ(findClickedElement(score, plan, xOf(1), -3).line, 0);
}

TEST_F(Marking, TwoClicksMarkAnOrderedRangeAndOfferTheMenu) {
    struct Case {
        int l1, e1, l2, e2;
        MarkedRange want;
    };
    const Case cases[] = {
        {1, 3, 1, 7, {1, 3, 1, 7, 3, 7}},
        {1, 7, 1, 3, {1, 3, 1, 7, 3, 7}},    // a later note first
        {7, 5, 4, 2, {4, 2, 7, 5, 38, 77}},  // a later line first
    };
    for (const Case& t : cases) {
        click(t.l1, t.e1);
        EXPECT_EQ(plan.PassageMarkState, "BitBekler");
        EXPECT_EQ(host.pointers.back(), kPointerWaitsForEnd);
        click(t.l2, t.e2);
        EXPECT_EQ(plan.PassageMarkState, "BasBekler");
        EXPECT_EQ(host.pointers.back(), kPointerWaitsForStart);
        const MarkedRange& m = plan.marked;
        EXPECT_EQ(std::tie(m.StartLine, m.StartElement, m.EndLine, m.EndElement, m.FirstNote, m.LastNote),
                  std::tie(t.want.StartLine, t.want.StartElement, t.want.EndLine, t.want.EndElement,
                           t.want.FirstNote, t.want.LastNote));
    }
    EXPECT_EQ(host.menus.size(), 3u);
}

TEST_F(Marking, TheSameNoteTwiceOrAMissAbandonsTheMarking) {
    click(2, 4);
    click(2, 4);
    EXPECT_EQ(plan.PassageMarkState, "BasBekler");
    EXPECT_TRUE(host.menus.empty());
    click(2, 4);
    click(2, 4, 20);  // between two notes
    EXPECT_EQ(plan.PassageMarkState, "BasBekler");
    EXPECT_TRUE(host.menus.empty());
    // A first click on nothing changes nothing.
    click(2, 4, 20);
    EXPECT_EQ(plan.PassageMarkState, "BasBekler");
    EXPECT_EQ(plan.marked.StartElement, 0);
    EXPECT_EQ(plan.marked.StartLine, 2);
}

TEST_F(Marking, OneLineIsOneInvertedBand) {
    click(2, 3);
    click(2, 5);
    const int xs = xOf(3) - 4, xe = xOf(5) + 12, top = 120 + 40;
    EXPECT_TRUE(inverted(xs, top));
    EXPECT_TRUE(inverted(xe, top + 26));
    EXPECT_FALSE(inverted(xs - 1, top));
    EXPECT_FALSE(inverted(xe + 1, top));
    EXPECT_FALSE(inverted(xs, top - 1));
    EXPECT_FALSE(inverted(xs, top + 27));
    // The next first click takes the highlight away.
    click(5, 1);
    EXPECT_FALSE(inverted(xs, top));
}

// Every row runs to the preview's right edge; the lines after it are covered from their
// first element on, and never from further right than x 40: a first note close to the clef
// is in the range and shows in it.
TEST(MarkedRange, ThreeLinesAreThreeBandsThatCoverEveryNoteOfTheRange) {
    const struct {
        const char* what;
        int firstEditX;  // element 1 of lines 4 and 5, in edit pixels
        int bandStart;   // where their bands begin
    } cases[] = {
        {"first notes at x 40", 60, 36},
        {"first notes close to the clef, at x 27", 40, 23},
        {"first notes after a key signature, at x 80", 120, 40},
    };
    for (const auto& t : cases) {
        SCOPED_TRACE(t.what);
        MarkedPiece f([&](Score& score) {
            for (int l : {4, 5}) score.line(l).Elements[1].X = static_cast<std::int16_t>(t.firstEditX);
        });
        f.click(3, 4);
        f.click(5, 2);
        const int xs = PlanFixture::xOf(4) - 4, xe = PlanFixture::xOf(2) + 12;
        const int y0 = 2 * 120 + 40;
        EXPECT_TRUE(f.inverted(xs, y0));
        EXPECT_TRUE(f.inverted(kPreviewWidth - 1, y0));  // the first row runs to the right edge
        EXPECT_FALSE(f.inverted(xs - 1, y0));
        for (int row : {1, 2}) {
            const int y = y0 + 120 * row;
            EXPECT_FALSE(f.inverted(t.bandStart - 1, y)) << row;
            EXPECT_TRUE(f.inverted(t.bandStart, y)) << row;
            EXPECT_TRUE(f.inverted(t.bandStart, y + 26)) << row;
        }
        // The first note of the last line lies inside its band, from its left.
        const int first = f.plan.previewX[5][1];
        EXPECT_TRUE(f.inverted(first, y0 + 240));
        EXPECT_TRUE(f.inverted(kPreviewWidth - 1, y0 + 120));  // so does the middle row
        EXPECT_TRUE(f.inverted(xe - 1, y0 + 240));
        EXPECT_FALSE(f.inverted(xe, y0 + 240));
    }
}

TEST_F(Marking, EightLinesAreMarkedNineAreRefused) {
    click(3, 1);
    click(10, 1);
    EXPECT_TRUE(shown().empty());
    EXPECT_EQ(host.menus.size(), 1u);
    click(3, 1);
    click(11, 1);
    EXPECT_EQ(shown(), std::vector<std::string>{"Seçilen satır sayısı çok fazla."});
    EXPECT_EQ(host.menus.size(), 1u);
    EXPECT_EQ(plan.PassageMarkState, "BasBekler");
    EXPECT_EQ(plan.marked.EndLine, 11);
    EXPECT_FALSE(inverted(xOf(1) - 4, 2 * 120 + 40));
}

TEST_F(Marking, TheMenuStandsBesideANarrowRangeAndOverAWideOne) {
    host.left = 300;
    host.width = 669;
    click(1, 1);
    click(1, 2);  // xs 36, xe 82: xm = 59 + 300, left of the middle
    EXPECT_EQ(host.menus.back().x, 359);
    EXPECT_EQ(host.menus.back().anchor, MenuAnchor::LeftEdge);
    click(1, 11);
    click(1, 12);  // xm = 351 + 300 + ... right of the middle
    EXPECT_EQ(host.menus.back().anchor, MenuAnchor::RightEdge);
    click(1, 1);
    click(1, 12);
    EXPECT_EQ(host.menus.back().anchor, MenuAnchor::Centre);
}

TEST_F(Marking, ANameMakesAPassageWithTheDefaults) {
    score.Header.PassageGenus[0] = {7, 3, {}};
    click(1, 3);
    click(2, 2);
    Mn_Yeni_isim_Click(c, 3);
    ASSERT_EQ(score.Header.PassageCount, 1);
    const PassageRecord& r = passage(1);
    EXPECT_EQ(r.Name.str(), "Teslim          ");
    EXPECT_EQ(std::tie(r.FirstNote, r.LastNote, r.StartLine, r.StartElement, r.EndLine, r.EndElement),
              std::make_tuple(std::int16_t{3}, std::int16_t{14}, std::uint8_t{1}, std::uint8_t{3},
                              std::uint8_t{2}, std::uint8_t{2}));
    EXPECT_EQ(r.UnitNote, 4);
    EXPECT_EQ(r.TempoIn, 120);
    EXPECT_EQ(r.TempoOut, 120);
    EXPECT_EQ(r.Voice[0].raw(), "SINUS");
    EXPECT_EQ(r.Voice[3].raw(), "SZYOK");
    EXPECT_EQ(r.Rhythm.raw(), "RTYOK");
    EXPECT_EQ(r.Volume, (std::array<std::uint8_t, 4>{50, 50, 50, 50}));
    EXPECT_EQ(r.RhythmVolume, 50);
    // Nothing of what the slot held before: a new passage has no çeşni.
    EXPECT_EQ(score.Header.PassageGenus[0], GenusChoice{});
    ASSERT_EQ(plan.PasajListesi.count(), 1);
    EXPECT_EQ(plan.PasajListesi.items[0].data, 1);
    EXPECT_FALSE(plan.PasajListesi.items[0].ticked);
    EXPECT_EQ(plan.PasajListesi.current, -1);
}

// The name box takes the sixteen characters a passage keeps, and the list shows the name
// the passage keeps. A name longer than that (from a box that was not bound) or with a
// character the file cannot keep is refused, named, and no passage is made.
TEST_F(Marking, ATypedNameIsWhatThePassageKeeps) {
    click(1, 3);
    click(1, 6);
    dialogs.inputs.push_back(std::string("Onaltı harfli ad"));
    Mn_Yeni_isim_Click(c, 27);
    EXPECT_EQ(dialogs.fieldInputs, (std::vector<std::size_t>{16}));
    EXPECT_EQ(plan.PasajListesi.items[0].text, "Onaltı harfli ad");
    EXPECT_EQ(passage(1).Name.str(), "Onaltı harfli ad");
    dialogs.inputs.push_back(std::string("Yirmi harfli bir ad"));
    Mn_Yeni_isim_Click(c, 27);
    dialogs.inputs.push_back(std::string("Жаль"));
    Mn_Yeni_isim_Click(c, 27);
    ASSERT_EQ(dialogs.shown.size(), 2u);
    EXPECT_EQ(dialogs.shown[0].text, "Bu yazı en çok 16 harf olabilir; yazı kaydedilmedi.");
    EXPECT_EQ(dialogs.shown[1].text, "Bu yazıdaki \"Ж\" harfi dosyada saklanamaz; yazı kaydedilmedi.");
    EXPECT_EQ(plan.PasajListesi.count(), 1);
    dialogs.inputs.push_back(std::string());
    Mn_Yeni_isim_Click(c, 27);
    dialogs.inputs.push_back(std::nullopt);
    Mn_Yeni_isim_Click(c, 27);
    Mn_Yeni_isim_Click(c, 7);  // a separator
    EXPECT_EQ(score.Header.PassageCount, 1);
    EXPECT_STREQ(kPassageMenuCaptions[27], "Yeni isim girin");
}

TEST_F(Marking, NinetyNinePassagesFillTheTableAndNoMore) {
    click(1, 3);
    click(1, 6);
    for (int k = 0; k < 100; ++k) Mn_Yeni_isim_Click(c, 9);
    EXPECT_EQ(score.Header.PassageCount, 99);
    EXPECT_EQ(plan.PasajListesi.count(), 99);
    EXPECT_EQ(passage(99).Name.trimmed(), "Zemin");
}

TEST_F(Marking, AListClickScrollsHighlightsAndShows) {
    addPassage("Meyan", 9, 2, 10, 4);
    openPlan(c);
    plan.PasajListesi.current = 0;
    plan.LinePassageMode = true;
    PasajListesi_Click(c);
    EXPECT_FALSE(plan.LinePassageMode);
    EXPECT_EQ(host.scrolls, std::vector<int>{8 * 120 - 40});
    EXPECT_TRUE(inverted(xOf(2) - 4, 8 * 120 + 40));
    EXPECT_EQ(plan.List3[1], "  ADI : Meyan           ");
    // Near the end the bar's maximum is the limit.
    host.scrollMaximum = 500;
    PasajListesi_Click(c);
    EXPECT_EQ(host.scrolls.back(), 500);
    // Without a position: the message, and the settings stay.
    passage(1).StartElement = passage(1).EndElement = 0;
    plan.List3 = {"kept"};
    PasajListesi_Click(c);
    EXPECT_EQ(shown().back(), "Bu pasajı belirleyen notalar değiştirilmiş. Tekrar tanımlamanız gerekir.");
    EXPECT_EQ(plan.List3, std::vector<std::string>{"kept"});
}

TEST_F(Marking, KeysMoveTheEndsWithinTheList) {
    struct Case {
        int sl, se, el, ee;
        char key;
        int wantFirst, wantLast, wantStartLine, wantStartElement, wantEndLine, wantEndElement;
    };
    const Case cases[] = {
        {1, 3, 1, 4, '2', 3, 4, 1, 3, 1, 4},  // two entries: key 2 does nothing
        {1, 3, 1, 5, '2', 4, 5, 1, 4, 1, 5},  // three: leaves two
        {1, 3, 1, 5, '3', 3, 4, 1, 3, 1, 4},
        {1, 1, 1, 5, '1', 1, 5, 1, 1, 1, 5},            // the list's first entry
        {2, 1, 2, 5, '1', 12, 17, 1, 12, 2, 5},         // back onto the previous line's last element
        {1, 3, 1, 12, '4', 3, 13, 1, 3, 2, 1},          // on to the next line's first element
        {12, 3, 12, 12, '4', 135, 144, 12, 3, 12, 12},  // the list's last entry
        {1, 11, 2, 1, '3', 11, 12, 1, 11, 1, 12},
        {1, 12, 2, 3, '2', 13, 15, 2, 1, 2, 3},
        {1, 3, 1, 6, '9', 3, 6, 1, 3, 1, 6},  // another key only redraws
    };
    for (const Case& t : cases) {
        score.Header.PassageCount = 0;
        for (int l = 1; l <= 12; ++l)
            for (auto& m : score.line(l).PassageMarks) m.fill(0);
        addPassage("k", t.sl, t.se, t.el, t.ee);
        openPlan(c);
        plan.PasajListesi.current = 0;
        önizleme_KeyDown(c, t.key);
        const PassageRecord& r = passage(1);
        EXPECT_EQ(
            std::vector<int>({r.FirstNote, r.LastNote, r.StartLine, r.StartElement, r.EndLine, r.EndElement}),
            std::vector<int>({t.wantFirst, t.wantLast, t.wantStartLine, t.wantStartElement, t.wantEndLine,
                              t.wantEndElement}))
            << t.key << " on " << t.sl << "/" << t.se << "-" << t.el << "/" << t.ee;
        EXPECT_EQ(plan.List3.size(), 31u);
    }
    // Without a current item the keys do nothing.
    const PassageRecord before = passage(1);
    plan.PasajListesi.current = -1;
    önizleme_KeyDown(c, '4');
    EXPECT_EQ(passage(1), before);
}

TEST_F(Marking, LosingTheFocusTakesTheHighlightAway) {
    click(2, 3);
    click(2, 5);
    önizleme_LostFocus(c);
    EXPECT_FALSE(inverted(xOf(3) - 4, 120 + 40));
}

}  // namespace
}  // namespace zelmor::testing
