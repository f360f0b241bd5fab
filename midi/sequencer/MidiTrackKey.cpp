// The key signature of a track: a Key Signature meta event (sharps, minor).

#include "midi/sequencer/MidiSequencerHooks.h"
#include "midi/sequencer/MidiSystemEvents.h"
#include "midi/sequencer/MidiTrack.h"

namespace lyr {

// Stores a key signature as two bytes, signed sharps and then a minor flag, and reads back the one
// found for a tick. The setter raises a negative tick to 0 and lengthens the song before inserting
// beyond its end, all within one undo group.
void CMidiTrack::SetKeySignatureAt(std::int8_t sharps, bool minor, std::int32_t tick) {
    MidiSequencerHooks& calls = MidiCalls();
    const std::uint8_t bytes[2] = {static_cast<std::uint8_t>(sharps), static_cast<std::uint8_t>(minor ? 1 : 0)};
    CMetaEvent key(CMetaEvent::kKeySignature, 2, bytes);
    calls.BeginUndoGroup(0);
    if (tick < 0) tick = 0;
    if (tick > calls.GetSongLength()) calls.SetSongLength(tick, true, true);
    key.SetAbsTime(tick);
    key.InsertIntoTrack(*this, true, true, kEndNode, true, true);
    calls.EndUndoGroup(0);
}

// Data of any length but two reads as no event: 0 sharps, not minor. Either output pointer may be
// null.
void CMidiTrack::GetKeySignatureAt(std::int8_t* sharps, bool* minor, std::int32_t tick) const {
    const CMetaEvent probe(CMetaEvent::kKeySignature, 0, nullptr);
    const auto* found = dynamic_cast<const CMetaEvent*>(EventAt(probe.FindSameSetting(*this, true, false, tick, kNoNode)));
    const std::uint8_t* data = found ? found->GetData() : nullptr;
    const bool two = data && found->m_data.Length() == 2;
    // The cast restores the sign: -3 is stored as 0xFD and comes back as -3.
    if (sharps) *sharps = two ? static_cast<std::int8_t>(data[0]) : 0;
    if (minor) *minor = two && data[1] != 0;
}

}  // namespace lyr
