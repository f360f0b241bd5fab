#pragma once
// Events an edit collects before it changes any: each with its track and
// node, so that an event an earlier change removed (and may have freed) is
// recognised before it is touched.

#include <cstdint>
#include <utility>
#include <vector>

#include "midi/sequencer/MidiEvent.h"
#include "midi/sequencer/MidiSequencerHooks.h"
#include "midi/sequencer/MidiTrack.h"

namespace lyr {

struct HeldEvent {
    CMidiEvent* event = nullptr;
    int track = CMidiEvent::kNoTrack;
    MidiNode node = kNoNode;

    explicit HeldEvent(CMidiEvent* held)
        : event(held), track(static_cast<std::int8_t>(held->m_byTrack)), node(held->m_nNode) {}
    // The event while its track still holds it at its node; null once it left.
    CMidiEvent* Live() const {
        const CMidiTrack* owner = MidiCalls().GetTrack(track);
        return owner && owner->m_objects.GetAt(node) == event ? event : nullptr;
    }
};

// The track the events share; 127 when they lie on several or there are none.
inline std::uint8_t CommonTrack(const std::vector<HeldEvent>& events) {
    int common = -1;
    for (const HeldEvent& held : events) {
        if (common == -1) common = held.track;
        else if (common != held.track) return CMidiEvent::kNoTrack;
    }
    return common == -1 ? CMidiEvent::kNoTrack : static_cast<std::uint8_t>(common);
}

// Tells the views that notes changed (moved, when `moved`): the ones still
// in their tracks, with the extents they had before.
inline void TellNotesChanged(const std::vector<HeldEvent>& notes, std::uint8_t track, std::vector<RECT> extents,
                             bool moved, MidiView* view) {
    MidiHint hint;
    for (const HeldEvent& held : notes) {
        if (CMidiEvent* note = held.Live()) hint.objects.push_back(note);
    }
    hint.track = track;
    hint.extents = std::move(extents);
    MidiCalls().UpdateViews(moved ? kHintEventMoved : kHintEventChanged, view, hint);
}

}  // namespace lyr
