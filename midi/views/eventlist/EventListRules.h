#pragma once
// What the event list asks of an event: whether it is a row at all, where
// it ends, and the new event of a Create New Event choice with its place.

#include <cstdint>
#include <memory>

namespace lyr {

class CMidiEvent;

// MIDI messages, system exclusive and meta events are rows; score anchors
// and the renderer's own objects are not.
bool IsListedEvent(const CMidiEvent& event);
// The event's time plus its duration (a note-on's end).
std::int32_t EventEndTick(const CMidiEvent& event);
// The new event of a kind id and, for a controller or meta event, its
// controller or meta kind id, with its initial data; null for any other id.
std::unique_ptr<CMidiEvent> MakeNewEvent(int kind, int subtype);
// Meta events that belong at the song's start (number, copyright, name,
// SMPTE offset) and at its end (End of Track).
bool IsPlacedAtStart(const CMidiEvent& event);
bool IsPlacedAtEnd(const CMidiEvent& event);

}  // namespace lyr
