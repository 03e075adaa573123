/*
 * systemReason switches on the error number and gives an empty string for any number it does not
 * list; withSystemReason builds on it, so an unlisted error leaves the message as it was.
 */
#include "platform/system_reason.h"

#include <cerrno>

namespace zelmor {

std::string systemReason(int error) {
    switch (error) {
        case ENOSPC:
            return "diskte yer kalmadı";
        case EDQUOT:
            return "disk kotanız doldu";
        case EIO:
            return "disk okunurken ya da yazılırken hata oldu";
        case EROFS:
            return "disk salt okunur";
        case EACCES:
        // EACCES and EPERM both read as a missing permission.
        case EPERM:
            return "bunun için izniniz yok";
        case EISDIR:
            return "bu adla bir klasör var";
        default:
            return {};
    }
}

std::string withSystemReason(const std::string& what, int error) {
    const std::string reason = systemReason(error);
    return reason.empty() ? what : what + ": " + reason;
}

}  // namespace zelmor
