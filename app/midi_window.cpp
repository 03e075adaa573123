/*
 * Builds the MIDI player window and wires its instrument list, device list and two buttons to a
 * MidiPlayer, made from the output and sleeper that midiServices supplies. A click on the plan
 * frame's But_MidiKaydet checks that at least one passage is ticked. It then makes the window
 * once, through an owner object that is a child of the main window, and loads, places and shows
 * it. Form_Load saves the enabled state of each menu-bar action, disables the main window, fills
 * both lists with syncing_ set and starts the player. Form_Unload, run from closeEvent, undoes
 * this. While the window is open, the player shows device changes through showDeviceRow.
 */
#include "app/midi_window.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>

#include "app/main_window.h"
#include "app/performance_plan.h"
#include "app/program.h"

namespace zelmor {

// A function-local static, made on the first call and shared for the run. The factories are read
// only when a MidiWindow is constructed, so they must be replaced before the window is first
// opened.
MidiServices& midiServices() {
    static MidiServices services;
    return services;
}

namespace {

// Keeps the player window for the rest of the run; it is a window of its own (the main
// window is disabled while it is open) and goes when the main window goes.
class MidiWindowOwner : public QObject {
  public:
    // The fixed object name is how ownerOf finds this object among the main window's direct
    // children, so the button handler makes at most one owner. Qt deletes the owner with the main
    // window, and its destructor deletes the player window, which has no parent of its own.
    explicit MidiWindowOwner(ARAYUZ& window) : QObject(&window) { setObjectName("main_midi_owner"); }
    ~MidiWindowOwner() override { delete window_; }
    MidiWindow* window_ = nullptr;
};

MidiWindowOwner* ownerOf(ARAYUZ& window) {
    return window.findChild<MidiWindowOwner*>("main_midi_owner", Qt::FindDirectChildrenOnly);
}

// Control positions below are given in twips and divided by this for pixels, with integer
// division: 2115 × 3165 twips gives a fixed 141 × 211 pixel window.
constexpr int kTwipsPerPixel = 15;

}  // namespace

// No parent and Qt::Window make this a top-level window. The output and sleeper are made first
// because the player's context is given references to them, together with a callback that runs
// pending Qt events.
MidiWindow::MidiWindow(ARAYUZ& mainWindow, Program& program)
    : QWidget(nullptr, Qt::Window), main_(mainWindow), program_(program) {
    setObjectName("main_midi");
    output_ = midiServices().makeOutput();
    sleeper_ = midiServices().makeSleeper();
    player_ = std::make_unique<MidiPlayer>(MidiPlayerContext{program.score, program.genera, program.perform,
                                                             program.dialogs, *output_, *sleeper_, *this,
                                                             [] { QCoreApplication::processEvents(); }});
    createControls();
}

MidiWindow::~MidiWindow() {
    // The player asks the device to close through the output, which goes after it.
    player_.reset();
}

void MidiWindow::createControls() {
    setFont(QFont("MS Sans Serif", 8));
    setFixedSize(2115 / kTwipsPerPixel, 3165 / kTwipsPerPixel);
    auto label = [this](const char* name, const char* text, QRect g) {
        auto* l = new QLabel(QString::fromUtf8(text), this);
        l->setObjectName(name);
        l->setGeometry(g);
    };
    auto list = [this](const char* name, QRect g) {
        auto* l = new QListWidget(this);
        l->setObjectName(name);
        l->setGeometry(g);
        return l;
    };
    auto button = [this](const char* name, QRect g) {
        auto* b = new QPushButton(QString::fromUtf8(name), this);
        b->setObjectName(QString::fromUtf8(name));
        b->setGeometry(g);
        return b;
    };
    // Positions in twips as laid out, shown in pixels.
    auto px = [](int l, int t, int w, int h) {
        return QRect(l / kTwipsPerPixel, t / kTwipsPerPixel, w / kTwipsPerPixel, h / kTwipsPerPixel);
    };
    label("Label2", "enstruman:", px(240, 60, 945, 195));
    instruments_ = list("lst_sound_list", px(120, 300, 1875, 1200));
    QPushButton* play = button("yürüt", px(120, 1620, 915, 315));
    QPushButton* stop = button("durdur", px(1140, 1620, 855, 315));
    label("Label1", "ses kaynağı:", px(240, 2160, 1080, 195));
    devices_ = list("List1", px(120, 2400, 1875, 615));

    // syncing_ silences this handler while the code itself sets rows (filling, showDeviceRow), so
    // only the user's choices reach the player; the row −1 that clearing a list reports is ignored
    // too.
    connect(devices_, &QListWidget::currentRowChanged, this, [this](int row) {
        if (!syncing_ && row >= 0) player_->List1_Click(row);
    });
    // Choosing the row in use again opens its device anew: the way back to sound after the
    // device was lost.
    devices_->viewport()->installEventFilter(this);
    // currentRowChanged does not fire on a click at the row already current, and this covers that
    // case. If current is 2 and the press lands on 2, List1_Click(2) runs again. If the press
    // lands on 3, currentRowChanged has already called List1_Click(3), and here 3 ≠ 2, so there is
    // no second call.
    connect(devices_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        const int row = devices_->row(item);
        if (row >= 0 && row == rowAtPress_) player_->List1_Click(row);
    });
    connect(instruments_, &QListWidget::currentRowChanged, this, [this](int row) {
        if (!syncing_ && row >= 0) player_->lst_sound_list_Click(row);
    });
    connect(play, &QPushButton::clicked, this, [this] { player_->yürüt_Click(); });
    connect(stop, &QPushButton::clicked, this, [this] { player_->durdur_Click(); });
}

