#include "platform/bounded_read.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

namespace zelmor {

namespace {

Failure failure(const std::string& path, const char* what, int error) {
    return {"\"" + path + "\" " + what + ": " + std::strerror(error)};
}

// Reads until `into` holds `want` bytes or the file ends, growing it a piece at a time.
// Ends early, with `into` holding what was read, when the file ends first.
Result<void> readPieces(int fd, const std::string& path, std::size_t want, std::vector<std::uint8_t>& into) {
    while (into.size() < want) {
        const std::size_t piece = std::min(kReadPieceBytes, want - into.size());
        const std::size_t at = into.size();
        into.resize(at + piece);
        const ssize_t n = ::read(fd, into.data() + at, piece);
        if (n < 0 && errno == EINTR) {
            into.resize(at);
            continue;
        }
        if (n < 0) return failure(path, "okunamadı", errno);
        into.resize(at + static_cast<std::size_t>(n));
        if (n == 0) break;
    }
    return {};
}

}  // namespace

OutsideFile::~OutsideFile() {
    if (fd_ >= 0) ::close(fd_);
}

OutsideFile::OutsideFile(OutsideFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), size_(other.size_) {}

OutsideFile& OutsideFile::operator=(OutsideFile&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = std::exchange(other.fd_, -1);
        size_ = other.size_;
    }
    return *this;
}

int OutsideFile::release() { return std::exchange(fd_, -1); }

Result<OutsideFile> openOutsideFile(const std::string& path) {
    // Opening does not wait for a writer when the name is a pipe; it is refused below.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return failure(path, "açılamadı", errno);
    OutsideFile file(fd, 0);
    struct stat st {};
    if (::fstat(fd, &st) != 0) return failure(path, "okunamadı", errno);
    if (!S_ISREG(st.st_mode)) return Failure{"\"" + path + "\" bir dosya değil."};
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) return failure(path, "açılamadı", errno);
    return OutsideFile(file.release(), static_cast<std::uint64_t>(std::max<off_t>(st.st_size, 0)));
}

std::string tooLargeMessage(const std::string& path, std::uint64_t size, std::size_t limit) {
    const std::string held =
        size > 0 ? std::to_string(size) + " bayt" : std::to_string(limit) + " bayttan büyük";
    return "\"" + path + "\" okunmadı: dosya çok büyük (" + held + "); bu türden bir dosya en çok " +
           std::to_string(limit) + " bayt olabilir.";
}

Result<void> readFileAtMost(const std::string& path, std::size_t limit, std::vector<std::uint8_t>& into) {
    auto opened = openOutsideFile(path);
    if (!opened.ok()) return Failure{opened.error()};
    const OutsideFile& file = opened.value();
    // The size is checked before any memory is taken for it: a huge or sparse file costs
    // nothing to refuse.
    if (file.size() > limit) return Failure{tooLargeMessage(path, file.size(), limit)};
    into.clear();
    // A size within the limit is the likely length: one allocation for all the pieces.
    into.reserve(static_cast<std::size_t>(file.size()) + 1);
    // One byte past the limit is asked for, so a file that holds more than its size said
    // is caught without reading it all.
    if (auto read = readPieces(file.fd(), path, limit + 1, into); !read.ok()) return read;
    if (into.size() > limit) return Failure{tooLargeMessage(path, 0, limit)};
    return {};
}

Result<void> readFileStart(const std::string& path, std::size_t count, std::vector<std::uint8_t>& into) {
    auto opened = openOutsideFile(path);
    if (!opened.ok()) return Failure{opened.error()};
    const OutsideFile& file = opened.value();
    into.clear();
    into.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(file.size(), count)));
    return readPieces(file.fd(), path, count, into);
}

bool readExactly(int fd, std::uint64_t at, void* into, std::size_t count) {
    auto* p = static_cast<char*>(into);
    while (count > 0) {
        const ssize_t n = ::pread(fd, p, count, static_cast<off_t>(at));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n, at += static_cast<std::uint64_t>(n), count -= static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace zelmor
