#include "platform/builtin_synth.h"

#include <fluidsynth.h>

namespace zelmor {

struct BuiltinSynth::Impl {
    fluid_settings_t* settings = nullptr;
    fluid_synth_t* synth = nullptr;

    ~Impl() {
        if (synth) delete_fluid_synth(synth);
        if (settings) delete_fluid_settings(settings);
    }
};

namespace {

// fluidsynth reports through its own logger to stderr; the caller gets the reason instead.
void quietLog(int, const char*, void*) {}

void setBendRange(fluid_synth_t* synth) {
    const int channels = fluid_synth_count_midi_channels(synth);
    for (int c = 0; c < channels; ++c)
        fluid_synth_pitch_wheel_sens(synth, c, BuiltinSynth::kBendRangeSemitones);
}

}  // namespace

BuiltinSynth::BuiltinSynth(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
BuiltinSynth::~BuiltinSynth() = default;

std::unique_ptr<BuiltinSynth> BuiltinSynth::create(const std::string& soundFont, std::string* error) {
    for (int level : {FLUID_PANIC, FLUID_ERR, FLUID_WARN, FLUID_INFO, FLUID_DBG})
        fluid_set_log_function(level, quietLog, nullptr);
    auto impl = std::make_unique<Impl>();
    impl->settings = new_fluid_settings();
    if (!impl->settings) {
        if (error) *error = "out of memory";
        return nullptr;
    }
    fluid_settings_setnum(impl->settings, "synth.sample-rate", kSampleRate);
    // The player sends one melody voice; the library's default gain leaves it near -22 dBFS.
    fluid_settings_setnum(impl->settings, "synth.gain", 0.6);
    fluid_settings_setint(impl->settings, "synth.reverb.active", 0);
    fluid_settings_setint(impl->settings, "synth.chorus.active", 0);
    fluid_settings_setint(impl->settings, "synth.threadsafe-api", 1);
    impl->synth = new_fluid_synth(impl->settings);
    if (!impl->synth) {
        if (error) *error = "the synthesizer could not be created";
        return nullptr;
    }
    if (soundFont.empty() || fluid_synth_sfload(impl->synth, soundFont.c_str(), 1) == FLUID_FAILED) {
        if (error)
            *error = "the soundfont " + (soundFont.empty() ? std::string("(none)") : soundFont) +
                     " could not be loaded";
        return nullptr;
    }
    setBendRange(impl->synth);
    return std::unique_ptr<BuiltinSynth>(new BuiltinSynth(std::move(impl)));
}

void BuiltinSynth::shortMessage(std::uint32_t message) {
    fluid_synth_t* s = impl_->synth;
    const int status = message & 0xFF, d1 = (message >> 8) & 0x7F, d2 = (message >> 16) & 0x7F;
    const int ch = status & 0x0F;
    switch (status & 0xF0) {
        case 0x80:
            fluid_synth_noteoff(s, ch, d1);
            break;
        case 0x90:
            if (d2 == 0)
                fluid_synth_noteoff(s, ch, d1);
            else
                fluid_synth_noteon(s, ch, d1, d2);
            break;
        case 0xA0:
            fluid_synth_key_pressure(s, ch, d1, d2);
            break;
        case 0xB0:
            fluid_synth_cc(s, ch, d1, d2);
            // A reset of the controllers must not take the bend range with it.
            if (d1 == 121) fluid_synth_pitch_wheel_sens(s, ch, kBendRangeSemitones);
            break;
        case 0xC0:
            fluid_synth_program_change(s, ch, d1);
            break;
        case 0xD0:
            fluid_synth_channel_pressure(s, ch, d1);
            break;
        case 0xE0:
            fluid_synth_pitch_bend(s, ch, d1 | (d2 << 7));
            break;
        default:
            break;  // system messages are not channel messages
    }
}

void BuiltinSynth::render(std::int16_t* frames, int count) {
    fluid_synth_write_s16(impl_->synth, count, frames, 0, 2, frames, 1, 2);
}

void BuiltinSynth::reset() {
    fluid_synth_system_reset(impl_->synth);
    // The library's reset lets sounding notes ring on through their release (an organ for
    // more than a second), which the next opening of the device would begin with.
    fluid_synth_all_sounds_off(impl_->synth, -1);
    setBendRange(impl_->synth);
}

}  // namespace zelmor