bool MidiWindow::eventFilter(QObject* watched, QEvent* e) {
    if (devices_ && watched == devices_->viewport() && e->type() == QEvent::MouseButtonPress)
        rowAtPress_ = devices_->currentRow();
    return QWidget::eventFilter(watched, e);
}

void MidiWindow::showDeviceRow(int row) {
    // Called by the player; without syncing_ the row change would call List1_Click back into the
    // player.
    syncing_ = true;
    devices_->setCurrentRow(row);
    syncing_ = false;
}

void MidiWindow::Form_Load() {
    menuStates_.clear();
    // Saved before the main window is disabled, so Form_Unload can give each action its own state
    // back.
    for (QAction* a : main_.menuBar()->actions()) menuStates_.emplace_back(a, a->isEnabled());
    main_.setEnabled(false);
    // The player fills the lists; the window shows them before the first choices run.
    syncing_ = true;
    devices_->clear();
    instruments_->clear();
    player_->fillLists();
    for (const MidiDeviceItem& item : player_->deviceItems())
        devices_->addItem(QString::fromStdString(item.text));
    for (const std::string& name : player_->instrumentItems())
        instruments_->addItem(QString::fromStdString(name));
    syncing_ = false;
    // "Farklı kaydet" starts in the program folder again.
    main_.session().setWorkingFolder(program_.programFolder);
    setWindowTitle("Zelmor - Midi");
    player_->start();
    // The player's starting instrument is shown only after start(), with syncing_ set, so showing
    // it does not send it back as a new choice.
    syncing_ = true;
    instruments_->setCurrentRow(player_->instrumentRow());
    syncing_ = false;
}

void MidiWindow::Form_Unload() {
    player_->Form_Unload();
    main_.setEnabled(true);
    // The QPointer is null for an action deleted while the window was open, and such entries are
    // skipped.
    for (const auto& [action, enabled] : menuStates_)
        if (action) action->setEnabled(enabled);
    menuStates_.clear();
    // The main window is widened to the primary screen's width and keeps its height.
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    main_.resize(screen.width(), main_.height());
}

void MidiWindow::closeEvent(QCloseEvent* e) {
    Form_Unload();
    e->accept();
}

void MidiWindow::focusOutEvent(QFocusEvent* e) {
    // Only the window's own focus: its lists and buttons taking the focus do not count.
    player_->Form_LostFocus();
    QWidget::focusOutEvent(e);
}

void connectMidiButton(ARAYUZ& window) {
    QObject::connect(window.performancePlan().controls().But_MidiKaydet, &QPushButton::clicked, &window,
                     [&window] {
                         Program& program = window.program();
                         if (!anyPassageTicked(program.perform.PasajListesi)) {
                             program.dialogs.message("Pasaj kutularından en az birini işaretleyin",
                                                     MsgButtons::Ok, MsgIcon::None, kAppTitle);
                             return;
                         }
                         MidiWindowOwner* owner = ownerOf(window);
                         if (!owner) owner = new MidiWindowOwner(window);
                         // Made on the first click and reused, so the player's state lasts between
                         // openings; Form_Load runs on every opening.
                         if (!owner->window_) owner->window_ = new MidiWindow(window, program);
                         MidiWindow* midi = owner->window_;
                         midi->Form_Load();
                         // Horizontally, 3 pixels right of çer_icra's left edge in main-window
                         // coordinates. Vertically, 7600 twips rounded to the nearest pixel: (7600
                         // + 7) / 15 = 507.
                         const int frameLeft = window.controls().çer_icra->mapTo(&window, QPoint(0, 0)).x();
                         midi->move(frameLeft + 3, (7600 + kTwipsPerPixel / 2) / kTwipsPerPixel);
                         midi->show();
                     });
}

// Null until the button has made the window; no owner also means no window.
MidiWindow* midiWindow(ARAYUZ& window) {
    MidiWindowOwner* owner = ownerOf(window);
    return owner ? owner->window_ : nullptr;
}

}  // namespace zelmor
