#pragma once

// The editing windows and tools of the edit view that work on free texts, ornaments,
// the user key signature, syllables and layout handles. Each turns its widgets' events
// into calls of the document session, which holds what the windows hold and settles and
// closes them when the edit view or its line is left; the main window owns one EditTools.

#include <QObject>
#include <QPointer>
#include <array>
#include <functional>
#include <memory>

#include "edit/handles.h"
#include "edit/ornament_dialogs.h"
#include "edit/syllables.h"
#include "edit/text_dialogs.h"

class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QScrollBar;
class QWidget;

namespace zelmor {

class ARAYUZ;
class DocumentSession;
class PictureBox;
struct MainControls;
struct Program;

// The system's font dialog.
class QtFontPicker : public FontPicker {
  public:
    explicit QtFontPicker(QWidget* parent) : parent_(parent) {}
    void ShowFont(FontChoice& choice) override;

  private:
    QWidget* parent_;
};

class EditTools : public QObject {
    // No signals or slots of its own (its headers name things in Turkish, which moc cannot read).
  public:
    EditTools(ARAYUZ& window, Program& program);
    ~EditTools() override;

    // The font dialog every font choice goes through; tests put a scripted one here.
    FontPicker* fontPicker = nullptr;

    // --- Fonts and the title, lyric-block and expression dialogs (app/text_dialogs.cpp) ----
    void headerFont(int fontNo);
    void BaşlıkEtiketi1_DblClick();
    void GüfteEtiketi_DblClick(int n);
    void İfadeEtiketi_Click(int n);
    QWidget* baslik();
    QWidget* güfte();
    QWidget* ifade();
    int FocusedTitle = 1;
    int AçılanGüfte = 1;

    // --- Ornaments and the user key signature (app/ornament_dialogs.cpp) -------------------
    // Shows the ornament window the session has opened.
    void showOrnamentDialog();
    // The ornament pop-up menu for element `element`, opened at a point of the screen.
    void showOrnamentMenu(int element, QPoint globalPos);
    QWidget* takılar() const { return takılar_; }
    QMenu* ornamentMenu() const { return takıMenu_; }
    // Shows the key signature window the session has opened.
    void openKeySignatureDialog();
    QWidget* donanım() const { return donanım_; }

    // --- Syllable entry (app/syllable_entry.cpp) --------------------------------------------
    void Mn_Hece_Click();
    QWidget* heceGir() const { return heceGir_; }

    // --- The edit view's windows all at once ------------------------------------------------
    // The session settled and closed them: their widgets go.
    void windowsClosed();

    // --- Layout handles (app/layout_handles.cpp) --------------------------------------------
    const HandleState& handles;  // the editor's, which the keys and the pointer read
    // The labels shown for the handles, made to match `handles`.
    void syncHandleLabels();
    QLabel* handleLabel(HandleArray a, int index) const;

  protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

  private:
    DocumentSession& session();
    void setPlacingPointer();
    void setCrossPointer();
    void warn(const std::string& text);

    void createTextDialogs();
    void createTitleDialog();
    void layoutTitleBoxes();
    void createLyricDialog();
    void createExpressionDialog();
    void connectTextHandles();
    void loadTitleBoxes();
    void titleFontButton();
    void titleOk();
    void lyricOk();
    void lyricCounters();
    void expressionOk();
    void expressionFont();
    // The expression window's boxes as the session's.
    void expressionBoxChanged();

    void createOrnamentDialog();
    void showOrnamentGroups();
    void ornamentPlaced(OrnamentOutcome outcome);
    void createKeySignatureDialog();
    void keyBarChanged(int d);
    void drawKeyPreview();

    void createSyllableEntry();
    void closeSyllableEntry(SyllableButton button);

    void connectHandles();
    bool handleEvent(QLabel* label, QEvent* e);

    ARAYUZ& window_;
    const MainControls& controls_;  // the window's
    Program& program_;
    std::unique_ptr<QtFontPicker> qtFontPicker_;
    QPointer<QWidget> baslik_, güfte_, ifade_, takılar_, donanım_, heceGir_;

    // The controls of each window above, filled where the window is made. Arrays keep the
    // controls' own indices; the windows that close for good (takılar_, donanım_,
    // heceGir_) are read only while their pointer above is alive.
    struct TitleControls {
        std::array<QLineEdit*, 10> Text1{};     // 1..9
        std::array<QPushButton*, 3> buttons{};  // "font", "VAZGEÇ", "TAMAM"
    } baslikControls_;
    struct LyricControls {
        QPlainTextEdit* GüfteKutusu = nullptr;
        QLineEdit* Text1 = nullptr;  // the page
        QLabel* Label2 = nullptr;    // typed characters
        QLabel* Label3 = nullptr;    // characters left
    } güfteControls_;
    struct ExpressionControls {
        QLineEdit* İfadeKutusu = nullptr;
        std::array<QRadioButton*, 4> Option1{};  // the metronome
        QCheckBox* Check1 = nullptr;             // dolap
    } ifadeControls_;
    struct OrnamentControls {
        QWidget* Frame1 = nullptr;                // durations
        QWidget* Frame2 = nullptr;                // sizes
        QWidget* Frame4 = nullptr;                // grace notes
        QWidget* Frame5 = nullptr;                // nuances
        std::array<QRadioButton*, 7> Option1{};   // durations 1..6
        std::array<QRadioButton*, 3> Option2{};   // sizes
        std::array<QRadioButton*, 10> Option3{};  // kinds
        std::array<QRadioButton*, 12> Option4{};  // grace notes
        std::array<QRadioButton*, 13> Option5{};  // nuances 1..12
    } takılarControls_;
    QMenu* takıMenu_ = nullptr;
    QAction* Mn_TakıYerleşim_ = nullptr;  // in takıMenu_
    struct KeySignatureControls {
        std::array<QScrollBar*, 8> VScroll1{};  // degrees 1..7
        std::array<QLineEdit*, 8> Text1{};
    } donanımControls_;
    std::array<QLineEdit*, 5> HeceKutusu_{};  // 1..4, in heceGir_
    PictureBox* keyPreview_ = nullptr;
    Canvas keyCanvas_{kKeyPreviewWidth, kKeyPreviewHeight};
    bool ornamentWasActive_ = false;
    // The element the ornament menu was opened on.
    int ornamentMenuElement_ = 0;
};

}  // namespace zelmor
