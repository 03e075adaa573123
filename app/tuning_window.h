#pragma once

// FormWav, the instrument tuning window ("Zelmor - Akord"): perde, instrument and scope
// buttons and the five tuning buttons that move one factor of TuningTable and play the
// result as "Akord.dat". No command of the main window opens it.

#include <QWidget>
#include <array>
#include <string>

class QRadioButton;

namespace zelmor {

class ARAYUZ;
struct Program;

class FormWav : public QWidget {
    Q_OBJECT
  public:
    FormWav(ARAYUZ& mainWindow, Program& program);
    ~FormWav() override;

    // Form_Load: false (and the window closed) when the codec drivers cannot be listed.
    bool Form_Load();
    void plasman();
    void Form_Unload();

    void Option1_Click(int perde);
    void Option2_Click(int instrument);
    void Option4_Click(int scope);
    void Command2_Click(int index);

    int TuningPerde = 12;
    int TuningInstrument = 1;
    std::string TuningInstrumentCode = "KANUN";
    std::string TuningWavPath;

  protected:
    void closeEvent(QCloseEvent* e) override;

  private:
    void stopSound();
    ARAYUZ& main_;
    Program& program_;
    // The option arrays by their own indices, filled by plasman.
    std::array<QRadioButton*, 24> Option1_{};  // perdes 1..23
    std::array<QRadioButton*, 13> Option2_{};  // instruments 1..12
    std::array<QRadioButton*, 4> Option4_{};   // scopes 1..3
    bool unloaded_ = true;                     // until Form_Load
};

}  // namespace zelmor
