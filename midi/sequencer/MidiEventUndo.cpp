// The undo list's actions on events: putting a saved copy back over a changed
// event, putting a removed event back at its node and place, and taking an
// inserted event out again. Each puts the event back after the node that was
// before it when the change was recorded.

#include "midi/sequencer/MidiEvent.h"
#include "midi/sequencer/MidiTrack.h"

namespace lyr {
namespace {

// Selected again when its image says it was; the old selection node is stale.
void Reselect(CMidiEvent& event) {
    if (event.m_nSelectNode == kNoNode) return;
    event.m_nSelectNode = kNoNode;
    event.SetSelected(true, false, nullptr);
}

}  // namespace

bool CMidiEvent::UndoRestoreChange(MidiUndoRecord& record) {
    CMidiTrack& track = SongTrack(record.m_nTrack);
    auto* saved = dynamic_cast<CMidiEvent*>(record.m_pObject);
    CMidiEvent* live = track.EventAt(record.m_nNode);
    if (!saved || !live || saved == live) return false;

    live->SetSelected(false, false, nullptr);
    live->ReleaseItems();
    live->RemoveChannelUse(track);
    live->AssignFrom(saved, true);
    record.m_pObject = nullptr;  // freed
    live->m_nNode = record.m_nNode;
    live->m_byTrack = static_cast<std::uint8_t>(track.m_nNumber);
    live->AddChannelUse(track);
    live->m_pItems = nullptr;
    Reselect(*live);
    track.m_objects.MoveAfter(record.m_nPrevNode, record.m_nNode);
    return true;
}

bool CMidiEvent::UndoRestoreRemoval(MidiUndoRecord& record) {
    CMidiTrack& track = SongTrack(record.m_nTrack);
    auto* event = dynamic_cast<CMidiEvent*>(record.m_pObject);
    // The node must be free again: storing over an object there would lose it.
    if (!event || record.m_nNode == kNoNode || track.m_objects.GetAt(record.m_nNode) != nullptr) return false;
    if (!track.m_objects.SetAt(record.m_nNode, event)) return false;

    event->m_nNode = record.m_nNode;
    event->m_byTrack = static_cast<std::uint8_t>(track.m_nNumber);
    event->AddChannelUse(track);
    event->m_pItems = nullptr;
    Reselect(*event);
    track.m_objects.MoveAfter(record.m_nPrevNode, record.m_nNode);
    return true;
}

bool CMidiEvent::UndoRemoveInsertion(MidiUndoRecord& record) {
    CMidiTrack& track = SongTrack(record.m_nTrack);
    auto* event = dynamic_cast<CMidiEvent*>(record.m_pObject);
    if (!event || record.m_nNode == kNoNode || track.m_objects.GetAt(record.m_nNode) != event) return false;

    event->SetSelected(false, false, nullptr);
    event->ReleaseItems();
    event->RemoveChannelUse(track);
    track.m_objects.RemoveAt(record.m_nNode);
    return true;  // the event stays with the undo record
}

}  // namespace lyr
