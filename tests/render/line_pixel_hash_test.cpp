// Pinned pixel hashes of lines that together use every kind of mark the line renderers
// draw, at edit and at zoom scale, with the real symbol atlas. The drawing code is tuned
// for speed; these hashes hold it to exactly the pixels it drew before. A change that is
// meant to change the picture re-pins the hashes the failure message prints.

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "draw/drawing_context.h"
#include "model/new_piece.h"
#include "render/line_renderer.h"
#include "tests/render/append_element.h"
#include "tests/support/sample_line.h"

using namespace zelmor;

namespace {

// FNV-1a over the colour of every pixel, row by row.
std::uint64_t pixelHash(const QImage& image) {
    // The 64-bit FNV-1a offset basis; each byte is XORed in and then multiplied by the 64-bit FNV
    // prime, so any single changed colour byte changes the hash.
    std::uint64_t h = 14695981039346656037ull;
    for (int y = 0; y < image.height(); ++y) {
        // Each row is read as 32-bit pixels, so the image must hold four bytes per pixel, as the
        // RGB32 canvases do, for the hash to cover every colour.
        const QRgb* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // Alpha is masked off, so two pictures that differ only in alpha hash alike.
            const std::uint32_t v = row[x] & 0x00ffffffu;
            // Bytes go in lowest first: blue, green, then red of the QRgb, so pixel 0xff102030
            // feeds 0x30, 0x20, 0x10.
            for (int b = 0; b < 3; ++b) {
                h ^= (v >> (8 * b)) & 0xffu;
                h *= 1099511628211ull;
            }
        }
    }
    return h;
}

// A small builder of line contents.
struct LineBuilder {
    // The builder writes straight into the fixture's score, so what it builds is the line the
    // renderer draws.
    Score& score;
    LineRecord& line() { return score.CurrentLine; }
    // Size 30 is a full-size note and 15 a small one, as the small-note cases below pass it.
    ElementRecord& add(int kind, int value = 4, char stem = 'd', int width = 12, int size = 30) {
        ElementRecord& e = test::appendElement(line(), kind, value, stem, width);
        e.NoteSize = static_cast<std::uint8_t>(size);
        return e;
    }
    // Symbols such as bars, signatures and spacers: note value 0 and stem 'd', only the kind and
    // width vary.
    ElementRecord& sym(int kind, int width = 10) { return add(kind, 0, 'd', width); }
    // A beam group over the last n elements with the join codes between them.
    void beam(int n, int firstAdjust, int lastAdjust, const std::vector<int>& joins) {
        LineRecord& l = line();
        for (int k = 0; k < n; ++k) {
            // Elements are 1-based with the last at Elements[Count]; with Count 9 and n 3 this
            // visits 7, 8 and 9.
            ElementRecord& e = l.Elements[l.Count - n + 1 + k];
            // First gets marker 1, last 3, any between 2; a two-note group gets just 1 and 3.
            e.BeamMarker = static_cast<std::uint8_t>(k == 0 ? 1 : k + 1 == n ? 3 : 2);
            e.SavedNoteValue = e.NoteValue;
            // Only the outer ends carry a stem adjustment; middle stems get 0 and are left to meet
            // the beam.
            e.StemAdjust = static_cast<std::int16_t>(k == 0 ? firstAdjust : k + 1 == n ? lastAdjust : 0);
            // Join k lies between element k and k + 1; missing entries give 0, so the last of
            // three always gets 0 with two joins.
            e.BeamJoinCode = static_cast<std::uint8_t>(k < static_cast<int>(joins.size()) ? joins[k] : 0);
        }
    }
};

using Build = std::function<void(LineBuilder&)>;

