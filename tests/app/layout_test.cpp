// The fixed layout of the main window on the screen this test program runs on.

#include <gtest/gtest.h>

#include <QListWidget>

#include "app/page_view.h"
#include "tests/app/app_fixture.h"

namespace zelmor::testing {
namespace {

// Expected geometry of one named control, with one rectangle for each screen width the layout
// supports; the test picks the column by kScreenWidth.
struct Placement {
    const char* control;
    QRect at1366;  // on a 1366 × 768 screen
    QRect at1280;  // on a 1280 × 768 screen
};

// Positions are inside the window's drawing area (below the menu bar).
const Placement kPlacements[] = {
    {"Picture3", {48, 2, 1007, 196}, {6, 2, 1007, 196}},
    {"Picture1", {48, 198, 1007, 196}, {6, 198, 1007, 196}},
    {"Picture7", {48, 394, 1007, 196}, {6, 394, 1007, 196}},
    {"Frame3", {48, 591, 1007, 148}, {6, 591, 1007, 148}},
    {"Hatırlatma", {1056, 2, 262, 737}, {1014, 2, 262, 737}},
    {"sayfa", {329, 39, 708, 1010}, {286, 39, 708, 1010}},
    {"Frame2", {329, -9, 708, 46}, {286, -9, 708, 46}},
    {"Frame12", {329, 699, 708, 30}, {286, 699, 708, 30}},
    {"SayfaSürgüsü", {1042, 255, 16, 140}, {999, 255, 16, 140}},
    {"çer_sayfa1", {64, 100, 200, 70}, {43, 100, 200, 70}},
    {"çer_ortak", {64, 180, 200, 170}, {43, 180, 200, 170}},
    {"Çer_Baskı", {64, 360, 200, 120}, {43, 360, 200, 120}},
    {"Picture6", {1166, 39, 70, 660}, {1102, 39, 70, 660}},
    {"önizleme", {346, 0, 673, 15132}, {304, 0, 673, 15132}},
    {"çer_icra", {43, 34, 260, 360}, {22, 34, 260, 360}},
    {"Çer_PlanıDinle", {43, 404, 260, 110}, {22, 404, 260, 110}},
    {"Çer_pasajlar", {1031, 34, 260, 400}, {989, 34, 260, 400}},
    {"icraSürgüsü", {1031, 520, 16, 140}, {989, 520, 16, 140}},
    {"Frame13", {483, 256, 400, 100}, {440, 256, 400, 100}},
    {"Frame14", {967, 200, 330, 250}, {925, 200, 330, 250}},
    {"Frame11", {900, 500, 160, 130}, {900, 500, 160, 130}},
    {"List5", {600, 220, 130, 300}, {600, 220, 130, 300}},
    {"List6", {600, 220, 130, 300}, {600, 220, 130, 300}},
    // Inside their containers.
    {"Command12", {92, 50, 20, 24}, {92, 50, 20, 24}},
    {"Image2", {989, 2, 16, 16}, {989, 2, 16, 16}},
};

TEST(Layout, NamedControlsSitWhereTheLayoutPutsThem) {
    // Only these two widths have an expected column, so any other screen stops the test here,
    // before the program starts.
    ASSERT_TRUE(kScreenWidth == 1366 || kScreenWidth == 1280);
    StartedProgram p;
    ASSERT_TRUE(p.start());
    // A control that is not found stops the test at once, so the controls after it in the table
    // are not checked in that run.
    for (const Placement& pl : kPlacements) {
        QWidget* c = p.find<QWidget>(pl.control);
        ASSERT_NE(c, nullptr) << pl.control;
        // For example, Picture3 sits at x 48 on 1366 and at x 6 on 1280, the same values
        // editCanvasLeft gives for those widths below.
        EXPECT_EQ(c->geometry(), kScreenWidth == 1366 ? pl.at1366 : pl.at1280) << pl.control;
    }
    // The unstored-line reminder leaves the line chooser usable.
    EXPECT_FALSE(
        p.find<QWidget>("Command12")->geometry().intersects(p.find<QWidget>("VScroll1")->geometry()));
    // The drawing area is the whole screen width.
    EXPECT_EQ(p.window().centralWidget()->width(), kScreenWidth);
}

// The image sizes are fixed numbers and do not depend on kScreenWidth, so this test runs on any
// screen.
TEST(Layout, SurfacesHaveTheirDrawingSizesOnAnyScreen) {
    StartedProgram p;
    ASSERT_TRUE(p.start());
    ARAYUZ& w = p.window();
    Canvases& c = w.canvases();
    // 1003 × 192 is the Picture1 widget's 1007 × 196 from the placement table, less a border of 2
    // on each side.
    EXPECT_EQ(c.Picture1.image().size(), QSize(1003, 192));
    EXPECT_EQ(c.Picture3.image().size(), QSize(1003, 192));
    EXPECT_EQ(c.Picture7.image().size(), QSize(1003, 192));
    // The zoom surface is twice Picture1 in both directions: 2 × 1003 = 2006 and 2 × 192 = 384.
    EXPECT_EQ(c.form3x.ZumPenceresi.image().size(), QSize(2006, 384));
    EXPECT_EQ(c.sayfa.image().size(), QSize(704, 1006));
    // The print surface is three times the page: 3 × 704 = 2112 and 3 × 1006 = 3018.
    EXPECT_EQ(c.baskı_penceresi.image().size(), QSize(2112, 3018));
    EXPECT_EQ(c.önizleme.image().width(), 669);
    EXPECT_EQ(c.Picture1.image().format(), QImage::Format_RGB32);
    EXPECT_EQ(&w.picture1Canvas(), &c.Picture1);
    // The widgets add their border of 2 on each side.
    ASSERT_NE(w.form3x(), nullptr);
    // 2006 + 4 = 2010 and 384 + 4 = 388, the zoom image plus its border.
    EXPECT_EQ(w.form3x()->findChild<QWidget*>("ZumPenceresi")->size(), QSize(2010, 388));
    EXPECT_FALSE(w.form3x()->isVisible());
    // The picture box shows the canvas's own image: the pointer is compared with the image's
    // address, not with a copy of it.
    EXPECT_EQ(p.find<PictureBox>("Picture1")->image(), &c.Picture1.image());

    const DrawingState& st = w.drawingState();
    EXPECT_EQ(st.hatve, 10);
    EXPECT_EQ(st.StaffOriginY, 60);
    EXPECT_EQ(st.KeySigStep, 10);
    EXPECT_EQ(st.CanvasWidth, 1003);
    EXPECT_EQ(w.session().pages().solmarj, 18);  // 17.5 rounds to the even 18
    EXPECT_EQ(p.find<QListWidget>("Hatırlatma")->font().pointSize(), 9);
}

TEST(Layout, ColoursOfTheScheme) {
    StartedProgram p;
    ASSERT_TRUE(p.start());
    // The same olive window colour is expected on the central widget and on Frame3.
    const QColor window(135, 131, 44), cream(223, 223, 187);
    EXPECT_EQ(p.window().centralWidget()->palette().color(QPalette::Window), window);
    EXPECT_EQ(p.find<QWidget>("Text4")->palette().color(QPalette::Base), cream);
    EXPECT_EQ(p.find<QWidget>("çer_icra")->palette().color(QPalette::WindowText), cream);
    EXPECT_EQ(p.find<QWidget>("GöstergeRakamEtiketi(0)")->palette().color(QPalette::WindowText),
              QColor(0, 255, 0));
    EXPECT_EQ(p.find<QWidget>("Frame11")->palette().color(QPalette::Window), QColor(255, 255, 255));
    EXPECT_EQ(p.find<QWidget>("Frame3")->palette().color(QPalette::Window), window);
}

// The expected values fit (screen width − 262 − 1007) / 2, rounded half to even: 1366 gives 97 / 2
// = 48.5 → 48, 1280 gives 11 / 2 = 5.5 → 6, and 1268 gives −0.5 → 0.
TEST(Layout, EditCanvasLeftEdgeRoundsHalvesToEven) {
    EXPECT_EQ(editCanvasLeft(1271, 262, 1007), 1);
    EXPECT_EQ(editCanvasLeft(1268, 262, 1007), 0);  // -0.5
    EXPECT_EQ(editCanvasLeft(1267, 262, 1007), -1);
    EXPECT_EQ(editCanvasLeft(1366, 262, 1007), 48);  // 48.5
    EXPECT_EQ(editCanvasLeft(1280, 262, 1007), 6);   // 5.5
}

}  // namespace
}  // namespace zelmor::testing
