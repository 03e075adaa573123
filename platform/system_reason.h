#pragma once

// Why a file operation failed, as the user reads it in our Turkish messages. The system's
// own texts are English, so only the reasons a user can act on are told, in Turkish: a
// full disk, a full quota, a failing disk, a read-only disk, a missing permission, a
// folder where a file should be. Any other reason is left out; the message still says
// what failed.

#include <string>

namespace zelmor {

// The reason for the system's error number `error`; empty for one we do not tell.
std::string systemReason(int error);
// `what` (such as "\"temp.001\" yazılamadı") with ": " and the reason after it, or alone.
std::string withSystemReason(const std::string& what, int error);

}  // namespace zelmor
