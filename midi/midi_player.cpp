#include "midi/midi_player.h"

#include <cmath>
#include <limits>

#include "perform/passage_pitch.h"
#include "perform/passage_time.h"

namespace zelmor {

const std::array<MidiInstrument, 5> kMidiInstruments{{
    {"piyano", 0},
    {"akordiyon", 21},
    {"keman", 40},
    {"flüt", 73},
    {"gitar", 25},
}};

namespace {
constexpr int kMaxKomaPitch = 229;
constexpr int kDefaultTickMs = 20;
}  // namespace

bool anyPassageTicked(const PassageList& list) {
    for (const PassageListItem& item : list.items)
        if (item.ticked) return true;
    return false;
}

MidiPlayer::MidiPlayer(MidiPlayerContext context)
    : c_(std::move(context)), out_(c_.system, c_.dialogs), pitch_(PitchTables::built()) {}

void MidiPlayer::FillInstrumentList() {
    instruments_.clear();
    for (const MidiInstrument& i : kMidiInstruments) instruments_.push_back(i.name);
}

void MidiPlayer::fillLists() {
    devices_ = out_.FillMidiOutDevices();
    FillInstrumentList();
}

void MidiPlayer::start() {
    deviceRow_ = -1;
    // The instrument is chosen after the device has opened.
    instrumentRow_ = -1;
    if (!devices_.empty()) {
        deviceRow_ = 0;
        c_.host.showDeviceRow(0);
        List1_Click(0);
    }
    MidiPitchBend(out_, 0, kBendCentre);
    MidiStopRequested = 0;
    lst_sound_list_Click(0);
    stopwatch.emplace();
    tables.DrcToMidi();
    tables.DrcToBender(pitch_);
}

void MidiPlayer::List1_Click(int row) {
    out_.MidiOutCloseDevice();
    if (row < 0 || row >= static_cast<int>(devices_.size())) {
        // No device behind the row: the choice ends with the last open's result shown.
        c_.dialogs.message(std::to_string(MidiDeviceOpen), MsgButtons::Ok, MsgIcon::None, kAppTitle);
        return;
    }
    deviceRow_ = row;
    bool opened = out_.MidiOutOpenDevice(devices_[static_cast<std::size_t>(row)].data);
    // A device opened afresh plays its first program (the synthesizer is reset): it is given
    // the instrument the list shows.
    if (opened && instrumentRow_ >= 0) MidiProgramChange(out_, 0, 0, programOf(instrumentRow_));
    if (!opened) opened = fallBackToFirstDevice();
    MidiDeviceOpen = opened ? -1 : 0;
}

bool MidiPlayer::fallBackToFirstDevice() {
    // A first device that does not open either leaves no device open.
    if (fallingBack_ || devices_.empty() || deviceRow_ == 0) return false;
    fallingBack_ = true;
    deviceRow_ = 0;
    c_.host.showDeviceRow(0);
    List1_Click(0);
    fallingBack_ = false;
    return out_.MidiOutHandle() != 0;
}

int MidiPlayer::programOf(int instrumentRow) {
    return instrumentRow >= 0 && instrumentRow < static_cast<int>(kMidiInstruments.size())
               ? kMidiInstruments[static_cast<std::size_t>(instrumentRow)].program
               : 0;
}

void MidiPlayer::lst_sound_list_Click(int index) {
    instrumentRow_ = index;
    // A refused message has been reported; the program change would be refused as well.
    if (!MidiAllNotesOff(out_)) return;
    MidiProgramChange(out_, 0, 0, programOf(index));
}

void MidiPlayer::yürüt_Click() {
    if (!anyPassageTicked(c_.plan.PasajListesi)) {
        c_.dialogs.message("seçilmiş pasaj bulunamadı", MsgButtons::Ok, MsgIcon::None, kAppTitle);
        return;
    }
    // A press during a playback would start a second one inside it.
    if (playing_) return;
    yürüt11();
}

void MidiPlayer::Form_Unload() {
    MidiStopRequested = 1;
    out_.MidiOutCloseDevice();
}

void MidiPlayer::yürüt11() {
    struct Running {
        bool& flag;
        explicit Running(bool& f) : flag(f) { flag = true; }
        ~Running() { flag = false; }
    } running(playing_);
    c_.sleeper.restart();
    // Each playback reports a refused message once, then ends.
    out_.reportNextRefusal();
    const PieceHeader& header = c_.score.Header;
    const auto& items = c_.plan.PasajListesi.items;
    const int count = std::min<int>(header.PassageCount, static_cast<int>(items.size()));
    for (PassageLoopIndex = 0; PassageLoopIndex < count; ++PassageLoopIndex) {
        const PassageListItem& item = items[static_cast<std::size_t>(PassageLoopIndex)];
        if (!item.ticked) continue;
        const int p = item.data;
        if (p < 1 || p > kPassageSlots) continue;
        if (!playPassage(p)) return;
    }
    playEnded();
}

// Every key is up by now; "all notes off" tells a device that nothing more comes, so the
// built-in synthesizer lets its stream rest once the last tail has died away.
void MidiPlayer::playEnded() {
    // A window closed during the play has closed its device too.
    if (out_.MidiOutHandle() != 0) MidiControlChange(out_, 0, 123, 0);
}

bool MidiPlayer::playPassage(int p) {
    const PassageRecord& passage = c_.score.Header.Passages[static_cast<std::size_t>(p - 1)];
    // The tick length of the entry tempo; a passage without a tempo is timed by it alone.
    if (passage.TempoIn == passage.TempoOut) {
        if (passage.TempoIn != 0) MidiTickMs = tickMilliseconds(passage.TempoIn, passage.UnitNote);
    } else {
        MidiTickMs =
            tickMilliseconds(passage.TempoIn != 0 ? passage.TempoIn : passage.TempoOut, passage.UnitNote);
    }
    if (MidiTickMs == 0) MidiTickMs = kDefaultTickMs;

    // A passage with both tempos is timed as its rendered sound is: on the passage's own
    // grid, its ticks sliding from the entry tempo to the exit tempo within a note as
    // between notes, over the length measured on channels 0 and 1, where the sound ends.
    const PassageTime time = passageTime(c_.plan, passage);
    const std::int64_t end = time.sounds() ? time.ticks : std::numeric_limits<std::int64_t>::max();
    const auto at = [&](std::int64_t tick) {
        return time.sounds() ? time.grid.milliseconds(tick) : static_cast<double>(tick) * MidiTickMs;
    };
    std::int64_t tick = 0;
    double waited = 0;
    const auto waitUntil = [&](std::int64_t t) {
        const double due = at(t);
        c_.sleeper.Sleep(due - waited);
        waited = due;
    };

    // The melody is the rendered sound's first voice: the notes of channel 0 and of the
    // voice's own channel, in the passage's çeşni, moved by its transposition.
    const int channel = voiceChannel(passage, 1);
    const GenusChoice& cesni = c_.score.Header.PassageGenus[static_cast<std::size_t>(p - 1)];
    const int transpose = passage.Transpose[0];
    const auto& list = c_.plan.PlaybackNoteList;
    const int first = std::max<int>(passage.FirstNote, 1);
    const int last = std::min<int>(passage.LastNote, static_cast<int>(list.size()) - 1);
    for (int j = first; j <= last; ++j) {
        const PlaybackNoteEntry& e = list[static_cast<std::size_t>(j)];
        if (e.DurationTicks == 0 && e.PitchIndex == 0) continue;
        if (!voicePlays(e, channel)) continue;
        // What starts where the sound has ended is not heard.
        if (tick >= end && e.DurationTicks != 0) break;
        const std::int64_t next = std::min(tick + e.DurationTicks, end);
        const NotePitch n =
            e.PitchIndex <= kMaxKomaPitch ? passageNotePitch(e, cesni, c_.genera, pitch_) : NotePitch{};
        const int d = n.pitch + transpose;
        // A rest, and a note no degree serves, keep their time in silence.
        if (n.pitch == 0 || d < kFirstDegree || d > kLastDegree) {
            waitUntil(next);
        } else {
            const int b = tables.bend(d, n.variant), key = tables.DrcMidi[d];
            if (b != kBendCentre && !MidiPitchBend(out_, 0, b)) return false;
            if (!MidiNoteOn(out_, 0, key, 127)) return false;
            waitUntil(next);
            if (!MidiNoteOff(out_, 0, key)) return false;
            if (b != kBendCentre && !MidiPitchBend(out_, 0, kBendCentre)) return false;
        }
        tick = next;
        if (c_.processEvents) c_.processEvents();
        if (MidiStopRequested != 0) {
            MidiStopRequested = 0;
            playEnded();
            return false;
        }
    }
    // The next passage begins where this one's sound ends.
    if (time.sounds() && tick < end) waitUntil(end);
    return true;
}

}  // namespace zelmor
