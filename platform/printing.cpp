#include "platform/printing.h"

#include <QPageLayout>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

namespace zelmor {

std::unique_ptr<QPrinter> makePrinter(const QPrinterInfo& info) {
    auto printer = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
    printer->setPageOrientation(QPageLayout::Portrait);
    return printer;
}

std::string printPicture(const QImage& picture, QPrinter& printer) {
    if (picture.isNull()) return "Yazdırılacak sayfa boş.";
    if (!printer.isValid()) return "Yazıcı kullanılamıyor.";
    // The picture is laid from the paper's corner: with the printer's margins the page
    // would move right and down by them and lose its last rows.
    printer.setFullPage(true);
    // The paper's size in twips (1/1440 inch): points × 20.
    const QRectF paper = printer.pageLayout().fullRectPoints();
    const double W = paper.width() * 20.0, H = paper.height() * 20.0;
    QPainter painter;
    if (!painter.begin(&printer)) return "Yazıcıya bağlanılamadı.";
    const double perTwip = printer.resolution() / 1440.0;
    // Across, the picture is centred on the paper, so its margins stay equal as the page
    // view shows them. A fixed shift to the left, meant for an origin at the printable
    // area, would put the staves within a printer's unprintable edge now that the origin
    // is the paper's corner.
    const double left = (W - picture.width() * kTwipsPerPicturePixel) / 2.0;
    const QRectF target(left * perTwip, 0, W * perTwip, H * perTwip);
    const QRectF source(0, 0, W / kTwipsPerPicturePixel, H / kTwipsPerPicturePixel);
    // The paper is white, so the AND of the picture onto it is the picture. The part of
    // the source beyond the picture stays white as well.
    const QRectF inside = source.intersected(QRectF(picture.rect()));
    const QRectF part(target.x() + (inside.x() - source.x()) * target.width() / source.width(),
                      target.y() + (inside.y() - source.y()) * target.height() / source.height(),
                      inside.width() * target.width() / source.width(),
                      inside.height() * target.height() / source.height());
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.drawImage(part, picture, inside);
    if (!painter.end()) return "Sayfa yazıcıya gönderilemedi.";
    if (printer.printerState() == QPrinter::Error || printer.printerState() == QPrinter::Aborted)
        return "Yazıcı bir hata bildirdi.";
    return {};
}

std::string printOnDefaultPrinter(const QImage& picture) {
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull()) return "Bu bilgisayarda varsayılan yazıcı tanımlı değil.";
    return printPicture(picture, *makePrinter(info));
}

}  // namespace zelmor
