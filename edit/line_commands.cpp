#include "edit/line_commands.h"

namespace zelmor {

std::optional<int> endBarAt(double x, double y) {
    const bool left = x < 17;
    if (y >= 0 && y <= 24) return left ? 6 : 2;
    if (y >= 26 && y <= 49) return left ? 3 : 4;
    if (y >= 51 && y <= 76) return left ? 1 : 5;
    return std::nullopt;
}

void Mn_SatırKopyala_Click(EditorState& st, int line) {
    st.SıfırdaKopyaVar = static_cast<std::int16_t>(line);
}
void Mn_SatırTaşı_Click(EditorState& st, int line) {
    st.SıfırdaKopyaVar = static_cast<std::int16_t>(line + 128);
}
bool pasteLineEnabled(const EditorState& st) { return st.SıfırdaKopyaVar >= 1; }

std::vector<int> Mn_SatıraYapıştır_Click(Score& score, EditorState& st, Dialogs& dialogs, int target) {
    if (!score.pieceOpen() || st.SıfırdaKopyaVar < 1 || target < 1 || target > kLineCapacity) return {};
    const bool move = st.SıfırdaKopyaVar >= 129;
    const int source = move ? st.SıfırdaKopyaVar - 128 : st.SıfırdaKopyaVar;
    if (source < 1 || source > kLineCapacity) return {};
    // A line moved onto itself would be copied and then emptied: it stays as it is.
    if (move && source == target) return {};
    if (score.line(target).Count != 0 &&
        dialogs.message(
            " yapıştırma işlemi bu satırdaki mevcut notaları siler. Devam etmek istediğinizden eminmisiniz",
            MsgButtons::OkCancel, MsgIcon::None, "yapıştırma onayı") == MsgAnswer::Cancel)
        return {};
    std::vector<int> changed;
    score.line(target) = score.line(source);
    changed.push_back(target);
    if (move) {
        LineRecord& s = score.line(source);
        s.Elements.fill(ElementRecord{});
        s.Count = 0;
        changed.push_back(source);
    }
    st.SıfırdaKopyaVar = 0;
    return changed;
}

}  // namespace zelmor
