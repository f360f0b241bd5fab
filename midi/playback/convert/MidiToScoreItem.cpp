/*
 * Builds the work items of a conversion and reads their ticks and pitch on demand. A note item may
 * hold -1 for a tick or 0 for the key; the value then comes from its note-on or note-off event,
 * and a tick is stored in the item once read. Lengths go through the virtual StartTime and
 * EndTime, so asking for one also settles both ticks.
 */
#include "midi/playback/convert/MidiToScoreItem.h"

#include "midi/sequencer/MidiEvent.h"
#include "midi/sequencer/MidiNoteEvent.h"

namespace lyr {

MidiToScoreItem::MidiToScoreItem(std::uint32_t sourceRef, std::int32_t from, std::int32_t to, std::uint8_t key)
    : kind(kNote), pitch(key), start(from), end(to), source(sourceRef), pitchCopy(key) {}

std::int32_t MidiToScoreItem::Duration() const {
    const std::int64_t length = std::int64_t{EndTime()} - StartTime();
    // An end at or before the start gives 0, so no caller sees a negative length.
    duration = length > 0 ? static_cast<std::int32_t>(length) : 0;
    return duration;
}

std::int32_t MidiToScoreItem::UpdateDuration() { return Duration(); }

MidiToScoreMeasureItem::MidiToScoreMeasureItem(std::int32_t from, std::int32_t to, int index)
    : MidiToScoreItem(kMeasure) {
    start = from;
    end = to;
    measure = index;
    source = static_cast<std::uint32_t>(index);
}

namespace {

// The event's own tick: a note's, whatever its ties.
std::int32_t OwnTick(const CMidiEvent& event) {
    const CNoteEvent* note = const_cast<CMidiEvent&>(event).AsNoteEvent();
    return note ? note->OwnTime() : event.GetAbsTime();
}

}  // namespace

MidiToScoreNoteItem::MidiToScoreNoteItem(const CMidiEvent* noteOn, std::int32_t from, std::int32_t to,
                                         int voiceIndex, std::uint8_t key)
    : MidiToScoreItem(kNote), noteOnEvent(noteOn) {
    start = from;
    end = to;
    voice = voiceIndex;
    pitch = key;
    pitchCopy = key;
    if (noteOn) noteOffEvent = noteOn->GetNoteOff();
}

std::int32_t MidiToScoreNoteItem::StartTime() const {
    // A stored tick other than -1 wins over the event's.
    if (start == -1 && noteOnEvent) const_cast<MidiToScoreNoteItem*>(this)->start = OwnTick(*noteOnEvent);
    return start;
}

std::int32_t MidiToScoreNoteItem::EndTime() const {
    if (end == -1 && noteOffEvent) const_cast<MidiToScoreNoteItem*>(this)->end = OwnTick(*noteOffEvent);
    return end;
}

int MidiToScoreNoteItem::Pitch() const {
    // Key 0 looks the same as an unset pitch, so the event is asked; without an event `pitch`
    // answers.
    if (pitchCopy != 0 || !noteOnEvent) return pitchCopy ? static_cast<int>(pitchCopy) : pitch;
    return noteOnEvent->GetPitch();
}

MidiToScoreRestItem::MidiToScoreRestItem(std::int32_t from, std::int32_t to, int voiceIndex)
    : MidiToScoreItem(kRest) {
    start = from;
    end = to;
    voice = voiceIndex;
    // Called only to fill the cached `duration`.
    Duration();
}

}  // namespace lyr
