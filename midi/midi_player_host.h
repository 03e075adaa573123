#pragma once

// What the MIDI player needs of its window. The MIDI window implements it; the tests of
// the player record what reached it.

namespace zelmor {

class MidiPlayerHost {
  public:
    virtual ~MidiPlayerHost() = default;
    // The device list shows a row the player chose itself (the first one at the start,
    // and after a device that did not open).
    virtual void showDeviceRow(int row) = 0;
};

}  // namespace zelmor
