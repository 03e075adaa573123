/*
 * Turns a Score into the piece file's bytes and reads them back. buildPieceBytes walks every line
 * twice: first it trims verses, refreshes the directory and totals the element, verse-text and
 * expression blocks, so the output is sized once; then it writes the fixed part and fills the
 * three blocks in line order. Reading also takes two steps: readPieceLayout checks every directory
 * count and offset against the block sizes those counts imply, and readPieceLines then copies each
 * line's data, asserting what was checked. Expression slots are recorded as a decimal mask, and
 * only filled slots are stored.
 */
#include "model/piece_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "base/debug_assert.h"
#include "model/packed_io.h"
#include "model/preference_ranges.h"

namespace zelmor {
namespace {

// Which expression slots (0-based) a mask fills, in file order.
struct Slots {
    int count = 0;
    std::array<int, 3> slot{};
};
// The mask's hundreds digit stands for slot 0, tens for slot 1 and units for slot 2, so 101 gives
// slots 0 and 2 in that order. Any other value, 0 included, gives no slots and no expressions are
// read.
Slots slotsOf(std::int32_t mask) {
    switch (mask) {
        case 1:
            return {1, {2}};
        case 10:
            return {1, {1}};
        case 100:
            return {1, {0}};
        case 11:
            return {2, {1, 2}};
        case 101:
            return {2, {0, 2}};
        case 110:
            return {2, {0, 1}};
        case 111:
            return {3, {0, 1, 2}};
        default:
            return {};
    }
}

// Drops the verse's leading and trailing blanks, moving the text to the front of the
// field padded with blanks, as the save leaves it; the text's length.
std::size_t trimVerse(FixedText<100>& verse) {
    auto& b = verse.bytes;
    std::size_t first = 0;
    while (first < b.size() && b[first] == ' ') ++first;
    // An all-blank field keeps its bytes and counts as empty.
    if (first == b.size()) return 0;
    std::size_t last = b.size() - 1;
    while (b[last] == ' ') --last;
    const std::size_t length = last - first + 1;
    // For example, "  ab " in five bytes gives first 2, last 3 and length 2, and the field becomes
    // "ab   ".
    if (first > 0) std::memmove(b.data(), b.data() + first, length);
    std::fill(b.begin() + static_cast<std::ptrdiff_t>(length), b.end(), ' ');
    return length;
}

// Values a stored header can hold that nothing could draw or index with; each takes
// the new-piece default of its field.
void sanitizeHeader(PieceHeader& h) {
    if (h.PassageCount > 99) h.PassageCount = 0;
    if (!kDolapLineStyles.holds(h.LineStyles.Dolap)) h.LineStyles.Dolap = 0;
    if (!kSazLineStyles.holds(h.LineStyles.Saz)) h.LineStyles.Saz = 1;
    if (!kSyllableLineStyles.holds(h.LineStyles.Syllable)) h.LineStyles.Syllable = 0;
    // A width of 0 stays: the opening of the piece gives it the default.
    if (h.TieWidthScreen > kTieWidths.last) h.TieWidthScreen = kDefaultTieWidth;
    if (h.TieWidthPrint > kTieWidths.last) h.TieWidthPrint = kDefaultTieWidth;
    if (!kLyricPlacements.holds(h.LyricPlacement)) h.LyricPlacement = 1;
}

// Runs for empty lines as well. CountByte repeats Count, and readPieceLayout refuses a file where
// the two differ.
void copyLineFields(const LineRecord& line, LineDirectoryEntry& d) {
    d.SyllableOffset = line.SyllableOffset;
    d.CountByte = line.Count;
    d.GroupUnit = line.GroupUnit;
    d.StartX = line.StartX;
    d.MaxSpacing = line.MaxSpacing;
    d.EndX = line.EndX;
    d.EndBar = line.EndBar;
}

}  // namespace

void buildPieceBytes(Score& score, std::vector<std::uint8_t>& out) {
    // First the directory and the block sizes, so the file is written once into memory
    // of its final size.
    std::size_t e = 0, t = 0, x = 0;
    for (int n = 1; n <= kLineCapacity; ++n) {
        LineRecord& line = score.line(n);
        LineDirectoryEntry& d = score.LineDirectory[n - 1];
        d.Count = line.Count;
        if (line.Count >= 1) {
            d.FirstElement = static_cast<std::int32_t>(e);
            // Elements are stored from index 1, so a line contributes at most kElementSlots - 1 of
            // them, the same cap the writing loop uses.
            e += static_cast<std::size_t>(std::min<int>(line.Count, kElementSlots - 1));
            for (int k = 0; k < 4; ++k) {
                // Trimming rewrites the line's verses in the score itself, which is why the score
                // is taken non-const.
                const std::size_t length = trimVerse(line.Verses[k]);
                d.VerseLength[k] = static_cast<std::int32_t>(length);
                if (length > 0) {
                    // Offsets are relative to the start of the verse-text block. An empty verse
                    // keeps its older offset, which readers ignore when the length is 0.
                    d.VerseOffset[k] = static_cast<std::int32_t>(t);
                    t += length;
                }
            }
            d.ExpressionMask = 0;
            d.FirstExpression = static_cast<std::int32_t>(x);
            for (int s = 0; s < 3; ++s) {
                if (line.Expressions[s].X > 0) {
                    // An expression counts as present when its X is positive. With slots 0 and 2
                    // filled, the mask is 100 + 1 = 101 and x advances by 2.
                    d.ExpressionMask += s == 0 ? 100 : s == 1 ? 10 : 1;
                    ++x;
                }
            }
        }
        copyLineFields(line, d);
    }
    const std::size_t elementStart = kPieceFixedBytes;
    const std::size_t textStart = elementStart + e * kElementBytes;
    const std::size_t expressionStart = textStart + t;
    // The file is laid out as the fixed part, then the elements, the verse text and the
    // expressions. Each block start is derived from the totals above.
    out.resize(expressionStart + x * kExpressionBytes);

    PointerWriter w(out.data());
    w(score.FileVersion);
    w(score.Header);
    // The directory is written only after the first pass refreshed it, so its pointers match the
    // blocks written below.
    for (const auto& d : score.LineDirectory) w(d);
    PointerWriter ew(out.data() + elementStart);
    std::uint8_t* text = out.data() + textStart;
    PointerWriter xw(out.data() + expressionStart);
    // This pass must skip the same lines and apply the same caps as the first one, or the offsets
    // written above would not match.
    for (int n = 1; n <= kLineCapacity; ++n) {
        const LineRecord& line = score.line(n);
        if (line.Count < 1) continue;
        const int count = std::min<int>(line.Count, kElementSlots - 1);
        for (int j = 1; j <= count; ++j) ew(line.Elements[j]);
        const LineDirectoryEntry& d = score.LineDirectory[n - 1];
        for (int k = 0; k < 4; ++k) {
            // Only the trimmed length is copied, with no terminator; the reader takes the length
            // from the directory.
            std::memcpy(text, line.Verses[k].bytes.data(), static_cast<std::size_t>(d.VerseLength[k]));
            text += d.VerseLength[k];
        }
        // Filled slots are written in slot order, which is the order slotsOf gives when they are
        // read back.
        for (const auto& expression : line.Expressions)
            if (expression.X > 0) xw(expression);
    }
}

std::vector<std::uint8_t> buildPieceBytes(Score& score) {
    std::vector<std::uint8_t> out;
    buildPieceBytes(score, out);
    return out;
}

std::optional<std::int16_t> readFileVersion(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < 2) return std::nullopt;
    // The version is a little-endian 16-bit word.
    return static_cast<std::int16_t>(bytes[0] | (bytes[1] << 8));
}