void notes(LineBuilder& b) {
    // Every value with both stems, across the staff and its ledger lines, dotted, with
    // fermatas, staccato dots, bow and plectrum marks and tremolo signs.
    const int values[] = {1, 2, 4, 8, 16, 32, 64};
    // Kind steps by 2 from 1, so the 14 notes take positions 1, 3, ..., 27; the wrap to 2 after 29
    // is never reached here.
    int kind = 1;
    for (int v : values) {
        for (char stem : {'d', 'p'}) {
            ElementRecord& e = b.add(kind, v, stem, v >= 8 && stem == 'd' ? 18 : 12);
            // The residues spread the marks unevenly: kind 1 gets a fermata and StemMark 2, kind 3
            // a dot, kind 7 StemMark 1.
            e.Dot = static_cast<std::uint8_t>(kind % 3 == 0);
            e.Puadork = static_cast<std::uint8_t>(kind % 4 == 1);
            e.Pizzicato = static_cast<std::uint8_t>(kind % 5 == 2);
            e.StemMark = static_cast<std::uint8_t>(kind % 7 == 0   ? 1
                                                   : kind % 7 == 1 ? 2
                                                   : kind % 7 == 2 ? 11
                                                   : kind % 7 == 3 ? 12
                                                                   : 0);
            e.SignAbove = static_cast<std::uint8_t>(kind % 6 == 4);
            kind = kind % 29 + 2;
        }
    }
    // Small notes, and a bad value that has no glyph.
    for (int v : {1, 2, 4, 8, 16}) b.add(10 + v % 7, v, v % 2 ? 'p' : 'd', 10, 15).Dot = 1;
    b.add(12, 3);
    // Notes an edit has marked, with each colour of dot.
    for (int r = 1; r <= 7; ++r) b.add(8 + r, 4, 'd').Redraw = static_cast<std::uint8_t>(r);
    // Elements[Count] is the r = 7 note just added, so its 7 becomes 1 and the line ends with a
    // change mark.
    b.line().Elements[b.line().Count].Redraw = 1;
}

void accidentals(LineBuilder& b) {
    int kind = 6;
    for (int k : {-8, -7, -6, -5, -4, -3, -2, -1, 1, 2, 3, 4, 5, 6, 7, 8, 9, 15}) {
        // Stem 'p' for kinds up to 14, 'd' above.
        ElementRecord& e = b.add(kind, 4, kind <= 14 ? 'p' : 'd', 22);
        e.AccidentalKoma = static_cast<std::int16_t>(k);
        // C++ keeps the sign of the left operand, so -8 gives a shift of -2 and 8 one of 2.
        e.AccidentalShift = static_cast<std::int16_t>(k % 3);
        // Kind runs 6, 9, 12, 15, 18, 21, 24, then wraps to 5, 8, 11 and on.
        kind = kind % 22 + 3;
    }
    // Each pass gives a natural-prefixed quarter and then an eighth with the opposite koma in
    // parentheses.
    for (int k : {-4, 5, -1, 8}) {
        ElementRecord& n = b.add(13, 4, 'd', 30);
        n.AccidentalKoma = static_cast<std::int16_t>(k);
        n.NaturalBefore = kTrue;
        ElementRecord& p = b.add(16, 8, 'd', 30);
        p.AccidentalKoma = static_cast<std::int16_t>(-k);
        p.AccidentalInParens = kTrue;
    }
    b.sym(37);
    b.add(14, 4).AccidentalKoma = 4;  // after the parentheses: a key change mid-line
    ElementRecord& key = b.sym(40, 30);
    key.SubCode = 20;
    b.add(12, 4);
}

void restsAndBars(LineBuilder& b) {
    // One rest per value, then kind 32, the repeat sign of the rest test.
    for (int v : {1, 2, 4, 8, 16, 32, 64}) b.add(31, v, 'd', 14);
    b.sym(32, 14);
    for (int k = 33; k <= 51; ++k) {
        // Kinds 40 and 42 need a SubCode and are drawn by the signatures case instead.
        if (k == 40 || k == 42) continue;
        ElementRecord& e = b.sym(k, k == 41 ? 30 : 16);
        // Only kinds 35, 45 and 50 carry a change mark.
        e.Redraw = static_cast<std::uint8_t>(k % 5 == 0);
        b.add(12, 4);
    }
    b.line().EndBar = 5;
}

