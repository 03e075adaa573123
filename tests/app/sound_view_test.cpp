// The sound controls on the real window: rendering the ticked passages with "SAZ", the
// player frame's buttons and timers, line playback through the channel frame, and the
// tuning window.

#include "app/sound_view.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QApplication>
#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "app/edit_view.h"
#include "app/tuning_window.h"
#include "app_fixture.h"
#include "audio/sample_tables.h"
#include "tests/support/fixed_lock_keys.h"

namespace zelmor::testing {
namespace {

struct Sound {
    StartedProgram p;
    Sound() {
        EXPECT_TRUE(p.start());
        p.newPiece("Deneme.EVD");
        fillLines();
        w().sound().progressLingerMs = 0;
        p.dialogs.shown.clear();
    }
    // Lines 1 and 2 of the open piece: twelve quarters each.
    void fillLines() {
        for (int l = 1; l <= 2; ++l) {
            LineRecord& line = p.program->score.line(l);
            line.Count = 12;
            for (int e = 1; e <= 12; ++e) {
                line.Elements[e].Kind = 10;
                line.Elements[e].NoteValue = 4;
                line.Elements[e].PitchIndex = static_cast<std::uint8_t>(80 + e);
                line.Elements[e].DurationTicks = 32;
            }
        }
    }
    ARAYUZ& w() { return p.window(); }
    Score& score() { return p.program->score; }
    QWidget* widget(const char* name) { return p.find<QWidget>(name); }
    void click(const char* name) { p.find<QPushButton>(name)->click(); }
    // Line `l` as another program leaves it: quarters without pitch or duration, which
    // only storing the line here works out.
    void neverStored(int l) {
        for (int e = 1; e <= 12; ++e) {
            ElementRecord& el = score().line(l).Elements[e];
            el.NoteValue = 4;
            el.DurationTicks = 0;
            el.PitchIndex = 0;
        }
    }
    // One passage from element 2 of line 1 to element 6 of `endLine`, ticked, played by
    // the sine.
    void tickedPassage(int endLine = 1) {
        score().Header.PassageCount = 1;
        PassageRecord& r = score().Header.Passages[0];
        r.Name.assign("Teslim");
        r.UnitNote = 4;
        r.TempoIn = r.TempoOut = 120;
        r.Voice[0].assign("SINUS");
        for (int v = 1; v < 4; ++v) r.Voice[static_cast<std::size_t>(v)].assign("SZYOK");
        r.Rhythm.assign("RTYOK");
        score().line(1).PassageMarks[2][0] = 1;
        score().line(endLine).PassageMarks[6][0] = 129;
        w().Mn_icra_Click();
        p.program->perform.PasajListesi.items[0].ticked = true;
    }
};

TEST(SoundView, SazRendersTheTickedPassagesAndReadiesThePlayer) {
    Sound t;
    t.tickedPassage();
    EXPECT_EQ(t.p.find<QPushButton>("But_SazKaydet")->text(), "SAZ");
    t.click("But_SazKaydet");
    EXPECT_TRUE(t.p.shownTexts().empty());
    const std::string file = t.p.path("Deneme.dat");
    ASSERT_TRUE(std::filesystem::exists(file));
    // Five quarters at 120: 5 × 32 × 689.0625 samples after the header.
    EXPECT_EQ(std::filesystem::file_size(file), 44u + 2 * 110250);
    EXPECT_FALSE(t.widget("Çer_PlanıDinle")->isHidden());
    EXPECT_TRUE(t.widget("but_eser_start")->isEnabled());
    EXPECT_FALSE(t.widget("but_eser_pause")->isEnabled());
    EXPECT_FALSE(t.widget("but_eser_stop")->isEnabled());
    EXPECT_TRUE(t.widget("Frame13")->isHidden());
    EXPECT_EQ(t.w().findChild<QLabel*>(QString::fromUtf8("GöstergeIsimEtiketi(1)")), nullptr);
    EXPECT_EQ(t.w().sound().player().AudioTempPath, file);
    // The note bank's file is let go and deleted when the window closes.
    EXPECT_TRUE(std::filesystem::exists(t.p.path("AkortluData.dat")));
    t.score().NoPromptOnClose = true;
    t.w().closeWithReason(CloseReason::Program);
    EXPECT_FALSE(std::filesystem::exists(t.p.path("AkortluData.dat")));
}

// A piece made by another program holds lines never stored here: their notes have no
// duration, and "SAZ" says so instead of only finding nothing; once the line is stored
// in the edit view, the same passage plays.
TEST(SoundView, SazNamesTheNotesWithoutDurationUntilTheLineIsStored) {
    Sound t;
    t.neverStored(1);
    t.tickedPassage();
    t.click("But_SazKaydet");
    EXPECT_EQ(t.p.shownTexts(),
              std::vector<std::string>{
                  "Icra edilecek bölüm bulunamadı: işaretli bölümlerdeki 5 notanın süre bilgisi yok. Süreler "
                  "satır \"Kaydet\" ile kaydedilince bulunur; bu satırları düzenleme görünümünde açıp "
                  "kaydedin."});
    EXPECT_FALSE(std::filesystem::exists(t.p.path("Deneme.dat")));

    // Line 1 opened from the page and stored, as the message says.
    t.w().Mn_düzen_Click();
    t.p.find<QScrollBar>("VScroll1")->setValue(1);
    t.w().Mn_SatırEdit_Click();
    t.click("Command2");
    EXPECT_EQ(t.score().line(1).Elements[3].DurationTicks, 32);
    t.p.dialogs.shown.clear();
    t.w().Mn_icra_Click();
    t.p.program->perform.PasajListesi.items[0].ticked = true;
    t.click("But_SazKaydet");
    EXPECT_TRUE(t.p.shownTexts().empty());
    // Five quarters at 120, as a stored line plays them.
    EXPECT_EQ(std::filesystem::file_size(t.p.path("Deneme.dat")), 44u + 2 * 110250);
}

// A passage from line 1, stored, into line 2, never stored here: the sound holds line 1's
// notes only, and "SAZ" says how many notes it left out and why.
TEST(SoundView, SazSaysHowManyNotesOfAPartlyStoredPassageItLeftOut) {
    Sound t;
    t.neverStored(2);
    t.tickedPassage(2);
    t.click("But_SazKaydet");
    EXPECT_EQ(t.p.shownTexts(),
              std::vector<std::string>{
                  "Seslendirme eksik kaldı: işaretli bölümlerdeki 6 notanın süre bilgisi yok. Süreler "
                  "satır \"Kaydet\" ile kaydedilince bulunur; bu satırları düzenleme görünümünde açıp "
                  "kaydedin."});
    // Line 1's elements 2..12: eleven quarters at 120, 11 × 32 × 689.0625 samples.
    EXPECT_EQ(std::filesystem::file_size(t.p.path("Deneme.dat")), 44u + 2 * 242550);
    EXPECT_FALSE(t.widget("Çer_PlanıDinle")->isHidden());
}

// The rendering progress frame shows its rows only: a passage's name, and "% 100" once
// it is done, with a blank between the two; the templates the rows are made after
// (a "0" among them) are never seen.
TEST(SoundView, TheProgressFrameShowsItsRowsApartAndNoTemplate) {
    Sound t;
    SoundView& sound = t.w().sound();
    sound.renderingStarted();
    sound.progressRowAdded(1, "Aranağme");
    sound.progressRowAdded(2, "Zemin");
    sound.progressRowDone(1);
    QWidget* frame = t.widget("Frame13");
    ASSERT_TRUE(frame->isVisible());
    for (const char* name : {"GöstergeRakamEtiketi(0)", "GöstergeIsimEtiketi(0)"})
        EXPECT_FALSE(t.w().findChild<QLabel*>(QString::fromUtf8(name))->isVisible()) << name;
    const QImage shot = frame->grab().toImage();
    auto green = [](QRgb c) { return qGreen(c) > 150 && qRed(c) < 120 && qBlue(c) < 120; };
    const QLabel* done = t.w().findChild<QLabel*>(QString::fromUtf8("GöstergeRakamEtiketi(1)"));
    ASSERT_NE(done, nullptr);
    EXPECT_EQ(done->text(), "% 100");
    // Ink is what differs from the frame's own colour, taken at the row's empty end.
    const QRgb ground = shot.pixel(shot.width() - 12, done->y() + done->height() / 2);
    auto ink = [&](QRgb c) {
        return std::abs(qRed(c) - qRed(ground)) + std::abs(qGreen(c) - qGreen(ground)) +
                   std::abs(qBlue(c) - qBlue(ground)) >
               90;
    };
    // Row 1: where the green mark ends and the name's ink begins.
    int greenRight = -1, nameLeft = shot.width();
    for (int y = done->y(); y < done->y() + done->height(); ++y)
        for (int x = 0; x < shot.width() - 4; ++x) {
            if (green(shot.pixel(x, y)))
                greenRight = std::max(greenRight, x);
            else if (ink(shot.pixel(x, y)) && x > done->x() + 2)
                nameLeft = std::min(nameLeft, x);
        }
    ASSERT_GE(greenRight, 0) << "the mark shows";
    ASSERT_LT(nameLeft, shot.width()) << "the name shows";
    EXPECT_GE(nameLeft - greenRight - 1, 4)
        << "the mark ends at " << greenRight << ", the name begins at " << nameLeft;
    // Nothing green but row 1's mark: no template's "0", and no mark on the row not done.
    int strayGreen = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            strayGreen += green(shot.pixel(x, y)) && !done->geometry().contains(x, y);
    EXPECT_EQ(strayGreen, 0);
    sound.progressFinished();
    sound.renderingFinished();
}

// The frame stands alone over the window: its caption keeps clear of its edges.
TEST(SoundView, TheProgressFramesCaptionKeepsClearOfItsEdges) {
    Sound t;
    SoundView& sound = t.w().sound();
    sound.renderingStarted();
    sound.progressRowAdded(1, "Aranağme");
    QWidget* frame = t.widget("Frame13");
    const QImage shot = frame->grab().toImage();
    const QRgb ground = shot.pixel(shot.width() / 2, shot.height() - 6);
    // The caption's ink: light pixels above the first row, the frame's own edge aside.
    const int rowTop = t.w().findChild<QLabel*>(QString::fromUtf8("GöstergeIsimEtiketi(1)"))->y();
    int left = shot.width(), top = rowTop;
    for (int y = 1; y < rowTop; ++y)
        for (int x = 1; x < shot.width() - 1; ++x)
            if (qGray(shot.pixel(x, y)) > qGray(ground) + 60) {
                left = std::min(left, x);
                top = std::min(top, y);
            }
    ASSERT_LT(left, shot.width()) << "the caption shows";
    EXPECT_GE(left, 6);
    EXPECT_GE(top, 3);
    sound.progressFinished();
    sound.renderingFinished();
}

TEST(SoundView, NoteNamesIntoTheSameFile) {
    Sound t;
    t.tickedPassage();
    const std::string bin = QCoreApplication::applicationDirPath().toStdString();
    for (const char* name : {"BONA.pcm", "SOLFEJ.pcm"})
        std::filesystem::create_symlink(bin + "/" + name, t.p.path(name));
    // Five plain notes read aloud: a name and a pause each.
    t.click("But_BonaKaydet");
    EXPECT_EQ(std::filesystem::file_size(t.p.path("Deneme.dat")), 44u + 5 * 50000);
    // Sung: 32 ticks of 700 samples each, the last syllable whole.
    t.click("But_SolfejKaydet");
    EXPECT_EQ(std::filesystem::file_size(t.p.path("Deneme.dat")), 44u + 4 * 44800 + 54004);
    EXPECT_TRUE(t.p.shownTexts().empty());
    EXPECT_FALSE(t.widget("Çer_PlanıDinle")->isHidden());
}

// The rhythm of a passage on an usul the table does not hold: the user is told once for
// the piece, however often it is rendered, and again for the next piece opened.
TEST(SoundView, AnUsulMissingFromTheTableIsToldOncePerPieceOpened) {
    Sound t;
    writeFile(t.p.path("RITIM.pcm"), std::vector<std::uint8_t>(kRhythmRecordingBytes, 9));
    writeFile(t.p.path("usuller.usl"), std::vector<std::uint8_t>(3 * 1684, 8));
    auto rhythmOnUsul7 = [&] {
        t.tickedPassage();
        PassageRecord& r = t.score().Header.Passages[0];
        r.Rhythm.assign("KUDUM");
        r.UsulNumber = 7;
    };
    const std::string told =
        "usuller.usl dosyasında olmayan usul kaydı: 7. Dosya bu kayda varmadan bitiyor; bu usulün vuruşları "
        "çalınmayacak, dosya değiştirilmedi.";
    rhythmOnUsul7();
    for (int rendering = 1; rendering <= 3; ++rendering) t.click("But_SazKaydet");
    EXPECT_EQ(t.p.shownTexts(), std::vector<std::string>{told});
    EXPECT_TRUE(std::filesystem::exists(t.p.path("Deneme.dat")));

    t.p.dialogs.shown.clear();
    t.p.newPiece("ikinci.EVD");
    t.fillLines();
    rhythmOnUsul7();
    t.p.dialogs.shown.clear();
    for (int rendering = 1; rendering <= 2; ++rendering) t.click("But_SazKaydet");
    EXPECT_EQ(t.p.shownTexts(), std::vector<std::string>{told});
}

TEST(SoundView, StartWithAPipeWhereTheRenderingWasSaysSoByName) {
    Sound t;
    t.tickedPassage();
    t.click("But_SazKaydet");
    const std::string file = t.p.path("Deneme.dat");
    std::filesystem::remove(file);
    ASSERT_EQ(::mkfifo(file.c_str(), 0644), 0);
    t.click("but_eser_start");
    EXPECT_EQ(t.p.shownTexts(), std::vector<std::string>{"\"" + file + "\" bir dosya değil."});
    EXPECT_TRUE(t.widget("but_eser_start")->isEnabled());
    EXPECT_FALSE(t.w().endOfPlaybackTimer().isActive());
}

TEST(SoundView, PlayerButtonsAndTimers) {
    Sound t;
    t.tickedPassage();
    t.click("But_SazKaydet");
    EXPECT_EQ(t.p.find<QPushButton>("but_eser_start")->text(), ">");
    EXPECT_EQ(t.p.find<QPushButton>("but_eser_pause")->text(), "II");
    t.click("but_eser_start");
    EXPECT_FALSE(t.widget("but_eser_start")->isEnabled());
    EXPECT_TRUE(t.w().timer2().isActive());
    EXPECT_TRUE(t.w().endOfPlaybackTimer().isActive());
    EXPECT_EQ(t.w().endOfPlaybackTimer().interval(), 2500);
    t.click("but_eser_pause");
    EXPECT_FALSE(t.w().endOfPlaybackTimer().isActive());
    EXPECT_TRUE(t.w().timer2().isActive());
    t.click("but_eser_stop");
    EXPECT_TRUE(t.widget("but_eser_start")->isEnabled());
    EXPECT_FALSE(t.w().timer2().isActive());
    for (int x = 0; x < t.w().canvases().Picture10.width(); x += 20)
        EXPECT_EQ(t.w().canvases().Picture10.image().pixel(x, 5), qRgb(255, 255, 255));
}

TEST(SoundView, TheProgressBarGrowsWhileItPlays) {
    Sound t;
    t.tickedPassage();
    t.click("But_SazKaydet");
    t.click("but_eser_start");
    // Timer2 draws the heard share of Picture10's width in green; wait for its first width,
    // as long as a busy machine may take to bring it.
    const QImage& bar = t.w().canvases().Picture10.image();
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (bar.pixel(2, 5) != qRgb(0, 255, 0) && std::chrono::steady_clock::now() < until)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_EQ(bar.pixel(2, 5), qRgb(0, 255, 0));
    EXPECT_EQ(bar.pixel(2, bar.height() - 1), qRgb(0, 255, 0)) << "the bar's full height";
}

TEST(SoundView, LinePlaybackThroughTheChannelFrame) {
    Sound t;
    t.score().CurrentLine.Count = 0;
    t.click("Command7");
    t.score().CurrentLine = t.score().line(1);
    t.score().line(1).Count = 0;
    t.click("Command7");
    EXPECT_EQ(t.p.shownTexts(), (std::vector<std::string>{"Satır boş.", "Yazılanlar kaydedilmemiş.."}));
    EXPECT_TRUE(t.widget("Frame11")->isHidden());
    t.score().line(1) = t.score().CurrentLine;
    t.score().Header.LinePassage.Voice[0].assign("SINUS");
    t.score().Header.LinePassage.Channels = 2;
    t.click("Command7");
    EXPECT_FALSE(t.widget("Frame11")->isHidden());
    EXPECT_TRUE(t.p.find<QRadioButton>("Option5(2)")->isChecked());
    EXPECT_EQ(t.p.find<QRadioButton>("Option5(1)")->text(), "0 ve 1");
    const LineRecord edited = t.score().CurrentLine;
    t.click("But_Kanal_Tamam");
    EXPECT_TRUE(t.widget("Frame11")->isHidden());
    // Twelve quarters at 80: 12 × 33075 samples, the timer one millisecond short.
    EXPECT_EQ(std::filesystem::file_size(t.p.path("Deneme.dat")), 44u + 2 * 396900);
    EXPECT_TRUE(t.w().endOfPlaybackTimer().isActive());
    EXPECT_EQ(t.w().endOfPlaybackTimer().interval(), 8999);
    // Playing works on a copy: the edited line is as it was, not a field of it written.
    EXPECT_TRUE(t.score().CurrentLine == edited);
}

// The rendered line's samples, after the 44-byte header.
std::vector<std::int16_t> renderedSamples(const std::string& path) {
    const std::vector<std::uint8_t> bytes = readFile(path);
    std::vector<std::int16_t> samples;
    for (std::size_t i = 44; i + 1 < bytes.size(); i += 2)
        samples.push_back(static_cast<std::int16_t>(bytes[i] | (bytes[i + 1] << 8)));
    return samples;
}

// The tests' own measure of a tone: the rising zero crossings of the sound, each where it
// passes from below -kLevel to above +kLevel (the middle of the step, as a cubed sine lies
// flat about zero), and the tone's frequency and length from them.
constexpr int kLevel = 60;
std::vector<double> risingCrossings(const std::vector<std::int16_t>& x, std::size_t from, std::size_t to) {
    std::vector<double> at;
    std::size_t lastLow = 0;
    bool low = false;
    for (std::size_t i = from; i < std::min(to, x.size()); ++i) {
        if (x[i] < -kLevel) {
            low = true;
            lastLow = i;
        } else if (x[i] > kLevel && low) {
            at.push_back((static_cast<double>(lastLow) + static_cast<double>(i)) / 2.0);
            low = false;
        }
    }
    return at;
}
// The frequency sounding over samples from..to; 0 for silence.
double toneIn(const std::vector<std::int16_t>& x, std::size_t from, std::size_t to) {
    const std::vector<double> c = risingCrossings(x, from, to);
    if (c.size() < 3) return 0;
    return static_cast<double>(c.size() - 1) * 44100.0 / (c.back() - c.front());
}
// How long the tone of `hz` sounds through sample `near`: the unbroken run of periods within
// 2 % of its period that holds `near`, from its first crossing to one period after its last.
double soundingSeconds(const std::vector<std::int16_t>& x, double hz, std::size_t near) {
    const std::vector<double> c = risingCrossings(x, 0, x.size());
    const double period = 44100.0 / hz;
    auto fits = [&](std::size_t k) { return std::abs(c[k + 1] - c[k] - period) < 0.02 * period; };
    std::size_t k = 0;
    while (k + 1 < c.size() && c[k + 1] < static_cast<double>(near)) ++k;
    if (k + 1 >= c.size() || !fits(k)) return 0;
    std::size_t first = k, last = k + 1;
    while (first > 0 && fits(first - 1)) --first;
    while (last + 1 < c.size() && fits(last)) ++last;
    return (c[last] - c[first] + period) / 44100.0;
}

// "Dinle" plays the line the screen shows: a note written and another raised since the
// line was stored sound as written, in the new note's time, before the line is stored,
// and the line and the piece stay as they were. What it plays is what the stored line
// plays once the line is stored.
TEST(SoundView, LinePlaybackPlaysTheLineAsTheScreenShowsIt) {
    Sound t;
    PassageRecord& settings = t.score().Header.LinePassage;
    settings.Voice[0].assign("SINUS");
    settings.Transpose[0] = 0;
    settings.TempoIn = 120;
    settings.UnitNote = 4;
    settings.Channels = 0;
    // Line 3, typed and stored: quarters at staff positions 12, 14 and 10.
    t.p.find<QScrollBar>("VScroll1")->setValue(3);
    t.w().Mn_SatırEdit_Click();
    auto locks = std::make_unique<FixedLockKeys>();
    t.w().editView().setLockKeys(std::move(locks));
    QWidget* canvas = t.widget("Picture1");
    auto keypad = [&](int digit) { QTest::keyClick(canvas, Qt::Key(Qt::Key_0 + digit), Qt::KeypadModifier); };
    auto key = [&](Qt::Key k, int times = 1) {
        for (int i = 0; i < times; ++i) QTest::keyClick(canvas, k);
    };
    keypad(5);
    keypad(5);
    key(Qt::Key_Down, 2);
    keypad(5);
    key(Qt::Key_Up, 4);
    t.click("Command2");
    ASSERT_EQ(t.score().line(3).Count, 3);
    auto play = [&] {
        t.click("Command7");
        t.click("But_Kanal_Tamam");
        return renderedSamples(t.p.path("Deneme.dat"));
    };
    const std::vector<std::int16_t> stored = play();
    // Edited, not stored: an eighth after the first note, two positions up, and the second
    // quarter raised two positions.
    key(Qt::Key_Left, 2);
    keypad(4);
    key(Qt::Key_Up, 2);
    key(Qt::Key_Right);
    key(Qt::Key_Up, 2);
    const LineRecord& line = t.score().CurrentLine;
    ASSERT_EQ(line.Count, 4);
    const int kinds[] = {12, 10, 12, 10}, values[] = {4, 8, 4, 4};
    for (int e = 1; e <= 4; ++e) {
        ASSERT_EQ(line.Elements[e].Kind, kinds[e - 1]) << e;
        ASSERT_EQ(line.Elements[e].NoteValue, values[e - 1]) << e;
    }
    const LineRecord edited = line;
    const LineRecord storedLine = t.score().line(3);
    t.p.dialogs.shown.clear();
    const std::vector<std::int16_t> heard = play();
    EXPECT_TRUE(t.p.shownTexts().empty());
    EXPECT_TRUE(t.score().CurrentLine == edited);
    EXPECT_TRUE(t.score().line(3) == storedLine) << "nothing is stored";
    EXPECT_FALSE(t.widget("Command12")->isHidden()) << "the line still differs from the stored one";

    // Quarters of 22050 samples at 120, the eighth 11025: the new note takes its time.
    ASSERT_EQ(stored.size(), 3u * 22050);
    ASSERT_EQ(heard.size(), 3u * 22050 + 11025);
    auto middle = [](const std::vector<std::int16_t>& x, std::size_t start, std::size_t length) {
        return toneIn(x, start + length / 5, start + length * 4 / 5);
    };
    const double a = middle(heard, 0, 22050), n = middle(heard, 22050, 11025),
                 b = middle(heard, 33075, 22050), c = middle(heard, 55125, 22050);
    const double oldB = middle(stored, 22050, 22050), oldC = middle(stored, 44100, 22050);
    ASSERT_GT(a, 100);
    ASSERT_GT(oldB, 100);
    // The new note at its own pitch, that of the other note at its position, not the first's.
    EXPECT_NEAR(n / oldC, 1.0, 0.003) << n << " Hz against " << oldC;
    EXPECT_GT(n / a, 1.05);
    // The raised note at its new pitch, the first note's, above where it was.
    EXPECT_NEAR(b / a, 1.0, 0.003) << b << " Hz against " << a;
    EXPECT_GT(b / oldB, 1.05) << b << " Hz, was " << oldB;
    EXPECT_NEAR(c / oldC, 1.0, 0.003);
    // The new note sounds for its eighth, 0.25 s.
    const double length = soundingSeconds(heard, n, 22050 + 5512);
    EXPECT_NEAR(length, 0.25, 0.010) << length;
    std::cout << "[ measured ] new note " << n << " Hz for " << length << " s; raised note " << oldB << " -> "
              << b << " Hz\n";

    // Stored now, the line plays exactly so.
    t.click("Command2");
    EXPECT_TRUE(play() == heard);
}

// A line another program made, never stored here, holds notes without pitch or duration:
// "Dinle" works them out as storing would and plays it, as it plays once stored.
TEST(SoundView, LinePlaybackPlaysALineNeverStoredHere) {
    Sound t;
    t.neverStored(1);
    PassageRecord& settings = t.score().Header.LinePassage;
    settings.Voice[0].assign("SINUS");
    settings.Transpose[0] = 0;
    settings.Channels = 0;
    t.p.find<QScrollBar>("VScroll1")->setValue(1);
    t.w().Mn_SatırEdit_Click();
    const LineRecord opened = t.score().CurrentLine;
    auto play = [&] {
        t.click("Command7");
        t.click("But_Kanal_Tamam");
        return renderedSamples(t.p.path("Deneme.dat"));
    };
    const std::vector<std::int16_t> heard = play();
    EXPECT_TRUE(t.p.shownTexts().empty());
    EXPECT_TRUE(t.score().CurrentLine == opened);
    // Twelve quarters at 80, each sounding.
    ASSERT_EQ(heard.size(), 12u * 33075);
    const double first = toneIn(heard, 6000, 27000);
    EXPECT_GT(first, 100);
    for (int q = 1; q < 12; ++q)
        EXPECT_NEAR(toneIn(heard, 33075 * q + 6000, 33075 * q + 27000) / first, 1.0, 0.003) << q;
    t.click("Command2");
    EXPECT_TRUE(play() == heard);
}

// A triplet takes two of its notes' time whether it is beamed or not. A 4/4 line typed as
// a user types it: three quarters made a triplet (not beamed, being quarters), a half and
// a bar line, stored with "Kaydet". The quarters store 21, 22 and 21 ticks, together the
// half's 64; the measure check finds the measure whole; "Dinle" plays three seconds at 80,
// a whole note's time.
TEST(SoundView, AnUnbeamedTripletTakesTwoOfItsNotesTime) {
    Sound t;
    PassageRecord& settings = t.score().Header.LinePassage;
    settings.Voice[0].assign("SINUS");
    settings.Transpose[0] = 0;
    settings.TempoIn = 80;
    settings.UnitNote = 4;
    settings.Channels = 0;
    // Line 1 holds the 4/4 usul signature alone; the line after it is empty.
    LineRecord& first = t.score().line(1);
    first = LineRecord{};
    first.Count = 1;
    first.Elements[1].Kind = kUsulKind;
    first.Elements[1].SubCode = 5;
    first.Elements[1].Width = 17;
    t.score().line(2).Count = 0;
    t.p.find<QScrollBar>("VScroll1")->setValue(1);
    t.w().Mn_SatırEdit_Click();
    t.w().editView().setLockKeys(std::make_unique<FixedLockKeys>());
    QWidget* canvas = t.widget("Picture1");
    auto keypad = [&](int digit) { QTest::keyClick(canvas, Qt::Key(Qt::Key_0 + digit), Qt::KeypadModifier); };
    for (int i = 0; i < 3; ++i) keypad(5);
    QTest::keyClick(canvas, Qt::Key_1);
    keypad(6);
    QTest::keyClick(canvas, Qt::Key_Space);
    t.click("Command2");

    const LineRecord& stored = t.score().line(1);
    ASSERT_EQ(stored.Count, 6);
    std::vector<int> triplet, ticks;
    int sum = 0;
    for (int e = 1; e <= 6; ++e) {
        triplet.push_back(stored.Elements[e].Triplet.Marker);
        ticks.push_back(stored.Elements[e].DurationTicks);
        sum += stored.Elements[e].DurationTicks;
    }
    EXPECT_EQ(triplet, (std::vector<int>{0, 1, 2, 3, 0, 0}));
    EXPECT_EQ(stored.Elements[2].BeamMarker, 0) << "quarters are not beamed";
    EXPECT_EQ(ticks, (std::vector<int>{0, 21, 22, 21, 64, 0}));
    EXPECT_EQ(sum, 128);

    t.p.dialogs.shown.clear();
    t.w().Mn_mezür_Click();
    EXPECT_EQ(t.p.shownTexts(),
              std::vector<std::string>{"1 satır kotrol edildi, başka mezür hatası bulunmadı."});

    t.p.dialogs.shown.clear();
    t.click("Command7");
    t.click("But_Kanal_Tamam");
    EXPECT_TRUE(t.p.shownTexts().empty());
    const std::vector<std::int16_t> heard = renderedSamples(t.p.path("Deneme.dat"));
    // 128 ticks of 1033.59375 samples: three seconds.
    EXPECT_EQ(heard.size(), 132300u);
    // The half sounds in the second half of it.
    EXPECT_GT(toneIn(heard, 66150 + 8000, 132300 - 8000), 100);
    std::cout << "[ measured ] \"Dinle\" of the line: " << static_cast<double>(heard.size()) / 44100.0
              << " s\n";
}

TEST(SoundView, TuningWindowAuditionsAndCleansUp) {
    Sound t;
    const std::string kanun = QCoreApplication::applicationDirPath().toStdString() + "/KANUN.pcm";
    ASSERT_TRUE(std::filesystem::exists(kanun));
    std::filesystem::create_symlink(kanun, t.p.path("KANUN.pcm"));
    FormWav form(t.w(), *t.p.program);
    ASSERT_TRUE(form.Form_Load());
    EXPECT_EQ(form.windowTitle(), "Zelmor - Akord");
    EXPECT_FALSE(t.w().isEnabled());
    EXPECT_TRUE(std::filesystem::exists(t.p.path("Akord.dat"))) << "Neva on the kanun";
    EXPECT_TRUE(form.findChild<QRadioButton*>("Option1(12)")->isChecked());
    EXPECT_EQ(form.findChild<QRadioButton*>("Option1(12)")->text(), "Neva");
    const float before = t.p.program->sound.TuningTable(1, 12);
    form.findChild<QPushButton*>("Command2(4)")->click();
    EXPECT_NEAR(t.p.program->sound.TuningTable(1, 12), before * std::pow(2.0, 1.0 / 53), 1e-6);
    // A recording that is not there: the factor moves, nothing plays.
    form.findChild<QRadioButton*>("Option2(5)")->click();
    form.findChild<QPushButton*>("Command2(3)")->click();
    EXPECT_EQ(t.p.shownTexts().back(), "KEMAN   dosyası bulunamadı.");
    form.close();
    EXPECT_FALSE(std::filesystem::exists(t.p.path("Akord.dat")));
    EXPECT_TRUE(t.w().isEnabled());
}

}  // namespace
}  // namespace zelmor::testing
