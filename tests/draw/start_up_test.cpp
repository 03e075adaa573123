#include "draw/start_up.h"

#include <gtest/gtest.h>
#include <malloc.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <cstdlib>
#include <filesystem>
#include <iterator>

#include "draw/text_preparation.h"

namespace zelmor {
namespace {

long threadsOfThisProcess() {
    const std::filesystem::directory_iterator tasks("/proc/self/task");
    return std::distance(std::filesystem::begin(tasks), std::filesystem::end(tasks));
}

// The program restarts itself for a heap in huge pages wherever it can, and starts in
// every case: through the dynamic loader (as a program on a mount that forbids running
// files is started), with a program link it cannot read (an unreadable /proc), or with
// the start-up preparation switched off. Its arguments and the environment the user
// gave reach it unchanged.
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
    };
    const Case cases[] = {
        {"as usual", false, "-", "", "", "huge"},
        {"through the loader", true, "-", "", "", "ordinary"},
        {"program link unreadable", false, "/nonexistent/proc/self/exe", "", "", "ordinary"},
        {"plain start", false, "-", "1", "", "ordinary"},
        {"plain start 0 is no plain start", false, "-", "0", "", "huge"},
        {"the user's tunables", false, "-", "", "glibc.malloc.tcache_count=0", "huge"},
        {"the user's own heap choice", false, "-", "", "glibc.malloc.hugetlb=0", "ordinary"},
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
            QStringLiteral("%1|%2|clean|%3\n")
                .arg(QString::fromLatin1(c.heap),
                     c.tunables.isEmpty() ? QStringLiteral("(none)") : c.tunables, lastArgument);
        EXPECT_EQ(QString::fromUtf8(p.readAllStandardOutput()).toStdString(), want.toStdString()) << c.name;
    }
}

// The switch turns the rest of the preparation off too; on, every text-making thread is
// started and readied before the first open, and blocks of a few megabytes come from
// the heap (in huge pages) rather than from mappings of their own.
TEST(StartUp, TextMakingThreadsAreReadiedUnlessSwitchedOff) {
    CanvasFont syllables;
    syllables.name = QStringLiteral("DejaVu Sans");
    syllables.size = 20;
    setenv("ZELMOR_PLAIN_START", "1", 1);
    const long before = threadsOfThisProcess();
    prepareStartUp({syllables});
    waitForStartUpPreparation();
    EXPECT_LE(threadsOfThisProcess(), before);
    unsetenv("ZELMOR_PLAIN_START");
    prepareStartUp({syllables});
    waitForStartUpPreparation();
    EXPECT_EQ(runningTextMakingThreads(), textMakingThreads());
    const std::size_t mappedBefore = mallinfo2().hblkhd;
    static void* volatile block;  // taken for real, not elided
    block = std::malloc(std::size_t{4} << 20);
    EXPECT_EQ(mallinfo2().hblkhd, mappedBefore);
    std::free(block);
}

}  // namespace
}  // namespace zelmor
