#pragma once

// What the drawing targets share: a headless Qt for fonts and images, the real symbol
// atlas with its glyph table, and the canvases of the main window and the drawing form
// wired into one drawing context with a line renderer over it.

#include <QGuiApplication>
#include <cstdlib>
#include <memory>

#include "draw/drawing_context.h"
#include "fuzz/fuzz_support.h"
#include "model/new_piece.h"
#include "render/line_renderer.h"
#include "tests/support/sample_line.h"

namespace zelmor::fuzz {

// Qt's fonts and images need an application object; one per process, never destroyed.
inline void startHeadlessQt() {
    static int argc = 1;
    static char name[] = "zelmor_fuzz";
    static char* argv[] = {name, nullptr};
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static QGuiApplication* app = new QGuiApplication(argc, argv);
    (void)app;
}

struct DrawingBench : SampleRendering {
    DrawingBench() {
        metronome.resize(120, 40);
        eseratamaları(score, scratchFolder());
        score.LineTable.assign(kLineCapacity + 1, LineRecord{});
    }
    // `line` as the page draws it, at zoom scale with its stored positions; then as the
    // editor draws it, laid out at edit scale; then at zoom scale again from the layout.
    void drawBothScales(LineRecord& line) {
        renderer.elemyaz4(line);
        drawEdited(renderer, line);
        renderer.elemyaz4(line);
    }
};

}  // namespace zelmor::fuzz
