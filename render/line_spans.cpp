// The marks of a line that span several elements or hang below the staff: beams, ties
// over the line's ends, syllable-extension lines, syllables, slurs, triplets, saz cue
// lines, hairpins and repeat brackets.

#include <algorithm>
#include <cmath>

#include "draw/slurs.h"
#include "model/fixed_text.h"
#include "model/rounding.h"
#include "render/line_renderer.h"

namespace zelmor {

namespace {

constexpr auto N = roundSaturated;

const QColor kBlack(0, 0, 0);
const QColor kWhite(255, 255, 255);
const QColor kRed(255, 0, 0);

int drawX(const ElementRecord& e, int factor) { return (e.X + e.XShift) * factor; }

// The gap between a verse row and its syllable-extension line, by the size of font #3.
int extensionGapEdit(int size) { return size == 8 || size == 9 || size == 12 ? 2 : 1; }
int extensionGapZoom(int size) {
    switch (size) {
        case 8:
            return 0;
        case 9:
            return 1;
        case 10:
        case 11:
        case 12:
            return 2;
        case 14:
            return 3;
        default:
            return 5;
    }
}

// Where the verse rows lie at a scale: `base` is the staff's top line moved down by the
// line's syllable offset, `pitch` the step from one verse to the next and `gap` the
// distance from a row's base to its syllable-extension line, by the size of font #3.
struct VerseRows {
    int base, pitch, gap;
    int extensionY(int verse) const { return base + gap + (verse - 1) * pitch; }
};

VerseRows verseRows(const LineScale& sc, int staffOriginY, int syllableOffset, int size3) {
    if (sc.zoom)
        return {staffOriginY + N(syllableOffset * 2.0), N(size3 * 1.65 * 2), extensionGapZoom(size3)};
    return {staffOriginY + syllableOffset, N(size3 * 1.65), extensionGapEdit(size3)};
}

QString fromVerse(std::string_view raw) {
    QString text(static_cast<qsizetype>(raw.size()), Qt::Uninitialized);
    QChar* out = text.data();
    for (const unsigned char b : raw) *out++ = QChar(static_cast<char16_t>(cp1254CodePoint(b)));
    return text;
}

// The syllable at the head of what a verse has left; `left` drops it and the blanks
// after it.
std::string_view takeSyllable(std::string_view& left) {
    const std::string_view syl = left.substr(0, left.find(' '));
    left.remove_prefix(syl.size());
    const auto next = left.find_first_not_of(' ');
    left = next == std::string_view::npos ? std::string_view() : left.substr(next);
    return syl;
}

bool placeholder(std::string_view syl) { return syl == "Q" || syl == "q"; }

}  // namespace

// ---- Syllable-extension lines ---------------------------------------------------------

void LineRenderer::extensionLines(const LineScale& sc) {
    Canvas& c = target(sc);
    const LineRecord& ln = line();
    const int count = std::min<int>(ln.Count, kElementSlots - 1);
    const int style = score_.Header.LineStyles.Syllable;
    // The edit pass needs text in verse 1; the zoom pass looks at each verse by itself.
    if (!sc.zoom && verseCopies_[0].empty()) return;
    if (style == 3) return;
    const VerseRows rows = verseRows(sc, state_.StaffOriginY, ln.SyllableOffset, fontSize(3));
    // The line runs on a full head's width past its last element, whatever that head's size.
    const int reach = sc.notaxNormal;
    for (int k = 1; k <= 4; ++k) {
        if (verseCopies_[k - 1].empty()) continue;
        const int y = rows.extensionY(k);
        float startX = 0;
        for (int i = 1; i <= count; ++i) {
            const ElementRecord& e = ln.Elements[i];
            const int x = drawX(e, sc.factor);
            if (sc.zoom) {
                if (e.SyllableLineMarker == 1) startX = x + 2 * e.SyllableShift;
                if (e.SyllableLineMarker == 3) {
                    styledLine(c, startX, y, reach + x, y, style);
                    styledLine(c, startX, y + 1, reach + x, y + 1, style);
                }
            } else {
                if (e.SyllableLineMarker == 1) startX = x;
                if (e.SyllableLineMarker == 3) styledLine(c, startX, y, x + reach, y, style);
            }
        }
    }
}

// ---- Beam groups ----------------------------------------------------------------------

void LineRenderer::beamGroup(const LineScale& sc, const ElementRecord& e, const ElementPlace& p) {
    Canvas& c = target(sc);
    GroupState& g = group_;
    if (e.BeamMarker == 1) {
        g.n = 1;
        g.open = true;
    } else {
        // A run without its first marker has nothing to join: it is left out.
        if (!g.open) return;
        if (g.n >= kElementSlots - 1) return;
        ++g.n;
    }
    const int n = g.n;
    const int x = p.x, y = p.y;
    const bool down = stemDown(e);
    const bool small = drawnSmall(e);
    if (e.BeamMarker == 1 || e.BeamMarker == 2) g.join[n] = e.BeamJoinCode;
    g.headY[n] = sc.zoom && e.BeamMarker == 2 ? y - 1 : y;
    if (sc.zoom)
        g.stemX[n] = down ? x + 1 : x + 1 + p.head - c.lineWidth();
    else
        g.stemX[n] = down ? x : x + p.head - 1;
    if (e.BeamMarker == 1 || e.BeamMarker == 3) {
        const int f = sc.factor;
        int tip;
        if (down)
            tip = y + f * e.StemAdjust - (sc.zoom ? 2 : 0) - (small ? 15 * f : 0);
        else
            tip = y - f * e.StemAdjust + 3 * f + (small ? 15 * f : 0);
        g.tipY[n] = tip;
        c.line(g.stemX[n], y, g.stemX[n], tip);
    }
    if (e.BeamMarker == 3) {
        closeBeamGroup(sc, e);
        g.open = false;
    }
}

void LineRenderer::closeBeamGroup(const LineScale& sc, const ElementRecord& last) {
    Canvas& c = target(sc);
    GroupState& g = group_;
    const int m = g.n;
    const bool down = stemDown(last);
    const bool small = drawnSmall(last);
    const int x1 = g.stemX[1], xm = g.stemX[m];

    // Middle stems reach the straight line between the first and the last tip. Stems
    // that share one x have no slope between them: the beam is drawn level.
    for (int j = 2; j <= m - 1; ++j) {
        if (xm == x1)
            g.tipY[j] = g.tipY[1];
        else
            g.tipY[j] =
                N(g.tipY[1] - static_cast<double>(g.stemX[j] - x1) * (g.tipY[1] - g.tipY[m]) / (xm - x1));
        c.line(g.stemX[j], g.headY[j] + (down ? 1 : -1), g.stemX[j], g.tipY[j]);
    }

    const int t = small ? sc.beamThicknessSmall : sc.beamThicknessNormal;
    const int dx = xm - x1;
    const int dy = std::abs(g.tipY[m] - g.tipY[1]);
    // A beam over more than twice the canvas cannot come from a laid-out line: only a
    // damaged file's positions or stem lengths give one, and its scratch picture would
    // take gigabytes. Its stems stand; the beam is left out.
    if (dx + 15 > 2 * c.width() || dy + t + 15 > 2 * c.height()) return;
    if (dx <= 0) return;  // stems in one column: no beam
    // Stems down: the beam overlaps the first stem's end.
    const int lift = down ? (small ? sc.firstTipRaiseSmall : sc.firstTipRaiseNormal) : 0;
    prim_.beam(x1, g.tipY[1], xm, g.tipY[m], t, lift);
    g.tipY[1] -= lift;
    const int top = std::min(g.tipY[1], g.tipY[m] - lift);
    const QImage& src = ctx_.guruppenceresi.image();

    // Secondary beams, level by level towards the heads.
    int step = down ? -sc.beamLevelStep : sc.beamLevelStep;
    if (small) step = N(step / 2.0);
    enum Segment { None, Full, Left, Right };
    auto segmentFor = [](int code, int level) -> Segment {
        // codes: 1 (16, 8), 2 (8, 16), 3 (16, 16), 4 (32, 16), 5 (16, 32), 6 (32, 32),
        // 7 (64, 32), 8 (32, 64), 9 (64, 64)
        const int lo = level == 2 ? 1 : level == 3 ? 4 : 7;
        if (code < lo || code > 9) return None;
        if (code == lo) return Left;
        if (code == lo + 1) return Right;
        return Full;
    };
    for (int j = 1; j <= m - 1; ++j) {
        const int w = g.stemX[j + 1] - g.stemX[j] - 1;
        if (w <= 0) continue;
        const int sx = g.stemX[j] - x1 + 2;
        const int half = N(w / 2.0);
        for (int level = 2; level <= 4; ++level) {
            const int dest = top + (level - 1) * step;
            switch (segmentFor(g.join[j], level)) {
                case Full:
                    c.andBlit(src, QRect(sx, 1, w, dy + t), QPoint(g.stemX[j] + 1, dest));
                    break;
                case Left:
                    c.andBlit(src, QRect(sx, 1, half, dy + t), QPoint(g.stemX[j] + 1, dest));
                    break;
                case Right:
                    c.andBlit(src, QRect(sx + half, 1, w - half, dy + t),
                              QPoint(g.stemX[j] + 1 + half, dest));
                    break;
                case None:
                    break;
            }
        }
    }
}

// ---- Ties over the line's ends --------------------------------------------------------

std::optional<LineRenderer::CurveCall> LineRenderer::continuationCurve(const LineScale& sc, int i,
                                                                       const ElementPlace& p) const {
    const ElementRecord& e = line().Elements[i];
    const int marker = e.SlurContinuation.Marker;
    if (marker != 1 && marker != 2) return std::nullopt;
    CurveCall k;
    k.y1 = k.y2 = static_cast<float>(tieY(sc, e));
    k.first = k.last = i;
    k.firstKind = k.lastKind = e.Kind;
    k.curvature = e.SlurContinuation.Curvature;
    const float x = p.x;
    if (marker == 1) {
        k.x1 = -x, k.x2 = x;
        k.layer = kHalfSlurFromBeforeLayer;
    } else {
        const float W = static_cast<float>(target(sc).scaleWidth());
        k.x1 = x + p.head, k.x2 = 2 * W - k.x1;
        k.layer = kHalfSlurOnwardLayer;
    }
    return k;
}

void LineRenderer::continuationTies(const LineScale& sc, int i, const ElementPlace& p,
                                    CurveSelection seçilen) {
    const std::optional<CurveCall> k = continuationCurve(sc, i, p);
    if (!k || (!sc.zoom && seçilen.leavesOut(k->layer, i))) return;
    prim_.elipsciz(k->x1, k->x2, i, i, k->y1, k->y2, k->firstKind, k->lastKind, k->layer, k->curvature,
                   false);
}

// ---- Syllables ------------------------------------------------------------------------

void LineRenderer::syllables(const LineScale& sc) {
    Canvas& c = target(sc);
    const LineRecord& ln = line();
    const int count = std::min<int>(ln.Count, kElementSlots - 1);
    if (!sc.zoom && verseCopies_[0].empty()) return;
    c.setFont(headerFont(3, sc.factor));
    const VerseRows rows = verseRows(sc, state_.StaffOriginY, ln.SyllableOffset, fontSize(3));
    const int placement = lyricPlacement(score_.Header);
    if (sc.zoom) c.setFontTransparent(false);
    // Measuring text is slow and the font stays the same for every syllable.
    const int dotWidth = c.textWidth(QStringLiteral("."));

    bool liaisonPending = false;  // lives for the whole drawing
    int liaisonStart = 0;
    for (int k = 1; k <= 4; ++k) {
        std::string& copy = verseCopies_[k - 1];
        if (copy.empty()) continue;
        std::string_view left = copy;  // what the syllables so far have not taken
        for (int i = 1; i <= count; ++i) {
            const ElementRecord& e = ln.Elements[i];
            if (e.SyllableLinked != 1) continue;
            const int x = drawX(e, sc.factor);
            c.setForeColor(kBlack);
            if (!sc.zoom) c.setFontTransparent(false);
            const std::string_view syl = takeSyllable(left);
            const int rowY = (k - 1) * rows.pitch;
            if (placeholder(syl)) {
                // A placeholder prints nothing; its extension line is shown in a light
                // colour at edit scale and covered at zoom scale.
                if (e.SyllableLineMarker == 1) {
                    int j = i;
                    while (j <= count && ln.Elements[j].SyllableLineMarker != 3) ++j;
                    if (j <= count) {
                        // The light line lies over the extension line, so it reaches as far.
                        const ElementRecord& end = ln.Elements[j];
                        const int ye = rows.extensionY(k);
                        const int reach = sc.notaxNormal;
                        if (sc.zoom) {
                            c.filledBox(2 * end.SyllableShift + x, ye,
                                        2 * end.SyllableShift + 2 * end.X + 2 * reach, ye + 1, kWhite);
                            c.setForeColor(kBlack);
                        } else {
                            c.line(e.X, ye, end.X + reach, ye, settings.placeholderLineColour);
                        }
                    }
                }
            } else {
                const QString text = fromVerse(syl);
                const float top = static_cast<float>(rows.base - c.fontSize() + rowY);
                float penX = static_cast<float>(x + sc.factor * e.SyllableShift);
                const int width = c.textWidth(text);
                if (placement == 1) penX -= width;
                if (placement == 2) penX -= width / 2.0f;
                c.moveTo(penX, top);
                c.print(text);
                // Dots joined by a liaison: a syllable's final dot starts it, a later
                // syllable's leading dot ends it.
                if (!syl.empty() && syl.back() == '.') {
                    liaisonPending = true;
                    liaisonStart = N(penX + width - dotWidth / 2.0);
                }
                if (!syl.empty() && syl.front() == '.' && liaisonPending) {
                    liaisonPending = false;
                    const int end = N(penX + dotWidth / 2.0);
                    const double d = end - liaisonStart;
                    const int y = sc.zoom ? N(top) + 34 : rows.base + 5 + rowY;
                    const int drop = sc.zoom ? 8 : 4;
                    const QColor colour = sc.zoom ? kBlack : kRed;
                    c.setLineWidth(sc.zoom ? 4 : 2);
                    c.line(liaisonStart, y, liaisonStart + d / 3, y + drop, colour);
                    c.line(liaisonStart + d / 3, y + drop, liaisonStart + 2 * d / 3, y + drop, colour);
                    c.line(liaisonStart + 2 * d / 3, y + drop, end, y, colour);
                    c.setLineWidth(1);
                }
            }
        }
        copy = std::string(left);
    }
}

std::unique_ptr<TextPreparation> LineRenderer::prepareZoomSyllables(int first, int last) const {
    std::vector<QString> texts;
    for (int n = std::max(first, 1); n <= last; ++n) {
        const LineRecord& ln = score_.line(n);
        const int count = std::min<int>(ln.Count, kElementSlots - 1);
        for (int k = 0; k < 4; ++k) {
            const std::string copy = verseCopy(ln, k);
            std::string_view left = copy;
            for (int i = 1; i <= count && !left.empty(); ++i) {
                if (ln.Elements[i].SyllableLinked != 1) continue;
                const std::string_view syl = takeSyllable(left);
                if (!placeholder(syl)) texts.push_back(fromVerse(syl));
            }
        }
    }
    return std::make_unique<TextPreparation>(headerFont(3, kZoomScale.factor), kBlack, texts);
}

// ---- Slurs and ties -------------------------------------------------------------------

template <class Visit>
void LineRenderer::visitSlurs(const LineScale& sc, Visit&& visit) const {
    const LineRecord& ln = line();
    const int count = std::min<int>(ln.Count, kElementSlots - 1);
    for (int k = 1; k <= 4; ++k) {
        float x1 = 0, y1 = 0;
        int first = 0, firstKind = 0, firstHead = 0;
        for (int i = 1; i <= count; ++i) {
            const ElementRecord& e = ln.Elements[i];
            const int marker = e.Slur[k - 1].Marker;
            if (marker == 1) {
                // A slur starts at the right edge of its first head and ends at the left
                // edge of its last, each head at its own size.
                firstHead = headWidth(sc, e);
                x1 = static_cast<float>(drawX(e, sc.factor) + firstHead);
                y1 = static_cast<float>(tieY(sc, e));
                first = i;
                firstKind = e.Kind;
            } else if (marker == 3) {
                CurveCall c;
                c.x1 = x1, c.y1 = y1;
                c.x2 = static_cast<float>(drawX(e, sc.factor));
                c.y2 = static_cast<float>(tieY(sc, e));
                // An end on a spacer stands over its middle, on the middle staff line.
                if (firstKind == kSpacerKind) c.x1 -= firstHead / 2, c.y1 = static_cast<float>(8 * sc.hatve);
                if (e.Kind == kSpacerKind)
                    c.x2 += headWidth(sc, e) / 2, c.y2 = static_cast<float>(8 * sc.hatve);
                c.first = first, c.last = i;
                c.firstKind = firstKind, c.lastKind = e.Kind;
                c.layer = k;
                c.curvature = e.Slur[k - 1].Curvature;
                visit(c);
            }
        }
    }
}

void LineRenderer::slurs(const LineScale& sc, CurveSelection seçilen) {
    Canvas& c = target(sc);
    if (sc.zoom) c.setFontTransparent(true);
    visitSlurs(sc, [&](const CurveCall& k) {
        if (!sc.zoom && seçilen.leavesOut(k.layer, k.last)) return;
        prim_.elipsciz(k.x1, k.x2, k.first, k.last, k.y1, k.y2, k.firstKind, k.lastKind, k.layer, k.curvature,
                       seçilen.colours(k.first, k.last));
    });
    if (sc.zoom) c.setFont(headerFont(3, 2.0));
}

// ---- Triplets -------------------------------------------------------------------------

LineRenderer::CurveCall LineRenderer::tripletCurve(const LineScale& sc, int i) const {
    const ElementRecord& a = line().Elements[i];
    const ElementRecord& b = line().Elements[i + 2];
    CurveCall k;
    // The bracket reaches from inside the first head's right edge to past the third
    // head's left edge, the first head at its own size.
    k.x1 = static_cast<float>(drawX(a, sc.factor) + headWidth(sc, a) - 4);
    k.x2 = static_cast<float>(drawX(b, sc.factor) + 4);
    const int lift = sc.zoom ? 2 * sc.hatve : sc.hatve;
    auto endY = [&](const ElementRecord& e) {
        return static_cast<float>(noteY(sc, e) + (stemDown(e) ? -lift : lift));
    };
    k.y1 = endY(a), k.y2 = endY(b);
    // The drawing names the bracket by its first element at both ends.
    k.first = k.last = i;
    k.firstKind = a.Kind, k.lastKind = b.Kind;
    k.layer = kTripletLayer;
    k.curvature = b.Triplet.Curve;
    return k;
}

void LineRenderer::triplets(const LineScale& sc, CurveSelection seçilen) {
    Canvas& c = target(sc);
    const LineRecord& ln = line();
    const int count = std::min<int>(ln.Count, kElementSlots - 1);
    // The figure is in font #3 whole, its face too: the face the canvas has is what the last
    // text drawn on it left, and a line looks the same wherever it is drawn (the edit canvas,
    // a neighbour panel).
    if (!sc.zoom) c.setFont(headerFont(3, 1.0));
    const bool curved = curvedTriplets(score_.Header);
    for (int i = 1; i <= count; ++i) {
        const ElementRecord& a = ln.Elements[i];
        if (a.Triplet.Marker != 1) continue;
        if (!sc.zoom && seçilen.leavesOut(kTripletLayer, i)) continue;
        // A marker on one of the last two elements has no third note: nothing to draw.
        if (i + 2 > count) continue;
        const CurveCall k = tripletCurve(sc, i);
        const float xa = k.x1, xb = k.x2, ya = k.y1, yb = k.y2;
        const QString three = QStringLiteral("3");
        if (curved) {
            prim_.elipsciz(xa, xb, i, i, ya, yb, k.firstKind, k.lastKind, k.layer, k.curvature, false);
            // The figure stands at the handle point the edit drawing records.
            const int hx = ln.Elements[i].Triplet.Handle, hy = ln.Elements[i + 2].Triplet.Handle;
            if (sc.zoom) {
                const bool middleUp = stemUp(ln.Elements[i + 1]);
                c.moveTo(2.0f * hx - 4, 2.0f * (middleUp ? hy - 2 : hy - 21));
            } else {
                c.moveTo(hx - 4.0f, hy - 10.0f);
            }
            c.setFontTransparent(false);
            c.print(three);
            c.setFontTransparent(true);
            continue;
        }
        const float mid = (xa + xb) / 2, mean = (ya + yb) / 2;
        if (sc.zoom) {
            c.setLineWidth(4);
            if (stemDown(a)) {
                c.line(xa, ya - 5, xa, ya - 30);
                c.line(xb, yb - 5, xb, yb - 30);
                c.line(xa, ya - 30, xb, yb - 30);
                c.moveTo(mid - 3, mean + 12 - 2 * kStemLength);
            } else {
                c.line(xa, ya + 5, xa, ya + 30);
                c.line(xb, yb + 5, xb, yb + 30);
                c.line(xa, ya + 30, xb, yb + 30);
                c.moveTo(mid - 6, mean + 6);
            }
            c.print(three);
            c.setLineWidth(1);
        } else {
            c.setLineWidth(2);
            if (stemDown(a)) {
                c.line(xa, ya, xa, ya - 16);
                c.line(xb, yb, xb, yb - 15);
                c.line(xa - 1, ya - 15, xb, yb - 15);
                c.setFontTransparent(false);
                c.moveTo(mid - 3, mean + 8 - kStemLength);
            } else {
                c.line(xa, ya, xa, ya + 15);
                c.line(xb, yb, xb, yb + 15);
                c.line(xa, ya + 15, xb, yb + 15);
                c.setFontTransparent(false);
                c.moveTo(mid - 3, mean + 3);
            }
            c.print(three);
            c.setLineWidth(1);
        }
    }
}

// ---- Saz cue lines --------------------------------------------------------------------

void LineRenderer::sazLines(const LineScale& sc) {
    Canvas& c = target(sc);
    const LineRecord& ln = line();
    const int count = std::min<int>(ln.Count, kElementSlots - 1);
    if (sc.zoom) c.setLineWidth(1);
    c.setFont(headerFont(4, sc.factor));
    const int style = score_.Header.LineStyles.Saz;
    const int size4 = fontSize(4);
    const int S = state_.StaffOriginY;
    float start = 0;
    for (int i = 1; i <= count; ++i) {
        const ElementRecord& e = ln.Elements[i];
        const int x = drawX(e, sc.factor);
        if (e.SazMarker == 1) start = static_cast<float>(x);
        if (e.SazMarker != 3) continue;
        if (sc.zoom) {
            const int y = N(ln.SyllableOffset * 2.0) + S;
            styledLine(c, start, y, x + headWidth(sc, e), y, style);
            styledLine(c, start, y + 1, x + headWidth(sc, e), y + 1, style);
            c.setFontTransparent(false);
            c.moveTo((start + x) / 2 - 15, static_cast<float>(y - 2 * size4));
            c.print(QStringLiteral("saz"));
        } else {
            const int y = ln.SyllableOffset + S;
            styledLine(c, start, y, x + headWidth(sc, e), y, style);
            c.setFontTransparent(false);
            c.moveTo((start + x) / 2 - 15, static_cast<float>(y - size4));
            c.print(QStringLiteral("saz"));
            c.setFontTransparent(true);
        }
    }
}

// ---- Hairpins -------------------------------------------------------------------------

void LineRenderer::hairpins(const LineScale& sc) {
    Canvas& c = target(sc);
    const LineRecord& ln = line();
    const int count = std::min<int>(ln.Count, kElementSlots - 1);
    if (sc.zoom) c.setLineWidth(4);
    const float d = kHairpinOffset;  // not scaled at zoom scale
    float xs = 0;
    for (int i = 1; i <= count; ++i) {
        const ElementRecord& e = ln.Elements[i];
        if (e.CrescendoMarker == 1) xs = static_cast<float>(drawX(e, sc.factor));
        if (e.CrescendoMarker != 3) continue;
        const float xe = static_cast<float>(drawX(e, sc.factor) + headWidth(sc, e));
        const float P = static_cast<float>(sc.factor * e.CrescendoParam);
        if (e.CrescendoKind == 1) {
            c.line(xs, P - d, xe, P);
            c.line(xs, P + d, xe, P);
        } else {
            c.line(xs, P, xe, P - d);
            c.line(xs, P, xe, P + d);
        }
    }
    if (sc.zoom) c.setLineWidth(2);
}

// ---- Repeat brackets ------------------------------------------------------------------

void LineRenderer::repeatBrackets(const LineScale& sc) {
    Canvas& c = target(sc);
    const LineRecord& ln = line();
    const int count = std::min<int>(ln.Count, kElementSlots - 1);
    c.setFont(headerFont(5, sc.factor));
    if (sc.zoom) c.setLineWidth(1);
    const int style = score_.Header.LineStyles.Dolap;
    // Measured in edit units at both scales; the zoom canvas is twice the edit canvas.
    const double W = sc.zoom ? c.scaleWidth() / 2.0 : c.scaleWidth();
    const int f = sc.factor;
    double xs = 0;
    for (int i = 1; i <= count; ++i) {
        const ElementRecord& e = ln.Elements[i];
        const float hook = e.Volta.Geometry[1], bar = e.Volta.Geometry[3];
        if (e.Volta.Marker == 1) {
            const ElementRecord& prev = ln.Elements[i - 1];
            const double r = prev.X + prev.Width;
            xs = e.X - (e.X - r) * e.Volta.Geometry[0];
            if (hook == bar) xs = 0;  // comes from the previous line
            styledLine(c, f * xs, f * hook, f * xs, f * bar, style);
            if (sc.zoom) styledLine(c, f * xs + 1, f * hook, f * xs + 1, f * bar, style);
        }
        if (e.Volta.Marker != 3) continue;
        const double r = e.X + e.Width;
        const double next = i == count ? N(W) : ln.Elements[i + 1].X;
        double xe = r + (next - r) * e.Volta.Geometry[2];
        if (hook == bar) xe = W;  // goes on to the next line
        styledLine(c, f * xe, f * hook, f * xe, f * bar, style);
        if (sc.zoom) styledLine(c, f * xe - 1, f * hook, f * xe - 1, f * bar, style);
        styledLine(c, f * (xs + 1), f * bar, f * xe, f * bar, style);
        if (sc.zoom) styledLine(c, f * (xs + 1), f * bar + 1, f * xe, f * bar + 1, style);
        const QString label = QString::fromStdString(e.Volta.Label.trimmed());
        c.setFontTransparent(false);
        if (sc.zoom)
            c.moveTo(static_cast<float>(xs + xe), static_cast<float>(2 * bar - 2 * fontSize(5)));
        else
            c.moveTo(static_cast<float>((xs + xe) / 2 - 3), bar - 12);
        c.print(label);
        if (!sc.zoom) c.setFontTransparent(true);
    }
}

// ---- Curve handles --------------------------------------------------------------------

void LineRenderer::layOutCurveHandles(LineRecord& ln) {
    // Each curve of the edit picture stores its handle where its crest or trough lies, in
    // the order the drawing meets them.
    const LineScale& sc = kEditScale;
    auto keep = [&](const CurveCall& k) {
        storeCurveHandle(ctx_, ln, k.x1, k.x2, k.first, k.last, k.y1, k.y2, k.firstKind, k.lastKind, k.layer,
                         k.curvature);
    };
    const int count = std::min<int>(ln.Count, kElementSlots - 1);
    for (int i = 1; i <= count; ++i)
        if (const auto k = continuationCurve(sc, i, placeOf(sc, ln.Elements[i]))) keep(*k);
    visitSlurs(sc, keep);
    if (!curvedTriplets(score_.Header)) return;  // straight brackets have no handle
    for (int i = 1; i + 2 <= count; ++i)
        if (ln.Elements[i].Triplet.Marker == 1) keep(tripletCurve(sc, i));
}

}  // namespace zelmor
