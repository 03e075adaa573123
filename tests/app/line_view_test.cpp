// The edit canvas of the running window shows the current line: drawn by the window's
// own renderer with the real symbol atlas whenever the line reaches the editor (store,
// undo and redo, opening a piece, choosing the line), and shown by its widget.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <filesystem>
#include <functional>
#include <memory>

#include "data/resources.h"
#include "draw/drawing_context.h"
#include "model/new_piece.h"
#include "render/line_renderer.h"
#include "tests/app/app_fixture.h"
#include "tests/support/sample_line.h"

namespace zelmor::testing {
namespace {

constexpr int kStaffTop = 60, kStaffStep = 10;  // edit scale: StaffOriginY 60, hatve 10

// The real index of the atlas, as the program finds it beside itself.
std::vector<std::uint8_t> realGlyphFile() {
    const auto beside =
        std::filesystem::path(QCoreApplication::applicationDirPath().toStdString()) / "BigRedara.dat";
    const auto inSources = std::filesystem::path(ZELMOR_SOURCE_DIR) / "data" / "BigRedara.dat";
    return readFile((std::filesystem::exists(beside) ? beside : inSources).string());
}

bool dark(const QImage& img, int x, int y) { return qGray(img.pixel(x, y)) < 128; }
bool staffRow(int y) {
    return y >= kStaffTop && y <= kStaffTop + 4 * kStaffStep && (y - kStaffTop) % kStaffStep == 0;
}

// Dark pixels inside `r` that are not on a staff line.
int ink(const QImage& img, QRect r) {
    r = r.intersected(img.rect());
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (!staffRow(y) && dark(img, x, y)) ++n;
    return n;
}

// All five staff lines run across the canvas; a few pixels may lie under an opaque
// mark (the triplet's number).
void expectStaff(const QImage& img) {
    for (int k = 0; k <= 4; ++k) {
        int missing = 0;
        for (int x = 0; x < img.width() - 2; ++x) missing += !dark(img, x, kStaffTop + k * kStaffStep);
        EXPECT_LE(missing, 20) << "staff line " << k;
    }
}

bool isNoteWithValue(const ElementRecord& e) { return e.Kind >= 1 && e.Kind < 30 && e.NoteValue > 0; }

// A started program with the real atlas index, a new piece and its first line in the
// editor.
struct Editor {
    Editor() : p([](StartedProgram& s) { writeFile(s.path("BigRedara.dat"), realGlyphFile()); }) {
        started = p.start();
        if (!started) return;
        p.newPiece("deneme.EVD");
        p.window().Mn_SatırEdit_Click();
    }

    ARAYUZ& w() { return p.window(); }
    Score& score() { return p.program->score; }
    const QImage& canvas() { return w().picture1Canvas().image(); }

    // A change as the editor makes it: new elements and the spacing sliders moved to the
    // line's values, one change of the line. Few enough elements that the maximum
    // spacing decides the layout.
    void edit() {
        w().session().lineEditor().change([&] {
            LineRecord& l = score().CurrentLine;
            buildSampleLine(l, kElements);
            w().setLineSliders(l);
        });
    }
    static constexpr int kElements = 12;
    void store() { p.find<QPushButton>("Command2")->click(); }
    void undo(int index) { p.find<QPushButton>(index == 0 ? "Command26(0)" : "Command26(1)")->click(); }
    void open(const std::string& name) {
        p.dialogs.files.push_back(p.path(name));
        p.dialogs.answers.push_back(MsgAnswer::No);  // the previous piece is saved already
        w().menuItem(QString::fromUtf8("Mn_aç"))->trigger();
    }

    // The same line drawn by a renderer of its own, with the line's own spacing. A line
    // just chosen for editing shows the cursor marks at its last element.
    QImage reference(bool chosen) {
        LineRecord line = score().CurrentLine;
        if (chosen) line.Elements[static_cast<std::size_t>(line.Count)].Redraw = 1;
        return drawnAlone(line, line.MaxSpacing);
    }
    // `line` laid out for `spacing` and drawn on an edit canvas by a renderer of its own.
    QImage drawnAlone(LineRecord line, int spacing) {
        return zelmor::testing::drawnAlone(score(), p.program->glyphs, line, spacing);
    }

    // The editor the check looks at: a later run when a case started one.
    Editor& shown() { return later ? later->shown() : *this; }

