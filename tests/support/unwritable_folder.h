#pragma once

// A folder that takes no new file, met by a process of its own, for the tests of what a
// write that fails there says. Nothing changes outside that process.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace zelmor::testing {

// What keeps the folder from taking a new file.
enum class Unwritable {
    ReadOnlyMount,   // the folder is a read-only mount; file and folder keep their permissions
    PermissionBits,  // the permission bits, which root meets too: the caller sets them
};

// Runs `work` in a child process that meets `how` at `folder`: a user and mount namespace
// of its own makes the folder a read-only mount there (nowhere else), or, without a user
// mapping, leaves the child only the permission bits, as for anybody but root. Gives what
// `work` returned, "(the child failed)" when it did not return, or nothing when the system
// gives no such namespace to a process and the case cannot be made.
std::optional<std::string> inAChildThatMeets(Unwritable how, const std::filesystem::path& folder,
                                             const std::function<std::string()>& work);

}  // namespace zelmor::testing
