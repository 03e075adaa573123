#include "perform/usul_table.h"

#include <QDir>
#include <algorithm>

#include "platform/bounded_read.h"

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
    const QStringList names =
        QDir(QString::fromStdString(folder)).entryList(QDir::AllEntries | QDir::System | QDir::Hidden);
    return names.contains(QString::fromLatin1(kUsulFileName), Qt::CaseSensitive);
}

// True when a beat had to be mended.
bool settleBeatLengths(UsulRecord& r) {
    bool mended = false;
    for (UsulBeat& b : r.Beats)
        if (b.Length1 != 0 && b.Length2 > b.Length1) {
            b.Length2 = b.Length1;
            mended = true;
        }
    return mended;
}

// Where the name begins in a record: a record the file ends before it has lost its name.
constexpr std::size_t kUsulNameOffset = 1622;

// What is shown for a name the file does not hold.
const char* const kNameLost = "adı okunamadı";

// A record as read, and whether the file reached its name.
struct ReadRecord {
    UsulRecord record;
    bool nameLost = false;
};

// The name's first `bytes` bytes as they are shown: an empty record's name holds NULs, which
// show as blanks.
std::string nameText(const UsulRecord& record, std::size_t bytes) {
    std::string name = record.Name.raw().substr(0, bytes);
    for (char& ch : name)
        if (ch == '\0') ch = ' ';
    return cp1254ToUtf8(name);
}

// "7 (Düyek)", "7 (adı okunamadı)", or "7" for a record without a name.
std::string recordLabel(int r, const ReadRecord& read) {
    const std::string name =
        read.nameLost ? kNameLost : trimBlanks(nameText(read.record, FixedText<40>::size()));
    return name.empty() ? std::to_string(r) : std::to_string(r) + " (" + name + ")";
}

// What the records read left to tell the user of.
struct RecordTroubles {
    std::vector<std::string> mended;
    std::string cut;     // the record the file ends inside, if any
    std::string absent;  // a record the file ends before, when it is to be told
};

std::string listed(const std::vector<std::string>& items) {
    std::string list;
    for (const std::string& m : items) list += (list.empty() ? "" : ", ") + m;
    return list;
}

// What the user is told of the records that were mended, cut short or are missing, ""
// when none was.
std::string troublesNotice(const RecordTroubles& t) {
    const std::string file(kUsulFileName);
    std::vector<std::string> parts;
    if (!t.mended.empty())
        parts.push_back(
            file + " dosyasında bozuk usul " + (t.mended.size() == 1 ? "kaydı" : "kayıtları") + ": " +
            listed(t.mended) +
            ". İkinci süresi birinci süresinden uzun olan vuruşlar birinci süreleriyle çalınacak; "
            "dosya değiştirilmedi.");
    if (!t.cut.empty())
        parts.push_back(file + " dosyasında yarım kalan usul kaydı: " + t.cut +
                        ". Dosya bu kaydın ortasında bitiyor; kaydın eksik kısmı boş sayılacak, dosya "
                        "değiştirilmedi.");
    if (!t.absent.empty())
        parts.push_back(file + " dosyasında olmayan usul kaydı: " + t.absent +
                        ". Dosya bu kayda varmadan bitiyor; bu usulün vuruşları çalınmayacak, dosya "
                        "değiştirilmedi.");
    std::string notice;
    for (const std::string& part : parts) notice += (notice.empty() ? "" : " ") + part;
    return notice;
}

// Records first..last. A record the file ends inside reads as far as it reaches, the rest
// empty; one the file ends before reads empty, and is told of only with `tellAbsent` (the
// list shows its 255 lines whatever the table holds).
Result<void> readRecords(const std::string& folder, int first, int last, bool tellAbsent,
                         std::vector<ReadRecord>& out, std::string* notice) {
    if (!present(folder)) return Failure{"usul dosyası bulunamadı"};
    // A table that is there but cannot be read is refused by name rather than shown half;
    // the whole of it is small.
    std::vector<std::uint8_t> table;
    if (auto read = readFileAtMost(folder + "/" + kUsulFileName, kUsulFileLimit, table); !read.ok())
        return Failure{read.error()};
    RecordTroubles troubles;
    for (int r = first; r <= last; ++r) {
        std::array<std::uint8_t, kUsulRecordBytes> buffer{};
        const std::size_t at = kUsulRecordBytes * static_cast<std::size_t>(r - 1);
        const std::size_t held = at < table.size() ? std::min(kUsulRecordBytes, table.size() - at) : 0;
        std::copy_n(table.begin() + static_cast<std::ptrdiff_t>(std::min(at, table.size())), held,
                    buffer.begin());
        out.push_back({unpackUsulRecord(buffer.data()), held > 0 && held <= kUsulNameOffset});
        if (held == 0 && tellAbsent) troubles.absent = std::to_string(r);
        if (held > 0 && held < kUsulRecordBytes) troubles.cut = recordLabel(r, out.back());
        if (settleBeatLengths(out.back().record)) troubles.mended.push_back(recordLabel(r, out.back()));
    }
    if (notice) *notice = troublesNotice(troubles);
    return {};
}

}  // namespace

Result<UsulRecord> readUsulRecord(const std::string& folder, int r, std::string* notice) {
    if (r < 1 || r > kUsulListLines) r = 1;
    std::vector<ReadRecord> records;
    if (auto read = readRecords(folder, r, r, true, records, notice); !read.ok())
        return Failure{read.error()};
    return records.front().record;
}

std::string usulListLine(int r, const UsulRecord& record, bool nameLost) {
    const char* gap = r < 10 ? "      " : r < 100 ? "    " : "  ";
    return std::to_string(r) + gap + std::to_string(record.Numerator) + "/" +
           std::to_string(record.Denominator) + "   " +
           (nameLost ? "(" + std::string(kNameLost) + ")" : nameText(record, FixedText<40>::size()));
}

Result<std::vector<std::string>> readUsulList(const std::string& folder, std::string* notice) {
    std::vector<ReadRecord> records;
    if (auto read = readRecords(folder, 1, kUsulListLines, false, records, notice); !read.ok())
        return Failure{read.error()};
    std::vector<std::string> lines;
    for (int r = 1; r <= kUsulListLines; ++r) {
        const ReadRecord& read = records[static_cast<std::size_t>(r - 1)];
        lines.push_back(usulListLine(r, read.record, read.nameLost));
    }
    return lines;
}

std::string usulNameInSettings(const std::string& folder, int r) {
    if (r < 1 || r > kUsulListLines) return {};
    std::vector<ReadRecord> records;
    if (!readRecords(folder, r, r, false, records, nullptr).ok() || records.front().nameLost)
        return kNameLost;
    return nameText(records.front().record, kUsulNameInSettingsBytes);
}

}  // namespace zelmor
