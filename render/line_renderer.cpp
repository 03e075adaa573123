#include "render/line_renderer.h"

#include <algorithm>
#include <cmath>

#include "draw/glyph_codes.h"
#include "model/fixed_text.h"
#include "model/rounding.h"
#include "render/draw_primitives.h"

namespace zelmor {

namespace {

constexpr auto N = roundSaturated;

const QColor kBlack(0, 0, 0);
const QColor kRed(255, 0, 0);

std::int16_t s16(long long v) { return clampToInt16(v); }

}  // namespace

LineRenderer::LineRenderer(DrawingContext& ctx)
    : ctx_(ctx),
      score_(ctx.score),
      state_(ctx.state),
      ownPrimitives_(std::make_unique<DrawPrimitives>(ctx)),
      prim_(*ownPrimitives_) {}

LineRenderer::LineRenderer(DrawingContext& ctx, LinePrimitives& primitives)
    : ctx_(ctx), score_(ctx.score), state_(ctx.state), prim_(primitives) {}

LineRenderer::~LineRenderer() = default;

void LineRenderer::elemyaz2(const LineRecord& line, CurveSelection seçilen) {
    draw(kEditScale, line, seçilen);
}
void LineRenderer::elemyaz4(const LineRecord& line, CurveSelection seçilen) {
    draw(kZoomScale, line, seçilen);
}

void clearDrawnHighlight(LineRecord& line) {
    const int count = std::min<int>(line.Count, kElementSlots - 1);
    for (int i = 1; i <= count; ++i)
        if (line.Elements[i].Redraw == 1) line.Elements[i].Redraw = 0;
}

int LineRenderer::fontSize(int font) const { return score_.Header.Fonts[font - 1].FontSize; }

CanvasFont LineRenderer::headerFont(int font, double sizeFactor) const {
    return canvasFont(score_.Header.Fonts[font - 1], sizeFactor);
}

int LineRenderer::noteY(const LineScale& sc, const ElementRecord& e) const {
    // (Kind / 2 - 5) × hatve + StaffOriginY: 5 × Kind + 10 at edit scale.
    return N((e.Kind / 2.0 - 5.0) * sc.hatve + 6 * sc.hatve);
}

int LineRenderer::tieY(const LineScale& sc, const ElementRecord& e) const {
    return noteY(sc, e) + (stemDown(e) ? -sc.hatve : sc.hatve);
}

std::string LineRenderer::verseCopy(const LineRecord& ln, int k) {
    const auto& bytes = ln.Verses[k].bytes;
    // A verse that was never assigned holds NULs; they count as blanks here, so that an
    // untouched verse is an empty one.
    std::string v(bytes.begin(), bytes.end());
    std::replace(v.begin(), v.end(), '\0', ' ');
    const auto first = v.find_first_not_of(' ');
    return first == std::string::npos ? std::string() : v.substr(first);
}

void LineRenderer::takeVerseCopies() {
    // The copy keeps the trailing blanks; an all-blank verse gives an empty copy.
    for (int k = 0; k < 4; ++k) verseCopies_[k] = verseCopy(line(), k);
}

void LineRenderer::layOut(LineRecord& ln, int maxSpacing) {
    const DrawnLine laidOut(ctx_, ln);
    const LineScale& sc = kEditScale;
    state_.setScale(sc);
    // The verses are kept as the syllables are taken from them, without leading blanks.
    for (int k = 0; k < 4; ++k) ln.Verses[k].assignRaw(verseCopy(ln, k));
    if (ln.Count == 0) return;

    LineLayoutInputs in;
    in.maxSpacing = maxSpacing;
    in.currentElementIndex = &state_.CurrentElementIndex;
    in.signatureWidth = [this](LineRecord& l, int i) {
        state_.CurrentElementIndex = static_cast<std::int16_t>(i);
        prim_.signatureWidth(l.Elements[i]);
    };
    adresle4(ln, ln.StartX, ln.EndX, in);
    // The line record keeps the dot gap of its last element, as the piece files it is
    // stored in always have.
    const int count = std::min<int>(ln.Count, kElementSlots - 1);
    ln.DotGap = static_cast<std::int16_t>(placeOf(sc, ln.Elements[count]).dotGap);
    layOutCurveHandles(ln);
}

void LineRenderer::draw(const LineScale& sc, const LineRecord& ln, CurveSelection seçilen) {
    const DrawnLine drawn(ctx_, ln);
    Canvas& c = target(sc);

    // Set-up of the scale's drawing state.
    state_.setScale(sc);
    state_.CanvasWidth = s16(N(c.scaleWidth()));
    c.setFontTransparent(true);
    // The kept picture of the last drawing is about to be replaced: letting go of it first
    // lets the canvas clear its own pixels in place, still in the cache, instead of
    // taking another buffer.
    if (!sc.zoom) canvasImage_ = QImage();
    prim_.temizle();
    if (!sc.zoom) ctx_.host.editDrawingStarts();
    takeVerseCopies();

    if (ln.Count == 0) {
        if (!sc.zoom) finishEditPicture();
        return;
    }

    const int count = std::min<int>(ln.Count, kElementSlots - 1);
    if (sc.zoom) c.setLineWidth(1);

    extensionLines(sc);

    if (sc.zoom) {
        c.setLineWidth(2);
        c.setForeColor(kBlack);
    } else {
        c.setFontSize(30);
        state_.Beden = 30;
    }
    group_ = GroupState{};
    for (int i = 1; i <= count; ++i) drawElement(sc, i, seçilen);

    // Ornaments.
    for (int i = 1; i <= count; ++i) {
        if (ln.Elements[i].OrnamentCode > 0) {
            state_.CurrentElementIndex = static_cast<std::int16_t>(i);
            prim_.takitak();
        }
    }
    syllables(sc);
    slurs(sc, seçilen);
    triplets(sc, seçilen);
    sazLines(sc);
    hairpins(sc);
    repeatBrackets(sc);

    if (sc.zoom) {
        c.setLineWidth(2);
        prim_.ifadeKoy(2.0f);
        const FontRecord& f1 = score_.Header.Fonts[0];
        c.setFontBold(f1.FontBold != 0);
        c.setFontItalic(f1.FontItalic != 0);
        c.setFontSize(state_.ZoomSymbolSize);
    } else {
        finishEditPicture();
    }
}

void LineRenderer::finishEditPicture() {
    // The background picture holds the line without its expression texts, so that the
    // mouse editor can move a text over a clean picture; the texts go on top.
    Canvas& c = ctx_.Picture1;
    c.keepDrawingAsPicture();
    canvasImage_ = *c.picture();  // the picture just kept: shared, not copied again
    prim_.ifadeKoy(1.0f);
}

// ---- Elements -------------------------------------------------------------------------

LineRenderer::ElementPlace LineRenderer::placeOf(const LineScale& sc, const ElementRecord& e) const {
    const bool small = drawnSmall(e);
    ElementPlace p;
    p.x = s16((static_cast<long long>(e.X) + e.XShift) * sc.factor);
    p.y = s16(noteY(sc, e));
    p.head = headWidth(sc, e);
    p.third = small ? sc.thirdSmall : sc.thirdNormal;
    p.dotRadius = small ? sc.dotRadiusSmall : sc.dotRadiusNormal;
    p.dotGap = small ? 3 : 5;
    return p;
}

void LineRenderer::drawElement(const LineScale& sc, int i, CurveSelection seçilen) {
    Canvas& c = target(sc);
    const ElementRecord& e = line().Elements[i];
    const ElementPlace p = placeOf(sc, e);

    // The primitives of draw/ find the element, its x and its glyph size in the drawing
    // state.
    state_.CurrentElementIndex = static_cast<std::int16_t>(i);
    state_.ElementDrawX = static_cast<std::int16_t>(p.x);
    state_.ElementDrawY = static_cast<std::int16_t>(p.y);
    state_.Beden = static_cast<std::int16_t>(e.NoteSize * sc.factor);

    if (e.Kind < kEditorElementKind) {
        // A note: its head and the marks that hang on it. At zoom scale a changed note is
        // drawn red, and so is what follows without a colour of its own up to the next note.
        if (sc.zoom) c.setForeColor(e.Redraw == 1 ? kRed : kBlack);
        noteHead(sc, e, p);
        ledgerLines(sc, e, p);
        if (e.AccidentalKoma != 0) accidental(sc, e, p);
        if (e.Dot == 1) augmentationDot(sc, e, p);
        if (e.Puadork == 1) fermata(sc, e, p);
        if (e.Pizzicato == 1) staccato(sc, e, p);
        if (e.StemMark != 0) strokeMark(sc, e, p);
    }
    // Whatever the element is: its stem and beams when it belongs to a beam group, the
    // tremolo mark, the ties over the line's ends, and the rest, bar line or sign it is.
    if (e.BeamMarker >= 1 && e.BeamMarker <= 3) beamGroup(sc, e, p);
    if (e.SignAbove == 1) tremolo(sc, e, p);
    continuationTies(sc, i, p, seçilen);
    nonNote(sc, e, p);

    // An edited element is marked red once, on the edit canvas: the line's owner clears
    // the mark after this drawing (clearDrawnHighlight).
    if (!sc.zoom) c.setForeColor(kBlack);
}

void LineRenderer::noteHead(const LineScale& sc, const ElementRecord& e, const ElementPlace& p) {
    Canvas& c = target(sc);
    const int x = p.x, y = p.y;
    const bool down = stemDown(e);
    const int lift = drawnSmall(e) ? sc.headLiftSmall : sc.headLiftNormal;
    c.moveTo(x, y - lift);
    int code = 0;
    if (e.BeamMarker != 0) {
        code = glyph::kBlackHead;
    } else {
        switch (e.NoteValue) {
            case 1:
                code = glyph::kWholeNote;
                break;
            case 2:
                code = down ? glyph::kHalfNoteStemDown : glyph::kHalfNoteStemUp;
                break;
            case 4:
                code = down ? glyph::kQuarterNoteStemDown : glyph::kQuarterNoteStemUp;
                break;
            case 8:
                code = down ? glyph::kEighthNoteStemDown : glyph::kEighthNoteStemUp;
                break;
            case 16:
                code = down ? glyph::kSixteenthNoteStemDown : glyph::kSixteenthNoteStemUp;
                break;
            case 32:
                code = down ? glyph::kThirtySecondNoteStemDown : glyph::kThirtySecondNoteStemUp;
                break;
            case 64:
                code = down ? glyph::kSixtyFourthNoteStemDown : glyph::kSixtyFourthNoteStemUp;
                break;
            default:
                code = 0;
                break;
        }
        if (sc.zoom && (e.NoteValue == 1 || e.NoteValue == 2)) {
            // The large oval head; a half note gets its stem as a line.
            c.moveTo(x, y - 13);
            code = glyph::kOpenOvalHead;
        }
    }
    if (sc.zoom) {
        if (code != 0) prim_.glyph(code, 0);  // an unknown value draws nothing here
    } else {
        prim_.glyph(code, e.Redraw);  // code 0 gets the glyph routine's message
    }
    if (sc.zoom && e.BeamMarker == 0 && e.NoteValue == 2) {
        const float stem = 2 * kStemLength;
        if (down)
            c.line(x + 1, y, x + 1, y + stem);
        else
            c.line(x + 30, y, x + 30, y - stem);
    }
}

void LineRenderer::ledgerLines(const LineScale& sc, const ElementRecord& e, const ElementPlace& p) {
    Canvas& c = target(sc);
    const int kind = e.Kind;
    const int h = sc.hatve, S = state_.StaffOriginY;
    int above = 0, below = 0;  // ledger lines above and below the staff
    if (kind <= 2)
        above = 4;
    else if (kind <= 4)
        above = 3;
    else if (kind <= 6)
        above = 2;
    else if (kind <= 8)
        above = 1;
    else if (kind >= 20)
        below = (kind - 18) / 2;  // 20, 21: 1 ... 28, 29: 5
    const float x1 = p.x - p.third;
    const float x2 = p.x + p.head + p.third;
    for (int j = 1; j <= above; ++j) c.line(x1, S - j * h, x2, S - j * h);
    for (int j = 0; j < below; ++j) c.line(x1, S + (5 + j) * h, x2, S + (5 + j) * h);
}

void LineRenderer::accidental(const LineScale& sc, const ElementRecord& e, const ElementPlace& p) {
    Canvas& c = target(sc);
    const int x = p.x, y = p.y, h = sc.hatve;
    const int shift = e.AccidentalShift * sc.factor;
    const int glyphLift = sc.zoom ? 56 : 27;
    if (e.NaturalBefore != 0) {
        c.moveTo(x + shift - (sc.zoom ? 48 : 24), y - glyphLift);
        prim_.glyph(glyph::kNatural, 0);
    }
    if (e.AccidentalInParens != 0) {
        c.setFontSize(sc.zoom ? 24 : 14);
        const int py = y - (sc.zoom ? 20 : 13);
        c.moveTo(x - h + shift - (sc.zoom ? 24 : 10), py);
        c.print(QStringLiteral("("));
        c.moveTo(x - h + shift + (sc.zoom ? 10 : 7), py);
        c.print(QStringLiteral(")"));
    }
    // Glyph and pen nudge by the accidental's komas; (dx edit, dy edit, dx zoom).
    struct Sign {
        int code, dx, dy, zoomDx;
    };
    Sign s{0, 0, 0, 0};
    switch (e.AccidentalKoma) {
        case -8:
        case -7:
            s = {glyph::kFlat8, -2, 0, -6};
            break;
        case -6:
        case -5:
            s = {glyph::kFlat5, 0, 0, 0};
            break;
        case -4:
            s = {glyph::kFlat4, -2, 0, -6};
            break;
        case -3:
            s = {glyph::kFlat3, 0, 0, 0};
            break;
        case -2:
            s = {glyph::kFlat2, 0, 0, 0};
            break;
        case -1:
            s = {glyph::kFlat1, 0, 0, 0};
            break;
        case 1:
            s = {glyph::kSharp1, -2, 1, -6};
            break;
        case 2:
            s = {glyph::kSharp2, -2, 0, -6};
            break;
        case 3:
            s = {glyph::kSharp3, -2, 0, -6};
            break;
        case 4:
            s = {glyph::kSharp4, -2, 0, 0};
            break;
        case 5:
        case 6:
            s = {glyph::kSharp5, 0, 0, 0};
            break;
        case 7:
        case 8:
            s = {glyph::kSharp8, -2, 2, 0};
            break;
        case 15:
            s = {glyph::kNatural, 0, 0, 0};
            break;
        default:
            return;  // 9..14 and anything outside -8..15 draw no sign
    }
    const float px = sc.zoom ? x - h + 2 * (e.AccidentalShift - 1) + s.zoomDx : x - h + shift - 1 + s.dx;
    const float py = y - glyphLift + (sc.zoom ? 0 : s.dy);
    c.moveTo(px, py);
    prim_.glyph(s.code, 0);
}

void LineRenderer::augmentationDot(const LineScale& sc, const ElementRecord& e, const ElementPlace& p) {
    Canvas& c = target(sc);
    c.setFillStyle(FillStyle::Solid);
    c.setFillColor(kBlack);
    const int h = sc.hatve, f = sc.factor;
    int x = p.x + p.head + f * (p.dotGap + e.DotX);
    if (sc.zoom && (e.NoteValue == 1 || e.NoteValue == 2)) x += 8;
    int y = p.y + f * e.DotY;
    if (e.Kind % 2 == 0) {
        if (e.Kind >= 2 && e.Kind <= 12)
            y += h / 2;
        else if (e.Kind >= 14 && e.Kind <= 28)
            y -= h / 2;
    }
    c.circle(x, y, p.dotRadius, c.foreColor());
}

void LineRenderer::fermata(const LineScale& sc, const ElementRecord& e, const ElementPlace& p) {
    Canvas& c = target(sc);
    c.setFillStyle(FillStyle::Solid);
    const int h = sc.hatve, S = state_.StaffOriginY, y = p.y;
    // The edit canvas places the mark by the size of header font #1; the zoom canvas by
    // its own symbol size, whatever font #1 is.
    const double F = sc.zoom ? state_.ZoomSymbolSize : fontSize(1);
    const float x = p.x - p.head / 2;
    if (stemDown(e)) {
        const int limit = sc.zoom ? 10 : 11;
        c.moveTo(x, static_cast<float>(e.Kind < limit ? y - 2.25 * F : S - 2.25 * F));
        prim_.glyph(glyph::kFermataAbove, 0);
    } else {
        float py;
        if (sc.zoom)
            py = static_cast<float>(e.Kind > 16 ? y - 1.25 * F : S - 0.25 * F);
        else
            py = static_cast<float>(e.Kind > 17 ? y - 2.5 * h : S + 0.5 * h);
        c.moveTo(x, py);
        prim_.glyph(glyph::kFermataBelow, 0);
    }
}

void LineRenderer::staccato(const LineScale& sc, const ElementRecord& e, const ElementPlace& p) {
    Canvas& c = target(sc);
    c.setFillStyle(FillStyle::Solid);
    c.setFillColor(kBlack);
    const double h = sc.hatve, s = sc.factor * e.PizzicatoOffset, y = p.y;
    const bool even = e.Kind % 2 == 0;
    double py;
    if (stemDown(e))
        py = even && e.Kind >= 12 && e.Kind <= 28 ? y - 1.5 * h + s : y - h + s;
    else
        py = even && e.Kind >= 2 && e.Kind <= 16 ? y + 1.5 * h + s : y + h + s;
    c.circle(p.x + p.head / 2, static_cast<float>(py), sc.staccatoRadius, c.foreColor());
}

void LineRenderer::strokeMark(const LineScale& sc, const ElementRecord& e, const ElementPlace& p) {
    Canvas& c = target(sc);
    int y0 = p.y - (stemDown(e) ? 0 : sc.strokeLift);
    y0 = std::min(y0, sc.strokeCap);
    const int x = p.x, w = p.head, m = e.StemMark;
    const QColor fg = c.foreColor();
    if (!sc.zoom) {
        if (m >= 1 && m <= 9) {
            c.line(x, y0 - 20, x, y0 - 10);
            c.line(x + w, y0 - 11, x + w, y0 - 21);
            if (m == 1) c.filledBox(x, y0 - 20, x + w, y0 - 16, fg);
            if (m == 2) c.filledBox(x, y0 - 11, x + w, y0 - 15, fg);
        } else if (m == 11) {
            c.line(x, y0 - 22, x + 5, y0 - 11);
            c.line(x + 1, y0 - 22, x + 6, y0 - 12);
            c.line(x + 2, y0 - 22, x + 7, y0 - 13);
            c.line(x + 10, y0 - 22, x + 5, y0 - 11);
        } else if (m == 12) {
            c.line(x + 4, y0 - 22, x - 1, y0 - 11);
            c.line(x + 5, y0 - 22, x + 10, y0 - 11);
            c.line(x + 4, y0 - 21, x + 9, y0 - 11);
            c.line(x + 3, y0 - 20, x + 8, y0 - 11);
        }
        return;
    }
    if (m >= 1 && m <= 9) {
        c.line(x, y0 - 40, x, y0 - 20);
        c.line(x + w, y0 - 22, x + w, y0 - 41);
        if (m == 1) c.filledBox(x, y0 - 40, x + w, y0 - 32, fg);
        if (m == 2) c.filledBox(x, y0 - 22, x + w, y0 - 30, fg);
    } else if (m == 11) {
        c.line(x, y0 - 44, x + 10, y0 - 22);
        c.line(x + 2, y0 - 44, x + 12, y0 - 24);
        c.line(x + 4, y0 - 44, x + 14, y0 - 26);
        c.line(x + 20, y0 - 44, x + 10, y0 - 22);
    } else if (m == 12) {
        c.line(x + 8, y0 - 44, x - 2, y0 - 22);
        c.line(x + 10, y0 - 44, x + 20, y0 - 22);
        c.line(x + 8, y0 - 42, x + 18, y0 - 22);
        c.line(x + 6, y0 - 40, x + 16, y0 - 22);
    }
}

void LineRenderer::tremolo(const LineScale& sc, const ElementRecord& e, const ElementPlace& p) {
    Canvas& c = target(sc);
    const double h = sc.hatve, S = state_.StaffOriginY, y = p.y;
    const double t = sc.factor * e.SignAboveOffsetY;
    const double F = sc.zoom ? state_.ZoomSymbolSize : fontSize(1);
    double py;
    if (stemDown(e))
        py = (e.Kind < 11 ? y : S) - 2.25 * F + t;
    else if (sc.zoom)
        py = (e.Kind > 17 ? y - 0.75 * F : S + 0.25 * F) + t;
    else
        py = (e.Kind > 17 ? y - 2 * h : S + 1.5 * h) + t;
    c.moveTo(p.x - p.head / 2, static_cast<float>(py));
    prim_.glyph(glyph::kTrill, 0);
}

void LineRenderer::nonNote(const LineScale& sc, const ElementRecord& e, const ElementPlace& p) {
    Canvas& c = target(sc);
    const double h = sc.hatve, S = state_.StaffOriginY;
    const double F = sc.zoom ? state_.ZoomSymbolSize : fontSize(1);
    const float x = p.x;
    const bool mark = !sc.zoom && e.Redraw == 1;
    const float restY = static_cast<float>(S - 1.75 * F + 2 * h);
    switch (e.Kind) {
        case kRestKind: {
            int code = 0;
            float y = restY;
            switch (e.NoteValue) {
                case 32:
                    code = glyph::kThirtySecondRest;
                    break;
                case 16:
                    code = glyph::kSixteenthRest;
                    break;
                case 8:
                    code = glyph::kEighthRest;
                    break;
                case 4:
                    code = glyph::kQuarterRest;
                    break;
                case 2:
                    code = glyph::kRestBar;
                    if (!sc.zoom) y += 2;
                    break;
                case 1:
                    code = glyph::kRestBar;
                    y = static_cast<float>(S - 1.75 * F + 1.5 * h - (sc.zoom ? 2 : 0));
                    break;
                default:
                    break;  // 64 and other values draw nothing
            }
            if (code != 0) {
                c.moveTo(x, y);
                prim_.glyph(code, sc.zoom ? 0 : e.Redraw);
            }
            return;
        }
        case kRepeatMeasureKind:
            c.moveTo(x, restY);
            prim_.glyph(glyph::kRepeatMeasure, sc.zoom ? 0 : e.Redraw);
            return;
        case kKeySignatureKind:
            prim_.donanim();
            if (mark) prim_.renkMarkala(N(e.Width / 2.0), 0);
            return;
        case kUsulKind:
            prim_.usul();
            if (sc.zoom) {
                const FontRecord& f1 = score_.Header.Fonts[0];
                c.setFontBold(f1.FontBold != 0);
                c.setFontItalic(f1.FontItalic != 0);
                c.setFontSize(state_.ZoomSymbolSize);
            } else {
                c.setFontSize(30);
                if (mark) prim_.renkMarkala(N(e.Width / 2.0), e.X);
            }
            return;
        case kRepeatStartKind:
        case kRepeatEndKind:
        case kMarkerKind:
        case kSpacerKind:
        case kHairBarLineKind:
        case kHairDoubleBarKind:
        case kHairDashedBarKind:
        case kRepeatBothKind:
        case kBarLineKind:
        case kBarLine3Kind:
        case kBarLine4Kind:
        case kDoubleBarKind:
        case kDoubleBar3Kind:
        case kDoubleBar4Kind:
        case kDashedBarKind:
        case kDashedBar3Kind:
        case kDashedBar4Kind:
            if (sc.zoom && (e.Kind == kMarkerKind || e.Kind == kSpacerKind)) return;  // edit-only markers
            barLine(sc, e, p);
            if (mark) prim_.renkMarkala(N(e.Width / 2.0), 0);
            return;
        default:
            return;
    }
}

void LineRenderer::barLine(const LineScale& sc, const ElementRecord& e, const ElementPlace& p) {
    Canvas& c = target(sc);
    const int h = sc.hatve, S = state_.StaffOriginY, x = p.x;
    const QColor fg = c.foreColor();
    auto bar = [&](int x1, int x2) { c.filledBox(x1, S, x2, S + 4 * h, fg); };
    auto dots = [&](int dx) {
        c.setFillStyle(FillStyle::Solid);
        c.circle(x + dx, S + 1.5f * h, sc.repeatDotRadius, fg);
        c.circle(x + dx, S + 2.5f * h, sc.repeatDotRadius, fg);
    };
    auto dashed = [&](int x1, int x2) {
        for (int j = 0; j <= 3; ++j) c.filledBox(x1, S + j * h, x2, S + j * h + h / 2, fg);
    };
    // The single and dashed bars stand two pixels further in at edit scale; the double
    // bars are not scaled at all. The repeat signs have their own numbers at each scale.
    const int in = sc.zoom ? 0 : 2;
    switch (e.Kind) {
        case kHairBarLineKind:
            bar(x + in, x + in);
            break;
        case kBarLineKind:
            bar(x + in, x + in + 1);
            break;
        case kBarLine3Kind:
            bar(x + in, x + in + 2);
            break;
        case kBarLine4Kind:
            bar(x + in, x + in + 3);
            break;
        case kHairDashedBarKind:
            dashed(x + in, x + in);
            break;
        case kDashedBarKind:
            dashed(x + in, x + in + 1);
            break;
        case kDashedBar3Kind:
            dashed(x + in, x + in + 2);
            break;
        case kDashedBar4Kind:
            dashed(x + in, x + in + 3);
            break;
        case kHairDoubleBarKind:
            bar(x, x), bar(x + 3, x + 3);
            break;
        case kDoubleBarKind:
            bar(x, x + 1), bar(x + 4, x + 5);
            break;
        case kDoubleBar3Kind:
            bar(x, x + 2), bar(x + 6, x + 8);
            break;
        case kDoubleBar4Kind:
            bar(x, x + 3), bar(x + 7, x + 10);
            break;
        case kRepeatStartKind:
            if (sc.zoom)
                bar(x, x + h / 2), bar(x + h - 4, x + h - 1), dots(N(1.5 * h));
            else
                bar(x, x + 3), bar(x + h - 3, x + h - 3), dots(13);
            break;
        case kRepeatEndKind:
            if (sc.zoom)
                dots(0), bar(x + h / 2, x + h / 2 + 3), bar(x + h, x + N(1.5 * h));
            else
                dots(0), bar(x + 6, x + 6), bar(x + 10, x + 13);
            break;
        case kRepeatBothKind:
            if (sc.zoom)
                dots(0), bar(x + h / 2, x + h / 2 + 3), bar(x + h, x + N(1.5 * h)),
                    bar(x + 2 * h - 3, x + 2 * h);
            else
                dots(0), bar(x + 6, x + 6), bar(x + 10, x + 14), bar(x + 18, x + 18);
            dots(N(2.5 * h));
            break;
        // The spacer markers show at edit scale only (nonNote skips them at zoom scale).
        case kMarkerKind:
            c.filledBox(x, 3, x + e.Width, 11, QColor(255, 0, 255));
            break;
        case kSpacerKind:
            c.filledBox(x - 5 + e.Width / 2.0f, 3, x + 2 + e.Width / 2.0f, 11, QColor(0, 255, 0));
            break;
        default:
            break;
    }
}

// ---- Styled lines ---------------------------------------------------------------------

void styledLine(Canvas& canvas, float x1, float y1, float x2, float y2, int style) {
    if (style != 1 && style != 2) {
        canvas.line(x1, y1, x2, y2);
        return;
    }
    if (canvas.lineWidth() > 1) {  // a wide pen has no pattern
        canvas.line(x1, y1, x2, y2);
        return;
    }
    // Dash: 18 pixels on, 6 off; dot: 3 on, 3 off; the pattern runs along the line.
    const int on = style == 1 ? 18 : 3, period = style == 1 ? 24 : 6;
    const int ax = N(x1), ay = N(y1), bx = N(x2), by = N(y2);
    const int steps = std::max(std::abs(bx - ax), std::abs(by - ay));
    const QColor fg = canvas.foreColor();
    // Only the steps that land on the canvas are walked (a damaged file's line can be
    // hundreds of millions of pixels long); the pattern keeps its phase because s does.
    double lo = 0, hi = steps;
    const auto keep = [&](int a, int b, int size) {
        if (a == b) {
            if (a < -1 || a > size) hi = -1;
            return;
        }
        double t0 = (-2.0 - a) / (b - a) * steps, t1 = (size + 1.0 - a) / (b - a) * steps;
        if (t0 > t1) std::swap(t0, t1);
        lo = std::max(lo, std::floor(t0)), hi = std::min(hi, std::ceil(t1));
    };
    keep(ax, bx, canvas.width());
    keep(ay, by, canvas.height());
    thread_local std::vector<QPoint> points;  // plotted together: a pixel at a time costs more than its plot
    points.clear();
    for (int s = static_cast<int>(lo); s <= hi; ++s) {
        if (s % period >= on) continue;
        const double t = steps == 0 ? 0.0 : static_cast<double>(s) / steps;
        points.emplace_back(N(ax + (bx - ax) * t), N(ay + (by - ay) * t));
    }
    canvas.setPixels(points, fg);
    canvas.moveTo(x2, y2);
}

}  // namespace zelmor
