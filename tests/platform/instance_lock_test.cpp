#include "platform/instance_lock.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QFile>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <thread>

namespace zelmor {
namespace {

int stateCode(InstanceLock::State s) { return static_cast<int>(s); }

// What another process gets when it tries the folder's lock (its state code).
int acquireInChild(const std::string& folder) {
    pid_t pid = ::fork();
    if (pid == 0) {
        InstanceLock other;
        ::_exit(stateCode(other.acquire(folder)));
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(InstanceLock, FirstAcquireSucceedsAndMakesTheLockFile) {
    QTemporaryDir dir;
    InstanceLock lock;
    EXPECT_EQ(lock.acquire(dir.path().toStdString()), InstanceLock::State::Acquired);
    EXPECT_TRUE(lock.held());
    EXPECT_TRUE(QFile::exists(dir.filePath(InstanceLock::kFileName)));
}

TEST(InstanceLock, SecondAcquireInTheSameProcessIsRefused) {
    QTemporaryDir dir;
    InstanceLock first, second;
    ASSERT_EQ(first.acquire(dir.path().toStdString()), InstanceLock::State::Acquired);
    EXPECT_EQ(second.acquire(dir.path().toStdString()), InstanceLock::State::HeldElsewhere);
    EXPECT_FALSE(second.held());
    first.release();
    EXPECT_EQ(second.acquire(dir.path().toStdString()), InstanceLock::State::Acquired);
}

TEST(InstanceLock, AnotherProcessIsRefusedWhileHeld) {
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString();
    InstanceLock lock;
    ASSERT_EQ(lock.acquire(folder), InstanceLock::State::Acquired);
    EXPECT_EQ(acquireInChild(folder), stateCode(InstanceLock::State::HeldElsewhere));
}

TEST(InstanceLock, LockDisappearsWhenTheHolderEnds) {
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString();
    int ready[2], done[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(done), 0);
    pid_t holder = ::fork();
    if (holder == 0) {
        // Holds the lock, then dies without releasing it.
        ::close(done[1]);
        ::close(ready[0]);
        InstanceLock lock;
        char c = lock.acquire(folder) == InstanceLock::State::Acquired ? 'y' : 'n';
        (void)!::write(ready[1], &c, 1);
        (void)!::read(done[0], &c, 1);
        ::_exit(0);
    }
    ::close(ready[1]);
    ::close(done[0]);
    char c = 0;
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    ASSERT_EQ(c, 'y');
    InstanceLock mine;
    EXPECT_EQ(mine.acquire(folder), InstanceLock::State::HeldElsewhere);
    ::close(done[1]);  // the holder's read returns, and it ends
    int status = 0;
    ::waitpid(holder, &status, 0);
    EXPECT_EQ(mine.acquire(folder), InstanceLock::State::Acquired);
    ::close(ready[0]);
}

// The program's lock is held until its process has ended, not only until its object goes:
// what the process does after its window has closed still holds it.
TEST(InstanceLock, ALockHeldUntilTheProcessEndsOutlivesItsObject) {
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString();
    int ready[2], done[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(done), 0);
    pid_t holder = ::fork();
    if (holder == 0) {
        ::close(done[1]);
        ::close(ready[0]);
        char c = 'n';
        {
            InstanceLock lock;
            if (lock.acquire(folder) == InstanceLock::State::Acquired) c = 'y';
            lock.holdUntilTheProcessEnds();
        }
        (void)!::write(ready[1], &c, 1);
        (void)!::read(done[0], &c, 1);
        ::_exit(0);
    }
    ::close(ready[1]);
    ::close(done[0]);
    char c = 0;
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    ASSERT_EQ(c, 'y');
    EXPECT_EQ(acquireInChild(folder), stateCode(InstanceLock::State::HeldElsewhere));
    ::close(done[1]);
    int status = 0;
    ::waitpid(holder, &status, 0);
    EXPECT_EQ(acquireInChild(folder), stateCode(InstanceLock::State::Acquired));
    ::close(ready[0]);
}

TEST(InstanceLock, ReleaseLetsAnotherProcessIn) {
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString();
    InstanceLock lock;
    ASSERT_EQ(lock.acquire(folder), InstanceLock::State::Acquired);
    lock.release();
    EXPECT_FALSE(lock.held());
    EXPECT_EQ(acquireInChild(folder), stateCode(InstanceLock::State::Acquired));
}

TEST(InstanceLock, UnwritableFolderIsUnavailable) {
    InstanceLock lock;
    EXPECT_EQ(lock.acquire("/nonexistent/folder/for/zelmor"), InstanceLock::State::Unavailable);
    EXPECT_FALSE(lock.held());
    EXPECT_FALSE(lock.error().empty());
}

TEST(InstanceLock, ALinkAtTheLockNameIsNotFollowed) {
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString();
    const std::string lockName = folder + "/" + InstanceLock::kFileName;
    struct Case {
        const char* what;
        bool targetExists;
    } cases[] = {{"dangling link", false}, {"link to a file", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string target = folder + "/elsewhere";
        std::remove(target.c_str());
        std::remove(lockName.c_str());
        if (c.targetExists) {
            QFile f(QString::fromStdString(target));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("kept");
        }
        ASSERT_EQ(::symlink(target.c_str(), lockName.c_str()), 0);
        InstanceLock lock;
        EXPECT_EQ(lock.acquire(folder), InstanceLock::State::Unavailable);
        EXPECT_FALSE(lock.held());
        EXPECT_FALSE(lock.error().empty());
        QFile f(QString::fromStdString(target));
        EXPECT_EQ(f.exists(), c.targetExists);
        if (c.targetExists) {
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            EXPECT_EQ(f.readAll(), QByteArray("kept"));
        }
    }
}

}  // namespace
}  // namespace zelmor
