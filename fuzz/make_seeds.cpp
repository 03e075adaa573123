// Writes a starting corpus for each target: well-formed files of each kind, so the
// fuzzer mutates real structure instead of searching for it from nothing.
//   make_seeds OUTDIR   (writes OUTDIR/piece, OUTDIR/slot, OUTDIR/prefs, OUTDIR/genus,
//                        OUTDIR/mp3, OUTDIR/line, OUTDIR/glyphs, OUTDIR/usul)
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include "model/genus.h"
#include "model/new_piece.h"
#include "model/packed_io.h"
#include "model/piece_file.h"
#include "model/preferences_file.h"
#include "platform/acm_stream.h"
#include "tests/mono_wav.h"
#include "tests/support/sample_line.h"

using namespace zelmor;
namespace fs = std::filesystem;

namespace {

void write(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A short line of notes with accidentals, a key signature, an usul, a beamed triplet,
// a bar, a verse and an expression: most branches of the readers and checks.
LineRecord sampleLine(int n) {
    LineRecord line;
    auto put = [&](int i, int kind, int value, int koma = 0) {
        ElementRecord& e = line.Elements[i];
        e.Kind = static_cast<std::uint8_t>(kind);
        e.NoteValue = static_cast<std::uint8_t>(value);
        e.AccidentalKoma = static_cast<std::int16_t>(koma);
        e.X = static_cast<std::int16_t>(40 + 30 * i);
    };
    put(1, 40, 0);
    line.Elements[1].SubCode = static_cast<std::uint8_t>(7 + n);
    put(2, 42, 0);
    line.Elements[2].SubCode = 9;
    put(3, 12, 4, 1);
    put(4, 13, 8, -4);
    put(5, 14, 8, 5);
    put(6, 15, 0);
    line.Elements[6].BeamMarker = 1;
    line.Elements[6].Triplet.Marker = 1;
    put(7, 16, 0, 15);
    line.Elements[7].BeamMarker = 2;
    put(8, 17, 0, -8);
    line.Elements[8].BeamMarker = 3;
    put(9, 43, 0);
    put(10, 31, 4);
    line.Elements[10].Dot = 1;
    line.Count = 10;
    line.EndBar = 1;
    line.Verses[0].assign("Ey gül-i ra-na");
    line.Expressions[1].X = 120;
    line.Expressions[1].Text.assign("Ağırca");
    return line;
}

// A tenth of a second of a tone, mono 16-bit 44,100 Hz, with the 44-byte header.
std::vector<std::uint8_t> toneWav() {
    return zelmor::testing::monoWav(4410, [](std::uint32_t i) { return 8000 * std::sin(i * 0.0627); });
}

// The tone's samples as our encoder's MPEG layer-3 frames.
std::vector<std::uint8_t> toneMp3(const std::vector<std::uint8_t>& wav) {
    clsACM acm;
    if (!acm.CreateStream(0, pcmFormat(44100, 1, 16).toBytes(), mpegLayer3Format(44100, 1, 128000).toBytes(),
                          0))
        return {};
    std::vector<std::uint8_t> in(wav.begin() + 44, wav.end()), out(acm.StreamOutputSize(8820)), frames;
    std::int32_t used = 0;
    if (acm.AddStreamHeader(in.data(), 8820, out.data(), static_cast<std::uint32_t>(out.size())) == 0)
        acm.ConvertData(0, frames, 0, true, used);
    acm.CloseStream();
    return frames;
}

// A usul table record: beats of (first length, second length, stroke variant), the time
// signature and the name, at their offsets in the 1,684-byte record.
std::vector<std::uint8_t> usulRecord(std::initializer_list<std::array<int, 3>> beats, int num, int den,
                                     const std::string& name) {
    std::vector<std::uint8_t> r(1684, 0);
    std::size_t at = 0;
    for (const auto& b : beats) {
        for (int i = 0; i < 3; ++i) r[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(b[i]);
        at += 9;
    }
    r[1620] = static_cast<std::uint8_t>(num);
    r[1621] = static_cast<std::uint8_t>(den);
    std::copy(name.begin(), name.end(), r.begin() + 1622);
    return r;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    const fs::path out = argv[1];

    Score piece;
    eseratamaları(piece, out.string());  // no preferences file there: the defaults
    piece.FileVersion = kProgramVersion;
    piece.LineTable.assign(kLineCapacity + 1, LineRecord{});
    write(out / "piece" / "empty.evd", buildPieceBytes(piece));
    for (int n = 1; n <= 3; ++n) piece.line(n) = sampleLine(n);
    write(out / "piece" / "three_lines.evd", buildPieceBytes(piece));

    // The drawing targets: the full sample line with every mark the renderers draw, in a
    // line of its own and as lines of a piece; the shipped glyph table.
    LineRecord full;
    buildSampleLine(full, 60);
    write(out / "line" / "sample60", pack(full));
    write(out / "line" / "short", pack(sampleLine(2)));
    LineRecord part;
    buildSampleLine(part, 24);
    piece.line(4) = full;
    piece.line(5) = part;
    write(out / "piece" / "sample_lines.evd", buildPieceBytes(piece));

    // Whole pieces: every line written, as a finished score has them, and every line as
    // full as a line can be (the longest file there is), so the readers' last lines and
    // blocks are reached from the start.
    for (int n = 1; n <= kLineCapacity; ++n) {
        if (n % 3 == 0) {
            buildSampleLine(piece.line(n), 24 + n % 37);
        } else {
            piece.line(n) = sampleLine(n % 7 + 1);
        }
    }
    write(out / "piece" / "every_line.evd", buildPieceBytes(piece));
    for (int n = 1; n <= kLineCapacity; ++n) {
        LineRecord& line = piece.line(n);
        buildSampleLine(line, 60);
        for (int j = line.Count + 1; j < kElementSlots; ++j) line.Elements[j] = line.Elements[1 + j % 60];
        line.Count = kElementSlots - 1;
        for (auto& v : line.Verses) v.assign(std::string(100, 'a' + n % 26));
        for (auto& x : line.Expressions) {
            x.X = static_cast<std::int16_t>(30 + 7 * n);
            x.Text.assign("Yavaş");
        }
    }
    write(out / "piece" / "fullest.evd", buildPieceBytes(piece));
    const fs::path shipped = fs::path(ZELMOR_ROOT) / "data" / "BigRedara.dat";
    fs::create_directories(out / "glyphs");
    fs::copy_file(shipped, out / "glyphs" / "BigRedara.dat", fs::copy_options::overwrite_existing);

    // The rendered passage's length, instrument and usul number, then the table: a plain
    // usul, and one whose beat has both lengths with the second the longer.
    std::vector<std::uint8_t> usul{63, 0, 0};
    const auto duyek = usulRecord({{8, 0, 1}, {16, 0, 2}, {8, 0, 3}, {0, 16, 1}, {0, 16, 2}}, 8, 8, "Duyek");
    usul.insert(usul.end(), duyek.begin(), duyek.end());
    write(out / "usul" / "duyek", usul);
    std::vector<std::uint8_t> both{200, 2, 1};
    const auto damaged = usulRecord({{1, 200, 1}, {8, 8, 2}}, 2, 4, "Bozuk");
    both.insert(both.end(), duyek.begin(), duyek.end());
    both.insert(both.end(), damaged.begin(), damaged.end());
    write(out / "usul" / "both_lengths", both);

    write(out / "slot" / "empty", pack(LineRecord{}));
    write(out / "slot" / "line", pack(sampleLine(1)));

    PreferencesRecord prefs;
    preferencesFromHeader(piece.Header, prefs);
    write(out / "prefs" / "defaults", pack(prefs));

    GenusTable genera;
    BuildDefaultGenera(genera);
    write(out / "genus" / "defaults", pack(genera));

    const auto wav = toneWav();
    const auto mp3 = toneMp3(wav);
    write(out / "mp3" / "tone.wav", wav);
    write(out / "mp3" / "tone.mp3", mp3);
    std::vector<std::uint8_t> tagged{'I', 'D', '3', 3, 0, 0, 0, 0, 0, 20};
    tagged.resize(30, 0);
    tagged.insert(tagged.end(), mp3.begin(), mp3.end());
    write(out / "mp3" / "tagged.mp3", tagged);
    return 0;
}
