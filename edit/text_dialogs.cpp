/*
 * Carries the piece's header fonts, nine titles, six lyric blocks and the edited line's three
 * expressions between the dialog boxes and the records. Each store runs fieldRefusal and
 * fitsPieceCodePage on every text and font name before writing anything. An expression goes
 * through three calls: openExpression loads the box and remembers the slot in İfadeSıraNo,
 * confirmExpression stores the text and builds the drag image, and placeExpression writes the
 * position of the placing click.
 */
#include "edit/text_dialogs.h"

#include <cctype>
#include <cmath>
#include <cstdlib>

#include "draw/glyph_blits.h"
#include "model/fixed_text.h"

namespace zelmor {

bool fitsPieceCodePage(std::string_view utf8) { return firstCharacterOutsideCp1254(utf8).empty(); }

// Bytes of the form 10xxxxxx continue a character and are not counted; "ş", two bytes, counts as
// 1.
int characterCount(std::string_view utf8) {
    int n = 0;
    for (unsigned char c : utf8)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

std::int16_t roundedFontSize(double size) {
    // Whatever a font dialog hands back, a piece keeps a size its pages can print.
    const double r = std::nearbyint(size);
    // Example: 10.5 rounds to 10 under the default rounding mode, and 120 is held to 96.
    return static_cast<std::int16_t>(std::clamp(r, double(kMinFontSize), double(kMaxFontSize)));
}

FontChoice fontChoiceOf(const FontRecord& record) {
    return FontChoice{trimBlanks(record.FontName.str()), static_cast<double>(record.FontSize),
                      record.FontBold != 0, record.FontItalic != 0};
}

bool storeFontChoice(const FontChoice& choice, FontRecord& record) {
    // The name is checked first, so a refusal writes no field.
    if (!fitsPieceCodePage(choice.name)) return false;
    record.FontBold = choice.bold ? kTrue : kFalse;
    record.FontItalic = choice.italic ? kTrue : kFalse;
    record.FontName.assign(choice.name);
    record.FontSize = roundedFontSize(choice.size);
    return true;
}

std::optional<std::string> chooseHeaderFont(Score& score, int fontNo, FontPicker& picker) {
    FontRecord& record = score.Header.Fonts.at(static_cast<std::size_t>(fontNo - 1));
    FontChoice choice = fontChoiceOf(record);
    // The picker edits the choice in place; after a cancel the loaded values are stored back, the
    // size rounded again.
    picker.ShowFont(choice);
    if (!storeFontChoice(choice, record)) return std::string(kTextNotStorable);
    return std::nullopt;
}

// --- Titles -------------------------------------------------------------------------------

std::array<TitleBox, 9> loadTitles(const PieceHeader& header) {
    std::array<TitleBox, 9> boxes;
    for (std::size_t i = 0; i < 9; ++i) {
        boxes[i].font = fontChoiceOf(header.Titles[i].Font);
        // The padding is removed, then the blanks are trimmed.
        boxes[i].text = trimBlanks(withoutPadding(header.Titles[i].Text.str()));
    }
    return boxes;
}

std::optional<std::string> storeTitles(PieceHeader& header, const std::array<TitleBox, 9>& boxes) {
    // Every box is checked before any title is written, so one refusal keeps all nine as they
    // were.
    for (const TitleBox& b : boxes) {
        if (auto refusal = fieldRefusal(trimBlanks(b.text), kTitleBoxLength)) return refusal;
        if (!fitsPieceCodePage(b.font.name)) return std::string(kTextNotStorable);
    }
    for (std::size_t i = 0; i < 9; ++i) {
        // The result is not checked because every name passed fitsPieceCodePage above.
        storeFontChoice(boxes[i].font, header.Titles[i].Font);
        header.Titles[i].Text.assign(trimBlanks(boxes[i].text));
    }
    return std::nullopt;
}

// --- Lyric blocks -------------------------------------------------------------------------

std::string typedCounter(int typed) { return "yazılan harf sayısı:  " + std::to_string(typed); }

std::string remainingCounter(int typed) {
    // The count goes negative when `typed` is over kLyricBoxLength.
    return "kalan boşluk sayısı:  " + std::to_string(kLyricBoxLength - typed);
}

double leadingNumber(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    std::string number;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) number += text[i++];
    bool digits = false;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])))
        number += text[i++], digits = true;
    if (i < text.size() && text[i] == '.') {
        number += text[i++];
        while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])))
            number += text[i++], digits = true;
    }
    // Example: " -12.5abc" gives -12.5; "." and "abc" give 0 because no digit was read.
    return digits ? std::strtod(number.c_str(), nullptr) : 0.0;
}

std::optional<std::string> storeLyricBlock(PieceHeader& header, int n, const std::string& text,
                                           const std::string& pageText) {
    if (auto refusal = fieldRefusal(trimBlanks(text), kLyricBoxLength)) return refusal;
    // The page is rounded before its range is checked, so "12.7" stores 13.
    const double page = std::nearbyint(leadingNumber(pageText));
    if (page < 0 || page > 255) return std::string("Sayfa numarası 0 ile 255 arasında olmalıdır.");
    LyricBlockRecord& block = header.LyricBlocks.at(static_cast<std::size_t>(n - 1));
    block.Text.assign(trimBlanks(text));
    block.Page = static_cast<std::uint8_t>(page);
    return std::nullopt;
}

