#pragma once

// The main window ARAYÜZ: the start-up sequence, the fixed layout of its three views,
// the menus, the warning label, the closing question and the clean-up. It is the
// SessionWindow of the document session: it shows what the session decided and hands
// it what the user did; the piece and its drawing are the session's.

#include <QAction>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QMainWindow>
#include <QPointer>
#include <QScrollBar>
#include <QTimer>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "app/main_controls.h"
#include "app/picture_box.h"
#include "draw/drawing_context.h"
#include "edit/editor_state.h"
#include "edit/line_editor.h"
#include "model/piece_commands.h"
#include "session/document_session.h"
#include "session/session_window.h"

class QFrame;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class QSocketNotifier;

namespace zelmor {

struct Program;
class Konfig;
class LineRenderer;
class PerformancePlanView;
class EditTools;
class PageView;
class EditView;
class SoundView;

// Why the window is being closed, as the closing question tells them apart.
enum class CloseReason { CloseBox = 0, Program = 1, SessionEnd = 2, TaskManager = 3 };

// Left edge of the edit canvas, centred together with the shortcut list beside it.
int editCanvasLeft(int windowWidth, int listWidth, int canvasWidth);

class ARAYUZ : public QMainWindow, public SessionWindow {
    Q_OBJECT
  public:
    static constexpr int kHatırlatmaWidth = 262;

    explicit ARAYUZ(Program& program);
    ~ARAYUZ() override;

    // The line editor's state; the editing operations of edit/ work on it.
    EditorState editor;

    // The load step. True with the window visible; false when a check refused to start
    // (the message has been shown and everything it made is cleaned up).
    bool Form_Load();
    void setSplash(QWidget* splash) { splash_ = splash; }

    // --- Layout and views ---------------------------------------------------------------
    void EkranYerleşimi();
    void ekransayfaiçin();
    void ekranicraiçin();
    void MenuKilitle();
    void MenükilitAç();
    void Form_KeyDown(int keyCode, int shift);
    void Form_KeyPress(int ascii);

    // --- Menu commands --------------------------------------------------------------------
    void Mn_düzen_Click();
    void Mn_icra_Click();
    void Mn_tercihler_Click();
    void Mn_çıkış_Click();
    void Mn_mezür_Click();
    void Mn_SatırEdit_Click();
    // The analysis window and the genus editor (app/analysis_window.cpp, app/genus_editor.cpp).
    void Mn_Analiz_Click();
    void Mn_baskılar_Click();
    QWidget* analysisWindow() const { return analiz_; }
    QWidget* genusEditor() const { return formCins_; }

    // --- Line view ------------------------------------------------------------------------
    // The line chooser moved: the chosen line goes into the editor with a fresh history.
    void VScroll1_Change();
    // The close mark of the edit canvas: back to the page view.
    void Image2_Click() { session_->leaveEditView(); }

    // --- Warnings -------------------------------------------------------------------------
    void ikazYaz(const std::string& metin);
    void ikazSaati_Timer();
    int warningTicks() const { return ikazTicks_; }
    QTimer* ikazSaati() { return &ikazSaati_; }

    // --- Closing --------------------------------------------------------------------------
    // Closes as the given reason would; false when the user kept the window open.
    bool closeWithReason(CloseReason reason);
    // Form_QueryUnload: true when the window may close.
    bool Form_QueryUnload(CloseReason reason);
    void Form_Unload();
    bool unloaded() const { return unloaded_; }

    // --- Reached by the drawing and editing code -------------------------------------------
    // The window's controls, made once at construction.
    const MainControls& controls() const { return controls_; }
    Canvases& canvases() { return session_->canvases; }
    Canvas& picture1Canvas() { return session_->canvases.Picture1; }
    DrawingState& drawingState() { return session_->canvases.state; }
    const PieceCommands& pieceCommands() const { return session_->commands(); }
    Program& program() { return program_; }
    Konfig* konfig();              // created on first use
    Konfig* konfigIfMade() const;  // none before first use
    QWidget* form3x() const { return form3x_; }
    PerformancePlanView& performancePlan() { return *plan_; }
    SoundView& sound() { return *sound_; }
    QTimer& timer2() { return Timer2_; }                     // playback progress, 100 ms
    QTimer& endOfPlaybackTimer() { return endOfPlayback_; }  // window timer 1001
    QAction* menuItem(const QString& name) const { return menus_.value(name); }
    // The drop-down menus by name ("Mn_Edit", "Mn_göster"...) and the page's line menu.
    QMenu* menu(const QString& name) const { return dropDowns_.value(name); }
    QMenu* lineMenu() const { return Mn_Kendi_; }
    // The page view's wiring and the page code behind it.
    PageView& pageView() { return *pageView_; }
    // The text, ornament, syllable and layout-handle tools of the edit view.
    EditTools& editTools() { return *editTools_; }
    const DrawingContext& drawingContext() const { return session_->drawing(); }
    // The edit view's key, mouse and control wiring.
    EditView& editView() { return *editView_; }
    // The line editor, as the window reads it (whether the line has edits, its number).
    const LineEditor& lineEditor() const { return session_->lineEditor(); }
    // The edited line laid out, drawn on the edit canvas and shown.
    void redrawCurrentLine() { session_->drawEditedLine(); }

