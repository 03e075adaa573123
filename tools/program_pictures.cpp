#include "tools/program_pictures.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>

#include "tools/symbol_atlas_builder.h"

namespace zelmor::tools {

namespace {

// Colours of the classic sixteen-colour palette; the pictures use nothing else.
const QColor kBlack(0, 0, 0), kWhite(255, 255, 255), kGrey(128, 128, 128), kSilver(192, 192, 192),
    kRed(255, 0, 0), kGreen(0, 255, 0), kBlue(0, 0, 255), kCyan(0, 255, 255), kYellow(255, 255, 0),
    kNavy(0, 0, 128);

QFont pixelFont(int px, bool bold = false, const QString& family = QStringLiteral("DejaVu Sans")) {
    QFont f(family);
    f.setPixelSize(px);
    f.setBold(bold);
    f.setStyleStrategy(QFont::NoAntialias);
    return f;
}

// The ink of one atlas glyph (medium size) cut to its bounding box, scaled to fit a box.
QImage glyphInk(const QImage& atlas, const GlyphTable& table, int code, int maxW, int maxH) {
    const QRect r = glyphRect(table.forCode(code), GlyphSize::Medium);
    const QImage part = atlas.copy(r);
    int x0 = part.width(), y0 = part.height(), x1 = -1, y1 = -1;
    for (int y = 0; y < part.height(); ++y)
        for (int x = 0; x < part.width(); ++x)
            if (qGray(part.pixel(x, y)) < 200)
                x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
    if (x1 < 0) return {};
    QImage ink = part.copy(x0, y0, x1 - x0 + 1, y1 - y0 + 1);
    if (ink.width() > maxW || ink.height() > maxH)
        ink = ink.scaled(maxW, maxH, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return ink;
}

// Reduces a drawing to black and white (the palette is a 16-colour picture).
QImage toBlackAndWhite(const QImage& ink) {
    QImage out = ink.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < out.height(); ++y)
        for (int x = 0; x < out.width(); ++x)
            out.setPixel(x, y, qGray(out.pixel(x, y)) < 150 ? 0xff000000 : 0xffffffff);
    return out;
}

void putInk(QPainter& p, const QImage& ink, const QRect& cell) {
    if (ink.isNull()) return;
    const QImage bw = toBlackAndWhite(ink);
    const QPoint at(cell.x() + (cell.width() - bw.width()) / 2, cell.y() + (cell.height() - bw.height()) / 2);
    p.save();
    p.setCompositionMode(QPainter::RasterOp_SourceAndDestination);
    p.drawImage(at, bw);
    p.restore();
}

void crossOut(QPainter& p, const QRect& r) {
    p.setPen(QPen(kRed, 2));
    p.drawLine(r.left() + 2, r.bottom() - 2, r.right() - 2, r.top() + 2);
}

// A small note drawn with lines: head at (x, y), stem up.
void smallNote(QPainter& p, int x, int y, bool filled = true) {
    p.setPen(QPen(kBlack, 1));
    p.setBrush(filled ? QBrush(kBlack) : Qt::NoBrush);
    p.drawEllipse(QRect(x, y - 2, 5, 4));
    p.drawLine(x + 5, y, x + 5, y - 9);
    p.setBrush(Qt::NoBrush);
}

QRect topCell(int col) { return QRect(col * 17, 0, 16, 16); }
QRect bottomCell(int col) { return QRect(col * 17, 17, 16, 16); }

// Blue grid: columns of 16 pixels with one-pixel lines between them.
void drawElementPaletteGrid(QPainter& p) {
    p.setPen(QPen(kBlue, 1));
    for (int x : {16, 33, 50, 67, 84, 101, 118, 135, 152}) {
        if (x == 50)
            p.drawLine(x, 17, x, 32);  // columns three and four form one cell in the top row
        else
            p.drawLine(x, 0, x, 32);
    }
    p.drawLine(0, 16, 152, 16);
}

// The top row: delete the element; cancel its accidental, a slur layer, its beam group,
// hairpin, saz mark and volta; the sign above the note.
void drawElementPaletteTopRow(QPainter& p) {
    const auto top = topCell;
    p.setFont(pixelFont(9, true));
    smallNote(p, top(0).x() + 4, 11);
    crossOut(p, top(0));
    p.setPen(QPen(kBlack, 1));  // accidental: a flat
    p.drawLine(top(1).x() + 6, 2, top(1).x() + 6, 13);
    p.drawArc(QRect(top(1).x() + 5, 7, 6, 6), -90 * 16, 180 * 16);
    crossOut(p, top(1));
    p.setPen(QPen(kBlack, 1));  // slur arc over the four layer boxes
    p.drawArc(QRect(36, 1, 29, 10), 20 * 16, 140 * 16);
    p.fillRect(QRect(34, 8, 8, 8), kGreen);
    p.fillRect(QRect(42, 8, 9, 8), kBlue);
    p.fillRect(QRect(51, 8, 8, 8), kSilver);
    p.fillRect(QRect(59, 8, 8, 8), kCyan);
    p.setPen(kBlack);
    p.drawText(top(4), Qt::AlignCenter, QStringLiteral("tr."));
    p.setPen(QPen(kBlack, 1));  // beam crossed out
    p.drawLine(top(5).x() + 3, 12, top(5).x() + 3, 4);
    p.drawLine(top(5).x() + 12, 12, top(5).x() + 12, 4);
    p.fillRect(QRect(top(5).x() + 3, 3, 10, 2), kBlack);
    crossOut(p, top(5));
    p.setPen(QPen(kBlack, 1));  // hairpin crossed out
    p.drawLine(top(6).x() + 2, 8, top(6).x() + 13, 4);
    p.drawLine(top(6).x() + 2, 8, top(6).x() + 13, 12);
    crossOut(p, top(6));
    p.setPen(kBlack);
    p.setFont(pixelFont(8, true));
    p.drawText(top(7), Qt::AlignCenter, QStringLiteral("saz"));
    crossOut(p, top(7));
    p.setPen(QPen(kBlack, 1));  // repeat bracket crossed out
    p.drawLine(top(8).x() + 2, 13, top(8).x() + 2, 4);
    p.drawLine(top(8).x() + 2, 4, top(8).x() + 14, 4);
    p.drawText(QRect(top(8).x() + 4, 5, 8, 9), Qt::AlignCenter, QStringLiteral("1"));
    crossOut(p, top(8));
}

// The bottom row: stem flip, puadork, dot, syllable link, pizzicato, bow marks, triplet,
// syllable line cancel, slur carried over the line's end.
void drawElementPaletteBottomRow(QPainter& p) {
    const auto bottom = bottomCell;
    p.setPen(QPen(kBlack, 1));  // up-and-down arrow
    {
        const int cx = bottom(0).x() + 8;
        p.drawLine(cx, 19, cx, 30);
        p.drawLine(cx, 19, cx - 3, 22);
        p.drawLine(cx, 19, cx + 3, 22);
        p.drawLine(cx, 30, cx - 3, 27);
        p.drawLine(cx, 30, cx + 3, 27);
    }
    {  // fermata
        const QRect r = bottom(1);
        p.drawArc(QRect(r.x() + 2, 20, 12, 12), 0, 180 * 16);
        p.setBrush(kBlack);
        p.drawEllipse(QPoint(r.x() + 8, 28), 1, 1);
        p.setBrush(Qt::NoBrush);
    }
    smallNote(p, bottom(2).x() + 3, 28);  // dotted note
    p.fillRect(QRect(bottom(2).x() + 11, 27, 2, 2), kBlack);
    p.setFont(pixelFont(9, true));
    p.setPen(kBlack);
    p.drawText(bottom(3), Qt::AlignCenter, QStringLiteral("Ab"));
    smallNote(p, bottom(4).x() + 5, 24);  // note with a dot at its head
    p.fillRect(QRect(bottom(4).x() + 7, 29, 2, 2), kBlack);
    {  // bow sign over a plectrum sign
        const QRect r = bottom(5);
        p.setPen(QPen(kBlack, 1));
        p.drawLine(r.x() + 4, 24, r.x() + 4, 19);
        p.drawLine(r.x() + 11, 24, r.x() + 11, 19);
        p.fillRect(QRect(r.x() + 4, 19, 8, 2), kBlack);
        p.drawLine(r.x() + 4, 26, r.x() + 8, 32);
        p.drawLine(r.x() + 12, 26, r.x() + 8, 32);
    }
    {  // arc over a 3
        const QRect r = bottom(6);
        p.drawArc(QRect(r.x() + 1, 18, 14, 8), 20 * 16, 140 * 16);
        p.setFont(pixelFont(9, true));
        p.drawText(QRect(r.x(), 22, 16, 11), Qt::AlignCenter, QStringLiteral("3"));
    }
    p.setFont(pixelFont(9, true));
    p.setPen(kBlack);
    p.drawText(bottom(7), Qt::AlignCenter, QStringLiteral("Ab"));
    crossOut(p, bottom(7));
    smallNote(p, bottom(8).x() + 2, 29);  // note with a slur running off
    p.setPen(QPen(kBlack, 1));
    p.drawArc(QRect(bottom(8).x() + 6, 21, 16, 10), 90 * 16, 90 * 16);
}

// The ornament column with TAKI written downwards.
void drawOrnamentColumn(QPainter& p) {
    p.setFont(pixelFont(7, true));
    const QString word = QStringLiteral("TAKI");
    for (int i = 0; i < word.size(); ++i)
        p.drawText(QRect(153, 1 + i * 8, 16, 8), Qt::AlignCenter, word.mid(i, 1));
}

}  // namespace

QImage buildElementPalette() {
    QImage img(169, 33, QImage::Format_RGB32);
    img.fill(kYellow);
    QPainter p(&img);
    drawElementPaletteGrid(p);
    drawElementPaletteTopRow(p);
    drawElementPaletteBottomRow(p);
    drawOrnamentColumn(p);
    return img;
}

namespace {

// Strip 0: note values on top, rests and signatures below.
void drawNoteStrip(QPainter& p, const QImage& atlas, const GlyphTable& table, QPoint s0) {
    auto cell0 = [&](int x, int y, int w, int h) { return QRect(s0.x() + x, s0.y() + y, w, h); };
    const int noteCodes[6] = {168, 166, 164, 162, 160, 228};  // 32nd .. whole, stems up
    const int restCodes[6] = {78, 77, 76, 75, 74, 74};
    for (int i = 0; i < 6; ++i) {
        putInk(p, glyphInk(atlas, table, noteCodes[i], 26, 31), cell0(30 * i + 1, 0, 29, 36));
        QImage rest = glyphInk(atlas, table, restCodes[i], 24, 26);
        const QRect rc = cell0(30 * i + 1, 37, 29, 33);
        if (i >= 4) {  // half rest sits on a line, whole rest hangs from one
            p.setPen(QPen(kBlack, 1));
            const int ly = i == 4 ? rc.y() + 18 : rc.y() + 14;
            p.drawLine(rc.x() + 6, ly, rc.right() - 6, ly);
            p.fillRect(QRect(rc.x() + 10, i == 4 ? ly - 4 : ly, 10, 4), kBlack);
        } else {
            putInk(p, rest, rc);
        }
    }
    // Key signature / usul signature cell, split across.
    {
        const QRect r = cell0(181, 37, 29, 33);
        p.setPen(kBlack);
        p.setFont(pixelFont(10, true));
        p.drawText(QRect(r.x(), r.y() + 1, r.width(), 14), Qt::AlignCenter, QStringLiteral("DNM"));
        p.drawLine(r.x() + 1, r.y() + 15, r.right() - 1, r.y() + 15);
        p.drawText(QRect(r.x(), r.y() + 17, r.width(), 14), Qt::AlignCenter, QStringLiteral("USL"));
    }
    // Bar-repeat sign: a slash between two dots.
    putInk(p, glyphInk(atlas, table, 87, 24, 26), cell0(211, 37, 30, 33));
    // Grid of strip 0.
    p.setPen(QPen(kGrey, 1));
    for (int i = 1; i <= 7; ++i) p.drawLine(s0.x() + 30 * i, s0.y(), s0.x() + 30 * i, s0.y() + 36);
    for (int x : {31, 61, 91, 121, 151, 181, 210, 241})
        p.drawLine(s0.x() + x - 1, s0.y() + 37, s0.x() + x - 1, s0.y() + 69);
    p.drawLine(s0.x(), s0.y() + 36, s0.x() + 249, s0.y() + 36);
    p.drawRect(QRect(s0.x() - 1, s0.y() - 1, 251, 71));
}

// Strip 1, top: the thirteen accidentals.
void drawAccidentalRow(QPainter& p, const QImage& atlas, const GlyphTable& table, QPoint s1) {
    auto cell1 = [&](int x, int y, int w, int h) { return QRect(s1.x() + x, s1.y() + y, w, h); };
    const int accLeft[13] = {1, 23, 42, 61, 81, 99, 118, 136, 155, 174, 193, 213, 231};
    const int accRight[13] = {22, 41, 60, 80, 98, 117, 135, 154, 173, 192, 212, 230, 249};
    for (int i = 0; i < 13; ++i) {
        const QRect r = cell1(accLeft[i], 0, accRight[i] - accLeft[i] + 1, 36);
        putInk(p, glyphInk(atlas, table, kAccidentalCodes[static_cast<std::size_t>(i)], r.width() - 2, 34),
               r);
    }
    p.setPen(QPen(kGrey, 1));
    for (int i = 1; i < 13; ++i)
        p.drawLine(s1.x() + accLeft[i] - 1, s1.y(), s1.x() + accLeft[i] - 1, s1.y() + 36);
    p.drawLine(s1.x(), s1.y() + 36, s1.x() + 249, s1.y() + 36);
}

// Strip 1, bottom: repeat signs, the two text marks and the bar lines.
void drawBarLineRow(QPainter& p, QPoint s1) {
    auto cell1 = [&](int x, int y, int w, int h) { return QRect(s1.x() + x, s1.y() + y, w, h); };
    p.setPen(QPen(kBlack, 1));
    auto repeatDots = [&](int x, int y) {
        p.fillRect(QRect(x, y + 10, 3, 3), kBlack);
        p.fillRect(QRect(x, y + 19, 3, 3), kBlack);
    };
    const int ly = s1.y() + 37;
    {  // repeat start: thick, thin, dots
        const int x = s1.x() + 10;
        p.fillRect(QRect(x, ly + 4, 4, 25), kBlack);
        p.fillRect(QRect(x + 7, ly + 4, 1, 25), kBlack);
        repeatDots(x + 11, ly + 4);
    }
    p.setFont(pixelFont(18, true));
    p.setPen(kBlack);
    p.drawText(cell1(39, 37, 28, 33), Qt::AlignCenter, QStringLiteral("#"));
    p.drawText(cell1(67, 37, 32, 33), Qt::AlignCenter, QStringLiteral("$"));
    // Columns of single, double and dashed bar lines, thin to thick, in four bands of 8 rows.
    for (int band = 0; band < 4; ++band) {
        const int y = ly + band * 8 + 1;
        const int thick = band + 1;
        p.fillRect(QRect(s1.x() + 112 - thick / 2, y, thick, 7), kBlack);
        const int doubleGap = 3 + band;
        p.fillRect(QRect(s1.x() + 137, y, 1, 7), kBlack);
        p.fillRect(QRect(s1.x() + 137 + doubleGap, y, thick, 7), kBlack);
        for (int d = 0; d < 7; d += 3) p.fillRect(QRect(s1.x() + 170 - thick / 2, y + d, thick, 2), kBlack);
    }
    {  // repeat end: dots, thin, thick
        const int x = s1.x() + 192;
        repeatDots(x, ly + 4);
        p.fillRect(QRect(x + 6, ly + 4, 1, 25), kBlack);
        p.fillRect(QRect(x + 10, ly + 4, 4, 25), kBlack);
    }
    {  // repeat both ways
        const int x = s1.x() + 224;
        repeatDots(x, ly + 4);
        p.fillRect(QRect(x + 6, ly + 4, 1, 25), kBlack);
        p.fillRect(QRect(x + 10, ly + 4, 4, 25), kBlack);
        p.fillRect(QRect(x + 17, ly + 4, 1, 25), kBlack);
        repeatDots(x + 20, ly + 4);
    }
    p.setPen(QPen(kGrey, 1));
    for (int x : {39, 67, 99, 127, 158, 183, 217}) p.drawLine(s1.x() + x - 1, ly, s1.x() + x - 1, ly + 32);
    for (int x0 : {99, 127, 158}) {
        const int x1 = x0 == 99 ? 126 : x0 == 127 ? 157 : 182;
        for (int band = 1; band < 4; ++band) p.drawPoint(s1.x() + x1, ly + band * 8);
    }
    p.drawRect(QRect(s1.x() - 1, s1.y() - 1, 251, 71));
}

}  // namespace

QImage buildToolPalette(const QImage& atlas, const GlyphTable& table) {
    QImage img(484, 319, QImage::Format_RGB32);
    img.fill(kSilver);
    QPainter p(&img);
    // Top: a title band and a copy of the element palette.
    p.setPen(kNavy);
    p.setFont(pixelFont(12, true));
    p.drawText(QRect(190, 4, 280, 20), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Zelmor - araç paleti"));
    p.drawImage(QPoint(1, 1), buildElementPalette());

    // Two strips, at (1, 168) and (1, 244).
    const QPoint s0(1, 168), s1(1, 244);
    p.fillRect(QRect(s0, QSize(250, 70)), kWhite);
    p.fillRect(QRect(s1, QSize(250, 70)), kWhite);
    drawNoteStrip(p, atlas, table, s0);
    drawAccidentalRow(p, atlas, table, s1);
    drawBarLineRow(p, s1);
    return img;
}

QImage buildImprintMark() {
    QImage img(10, 87, QImage::Format_RGB32);
    img.fill(kWhite);
    QPainter p(&img);
    p.setRenderHint(QPainter::TextAntialiasing, false);
    p.translate(0, 87);
    p.rotate(-90);  // reads upwards along the left margin of the page
    p.setPen(kNavy);
    p.setFont(pixelFont(9, false));
    p.drawText(QRect(0, 0, 87, 10), Qt::AlignCenter, QStringLiteral("zelmor 2018"));
    return img;
}

namespace {

void drawEmblem(QPainter& p, double size) {
    p.setRenderHint(QPainter::Antialiasing, true);
    const double u = size / 64.0;
    QLinearGradient g(0, 0, 0, size);
    g.setColorAt(0, QColor(0, 128, 128));
    g.setColorAt(1, QColor(0, 64, 96));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawRoundedRect(QRectF(1 * u, 1 * u, 62 * u, 62 * u), 10 * u, 10 * u);
    // Three staff lines.
    p.setPen(QPen(QColor(255, 255, 255, 150), 1.2 * u));
    for (int k = 0; k < 3; ++k)
        p.drawLine(QPointF(6 * u, (22 + 10 * k) * u), QPointF(58 * u, (22 + 10 * k) * u));
    // An eighth note with a koma flat (reversed flat) before it.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 236, 160));
    p.save();
    p.translate(38 * u, 44 * u);
    p.rotate(-20);
    p.drawEllipse(QRectF(-7.5 * u, -5 * u, 15 * u, 10 * u));
    p.restore();
    p.drawRect(QRectF(43.3 * u, 12 * u, 2.4 * u, 31 * u));
    QPainterPath flag;
    flag.moveTo(45.7 * u, 12 * u);
    flag.cubicTo(48 * u, 20 * u, 58 * u, 22 * u, 53 * u, 34 * u);
    flag.cubicTo(55 * u, 25 * u, 49 * u, 22 * u, 45.7 * u, 20 * u);
    flag.closeSubpath();
    p.drawPath(flag);
    p.setPen(QPen(QColor(255, 236, 160), 2.2 * u));
    p.setBrush(Qt::NoBrush);
    p.drawLine(QPointF(24 * u, 22 * u), QPointF(24 * u, 46 * u));
    QPainterPath bowl;
    bowl.moveTo(24 * u, 46 * u);
    bowl.cubicTo(15 * u, 41 * u, 14 * u, 33 * u, 24 * u, 36 * u);
    p.drawPath(bowl);
}

}  // namespace

QImage buildProgramIcon() {
    QImage img(64, 64, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter p(&img);
    drawEmblem(p, 64);
    return img;
}

QImage buildProgramLogo() {
    QImage img(81, 81, QImage::Format_RGB32);
    img.fill(kWhite);
    QPainter p(&img);
    p.translate(8, 2);
    drawEmblem(p, 64);
    p.resetTransform();
    p.setRenderHint(QPainter::TextAntialiasing, true);
    p.setPen(kNavy);
    QFont f(QStringLiteral("DejaVu Serif"));
    f.setPixelSize(12);
    f.setBold(true);
    p.setFont(f);
    p.drawText(QRect(0, 66, 81, 15), Qt::AlignCenter, QStringLiteral("ZELMOR"));
    return img;
}

}  // namespace zelmor::tools