void signatures(LineBuilder& b) {
    const int keys[] = {7, 1, 2, 13, 26, 33, 41, 48};
    const int usuls[] = {12, 1, 5, 9, 22, 30};
    for (int k = 0; k < 8; ++k) {
        // Eight keys with an usul after each of the first six, then a note.
        b.sym(40, 30).SubCode = static_cast<std::uint8_t>(keys[k]);
        if (k < 6) b.sym(42, 20).SubCode = static_cast<std::uint8_t>(usuls[k]);
        b.add(10 + k, 4, 'p').Redraw = static_cast<std::uint8_t>(k == 2);
    }
    // Element 3 is the first note and element 4 the second key signature, so a note and a
    // signature are both marked.
    b.line().Elements[3].Redraw = 1;
    b.line().Elements[4].Redraw = 1;
    b.line().EndBar = 2;
}

void beams(LineBuilder& b) {
    // Every join code between sixteenths, thirty-seconds and sixty-fourths, stems up and
    // down, rising, falling and level, full-size and small.
    const int joins[] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    for (int j = 0; j < 9; ++j) {
        const bool up = j % 2 == 0;
        // Even j takes stem 'd', odd j stem 'p'; j % 3 varies the positions so the groups rise,
        // fall or stay level.
        b.add(up ? 15 - j % 3 : 8 + j % 3, 16, up ? 'd' : 'p');
        b.add(up ? 13 : 10, 16, up ? 'd' : 'p');
        b.add(up ? 11 + j % 3 : 12 - j % 3, 32, up ? 'd' : 'p');
        // The joins pair code j with code (j + 4) % 9: j = 6 gives 7 and 2.
        b.beam(3, 38 + j % 4, 30 + j % 5, {joins[j], joins[(j + 4) % 9]});
    }
    for (char stem : {'d', 'p'}) {
        // A small 8-16-16 group for each stem.
        b.add(12, 8, stem, 10, 15), b.add(14, 16, stem, 10, 15), b.add(13, 16, stem, 10, 15);
        b.beam(3, 36, 34, {3, 1});
    }
    b.add(12, 8), b.add(12, 8);
    // Equal adjustments of 35 make a level beam with no secondary join.
    b.beam(2, 35, 35, {0});
    b.line().EndBar = 3;
}

void slursAndTies(LineBuilder& b) {
    LineRecord& l = b.line();
    // Slurs on all four layers, overlapping, one of them from and to a spacer.
    for (int i = 0; i < 24; ++i) b.add(8 + (i * 5) % 15, i % 3 == 0 ? 4 : 8, i % 2 ? 'p' : 'd', 16);
    for (int k = 0; k < 4; ++k) {
        // Layer k + 1 opens at elements 1, 3, 5, 7 and closes at 8, 11, 14, 17, so the four slurs
        // overlap.
        l.Elements[1 + 2 * k].Slur[k] = SlurLayer{1, 0.0f, 0};
        l.Elements[8 + 3 * k].Slur[k] = SlurLayer{3, 0.1f + 0.1f * k, 0};
        l.Elements[14 + k].Slur[k] = SlurLayer{1, 0.0f, 0};
        l.Elements[21 + k % 3].Slur[k] = SlurLayer{3, k % 2 ? -0.3f : 0.3f, 0};
    }
    b.sym(36, 14).Slur[0] = SlurLayer{1, 0, 0};
    b.add(12, 4).Slur[0] = SlurLayer{3, 0.2f, 0};
    // Triplets with both stems.
    for (char stem : {'d', 'p'}) {
        // The triplet takes the three elements after the current Count.
        const int n = l.Count;
        for (int k = 0; k < 3; ++k) b.add(stem == 'd' ? 15 - k : 9 + k, 8, stem, 14);
        for (int k = 0; k < 3; ++k) l.Elements[n + 1 + k].Triplet.Marker = static_cast<std::uint8_t>(k + 1);
        l.Elements[n + 3].Triplet.Curve = stem == 'd' ? 0.3f : -0.2f;
        // Handle values are set in advance; the layout this test runs writes the handles of the
        // curves it plans.
        l.Elements[n + 1].Triplet.Handle = static_cast<std::int16_t>(300 + 40 * n);
        l.Elements[n + 3].Triplet.Handle = 40;
    }
    // Ties into and out of the line.
    l.Elements[1].SlurContinuation = SlurLayer{1, 0.25f, 0};
    l.Elements[l.Count].SlurContinuation = SlurLayer{2, 0.3f, 0};
}

