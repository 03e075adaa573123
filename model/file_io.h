#pragma once

// Whole-file reading and the one way every file of ours is replaced on disk.

#include <sys/types.h>

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "base/result.h"
#include "platform/bounded_read.h"

namespace zelmor {

// Writes `bytes` to a new file with a unique name beside the target (created exclusively,
// never through a link), flushes it to the disk, renames it over the target and flushes
// the folder, so a crash or power loss leaves either the old file or the new one whole.
// A target that is a symbolic link is resolved and the file it names is replaced; the
// replacement keeps the old file's permission bits. A file without write permission is
// refused, not replaced. On failure the temporary file is gone, the target untouched, and
// the reason (naming the file) is returned.
Result<void> writeFileReplacing(const std::string& path, std::span<const std::uint8_t> bytes);

// The same steps for a file written in pieces: begin makes the unique temporary file
// beside the target, the pieces go into it, and finish flushes it, renames it over the
// target and flushes the folder. Until finish succeeds the target is untouched; a writer
// dropped or abandoned removes its temporary file. Each step gives the reason (naming
// the target: the temporary file is gone by then) when it fails. A reason the user can act
// on (a read-only disk, a missing permission, a full disk...) is told in our words
// (platform/system_reason.h), any other in the system's.
class ReplacingFileWriter {
  public:
    ReplacingFileWriter() = default;
    ~ReplacingFileWriter() { abandon(); }
    ReplacingFileWriter(const ReplacingFileWriter&) = delete;
    ReplacingFileWriter& operator=(const ReplacingFileWriter&) = delete;

    Result<void> begin(const std::string& path);
    // `size` bytes at byte `offset` of the new file.
    Result<void> writeAt(std::uint64_t offset, const void* data, std::size_t size);
    Result<void> finish();
    void abandon();
    bool isOpen() const { return fd_ >= 0; }
    const std::string& tempPath() const { return temp_; }
    // The system's error number behind the last step that failed, 0 when none or when
    // the refusal was ours (no regular file, a read-only file).
    int error() const { return error_; }

  private:
    Failure failed(const std::string& file, const char* what, int error);

    std::string target_, temp_;
    int fd_ = -1;
    int error_ = 0;
};

// What an interrupted replacement leaves behind is its temporary file, "<name>.<12 hex
// digits>~" beside the target; for a name too long to take the 14 bytes more, its first
// whole characters stand for <name>, as many as the folder has room for. Every removal
// below takes only regular files of this user (a link of such a name is never followed
// nor removed) left unchanged for kStaleTemporarySeconds: a save under way, in this
// instance or in another one that uses the same folder, writes its temporary file and
// renames it away within moments, so one that old is no save's any more. Each gives how
// many were removed.
constexpr long kStaleTemporarySeconds = 10 * 60;
// Such files of any name in `folder`.
int removeLeftoverTemporaries(const std::string& folder);

// A piece's save killed on its way leaves "<name>.EVD.<12 hex digits>~" (the extension in
// any case), which no later save of another name would ever remove. These remove such
// files from `folder`, or from the folder of the file `path` names, whatever piece they
// were of.
int removeStalePieceTemporaries(const std::string& folder);
int removeStalePieceTemporariesBeside(const std::string& path);
// After a save of the file `path` names (links resolved as the replacement resolves them):
// its own leftovers, those under a name cut short included, and those of the folder's
// other pieces, in one reading of the folder.
int removeLeftoversAfterSaving(const std::string& path);

// Writes all `size` bytes at byte `offset` of the open file `fd`, again after an
// interruption or a short write. False, with errno saying why, when they could not all be
// written (ENOSPC on a full disk): what stands in the file there is then unknown.
bool writeAllAt(int fd, const void* data, std::size_t size, std::uint64_t offset);

// The call that writes at a place in a file (pwrite by default), under every write of
// writeAllAt. Tests replace it to make a disk fill up or fail; WriteCallOverride restores it.
using WriteCall = ssize_t (*)(int fd, const void* data, std::size_t size, off_t offset);
class WriteCallOverride {
  public:
    explicit WriteCallOverride(WriteCall call);
    ~WriteCallOverride();
    WriteCallOverride(const WriteCallOverride&) = delete;
    WriteCallOverride& operator=(const WriteCallOverride&) = delete;

  private:
    WriteCall previous_;
};

// The call that creates the temporary file beside the target (open by default). Tests
// replace it to make a folder refuse new files for a reason of their choosing, as a
// read-only disk does; CreateCallOverride restores it.
using CreateCall = int (*)(const char* path, int flags, mode_t mode);
class CreateCallOverride {
  public:
    explicit CreateCallOverride(CreateCall call);
    ~CreateCallOverride();
    CreateCallOverride(const CreateCallOverride&) = delete;
    CreateCallOverride& operator=(const CreateCallOverride&) = delete;

  private:
    CreateCall previous_;
};

// The call that flushes a file or folder to the disk (fsync by default). Tests replace it
// to see what is flushed and when; FlushCallOverride restores it.
using FlushCall = int (*)(int fd);
class FlushCallOverride {
  public:
    explicit FlushCallOverride(FlushCall call);
    ~FlushCallOverride();
    FlushCallOverride(const FlushCallOverride&) = delete;
    FlushCallOverride& operator=(const FlushCallOverride&) = delete;

  private:
    FlushCall previous_;
};

}  // namespace zelmor
