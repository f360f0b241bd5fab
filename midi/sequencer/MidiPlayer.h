#pragma once
// The playback client of the timer module inside each MIDI document: walks
// the song with an event iterator, keeps the module's play buffer topped up
// from the user-interface thread, and starts, pauses, resumes, relocates and
// stops the module's timing. User-interface thread only.

#include <cstdint>
#include <memory>

#include "platform/midi/TimerEvent.h"

namespace lyr {

class CEventIterator;
class CMeasureEvent;
class CMidiEvent;
class CMidiSong;
class EventRing;
class MidiPlayerHost;

class CMidiPlayer {
public:
    static constexpr std::uint32_t kPlayCapacity = 4096;
    static constexpr std::uint16_t kExternalTimerFlag = 1;
    static constexpr std::uint16_t kPrimaryBeatFlag = 1 << 1;
    static constexpr std::uint16_t kSecondaryBeatFlag = 1 << 2;
    static constexpr std::uint16_t kRecordFlag = 1 << 5;
    static constexpr std::uint16_t kThruFlag = 1 << 6;
    // Count-in measures before recording (edited with the metronome settings).
    static std::uint8_t s_leadInMeasures;

    CMidiPlayer(MidiPlayerHost& host, void* notifyWindow, std::uint32_t profileOutputMask = 1);
    ~CMidiPlayer();
    CMidiPlayer(const CMidiPlayer&) = delete;
    CMidiPlayer& operator=(const CMidiPlayer&) = delete;

    // A profile mask of 0 or one with the synthesizer's bit set plays the synthesizer only.
    static std::uint32_t NormalizeOutputMask(std::uint32_t mask);

    void Start(CMidiSong* song, int startValue, int periodValue, bool startPaused, bool record);
    bool FillBuffer();
    // The song's tracks or objects were added, removed or moved: the walk
    // starts again at the next filling, past the last record put (its
    // cursors would otherwise step through what is gone).
    void SongChanged() { m_bSongChanged = m_pIterator != nullptr; }
    void Stop(bool notify);
    void Pause();
    void Resume();
    void Locate(std::int32_t tick);
    void Scrub(std::int32_t tick);
    void EndScrub();
    void PlayBuffer(CMidiSong* song, EventRing* buffer, int startValue, int periodValue);
    void StartNotePreview(std::uint8_t channel, std::uint8_t key, std::uint8_t velocity, std::uint8_t port,
                          bool skipSame);
    void StopNotePreview(std::uint8_t release, int delay);

    bool IsPlaying() const { return m_pBuffer != nullptr; }
    bool IsPaused() const { return m_bPaused; }
    EventRing* Buffer() const { return m_pBuffer; }
    std::int32_t PlayOffset() const { return m_nPlayOffset; }

    bool m_bLoop = false;
    bool m_bSolo = false;
    bool m_bExternalTimer = false;
    bool m_bHold = false;
    std::uint16_t m_wPlayFlags = 0;
    // The recorder's metronome beats (kPrimaryBeatFlag, kSecondaryBeatFlag),
    // joined to the play flags when recording.
    std::uint16_t m_wMetronomeFlags = 0;
    std::uint32_t m_dwOutputMask = 1;
    std::uint32_t m_dwPreviewNote = 0;

private:
    // The four periods of the measure at this rate (milliseconds).
    struct Periods {
        std::uint32_t tick, bar, beat, clock;
    };
    Periods PeriodsOf(const CMeasureEvent& measure, std::uint16_t rate, bool minimumTick) const;
    CMeasureEvent MeasureHolding(std::int32_t tick, int* index) const;
    std::unique_ptr<CEventIterator> MakeIterator(std::int32_t from, bool record) const;
    void RebuildIterator();
    // Hands the module the song's division and the timer rate; the rate
    // set (the stop rate for 0).
    std::uint16_t SetRate(std::uint16_t rate);
    TimerEvent RecordOf(const CMidiEvent& object, int direction) const;
    bool Step(int direction);
    void Put(const TimerEvent& event);
    void Notify();

    MidiPlayerHost& m_host;
    void* m_pNotifyWnd;
    EventRing* m_pBuffer = nullptr;
    bool m_bOwnBuffer = true;
    std::unique_ptr<CEventIterator> m_pIterator;
    bool m_bWalkEnded = false;
    bool m_bSongChanged = false;
    int m_nRecordsPut = 0;  // by the filling since the start
    bool m_bPaused = false;
    bool m_bScrubbing = false;
    int m_nStartValue = 0;
    int m_nPeriodValue = 1;
    int m_nLastDirection = 1;
    CMidiSong* m_pSong = nullptr;
    std::int32_t m_nPlayOffset = 0;
};

}  // namespace lyr
