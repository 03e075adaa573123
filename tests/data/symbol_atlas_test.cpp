// Checks of the committed symbol atlas and its index BigRedara.dat: size, the built-in
// rectangles, ink in every rectangle the drawing code uses, red only on the cell frames,
// and the vertical anchors of the note heads.

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "data/resources.h"
#include "draw/glyph_table.h"

namespace zelmor {
namespace {

const QString kDataDir = QStringLiteral(ZELMOR_SOURCE_DIR "/data/");
const QRgb kRed = qRgb(255, 0, 0);

// Every glyph code that the drawing code blits.
std::vector<int> drawnCodes() {
    std::vector<int> codes = {65,  74,  75,  76,  77,  78,  79,  87,  97,  100, 101, 107, 110, 113, 114, 115,
                              116, 117, 119, 121, 122, 123, 124, 125, 126, 127, 128, 202, 227, 228, 229};
    for (int c = 160; c <= 171; ++c) codes.push_back(c);
    for (int c = 203; c <= 222; ++c) codes.push_back(c);
    std::sort(codes.begin(), codes.end());
    return codes;
}

// The sizes at which each code is blitted: the grace-note pairs at medium and small size,
// the oval head of the zoom canvas at large and medium size (normal and small notes),
// everything else at all three.
std::vector<GlyphSize> usedSizes(int code) {
    if (code >= 203 && code <= 210) return {GlyphSize::Medium, GlyphSize::Small};
    if (code == 227) return {GlyphSize::Large, GlyphSize::Medium};
    return {GlyphSize::Large, GlyphSize::Medium, GlyphSize::Small};
}

const char* sizeName(GlyphSize s) {
    return s == GlyphSize::Large ? "large" : s == GlyphSize::Medium ? "medium" : "small";
}

QByteArray readFile(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

class SymbolAtlas : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        atlas_ = new QImage(symbolAtlas());
        table_ = new GlyphTable;
        fileRead_ = readGlyphTable((kDataDir + QStringLiteral("BigRedara.dat")).toStdString(), *table_).ok();
    }
    static void TearDownTestSuite() {
        delete atlas_;
        delete table_;
    }

    static bool hasInk(const QRect& r) {
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                if (qGray(atlas_->pixel(x, y)) < 100) return true;
        return false;
    }
    static int redPixels(const QRect& r) {
        int n = 0;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x) n += atlas_->pixel(x, y) == kRed;
        return n;
    }
    // The row of the rectangle with the most ink over the given columns (relative); where
    // several rows are equally dark (a solid head fills the window), the middle one.
    static int darkestRow(const QRect& r, int fromCol, int toCol) {
        std::vector<long> ink(static_cast<std::size_t>(r.height()), 0);
        for (int y = 0; y < r.height(); ++y)
            for (int x = fromCol; x <= toCol; ++x)
                ink[static_cast<std::size_t>(y)] += 255 - qGray(atlas_->pixel(r.x() + x, r.y() + y));
        const long most = *std::max_element(ink.begin(), ink.end());
        int first = -1, last = -1;
        for (int y = 0; y < r.height(); ++y)
            if (ink[static_cast<std::size_t>(y)] == most) {
                if (first < 0) first = y;
                last = y;
            }
        return (first + last) / 2;
    }
    // First and last rows (relative) in [fromRow, toRow] with ink over the given columns.
    static std::pair<int, int> inkExtent(const QRect& r, int fromCol, int toCol, int fromRow, int toRow) {
        int top = -1, bottom = -1;
        for (int y = fromRow; y <= toRow; ++y)
            for (int x = fromCol; x <= toCol; ++x)
                if (qGray(atlas_->pixel(r.x() + x, r.y() + y)) < 160) {
                    if (top < 0) top = y;
                    bottom = y;
                    break;
                }
        return {top, bottom};
    }

    static QImage* atlas_;
    static GlyphTable* table_;
    static bool fileRead_;
};

QImage* SymbolAtlas::atlas_ = nullptr;
GlyphTable* SymbolAtlas::table_ = nullptr;
bool SymbolAtlas::fileRead_ = false;

