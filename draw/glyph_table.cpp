/*
 * Converts BigRedara.dat between its raw bytes and a GlyphTable, and maps an entry's three sizes
 * to QRects. Reading goes from file to bytes to parseGlyphTable; writing goes from
 * serializeGlyphTable to writeFileReplacing. Both use the same field order, so parsing a table and
 * serializing it again gives back the same 2,988 bytes. The built-in corrections are kept as one
 * list, walked by forEachCorrection, that both applies them and checks them. The reader never
 * applies them: a caller runs applyGlyphCorrections after reading, and glyphCorrectionsHold tells
 * whether a table already carries them.
 */
#include "draw/glyph_table.h"

#include <fstream>
#include <system_error>

#include "model/file_io.h"

namespace zelmor {

QRect glyphRect(const GlyphEntry& e, GlyphSize size) {
    switch (size) {
        case GlyphSize::Large:
            return QRect(e.LargeX, e.LargeY, e.LargeWidth, e.LargeHeight);
        case GlyphSize::Medium:
            return QRect(e.MediumX, e.MediumY, e.MediumWidth, e.MediumHeight);
        case GlyphSize::Small:
            return QRect(e.SmallX, e.SmallY, e.SmallWidth, e.SmallHeight);
    }
    // Reached only by a GlyphSize value outside the three enumerators, which gives an empty
    // rectangle.
    return QRect();
}

namespace {

std::int16_t readInt16(const std::uint8_t* p) {
    // The low byte comes first. Going through uint16 lets a high byte of 0x80 or more give a
    // negative value: bytes 0xFE 0xFF read as -2.
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(p[0] | (p[1] << 8)));
}

void appendInt16(std::vector<std::uint8_t>& out, std::int16_t v) {
    auto u = static_cast<std::uint16_t>(v);
    out.push_back(static_cast<std::uint8_t>(u & 0xff));
    out.push_back(static_cast<std::uint8_t>(u >> 8));
}

}  // namespace

Result<void> parseGlyphTable(std::span<const std::uint8_t> bytes, GlyphTable& table) {
    // Checked before any byte is read, so a short buffer is never read past its end; the failure
    // names both the actual and the expected size.
    if (bytes.size() < static_cast<std::size_t>(kGlyphFileBytes))
        return Failure{"BigRedara.dat holds " + std::to_string(bytes.size()) + " bytes, expected " +
                       std::to_string(kGlyphFileBytes)};
    // Filled in a local table and copied at the end, so `table` changes only on success.
    GlyphTable parsed;
    for (int i = 0; i < kGlyphEntryCount; ++i) {
        // Entry i begins at byte 18 × i: entry 1 (code 66) at byte 18, and entry 165 (code 230) at
        // byte 2,970.
        const std::uint8_t* p = bytes.data() + i * kGlyphEntryBytes;
        GlyphEntry& e = parsed[i];
        e.LargeWidth = p[0];
        e.LargeHeight = p[1];
        e.MediumWidth = p[2];
        e.MediumHeight = p[3];
        e.SmallWidth = p[4];
        e.SmallHeight = p[5];
        e.LargeX = readInt16(p + 6);
        e.LargeY = readInt16(p + 8);
        e.MediumX = readInt16(p + 10);
        e.MediumY = readInt16(p + 12);
        e.SmallX = readInt16(p + 14);
        e.SmallY = readInt16(p + 16);
    }
    table = parsed;
    return {};
}

Result<void> readGlyphTable(const std::filesystem::path& file, GlyphTable& table) {
    std::vector<std::uint8_t> bytes;
    // The table's byte count is the limit given to readFileAtMost. Its failure is passed on
    // unchanged, leaving the table as it was.
    if (auto read = readFileAtMost(file.string(), kGlyphFileBytes, bytes); !read.ok()) return read;
    return parseGlyphTable(bytes, table);
}

std::vector<std::uint8_t> serializeGlyphTable(const GlyphTable& table) {
    std::vector<std::uint8_t> out;
    out.reserve(kGlyphFileBytes);
    // Widths and heights take one byte each and positions two bytes, low first, in the order
    // parseGlyphTable reads them.
    for (const GlyphEntry& e : table.entries) {
        out.push_back(e.LargeWidth);
        out.push_back(e.LargeHeight);
        out.push_back(e.MediumWidth);
        out.push_back(e.MediumHeight);
        out.push_back(e.SmallWidth);
        out.push_back(e.SmallHeight);
        appendInt16(out, e.LargeX);
        appendInt16(out, e.LargeY);
        appendInt16(out, e.MediumX);
        appendInt16(out, e.MediumY);
        appendInt16(out, e.SmallX);
        appendInt16(out, e.SmallY);
    }
    return out;
}

