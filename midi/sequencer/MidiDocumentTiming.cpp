/*
 * Changes the song length and time base of the current document and passes each change on to what
 * depends on it. No state is kept here: everything is reached through MidiCalls(). A new length
 * goes to the document first, then to the measure table, the views and the transport. A new time
 * base goes into the document's record, if there is one, and then as one packed message to the
 * timer module.
 */
#include "midi/sequencer/MidiDocumentTiming.h"

#include "midi/sequencer/MeasureTable.h"
#include "midi/sequencer/MidiSequencerHooks.h"

namespace lyr {

namespace {

// Timer-module messages that set the time base: the kind in the top byte,
// the value in the middle 16 bits, the fixed-rate flag in the low byte.
constexpr std::uint32_t kTimerWholeNoteTicks = 0x88;
constexpr std::uint32_t kTimerTicksPerSecond = 0x87;

void SendTimeBase(std::uint32_t kind, std::uint16_t value, bool fixedRate) {
    // Kind 0x88 with 480 ticks (0x01E0) at a fixed rate packs to 0x8801E001.
    MidiCalls().TimerMidiMessage(kind << 24 | std::uint32_t{value} << 8 | (fixedRate ? 1u : 0u), 0);
}

}  // namespace

bool MidiSequencerHooks::ExtendMeasures() {
    CMeasureTable* measures = MeasureTable();
    return measures != nullptr && measures->ExtendToTick(GetSongLength()) >= 0;
}

std::int32_t GetMidiSongLength() { return MidiCalls().GetSongLength(); }

void SetMidiSongLength(std::int32_t length, bool updateMeasures, bool notify, MidiView* source) {
    MidiSequencerHooks& calls = MidiCalls();
    const std::int32_t old = calls.GetSongLength();
    if (length == old) return;
    // The length must be stored before the measures are updated, because ExtendMeasures reads it
    // back through GetSongLength.
    calls.StoreSongLength(length);
    if (!updateMeasures) return;
    CMeasureTable* measures = calls.MeasureTable();
    if (length > old && measures) calls.ExtendMeasures();
    else calls.RebuildMeasures();
    if (notify) {
        MidiHint hint;
        hint.track = 127;
        hint.tickFrom = old;
        hint.tickTo = length;
        // Read after the table was updated, so the views get the new end.
        hint.songEnd = measures ? measures->SongEnd() : length;
        calls.UpdateViews(kHintSongLength, source, hint);
    }
    if (!calls.NotificationsSuspended()) calls.NotifyTransport(0, kHintSongLength, 0);
}

void SetWholeNoteTicks(std::uint16_t ticks) {
    // Without a time base the timer module is still told, with the fixed-rate flag off.
    MidiTimeBase* base = MidiCalls().TimeBase();
    if (base) base->wholeNoteTicks = base->curWholeNoteTicks = ticks;
    SendTimeBase(kTimerWholeNoteTicks, ticks, base && base->fixedRate);
}

void SendWholeNoteTicks() {
    const MidiTimeBase base = CurrentTimeBase();
    SendTimeBase(kTimerWholeNoteTicks, base.wholeNoteTicks, base.fixedRate);
}

void SetTicksPerSecond(std::uint16_t ticks) {
    MidiTimeBase* base = MidiCalls().TimeBase();
    if (base) base->ticksPerSecond = base->curTicksPerSecond = ticks;
    SendTimeBase(kTimerTicksPerSecond, ticks, base && base->fixedRate);
}

}  // namespace lyr
