#pragma once

// The open piece as the main window works on it, without a widget: the edited line and its
// line editor, the pictures the window shows (the edit canvas and its neighbours, the page,
// the preview strips, the output page) with the drawing of each, the views and the one rule
// of leaving the edit view, every user action on the edit view (keys, presses, releases
// and moves on the canvas, the palettes, toolbars and panels, the handles, the sliders, the
// windows that edit the line), the page's line menu, the dialogs that end in a page drawing,
// and the one sequence that stores the line and writes the piece. The main window turns its
// widgets' events into calls here and shows what the session tells it; the random editing
// sequences make the same calls, so both run this code.
//
// Every drawing takes the line it draws; only the line editor's own drawing of the edited
// line lays that line out. An action of the edit view acts only while the edit view shows
// a line of an open piece: a window of the edit view that outlived it changes nothing.

#include <QImage>
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "draw/drawing_context.h"
#include "draw/drawing_host.h"
#include "edit/edit_host.h"
#include "edit/editing_buttons.h"
#include "edit/editor_state.h"
#include "edit/element_palette.h"
#include "edit/line_commands.h"
#include "edit/line_editor.h"
#include "edit/mouse_entry.h"
#include "edit/ornament_dialogs.h"
#include "edit/quick_corrections.h"
#include "edit/syllables.h"
#include "edit/text_dialogs.h"
#include "model/genus.h"
#include "model/passage_levels.h"
#include "model/piece_commands.h"
#include "model/piece_host.h"
#include "model/pitch.h"
#include "model/score.h"
#include "model/undo_history.h"
#include "page/pages.h"
#include "perform/plan_context.h"
#include "perform/plan_state.h"
#include "platform/dialogs.h"
#include "platform/lock_keys.h"
#include "render/line_renderer.h"
#include "session/canvases.h"
#include "session/edit_windows.h"
#include "session/session_window.h"

