#include "model/measure_check.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "model/durations.h"
#include "model/pitch.h"
#include "model/usul_signatures.h"

namespace zelmor {

namespace {

constexpr int kLargestCheckedUsul = 27;
constexpr int kContinuedLineEndBar = 6;  // the line's last measure goes on in the next line

bool isCounted(int kind) { return isNote(kind) || kind == kRestKind; }

int quotient(int whole, int value) {
    return static_cast<int>(std::nearbyint(static_cast<double>(whole) / value));
}

std::string noteValueWords(int d, int measure, int sum) {
    switch (d) {
        case 2:
            return "bir adet 64 lük";
        case 4:
            return "bir adet 32 lik";
        case 6:
            return "üç adet 64 lük";
        case 8:
            return "bir adet 16 lık";
        case 12:
            return "üç adet 32 lik";
        case 16:
            return "bir adet 8 lik";
        case 24:
            return "üç adet 16 lık";
        case 32:
            return "bir adet 4 lük";
        case 48:
            return "üç adet 8 lik";
        case 64:
            return "bir adet 2 lik";
        case 96:
            return "üç adet 4 lük";
        case 128:
            return "bir adet birlik";
        default:
            return std::to_string(std::abs(measure)) + "  " + std::to_string(std::abs(sum));
    }
}

enum class Outcome { Continue, Stop };

// Tests the open measure against the measure length. The user's Ignore starts a new
// measure; Abort ends the check.
Outcome closeMeasure(int measure, int& sum, const std::string& prefix, Dialogs& dialogs) {
    const int d = std::abs(measure - sum);
    if (d == 0) {
        sum = 0;
        return Outcome::Continue;
    }
    if (d == measure && sum == 0) return Outcome::Continue;  // nothing counted since the last close
    const std::string text =
        prefix + noteValueWords(d, measure, sum) + (sum < measure ? " eksik var." : " fazla var.");
    for (;;) {
        switch (dialogs.message(text, MsgButtons::AbortRetryIgnore, MsgIcon::Exclamation, kAppTitle)) {
            case MsgAnswer::Retry:
                continue;
            case MsgAnswer::Ignore:
                sum = 0;
                return Outcome::Continue;
            default:
                return Outcome::Stop;
        }
    }
}

}  // namespace

int mezürzam(int code) {
    const UsulSignature* s = usulSignature(code);
    return s && code <= kLargestCheckedUsul ? usulMeasureLength(*s) : 0;
}

int surebul1(const LineRecord& line, int secim) { return beamNoteValue(line, secim); }

void Mn_mezür_Click(Score& score, int lastLine, Dialogs& dialogs) {
    const int available = score.LineTable.empty() ? 0 : static_cast<int>(score.LineTable.size()) - 1;
    const int n = std::clamp(lastLine, 0, available);
    int measure = 0;
    int sum = 0;  // wide: lines continued by end bar 6 may add up past 16 bits
    int linesChecked = 0;
    for (int k = 1; k <= n; ++k) {
        // An empty line (one whose notes were moved away, or never written) holds no
        // measure: it is passed over, and the lines after it are checked all the same.
        if (score.line(k).Count == 0) continue;
        score.ScratchLine = score.line(k);
        const LineRecord& line = score.ScratchLine;
        ++linesChecked;
        const int count = std::min<int>(line.Count, kElementSlots - 1);
        const std::string prefix = std::to_string(k);
        for (int i = 1; i <= count; ++i) {
            const ElementRecord& e = line.Elements[i];
            const int kind = e.Kind;
            if (kind == kUsulKind) {
                if (e.SubCode > kLargestCheckedUsul) {
                    dialogs.message("büyük usullerin mezür kontrolü manuel yapılmalıdır.", MsgButtons::Ok,
                                    MsgIcon::None, kAppTitle);
                    return;
                }
                measure = mezürzam(e.SubCode);
            } else if (isCounted(kind)) {
                if (measure == 0) {
                    dialogs.message("usul bilinmiyor. Mezür kontrolü iptal edilecek.", MsgButtons::Ok,
                                    MsgIcon::None, kAppTitle);
                    return;
                }
                if (!countsTowardLength(e.Channel)) continue;
                // Codes without a value count as an eighth, as storing the line does.
                const int beamValue = e.BeamMarker != SpanNone ? surebul1(line, i) : 0;
                const int v = e.BeamMarker != SpanNone ? (beamValue != 0 ? beamValue : 8) : e.NoteValue;
                int d = v != 0 ? quotient(kTicksPerWholeNote, v) : 0;
                if (e.Triplet.Marker == SpanFirst) {
                    // The whole triplet, beamed or not, takes two of its notes: the ticks
                    // storing the line gives its members.
                    const auto shares = tripletShares(v);
                    d = shares ? (*shares)[0] + (*shares)[1] + (*shares)[2] : 2 * d;
                    i += 2;
                }
                sum += d;
                // A triplet's dot sits on its third member; a member past the line has none.
                if (i <= count && line.Elements[i].Dot == 1) sum += quotient(d, 2);
            } else if (isBarLine(kind)) {
                if (closeMeasure(measure, sum, prefix + ". satırda ", dialogs) == Outcome::Stop) return;
            }
        }
        if (line.EndBar != kContinuedLineEndBar &&
            closeMeasure(measure, sum, prefix + ". satırın son mezüründe ", dialogs) == Outcome::Stop)
            return;
    }
    dialogs.message(std::to_string(linesChecked) + " satır kotrol edildi, başka mezür hatası bulunmadı.",
                    MsgButtons::Ok, MsgIcon::Information, kAppTitle);
}

}  // namespace zelmor
