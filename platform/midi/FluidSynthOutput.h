#pragma once
// The General MIDI synthesizer output (FluidSynth with the TimGM6mb
// SoundFont). Live, it plays through an audio driver; offline, it renders
// into memory, each message applied at its time, so a song can be rendered
// without a sound card.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/midi/MidiOutput.h"

struct _fluid_hashtable_t;
struct _fluid_synth_t;
struct _fluid_audio_driver_t;

namespace lyr {

class FluidSynthOutput : public MidiOutput {
public:
    static constexpr const char* kDefaultSoundFont = "/usr/share/sounds/sf2/TimGM6mb.sf2";
    static constexpr int kSampleRate = 44100;
    static constexpr const char* kName = "General MIDI synthesizer";

    enum class Mode { Live, Offline };
    // Opens the synthesizer; Error() tells why when it could not.
    explicit FluidSynthOutput(Mode mode, const std::string& soundFont = kDefaultSoundFont);
    ~FluidSynthOutput() override;

    bool IsOpen() const { return m_synth != nullptr; }
    const std::string& Error() const { return m_error; }
    std::string Name() const override { return kName; }
    void Send(std::uint32_t word, std::int64_t timeUs) override;
    // The synthesizer's gain, its own at full: it has one level for both
    // sides, which the louder side sets.
    bool SetLevel(int leftPercent, int rightPercent) override;

    // Offline: renders up to the time; the samples so far, left and right
    // interleaved, from time 0.
    void RenderUntil(std::int64_t timeUs);
    const std::vector<float>& Samples() const { return m_samples; }

private:
    Mode m_mode;
    std::string m_error;
    ::_fluid_hashtable_t* m_settings = nullptr;
    ::_fluid_synth_t* m_synth = nullptr;
    ::_fluid_audio_driver_t* m_driver = nullptr;
    float m_fullGain = 0;
    std::vector<float> m_samples;
};

}  // namespace lyr
