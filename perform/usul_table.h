#pragma once

// The usul table "usuller.usl": fixed records of 1,684 bytes, no header, record r (from 1)
// at byte 1684 × (r − 1). The usul list shows 255 of them whatever the file holds.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/result.h"
#include "model/fixed_text.h"

namespace zelmor {

constexpr std::size_t kUsulRecordBytes = 1684;
constexpr int kUsulBeats = 180;
constexpr int kUsulListLines = 255;
inline const char* const kUsulFileName = "usuller.usl";
// Only records 1..255 are ever read: a longer file is no usul table.
constexpr std::size_t kUsulFileLimit = kUsulRecordBytes * kUsulListLines;  // 429,420

struct UsulBeat {
    std::uint8_t Length1 = 0;  // kind-1 stroke, in 1/64 of a whole note
    std::uint8_t Length2 = 0;  // kind-2 stroke
    std::uint8_t StrokeVariant = 0;
    std::array<std::uint8_t, 3> Text{};
    std::array<std::uint8_t, 3> Reserved{};
    bool empty() const { return Length1 == 0 && Length2 == 0; }
};

struct UsulRecord {
    std::array<UsulBeat, kUsulBeats> Beats{};
    std::uint8_t Numerator = 0;
    std::uint8_t Denominator = 0;
    FixedText<40> Name;
    std::array<std::uint8_t, 22> Reserved{};
};

// The record's bytes, field by field; and back.
std::array<std::uint8_t, kUsulRecordBytes> packUsulRecord(const UsulRecord& r);
UsulRecord unpackUsulRecord(const std::uint8_t* bytes);

// Record r (1..255) of the table in `folder`: as far as the file reaches, the rest empty
// (all of it beyond the end of the file). A beat whose second length is longer than its first (both set) gets
// the first for its second: the rhythm voice counts such a beat by its first length and times it by its
// second, and a second longer than the first would run the strokes past what was counted.
// Fails with the message to show when the table is missing (case-sensitive name in the
// folder), unreadable or no regular file (refused by name), or longer than kUsulFileLimit
// (refused unread, naming the file and its size). `notice`, when given, receives what
// to tell the user of the records read that had to be mended, that the file ends inside
// or before (which, and what was done), or "" when there is nothing to tell.
Result<UsulRecord> readUsulRecord(const std::string& folder, int r, std::string* notice = nullptr);

// The 255 lines of the usul list; fails, and gives its notice, as readUsulRecord does,
// except that the lines past the end of the table are not told of: the list always
// shows 255.
Result<std::vector<std::string>> readUsulList(const std::string& folder, std::string* notice = nullptr);

// One line of the usul list for record r; a record the file ends before its name says so
// in the name's place.
std::string usulListLine(int r, const UsulRecord& record, bool nameLost = false);

// How much of an usul's name the passage settings show.
constexpr std::size_t kUsulNameInSettingsBytes = 20;
// The name of usul r (1..255) as the passage settings show it: its first 20 characters; ""
// for 0 and for a record past the end of the table, as the list shows those; "adı
// okunamadı" when the table cannot be read or ends before the record's name. Tells nothing:
// the list and the rendering tell what is wrong with the table.
std::string usulNameInSettings(const std::string& folder, int r);

}  // namespace zelmor
