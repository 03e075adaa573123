// The preferences dialog: its controls are the live settings, and "Tercih.dat".

#include "app/konfig.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "app/edit_view.h"
#include "model/piece_file.h"
#include "tests/app/app_fixture.h"

namespace zelmor::testing {
namespace {

class KonfigTest : public ::testing::Test {
  protected:
    void startWithPiece(const std::function<void(StartedProgram&)>& prepare = {}) {
        p = std::make_unique<StartedProgram>(prepare);
        ASSERT_TRUE(p->start());
        p->newPiece();
        // "Tercihler" is a command of the edit view.
        p->window().session().switchView(DocumentView::Edit);
        p->window().menuItem("Mn_tercihler")->trigger();
        k = p->window().konfig();
    }
    template <class T>
    T* control(const char* name) {
        return k->findChild<T*>(QString::fromUtf8(name));
    }
    void click(const char* name) { QTest::mouseClick(control<QAbstractButton>(name), Qt::LeftButton); }

    std::unique_ptr<StartedProgram> p;
    Konfig* k = nullptr;
};

// The defaults of a new piece without a preferences file, byte by byte.
std::vector<std::uint8_t> defaultPreferenceBytes() {
    std::vector<std::uint8_t> b(256, 0);
    const std::uint8_t head[14] = {0, 1, 0, 2, 2, 1, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    std::copy(std::begin(head), std::end(head), b.begin());
    return b;
}

TEST_F(KonfigTest, IsModelessAndShowsThePieceSettings) {
    startWithPiece();
    EXPECT_TRUE(k->isVisible());
    EXPECT_FALSE(k->isModal());
    EXPECT_EQ(k->windowTitle(), QString::fromUtf8("ZELMOR le  yazarken  tercihleriniz"));
    EXPECT_TRUE(control<QRadioButton>("Option1")->isChecked());
    EXPECT_TRUE(control<QRadioButton>("Option3(0)")->isChecked());
    EXPECT_TRUE(control<QRadioButton>("Option3(11)")->isChecked());
    EXPECT_TRUE(control<QRadioButton>("Option3(20)")->isChecked());
    EXPECT_TRUE(control<QRadioButton>("Option4(2)")->isChecked());
    EXPECT_TRUE(control<QRadioButton>("Option4(12)")->isChecked());
    EXPECT_TRUE(control<QRadioButton>("Option6(1)")->isChecked());
    EXPECT_TRUE(control<QCheckBox>("Check5")->isChecked());
    EXPECT_TRUE(warningSoundsOn(p->program->score.Header));
}

// The pointer choice starts on the round target, the pointer the editor shows before
// the dialog is first opened: opening it changes nothing on the canvas.
TEST_F(KonfigTest, ThePointerChoiceStartsOnTheRoundTarget) {
    startWithPiece();
    EXPECT_FALSE(control<QRadioButton>("Option8(1)")->isChecked());
    EXPECT_TRUE(control<QRadioButton>("Option8(2)")->isChecked());
    EXPECT_FALSE(control<QRadioButton>("Option8(3)")->isChecked());
    p->window().Mn_SatırEdit_Click();
    QWidget* canvas = p->find<QWidget>("Picture1");
    QTest::mouseMove(canvas, QPoint(2, 2));
    QTest::mouseMove(canvas, QPoint(302, 62));
    EXPECT_EQ(p->window().editView().pointerName(), "target");
    EXPECT_EQ(canvas->cursor().shape(), Qt::BitmapCursor);
}

TEST_F(KonfigTest, KaydetWritesTheHeaderSettingsByteForByte) {
    startWithPiece();
    click("CmdKaydet");
    EXPECT_EQ(readFile(p->path("Tercih.dat")), defaultPreferenceBytes());
    EXPECT_FALSE(k->isVisible());
}

TEST_F(KonfigTest, ClearingWarningSoundsSilencesAtOnceAndIsStored) {
    startWithPiece();
    click("Check5");
    EXPECT_FALSE(warningSoundsOn(p->program->score.Header));
    p->window().ikazYaz("deneme");
    EXPECT_TRUE(p->beeps.empty());
    click("CmdKaydet");
    auto want = defaultPreferenceBytes();
    want[12] = want[13] = 0;
    EXPECT_EQ(readFile(p->path("Tercih.dat")), want);
}

TEST_F(KonfigTest, ChoicesWriteThePiecesHeader) {
    startWithPiece();
    Score& sc = p->program->score;
    click("Option4(13)");
    click("Option4(12)");
    EXPECT_EQ(sc.Header.TieWidthPrint, 2);
    click("Option4(3)");
    EXPECT_EQ(sc.Header.TieWidthScreen, 3);
    click("Option3(22)");
    click("Option3(10)");
    click("Option3(3)");
    EXPECT_EQ(sc.Header.LineStyles.Dolap, 2);
    EXPECT_EQ(sc.Header.LineStyles.Saz, 0);
    EXPECT_EQ(sc.Header.LineStyles.Syllable, 3);
    click("Option2");
    EXPECT_EQ(sc.Header.TripletOption, 0);
    click("Check1");
    EXPECT_EQ(sc.Header.ReturnToNormalMode, 0);
    click("Check4");
    EXPECT_EQ(sc.Header.MouseLedgerLines, 0);
    click("CmdKaydet");
    const auto b = readFile(p->path("Tercih.dat"));
    ASSERT_EQ(b.size(), 256u);
    const std::vector<std::uint8_t> head(b.begin(), b.begin() + 14);
    EXPECT_EQ(head, (std::vector<std::uint8_t>{2, 0, 3, 3, 2, 1, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF}));
}

// Left open while another piece opens, the dialog shows that piece's preferences, and a
// choice made in it then is that piece's, whatever the piece before held.
TEST_F(KonfigTest, LeftOpenItShowsThePieceOpenedSince) {
    startWithPiece();
    click("Option4(13)");
    click("Option3(22)");
    ASSERT_TRUE(p->window().session().saveFile());
    const std::vector<std::uint8_t> first = readFile(p->path("deneme.EVD"));
    p->newPiece("ikinci.EVD");
    ASSERT_TRUE(k->isVisible());
    EXPECT_TRUE(control<QRadioButton>("Option4(12)")->isChecked());
    EXPECT_TRUE(control<QRadioButton>("Option3(20)")->isChecked());
    click("Option4(13)");
    click("Option3(22)");
    EXPECT_EQ(p->program->score.Header.TieWidthPrint, 3);
    EXPECT_EQ(p->program->score.Header.LineStyles.Dolap, 2);
    EXPECT_EQ(readFile(p->path("deneme.EVD")), first);
}

// The ticked placement is what "Tercih.dat" keeps, what a new piece then starts with,
// and what the piece file holds, whether or not the piece was saved in between.
TEST_F(KonfigTest, TheTickedLyricPlacementIsStoredEverywhere) {
    startWithPiece();
    const int placements[] = {2, 0, 1, 2};
    for (int i = 0; i < 4; ++i) {
        const int placement = placements[i];
        SCOPED_TRACE(placement);
        const std::string option = "Option6(" + std::to_string(placement) + ")";
        p->window().Mn_tercihler_Click();
        click(option.c_str());
        click("CmdKaydet");
        EXPECT_EQ(readFile(p->path("Tercih.dat"))[5], placement);
        // The piece open now keeps it when saved.
        Score& sc = p->program->score;
        ASSERT_TRUE(p->window().session().saveFile());
        LoadedPiece saved;
        ASSERT_TRUE(parsePieceBytes(readFile(sc.PieceFilePath), saved).ok());
        EXPECT_EQ(saved.Header.LyricPlacement, placement);
        // A new piece starts with it, and the dialog shows it ticked.
        p->newPiece("yeni" + std::to_string(i) + ".EVD");
        EXPECT_EQ(sc.Header.LyricPlacement, placement);
        p->window().Mn_tercihler_Click();
        EXPECT_TRUE(control<QRadioButton>(option.c_str())->isChecked());
    }
}

TEST_F(KonfigTest, ReservedBytesAndALongerFileSurvive) {
    std::vector<std::uint8_t> file(256);
    for (int i = 0; i < 256; ++i) file[i] = static_cast<std::uint8_t>(i < 14 ? (i < 6 ? 1 : 0) : 255 - i);
    startWithPiece([&](StartedProgram& s) { writeFile(s.path("Tercih.dat"), file); });
    // The file's TripletOption 0 selects the second picture.
    EXPECT_TRUE(control<QRadioButton>("Option2")->isChecked());
    click("CmdKaydet");
    EXPECT_EQ(readFile(p->path("Tercih.dat")), file);

    // Bytes past the record are kept when the record is written again.
    auto longer = readFile(p->path("Tercih.dat"));
    longer.insert(longer.end(), {9, 8, 7});
    writeFile(p->path("Tercih.dat"), longer);
    click("Option4(1)");
    p->window().Mn_tercihler_Click();
    click("CmdKaydet");
    auto got = readFile(p->path("Tercih.dat"));
    ASSERT_EQ(got.size(), 259u);
    EXPECT_EQ(got[3], 1);
    EXPECT_EQ((std::vector<std::uint8_t>(got.end() - 3, got.end())), (std::vector<std::uint8_t>{9, 8, 7}));
}

TEST_F(KonfigTest, TamamRedrawsAndWritesNothing) {
    startWithPiece();
    // Red all over: what the redraw covers shows.
    Canvas& canvas = p->window().picture1Canvas();
    canvas.filledBox(0, 0, canvas.width() - 1, canvas.height() - 1, Qt::red);
    click("CmdTamam");
    const QImage& drawn = canvas.image();
    int red = 0;
    for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < drawn.width(); ++x) red += drawn.pixel(x, y) == qRgb(255, 0, 0);
    EXPECT_EQ(red, 0);
    EXPECT_LT(qGray(drawn.pixel(500, 60)), 100) << "the staff's top line";
    EXPECT_FALSE(k->isVisible());
    EXPECT_FALSE(fileExists(p->path("Tercih.dat")));
}

TEST_F(KonfigTest, AFailedWriteSaysSoAndKeepsTheDialog) {
    startWithPiece();
    std::filesystem::create_directory(p->path("Tercih.dat"));
    const auto before = p->dialogs.shown.size();
    click("CmdKaydet");
    EXPECT_EQ(p->dialogs.shown.size(), before + 1);
    EXPECT_TRUE(k->isVisible());
}

}  // namespace
}  // namespace zelmor::testing
