/*
 * Draws the tempo picker, the koma chart, the instrument icon sheet and the passage pointers, and
 * turns clicks on the two pickers into settings. A click is mapped to a grid cell, the cell to a
 * tempo from kTempi or a koma count from kChart, and the value is written to the line passage in
 * line-passage mode, otherwise to the current passage according to the settings row List3Row,
 * after which the panel is shown again. The drawing functions lay out the same cells as the click
 * functions read.
 */
#include "perform/pickers.h"

#include <QPainter>
#include <QPainterPath>
#include <array>

#include "perform/instruments.h"
#include "perform/settings_display.h"

namespace zelmor {

namespace {

// Cell index is row × 10 + column over the 10 × 4 tempo grid, in rising order from 10.
constexpr std::array<int, 40> kTempi = {10,  40,  42,  44,  46,  48,  50,  52,  54,  56,  58,  60,  63,  66,
                                        69,  72,  76,  80,  84,  88,  92,  96,  100, 104, 108, 112, 116, 120,
                                        126, 132, 138, 144, 152, 160, 168, 176, 184, 192, 200, 208};

// Negative coordinates give −1 so the caller rejects them; any other coordinate maps to the cell
// containing it.
int gridColumn(int x) { return x < 0 ? -1 : x / kPickerCell; }

// The cells of the chart that give one value, and the ahenk that names them.
struct ChartSpan {
    int firstCell, lastCell;
    int komas;          // for a named span
    int offset;         // cell − offset otherwise
    const char* ahenk;  // nullptr for numbered cells
};
// The spans cover cells 1..72 without gaps, and their values run 0..52 with none skipped: cells
// 5..12 give 1..8, span 13..16 gives 9, cells 17..19 give 10..12, and so on.
constexpr ChartSpan kChart[] = {
    {1, 4, 0, 0, "Bolaheng"},    {5, 12, 0, 4, nullptr},       {13, 16, 9, 0, "Sipürde"},
    {17, 19, 0, 7, nullptr},     {20, 24, 13, 0, "Müstahzen"}, {25, 32, 0, 11, nullptr},
    {33, 36, 22, 0, "Kız neyi"}, {37, 44, 0, 14, nullptr},     {45, 48, 31, 0, "Mansur"},
    {49, 56, 0, 17, nullptr},    {57, 58, 40, 0, "Şah"},       {59, 61, 0, 18, nullptr},
    {62, 64, 44, 0, "Davud"},    {65, 72, 0, 20, nullptr},
};

}  // namespace

// An index outside 0..39 gives 0.
int tempoOfIndex(int index) { return index >= 0 && index < 40 ? kTempi[static_cast<std::size_t>(index)] : 0; }

// Columns past 9 give 0, and rows past 3 give an index of 40 or more, which also gives 0. Example:
// column 3, row 2 is index 23, tempo 104.
int tempoAt(int x, int y) {
    const int column = gridColumn(x), row = gridColumn(y);
    if (column < 0 || row < 0 || column > 9) return 0;
    return tempoOfIndex(row * 10 + column);
}

// A cell outside every span gives 0, the same value as a Bolaheng cell.
int komasOfCell(int cell) {
    for (const ChartSpan& s : kChart)
        if (cell >= s.firstCell && cell <= s.lastCell) return s.ahenk ? s.komas : cell - s.offset;
    return 0;
}

// Cells count from 1 row by row, 8 to a row: column 3, row 2 is cell 20, Müstahzen, 13 komas.
int komasAt(int x, int y) {
    const int column = gridColumn(x), row = gridColumn(y);
    if (column < 0 || row < 0 || column > 7) return 0;
    return komasOfCell(row * 8 + column + 1);
}

void Picture8_MouseDown(PlanContext& c, int x, int y) {
    // A click off the grid gives tempo 0, which is written as it stands.
    const auto tempo = static_cast<std::uint8_t>(tempoAt(x, y));
    if (c.plan.LinePassageMode) {
        c.score.Header.LinePassage.TempoIn = tempo;
        showLinePassage(c);
        return;
    }
    const int n = c.plan.PasajListesi.currentPassage();
    if (n < 1 || n > kPassageSlots) return;
    PassageRecord& r = c.score.Header.Passages[static_cast<std::size_t>(n - 1)];
    // Row 5 sets entry and exit together so the tempo holds steady; row 6 sets only the exit;
    // other rows change nothing, but the panel is still shown again.
    if (c.plan.List3Row == 5) r.TempoIn = r.TempoOut = tempo;
    if (c.plan.List3Row == 6) r.TempoOut = tempo;
    showPassage(c, n);
}

void Picture9_MouseDown(PlanContext& c, int x, int y) {
    const auto komas = static_cast<std::uint8_t>(komasAt(x, y));
    if (c.plan.LinePassageMode) {
        // In line-passage mode only the first voice's transposition is set.
        c.score.Header.LinePassage.Transpose[0] = komas;
        showLinePassage(c);
        return;
    }
    const int n = c.plan.PasajListesi.currentPassage();
    if (n < 1 || n > kPassageSlots) return;
    PassageRecord& r = c.score.Header.Passages[static_cast<std::size_t>(n - 1)];
    // A voice's transposition is also set for every voice after it.
    for (int first : {1, 2, 3, 4})
        if (c.plan.List3Row == 11 + 3 * (first - 1))
            for (int v = first; v <= 4; ++v) r.Transpose[static_cast<std::size_t>(v - 1)] = komas;
    showPassage(c, n);
}

namespace {

const QColor kGridBlue(0, 0, 255);
const QColor kNumberRed(255, 0, 0);

QFont pickerFont(int pixels, bool bold = false) {
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(pixels);
    f.setBold(bold);
    f.setStyleStrategy(QFont::NoAntialias);
    return f;
}

// Draws columns + 1 and rows + 1 lines on multiples of kPickerCell, so the outer border is
// included; cells are filled from one pixel inside these lines.
void drawGrid(QPainter& p, int columns, int rows) {
    p.setPen(kGridBlue);
    for (int c = 0; c <= columns; ++c) p.drawLine(c * kPickerCell, 0, c * kPickerCell, rows * kPickerCell);
    for (int r = 0; r <= rows; ++r) p.drawLine(0, r * kPickerCell, columns * kPickerCell, r * kPickerCell);
}

}  // namespace

QImage drawTempoPicker() {
    QImage image(kTempoPickerWidth, kTempoPickerHeight, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    drawGrid(p, 10, 4);
    p.setPen(kNumberRed);
    for (int i = 0; i < 40; ++i) {
        const QRect cell((i % 10) * kPickerCell + 1, (i / 10) * kPickerCell + 1, kPickerCell - 1,
                         kPickerCell - 1);
        const int tempo = tempoOfIndex(i);
        // Tempi of 100 and up take 7-pixel type, the rest 9-pixel.
        p.setFont(pickerFont(tempo >= 100 ? 7 : 9));
        p.drawText(cell, Qt::AlignCenter, QString::number(tempo));
    }
    return image;
}

QImage drawKomaChart() {
    QImage image(kKomaChartWidth, kKomaChartHeight, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    // The 8 × 9 grid holds the 72 cells that kChart covers.
    drawGrid(p, 8, 9);
    // Same numbering as komasAt: cell 1 at top left, 8 to a row.
    auto cellRect = [](int cell) {
        const int i = cell - 1;
        return QRect((i % 8) * kPickerCell + 1, (i / 8) * kPickerCell + 1, kPickerCell - 1, kPickerCell - 1);
    };
    for (const ChartSpan& s : kChart) {
        if (!s.ahenk) {
            p.setPen(Qt::black);
            p.setFont(pickerFont(9));
            for (int cell = s.firstCell; cell <= s.lastCell; ++cell)
                p.drawText(cellRect(cell), Qt::AlignCenter, QString::number(cell - s.offset));
            continue;
        }
        // The name runs across its cells, row by row where the span wraps.
        p.setPen(kNumberRed);
        p.setFont(pickerFont(8, true));
        // The band grows while cells stay in one row; on a new row the finished band is filled and
        // named and a new band begins. Each span in kChart lies in one row, so only the fill and
        // text after the loop run.
        QRect band = cellRect(s.firstCell);
        for (int cell = s.firstCell + 1; cell <= s.lastCell; ++cell) {
            const QRect r = cellRect(cell);
            if (r.top() == band.top()) {
                band = band.united(r);
            } else {
                p.fillRect(band, QColor(255, 236, 236));
                p.drawText(band, Qt::AlignCenter, QString::fromUtf8(s.ahenk));
                band = r;
            }
        }
        p.fillRect(band, QColor(255, 236, 236));
        // TextDontClip lets a name wider than its band run past the band's edges.
        p.drawText(band, Qt::AlignCenter | Qt::TextDontClip, QString::fromUtf8(s.ahenk));
    }
    return image;
}

namespace {

// One 40 × 40 drawing of the sheet, origin at its cell.
void drawIcon(QPainter& p, std::string_view code) {
    const QPen ink(Qt::black, 1.5), red(QColor(200, 0, 0), 1.5);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(ink);
    p.setBrush(Qt::NoBrush);
    const std::string c(code);
    // Draws count parallel lines step pixels apart in a 1-pixel pen, then returns to the ink pen.
    auto strings = [&](int x1, int y1, int x2, int y2, int count, int step) {
        p.setPen(QPen(Qt::black, 1));
        for (int k = 0; k < count; ++k) p.drawLine(x1, y1 + k * step, x2, y2 + k * step);
        p.setPen(ink);
    };
    // Two overlapping ellipses are merged by simplified() into one outline, with a neck down from
    // y = 2 and two string lines.
    auto bowedBody = [&](int top, int height, int width) {
        QPainterPath body;
        const int cx = 20;
        body.addEllipse(QRectF(cx - width / 2.0, top, width, height * 0.45));
        body.addEllipse(QRectF(cx - width / 2.0 - 1, top + height * 0.42, width + 2, height * 0.55));
        p.drawPath(body.simplified());
        p.drawLine(cx, 2, cx, top);                             // neck
        p.drawLine(cx - 1, top + 4, cx - 1, top + height - 3);  // strings
        p.drawLine(cx + 1, top + 4, cx + 1, top + height - 3);
    };
    if (c == "KANUN") {
        p.drawPolygon(QPolygon({QPoint(4, 10), QPoint(36, 10), QPoint(36, 32), QPoint(14, 32)}));
        strings(8, 13, 35, 13, 7, 3);
        p.setPen(red);
        p.drawLine(30, 10, 30, 32);
    } else if (c == "KEMAN") {
        bowedBody(10, 28, 14);
        p.setPen(red);
        p.drawLine(4, 36, 36, 18);  // bow
    } else if (c == "KMNCE") {
        QPainterPath body;
        body.moveTo(20, 8);
        body.cubicTo(30, 14, 30, 30, 20, 36);
        body.cubicTo(10, 30, 10, 14, 20, 8);
        p.drawPath(body);
        p.drawLine(20, 2, 20, 8);
        p.setPen(red);
        p.drawLine(4, 30, 36, 24);
    } else if (c == "UDOOO") {
        p.drawEllipse(QRect(8, 16, 22, 20));
        p.drawLine(19, 16, 10, 3);
        p.drawLine(10, 3, 6, 6);  // bent peg box
        p.setPen(red);
        p.drawEllipse(QRect(16, 23, 5, 5));
    } else if (c == "MTNBR") {
        p.drawEllipse(QRect(12, 26, 16, 12));
        p.drawLine(20, 26, 20, 2);
        for (int y = 6; y < 24; y += 4) p.drawLine(18, y, 22, y);  // frets
        p.setPen(red);
        p.drawPoint(20, 32);
    } else if (c == "CELLO" || c == "CELPC") {
        // CELLO and CELPC share one body and differ only in the red label.
        bowedBody(12, 26, 16);
        p.drawLine(20, 38, 20, 40);
        p.setPen(red);
        p.setFont(pickerFont(7, true));
        p.drawText(QRect(22, 0, 18, 12), Qt::AlignCenter, c == "CELLO" ? "Leg" : "picc");
    } else if (c == "KLRNT") {
        p.drawLine(12, 4, 28, 34);
        p.drawLine(14, 3, 30, 33);
        p.drawEllipse(QRect(25, 31, 9, 7));  // bell
        p.setPen(red);
        for (int k = 0; k < 4; ++k) p.drawPoint(17 + 3 * k, 13 + 5 * k);
    } else if (c == "SINUS") {
        // A treble clef beside a computer screen.
        QPainterPath clef;
        clef.moveTo(10, 36);
        clef.cubicTo(4, 36, 4, 28, 10, 26);
        clef.cubicTo(16, 24, 16, 16, 10, 12);
        clef.cubicTo(6, 8, 10, 2, 12, 6);
        clef.lineTo(10, 38);
        p.drawPath(clef);
        p.drawRect(QRect(19, 12, 18, 14));
        p.drawLine(28, 26, 28, 30);
        p.drawLine(22, 31, 34, 31);
        p.setPen(red);
        QPainterPath wave;
        wave.moveTo(21, 19);
        wave.cubicTo(24, 13, 26, 13, 28, 19);
        wave.cubicTo(30, 25, 32, 25, 35, 19);
        p.drawPath(wave);
    }
}

}  // namespace

QImage drawInstrumentIcons() {
    QImage image(kIconSheetSize, kIconSheetSize, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    for (const Instrument& i : kInstruments) {
        // Instruments with a negative iconSlot have no cell on the sheet.
        if (i.iconSlot < 0) continue;
        // save and restore keep each icon's translation and clip from carrying over to the next.
        p.save();
        p.translate(iconSheetCell(i.iconSlot));
        p.setClipRect(0, 0, kIconCell, kIconCell);
        drawIcon(p, i.code);
        p.restore();
    }
    return image;
}

// A 32 × 32 transparent pointer; the hot spot is (0, 0) for the settings pointer and the centre
// (15, 15) for both brackets. hotSpot may be null.
QImage drawPointer(int resource, QPoint* hotSpot) {
    QImage image(32, 32, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    auto arrow = [&](QPoint tip) {
        const QPolygon shape({tip, tip + QPoint(0, 16), tip + QPoint(4, 12), tip + QPoint(7, 18),
                              tip + QPoint(9, 17), tip + QPoint(6, 11), tip + QPoint(11, 11)});
        p.setPen(Qt::black);
        p.setBrush(Qt::white);
        p.drawPolygon(shape);
    };
    QPoint hot(0, 0);
    if (resource == kSettingsPointer) {
        // A pointing arrow with a small list beside it: a row opens its editor.
        arrow(QPoint(0, 0));
        p.setPen(Qt::black);
        p.setBrush(Qt::white);
        p.drawRect(14, 14, 14, 14);
        for (int y = 17; y < 28; y += 3) p.drawLine(16, y, 26, y);
    } else {
        // A bracket that opens (start) or closes (end) a passage, its tip at the centre.
        hot = QPoint(15, 15);
        p.setPen(QPen(Qt::black, 1));
        p.drawLine(15, 4, 15, 26);
        p.drawLine(4, 15, 26, 15);
        p.setPen(QPen(QColor(200, 0, 0), 3));
        const bool start = resource == kPointerWaitsForStart;
        // The start bracket stands right of the cross with arms pointing right, like "[", and any
        // other resource draws the end bracket left with arms pointing left, like "]".
        const int x = start ? 20 : 10, dx = start ? 6 : -6;
        p.drawLine(x, 6, x, 24);
        p.drawLine(x, 6, x + dx, 6);
        p.drawLine(x, 24, x + dx, 24);
    }
    if (hotSpot) *hotSpot = hot;
    return image;
}

}  // namespace zelmor
