/*
 * Draws the genus editor's koma ruler, with the tonic at y 505 and 5 pixels per third of a koma
 * (15 per koma), and plots a genus's ten degree offsets on it as a joined line of circles. The
 * same geometry runs backwards to turn a pointer position into a column, a degree and readouts in
 * komas and cents. A readout measures from the tonic and to the neighbouring degree slots given by
 * the neighbour tables. The file also renames a genus within its fixed-size name field and reloads
 * the table from its file or from the built-in genera.
 */
#include "analysis/genus_ruler.h"

#include <cmath>
#include <cstdio>

namespace zelmor {

namespace {

const QColor kBlack(0, 0, 0);
const QColor kGreen(0, 255, 0);
const QColor kRed(255, 0, 0);
const QColor kBlue(0, 0, 255);
const QColor kGrey(140, 140, 140);
const QColor kDarkGrey(40, 40, 40);

// Neighbour slots of each column: up the ascending course the next slot is higher, down
// the descending course the previous one is.
constexpr int kUpperNeighbour[10] = {1, 2, 3, 4, -1, 4, 5, 6, 7, 8};
// Column 4 is the top of the course and has no upper neighbour; columns 0 and 9 have no lower one.
// A value of -1 leaves that pair of readouts empty.
constexpr int kLowerNeighbour[10] = {-1, 0, 1, 2, 3, 6, 7, 8, 9, -1};

void drawGrid(Canvas& c) {
    const float right = static_cast<float>(c.width());
    for (int k = 0; k <= 40; ++k) {
        const int y = kRulerTopLine + 15 * k;
        c.line(0, y - 5, right, y - 5, kGreen);
        if (y == kRulerTonicLine) {
            // The tonic band leaves a gap for its caption.
            for (int band = y - 1; band <= y + 1; ++band) {
                c.line(0, band, 325, band, kRed);
                // The band is left open between x 325 and 395 so that the caption printed at (330,
                // 498) stays readable.
                c.line(395, band, right, band, kRed);
            }
        } else {
            c.line(0, y, right, y, kBlack);
        }
        c.line(0, y + 5, right, y + 5, kGreen);
        if (y == kRulerTonicLine) {
            c.moveTo(330, 498);
            c.print(QStringLiteral("KARAR SESI"));
        }
    }
}

void drawColumns(Canvas& c) {
    const float bottom = static_cast<float>(c.height());
    for (int x : {80, 160, 240, 480, 560, 640}) c.line(x, 16, x, bottom, kGrey);
    // Only the lines at 320 and 400 reach through the title band: they bound column 4, which lies
    // between the two course titles. The line at 720 sets off the last column.
    for (int x : {320, 400}) c.line(x, 0, x, bottom, kGrey);
    c.line(720, 0, 720, bottom, kDarkGrey);
}

// A title printed centred over the cell from `left` to `right`.
void printCentred(Canvas& c, const QString& text, int left, int right, int y) {
    // The centre uses integer division, so an odd leftover width loses half a pixel.
    c.moveTo(static_cast<float>((left + right - c.textWidth(text)) / 2), static_cast<float>(y));
    c.print(text);
}

// Each title stands over its own cell, whatever the widths of the face's letters: a
// heading line spaced out with blanks lands on its columns only in the face it was
// counted for, and runs past the ruler's right edge in a wider one.
void drawTitles(Canvas& c) {
    // The first title covers columns 0..3 (x 0 to 320) and the second covers columns 5..8 (400 to
    // 720).
    printCentred(c, QString::fromUtf8("Ç I K I C I    S E Y İ R D E"), 0, 4 * kRulerColumnWidth, 2);
    printCentred(c, QString::fromUtf8("İ N İ C İ    S E Y İ R D E"), 5 * kRulerColumnWidth,
                 9 * kRulerColumnWidth, 2);
    c.line(0, 16, static_cast<float>(c.width()), 16, kDarkGrey);
    const char* const headings[10] = {"DURAK",     "1. DERECE", "2. DERECE", "3. DERECE", "4. DERECE",
                                      "3. DERECE", "2. DERECE", "1. DERECE", "DURAK",     "YEDEN"};
    for (int k = 0; k < 10; ++k)
        printCentred(c, QString::fromLatin1(headings[k]), kRulerColumnWidth * k, kRulerColumnWidth * (k + 1),
                     20);
}

QString withSuffix(double value, QChar sep, const char* suffix) {
    return readoutNumber(value, sep) + QString::fromLatin1(suffix);
}

}  // namespace

// x up to 80 gives column 0 and x beyond 720 gives 9. In between, (x - 1) / 80 puts each border
// pixel in the column to its left: 160 gives 1 and 161 gives 2.
int rulerColumn(int x) {
    if (x <= kRulerColumnWidth) return 0;
    if (x > 9 * kRulerColumnWidth) return 9;
    return (x - 1) / kRulerColumnWidth;
}

int rulerColumnCentre(int slot) { return kRulerColumnWidth / 2 + kRulerColumnWidth * slot; }

// nearbyint under the default rounding mode rounds halves to even. For example, y 492 gives 13 / 5
// = 2.6, which becomes degree 3. Points below the tonic give negative degrees.
std::int16_t degreeAtHeight(int y) {
    return static_cast<std::int16_t>(
        std::nearbyint((kRulerTonicLine - y) / static_cast<double>(kRulerThirdPixels)));
}

int heightOfDegree(int v) { return kRulerTonicLine - kRulerThirdPixels * v; }

// The genus is drawn last, so it lies over the grid and the columns.
void CetvelCiz(Canvas& c, const GenusTable& table, int selected) {
    c.clear();
    drawGrid(c);
    drawColumns(c);
    drawTitles(c);
    if (selected >= 0 && selected < static_cast<int>(table.size()))
        CinsCiz(c, table[static_cast<std::size_t>(selected)]);
}

// Each offset counts thirds of a koma above the tonic. From the second slot on, a line in the
// canvas's current colour joins the degree to the one before it.
void CinsCiz(Canvas& c, const GenusEntry& genus) {
    for (int k = 0; k < 10; ++k) {
        const float x = static_cast<float>(rulerColumnCentre(k));
        const float y = static_cast<float>(heightOfDegree(genus.Offsets[static_cast<std::size_t>(k)]));
        c.circle(x, y, 4, kBlue);
        if (k >= 1) {
            const float px = static_cast<float>(rulerColumnCentre(k - 1));
            const float py =
                static_cast<float>(heightOfDegree(genus.Offsets[static_cast<std::size_t>(k - 1)]));
            c.line(x, y, px, py, c.foreColor());
        }
    }
}

QString readoutNumber(double value, QChar decimalSeparator) {
    char buffer[64];
    // The minus is left out of the formatting so that the zero padding keeps three integer digits:
    // -3.5 becomes "003.50" and then "-003.50".
    std::snprintf(buffer, sizeof buffer, "%06.2f", std::fabs(value));
    QString text = QString::fromLatin1(buffer);
    // A value that rounds to zero shows no sign.
    if (value < 0 && text != QStringLiteral("000.00")) text.prepend(QChar('-'));
    return text.replace(QChar('.'), decimalSeparator);
}

PointerReadouts pointerReadouts(const GenusEntry& genus, int x, int y, QChar sep) {
    PointerReadouts r;
    // h counts pixels above the tonic. Dividing by 15 gives komas, and 1200 / 53 cents make one
    // koma. For example, y 445 gives 4 komas and "090.57" cents.
    const auto h = static_cast<std::int16_t>(kRulerTonicLine - y);
    const double komas = h / 15.0;
    r.tonicKoma = withSuffix(komas, sep, " koma    ");
    r.tonicCent = withSuffix(komas * 1200.0 / 53.0, sep, " cent");
    const int column = rulerColumn(x);
    auto distance = [&](int slot) {
        const float v = genus.Offsets[static_cast<std::size_t>(slot)];
        // h / 5 puts the pointer in the offsets' third-koma units, and dividing by 3 turns the gap
        // into komas.
        return std::fabs(v - static_cast<float>(h) / 5.0f) / 3.0f;
    };
    if (const int n = kUpperNeighbour[column]; n >= 0) {
        const float d = distance(n);
        r.upperKoma = withSuffix(d, sep, " koma    ");
        r.upperCent = withSuffix(d * 1200.0f / 53.0f, sep, " cent    ");
    }
    if (const int n = kLowerNeighbour[column]; n >= 0) {
        const float d = distance(n);
        r.lowerKoma = withSuffix(d, sep, " koma    ");
        r.lowerCent = withSuffix(d * 1200.0f / 53.0f, sep, " cent    ");
    }
    return r;
}

std::optional<std::string> renameGenus(GenusEntry& genus, const QString& text) {
    const std::string name = text.toStdString();
    // A refused text returns before assign, so the old name stays.
    if (auto refusal = fieldRefusal(name, genus.Name.size())) return refusal;
    genus.Name.assign(name);
    return std::nullopt;
}

QString genusNameText(const GenusEntry& genus) {
    // A name never written (a short genus file leaves it NUL) reads as blanks, not as
    // characters that have no picture.
    return QString::fromStdString(genus.Name.str()).replace(QChar(0), QChar(' '));
}

QString genusNameForEditing(const GenusEntry& genus) {
    QString name = genusNameText(genus);
    while (name.endsWith(QChar(' '))) name.chop(1);
    return name;
}

Result<void> reloadGenusTable(const std::string& path, bool present, GenusTable& table) {
    if (!present) {
        BuildDefaultGenera(table);
        return {};
    }
    // A failed read passes its own error on. A read that reports false gives the fixed message
    // naming the file.
    const auto loaded = loadGenusFile(path, table);
    if (!loaded.ok()) return Failure{loaded.error()};
    if (!loaded.value()) return Failure{"\"Cinsler.dat\" açılamadı."};
    return {};
}

}  // namespace zelmor
