#include "draw/usul_signatures.h"

#include <algorithm>
#include <array>

namespace zelmor {

namespace {

struct UsulRow {
    std::string_view item, pay, payda;
};

constexpr std::array<UsulRow, kUsulCount> kUsuls{{
    {"2/8  nimsofyan-1", "2", "8"},
    {"2/4 nimsofyan-2", "2", "4"},
    {"3/8 semai-1", "3", "8"},
    {"3/4 semai-2", "3", "4"},
    {"4/8 sofyan-1", "4", "8"},
    {"4/4 sofyan-2", "4", "4"},
    {"5/8 türkaksağı", "5", "8"},
    {"6/8 yürük semai", "6", "8"},
    {"6/4 sengin semai", "6", "4"},
    {"6/2 ağır sengin semai", "6", "2"},
    {"7/8 devri-hindî - 1", "7", "8"},
    {"7/4 devri-hindî - 2", "7", "4"},
    {"8/8 düyek", "8", "8"},
    {"8/4 ağır düyek", "8", "4"},
    {"9/16 yürük aksak ", "9", "16"},
    {"9/8 aksak", "9", "8"},
    {"9/4 ağır aksak", "9", "4"},
    {"10/16 curcuna", "10", "16"},
    {"10/8 aksak semai", "10", "8"},
    {"10/4 ağır aksak semai", "10", "4"},
    {"11/8 tek vuruş", "11", "8"},
    {"12/8 frenkçin", "12", "8"},
    {"12/4", "12", "4"},
    {"12/2", "12", "2"},
    {"13/8 nim evsat", "13", "8"},
    {"13/4 ", "13", "4"},
    {"14/8 devr-i revan", "14", "8"},
    {"15/8 raksan", "15", "8"},
    {"16/8", "16", "8"},
    {"16/4", "16", "4"},
    {"18/8", "18", "8"},
    {"18/4", "18", "4"},
    {"20/8", "20", "8"},
    {"20/4", "20", "4"},
    {"21/8", "21", "8"},
    {"21/4", "21", "4"},
    {"22/8", "22", "8"},
    {"22/4", "22", "4"},
    {"24/8", "24", "8"},
    {"24/4", "24", "4"},
    {"26/8", "26", "8"},
    {"26/4", "26", "4"},
    {"28/8", "28", "8"},
    {"28/4", "28", "4"},
    {"32/8", "32", "8"},
    {"32/4", "32", "4"},
    {"48/8", "48", "8"},
    {"48/4 sakil", "48", "4"},
    {"64/8 havi", "64", "8"},
    {"64/4", "64", "4"},
    {"88/8 darb-ı fetih", "88", "8"},
    {"88/4", "88", "4"},
    {"120/8 zencir", "120", "8"},
    {"120/4", "120", "4"},
    {"5/4 A. Türk Aksağı", "5", "4"},
    {"devri süreyya", "5", "4"},
}};

const UsulRow* row(int code) {
    if (code < 0 || code >= kUsulCount) return nullptr;
    return &kUsuls[static_cast<std::size_t>(code)];
}

QString text(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

}  // namespace

std::string_view usulListItem(int usulNo) {
    const UsulRow* r = row(usulNo);
    return r ? r->item : std::string_view();
}
std::string_view Pay(std::int16_t usulNo) {
    const UsulRow* r = row(usulNo);
    return r ? r->pay : std::string_view();
}
std::string_view payda(std::int16_t usulNo) {
    const UsulRow* r = row(usulNo);
    return r ? r->payda : std::string_view();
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
    const float yN = static_cast<float>(st.StaffOriginY + (2.0 * h + 1 - 1.5 * S) / 2);
    const float yD = yN + 2.0f * h;
    float xN = static_cast<float>(x0), xD = static_cast<float>(x0);
    if (w1 > w2) xD = x0 + (w1 - w2) / 2.0f;
    if (w1 < w2) xN = x0 + (w2 - w1) / 2.0f;
    c.moveTo(xN, yN);
    c.print(numerator);
    c.moveTo(xD, yD);
    c.print(denominator);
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
    const int w = w1 - w2 < 1 ? w2 : w1;
    // Only a very large usul font passes 255; the byte holds its limit then.
    e.Width = static_cast<std::uint8_t>(std::clamp(w, 0, 255));
}

}  // namespace zelmor
