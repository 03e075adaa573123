#include "model/piece_file.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "model/packed_io.h"

namespace zelmor {
namespace {

// Which expression slots (0-based) a mask fills, in file order.
std::vector<int> slotsOf(std::int32_t mask) {
    switch (mask) {
        case 1: return {2};
        case 10: return {1};
        case 100: return {0};
        case 11: return {1, 2};
        case 101: return {0, 2};
        case 110: return {0, 1};
        case 111: return {0, 1, 2};
        default: return {};
    }
}

int slotCount(std::int32_t mask) { return static_cast<int>(slotsOf(mask).size()); }

// Values a stored header can hold that nothing could draw or index with; each takes
// the new-piece default of its field.
void sanitizeHeader(PieceHeader& h) {
    if (h.PassageCount > 99) h.PassageCount = 0;
    if (h.LineStyles.Dolap > 2) h.LineStyles.Dolap = 0;
    if (h.LineStyles.Saz > 2) h.LineStyles.Saz = 1;
    if (h.LineStyles.Syllable > 3) h.LineStyles.Syllable = 0;
    if (h.TieWidthScreen > 3) h.TieWidthScreen = 2;
    if (h.TieWidthPrint > 3) h.TieWidthPrint = 2;
    if (h.LyricPlacement > 2) h.LyricPlacement = 1;
}

}  // namespace

std::vector<std::uint8_t> buildPieceBytes(Score& score) {
    std::vector<std::uint8_t> elements, verseText, expressions;
    std::int32_t e = 0, t = 0, x = 0;
    for (int n = 1; n <= kLineCapacity; ++n) {
        LineRecord& line = score.line(n);
        LineDirectoryEntry& d = score.LineDirectory[n - 1];
        d.Count = line.Count;
        if (line.Count >= 1) {
            const int count = std::min<int>(line.Count, kElementSlots - 1);
            PackedWriter ew(elements);
            for (int j = 1; j <= count; ++j) ew(line.Elements[j]);
            d.FirstElement = e;
            e += count;
            for (int k = 0; k < 4; ++k) {
                std::string trimmed = trimBlanks(line.Verses[k].raw());
                line.Verses[k].assignRaw(trimmed);
                d.VerseLength[k] = static_cast<std::int32_t>(trimmed.size());
                if (!trimmed.empty()) {
                    d.VerseOffset[k] = t;
                    verseText.insert(verseText.end(), trimmed.begin(), trimmed.end());
                    t += static_cast<std::int32_t>(trimmed.size());
                }
            }
            d.ExpressionMask = 0;
            int present = 0;
            PackedWriter xw(expressions);
            for (int s = 0; s < 3; ++s) {
                if (line.Expressions[s].X > 0) {
                    d.ExpressionMask += s == 0 ? 100 : s == 1 ? 10 : 1;
                    xw(line.Expressions[s]);
                    ++present;
                }
            }
            d.FirstExpression = x;
            x += present;
        }
        d.SyllableOffset = line.SyllableOffset;
        d.CountByte = line.Count;
        d.GroupUnit = line.GroupUnit;
        d.StartX = line.StartX;
        d.MaxSpacing = line.MaxSpacing;
        d.EndX = line.EndX;
        d.EndBar = line.EndBar;
    }
    std::vector<std::uint8_t> out;
    out.reserve(kPieceFixedBytes + elements.size() + verseText.size() + expressions.size());
    PackedWriter w(out);
    w(score.FileVersion);
    w(score.Header);
    for (const auto& d : score.LineDirectory) w(d);
    out.insert(out.end(), elements.begin(), elements.end());
    out.insert(out.end(), verseText.begin(), verseText.end());
    out.insert(out.end(), expressions.begin(), expressions.end());
    return out;
}

std::optional<std::int16_t> readFileVersion(const std::vector<std::uint8_t>& bytes) {
    if (bytes.size() < 2) return std::nullopt;
    return static_cast<std::int16_t>(bytes[0] | (bytes[1] << 8));
}

std::optional<std::string> parsePieceBytes(const std::vector<std::uint8_t>& bytes, LoadedPiece& out) {
    if (bytes.size() < kPieceFixedBytes)
        return "dosya eksik: eser dosyası en az " + std::to_string(kPieceFixedBytes) + " bayt olmalı, bu dosya " +
               std::to_string(bytes.size()) + " bayt.";
    PackedReader r(bytes);
    r(out.FileVersion);
    r(out.Header);
    for (auto& d : out.Directory) r(d);
    if (!r.ok()) return std::string("dosya okunamadı.");

    // Every count and pointer is checked against the blocks the counts imply before
    // anything is copied, so a damaged directory cannot read outside the file.
    std::int64_t e = 0, t = 0, x = 0;
    for (int n = 0; n < kLineCapacity; ++n) {
        const auto& d = out.Directory[n];
        if (d.Count < 0 || d.Count > kElementSlots - 1 || d.CountByte != d.Count)
            return "satır " + std::to_string(n + 1) + ": eleman sayısı geçersiz.";
        if (d.EndBar > 6) return "satır " + std::to_string(n + 1) + ": bitiş çizgisi geçersiz.";
        if (d.Count >= 1) {
            e += d.Count;
            for (int k = 0; k < 4; ++k) {
                if (d.VerseLength[k] < 0 || d.VerseLength[k] > 100)
                    return "satır " + std::to_string(n + 1) + ": güfte uzunluğu geçersiz.";
                t += d.VerseLength[k];
            }
            x += slotCount(d.ExpressionMask);
        }
    }
    const std::int64_t expected = static_cast<std::int64_t>(kPieceFixedBytes) + e * kElementBytes + t +
                                  x * static_cast<std::int64_t>(kExpressionBytes);
    if (static_cast<std::int64_t>(bytes.size()) < expected)
        return "dosya eksik: satır dizini " + std::to_string(expected) + " bayt gösteriyor, dosya " +
               std::to_string(bytes.size()) + " bayt.";
    for (int n = 0; n < kLineCapacity; ++n) {
        const auto& d = out.Directory[n];
        if (d.Count < 1) continue;
        if (d.FirstElement < 0 || d.FirstElement + std::int64_t{d.Count} > e)
            return "satır " + std::to_string(n + 1) + ": eleman adresi geçersiz.";
        for (int k = 0; k < 4; ++k)
            if (d.VerseLength[k] >= 1 && (d.VerseOffset[k] < 0 || d.VerseOffset[k] + std::int64_t{d.VerseLength[k]} > t))
                return "satır " + std::to_string(n + 1) + ": güfte adresi geçersiz.";
        const int slots = slotCount(d.ExpressionMask);
        if (slots > 0 && (d.FirstExpression < 0 || d.FirstExpression + std::int64_t{slots} > x))
            return "satır " + std::to_string(n + 1) + ": ifade adresi geçersiz.";
    }

    const std::size_t elemStart = kPieceFixedBytes;
    const std::size_t textStart = elemStart + static_cast<std::size_t>(e) * kElementBytes;
    const std::size_t exprStart = textStart + static_cast<std::size_t>(t);

    out.Lines.assign(kLineCapacity + 1, LineRecord{});
    for (int n = 1; n <= kLineCapacity; ++n) {
        const auto& d = out.Directory[n - 1];
        LineRecord& line = out.Lines[n];
        line.SyllableOffset = d.SyllableOffset;
        line.Count = d.CountByte;
        line.GroupUnit = d.GroupUnit;
        line.StartX = d.StartX;
        line.MaxSpacing = d.MaxSpacing;
        line.EndX = d.EndX;
        line.EndBar = d.EndBar;
        if (d.Count < 1) continue;
        PackedReader er(bytes);
        er.seek(elemStart + static_cast<std::size_t>(d.FirstElement) * kElementBytes);
        for (int j = 1; j <= d.Count; ++j) er(line.Elements[j]);
        for (int k = 0; k < 4; ++k) {
            if (d.VerseLength[k] < 1) {
                line.Verses[k].assign("");
                continue;
            }
            const auto* p = bytes.data() + textStart + d.VerseOffset[k];
            line.Verses[k].assignRaw(std::string(p, p + d.VerseLength[k]));
        }
        PackedReader xr(bytes);
        xr.seek(exprStart + static_cast<std::size_t>(d.FirstExpression) * kExpressionBytes);
        for (int s : slotsOf(d.ExpressionMask)) xr(line.Expressions[s]);
    }
    sanitizeHeader(out.Header);
    return std::nullopt;
}

std::optional<std::string> writeFileReplacing(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    namespace fs = std::filesystem;
    const fs::path target(path);
    const fs::path temp = target.parent_path() / (target.filename().string() + ".kayit~");
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out) return "\"" + temp.string() + "\" yazılamadı: " + std::strerror(errno);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        out.flush();
        if (!out) {
            std::error_code ignored;
            fs::remove(temp, ignored);
            return "\"" + temp.string() + "\" yazılamadı: " + std::strerror(errno);
        }
    }
    std::error_code ec;
    fs::rename(temp, target, ec);
    if (ec) {
        fs::remove(temp, ec);
        return "\"" + target.string() + "\" kaydedilemedi: " + ec.message();
    }
    return std::nullopt;
}

std::optional<std::vector<std::uint8_t>> readWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    return std::vector<std::uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace zelmor
