// The settings list List3 of the performance plan and the editors its rows open: the
// pop-up menus, the tempo picker, the koma chart, the usul list, the çeşni lists and the
// volume frame.

#include <QAction>
#include <QCursor>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>

#include "app/fitting_fonts.h"
#include "app/main_window.h"
#include "app/performance_plan.h"
#include "app/picture_box.h"
#include "app/program.h"
#include "perform/pickers.h"

namespace zelmor {
namespace {

// Where the pickers and the usul list stand in the window.
constexpr QPoint kPickerPlace(650, 120);
// openEditor restores this geometry each time it fills the usul list.
constexpr QRect kUsulListPlace(860, 405, 150, 300);

}  // namespace

// Builds the settings list's cursor and row handler, then the hidden editors its rows open. The
// tempo picker and koma chart are drawn once into canvases held by the view, and their
// PictureBoxes point at those images, so the canvases must outlive the boxes.
void PerformancePlanView::createSettingsControls() {
    main_.Çer_pasajlar->setTitle(QString::fromUtf8("Pasaj özellikleri"));
    main_.Command3->setText(QString::fromUtf8("Bu ayarlar her pasajda geçerli olsun"));
    QListWidget* list3 = main_.List3;
    QPoint hot;
    // drawPointer fills hot with the pointer's hot spot, which becomes the cursor's hot spot.
    const QImage pointer = drawPointer(kSettingsPointer, &hot);
    list3->viewport()->setCursor(QCursor(QPixmap::fromImage(pointer), hot.x(), hot.y()));
    connect(list3, &QListWidget::itemClicked, this,
            [this, list3](QListWidgetItem* item) { onSettingsRowClicked(list3->row(item)); });

    QWidget* surface = window_.centralWidget();
    tempoPicker_ = Canvas(kTempoPickerWidth, kTempoPickerHeight);
    tempoPicker_.image() = drawTempoPicker();
    komaChart_ = Canvas(kKomaChartWidth, kKomaChartHeight);
    komaChart_.image() = drawKomaChart();
    // Creates a hidden PictureBox on the central widget that shows canvas. A press passes the
    // drawing x and y to press through act and then hides the box, whatever press did.
    auto picker = [&](const char* name, Canvas& canvas, void (*press)(PlanContext&, int, int)) {
        auto* box = new PictureBox(surface, name, 0);
        box->setImage(&canvas.image());
        box->setDrawingSize(canvas.width(), canvas.height());
        box->hide();
        connect(box, &PictureBox::pressed, this, [this, box, press](QPoint at, Qt::MouseButton) {
            act([press, at](PlanContext& c) { press(c, at.x(), at.y()); });
            box->hide();
        });
        return box;
    };
    controls_.Picture8 = picker("Picture8", tempoPicker_, Picture8_MouseDown);
    controls_.Picture9 = picker("Picture9", komaChart_, Picture9_MouseDown);

    // The usul list's viewport is watched by this object's event filter. A row click hides the
    // list only when List4_Click returns true.
    auto* list4 = controls_.List4 = new QListWidget(surface);
    list4->setObjectName("List4");
    list4->setGeometry(kUsulListPlace);
    list4->hide();
    list4->viewport()->installEventFilter(this);
    connect(list4, &QListWidget::itemClicked, this, [this, list4](QListWidgetItem* item) {
        const int row = list4->row(item);
        if (act([row](PlanContext& c) { return List4_Click(c, row); })) list4->hide();
    });
    QListWidget* list5 = main_.List5;
    QListWidget* list6 = main_.List6;
    // A click always hides List5. Only when List5_Click returns true is List6 refilled from the
    // plan and shown above the other widgets.
    connect(list5, &QListWidget::itemClicked, this, [this, list5, list6](QListWidgetItem* item) {
        const int row = list5->row(item);
        const bool genusNext = act([row](PlanContext& c) { return List5_Click(c, row); });
        list5->hide();
        if (!genusNext) return;
        list6->clear();
        for (const std::string& name : genusListLines(plan())) list6->addItem(QString::fromStdString(name));
        list6->show();
        list6->raise();
    });
    // List6 is hidden after any click, whatever List6_Click does.
    connect(list6, &QListWidget::itemClicked, this, [this, list6](QListWidgetItem* item) {
        const int row = list6->row(item);
        act([row](PlanContext& c) { List6_Click(c, row); });
        list6->hide();
    });
}

// family builds one named pop-up menu with an action per item. Triggering an action passes the
// plan context and that item to store. The five menus differ only in their item table and in
// whether value or code is stored.
void PerformancePlanView::createSettingsMenus() {
    auto family = [&](const char* name, const char* title, const auto& items, auto store) {
        auto* m = new QMenu(&window_);
        m->setObjectName(QString::fromUtf8(name));
        m->setTitle(QString::fromUtf8(title));
        for (const SettingsMenuItem& item : items) {
            QAction* a = m->addAction(QString::fromUtf8(item.caption));
            a->setObjectName(QString::fromUtf8(item.name));
            connect(a, &QAction::triggered, this,
                    [this, item, store] { act([&](PlanContext& c) { store(c, item); }); });
        }
        return m;
    };
    PlanControls& c = controls_;
    c.Mn_BirimNota = family("Mn_BirimNota", "Birim nota", kUnitNoteMenu,
                            [](PlanContext& pc, const SettingsMenuItem& i) { storeUnitNote(pc, i.value); });
    c.Mn_FinalModu = family("Mn_FinalModu", "Final modu", kTempoModeMenu,
                            [](PlanContext& pc, const SettingsMenuItem& i) { storeTempoMode(pc, i.value); });
    c.Mn_Enst = family("Mn_Enst", "Enstruman", kInstrumentMenu,
                       [](PlanContext& pc, const SettingsMenuItem& i) { storeInstrument(pc, i.code); });
    c.Mn_Ritm = family("Mn_Ritm", "Ritim", kRhythmMenu,
                       [](PlanContext& pc, const SettingsMenuItem& i) { storeRhythm(pc, i.code); });
    c.Mn_Kanal = family("Mn_Kanal", "Kanal", kChannelMenu,
                        [](PlanContext& pc, const SettingsMenuItem& i) { storeChannelPair(pc, i.value); });
}

// Lays out the volume frame: three caption rows, four vertical voice bars each with a 40×40 icon
// below, a horizontal rhythm bar, and OK and cancel buttons. Voice column v starts at x = 12 +
// 60·(v−1), which gives 12, 72, 132 and 192. Each bar sits 12 pixels further right than its column
// start.
void PerformancePlanView::createVolumeFrame() {
    QGroupBox* frame = main_.Frame14;
    frame->setTitle("Ses dengeleri");
    frame->resize(330, 250);
    // The blanks in the captions line their words up over the columns below. The rows are 16
    // pixels high at y = 18, 34 and 50.
    const char* labels[3] = {"  Melodi                                         Ritim",
                             "   Solo        R e f a k a t    s a z l a r ı            ",
                             "   saz            1             2              3"};
    QLabel* const labelControls[3] = {main_.Label9, main_.Label10, main_.Label11};
    for (int i = 0; i < 3; ++i) {
        QLabel* l = labelControls[i];
        l->setText(QString::fromUtf8(labels[i]));
        l->setGeometry(8, 18 + 16 * i, 314, 16);
    }
    // The icon sheet is drawn once, and showVolumeFrame cuts each voice icon from it.
    iconSheet_ = Canvas(kIconSheetSize, kIconSheetSize);
    iconSheet_.image() = drawInstrumentIcons();
    auto* sheet = new PictureBox(frame, QString::fromUtf8("PicVolüm"), 0);
    sheet->setImage(&iconSheet_.image());
    sheet->setDrawingSize(kIconSheetSize, kIconSheetSize);
    sheet->hide();
    for (int v = 1; v <= 4; ++v) {
        const int x = 12 + 60 * (v - 1);
        auto* bar = new QScrollBar(Qt::Vertical, frame);
        bar->setObjectName(QString("VolumM(%1)").arg(v));
        // VolumM and PicSazlar are indexed 1 to 4 while voiceIcons_ is 0-based, hence v - 1.
        controls_.VolumM[static_cast<std::size_t>(v)] = bar;
        bar->setGeometry(x + 12, 70, 17, 110);
        bar->setRange(kVolumeMinimum, kVolumeMaximum);
        bar->setSingleStep(2);
        bar->setPageStep(10);
        bar->setInvertedAppearance(true);  // 100 at the top
        // The arrows, the clicks beside the thumb and the keys step the value as if
        // 100 were at the bottom: each step is turned round so the thumb goes where the
        // arrow points. A dragged thumb follows the mouse and is left alone.
        connect(bar, &QAbstractSlider::actionTriggered, bar, [bar](int action) {
            // When actionTriggered fires, sliderPosition already holds the stepped value but value
            // does not. Mirroring it about the value reverses the step: at value 50, a single-step
            // add moves the position to 52, and 2·50 − 52 = 48 is set instead.
            const bool step = action == QAbstractSlider::SliderSingleStepAdd ||
                              action == QAbstractSlider::SliderSingleStepSub ||
                              action == QAbstractSlider::SliderPageStepAdd ||
                              action == QAbstractSlider::SliderPageStepSub;
            if (step) bar->setSliderPosition(2 * bar->value() - bar->sliderPosition());
        });
        voiceIcons_[static_cast<std::size_t>(v - 1)] = Canvas(40, 40);
        auto* icon = new PictureBox(frame, QString("PicSazlar(%1)").arg(v), 0);
        controls_.PicSazlar[static_cast<std::size_t>(v)] = icon;
        icon->setImage(&voiceIcons_[static_cast<std::size_t>(v - 1)].image());
        icon->setDrawingSize(40, 40);
        icon->move(x, 186);
    }
    // The rhythm bar is horizontal and not inverted, so its steps are left as they are.
    auto* rhythm = controls_.VolumR = new QScrollBar(Qt::Horizontal, frame);
    rhythm->setObjectName("VolumR");
    rhythm->setGeometry(252, 120, 70, 17);
    rhythm->setRange(kVolumeMinimum, kVolumeMaximum);
    rhythm->setSingleStep(2);
    rhythm->setPageStep(10);
    auto* ok = new QPushButton("tamam", frame);
    ok->setObjectName("But_VolumTamam");
    ok->setGeometry(252, 180, 70, 26);
    auto* cancel = new QPushButton("vazgec", frame);
    cancel->setObjectName("But_VolumVazgec");
    cancel->setGeometry(252, 212, 70, 26);
    // OK reads the four voice bars and the rhythm bar, passes them to But_VolumTamam_Click, then
    // hides the frame. Cancel only hides it, and the bars keep their values until the next
    // showVolumeFrame sets them.
    connect(ok, &QPushButton::clicked, this, [this, frame] {
        std::array<int, 4> voice{};
        // voice is 0-based, so voice[0] comes from VolumM[1].
        for (std::size_t v = 1; v <= 4; ++v) voice[v - 1] = controls_.VolumM[v]->value();
        const int value = controls_.VolumR->value();
        act([voice, value](PlanContext& c) { But_VolumTamam_Click(c, voice, value); });
        frame->hide();
    });
    connect(cancel, &QPushButton::clicked, frame, &QWidget::hide);
}

// Refreshes the texts of an open genus list in place without clearing it. Only rows present in
// both the list and the new names are rewritten, so the row count never changes and any extra rows
// keep their text.
void PerformancePlanView::genusListFollows() {
    QListWidget* list6 = main_.List6;
    if (!list6->isVisible()) return;
    const std::vector<std::string> names = genusListLines(plan());
    for (int row = 0; row < list6->count() && row < static_cast<int>(names.size()); ++row)
        list6->item(row)->setText(QString::fromStdString(names[static_cast<std::size_t>(row)]));
}

void PerformancePlanView::onSettingsRowClicked(int row) {
    // List3_Click's RowEditor result decides which editor openEditor shows for the row.
    openEditor(act([row](PlanContext& c) { return List3_Click(c, row); }));
}

void PerformancePlanView::placePicker(QWidget* picker) {
    // Every picker opens at the same fixed point, above its sibling widgets.
    picker->move(kPickerPlace);
    picker->show();
    picker->raise();
}

// Opens the editor a settings row asked for. None and Refused open nothing, and the menus pop up
// at the mouse cursor. The tempo picker and koma chart exclude each other: opening one hides the
// other.
void PerformancePlanView::openEditor(RowEditor editor) {
    auto popup = [](QMenu* m) { m->popup(QCursor::pos()); };
    const PlanControls& c = controls_;
    switch (editor) {
        case RowEditor::None:
        case RowEditor::Refused:
            break;
        case RowEditor::UnitNoteMenu:
            popup(c.Mn_BirimNota);
            break;
        case RowEditor::TempoModeMenu:
            popup(c.Mn_FinalModu);
            break;
        case RowEditor::InstrumentMenu:
            popup(c.Mn_Enst);
            break;
        case RowEditor::ChannelMenu:
            popup(c.Mn_Kanal);
            break;
        case RowEditor::RhythmMenu:
            popup(c.Mn_Ritm);
            break;
        case RowEditor::HideKomaChart:
            c.Picture9->hide();
            break;
        case RowEditor::TempoPicker:
            c.Picture9->hide();
            placePicker(c.Picture8);
            break;
        case RowEditor::KomaChart:
            c.Picture8->hide();
            placePicker(c.Picture9);
            break;
        case RowEditor::UsulList:
            // An empty result leaves the usul list as it was. Otherwise the lines replace its
            // rows, and fitListFont runs once the rows and the fixed geometry are in place.
            if (auto lines = act(fillUsulList)) {
                QListWidget* list4 = c.List4;
                list4->clear();
                for (const std::string& line : *lines) list4->addItem(QString::fromStdString(line));
                list4->setGeometry(kUsulListPlace);
                fitListFont(*list4);
                list4->show();
                list4->raise();
            }
            break;
        case RowEditor::VolumeFrame:
            // showVolumeFrame runs only when openVolumeFrame yields a state.
            if (auto s = act(openVolumeFrame)) showVolumeFrame(*s);
            break;
        // List5 is refilled from the plan each time it opens. A click on it can lead on to List6,
        // as wired in createSettingsControls.
        case RowEditor::TonicList: {
            QListWidget* list5 = main_.List5;
            list5->clear();
            for (const std::string& name : tonicListLines(plan()))
                list5->addItem(QString::fromStdString(name));
            list5->show();
            list5->raise();
            break;
        }
    }
}

// Loads the frame from s: each bar's value and enabled flag, plus each voice icon redrawn from the
// sheet.
void PerformancePlanView::showVolumeFrame(const VolumeFrameState& s) {
    QWidget* frame = main_.Frame14;
    QScrollBar* rhythm = controls_.VolumR;
    rhythm->setValue(s.rhythm);
    rhythm->setEnabled(s.rhythmEnabled);
    for (std::size_t v = 0; v < 4; ++v) {
        QScrollBar* bar = controls_.VolumM[v + 1];
        bar->setValue(s.voice[v]);
        bar->setEnabled(s.voiceEnabled[v]);
        Canvas& icon = voiceIcons_[v];
        // Each icon is cleared to white first, so a voice without an icon cell shows a blank
        // square instead of the previous icon. andBlit then draws the kIconCell square found at
        // *s.icon[v] into the icon's corner.
        icon.filledBox(0, 0, 40, 40, Qt::white);
        if (s.icon[v])
            icon.andBlit(iconSheet_.image(), QRect(*s.icon[v], QSize(kIconCell, kIconCell)), QPoint(0, 0));
        controls_.PicSazlar[v + 1]->update();
    }
    frame->show();
    frame->raise();
}

}  // namespace zelmor
