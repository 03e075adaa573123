#pragma once

// Printing a page through the system's print support. The page picture is laid on the
// paper as the program always has: the picture's rectangle of 2.72 times the paper's
// size in twips (at 15 twips per pixel) onto the paper, shifted 170.1 twips to the left.

#include <QImage>
#include <memory>
#include <string>

class QPrinter;
class QPrinterInfo;

namespace zelmor {

// A printer set up as the page command uses it: high resolution, portrait.
std::unique_ptr<QPrinter> makePrinter(const QPrinterInfo& info);
// Prints `picture` on `printer` (already set up: the system's default printer, or a
// PDF file in tests). Empty on success, else why nothing was printed (in
// Turkish, for the user).
std::string printPicture(const QImage& picture, QPrinter& printer);
// The same on the system's default printer; a machine without one is a failure.
std::string printOnDefaultPrinter(const QImage& picture);

}  // namespace zelmor
