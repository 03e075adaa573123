#include "app/program.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "audio/warning_tone.h"
#include "draw/canvas.h"
#include "model/font_face.h"

namespace zelmor {

std::int16_t computeProgramVersion(int major, int minor, int revision) {
    return static_cast<std::int16_t>(major * 1000 + minor * 100 + revision);
}

std::string locateProgramFolder() {
    if (const char* home = std::getenv("ZELMOR_HOME"); home && *home)
        return QFileInfo(QString::fromLocal8Bit(home)).absoluteFilePath().toStdString();
    return QDir(QCoreApplication::applicationDirPath()).absolutePath().toStdString();
}

void substituteWindowsFonts() {
    QFont::insertSubstitution(QString::fromUtf8(kDefaultFontFace), "DejaVu Sans");
    QFont::insertSubstitution("Arial", "Liberation Sans");
}

QFont narrowDialogFont() {
    QFont font = CanvasFont().toQFont();
    font.setFamily(QStringLiteral("Liberation Sans"));
    return font;
}

namespace {

// Texts of Qt's own dialogs that its Turkish catalogue leaves in English, or gives one
// word for two things that stand side by side (the font dialog lists both a family's
// italic and its oblique style).
class MissingTurkishTexts : public QTranslator {
  public:
    using QTranslator::QTranslator;
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* source, const char* disambiguation,
                      int n) const override {
        Q_UNUSED(disambiguation);
        Q_UNUSED(n);
        struct Text {
            const char* context;
            const char* source;
            const char* turkish;
        };
        static const Text kTexts[] = {{"QFontDialog", "Stri&keout", "Ü&stü çizili"},
                                      {"QFontDatabase", "Italic", "İtalik"}};
        for (const Text& t : kTexts)
            if (qstrcmp(context, t.context) == 0 && qstrcmp(source, t.source) == 0)
                return QString::fromUtf8(t.turkish);
        return {};
    }
};

}  // namespace

bool installQtTranslations() {
    auto* app = QCoreApplication::instance();
    if (!app) return false;
    auto* translator = new QTranslator(app);
    const bool loaded =
        translator->load(QLocale(QLocale::Turkish, QLocale::Turkey), QStringLiteral("qtbase"),
                         QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    if (loaded)
        QCoreApplication::installTranslator(translator);
    else
        delete translator;
    // Installed last, asked first: the catalogue answers whatever this one leaves.
    QCoreApplication::installTranslator(new MissingTurkishTexts(app));
    return loaded;
}

bool folderHoldsExactly(const std::string& folder, const std::string& name) {
    const QString wanted = QString::fromStdString(name);
    // The listing, not a path lookup, so a file system that ignores letter case still
    // tells "bigredara.dat" from "BigRedara.dat".
    // Anything of the name counts: what is no regular file is refused by name when read.
    const QStringList names =
        QDir(QString::fromStdString(folder)).entryList(QDir::AllEntries | QDir::System | QDir::Hidden);
    return names.contains(wanted, Qt::CaseSensitive);
}

// Said on the UI thread, whichever thread was playing, in a notice: the MIDI player plays
// on the UI thread, and a box waiting for an answer would hold its notes.
void LostSoundDeviceNotices::say(std::string text, MsgIcon icon) {
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [&dialogs = dialogs_, text = std::move(text), icon] { dialogs.notice(text, icon, kAppTitle); },
        Qt::QueuedConnection);
}

void LostSoundDeviceNotices::deviceLost(const std::string& device) {
    say("Ses aygıtı (" + device + ") yanıt vermiyor; ses, aygıt geri gelene dek duyulmadan sürecek.",
        MsgIcon::Exclamation);
}

void LostSoundDeviceNotices::deviceBack(const std::string& device) {
    say("Ses aygıtı (" + device + ") yeniden yanıt veriyor; ses geri geldi.", MsgIcon::Information);
}

bool SystemPlatformServices::enumAcmDrivers(AcmDriverTree& tree) { return EnumAcmDrivers(tree); }

void SystemPlatformServices::playTwoToneBeep(double f1, double f2, int frames) {
    PlayTwoToneBeep(audioOutput(), f1, f2, frames);
}

void SystemPlatformServices::stopAndClosePlayer(const std::string& alias) {
    if (output_) output_->stopAndClose(alias);
}

AudioOutput& SystemPlatformServices::audioOutput() {
    if (!output_) output_ = createSystemAudioOutput();
    return *output_;
}

std::string Program::exportFolder() const {
    if (score.PieceFilePath.empty()) return programFolder;
    return std::filesystem::path(score.PieceFilePath).parent_path().string();
}

Program::Program(std::string folder, Dialogs& d, PlatformServices& s)
    : programFolder(std::move(folder)), dialogs(d), services(s) {}

}  // namespace zelmor
