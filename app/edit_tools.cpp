#include "app/edit_tools.h"

#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

#include "app/edit_view.h"
#include "app/main_window.h"
#include "app/picture_box.h"
#include "app/program.h"
#include "session/document_session.h"

namespace zelmor {

EditTools::EditTools(ARAYUZ& window, Program& program)
    : QObject(&window),
      handles(window.editor.handles),
      window_(window),
      controls_(window.controls()),
      program_(program) {
    setObjectName("EditTools");
    qtFontPicker_ = std::make_unique<QtFontPicker>(&window);
    fontPicker = qtFontPicker_.get();
    createTextDialogs();
    if (QAction* a = window_.menuItem(QString::fromUtf8("Mn_Hece")))
        connect(a, &QAction::triggered, this, [this] { Mn_Hece_Click(); });
    connectHandles();
}

EditTools::~EditTools() = default;

DocumentSession& EditTools::session() { return window_.session(); }

void EditTools::warn(const std::string& text) { window_.ikazYaz(text); }

void EditTools::setPlacingPointer() {
    // The pointer that waits for the place of an expression or an ornament: a hand
    // holding a small square, hot spot at the square's corner.
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::white);
    p.drawRect(0, 0, 10, 10);
    p.drawLine(10, 10, 24, 24);
    p.drawLine(24, 24, 18, 24);
    p.drawLine(24, 24, 24, 18);
    p.end();
    controls_.Picture1->setCursor(QCursor(pm, 0, 0));
}

void EditTools::setCrossPointer() { controls_.Picture1->setCursor(Qt::CrossCursor); }

void EditTools::windowsClosed() {
    // The verse window took the line panel's place while it was open.
    const bool versesShown = heceGir_ && heceGir_->isVisible();
    for (QWidget* w : {heceGir_.data(), ifade_.data(), takılar_.data()})
        if (w) w->hide();
    // The key signature window is made anew on the degrees of its next opening.
    if (donanım_) donanım_->close();
    if (takıMenu_) takıMenu_->hide();
    if (versesShown) {
        controls_.Frame3->show();
        controls_.Image2->show();
    }
}

namespace {
// The index of `o` in a control array, or -1 when it is not one of them.
template <class T, std::size_t N>
int indexIn(const std::array<T*, N>& controls, const QObject* o) {
    for (std::size_t i = 0; i < N; ++i)
        if (controls[i] && controls[i] == o) return static_cast<int>(i);
    return -1;
}
}  // namespace

bool EditTools::eventFilter(QObject* watched, QEvent* e) {
    const QEvent::Type t = e->type();
    // Title boxes: the focused one is marked.
    if (t == QEvent::FocusIn || t == QEvent::FocusOut) {
        if (const int title = baslik_ ? indexIn(baslikControls_.Text1, watched) : -1; title >= 0) {
            auto* box = static_cast<QWidget*>(watched);
            QPalette p = box->palette();
            p.setColor(QPalette::Base, t == QEvent::FocusIn ? QColor(255, 192, 192) : QColor(Qt::white));
            box->setPalette(p);
            if (t == QEvent::FocusIn) FocusedTitle = title;
            return false;
        }
    }
    if (t == QEvent::MouseButtonDblClick) {
        if (indexIn(controls_.BaşlıkEtiketi1, watched) >= 0) {
            BaşlıkEtiketi1_DblClick();
            return true;
        }
        if (const int n = indexIn(controls_.GüfteEtiketi, watched); n >= 0) {
            GüfteEtiketi_DblClick(n);
            return true;
        }
    }
    if (t == QEvent::MouseButtonPress) {
        if (const int n = indexIn(controls_.İfadeEtiketi, watched); n >= 0) {
            if (static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton) İfadeEtiketi_Click(n);
            return true;
        }
    }
    if ((t == QEvent::MouseButtonPress || t == QEvent::MouseMove || t == QEvent::MouseButtonRelease) &&
        watched->property("handleArray").isValid())
        return handleEvent(static_cast<QLabel*>(watched), e);
    // The ornament dialog lives only while it has the focus.
    if (takılar_ && watched == takılar_) {
        if (t == QEvent::WindowActivate) ornamentWasActive_ = true;
        if (t == QEvent::WindowDeactivate && ornamentWasActive_ && takılar_->isVisible()) {
            session().cancelOrnamentWindow();
            takılar_->hide();
            takılar_->deleteLater();
            takıMenu_->deleteLater();
            takıMenu_ = nullptr;
        }
    }
    // The syllable window's close box gives the panel back without storing.
    if (heceGir_ && watched == heceGir_ && t == QEvent::Close) {
        session().closeVerseWindow(SyllableButton::Cancel);
        controls_.Frame3->show();
        controls_.Image2->show();
    }
    return QObject::eventFilter(watched, e);
}

}  // namespace zelmor
