/*
 * Tests the text editors that go between dialog boxes and the fixed-width text fields of the piece
 * file. These are header fonts chosen through a picker, the nine titles, the lyric blocks with
 * their page numbers, and the expression slots of the current line. Each store trims what was
 * typed, pads it to the field's width, and rounds sizes half to even. A text with a character the
 * file cannot hold, or one that is too long, is refused with a message naming why, and the record
 * is left as it was. Storing an expression arms a drag image that a later placement positions.
 */
#include "edit/text_dialogs.h"

#include <gtest/gtest.h>

#include "../draw/draw_fixture.h"
#include "tests/support/recording_edit_host.h"
#include "tests/support/scripted_font_picker.h"

namespace zelmor::test {
namespace {

// The FontChoice fields run name, size, bold, italic, as the later checks on FontBold and
// FontItalic show.
FontChoice arial(double size) { return FontChoice{"Arial", size, true, false}; }

// The font number passed in counts from 1, so 3 edits Fonts[2]. The picker is offered the stored
// font, and a cancel returns no message and keeps the record. Sizes round half to even (10.5 to
// 10, 11.5 to 12) and are held between 4 and 96. The name is padded to 40 characters.
TEST(HeaderFonts, TheDialogChoiceIsStoredRoundedAndACancelKeepsTheRecord) {
    Score score;
    ScriptedFontPicker picker;
    score.Header.Fonts[2].FontName.assign("Times New Roman");
    score.Header.Fonts[2].FontSize = 14;
    score.Header.Fonts[2].FontItalic = kTrue;
    const FontRecord before = score.Header.Fonts[2];
    picker.answers.push_back(std::nullopt);  // cancel
    EXPECT_FALSE(chooseHeaderFont(score, 3, picker));
    EXPECT_EQ(score.Header.Fonts[2], before);
    EXPECT_EQ(picker.offered.at(0), (FontChoice{"Times New Roman", 14, false, true}));

    struct Case {
        double chosen;
        int stored;
    } cases[] = {{10.5, 10}, {11.5, 12}, {9.25, 9}, {12, 12}, {115, 96}, {1, 4}, {-3, 4}};
    for (const Case& c : cases) {
        picker.answers.push_back(arial(c.chosen));
        EXPECT_FALSE(chooseHeaderFont(score, 3, picker));
        EXPECT_EQ(score.Header.Fonts[2].FontSize, c.stored) << c.chosen;
    }
    EXPECT_EQ(score.Header.Fonts[2].FontName.raw(), "Arial" + std::string(35, ' '));
    EXPECT_EQ(score.Header.Fonts[2].FontBold, kTrue);
    EXPECT_EQ(score.Header.Fonts[2].FontItalic, kFalse);
}

// A name with characters the file cannot hold is refused with kTextNotStorable, and the font's
// size stays 9.
TEST(HeaderFonts, AFontNameTheFileCannotHoldIsRefused) {
    Score score;
    ScriptedFontPicker picker;
    score.Header.Fonts[3].FontSize = 9;
    picker.answers.push_back(FontChoice{"Noto Sans 日本", 20, false, false});
    EXPECT_EQ(chooseHeaderFont(score, 4, picker), std::string(kTextNotStorable));
    EXPECT_EQ(score.Header.Fonts[3].FontSize, 9);
}

// Titles load with their padding trimmed and store padded to 50. The untouched title 6 is written
// back the same way, and a size of 20.5 becomes 20 by halving to even.
TEST(Titles, LoadedTrimmedAndStoredTrimmedAndPadded) {
    PieceHeader h;
    h.Titles[6].Text.assign("  Hicaz Peşrev  ");
    h.Titles[6].Font.FontName.assign("Arial");
    h.Titles[6].Font.FontSize = 16;
    auto boxes = loadTitles(h);
    EXPECT_EQ(boxes[6].text, "Hicaz Peşrev");
    EXPECT_EQ(boxes[6].font.name, "Arial");
    boxes[0].text = "   Uşşak Saz Semaisi ";
    boxes[0].font = FontChoice{"Times New Roman", 20.5, true, true};
    EXPECT_FALSE(storeTitles(h, boxes));
    EXPECT_EQ(h.Titles[0].Text.str(), "Uşşak Saz Semaisi" + std::string(33, ' '));
    EXPECT_EQ(h.Titles[0].Font.FontSize, 20);
    EXPECT_EQ(h.Titles[0].Font.FontBold, kTrue);
    EXPECT_EQ(h.Titles[6].Text.str(), "Hicaz Peşrev" + std::string(38, ' '));
}

// A title the file cannot keep whole, for a character or for its length, refuses all nine
// with a message that names why; fifty characters (Turkish letters one byte each) fit.
TEST(Titles, OneUnstorableTitleRefusesAllNine) {
    // The 51-character case puts the x after the fifty, while the accepted case has blanks around
    // them. This shows that leading and trailing blanks are trimmed before the length is checked.
    std::string fifty;
    for (int i = 0; i < 50; ++i) fifty += "ş";
    struct Case {
        std::string title;
        std::optional<std::string> refusal;
    };
    const Case cases[] = {
        {"Ω", "Bu yazıdaki \"Ω\" harfi dosyada saklanamaz; yazı kaydedilmedi."},
        {"  " + fifty + "x", "Bu yazı en çok 50 harf olabilir; yazı kaydedilmedi."},
        {"  " + fifty + "  ", std::nullopt},
    };
    // A refusal stores none of the nine, so title 0, typed alongside, is empty as well.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        PieceHeader h;
        auto boxes = loadTitles(h);
        boxes[0].text = "Birinci";
        boxes[8].text = c.title;
        EXPECT_EQ(storeTitles(h, boxes), c.refusal);
        EXPECT_EQ(h.Titles[0].Text.trimmed(), c.refusal ? "" : "Birinci");
        EXPECT_EQ(h.Titles[8].Text.trimmed(), c.refusal ? "" : fifty);
    }
}

// The remaining counter is 250 minus the typed count. characterCount counts characters, not UTF-8
// bytes, so the nine characters of "Gönül şâd" count 9. leadingNumber reads a signed, possibly
// decimal number after leading blanks, and gives 0 when none leads the text.
TEST(LyricBlocks, CountersAndPageNumbers) {
    EXPECT_EQ(typedCounter(0), "yazılan harf sayısı:  0");
    EXPECT_EQ(remainingCounter(0), "kalan boşluk sayısı:  250");
    EXPECT_EQ(typedCounter(250), "yazılan harf sayısı:  250");
    EXPECT_EQ(remainingCounter(250), "kalan boşluk sayısı:  0");
    EXPECT_EQ(characterCount("Gönül şâd"), 9);
    struct Case {
        const char* text;
        double value;
    } cases[] = {{"3 sayfa", 3}, {"sayfa", 0}, {"", 0}, {"  12", 12}, {"2.5x", 2.5}, {"-4", -4}, {"+7", 7}};
    for (const Case& c : cases) EXPECT_EQ(leadingNumber(c.text), c.value) << c.text;
}

// Block number 2 writes LyricBlocks[1]. The trimmed text, 13 characters, is padded with 237 blanks
// to the 250-character field. The page is taken from the leading number of the page box.
TEST(LyricBlocks, StoredWithItsPageAndRefusedOutsideTheByte) {
    PieceHeader h;
    EXPECT_FALSE(storeLyricBlock(h, 2, "  Ey gül\r\nbahar  ", "3 abc"));
    EXPECT_EQ(h.LyricBlocks[1].Text.str(), "Ey gül\r\nbahar" + std::string(237, ' '));
    EXPECT_EQ(h.LyricBlocks[1].Page, 3);
    EXPECT_FALSE(storeLyricBlock(h, 2, "x", "2.5"));
    EXPECT_EQ(h.LyricBlocks[1].Page, 2);  // halves to even
    EXPECT_FALSE(storeLyricBlock(h, 2, "x", "yok"));
    EXPECT_EQ(h.LyricBlocks[1].Page, 0);
    // A page outside 0 to 255 refuses the whole store, so neither the text nor the page changes.
    for (const char* bad : {"256", "-1", "1000"}) {
        h.LyricBlocks[1].Page = 5;
        EXPECT_TRUE(storeLyricBlock(h, 2, "değişmesin", bad)) << bad;
        EXPECT_EQ(h.LyricBlocks[1].Page, 5);
        EXPECT_EQ(h.LyricBlocks[1].Text.trimmed(), "x");
    }
    EXPECT_EQ(storeLyricBlock(h, 2, "Ω", "1"),
              "Bu yazıdaki \"Ω\" harfi dosyada saklanamaz; yazı kaydedilmedi.");
    // A line break is two of the 250: carriage return and line feed.
    const std::string full = std::string(124, 'a') + "\r\n" + std::string(124, 'b');
    EXPECT_FALSE(storeLyricBlock(h, 2, full, "1"));
    EXPECT_EQ(h.LyricBlocks[1].Text.str(), full);
    EXPECT_EQ(storeLyricBlock(h, 2, full + "c", "1"), "Bu yazı en çok 250 harf olabilir; yazı kaydedilmedi.");
    EXPECT_EQ(h.LyricBlocks[1].Text.str(), full);
}

// The fixture sets the edit scale and gives the current line three elements. slot(k) counts
// expression slots from 1.
struct Expressions : DrawFixture {
    RecordingEditHost host;
    ExpressionRecord& slot(int k) { return score.CurrentLine.Expressions[static_cast<std::size_t>(k - 1)]; }
    void SetUp() override {
        editScale();
        score.CurrentLine.Count = 3;
    }
};

// With no elements on the line, opening a slot is refused and kNoNotesYet is shown through the
// dialogs.
TEST_F(Expressions, OpeningOnALineWithoutElementsIsRefused) {
    score.CurrentLine.Count = 0;
    ExpressionBox box;
    EXPECT_FALSE(openExpressionSlot(score.CurrentLine, 1, box, dialogs));
    EXPECT_EQ(messages(), (std::vector<std::string>{kNoNotesYet}));
}

// The box takes the slot's trimmed text and its size. An out-of-range Placement of 7 is reset to 0
// on the record itself. Slot 2 is empty, so the box keeps the text loaded from slot 1.
TEST_F(Expressions, AnEmptySlotKeepsTheBoxOfTheSlotEditedBefore) {
    slot(1).X = 40;
    slot(1).Text.assign("  Ağır ");
    slot(1).Font.FontName.assign("Arial");
    slot(1).Font.FontSize = 14;
    slot(1).Placement = 7;
    ExpressionBox box;
    ASSERT_TRUE(openExpressionSlot(score.CurrentLine, 1, box, dialogs));
    EXPECT_EQ(box.text, "Ağır");
    EXPECT_EQ(box.font.size, 14);
    EXPECT_EQ(slot(1).Placement, 0);  // a bad stored value is reset
    EXPECT_EQ(box.metronome, 0);
    ASSERT_TRUE(openExpressionSlot(score.CurrentLine, 2, box, dialogs));
    EXPECT_EQ(box.text, "Ağır");
}

// The dolap tick is the opened expression's own: "TAMAM" writes back what it holds, not
// what the expression edited before held. An empty slot leaves it with the text.
TEST_F(Expressions, TheDolapTickComesFromTheExpressionOpened) {
    // For a slot with text, the tick follows the stored Opaque, and both kTrue and a stored 1 set
    // it. For an empty slot, both the tick and the text keep what the box held before.
    const struct {
        int slot;
        std::int16_t opaque;
        bool expression;
        bool before, after;
    } cases[] = {
        {1, kFalse, true, true, false},  {1, kTrue, true, false, true},  {1, 1, true, false, true},
        {2, kTrue, false, false, false}, {2, kFalse, false, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.slot * 10 + c.opaque);
        slot(c.slot).X = c.expression ? 40 : 0;
        slot(c.slot).Text.assign(c.expression ? "SAZ" : "");
        slot(c.slot).Opaque = c.opaque;
        ExpressionBox box{"1.", arial(10), 0, c.before};
        ASSERT_TRUE(openExpressionSlot(score.CurrentLine, c.slot, box, dialogs));
        EXPECT_EQ(box.dolap, c.after);
        EXPECT_EQ(box.text, c.expression ? "SAZ" : "1.");
    }
}

// A text of only blanks clears the slot's position, text, placement and Opaque, and redraws once.
TEST_F(Expressions, OnlyBlanksFreeTheSlot) {
    slot(2).X = 100, slot(2).Y = 30, slot(2).Placement = 2, slot(2).Opaque = kTrue;
    slot(2).Text.assign("Yavaş");
    ExpressionBox box{"   ", arial(10), 2, true};
    EXPECT_EQ(storeExpression(ctx, score.CurrentLine, 2, box, host), ExpressionResult::Cleared);
    EXPECT_EQ(slot(2).X, 0);
    EXPECT_EQ(slot(2).Y, 0);
    EXPECT_EQ(slot(2).Text.raw(), std::string(50, ' '));
    EXPECT_EQ(slot(2).Placement, 0);
    EXPECT_EQ(slot(2).Opaque, kFalse);
    EXPECT_EQ(host.redraws, 1);
}

// A metronome placement stores size 12 whatever size the dialog chose, and leaves X for the click
// to set. Its drag image is 30 wider and 25 taller than the text at that size, with the eighth
// note drawn from the image's left edge.
TEST_F(Expressions, AMetronomeMarkIsStoredAtSizeTwelveWithAWiderDragImage) {
    slot(1).X = 55, slot(1).Y = 12;
    ExpressionBox box{"= 120", arial(20), 2, false};
    ASSERT_EQ(storeExpression(ctx, score.CurrentLine, 1, box, host), ExpressionResult::Armed);
    EXPECT_EQ(slot(1).Font.FontSize, 12);
    EXPECT_EQ(slot(1).Placement, 2);
    EXPECT_EQ(slot(1).Opaque, kFalse);
    EXPECT_EQ(slot(1).Text.raw(), "= 120" + std::string(45, ' '));
    EXPECT_EQ(slot(1).X, 55);  // the click places it
    const CanvasFont f{"Arial", 12, true, false};
    EXPECT_EQ(metronome.width(), measureTextWidth(f, "= 120") + 30);
    EXPECT_EQ(metronome.height(), measureTextHeight(f) + 25);
    // The eighth note at the smallest size, then the text.
    EXPECT_FALSE(placed(metronome, 164, 15).isNull());
    EXPECT_EQ(placed(metronome, 164, 15).left(), 0);
    EXPECT_EQ(state.Beden, 30);
    EXPECT_TRUE(form.yedekpencere.picture().has_value());
}

// With placement 0, the size is the dialog's, rounded half to even from 15.5 to 16, and Opaque
// follows the box's tick. The drag image is only as wide as the text. placeExpression then sets X
// and Y.
TEST_F(Expressions, WithoutANoteTheFontSizeAndTheDolapFlagComeFromTheDialog) {
    ExpressionBox box{"Dolap", FontChoice{"Arial", 15.5, false, true}, 0, true};
    ASSERT_EQ(storeExpression(ctx, score.CurrentLine, 3, box, host), ExpressionResult::Armed);
    EXPECT_EQ(slot(3).Font.FontSize, 16);
    EXPECT_EQ(slot(3).Font.FontItalic, kTrue);
    EXPECT_EQ(slot(3).Opaque, kTrue);
    EXPECT_EQ(slot(3).Placement, 0);
    const CanvasFont f{"Arial", 16, false, true};
    EXPECT_EQ(metronome.width(), measureTextWidth(f, "Dolap"));
    box.dolap = false;
    storeExpression(ctx, score.CurrentLine, 3, box, host);
    EXPECT_EQ(slot(3).Opaque, kFalse);
    placeExpression(score.CurrentLine, 3, 210, 18);
    EXPECT_EQ(slot(3).X, 210);
    EXPECT_EQ(slot(3).Y, 18);
}

// The refusal is shown through the host. The slot keeps its old text, and nothing is redrawn.
TEST_F(Expressions, ATextTheFileCannotHoldIsRefusedAndTheSlotKept) {
    slot(1).X = 10;
    slot(1).Text.assign("Eski");
    ExpressionBox box{"♩ = 60", arial(12), 0, false};
    EXPECT_EQ(storeExpression(ctx, score.CurrentLine, 1, box, host), ExpressionResult::Refused);
    EXPECT_EQ(host.messages,
              (std::vector<std::string>{"Bu yazıdaki \"♩\" harfi dosyada saklanamaz; yazı kaydedilmedi."}));
    EXPECT_EQ(slot(1).Text.trimmed(), "Eski");
    EXPECT_EQ(host.redraws, 0);
}

}  // namespace
}  // namespace zelmor::test