void spans(LineBuilder& b) {
    LineRecord& l = b.line();
    for (int i = 0; i < 30; ++i) {
        ElementRecord& e = b.add(10 + i % 7, i % 4 == 0 ? 2 : 4, i % 3 ? 'd' : 'p', 18);
        e.SyllableLinked = 1;
        // Syllable shifts cycle -1, 0, 1.
        e.SyllableShift = static_cast<std::int16_t>(i % 3 - 1);
    }
    auto at = [&](int i) -> ElementRecord& { return l.Elements[i]; };
    // Syllable-extension lines, one behind a placeholder.
    at(2).SyllableLineMarker = 1, at(4).SyllableLineMarker = 3;
    at(6).SyllableLineMarker = 1, at(9).SyllableLineMarker = 3;
    at(20).SyllableLineMarker = 1, at(23).SyllableLineMarker = 3;
    // Hairpins of both kinds.
    at(1).CrescendoMarker = 1, at(5).CrescendoMarker = 3, at(5).CrescendoKind = 1, at(5).CrescendoParam = 25;
    at(7).CrescendoMarker = 1, at(12).CrescendoMarker = 3, at(12).CrescendoParam = 150;
    // Repeat brackets: one inside the line, one from the previous line, one going on.
    at(1).Volta = VoltaMark{};
    at(1).Volta.Marker = 1, at(1).Volta.Geometry = {0.5f, 22.0f, 0.0f, 22.0f};
    // The trailing comma joins the label assignment to this statement; it runs after the geometry
    // is set.
    at(3).Volta.Marker = 3, at(3).Volta.Geometry = {0.0f, 30.0f, 0.5f, 22.0f},
    at(3).Volta.Label.assignRaw("1.");
    at(8).Volta.Marker = 1, at(8).Volta.Geometry = {0.5f, 32.0f, 0.0f, 22.0f};
    at(14).Volta.Marker = 3, at(14).Volta.Geometry = {0.0f, 32.0f, 0.5f, 22.0f},
    at(14).Volta.Label.assignRaw("2");
    at(25).Volta.Marker = 1, at(25).Volta.Geometry = {0.5f, 32.0f, 0.0f, 20.0f};
    at(30).Volta.Marker = 3, at(30).Volta.Geometry = {0.0f, 20.0f, 0.5f, 20.0f},
    at(30).Volta.Label.assignRaw("3");
    // Saz cue lines.
    at(10).SazMarker = 1, at(15).SazMarker = 3;
    at(26).SazMarker = 1, at(29).SazMarker = 3;
    // Four verses with a placeholder and a dot liaison.
    l.Verses[0].assign("Bir ki Q üç dört. .beş al tı ye di se kiz do kuz on on bir on iki on üç");
    l.Verses[1].assign("Ey gö nül şem siz ne der sin bu gü ne ya rın der");
    l.Verses[2].assign("çağ ğı şı öz ÇĞİÖŞÜ dağ lar");
    l.Verses[3].assign("a b c d e f g h i j k l m n o p");
    // The verses' vertical offset from the staff; the placeholder test derives its y as
    // SyllableOffset + StaffOriginY + gap.
    l.SyllableOffset = 64;
}

