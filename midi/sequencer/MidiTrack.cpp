// The track's construction and destruction, its walks, end time and selected flag.

#include "midi/sequencer/MidiTrack.h"

#include <stdexcept>

#include "midi/sequencer/MidiEvent.h"
#include "midi/sequencer/MidiSequencerHooks.h"
#include "midi/sequencer/items/MidiView.h"

namespace lyr {

// Each channel starts routed to the same channel of port 0. The voice keys need an explicit fill
// because 0 would read as voice 0 of instrument 0.
CMidiTrack::CMidiTrack() {
    for (std::uint16_t c = 0; c < 16; ++c) m_awRoutes[c] = c;
    m_awVoiceKeys.fill(kNoVoiceKey);
}

CMidiTrack::~CMidiTrack() {
    m_objects.Lock();  // for the whole emptying; Release below unpins it
    while (CMidiObject* object = m_objects.RemoveTail()) {
        // An object that owns items must let go of them while its storage still exists.
        if (CMidiItemOwner* owner = object->AsItemOwner()) owner->ReleaseItems();
        object->FreeStorage();
    }
    MidiSequencerHooks& calls = MidiCalls();
    if (calls.HasDocument()) {
        MidiHint hint;
        // The hint holds the number as an unsigned byte, so a second-table track such as -1
        // appears as 255.
        hint.track = static_cast<std::uint8_t>(m_nNumber);
        calls.UpdateViews(kHintTrackDeleted, nullptr, hint);
    }
    m_objects.Release();
}

CMidiEvent* CMidiTrack::EventAt(MidiNode node) const {
    CMidiObject* object = m_objects.GetAt(node);
    return object ? object->AsEvent() : nullptr;
}

CMidiEvent* CMidiTrack::StepEvent(MidiNode& pos, bool forward) const {
    CMidiObject* object = m_objects.Step(pos, forward);
    return object ? object->AsEvent() : nullptr;
}

// Looks at the tail alone, which is enough only while the list stays in time order.
std::int32_t CMidiTrack::GetEndTime() const {
    const CMidiEvent* last = EventAt(m_objects.Tail());
    return last ? last->GetAbsTime() : CMidiEvent::kNoTime;
}

int CMidiTrack::GetFirstChannel() const {
    for (int c = 0; c < 16; ++c) {
        // The answer counts from 1 so that 0 can mean no channel: mask 0x0204 has bits 2 and 9 set
        // and gives 3.
        if (m_channelUse.m_nMask >> c & 1u) return c + 1;
    }
    return 0;
}

bool CMidiTrack::SetSelected(bool on) {
    const bool was = (m_wFlags & kSelected) != 0;
    if (on) m_wFlags |= kSelected;
    else m_wFlags &= static_cast<std::uint16_t>(~kSelected);
    // An unchanged flag ends here, so repeated calls cause no view updates.
    if (was == on) return was;
    MidiSequencerHooks& calls = MidiCalls();
    std::int32_t start = 0;
    std::int32_t end = 0;
    calls.GetTimeRange(start, end);
    // With an empty time range the flag has changed but the views are not told, as there is no
    // area to repaint.
    if (start < end) {
        // The time selection over the whole key range (logical y grows upwards).
        MidiHint hint;
        hint.track = static_cast<std::uint8_t>(m_nNumber);
        hint.extents.push_back(KeyRangeRect(start, end));
        calls.UpdateViews(kHintTrackSelected, nullptr, hint);
    }
    return was;
}

RECT CMidiTrack::KeyRangeRect(std::int32_t from, std::int32_t to) {
    // Ticks run along x and key rows along y, so the top edge holds the larger y value. Code that
    // expects top to be less than bottom would take this rectangle for an empty one.
    return RECT{from, kKeyRowOrigin + kKeyRangeHeight, to, kKeyRowOrigin};
}

CMidiTrack& SongTrack(int index) {
    CMidiTrack* track = MidiCalls().GetTrack(index);
    if (!track) throw std::invalid_argument("MIDI track index outside the song");
    return *track;
}

}  // namespace lyr
