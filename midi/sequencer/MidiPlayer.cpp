// The player's start, refill and stop.

#include "midi/sequencer/MidiPlayer.h"

#include <algorithm>

#include "midi/sequencer/EventIterator.h"
#include "midi/sequencer/MeasureTable.h"
#include "midi/sequencer/MidiDocumentTiming.h"
#include "midi/sequencer/MidiEvent.h"
#include "midi/sequencer/MidiPlayerHost.h"
#include "midi/sequencer/MidiSong.h"
#include "platform/midi/EventRing.h"
#include "platform/midi/MidiThru.h"
#include "platform/midi/TimerEntries.h"

namespace lyr {

namespace {

constexpr std::int32_t kNotSet = MidiPlayerHost::kNotSet;
constexpr std::uint32_t kLyricMeta = 5;
constexpr std::uint16_t kStopRate = 192;

// An object reference of the module's records: track in bits 24-31, node in
// 0-23 (every node a list can have).
std::uint32_t ObjectRef(const CMidiEvent& object, int selector) {
    return static_cast<std::uint32_t>(object.GetTrackIndex() & 0xFF) << 24 |
           (object.GetNode(selector).Index() & 0xFFFFFFu);
}

// The same word serves both directions, and kNoRef in both references marks a record that no song
// object stands behind.
TimerEvent CommandRecord(std::int32_t tick, std::uint32_t word) {
    return TimerEvent{tick, word, word, TimerEvent::kNoRef, TimerEvent::kNoRef};
}

}  // namespace

std::uint8_t CMidiPlayer::s_leadInMeasures = 2;

CMidiPlayer::CMidiPlayer(MidiPlayerHost& host, void* notifyWindow, std::uint32_t profileOutputMask)
    : m_dwOutputMask(NormalizeOutputMask(profileOutputMask)), m_host(host), m_pNotifyWnd(notifyWindow) {}

// The module is not stopped here: the document stops the player before it goes.
CMidiPlayer::~CMidiPlayer() {
    // A buffer handed in through PlayBuffer stays with its caller.
    if (m_bOwnBuffer) FreeCircularBuffer(m_pBuffer);
}

// Masks 0 and 3 both become 1, while 6 stays 6.
std::uint32_t CMidiPlayer::NormalizeOutputMask(std::uint32_t mask) { return mask == 0 || (mask & 1u) ? 1u : mask; }

// A negative result of the search is raised to 0. The index is written even when the table is
// missing or empty, so Start must check it against the count before using it.
CMeasureEvent CMidiPlayer::MeasureHolding(std::int32_t tick, int* index) const {
    const CMeasureTable* table = m_host.Measures();
    const int found = table ? std::max(table->FindMeasure(tick, 0), 0) : 0;
    if (index) *index = found;
    if (table && found < table->GetCount()) return table->GetMeasure(found);
    return CMeasureEvent(0, 384, kStopRate, 4, 2);  // no measures yet: 4/4 at 384 per whole note
}

// The result is never 0, because PeriodsOf divides by it.
std::uint16_t CMidiPlayer::SetRate(std::uint16_t rate) {
    // The tempo words of the song count in its own division, whichever
    // document the module heard of last (opened, converted, played).
    SendWholeNoteTicks();
    SetTicksPerSecond(rate);
    return rate ? rate : kStopRate;
}

// With a period value of 1, the default measure of 384 ticks at rate 192 gives a tick of 5, a bar
// of 2000, a beat of 500 and a clock of 20 milliseconds; the integer divisions drop the
// remainders.
CMidiPlayer::Periods CMidiPlayer::PeriodsOf(const CMeasureEvent& measure, std::uint16_t rate, bool minimumTick) const {
    Periods periods{};
    periods.tick = static_cast<std::uint32_t>(m_nPeriodValue) * 1000u / rate;
    // A rate above 1000 with a period value of 1 would otherwise round the tick period down to 0.
    if (minimumTick) periods.tick = std::max(periods.tick, 1u);
    periods.bar = static_cast<std::uint32_t>(std::uint64_t{measure.m_wLength} * 1000u / rate);
    periods.beat = measure.m_byBeats ? periods.bar / measure.m_byBeats : 0;
    // The meter is a power of two: 2 (quarter beats) gives 3 * 8 = 24 clocks a beat, 3 (eighths)
    // gives 12. From 6 on the shift leaves 0, which the next line raises to 1 for the division.
    std::uint32_t c = 3u * (32u >> (measure.m_byMeter & 7u));
    if (c == 0) c = 1;
    periods.clock = periods.beat / c;
    return periods;
}

void CMidiPlayer::Notify() {
    if (!m_host.UpdatesSuspended()) m_host.NotifyTransport(0, 12, 0);
}

// Playing takes the range start, or 0, as the lower bound and begins at `from` within it;
// recording uses `from` for both. Solo narrows the track range to one track only when the host
// names one.
std::unique_ptr<CEventIterator> CMidiPlayer::MakeIterator(std::int32_t from, bool record) const {
    int first = 0;
    int last = 0x7FFF;
    if (const int solo = m_host.SoloTrack(); m_bSolo && solo >= 0) first = last = solo;
    const std::int32_t rangeStart = m_host.RangeStart();
    return std::make_unique<CEventIterator>(m_pSong, static_cast<std::uint16_t>(first), static_cast<std::uint16_t>(last),
                                            0x3FFFF, from, record ? from : (rangeStart == kNotSet ? 0 : rangeStart),
                                            m_host.RangeEnd(), 0, 0, !record);
}

// Finds the start position, sets the rate, fills a new buffer and only then starts the timer, so
// that the module finds records waiting. The song and both values are kept for Locate, which
// starts again with them.
void CMidiPlayer::Start(CMidiSong* song, int startValue, int periodValue, bool startPaused, bool record) {
    if (record && m_bExternalTimer) startPaused = false;
    const std::uint8_t leadIn = record ? s_leadInMeasures : 0;
    // Two count-in measures give 0x90000200; plain playing sends a count of 0.
    MidiMessage(0x90000000u | static_cast<std::uint32_t>(leadIn) << 8, 0);
    m_pSong = song;
    m_nStartValue = startValue;
    m_nPeriodValue = periodValue;
    m_wPlayFlags = 0;
    if (record) {
        const MidiThru* thru = InstalledMidiThru();
        m_wPlayFlags = static_cast<std::uint16_t>(kRecordFlag | (m_bExternalTimer ? kExternalTimerFlag : 0) |
                                                  (m_wMetronomeFlags & (kPrimaryBeatFlag | kSecondaryBeatFlag)) |
                                                  (thru && thru->IsThruOn() ? kThruFlag : 0));
    }

    // The play cursor comes first, then the start of the range, then tick 0.
    std::int32_t p = m_host.CurTime();
    if (p == kNotSet) p = m_host.RangeStart();
    if (p == kNotSet) p = 0;
    int m = 0;
    CMeasureEvent measure = MeasureHolding(p, &m);
    m_nPlayOffset = 0;
    // From measure 5 a count-in of 2 starts at measure 3 with no offset. From measure 1 it leaves
    // m at -1, so with a first measure of 384 ticks p becomes -384 and the play offset 384.
    if (record && leadIn > 0 && !m_host.RecorderPaused()) {
        m -= leadIn;
        if (m < 0) {
            // The count-in reaches before tick 0: every time is sent later by its length.
            p = static_cast<std::int32_t>(MeasureHolding(0, nullptr).m_wLength) * m;
            m_nPlayOffset = -p;
            m = 0;
        } else if (const CMeasureTable* table = m_host.Measures()) {
            p = table->GetMeasureStart(m);
        }
        measure = m_host.Measures() && m < m_host.Measures()->GetCount() ? m_host.Measures()->GetMeasure(m)
                                                                        : MeasureHolding(0, nullptr);
    }
    // The song has nothing before tick 0, so the walk, the tempo and the channel settings begin
    // there even when the count-in makes p negative.
    const std::int32_t from = std::max(p, 0);
    const std::uint16_t rate = SetRate(record && m_bExternalTimer ? 1000 : m_host.SyncTempoAndMeter(from));
    m_host.SendChannelSettings(from);

    m_pIterator = MakeIterator(from, record);
    m_bWalkEnded = false;
    m_bSongChanged = false;
    m_pBuffer = AllocCircularBuffer(kPlayCapacity);
    m_bOwnBuffer = true;
    m_nLastDirection = CBufGetDir(m_pBuffer);
    // This goes in directly rather than through Put, so it is not counted in m_nRecordsPut. A
    // paused start leaves it out.
    if (!startPaused) PutEvent(m_pBuffer, CommandRecord(p + m_nPlayOffset, 0x80000000u));

    // The start marker alone is nothing to play (it would keep the buffer
    // from ever being empty at start).
    m_nRecordsPut = 0;
    // One filling may pass 100 objects without putting a record; as long as the walk has not
    // ended, there may still be something to play. Recording goes on regardless, since an empty
    // song can be recorded into.
    const bool any = FillBuffer() && (m_nRecordsPut > 0 || !m_bWalkEnded);
    if (!any && !record) {
        Stop(true);
        return;
    }
    const Periods periods = PeriodsOf(measure, rate, true);
    // The count starts at the beginning of the measure: for p = 500 in a measure starting at 384,
    // it is 384. In a count-in before tick 0 it starts at p, which the offset brings to 0.
    const std::int32_t startTick = (p >= 0 ? measure.m_nStart : p) + m_nPlayOffset;
    if (startPaused) {
        SetTimerData(periods.tick, periods.bar, periods.beat, periods.clock, startTick, m_pNotifyWnd, m_pBuffer,
                     m_wPlayFlags, m_dwOutputMask);
        // The module is placed at the exact position rather than the measure's start. Sound stays
        // off until Resume or Scrub enables it.
        GoToTime(p + m_nPlayOffset, m_pNotifyWnd, m_pBuffer, 1);
        m_bPaused = true;
    } else {
        EnableSound(m_dwOutputMask);
        StartTimer(periods.tick, periods.bar, periods.beat, periods.clock, startTick, m_pNotifyWnd, m_pBuffer,
                   m_wPlayFlags, m_dwOutputMask);
        m_bPaused = false;
    }
    Notify();
}

// Song ticks become module ticks here: the play offset is added both ways, the iterator's track
// shift only when walking forward.
TimerEvent CMidiPlayer::RecordOf(const CMidiEvent& object, int direction) const {
    TimerEvent record;
    record.tick = object.GetAbsTime() + (direction > 0 ? m_pIterator->GetTrackShift() : 0) + m_nPlayOffset;
    if (object.IsMetaType(kLyricMeta)) {
        // A lyric carries the pass of the repeat being played.
        record.forward = record.backward = static_cast<std::uint32_t>(m_pIterator->GetPass(object.GetAbsTime())) & 0xFF;
    } else {
        record.forward = object.GetMessage(1);
        // An object without a forward message gets 0 in both words, and FillBuffer then leaves it
        // out.
        record.backward = record.forward ? object.GetMessage(-1) : 0;
    }
    // Both references are filled whatever the direction, so the last record can be found by its
    // forward one after a turn.
    record.forwardRef = ObjectRef(object, 1);
    record.backwardRef = ObjectRef(object, -1);
    return record;
}

// The end is remembered in m_bWalkEnded, which keeps later fillings from walking on until a turn
// or a rebuild clears it.
bool CMidiPlayer::Step(int direction) {
    const bool moved = direction > 0 ? m_pIterator->Next() : m_pIterator->Prev();
    if (!moved) m_bWalkEnded = true;
    return moved;
}

void CMidiPlayer::Put(const TimerEvent& event) {
    if (PutEvent(m_pBuffer, event)) ++m_nRecordsPut;
}

// Makes a new iterator at the tick of the last record put, with the play offset taken off again. A
// last record without an object reference counts as none, and the walk then starts at the play
// cursor.
void CMidiPlayer::RebuildIterator() {
    m_bSongChanged = false;
    const bool record = (m_wPlayFlags & kRecordFlag) != 0;
    TimerEvent last;
    const bool anyPut = GetLastPutEvent(m_pBuffer, last) && last.forwardRef != TimerEvent::kNoRef;
    std::int32_t from = anyPut ? last.tick - m_nPlayOffset : m_host.CurTime();
    if (from == kNotSet) from = m_host.RangeStart() == kNotSet ? 0 : m_host.RangeStart();
    from = std::max(from, 0);
    m_pIterator = MakeIterator(from, record);
    m_bWalkEnded = false;
    if (!anyPut) return;
    // Past the last record put, when its object is still there among those
    // at its tick; otherwise the objects at that tick are put again rather
    // than left out.
    int steps = 0;
    for (const CMidiEvent* object = m_pIterator->Current(); object && object->GetAbsTime() <= from;
         object = m_pIterator->Current()) {
        ++steps;
        // The comparison comes before the step, which moves the iterator off this object.
        const bool found = ObjectRef(*object, 1) == last.forwardRef;
        if (!Step(1) || found) return;
    }
    if (steps > 0) m_pIterator = MakeIterator(from, record);
    m_bWalkEnded = false;
}

// Returns false when nothing is left to play, on which Start and Resume stop the player. A pending
// song change is handled first, before the old iterator is used.
bool CMidiPlayer::FillBuffer() {
    if (!m_pBuffer || !m_pIterator) return false;
    if (m_bSongChanged) RebuildIterator();
    const int d = CBufGetDir(m_pBuffer);
    auto current = [&]() -> CMidiEvent* {
        if (d > 0) return m_pIterator->Current();
        return d < 0 ? m_pIterator->CurrentBack() : nullptr;
    };
    TimerEvent last;
    // The iterator stands ahead of the last record in the old direction, so it walks back to that
    // object and one step beyond, or the object would be put twice.
    if (d != m_nLastDirection && GetLastPutEvent(m_pBuffer, last)) {
        // The walk turns: resume just past the last record put.
        while (CMidiEvent* object = current()) {
            if (ObjectRef(*object, 1) == last.forwardRef) {
                Step(d);
                break;
            }
            if (!Step(d)) break;
        }
        m_bWalkEnded = false;
        m_nLastDirection = CBufGetDir(m_pBuffer);
    }
    // Scrubbing can move the position back and forth, so an ended walk does not stop the filling
    // then.
    if (!m_bWalkEnded || m_bScrubbing) {
        // One call takes at most 100 steps, so a long song is put in over several calls.
        for (int n = 0; n < 100 && !IsBufFull(m_pBuffer); ++n) {
            const CMidiEvent* object = current();
            // The target is cleared as it is taken, so each jump is put once. Its commands go in
            // ahead of the object's own record. For a target of 384 with no play offset the first
            // word is 0x96000180; the default tempo, 500000 microseconds a quarter note, gives
            // 0x8907A120.
            if (m_pIterator->m_nJumpTarget != CEventIterator::kNoTime) {
                const std::int32_t target = m_pIterator->m_nJumpTarget;
                m_pIterator->m_nJumpTarget = CEventIterator::kNoTime;
                std::uint32_t tempo = 500000;
                if (m_pSong) m_pSong->GetTempoAt(tempo, target);
                Put(CommandRecord(target - m_pIterator->m_nJumpOffset + m_nPlayOffset,
                                  0x96000000u | (static_cast<std::uint32_t>(target + m_nPlayOffset) & 0xFFFFFFu)));
                Put(CommandRecord(target + m_nPlayOffset, 0x89000001u));
                Put(CommandRecord(target + m_nPlayOffset, 0x89000000u | (tempo & 0xFFFFFFu)));
            }
            if (object) {
                const TimerEvent record = RecordOf(*object, d);
                // Both words must be nonzero, whichever way the walk goes.
                if (record.forward != 0 && record.backward != 0) Put(record);
            }
            if (d == 0 || !Step(d)) break;
        }
    }
    // An empty buffer is not yet the end: the 100 steps may all have met objects without messages,
    // so the iterator is asked whether it still has one.
    if (!IsBufEmpty(m_pBuffer)) return true;
    if (m_bWalkEnded) return false;
    return current() != nullptr;
}

// The timer stops before the buffer is freed, since the module plays from it. The song, start
// value and period value survive for Locate.
void CMidiPlayer::Stop(bool notify) {
    StopTimer();
    DisableSound();
    m_bHold = false;
    if (m_bOwnBuffer) FreeCircularBuffer(m_pBuffer);
    m_pBuffer = nullptr;
    m_bOwnBuffer = true;
    m_pIterator.reset();
    m_nPlayOffset = 0;
    m_bPaused = false;
    // Clearing the cursor makes the next Start begin at the range start, unless the caller sets it
    // again after this call.
    m_host.SetCurTime(kNotSet);
    SetRate(kStopRate);
    if (notify && !m_host.UpdatesSuspended()) {
        m_host.NotifyTransport(0, 12, 0);
        m_host.NotifyTransport(0, 17, 0);
    }
    m_host.FollowStopped();
}

}  // namespace lyr
