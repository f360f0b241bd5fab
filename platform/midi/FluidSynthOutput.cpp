/*
 * Turns packed short messages into FluidSynth calls. The constructor builds the settings, the
 * synthesizer and, when live, an audio driver that pulls the sound by itself; a failure leaves the
 * synthesizer null, and sending, rendering and level changes then do nothing. Offline there is no
 * driver: a message first renders the sound up to its own time, so messages must come in time
 * order to take effect where they belong.
 */
#include "platform/midi/FluidSynthOutput.h"

#include <algorithm>
#include <filesystem>

#include "platform/midi/FluidSynthLibrary.h"

namespace lyr {

namespace {

// FluidSynth prints its own complaints; ours are reported through Error().
void QuietFluidLog(int, const char*, void*) {}

}  // namespace

FluidSynthOutput::FluidSynthOutput(Mode mode, const std::string& soundFont) : m_mode(mode) {
    const FluidSynthLibrary& fluid = FluidSynth();
    if (!fluid.IsLoaded()) {
        m_error = fluid.error;
        return;
    }
    for (int level = FLUID_PANIC; level < LAST_LOG_LEVEL; ++level) fluid.fluid_set_log_function(level, QuietFluidLog, nullptr);
    if (!std::filesystem::exists(soundFont)) {
        m_error = "The General MIDI SoundFont " + soundFont + " is missing.";
        return;
    }
    m_settings = fluid.new_fluid_settings();
    fluid.fluid_settings_setnum(m_settings, "synth.sample-rate", kSampleRate);
    fluid.fluid_settings_setint(m_settings, "synth.threadsafe-api", 1);
    m_synth = fluid.new_fluid_synth(m_settings);
    if (!m_synth || fluid.fluid_synth_sfload(m_synth, soundFont.c_str(), 1) == FLUID_FAILED) {
        m_error = "The synthesizer could not load " + soundFont + ".";
        if (m_synth) fluid.delete_fluid_synth(m_synth);
        m_synth = nullptr;
        return;
    }
    m_fullGain = fluid.fluid_synth_get_gain(m_synth);
    if (mode == Mode::Live) {
        m_driver = fluid.new_fluid_audio_driver(m_settings, m_synth);
        // Without a driver nothing would be heard, so the output counts as not open; the settings
        // stay for the destructor to free.
        if (!m_driver) {
            m_error = "No audio output is available for the synthesizer.";
            fluid.delete_fluid_synth(m_synth);
            m_synth = nullptr;
        }
    }
}

FluidSynthOutput::~FluidSynthOutput() {
    const FluidSynthLibrary& fluid = FluidSynth();
    // The driver goes first because it draws from the synthesizer, and the settings last because
    // both were made from them.
    if (m_driver) fluid.delete_fluid_audio_driver(m_driver);
    if (m_synth) fluid.delete_fluid_synth(m_synth);
    if (m_settings) fluid.delete_fluid_settings(m_settings);
}

void FluidSynthOutput::RenderUntil(std::int64_t timeUs) {
    if (!m_synth || m_mode != Mode::Offline) return;
    // Counted from time 0 and not from the last call, so rounding does not add up: 500000 us is
    // 22050 frames, or 44100 samples.
    const auto frames = static_cast<std::size_t>(timeUs * kSampleRate / 1000000);
    const std::size_t have = m_samples.size() / 2;
    if (frames <= have) return;
    m_samples.resize(frames * 2);
    float* out = m_samples.data() + have * 2;
    // Both channels write into the same buffer, left from offset 0 and right from offset 1, each
    // in steps of 2.
    FluidSynth().fluid_synth_write_float(m_synth, static_cast<int>(frames - have), out, 0, 2, out, 1, 2);
}

bool FluidSynthOutput::SetLevel(int leftPercent, int rightPercent) {
    if (!m_synth) return false;
    const int percent = std::clamp(std::max(leftPercent, rightPercent), 0, 100);
    // Scaled from the gain read at opening, so repeated calls do not compound: levels 80 and 40
    // give 0.8 of it.
    FluidSynth().fluid_synth_set_gain(m_synth, m_fullGain * static_cast<float>(percent) / 100.0f);
    return true;
}

void FluidSynthOutput::Send(std::uint32_t word, std::int64_t timeUs) {
    if (!m_synth) return;
    RenderUntil(timeUs);
    const FluidSynthLibrary& fluid = FluidSynth();
    const int channel = static_cast<int>(word & 0x0F);
    const int data1 = static_cast<int>(word >> 8 & 0x7F);
    const int data2 = static_cast<int>(word >> 16 & 0x7F);
    switch (word & 0xF0) {
        case 0x80: fluid.fluid_synth_noteoff(m_synth, channel, data1); break;
        case 0x90: fluid.fluid_synth_noteon(m_synth, channel, data1, data2); break;
        case 0xA0: fluid.fluid_synth_key_pressure(m_synth, channel, data1, data2); break;
        case 0xB0: fluid.fluid_synth_cc(m_synth, channel, data1, data2); break;
        case 0xC0: fluid.fluid_synth_program_change(m_synth, channel, data1); break;
        case 0xD0: fluid.fluid_synth_channel_pressure(m_synth, channel, data1); break;
        // The bend is an unsigned 14-bit value here, with its centre at 8192 (data bytes 0 and
        // 64).
        case 0xE0: fluid.fluid_synth_pitch_bend(m_synth, channel, data1 | data2 << 7); break;
        default: break;  // system messages do not reach the synthesizer
    }
}

}  // namespace lyr
