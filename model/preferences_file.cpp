/*
 * Saves the user's preferences: the header's preference fields are copied into the record, which
 * is packed and laid over the first bytes of the file's current contents before the whole file is
 * replaced.
 */
#include "model/preferences_file.h"

#include <algorithm>
#include <filesystem>

#include "model/file_io.h"
#include "model/packed_io.h"

namespace zelmor {

void preferencesFromHeader(const PieceHeader& h, PreferencesRecord& p) { copyPreferenceFields(h, p); }

Result<void> writePreferencesFile(const std::string& path, const PreferencesRecord& prefs) {
    const std::vector<std::uint8_t> record = pack(prefs);
    std::error_code ec;
    const bool exists = std::filesystem::exists(path, ec);
    // A path that exists but is no regular file, such as a folder, is refused before anything is
    // read.
    if (exists && !std::filesystem::is_regular_file(path, ec))
        return Failure{"\"" + path + "\" bir dosya değil."};
    std::vector<std::uint8_t> bytes;
    if (exists) {
        // An existing file that cannot be read would lose its tail: leave it alone.
        if (auto read = readFileAtMost(path, kPreferencesFileLimit, bytes); !read.ok()) return read;
    }
    // A missing or short file grows to the record's size with zero bytes; a longer file keeps its
    // tail.
    if (bytes.size() < record.size()) bytes.resize(record.size());
    std::copy(record.begin(), record.end(), bytes.begin());
    return writeFileReplacing(path, bytes);
}

}  // namespace zelmor
