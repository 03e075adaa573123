#pragma once

// Page images written to files: JPEG through Qt's image writer, with the status
// reports of the image-encoder interface the program was written against, and BMP.
// Both are written as every file of ours is (model/file_io.h): a temporary file beside
// the target renamed over it, so a failed export leaves an older file of the same name
// as it was, and a failure names the system's reason for it.

#include <QImage>
#include <string>

#include "platform/dialogs.h"

namespace zelmor {

// Status codes of the encoder interface (0 is success).
enum GdipStatus : int {
    GdipOk = 0,
    GdipGenericError = 1,
    GdipInvalidParameter = 2,
    GdipOutOfMemory = 3,
    GdipWin32Error = 7,
    GdipAccessDenied = 12,
};

// The text of a status; "Unknown GDI+ Error." for a code outside 1..21.
std::string GdipStatusText(int status);
// Shows "GDI Error" with the status's text when it is not 0; returns it unchanged.
int CheckGdipStatus(int status, Dialogs& dialogs);
// True when an installed image encoder writes `mimeType` (case ignored).
bool GetEncoderClsid(const std::string& mimeType);
// Writes `picture` as a JPEG file at `quality` (clamped to 0..100). True only when the
// file was written; a failing step shows its status message, and a file that could not
// be written is named with the reason.
bool SavePictureAsJpeg(const QImage& picture, const std::string& fileName, int quality, Dialogs& dialogs);
// Writes `picture` as a Windows bitmap (24 bits per pixel). Empty on success, else the
// message that names the file that was not written and why.
std::string SavePictureAsBmp(const QImage& picture, const std::string& fileName);

}  // namespace zelmor