TEST_F(SymbolAtlas, PictureAndIndexHaveTheirSizes) {
    ASSERT_FALSE(atlas_->isNull());
    EXPECT_EQ(atlas_->width(), 855);
    EXPECT_EQ(atlas_->height(), 585);
    EXPECT_EQ(atlas_->format(), QImage::Format_RGB32);
    EXPECT_EQ(readFile(kDataDir + QStringLiteral("BigRedara.dat")).size(), 2988);
    EXPECT_TRUE(fileRead_);
}

TEST_F(SymbolAtlas, CommittedPictureIsTheOneTheProgramCarries) {
    const QImage file =
        QImage(kDataDir + QStringLiteral("symbol_atlas.png")).convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(file, *atlas_);
}

TEST_F(SymbolAtlas, BuildPutsTheIndexBesideTheProgram) {
    const QByteArray committed = readFile(kDataDir + QStringLiteral("BigRedara.dat"));
    EXPECT_EQ(readFile(QStringLiteral(ZELMOR_RUNTIME_DIR "/BigRedara.dat")), committed);
}

TEST_F(SymbolAtlas, IndexAgreesWithTheBuiltInValues) {
    ASSERT_TRUE(fileRead_);
    EXPECT_TRUE(glyphCorrectionsHold(*table_));
    GlyphTable corrected = *table_;
    applyGlyphCorrections(corrected);
    EXPECT_EQ(corrected, *table_);
}

TEST_F(SymbolAtlas, IndexBytesAreLittleEndianAtTheirOffsets) {
    // Read straight from the bytes: entry 146 (glyph 211) holds 79, 39, 39, 39 and LargeX 735.
    const QByteArray bytes = readFile(kDataDir + QStringLiteral("BigRedara.dat"));
    ASSERT_EQ(bytes.size(), 2988);
    const auto* e = reinterpret_cast<const unsigned char*>(bytes.constData()) + 146 * 18;
    EXPECT_EQ(e[0], 79);
    EXPECT_EQ(e[1], 39);
    EXPECT_EQ(e[2], 39);
    EXPECT_EQ(e[3], 39);
    EXPECT_EQ(e[6] | (e[7] << 8), 735);
    EXPECT_EQ(e[8] | (e[9] << 8), 1);
    EXPECT_EQ(e[10] | (e[11] << 8), 815);
}

TEST_F(SymbolAtlas, EveryDrawnGlyphHasInkInEachUsedRectangle) {
    const QRect bounds = atlas_->rect();
    for (int code : drawnCodes()) {
        for (GlyphSize s : usedSizes(code)) {
            const QRect r = glyphRect(table_->forCode(code), s);
            SCOPED_TRACE(::testing::Message() << "glyph " << code << " " << sizeName(s));
            ASSERT_FALSE(r.isEmpty());
            ASSERT_TRUE(bounds.contains(r));
            EXPECT_TRUE(hasInk(r));
        }
    }
    EXPECT_TRUE(hasInk(kMediumBlackHeadRect));
}

TEST_F(SymbolAtlas, NoRectangleHoldsRedAndEveryCellIsFramedInRed) {
    const QRect bounds = atlas_->rect();
    for (int i = 0; i < kGlyphEntryCount; ++i) {
        for (GlyphSize s : {GlyphSize::Large, GlyphSize::Medium, GlyphSize::Small}) {
            const QRect r = glyphRect((*table_)[i], s);
            if (r.isEmpty()) continue;
            SCOPED_TRACE(::testing::Message() << "glyph " << i + 65 << " " << sizeName(s));
            ASSERT_TRUE(bounds.contains(r));
            EXPECT_EQ(redPixels(r), 0);
            // The one-pixel ring around the rectangle is pure red where it lies in the atlas.
            const QRect ring = r.adjusted(-1, -1, 1, 1);
            int notRed = 0;
            for (int x = ring.left(); x <= ring.right(); ++x)
                for (int y : {ring.top(), ring.bottom()})
                    if (bounds.contains(x, y)) notRed += atlas_->pixel(x, y) != kRed;
            for (int y = ring.top(); y <= ring.bottom(); ++y)
                for (int x : {ring.left(), ring.right()})
                    if (bounds.contains(x, y)) notRed += atlas_->pixel(x, y) != kRed;
            EXPECT_EQ(notRed, 0);
        }
    }
    EXPECT_EQ(redPixels(kMediumBlackHeadRect), 0);
}

