// The machine's MIDI devices: the built-in synthesizer first, sequencer ports after it
// only where a sequencer exists; the handle rules of open, close and send.

#include "platform/midi_output.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>

namespace zelmor::testing {
namespace {

TEST(SystemMidiOutput, BuiltInSynthesizerFirstAndNoMapper) {
    setenv("ZELMOR_AUDIO", "silent", 1);
    struct Restore {
        ~Restore() { unsetenv("ZELMOR_AUDIO"); }
    } restore;
    auto midi = createSystemMidiOutput();
    std::string name;
    EXPECT_EQ(midi->deviceName(kMidiMapperId, name), kMidiBadDeviceId);
    ASSERT_GE(midi->deviceCount(), 1);
    if (::access("/dev/snd/seq", F_OK) != 0) {
        EXPECT_EQ(midi->deviceCount(), 1);  // no sequencer: nothing more
    }
    if (generalMidiSoundFont().empty()) GTEST_SKIP() << "no General MIDI soundfont installed";
    ASSERT_EQ(midi->deviceName(0, name), kMidiOk);
    EXPECT_EQ(name, "Yerleşik sentezleyici");
    EXPECT_EQ(midi->deviceName(midi->deviceCount(), name), kMidiBadDeviceId);

    std::uint32_t handle = 0;
    EXPECT_EQ(midi->shortMessage(0, 0x007F4590), kMidiInvalidHandle);
    ASSERT_EQ(midi->open(handle, 0), kMidiOk);
    EXPECT_NE(handle, 0u);
    std::uint32_t second = 0;
    EXPECT_EQ(midi->open(second, 0), kMidiAllocated);
    EXPECT_EQ(midi->shortMessage(handle, 0x007F4590), kMidiOk);
    EXPECT_EQ(midi->shortMessage(handle, 0x00004590), kMidiOk);
    EXPECT_EQ(midi->shortMessage(handle, 0x00000045), kMidiInvalidParam);  // no status byte
    EXPECT_EQ(midi->close(handle), kMidiOk);
    EXPECT_EQ(midi->shortMessage(handle, 0x007F4590), kMidiInvalidHandle);
    EXPECT_EQ(midi->close(handle), kMidiInvalidHandle);
    // Open again after a close: the loaded synthesizer is used anew.
    ASSERT_EQ(midi->open(handle, 0), kMidiOk);
    EXPECT_EQ(midi->close(handle), kMidiOk);
}

TEST(SystemMidiOutput, EveryCodeHasAText) {
    for (int code : {kMidiError, kMidiBadDeviceId, kMidiAllocated, kMidiInvalidHandle, kMidiNoDriver,
                     kMidiNoMemory, kMidiInvalidParam}) {
        EXPECT_FALSE(midiErrorText(code).empty());
        EXPECT_NE(midiErrorText(code), midiErrorText(kMidiOk));
    }
}

}  // namespace
}  // namespace zelmor::testing
