// The start-up and its switch: the program starts however it is started, and
// ZELMOR_PLAIN_START turns every speed measure off while the program draws the same.

#include <gtest/gtest.h>

#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <chrono>
#include <cstdlib>
#include <filesystem>

#include "app/start_up.h"
#include "draw/pixel_memory.h"
#include "draw/speed_measures.h"
#include "draw/text_preparation.h"
#include "model/new_piece.h"
#include "page/pages.h"
#include "render/line_renderer.h"
#include "tests/app/app_fixture.h"
#include "tests/support/sample_line.h"

namespace zelmor::testing {
namespace {

// The program restarts itself for a heap in huge pages wherever it can, and starts in
// every case: through the dynamic loader (as a program on a mount that forbids running
// files is started), with a program link it cannot read (an unreadable /proc), or with
// the speed measures switched off. Blocks of a few megabytes come from the heap unless
// they are switched off. Its arguments and the environment the user gave reach it
// unchanged.
TEST(StartUp, TheProgramStartsHoweverItIsStarted) {
    const QString probe = QStringLiteral(ZELMOR_START_UP_PROBE);
    const QString loader = QStringLiteral("/lib64/ld-linux-x86-64.so.2");
    const QString lastArgument = QString::fromUtf8("şarkı ü.ya");
    struct Case {
        const char* name;
        bool throughLoader;
        QString link;
        QString plainStart, tunables;  // empty: not set
        const char* heap;
        const char* largeBlocks;
    };
    const Case cases[] = {
        {"as usual", false, "-", "", "", "huge", "in heap"},
        {"through the loader", true, "-", "", "", "ordinary", "in heap"},
        {"program link unreadable", false, "/nonexistent/proc/self/exe", "", "", "ordinary", "in heap"},
        {"plain start", false, "-", "1", "", "ordinary", "mapped"},
        {"plain start 0 is no plain start", false, "-", "0", "", "huge", "in heap"},
        {"the user's tunables", false, "-", "", "glibc.malloc.tcache_count=0", "huge", "in heap"},
        {"the user's own heap choice", false, "-", "", "glibc.malloc.hugetlb=0", "ordinary", "in heap"},
    };
    for (const Case& c : cases) {
        if (c.throughLoader && !std::filesystem::exists(loader.toStdString())) continue;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove("ZELMOR_PLAIN_START");
        env.remove("GLIBC_TUNABLES");
        if (!c.plainStart.isEmpty()) env.insert("ZELMOR_PLAIN_START", c.plainStart);
        if (!c.tunables.isEmpty()) env.insert("GLIBC_TUNABLES", c.tunables);
        QProcess p;
        p.setProcessEnvironment(env);
        const QStringList args{c.link, lastArgument};
        if (c.throughLoader)
            p.start(loader, QStringList{probe} + args);
        else
            p.start(probe, args);
        ASSERT_TRUE(p.waitForFinished(20000)) << c.name;
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << c.name;
        EXPECT_EQ(p.exitCode(), 0) << c.name << ": " << p.readAllStandardError().toStdString();
        const QString want =
            QStringLiteral("%1|%2|%3|clean|%4\n")
                .arg(QString::fromLatin1(c.heap), QString::fromLatin1(c.largeBlocks),
                     c.tunables.isEmpty() ? QStringLiteral("(none)") : c.tunables, lastArgument);
        EXPECT_EQ(QString::fromUtf8(p.readAllStandardOutput()).toStdString(), want.toStdString()) << c.name;
    }
}

// What a program started with or without the switch drew, kept and ran.
struct Opened {
    QImage editCanvas, page, preview, overview;
    std::size_t keptPictureBytes = 0;
    int textMakingThreads = 0;
    KeptDrawings kept;
};

// Starts a program as main does, with or without ZELMOR_PLAIN_START, writes a song of
// `lines` lines through the edit canvas (syllables differ from line to line, as the text
// preparation needs), saves it and opens it again through the File menu; then the
// program goes.
Opened writeAndReopen(bool plain, int lines) {
    if (plain)
        setenv("ZELMOR_PLAIN_START", "1", 1);
    else
        unsetenv("ZELMOR_PLAIN_START");
    prepareStartUp(textFontsOfAFullPiece());
    waitForStartUpPreparation();
    Opened o;
    {
        StartedProgram p;
        if (!p.start()) return o;
        p.newPiece("şarkı.EVD");
        Score& score = p.program->score;
        LineRenderer& renderer = p.window().session().renderer();
        for (int n = 1; n <= lines; ++n) {
            LineRecord& line = score.line(n);
            satıratamaları(line);
            buildSampleLine(line, 40 + n % 21, n);
            drawEdited(renderer, line);
        }
        Canvases& c = p.window().canvases();
        o.editCanvas = c.Picture1.image().copy();
        p.window().session().saveFile();
        p.dialogs.files.push_back(p.path("şarkı.EVD"));
        p.window().menuItem(QString::fromUtf8("Mn_aç"))->trigger();
        o.page = c.sayfa.image().copy();
        o.preview = c.önizleme.image().copy();
        o.overview = c.Picture6.image().copy();
        o.textMakingThreads = runningTextMakingThreads();
        o.kept = keptDrawingsOfThisThread();
    }
    // The program's pictures are gone with it.
    o.keptPictureBytes = keptPictureBytes();
    return o;
}

// Keeps the readied text-making threads through a slow run, and leaves the process as
// the other tests expect it: without the switch.
struct WithoutTheSwitchAfterwards {
    std::chrono::milliseconds idleLimit = setTextMakingIdleLimit(std::chrono::minutes(10));
    ~WithoutTheSwitchAfterwards() {
        unsetenv("ZELMOR_PLAIN_START");
        setDrawingSpeedMeasures(true);
        setTextMakingIdleLimit(idleLimit);
    }
};

// Without the switch an open keeps the memory of pictures that are gone, makes its texts
// on the text-making threads readied at start-up and keeps stamps of its texts, pictures
// of its beams and the ink spans of its glyphs. With it, none of that is kept or running,
// what was kept before goes, and the program draws the same pixels.
TEST(SpeedSwitch, PlainStartTurnsEverySpeedMeasureOffAndDrawsTheSame) {
    const WithoutTheSwitchAfterwards restore;
    constexpr int kLines = 24;
    const Opened measured = writeAndReopen(false, kLines);
    ASSERT_FALSE(measured.page.isNull());
    EXPECT_GT(measured.keptPictureBytes, 0u);
    EXPECT_EQ(measured.textMakingThreads, textMakingThreads());  // readied at start-up
    EXPECT_GT(measured.kept.textStamps, 0u);
    EXPECT_GT(measured.kept.beamPictures, 0u);
    EXPECT_GT(measured.kept.inkSpans, 0u);

    const Opened plain = writeAndReopen(true, kLines);
    ASSERT_FALSE(plain.page.isNull());
    EXPECT_FALSE(drawingSpeedMeasuresOn());
    EXPECT_EQ(plain.keptPictureBytes, 0u);
    EXPECT_EQ(plain.textMakingThreads, 0);
    EXPECT_EQ(plain.kept.textStamps, 0u);
    EXPECT_EQ(plain.kept.beamPictures, 0u);
    EXPECT_EQ(plain.kept.inkSpans, 0u);

    EXPECT_TRUE(plain.editCanvas == measured.editCanvas);
    EXPECT_TRUE(plain.page == measured.page);
    EXPECT_TRUE(plain.preview == measured.preview);
    EXPECT_TRUE(plain.overview == measured.overview);
}

}  // namespace
}  // namespace zelmor::testing
