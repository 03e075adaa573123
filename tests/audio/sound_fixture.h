/*
 * Sets up a temporary program folder with built audio and pitch tables, default genera, a score
 * and an empty playback plan, so that audio code can run against it. Tests call addNote for each
 * note and then passage to cover those notes with a ticked passage, and context then bundles the
 * fixture's members for the code under test. The free helpers write 16-bit little-endian sample
 * files and decode WAV bytes back into samples. RecordingHost logs every host callback as a line
 * of text, so a test can check the order of the calls.
 */
#pragma once

// A program folder for sound tests: the start-up tables, a score with a playback list
// and helpers that write recordings and read rendered files.

#include <QTemporaryDir>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "audio/passage_render.h"
#include "model/genus.h"
#include "tests/support/scripted_dialogs.h"

namespace zelmor::test {

// Writes each sample low byte first; the uint16_t cast keeps the two's-complement bits, so -2
// becomes the bytes FE FF. An existing file is truncated.
inline void writeSamples(const std::string& path, const std::vector<std::int16_t>& s) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    for (std::int16_t v : s) {
        const auto u = static_cast<std::uint16_t>(v);
        out.put(static_cast<char>(u & 0xFF));
        out.put(static_cast<char>(u >> 8));
    }
}

// A recording file of 22 recordings whose samples are a decaying sawtooth-like wave with
// a little noise: integer arithmetic only, so the bytes are the same everywhere.
inline void writeRecording(const std::string& path, std::int32_t length, std::uint32_t seed) {
    std::vector<std::int16_t> s(static_cast<std::size_t>(length) * 22);
    for (std::size_t i = 0; i < s.size(); ++i) {
        // j is the position inside the current recording and restarts at 0 for each of the 22
        // blocks.
        const std::uint32_t j = static_cast<std::uint32_t>(i % static_cast<std::size_t>(length));
        // Linear congruential step; unsigned wrap-around makes it modulo 2^32.
        seed = seed * 1664525u + 1013904223u;
        // Sawtooth from -200 to 199, rising 37 per sample and wrapping every 400.
        const int wave = static_cast<int>((j * 37u) % 400u) - 200;
        // Amplitude runs from 120 at the start down to no less than 21, because j * 100 / length
        // stays below 100; with length 200 and j 100 it is 70.
        const int decay = 120 - static_cast<int>(j * 100u / static_cast<std::uint32_t>(length));
        // seed >> 26 gives 0..63, so the noise is -32..31; the largest value, 200 * 120 + 31 =
        // 24031, still fits in int16_t.
        s[i] = static_cast<std::int16_t>(wave * decay + static_cast<int>(seed >> 26) - 32);
    }
    writeSamples(path, s);
}

// Reads the whole file; a file that cannot be opened gives an empty vector.
inline std::vector<std::uint8_t> readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline std::uint32_t le32(const std::vector<std::uint8_t>& b, std::size_t at) {
    // The top byte is widened to uint32_t before the 24-bit shift so that it does not shift into
    // the sign bit of int; the caller must ensure at + 3 is in range.
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<std::uint32_t>(b[at + 3]) << 24);
}
inline std::int16_t le16s(const std::vector<std::uint8_t>& b, std::size_t at) {
    // The cast turns bit 7 of the high byte into the sign, so FE FF reads as -2.
    return static_cast<std::int16_t>(b[at] | (b[at + 1] << 8));
}

// Samples of a rendered WAV file after its 44-byte header.
inline std::vector<std::int16_t> wavSamples(const std::string& path) {
    const auto b = readBytes(path);
    std::vector<std::int16_t> s;
    // The i + 1 < size test drops a trailing odd byte.
    for (std::size_t i = 44; i + 1 < b.size(); i += 2) s.push_back(le16s(b, i));
    return s;
}

// Each override appends a fixed text, with the row and name for a new row, for example "row 2
// KANUN".
struct RecordingHost : RenderHost {
    std::vector<std::string> log;
    void stopAndClosePlayer() override { log.push_back("stopAndClose"); }
    void renderingStarted() override { log.push_back("started"); }
    void progressRowAdded(int row, const std::string& name) override {
        log.push_back("row " + std::to_string(row) + " " + name);
    }
    void progressRowDone(int row) override { log.push_back("done " + std::to_string(row)); }
    void progressFinished() override { log.push_back("finished"); }
    void processEvents() override { log.push_back("events"); }
    void renderingFinished() override { log.push_back("stopped buttons"); }
    void pressStop() override { log.push_back("press stop"); }
};

struct SoundFixture {
    SoundFixture() : pitch(PitchTables::built()), bank(tables, pitch, dir.path().toStdString(), dialogs) {
        tables.build();
        BuildDefaultGenera(genera);
        // Sized one larger than kLineCapacity.
        score.LineTable.resize(kLineCapacity + 1);
        // The list starts with one default entry ahead of any note the test adds.
        plan.PlaybackNoteList.resize(1);
    }
    std::string folder() const { return dir.path().toStdString(); }
    std::string path(const std::string& name) const { return folder() + "/" + name; }

    // Adds a playback note (kind = staff position, 31 for a rest) and returns its index.
    int addNote(int kind, int pitchIndex, int ticks, int channel = 0) {
        PlaybackNoteEntry e;
        // Narrowing casts: arguments above 255 are truncated.
        e.Kind = static_cast<std::uint8_t>(kind);
        e.PitchIndex = static_cast<std::uint8_t>(pitchIndex);
        e.DurationTicks = static_cast<std::uint8_t>(ticks);
        e.Channel = static_cast<std::uint8_t>(channel);
        plan.PlaybackNoteList.push_back(e);
        // Returns plan.upper() after the push, which the fixture uses as the new note's index.
        return plan.upper();
    }
    // Passage p over notes first..last, ticked in the list.
    PassageRecord& passage(int p, int first, int last, const char* voice1 = "SINUS") {
        // p is 1-based: passage 1 is Passages[0].
        PassageRecord& r = score.Header.Passages[static_cast<std::size_t>(p - 1)];
        r.Name.assign("P" + std::to_string(p));
        r.FirstNote = static_cast<std::int16_t>(first);
        r.LastNote = static_cast<std::int16_t>(last);
        r.UnitNote = 4;
        r.TempoIn = r.TempoOut = 80;
        r.Voice[0].assign(voice1);
        for (int v = 1; v < 4; ++v) r.Voice[static_cast<std::size_t>(v)].assign("SZYOK");
        r.Rhythm.assign("RTYOK");
        r.Volume = {50, 50, 50, 50};
        r.RhythmVolume = 50;
        // Raises PassageCount and never lowers it, so calling passage(3) alone sets it to 3.
        if (score.Header.PassageCount < p) score.Header.PassageCount = static_cast<std::uint8_t>(p);
        while (plan.PasajListesi.count() < p) plan.PasajListesi.add("", plan.PasajListesi.count() + 1);
        plan.PasajListesi.items[static_cast<std::size_t>(p - 1)].ticked = true;
        return r;
    }
    SoundContext context() {
        // audioTempPath stays empty unless a test sets it.
        return SoundContext{score, plan, genera, pitch, tables, bank, dialogs, host, folder(), audioTempPath};
    }

    QTemporaryDir dir;
    ScriptedDialogs dialogs;
    AudioTables tables;
    PitchTables pitch;
    GenusTable genera{};
    Score score;
    PerformState plan;
    NoteBank bank;
    RecordingHost host;
    std::string audioTempPath;
};

}  // namespace zelmor::test
