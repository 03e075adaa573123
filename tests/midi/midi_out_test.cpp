// The device list, opening and closing, and the bytes of every channel message.

#include "midi/midi_out.h"

#include <gtest/gtest.h>

#include "tests/support/recording_midi_output.h"
#include "tests/support/scripted_dialogs.h"

namespace zelmor::testing {
namespace {

// Gives each test its own MidiOut over a recording system with two devices and scripted dialogs,
// so device state and dialogs never carry over between tests.
struct OutFixture {
    RecordingMidiOutput system;
    ScriptedDialogs dialogs;
    // Declared after system and dialogs, which members are initialised in order, so both exist
    // when out is constructed from them.
    MidiOut out{system, dialogs};

    OutFixture() { system.devices = {{"Synth A"}, {"Port B"}}; }
    // Clears the log after opening so a test's expected calls hold only the messages it sends, not
    // "open 0".
    void open() {
        ASSERT_TRUE(out.MidiOutOpenDevice(0));
        system.calls.clear();
    }
};

// The mapper row carries -1 and the devices keep their system index.
TEST(MidiDeviceList, MapperFirstThenTheDevicesWhoseNamesCanBeRead) {
    OutFixture f;
    f.system.hasMapper = true;
    EXPECT_EQ(f.out.FillMidiOutDevices(),
              (std::vector<MidiDeviceItem>{{"Mapper", -1}, {"Synth A", 0}, {"Port B", 1}}));

    f.system.hasMapper = false;
    // A device whose name cannot be read is skipped without a dialog, but Port B keeps its real
    // index 2 rather than its row.
    f.system.devices.insert(f.system.devices.begin() + 1, {"Broken", kMidiNoDriver});
    EXPECT_EQ(f.out.FillMidiOutDevices(), (std::vector<MidiDeviceItem>{{"Synth A", 0}, {"Port B", 2}}));
    EXPECT_TRUE(f.dialogs.shown.empty());
}

TEST(MidiDeviceList, OpeningClosesTheDeviceInUseFirst) {
    OutFixture f;
    f.out.MidiOutCloseDevice();  // nothing open: nothing called, nothing shown
    EXPECT_TRUE(f.system.calls.empty());
    ASSERT_TRUE(f.out.MidiOutOpenDevice(0));
    ASSERT_TRUE(f.out.MidiOutOpenDevice(1));
    // The second open closes device 0 before opening device 1.
    EXPECT_EQ(f.system.calls, (std::vector<std::string>{"open 0", "close", "open 1"}));
    EXPECT_EQ(f.system.openDevice(), 1);
    EXPECT_TRUE(f.dialogs.shown.empty());
}

TEST(MidiDeviceList, FailuresAreReportedWithTheSystemText) {
    OutFixture f;
    f.system.devices[1].openResult = kMidiAllocated;
    f.system.devices[0].closeResult = kMidiError;
    ASSERT_TRUE(f.out.MidiOutOpenDevice(0));
    // Both failures are shown, the close's first, and afterwards no handle is held.
    EXPECT_FALSE(f.out.MidiOutOpenDevice(1));  // the close of 0 fails too, and is forgotten
    EXPECT_EQ(f.out.MidiOutHandle(), 0u);
    ASSERT_EQ(f.dialogs.shown.size(), 2u);
    EXPECT_EQ(f.dialogs.shown[0].text, midiErrorText(kMidiError));
    EXPECT_EQ(f.dialogs.shown[1].text, midiErrorText(kMidiAllocated));
    EXPECT_EQ(f.dialogs.shown[1].title, kAppTitle);
}

TEST(MidiMessages, PackLeastSignificantByteFirst) {
    // The status byte goes in the lowest byte: 0x90, 0x45, 0x7F pack as 0x007F4590.
    EXPECT_EQ(PackShortMsg(0x90, 0x45, 0x7F), 0x007F4590u);
    EXPECT_EQ(PackShortMsg(0xE0, 0x34, 0x2F), 0x002F34E0u);
}

TEST(MidiMessages, EachCommandSendsItsBytes) {
    struct Case {
        const char* what;
        std::function<bool(MidiOut&)> send;
        std::vector<std::string> bytes;
    };
    // Bends are split into 7-bit halves sent low first: 6068 = 47 × 128 + 52 gives "34 2F", 10316
    // = 80 × 128 + 76 gives "4C 50", 8192 gives "00 40".
    const std::vector<Case> cases = {
        {"note on", [](MidiOut& o) { return MidiNoteOn(o, 0, 69, 127); }, {"90 45 7F"}},
        {"note off is a silent note on", [](MidiOut& o) { return MidiNoteOff(o, 0, 69); }, {"90 45 00"}},
        {"note on, channel 9", [](MidiOut& o) { return MidiNoteOn(o, 9, 60, 1); }, {"99 3C 01"}},
        {"bend centre", [](MidiOut& o) { return MidiPitchBend(o, 0, 8192); }, {"E0 00 40"}},
        {"bend down", [](MidiOut& o) { return MidiPitchBend(o, 0, 6068); }, {"E0 34 2F"}},
        {"bend up", [](MidiOut& o) { return MidiPitchBend(o, 0, 10316); }, {"E0 4C 50"}},
        {"controller", [](MidiOut& o) { return MidiControlChange(o, 3, 7, 100); }, {"B3 07 64"}},
        {"program after bank select",
         [](MidiOut& o) { return MidiProgramChange(o, 0, 0, 21); },
         {"B0 00 00", "C0 15 00"}},
    };
    for (const Case& c : cases) {
        OutFixture f;
        f.open();
        EXPECT_TRUE(c.send(f.out)) << c.what;
        EXPECT_EQ(f.system.calls, c.bytes) << c.what;
        // Each expected string stands for one short message sent.
        EXPECT_EQ(f.system.messages.size(), c.bytes.size()) << c.what;
    }
}

TEST(MidiMessages, AllNotesOffSoundsOffThenNotesOffOnEveryChannel) {
    OutFixture f;
    f.open();
    ASSERT_TRUE(MidiAllNotesOff(f.out));
    // Two controller messages per channel for 16 channels: 120 (all sound off), then 123 (all
    // notes off).
    ASSERT_EQ(f.system.messages.size(), 32u);
    for (int ch = 0; ch < 16; ++ch) {
        EXPECT_EQ(f.system.messages[2 * ch], PackShortMsg(0xB0 + ch, 120, 0)) << ch;
        EXPECT_EQ(f.system.messages[2 * ch + 1], PackShortMsg(0xB0 + ch, 123, 0)) << ch;
    }
}

TEST(MidiMessages, BendSplitsIntoSevenBitHalves) {
    // 8495 = 66 × 128 + 47, so msb is 66 and lsb is 47.
    const BendBytes b = SplitBend14(8495);
    EXPECT_EQ(b.msb, 8495 >> 7);
    EXPECT_EQ(b.lsb, 8495 & 127);
}

// With no device open every message is refused; one report, not one per message, and a
// command stops at its first refusal.
TEST(MidiMessages, RefusalsWithoutADeviceAreReportedOnce) {
    OutFixture f;
    EXPECT_FALSE(MidiAllNotesOff(f.out));
    // Only the first of the 32 messages is tried; the command stops there.
    EXPECT_EQ(f.system.calls.size(), 1u);
    EXPECT_FALSE(MidiNoteOn(f.out, 0, 60, 127));
    // The note-on's refusal adds no second dialog.
    ASSERT_EQ(f.dialogs.shown.size(), 1u);
    EXPECT_EQ(f.dialogs.shown[0].text, midiErrorText(kMidiInvalidHandle));
    // Arms the report again, so the next refusal is shown once more.
    f.out.reportNextRefusal();
    EXPECT_FALSE(MidiNoteOn(f.out, 0, 60, 127));
    EXPECT_EQ(f.dialogs.shown.size(), 2u);

    // An open device that refuses is reported at every refusal.
    f.system.devices[0].sendResult = kMidiError;
    ASSERT_TRUE(f.out.MidiOutOpenDevice(0));
    EXPECT_FALSE(MidiNoteOn(f.out, 0, 60, 127));
    EXPECT_FALSE(MidiNoteOn(f.out, 0, 60, 127));
    // Two refusals from the open device add two dialogs, four in all.
    EXPECT_EQ(f.dialogs.shown.size(), 4u);
}

}  // namespace
}  // namespace zelmor::testing
