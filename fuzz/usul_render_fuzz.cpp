// Arbitrary bytes as the usul table under a short accelerating passage (tempo 40 to 240)
// with a rhythm instrument, rendered to its sound file: every stroke stays inside the
// passage's buffer whatever lengths the table's beats hold.
//
// Input: byte 0 the passage's length in ticks (1..64), byte 1 the rhythm instrument,
// byte 2 the usul number (1..4), the rest the table file.
#include <cstdlib>
#include <filesystem>

#include "audio/passage_render.h"
#include "fuzz/fuzz_support.h"
#include "model/genus.h"
#include "perform/plan_state.h"

using namespace zelmor;

namespace {

class SilentRenderHost final : public RenderHost {
  public:
    void stopAndClosePlayer() override {}
    void renderingStarted() override {}
    void progressRowAdded(int, const std::string&) override {}
    void progressRowDone(int) override {}
    void progressFinished() override {}
    void processEvents() override {}
    void renderingFinished() override {}
    void pressStop() override {}
};

// What stays from one input to the next: the tables, and a percussion recording whose
// every sample is loud, so a stroke that lands anywhere writes.
struct Program {
    std::string folder = fuzz::scratchFolder();
    fuzz::IgnoringDialogs dialogs;
    SilentRenderHost host;
    AudioTables tables;
    PitchTables pitch = PitchTables::built();
    GenusTable genera{};
    NoteBank bank{tables, pitch, folder, dialogs};

    Program() {
        tables.build();
        BuildDefaultGenera(genera);
        std::vector<std::uint8_t> loud(static_cast<std::size_t>(kRhythmRecordingBytes));
        for (std::size_t i = 0; i < loud.size(); i += 2) {
            loud[i] = static_cast<std::uint8_t>(i * 37);
            loud[i + 1] = static_cast<std::uint8_t>(0x40 + (i >> 9 & 0x3F));
        }
        fuzz::writeBytes(folder + "/RITIM.pcm", loud.data(), loud.size());
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Program program;
    if (size < 3) return 0;
    const int ticks = data[0] % 64 + 1;
    static const char* const kRhythms[] = {"TEFOO", "BENDR", "KUDUM"};
    fuzz::writeBytes(program.folder + "/usuller.usl", data + 3, size - 3);

    Score score;
    score.LineTable.resize(kLineCapacity + 1);
    PerformState plan;
    plan.PlaybackNoteList.resize(1);
    // Rests of at most 32 ticks each until the passage is long enough.
    for (int left = ticks; left > 0; left -= 32) {
        PlaybackNoteEntry rest;
        rest.Kind = 31;
        rest.DurationTicks = static_cast<std::uint8_t>(std::min(left, 32));
        plan.PlaybackNoteList.push_back(rest);
    }
    PassageRecord& p = score.Header.Passages[0];
    p.Name.assign("P1");
    p.FirstNote = 1;
    p.LastNote = static_cast<std::int16_t>(plan.upper());
    p.UnitNote = 4;
    p.TempoIn = 40;
    p.TempoOut = 240;
    for (auto& v : p.Voice) v.assign("SZYOK");
    p.Rhythm.assign(kRhythms[data[1] % 3]);
    p.UsulNumber = static_cast<std::uint8_t>(data[2] % 4 + 1);
    p.RhythmVolume = 100;
    score.Header.PassageCount = 1;
    plan.PasajListesi.add("", 1);
    plan.PasajListesi.items[0].ticked = true;

    std::string soundPath;
    SoundRenderer renderer(SoundContext{score, plan, program.genera, program.pitch, program.tables,
                                        program.bank, program.dialogs, program.host, program.folder,
                                        soundPath});
    if (!renderer.RenderSelectedPassagesToWav("eser")) std::abort();
    // The file holds the header and exactly the passage's samples.
    std::error_code ec;
    const auto bytes = std::filesystem::file_size(soundPath, ec);
    if (ec || bytes != 44 + 2 * static_cast<std::uintmax_t>(renderer.RenderedSampleCount)) std::abort();
    return 0;
}
