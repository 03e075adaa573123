/*
 * Turns the line's layout values into handle boxes, lets the mouse and arrow keys move those
 * boxes, and writes each move back into the element the box stands for. A handle's index is
 * element × 10 + kind, so every operation gets the element from index / 10 and the field it edits
 * from index % 10. placeHandles fills the three maps for one mode. handleMouseDown records the
 * pressed handle, its element and its kind in HandleState; handleMouseMove and nudgeHandle read
 * that record, and handleMouseUp ends the drag. A curve drag keeps an image of the line drawn
 * without the grabbed curve and draws only that curve over it at each move.
 */
#include "edit/handles.h"

#include <algorithm>
#include <cmath>

#include "draw/slurs.h"
#include "edit/ornament_dialogs.h"

namespace zelmor {
namespace {

// A 16-bit field after adding a pixel amount: rounded halves to even, held in range.
void addTo(std::int16_t& field, double amount) {
    // Example: a field of 3 plus 2.5 gives 5.5, which nearbyint rounds to 6 under the default
    // rounding mode. A field of 2 plus 2.5 gives 4.5, which rounds to 4. The clamp stops a long
    // drag from wrapping the 16-bit field.
    const double v = std::nearbyint(double(field) + amount);
    field = static_cast<std::int16_t>(std::clamp(v, -32768.0, 32767.0));
}

ElementRecord& element(LineRecord& line, int e) {
    // An element number outside the slot array is clamped to slot 0 or the last slot, so it never
    // indexes past the array.
    return line.Elements[static_cast<std::size_t>(std::clamp(e, 0, kElementSlots - 1))];
}

// The staff position under a handle's top.
int staffPositionUnder(double top) { return static_cast<int>(std::nearbyint(top + 6)) / 5 - 2; }

// Maps a curve handle's kind to the curvature it edits: kinds 1 to 4 are the four slur layers, 5
// is the triplet and any other kind (6 and 7 in placeHandles) is the slur continuation. Drags and
// arrow keys write through the returned reference.
float& curvatureOf(ElementRecord& e, int kind) {
    if (kind >= 1 && kind <= 4) return e.Slur[static_cast<std::size_t>(kind - 1)].Curvature;
    if (kind == 5) return e.Triplet.Curve;
    return e.SlurContinuation.Curvature;
}

// Uses the same kind mapping as curvatureOf; nudgeHandle reads it to set the box's top again after
// a curvature step.
std::int16_t handlePointOf(const ElementRecord& e, int kind) {
    if (kind >= 1 && kind <= 4) return e.Slur[static_cast<std::size_t>(kind - 1)].Handle;
    if (kind == 5) return e.Triplet.Handle;
    return e.SlurContinuation.Handle;
}

// Index 0 is the hidden template, with the fixed limit kTemplateLeft. Any other index without a
// box gives `otherwise`, so a missing neighbour does not block a move.
double leftOf(HandleState& s, int index, double otherwise) {
    if (index == 0) return kTemplateLeft;
    const HandleBox* b = s.box(HandleArray::OrtaEtiketi, index);
    return b ? b->left : otherwise;
}

// The right limit of an element handle: the next element's handle, or the canvas edge
// for the line's last element.
double rightLimit(HandleState& s, HandleEnvironment& env, int index) {
    // The last element, and any element past the count, has no next handle, so the canvas width is
    // the limit. Example: with Count 5, index 50 gives e = 5, which is not below 5, so
    // canvasWidth() is used; index 40 looks up box 50.
    const int e = index / 10;
    if (e >= env.line().Count) return env.canvasWidth();
    return leftOf(s, index + 10, env.canvasWidth());
}

}  // namespace

// Outside handle mode this does nothing. Inside it, it leaves the mode, ends every drag, forgets
// the pressed handle and empties all three maps, so the window has no boxes left to show.
void Mn_Edit_Click(HandleState& s) {
    if (!s.HandleModeActive) return;
    s.HandleModeActive = s.MarkHandleDragging = s.CurveHandleDragging = s.GapHandleDragging = false;
    s.HandleIndex = 0;
    s.OrtaEtiketi.clear();
    s.YayEtiketi.clear();
    s.BoslukEtiketi.clear();
}

// Slot 0 is the template, so the loop walks elements 1 to count, and count never goes past
// kElementSlots - 1. The maps are not cleared here; placeHandlesAgain clears them before it calls
// this.
void placeHandles(HandleState& s, HandleMode mode, const LineRecord& line, int staffOriginY) {
    const int count = std::min<int>(line.Count, kElementSlots - 1);
    // put resets the box at its index to the HandleBox defaults, whether or not a box was there,
    // so no flags carry over from an earlier placement. Boxes at other indexes stay as they were.
    auto put = [&](HandleArray a, int index, double left, double top) -> HandleBox& {
        HandleBox& b = s.array(a)[index];
        b = HandleBox{};
        b.left = left, b.top = top;
        return b;
    };
    // Entries 1 to 4 hold the element where each slur layer last started, so a slur end found
    // later on the line can take its left from that start.
    std::array<int, 5> slurStart{};
    for (int i = 1; i <= count; ++i) {
        const ElementRecord& e = line.Elements[static_cast<std::size_t>(i)];
        const double x = e.X + e.XShift;
        // The kind is added to this base: in OrtaEtiketi 0 is the element, 1 the stem, 2 the
        // accidental, 3 the dot, 4 the syllable and 5 the ornament; in YayEtiketi 1 to 7 are
        // curves.
        const int index = i * 10;
        switch (mode) {
            case HandleMode::Elemanlar:
                if (isNote(e)) {
                    // A note's box sits on its head at 5 px per staff position plus 7, so
                    // staffPositionUnder gives Kind back. Example: Kind 10 puts the top at 57, and
                    // (57 + 6) / 5 - 2 = 10.
                    put(HandleArray::OrtaEtiketi, index, x + 3, 5 * e.Kind + 7).transparent = true;
                } else {
                    // Elements that are not notes sit on a fixed row at 77 with a border; a spacer
                    // gets a box, but it is hidden.
                    HandleBox& b = put(HandleArray::OrtaEtiketi, index, x, 77);
                    b.border = true;
                    b.visible = e.Kind != kSpacerKind;
                }
                break;
            case HandleMode::AyakBoyu:
                // Only the first and last element of a beam group get a stem handle. A stem-down
                // box sits left of the note and goes lower as StemAdjust grows; a stem-up box sits
                // right and goes higher. This is why the drag and the keys flip their sign with
                // the stem direction.
                if (e.BeamMarker == SpanFirst || e.BeamMarker == SpanLast) {
                    if (stemDown(e))
                        put(HandleArray::OrtaEtiketi, index + 1, x - 3, 5 * e.Kind + 7 + e.StemAdjust);
                    else
                        put(HandleArray::OrtaEtiketi, index + 1, x + 9, 5 * e.Kind + 7 - e.StemAdjust);
                }
                break;
            case HandleMode::Arıza:
                if (e.AccidentalKoma != 0)
                    put(HandleArray::OrtaEtiketi, index + 2, x + e.AccidentalShift - 11, 5 * e.Kind + 7);
                break;
            case HandleMode::Uzatma:
                if (e.Dot == 1) {
                    // The dot of a note on a line sits in the space above or below it.
                    int d = 0;
                    // Example: Kind 6 (even, in 2 to 12) gets d = 5 and Kind 20 (even, in 14 to
                    // 28) gets d = -5; odd kinds keep d at 0.
                    if (e.Kind % 2 == 0 && e.Kind >= 2 && e.Kind <= 12) d = 5;
                    if (e.Kind % 2 == 0 && e.Kind >= 14 && e.Kind <= 28) d = -5;
                    put(HandleArray::OrtaEtiketi, index + 3, x + e.DotX + 14, 5 * e.Kind + 7 + e.DotY + d)
                        .transparent = true;
                }
                break;
            case HandleMode::Heceler:
                if (e.SyllableLinked != 0)
                    put(HandleArray::OrtaEtiketi, index + 4, x + e.SyllableShift, line.SyllableOffset + 66);
                break;
            case HandleMode::Takılar:
                // On a note, the ornament box is placed from the head's position; on any other
                // element, from the staff origin. OrnamentStep is subtracted, so a larger step
                // puts the box higher.
                if (e.OrnamentCode > 0) {
                    const double top =
                        isNote(e) ? 5 * e.Kind + 10 - e.OrnamentStep : staffOriginY - e.OrnamentStep;
                    put(HandleArray::OrtaEtiketi, index + 5, x + e.OrnamentX, top).background =
                        qRgb(255, 0, 0);
                }
                break;
            case HandleMode::BosEleman:
                if (e.Kind == kSpacerKind)
                    put(HandleArray::BoslukEtiketi, index, e.X - 4 + e.Width / 2.0, e.Width - 6);
                break;
            case HandleMode::YayBombe: {
                for (int k = 1; k <= 4; ++k) {
                    const SlurLayer& layer = e.Slur[static_cast<std::size_t>(k - 1)];
                    if (layer.Marker == SpanFirst) slurStart[static_cast<std::size_t>(k)] = i;
                    // The box's left comes from this layer's handle point on the start element and
                    // its top from the end's, both less 4. The index uses the end element, which
                    // handleMouseDown treats as the curve's end.
                    if (layer.Marker == SpanLast) {
                        const ElementRecord& start =
                            line.Elements[static_cast<std::size_t>(slurStart[static_cast<std::size_t>(k)])];
                        put(HandleArray::YayEtiketi, index + k,
                            start.Slur[static_cast<std::size_t>(k - 1)].Handle - 4, layer.Handle - 4);
                    }
                }
                // A triplet's box is placed at its first element and takes its top from the
                // element two further on, which handleMouseDown treats as the triplet's end.
                if (e.Triplet.Marker == SpanFirst && i + 2 < kElementSlots)
                    put(HandleArray::YayEtiketi, index + 5, e.Triplet.Handle - 4,
                        line.Elements[static_cast<std::size_t>(i + 2)].Triplet.Handle - 4);
                // Continuation marker 1 gets a box at the left edge as kind 6, and marker 2 a box
                // near the right edge as kind 7.
                if (e.SlurContinuation.Marker == 1)
                    put(HandleArray::YayEtiketi, index + 6, 20, e.SlurContinuation.Handle - 4);
                if (e.SlurContinuation.Marker == 2)
                    put(HandleArray::YayEtiketi, index + 7, 976, e.SlurContinuation.Handle - 4);
                break;
            }
        }
    }
    // In these three modes the pressed handle is forgotten, so arrow keys change nothing until a
    // box is pressed again; the other modes keep it.
    if (mode == HandleMode::Elemanlar || mode == HandleMode::YayBombe || mode == HandleMode::BosEleman)
        s.HandleIndex = 0;
    s.HandleModeActive = true;
    // Stored so that placeHandlesAgain can place the same mode again after an undo.
    s.PlacedMode = static_cast<int>(mode);
}

void placeHandlesAgain(HandleState& s, const LineRecord& line, int staffOriginY) {
    // Placing again during a drag would replace the box being moved, so nothing is done while any
    // drag is on.
    if (!s.HandleModeActive || s.MarkHandleDragging || s.CurveHandleDragging || s.GapHandleDragging) return;
    // placeHandles may set HandleIndex to 0, so the pressed handle is saved first and restored
    // afterwards.
    const std::int16_t pressed = s.HandleIndex;
    s.OrtaEtiketi.clear();
    s.YayEtiketi.clear();
    s.BoslukEtiketi.clear();
    placeHandles(s, static_cast<HandleMode>(s.PlacedMode), line, staffOriginY);
    s.HandleIndex = pressed;
}

void handleMouseDown(HandleState& s, HandleEnvironment& env, HandleArray a, int index, float x, float y) {
    // Every later move is measured from this press point inside the label.
    s.DragStartX = x, s.DragStartY = y;
    s.HandleModeActive = true;
    s.HandleIndex = static_cast<std::int16_t>(index);
    s.HandleLabel = a;
    // Example: index 73 is element 7, kind 3, the dot.
    s.HandleKind = static_cast<std::int16_t>(index % 10);
    const int e = index / 10;
    LineRecord& line = env.line();
    switch (a) {
        case HandleArray::OrtaEtiketi:
            s.MarkHandleDragging = true;
            s.HandleElement = static_cast<std::int16_t>(e);
            break;
        case HandleArray::BoslukEtiketi: {
            s.GapHandleDragging = true;
            s.HandleElement = static_cast<std::int16_t>(e);
            // Every other gap box is erased, so only the pressed one is left while it is dragged.
            for (auto it = s.BoslukEtiketi.begin(); it != s.BoslukEtiketi.end();)
                it = it->first == index ? std::next(it) : s.BoslukEtiketi.erase(it);
            break;
        }
        case HandleArray::YayEtiketi: {
            s.CurveHandleDragging = true;
            const int k = s.HandleKind;
            if (k >= 1 && k <= 4) {
                s.HandleElement = static_cast<std::int16_t>(e);
                // An end whose start is gone bends alone: the start of a curve dragged
                // before may lie on another line or past this one's end, and the drawing
                // would write into that slot.
                s.HandleStartElement = s.HandleElement;
                // Scans back on the same layer for the nearest SpanFirst before the end; if there
                // is none, the start stays equal to the end.
                for (int j = e - 1; j >= 1; --j) {
                    if (element(line, j).Slur[static_cast<std::size_t>(k - 1)].Marker == SpanFirst) {
                        s.HandleStartElement = static_cast<std::int16_t>(j);
                        break;
                    }
                }
                // The line is redrawn without this curve so that its image can serve as the
                // background of the drag.
                env.host.redrawLeavingOut(CurveSelection::curve(k, s.HandleElement));
            } else if (k == kTripletLayer) {
                // Triplet boxes are placed at the first element, so the end is two elements
                // further on.
                s.HandleStartElement = static_cast<std::int16_t>(e);
                s.HandleElement = static_cast<std::int16_t>(e + 2);
                env.host.redrawLeavingOut(CurveSelection::curve(k, s.HandleStartElement));
            } else {
                s.HandleStartElement = s.HandleElement = static_cast<std::int16_t>(e);
                env.host.redrawLeavingOut(CurveSelection::curve(k, s.HandleElement));
            }
            // The line without the grabbed curve is put back at every move.
            env.ctx.Picture1.keepDrawingAsPicture();
            // The copy is taken after keepDrawingAsPicture, so it holds the line drawn without the
            // curve.
            s.SavedLineImage = env.ctx.Picture1.image().copy();
            break;
        }
    }
}

namespace {

void moveMarkHandle(HandleState& s, HandleEnvironment& env, int index, float x, float y) {
    // A move for an index that has no box is ignored.
    HandleBox* h = s.box(HandleArray::OrtaEtiketi, index);
    if (!h) return;
    // Each move applies the whole offset from the press point to the box and to the field.
    const double dx = x - s.DragStartX, dy = y - s.DragStartY;
    ElementRecord& e = element(env.line(), index / 10);
    // The staff position comes from the box's top before this move and is clamped to the range 1
    // to 29.
    const int p = std::clamp(staffPositionUnder(h->top), 1, 29);
    auto horizontal = [&] {
        const double left = h->left + dx;
        // The move is accepted only while the box stays more than 9 px right of the previous
        // element's handle and more than 9 px left of the next one. Example: neighbours at 100 and
        // 150 allow lefts strictly between 109 and 141.
        if (left > leftOf(s, index - 10, kTemplateLeft) + 9 && left < rightLimit(s, env, index) - 9) {
            h->left = left;
            addTo(e.XShift, dx);
        }
    };
    switch (index % 10) {
        case 0:
            // Only notes move vertically, and their Kind follows the staff position.
            if (isNote(e)) {
                h->top += dy;
                e.Kind = static_cast<std::uint8_t>(p);
            }
            horizontal();
            break;
        case 1:
            h->top += dy;
            // A larger StemAdjust lowers a stem-down box and raises a stem-up one, so the sign of
            // dy flips with the stem direction.
            addTo(e.StemAdjust, stemDown(e) ? dy : -dy);
            break;
        case 2:
            h->left += dx;
            addTo(e.AccidentalShift, dx);
            break;
        case 3:
            h->top += dy;
            addTo(e.DotY, dy);
            h->left += dx;
            addTo(e.DotX, dx);
            break;
        case 4:
            h->left += dx;
            addTo(e.SyllableShift, dx);
            break;
        case 5:
            // Ornaments that ornamentMovable rejects ignore the drag.
            if (ornamentMovable(e.OrnamentCode)) {
                h->top += dy;
                // The step grows upward, so a downward drag subtracts from it.
                addTo(e.OrnamentStep, -dy);
                h->left += dx;
                addTo(e.OrnamentX, dx);
            }
            break;
        default:
            break;
    }
    env.host.redrawLeavingOut(CurveSelection::nothing());
}

void moveCurveHandle(HandleState& s, HandleEnvironment& env, int index, float y) {
    HandleBox* h = s.box(HandleArray::YayEtiketi, index);
    // The kind recorded at the press is used, not the index's; only kinds 1 to 7 are curves.
    const int k = s.HandleKind;
    if (k < 1 || k > 7) return;
    ElementRecord& last = element(env.line(), s.HandleElement);
    // The step is computed from the start and end elements recorded at the press.
    const float step = artışmiktarı(env.ctx, env.line(), s.HandleStartElement, s.HandleElement);
    float& c = curvatureOf(last, k);
    const double dy = y - s.DragStartY;
    // The bend direction depends on the end element's stem: with the stem down, dragging up raises
    // the curvature; with the stem up, it lowers it.
    const bool p = stemDown(last);
    if (dy < 0) {
        const float next = p ? c + step : c - step;
        // The curvature stays strictly between 0.05 and 0.99, and a step that would leave that
        // range is refused. Each accepted move shifts the box 1 px, however large dy is.
        if (p ? next < 0.99f : next > 0.05f) {
            c = next;
            if (h) h->top -= 1;
        }
    } else if (dy > 0) {
        const float next = p ? c - step : c + step;
        if (p ? next > 0.05f : next < 0.99f) {
            c = next;
            if (h) h->top += 1;
        }
    }
    // The saved line without the curve is put back first, so the curve drawn at the last move does
    // not stay under the new one.
    env.ctx.Picture1.setPicture(s.SavedLineImage);
    TekYayCiz(env.ctx, env.line(), s.HandleStartElement, s.HandleElement, static_cast<std::int16_t>(k));
}

}  // namespace

void handleMouseMove(HandleState& s, HandleEnvironment& env, HandleArray a, int index, float x, float y) {
    switch (a) {
        case HandleArray::OrtaEtiketi:
            if (s.MarkHandleDragging) moveMarkHandle(s, env, index, x, y);
            break;
        case HandleArray::BoslukEtiketi: {
            if (!s.GapHandleDragging || s.HandleKind != 0) break;
            ElementRecord& e = element(env.line(), index / 10);
            const double dy = y - s.DragStartY;
            const double w = e.Width + dy;
            // The width must stay strictly between 8 and 184. Example: Width 40 and dy 5.6 give
            // 45.6; the box moves 5.6 px and the stored width is 46.
            if (w > 8 && w < 184) {
                if (HandleBox* h = s.box(a, index)) h->top += dy;
                const std::uint8_t width = static_cast<std::uint8_t>(std::nearbyint(w));
                e.Width = width;
                env.host.redrawLeavingOut(CurveSelection::nothing());
            }
            break;
        }
        case HandleArray::YayEtiketi:
            if (s.CurveHandleDragging) moveCurveHandle(s, env, index, y);
            break;
    }
}

void handleMouseUp(HandleState& s, HandleEnvironment& env, HandleArray a) {
    switch (a) {
        case HandleArray::OrtaEtiketi:
            s.MarkHandleDragging = false;
            break;
        case HandleArray::BoslukEtiketi:
            s.GapHandleDragging = false;
            break;
        case HandleArray::YayEtiketi:
            s.CurveHandleDragging = false;
            // Ending a curve drag redraws the whole line, so the curve is back in the line's
            // drawing.
            env.host.redrawLeavingOut(CurveSelection::nothing());
            break;
    }
}

bool nudgeHandle(HandleState& s, HandleEnvironment& env, int key) {
    // With no pressed handle the key is taken and nothing changes.
    if (s.HandleIndex == 0) return true;
    const bool up = key == 38, down = key == 40, left = key == 37, right = key == 39;
    const int kind = s.HandleKind;
    const int index = s.HandleIndex;
    // The element is the one recorded at the press; for a triplet that is its end.
    ElementRecord& e = element(env.line(), s.HandleElement);
    if (s.HandleLabel == HandleArray::OrtaEtiketi && kind >= 0 && kind <= 5) {
        HandleBox* h = s.box(HandleArray::OrtaEtiketi, index);
        if (!h) return true;
        bool changed = false;
        auto move = [&](double dx, double dy) {
            h->left += dx, h->top += dy;
            changed = true;
        };
        auto add = [](std::int16_t& f, int d) { addTo(f, d); };
        switch (kind) {
            case 0: {
                // Up moves a note one staff position up (Kind - 1, 5 px) and down moves it one
                // position down, within 1 to 29. Left and right move it 1 px inside the same 9 px
                // limits that the drag uses.
                const int p = std::min(staffPositionUnder(h->top), 29);
                if (up && isNote(e) && p > 1) {
                    e.Kind = static_cast<std::uint8_t>(e.Kind - 1);
                    move(0, -5);
                } else if (down && isNote(e) && p < 29) {
                    e.Kind = static_cast<std::uint8_t>(e.Kind + 1);
                    move(0, 5);
                } else if (left && h->left - 1 > leftOf(s, index - 10, kTemplateLeft) + 9) {
                    add(e.XShift, -1);
                    move(-1, 0);
                } else if (right && rightLimit(s, env, index) - 9 > h->left + 1) {
                    add(e.XShift, 1);
                    move(1, 0);
                }
                break;
            }
            case 1:
                // On a stem-up note, up lengthens the stem; on a stem-down note, up shortens it,
                // but only while StemAdjust is above 20. Down mirrors this.
                if (up) {
                    if (!stemDown(e))
                        add(e.StemAdjust, 1), move(0, -1);
                    else if (e.StemAdjust > 20)
                        add(e.StemAdjust, -1), move(0, -1);
                } else if (down) {
                    if (stemDown(e))
                        add(e.StemAdjust, 1), move(0, 1);
                    else if (e.StemAdjust > 20)
                        add(e.StemAdjust, -1), move(0, 1);
                }
                break;
            case 2:
                if (left) add(e.AccidentalShift, -1), move(-1, 0);
                if (right) add(e.AccidentalShift, 1), move(1, 0);
                break;
            case 3:
                if (up) add(e.DotY, -1), move(0, -1);
                if (down) add(e.DotY, 1), move(0, 1);
                if (left) add(e.DotX, -1), move(-1, 0);
                if (right) add(e.DotX, 1), move(1, 0);
                break;
            case 4:
                if (left) add(e.SyllableShift, -1), move(-1, 0);
                if (right) add(e.SyllableShift, 1), move(1, 0);
                changed = true;  // the syllables are redrawn after every key
                break;
            case 5:
                if (!ornamentMovable(e.OrnamentCode)) break;
                // The ornament step grows upward, so up adds 1 and moves the box 1 px higher.
                if (up) add(e.OrnamentStep, 1), move(0, -1);
                if (down) add(e.OrnamentStep, -1), move(0, 1);
                if (left) add(e.OrnamentX, -1), move(-1, 0);
                if (right) add(e.OrnamentX, 1), move(1, 0);
                break;
        }
        if (changed) env.host.redrawLeavingOut(CurveSelection::nothing());
        // A key for a mark handle is always reported as handled, even when nothing moved.
        return true;
    }
    // Curve kinds 1 to 7 step the curvature within the same bounds as moveCurveHandle, once per
    // key press.
    if (s.HandleLabel == HandleArray::YayEtiketi && kind >= 1 && kind <= 7) {
        float& c = curvatureOf(e, kind);
        const float step = artışmiktarı(env.ctx, env.line(), s.HandleStartElement, s.HandleElement);
        const bool p = stemDown(e);
        if (down) {
            if (p && c - step > 0.05f)
                c = c - step;
            else if (!p && c + step < 0.99f)
                c = c + step;
        } else if (up) {
            if (p && c + step < 0.99f)
                c = c + step;
            else if (!p && c - step > 0.05f)
                c = c - step;
        }
        env.host.redrawLeavingOut(CurveSelection::nothing());
        // After the redraw, the box top is set from the curve's handle point less 4, the same way
        // placeHandles sets it.
        if (HandleBox* h = s.box(HandleArray::YayEtiketi, index)) h->top = handlePointOf(e, kind) - 4;
        return true;
    }
    // Any other pressed handle, such as a gap box, gives the key back.
    return false;
}

}  // namespace zelmor
