// zelmor_make_pictures: draws the symbol atlas and the program's pictures and writes them,
// with the glyph index BigRedara.dat, into a folder (data/ of the source tree).
//
//   zelmor_make_pictures --out DIR [--music-font FILE] [--text-font FILE]
//                        [--contact-sheet FILE.png] [--staff-sample FILE.png]

#include <QCommandLineParser>
#include <QDir>
#include <QGuiApplication>
#include <cstdio>
#include <cstdlib>

#include "draw/glyph_table.h"
#include "tools/program_pictures.h"
#include "tools/symbol_atlas_builder.h"

namespace {

// Writes img as a PNG to file and reports the outcome on stdout or stderr. It returns false on
// failure so that callers can fold the result into one status with &=.
bool save(const QImage& img, const QString& file) {
    if (!img.save(file, "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
        return false;
    }
    std::printf("wrote %s (%d x %d)\n", qPrintable(file), img.width(), img.height());
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    // The offscreen platform lets the tool draw without a display. A platform already set in the
    // environment is left as it is.
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Draws the symbol atlas and the pictures of zelmor."));
    parser.addHelpOption();
    QCommandLineOption outDir(QStringLiteral("out"), QStringLiteral("Folder to write into."),
                              QStringLiteral("dir"));
    QCommandLineOption musicFont(QStringLiteral("music-font"), QStringLiteral("Emmentaler OTF file."),
                                 QStringLiteral("file"));
    QCommandLineOption textFont(QStringLiteral("text-font"), QStringLiteral("Bold italic serif font file."),
                                QStringLiteral("file"));
    QCommandLineOption sheet(QStringLiteral("contact-sheet"), QStringLiteral("Also write a contact sheet."),
                             QStringLiteral("png"));
    QCommandLineOption staff(QStringLiteral("staff-sample"),
                             QStringLiteral("Also write glyphs placed on staves."), QStringLiteral("png"));
    parser.addOptions({outDir, musicFont, textFont, sheet, staff});
    parser.process(app);

    // The automatically found fonts are the starting point. Each font option given on the command
    // line replaces the matching path.
    zelmor::tools::AtlasFonts fonts = zelmor::tools::findAtlasFonts();
    if (parser.isSet(musicFont)) fonts.musicFont = parser.value(musicFont);
    if (parser.isSet(textFont)) fonts.textFont = parser.value(textFont);
    // Without a music font the program stops with exit code 2. Failures while building or writing
    // use exit code 1 instead.
    if (fonts.musicFont.isEmpty()) {
        std::fprintf(stderr, "no Emmentaler font found: install lilypond-fonts or pass --music-font\n");
        return 2;
    }
    const zelmor::tools::BuiltAtlas atlas = zelmor::tools::buildSymbolAtlas(fonts);
    // A non-empty error stops the program before any file is written.
    if (!atlas.error.isEmpty()) {
        std::fprintf(stderr, "symbol atlas: %s\n", qPrintable(atlas.error));
        return 1;
    }
    // ok gathers every save result. Later outputs are still attempted after one fails, and any
    // failure makes the exit code 1.
    bool ok = true;
    if (parser.isSet(outDir)) {
        const QDir dir(parser.value(outDir));
        // mkpath also creates missing parent folders. A folder that already exists is used as it
        // is.
        if (!dir.exists() && !QDir().mkpath(dir.path())) {
            std::fprintf(stderr, "cannot create %s\n", qPrintable(dir.path()));
            return 1;
        }
        ok &= save(atlas.image, dir.filePath(QStringLiteral("symbol_atlas.png")));
        // The glyph index comes from the table built together with the atlas image, so the two
        // files are written from one build.
        const auto written =
            zelmor::writeGlyphTable(dir.filePath(QStringLiteral("BigRedara.dat")).toStdString(), atlas.table);
        if (!written.ok()) {
            std::fprintf(stderr, "BigRedara.dat: %s\n", written.error().c_str());
            ok = false;
        } else {
            // The size printed is the constant kGlyphFileBytes, not a size read back from the
            // written file.
            std::printf("wrote %s (%d bytes)\n", qPrintable(dir.filePath(QStringLiteral("BigRedara.dat"))),
                        zelmor::kGlyphFileBytes);
        }
        // Only the tool palette is drawn from the atlas. The other pictures in this block take no
        // arguments.
        ok &= save(zelmor::tools::buildToolPalette(atlas.image, atlas.table),
                   dir.filePath(QStringLiteral("tool_palette.png")));
        ok &= save(zelmor::tools::buildElementPalette(), dir.filePath(QStringLiteral("element_palette.png")));
        ok &= save(zelmor::tools::buildImprintMark(), dir.filePath(QStringLiteral("imprint_mark.png")));
        ok &= save(zelmor::tools::buildProgramIcon(), dir.filePath(QStringLiteral("program_icon.png")));
        ok &= save(zelmor::tools::buildProgramLogo(), dir.filePath(QStringLiteral("program_logo.png")));
    }
    // The contact sheet and the staff sample go to their own paths, independent of --out, so they
    // can be made without the folder outputs.
    if (parser.isSet(sheet))
        ok &= save(zelmor::tools::buildContactSheet(atlas.image, atlas.table, atlas.drawnCodes),
                   parser.value(sheet));
    if (parser.isSet(staff))
        ok &= save(zelmor::tools::buildStaffSample(atlas.image, atlas.table), parser.value(staff));
    // The exit code is 0 only when every attempted write succeeded.
    return ok ? 0 : 1;
}
