#pragma once

// The preferences dialog: its controls are the live settings that the renderers, the
// editors and the warnings read. Modeless; its buttons hide it.

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialog>
#include <QRadioButton>
#include <map>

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
    QRadioButton* option(const QString& name) const;
    void setChecked(const QString& name, bool on);

    Program& program_;
    ARAYUZ& window_;
    QCheckBox* Check1_ = nullptr;
    QCheckBox* Check4_ = nullptr;
    QCheckBox* Check5_ = nullptr;
    QButtonGroup* lyricGroup_ = nullptr;
};

}  // namespace zelmor