TEST_F(SymbolAtlas, InkIsBlackOnWhite) {
    // Outside the red frames every pixel is grey: black ink, white paper, smoothed edges.
    for (int y = 0; y < atlas_->height(); ++y)
        for (int x = 0; x < atlas_->width(); ++x) {
            const QRgb p = atlas_->pixel(x, y);
            if (p == kRed) continue;
            ASSERT_TRUE(qRed(p) == qGreen(p) && qGreen(p) == qBlue(p)) << x << ", " << y;
        }
}

TEST_F(SymbolAtlas, NoteHeadsSitAtTheirAnchors) {
    // A note head is point-symmetric about its centre, so over a column window centred on
    // the head (which leaves out the stems) a black head's darkest row is its centre row,
    // and an open head's ink reaches equally far above and below it.
    struct Size {
        GlyphSize size;
        int headWidth, stemWidth, anchor, halfHeight;
    };
    const Size sizes[] = {{GlyphSize::Large, 24, 2, 104, 14},
                          {GlyphSize::Medium, 12, 1, 53, 7},
                          {GlyphSize::Small, 6, 1, 26, 4}};
    for (const Size& s : sizes) {
        const int from = s.stemWidth, to = s.headWidth - s.stemWidth - 1;
        for (int code = 162; code <= 171; ++code) {
            const QRect r = glyphRect(table_->forCode(code), s.size);
            EXPECT_EQ(darkestRow(r, from, to), s.anchor) << "glyph " << code << " " << sizeName(s.size);
        }
        const QRect head = glyphRect(table_->forCode(229), s.size);
        EXPECT_EQ(darkestRow(head, 0, s.headWidth - 1), s.anchor) << "glyph 229 " << sizeName(s.size);
        for (int code : {160, 161, 228}) {
            const QRect r = glyphRect(table_->forCode(code), s.size);
            const int right = code == 228 ? r.width() - 1 : to;
            const auto [top, bottom] =
                inkExtent(r, from, right, s.anchor - s.halfHeight, s.anchor + s.halfHeight);
            EXPECT_EQ(top + bottom, 2 * s.anchor) << "glyph " << code << " " << sizeName(s.size);
        }
    }
    // The fixed medium black head: its centre 6 rows into the 12 x 12 rectangle, which is
    // 53 rows below the top of the medium note rectangles.
    EXPECT_EQ(darkestRow(kMediumBlackHeadRect, 0, 11), 6);
    EXPECT_EQ(glyphRect(table_->forCode(162), GlyphSize::Medium).y() + 53, kMediumBlackHeadRect.y() + 6);
    EXPECT_TRUE(glyphRect(table_->forCode(229), GlyphSize::Medium).contains(kMediumBlackHeadRect));
    // The oval head of whole and half notes at zoom scale is placed 13 pixels above the
    // note's line at both sizes, and starts at the rectangle's left edge.
    for (GlyphSize s : {GlyphSize::Large, GlyphSize::Medium}) {
        const QRect oval = glyphRect(table_->forCode(227), s);
        const auto [top, bottom] = inkExtent(oval, 0, oval.width() - 1, 0, oval.height() - 1);
        EXPECT_EQ(top + bottom, 2 * 13) << sizeName(s);
        EXPECT_LT(qGray(atlas_->pixel(oval.x() + 1, oval.y() + 13)), 128) << sizeName(s);
    }
}

