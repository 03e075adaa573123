/*
 * Loads the pictures and the font notice the program carries, from the Qt resource system under
 * ":/zelmor/", after registering this static library's resources once. Each picture goes through
 * loadPicture, which returns a null image when the resource is absent and converts the format only
 * when it differs from the one asked for.
 */
#include "data/resources.h"

#include <QFile>
#include <mutex>

// Q_INIT_RESOURCE must be used outside any namespace; it makes sure the resources of this
// static library are linked into the program.
static void initZelmorDataResources() { Q_INIT_RESOURCE(zelmor_data); }

namespace zelmor {

namespace {

void ensureResources() {
    // std::call_once runs the registration a single time even when several threads load a picture
    // at once.
    static std::once_flag once;
    std::call_once(once, initZelmorDataResources);
}

QImage loadPicture(const char* name, QImage::Format format) {
    ensureResources();
    QImage img(QStringLiteral(":/zelmor/") + QLatin1String(name));
    if (img.isNull()) return img;
    return img.format() == format ? img : img.convertToFormat(format);
}

}  // namespace

QImage symbolAtlas() { return loadPicture("symbol_atlas.png", QImage::Format_RGB32); }
QImage toolPalettePicture() { return loadPicture("tool_palette.png", QImage::Format_RGB32); }
QImage elementPalettePicture() { return loadPicture("element_palette.png", QImage::Format_RGB32); }
QImage imprintMark() { return loadPicture("imprint_mark.png", QImage::Format_RGB32); }
// The icon alone asks for ARGB32, so its alpha channel is kept.
QImage programIcon() { return loadPicture("program_icon.png", QImage::Format_ARGB32); }
QImage programLogo() { return loadPicture("program_logo.png", QImage::Format_RGB32); }

QString symbolAtlasFontNotice() {
    ensureResources();
    QFile f(QStringLiteral(":/zelmor/EMMENTALER-LICENSE.txt"));
    // A missing or unreadable notice gives an empty string.
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(f.readAll());
}

}  // namespace zelmor
