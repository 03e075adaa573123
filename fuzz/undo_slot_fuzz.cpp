// Arbitrary bytes in a slot of the undo file "temp.001", read back as the current line
// by undo, then derived and measure-checked as a stored line would be.
#include <cstdio>
#include <cstdlib>

#include "fuzz/fuzz_support.h"
#include "model/measure_check.h"
#include "model/pitch.h"
#include "model/undo_history.h"

using namespace zelmor;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const PitchTables tables = PitchTables::built();
    static fuzz::IgnoringDialogs dialogs;
    static const std::string path = fuzz::scratchFolder() + "/temp.001";
    static UndoHistory history{dialogs};
    // Slot 1 is a step of this run, which an undo may bring back: the bytes below stand in
    // for what the step wrote.
    static const bool opened = [] {
        if (!history.open(path).ok()) return false;
        history.lineChosen();
        history.YEDEKLE(LineRecord{});
        return true;
    }();
    if (!opened) std::abort();

    // The slot is written the way a snapshot writes it: straight into the open file.
    {
        std::FILE* f = std::fopen(path.c_str(), "r+b");
        if (!f) std::abort();
        std::vector<std::uint8_t> slot(UndoHistory::kSlotBytes, 0);
        std::copy_n(data, std::min<std::size_t>(size, slot.size()), slot.begin());
        std::fseek(f, UndoHistory::kSlotBytes * 1, SEEK_SET);
        std::fwrite(slot.data(), 1, slot.size(), f);
        std::fclose(f);
    }

    LineRecord line;
    if (!history.SATIROKUGERİ(1, line)) return 0;
    // One piece for the whole run: only line 1 is stored and checked, and each run
    // replaces it.
    static Score score = [] {
        Score s;
        s.LineTable.resize(kLineCapacity + 1);
        return s;
    }();
    score.CurrentLine = line;  // undo restores into the edited line, which the store derives
    ses(score, 1, tables, dialogs);
    Mn_mezür_Click(score, 1, dialogs);
    return 0;
}
