#include "render/line_layout.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "draw/ornament_table.h"
#include "model/rounding.h"

namespace zelmor {

namespace {

bool isSpacer(int kind) { return kind == kMarkerKind || kind == kSpacerKind; }

}  // namespace

std::int16_t clampToInt16(long long value) {
    return static_cast<std::int16_t>(std::clamp<long long>(value, std::numeric_limits<std::int16_t>::min(),
                                                           std::numeric_limits<std::int16_t>::max()));
}

bool layoutSkipsOrnament(int ornamentCode) { return !ornamentTakesRoom(ornamentCode); }

int beamJoinTightening(int beamJoinCode, int groupUnit) {
    if (beamJoinCode >= 3 && beamJoinCode <= 5) return 3 * groupUnit;
    if (beamJoinCode >= 6 && beamJoinCode <= 8) return 6 * groupUnit;
    if (beamJoinCode == 9) return 9 * groupUnit;
    return 0;
}

LineLayoutResult adresle4(LineRecord& line, int bas, int son, const LineLayoutInputs& inputs) {
    LineLayoutResult r;
    // An empty line is left as it is.
    if (line.Count == 0) return r;
    r.laidOut = true;

    // The editors keep Count at 60 or below; a record read from elsewhere cannot make
    // the loops leave the 62 slots.
    const int count = std::min<int>(line.Count, kElementSlots - 1);
    auto setIndex = [&](int i) {
        if (inputs.currentElementIndex) *inputs.currentElementIndex = static_cast<std::int16_t>(i);
    };

    // Room between the ends, less what the closing bar takes. Sums are computed wide
    // so that no extreme line can wrap them; only stored values are clamped.
    long long avail = static_cast<long long>(son) - bas - 2;
    switch (line.EndBar) {
        case 2:
            avail -= 2;
            break;
        case 4:
            avail -= 6;
            break;
        case 5:
            avail -= 10;
            break;
        default:
            break;
    }

    // The elements' widths and the number of gaps between them; spacers give their width
    // back to the room rather than take a gap.
    long long widthSum = 0;
    long long units = 0;
    for (int i = 1; i <= count; ++i) {
        setIndex(i);
        ElementRecord& e = line.Elements[i];
        if ((e.Kind == kKeySignatureKind || e.Kind == kUsulKind) && inputs.signatureWidth)
            inputs.signatureWidth(line, i);
        if (isSpacer(e.Kind)) {
            avail -= e.Width;
        } else {
            widthSum += e.Width;
            units += 1;
            widthSum -= beamJoinTightening(e.BeamJoinCode, line.GroupUnit);
        }
    }

    // The room left is shared evenly among the gaps, capped by the maximum spacing. Single
    // precision: the stored positions depend on its rounding.
    if (units == 0) units = 1;
    float spacing = static_cast<float>(avail - widthSum) / static_cast<float>(units);
    spacing = std::min(spacing, static_cast<float>(inputs.maxSpacing));
    const long long halfSpacing = roundHalfEven(spacing / 2.0f);

    r.avail = static_cast<int>(avail);
    r.widthSum = static_cast<int>(widthSum);
    r.units = static_cast<int>(units);
    r.spacing = spacing;
    r.halfSpacing = static_cast<int>(halfSpacing);

    // The first element starts half a gap in, each next one a gap after the one before it
    // ends, less what its beam join tightens; a spacer starts in the middle of the gap
    // before it and takes no gap of its own.
    float x = static_cast<float>(bas) + spacing / 2.0f;
    for (int i = 1; i <= count; ++i) {
        setIndex(i);
        ElementRecord& e = line.Elements[i];
        if (layoutSkipsOrnament(e.OrnamentCode)) continue;
        if (isSpacer(e.Kind)) x -= static_cast<float>(halfSpacing);
        const int extra = beamJoinTightening(e.BeamJoinCode, line.GroupUnit);
        const std::int16_t X = clampToInt16(roundHalfEven(x));
        e.X = X;
        x -= static_cast<float>(extra);
        x = x + static_cast<float>(e.Width);  // single precision, summed left to right
        x = x + spacing;
        if (isSpacer(e.Kind)) x -= static_cast<float>(halfSpacing);
    }
    return r;
}

}  // namespace zelmor
