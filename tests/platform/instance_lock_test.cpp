/*
 * Tests an exclusive lock on a folder, both between objects in one process and between processes.
 * acquireInChild forks a child that tries the lock once and hands back the resulting state as its
 * exit code. HoldingProcess instead keeps a child alive, holding the lock, until the parent closes
 * a pipe. The tests cover refusal while the lock is held, release, the lock vanishing when its
 * holder process ends, a lock outliving its object, folders that cannot be written, and links
 * placed at the lock file's name.
 */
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

// Only the low 8 bits of an exit status reach the parent, so this round trip through a child's
// exit code works only for state values from 0 to 255.
int stateCode(InstanceLock::State s) { return static_cast<int>(s); }

// What another process gets when it tries the folder's lock (its state code).
int acquireInChild(const std::string& folder) {
    // The child ends through _exit, which skips atexit handlers and stdio flushing, so it does not
    // run teardown for the test state it copied from the parent.
    pid_t pid = ::fork();
    if (pid == 0) {
        InstanceLock other;
        ::_exit(stateCode(other.acquire(folder)));
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A child killed by a signal gives -1, which never matches a state code.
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

// A process of its own that takes the folder's lock as `hold` does (true when it got it),
// then waits until end() lets it end, without releasing anything.
class HoldingProcess {
  public:
    template <class Hold>
    HoldingProcess(const std::string& folder, Hold hold) {
        // "ready" carries one byte from the child once hold has run. Nothing is ever written on
        // "done": the parent closing its write end makes the child's read return, and that is the
        // signal to end. If a pipe fails, held_ stays false and done_ stays -1, so end() does
        // nothing.
        int ready[2], done[2];
        if (::pipe(ready) != 0 || ::pipe(done) != 0) return;
        pid_ = ::fork();
        // The child must close its copy of done's write end, or its own read could never see
        // end-of-file.
        if (pid_ == 0) {
            ::close(done[1]);
            ::close(ready[0]);
            char c = hold(folder) ? 'y' : 'n';
            (void)!::write(ready[1], &c, 1);
            (void)!::read(done[0], &c, 1);
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(done[0]);
        done_ = done[1];
        char c = 0;
        // This blocks until the child reports. A child that dies before writing makes the read
        // return 0, which counts as not held.
        held_ = ::read(ready[0], &c, 1) == 1 && c == 'y';
        ::close(ready[0]);
    }
    ~HoldingProcess() { end(); }
    // Whether it got the lock.
    bool held() const { return held_; }
    // It ends (its read returns), and this waits for it.
    void end() {
        // done_ is set to -1 after the first call, so the destructor after an explicit end()
        // neither closes nor waits again.
        if (done_ < 0) return;
        ::close(done_);
        done_ = -1;
        int status = 0;
        ::waitpid(pid_, &status, 0);
    }

  private:
    pid_t pid_ = -1;
    int done_ = -1;
    bool held_ = false;
};

TEST(InstanceLock, LockDisappearsWhenTheHolderEnds) {
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString();
    // It dies without releasing the lock.
    HoldingProcess holder(folder, [](const std::string& f) {
        // Being static, the object stays alive after the lambda returns, so the child holds the
        // lock while it waits and then ends without any release being called.
        static InstanceLock lock;
        return lock.acquire(f) == InstanceLock::State::Acquired;
    });
    ASSERT_TRUE(holder.held());
    InstanceLock mine;
    EXPECT_EQ(mine.acquire(folder), InstanceLock::State::HeldElsewhere);
    holder.end();
    // The same object that was refused a moment ago now succeeds, because end() waits for the
    // child to exit.
    EXPECT_EQ(mine.acquire(folder), InstanceLock::State::Acquired);
}

// The program's lock is held until its process has ended, not only until its object goes:
// what the process does after its window has closed still holds it.
TEST(InstanceLock, ALockHeldUntilTheProcessEndsOutlivesItsObject) {
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString();
    HoldingProcess holder(folder, [](const std::string& f) {
        // This object is destroyed when the lambda returns, before the child reports, so the lock
        // can only still be held through holdUntilTheProcessEnds.
        InstanceLock lock;
        const bool got = lock.acquire(f) == InstanceLock::State::Acquired;
        lock.holdUntilTheProcessEnds();
        return got;
    });
    ASSERT_TRUE(holder.held());
    // The checks run from a separate child process rather than from this one.
    EXPECT_EQ(acquireInChild(folder), stateCode(InstanceLock::State::HeldElsewhere));
    holder.end();
    EXPECT_EQ(acquireInChild(folder), stateCode(InstanceLock::State::Acquired));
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
    // A folder that does not exist gives Unavailable with an error text, not HeldElsewhere.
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
        // Both paths are removed first, so each case starts without a leftover target or link.
        std::remove(target.c_str());
        std::remove(lockName.c_str());
        if (c.targetExists) {
            QFile f(QString::fromStdString(target));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("kept");
        }
        ASSERT_EQ(::symlink(target.c_str(), lockName.c_str()), 0);
        InstanceLock lock;
        // Both a dangling link and a link to an existing file are refused. Afterwards the dangling
        // link's target must still not exist, and the existing target must still contain exactly
        // "kept".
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
