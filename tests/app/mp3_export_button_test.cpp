// The MP3 button of the player frame converts the rendered file of the piece.

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QPushButton>
#include <QTest>
#include <cmath>

#include "tests/app/app_fixture.h"
#include "tests/mono_wav.h"

namespace zelmor::testing {
namespace {

// A second of a 440 Hz tone, mono 16-bit 44,100 Hz, with the standard 44-byte header.
std::vector<std::uint8_t> renderedTone() {
    return monoWav(44100, [](std::uint32_t i) { return 8000 * std::sin(2 * M_PI * 440 * i / 44100.0); });
}

TEST(Mp3ExportButton, ConvertsTheRenderedFileOfThePiece) {
    StartedProgram p([](StartedProgram& p) { p.realCodecs = true; });
    ASSERT_TRUE(p.start());
    auto* button = p.find<QPushButton>("But_Diske_MP3");
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text(), QString::fromUtf8("MP3 e çevir"));
    // The captions of the listening frame fit their buttons, which stay in the frame.
    QWidget* frame = p.find<QWidget>("Çer_PlanıDinle");
    for (const char* name : {"but_eser_start", "but_eser_pause", "but_eser_stop", "But_Diske_MP3"}) {
        auto* b = p.find<QPushButton>(name);
        SCOPED_TRACE(name);
        EXPECT_LE(QFontMetrics(b->font()).horizontalAdvance(b->text()), b->width() - 8);
        EXPECT_LE(b->geometry().right(), frame->width() - 8);
    }
    ASSERT_TRUE(p.program->mp3Header.has_value());
    p.program->score.PieceName.assign("eser");

    // Nothing rendered yet: nothing happens.
    button->click();
    EXPECT_TRUE(p.shownTexts().empty());
    EXPECT_FALSE(fileExists(p.path("eser.mp3")));

    writeFile(p.path("eser.dat"), renderedTone());
    button->click();
    EXPECT_EQ(p.shownTexts(),
              std::vector<std::string>{
                  "Çevrim tamam. MP3 dosyanızı eser adıyla  çalışma dizininizde bulabilirsiniz."});
    const auto mp3 = readFile(p.path("eser.mp3"));
    ASSERT_GT(mp3.size(), 15000u);
    EXPECT_EQ(mp3[0], 0xFF);
    EXPECT_EQ(mp3[1], 0xFB);
}

}  // namespace
}  // namespace zelmor::testing
