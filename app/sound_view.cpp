#include "app/sound_view.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QThread>
#include <QTimer>

#include "app/main_window.h"
#include "app/picture_box.h"
#include "app/program.h"
#include "audio/note_names.h"

namespace zelmor {

namespace {

QPushButton* makeButton(QWidget* parent, const QString& name, QRect g, const QString& text) {
    auto* b = parent->findChild<QPushButton*>(name);
    if (!b) {
        b = new QPushButton(parent);
        b->setObjectName(name);
    }
    b->setGeometry(g);
    b->setText(text);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

// Twips to pixels at the program's 15 twips a pixel.
int px(int twips) { return twips / 15; }

}  // namespace

SoundView::SoundView(ARAYUZ& window, Program& program)
    : QObject(&window),
      window_(window),
      program_(program),
      bank_(program.sound, program.pitch, program.programFolder, program.dialogs),
      playback_([&program]() -> SoundPlayer& { return program.services.audioOutput().player(kPlayerAlias); },
                *this) {
    renderer_ = std::make_unique<SoundRenderer>(context());

    // The plan's "SAZ" button, beside "Satır".
    auto* icra = w("çer_icra");
    auto* saz = makeButton(icra, "But_SazKaydet", QRect(92, 286, 75, 28), "SAZ");
    connect(saz, &QPushButton::clicked, this, [this] { But_SazKaydet_Click(); });
    connect(static_cast<QPushButton*>(w("But_BonaKaydet")), &QPushButton::clicked, this,
            [this] { But_BonaKaydet_Click(); });
    connect(static_cast<QPushButton*>(w("But_SolfejKaydet")), &QPushButton::clicked, this,
            [this] { But_SolfejKaydet_Click(); });

    // The player frame.
    static_cast<QGroupBox*>(w("Çer_PlanıDinle"))->setTitle("Kaydı dinle");
    auto* start = static_cast<QPushButton*>(w("but_eser_start"));
    auto* pause = static_cast<QPushButton*>(w("but_eser_pause"));
    auto* stop = static_cast<QPushButton*>(w("but_eser_stop"));
    start->setText(">");
    pause->setText("II");
    stop->setText("0");
    connect(start, &QPushButton::clicked, this, [this] { playback_.but_eser_start_Click(); });
    connect(pause, &QPushButton::clicked, this, [this] { playback_.but_eser_pause_Click(); });
    connect(stop, &QPushButton::clicked, this, [this] { playback_.but_eser_stop_Click(); });
    connect(&window_.timer2(), &QTimer::timeout, this, [this] { playback_.Timer2_Timer(); });
    connect(&window_.endOfPlaybackTimer(), &QTimer::timeout, this, [this] { playback_.PlaybackTimerProc(); });

    // Line playback: Command7 beside the line's store button, and the channel frame.
    auto* command7 = makeButton(w("Frame6"), "Command7", QRect(32, 80, 80, 24), "Dinle");
    command7->setToolTip("Ekrandaki satırı seslendirir");
    connect(command7, &QPushButton::clicked, this, [this] { Command7_Click(); });
    // The channel choices are short: the OK button stands beside them.
    const char* channels[] = {"0", "0 ve 1", "0 ve 2", "0 ve 3"};
    for (int i = 0; i < 4; ++i)
        if (auto* o = window_.findChild<QRadioButton*>(QString("Option5(%1)").arg(i))) {
            o->setText(channels[i]);
            o->resize(80, o->height());
        }
    auto* ok = makeButton(w("Frame11"), "But_Kanal_Tamam", QRect(94, 92, 58, 28), "Tamam");
    connect(ok, &QPushButton::clicked, this, [this] { But_Kanal_Tamam_Click(); });
}

SoundView::~SoundView() = default;

QWidget* SoundView::w(const char* name) const { return window_.findChild<QWidget*>(QString::fromUtf8(name)); }

std::string SoundView::pieceName() const {
    auto* text4 = window_.findChild<QLineEdit*>("Text4");
    return text4 ? text4->text().toStdString() : std::string();
}

SoundContext SoundView::context() {
    return SoundContext{
        program_.score, program_.perform, program_.genera, program_.pitch,         program_.sound,
        bank_,          program_.dialogs, *this,           program_.programFolder, playback_.AudioTempPath};
}

void SoundView::But_SazKaydet_Click() { renderer_->But_SazKaydet_Click(pieceName()); }

void SoundView::But_BonaKaydet_Click() {
    SoundContext c = context();
    renderNoteNames(c, NoteNameStyle::Bona, pieceName());
}

void SoundView::But_SolfejKaydet_Click() {
    SoundContext c = context();
    renderNoteNames(c, NoteNameStyle::Solfej, pieceName());
}

void SoundView::Command7_Click() {
    Score& sc = program_.score;
    if (sc.CurrentLine.Count == 0) {
        program_.dialogs.message("Satır boş.");
        return;
    }
    const int n = window_.lineChooserValue();
    if (!sc.pieceOpen() || n < 1 || n > kLineCapacity || sc.line(n).Count == 0) {
        program_.dialogs.message("Yazılanlar kaydedilmemiş..");
        return;
    }
    const int channel = sc.Header.LinePassage.Channels & 3;
    if (auto* o = window_.findChild<QRadioButton*>(QString("Option5(%1)").arg(channel))) o->setChecked(true);
    w("Frame11")->show();
    w("Frame11")->raise();
}

void SoundView::But_Kanal_Tamam_Click() {
    w("Frame11")->hide();
    bank_.open();
    if (!bank_.BuildCurrentLineNoteBank(program_.score)) {
        program_.dialogs.message("Bir hata ile karşılaşıldı.");
        return;
    }
    // A line that could not be written is not played.
    if (!renderer_->RenderCurrentLineToWav(pieceName())) return;
    playback_.playRenderedLine(renderer_->RenderedSampleCount);
}

// --- RenderHost --------------------------------------------------------------------------

void SoundView::stopAndClosePlayer() { playback_.MciStopAndClose(); }

void SoundView::renderingStarted() {
    window_.setBusyCursor(true);
    w("Çer_PlanıDinle")->hide();
}

void SoundView::progressRowAdded(int row, const std::string& name) {
    QWidget* frame = w("Frame13");
    frame->resize(frame->width(), 20 * row + 40);
    auto* isim = new QLabel(QString::fromStdString(name), frame);
    isim->setObjectName(QString::fromUtf8("GöstergeIsimEtiketi(%1)").arg(row));
    isim->setGeometry(px(650), px(300 * row), frame->width() - px(650) - 4, 18);
    auto* rakam = new QLabel(frame);
    rakam->setObjectName(QString::fromUtf8("GöstergeRakamEtiketi(%1)").arg(row));
    rakam->setGeometry(px(90), px(300 * row), px(650) - px(90), 18);
    QPalette green = rakam->palette();
    green.setColor(QPalette::WindowText, QColor(0, 255, 0));
    rakam->setPalette(green);
    isim->show();
    rakam->show();
    progressRows_ = row;
    frame->show();
    frame->raise();
    frame->repaint();
}

void SoundView::progressRowDone(int row) {
    if (auto* l = window_.findChild<QLabel*>(QString::fromUtf8("GöstergeRakamEtiketi(%1)").arg(row)))
        l->setText("% 100");
    w("Frame13")->repaint();
}

void SoundView::progressFinished() {
    if (progressLingerMs > 0) QThread::msleep(static_cast<unsigned long>(progressLingerMs));
    w("Frame13")->hide();
    for (int n = 1; n <= progressRows_; ++n) {
        for (const char* array : {"GöstergeIsimEtiketi(%1)", "GöstergeRakamEtiketi(%1)"})
            delete window_.findChild<QLabel*>(QString::fromUtf8(array).arg(n));
    }
    progressRows_ = 0;
}

void SoundView::processEvents() { QCoreApplication::processEvents(); }

void SoundView::renderingFinished() {
    setPlayerButtons(true, false, false);
    w("Çer_PlanıDinle")->show();
    window_.setBusyCursor(false);
}

// --- PlaybackHost ------------------------------------------------------------------------

void SoundView::setPlayerButtons(bool startEnabled, bool pauseEnabled, bool stopEnabled) {
    w("but_eser_start")->setEnabled(startEnabled);
    w("but_eser_pause")->setEnabled(pauseEnabled);
    w("but_eser_stop")->setEnabled(stopEnabled);
}

void SoundView::armEndTimer(int ms) { window_.endOfPlaybackTimer().start(std::max(ms, 0)); }

void SoundView::killEndTimer() { window_.endOfPlaybackTimer().stop(); }

void SoundView::setProgressTimer(bool on) {
    if (on)
        window_.timer2().start();
    else
        window_.timer2().stop();
}

void SoundView::clearProgress() {
    window_.canvases().Picture10.clear();
    w("Picture10")->update();
}

void SoundView::fillProgress(int width) {
    Canvas& c = window_.canvases().Picture10;
    c.filledBox(0, 0, static_cast<float>(width), static_cast<float>(c.height()), QColor(0, 255, 0));
    w("Picture10")->update();
}

int SoundView::progressInnerWidth() const { return window_.canvases().Picture10.width(); }

void SoundView::setDefaultPointer() { window_.setBusyCursor(false); }

}  // namespace zelmor
