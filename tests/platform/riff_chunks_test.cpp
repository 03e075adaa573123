/*
 * Builds small RIFF images byte by byte, writes each to one reused temporary file and checks the
 * data offset and size FindRiffChunk reports for a chunk code. Both are expected to be zero when
 * the chunk is missing, lies past its RIFF chunk, or the file is cut short, not RIFF or absent.
 * riff() puts the form type and the chunks behind a RIFF header whose size counts them all.
 */
#include "platform/riff_chunks.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <fstream>
#include <string>
#include <vector>

namespace zelmor {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Least significant byte first: 16 becomes 10 00 00 00.
void le32(Bytes& b, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
// Copies exactly four characters, so codes such as "fmt " must keep their trailing blank here.
void text(Bytes& b, const char* s) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(s[i]));
}
// The declared size and the bytes written are separate, so a case can declare more than the file
// holds or leave a pad byte after an odd size.
Bytes chunk(const char* id, std::uint32_t size, std::size_t bodyBytes) {
    Bytes b;
    text(b, id);
    le32(b, size);
    b.resize(b.size() + bodyBytes, 0x11);
    return b;
}
Bytes riff(const char* form, std::initializer_list<Bytes> chunks) {
    Bytes body;
    text(body, form);
    for (const Bytes& c : chunks) body.insert(body.end(), c.begin(), c.end());
    Bytes b;
    text(b, "RIFF");
    // For the 44-byte WAVE image this is 4 + 24 + 1008 = 1036.
    le32(b, static_cast<std::uint32_t>(body.size()));
    b.insert(b.end(), body.begin(), body.end());
    return b;
}
Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

struct Case {
    const char* what;
    Bytes file;
    const char* code;
    std::int32_t offset, size;
};

// Offsets follow the 12-byte RIFF header and 8-byte chunk headers: fmt data at 12 + 8 = 20, data
// at 20 + 16 + 8 = 44, and 56 once a 12-byte JUNK chunk comes first.
TEST(FindRiffChunk, TableOfSmallFiles) {
    const Bytes wav44 = riff("WAVE", {chunk("fmt ", 16, 16), chunk("data", 1000, 1000)});
    Bytes truncatedHeader = wav44;
    truncatedHeader.resize(30);  // inside the fmt chunk's data: its header is whole
    const std::vector<Case> cases = {
        {"44-byte header, fmt", wav44, "fmt ", 20, 16},
        {"44-byte header, data", wav44, "data", 44, 1000},
        {"code shorter than four characters is blank-padded", wav44, "fmt", 20, 16},
        {"missing chunk", wav44, "LIST", 0, 0},
        {"odd chunk before is padded", riff("WAVE", {chunk("LIST", 3, 4), chunk("data", 8, 8)}), "data", 32,
         8},
        {"data size larger than the file is reported as declared",
         riff("WAVE", {chunk("fmt ", 16, 16), chunk("data", 1000000, 10)}), "data", 44, 1000000},
        {"not WAVE", riff("AVI ", {chunk("fmt ", 16, 16)}), "fmt ", 0, 0},
        {"a chunk before the RIFF chunk is passed over", chunk("JUNK", 4, 4) + wav44, "data", 56, 1000},
        {"not RIFF at all", Bytes{'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '!', '!'}, "fmt ", 0,
         0},
        {"empty file", Bytes{}, "fmt ", 0, 0},
        {"file ends inside the RIFF header", Bytes{'R', 'I', 'F', 'F', 4, 0, 0, 0, 'W', 'A'}, "fmt ", 0, 0},
        {"fmt header whole, data header cut off", truncatedHeader, "fmt ", 20, 16},
        {"data header cut off", truncatedHeader, "data", 0, 0},
        {"a chunk may not reach past its RIFF chunk",
         [] {
             Bytes b = riff("WAVE", {chunk("fmt ", 16, 16)});
             // The low byte of the RIFF size: the form type plus the 24-byte fmt chunk, leaving
             // the appended data chunk outside.
             b[4] = 4 + 24;  // the RIFF chunk ends after fmt
             return b + chunk("data", 4, 4);
         }(),
         "data", 0, 0},
    };
    QTemporaryDir dir;
    for (const Case& c : cases) {
        const std::string path = dir.filePath("case.wav").toStdString();
        // The stream is a temporary, so it is closed and flushed before FindRiffChunk reads the
        // file.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(c.file.data()), c.file.size());
        const RiffChunkPosition got = FindRiffChunk(path, c.code);
        EXPECT_EQ(got.DataOffset, c.offset) << c.what;
        EXPECT_EQ(got.DataSize, c.size) << c.what;
    }
    const RiffChunkPosition missing = FindRiffChunk(dir.filePath("none.wav").toStdString(), "fmt ");
    EXPECT_EQ(missing.DataOffset, 0);
    EXPECT_EQ(missing.DataSize, 0);
}

}  // namespace
}  // namespace zelmor
