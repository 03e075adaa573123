#pragma once

// The genus editor FormCins: the list of the 50 genera, a name box, the koma ruler on
// which a click sets a degree of the chosen genus, the pointer's distances in komas
// and cents, and "Kaydet" / "Vazgeç" for the genus file in the program folder. Every
// change goes into the shared genus table at once.

#include <QWidget>
#include <cstdint>

#include "draw/canvas.h"

class QLabel;
class QLineEdit;
class QListWidget;

namespace zelmor {

struct Program;
class PictureBox;

class GenusEditor : public QWidget {
    Q_OBJECT
  public:
    GenusEditor(Program& program, QWidget* owner);

    void Form_Load();
    void CetvelCiz();
    void CinsCiz(std::int16_t& CinsNo);
    void CinsListesi_Click();
    // Coordinates are those of the ruler's drawing area.
    void PicCins_MouseDown(int x, int y);
    void PicCins_MouseMove(int x, int y);
    void Text1_Change();
    void But_CinsTamam_Click();
    void But_CinsVazgec_Click();

    // The chosen genus: the selected list item, -1 when none.
    int selectedGenus() const;
    const Canvas& rulerCanvas() const { return ruler_; }

  protected:
    void closeEvent(QCloseEvent* e) override;

  private:
    void createControls();
    // Empties the list, fills it with the 50 names and selects `index` again.
    void refillList(int index);
    // The table's names changed: the main window's lists of them follow.
    void namesChanged();

    Program& program_;
    Canvas ruler_;
    PictureBox* rulerBox_ = nullptr;
    QListWidget* list_ = nullptr;
    QLineEdit* text1_ = nullptr;
    QLabel* readouts_[12] = {};  // Label4 .. Label11 by their numbers
    std::int16_t pointerHeight_ = 0;
};

}  // namespace zelmor
