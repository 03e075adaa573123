#include "model/file_io.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <functional>
#include <optional>
#include <random>

#include "platform/system_reason.h"

namespace zelmor {
namespace {

namespace fs = std::filesystem;

int createFile(const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); }

FlushCall flushCall = ::fsync;
WriteCall writeCall = ::pwrite;
CreateCall createCall = createFile;

std::string quoted(const fs::path& p) { return "\"" + p.string() + "\""; }
// The reasons a user can act on in our words, any other in the system's.
Failure failure(const fs::path& p, const char* what, int error) {
    const std::string reason = systemReason(error);
    return {quoted(p) + " " + what + ": " + (reason.empty() ? std::strerror(error) : reason)};
}

// The file a path finally names, following symbolic links as the kernel would (at most
// 40 of them); a dangling link names the file it would create.
Result<fs::path> resolveLinks(const fs::path& path) {
    fs::path p = fs::absolute(path);
    for (int hops = 0; hops <= 40; ++hops) {
        std::error_code ec;
        if (!fs::is_symlink(fs::symlink_status(p, ec))) return p;
        const fs::path target = fs::read_symlink(p, ec);
        if (ec) return Failure{quoted(p) + " bağlantısı okunamadı: " + ec.message()};
        p = target.is_absolute() ? target : p.parent_path() / target;
    }
    return failure(path, "açılamadı", ELOOP);
}

// The longest file name the folder takes; Linux file systems take 255 bytes.
std::size_t longestNameIn(const fs::path& folder) {
    const long limit = ::pathconf(folder.c_str(), _PC_NAME_MAX);
    return limit > 0 ? static_cast<std::size_t>(limit) : 255;
}

// "<name>." then 12 hex digits, then "~".
constexpr std::size_t kSuffixBytes = 14;

// The part of a file's name its temporary file begins with: the whole name when the
// suffix still fits, else as much of it as leaves room for the suffix, cut between
// characters, so that a name the folder takes is never refused for its temporary file.
std::string temporaryStem(const std::string& name, std::size_t longestName) {
    if (name.size() + kSuffixBytes <= longestName) return name;
    std::size_t cut = longestName > kSuffixBytes ? longestName - kSuffixBytes : 0;
    cut = std::min(cut, name.size());
    while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
    return name.substr(0, cut);
}

// A name nobody else is likely to hold; O_EXCL settles the rare clash.
std::string uniqueSuffix() {
    static std::mt19937_64 random{std::random_device{}() ^ static_cast<std::uint64_t>(::getpid())};
    char text[24];
    std::snprintf(text, sizeof text, ".%012llx~",
                  static_cast<unsigned long long>(random() & 0xFFFFFFFFFFFFull));
    return text;
}

}  // namespace

FlushCallOverride::FlushCallOverride(FlushCall call) : previous_(flushCall) { flushCall = call; }
FlushCallOverride::~FlushCallOverride() { flushCall = previous_; }
WriteCallOverride::WriteCallOverride(WriteCall call) : previous_(writeCall) { writeCall = call; }
WriteCallOverride::~WriteCallOverride() { writeCall = previous_; }
CreateCallOverride::CreateCallOverride(CreateCall call) : previous_(createCall) { createCall = call; }
CreateCallOverride::~CreateCallOverride() { createCall = previous_; }

bool writeAllAt(int fd, const void* data, std::size_t size, std::uint64_t offset) {
    const auto* p = static_cast<const std::uint8_t*>(data);
    while (size > 0) {
        const ssize_t n = writeCall(fd, p, size, static_cast<off_t>(offset));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        // Nothing written and no error: the file system takes no more.
        if (n == 0) {
            errno = ENOSPC;
            return false;
        }
        p += n, offset += static_cast<std::uint64_t>(n), size -= static_cast<std::size_t>(n);
    }
    return true;
}

Failure ReplacingFileWriter::failed(const std::string& file, const char* what, int error) {
    error_ = error;
    return failure(file, what, error);
}

Result<void> ReplacingFileWriter::begin(const std::string& path) {
    abandon();
    error_ = 0;
    const auto resolved = resolveLinks(path);
    if (!resolved.ok()) return Failure{resolved.error()};
    const fs::path& target = resolved.value();
    const fs::path folder = target.parent_path();

    // An existing file keeps its permissions, and one its owner made read-only stays as it is.
    // Only the file's own permission refuses it: one its owner may not write is called
    // read-only, one this user may not write is told with the system's reason, as a file
    // system mounted read-only or any other reason is below.
    mode_t mode = 0666;
    bool existed = false;
    struct stat old {};
    if (::lstat(target.c_str(), &old) == 0) {
        if (!S_ISREG(old.st_mode)) return Failure{quoted(target) + " bir dosya değil."};
        if ((old.st_mode & S_IWUSR) == 0)
            return Failure{quoted(target) + " salt okunur bir dosya; üzerine yazılmadı."};
        if (::access(target.c_str(), W_OK) != 0 && errno == EACCES)
            return failed(target, "üzerine yazılamadı", EACCES);
        mode = old.st_mode & 07777;
        existed = true;
    } else if (errno != ENOENT) {
        return failed(target, "okunamadı", errno);
    }

    // The temporary file is ours alone and gone when a step fails: what fails is told of
    // the target, the name the user knows, or of its folder when no file can be made there.
    const std::string stem = temporaryStem(target.filename().string(), longestNameIn(folder));
    fs::path temp;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temp = folder / (stem + uniqueSuffix());
        fd = createCall(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                        existed ? 0600 : 0666);
        if (fd < 0 && errno != EEXIST) return failed(folder, "klasörüne dosya yazılamadı", errno);
    }
    if (fd < 0) return failed(folder, "klasörüne dosya yazılamadı", EEXIST);
    fd_ = fd;
    temp_ = temp.string();
    target_ = target.string();
    if (existed && ::fchmod(fd, mode) != 0) {
        const int why = errno;
        abandon();
        return failed(target, "yazılamadı", why);
    }
    return {};
}