TEST_F(SymbolAtlas, OvalHeadOfTheZoomCanvasIsAnOpenTiltedHalfNoteHead) {
    // The correlation of x and y over the ink of a head window: an open head tilted as the
    // half-note heads are gives the sign of theirs; an upright whole-note head about none.
    auto tilt = [](const QRect& r, int fromRow, int toRow, int fromCol, int toCol) {
        double n = 0, sx = 0, sy = 0, sxx = 0, syy = 0, sxy = 0;
        for (int y = fromRow; y <= toRow; ++y)
            for (int x = fromCol; x <= toCol; ++x) {
                const double w = (255 - qGray(atlas_->pixel(r.x() + x, r.y() + y))) / 255.0;
                n += w, sx += w * x, sy += w * y, sxx += w * x * x, syy += w * y * y, sxy += w * x * y;
            }
        const double cx = sx / n, cy = sy / n;
        return (sxy / n - cx * cy) / std::sqrt((sxx / n - cx * cx) * (syy / n - cy * cy));
    };
    const QRect half = glyphRect(table_->forCode(160), GlyphSize::Large);
    const double halfTilt = tilt(half, 104 - 13, 104 + 13, 0, 21);  // the head without its stem
    ASSERT_GT(std::abs(halfTilt), 0.1);
    for (GlyphSize s : {GlyphSize::Large, GlyphSize::Medium}) {
        SCOPED_TRACE(sizeName(s));
        const QRect oval = glyphRect(table_->forCode(227), s);
        const double t = tilt(oval, 0, oval.height() - 1, 0, oval.width() - 1);
        EXPECT_GT(t * halfTilt, 0) << t << " " << halfTilt;
        EXPECT_GT(std::abs(t), 0.6 * std::abs(halfTilt));
        // Open: the middle of the head is paper.
        EXPECT_GT(qGray(atlas_->pixel(oval.x() + oval.width() / 2, oval.y() + 13)), 200);
    }
    // The two sizes are one head at two scales.
    EXPECT_EQ(glyphRect(table_->forCode(227), GlyphSize::Large).size(), QSize(31, 26));
    EXPECT_LE(glyphRect(table_->forCode(227), GlyphSize::Medium).width(), 16);
}

TEST_F(SymbolAtlas, AccidentalsKeepAClearGapOnTheirRight) {
    // The renderers place an accidental's cell by its left edge just before the note;
    // the cell's last columns stay paper so the sign never touches the head or its stem.
    const int accidentals[] = {114, 101, 119, 126, 125, 113, 122, 97, 127, 128, 115, 123, 124};
    for (int code : accidentals)
        for (auto [size, gap] : {std::pair{GlyphSize::Large, 3}, std::pair{GlyphSize::Medium, 2}}) {
            const QRect r = glyphRect(table_->forCode(code), size);
            SCOPED_TRACE(::testing::Message() << "glyph " << code << " " << sizeName(size));
            EXPECT_TRUE(hasInk(r.adjusted(0, 0, -gap, 0)));
            for (int x = r.right() - gap + 1; x <= r.right(); ++x)
                for (int y = r.top(); y <= r.bottom(); ++y)
                    ASSERT_EQ(atlas_->pixel(x, y), qRgb(255, 255, 255)) << x - r.x() << ", " << y - r.y();
        }
}

TEST_F(SymbolAtlas, NoteHeadsStartAtTheLeftEdge) {
    for (int code = 160; code <= 171; ++code)
        for (GlyphSize s : {GlyphSize::Large, GlyphSize::Medium, GlyphSize::Small}) {
            const QRect r = glyphRect(table_->forCode(code), s);
            const int anchor = s == GlyphSize::Large ? 104 : s == GlyphSize::Medium ? 53 : 26;
            EXPECT_LT(qGray(atlas_->pixel(r.x() + 1, r.y() + anchor)), 128)
                << "glyph " << code << " " << sizeName(s);
        }
}

TEST_F(SymbolAtlas, FontNoticeTravelsWithTheAtlas) {
    const QString notice = symbolAtlasFontNotice();
    EXPECT_TRUE(notice.contains(QStringLiteral("SIL OPEN FONT LICENSE")));
    EXPECT_TRUE(notice.contains(QStringLiteral("Emmentaler")));
}

}  // namespace
}  // namespace zelmor
