#pragma once

// The preferences dialog: it shows the piece's preferences, and each choice is a change of
// the piece made through the document session. Modeless; its buttons hide it.

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialog>
#include <QRadioButton>
#include <array>
#include <map>

#include "session/document_session.h"

namespace zelmor {

struct Program;
class ARAYUZ;

class Konfig : public QDialog {
    Q_OBJECT
  public:
    Konfig(Program& program, ARAYUZ& window);

    // Sets the controls from the settings the piece holds; each change runs its
    // handler as a click would.
    void showControls();

    void Option1_Click();
    void Option2_Click();
    void Option3_Click(int Index);
    void Option4_Click(int Index);
    void Check1_Click();
    void Check4_Click();
    void Check5_Click();
    void CmdKaydet_Click();
    void CmdTamam_Click();

    // The pointer kind the mouse editor reads ("Fare imleci", 1..3).
    int pointerKind() const;

  private:
    using Preference = DocumentSession::Preference;
    void choose(Preference preference, int value);
    // The groups of the dialog, top to bottom.
    void addTripletOptions();
    void addPointerOptions();
    void addLyricPlaceOptions();
    void addSoundAndLedgerChecks();
    void addSlurWidthOptions();
    void addLineStyleOptions();
    void addNormalModeCheckAndButtons();

    Program& program_;
    ARAYUZ& window_;
    // The option arrays by their own indices. The settings may hold an index the array
    // lacks (a damaged file); such a value checks nothing.
    QRadioButton* Option1_ = nullptr;         // triplets with a bracket
    QRadioButton* Option2_ = nullptr;         // without
    std::map<int, QRadioButton*> Option3_;    // line styles: hece 0.., saz payı 10.., dolap 20..
    std::map<int, QRadioButton*> Option4_;    // slur widths: screen 0 + width, print 10 + width
    std::array<QRadioButton*, 4> Option8_{};  // the pointer kinds 1..3
    QCheckBox* Check1_ = nullptr;
    QCheckBox* Check4_ = nullptr;
    QCheckBox* Check5_ = nullptr;
    QButtonGroup* lyricGroup_ = nullptr;
    bool showing_ = false;
};

}  // namespace zelmor
