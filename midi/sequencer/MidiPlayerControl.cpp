// The player's pause, resume, relocation, scrubbing, buffers filled by a
// caller, and preview notes.

#include "midi/sequencer/EventIterator.h"
#include "midi/sequencer/MeasureTable.h"
#include "midi/sequencer/MidiPlayer.h"
#include "midi/sequencer/MidiPlayerHost.h"
#include "midi/sequencer/MidiSong.h"
#include "platform/midi/EventRing.h"
#include "platform/midi/TimerEntries.h"

namespace lyr {

// Unlike Stop, this keeps the buffer, the iterator and the play offset, so Resume can go on from
// the same place.
void CMidiPlayer::Pause() {
    StopTimer();
    DisableSound();
    m_bPaused = true;
    Notify();
    m_host.FollowStopped();
}

void CMidiPlayer::Resume() {
    // After Stop both are gone, and there is nothing to resume.
    if (!m_pBuffer || !m_pIterator) return;
    if (!FillBuffer()) {
        Stop(true);
        return;
    }
    // A count of 0 measures: a resumed recording gets no second count-in.
    MidiMessage(0x90000000u, 0);
    const bool record = (m_wPlayFlags & kRecordFlag) != 0;
    std::int32_t position = m_host.CurTime();
    if (position == MidiPlayerHost::kNotSet) position = m_host.RangeStart();
    // With neither cursor nor range set, recording goes on at the end of the song and playing at
    // tick 0.
    if (position == MidiPlayerHost::kNotSet) position = record && m_pSong ? m_pSong->GetEndTime() : 0;
    const CMeasureEvent measure = MeasureHolding(position, nullptr);
    const std::uint16_t synced = m_host.SyncTempoAndMeter(position);
    // At 1000 ticks a second, one tick lasts one millisecond.
    const std::uint16_t rate = SetRate(record && m_bExternalTimer ? 1000 : synced);
    const Periods periods = PeriodsOf(measure, rate, false);
    EnableSound(m_dwOutputMask);
    // The count goes on from the held position: counted from the start of
    // its measure, the events still in the buffer would wait out the part
    // of the measure already played.
    StartTimer(periods.tick, periods.bar, periods.beat, periods.clock, position + m_nPlayOffset, m_pNotifyWnd,
               m_pBuffer, m_wPlayFlags, m_dwOutputMask);
    m_bPaused = false;
    Notify();
}

// Both ends of the range are allowed. The restart is always as playing, never as recording.
void CMidiPlayer::Locate(std::int32_t tick) {
    const std::int32_t start = m_host.RangeStart();
    const std::int32_t end = m_host.RangeEnd();
    if ((start != MidiPlayerHost::kNotSet && tick < start) || (end != MidiPlayerHost::kNotSet && tick > end)) return;
    // Stop clears the paused state and the cursor, so the one is read before it and the other set
    // after it.
    const bool paused = m_bPaused;
    Stop(false);
    m_host.SetCurTime(tick);
    Start(m_pSong, m_nStartValue, m_nPeriodValue, paused, false);
}

// Works only while paused. The first call turns on sound and switches the iterator's repeat mode
// off until EndScrub; later calls just move the position.
void CMidiPlayer::Scrub(std::int32_t tick) {
    const std::int32_t start = m_host.RangeStart();
    const std::int32_t end = m_host.RangeEnd();
    if (!m_bPaused || !m_pIterator) return;
    if ((start != MidiPlayerHost::kNotSet && tick < start) || (end != MidiPlayerHost::kNotSet && tick > end)) return;
    if (!m_bScrubbing) {
        EnableSound(m_dwOutputMask);
        m_bScrubbing = true;
        m_pIterator->SetRepeatMode(false);
    }
    m_host.SetCurTime(tick);
    GoToTime(tick + m_nPlayOffset, m_pNotifyWnd, m_pBuffer, 0);
}

void CMidiPlayer::EndScrub() {
    if (!m_bScrubbing) return;
    m_bScrubbing = false;
    DisableSound();
    // A Stop during scrubbing drops the iterator, hence the test.
    if (m_pIterator) m_pIterator->SetRepeatMode(true);
}

// No iterator is made here: the caller has filled the buffer, and its ticks count as milliseconds
// at the rate of 1000.
void CMidiPlayer::PlayBuffer(CMidiSong* song, EventRing* buffer, int startValue, int periodValue) {
    MidiMessage(0x90000000u, 0);
    m_pSong = song;
    m_nStartValue = startValue;
    m_nPeriodValue = periodValue;
    m_wPlayFlags = 0;
    m_nPlayOffset = 0;
    m_host.SyncTempoAndMeter(0);
    SetRate(1000);
    // The player's own buffer must go before the pointer is replaced, while m_bOwnBuffer still
    // describes it.
    if (m_bOwnBuffer) FreeCircularBuffer(m_pBuffer);
    m_pBuffer = buffer;
    m_bOwnBuffer = false;  // the caller's
    PutEvent(m_pBuffer, TimerEvent{0, 0x80000000u, 0x80000000u, TimerEvent::kNoRef, TimerEvent::kNoRef});
    EnableSound(m_dwOutputMask);
    // At rate 1000 the period value is already in milliseconds. The other three periods last about
    // 74 hours, so in practice no bar, beat or clock falls due.
    StartTimer(static_cast<std::uint32_t>(periodValue), 0x0FFFFFFF, 0x0FFFFFFF, 0x0FFFFFFF, 0, m_pNotifyWnd, m_pBuffer, 0,
               m_dwOutputMask);
    m_bPaused = false;
}

void CMidiPlayer::StartNotePreview(std::uint8_t channel, std::uint8_t key, std::uint8_t velocity, std::uint8_t port,
                                   bool skipSame) {
    const std::uint32_t mask = port < 16 ? 1u << port : m_dwOutputMask;
    // Channel 0, key 60 and velocity 100 give 0x643C00; the stop calls take channel and key back
    // out of the low two bytes.
    const std::uint32_t note = channel | static_cast<std::uint32_t>(key) << 8 | static_cast<std::uint32_t>(velocity) << 16;
    if (skipSame && m_dwPreviewNote == note) return;
    // One preview sounds at a time, so the previous note ends first.
    if (m_dwPreviewNote) StopNote(static_cast<std::uint8_t>(m_dwPreviewNote), static_cast<std::uint8_t>(m_dwPreviewNote >> 8), 0);
    StartNote(channel, key, velocity, mask);
    m_dwPreviewNote = note;
}

void CMidiPlayer::StopNotePreview(std::uint8_t release, int delay) {
    if (!m_dwPreviewNote) return;
    const std::uint32_t note = m_dwPreviewNote;
    // Cleared before the delay, so that a preview started meanwhile is not forgotten; the call
    // works on its own copy of the note. A delay of 500 waits 50 milliseconds.
    m_dwPreviewNote = 0;
    // The note ends after the delay (tenths of it in milliseconds) by the
    // program's timer, not by a busy wait.
    m_host.After(delay / 10, [note, release] {
        StopNote(static_cast<std::uint8_t>(note), static_cast<std::uint8_t>(note >> 8), release);
    });
}

}  // namespace lyr