    // Shared variables of the window.
    bool ScrollRedrawEnabled = false;

    // --- SessionWindow: what the document session shows through the widgets ----------------
    // The session's line range, as the chooser shows it.
    int lineChooserMaximum() const { return session_->pages().lineChooserMaximum; }
    void setLineChooserMaximum(int maximum) override;
    void setMenuEnabled(const std::string& name, bool enabled) override;
    void unlockMenus() override { MenükilitAç(); }
    void setCaption(const std::string& caption) override;
    void setPieceNameBox(const std::string& text) override;
    void setFrame3Enabled(bool enabled) override;
    void setPreviousPageEnabled(bool enabled) override;
    void setPageLabel(const std::string& text) override;
    void setBusyCursor(bool busy) override;
    void closeMainWindow() override { closeWithReason(CloseReason::Program); }
    void setLineSliders(const LineRecord& line) override;
    void setUndoButtons(bool undoEnabled, bool redoEnabled) override;
    void focusEditCanvas() override;
    void playTwoToneBeep(double f1, double f2, int frames) override;
    bool fontAvailable(const std::string& family) const override;
    bool warningSounds() const override;
    void showView(DocumentView view) override;
    void editViewLeft() override;
    void pageDrawn() override;
    void pieceShown() override;
    bool closed() const override { return unloaded_; }
    void neighboursDrawn(int above, int below) override;
    void lineShown(int line) override;
    // The mark "!" of edits not yet stored.
    void showChangedMark(bool shown) override;
    void editCanvasDrawn() override;
    int editCanvasFrame() const override;
    // The line came back from the history or lost a choice waiting for its press: the
    // pointer follows it.
    void lineRestored() override;
    void handlesChanged() override;
    void modeShown(EditMode mode) override;
    void penPaletteChanged() override;
    void selectionToolbarHidden() override;
    void elementPaletteHidden() override;
    void beamWindowOpened() override;
    void editWindowsClosed() override;
    void rowsChanged() override;
    void setPageSliders(int top, int spacing) override;
    void previewResized() override;
    void overviewResized() override;
    void pageComposed() override;
    void warn(const std::string& text) override { ikazYaz(text); }
    void message(const std::string& text) override;
    void editDrawingStarts() override;

    // --- What the window's parts ask of the session -------------------------------------------
    // The open piece without its widgets.
    DocumentSession& session() { return *session_; }
    void drawPage(bool rebuildTitles, bool rebuildStrips) {
        session_->drawPage(rebuildTitles, rebuildStrips);
    }
    void leaveHandleMode() { session_->leaveHandleMode(); }
    // Passages were renumbered (the plan view's list buttons): the marks kept outside the
    // lines, in the undo history and of moved notes waiting to be pasted, follow.
    void followRenumbering(const PassageRenumbering& renumbering) {
        session_->followRenumbering(renumbering);
    }
    // The genus editor changed the genus table: what names the genera follows.
    void generaChanged();

  protected:
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

  private:
    // Shows, hides, enables and disables what the view's column of the view tables says.
    void applyView(DocumentView v);
    // The plan view's controls, its preview's scroll bar set for the preview first.
    void showPerformanceView();
    // MenuKilitle and MenükilitAç: the menus and page controls that wait for a piece.
    void setPieceControlsLocked(bool locked);
    void createMenus();
    void createControls();  // app/screen_layout.cpp, with the five below
    void createEditCanvases();
    void createLinePanel();
    void createEditOverlays();
    void createPageControls();
    void createPerformanceControls();
    // The steps of EkranYerleşimi.
    void makeViewCanvases();
    void placeControls();
    void applyColours();
    void drawStartPictures();
    void fillShortcutReference();
    bool endStart(const std::string& text, MsgIcon icon = MsgIcon::None);
    // Steps of Form_Load. loadSymbolIndex is false when it ended the start.
    bool loadSymbolIndex();
    void setStartValues();
    void loadGenera();
    void setShown(QWidget* widget, bool shown);
    void watchTerminationSignals();

    Program& program_;
    std::unique_ptr<DocumentSession> session_;
    QWidget* surface_ = nullptr;
    MainControls controls_;
    QHash<QString, QAction*> menus_;
    QHash<QString, QMenu*> dropDowns_;
    QMenu* Mn_Kendi_ = nullptr;
    QPointer<QWidget> splash_;
    QPointer<Konfig> konfig_;
    QPointer<QWidget> analiz_;
    QPointer<QWidget> formCins_;
    QWidget* form3x_ = nullptr;
    PerformancePlanView* plan_ = nullptr;  // child object
    PageView* pageView_ = nullptr;
    EditTools* editTools_ = nullptr;  // child object
    EditView* editView_ = nullptr;    // child object
    SoundView* sound_ = nullptr;      // child object

    QTimer ikazSaati_;
    int ikazTicks_ = 0;
    QTimer Timer2_;         // playback progress
    QTimer endOfPlayback_;  // the one-shot end-of-playback timer
    std::optional<CloseReason> pendingReason_;
    bool unloaded_ = false;
    bool closing_ = false;
    QSocketNotifier* termNotifier_ = nullptr;
};

}  // namespace zelmor
