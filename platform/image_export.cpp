/*
 * Writes pictures to JPEG or BMP through Qt's image writer and a save file that replaces the
 * target only on commit, and maps Qt's failures onto numeric GDI+-style statuses. The JPEG path
 * shows each failure in a dialog with the status text, the file name and a reason. The BMP path
 * shows nothing and returns the reason as text, empty on success.
 */
#include "platform/image_export.h"

#include <QFileInfo>
#include <QImageWriter>
#include <QSaveFile>
#include <algorithm>

namespace zelmor {
namespace {

// Qt's writer errors as the encoder interface's statuses.
int statusOf(QImageWriter::ImageWriterError e) {
    // A device failure counts as a Win32 error and an invalid image as an invalid parameter; every
    // other writer error is generic.
    switch (e) {
        case QImageWriter::DeviceError:
            return GdipWin32Error;
        case QImageWriter::InvalidImageError:
            return GdipInvalidParameter;
        default:
            return GdipGenericError;
    }
}

// Why a file could not be written, in the user's words: a missing folder and a folder
// without write permission are named; anything else is the system's own reason.
std::string whyNotWritten(const QFileDevice& file, const std::string& fileName) {
    // Checks the target's folder rather than the file, so a missing or read-only folder is named
    // before the device's own error string is used.
    const QFileInfo folder(QFileInfo(QString::fromStdString(fileName)).absolutePath());
    if (!folder.isDir()) return "\"" + folder.filePath().toStdString() + "\" klasörü yok.";
    if (!folder.isWritable())
        return "\"" + folder.filePath().toStdString() + "\" klasörüne yazma izniniz yok.";
    return file.errorString().toStdString();
}

// The status message of a failed write, followed by the file that was not written and
// why, so the user learns more than the status.
int reportUnwrittenFile(int status, const std::string& fileName, const std::string& why, Dialogs& dialogs) {
    dialogs.message(GdipStatusText(status) + " GDI+ Error:" + std::to_string(status) + "\n\n\"" + fileName +
                        "\" yazılamadı.\n\n" + why,
                    MsgButtons::Ok, MsgIcon::None, "GDI Error");
    return status;
}

}  // namespace

std::string GdipStatusText(int status) {
    static const char* const kTexts[] = {
        "Generic Error.",
        "Invalid Parameter.",
        "Out Of Memory.",
        "Object Busy.",
        "Insufficient Buffer.",
        "Not Implemented.",
        "Win32 Error.",
        "Wrong State.",
        "Aborted.",
        "File Not Found.",
        "Value Overflow.",
        "Access Denied.",
        "Unknown Image Format.",
        "FontFamily Not Found.",
        "FontStyle Not Found.",
        "Not TrueType Font.",
        "Unsupported Gdiplus Version.",
        "Gdiplus Not Initialized.",
        "Property Not Found.",
        "Property Not Supported.",
        "Profile Not Found",
    };
    // Statuses 1 to 21 index the table from zero, so 3 gives "Out Of Memory."; zero, negatives and
    // larger values get the unknown text.
    if (status >= 1 && status <= 21) return kTexts[status - 1];
    return "Unknown GDI+ Error.";
}

int CheckGdipStatus(int status, Dialogs& dialogs) {
    // Only a non-zero status shows a dialog, and the status is returned unchanged so callers can
    // test it.
    if (status != 0)
        dialogs.message(GdipStatusText(status) + " GDI+ Error:" + std::to_string(status), MsgButtons::Ok,
                        MsgIcon::None, "GDI Error");
    return status;
}

bool GetEncoderClsid(const std::string& mimeType) {
    // Compares case-insensitively against the MIME types Qt can write, so "IMAGE/JPEG" matches
    // too; it only answers whether such an encoder exists.
    const QByteArray wanted = QByteArray::fromStdString(mimeType).toLower();
    for (const QByteArray& m : QImageWriter::supportedMimeTypes())
        if (m.toLower() == wanted) return true;
    return false;
}

bool SavePictureAsJpeg(const QImage& picture, const std::string& fileName, int quality, Dialogs& dialogs) {
    if (CheckGdipStatus(picture.isNull() ? GdipInvalidParameter : GdipOk, dialogs) != 0) return false;
    // When Qt has no JPEG writer, the call returns false and shows no dialog.
    if (!GetEncoderClsid("image/jpeg")) return false;
    quality = std::clamp(quality, 0, 100);
    QSaveFile file(QString::fromStdString(fileName));
    if (!file.open(QIODevice::WriteOnly)) {
        reportUnwrittenFile(file.error() == QFileDevice::PermissionsError ? GdipAccessDenied : GdipWin32Error,
                            fileName, whyNotWritten(file, fileName), dialogs);
        return false;
    }
    QImageWriter writer(&file, "jpeg");
    writer.setQuality(quality);
    if (!writer.write(picture)) {
        // Discards the temporary output, so the existing target stays as it was.
        file.cancelWriting();
        reportUnwrittenFile(statusOf(writer.error()), fileName, writer.errorString().toStdString(), dialogs);
        return false;
    }
    // Commit is where the written data replaces the target, and a failure here is reported like
    // one at open.
    if (!file.commit()) {
        reportUnwrittenFile(GdipWin32Error, fileName, whyNotWritten(file, fileName), dialogs);
        return false;
    }
    return true;
}

std::string SavePictureAsBmp(const QImage& picture, const std::string& fileName) {
    if (picture.isNull()) return "empty picture";
    QSaveFile file(QString::fromStdString(fileName));
    if (!file.open(QIODevice::WriteOnly)) return whyNotWritten(file, fileName);
    QImageWriter writer(&file, "bmp");
    // Converted to 32-bit RGB first, so any input format is written without alpha.
    if (!writer.write(picture.convertToFormat(QImage::Format_RGB32))) {
        file.cancelWriting();
        return writer.errorString().toStdString();
    }
    if (!file.commit()) return whyNotWritten(file, fileName);
    return {};
}

}  // namespace zelmor
