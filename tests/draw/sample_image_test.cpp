// A short staff with every kind of mark, drawn at both scales with the real symbol atlas
// and written to PNG files for a look.

#include <QDir>
#include <filesystem>

#include "data/resources.h"
#include "draw/beams.h"
#include "draw/glyph_blits.h"
#include "draw/key_signatures.h"
#include "draw/ornaments.h"
#include "draw/slurs.h"
#include "draw/staff_frame.h"
#include "draw/usul_signatures.h"
#include "draw_fixture.h"

namespace zelmor::test {
namespace {

// Holds the real symbol atlas and a glyph table read from the data directory, which context()
// hands to every drawing call.
struct SampleImage : DrawFixture {
    // symbolAtlas() runs at member initialisation, before SetUp. SetUp checks that it loaded, so
    // that a missing atlas fails here and not in the middle of drawing.
    QImage realAtlas = symbolAtlas();
    GlyphTable realTable;

    void SetUp() override {
        const auto dataDir = std::filesystem::path(ZELMOR_SOURCE_DIR) / "data";
        ASSERT_FALSE(realAtlas.isNull());
        // realTable must be read and then corrected before context() passes it on. A failed read
        // stops the test at this line.
        ASSERT_TRUE(readGlyphTable(dataDir / "BigRedara.dat", realTable).ok());
        applyGlyphCorrections(realTable);
        score.Header.Fonts[5].FontName.assign("DejaVu Sans");
        score.Header.Fonts[5].FontSize = 16;
        score.Header.Fonts[5].FontBold = kTrue;
        score.Header.Fonts[2].FontName.assign("DejaVu Sans");
        score.Header.Fonts[2].FontSize = 10;
        score.Header.TieWidthScreen = 2;
        score.Header.TieWidthPrint = 2;
        // EndBar 5 is the closing with filled dots, a thin bar and a thick bar, as the staff-frame
        // tests check.
        line.EndBar = 5;
        // Sets one element. The casts narrow to the record's field types, so x must fit an int16.
        // Every element gets NoteSize 30 and, by default, a "d" stem.
        auto set = [&](int i, int kind, int x, int sub = 0, const char* stem = "d") {
            ElementRecord& e = line.Elements[static_cast<std::size_t>(i)];
            e.Kind = static_cast<std::uint8_t>(kind);
            e.X = static_cast<std::int16_t>(x);
            e.SubCode = static_cast<std::uint8_t>(sub);
            e.Stem.assign(stem);
            e.NoteSize = 30;
        };
        set(1, 40, 42, 26);   // EVCARA: five accidentals
        set(2, 42, 112, 14);  // 9/16
        set(3, 14, 150);      // notes
        set(4, 12, 190);
        set(5, 11, 230);
        set(6, 15, 270);
        set(7, 17, 330, 0, "d");
        set(8, 17, 380, 0, "d");
        set(9, 40, 440, 49);  // the user key signature
        set(10, 8, 500, 0, "p");
        set(11, 20, 560, 0, "d");
        // drawLine walks indices 1..Count. Count must therefore reach the highest index set above,
        // and element 0 is never drawn.
        line.Count = 11;
        ElementRecord& e3 = line.Elements[3];
        e3.OrnamentCode = 2012;  // grace pair before the first note
        e3.OrnamentX = -22;
        line.Elements[5].OrnamentCode = 30;  // a quarter high above the staff
        line.Elements[5].OrnamentStep = 40;
        line.Elements[6].OrnamentCode = 903;  // f
        line.Elements[6].OrnamentStep = -60;
        line.Elements[10].OrnamentCode = 500;  // segno over the last notes
        line.Elements[10].OrnamentStep = 8;
        line.Elements[11].OrnamentCode = 850;  // shared note
        // Element 9's subcode 49 selects this key signature. It holds seven koma and x-offset
        // entries and a width of 35.
        UserKeySignature& u = score.Header.UserKey;
        u.Defined.assign("*");
        u.Komas = {0, 0, -3, 0, 2, -1, 0};
        u.XOffsets = {0, 0, 0, 0, 12, 24, 0};
        u.Width = 35;
        // At x 600 the expression lies past the last element (x 560). It is drawn last in
        // drawLine.
        ExpressionRecord& x = line.Expressions[0];
        x.X = 600;
        x.Y = 20;
        x.Text.assign("Ağırca");
        x.Font.FontName.assign("DejaVu Serif");
        x.Font.FontSize = 11;
        x.Font.FontItalic = kTrue;
        x.Placement = 1;
    }

    // Arguments are in the order DrawingContext takes them. The real atlas and table replace
    // whatever else the fixture provides.
    DrawingContext context() {
        return DrawingContext{state,   score,     editCanvas, form,       metronome,
                              scratch, realAtlas, realTable,  drawingHost};
    }

