#pragma once

// The main window ARAYÜZ: the start-up sequence, the fixed layout of its three views,
// the menus, the warning label, the closing question and the clean-up. It is the
// window the piece commands talk to (PieceHost), and the drawing (DrawingHost).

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

#include "app/canvases.h"
#include "app/main_controls.h"
#include "app/picture_box.h"
#include "draw/drawing_context.h"
#include "edit/editor_state.h"
#include "edit/line_editor.h"
#include "model/piece_commands.h"
#include "model/piece_host.h"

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

class ARAYUZ : public QMainWindow, public PieceHost, public DrawingHost, public LineViewHost {
    Q_OBJECT
  public:
    // The preview strips: the distance between their tops, and their height.
    static constexpr int kPreviewStripSpacing = 120, kPreviewStripHeight = 128;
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
    void ekraneditiçin();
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
    // Shows line i in the editor with its neighbours above and below the edit canvas.
    void SatırOku(int i) { lineEditor_->show(i); }
    // The close mark of the edit canvas: back to the page view.
    void Image2_Click();
    bool editViewShown() const { return view_ == View::Edit; }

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
    Canvases& canvases() { return canvases_; }
    Canvas& picture1Canvas() { return canvases_.Picture1; }
    DrawingState& drawingState() { return canvases_.state; }
    PieceCommands& pieceCommands() { return *commands_; }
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
    // The window's line renderer: elemyaz2 on Picture1, elemyaz4 on the zoom canvas.
    LineRenderer& renderer() { return *renderer_; }
    // The page view's wiring and the page code behind it.
    PageView& pageView() { return *pageView_; }
    // The text, ornament, syllable and layout-handle tools of the edit view.
    EditTools& editTools() { return *editTools_; }
    DrawingContext& drawingContext() { return *drawing_; }
    // The edit view's key, mouse and control wiring.
    EditView& editView() { return *editView_; }
    // The one way the edited line changes, is undone, stored and left.
    LineEditor& lineEditor() { return *lineEditor_; }
    // The edited line laid out for the maximum-spacing slider HScroll3, drawn by elemyaz2
    // with selection 0 and the placeholder colour, and its highlight cleared.
    void drawCurrentLine();

    // Shared variables of the window.
    std::int16_t solmarj = 0;
    QRgb EditRendererColour = 0;
    float PrintScale = 0;
    bool ScrollRedrawEnabled = false;
    std::uint8_t SatırKapasitesi = 0;
    std::uint8_t PreviewStripHeight = 0;
    bool AreaHandleDragging = false, LineHandleDragging = false;
    bool PerformanceViewActive = false;

    // --- PieceHost ------------------------------------------------------------------------
    int lineChooserMaximum() const override { return vscroll1Max_; }
    void setLineChooserMaximum(int maximum) override;
    int lineChooserValue() const override;
    void setMenuEnabled(const std::string& name, bool enabled) override;
    void unlockMenus() override { MenükilitAç(); }
    void showPageView() override;
    void setCaption(const std::string& caption) override;
    std::string pieceNameBox() const override;
    void setPieceNameBox(const std::string& text) override;
    void setFrame3Enabled(bool enabled) override;
    void setPreviousPageEnabled(bool enabled) override;
    void setPageLabel(const std::string& text) override;
    void setBusyCursor(bool busy) override;
    void closeMainWindow() override { closeWithReason(CloseReason::Program); }
    void drawPage(bool rebuildTitles, bool rebuildStrips) override;
    void prepareLyricBlock(int block) override;
    void refreshLineStrip(int line) override;
    void leaveHandleMode() override;  // app/layout_handles.cpp
    void redrawCurrentLine() override;
    void setLineSliders(const LineRecord& line) override;
    void setUndoButtons(bool undoEnabled, bool redoEnabled) override;
    void resetDrawingState() override;
    void focusEditCanvas() override;
    void playTwoToneBeep(double f1, double f2, int frames) override;
    bool fontAvailable(const std::string& family) const override;
    void derivePitchAndDuration(Score& score, int line) override;
    void assignPassageLevels(Score& score) override;
    void passagesBeforeWrite(Score& score) override;
    void storeUnstoredEdits() override;
    // What the drawing asks of the window.
    void warn(const std::string& text) override { ikazYaz(text); }
    void message(const std::string& text) override;
    void editDrawingStarts() override;
    void placeExpressionHandle(int k, const ExpressionHandleLabel& label) override {
        İfadeEtiketi_[static_cast<std::size_t>(k - 1)] = label;
    }
    // --- LineViewHost ------------------------------------------------------------------------
    void showingLine(int line) override;
    void lineShown(int line) override;
    // The mark "!" of edits not yet stored.
    void showChangedMark(bool shown) override;
    // The line came back from the history or lost a choice waiting for its press: the
    // pointer and the layout handles follow it.
    void lineRestored() override;
    // Passages were renumbered (a repair before a write, the plan view's list buttons):
    // the marks kept outside the lines, in the undo history and of moved notes waiting to
    // be pasted, follow.
    void followRenumbering(const PassageRenumbering& renumbering);

  protected:
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

  private:
    enum class View { Page, Edit, Performance };
    // Shows, hides, enables and disables what the view's column of the view tables says.
    // Leaving the edit view asks about the line's edits first.
    void applyView(View v);
    // What leaving the edit view does before the view changes.
    void leaveEditView();
    View view_ = View::Page;
    // MenuKilitle and MenükilitAç: the menus and page controls that wait for a piece.
    void setPieceControlsLocked(bool locked);
    void createMenus();
    void createControls();  // app/screen_layout.cpp, with the five below
    void createEditCanvases();
    void createLinePanel();
    void createEditOverlays();
    void createPageControls();
    void createPerformanceControls();
    void createLineRenderer();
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
    std::unique_ptr<PieceCommands> commands_;
    Canvases canvases_;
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
    // What the renderer draws with; it refers to the canvases above, so it comes after them.
    QImage symbolAtlas_;
    // Where the last edit-scale drawing put the expression handles; drawCurrentLine moves
    // the labels there.
    std::array<ExpressionHandleLabel, 3> İfadeEtiketi_{};
    std::unique_ptr<DrawingContext> drawing_;
    std::unique_ptr<LineRenderer> renderer_;
    PerformancePlanView* plan_ = nullptr;  // child object
    PageView* pageView_ = nullptr;
    EditTools* editTools_ = nullptr;  // child object
    EditView* editView_ = nullptr;    // child object
    SoundView* sound_ = nullptr;      // child object
    std::unique_ptr<LineEditor> lineEditor_;

    int vscroll1Max_ = 0;
    QTimer ikazSaati_;
    int ikazTicks_ = 0;
    QTimer renk_tanıma_saati_;
    QTimer Timer2_;         // playback progress
    QTimer endOfPlayback_;  // the one-shot end-of-playback timer
    std::optional<CloseReason> pendingReason_;
    bool unloaded_ = false;
    bool closing_ = false;
    QSocketNotifier* termNotifier_ = nullptr;
};

}  // namespace zelmor