Result<void> ReplacingFileWriter::writeAt(std::uint64_t offset, const void* data, std::size_t size) {
    if (fd_ < 0) return failed(target_, "yazılamadı", EBADF);
    if (!writeAllAt(fd_, data, size, offset)) return failed(target_, "yazılamadı", errno);
    return {};
}

void ReplacingFileWriter::abandon() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (!temp_.empty()) ::unlink(temp_.c_str());
    temp_.clear();
}

Result<void> ReplacingFileWriter::finish() {
    if (fd_ < 0) return failed(target_, "yazılamadı", EBADF);
    const fs::path temp = temp_, target = target_, folder = fs::path(target_).parent_path();
    auto fail = [&](const char* what) {
        const int why = errno;
        abandon();
        return failed(target, what, why);
    };
    if (flushCall(fd_) != 0) return fail("diske yazılamadı");
    const int closed = ::close(fd_);
    fd_ = -1;
    if (closed != 0) return fail("diske yazılamadı");
    if (::rename(temp.c_str(), target.c_str()) != 0) return fail("kaydedilemedi");
    temp_.clear();

    // The rename itself reaches the disk only with its folder.
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) return failed(folder, "klasörü açılamadı", errno);
    const int synced = flushCall(dir);
    const int why = errno;
    ::close(dir);
    if (synced != 0 && why != EINVAL) return failed(folder, "klasörü diske yazılamadı", why);
    return {};
}

Result<void> writeFileReplacing(const std::string& path, std::span<const std::uint8_t> bytes) {
    ReplacingFileWriter out;
    if (auto begun = out.begin(path); !begun.ok()) return begun;
    if (auto written = out.writeAt(0, bytes.data(), bytes.size()); !written.ok()) {
        out.abandon();
        return written;
    }
    return out.finish();
}

namespace {

// `stem` empty: any file's leftover.
bool isLeftoverName(const std::string& entry, const std::string& stem) {
    // The stem, "." then 12 hex digits as uniqueSuffix writes them, then "~".
    const std::size_t n = entry.size();
    if (n <= kSuffixBytes || entry.back() != '~' || entry[n - kSuffixBytes] != '.') return false;
    for (std::size_t i = n - kSuffixBytes + 1; i + 1 < n; ++i)
        if (!std::isdigit(static_cast<unsigned char>(entry[i])) && (entry[i] < 'a' || entry[i] > 'f'))
            return false;
    return stem.empty() || entry.compare(0, n - kSuffixBytes, stem) == 0;
}

// Removes the entries of `folder` whose names `ours` takes that are regular files of this
// user left unchanged for kStaleTemporarySeconds. One rule for every removal: a younger
// one may be a save under way in another instance, and the save that made it renames or
// removes it itself.
int removeOwnFiles(const std::string& folder, const std::function<bool(const std::string&)>& ours) {
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) return 0;
    DIR* entries = ::fdopendir(dir);
    if (!entries) {
        ::close(dir);
        return 0;
    }
    const uid_t me = ::geteuid();
    const std::time_t staleBefore = std::time(nullptr) - kStaleTemporarySeconds;
    int removed = 0;
    std::vector<std::string> leftovers;
    while (const dirent* e = ::readdir(entries))
        if (ours(e->d_name)) leftovers.emplace_back(e->d_name);
    for (const std::string& entry : leftovers) {
        struct stat st {};
        // Judged by the entry itself, never by what a link names.
        if (::fstatat(dir, entry.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
        if (!S_ISREG(st.st_mode) || st.st_uid != me) continue;
        if (!(st.st_mtime < staleBefore)) continue;
        if (::unlinkat(dir, entry.c_str(), 0) == 0) ++removed;
    }
    ::closedir(entries);
    return removed;
}

// "<name>.EVD", the extension in any case, as the open command takes a piece's name.
bool isPieceName(const std::string& name) {
    if (name.size() <= 4) return false;
    std::string ext = name.substr(name.size() - 4);
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::toupper(c); });
    return ext == ".EVD";
}

// A leftover of any piece's save.
bool isPieceLeftover(const std::string& entry) {
    return isLeftoverName(entry, {}) && isPieceName(entry.substr(0, entry.size() - kSuffixBytes));
}

}  // namespace

int removeLeftoverTemporaries(const std::string& folder) {
    return removeOwnFiles(folder, [](const std::string& entry) { return isLeftoverName(entry, {}); });
}

int removeStalePieceTemporaries(const std::string& folder) { return removeOwnFiles(folder, isPieceLeftover); }

int removeLeftoversAfterSaving(const std::string& path) {
    const auto resolved = resolveLinks(path);
    if (!resolved.ok()) return 0;
    const fs::path& target = resolved.value();
    if (target.filename().empty()) return 0;
    const std::string folder = target.parent_path().string();
    const std::string stem = temporaryStem(target.filename().string(), longestNameIn(folder));
    return removeOwnFiles(folder, [&](const std::string& entry) {
        return isLeftoverName(entry, stem) || isPieceLeftover(entry);
    });
}

int removeStalePieceTemporariesBeside(const std::string& path) {
    const auto resolved = resolveLinks(path);
    if (!resolved.ok()) return 0;
    return removeStalePieceTemporaries(resolved.value().parent_path().string());
}

}  // namespace zelmor