Result<void> readPieceLayout(std::span<const std::uint8_t> bytes, PieceLayout& out) {
    if (bytes.size() < kPieceFixedBytes)
        return Failure{"dosya eksik: eser dosyası en az " + std::to_string(kPieceFixedBytes) +
                       " bayt olmalı, bu dosya " + std::to_string(bytes.size()) + " bayt."};
    PackedReader r(bytes);
    r(out.FileVersion);
    r(out.Header);
    for (auto& d : out.Directory) r(d);
    if (!r.ok()) return Failure{"dosya okunamadı."};

    // Every count and pointer is checked against the blocks the counts imply before
    // anything is copied, so a damaged directory cannot read outside the file.
    std::int64_t e = 0, t = 0, x = 0;
    for (int n = 0; n < kLineCapacity; ++n) {
        const auto& d = out.Directory[n];
        // readPieceLines sets line.Count from CountByte but reads elements by Count, so the two
        // must agree.
        if (d.Count < 0 || d.Count > kElementSlots - 1 || d.CountByte != d.Count)
            return Failure{"satır " + std::to_string(n + 1) + ": eleman sayısı geçersiz."};
        if (d.EndBar > 6) return Failure{"satır " + std::to_string(n + 1) + ": bitiş çizgisi geçersiz."};
        if (d.Count >= 1) {
            e += d.Count;
            for (int k = 0; k < 4; ++k) {
                if (d.VerseLength[k] < 0 || d.VerseLength[k] > 100)
                    return Failure{"satır " + std::to_string(n + 1) + ": güfte uzunluğu geçersiz."};
                t += d.VerseLength[k];
            }
            x += slotsOf(d.ExpressionMask).count;
        }
    }
    // A file longer than this is accepted, and its extra bytes are never read.
    const std::int64_t expected = static_cast<std::int64_t>(kPieceFixedBytes) + e * kElementBytes + t +
                                  x * static_cast<std::int64_t>(kExpressionBytes);
    if (static_cast<std::int64_t>(bytes.size()) < expected)
        return Failure{"dosya eksik: satır dizini " + std::to_string(expected) + " bayt gösteriyor, dosya " +
                       std::to_string(bytes.size()) + " bayt."};
    for (int n = 0; n < kLineCapacity; ++n) {
        const auto& d = out.Directory[n];
        if (d.Count < 1) continue;
        // Each line's range must fit inside its block total. For example, with e = 10,
        // FirstElement 8 and Count 3, the range reaches 11 and the file is refused.
        if (d.FirstElement < 0 || d.FirstElement + std::int64_t{d.Count} > e)
            return Failure{"satır " + std::to_string(n + 1) + ": eleman adresi geçersiz."};
        for (int k = 0; k < 4; ++k)
            if (d.VerseLength[k] >= 1 &&
                (d.VerseOffset[k] < 0 || d.VerseOffset[k] + std::int64_t{d.VerseLength[k]} > t))
                return Failure{"satır " + std::to_string(n + 1) + ": güfte adresi geçersiz."};
        const int slots = slotsOf(d.ExpressionMask).count;
        if (slots > 0 && (d.FirstExpression < 0 || d.FirstExpression + std::int64_t{slots} > x))
            return Failure{"satır " + std::to_string(n + 1) + ": ifade adresi geçersiz."};
    }
    out.ElementStart = kPieceFixedBytes;
    out.TextStart = out.ElementStart + static_cast<std::size_t>(e) * kElementBytes;
    out.ExpressionStart = out.TextStart + static_cast<std::size_t>(t);
    // Header values are only bounded after the structure is accepted, so a refused file leaves
    // them as read.
    sanitizeHeader(out.Header);
    return {};
}

