#pragma once

// The open piece: the header, the lines, the line being edited and the scratch line,
// with the file bookkeeping that travels with them. One instance lives in the
// application object; functions of the model take it by reference.

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <new>
#include <string>
#include <vector>

#include "model/preference_ranges.h"
#include "model/records.h"

namespace zelmor {

constexpr int kProgramVersion = 1531;  // major × 1000 + minor × 100 + revision
constexpr int kLineCapacity = 126;     // SatırKapasitesi
// The most elements the editors put in a line (the record holds two more slots).
constexpr int kMaxLineElements = 60;

// The piece's preferences live in its header and nowhere else: the dialog shows them, the
// drawing and the editing read them there, a save writes them as they are. Its flags hold
// true (-1) or false (0) once a piece is open or made (settlePreferenceFlags).
inline bool curvedTriplets(const PieceHeader& h) { return h.TripletOption != 0; }
inline bool returnsToNormalMode(const PieceHeader& h) { return h.ReturnToNormalMode != 0; }
inline bool ledgerLinesAtPointer(const PieceHeader& h) { return h.MouseLedgerLines != 0; }
inline bool warningSoundsOn(const PieceHeader& h) { return h.WarningSounds != 0; }
// The syllables' place under their notes, -1 for a value no choice stands for.
inline int lyricPlacement(const PieceHeader& h) {
    return kLyricPlacements.holds(h.LyricPlacement) ? h.LyricPlacement : -1;
}

// Rows of a line table. A blank LineRecord is all zero bytes, so new rows are left as the
// zeroed memory calloc hands out instead of being written one by one: a table that a file
// fills only in part costs only the pages of the lines it holds. A row destroyed while its
// memory stays with the table (the table shrank) no longer holds zeros; such places are
// remembered until the memory is freed, and a row made there later is blanked.
class ReusedRowPlaces {
  public:
    static void add(const void* p) {
        std::lock_guard lock(mutex());
        places().push_back(p);
    }
    // True (and forgotten) when `p` held a row before.
    static bool take(const void* p) {
        std::lock_guard lock(mutex());
        auto& v = places();
        if (v.empty()) return false;
        const auto it = std::find(v.begin(), v.end(), p);
        if (it == v.end()) return false;
        *it = v.back();
        v.pop_back();
        return true;
    }
    static void forgetRange(const void* begin, const void* end) {
        std::lock_guard lock(mutex());
        auto& v = places();
        std::erase_if(v, [&](const void* p) {
            return !std::less<const void*>()(p, begin) && std::less<const void*>()(p, end);
        });
    }

  private:
    static std::vector<const void*>& places() {
        static std::vector<const void*> v;
        return v;
    }
    static std::mutex& mutex() {
        static std::mutex m;
        return m;
    }
};

template <class T>
struct ZeroedRowsAllocator {
    using value_type = T;
    ZeroedRowsAllocator() = default;
    template <class U>
    ZeroedRowsAllocator(const ZeroedRowsAllocator<U>&) {}

    T* allocate(std::size_t n) {
        void* p = std::calloc(n, sizeof(T));
        if (!p) throw std::bad_alloc();
        return static_cast<T*>(p);
    }
    void deallocate(T* p, std::size_t n) {
        ReusedRowPlaces::forgetRange(p, p + n);
        std::free(p);
    }
    template <class U>
    void construct(U* p) {
        if (ReusedRowPlaces::take(p)) ::new (static_cast<void*>(p)) U();
    }
    template <class U, class... Args>
    void construct(U* p, Args&&... args) {
        ReusedRowPlaces::take(p);
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
    template <class U>
    void destroy(U* p) {
        p->~U();
        ReusedRowPlaces::add(p);
    }
    template <class U>
    bool operator==(const ZeroedRowsAllocator<U>&) const {
        return true;
    }
};
using LineRows = std::vector<LineRecord, ZeroedRowsAllocator<LineRecord>>;

struct Score {
    PieceHeader Header;
    LineRows LineTable;  // rows 1..126; row 0 unused; empty until a piece is open
    LineRecord CurrentLine;
    LineRecord ScratchLine;
    std::int16_t FileVersion = 0;
    FixedText<50> PieceName;
    std::string PieceFilePath;   // absolute
    std::string LastDialogPath;  // the full path the open dialog last returned
    std::uint8_t CurrentPage = 0;
    bool NoPromptOnClose = false;
    PreferencesRecord Preferences;
    std::array<LineDirectoryEntry, kLineCapacity> LineDirectory{};
    // Pieces opened or begun in this run; what is told once per piece keys on it.
    int Openings = 0;
    // The elements passage p held (PassageElements[p - 1], by identity, in reading order)
    // between its marks as the user last saw them put or brought back: the passage's own
    // notes, which it keeps when it loses an end. They are taken from the marks by
    // takeOwnElements alone (model/passage_levels.h) and move with their passage when the
    // table is rearranged. In memory only.
    std::array<std::vector<ElementIdentity>, std::tuple_size_v<decltype(PieceHeader::Passages)>>
        PassageElements{};

    bool pieceOpen() const { return !LineTable.empty(); }
    LineRecord& line(int n) { return LineTable.at(static_cast<std::size_t>(n)); }
    const LineRecord& line(int n) const { return LineTable.at(static_cast<std::size_t>(n)); }
};

}  // namespace zelmor
