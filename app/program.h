#pragma once

// The application object: the piece, the tables built at start-up, the working files
// and the platform services that the windows use. One instance per run; the windows
// reach everything through it, and tests build it with scripted services.

#include <QFont>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "audio/sample_tables.h"
#include "draw/glyph_table.h"
#include "model/genus.h"
#include "model/pitch.h"
#include "model/score.h"
#include "model/undo_history.h"
#include "perform/plan_state.h"
#include "platform/acm_driver_tree.h"
#include "platform/audio_output.h"
#include "platform/dialogs.h"
#include "platform/instance_lock.h"
#include "platform/mp3_header.h"

namespace zelmor {

// The program's own version: 1.5.31.
constexpr int kVersionMajor = 1;
constexpr int kVersionMinor = 5;
constexpr int kVersionRevision = 31;

// major × 1000 + minor × 100 + revision, in 16-bit arithmetic.
std::int16_t computeProgramVersion(int major, int minor, int revision);

// The folder the program reads and writes its files in: $ZELMOR_HOME when set, else the
// folder of the executable. Always absolute.
std::string locateProgramFolder();

// The piece files and the windows name Windows fonts; this maps them to the nearest
// ones on this system. Once per run, before the first window.
void substituteWindowsFonts();

// The font of the windows whose fixed layouts were made for a narrow dialog face: the
// pictures' default font at its size, in the narrower of the faces the program installs.
QFont narrowDialogFont();

// Qt's own texts (file and font dialogs, standard buttons) in Turkish: installs Qt's
// translation for "tr" into the application. False when it is not installed on this
// machine; the dialogs then stay in English.
bool installQtTranslations();

// True when `folder` holds something named exactly `name`, letter case included: a file,
// or what its reader refuses by name (a folder, a pipe, a device).
bool folderHoldsExactly(const std::string& folder, const std::string& name);

// What the program needs of the machine besides windows: sound and codecs. The program
// gives the machine's own; tests give scripted ones.
class PlatformServices {
  public:
    virtual ~PlatformServices() = default;
    // EnumAcmDrivers: fills the tree; false when the codec layer cannot enumerate its
    // drivers.
    virtual bool enumAcmDrivers(AcmDriverTree& tree) = 0;
    // PlayTwoToneBeep: plays and returns when the sound has ended.
    virtual void playTwoToneBeep(double f1, double f2, int frames) = 0;
    // MciStopAndClose for the player alias.
    virtual void stopAndClosePlayer(const std::string& alias) = 0;
    // The sound output the players play on (a silent clock when no device opens).
    virtual AudioOutput& audioOutput() = 0;
};

// The machine's own: the system's sound output (a silent clock when no device opens), one
// for the whole run and opened when it is first used, and the codec manager.
class SystemPlatformServices : public PlatformServices {
  public:
    bool enumAcmDrivers(AcmDriverTree& tree) override;
    void playTwoToneBeep(double f1, double f2, int frames) override;
    void stopAndClosePlayer(const std::string& alias) override;
    AudioOutput& audioOutput() override;

  private:
    std::unique_ptr<AudioOutput> output_;
};

// While it lives, a sound device lost during a playback (it stopped taking samples and could
// not be opened again; the sound goes on silently) is said in a notice on the UI thread,
// once however many playbacks find it lost, and its return likewise. A notice waits for no
// answer, so playback goes on in time under it.
class LostSoundDeviceNotices : public SoundDeviceWatcher {
  public:
    explicit LostSoundDeviceNotices(Dialogs& dialogs) : dialogs_(dialogs), watch_(*this) {}
    void deviceLost(const std::string& device) override;
    void deviceBack(const std::string& device) override;

  private:
    void say(std::string text, MsgIcon icon);
    Dialogs& dialogs_;
    SoundDeviceWatch watch_;
};

struct Program {
    // The services must outlive the program.
    Program(std::string folder, Dialogs& dialogs, PlatformServices& services);

    std::string programFolder;
    // Where the page images and the MP3 file are written: the open piece's folder,
    // whatever window moved the working folder since (the program folder with no piece).
    std::string exportFolder() const;
    Dialogs& dialogs;
    PlatformServices& services;

    std::int16_t ProgramVersion = 0;
    InstanceLock instanceLock;

    Score score;
    PitchTables pitch;
    GenusTable genera{};
    CesniNameTable cesniNames{};
    UndoHistory undo{dialogs};
    PerformState perform;  // the performance plan: playback list, passage list, marking
    GlyphTable glyphs;
    AudioTables sound;
    AcmDriverTree acmDrivers;
    std::optional<clsACM> acm;           // the codec stream object, made at start-up
    std::optional<clsMP3Hdr> mp3Header;  // Mp3HeaderReader, made at start-up
    bool glyphTableBuilt = false;

    std::string pathOf(const std::string& name) const { return programFolder + "/" + name; }
};

}  // namespace zelmor
