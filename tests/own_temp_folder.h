#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace zelmor::testing {

// Gives the test process a temporary folder of its own and points TMPDIR at it before Qt
// starts, so that nothing a test, Qt or a library makes "in the temporary folder" lands
// beside other programs' files; the folder goes when the process ends normally. It is
// also the runtime folder unless the caller gave one (the sound-server runs give theirs,
// where the server's socket is).
class OwnTempFolder {
  public:
    OwnTempFolder() {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base && *base ? base : "/tmp") + "/zelmor-tests-XXXXXX";
        if (::mkdtemp(pattern.data()) == nullptr) return;  // the tests then use TMPDIR as given
        path_ = pattern;
        setenv("TMPDIR", path_.c_str(), 1);
        setenv("XDG_RUNTIME_DIR", path_.c_str(), 0);
    }
    ~OwnTempFolder() {
        if (path_.empty()) return;
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    OwnTempFolder(const OwnTempFolder&) = delete;
    OwnTempFolder& operator=(const OwnTempFolder&) = delete;

  private:
    std::string path_;
};

}  // namespace zelmor::testing
