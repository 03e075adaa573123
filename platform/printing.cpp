#include "platform/printing.h"

#include <QPageLayout>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

namespace zelmor {

std::string printPicture(const QImage& picture, QPrinter& printer) {
    if (picture.isNull()) return "empty picture";
    if (!printer.isValid()) return "no printer";
    // The paper's size in twips (1/1440 inch): points × 20.
    const QRectF paper = printer.pageLayout().fullRectPoints();
    const double W = paper.width() * 20.0, H = paper.height() * 20.0;
    QPainter painter;
    if (!painter.begin(&printer)) return "the printer could not be opened";
    const double perTwip = printer.resolution() / 1440.0;
    const QRectF target(-170.1 * perTwip, 0, W * perTwip, H * perTwip);
    const QRectF source(0, 0, W * 2.72 / 15.0, H * 2.72 / 15.0);
    // The paper is white, so the AND of the picture onto it is the picture. The part of
    // the source beyond the picture stays white as well.
    const QRectF inside = source.intersected(QRectF(picture.rect()));
    const QRectF part(target.x() + (inside.x() - source.x()) * target.width() / source.width(),
                      target.y() + (inside.y() - source.y()) * target.height() / source.height(),
                      inside.width() * target.width() / source.width(),
                      inside.height() * target.height() / source.height());
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.drawImage(part, picture, inside);
    if (!painter.end()) return "the page could not be sent to the printer";
    if (printer.printerState() == QPrinter::Error || printer.printerState() == QPrinter::Aborted)
        return "the printer reported an error";
    return {};
}

std::string printOnDefaultPrinter(const QImage& picture) {
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull()) return "no default printer";
    QPrinter printer(info, QPrinter::HighResolution);
    printer.setPageOrientation(QPageLayout::Portrait);
    return printPicture(picture, printer);
}

}  // namespace zelmor
