#include "platform/image_export.h"

#include <QImageWriter>
#include <QSaveFile>
#include <algorithm>

namespace zelmor {
namespace {

// Qt's writer errors as the encoder interface's statuses.
int statusOf(QImageWriter::ImageWriterError e) {
    switch (e) {
        case QImageWriter::DeviceError:
            return GdipWin32Error;
        case QImageWriter::InvalidImageError:
            return GdipInvalidParameter;
        default:
            return GdipGenericError;
    }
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
    if (status >= 1 && status <= 21) return kTexts[status - 1];
    return "Unknown GDI+ Error.";
}

int CheckGdipStatus(int status, Dialogs& dialogs) {
    if (status != 0)
        dialogs.message(GdipStatusText(status) + " GDI+ Error:" + std::to_string(status), MsgButtons::Ok,
                        MsgIcon::None, "GDI Error");
    return status;
}

bool GetEncoderClsid(const std::string& mimeType) {
    const QByteArray wanted = QByteArray::fromStdString(mimeType).toLower();
    for (const QByteArray& m : QImageWriter::supportedMimeTypes())
        if (m.toLower() == wanted) return true;
    return false;
}

bool SavePictureAsJpeg(const QImage& picture, const std::string& fileName, int quality, Dialogs& dialogs) {
    if (CheckGdipStatus(picture.isNull() ? GdipInvalidParameter : GdipOk, dialogs) != 0) return false;
    if (!GetEncoderClsid("image/jpeg")) return false;
    quality = std::clamp(quality, 0, 100);
    QSaveFile file(QString::fromStdString(fileName));
    if (!file.open(QIODevice::WriteOnly)) {
        CheckGdipStatus(file.error() == QFileDevice::PermissionsError ? GdipAccessDenied : GdipWin32Error,
                        dialogs);
        return false;
    }
    QImageWriter writer(&file, "jpeg");
    writer.setQuality(quality);
    if (!writer.write(picture)) {
        file.cancelWriting();
        CheckGdipStatus(statusOf(writer.error()), dialogs);
        return false;
    }
    if (!file.commit()) {
        CheckGdipStatus(GdipWin32Error, dialogs);
        return false;
    }
    return true;
}

std::string SavePictureAsBmp(const QImage& picture, const std::string& fileName) {
    if (picture.isNull()) return "empty picture";
    QSaveFile file(QString::fromStdString(fileName));
    if (!file.open(QIODevice::WriteOnly)) return file.errorString().toStdString();
    QImageWriter writer(&file, "bmp");
    if (!writer.write(picture.convertToFormat(QImage::Format_RGB32))) {
        file.cancelWriting();
        return writer.errorString().toStdString();
    }
    if (!file.commit()) return file.errorString().toStdString();
    return {};
}

}  // namespace zelmor