Result<void> writeGlyphTable(const std::filesystem::path& file, const GlyphTable& table) {
    return writeFileReplacing(file.string(), serializeGlyphTable(table));
}

namespace {

// One built-in value: the field is named by its member pointer.
struct ByteCorrection {
    int code;
    // A pointer to the one-byte field that receives the value.
    std::uint8_t GlyphEntry::*field;
    std::uint8_t value;
};
// The same as ByteCorrection, for the signed two-byte position fields.
struct WordCorrection {
    int code;
    std::int16_t GlyphEntry::*field;
    std::int16_t value;
};

using E = GlyphEntry;

// The built-in values, which overwrite what the file holds for these fields.
template <class F>
void forEachCorrection(F&& f) {
    // b and w wrap a value into its correction kind, so `f` is called once per field with one of
    // two types and must accept both.
    auto b = [&](int code, std::uint8_t E::*field, int value) {
        f(ByteCorrection{code, field, static_cast<std::uint8_t>(value)});
    };
    auto w = [&](int code, std::int16_t E::*field, int value) {
        f(WordCorrection{code, field, static_cast<std::int16_t>(value)});
    };
    b(74, &E::MediumWidth, 13);
    w(75, &E::LargeX, 481), b(75, &E::MediumWidth, 11), w(75, &E::MediumX, 247);
    b(76, &E::LargeWidth, 23), w(76, &E::LargeX, 504);
    b(77, &E::LargeWidth, 28), w(77, &E::LargeX, 532), b(77, &E::MediumWidth, 14), w(77, &E::MediumX, 271);
    b(78, &E::LargeWidth, 34), w(78, &E::LargeX, 497), b(78, &E::MediumWidth, 17), w(78, &E::MediumX, 286);
    b(87, &E::LargeWidth, 42), w(87, &E::LargeX, 454), b(87, &E::MediumWidth, 21), w(87, &E::MediumX, 558);
    b(97, &E::LargeWidth, 22);
    b(101, &E::LargeWidth, 19), b(101, &E::MediumWidth, 8);
    b(117, &E::LargeWidth, 53);
    b(122, &E::LargeWidth, 16);
    b(127, &E::LargeWidth, 22);
    // Grace-note pairs: medium x, medium y, small x.
    struct Grace {
        int code, mx, my, sx;
    };
    // Each of the eight grace-note entries gets eight fields. The medium size is fixed at 36 by
    // 155, and the small size at 18 by 106 with small y 371; the other positions vary per code.
    for (Grace g : {Grace{203, 680, 1, 637}, Grace{204, 643, 1, 618}, Grace{205, 606, 1, 599},
                    Grace{206, 569, 1, 580}, Grace{207, 643, 212, 694}, Grace{208, 680, 212, 713},
                    Grace{209, 569, 212, 656}, Grace{210, 606, 212, 675}}) {
        b(g.code, &E::MediumWidth, 36), b(g.code, &E::MediumHeight, 155);
        w(g.code, &E::MediumX, g.mx), w(g.code, &E::MediumY, g.my);
        b(g.code, &E::SmallWidth, 18), b(g.code, &E::SmallHeight, 106);
        w(g.code, &E::SmallX, g.sx), w(g.code, &E::SmallY, 371);
    }
    // Dynamics 211..222, one every 40 pixels down from y 1.
    for (int code = 211; code <= 222; ++code) {
        // Code 211 sits at y 1, 212 at 41 and 222 at 441, and each of the twelve dynamics gets
        // eight fields.
        const int y = 1 + 40 * (code - 211);
        b(code, &E::LargeWidth, 79), b(code, &E::LargeHeight, 39), w(code, &E::LargeX, 735),
            w(code, &E::LargeY, y);
        b(code, &E::MediumWidth, 39), b(code, &E::MediumHeight, 39), w(code, &E::MediumX, 815);
        w(code, &E::MediumY, y);
    }
    // The 24 single fields above, the 64 grace-note fields, the 96 dynamics fields and these 4
    // make up the 188 fields over 32 entries.
    b(227, &E::LargeWidth, 31), b(227, &E::LargeHeight, 26), w(227, &E::LargeX, 425), w(227, &E::LargeY, 531);
}

}  // namespace

void applyGlyphCorrections(GlyphTable& table) {
    // The generic lambda takes both correction kinds. Every listed code lies in 65..230, so
    // forCode does not throw.
    forEachCorrection([&](const auto& c) { table.forCode(c.code).*(c.field) = c.value; });
}

bool glyphCorrectionsHold(const GlyphTable& table) {
    bool hold = true;
    // Every correction is checked, even after a mismatch; the result is false if any one differs.
    forEachCorrection([&](const auto& c) {
        if (table.forCode(c.code).*(c.field) != c.value) hold = false;
    });
    return hold;
}

}  // namespace zelmor
