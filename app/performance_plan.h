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

class QListWidget;
class QMenu;
class QScrollBar;
class QWidget;

namespace zelmor {

class ARAYUZ;
struct Program;
class PictureBox;

class PerformancePlanView : public QObject, public PlanHost {
    Q_OBJECT
  public:
    PerformancePlanView(ARAYUZ& window, Program& program);
    ~PerformancePlanView() override;

    PlanContext& context() { return *context_; }

    // Mn_icra_Click: enters the plan view; false when line 1 is too short.
    bool Mn_icra_Click();
    // The plan side of the switch to the page view.
    void leaveForPage();

    // markala_önizleme of the page code, which labels the preview's strips.
    std::function<void()> markala_önizleme;

    // --- PlanHost ---------------------------------------------------------------------
    void passageListChanged() override;
    void settingsChanged() override;
    void labelPreview() override;
    void previewChanged() override;
    void setPreviewPointer(int resource) override;
    void showPassageMenu(int x, MenuAnchor anchor) override;
    int previewLeft() const override;
    int previewWidth() const override;
    int previewHeight() const override;
    int previewScrollMaximum() const override;
    void setPreviewScroll(int value) override;

    int previewPointer() const { return pointer_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

  private:
    // performance_plan.cpp: the list frame and the preview.
    void createListControls();
    void createPassageMenu();
    void connectListControls();
    void onPassageItemClicked(int row);
    // passage_settings.cpp: the settings list and its editors.
    void createSettingsControls();
    void createSettingsMenus();
    void createVolumeFrame();
    void onSettingsRowClicked(int row);
    void openEditor(RowEditor editor);
    void showVolumeFrame(const VolumeFrameState& s);
    void placePicker(QWidget* picker);

    QWidget* w(const char* name) const;
    QListWidget* list(const char* name) const;
    QMenu* menu(const char* name) const;

    ARAYUZ& window_;
    Program& program_;
    std::unique_ptr<PlanContext> context_;
    bool syncing_ = false;
    // The two controls whose events the plan watches.
    QPointer<QWidget> preview_, list4Viewport_, passageViewport_;
    // A mouse press on the passage list is under way: its click shows the passage.
    bool passagePress_ = false;
    int pointer_ = 0;
    Canvas tempoPicker_, komaChart_, iconSheet_;
    std::array<Canvas, 4> voiceIcons_;
};

}  // namespace zelmor
