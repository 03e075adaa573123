/*
 * Checks the genus ruler: how a pointer's x and y map to a column and a degree, what CetvelCiz
 * paints for a table and a chosen entry, the readouts derived from a point, and the naming and
 * file reloading of entries. Pixels are read through at(), which masks alpha, so every colour is
 * compared as 24-bit RGB.
 */
#include "analysis/genus_ruler.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <fstream>

#include "tests/analysis/analysis_fixture.h"

namespace zelmor {
namespace {

using test::at;
using test::rgb;

const QRgb kBlack = rgb(0, 0, 0), kGreen = rgb(0, 255, 0), kRed = rgb(255, 0, 0), kBlue = rgb(0, 0, 255),
           kGrey = rgb(140, 140, 140), kDarkGrey = rgb(40, 40, 40), kWhite = rgb(255, 255, 255);

// A fresh table per call lets a test edit its copy and still compare it against untouched
// defaults.
GenusTable defaults() {
    GenusTable t;
    BuildDefaultGenera(t);
    return t;
}

TEST(GenusRuler, ColumnsAndDegreesOfAPoint) {
    // Columns are 80 pixels wide and each right edge belongs to the left column: 80 gives 0, 81
    // gives 1.
    for (auto [x, column] : std::vector<std::pair<int, int>>{
             {0, 0}, {80, 0}, {81, 1}, {160, 1}, {161, 2}, {400, 4}, {401, 5}, {720, 8}, {721, 9}, {799, 9}})
        EXPECT_EQ(rulerColumn(x), column) << x;
    // The values fit five pixels per degree with degree 0 at y 505, rounded to the nearest: 502 is
    // 0.6 degree up, so 1; 503 is 0.4, so 0; 40 gives (505 - 40) / 5 = 93.
    for (auto [y, degree] : std::vector<std::pair<int, int>>{
             {40, 93}, {505, 0}, {503, 0}, {502, 1}, {508, -1}, {640, -27}, {0, 101}, {655, -30}})
        EXPECT_EQ(degreeAtHeight(y), degree) << y;
}

TEST(GenusRuler, GridColumnsAndTitleBand) {
    Canvas c(kRulerWidth, kRulerHeight);
    // Index -1 chooses no genus, so only the grid, bands and titles are drawn.
    CetvelCiz(c, defaults(), -1);
    // Koma lines and the third-koma lines around them.
    for (int y : {40, 55, 490, 520, 640}) {
        SCOPED_TRACE(y);
        EXPECT_EQ(at(c, 10, y), kBlack);
        EXPECT_EQ(at(c, 10, y - 5), kGreen);
        EXPECT_EQ(at(c, 10, y + 5), kGreen);
        EXPECT_EQ(at(c, 10, y + 1), kWhite);
        EXPECT_EQ(at(c, 799, y), kBlack);
    }
    EXPECT_EQ(at(c, 10, 645), kGreen);
    EXPECT_EQ(at(c, 10, 646), kWhite);
    // The tonic band with its gap for "KARAR SESI".
    for (int y : {504, 505, 506}) {
        for (int x : {0, 325, 395, 799}) EXPECT_EQ(at(c, x, y), kRed) << x << "," << y;
        for (int x : {326, 394}) EXPECT_NE(at(c, x, y), kRed) << x << "," << y;
    }
    // Column lines over the grid, the band line at 16 over the column lines.
    for (int x : {80, 160, 240, 480, 560, 640}) {
        SCOPED_TRACE(x);
        // Column lines span the grid from y 40 to 655; row 16 is the dark grey band line, drawn
        // over them.
        EXPECT_EQ(at(c, x, 40), kGrey);
        EXPECT_EQ(at(c, x, 655), kGrey);
        EXPECT_NE(at(c, x, 15), kGrey);
        EXPECT_EQ(at(c, x, 16), kDarkGrey);
    }
    // 320 and 400 bound the two half-titles, so their lines reach the top edge; 720 marks off the
    // yeden column in dark grey.
    for (int x : {320, 400}) EXPECT_EQ(at(c, x, 0), kGrey);
    EXPECT_EQ(at(c, 720, 0), kDarkGrey);
    EXPECT_EQ(at(c, 720, 300), kDarkGrey);
    // Nothing chosen: no genus drawn.
    int blue = 0;
    for (int y = 0; y < c.height(); ++y)
        for (int x = 0; x < c.width(); ++x) blue += at(c, x, y) == kBlue;
    EXPECT_EQ(blue, 0);
}

// Every title stands over its own cell, inside the ruler, whatever the face's widths.
TEST(GenusRuler, TextsOfTheRuler) {
    Canvas c(kRulerWidth, kRulerHeight);
    std::vector<PrintedText> log;
    c.printLog = &log;
    CetvelCiz(c, defaults(), 0);
    // One caption, two half-titles, then ten headings, logged in that order.
    ASSERT_EQ(log.size(), 13u);
    EXPECT_EQ(log[0].text, QStringLiteral("KARAR SESI"));
    EXPECT_EQ(QPointF(log[0].x, log[0].y), QPointF(330, 498));
    struct Title {
        QString text;
        int left, right;  // the cell
        int y;
    };
    const QString headings[10] = {"DURAK",     "1. DERECE", "2. DERECE", "3. DERECE", "4. DERECE",
                                  "3. DERECE", "2. DERECE", "1. DERECE", "DURAK",     "YEDEN"};
    std::vector<Title> titles = {{QString::fromUtf8("Ç I K I C I    S E Y İ R D E"), 0, 320, 2},
                                 {QString::fromUtf8("İ N İ C İ    S E Y İ R D E"), 400, 720, 2}};
    for (int k = 0; k < 10; ++k) titles.push_back({headings[k], 80 * k, 80 * (k + 1), 20});
    for (std::size_t i = 0; i < titles.size(); ++i) {
        const Title& t = titles[i];
        const PrintedText& p = log[i + 1];
        SCOPED_TRACE(t.text.toStdString() + " at " + std::to_string(t.left));
        EXPECT_EQ(p.text, t.text);
        EXPECT_EQ(p.y, t.y);
        const int width = c.textWidth(t.text);
        EXPECT_GE(p.x, t.left);
        EXPECT_LE(p.x + width, t.right);
        EXPECT_NEAR(p.x + width / 2.0, (t.left + t.right) / 2.0, 1.0);
    }
}

TEST(GenusRuler, UşşakIsDrawnAtItsDegrees) {
    Canvas c(kRulerWidth, kRulerHeight);
    CetvelCiz(c, defaults(), 0);
    // Column k's centre is x = 80k + 40 and y = 505 - 5 × degree, e.g. 400 = 505 - 5 × 21.
    const QPoint centres[] = {{40, 505},  {120, 400}, {200, 310}, {280, 175}, {360, 40},
                              {440, 175}, {520, 310}, {600, 415}, {680, 505}, {760, 640}};
    for (const QPoint& p : centres) {
        SCOPED_TRACE(p.x());
        // The mark reaches four pixels from its centre but not five.
        EXPECT_EQ(at(c, p.x(), p.y() - 4), kBlue);
        EXPECT_EQ(at(c, p.x() - 4, p.y()), kBlue);
        EXPECT_NE(at(c, p.x(), p.y() - 5), kBlue);
    }
    // The joining lines: halfway between degrees 1 and 2, and between 7 and 8.
    EXPECT_EQ(at(c, 160, 355), kBlack);
    EXPECT_EQ(at(c, 640, 460), kBlack);
}

TEST(GenusRuler, DamagedDegreesDrawOnlyWhatFits) {
    GenusTable t = defaults();
    // The 16-bit extremes put degrees 1 and 2 about 164 000 pixels off the canvas; column 0's
    // degree 0 must still be drawn.
    t[3].Offsets = {0, 32767, -32768, 0, 0, 0, 0, 0, 0, 0};
    Canvas c(kRulerWidth, kRulerHeight);
    CetvelCiz(c, t, 3);
    EXPECT_EQ(at(c, 40, 509), kBlue);
    EXPECT_EQ(at(c, 36, 505), kBlue);
    EXPECT_EQ(heightOfDegree(32767), 505 - 5 * 32767);
}

TEST(GenusReadouts, DistancesInKomasAndCents) {
    const GenusEntry uşşak = defaults()[0];
    // Column 2 at degree 3. Readouts count thirds of a koma at 22.64 cents each: tonic 3 / 3 = 1
    // koma; the upper neighbour, column 3 at 66, gives |66 - 3| / 3 = 21 koma, 475.47 cents; the
    // lower, column 1 at 21, gives 6 koma.
    PointerReadouts r = pointerReadouts(uşşak, 200, 490, QChar('.'));
    // Koma texts end in four blanks; the tonic cent text has none.
    EXPECT_EQ(r.tonicKoma, QStringLiteral("001.00 koma    "));
    EXPECT_EQ(r.tonicCent, QStringLiteral("022.64 cent"));
    EXPECT_EQ(r.upperKoma, QStringLiteral("021.00 koma    "));
    EXPECT_EQ(r.upperCent, QStringLiteral("475.47 cent    "));
    EXPECT_EQ(r.lowerKoma, QStringLiteral("006.00 koma    "));
    EXPECT_EQ(r.lowerCent, QStringLiteral("135.85 cent    "));

    // Below the tonic the sign is kept, and the separator passed in replaces the point.
    r = pointerReadouts(uşşak, 200, 520, QChar(','));
    EXPECT_EQ(r.tonicKoma, QStringLiteral("-001,00 koma    "));
    EXPECT_EQ(r.tonicCent, QStringLiteral("-022,64 cent"));

    r = pointerReadouts(uşşak, 360, 40, QChar('.'));  // the top: no upper neighbour
    EXPECT_EQ(r.tonicKoma, QStringLiteral("031.00 koma    "));
    EXPECT_TRUE(r.upperKoma.isEmpty());
    EXPECT_TRUE(r.upperCent.isEmpty());
    EXPECT_EQ(r.lowerKoma, QStringLiteral("009.00 koma    "));  // |66 - 93| / 3
    for (int x : {40, 760}) {
        r = pointerReadouts(uşşak, x, 505, QChar('.'));
        EXPECT_TRUE(r.lowerKoma.isEmpty()) << x;
        EXPECT_TRUE(r.lowerCent.isEmpty()) << x;
        EXPECT_FALSE(r.upperKoma.isEmpty()) << x;
    }
    // Descending side: the upper neighbour is the previous slot (slot 4 over column 5).
    r = pointerReadouts(uşşak, 440, 505, QChar('.'));
    EXPECT_EQ(r.upperKoma, QStringLiteral("031.00 koma    "));
    EXPECT_EQ(r.lowerKoma, QStringLiteral("013.00 koma    "));  // slot 6: 39 / 3
}

TEST(GenusReadouts, NumberPattern) {
    // The integer part is padded to three digits, and longer ones are kept whole; there are two
    // rounded decimals; a value printing as zero drops its minus sign.
    for (auto [v, text] : std::vector<std::pair<double, const char*>>{{0, "000.00"},
                                                                      {1.005, "001.00"},
                                                                      {-0.001, "000.00"},
                                                                      {12.345, "012.35"},
                                                                      {1234.5, "1234.50"},
                                                                      {-10.5, "-010.50"}})
        EXPECT_EQ(readoutNumber(v, QChar('.')), QString::fromLatin1(text)) << v;
}

// A name is padded to sixteen; one the file cannot keep whole is refused, named, and the
// genus keeps its name: nothing is cut or turned into "?".
TEST(GenusNames, PaddedToSixteenOrRefusedWhole) {
    GenusEntry g;
    // A falsy result means the name was accepted; a refusal returns its message.
    EXPECT_FALSE(renameGenus(g, QString::fromUtf8("Saba")));
    EXPECT_EQ(genusNameText(g), QStringLiteral("Saba            "));
    EXPECT_EQ(g.Name.bytes[0], 'S');
    EXPECT_EQ(g.Name.bytes[15], ' ');
    EXPECT_FALSE(renameGenus(g, QString::fromUtf8("Hüseyni Aşiran Ç")));  // sixteen, one byte each
    EXPECT_EQ(genusNameText(g), QString::fromUtf8("Hüseyni Aşiran Ç"));
    EXPECT_FALSE(renameGenus(g, QString::fromUtf8("Uşşak")));
    EXPECT_EQ(g.Name.bytes[1], 0xFE);  // ş in the Turkish code page
    EXPECT_EQ(renameGenus(g, QString::fromUtf8("Hüseyni Aşiran Çargâh")),
              "Bu yazı en çok 16 harf olabilir; yazı kaydedilmedi.");
    EXPECT_EQ(renameGenus(g, QString::fromUtf8("Nevâ Жə")),
              "Bu yazıdaki \"Ж\" harfi dosyada saklanamaz; yazı kaydedilmedi.");
    EXPECT_EQ(genusNameText(g), QString::fromUtf8("Uşşak           "));
}

// The genus file spelled out byte by byte: name bytes, then ten little-endian degrees.
std::vector<char> genusFileBytes(std::size_t size) {
    std::vector<char> bytes;
    // Each entry is 16 name bytes plus ten 2-byte degrees, 36 bytes in all; 50 entries make 1800.
    for (int i = 0; i < 50; ++i) {
        std::string name = "cins" + std::to_string(i);
        name.resize(16, ' ');
        bytes.insert(bytes.end(), name.begin(), name.end());
        for (int k = 0; k < 10; ++k) {
            // k = 9 gives 3i - 63, negative for small i, so signed reading is covered too.
            const int v = i * 3 - k * 7;
            bytes.push_back(static_cast<char>(v & 0xFF));
            bytes.push_back(static_cast<char>((v >> 8) & 0xFF));
        }
    }
    bytes.resize(size);
    return bytes;
}

TEST(GenusReload, FromTheFileOrTheBuiltInGenera) {
    QTemporaryDir dir;
    const std::string path = dir.filePath("Cinsler.dat").toStdString();
    GenusTable t = defaults();
    t[0].Name.assign("değişti");

    // With the flag false the table equals defaults(), though no file exists at the path yet.
    EXPECT_TRUE(reloadGenusTable(path, false, t).ok());
    EXPECT_EQ(t, defaults());

    {
        const auto bytes = genusFileBytes(1800);
        std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    // With the flag true it comes from the file: entry 49's last degree is 3 × 49 - 63 = 84.
    EXPECT_TRUE(reloadGenusTable(path, true, t).ok());
    EXPECT_EQ(t[7].Name.trimmed(), "cins7");
    EXPECT_EQ(t[49].Offsets[9], 49 * 3 - 63);
    EXPECT_EQ(t[0].Offsets[9], -63);

    // A short file fills what it holds and empties the rest, as the start-up reader does.
    {
        const auto bytes = genusFileBytes(1008);  // 28 whole entries
        std::ofstream(path, std::ios::binary | std::ios::trunc)
            .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    EXPECT_TRUE(reloadGenusTable(path, true, t).ok());
    EXPECT_EQ(t[27].Name.trimmed(), "cins27");
    // Slot 28 is the first the file does not reach: 1008 / 36 = 28.
    EXPECT_EQ(t[28], GenusEntry{});
}

}  // namespace
}  // namespace zelmor