void readPieceLines(std::span<const std::uint8_t> bytes, const PieceLayout& layout, LineRows& rows) {
    // A fresh table is already blank: only the lines the file holds are written, so a
    // short piece costs only its own lines.
    const bool fresh = rows.size() != kLineCapacity + 1;
    if (fresh) LineRows(kLineCapacity + 1).swap(rows);
    for (int n = 1; n <= kLineCapacity; ++n) {
        const auto& d = layout.Directory[n - 1];
        LineRecord& line = rows[static_cast<std::size_t>(n)];
        if (!fresh) line = LineRecord{};
        // Only fields that differ from a blank line are written, leaving untouched memory
        // untouched.
        auto set = [](auto& field, auto value) {
            if (field != value) field = value;
        };
        set(line.SyllableOffset, d.SyllableOffset);
        set(line.Count, d.CountByte);
        set(line.GroupUnit, d.GroupUnit);
        set(line.StartX, d.StartX);
        set(line.MaxSpacing, d.MaxSpacing);
        set(line.EndX, d.EndX);
        set(line.EndBar, d.EndBar);
        // An empty line keeps only its directory fields; its verses and expressions stay blank.
        if (d.Count < 1) continue;
        // readPieceLayout has checked every block of the line against the file.
        ZELMOR_ASSERT(d.Count <= kElementSlots - 1 && d.FirstElement >= 0 &&
                      layout.ElementStart +
                              (static_cast<std::size_t>(d.FirstElement) + d.Count) * kElementBytes <=
                          layout.TextStart);
        PackedReader er(bytes);
        // FirstElement counts elements, not bytes, from the start of the element block.
        er.seek(layout.ElementStart + static_cast<std::size_t>(d.FirstElement) * kElementBytes);
        for (int j = 1; j <= d.Count; ++j) er(line.Elements[j]);
        for (int k = 0; k < 4; ++k) {
            if (d.VerseLength[k] < 1) {
                // An empty verse is cleared explicitly because a reused row may hold old text.
                line.Verses[k].assign("");
                continue;
            }
            ZELMOR_ASSERT(d.VerseOffset[k] >= 0 && d.VerseLength[k] <= 100 &&
                          layout.TextStart + static_cast<std::size_t>(d.VerseOffset[k]) + d.VerseLength[k] <=
                              layout.ExpressionStart);
            const auto* p = bytes.data() + layout.TextStart + d.VerseOffset[k];
            // The raw bytes are assigned with exactly the stored length.
            line.Verses[k].assignRaw(std::string_view(reinterpret_cast<const char*>(p), d.VerseLength[k]));
        }
        PackedReader xr(bytes);
        xr.seek(layout.ExpressionStart + static_cast<std::size_t>(d.FirstExpression) * kExpressionBytes);
        const Slots slots = slotsOf(d.ExpressionMask);
        ZELMOR_ASSERT(slots.count == 0 ||
                      (d.FirstExpression >= 0 &&
                       layout.ExpressionStart + (static_cast<std::size_t>(d.FirstExpression) + slots.count) *
                                                    kExpressionBytes <=
                           bytes.size()));
        // Only the slots named by the mask are filled. Mask 11 reads into slots 1 and 2, and slot
        // 0 stays blank.
        for (int i = 0; i < slots.count; ++i) xr(line.Expressions[slots.slot[i]]);
    }
}

Result<void> parsePieceBytes(std::span<const std::uint8_t> bytes, LoadedPiece& out) {
    PieceLayout layout;
    // On failure `out` is returned untouched. Otherwise the header, directory and lines are all
    // replaced.
    if (auto read = readPieceLayout(bytes, layout); !read.ok()) return read;
    out.FileVersion = layout.FileVersion;
    out.Header = layout.Header;
    out.Directory = layout.Directory;
    readPieceLines(bytes, layout, out.Lines);
    return {};
}

}  // namespace zelmor