    StartedProgram p;
    bool started = false;
    std::unique_ptr<Editor> later;
};

// The sample line is on the canvas: staff, every note head at the X the layout wrote
// (and wrote into the chooser's row too), laid out with the line's own spacing.
void expectSampleLine(Editor& t, bool chosen) {
    const QImage& img = t.canvas();
    const LineRecord& l = t.score().CurrentLine;
    ASSERT_EQ(l.Count, Editor::kElements);
    // The sliders had to follow the line: a new line's spacing would lay it out otherwise.
    LineRecord fresh;
    satıratamaları(fresh);
    ASSERT_NE(l.MaxSpacing, fresh.MaxSpacing);
    expectStaff(img);
    int notes = 0;
    for (int i = 1; i <= l.Count; ++i) {
        const ElementRecord& e = l.Elements[i];
        EXPECT_EQ(e.X, t.score().line(1).Elements[i].X) << i;
        if (!isNoteWithValue(e)) continue;
        ++notes;
        const int y = 5 * e.Kind + 10;
        EXPECT_GE(ink(img, QRect(e.X + e.XShift, y - 4, 12, 9)), 20) << "head of element " << i;
    }
    EXPECT_GE(notes, 8);
    EXPECT_EQ(img, t.reference(chosen));
    // The sliders show the line's values, none cut to a narrower range.
    EXPECT_EQ(t.p.find<QScrollBar>("HScroll1")->value(), l.StartX);
    EXPECT_EQ(t.p.find<QScrollBar>("HScroll2")->value(), l.EndX);
    EXPECT_EQ(t.p.find<QScrollBar>("HScroll3")->value(), l.MaxSpacing);
}

// Only the empty staff with its clef: no element ink right of the clef.
void expectEmptyStaff(Editor& t) {
    const QImage& img = t.canvas();
    EXPECT_EQ(t.score().CurrentLine.Count, 0);
    expectStaff(img);
    EXPECT_EQ(ink(img, QRect(60, 0, img.width() - 64, img.height())), 0);
}

TEST(LineView, ANewPieceShowsItsEmptyStaffAndTheWidgetFollowsTheCanvas) {
    Editor t;
    ASSERT_TRUE(t.started);
    expectEmptyStaff(t);
    // The widget shows the canvas itself, so a later drawing is what it paints (below
    // the strip where the close mark Image2 sits).
    t.edit();
    t.store();
    auto* box = t.p.find<PictureBox>("Picture1");
    const QRect below(0, 20, box->drawingWidth(), box->drawingHeight() - 20);
    const QImage shown = box->grab()
                             .toImage()
                             .convertToFormat(QImage::Format_RGB32)
                             .copy(below.translated(box->border(), box->border()));
    EXPECT_EQ(shown, t.canvas().convertToFormat(QImage::Format_RGB32).copy(below));
}

struct Way {
    const char* name;
    std::function<void(Editor&)> go;
    bool showsLine;
    bool chosen = false;  // the line reached the editor by being chosen
};

const Way kWays[] = {
    {"store", [](Editor& t) { t.store(); }, true},
    {"undo after the store",
     [](Editor& t) {
         t.store();
         t.undo(0);
     },
     false},
    {"redo after the undo",
     [](Editor& t) {
         t.store();
         t.undo(0);
         t.undo(1);
     },
     true},
    // The stored piece opened again after another: the editor holds its line, not the
    // one left from the other piece.
    {"open the stored piece",
     [](Editor& t) {
         t.store();
         t.p.newPiece("baska.EVD");
         t.open("deneme.EVD");
     },
     true},
    // A later run of the program opens the file and the line is chosen for editing.
    {"open it in a new run and choose the line",
     [](Editor& t) {
         t.store();
         t.later = std::make_unique<Editor>();
         Editor& next = *t.later;
         std::filesystem::copy_file(t.p.path("deneme.EVD"), next.p.path("kayit.EVD"));
         next.open("kayit.EVD");
         next.w().Mn_SatırEdit_Click();
     },
     true, true},
    {"a new piece after the store",
     [](Editor& t) {
         t.store();
         t.p.newPiece("baska.EVD");
     },
     false},
};

TEST(LineView, EachWayALineReachesTheEditorRedrawsTheCanvas) {
    for (const Way& way : kWays) {
        SCOPED_TRACE(way.name);
        // Every way starts from the same edited line on a freshly started program.
        Editor t;
        ASSERT_TRUE(t.started);
        t.edit();
        way.go(t);
        if (way.showsLine)
            expectSampleLine(t.shown(), way.chosen);
        else
            expectEmptyStaff(t.shown());
    }
}

// The panels above and below the edit canvas show the neighbours of the chosen line as the
// edit canvas shows a line, each laid out for the spacing the slider would show for it,
// from a copy of its row: choosing a line changes no row, and the spacing slider only
// ever shows the chosen line's value.
TEST(LineView, TheNeighboursAreDrawnFromCopiesOfTheirRows) {
    Editor t;
    ASSERT_TRUE(t.started);
    t.p.fillPiece(7);
    Score& sc = t.score();
    // Short neighbours, so that the spacing decides where their notes stand: one within
    // the slider's range, one beyond it and with a change mark stored.
    buildSampleLine(sc.line(2), 8);
    sc.line(2).MaxSpacing = 20;
    buildSampleLine(sc.line(4), 6, 3);
    sc.line(4).MaxSpacing = 80;
    sc.line(4).Elements[3].Redraw = 1;
    const LineRows rows = sc.LineTable;
    auto* spacing = t.p.find<QScrollBar>("HScroll3");
    ASSERT_EQ(spacing->maximum(), 50);
    QSignalSpy shown(spacing, &QScrollBar::valueChanged);

    t.p.find<QScrollBar>("VScroll1")->setValue(3);
    EXPECT_TRUE(sc.LineTable == rows);
    for (const QList<QVariant>& value : shown) EXPECT_EQ(value.at(0).toInt(), rows[3].MaxSpacing);
    const QImage above = t.w().canvases().Picture3.image(), below = t.w().canvases().Picture7.image();
    EXPECT_EQ(above, t.drawnAlone(rows[2], 20));
    EXPECT_EQ(below, t.drawnAlone(rows[4], 50));
    EXPECT_NE(below, t.drawnAlone(rows[4], 80));
    // The canvas shows the chosen line with its cursor, nothing of the neighbours.
    EXPECT_EQ(t.canvas(), t.reference(true));
}

}  // namespace
}  // namespace zelmor::testing
