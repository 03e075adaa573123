// Canvas::print keeps what it drew of a text and copies it where it can: every pixel it
// puts must be the pixel the painter itself gives for the same glyphs at the same place,
// whatever lies under the text, wherever it lands, however often it is drawn.

#include <gtest/gtest.h>

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QImage>
#include <QPainter>
#include <QTextLayout>
#include <chrono>
#include <cstring>
#include <iterator>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "draw/canvas.h"
#include "draw/text_preparation.h"

namespace zelmor::test {
namespace {

constexpr int kWidth = 260, kHeight = 150;

// The text drawn by the painter alone: shaped into glyph runs, drawn with the top-left
// of its line at the pixel (x, y).
void paintReference(QImage& image, const CanvasFont& f, const QString& text, QColor fore, int x, int y) {
    const QFont font = f.toQFont();
    QTextLayout layout(text, font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    QPainter p(&image);
    p.setFont(font);
    p.setPen(fore);
    for (const QGlyphRun& run : layout.glyphRuns()) p.drawGlyphRun(QPointF(x, y), run);
}

// Opaque text: its cell in the back colour, then the text.
void paintOpaqueReference(QImage& image, const CanvasFont& f, const QString& text, QColor fore, int x,
                          int y) {
    const QFontMetricsF m(f.toQFont());
    const QRect cell(x, y, roundPixel(m.horizontalAdvance(text)), roundPixel(m.ascent() + m.descent()));
    {
        QPainter p(&image);
        p.fillRect(cell, Qt::white);
    }
    paintReference(image, f, text, fore, x, y);
}

// The first pixel where the two differ in any byte, as text; empty when none.
std::string firstDifference(const QImage& got, const QImage& want) {
    for (int y = 0; y < want.height(); ++y) {
        const QRgb* g = reinterpret_cast<const QRgb*>(got.constScanLine(y));
        const QRgb* w = reinterpret_cast<const QRgb*>(want.constScanLine(y));
        if (std::memcmp(g, w, static_cast<std::size_t>(want.width()) * sizeof(QRgb)) == 0) continue;
        for (int x = 0; x < want.width(); ++x)
            if (g[x] != w[x])
                return "(" + std::to_string(x) + ", " + std::to_string(y) +
                       "): " + QString::number(g[x], 16).toStdString() + " instead of " +
                       QString::number(w[x], 16).toStdString();
    }
    return {};
}

// Where the canvas's black print of `text` at (7, 9) over white first differs from the
// painter's own; empty where it does not.
std::string printedUnlikeThePainter(const CanvasFont& f, const QString& text) {
    Canvas c(kWidth, kHeight);
    c.setFont(f);
    c.moveTo(7, 9);
    c.print(text);
    QImage want(kWidth, kHeight, QImage::Format_RGB32);
    want.fill(Qt::white);
    paintReference(want, f, text, Qt::black, 7, 9);
    return firstDifference(c.image(), want);
}

QImage filled(QRgb c) {
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    image.fill(c);
    return image;
}

// What can lie under a text.
enum class Under {
    White,
    StaffLines,  // black lines every 8 rows and a few grey ones, as a staff gives
    Noise,       // random pixels
    // White where the painter changes white pixels, a colour close to white (or a dark
    // one) elsewhere: a pixel the text reaches but leaves white over white is the first
    // place a copy could go wrong.
    NearWhiteRim,
    DarkRim,
};

QImage background(Under under, const CanvasFont& f, const QString& text, QColor fore, int x, int y) {
    switch (under) {
        case Under::White:
            return filled(0xffffffffu);
        case Under::StaffLines: {
            QImage image = filled(0xffffffffu);
            for (int row = 3; row < kHeight; row += 8)
                for (int col = 0; col < kWidth; ++col)
                    image.setPixel(col, row, row % 3 ? 0xff000000u : 0xff808080u);
            return image;
        }
        case Under::Noise: {
            QImage image = filled(0xffffffffu);
            std::mt19937 random(7);
            for (int row = 0; row < kHeight; ++row)
                for (int col = 0; col < kWidth; ++col)
                    if (random() % 4 == 0) image.setPixel(col, row, 0xff000000u | (random() & 0xffffffu));
            return image;
        }
        case Under::NearWhiteRim:
        case Under::DarkRim: {
            QImage image = filled(0xffffffffu);
            QImage drawn = image.copy();
            paintReference(drawn, f, text, fore, x, y);
            const QRgb rim = under == Under::NearWhiteRim ? 0xfffefefeu : 0xff202020u;
            for (int row = 0; row < kHeight; ++row)
                for (int col = 0; col < kWidth; ++col)
                    if (drawn.pixel(col, row) == 0xffffffffu) image.setPixel(col, row, rim);
            return image;
        }
    }
    return {};
}

CanvasFont font(const char* name, double size, bool bold = false, bool italic = false) {
    CanvasFont f;
    f.name = QString::fromUtf8(name);
    f.size = size;
    f.bold = bold;
    f.italic = italic;
    return f;
}

struct TextCase {
    CanvasFont font;
    const char* text;
    QColor fore;
};

TEST(PrintedTextPixels, AreThePaintersOwnWhereverTheTextLandsAndWhateverIsUnderIt) {
    const TextCase texts[] = {
        {font("MS Sans Serif", 8.25), "Hic", Qt::black},
        {font("MS Sans Serif", 8.25), "ağ.yık", Qt::red},
        {font("DejaVu Sans", 12), "şğüöçıİĞŞ", Qt::black},
        {font("DejaVu Sans", 16, true), "8", Qt::black},
        {font("Liberation Serif", 14, false, true), "gönül", QColor(0x33, 0x66, 0x99)},
        {font("Liberation Sans", 11, true, true), "(saz)", Qt::black},
        {font("DejaVu Serif", 10), "ne der", QColor(0, 0, 255, 128)},
        {font("DejaVu Sans", 9), "  ", Qt::black},
        // A pen so close to white that its faint edges leave white as it was.
        {font("DejaVu Sans", 12), "gönül", QColor(250, 250, 250)},
        {font("Liberation Sans", 30), "3", Qt::darkGreen},
        // Large enough for the painter to fill the glyphs' outlines rather than copy
        // cached glyph images.
        {font("DejaVu Serif", 60, true, true), "Şe", Qt::black},
    };
    // Top-left corners: inside (twice eight rows apart, so that the same staff lines
    // lie under both), at halves that round to even, against and across every edge
    // and corner, and far off.
    const std::pair<float, float> places[] = {
        {37, 41},           {37, 49},         {36.5f, 40.5f},
        {37.5f, 41.5f},     {0, 0},           {-1, 60},
        {-9, 60},           {60, -1},         {60, -14},
        {kWidth - 14, 60},  {kWidth - 3, 60}, {60, kHeight - 18},
        {60, kHeight - 4},  {-5, -7},         {kWidth - 9, kHeight - 9},
        {kWidth + 1, 60},   {60, -200},       {1.0e6f, 20},
        {-1.0e9f, -1.0e9f},
    };
    const Under unders[] = {Under::White, Under::StaffLines, Under::Noise, Under::NearWhiteRim,
                            Under::DarkRim};
    for (const TextCase& tc : texts) {
        const QString text = QString::fromUtf8(tc.text);
        for (const Under under : unders) {
            for (const auto& [fx, fy] : places) {
                const int x = roundPixel(fx), y = roundPixel(fy);
                for (const bool opaque : {false, true}) {
                    const QImage under0 = background(under, tc.font, text, tc.fore, x, y);
                    QImage want = under0.copy();
                    if (opaque)
                        paintOpaqueReference(want, tc.font, text, tc.fore, x, y);
                    else
                        paintReference(want, tc.font, text, tc.fore, x, y);
                    // Drawn twice on fresh canvases: the second time finds whatever the
                    // first one kept.
                    for (int round = 0; round < 2; ++round) {
                        Canvas c(kWidth, kHeight);
                        c.adoptImage(under0);
                        c.setFont(tc.font);
                        c.setForeColor(tc.fore);
                        c.setBackColor(Qt::white);
                        c.setFontTransparent(!opaque);
                        c.moveTo(fx, fy);
                        c.print(text);
                        const std::string diff = firstDifference(c.image(), want);
                        EXPECT_EQ(diff, "")
                            << tc.text << " in " << tc.font.name.toStdString() << " " << tc.font.size
                            << " over " << static_cast<int>(under) << " at (" << fx << ", " << fy << ")"
                            << (opaque ? " opaque" : "") << ", round " << round;
                        if (!diff.empty()) return;
                    }
                }
            }
        }
    }
}

// One canvas drawn on again and again, as a line is: texts over texts, over their own
// earlier drawing and next to one another.
TEST(PrintedTextPixels, StayThePaintersOwnWhenTextsOverlapOnOneCanvas) {
    const CanvasFont f = font("MS Sans Serif", 8.25);
    const char* words[] = {"Hic", "ran", "la.", ".yık", "ol", "ma", "gö", "nül", "şem"};
    QImage want = filled(0xffffffffu);
    Canvas c(kWidth, kHeight);
    std::mt19937 random(11);
    for (int i = 0; i < 400; ++i) {
        const QString text = QString::fromUtf8(words[random() % std::size(words)]);
        const int x = static_cast<int>(random() % (kWidth + 40)) - 20;
        const int y = static_cast<int>(random() % 6) * 9 + static_cast<int>(random() % 3) * 40;
        const QColor fore = random() % 5 == 0 ? QColor(Qt::red) : QColor(Qt::black);
        c.setFont(f);
        c.setForeColor(fore);
        c.moveTo(static_cast<float>(x), static_cast<float>(y));
        c.print(text);
        paintReference(want, f, text, fore, x, y);
        const std::string diff = firstDifference(c.image(), want);
        ASSERT_EQ(diff, "") << "after text " << i << ", " << text.toStdString() << " at (" << x << ", " << y
                            << ")";
    }
}

// An image scaled for a dense screen has the painter draw every text larger.
TEST(PrintedTextPixels, AreThePaintersOwnOnAnImageScaledForADenseScreen) {
    const CanvasFont f = font("DejaVu Sans", 12);
    QImage under0 = filled(0xffffffffu);
    under0.setDevicePixelRatio(2.0);
    for (int round = 0; round < 2; ++round) {
        QImage want = under0.copy();
        paintReference(want, f, "gönül", Qt::black, 30, 20);
        Canvas c(kWidth, kHeight);
        c.adoptImage(under0);
        c.setFont(f);
        c.moveTo(30, 20);
        c.print("gönül");
        EXPECT_EQ(firstDifference(c.image(), want), "") << "round " << round;
    }
}

}  // namespace
}  // namespace zelmor::test

namespace zelmor::test {
namespace {

// Texts made ready on other threads are printed with the pixels and advance the painter
// gives, and leave this thread holding what drawing them itself would have left: one
// stamp each, whether a text was handed over or drawn here before it came.
TEST(PrintedTextPixels, AreThePaintersOwnWhenMadeReadyOnOtherThreads) {
    const TextCase cases[] = {
        {font("DejaVu Sans", 28), "", Qt::black},  // a verse at zoom scale
        {font("MS Sans Serif", 8.25), "", Qt::red},
        {font("Liberation Serif", 14, false, true), "", QColor(0x33, 0x66, 0x99)},
        {font("DejaVu Sans", 10), "", QColor(0, 0, 255, 128)},
        {font("DejaVu Serif", 60, true, true), "", Qt::black},
    };
    const char* syllables[] = {"gö", "nül", "şe", "ğin", "ça", "ğı", "İs", "tan", "bul'", "ü.", ".ya", "Öz"};
    std::vector<QString> texts;
    for (int k = 0; k < 60; ++k)
        texts.push_back(QString::fromUtf8(syllables[k % 12]) +
                        QString::fromUtf8(syllables[(k * 5 + 1) % 12]) +
                        (k >= 24 ? QString::number(k) : QString()));
    texts.push_back(QString());     // nothing to make
    texts.push_back(texts[3]);      // asked twice
    constexpr int kDrawnFirst = 5;  // drawn here before the others hand anything over

    struct Run {
        std::vector<QImage> images;
        std::vector<float> ends;  // where each print left the position
        std::size_t bytes = 0, bytesBeforePrinting = 0;
    };
    for (const TextCase& tc : cases) {
        auto print = [&](Run& run, const QString& text) {
            Canvas c(kWidth, kHeight);
            c.setFont(tc.font);
            c.setForeColor(tc.fore);
            c.moveTo(7, 9);
            c.print(text);
            run.images.push_back(c.image());
            run.ends.push_back(c.CurrentX);
        };
        // Each on a thread of its own, holding no text before.
        Run alone, prepared;
        std::thread([&] {
            for (const QString& text : texts) print(alone, text);
            alone.bytes = keptTextBytes();
        }).join();
        std::thread([&] {
            Run early;
            {
                TextPreparation preparation(tc.font, tc.fore, texts);
                for (int k = 0; k < kDrawnFirst; ++k) print(early, texts[k]);
                preparation.keepMade();
            }
            prepared.bytesBeforePrinting = keptTextBytes();
            for (const QString& text : texts) print(prepared, text);
            prepared.bytes = keptTextBytes();
        }).join();
        const std::string what = tc.font.name.toStdString() + " " + std::to_string(tc.font.size);
        ASSERT_EQ(prepared.images.size(), texts.size());
        for (std::size_t k = 0; k < texts.size(); ++k) {
            QImage want(kWidth, kHeight, QImage::Format_RGB32);
            want.fill(Qt::white);
            paintReference(want, tc.font, texts[k], tc.fore, 7, 9);
            EXPECT_EQ(firstDifference(prepared.images[k], want), "")
                << what << ": " << texts[k].toStdString();
            EXPECT_EQ(firstDifference(alone.images[k], want), "") << what << ": " << texts[k].toStdString();
            EXPECT_EQ(prepared.ends[k], alone.ends[k]) << what << ": " << texts[k].toStdString();
        }
        EXPECT_EQ(prepared.bytes, alone.bytes) << what;
        EXPECT_EQ(prepared.bytesBeforePrinting, prepared.bytes) << what << ": printing made texts again";
    }
}

// Qt scales large pictures on its own pool of threads: a scaling while a preparation's
// texts are being made neither waits for them nor holds them up, and the texts still
// come out right.
TEST(PrintedTextPixels, MadeReadyWhileThisThreadWaitsForTheSameThreads) {
    const CanvasFont f = font("DejaVu Sans", 20);
    std::vector<QString> texts;
    for (int k = 0; k < 600; ++k) texts.push_back(QStringLiteral("hece%1").arg(k));
    std::thread([&] {
        {
            TextPreparation preparation(f, Qt::black, texts);
            QImage band(3000, 1080, QImage::Format_RGB32);
            band.fill(0xff808080u);
            for (int round = 0; round < 3; ++round) {
                const QImage half = band.scaled(1500, 540, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
                EXPECT_EQ(half.pixel(700, 300), 0xff808080u);
            }
        }
        for (const int k : {0, 77, 599})
            EXPECT_EQ(printedUnlikeThePainter(f, texts[static_cast<std::size_t>(k)]), "")
                << texts[static_cast<std::size_t>(k)].toStdString();
    }).join();
}

// Text-making threads idle past their limit end, and take their fonts and texts with
// them; the next preparation starts them again and its texts still come out as the
// painter's own.
TEST(PrintedTextPixels, MadeRightAgainAfterTheMakingThreadsEnded) {
    const auto usual = setTextMakingIdleLimit(std::chrono::milliseconds(50));
    const CanvasFont f = font("DejaVu Sans", 16);
    auto prepareAndCompare = [&](int round) {
        std::vector<QString> texts;
        for (int k = 0; k < 200; ++k) texts.push_back(QStringLiteral("tur%1 hece%2").arg(round).arg(k));
        std::thread([&] {
            { TextPreparation preparation(f, Qt::black, texts); }
            for (const int k : {0, 101, 199})
                EXPECT_EQ(printedUnlikeThePainter(f, texts[static_cast<std::size_t>(k)]), "")
                    << texts[static_cast<std::size_t>(k)].toStdString();
        }).join();
    };
    auto allEnded = [] {
        for (int waited = 0; waited < 500 && runningTextMakingThreads() > 0; ++waited)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return runningTextMakingThreads() == 0;
    };
    prepareAndCompare(1);
    EXPECT_TRUE(allEnded());
    prepareAndCompare(2);
    EXPECT_TRUE(allEnded());
    setTextMakingIdleLimit(usual);
}

// A budget far below what the texts take: the least recently used go, the kept ones stay
// within it, and a text drawn again after it went comes out as the painter's own.
TEST(PrintedTextPixels, StayThePaintersOwnWhenOldTextsAreLetGo) {
    const std::size_t budget = std::size_t{200} << 10;
    const std::size_t usual = setKeptTextBudget(budget);
    CanvasFont f;
    f.name = QStringLiteral("DejaVu Sans");
    f.size = 14;
    auto word = [](int k) { return QStringLiteral("hece%1").arg(k); };
    std::size_t largest = 0;
    for (int k = 0; k < 1500; ++k) {
        ASSERT_EQ(printedUnlikeThePainter(f, word(k)), "") << "text " << k;
        largest = std::max(largest, keptTextBytes());
    }
    EXPECT_LE(largest, budget + (std::size_t{64} << 10));  // one entry past the budget at most
    for (int k = 0; k < 1500; k += 97)
        EXPECT_EQ(printedUnlikeThePainter(f, word(k)), "") << "text " << k << " again";
    setKeptTextBudget(usual);
}

}  // namespace
}  // namespace zelmor::test