namespace zelmor {

// The modes of the "Düzen" menu (edit/handles.h, whose names the window's tools cannot read).
enum class HandleMode;

class DocumentSession : private PieceHost,
                        private PageHost,
                        private LineViewHost,
                        private DrawingHost,
                        private EditHost {
  public:
    // What the program lends the session; all of it outlives the session.
    struct Parts {
        Score& score;
        EditorState& editor;
        UndoHistory& undo;
        Dialogs& dialogs;
        const GlyphTable& glyphs;
        const PitchTables& pitch;
        PerformState& perform;
        std::string programFolder;
        int programVersion = kProgramVersion;
    };
    DocumentSession(Parts parts, SessionWindow& window);
    DocumentSession(const DocumentSession&) = delete;
    DocumentSession& operator=(const DocumentSession&) = delete;

    Canvases canvases;
    // The canvases of the three views at the page's size, the page on `paper`; the page
    // code learns the edit canvas's size and the preview's margin on the page.
    void makeViewCanvases(QColor paper);
    // The program's own pictures: the imprint mark on `paper`, the tool palette and the
    // pen-palette strips cut from it, the element-operations palette with the colour keys
    // of the slur layers, the progress bar and the end-bar chooser.
    void makeStartPictures(QColor paper);
    // What the window reads of the piece's working parts; every change the window makes
    // of them is a call of the session. The tests and benchmarks that drive a part alone
    // take it mutable.
    const DrawingContext& drawing() const { return drawing_; }
    LineRenderer& renderer() { return renderer_; }
    const Pages& pages() const { return pages_; }
    Pages& pages() { return pages_; }
    const PieceCommands& commands() const { return commands_; }
    PieceCommands& commands() { return commands_; }
    const LineEditor& lineEditor() const { return lineEditor_; }
    LineEditor& lineEditor() { return lineEditor_; }
    const EditorState& editor() const { return editor_; }
    // Where the last edit-scale drawing put the expression handles.
    const std::array<ExpressionHandleLabel, 3>& expressionHandles() const { return expressionHandles_; }

    // --- Views ------------------------------------------------------------------------------
    // The view shown: the one record of it, which the window and the plan read.
    DocumentView view() const { return view_; }
    // The one switch between the views, whatever asks for it (the cross, a page drawing
    // after a dialog or a font, the menus, an open): leaving the edit view asks about the
    // edits of the line shown first (those typed in its windows too), closes its windows
    // and takes its layout handles away; leaving the performance view writes the passages'
    // marks into the lines. The performance view opens only on a piece whose first line has
    // enough notes (false, with the reason shown, and nothing changed otherwise); it builds
    // the plan as it opens.
    bool switchView(DocumentView to);
    // "Bu satırı göster": the edit view with the line of the page's line menu (the
    // chooser's line without one). The line shown chosen again is asked about as another.
    void showLineOfMenu();
    // The line chooser moved to `line`: the edits of the line shown are asked about first.
    void chooseLine(int line);
    // The chooser's line: the line last chosen or shown, kept from piece to piece.
    int chosenLine() const { return chosenLine_; }
    // The cross of the edit canvas: back to the page view.
    void leaveEditView() { drawPage(false, false); }
    // SayfaYaz: the page view, its page composed.
    void drawPage(bool rebuildTitles, bool rebuildStrips);
    // The page turned to `page` (1..20): drawn, its label and buttons following it.
    void turnPage(int page);
    // A press on the page at page height y: the line whose menu opens, 0 for none.
    int pressOnPage(double y) { return pages_.sayfa_MouseDown(y); }
    // The folder "Farklı kaydet" opens in: the program folder again (the MIDI window).
    void setWorkingFolder(const std::string& folder) { commands_.WorkingFolder = folder; }
    // The program ends without the closing question (a start that could not be completed).
    void closeWithoutQuestion() { score_.NoPromptOnClose = true; }

    // --- Storing and writing --------------------------------------------------------------------
    // "Kaydet": the edited line into its row, then the piece written. False when the piece
    // could not be written (the line keeps its mark "!").
    bool storeLine();
    // "Dosya ▸ Kaydet" and the closing question's save: the unstored edits of the line shown
    // go into their row first, then the piece is written.
    bool saveFile();
    // "Dosya ▸ Aç" and "Dosya ▸ Farklı kaydet".
    void openFile();
    void saveFileAs();
    // The "Dosya" menu opens: saving is offered only with a piece.
    void fileMenuOpening();
    // The line shown or one of the edit view's windows holds edits not yet stored.
    bool hasUnstoredEdits() const;
    // The question about them; Yes stores them (what the windows hold applied first), No
    // drops them. Either way they are settled and the windows closed. False, with nothing
    // asked, when there are none.
    bool askAboutEdits();

    // --- The edited line ----------------------------------------------------------------------
    // The line editor's drawing of the edited line: laid out with the line panel's spacing,
    // drawn on the edit canvas, its one-drawing highlight cleared. With a curve selected,
    // drawn once more without it (the curve being dragged).
    void drawEditedLine(CurveSelection leftOut = {});
    // "GERİ AL" and "YİNELE".
    void undo();
    void redo();
    // The reminder "!" pressed.
    void reminderPressed();

    // --- The edit view's actions: each one change of the line --------------------------------
    // A key on the edit canvas (a key code of edit/key_codes.h with its shift bits).
    void keyDown(int keyCode, int shift, LockKeyState& locks);
    // Esc, in any view: a paste waiting for its click is given up.
    void cancelPaste() { editor_.PastePending = false; }
    // A press on the edit canvas at (x, y): a choice waiting for it is put down, a paste
    // armed pastes, a gesture starts, or the pen writes.
    PressOutcome pressOnCanvas(int buttons, int shift, double x, double y, const MousePreferences& prefs);
    // The pointer moved over the edit canvas with `buttons` held: the placement's image, the
    // ledger lines or a gesture's rubber band are drawn; what the pointer should look like.
    PointerFeedback moveOnCanvas(int buttons, double x, double y, const MousePreferences& prefs);
    // A release on the edit canvas: the range of a mode, or what the right button asks for.
    CanvasRelease releaseOnCanvas(int button, int shift, double x, double y);
    // A press on a strip of the pen palette (0 upper, 1 lower) at (x, y); back to the
    // normal mode.
    void pressOnPenPalette(int strip, int buttons, int shift, double x, double y);
    // A press on the element palette at (x, y): what opens next for an ornament.
    PaletteOutcome pressOnElementPalette(double x, double y);
    // A press on the end-bar chooser at (x, y); back to the normal mode.
    void pressOnEndBarChooser(double x, double y);
    // A mode button of the edit view.
    void chooseMode(EditMode mode);
    // A button of the selection toolbar (Command22(i)) and its close button (Command11).
    ToolbarResult toolbarButton(int index);
    void closeToolbar();
    // A quick correction; true when the komas should be shown after it.
    bool quickCorrection(QuickButton button);
    // The beam window: a press on its cell k (upper or lower half, left or right button),
    // and its buttons.
    void pressOnBeamWindow(double x, bool upper, bool leftButton);
    enum class BeamCommand { Flip, LevelUp, Accept, Cancel };
    void beamWindowCommand(BeamCommand command);
    // Where the beam window stands over the canvas (its top-left in canvas pixels, its
    // width) and how many cells it has.
    BeamWindowPlace beamWindowPlace() const;
    // The hairpin range's panel (✓, ✕) and the repeat bracket's labels (0..3, 5 for ✕).
    void acceptHairpin();
    void dropHairpin();
    void labelRepeatBracket(int index);
    // A slider of the line panel moved to `value`; a drag of its thumb is one change.
    void moveLineSlider(LineSlider slider, int value);
    void beginSliderDrag();
    void endSliderDrag();
    // The pick lists: a key signature (the user's own asks whether to define it) and a usul.
    void chooseKeySignature(int code);
    void chooseUsul(int row);
    // An overlay of the "Göster" menu drawn over the line; the menu opening draws the line
    // afresh first.
    enum class Overlay { Ornaments, Microtones, Channels, MelodicDirection };
    void showOverlay(Overlay overlay);
    void overlayMenuOpening();

    // --- Layout handles -------------------------------------------------------------------------
    // A mode of the "Düzen" menu: its handles are placed over the line.
    void placeHandleMode(HandleMode mode);
    // The "Düzen" menu opens, or a press lands on the canvas: the handles go.
    void leaveHandleMode() override;
    // A drag of handle `index` of array `a`: press, moves and release at (x, y) in the
    // handle's own pixels. One change of the line, settled at the release.
    void pressOnHandle(HandleArray a, int index, double x, double y);
    void moveHandle(HandleArray a, int index, double x, double y);
    void releaseHandle(HandleArray a);

    // --- The windows of the edit view (they live while the edit view shows the line) ------
    const EditWindows& windows() const { return windows_; }
    // "Hece girişi": the verse window opens on the line's verses.
    void openVerseWindow();
    // A verse box (0..3) now holds `text`.
    void typeVerse(int box, const std::string& text);
    // A button of the verse window; the refusal, with the window left open.
    std::optional<std::string> closeVerseWindow(SyllableButton button);
    // An expression handle (1..3) pressed: the expression window opens on that slot (false,
    // with the message shown, on a line without notes).
    bool openExpressionWindow(int slot);
    // The expression window's boxes now hold `box`.
    void editExpressionBox(const ExpressionBox& box);
    // Its font button, through `picker`.
    void chooseExpressionFont(FontPicker& picker);
    // Its "TAMAM": Armed waits for the press that puts it down.
    ExpressionResult confirmExpressionWindow();
    void cancelExpressionWindow();
    // The ornament window on element `element`, its choices, "Tamam" and "Vazgeç".
    void openOrnamentWindow(int element);
    OrnamentDialogModel& ornamentChoices();
    OrnamentOutcome confirmOrnamentWindow();
    void cancelOrnamentWindow();
    // The ornament menu of element `element`.
    enum class OrnamentMenuItem { Delete, Move, Another, Cancel };
    void ornamentMenu(OrnamentMenuItem item, int element);
    // The user key signature window, its degree bars (1..7), "TEMİZLE", "KAYDET", "VAZGEÇ".
    void openKeySignatureWindow();
    void moveKeyDegree(int degree, int value);
    void clearKeyDegrees();
    void saveKeySignature();
    void closeKeySignatureWindow();

    // --- The page's line menu -----------------------------------------------------------------
    void copyLineOfMenu();
    void moveLineOfMenu();
    // Pastes the remembered line onto the menu's line: one change of the piece, whose rows
    // are drawn again, and the page where it shows them.
    void pasteOntoLineOfMenu();

    // --- Dialogs that end in a drawing ------------------------------------------------------------
    // A header-font menu item: the font through `picker`. A font belongs to the piece, not
    // to a line: no step of the line, and every view and output draws every line in it at
    // once. The refusal, or nothing.
    std::optional<std::string> headerFont(int fontNo, FontPicker& picker);
    // "TAMAM" of the title dialog and of the lyric dialog (block n).
    std::optional<std::string> confirmTitles(const std::array<TitleBox, 9>& boxes);
    std::optional<std::string> confirmLyricBlock(int n, const std::string& text, const std::string& page);

    // --- Changes of the piece ------------------------------------------------------------------------
    // Each of these is one change of the piece: its records change, then everything that
    // shows them is drawn again at once (the page view, the preview strips, the edit view
    // with its neighbours), and the piece differs from its clean state until it is written.
    // The preferences, as the header holds them: the line styles, tie widths and lyric
    // placement within their ranges (model/preference_ranges.h), the others 0 or 1.
    enum class Preference {
        TripletCurved,
        LineStyleSyllable,
        LineStyleSaz,
        LineStyleDolap,
        TieWidthScreen,
        TieWidthPrint,
        LyricPlacement,
        ReturnToNormalMode,
        MouseLedgerLines,
        WarningSounds,
    };
    void setPreference(Preference preference, int value);
    // "Tercihlerim bu eserde ve her yeni açılan eserde geçerli olsun": the piece's
    // preferences become those of every new piece. The refusal, or nothing.
    std::optional<std::string> keepPreferencesForNewPieces();
    // The page view's sliders: the first line's height and the lines' spacing.
    void movePageLevel(int value);
    void movePageSpacing(int value);
    // "Satır İleri" and "Satır Geri": the page shown gives its last line to the next page, or
    // takes the next page's first; "Eşitle" closes the gaps between its lines.
    void giveLineToNextPage();
    void takeLineFromNextPage();
    void closePageGaps();
    // The handle drags of the page view, by the pixels moved since the last move.
    void dragTitle(int i, double dy);
    void dragLyric(int i, double dx, double dy);
    void dragLine(int n, double dy);
    void dragArea(int n, double dy);
    // The channel choice of line playback: the channel pair the line passage's voice plays
    // (kChannelPairs, perform/passage_time.h); another value changes nothing.
    void chooseLinePlaybackChannels(int channels);
    // The print scale of the output page (0.9, 1.0, 1.1): no change of the piece.
    void choosePrintScale(float scale);
    // "markaj": the page's handles shown or hidden.
    void toggleHandles();
    // The piece differs from its clean state (as opened or last written), or the line shown
    // or a window of the edit view holds edits not yet stored: what the closing question
    // and an open's question ask.
    bool pieceChanged() const override;

    // --- The plan view ------------------------------------------------------------------------------
    // The plan's commands work on one context of the session's, which the plan view lends
    // its host to once it is made.
    void attachPlan(PlanHost& host, const GenusTable& genera, const CesniNameTable& cesniNames);
    const PlanContext& plan() const { return *plan_; }
    // A command of the plan view, one change of the piece; what the command returns. Only
    // while the performance view shows: a control of the plan that outlived it changes
    // nothing and returns what its type holds empty.
    template <class Command>
    auto planAction(Command&& command) {
        using Result = std::invoke_result_t<Command, PlanContext&>;
        const bool shown = view_ == DocumentView::Performance && plan_;
        if constexpr (std::is_void_v<Result>) {
            if (shown) changePiece(Redraw::Nothing, [&] { command(*plan_); });
        } else {
            std::optional<Result> result;
            if (shown) changePiece(Redraw::Nothing, [&] { result.emplace(command(*plan_)); });
            return result ? std::move(*result) : Result{};
        }
    }
    // The genus table the plan reads changed (the genus editor named or shaped a genus): the
    // performance view names the genera as the table does now.
    void generaChanged() { planAction(zelmor::generaChanged); }
    // The preview as the performance view shows it, its rows from `top` on, `rows` of them:
    // the strips, each line's number beside its strip and the plan's band over them, drawn
    // afresh from the strips whenever asked, so no picture of them is ever put back.
    QImage planPreview(int top, int rows) const;

    // --- Output -------------------------------------------------------------------------------------
    // The page shown composed at output scale (JPG, BMP, the printer).
    const QImage& composeOutputPage();

    // --- Passages -----------------------------------------------------------------------------------
    // Passages were renumbered (a repair before a write, the plan view's list buttons): the
    // marks kept outside the lines, in the undo history and of moved notes waiting to be
    // pasted, follow.
    void followRenumbering(const PassageRenumbering& renumbering);

  private:
    // --- PieceHost ----------------------------------------------------------------------------
    bool fontAvailable(const std::string& family) const override { return window_.fontAvailable(family); }
    bool savePiece(const std::string& path) override;
    void pieceGivingWay() override;
    void openGivenUp() override { window_.setBusyCursor(false); }
    void pieceOpened() override;
    void newerVersionRefused(int fileVersion) override { window_.setCaption(versionCaption(fileVersion)); }
    void closeProgram() override { window_.closeMainWindow(); }

    // --- PageHost -----------------------------------------------------------------------------
    void drawZoomLine(const LineRecord& line) override;
    void setPageSliders(int top, int spacing) override { window_.setPageSliders(top, spacing); }
    void previewResized() override { window_.previewResized(); }
    void overviewResized() override { window_.overviewResized(); }
    void pageComposed() override { window_.pageComposed(); }
    bool warningSounds() const override { return window_.warningSounds(); }
    void playTwoToneBeep(double f1, double f2, int frames) override {
        window_.playTwoToneBeep(f1, f2, frames);
    }
    std::unique_ptr<TextPreparation> prepareZoomLines(int first, int last) override;

    // --- LineViewHost -----------------------------------------------------------------------------
    void showingLine(int line) override;
    void lineShown(int line) override;
    void showChangedMark(bool shown) override { window_.showChangedMark(shown); }
    void lineRestored() override;
    void redrawLine() override { drawEditedLine(); }
    void lineSlidersFollow(const LineRecord& line) override { window_.setLineSliders(line); }
    void undoButtonsFollow(bool canUndo, bool canRedo) override { window_.setUndoButtons(canUndo, canRedo); }

    // --- DrawingHost and EditHost -------------------------------------------------------------------
    void warn(const std::string& text) override { window_.warn(text); }
    void message(const std::string& text) override { window_.message(text); }
    void editDrawingStarts() override { window_.editDrawingStarts(); }
    void placeExpressionHandle(int k, const ExpressionHandleLabel& label) override {
        expressionHandles_[static_cast<std::size_t>(k - 1)] = label;
    }
    void redraw() override { drawEditedLine(); }
    void redrawLeavingOut(CurveSelection leftOut) override { drawEditedLine(leftOut); }
    void focusCanvas() override { window_.focusEditCanvas(); }
    void setCaption(const std::string& text) override { window_.setCaption(text); }
    void playNoteTone(int staffPosition) override;
    void paletteChanged() override { window_.penPaletteChanged(); }
    // The quick corrections share their frame with the line's sliders, which must stay
    // usable: the frame stays enabled.
    void setQuickCorrectionsEnabled(bool) override {}
    void workOutPitchAndDuration(const Score& score, LineRecord& line) override;
    void hideSelectionToolbar() override { window_.selectionToolbarHidden(); }
    bool nudgeHandle(int keyCode, int shift) override;
    void openBeamWindow() override { window_.beamWindowOpened(); }
    void emptyCanvasPicture() override { canvases.Picture1.removePicture(); }

    // One action of the edit view: nothing unless the edit view shows a line of an open
    // piece; otherwise one change of the line (a press completes a choice waiting for it),
    // after which the window shows the mode the editor is in.
    template <class Action>
    bool editAction(Action&& action, bool isPress = false) {
        if (!editing()) return false;
        if (isPress)
            lineEditor_.press(action);
        else
            lineEditor_.change(action);
        window_.modeShown(editor_.mode);
        return true;
    }
    bool editing() const;
    // Leaving the edit view: the question about the line's edits, the windows closed, the
    // handles taken away.
    void leavingEditView();
    // The normal mode after an action that returns to it.
    void returnToNormalMode();
    // The releases of the left button (a mode's range) and of the right one.
    CanvasRelease rangeReleased();
    CanvasRelease rightReleased(int shift, double x, double y);

    // The edited line into its row: its pitches and durations worked out, the row written
    // once. Not the file.
    void storeIntoRow();
    // The piece written to `path`: the passages brought up to the marks first (the line
    // shown kept as shown), then the bytes. What stored rows and the file changed is told.
    bool writePiece(const std::string& path);
    // The rows of the piece changed (a store, the line menu's paste): the page's overview,
    // the strips of `lines`, the page composed from them once where it shows one of them,
    // and the window's counts follow.
    void rowsChanged(const std::vector<int>& lines);

    // The windows of the edit view.
    bool windowsHoldEdits() const;
    // Their typed texts that a "Yes" stores go into the line.
    void applyWindows();
    void closeWindows();
    // What a change of the piece shows anew, in whatever view it is made: nothing (a setting
    // no drawing reads), the page composed again (with its titles or its lyric blocks drawn
    // anew first where they changed), the rows it wrote (as rowsChanged draws them), or
    // every line of the piece and then the page.
    enum class Redraw { Nothing, Page, Titles, LyricBlocks, Rows, EveryLine };
    // A change of the piece made outside the edited line, in any view: a choice waiting for
    // its press settles first, the change runs, and what shows the piece follows. A change
    // that knows only as it runs whether it changed anything returns what to draw, or the
    // rows it wrote (none: nothing changed); otherwise `redraw` holds.
    //
    // The piece has two doors, and this is one. The other is the store of the edited line
    // (storeIntoRow, for "Kaydet" and every save), which stays the line editor's: it writes
    // the line the editor holds into its row with its pitches and durations worked out, and
    // what the editor counts as stored ("!", the state an undo comes back to) follows the
    // write of the file that comes with it, whereas a change here leaves the file to a save.
    // Both draw the rows they wrote through rowsChanged.
    template <class Change>
    void changePiece(Redraw redraw, Change&& change) {
        if (editing()) lineEditor_.settlePending();
        using Result = std::invoke_result_t<Change>;
        std::vector<int> rows;
        if constexpr (std::is_same_v<Result, Redraw>) {
            redraw = change();
        } else if constexpr (std::is_same_v<Result, std::vector<int>>) {
            rows = change();
            redraw = rows.empty() ? Redraw::Nothing : Redraw::Rows;
        } else {
            change();
        }
        pieceChangeDrawn(redraw, rows);
    }
    template <class Change>
    void changePiece(Change&& change) {
        changePiece(Redraw::Nothing, std::forward<Change>(change));
    }
    void pieceChangeDrawn(Redraw redraw, const std::vector<int>& rows);
    // Something of the piece that every line is drawn with changed (a font, the user key
    // signature, a preference): every row is laid out in it and every strip drawn with it,
    // so the page, its output and the edit view show each line alike. No edit of the line
    // shown.
    void lineLookChanged();
    // Leaving the performance view: the passages' marks follow the plan's positions.
    void leavingPlanView();
    // A piece was opened or made: nothing kept of the piece before reaches it.
    void forgetPreviousPiece();

    Score& score_;
    EditorState& editor_;
    UndoHistory& undo_;
    Dialogs& dialogs_;
    const GlyphTable& glyphs_;
    const PitchTables& pitch_;
    PerformState& perform_;
    SessionWindow& window_;
    const int programVersion_;
    QImage atlas_;
    DrawingContext drawing_;
    LineRenderer renderer_;
    Pages pages_;
    PieceCommands commands_;
    LineEditor lineEditor_;
    EditWindows windows_;
    std::unique_ptr<PlanContext> plan_;
    std::array<ExpressionHandleLabel, 3> expressionHandles_{};
    DocumentView view_ = DocumentView::Page;
    int chosenLine_ = 1;
};

}  // namespace zelmor
