/*
 * Builds the built-in genus and çeşni tables, and reads and writes the genus table file. Loading
 * reads at most kGenusFileBytes and zero-pads a short file. It unpacks the result into a scratch
 * table and puts out-of-range offsets back to the defaults BuildDefaultGenera gives, and only then
 * copies it to the caller's table. Saving packs the table and replaces the file whole.
 */
#include "model/genus.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "model/file_io.h"
#include "model/packed_io.h"

namespace zelmor {
namespace {

constexpr std::array<std::int16_t, 10> kUssak{0, 21, 39, 66, 93, 66, 39, 18, 0, -27};
constexpr std::array<std::int16_t, 10> kHicaz{0, 24, 52, 66, 93, 66, 52, 24, 0, -27};
constexpr std::array<std::int16_t, 10> kPlaceholder{0, 27, 39, 66, 93, 66, 39, 27, 0, -27};

}  // namespace

void BuildDefaultGenera(GenusTable& table) {
    table[0].Name.assign("Uşşak");
    table[0].Offsets = kUssak;
    table[1].Name.assign("Hicaz");
    table[1].Offsets = kHicaz;
    // Entries 2 to 49 are named by their number in two digits, "02" to "49", which with the
    // terminating NUL just fills name[3].
    for (int i = 2; i < 50; ++i) {
        char name[3];
        std::snprintf(name, sizeof name, "%02d", i);
        table[i].Name.assign(name);
        table[i].Offsets = kPlaceholder;
    }
}

void BuildCesniNames(CesniNameTable& names) {
    static const char* const kNames[30] = {
        " Çeşni yok ",     " Tiz Muhayyer de ", " Tiz Gerdaniye de ", " Tiz Acem de ",    " Tiz Hüseyni de ",
        " Tiz Neva da ",   " Tiz Çargah da ",   " Tiz puselik de ",   " Muhayyer de ",    " Gerdaniye de ",
        " Acem de ",       " Hüseyni de ",      " Neva da ",          " Çargah da ",      " Puselik de ",
        " Dügah da ",      " Rast da ",         " Acemaşiran da ",    " Hüs.Aşiran da ",  " Yegah da ",
        " K.Çargah da ",   " K.Puselik de ",    " K.Dügah da ",       " K.Rast da ",      " K.A.Aşiran da ",
        " K.H.Aşiran da ", " K.Yegah da ",      " K.K.Çargah da ",    " K.K.Puselik de ", " K.K.Dügah da "};
    for (int i = 0; i < 30; ++i) names[i].assign(kNames[i]);
}

Result<bool> loadGenusFile(const std::string& path, GenusTable& table) {
    std::vector<std::uint8_t> bytes;
    std::error_code ec;
    // The error_code form does not throw: a path that cannot be looked at counts as a missing
    // file, giving false with the table unchanged.
    if (!std::filesystem::exists(path, ec)) return false;
    // The table is all the file can hold: a longer file is no genus table and is refused
    // unread, naming it.
    if (auto read = readFileAtMost(path, kGenusFileBytes, bytes); !read.ok()) return Failure{read.error()};
    // The table is cleared and then filled with what the file holds: a short file leaves
    // the rest of it empty.
    std::vector<std::uint8_t> record(kGenusFileBytes, 0);
    // bytes holds at most kGenusFileBytes here, since a longer file was refused, so the copy stays
    // inside record; a 900-byte file leaves the second half zero.
    std::copy_n(bytes.begin(), bytes.size(), record.begin());
    GenusTable read;
    if (!unpack(record, read)) return Failure{"\"Cinsler.dat\" okunamadı."};
    GenusTable defaults;
    BuildDefaultGenera(defaults);
    // Each offset is checked on its own: if entry 1's fourth offset is read as 600, past 477, it
    // becomes 66 from kHicaz, and the rest of the entry stays as read.
    for (int i = 0; i < 50; ++i)
        for (int k = 0; k < 10; ++k)
            if (read[i].Offsets[k] < -kOffsetLimit || read[i].Offsets[k] > kOffsetLimit)
                read[i].Offsets[k] = defaults[i].Offsets[k];
    // The caller's table changes only here, after every step has passed, so any failure above
    // leaves it as it was.
    table = read;
    return true;
}

Result<void> saveGenusFile(const std::string& path, const GenusTable& table) {
    return writeFileReplacing(path, pack(table));
}

}  // namespace zelmor
