#include "page/image_export.h"

#include <QFileInfo>
#include <QIODevice>
#include <QImageWriter>
#include <algorithm>
#include <cerrno>

#include "model/file_io.h"
#include "platform/system_reason.h"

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

// The encoder's bytes, as it makes them, into the temporary file of a replacement, so a
// page is never held twice in memory. The first write that fails is kept with its reason.
class ReplacementDevice : public QIODevice {
  public:
    explicit ReplacementDevice(ReplacingFileWriter& out) : out_(out) { open(WriteOnly | Unbuffered); }
    bool isSequential() const override { return true; }
    const std::string& failure() const { return failure_; }

  protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override {
        if (!failure_.empty()) return -1;
        auto written = out_.writeAt(offset_, data, static_cast<std::size_t>(size));
        if (!written.ok()) {
            failure_ = written.error();
            return -1;
        }
        offset_ += static_cast<std::uint64_t>(size);
        return size;
    }

  private:
    ReplacingFileWriter& out_;
    std::uint64_t offset_ = 0;
    std::string failure_;
};

// A picture written to a file, or the status and the text that say why it was not.
struct Written {
    int status = GdipOk;
    std::string text;
};

// Why a file could not be written, from what the system answered: a reason the user can
// act on (a read-only disk, a missing permission, a full disk...) after the file's name,
// a missing folder by its name, and anything else in the writer's own words, which name
// the file or its folder.
Written unwritten(const std::string& fileName, const ReplacingFileWriter& out, const std::string& failure) {
    const int error = out.error();
    const std::string what = "\"" + fileName + "\" yazılamadı";
    // A file its own permission keeps from being written is refused before the system is
    // asked (error 0), as the system refuses a user without permission.
    const int status = error == 0 || error == EACCES || error == EPERM ? GdipAccessDenied : GdipWin32Error;
    if (!systemReason(error).empty()) return {status, withSystemReason(what, error) + "."};
    if (error == ENOENT) {
        const QFileInfo folder(QFileInfo(QString::fromStdString(fileName)).absolutePath());
        return {status, what + ".\n\n\"" + folder.filePath().toStdString() + "\" klasörü yok."};
    }
    return {status, what + ".\n\n" + failure};
}

// Encodes `picture` in `format` into a new file that replaces `fileName` only when whole.
Written writePicture(const QImage& picture, const std::string& fileName, const char* format, int quality) {
    ReplacingFileWriter out;
    if (auto begun = out.begin(fileName); !begun.ok()) return unwritten(fileName, out, begun.error());
    ReplacementDevice device(out);
    QImageWriter writer(&device, format);
    if (quality >= 0) writer.setQuality(quality);
    if (!writer.write(picture)) {
        out.abandon();
        if (!device.failure().empty()) return unwritten(fileName, out, device.failure());
        return {statusOf(writer.error()),
                "\"" + fileName + "\" yazılamadı.\n\n" + writer.errorString().toStdString()};
    }
    if (auto finished = out.finish(); !finished.ok()) return unwritten(fileName, out, finished.error());
    return {};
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
    const Written written = writePicture(picture, fileName, "jpeg", std::clamp(quality, 0, 100));
    if (written.status == GdipOk) return true;
    // The status message, followed by the file that was not written and why, so the user
    // learns more than the status.
    dialogs.message(GdipStatusText(written.status) + " GDI+ Error:" + std::to_string(written.status) +
                        "\n\n" + written.text,
                    MsgButtons::Ok, MsgIcon::None, "GDI Error");
    return false;
}

std::string SavePictureAsBmp(const QImage& picture, const std::string& fileName) {
    if (picture.isNull()) return "\"" + fileName + "\" yazılamadı.\n\nSayfanın resmi boş.";
    return writePicture(picture.convertToFormat(QImage::Format_RGB32), fileName, "bmp", -1).text;
}

}  // namespace zelmor
