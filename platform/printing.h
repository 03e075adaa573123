#pragma once

// Printing a page through the system's print support. The page picture is laid on the
// paper at 1 / 2.72 of its size at 15 twips per pixel: the picture's rectangle of 2.72
// times the paper's size in twips onto the whole paper, from the paper's top edge and
// centred across it.

#include <QImage>
#include <memory>
#include <string>

class QPrinter;
class QPrinterInfo;

namespace zelmor {

// Twips on the paper that one pixel of the page picture takes.
inline constexpr double kTwipsPerPicturePixel = 15.0 / 2.72;

// A printer set up as the page command uses it: high resolution, portrait.
std::unique_ptr<QPrinter> makePrinter(const QPrinterInfo& info);
// Prints `picture` on `printer` (already set up: the system's default printer, or a
// PDF file in tests). Empty on success, else why nothing was printed (in
// Turkish, for the user).
std::string printPicture(const QImage& picture, QPrinter& printer);
// The same on the system's default printer; a machine without one is a failure.
std::string printOnDefaultPrinter(const QImage& picture);

}  // namespace zelmor
