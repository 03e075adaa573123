#pragma once

// The analysis window Analiz: the two histograms of the stored lines over the perde
// ruler, the piece's key signature on a small staff, and the ahenk buttons that move
// the count histogram and spell the key for another ahenk level. It only reads the
// piece; the census is taken when the window is loaded and again whenever a line is
// stored.

#include <QWidget>
#include <cstdint>

#include "analysis/ahenk_levels.h"
#include "analysis/pitch_census.h"
#include "draw/canvas.h"

class QLabel;
class QPushButton;

namespace zelmor {

struct Program;
class PictureBox;

class AnalysisWindow : public QWidget {
    Q_OBJECT
  public:
    AnalysisWindow(Program& program, QWidget* owner);

    // The load sequence: layout, census, the histograms at Bolahenk, the key. Messages
    // about the key are shown here, before the window is shown.
    void Form_Load();

    // The piece's stored lines changed: the census is taken again and both histograms
    // redrawn at the ahenk level shown.
    void recount();

    // Both histograms redrawn, the count bars moved by DrcTrans komas (the ahenk level's shift).
    void Graf_Ciz(std::int16_t DrcTrans);
    void Command1_Click(int Index);
    void Command2_Click();
    void YeniDonanım();
    void Donat();
    // Staff position Prd's note class moved to koma drc, in every octave.
    void YeniMZR(std::uint8_t Prd, std::uint8_t drc);

    // What tests and the screenshots look at.
    const Canvas& adetCanvas() const { return adet_; }
    const Canvas& süreCanvas() const { return süre_; }
    const Canvas& staffCanvas() const { return staff_; }
    const PitchCensus& census() const { return census_; }
    const QLabel* missingPitchNotice() const { return notice_; }
    const PieceKey& pieceKey() const { return key_; }
    const KeyAccidentals& shownKey() const { return ShownKeyAccidentals_; }
    std::int16_t ahenkShift() const { return AhenkShift_; }

  private:
    void createControls();
    void showPictures();

    Program& program_;
    QImage atlas_;
    Canvas süre_;
    Canvas adet_;
    Canvas staff_;
    PictureBox* süreBox_ = nullptr;
    PictureBox* adetBox_ = nullptr;
    PictureBox* staffBox_ = nullptr;
    QLabel* label2_ = nullptr;
    QLabel* notice_ = nullptr;  // why notes have no bar, below the buttons
    QPushButton* command1_[kAhenkButtons + 1] = {};
    QPushButton* command2_ = nullptr;

    PitchCensus census_;
    PieceKey key_;
    KeyAccidentals ShownKeyAccidentals_{};
    std::int16_t AhenkShift_ = 0;
    PerdeKomas PerdeBaseKoma_{};
    PerdeKomas PerdeMovedKoma_{};
};

}  // namespace zelmor
