/*
 * Builds and runs the analysis window. The constructor sizes three canvases and makes the
 * controls. Form_Load lays out the ahenk button column, takes the pitch census and draws both
 * histograms at shift zero. When one key holds over the whole piece, it also reports that key and
 * draws it. An ahenk button press updates AhenkShift_, redraws the histograms from the kept census
 * and may respell the shown key. The main window's menu item builds and loads the window only when
 * analiz_ is null, then shows it.
 */
#include "app/analysis_window.h"

#include <QLabel>
#include <QLocale>
#include <QPushButton>

#include "analysis/histograms.h"
#include "app/main_window.h"
#include "app/picture_box.h"
#include "app/program.h"
#include "data/resources.h"

namespace zelmor {

namespace {

// The window's frame is placed at (33, 86); its client area is what the frame of
// 1,297 × 659 pixels leaves inside a 4-pixel border and a caption.
constexpr int kClientWidth = 1289, kClientHeight = 625;

// Takes the first character of the system locale's decimal point, or '.' when the locale gives
// none; Graf_Ciz hands it to the histogram drawing.
QChar userDecimalSeparator() {
    const QString s = QLocale::system().decimalPoint();
    return s.isEmpty() ? QChar('.') : s.at(0);
}

}  // namespace

AnalysisWindow::AnalysisWindow(Program& program, QWidget* owner)
    : QWidget(owner, Qt::Window),
      program_(program),
      süre_(kHistogramWidth, kHistogramHeight),
      adet_(kHistogramWidth, kHistogramHeight),
      staff_(173, 253) {
    setObjectName("Analiz");
    setAttribute(Qt::WA_DeleteOnClose);
    setFont(narrowDialogFont());
    // The symbol atlas is converted to 32-bit RGB once and kept, so each Donat call draws the key
    // signature from this copy.
    atlas_ = symbolAtlas().convertToFormat(QImage::Format_RGB32);
    createControls();
}

void AnalysisWindow::createControls() {
    // Each picture box shows its canvas's image through a pointer, so drawing on the member canvas
    // and calling update() on the box is all a redraw needs.
    auto picture = [this](const char* name, int x, int y, int w, int h, Canvas& canvas) {
        auto* box = new PictureBox(this, QString::fromUtf8(name));
        box->move(x, y);
        box->setDrawingSize(w, h);
        box->setImage(&canvas.image());
        return box;
    };
    süreBox_ = picture("PicAnalizSüre", 8, 40, kHistogramWidth, kHistogramHeight, süre_);
    adetBox_ = picture("PicAnalizAdet", 8, 316, kHistogramWidth, kHistogramHeight, adet_);
    staffBox_ = picture("Picture1", 1056, 40, 173, 253, staff_);

    auto* ruler = new QLabel(perdeRulerText(), this);
    ruler->setObjectName("Label1");
    ruler->setGeometry(4, 300, 1001, 17);

    auto* heading = new QLabel(QString::fromUtf8("D o n a n ı m"), this);
    heading->setObjectName("Label3");
    heading->setGeometry(1056, 16, 177, 17);
    QFont bold12 = heading->font();
    bold12.setPointSizeF(12);
    bold12.setBold(true);
    heading->setFont(bold12);

    label2_ = new QLabel(this);
    label2_->setObjectName("Label2");
    label2_->setGeometry(464, 584, 105, 20);
    QFont bold975 = label2_->font();
    bold975.setPointSizeF(9.75);
    bold975.setBold(true);
    label2_->setFont(bold975);

    // Notes whose line was never stored have no pitch and no bar. The window says why
    // below the buttons, where no bar or label of the histograms reaches the sentence.
    notice_ = new QLabel(this);
    notice_->setObjectName("missingPitchNotice");
    // The height is what is left of the client area below y 607: 625 − 607 = 18 pixels.
    notice_->setGeometry(8, 607, kHistogramWidth, kClientHeight - 607);
    QPalette red = notice_->palette();
    red.setColor(QPalette::WindowText, QColor(160, 0, 0));
    notice_->setPalette(red);
    notice_->hide();

    // Buttons use indices 1..kAhenkButtons, so command1_[0] stays empty. Every button starts at
    // one shared spot and is moved later: buttons 1 and 2 just below, the rest in Form_Load. Each
    // lambda captures its own index for Command1_Click.
    for (int i = 1; i <= kAhenkButtons; ++i) {
        auto* b = new QPushButton(QString::fromUtf8(ahenkButtonCaption(i)), this);
        b->setObjectName(QString("Command1(%1)").arg(i));
        b->setGeometry(1016, 0, 257, 21);
        connect(b, &QPushButton::clicked, this, [this, i] { Command1_Click(i); });
        command1_[i] = b;
    }
    // Buttons 1 and 2 flank label2_: 376..457 on its left and 576..657 on its right, around the
    // label's 464..569.
    command1_[1]->setGeometry(376, 584, 81, 21);
    command1_[2]->setGeometry(576, 584, 81, 21);
    command2_ = new QPushButton(QString::fromUtf8("Ötelemeyi başlat"), this);
    command2_->setObjectName("Command2");
    command2_->setGeometry(1016, 0, 257, 25);
    connect(command2_, &QPushButton::clicked, this, &AnalysisWindow::Command2_Click);
}

void AnalysisWindow::Form_Load() {
    setWindowTitle(QString::fromUtf8("Eserin içerdiği notaların analizi "));
    move(33, 86);
    setFixedSize(kClientWidth, kClientHeight);

    // The column of ahenk buttons: 11 on top, then 3..10, then the transposing button.
    command1_[11]->move(1016, 316);
    // Button i lands at y = 316 + 22·(i − 2), so button 3 is at 338 and button 10 at 492. The
    // transposing button goes 50 below button 10, at 542, with that button's x and width.
    for (int i = 3; i <= 10; ++i) command1_[i]->move(1016, 316 + 22 * (i - 2));
    command2_->setGeometry(command1_[10]->x(), command1_[10]->y() + 50, command1_[10]->width(), 25);

    // The piece is counted from its stored lines and shown at Bolahenk, unshifted.
    AhenkShift_ = 0;
    // recount calls Graf_Ciz with AhenkShift_, so the shift has to be zeroed before it.
    recount();
    label2_->setText(QString::fromUtf8("Bolahenk"));

    // A key that holds over the whole piece is named and drawn beside the counts.
    key_ = detectPieceKey(program_.score);
    // Without a uniform key the staff is not drawn and PerdeBaseKoma_ keeps its value-initialised
    // contents.
    if (key_.PieceKeyUniform) {
        if (auto message = pieceKeyMessage(key_))
            program_.dialogs.message(*message, MsgButtons::Ok, MsgIcon::None, kAppTitle);
        ShownKeyAccidentals_ = key_.PieceKeyAccidentals;
        Donat();
        // PerdeBaseKoma_ is the base that YeniMZR later works from, together with PerdeMovedKoma_.
        PerdeBaseKoma_ = perdeBaseKoma();
    }
    showPictures();
}

void AnalysisWindow::recount() {
    census_ = takePitchCensus(program_.score);
    const QString notice = zelmor::missingPitchNotice(census_);
    notice_->setText(notice);
    // The notice is shown only when missingPitchNotice returns text; an empty string hides it.
    notice_->setVisible(!notice.isEmpty());
    Graf_Ciz(AhenkShift_);
}

void AnalysisWindow::showPictures() {
    for (PictureBox* b : {süreBox_, adetBox_, staffBox_}) b->update();
}

void AnalysisWindow::Graf_Ciz(std::int16_t DrcTrans) {
    // Both canvases are drawn from the kept census_, so changing the shift redraws without
    // counting the score again.
    zelmor::Graf_Ciz(census_, DrcTrans, adet_, süre_, userDecimalSeparator());
    showPictures();
}

void AnalysisWindow::Command1_Click(int Index) {
    // The new shift depends on both the pressed button and the current shift; label2_ then names
    // the resulting level.
    AhenkShift_ = static_cast<std::int16_t>(ahenkShiftAfter(Index, AhenkShift_));
    Graf_Ciz(AhenkShift_);
    label2_->setText(QString::fromStdString(ahenkLevelName(AhenkShift_)));
    // Only respelling buttons recompute ShownKeyAccidentals_ from the piece's key and the new
    // shift, and then redraw the staff.
    if (ahenkButtonRespells(Index)) {
        YeniDonanım();
        Donat();
    }
}

void AnalysisWindow::Command2_Click() {
    // Only a message is shown; pressing the transposing button changes no state.
    program_.dialogs.message("Özür dilerim, bu özellik henüz yapım aşamasındadır.", MsgButtons::Ok,
                             MsgIcon::None, kAppTitle);
}

void AnalysisWindow::YeniDonanım() {
    zelmor::YeniDonanım(key_.PieceKeyAccidentals, AhenkShift_, ShownKeyAccidentals_);
}

void AnalysisWindow::Donat() {
    zelmor::Donat(staff_, ShownKeyAccidentals_, atlas_, program_.glyphs);
    staffBox_->update();
}

void AnalysisWindow::YeniMZR(std::uint8_t Prd, std::uint8_t drc) {
    zelmor::YeniMZR(PerdeBaseKoma_, PerdeMovedKoma_, Prd, drc);
}

// --- The main window's menu item ------------------------------------------------------------

void ARAYUZ::Mn_Analiz_Click() {
    Score& sc = program_.score;
    if (!sc.pieceOpen()) return;
    if (sc.line(1).Count < 10) {
        program_.dialogs.message("eserin ilk satırında yeterli nota yok.", MsgButtons::Ok, MsgIcon::None,
                                 kAppTitle);
        return;
    }
    // An existing window is only shown, raised and activated, with no new census taken here.
    if (!analiz_) {
        auto* window = new AnalysisWindow(program_, this);
        window->Form_Load();
        analiz_ = window;
    }
    analiz_->show();
    analiz_->raise();
    analiz_->activateWindow();
}

}  // namespace zelmor
