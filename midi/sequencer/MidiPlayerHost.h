#pragma once
// What the player reads from and tells its MIDI document: the play cursor
// and range, the measure table, the tempo state, the console and the
// transport bar. The document implements it; tests use a fake.

#include <cstdint>
#include <functional>

namespace lyr {

class CMeasureTable;

class MidiPlayerHost {
public:
    static constexpr std::int32_t kNotSet = 2147483647;

    virtual ~MidiPlayerHost() = default;
    virtual std::int32_t CurTime() = 0;
    virtual void SetCurTime(std::int32_t tick) = 0;
    virtual std::int32_t RangeStart() = 0;
    virtual std::int32_t RangeEnd() = 0;
    virtual CMeasureTable* Measures() = 0;
    // Brings the document's tempo and meter to the tick (the song's sync and
    // the console's tempo display); the timer rate then in effect.
    virtual std::uint16_t SyncTempoAndMeter(std::int32_t tick) = 0;
    // Sends the channel settings in force at the tick.
    virtual void SendChannelSettings(std::int32_t /*tick*/) {}
    virtual bool UpdatesSuspended() { return false; }
    // Forwards to the playback console and the main frame's transport bar.
    virtual void NotifyTransport(int /*code*/, int /*kind*/, int /*value*/) {}
    // Playing stopped or paused: the score following window hears of it.
    virtual void FollowStopped() {}
    // The track shown alone by the solo view; -1 for all tracks.
    virtual int SoloTrack() { return -1; }
    virtual bool RecorderPaused() { return false; }
    // Runs the call after the delay (the program's timer); at once by default.
    virtual void After(int /*milliseconds*/, std::function<void()> call) { call(); }
};

}  // namespace lyr
