#include "perform/usul_table.h"

#include <QDir>
#include <QFile>

#include "model/file_io.h"

namespace zelmor {

std::array<std::uint8_t, kUsulRecordBytes> packUsulRecord(const UsulRecord& r) {
    std::array<std::uint8_t, kUsulRecordBytes> out{};
    for (int b = 0; b < kUsulBeats; ++b) {
        const UsulBeat& beat = r.Beats[static_cast<std::size_t>(b)];
        std::uint8_t* p = out.data() + 9 * b;
        p[0] = beat.Length1;
        p[1] = beat.Length2;
        p[2] = beat.StrokeVariant;
        std::copy(beat.Text.begin(), beat.Text.end(), p + 3);
        std::copy(beat.Reserved.begin(), beat.Reserved.end(), p + 6);
    }
    out[1620] = r.Numerator;
    out[1621] = r.Denominator;
    std::copy(r.Name.bytes.begin(), r.Name.bytes.end(), out.begin() + 1622);
    std::copy(r.Reserved.begin(), r.Reserved.end(), out.begin() + 1662);
    return out;
}

UsulRecord unpackUsulRecord(const std::uint8_t* bytes) {
    UsulRecord r;
    for (int b = 0; b < kUsulBeats; ++b) {
        UsulBeat& beat = r.Beats[static_cast<std::size_t>(b)];
        const std::uint8_t* p = bytes + 9 * b;
        beat.Length1 = p[0];
        beat.Length2 = p[1];
        beat.StrokeVariant = p[2];
        std::copy(p + 3, p + 6, beat.Text.begin());
        std::copy(p + 6, p + 9, beat.Reserved.begin());
    }
    r.Numerator = bytes[1620];
    r.Denominator = bytes[1621];
    std::copy(bytes + 1622, bytes + 1662, r.Name.bytes.begin());
    std::copy(bytes + 1662, bytes + 1684, r.Reserved.begin());
    return r;
}

namespace {

// The table is looked up by its exact name: another letter case counts as missing.
bool present(const std::string& folder) {
    const QStringList names = QDir(QString::fromStdString(folder)).entryList(QDir::Files);
    return names.contains(QString::fromLatin1(kUsulFileName), Qt::CaseSensitive);
}

void settleBeatLengths(UsulRecord& r) {
    for (UsulBeat& b : r.Beats)
        if (b.Length1 != 0 && b.Length2 > b.Length1) b.Length2 = b.Length1;
}

Result<void> readRecords(const std::string& folder, int first, int last, std::vector<UsulRecord>& out) {
    if (!present(folder)) return Failure{"usul dosyası bulunamadı"};
    // A table that is there but cannot be read is reported rather than shown half.
    const Failure unreadable{"usul dosyası okunamadı"};
    const std::string path = folder + "/" + kUsulFileName;
    QFile f(QString::fromStdString(path));
    if (!f.open(QIODevice::ReadOnly)) return unreadable;
    if (static_cast<std::uint64_t>(f.size()) > kUsulFileLimit)
        return Failure{tooLargeMessage(path, static_cast<std::uint64_t>(f.size()), kUsulFileLimit)};
    std::array<std::uint8_t, kUsulRecordBytes> buffer{};
    for (int r = first; r <= last; ++r) {
        buffer.fill(0);
        const qint64 at = static_cast<qint64>(kUsulRecordBytes) * (r - 1);
        // Beyond the end of a shorter file a record reads empty.
        if (at < f.size()) {
            if (!f.seek(at)) return unreadable;
            if (f.read(reinterpret_cast<char*>(buffer.data()), kUsulRecordBytes) < 0) return unreadable;
        }
        out.push_back(unpackUsulRecord(buffer.data()));
        settleBeatLengths(out.back());
    }
    return {};
}

}  // namespace

Result<UsulRecord> readUsulRecord(const std::string& folder, int r) {
    if (r < 1 || r > kUsulListLines) r = 1;
    std::vector<UsulRecord> records;
    if (auto read = readRecords(folder, r, r, records); !read.ok()) return Failure{read.error()};
    return records.front();
}

std::string usulListLine(int r, const UsulRecord& record) {
    const char* gap = r < 10 ? "      " : r < 100 ? "    " : "  ";
    std::string name = record.Name.raw();
    // An empty record's name holds NULs; the list shows them as blanks.
    for (char& ch : name)
        if (ch == '\0') ch = ' ';
    return std::to_string(r) + gap + std::to_string(record.Numerator) + "/" +
           std::to_string(record.Denominator) + "   " + cp1254ToUtf8(name);
}

Result<std::vector<std::string>> readUsulList(const std::string& folder) {
    std::vector<UsulRecord> records;
    if (auto read = readRecords(folder, 1, kUsulListLines, records); !read.ok()) return Failure{read.error()};
    std::vector<std::string> lines;
    for (int r = 1; r <= kUsulListLines; ++r)
        lines.push_back(usulListLine(r, records[static_cast<std::size_t>(r - 1)]));
    return lines;
}

}  // namespace zelmor
