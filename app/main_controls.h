#pragma once

// The controls of the main window, by type. ARAYUZ::createControls makes them and fills
// this record once; the views and tools reach a control through it instead of looking
// it up by its object name. The object names stay as they are: tests find the controls
// by them.
//
// A control array keeps its own indices: `Option1[7]` is "Option1(7)". Slots that the
// array does not have stay null.

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <array>

#include "app/picture_box.h"
#include "edit/line_commands.h"

namespace zelmor {

struct MainControls {
    // --- Edit view ----------------------------------------------------------------------
    PictureBox* Picture1 = nullptr;  // the edit canvas
    PictureBox* Picture3 = nullptr;  // the line above
    PictureBox* Picture7 = nullptr;  // the line below, with the warning label
    QLabel* Label3 = nullptr;
    QLabel* Label5 = nullptr;
    QLabel* Label7 = nullptr;               // the warning
    QLabel* Image2 = nullptr;               // the close mark of the edit canvas
    std::array<QLabel*, 4> İfadeEtiketi{};  // 1..3
    QGroupBox* Frame3 = nullptr;
    QGroupBox* Frame4 = nullptr;
    std::array<QRadioButton*, 8> Option1{};  // the modes 3, 4, 5 and 7
    QGroupBox* Frame6 = nullptr;
    QScrollBar* VScroll1 = nullptr;  // the line chooser
    QLineEdit* Text2 = nullptr;
    QPushButton* Command2 = nullptr;
    QLabel* Label4 = nullptr;
    QPushButton* Command12 = nullptr;
    std::array<QPushButton*, 2> Command26{};  // undo, redo
    QGroupBox* Frame8 = nullptr;
    std::array<QPushButton*, 3> düzelt_dahatiz{};
    std::array<QPushButton*, 3> düzelt_dahapest{};
    QPushButton* düzelt_çevir = nullptr;
    QPushButton* düzelt_hızlı = nullptr;
    QPushButton* düzelt_yavaş = nullptr;
    QLabel* Label8 = nullptr;
    QScrollBar* HScroll1 = nullptr;
    QScrollBar* HScroll2 = nullptr;
    QScrollBar* HScroll3 = nullptr;
    QScrollBar* HScroll4 = nullptr;
    std::array<PictureBox*, 2> Picture2{};  // the pen palette strips
    QScrollBar* HeceSürgüsü = nullptr;
    PictureBox* SatırSonuPenceresi = nullptr;
    PictureBox* Picture4 = nullptr;  // the element palette
    QListWidget* Hatırlatma = nullptr;
    QListWidget* List1 = nullptr;
    QListWidget* List2 = nullptr;
    QGroupBox* Frame9 = nullptr;
    QGroupBox* Frame5 = nullptr;

    // --- Page view ----------------------------------------------------------------------
    PictureBox* sayfa = nullptr;
    std::array<QLabel*, 10> BaşlıkEtiketi1{};  // 1..9
    std::array<QLabel*, 7> GüfteEtiketi{};     // 1..6
    QGroupBox* Frame2 = nullptr;
    QLineEdit* Text4 = nullptr;
    QGroupBox* Frame12 = nullptr;
    QScrollBar* SayfaSürgüsü = nullptr;
    QGroupBox* çer_sayfa1 = nullptr;
    QPushButton* but_öncekisayfa = nullptr;
    QLabel* sayfa_no_etiketi = nullptr;
    QPushButton* but_sonrakisayfa = nullptr;
    QGroupBox* çer_ortak = nullptr;
    QScrollBar* SeviyeSürgüsü = nullptr;
    QScrollBar* SıklıkSürgüsü = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label6 = nullptr;
    QPushButton* But_TamSayfa = nullptr;
    QPushButton* but_markaj = nullptr;
    QPushButton* but_Satır_Geri = nullptr;
    QPushButton* but_Satır_İleri = nullptr;
    QGroupBox* Çer_Baskı = nullptr;
    QPushButton* but_yazıcı = nullptr;
    QPushButton* but_JPG = nullptr;
    QPushButton* but_PDF = nullptr;
    QRadioButton* Option2 = nullptr;  // output scale 0.9
    QRadioButton* Option3 = nullptr;  // 1.0
    QRadioButton* Option4 = nullptr;  // 1.1
    PictureBox* Picture6 = nullptr;

    // --- Performance view ---------------------------------------------------------------
    PictureBox* önizleme = nullptr;
    QGroupBox* çer_icra = nullptr;
    QListWidget* PasajListesi = nullptr;
    QCheckBox* Check2 = nullptr;
    QGroupBox* Çer_PlanıDinle = nullptr;
    QPushButton* but_eser_start = nullptr;
    QPushButton* but_eser_pause = nullptr;
    QPushButton* but_eser_stop = nullptr;
    QPushButton* But_Diske_MP3 = nullptr;
    PictureBox* Picture10 = nullptr;  // the playback progress bar
    QGroupBox* Çer_pasajlar = nullptr;
    QListWidget* List3 = nullptr;
    QPushButton* Command3 = nullptr;
    QLabel* Label1 = nullptr;
    QScrollBar* icraSürgüsü = nullptr;
    QGroupBox* Frame14 = nullptr;
    QLabel* Label9 = nullptr;
    QLabel* Label10 = nullptr;
    QLabel* Label11 = nullptr;
    QGroupBox* Frame11 = nullptr;
    std::array<QRadioButton*, 4> Option5{};   // line playback channels
    QGroupBox* Frame13 = nullptr;             // rendering progress
    QLabel* GöstergeRakamEtiketi0 = nullptr;  // "GöstergeRakamEtiketi(0)"
    QLabel* GöstergeIsimEtiketi0 = nullptr;   // "GöstergeIsimEtiketi(0)"
    QListWidget* List5 = nullptr;
    QListWidget* List6 = nullptr;
};

// The line panel's sliders, 200 × 17 at x 734 of Frame3: which scroll bar shows which
// value of the line, where it stands and how far its arrows and its track move it. The
// panel is made, wired and filled from this one table.
struct LineSliderControl {
    const char* name;
    QScrollBar* MainControls::*bar;
    LineSlider slider;
    int top;
    int smallStep, pageStep;
};
inline constexpr LineSliderControl kLineSliderControls[] = {
    {"HeceSürgüsü", &MainControls::HeceSürgüsü, LineSlider::SyllableOffset, 10, 1, 2},
    {"HScroll1", &MainControls::HScroll1, LineSlider::StartX, 50, 2, 10},
    {"HScroll2", &MainControls::HScroll2, LineSlider::EndX, 73, 1, 20},
    {"HScroll3", &MainControls::HScroll3, LineSlider::MaxSpacing, 96, 1, 5},
    {"HScroll4", &MainControls::HScroll4, LineSlider::GroupUnit, 119, 1, 10},
};

}  // namespace zelmor