    // k is 1 at edit scale and 2 at zoom and multiplies every x and the size Beden. The width 1003
    // or 2006 is the canvas width of that scale. Later steps paint over earlier ones: staff,
    // elements, beam, slurs, tie, ornaments, expression.
    void drawLine(DrawingContext& c, bool zoom) {
        const int k = zoom ? 2 : 1;
        state.setScale(zoom ? kZoomLineScale : kEditLineScale);
        state.CanvasWidth = static_cast<std::int16_t>(zoom ? 2006 : 1003);
        Canvas& cv = c.lineCanvas();
        const DrawnLine drawn(c, line);
        // Temizle runs first. As the staff-frame tests show, it wipes the canvas, so anything
        // drawn before it would be lost.
        Temizle(c);
        for (int i = 1; i <= line.Count; ++i) {
            ElementRecord& e = line.Elements[static_cast<std::size_t>(i)];
            // donanim, usul and the glyph calls receive only the context. Index, draw x (with
            // XShift, scaled) and Beden therefore have to be in state before each call.
            state.CurrentElementIndex = static_cast<std::int16_t>(i);
            state.ElementDrawX = static_cast<std::int16_t>(k * (e.X + e.XShift));
            state.Beden = static_cast<std::int16_t>(k * 30);
            if (e.Kind == 40) {
                donanim(c);
            } else if (e.Kind == 42) {
                usul(c);
            } else {
                const bool p = e.Stem.raw() == "p";
                // An element with a "p" stem adds one. The beamed pair 7 and 8 use 164 and 165,
                // the rest 162 and 163. For example, element 10 ("p") uses 163.
                const int glyph = (i == 7 || i == 8) ? 164 + p : 162 + p;
                // y grows 5 per kind step. For kind 14 at edit scale: 5 × 14 + 10 − 52 = 28. At
                // zoom: 2 × 80 − 104 = 56.
                cv.moveTo(k * e.X, k * (5 * e.Kind + 10) - (zoom ? 104 : 52));
                if (zoom)
                    FontBasZum(c, static_cast<std::int16_t>(glyph));
                else
                    FontBasSatır(c, static_cast<std::int16_t>(glyph), i == 4 ? 3 : 0);
            }
        }
        // A beam between two eighth-note stems and a slur and a tie.
        drawBeam(c, cv, k * 341, k * 50, k * 391, k * 40, zoom ? 9 : 4, 0);
        cv.setLineWidth(zoom ? 2 : 1);
        for (std::int16_t layer : {std::int16_t(1), std::int16_t(2)}) {
            // Layer 1 joins elements 3 and 4, layer 2 joins elements 5 and 6. With "renkli", the
            // slurs tests give green and blue.
            const int a = layer == 1 ? 3 : 5, b = layer == 1 ? 4 : 6;
            const ElementRecord& ea = line.Elements[a];
            const ElementRecord& eb = line.Elements[b];
            float x1 = k * (ea.X + 12.0f), x2 = k * static_cast<float>(eb.X);
            // Kind/2 is integer division: kind 14 gives (7 − 5) × hatve + origin + hatve. k is not
            // applied because hatve and StaffOriginY already follow the scale.
            float y1 = static_cast<float>((ea.Kind / 2 - 5) * state.hatve + state.StaffOriginY + state.hatve);
            float y2 = static_cast<float>((eb.Kind / 2 - 5) * state.hatve + state.StaffOriginY + state.hatve);
            // elipsçiz takes lvalues and can write values back. Only these locals receive them,
            // never the line.
            std::int16_t ia = static_cast<std::int16_t>(a), ib = static_cast<std::int16_t>(b);
            std::uint8_t ka = ea.Kind, kb = eb.Kind;
            float curv = 0.35f;
            elipsçiz(c, x1, x2, ia, ib, y1, y2, ka, kb, layer, curv, "renkli");
        }
        {
            // A level tie on layer 3 between elements 7 and 8. It has no style, so it is drawn
            // black.
            float x1 = k * 342.0f, x2 = k * 380.0f, y1 = k * 105.0f, y2 = y1, curv = 0.3f;
            std::int16_t ia = 7, ib = 8, layer = 3;
            std::uint8_t ka = 17, kb = 17;
            elipsçiz(c, x1, x2, ia, ib, y1, y2, ka, kb, layer, curv, "");
        }
        for (int i = 1; i <= line.Count; ++i) {
            // Only elements with a positive OrnamentCode get an ornament: 3, 5, 6, 10 and 11.
            // takitak learns which one from CurrentElementIndex.
            if (line.Elements[static_cast<std::size_t>(i)].OrnamentCode <= 0) continue;
            state.CurrentElementIndex = static_cast<std::int16_t>(i);
            if (zoom)
                takitak4(c);
            else
                takitak2(c);
        }
        if (zoom)
            ifade_koy4(c, 2.0f);
        else
            ifade_koy2(c);
    }
};

// Edit and then zoom drawing are done on one context. Each result is saved as a PNG in the temp
// directory.
TEST_F(SampleImage, DrawsAtBothScales) {
    // A copy of the line, compared at the end.
    const LineRecord before = line;
    DrawingContext c = context();
    drawLine(c, false);
    drawLine(c, true);
    const QString dir = QDir::tempPath();
    EXPECT_TRUE(editCanvas.image().save(dir + "/zelmor_draw_sample_edit.png"));
    EXPECT_TRUE(form.ZumPenceresi.image().save(dir + "/zelmor_draw_sample_zoom.png"));
    // The edit canvas's left half enlarged three times, pixel for pixel, for a closer look.
    const QImage left = editCanvas.image().copy(0, 0, 520, 192);
    EXPECT_TRUE(
        left.scaled(3 * left.width(), 3 * left.height(), Qt::IgnoreAspectRatio, Qt::FastTransformation)
            .save(dir + "/zelmor_draw_sample_edit_left_x3.png"));
    // The drawing must open no dialog and raise no warning.
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_TRUE(warnings.empty());
    // The drawing wrote nothing into the line it drew.
    EXPECT_TRUE(line == before);
}

}  // namespace
}  // namespace zelmor::test
