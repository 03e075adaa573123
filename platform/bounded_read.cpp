#include "platform/bounded_read.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace zelmor {
namespace {

Failure failure(const std::string& path, const char* what, int error) {
    return {"\"" + path + "\" " + what + ": " + std::strerror(error)};
}

}  // namespace

std::string tooLargeMessage(const std::string& path, std::uint64_t size, std::size_t limit) {
    const std::string held =
        size > 0 ? std::to_string(size) + " bayt" : std::to_string(limit) + " bayttan büyük";
    return "\"" + path + "\" okunmadı: dosya çok büyük (" + held + "); bu türden bir dosya en çok " +
           std::to_string(limit) + " bayt olabilir.";
}

Result<void> readFileAtMost(const std::string& path, std::size_t limit, std::vector<std::uint8_t>& into) {
    // Opening does not wait for a writer when the name is a pipe; it is refused below.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return failure(path, "açılamadı", errno);
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        const int why = errno;
        ::close(fd);
        return failure(path, "okunamadı", why);
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        return Failure{"\"" + path + "\" bir dosya değil."};
    }
    // The size is checked before any memory is taken for it: a huge or sparse file costs
    // nothing to refuse.
    if (st.st_size > 0 && static_cast<std::uint64_t>(st.st_size) > limit) {
        ::close(fd);
        return Failure{tooLargeMessage(path, static_cast<std::uint64_t>(st.st_size), limit)};
    }
    into.clear();
    // A size within the limit is the likely length: one allocation for all the pieces.
    into.reserve(static_cast<std::size_t>(st.st_size) + 1);
    for (;;) {
        // One byte past the limit is asked for, so a file that holds more than its size
        // said is caught without reading it all.
        const std::size_t room = limit + 1 - into.size();
        const std::size_t piece = std::min(kReadPieceBytes, room);
        const std::size_t at = into.size();
        into.resize(at + piece);
        const ssize_t n = ::read(fd, into.data() + at, piece);
        if (n < 0 && errno == EINTR) {
            into.resize(at);
            continue;
        }
        if (n < 0) {
            const int why = errno;
            ::close(fd);
            return failure(path, "okunamadı", why);
        }
        into.resize(at + static_cast<std::size_t>(n));
        if (n == 0) break;
        if (into.size() > limit) {
            ::close(fd);
            return Failure{tooLargeMessage(path, 0, limit)};
        }
    }
    ::close(fd);
    return {};
}

}  // namespace zelmor
