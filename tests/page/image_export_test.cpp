// JPEG and BMP files of a page picture, and the status reports of a JPEG export.

#include "page/image_export.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <iostream>
#include <optional>
#include <vector>

#include "model/file_io.h"
#include "tests/support/refused_write_step.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/unwritable_folder.h"

namespace zelmor {
namespace {

std::vector<std::uint8_t> bytesOf(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    const QByteArray b = f.readAll();
    return std::vector<std::uint8_t>(b.begin(), b.end());
}

std::uint32_t le32(const std::vector<std::uint8_t>& b, std::size_t at) {
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (std::uint32_t(b[at + 3]) << 24);
}
std::uint16_t le16(const std::vector<std::uint8_t>& b, std::size_t at) {
    return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}

// A picture of the output page's size with a black bar and a red corner.
QImage picture() {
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
    const Case cases[] = {
        {1, "Generic Error."},           {2, "Invalid Parameter."},     {7, "Win32 Error."},
        {12, "Access Denied."},          {13, "Unknown Image Format."}, {17, "Unsupported Gdiplus Version."},
        {20, "Property Not Supported."}, {21, "Profile Not Found"},     {22, "Unknown GDI+ Error."},
        {-1, "Unknown GDI+ Error."},     {0, "Unknown GDI+ Error."}};
    for (const Case& c : cases) EXPECT_EQ(GdipStatusText(c.code), c.text) << c.code;
}

TEST(GdipStatus, AFailureIsShownWithItsCodeUnderTheGdiTitle) {
    ScriptedDialogs d;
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
    EXPECT_LT(qGray(back.pixel(1000, 120)), 40);
    EXPECT_GT(qGray(back.pixel(1000, 300)), 215);
    EXPECT_GT(qRed(back.pixel(5, 5)), 200);
    EXPECT_LT(qGreen(back.pixel(5, 5)), 60);
}

TEST(JpegExport, QualityIsClampedToZeroToOneHundred) {
    QTemporaryDir dir;
    ScriptedDialogs d;
    auto save = [&](int q) {
        const QString p = dir.filePath(QString("q%1.jpg").arg(q + 10));
        EXPECT_TRUE(SavePictureAsJpeg(picture(), p.toStdString(), q, d));
        return bytesOf(p);
    };
    EXPECT_EQ(save(150), save(100));
    EXPECT_EQ(save(-5), save(0));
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
    EXPECT_EQ(d.shown[0].text, "Win32 Error. GDI+ Error:7\n\n\"" + folder + "/x_1.jpg\" yazılamadı.\n\n\"" +
                                   folder + "\" klasörü yok.");
    // An empty picture is refused before anything is written.
    d.shown.clear();
    const QString path = dir.filePath("kept_1.jpg");
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("older");
    old.close();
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
    EXPECT_EQ(b[bar - 3], 255);
}

TEST(BmpExport, AFileThatCannotBeWrittenSaysSo) {
    QTemporaryDir dir;
    EXPECT_NE(SavePictureAsBmp(picture(), dir.filePath("no/such/x.bmp").toStdString()), "");
    EXPECT_NE(SavePictureAsBmp(QImage(), dir.filePath("y.bmp").toStdString()), "");
    EXPECT_FALSE(QFile::exists(dir.filePath("y.bmp")));
}

// --- A write that fails ------------------------------------------------------------------------------

// The page written as JPG or BMP into `path`: the message shown, "" when it was written.
std::string exported(bool jpg, const QImage& page, const std::string& path) {
    if (!jpg) return SavePictureAsBmp(page, path);
    ScriptedDialogs d;
    const bool written = SavePictureAsJpeg(page, path, 85, d);
    if (written != d.shown.empty()) return "(the result and the messages disagree)";
    return written ? std::string() : d.shown[0].text;
}

QStringList namesIn(const QTemporaryDir& dir) {
    return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
}

// Whichever step the system refuses, the JPG's status and both formats' messages name the
// file and the system's reason: a read-only disk, a missing permission, a full disk or
// quota, a failing disk. The file of that name stays as it was and nothing is left beside it.
TEST(ImageExport, AWriteTheSystemRefusesNamesTheSystemsReason) {
    using Step = zelmor::testing::RefusedWriteStep::Step;
    using enum zelmor::testing::RefusedWriteStep::Step;
    const struct {
        const char* what;
        Step step;
        int error;
        const char* status;  // of the JPG
        const char* reason;
    } cases[] = {
        {"a read-only disk takes no new file", Create, EROFS, "Win32 Error. GDI+ Error:7",
         "disk salt okunur"},
        {"no permission for a new file", Create, EACCES, "Access Denied. GDI+ Error:12",
         "bunun için izniniz yok"},
        {"the disk fills up", Write, ENOSPC, "Win32 Error. GDI+ Error:7", "diskte yer kalmadı"},
        {"the quota fills up", Write, EDQUOT, "Win32 Error. GDI+ Error:7", "disk kotanız doldu"},
        {"the disk fails on the flush", Flush, EIO, "Win32 Error. GDI+ Error:7",
         "disk okunurken ya da yazılırken hata oldu"},
    };
    QImage page(300, 400, QImage::Format_RGB32);
    page.fill(Qt::white);
    for (const auto& c : cases)
        for (const bool jpg : {true, false}) {
            SCOPED_TRACE(std::string(c.what) + (jpg ? ", JPG" : ", BMP"));
            QTemporaryDir dir;
            const std::string path = dir.filePath(jpg ? "Eser_1.jpg" : "Eser_1.bmp").toStdString();
            QFile older(QString::fromStdString(path));
            ASSERT_TRUE(older.open(QIODevice::WriteOnly));
            older.write("older");
            older.close();
            std::string told;
            {
                const zelmor::testing::RefusedWriteStep refused(c.step, c.error);
                told = exported(jpg, page, path);
            }
            const std::string what = "\"" + path + "\" yazılamadı: " + c.reason + ".";
            EXPECT_EQ(told, jpg ? std::string(c.status) + "\n\n" + what : what);
            EXPECT_EQ(bytesOf(QString::fromStdString(path)),
                      (std::vector<std::uint8_t>{'o', 'l', 'd', 'e', 'r'}));
            EXPECT_EQ(namesIn(dir), QStringList{jpg ? "Eser_1.jpg" : "Eser_1.bmp"});
        }
}

// The system refuses for real: a folder mounted read-only is told as a read-only disk, not
// as a missing permission, and a folder without write permission as a missing permission
// (for a process that meets the permission bits, which root does not). A read-only file of
// the name is refused as such, by root too. Cases this system cannot make are skipped.
TEST(ImageExport, AFolderThatTakesNoFileIsToldOfByItsRealCause) {
    using zelmor::testing::Unwritable;
    const struct {
        const char* what;
        Unwritable how;
        const char* status;  // of the JPG
        const char* reason;
    } cases[] = {
        {"read-only mount", Unwritable::ReadOnlyMount, "Win32 Error. GDI+ Error:7", "disk salt okunur"},
        {"folder without write permission", Unwritable::PermissionBits, "Access Denied. GDI+ Error:12",
         "bunun için izniniz yok"},
    };
    const QImage page = picture();
    for (const auto& c : cases)
        for (const bool jpg : {true, false}) {
            SCOPED_TRACE(std::string(c.what) + (jpg ? ", JPG" : ", BMP"));
            QTemporaryDir dir;
            const std::string path = dir.filePath(jpg ? "Eser_1.jpg" : "Eser_1.bmp").toStdString();
            const std::filesystem::path folder = dir.path().toStdString();
            if (c.how == Unwritable::PermissionBits) ::chmod(folder.c_str(), 0555);
            const auto told =
                zelmor::testing::inAChildThatMeets(c.how, folder, [&] { return exported(jpg, page, path); });
            ::chmod(folder.c_str(), 0755);
            if (!told) {
                std::cout << "[ SKIPPED  ] " << c.what << ": this system gives a process no user namespace\n";
                continue;
            }
            const std::string what = "\"" + path + "\" yazılamadı: " + c.reason + ".";
            EXPECT_EQ(*told, jpg ? std::string(c.status) + "\n\n" + what : what);
            EXPECT_TRUE(namesIn(dir).isEmpty());
        }

    QTemporaryDir dir;
    for (const bool jpg : {true, false}) {
        SCOPED_TRACE(jpg ? "a read-only file, JPG" : "a read-only file, BMP");
        const std::string path = dir.filePath(jpg ? "Eser_1.jpg" : "Eser_1.bmp").toStdString();
        QFile older(QString::fromStdString(path));
        ASSERT_TRUE(older.open(QIODevice::WriteOnly));
        older.write("older");
        older.close();
        ::chmod(path.c_str(), 0444);
        const std::string what =
            "\"" + path + "\" yazılamadı.\n\n\"" + path + "\" salt okunur bir dosya; üzerine yazılmadı.";
        EXPECT_EQ(exported(jpg, page, path), jpg ? "Access Denied. GDI+ Error:12\n\n" + what : what);
        EXPECT_EQ(bytesOf(QString::fromStdString(path)),
                  (std::vector<std::uint8_t>{'o', 'l', 'd', 'e', 'r'}));
    }
}

}  // namespace
}  // namespace zelmor
