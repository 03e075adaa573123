#include "app/splash.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QPixmap>
#include <QScreen>
#include <cmath>

#include "app/colours.h"
#include "app/main_window.h"
#include "app/program.h"
#include "data/resources.h"
#include "model/file_io.h"

namespace zelmor {
namespace {

QFont fontOf(const char* family, double points, bool bold) {
    QFont f{QString::fromLatin1(family)};
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

// The fonts here are narrower or wider than the ones the boxes were made for: a text
// that does not fit its box is set a little smaller until it does.
void fitText(QLabel* l) {
    if (l->text().isEmpty()) return;
    QFont f = l->font();
    while (f.pointSizeF() > 6 && QFontMetrics(f).horizontalAdvance(l->text()) > l->width()) {
        f.setPointSizeF(f.pointSizeF() - 0.25);
        l->setFont(f);
    }
}

QLabel* makeLabel(QWidget* parent, const QString& name, const QString& text, QRect geometry) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    l->setGeometry(geometry);
    // A click on a label is the label's own, not the frame's.
    l->setAttribute(Qt::WA_NoMousePropagation);
    return l;
}

}  // namespace

void SplashFrame::mousePressEvent(QMouseEvent* e) {
    pressedHere_ = e->button() == Qt::LeftButton;
    e->accept();
}

void SplashFrame::mouseReleaseEvent(QMouseEvent* e) {
    const bool click =
        pressedHere_ && e->button() == Qt::LeftButton && rect().contains(e->position().toPoint());
    pressedHere_ = false;
    e->accept();
    if (click) emit clicked();
}

FrmSplash::FrmSplash(Program& program) : QWidget(nullptr), program_(program) {
    setObjectName("frmSplash");
    setWindowIcon(QIcon(QPixmap::fromImage(programIcon())));
    setWindowTitle(QString());
    setFocusPolicy(Qt::StrongFocus);

    Frame1_ = new SplashFrame(this);
    Frame1_->setObjectName("Frame1");
    Frame1_->resize(kFrameWidth, kFrameHeight);
    Frame1_->setFrameShape(QFrame::Box);
    connect(Frame1_, &SplashFrame::clicked, this, [this] { Frame1_Click(); });

    auto* logo = imgLogo_ = makeLabel(Frame1_, "imgLogo", QString(), QRect(24, 32, 129, 127));
    logo->setPixmap(QPixmap::fromImage(programLogo()));
    logo->setScaledContents(true);

    lblProductName_ = makeLabel(Frame1_, "lblProductName", QString(), QRect(200, 52, 252, 51));
    lblProductName_->setFont(fontOf("Arial", 32.25, true));
    auto* platform = makeLabel(Frame1_, "lblPlatform", "Linux masaüstü için", QRect(160, 120, 297, 24));
    platform->setFont(fontOf("Arial", 15.75, true));
    lblVersion_ = makeLabel(Frame1_, "lblVersion", QString(), QRect(452, 156, 112, 19));
    lblVersion_->setFont(fontOf("Arial", 12, true));
    auto* label1 = makeLabel(Frame1_, "Label1", QString::fromUtf8("Bu yazılımı çalıştırmak için"),
                             QRect(128, 204, 181, 29));
    auto* label2 = Label2_ =
        makeLabel(Frame1_, "Label2", QString::fromUtf8("YÖNETİCİ"), QRect(312, 203, 73, 29));
    label2->setFont(fontOf("MS Sans Serif", 9.75, true));
    auto* label3 =
        makeLabel(Frame1_, "Label3", QString::fromUtf8("yetkisi gerekmez."), QRect(388, 204, 109, 29));
    label1->setFont(fontOf("MS Sans Serif", 8.25, false));
    label1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label3->setFont(fontOf("MS Sans Serif", 8.25, false));
    auto* warning = makeLabel(Frame1_, "lblWarning", "Program yüklendi, bir tuşa basın...........",
                              QRect(10, 244, 433, 13));
    warning->setFont(fontOf("Arial", 8.25, true));
    for (QLabel* l : Frame1_->findChildren<QLabel*>()) {
        if (l != label1) l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        fitText(l);
    }
}

FrmSplash::~FrmSplash() { delete main_; }

bool FrmSplash::Form_Load() {
    // The program folder is known already (Program); nothing is found through the
    // process's current folder.
    setColours(this, kWindowColour, kBrown);
    setColours(Frame1_, kCream, kBrown);
    for (QLabel* l : Frame1_->findChildren<QLabel*>()) {
        if (l == imgLogo_) continue;
        setColours(l, kCream, l == Label2_ ? kRed : kBrown);
    }

    const InstanceLock::State lock = program_.instanceLock.acquire(program_.programFolder);
    if (lock == InstanceLock::State::HeldElsewhere) {
        program_.dialogs.message("Zelmor zaten çalışıyor", MsgButtons::Ok, MsgIcon::None, kAppTitle);
        return false;
    }
    // Saves and renderings cut short by a crash or a kill left their temporary files here.
    if (lock == InstanceLock::State::Acquired) removeLeftoverTemporaries(program_.programFolder);
    // A folder where no lock can be made is a folder where no working file can be made
    // either; the main window's start-up says so with the file's name.

    program_.ProgramVersion = computeProgramVersion(kVersionMajor, kVersionMinor, kVersionRevision);
    lblVersion_->setText(QString::fromUtf8("Sürüm: ") + QString::number(program_.ProgramVersion));
    lblProductName_->setText("Zelmor 2018");
    fitText(lblVersion_);
    fitText(lblProductName_);

    centreFrame();

    main_ = new ARAYUZ(program_);
    main_->setSplash(this);
    if (!main_->Form_Load()) {
        delete main_;
        main_ = nullptr;
        program_.instanceLock.release();
        return false;
    }
    return true;
}

void FrmSplash::showInFront() {
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    setGeometry(screen);
    showMaximized();
    raise();
    activateWindow();
    setFocus();
}

void FrmSplash::centreFrame() {
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const int left = static_cast<int>(std::nearbyint((screen.width() - kFrameWidth) / 2.0));
    const int top = static_cast<int>(std::nearbyint((screen.height() - kFrameHeight) / 2.0));
    Frame1_->move(left, top);
}

void FrmSplash::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    centreFrame();
}

void FrmSplash::Frame1_Click() { close(); }

void FrmSplash::Form_KeyPress(int) { close(); }

void FrmSplash::keyPressEvent(QKeyEvent* e) {
    // Keys that produce a character close the window; keys that produce none (arrows,
    // function keys, a modifier alone) do not.
    int ascii = -1;
    switch (e->key()) {
        case Qt::Key_Escape:
            ascii = 27;
            break;
        case Qt::Key_Backspace:
            ascii = 8;
            break;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            ascii = 13;
            break;
        case Qt::Key_Tab:
            ascii = 9;
            break;
        default:
            if (!e->text().isEmpty() && e->text().at(0) != QChar(0x7f)) ascii = e->text().at(0).unicode();
            break;
    }
    if (ascii < 0) {
        QWidget::keyPressEvent(e);
        return;
    }
    e->accept();
    Form_KeyPress(ascii);
}

int runProgram(Program& program) {
    FrmSplash splash(program);
    if (!splash.Form_Load()) return 1;
    // A second copy may start only once this one has wholly ended.
    program.instanceLock.holdUntilTheProcessEnds();
    splash.showInFront();
    return QApplication::exec();
}

}  // namespace zelmor
