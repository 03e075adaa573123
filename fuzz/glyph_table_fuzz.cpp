// Arbitrary bytes as BigRedara.dat, the index of the symbol atlas. A table the reader
// takes is corrected as at start-up and then used: each glyph whose entry the input
// changed, at every size by each blit and as the ornament that follows the mouse, at
// places on and off the canvases. The line renderers reach the table only through these
// blits. No rectangle, however far outside the atlas or the canvas, may read or write
// outside them.
#include <iterator>
#include <span>

#include "draw/glyph_blits.h"
#include "fuzz/drawing_support.h"

using namespace zelmor;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::startHeadlessQt();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static fuzz::DrawingBench bench;
    static const GlyphTable shipped = bench.data.glyphs;

    GlyphTable table;
    if (!parseGlyphTable(std::span<const std::uint8_t>(data, size), table).ok()) return 0;
    applyGlyphCorrections(table);
    bench.data.glyphs = table;

    // The entries the input changed, and two that every line draws, go through every
    // blit at every size, at places that put them inside, across and beyond each edge.
    DrawingContext& ctx = bench.ctx;
    static constexpr float kPlaces[][2] = {{-5, -5}, {100, 40}, {995, 185}};
    int following = 0;
    for (int code = kFirstGlyphCode; code <= kLastGlyphCode; ++code) {
        if (table.forCode(code) == shipped.forCode(code) && code != 162 && code != 229) continue;
        for (int beden : {0, 15, 30, 60}) {
            for (const auto& at : kPlaces) {
                if (beden == 0 && &at != &kPlaces[1]) continue;  // 0 only picks the default size
                bench.state.Beden = static_cast<std::int16_t>(beden);
                bench.picture1.moveTo(at[0], at[1]);
                FontBasSatır(ctx, static_cast<std::int16_t>(code), static_cast<std::uint8_t>(code % 8));
                bench.state.Beden = static_cast<std::int16_t>(beden);
                bench.form.ZumPenceresi.moveTo(2 * at[0], 2 * at[1]);
                FontBasZum(ctx, static_cast<std::int16_t>(code));
                bench.state.Beden = static_cast<std::int16_t>(beden);
                bench.metronome.moveTo(at[0] / 8, at[1] / 8);
                FontBasMetronom(ctx, static_cast<std::int16_t>(code));
            }
        }
        bench.state.GezenTakı = static_cast<std::int16_t>(code);
        // Each call restores the whole edit canvas first: one place per size, for the first
        // few changed glyphs only.
        if (++following > 6) continue;
        for (int beden : {15, 30}) {
            const auto& at = kPlaces[(code + beden) % std::size(kPlaces)];
            bench.state.Beden = static_cast<std::int16_t>(beden);
            MovePicToTakı(ctx, static_cast<std::int32_t>(at[0]), static_cast<std::int32_t>(at[1]));
        }
    }
    bench.data.glyphs = shipped;
    return 0;
}
