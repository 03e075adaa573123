#pragma once

// Runs quit_probe (the program with its real boxes, quitting while a sound notice stands
// unanswered) in a program folder of its own and watches it end: how long after it chose
// "Çıkış" the process was gone, and whether its instance lock was free while it still ran.

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "platform/instance_lock.h"

namespace zelmor::testing {

struct QuitRun {
    std::string notice;       // the text of the notice that stood open, empty if none came
    bool quitChosen = false;  // the probe got as far as choosing "Çıkış"
    bool ended = false;       // the process ended within ten seconds of that
    double endedAfterMs = 0;  // how long after the choice
    bool lockFreeWhileRunning = false;
    int exitCode = -1;
    std::string errors;  // what the probe wrote to its error output
};

// Whether the process has ended (a zombie not yet waited for counts as ended).
inline bool processEnded(qint64 pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(in, line)) return true;
    const std::size_t close = line.rfind(')');
    return close == std::string::npos || close + 2 >= line.size() || line[close + 2] == 'Z' ||
           line[close + 2] == 'X';
}

// Whether the process has begun to end: the kernel sets PF_EXITING among its flags (the
// ninth field of its stat line) before it lets go of anything the process holds, and the
// flag stays until the process is gone.
inline bool processExiting(qint64 pid) {
    constexpr unsigned long kExiting = 0x4;
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(in, line)) return true;
    const std::size_t close = line.rfind(')');
    if (close == std::string::npos) return true;
    std::istringstream fields(line.substr(close + 1));
    std::string skipped;
    for (int field = 3; field < 9; ++field) fields >> skipped;  // the state up to the terminal's group
    unsigned long flags = 0;
    return !(fields >> flags) || (flags & kExiting) != 0;
}

// Whether another process could take the lock of `folder` now.
inline bool lockFree(const std::string& folder) {
    const std::string path = folder + "/" + InstanceLock::kFileName;
    const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) return false;
    const bool free = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    ::close(fd);
    return free;
}

// `mode` is the probe's ("told" or "server"); `onLine` sees each line it prints before it
// quits (the test restarts a sound server on "playing"). `env` is added to the probe's.
inline QuitRun runQuitProbe(const char* probe, const char* mode,
                            const std::function<void(const std::string&)>& onLine = {},
                            const QProcessEnvironment& env = {}) {
    QuitRun run;
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString();
    std::filesystem::copy_file(std::filesystem::path(ZELMOR_SOURCE_DIR) / "data" / "BigRedara.dat",
                               folder + "/BigRedara.dat");
    QProcess program;
    QProcessEnvironment all = QProcessEnvironment::systemEnvironment();
    all.insert("ZELMOR_HOME", dir.path());
    all.insert(env);
    program.setProcessEnvironment(all);
    program.start(probe, {mode});
    if (!program.waitForStarted(10000)) return run;
    QElapsedTimer clock;
    clock.start();
    while (!run.quitChosen && clock.elapsed() < 120000 && program.state() == QProcess::Running) {
        if (!program.canReadLine() && !program.waitForReadyRead(200)) continue;
        while (program.canReadLine()) {
            const std::string line = program.readLine().trimmed().toStdString();
            if (line.rfind("notice ", 0) == 0) run.notice = line.substr(7);
            if (line == "quit") {
                run.quitChosen = true;
                break;
            }
            if (onLine) onLine(line);
        }
    }
    if (run.quitChosen) {
        QElapsedTimer sinceQuit;
        sinceQuit.start();
        const qint64 pid = program.processId();
        while (sinceQuit.elapsed() < 10000) {
            const bool free = lockFree(folder);
            if (processEnded(pid)) {
                run.ended = true;
                run.endedAfterMs = static_cast<double>(sinceQuit.nsecsElapsed()) / 1e6;
                break;
            }
            // The kernel lets the lock go while the process ends, which may take a while on
            // a busy machine: free before it began to end is a lock let go too soon.
            if (free && !processExiting(pid)) run.lockFreeWhileRunning = true;
            QThread::msleep(2);
        }
    }
    if (!program.waitForFinished(run.ended ? 5000 : 100)) {
        program.kill();
        program.waitForFinished(5000);
    }
    run.exitCode = program.exitStatus() == QProcess::NormalExit ? program.exitCode() : -1;
    run.errors = program.readAllStandardError().toStdString();
    return run;
}

}  // namespace zelmor::testing
