// A track made a copy of another (Track Properties' Duplicate).

#include "midi/sequencer/MidiEvent.h"
#include "midi/sequencer/MidiSequencerHooks.h"
#include "midi/sequencer/MidiTrack.h"

namespace lyr {

void CMidiTrack::CopyFrom(const CMidiTrack& source) {
    MidiSequencerHooks& calls = MidiCalls();
    std::int32_t start = 0;
    std::int32_t end = 0;
    calls.GetTimeRange(start, end);
    calls.SetTimeRange(start, start);
    calls.UnselectAll();

    m_chunk = source.m_chunk;
    m_nNameNode = source.m_nNameNode;
    m_nInstrumentNode = source.m_nInstrumentNode;
    m_wFlags = static_cast<std::uint16_t>(source.m_wFlags & ~kSelected);
    m_nLength = source.m_nLength;
    MidiNode pos = source.m_objects.Head();
    while (const CMidiEvent* event = source.StepEvent(pos, true)) {
        // The copy links to nothing of the source: no parent, no partner
        // (the new track pairs its notes as they come), its own data.
        const MidiObjectCopy scratch(event->Clone());
        CMidiEvent* copy = scratch ? scratch->AsEvent() : nullptr;
        if (!copy) continue;
        copy->Detach();
        if (CMidiEvent* added = EventAt(copy->AddToTrack(*this, false, kEndNode))) added->UndoRecordInsertion(nullptr);
    }
    // The routes last: the first object of a channel settles a route of its own.
    m_awRoutes = source.m_awRoutes;
}

}  // namespace lyr
