#pragma once

// The state of the performance plan: the playback note list every player walks, the
// preview x of every element, the passage list and the settings list as the window
// shows them, and the two-click marking. One instance lives in the application object.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "model/score.h"

namespace zelmor {

struct PlaybackNoteEntry {
    std::int16_t PreviewX = 0;
    std::uint8_t Line = 0;
    std::uint8_t Element = 0;
    std::uint8_t Kind = 0;
    std::uint8_t PitchIndex = 0;
    std::array<std::uint8_t, 4> VoicePitch{};
    std::uint8_t DurationTicks = 0;
    std::int16_t AccidentalKoma = 0;
    std::uint8_t Tremolo = 0;
    std::int16_t KomaVariant = 0;
    std::uint8_t Channel = 0;
    std::uint8_t BeamMarker = 0;
    std::int16_t Direction = 0;
};

constexpr int kPassageSlots = 99;
constexpr int kMarkLevels = 24;

// x of every element in its preview strip, (line 1..126, element 1..60); 0 elsewhere.
using PreviewXTable = std::array<std::array<std::int16_t, kMaxLineElements + 1>, kLineCapacity + 1>;

// The passage list PasajListesi: item i stands for passage i + 1.
struct PassageListItem {
    std::string text;  // as shown (UTF-8)
    int data = 0;      // the passage number
    bool ticked = false;
};

struct PassageList {
    std::vector<PassageListItem> items;
    int current = -1;  // the highlighted item, -1 for none

    int count() const { return static_cast<int>(items.size()); }
    bool hasCurrent() const { return current >= 0 && current < count(); }
    int currentPassage() const { return hasCurrent() ? items[static_cast<std::size_t>(current)].data : 0; }
    void clear() {
        items.clear();
        current = -1;
    }
    void add(std::string text, int data) { items.push_back({std::move(text), data, false}); }
};

// The two marked points of the last marking, with their playback-list indexes.
struct MarkedRange {
    std::int16_t StartLine = 0, StartElement = 0, EndLine = 0, EndElement = 0;
    std::int16_t FirstNote = 0, LastNote = 0;
};

// The mouse pointers of the preview: waiting for a start, waiting for an end.
constexpr int kPointerWaitsForStart = 132;
constexpr int kPointerWaitsForEnd = 133;

// A range shown inverted over the preview's strips: from x `xs` of line `startLine` to x
// `xe` of line `endLine`.
struct PreviewBand {
    int startLine = 0, xs = 0, endLine = 0, xe = 0;
    bool operator==(const PreviewBand&) const = default;
};

struct PerformState {
    std::vector<PlaybackNoteEntry> PlaybackNoteList;  // index 0 never filled
    PreviewXTable previewX{};
    // The band the plan view draws over the strips: the marked range or the chosen passage.
    // A marking's first click, the loss of the focus and leaving the view take it away.
    std::optional<PreviewBand> band;
    PassageList PasajListesi;
    // The settings list List3: its rows and the row the user last clicked.
    std::vector<std::string> List3;
    int List3Row = -1;
    int List3Passage = 0;  // the passage whose settings the rows show; 0 for none or the line's
    MarkedRange marked;
    std::string PassageMarkState = "BasBekler";
    bool LinePassageMode = false;

    // Upper index of the playback list (0 before the first build).
    int upper() const { return PlaybackNoteList.empty() ? 0 : static_cast<int>(PlaybackNoteList.size()) - 1; }
};

// A passage slot after deletion or clearing: blank name, no range, no settings.
PassageRecord blankPassage();

}  // namespace zelmor
