// The console values the channel table holds for files, put into the tracks
// before a song is written.

#include <algorithm>

#include "midi/sequencer/MidUndoList.h"
#include "midi/sequencer/MidiChannelEvent.h"
#include "midi/sequencer/MidiSequencerHooks.h"
#include "midi/sequencer/MidiSong.h"

namespace lyr {
namespace {

// The track's last event at tick 0 that sets what the probe sets; null when none.
const CMidiEvent* SettingAtStart(const CMidiTrack& track, const CMidiEvent& probe) {
    const CMidiEvent* found = nullptr;
    MidiNode pos = track.m_objects.Head();
    while (const CMidiEvent* event = track.StepEvent(pos, true)) {
        if (event->GetAbsTime() > 0) break;
        if (probe.SetsSameAs(*event)) found = event;
    }
    return found;
}

// Inserts the event at tick 0 unless the track already sets the same value there.
void HoldAtStart(CMidiTrack& track, CChannelDataEvent& event, std::uint8_t (*value)(const CMidiEvent&)) {
    const CMidiEvent* current = SettingAtStart(track, event);
    if (current && value(*current) == value(event)) return;
    event.InsertIntoTrack(track, true, true, kEndNode, false, true);
}

std::uint8_t ProgramOf(const CMidiEvent& event) {
    const auto* program = dynamic_cast<const CProgramChangeEvent*>(&event);
    return program ? program->Program() : 0xFF;
}

std::uint8_t ControlValueOf(const CMidiEvent& event) {
    const auto* control = dynamic_cast<const CControlChangeEvent*>(&event);
    return control ? control->Value() : 0xFF;
}

}  // namespace

void CMidiSong::ApplyConsoleSettings() {
    MidiSequencerHooks& calls = MidiCalls();
    BeginMidiUndoGroup(nullptr, 0);
    for (CMidiTrack* track : m_tracks) {
        if (!track) continue;
        const int slots = std::min(track->GetVoiceSlotCount(), 16);
        for (int slot = 0; slot < slots; ++slot) {
            if (track->m_channelUse.Count(slot, false) == 0) continue;
            const MidiChannelEntry entry = calls.GetChannelEntry(track->m_awRoutes[static_cast<std::size_t>(slot)]);
            const auto channel = static_cast<std::uint8_t>(slot);
            if (entry.heldFlags & 1) {
                CProgramChangeEvent program(channel, static_cast<std::uint8_t>(entry.program & 0x7F));
                HoldAtStart(*track, program, ProgramOf);
            }
            if (entry.heldFlags & 2) {
                CControlChangeEvent volume(channel, 7, static_cast<std::uint8_t>(entry.volume & 0x7F));
                HoldAtStart(*track, volume, ControlValueOf);
            }
            if (entry.heldFlags & 4) {
                CControlChangeEvent pan(channel, 10, static_cast<std::uint8_t>(entry.pan & 0x7F));
                HoldAtStart(*track, pan, ControlValueOf);
            }
        }
    }
    EndMidiUndoGroup(nullptr, 0);
}

}  // namespace lyr
