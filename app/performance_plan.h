#pragma once

// The performance-plan view of the main window: the passage list and its buttons, the
// marking clicks and keys on the preview, the settings list with its pop-up menus, the
// usul and çeşni lists, the two pickers and the volume frame. It only wires the
// controls to the plan code in perform/.

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <array>
#include <functional>
#include <memory>

#include "draw/canvas.h"
#include "perform/plan_context.h"
#include "perform/settings_edit.h"
#include "session/document_session.h"

class QListWidget;
class QMenu;
class QPushButton;
class QScrollBar;
class QWidget;

namespace zelmor {

class ARAYUZ;
struct MainControls;
struct Program;
class PictureBox;

// The controls the plan adds to the main window, filled where they are made. Arrays keep
// the controls' own indices.
struct PlanControls {
    QPushButton* But_icraDelete = nullptr;
    QPushButton* Command1 = nullptr;   // up
    QPushButton* Command10 = nullptr;  // down
    QPushButton* But_icraTemizle = nullptr;
    QPushButton* But_icraKopyala = nullptr;
    QPushButton* But_SatırPasajı = nullptr;
    QPushButton* But_MidiKaydet = nullptr;
    QPushButton* But_BonaKaydet = nullptr;
    QPushButton* But_SolfejKaydet = nullptr;
    QPushButton* Command5 = nullptr;  // never shown
    QMenu* Mn_Pasaj = nullptr;
    // The settings list's editors.
    QMenu* Mn_BirimNota = nullptr;
    QMenu* Mn_FinalModu = nullptr;
    QMenu* Mn_Enst = nullptr;
    QMenu* Mn_Ritm = nullptr;
    QMenu* Mn_Kanal = nullptr;
    PictureBox* Picture8 = nullptr;  // the tempo picker
    PictureBox* Picture9 = nullptr;  // the koma chart
    QListWidget* List4 = nullptr;    // usuls
    // The volume frame Frame14.
    std::array<QScrollBar*, 5> VolumM{};     // 1..4
    std::array<PictureBox*, 5> PicSazlar{};  // 1..4
    QScrollBar* VolumR = nullptr;
};

class PerformancePlanView : public QObject, public PlanHost {
    Q_OBJECT
  public:
    PerformancePlanView(ARAYUZ& window, Program& program);
    ~PerformancePlanView() override;

    // What the plan shows; every command on it is a call of the session.
    const PlanContext& plan() const { return session_.plan(); }
    const PlanControls& controls() const { return controls_; }

    // --- PlanHost ---------------------------------------------------------------------
    void passageListChanged() override;
    void settingsChanged() override;
    void previewChanged() override;
    void setPreviewPointer(int resource) override;
    void showPassageMenu(int x, MenuAnchor anchor) override;
    int previewLeft() const override;
    int previewWidth() const override;
    int previewHeight() const override;
    int previewScrollMaximum() const override;
    void setPreviewScroll(int value) override;
    void passagesRenumbered(const PassageRenumbering& renumbering) override;

    int previewPointer() const { return pointer_; }
    // The genus list, left open over the settings, names the genera as the table does now.
    void genusListFollows();

  protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

  private:
    // The performance view shows: the plan's controls act only then.
    bool shown() const { return session_.view() == DocumentView::Performance; }
    // performance_plan.cpp: the list frame and the preview.
    void createListControls();
    void createPassageMenu();
    void connectListControls();
    void onPassageItemClicked(int row);
    // "Hepsi / hiçbiri" shows whether every passage of the list is ticked.
    void followTicks();
    // passage_settings.cpp: the settings list and its editors.
    void createSettingsControls();
    void createSettingsMenus();
    void createVolumeFrame();
    void onSettingsRowClicked(int row);
    void openEditor(RowEditor editor);
    void showVolumeFrame(const VolumeFrameState& s);
    void placePicker(QWidget* picker);

    ARAYUZ& window_;
    DocumentSession& session_;
    const MainControls& main_;  // the window's controls
    PlanControls controls_;
    Program& program_;
    template <class Command>
    auto act(Command&& command) {
        return session_.planAction(std::forward<Command>(command));
    }
    bool syncing_ = false;
    // "Hepsi / hiçbiri" is being clicked: the list follows the box, not the box the list.
    bool tickingAll_ = false;
    // The two controls whose events the plan watches.
    QPointer<QWidget> preview_, list4Viewport_, passageViewport_;
    // A mouse press on the passage list is under way: its click shows the passage.
    bool passagePress_ = false;
    int pointer_ = 0;
    Canvas tempoPicker_, komaChart_, iconSheet_;
    std::array<Canvas, 4> voiceIcons_;
};

}  // namespace zelmor
