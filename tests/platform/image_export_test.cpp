// JPEG and BMP files of a page picture, and the status reports of a JPEG export.

#include "platform/image_export.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <cstdint>
#include <vector>

#include "tests/support/scripted_dialogs.h"

namespace zelmor {
namespace {

// An unreadable or missing file yields an empty vector, the same as an empty file, so tests check
// the size before indexing.
std::vector<std::uint8_t> bytesOf(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    const QByteArray b = f.readAll();
    return std::vector<std::uint8_t>(b.begin(), b.end());
}

// Little-endian read. The top byte is widened to uint32 before the shift by 24 so a byte of 0x80
// or more does not land in int's sign bit. For example, bytes 36 00 00 00 give 54.
std::uint32_t le32(const std::vector<std::uint8_t>& b, std::size_t at) {
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (std::uint32_t(b[at + 3]) << 24);
}
std::uint16_t le16(const std::vector<std::uint8_t>& b, std::size_t at) {
    return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}

// A picture of the output page's size with a black bar and a red corner.
QImage picture() {
    // The bar covers rows 100 to 139 and columns 200 to 1799, and the red corner is 20 by 20. The
    // tests probe (1000,120) inside the bar, (1000,300) in white and (5,5) in red.
    QImage img(2112, 3018, QImage::Format_RGB32);
    img.fill(Qt::white);
    for (int y = 100; y < 140; ++y)
        for (int x = 200; x < 1800; ++x) img.setPixel(x, y, qRgb(0, 0, 0));
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) img.setPixel(x, y, qRgb(255, 0, 0));
    return img;
}

TEST(GdipStatus, TextsByCode) {
    struct Case {
        int code;
        const char* text;
    };
    // Codes 22, -1 and 0 all fall outside the named texts and give the same fallback text.
    const Case cases[] = {
        {1, "Generic Error."},           {2, "Invalid Parameter."},     {7, "Win32 Error."},
        {12, "Access Denied."},          {13, "Unknown Image Format."}, {17, "Unsupported Gdiplus Version."},
        {20, "Property Not Supported."}, {21, "Profile Not Found"},     {22, "Unknown GDI+ Error."},
        {-1, "Unknown GDI+ Error."},     {0, "Unknown GDI+ Error."}};
    for (const Case& c : cases) EXPECT_EQ(GdipStatusText(c.code), c.text) << c.code;
}

TEST(GdipStatus, AFailureIsShownWithItsCodeUnderTheGdiTitle) {
    ScriptedDialogs d;
    // Status 0 is returned and shows nothing. Any other status is returned unchanged and shown
    // once, as its text followed by " GDI+ Error:" and the code.
    EXPECT_EQ(CheckGdipStatus(0, d), 0);
    EXPECT_TRUE(d.shown.empty());
    EXPECT_EQ(CheckGdipStatus(22, d), 22);
    ASSERT_EQ(d.shown.size(), 1u);
    EXPECT_EQ(d.shown[0].text, "Unknown GDI+ Error. GDI+ Error:22");
    EXPECT_EQ(d.shown[0].title, "GDI Error");
    EXPECT_EQ(d.shown[0].buttons, MsgButtons::Ok);
}

TEST(JpegExport, WritesAJpegThatReadsBackAsThePicture) {
    QTemporaryDir dir;
    ScriptedDialogs d;
    // The lookup accepts the type in upper case.
    ASSERT_TRUE(GetEncoderClsid("IMAGE/JPEG"));
    EXPECT_FALSE(GetEncoderClsid("image/x-nothing"));
    const QString path = dir.filePath("Eser_1.jpg");
    ASSERT_TRUE(SavePictureAsJpeg(picture(), path.toStdString(), 85, d));
    EXPECT_TRUE(d.shown.empty());
    const auto bytes = bytesOf(path);
    ASSERT_GT(bytes.size(), 4u);
    EXPECT_EQ(bytes[0], 0xFF);
    EXPECT_EQ(bytes[1], 0xD8);  // start of image
    QImage back(path);
    ASSERT_EQ(back.size(), QSize(2112, 3018));
    // The thresholds leave room for JPEG's loss at quality 85.
    EXPECT_LT(qGray(back.pixel(1000, 120)), 40);
    EXPECT_GT(qGray(back.pixel(1000, 300)), 215);
    EXPECT_GT(qRed(back.pixel(5, 5)), 200);
    EXPECT_LT(qGreen(back.pixel(5, 5)), 60);
}

TEST(JpegExport, QualityIsClampedToZeroToOneHundred) {
    QTemporaryDir dir;
    ScriptedDialogs d;
    auto save = [&](int q) {
        // Adding 10 keeps each name distinct and free of a minus sign: -5 writes q5.jpg, 0 writes
        // q10.jpg, 150 writes q160.jpg.
        const QString p = dir.filePath(QString("q%1.jpg").arg(q + 10));
        EXPECT_TRUE(SavePictureAsJpeg(picture(), p.toStdString(), q, d));
        return bytesOf(p);
    };
    EXPECT_EQ(save(150), save(100));
    EXPECT_EQ(save(-5), save(0));
    // Quality 85 encoding differently from 100 shows that quality changes the bytes, so the two
    // equalities above really show clamping.
    EXPECT_NE(save(85), save(100));
}

TEST(JpegExport, AFileThatCannotBeWrittenIsReportedAndAnOlderOneKept) {
    QTemporaryDir dir;
    ScriptedDialogs d;
    EXPECT_FALSE(SavePictureAsJpeg(picture(), dir.filePath("no/such/folder/x_1.jpg").toStdString(), 85, d));
    ASSERT_EQ(d.shown.size(), 1u);
    EXPECT_EQ(d.shown[0].title, "GDI Error");
    // The status, then which file was not written and why.
    const std::string folder = dir.filePath("no/such/folder").toStdString();
    // The text holds the status line, then the path that was not written, then the missing folder,
    // separated by blank lines.
    EXPECT_EQ(d.shown[0].text, "Win32 Error. GDI+ Error:7\n\n\"" + folder + "/x_1.jpg\" yazılamadı.\n\n\"" +
                                   folder + "\" klasörü yok.");
    // An empty picture is refused before anything is written.
    d.shown.clear();
    const QString path = dir.filePath("kept_1.jpg");
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("older");
    old.close();
    // The older file's bytes stay intact, so the empty picture is refused before the file is
    // opened for writing.
    EXPECT_FALSE(SavePictureAsJpeg(QImage(), path.toStdString(), 85, d));
    ASSERT_EQ(d.shown.size(), 1u);
    EXPECT_EQ(d.shown[0].text, "Invalid Parameter. GDI+ Error:2");
    EXPECT_EQ(bytesOf(path), (std::vector<std::uint8_t>{'o', 'l', 'd', 'e', 'r'}));
}

TEST(BmpExport, WritesAWindowsBitmapOf24BitsPerPixel) {
    QTemporaryDir dir;
    const QString path = dir.filePath("Eser_2.bmp");
    ASSERT_EQ(SavePictureAsBmp(picture(), path.toStdString()), "");
    const auto b = bytesOf(path);
    ASSERT_GE(b.size(), 54u);
    // 2112 × 3 = 6336 bytes per row, so rows need no padding, and the file is 54 + 6336 × 3018
    // bytes.
    const std::uint32_t row = 2112 * 3;  // already a multiple of 4
    EXPECT_EQ(b[0], 'B');
    EXPECT_EQ(b[1], 'M');
    EXPECT_EQ(le32(b, 2), 54 + row * 3018);  // file size
    EXPECT_EQ(b.size(), 54 + row * 3018);
    EXPECT_EQ(le32(b, 10), 54u);    // pixels start
    EXPECT_EQ(le32(b, 14), 40u);    // info header size
    EXPECT_EQ(le32(b, 18), 2112u);  // width
    EXPECT_EQ(le32(b, 22), 3018u);  // height, bottom-up
    EXPECT_EQ(le16(b, 26), 1);      // planes
    EXPECT_EQ(le16(b, 28), 24);     // bits per pixel
    EXPECT_EQ(le32(b, 30), 0u);     // no compression
    // The top-left red corner is the last row in the file, blue green red.
    const std::size_t topRow = 54 + row * 3017;
    EXPECT_EQ(b[topRow + 0], 0);
    EXPECT_EQ(b[topRow + 1], 0);
    EXPECT_EQ(b[topRow + 2], 255);
    // Row 120 is black from x 200.
    const std::size_t bar = 54 + row * (3017 - 120) + 3 * 200;
    EXPECT_EQ(b[bar], 0);
    // Three bytes back is x = 199, still white, so its blue byte is 255.
    EXPECT_EQ(b[bar - 3], 255);
}

TEST(BmpExport, AFileThatCannotBeWrittenSaysSo) {
    QTemporaryDir dir;
    // An empty string means success. For the empty picture, the check that y.bmp does not exist
    // shows that nothing was written.
    EXPECT_NE(SavePictureAsBmp(picture(), dir.filePath("no/such/x.bmp").toStdString()), "");
    EXPECT_NE(SavePictureAsBmp(QImage(), dir.filePath("y.bmp").toStdString()), "");
    EXPECT_FALSE(QFile::exists(dir.filePath("y.bmp")));
}

}  // namespace
}  // namespace zelmor