void ornaments(LineBuilder& b) {
    const int codes[] = {20,   120,  1020, 1130, 10,   110,  240,  270,  300,  400,  500,  600,
                         700,  801,  830,  860,  901,  905,  911,  912,  2010, 2011, 2012, 2013,
                         2014, 2015, 2110, 2111, 2112, 2113, 2114, 2115, 950,  4444};
    int n = 0;
    for (int c : codes) {
        // Codes divisible by 3, such as 120 or 2010, sit on a kind-37 bar; the rest go on notes
        // whose kind cycles through 4 + (n * 7) % 24.
        ElementRecord& e = c % 3 == 0 ? b.sym(37, 22) : b.add(4 + (n * 7) % 24, 4, n % 2 ? 'p' : 'd', 22);
        e.OrnamentCode = static_cast<std::int16_t>(c);
        e.OrnamentX = static_cast<std::int16_t>(n % 3 - 1);
        // Steps cycle -4, -1, 2, 5, 8.
        e.OrnamentStep = static_cast<std::int16_t>((n % 5) * 3 - 4);
        ++n;
    }
}

void expressions(LineBuilder& b) {
    b.add(12, 4), b.add(14, 8), b.add(16, 2);
    LineRecord& l = b.line();
    const char* texts[] = {"Allegro", "Ağır", "mf"};
    for (int k = 0; k < 3; ++k) {
        ExpressionRecord& x = l.Expressions[k];
        // Expressions at x 150, 400, 650 and y 20, 80, 140, at sizes 10, 14 and 18; only the
        // second is opaque.
        x.X = static_cast<std::int16_t>(150 + 250 * k);
        x.Y = static_cast<std::int16_t>(20 + 60 * k);
        x.Text.assign(texts[k]);
        x.Font.FontName.assign(k == 1 ? "DejaVu Serif" : "Liberation Sans");
        x.Font.FontSize = static_cast<std::int16_t>(10 + 4 * k);
        x.Font.FontBold = k == 0 ? kTrue : 0;
        x.Font.FontItalic = k == 2 ? kTrue : 0;
        x.Placement = static_cast<std::uint8_t>(k + 1);
        x.Opaque = k == 1 ? kTrue : 0;
    }
}

void emptyLine(LineBuilder& b) {
    // No elements at all: the picture holds only the staff, the end bar and one expression.
    b.line().EndBar = 4;
    b.line().Expressions[0].X = 300;
    b.line().Expressions[0].Y = 40;
    b.line().Expressions[0].Text.assign("Yavaş");
    b.line().Expressions[0].Font.FontName.assign("Liberation Serif");
    b.line().Expressions[0].Font.FontSize = 12;
}

void sample60(LineBuilder& b) { buildSampleLine(b.line(), 60); }

struct Case {
    const char* name;
    Build build;
    // Pinned FNV-1a hashes of the edit and the zoom picture.
    std::uint64_t edit, zoom;
    // Copied to LyricPlacement, LineStyles and TripletOption before the line is built.
    int placement = 1;
    int style = 0;  // line styles of syllables, saz and brackets
    bool curvedTriplets = true;
};

// Lets gtest print a failing parameter by its name rather than as raw bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class LinePixelHashTest : public ::testing::TestWithParam<Case>, protected SampleRendering {
  protected:
    LinePixelHashTest() { eseratamaları(score, "/nonexistent-program-folder"); }
};

