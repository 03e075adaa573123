#pragma once

// The start window: refuses a second copy of the program, computes the version, starts
// the main window and then shows itself in front of it until a key or a click on its
// frame closes it.

#include <QFrame>
#include <QLabel>
#include <QWidget>
#include <functional>

namespace zelmor {

struct Program;
class ARAYUZ;

// The frame of the splash window: a click on its free area closes the window; clicks on
// its labels and logo stay with them.
class SplashFrame : public QFrame {
    Q_OBJECT
  public:
    using QFrame::QFrame;
  signals:
    void clicked();

  protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

  private:
    bool pressedHere_ = false;
};

class FrmSplash : public QWidget {
    Q_OBJECT
  public:
    static constexpr int kFrameWidth = 596;
    static constexpr int kFrameHeight = 270;

    explicit FrmSplash(Program& program);
    ~FrmSplash() override;

    // The load step. False when the program must end: a second instance, or the main
    // window's load step refused to start. The main window exists and is visible after
    // true.
    bool Form_Load();
    // Shows the splash maximised in front of the main window.
    void showInFront();

    ARAYUZ* mainWindow() const { return main_; }

    void Frame1_Click();

  protected:
    void keyPressEvent(QKeyEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

  private:
    void Form_KeyPress(int ascii);
    void centreFrame();

    Program& program_;
    SplashFrame* Frame1_ = nullptr;
    QLabel* imgLogo_ = nullptr;
    QLabel* Label2_ = nullptr;  // "YÖNETİCİ", in red
    QLabel* lblVersion_ = nullptr;
    QLabel* lblProductName_ = nullptr;
    ARAYUZ* main_ = nullptr;
};

// The whole start: splash, main window, event loop. Returns the exit code.
int runProgram(Program& program);

}  // namespace zelmor
