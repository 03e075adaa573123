/*
 * Trims blanks, never NULs, from both ends; all-blank or empty text gives empty.
 */
#include "model/fixed_text.h"

namespace zelmor {

std::string trimBlanks(std::string_view s) {
    auto b = s.find_first_not_of(' ');
    if (b == std::string_view::npos) return {};
    auto e = s.find_last_not_of(' ');
    return std::string(s.substr(b, e - b + 1));
}

}  // namespace zelmor
