/*
 * Draws and measures usul signatures. The numerator and denominator texts come from the signature
 * record looked up by code. usul() prints them on the line canvas, one above the other and centred
 * on each other, in font record index 5 scaled to the line. usuleni() stores the wider text's
 * width in the element. fontFromRecord turns a stored font record into the canvas font that both
 * use.
 */
#include "draw/usul_signatures.h"

#include <algorithm>

namespace zelmor {

namespace {

// The length is passed explicitly, so the view needs no terminating NUL.
QString text(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

}  // namespace

std::string_view usulListItem(int usulNo) {
    // When usulSignature gives no record, this and the two functions below return an empty view.
    const UsulSignature* r = usulSignature(usulNo);
    return r ? r->item : std::string_view();
}
std::string_view Pay(std::int16_t usulNo) {
    const UsulSignature* r = usulSignature(usulNo);
    return r ? r->numerator : std::string_view();
}
std::string_view payda(std::int16_t usulNo) {
    const UsulSignature* r = usulSignature(usulNo);
    return r ? r->denominator : std::string_view();
}

CanvasFont fontFromRecord(const FontRecord& record, double size) {
    const std::string name = trimBlanks(record.FontName.str());
    CanvasFont f;
    // A never-assigned name holds NUL bytes, which no font family has.
    QString family = QString::fromStdString(name);
    family.remove(QChar(0));
    f.name = family;
    f.bold = record.FontBold != 0;
    f.italic = record.FontItalic != 0;
    f.size = size;
    return f;
}

void usul(DrawingContext& ctx) {
    const ElementRecord* element = ctx.currentElement();
    if (!element) return;
    const ElementRecord& e = *element;
    DrawingState& st = ctx.state;
    const std::int16_t code = e.SubCode;
    const int h = st.hatve;
    // At the edit line's unit nothing is scaled (k = 1); on any other scale the font size and x
    // double, e.g. FontSize 12 gives S = 24.
    const int k = h == kEditLineScale.hatve ? 1 : 2;
    Canvas& c = ctx.lineCanvas();
    const FontRecord& record = ctx.score.Header.Fonts[5];
    const double S = static_cast<double>(record.FontSize) * k;
    const CanvasFont font = fontFromRecord(record, S);
    c.setFont(font);
    const QString numerator = text(Pay(code)), denominator = text(payda(code));
    const int w1 = measureTextWidth(font, numerator);
    const int w2 = measureTextWidth(font, denominator);
    const int x0 = (e.X + e.XShift) * k;  // in full: no 16-bit wrap onto the canvas
    // With h = 10 and S = 12, (2·10 + 1 − 18) / 2 = 1.5, so the numerator sits 1.5 below
    // StaffOriginY and the denominator 2h = 20 below that.
    const float yN = static_cast<float>(st.StaffOriginY + (2.0 * h + 1 - 1.5 * S) / 2);
    const float yD = yN + 2.0f * h;
    float xN = static_cast<float>(x0), xD = static_cast<float>(x0);
    // The narrower text moves right by half the difference: w1 = 30 and w2 = 20 put the
    // denominator at x0 + 5.
    if (w1 > w2) xD = x0 + (w1 - w2) / 2.0f;
    if (w1 < w2) xN = x0 + (w2 - w1) / 2.0f;
    c.moveTo(xN, yN);
    c.print(numerator);
    c.moveTo(xD, yD);
    c.print(denominator);
    // The syllable font (record index 2) is set back only at the edit line's unit; on other scales
    // the usul font stays on the canvas.
    if (h == kEditLineScale.hatve) {
        const FontRecord& syllables = ctx.score.Header.Fonts[2];
        c.setFont(fontFromRecord(syllables, syllables.FontSize));
    }
}

void usuleni(const DrawingContext& ctx, ElementRecord& e) {
    const FontRecord& record = ctx.score.Header.Fonts[5];
    const CanvasFont font = fontFromRecord(record, record.FontSize);
    const int w1 = measureTextWidth(font, text(Pay(e.SubCode)));
    const int w2 = measureTextWidth(font, text(payda(e.SubCode)));
    // The numerator's width is taken only when it is wider; equal widths give w2. The widths come
    // from the unscaled record size, without usul()'s factor k.
    const int w = w1 - w2 < 1 ? w2 : w1;
    // Only a very large usul font passes 255; the byte holds its limit then.
    e.Width = static_cast<std::uint8_t>(std::clamp(w, 0, 255));
}

}  // namespace zelmor
