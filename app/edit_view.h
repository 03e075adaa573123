#pragma once

// The edit view's wiring: key and mouse events of the edit canvas, the pen palette,
// the mode buttons, the end-bar chooser, the reminder button, the line panel's
// sliders, the pick lists, the selection tools and the line menu are turned here into
// calls of the document session, which takes each as one action on the line; this only
// shows what the session decided (pointers, panels, palettes).

#include <QCursor>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <array>
#include <functional>
#include <memory>
#include <string>

#include "edit/editor_state.h"
#include "edit/key_codes.h"
#include "edit/mouse_entry.h"
#include "platform/lock_keys.h"
#include "session/edit_windows.h"

class QLabel;
class QListWidgetItem;
class QMouseEvent;
class QPushButton;
class QWidget;

namespace zelmor {

class ARAYUZ;
class DocumentSession;
class PickLists;
class PictureBox;
struct MainControls;
struct Program;

class EditView : public QObject {
    Q_OBJECT
  public:
    EditView(ARAYUZ& window, Program& program);
    ~EditView() override;

    // Num Lock and Caps Lock; the system's by default, tests put in their own.
    void setLockKeys(std::unique_ptr<LockKeyState> locks) { locks_ = std::move(locks); }
    LockKeyState& lockKeys() { return *locks_; }

    // Hides the element palette, the span panels, the selection toolbar and the beam
    // window (leaving the edit view).
    void hideSelectionTools();
    // Paints both pen-palette strips from the editor's state.
    void repaintPenPalette();
    // The mouse preferences as the preferences dialog's controls now stand.
    MousePreferences mousePreferences() const;
    // The pointer the canvas shows now ("do".."si", "target", "cross" or "").
    const std::string& pointerName() const { return pointerName_; }

    // What the session tells the edit view to show.
    void openBeamWindow();
    void showMode(EditMode mode);
    // The toolbar, panels and palette over the canvas after a release.
    void showRelease(const CanvasRelease& r, QPoint globalPos);

  protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

  private:
    bool canvasEvent(QEvent* e);
    bool paletteEvent(int strip, QEvent* e);
    void showPointer(const PointerFeedback& f);
    void fillPickLists();
    // An item chosen in the "Donanım" or the "Usul" list.
    void keySignatureChosen(QListWidgetItem* item);
    void usulChosen(int row, const QString& text);
    void wireModeButtons();
    void wireLinePanel();
    void wireLineMenu();
    void wireOverlays();
    // The selection toolbar, the element palette, the span panels and the right button.
    void wireSelectionTools();
    void placeElementPalette();
    void wireQuickCorrections();
    void createSelectionToolbar();
    void createBeamWindow();
    void createSpanPanels();
    bool palettePress(QMouseEvent* m);
    bool beamWindowPress(QMouseEvent* m);
    void paintBeamWindow(int cells);
    // Places a panel over the canvas with its left edge at canvas x, `top` below the
    // canvas's top.
    void placeOverCanvas(QWidget* w, double x, double top);
    DocumentSession& session();

    ARAYUZ& window_;
    const MainControls& controls_;  // the window's
    Program& program_;
    std::unique_ptr<LockKeyState> locks_;
    std::string pointerName_;
    // The watched controls, kept so that events arriving while the window is being
    // taken apart need no lookup.
    QPointer<PictureBox> canvas_, strips_[2], endBars_, palette_;
    QPointer<QLabel> beamWindow_;  // bagpenceresi
    // The same controls as objects, for telling which one an event is for: an event sent
    // while a control is being destroyed comes from an object no longer of its own type,
    // which a typed pointer may not be taken from.
    const QObject *canvasObject_ = nullptr, *stripObjects_[2] = {}, *endBarsObject_ = nullptr,
                  *paletteObject_ = nullptr, *beamWindowObject_ = nullptr;
    // The panels this view adds over the edit canvas (app/selection_tools.cpp).
    QWidget* Frame1_ = nullptr;                 // the hairpin range's accept and drop
    QWidget* Frame7_ = nullptr;                 // the repeat bracket's labels
    std::array<QPushButton*, 12> Command22_{};  // the selection toolbar in Frame9
    PickLists* pickLists_ = nullptr;            // "Donanım" and "Usul"
};

}  // namespace zelmor
