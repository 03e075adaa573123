/*
 * Runs the caller's work in a forked child. For a read-only mount, the child takes new user and
 * mount namespaces, maps itself to root there and bind-mounts the folder read-only. For permission
 * bits, it takes only an unmapped user namespace, so even root loses its privilege. The child
 * sends work's text through a pipe. Exit code 2 means the namespace could not be made, and 1 means
 * the text was not all written.
 */
#include "tests/support/unwritable_folder.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <utility>

namespace zelmor::testing {
namespace {

bool writeTo(const std::string& file, const std::string& text) {
    const int fd = ::open(file.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) return false;
    // A partial write counts as failure and is not retried.
    const bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    ::close(fd);
    return ok;
}

// Mount flags a bind mount's read-only remount must keep: those the mount already has.
unsigned long keptMountFlags(const std::filesystem::path& folder) {
    struct statvfs st {};
    // When statvfs fails, no flags are kept and the remount asks only for read-only.
    if (::statvfs(folder.c_str(), &st) != 0) return 0;
    unsigned long flags = 0;
    // Each pair turns a statvfs flag into its mount flag, because the remount must keep every flag
    // the mount already has.
    const std::pair<unsigned long, unsigned long> kept[] = {
        {ST_NOSUID, MS_NOSUID},   {ST_NODEV, MS_NODEV},           {ST_NOEXEC, MS_NOEXEC},
        {ST_NOATIME, MS_NOATIME}, {ST_NODIRATIME, MS_NODIRATIME}, {ST_RELATIME, MS_RELATIME}};
    for (auto [st_flag, ms_flag] : kept)
        if (st.f_flag & st_flag) flags |= ms_flag;
    return flags;
}

}  // namespace

std::optional<std::string> inAChildThatMeets(Unwritable how, const std::filesystem::path& folder,
                                             const std::function<std::string()>& work) {
    // Read before unshare, since the maps written inside the new namespace need the outer ids.
    const uid_t uid = ::geteuid();
    const gid_t gid = ::getegid();
    int out[2];
    if (::pipe(out) != 0) return std::nullopt;
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(out[0]);
        ::close(out[1]);
        return std::nullopt;
    }
    if (child == 0) {
        ::close(out[0]);
        const bool readOnly = how == Unwritable::ReadOnlyMount;
        if (::unshare(CLONE_NEWUSER | (readOnly ? CLONE_NEWNS : 0)) != 0) {
            // Anybody but root meets the permission bits without it.
            if (readOnly || uid == 0) ::_exit(2);
        } else if (readOnly) {
            // setgroups must be denied before gid_map can be written, and making / private first
            // keeps the bind mount inside this namespace.
            if (!writeTo("/proc/self/setgroups", "deny") ||
                !writeTo("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") ||
                !writeTo("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1") ||
                ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
                ::mount(folder.c_str(), folder.c_str(), nullptr, MS_BIND, nullptr) != 0 ||
                ::mount(nullptr, folder.c_str(), nullptr,
                        MS_REMOUNT | MS_BIND | MS_RDONLY | keptMountFlags(folder), nullptr) != 0)
                ::_exit(2);
        }
        const std::string text = work();
        const bool written = ::write(out[1], text.data(), text.size()) == static_cast<ssize_t>(text.size());
        ::_exit(written ? 0 : 1);
    }
    ::close(out[1]);
    std::string told;
    char buffer[512];
    // Reads to end of file before waiting, so a child whose text fills the pipe is not blocked;
    // end of file comes only because the parent closed its write end.
    for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;)
        told.append(buffer, static_cast<std::size_t>(n));
    ::close(out[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 2) return std::nullopt;
    // A signal or exit code 1 ends here.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "(the child failed)";
    return told;
}

}  // namespace zelmor::testing
