#pragma once

// The drawing surfaces of the main window and of the hidden drawing form, with the
// drawing state the renderers share. The widgets only show these canvases.

#include <cstdint>

#include "draw/canvas.h"
#include "draw/drawing_form.h"
#include "draw/drawing_state.h"

namespace zelmor {

struct Canvases {
    DrawingState state;
    DrawingForm form3x;             // Form_3x
    Canvas Picture1;                // the edit canvas
    Canvas Picture3;                // strip above it
    Canvas Picture7;                // strip below it
    Canvas sayfa;                   // the page
    Canvas baskı_penceresi;         // the output page, three times the page
    Canvas önizleme;                // the preview strips
    Canvas Picture6;                // overview strip
    Canvas Picture2[2];             // palette strips
    Canvas Picture4;                // element-operations palette
    Canvas imzapenceresi;           // bitmap 101
    Canvas Picture10;               // rendering progress bar
    Canvas SatırSonuPenceresi;      // end-of-line picture
    Canvas kücükimzapenc{60, 40};   // metronome picture of the expression dialog
    Canvas guruppenceresi{64, 64};  // beam scratch picture
};

}  // namespace zelmor