TEST_P(LinePixelHashTest, PixelsStayAsPinned) {
    const Case& c = GetParam();
    // The line is reset so each case builds on an empty line.
    satıratamaları(score.CurrentLine);
    score.Header.LyricPlacement = c.placement;
    score.Header.TripletOption = c.curvedTriplets ? kTrue : kFalse;
    score.Header.LineStyles =
        LineStyleOptions{static_cast<std::uint8_t>(c.style), static_cast<std::uint8_t>(c.style),
                         static_cast<std::uint8_t>(c.style)};
    LineBuilder b{score};
    c.build(b);
    // A builder that exceeds 60 elements stops the case before anything is drawn.
    ASSERT_LE(score.CurrentLine.Count, 60);
    LineRecord& line = score.CurrentLine;
    renderer.layOut(line, line.MaxSpacing);
    // elemyaz2 leaves change marks of 1 set, as the layout test shows; only clearDrawnHighlight
    // consumes them, and it is not called here.
    renderer.elemyaz2(line);
    const std::uint64_t edit = pixelHash(picture1.image());
    // The zoom canvas is drawn with the laid-out positions and with the edit marks, as a
    // line changed since it was stored is.
    renderer.elemyaz4(line);
    const std::uint64_t zoom = pixelHash(form.ZumPenceresi.image());
    // With this variable set, both pictures are also saved as PNGs named after the case; the
    // hashes are still checked.
    if (const char* dir = std::getenv("ZELMOR_RENDER_PNG_DIR")) {
        QDir().mkpath(dir);
        picture1.image().save(QString("%1/hash_%2_edit.png").arg(dir, c.name));
        form.ZumPenceresi.image().save(QString("%1/hash_%2_zoom.png").arg(dir, c.name));
    }
    // The message prints the new hash as a literal ready to paste into the Case.
    EXPECT_EQ(edit, c.edit) << c.name << " edit: 0x" << std::hex << edit << "ull";
    EXPECT_EQ(zoom, c.zoom) << c.name << " zoom: 0x" << std::hex << zoom << "ull";
}

// Hashes taken with the fonts of the set-up script's packages.
INSTANTIATE_TEST_SUITE_P(
    EveryKindOfMark, LinePixelHashTest,
    ::testing::Values(
        Case{"sample60", sample60, 0xdeff5bc9b9f288a8ull, 0xefbe5eb1fd25c713ull},
        Case{"sample60_placement0_dashed", sample60, 0x21016ab202e01bd7ull, 0xfc22d07982a70f32ull, 0, 1,
             false},
        Case{"sample60_placement2_dotted", sample60, 0x7bf74d5a11f11d85ull, 0x45015b9ea262fc7dull, 2, 2,
             true},
        Case{"notes", notes, 0x8fb2f2c1c35fd77eull, 0x17479de203451435ull},
        Case{"accidentals", accidentals, 0x678fdba090cdfa49ull, 0xd93ec75ffe9a5955ull},
        Case{"rests_and_bars", restsAndBars, 0xaa413472f5816435ull, 0x8bcb09dc17c49475ull},
        Case{"signatures", signatures, 0xe328fd331e5d1521ull, 0x8c14b26be6001db4ull},
        Case{"beams", beams, 0xba8d27e22e541ce3ull, 0x81141a6d7d84d86cull},
        Case{"slurs_ties_triplets", slursAndTies, 0x2b4b2227bd7d4547ull, 0x142a94239ca52df9ull},
        Case{"straight_triplets", slursAndTies, 0x8c2dbe7c710ea7c8ull, 0x179a5f8a094a6adeull, 1, 0, false},
        Case{"spans_and_verses", spans, 0x7035cc8498f12262ull, 0xcda4883ebb28d176ull},
        Case{"spans_placement0_dashed", spans, 0xede6060987eb4838ull, 0x109ab7d347587d8aull, 0, 1},
        Case{"spans_placement2_dotted", spans, 0x18c75c22ee5592a1ull, 0xe2fe09c1a0f9979full, 2, 2},
        Case{"ornaments", ornaments, 0xcf8697c4a723e100ull, 0xa909dd9888ccb7afull},
        Case{"expressions", expressions, 0x4ddaeddfaed68bb0ull, 0xeeaa9f49d9697791ull},
        Case{"empty_line", emptyLine, 0x1d7ce8123e6a1ba3ull, 0xbe23c5b547ae0293ull}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
