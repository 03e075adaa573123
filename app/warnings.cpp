// Short warnings: the blinking label under the edit canvas and its two-tone sound.

#include <cmath>

#include "app/colours.h"
#include "app/main_window.h"
#include "app/program.h"

namespace zelmor {

void ARAYUZ::ikazYaz(const std::string& metin) {
    // The tone comes first and the text after it; the box is read now.
    if (warningSoundsOn(program_.score.Header)) playTwoToneBeep(110, 220, 5000);
    QLabel* label7 = controls_.Label7;
    PictureBox* strip = controls_.Picture7;
    label7->setText("  " + QString::fromStdString(metin) + "  ");
    label7->adjustSize();
    strip->placeChild(label7,
                      static_cast<int>(std::nearbyint((strip->drawingWidth() - label7->width()) / 2.0)),
                      strip->drawingHeight() - label7->height());
    label7->show();
    // A warning during a running cycle only changes the text.
    if (!ikazSaati_.isActive()) ikazSaati_.start();
}

void ARAYUZ::ikazSaati_Timer() {
    QLabel* label7 = controls_.Label7;
    ++ikazTicks_;
    if (label7->palette().color(QPalette::Window) == kRed) {
        setColours(label7, kWhite, kRed);
        return;
    }
    setColours(label7, kRed, kWhite);
    if (ikazTicks_ == 10) {
        ikazSaati_.stop();
        ikazTicks_ = 0;
        label7->hide();
    }
}

}  // namespace zelmor
