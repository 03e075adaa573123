#pragma once

// The current line drawn at edit scale on the edit canvas (`elemyaz2`) and at zoom scale
// on the hidden zoom canvas (`elemyaz4`). One routine draws both; a table of the scale's
// values drives it, and the few places where the two scales truly differ test the scale.
//
// The main window owns one LineRenderer and calls:
//   renderer.elemyaz2();    after every change of CurrentLine (store, open, undo, edits)
//   renderer.elemyaz4();    to draw CurrentLine on the zoom canvas (preview strips, print)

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
    // Value of the maximum-spacing scroll bar HScroll3; unset: the line's MaxSpacing.
    std::optional<int> maxSpacing;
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

    // `elemyaz2`: lays the line out and draws it on the edit canvas, without the curve
    // `seçilen` names (the one being dragged) and with the slurs of the element it names in
    // their layers' colours.
    void elemyaz2(CurveSelection seçilen = {});
    // `elemyaz4`: draws the line on the zoom canvas with the stored X values; every curve
    // is drawn, and the slurs of the element `seçilen` names are coloured.
    void elemyaz4(CurveSelection seçilen = {});

    LineRenderSettings settings;

    // `CanvasImage`: the last complete edit-canvas image, for the mouse editor.
    const QImage& canvasImage() const { return canvasImage_; }
    // A gesture that leaves a mark over the line (a selection box) keeps the marked
    // canvas as the picture the pointer's drawings restore.
    void keepCanvasImage(const QImage& image) { canvasImage_ = image; }
    // Starts making the zoom-scale syllables of lines first..last ready to print: the
    // first drawing of a piece's preview meets hundreds of them for the first time.
    std::unique_ptr<TextPreparation> prepareZoomSyllables(int first, int last) const;
    // The verse work copies (raw Windows-1254 bytes) as the last drawing left them.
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

    struct GroupState {
        std::array<int, 62> join{}, headY{}, tipY{}, stemX{};
        int n = 0;
        bool open = false;  // a first marker was met and the group is not closed yet
    };

    void draw(const LineScale& sc, CurveSelection seçilen);
    Canvas& target(const LineScale& sc) { return sc.zoom ? ctx_.form.ZumPenceresi : ctx_.Picture1; }
    void takeVerseCopies();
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
    void nonNote(const LineScale& sc, ElementRecord& e, const ElementPlace& p);
    void barLine(const LineScale& sc, const ElementRecord& e, const ElementPlace& p);
    void syllables(const LineScale& sc);
    void slurs(const LineScale& sc, CurveSelection seçilen);
    void triplets(const LineScale& sc, CurveSelection seçilen);
    void sazLines(const LineScale& sc);
    void hairpins(const LineScale& sc);
    void repeatBrackets(const LineScale& sc);
    // The edit canvas's last steps: background picture and CanvasImage, then the texts.
    void finishEditPicture();

    LineRecord& line() { return score_.CurrentLine; }
    int noteY(const LineScale& sc, const ElementRecord& e) const;  // the note's y
    int tieY(const LineScale& sc, const ElementRecord& e) const;   // note y ∓ hatve
    int fontSize(int font) const;                                  // header font #font
    CanvasFont headerFont(int font, double sizeFactor) const;

    DrawingContext& ctx_;
    Score& score_;
    DrawingState& state_;
    std::unique_ptr<LinePrimitives> ownPrimitives_;
    LinePrimitives& prim_;
    QImage canvasImage_;
    std::array<std::string, 4> verseCopies_;
    GroupState group_;
};

// Canvas draw styles of the line-style options: 0 solid, 1 dash, 2 dot. Styled lines
// are one pixel wide, as the system draws them; a wider pen draws them solid.
void styledLine(Canvas& canvas, float x1, float y1, float x2, float y2, int style);

}  // namespace zelmor
