#pragma once

// A line drawn at edit scale on the edit canvas (`elemyaz2`) and at zoom scale on the
// hidden zoom canvas (`elemyaz4`). One routine draws both; a table of the scale's values
// drives it, and the few places where the two scales truly differ test the scale.
//
// A drawing takes the line it draws and writes nothing into it. What the edit-scale
// picture needs worked out first (the X positions, the signatures' widths, the curve
// handles) is the line's layout, a step its owner takes: the edit view lays out the
// edited line, the neighbour panels a copy of theirs. The main window owns one
// LineRenderer and calls:
//   renderer.layOut(line, maxSpacing); renderer.elemyaz2(line); clearDrawnHighlight(line);
//                                        after every change of the edited line
//   renderer.elemyaz4(score.line(n));    a stored line on the zoom canvas (strips, pages)

#include <QImage>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "draw/canvas.h"
#include "draw/curve_selection.h"
#include "draw/drawing_context.h"
#include "draw/line_scale.h"
#include "draw/text_preparation.h"
#include "model/score.h"
#include "render/line_layout.h"
#include "render/line_primitives.h"

namespace zelmor {

// What the renderers read of the main window besides the score and the drawing state.
struct LineRenderSettings {
    // Colour of a placeholder syllable's extension line (EditRendererColour).
    QColor placeholderLineColour = QColor(255, 224, 192);
};

class LineRenderer {
  public:
    static constexpr const LineScale& kEditScale = kEditLineScale;
    static constexpr const LineScale& kZoomScale = kZoomLineScale;

    // Draws with the primitives of draw/ on the context's edit canvas Picture1 and zoom
    // canvas ZumPenceresi. The context must outlive the renderer.
    explicit LineRenderer(DrawingContext& ctx);
    // The same with other primitives (tests).
    LineRenderer(DrawingContext& ctx, LinePrimitives& primitives);
    ~LineRenderer();
    LineRenderer(const LineRenderer&) = delete;
    LineRenderer& operator=(const LineRenderer&) = delete;

    // The edit-scale layout of `line`, all that its edit-scale drawing reads that the line
    // does not hold yet: every element's X for a maximum spacing of `maxSpacing` (the value
    // the slider HScroll3 shows for the line), the widths of its key and usul signatures,
    // the drag handles of its curves, its verses without their leading blanks, and DotGap.
    // Nothing else of the line changes.
    void layOut(LineRecord& line, int maxSpacing);
    // `elemyaz2`: draws a laid-out line on the edit canvas, without the curve `seçilen`
    // names (the one being dragged) and with the slurs of the element it names in their
    // layers' colours.
    void elemyaz2(const LineRecord& line, CurveSelection seçilen = {});
    // `elemyaz4`: draws the line on the zoom canvas with its stored X values; every curve
    // is drawn, and the slurs of the element `seçilen` names are coloured.
    void elemyaz4(const LineRecord& line, CurveSelection seçilen = {});

    LineRenderSettings settings;

    // `CanvasImage`: the last complete edit-canvas image, for the mouse editor.
    const QImage& canvasImage() const { return canvasImage_; }
    // A gesture that leaves a mark over the line (a selection box) keeps the marked
    // canvas as the picture the pointer's drawings restore.
    void keepCanvasImage(const QImage& image) { canvasImage_ = image; }
    // Starts making the zoom-scale syllables of lines first..last ready to print: the
    // first drawing of a piece's preview meets hundreds of them for the first time.
    std::unique_ptr<TextPreparation> prepareZoomSyllables(int first, int last) const;
    // The verse work copies (raw Windows-1254 bytes) as the last drawing left them: what its
    // syllables did not take of each verse.
    const std::array<std::string, 4>& verseCopies() const { return verseCopies_; }

  private:
    // Where an element is drawn at a scale and what its own head makes of its marks: each
    // step of the element's drawing reads them from here, so nothing of one element reaches
    // another's marks.
    struct ElementPlace {
        int x = 0, y = 0;  // the element's x; the y of its note (its staff position)
        int head = 0;      // the note-head width (headWidth)
        int third = 0;     // how far ledger lines reach past the head on each side
        int dotRadius = 0, dotGap = 0;
    };
    ElementPlace placeOf(const LineScale& sc, const ElementRecord& e) const;

    // One curve as a drawing hands it to elipsçiz: its ends, their elements and kinds, its
    // layer and its curvature. The layout stores the handle of the same curve.
    struct CurveCall {
        float x1 = 0, x2 = 0, y1 = 0, y2 = 0;
        int first = 0, last = 0, firstKind = 0, lastKind = 0, layer = 0;
        float curvature = 0;
    };

