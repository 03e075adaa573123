#pragma once

// One step of the writer of outside files refused by the system with an error number, for
// as long as the object lives: the creation of the temporary file, a write or the flush.

#include <cerrno>
#include <optional>

#include "model/file_io.h"

namespace zelmor::testing {

class RefusedWriteStep {
  public:
    enum Step { Create, Write, Flush };
    RefusedWriteStep(Step step, int error) {
        refusal() = error;
        if (step == Create) create_.emplace(refuseCreate);
        if (step == Write) write_.emplace(refuseWrite);
        if (step == Flush) flush_.emplace(refuseFlush);
    }

  private:
    static int& refusal() {
        static int error = 0;
        return error;
    }
    static int refuseCreate(const char*, int, mode_t) {
        errno = refusal();
        return -1;
    }
    static ssize_t refuseWrite(int, const void*, std::size_t, off_t) {
        errno = refusal();
        return -1;
    }
    static int refuseFlush(int) {
        errno = refusal();
        return -1;
    }
    std::optional<CreateCallOverride> create_;
    std::optional<WriteCallOverride> write_;
    std::optional<FlushCallOverride> flush_;
};

}  // namespace zelmor::testing
