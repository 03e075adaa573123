#pragma once

// Reading a file a user can put in place: its size checked against what its format can
// be before any memory is taken for it.

#include <cstdint>
#include <string>
#include <vector>

#include "base/result.h"

namespace zelmor {

// A file a user can put in place, open for reading; closed with the object.
class OutsideFile {
  public:
    OutsideFile() = default;
    OutsideFile(int fd, std::uint64_t size) : fd_(fd), size_(size) {}
    ~OutsideFile();
    OutsideFile(OutsideFile&& other) noexcept;
    OutsideFile& operator=(OutsideFile&& other) noexcept;
    OutsideFile(const OutsideFile&) = delete;
    OutsideFile& operator=(const OutsideFile&) = delete;

    int fd() const { return fd_; }
    // As the system told it when the file was opened (0 for some files that hold more).
    std::uint64_t size() const { return size_; }
    // The descriptor, now the caller's to close.
    int release();

  private:
    int fd_ = -1;
    std::uint64_t size_ = 0;
};

// Opens `path` for reading without ever waiting on it (a pipe nobody writes to, a
// device), and takes it only when it is a regular file: anything else is refused by
// name. Reads from the file then block as from any file.
Result<OutsideFile> openOutsideFile(const std::string& path);

// `count` bytes of `fd` at `at`, all of them or false.
bool readExactly(int fd, std::uint64_t at, void* into, std::size_t count);

// Reads a whole file of at most `limit` bytes into `into` (its memory reused), in pieces
// of at most kReadPieceBytes, so memory grows only with what the file really holds. A
// file its size shows to be larger than `limit` is refused before anything is read, as
// is one that turns out to hold more while it is read (a growing file, or one whose size
// the system does not tell). On failure the reason, naming the file; `into` is then
// unspecified.
constexpr std::size_t kReadPieceBytes = 64 * 1024;
Result<void> readFileAtMost(const std::string& path, std::size_t limit, std::vector<std::uint8_t>& into);

// The first `count` bytes of a file whose format uses a leading part of known length and
// lets the file be longer; all of it when it is shorter. Opened as openOutsideFile
// opens, and read in bounded pieces.
Result<void> readFileStart(const std::string& path, std::size_t count, std::vector<std::uint8_t>& into);

// The refusal readFileAtMost gives for a file of `size` bytes (0: more than `limit`, how
// much more unknown) against `limit`.
std::string tooLargeMessage(const std::string& path, std::uint64_t size, std::size_t limit);

}  // namespace zelmor