    struct GroupState {
        std::array<int, 62> join{}, headY{}, tipY{}, stemX{};
        int n = 0;
        bool open = false;  // a first marker was met and the group is not closed yet
    };

    void draw(const LineScale& sc, const LineRecord& line, CurveSelection seçilen);
    Canvas& target(const LineScale& sc) { return sc.zoom ? ctx_.form.ZumPenceresi : ctx_.Picture1; }
    const Canvas& target(const LineScale& sc) const {
        return sc.zoom ? ctx_.form.ZumPenceresi : ctx_.Picture1;
    }
    void takeVerseCopies();
    // The handles of every curve the edit-scale drawing of `ln` draws, stored in `ln`.
    void layOutCurveHandles(LineRecord& ln);
    // The curves of the drawn line: the tie over a line's end on element i, the slurs
    // (each handed to `visit` with its layer and its last element) and the bracket of the
    // triplet that starts on element i.
    std::optional<CurveCall> continuationCurve(const LineScale& sc, int i, const ElementPlace& p) const;
    template <class Visit>
    void visitSlurs(const LineScale& sc, Visit&& visit) const;
    CurveCall tripletCurve(const LineScale& sc, int i) const;
    // Verse k (0-3) as a drawing takes it: NULs as blanks, without its leading blanks.
    static std::string verseCopy(const LineRecord& ln, int k);
    void extensionLines(const LineScale& sc);
    void drawElement(const LineScale& sc, int i, CurveSelection seçilen);
    void noteHead(const LineScale& sc, const ElementRecord& e, const ElementPlace& p);
    void ledgerLines(const LineScale& sc, const ElementRecord& e, const ElementPlace& p);
    void accidental(const LineScale& sc, const ElementRecord& e, const ElementPlace& p);
    void augmentationDot(const LineScale& sc, const ElementRecord& e, const ElementPlace& p);
    void fermata(const LineScale& sc, const ElementRecord& e, const ElementPlace& p);
    void staccato(const LineScale& sc, const ElementRecord& e, const ElementPlace& p);
    void strokeMark(const LineScale& sc, const ElementRecord& e, const ElementPlace& p);
    void beamGroup(const LineScale& sc, const ElementRecord& e, const ElementPlace& p);
    void closeBeamGroup(const LineScale& sc, const ElementRecord& last);
    void tremolo(const LineScale& sc, const ElementRecord& e, const ElementPlace& p);
    void continuationTies(const LineScale& sc, int i, const ElementPlace& p, CurveSelection seçilen);
    void nonNote(const LineScale& sc, const ElementRecord& e, const ElementPlace& p);
    void barLine(const LineScale& sc, const ElementRecord& e, const ElementPlace& p);
    void syllables(const LineScale& sc);
    void slurs(const LineScale& sc, CurveSelection seçilen);
    void triplets(const LineScale& sc, CurveSelection seçilen);
    void sazLines(const LineScale& sc);
    void hairpins(const LineScale& sc);
    void repeatBrackets(const LineScale& sc);
    // The edit canvas's last steps: background picture and CanvasImage, then the texts.
    void finishEditPicture();

    // The line being drawn (or laid out).
    const LineRecord& line() const { return ctx_.line(); }
    int noteY(const LineScale& sc, const ElementRecord& e) const;  // the note's y
    int tieY(const LineScale& sc, const ElementRecord& e) const;   // note y ∓ hatve
    int fontSize(int font) const;                                  // header font #font
    CanvasFont headerFont(int font, double sizeFactor) const;

    DrawingContext& ctx_;
    const Score& score_;
    DrawingState& state_;
    std::unique_ptr<LinePrimitives> ownPrimitives_;
    LinePrimitives& prim_;
    QImage canvasImage_;
    std::array<std::string, 4> verseCopies_;
    GroupState group_;
};

// The one-drawing highlight of edited elements (Redraw 1) is gone once the line was drawn
// on the edit canvas; the coloured dots 2..7 that the piece stores stay. The line's owner
// clears it after the drawing.
void clearDrawnHighlight(LineRecord& line);

// Canvas draw styles of the line-style options: 0 solid, 1 dash, 2 dot. Styled lines
// are one pixel wide, as the system draws them; a wider pen draws them solid.
void styledLine(Canvas& canvas, float x1, float y1, float x2, float y2, int style);

}  // namespace zelmor
