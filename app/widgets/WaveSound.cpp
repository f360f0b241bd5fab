/*
 * Checks a WAVE file held in memory and plays its samples through ALSA's default output on a
 * background thread. PlayAsync parses the bytes and sets up the device on the caller's thread, so
 * those failures come back as false, then hands the open device to the thread, which writes the
 * samples and closes it. Both threads share the sample copy and the stop flag, and Stop joins the
 * thread before either is reused. CurrentWaveSound picks the player, an installed one before the
 * ALSA one.
 */
#include "app/widgets/WaveSound.h"

#include <alsa/asoundlib.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

namespace lyr {
namespace {

std::uint32_t Le32(const std::uint8_t* at) {
    return static_cast<std::uint32_t>(at[0]) | static_cast<std::uint32_t>(at[1]) << 8 |
           static_cast<std::uint32_t>(at[2]) << 16 | static_cast<std::uint32_t>(at[3]) << 24;
}
std::uint16_t Le16(const std::uint8_t* at) { return static_cast<std::uint16_t>(at[0] | at[1] << 8); }

// Plays on a thread of its own so the dialog never waits for the device;
// opening the device non-blocking answers "busy" at once instead of waiting.
class AlsaWaveSound final : public WaveSound {
public:
    ~AlsaWaveSound() override { Stop(); }

    bool PlayAsync(std::span<const std::uint8_t> wave) override {
        // Joining first is required: the old thread may still read m_samples, and assigning to a
        // joinable std::thread ends the program.
        Stop();
        WaveData data;
        if (!ParseWave(wave, data)) return false;
        snd_pcm_t* pcm = nullptr;
        if (snd_pcm_open(&pcm, "default", SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK) < 0) return false;
        const snd_pcm_format_t format = data.bitsPerSample == 8 ? SND_PCM_FORMAT_U8 : SND_PCM_FORMAT_S16_LE;
        // The last two arguments allow resampling and ask for 200,000 microseconds (0.2 s) of
        // latency. Blocking mode is then restored, so that snd_pcm_writei waits for room instead
        // of failing when the buffer is full.
        if (snd_pcm_set_params(pcm, format, SND_PCM_ACCESS_RW_INTERLEAVED, static_cast<unsigned>(data.channels),
                               static_cast<unsigned>(data.sampleRate), 1, 200000) < 0 ||
            snd_pcm_nonblock(pcm, 0) < 0) {
            snd_pcm_close(pcm);
            return false;
        }
        // The span only views the caller's bytes, so the thread needs its own copy to outlive this
        // call.
        m_samples.assign(data.samples.begin(), data.samples.end());
        const std::size_t frameBytes = static_cast<std::size_t>(data.channels * data.bitsPerSample / 8);
        m_stop = false;
        m_thread = std::thread([this, pcm, frameBytes] {
            std::size_t done = 0;
            const std::size_t frames = m_samples.size() / frameBytes;
            while (done < frames && !m_stop) {
                // Short chunks bound the wait in Stop, since the flag is read between writes: 1024
                // frames last about 23 ms at 44,100 Hz.
                const snd_pcm_uframes_t chunk = std::min<std::size_t>(frames - done, 1024);
                snd_pcm_sframes_t written = snd_pcm_writei(pcm, m_samples.data() + done * frameBytes, chunk);
                // A successful recovery returns 0, so done stays put and the same chunk is written
                // again.
                if (written < 0) written = snd_pcm_recover(pcm, static_cast<int>(written), 1);
                if (written < 0) break;
                done += static_cast<std::size_t>(written);
            }
            // Dropping discards what is still queued; draining waits until it has been heard.
            if (m_stop) snd_pcm_drop(pcm);
            else snd_pcm_drain(pcm);
            snd_pcm_close(pcm);
        });
        return true;
    }

    void Stop() override {
        m_stop = true;
        if (m_thread.joinable()) m_thread.join();
    }

private:
    std::vector<std::uint8_t> m_samples;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

WaveSound*& Installed() {
    static WaveSound* installed = nullptr;
    return installed;
}

}  // namespace

bool ParseWave(std::span<const std::uint8_t> wave, WaveData& data) {
    if (wave.size() < 12 || std::memcmp(wave.data(), "RIFF", 4) != 0 || std::memcmp(wave.data() + 8, "WAVE", 4) != 0)
        return false;
    bool haveFormat = false;
    std::size_t at = 12;
    while (at + 8 <= wave.size()) {
        const std::uint8_t* chunk = wave.data() + at;
        const std::size_t size = Le32(chunk + 4);
        // The loop condition keeps this subtraction from wrapping below zero.
        if (size > wave.size() - at - 8) return false;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (size < 16 || Le16(chunk + 8) != 1) return false;  // PCM only
            data.channels = Le16(chunk + 10);
            data.sampleRate = static_cast<int>(Le32(chunk + 12));
            data.bitsPerSample = Le16(chunk + 22);
            haveFormat = (data.channels == 1 || data.channels == 2) &&
                         (data.bitsPerSample == 8 || data.bitsPerSample == 16) && data.sampleRate > 0;
            if (!haveFormat) return false;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            // The format must come before the samples. On failure data may already be partly
            // filled.
            if (!haveFormat) return false;
            data.samples = wave.subspan(at + 8, size);
            return true;
        }
        // Chunks are padded to even length: a size of 5 advances 8 + 5 + 1 = 14 bytes.
        at += 8 + size + (size & 1);
    }
    return false;
}

WaveSound& CurrentWaveSound() {
    static AlsaWaveSound alsa;
    WaveSound* installed = Installed();
    return installed != nullptr ? *installed : alsa;
}

// Only the pointer is kept, so the sound must outlive its installation.
WaveSound* SetWaveSound(WaveSound* sound) {
    WaveSound* previous = Installed();
    Installed() = sound;
    return previous;
}

}  // namespace lyr
