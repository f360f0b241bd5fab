// A slot's instrument (its Channel Prefix, Instrument Name and Program
// Change at tick 0) and the settling of a slot's channel key.

#include "midi/sequencer/MidiSequencerHooks.h"
#include "midi/sequencer/MidiSystemEvents.h"
#include "midi/sequencer/MidiTrack.h"

namespace lyr {
namespace {

// Works backwards from the Program Change: SetInstrument inserts that first, then finds or places
// the name directly before it and the prefix directly before the name. The position of these
// neighbours is what ties them together, so nothing may come between them. All edits share one
// undo group, and the views and console are told only after it closes. The channel key functions
// pass the allocation itself to the hooks.
inline constexpr int kHintInstrumentChanged = 9;
inline constexpr int kConsoleInstrumentKind = 9;

// Looks at the immediate predecessor only. The out parameter receives that node even when its type
// does not match, and kNoNode when the given node is the head.
CMetaEvent* MetaBefore(CMidiTrack& track, MidiNode node, std::uint8_t type, MidiNode& at) {
    at = node;
    if (!track.m_objects.Step(at, false)) at = kNoNode;
    auto* meta = dynamic_cast<CMetaEvent*>(track.EventAt(at));
    return meta && meta->m_byMetaType == type ? meta : nullptr;
}

// Links a copy of the event in just before the node, recorded for undo.
MidiNode InsertBefore(CMidiTrack& track, CMetaEvent& event, MidiNode node) {
    event.SetAbsTime(0);
    const MidiNode added = event.AddToTrack(track, false, node);
    // The undo record belongs to the linked copy, not to the caller's event, so the copy is looked
    // up through the returned node.
    if (CMidiEvent* copy = track.EventAt(added)) copy->UndoRecordInsertion(nullptr);
    return added;
}

}  // namespace

bool CMidiTrack::SetInstrument(std::uint8_t slot, const std::string* name, std::uint8_t program, bool notify) {
    MidiSequencerHooks& calls = MidiCalls();
    const auto* nameBytes = reinterpret_cast<const std::uint8_t*>(name ? name->data() : nullptr);
    const auto nameLength = static_cast<std::uint32_t>(name ? name->size() : 0);
    CMetaEvent nameEvent(CMetaEvent::kInstrumentName, nameLength, nameBytes);
    CMetaEvent prefix(CMetaEvent::kChannelPrefix, 1, &slot);
    calls.BeginUndoGroup(0);
    const MidiNode programNode = InsertProgramChange(slot, 0, program);
    // The undo group is already open here, so this exit has to close it too.
    if (programNode == kNoNode) {
        calls.EndUndoGroup(0);
        return false;
    }
    if (name) {
        MidiNode nameNode = kNoNode;
        if (CMetaEvent* existing = MetaBefore(*this, programNode, CMetaEvent::kInstrumentName, nameNode)) {
            // Recorded before the bytes are replaced, while the event still holds the old name.
            existing->UndoRecordChange(nullptr);
            existing->m_data.Assign(nameBytes, nameLength);
        } else {
            nameNode = InsertBefore(*this, nameEvent, programNode);
        }
        MidiNode prefixNode = kNoNode;
        const CMetaEvent* before = MetaBefore(*this, nameNode, CMetaEvent::kChannelPrefix, prefixNode);
        const std::uint8_t* data = before ? before->GetData() : nullptr;
        // A prefix for another slot is not reused. For slot 3 behind a prefix holding 5, a new
        // prefix with 3 goes between that one and the name, because GetChannelInstrumentName
        // accepts a name only with its own channel's prefix right before it.
        if (nameNode != kNoNode && !(data && before->m_data.Length() >= 1 && data[0] == slot))
            InsertBefore(*this, prefix, nameNode);
    }
    calls.EndUndoGroup(0);
    if (notify) {
        MidiHint hint;
        hint.track = static_cast<std::uint8_t>(m_nNumber);
        calls.UpdateViews(kHintInstrumentChanged, nullptr, hint);
        calls.ConsoleRefresh(0, kConsoleInstrumentKind, 0, m_nNumber, 255);
    }
    return true;
}

void CMidiTrack::AllocateChannelKey(std::uint8_t slot) { MidiCalls().AllocateChannelKey(*this, slot); }

void CMidiTrack::AllocateAllChannelKeys() {
    for (std::uint8_t slot = 0; slot < 16; ++slot)
        if (m_channelUse.m_anCounts[slot] != 0) AllocateChannelKey(slot);
}

}  // namespace lyr
