#pragma once
// Short sounds the dialogs play from the program's resources (the About
// box's chime): a WAVE file handed over whole and played in the background
// through ALSA's PCM output, or a sound a test installs.

#include <cstdint>
#include <span>

namespace lyr {

class WaveSound {
public:
    virtual ~WaveSound() = default;
    // Starts playing the RIFF/WAVE bytes without waiting for them to finish;
    // false when the sound cannot be played now (no device, a busy device, a
    // format this player does not take). A sound still playing is stopped first.
    virtual bool PlayAsync(std::span<const std::uint8_t> wave) = 0;
    // Stops a sound that is playing; nothing when none is.
    virtual void Stop() = 0;
};

// The sound in use: the one installed, else the ALSA player.
WaveSound& CurrentWaveSound();
// Installs a sound (nullptr: the ALSA player again); answers the previous one.
WaveSound* SetWaveSound(WaveSound* sound);

class ScopedWaveSound {
public:
    explicit ScopedWaveSound(WaveSound* sound) : m_pPrevious(SetWaveSound(sound)) {}
    ~ScopedWaveSound() { SetWaveSound(m_pPrevious); }
    ScopedWaveSound(const ScopedWaveSound&) = delete;
    ScopedWaveSound& operator=(const ScopedWaveSound&) = delete;

private:
    WaveSound* m_pPrevious;
};

// The PCM format and samples of a RIFF/WAVE file: 8- or 16-bit PCM, 1 or 2
// channels; nothing for anything else or a damaged file.
struct WaveData {
    int channels = 0;
    int sampleRate = 0;
    int bitsPerSample = 0;
    std::span<const std::uint8_t> samples;
};
bool ParseWave(std::span<const std::uint8_t> wave, WaveData& data);

}  // namespace lyr
