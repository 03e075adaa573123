#include "tests/support/sample_line.h"

#include <QCoreApplication>
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "data/resources.h"

namespace zelmor {

namespace {

ElementRecord note(int position, int value, int komas = 0) {
    ElementRecord e;
    e.Kind = static_cast<std::uint8_t>(position);
    e.NoteValue = static_cast<std::uint8_t>(value);
    e.NoteSize = 30;
    const bool down = position <= kMiddleLinePosition;
    setStemDown(e, down);
    e.Width = static_cast<std::uint8_t>(down || value <= 4 ? 12 : 18);
    e.AccidentalKoma = static_cast<std::int16_t>(komas);
    return e;
}

ElementRecord symbol(int kind, int width, int value = 0) {
    ElementRecord e;
    e.Kind = static_cast<std::uint8_t>(kind);
    e.Width = static_cast<std::uint8_t>(width);
    e.NoteValue = static_cast<std::uint8_t>(value);
    e.NoteSize = 30;
    return e;
}

// Members of a beam group: every stem in `stem`, the first and last stem lengths given,
// the join codes of the gaps from each member to the next.
void beam(std::vector<ElementRecord>& v, std::size_t from, std::size_t n, const char* stem, int firstAdjust,
          int lastAdjust, const std::vector<int>& joins) {
    for (std::size_t k = 0; k < n; ++k) {
        ElementRecord& e = v[from + k];
        e.BeamMarker = static_cast<std::uint8_t>(k == 0 ? 1 : k + 1 == n ? 3 : 2);
        e.SavedNoteValue = e.NoteValue;
        e.Stem.assignRaw(stem);
        e.StemAdjust = static_cast<std::int16_t>(k == 0 ? firstAdjust : k + 1 == n ? lastAdjust : 0);
        e.BeamJoinCode = static_cast<std::uint8_t>(k < joins.size() ? joins[k] : 0);
    }
}

std::vector<ElementRecord> phrase(bool first) {
    std::vector<ElementRecord> v;
    if (first) {
        ElementRecord key = symbol(40, 30);
        key.SubCode = 7;  // Hicaz
        v.push_back(key);
        ElementRecord usul = symbol(42, 20);
        usul.SubCode = 12;  // 8/8 düyek
        v.push_back(usul);
    }
    // Measure 1: four beamed eighths rising, a dotted quarter, an eighth.
    std::size_t g = v.size();
    v.push_back(note(15, 8));
    v.push_back(note(14, 8, -4));
    v.push_back(note(13, 8, 4));
    v.push_back(note(12, 8));
    beam(v, g, 4, kStemUp, 38, 31, {0, 0, 0});
    if (first) v[g].SlurContinuation = SlurLayer{1, 0.3f, 0};
    for (std::size_t k = g; k < g + 4; ++k) v[k].SyllableLinked = 1;
    ElementRecord q = note(11, 4);
    q.Dot = 1;
    q.SyllableLinked = 1;
    v.push_back(q);
    ElementRecord e = note(12, 8);
    e.SyllableLinked = 1;
    e.SyllableLineMarker = 1;
    v.push_back(e);
    v.push_back(symbol(37, 10));
    // Measure 2: sixteenths under a slur, a beamed triplet, a quarter with a fermata.
    g = v.size();
    v.push_back(note(12, 16));
    v.push_back(note(13, 16, 4));
    v.push_back(note(14, 16, -4));
    v.push_back(note(13, 16, 4));
    beam(v, g, 4, kStemDown, 40, 35, {3, 3, 3});
    v[g].Slur[0].Marker = 1;
    v[g].SyllableLinked = 1;
    v[g + 2].SyllableLineMarker = 3;
    std::size_t t = v.size();
    v.push_back(note(15, 8));
    v.push_back(note(14, 8, -4));
    v.push_back(note(13, 8, 4));
    beam(v, t, 3, kStemUp, 36, 30, {0, 0});
    for (std::size_t k = 0; k < 3; ++k) v[t + k].Triplet.Marker = static_cast<std::uint8_t>(k + 1);
    v[t + 2].Triplet.Curve = 0.3f;
    v[t].SyllableLinked = 1;
    ElementRecord f = note(12, 4);
    f.Puadork = 1;
    f.Slur[0].Marker = 3;
    f.Slur[0].Curvature = 0.25f;
    f.SyllableLinked = 1;
    v.push_back(f);
    v.push_back(symbol(43, 10));
    // Measure 3: a half note with a bow mark, a natural before a koma flat, a koma
    // sharp in parentheses, under a hairpin and a repeat bracket.
    ElementRecord h = note(15, 2);
    h.StemMark = 1;
    h.CrescendoMarker = 1;
    h.Volta.Marker = 1;
    h.Volta.Geometry = {0.5f, 32.0f, 0.0f, 22.0f};
    h.SyllableLinked = 1;
    v.push_back(h);
    ElementRecord n = note(14, 4, -1);
    n.NaturalBefore = kTrue;
    n.SyllableLinked = 1;
    v.push_back(n);
    ElementRecord p = note(16, 4, 5);
    p.AccidentalInParens = kTrue;
    p.Pizzicato = 1;
    p.CrescendoMarker = 3;
    p.CrescendoKind = 0;
    p.CrescendoParam = 108;
    p.SyllableLinked = 1;
    v.push_back(p);
    ElementRecord bar = symbol(38, 10);
    bar.Volta.Marker = 3;
    bar.Volta.Geometry = {0.0f, 32.0f, 0.5f, 22.0f};
    bar.Volta.Label.assignRaw("1");
    v.push_back(bar);
    // Measure 4: sixteenths and thirty-seconds, a rest, an eighth; a saz cue over it.
    g = v.size();
    v.push_back(note(12, 16));
    v.push_back(note(11, 32));
    v.push_back(note(12, 32));
    v.push_back(note(13, 16, 4));
    beam(v, g, 4, kStemDown, 38, 36, {5, 6, 4});
    v[g].SazMarker = 1;
    v.push_back(symbol(31, 12, 8));
    ElementRecord last = note(16, 8);
    last.SazMarker = 3;
    v.push_back(last);
    v.push_back(symbol(45, 10));
    return v;
}

}  // namespace

void buildSampleLine(LineRecord& line, int count, int lyricLine) {
    count = std::clamp(count, 1, 60);
    line = LineRecord{};
    line.SyllableOffset = 70;
    line.StartX = 40;
    line.EndX = 990;
    line.MaxSpacing = 50;
    line.EndBar = 1;
    std::vector<ElementRecord> all;
    for (bool first = true; static_cast<int>(all.size()) < count; first = false) {
        const auto more = phrase(first);
        all.insert(all.end(), more.begin(), more.end());
    }
    all.resize(static_cast<std::size_t>(count));
    // The last note of the line goes on into the next line with a tie. A span that the
    // cut leaves without its last element is simply not drawn.
    for (int i = count - 1; i >= 0; --i) {
        if (all[i].Kind < kEditorElementKind) {
            all[i].SlurContinuation = SlurLayer{2, 0.3f, 0};
            break;
        }
    }
    // An accidental stands left of its note: the element before a note with a natural in
    // front of its accidental gets the room for the natural.
    for (int i = 1; i < count; ++i)
        if (all[i].NaturalBefore != 0) all[i - 1].Width = static_cast<std::uint8_t>(all[i - 1].Width + 16);
    line.Count = static_cast<std::uint8_t>(count);
    for (int i = 0; i < count; ++i) line.Elements[i + 1] = all[i];
    if (lyricLine > 0) {
        const auto verses = sampleVerses(lyricLine);
        line.Verses[0].assign(verses[0]);
        line.Verses[1].assign(verses[1]);
        return;
    }
    line.Verses[0].assign("Hic ran la. .yık Q ol ma yan dil ler de gö nül ler ağ lar sa zı söy le");
    line.Verses[1].assign("Ey gö nül şem siz ne der sin bu gü ne ya rın der");
}

std::array<std::string, 2> sampleVerses(int lyricLine) {
    // Syllables of Turkish shape (consonant, vowel, sometimes a closing consonant),
    // drawn from a generator seeded by the line, in the fixed verses' pattern: "Q" stays
    // the placeholder, "." marks the liaisons.
    static const char* const kOnsets[] = {"b", "c", "ç", "d", "g", "h", "k", "l", "m", "n",
                                          "p", "r", "s", "ş", "t", "v", "y", "z", "f", "ğ"};
    static const char* const kVowels[] = {"a", "e", "ı", "i", "o", "ö", "u", "ü"};
    static const char* const kCodas[] = {"", "", "", "n", "r", "l", "k", "m", "s", "ş", "t", "z"};
    std::uint32_t state = 2654435761u * static_cast<std::uint32_t>(lyricLine) + 12345u;
    auto next = [&state](std::uint32_t n) {
        state = state * 1664525u + 1013904223u;
        return (state >> 8) % n;
    };
    auto syllable = [&] { return std::string(kOnsets[next(20)]) + kVowels[next(8)] + kCodas[next(12)]; };
    const char* const patterns[2] = {"s s s. .s Q s s s s s s s s s s s s s s s s",
                                     "s s s s s s s s s s s s s"};
    std::array<std::string, 2> out;
    for (int v = 0; v < 2; ++v) {
        for (const char* c = patterns[v]; *c; ++c) {
            if (*c == 's')
                out[v] += syllable();
            else
                out[v] += *c;
        }
    }
    return out;
}

SampleGlyphs loadSampleGlyphs() {
    SampleGlyphs g;
    g.atlas = symbolAtlas();
    const auto besideProgram =
        std::filesystem::path(QCoreApplication::applicationDirPath().toStdString()) / "BigRedara.dat";
    const auto inSourceTree = std::filesystem::path(ZELMOR_SOURCE_DIR) / "data" / "BigRedara.dat";
    if (g.atlas.isNull() ||
        (!readGlyphTable(besideProgram, g.glyphs).ok() && !readGlyphTable(inSourceTree, g.glyphs).ok())) {
        g.atlas = QImage(kSymbolAtlasWidth, kSymbolAtlasHeight, QImage::Format_RGB32);
        g.atlas.fill(Qt::white);
    }
    applyGlyphCorrections(g.glyphs);
    return g;
}

void drawEdited(LineRenderer& renderer, LineRecord& line) {
    renderer.layOut(line, line.MaxSpacing);
    renderer.elemyaz2(line);
    clearDrawnHighlight(line);
}

}  // namespace zelmor
