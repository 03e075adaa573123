/*
 * Connects the window's sound controls to the audio code and hosts its rendering and playback. The
 * constructor adds the SAZ button and connects the plan's buttons, the player's three buttons and
 * the window's two timers. Each save handler passes a fresh SoundContext and the piece name on.
 * Line playback takes two steps: Command7 checks and opens Frame11, and its OK button renders and
 * plays. The RenderHost methods manage Frame13's progress rows, and the PlaybackHost methods drive
 * the player buttons, the timers and the Picture10 bar.
 */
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
#include <algorithm>

#include "app/colours.h"
#include "app/form_controls.h"
#include "app/main_window.h"
#include "app/performance_plan.h"
#include "app/picture_box.h"
#include "app/program.h"
#include "audio/note_names.h"
#include "perform/passage_time.h"

namespace zelmor {

namespace {

// Twips to pixels at the program's 15 twips a pixel.
int px(int twips) { return twips / 15; }

// What a rendered passage's row shows, and the blank between it and the passage's name.
const QString kProgressDone = QStringLiteral("% 100");
// Pixels left between the right edge of a row's figure and the start of its name text, used for
// the indent in progressRowAdded.
constexpr int kProgressGap = 6;

}  // namespace

// playback_ is given a function that looks the player up by kPlayerAlias in the audio output, not
// a player object.
SoundView::SoundView(ARAYUZ& window, Program& program)
    : QObject(&window),
      window_(window),
      controls_(window.controls()),
      program_(program),
      bank_(program.sound, program.pitch, program.programFolder, program.dialogs),
      playback_([&program]() -> SoundPlayer& { return program.services.audioOutput().player(kPlayerAlias); },
                *this, program.dialogs) {
    // Built here rather than in the initializer list because context() reads bank_ and
    // playback_.AudioTempPath. playback_ is declared after renderer_, so it only exists once the
    // list has run.
    renderer_ = std::make_unique<SoundRenderer>(context());

    const MainControls& c = controls_;
    const PlanControls& plan = window.performancePlan().controls();
    // The plan's "SAZ" button, beside "Satır".
    auto* saz = makeButton(c.çer_icra, "But_SazKaydet", QRect(92, 286, 75, 28), "SAZ");
    connect(saz, &QPushButton::clicked, this, [this] { But_SazKaydet_Click(); });
    connect(plan.But_BonaKaydet, &QPushButton::clicked, this, [this] { But_BonaKaydet_Click(); });
    connect(plan.But_SolfejKaydet, &QPushButton::clicked, this, [this] { But_SolfejKaydet_Click(); });

    // The player frame.
    c.Çer_PlanıDinle->setTitle("Kaydı dinle");
    QPushButton* start = c.but_eser_start;
    QPushButton* pause = c.but_eser_pause;
    QPushButton* stop = c.but_eser_stop;
    start->setText(">");
    pause->setText("II");
    stop->setText("0");
    connect(start, &QPushButton::clicked, this, [this] { playback_.but_eser_start_Click(); });
    connect(pause, &QPushButton::clicked, this, [this] { playback_.but_eser_pause_Click(); });
    connect(stop, &QPushButton::clicked, this, [this] { playback_.but_eser_stop_Click(); });
    connect(&window_.timer2(), &QTimer::timeout, this, [this] { playback_.Timer2_Timer(); });
    connect(&window_.endOfPlaybackTimer(), &QTimer::timeout, this, [this] { playback_.PlaybackTimerProc(); });

    // Line playback: Command7 beside the line's store button, and the channel frame.
    auto* command7 = makeButton(c.Frame6, "Command7", QRect(32, 80, 80, 24), "Dinle");
    command7->setToolTip("Ekrandaki satırı seslendirir");
    connect(command7, &QPushButton::clicked, this, [this] { Command7_Click(); });
    // The channel choices are short: the OK button stands beside them.
    const char* channels[] = {"0", "0 ve 1", "0 ve 2", "0 ve 3"};
    for (std::size_t i = 0; i < 4; ++i) {
        QRadioButton* o = c.Option5[i];
        o->setText(channels[i]);
        o->resize(80, o->height());
    }
    auto* ok = makeButton(c.Frame11, "But_Kanal_Tamam", QRect(94, 92, 58, 28), "Tamam");
    connect(ok, &QPushButton::clicked, this, [this] { But_Kanal_Tamam_Click(); });
}

SoundView::~SoundView() = default;

std::string SoundView::pieceName() const { return program_.score.PieceName.trimmed(); }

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

// Plays nothing itself: after two checks it preselects a channel in Frame11 and shows the frame,
// whose OK button does the rendering.
void SoundView::Command7_Click() {
    Score& sc = program_.score;
    if (sc.CurrentLine.Count == 0) {
        program_.dialogs.message("Satır boş.");
        return;
    }
    const int n = window_.session().chosenLine();
    // The first check is on the line being edited; this one is on the stored copy. A line typed
    // but never stored, or a chosen line outside 1 to kLineCapacity, stops here.
    if (!sc.pieceOpen() || n < 1 || n > kLineCapacity || sc.line(n).Count == 0) {
        program_.dialogs.message("Yazılanlar kaydedilmemiş..");
        return;
    }
    // The line sounds as the first voice of the line passage.
    const int channel = voiceChannel(sc.Header.LinePassage, 1);
    // voiceChannel's result indexes Option5 directly, so it is taken as 0 to 3.
    controls_.Option5[static_cast<std::size_t>(channel)]->setChecked(true);
    controls_.Frame11->show();
    controls_.Frame11->raise();
}

// Works on the line as displayed. The note bank is built for the line passage, the line is
// rendered to a WAV, and only then is it played with the rendered sample count. A failed build
// shows a message; a failed render returns here without one.
void SoundView::But_Kanal_Tamam_Click() {
    controls_.Frame11->hide();
    // What the screen shows, edits not yet stored included.
    LineRecord line = renderer_->lineOnScreen();
    bank_.open();
    if (!bank_.BuildCurrentLineNoteBank(program_.score.Header.LinePassage, line)) {
        program_.dialogs.message("Bir hata ile karşılaşıldı.");
        return;
    }
    // A line that could not be written is not played.
    if (!renderer_->RenderCurrentLineToWav(pieceName(), line)) return;
    playback_.playRenderedLine(renderer_->RenderedSampleCount);
}

// --- RenderHost --------------------------------------------------------------------------

void SoundView::stopAndClosePlayer() { playback_.MciStopAndClose(); }

void SoundView::renderingStarted() {
    window_.setBusyCursor(true);
    controls_.Çer_PlanıDinle->hide();
}

// Each row grows the frame to 20*row+40 pixels and sits at y 20*row. The figure starts at x 6, at
// least as wide as "% 100" needs; the name starts at x 43, indented past the figure's right edge
// plus kProgressGap. A figure 37 wide ends at 42, giving an indent of 42+1+6-43 = 6; one 50 wide
// gives 18.
void SoundView::progressRowAdded(int row, const std::string& name) {
    QWidget* frame = controls_.Frame13;
    frame->resize(frame->width(), 20 * row + 40);
    auto* isim = new QLabel(QString::fromStdString(name), frame);
    // The frame's own look is set by a style sheet, which its children's text does not
    // inherit: the name keeps the template's cream.
    QPalette cream = isim->palette();
    cream.setColor(QPalette::WindowText, kCream);
    isim->setPalette(cream);
    isim->setObjectName(QString::fromUtf8("GöstergeIsimEtiketi(%1)").arg(row));
    isim->setGeometry(px(650), px(300 * row), frame->width() - px(650) - 4, 18);
    auto* rakam = new QLabel(frame);
    rakam->setObjectName(QString::fromUtf8("GöstergeRakamEtiketi(%1)").arg(row));
    // The done mark is as wide as "% 100" needs; the name begins a blank after it, so the
    // two never run together.
    const int done = rakam->fontMetrics().horizontalAdvance(kProgressDone) + 1;
    rakam->setGeometry(px(90), px(300 * row), std::max(done, px(650) - px(90)), 18);
    isim->setIndent(std::max(0, rakam->geometry().right() + 1 + kProgressGap - isim->x()));
    QPalette green = rakam->palette();
    green.setColor(QPalette::WindowText, QColor(0, 255, 0));
    rakam->setPalette(green);
    isim->show();
    rakam->show();
    progressLabels_.push_back({row, isim, rakam});
    progressRows_ = row;
    frame->show();
    frame->raise();
    frame->repaint();
}

// Marks only the first row with that number. An unknown row, or a label already destroyed (its
// QPointer is null), changes nothing but the repaint.
void SoundView::progressRowDone(int row) {
    for (const ProgressRow& r : progressLabels_)
        if (r.row == row && r.rakam) {
            r.rakam->setText(kProgressDone);
            break;
        }
    controls_.Frame13->repaint();
}

// Sleeps on the calling thread for progressLingerMs, so the finished rows stay visible that long
// with no events handled. The labels are then deleted and the row count reset for the next
// rendering.
void SoundView::progressFinished() {
    if (progressLingerMs > 0) QThread::msleep(static_cast<unsigned long>(progressLingerMs));
    controls_.Frame13->hide();
    for (const ProgressRow& r : progressLabels_) {
        delete r.isim;
        delete r.rakam;
    }
    progressLabels_.clear();
    progressRows_ = 0;
}

void SoundView::processEvents() { QCoreApplication::processEvents(); }

// Only start is enabled: after a fresh rendering nothing is playing to pause or stop.
void SoundView::renderingFinished() {
    setPlayerButtons(true, false, false);
    controls_.Çer_PlanıDinle->show();
    window_.setBusyCursor(false);
}

// --- PlaybackHost ------------------------------------------------------------------------

void SoundView::setPlayerButtons(bool startEnabled, bool pauseEnabled, bool stopEnabled) {
    controls_.but_eser_start->setEnabled(startEnabled);
    controls_.but_eser_pause->setEnabled(pauseEnabled);
    controls_.but_eser_stop->setEnabled(stopEnabled);
}

// A negative time is treated as zero, so the end timer fires at the next pass of the event loop.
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
    controls_.Picture10->update();
}

// Draws a green box from x 0 to width over the full canvas height; callers measure width against
// progressInnerWidth().
void SoundView::fillProgress(int width) {
    Canvas& c = window_.canvases().Picture10;
    c.filledBox(0, 0, static_cast<float>(width), static_cast<float>(c.height()), QColor(0, 255, 0));
    controls_.Picture10->update();
}

int SoundView::progressInnerWidth() const { return window_.canvases().Picture10.width(); }

void SoundView::setDefaultPointer() { window_.setBusyCursor(false); }

}  // namespace zelmor
