// Taking an event out of its track.

#include "midi/sequencer/MidiEvent.h"
#include "midi/sequencer/MidiSequencerHooks.h"
#include "midi/sequencer/MidiTrack.h"

namespace lyr {

bool CMidiEvent::RemoveFromTrack(CMidiTrack* track, bool notify, MidiView* source) {
    if (!track) track = GetTrackObject();
    // An event that its node does not hold is in no track: it is only freed.
    if (!track || m_nNode == kNoNode || track->m_objects.GetAt(m_nNode) != this) {
        FreeStorage();
        return false;
    }
    const bool taken = UndoRecordRemoval(nullptr) != nullptr;
    SetSelected(false, false, nullptr);
    RemoveChannelUse(*track);
    track->m_objects.RemoveAt(m_nNode);
    if (notify) NotifyViews(kHintEventRemoved, source, 0);
    MidiCalls().SetModifiedFlag();
    ReleaseItems();
    if (taken) return true;
    FreeStorage();
    return false;
}

}  // namespace lyr
