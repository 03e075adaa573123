/*
 * Lets the user hear one perde of the tuning table on a chosen instrument and nudge it. Each
 * audition is built from the program's sound and pitch data, written to a wav file and played
 * through one named player. Form_Load must come first: it disables the main window, checks the ACM
 * drivers, builds the controls in plasman and selects the starting perde, instrument and scope.
 * TuningPerde, TuningInstrument and TuningInstrumentCode carry the radio choices to
 * Command2_Click. Form_Unload undoes the load once only, whether it is reached from a close or
 * from the destructor.
 */
#include "app/tuning_window.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <filesystem>

#include "app/main_window.h"
#include "app/program.h"
#include "audio/tuning.h"
#include "model/file_io.h"

namespace zelmor {

namespace {

// Every audition plays under this one alias, so stopping it always stops whatever was last played.
constexpr const char* kAuditionAlias = "sndPlaySound";
// Converts twips to pixels at 15 twips a pixel, truncating: for example, px(4000) is 266.
int px(int twips) { return twips / 15; }

}  // namespace

FormWav::FormWav(ARAYUZ& mainWindow, Program& program)
    : QWidget(nullptr), main_(mainWindow), program_(program) {
    setObjectName("FormWav");
    // A close only hides the window, so the destructor still runs later; its Form_Unload then does
    // nothing, because unloaded_ is already set.
    setAttribute(Qt::WA_DeleteOnClose, false);
}

FormWav::~FormWav() { Form_Unload(); }

void FormWav::stopSound() { program_.services.audioOutput().stopAndClose(kAuditionAlias); }

bool FormWav::Form_Load() {
    TuningWavPath = program_.pathOf(kAuditionFileName);
    // This is reset so that a window loaded again can be unloaded again.
    unloaded_ = false;
    main_.setEnabled(false);
    setWindowTitle("Zelmor - Akord");
    // With no decoder, Form_Unload gives the main window back before the load fails.
    if (!program_.services.enumAcmDrivers(program_.acmDrivers)) {
        program_.dialogs.message("Dekoder  hatası", MsgButtons::Ok, MsgIcon::Exclamation, "");
        Form_Unload();
        return false;
    }
    // The controls must exist before they are checked. setChecked does not emit clicked, so each
    // handler is called by hand.
    plasman();
    // Option1_Click(12) plays before Option2_Click(1) sets the code, so the first audition uses
    // this code with instrument 1 from plasman.
    TuningInstrumentCode = "KANUN";
    Option1_[12]->setChecked(true);
    Option1_Click(12);
    Option2_[1]->setChecked(true);
    Option2_Click(1);
    Option4_[1]->setChecked(true);
    Option4_Click(1);
    show();
    return true;
}

void FormWav::plasman() {
    setGeometry(px(4000), px(1600), px(7650), px(9000));
    auto* frame1 = new QGroupBox(this);
    frame1->setObjectName("Frame1");
    frame1->setGeometry(5, 0, 490, px(8700));
    auto* frame6 = new QGroupBox("Kapsam", frame1);
    frame6->setObjectName("Frame6");
    frame6->setGeometry(px(5100), px(240), px(2055), px(1395));
    const char* scopes[] = {"Sadece kendisi", "Ve oktavları", "Bütün skala"};
    for (int i = 1; i <= 3; ++i) {
        auto* o = new QRadioButton(QString::fromUtf8(scopes[i - 1]), frame6);
        o->setObjectName(QString("Option4(%1)").arg(i));
        Option4_[static_cast<std::size_t>(i)] = o;
        o->setGeometry(px(120), px(300 * i), px(1900), 18);
        connect(o, &QRadioButton::clicked, this, [this, i] { Option4_Click(i); });
    }
    // The 23 perde buttons fill three columns of 7, 7 and 9. For example, i = 16 gives column 2,
    // row 1, left px(5100) = 340 and top px(4680) = 312.
    for (int i = 1; i <= 23; ++i) {
        auto* o = new QRadioButton(QString::fromUtf8(kTuningPerdes[static_cast<std::size_t>(i - 1)].caption),
                                   frame1);
        o->setObjectName(QString("Option1(%1)").arg(i));
        Option1_[static_cast<std::size_t>(i)] = o;
        const int column = i <= 7 ? 0 : i <= 14 ? 1 : 2;
        const int row = i <= 7 ? i - 1 : i <= 14 ? i - 8 : i - 15;
        const int lefts[] = {300, 2700, 5100};
        o->setGeometry(px(lefts[column]), px(4410 + 270 * row), px(1700), 18);
        connect(o, &QRadioButton::clicked, this, [this, i] { Option1_Click(i); });
    }
    struct Tune {
        int index, left, width;
        const char* caption;
        const char* tip;
    };
    const Tune tunes[] = {{1, 240, 855, "<< pest", "1 koma tizleştirir"},
                          {2, 1380, 375, "<", "0,2 koma tizleştirir"},
                          {0, 1980, 435, "O", "bu haliyle seslendirir"},
                          {3, 2700, 375, ">", "0,2 koma pastleştirir"},
                          {4, 3360, 855, "tizt >>", "1 koma pestleştirir"}};
    for (const Tune& t : tunes) {
        auto* b = new QPushButton(QString::fromUtf8(t.caption), frame1);
        b->setObjectName(QString("Command2(%1)").arg(t.index));
        b->setToolTip(QString::fromUtf8(t.tip));
        b->setGeometry(px(t.left), px(6600), px(t.width), px(375));
        connect(b, &QPushButton::clicked, this, [this, i = t.index] { Command2_Click(i); });
    }
    auto* command1 = new QPushButton(frame1);
    command1->setObjectName("Command1");
    command1->setGeometry(px(4440), px(6600), px(315), px(315));
    auto* frame2 = new QGroupBox("Saz", frame1);
    frame2->setObjectName("Frame2");
    frame2->setGeometry(px(240), px(7140), px(6615), px(1395));
    const int lefts[] = {120, 1560, 3120, 5040};
    // The 12 instruments fill four columns of three, and the fourth column starts 60 twips higher.
    // For example, i = 10 gives column 3, row 0, left 336 and top px(240) = 16.
    for (int i = 1; i <= 12; ++i) {
        auto* o = new QRadioButton(QString::fromUtf8(tuningInstrumentCaption(i)), frame2);
        o->setObjectName(QString("Option2(%1)").arg(i));
        Option2_[static_cast<std::size_t>(i)] = o;
        const int column = (i - 1) / 3, row = (i - 1) % 3;
        const int top = (column == 3 ? 240 : 300) + 300 * row;
        o->setGeometry(px(lefts[column]), px(top), px(1400), 18);
        connect(o, &QRadioButton::clicked, this, [this, i] { Option2_Click(i); });
    }
    TuningPerde = 12;
    TuningInstrument = 1;
}

// Choosing a perde plays it at once through step 0.
void FormWav::Option1_Click(int perde) {
    stopSound();
    TuningPerde = perde;
    Command2_Click(0);
}

// Changing the instrument only stops the sound; nothing plays until the next perde or step.
void FormWav::Option2_Click(int instrument) {
    stopSound();
    TuningInstrument = instrument;
    TuningInstrumentCode = tuningInstrumentCode(instrument);
}

void FormWav::Option4_Click(int) { stopSound(); }

void FormWav::Command2_Click(int index) {
    // The step is written into the program's shared TuningTable, so it stays for later auditions
    // of this instrument and perde.
    applyTuningStep(program_.sound.TuningTable, TuningInstrument, TuningPerde, index);
    const auto audition = buildAudition(program_.sound, program_.pitch, program_.programFolder,
                                        TuningInstrumentCode, TuningInstrument, TuningPerde);
    if (!audition) {
        program_.dialogs.message(TuningInstrumentCode + "   dosyası bulunamadı.", MsgButtons::Ok,
                                 MsgIcon::None, "");
        return;
    }
    // A failed resample is reported, but the audition is still written and played.
    if (audition->resampleFailed)
        program_.dialogs.message(" Bir hata oluştu, yürütme kesilecek.", MsgButtons::Ok, MsgIcon::None, "");
    stopSound();
    // The old audition is stopped before its file is replaced.
    if (!writeFileReplacing(TuningWavPath, audition->wav).ok()) return;  // not written: nothing to play
    SoundPlayer& player = program_.services.audioOutput().player(kAuditionAlias);
    if (player.open(TuningWavPath)) player.play();
}

void FormWav::Form_Unload() {
    if (unloaded_) return;
    unloaded_ = true;
    stopSound();
    std::error_code ec;
    // The error_code overload does not throw when the file was never written.
    std::filesystem::remove(TuningWavPath, ec);
    main_.setEnabled(true);
}

void FormWav::closeEvent(QCloseEvent* e) {
    Form_Unload();
    e->accept();
}

}  // namespace zelmor