// --- Expressions --------------------------------------------------------------------------

bool openExpressionSlot(LineRecord& line, int n, ExpressionBox& box, Dialogs& dialogs) {
    if (line.Count == 0) {
        dialogs.message(kNoNotesYet, MsgButtons::Ok);
        return false;
    }
    ExpressionRecord& slot = line.Expressions.at(static_cast<std::size_t>(n - 1));
    // An X above 0 marks a slot that holds an expression.
    if (slot.X > 0) {
        box.font = fontChoiceOf(slot.Font);
        box.text = trimBlanks(withoutPadding(slot.Text.str()));
        // The tick is the expression's own, or "TAMAM" would give it the last one's.
        box.dolap = slot.Opaque != kFalse;
    }
    // A placement over 3 is written back to the slot as 0 before the box takes it.
    if (slot.Placement > 3) slot.Placement = 0;
    box.metronome = slot.Placement;
    return true;
}

ExpressionResult storeExpression(DrawingContext& ctx, LineRecord& line, int k, const ExpressionBox& box,
                                 EditHost& host) {
    ExpressionRecord& slot = line.Expressions.at(static_cast<std::size_t>(k - 1));
    if (trimBlanks(box.text).empty()) {
        slot.X = 0, slot.Y = 0;
        slot.Text.assign("");
        slot.Placement = 0, slot.Opaque = kFalse;
        host.redraw();
        return ExpressionResult::Cleared;
    }
    // The untrimmed text is checked against the slot's own size.
    if (auto refusal = fieldRefusal(box.text, slot.Text.size())) {
        host.message(*refusal);
        return ExpressionResult::Refused;
    }
    if (!fitsPieceCodePage(box.font.name)) {
        host.message(kTextNotStorable);
        return ExpressionResult::Refused;
    }
    // The line is drawn once without the old text, so the clean canvas kept for the
    // placement does not show it.
    slot.Text.assign("");
    slot.Placement = 0;
    host.redraw();

    const bool note = box.metronome >= 1 && box.metronome <= 3;
    storeFontChoice(box.font, slot.Font);
    // A metronome note forces the font size to 12, which the drawing below also uses.
    if (note) slot.Font.FontSize = 12;
    slot.Opaque = box.dolap ? kTrue : kFalse;
    slot.Text.assign(box.text);

    Canvas& image = ctx.kücükimzapenc;
    CanvasFont font{QString::fromStdString(box.font.name), note ? 12.0 : double(slot.Font.FontSize),
                    box.font.bold, box.font.italic};
    const QString text = QString::fromStdString(box.text);
    // A metronome note gets 30 extra pixels of width and 25 of height for its glyph.
    const int w = measureTextWidth(font, text) + (note ? 30 : 0);
    const int h = measureTextHeight(font) + (note ? 25 : 0);
    image.removePicture();
    // The image is at least 1 by 1 pixel, even for a text that measures 0.
    image.resize(std::max(w, 1), std::max(h, 1));
    image.setFont(font);
    image.clear();
    image.moveTo(0, 0);
    slot.Placement = 0;
    // Beden is 15 while the drag image is drawn and 30 again after it.
    ctx.state.Beden = 15;
    if (note) {
        static constexpr int kGlyph[4] = {0, 162, 164, 166};
        image.CurrentY = -3;
        FontBasMetronom(ctx, static_cast<std::int16_t>(kGlyph[box.metronome]));
        // After the note glyph the text starts at x 10 for a quarter and 12 otherwise, at y 9.
        image.moveTo(box.metronome == 1 ? 10 : 12, 9);
        // Only a metronome note leaves a placement above 0.
        slot.Placement = static_cast<std::uint8_t>(box.metronome);
    }
    image.print(text);
    ctx.state.Beden = 30;
    image.keepDrawingAsPicture();
    // Picture1's drawing becomes yedekpencere's picture, the clean canvas for the placing drag.
    ctx.Picture1.keepDrawingAsPicture();
    ctx.form.yedekpencere.setPicture(ctx.Picture1.image());
    return ExpressionResult::Armed;
}

void placeExpression(LineRecord& line, int k, int x, int y) {
    ExpressionRecord& slot = line.Expressions.at(static_cast<std::size_t>(k - 1));
    slot.X = static_cast<std::int16_t>(x);
    slot.Y = static_cast<std::int16_t>(y);
}

bool openExpression(LineRecord& line, EditorState& st, int n, ExpressionBox& box, Dialogs& dialogs) {
    if (!openExpressionSlot(line, n, box, dialogs)) return false;
    // The slot number is kept only when opening succeeded; confirmExpression stores into that
    // slot.
    st.İfadeSıraNo = n;
    return true;
}

ExpressionResult confirmExpression(DrawingContext& ctx, LineRecord& line, EditorState& st,
                                   const ExpressionBox& box, EditHost& host) {
    const ExpressionResult r = storeExpression(ctx, line, st.İfadeSıraNo, box, host);
    if (r == ExpressionResult::Armed) st.ifadegezdir = true;
    return r;
}

}  // namespace zelmor
