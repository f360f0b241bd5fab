// The settings a track keeps as events: its name, its channels' programs and
// controllers, and the instrument name of a channel. Each lookup asks the
// track for the event of the same setting in force at a tick; each setter
// inserts a copy that replaces one of the same setting at the same tick.

#include <cstring>

#include "midi/sequencer/MidiChannelEvent.h"
#include "midi/sequencer/MidiSequencerHooks.h"
#include "midi/sequencer/MidiSystemEvents.h"
#include "midi/sequencer/MidiTrack.h"

namespace lyr {
namespace {

const CMetaEvent* MetaAt(const CMidiTrack& track, MidiNode node, std::uint8_t type) {
    const auto* meta = dynamic_cast<const CMetaEvent*>(track.EventAt(node));
    return meta && meta->m_byMetaType == type ? meta : nullptr;
}

// The node before `node`, 0 at the head.
MidiNode PrevNode(const CMidiTrack& track, MidiNode node) {
    MidiNode pos = node;
    return track.m_objects.Step(pos, false) ? pos : kNoNode;
}

std::string MetaText(const CMetaEvent& meta) {
    const std::uint8_t* data = meta.GetData();
    return data ? std::string(reinterpret_cast<const char*>(data), meta.m_data.Length()) : std::string();
}

// Inserts a copy of the channel event at the tick, searching from the
// nearer end of the track, the song lengthened to the tick first.
MidiNode InsertChannelSetting(CMidiTrack& track, CMidiEvent& event, std::int32_t tick) {
    MidiSequencerHooks& calls = MidiCalls();
    if (tick < 0) tick = 0;
    const std::int32_t length = calls.GetSongLength();
    if (tick > length) calls.SetSongLength(tick, true, true);
    event.SetAbsTime(tick);
    return event.InsertIntoTrack(track, tick < length / 2, true, kEndNode, true, true);
}

}  // namespace

void CMidiTrack::SetTrackName(const std::string& name, bool notify) {
    MidiSequencerHooks& calls = MidiCalls();
    CMetaEvent event(CMetaEvent::kTrackName, static_cast<std::uint32_t>(name.size()),
                     reinterpret_cast<const std::uint8_t*>(name.data()));
    calls.BeginUndoGroup(0);
    event.SetAbsTime(0);
    if (calls.GetSongLength() < 0) calls.SetSongLength(0, true, true);
    event.InsertIntoTrack(*this, true, true, kEndNode, true, true);
    calls.EndUndoGroup(0);
    if (!notify) return;
    MidiHint hint;
    hint.track = static_cast<std::uint8_t>(m_nNumber);
    calls.UpdateViews(kHintTrackRenamed, nullptr, hint);
    calls.TrackNameChanged(m_nNumber);
}

bool CMidiTrack::HasLyrics() const {
    // Stepping pins a long list itself.
    MidiNode pos = m_objects.Head();
    while (const CMidiEvent* event = StepEvent(pos, true))
        if (event->IsMetaType(CMetaEvent::kLyric)) return true;
    return false;
}

std::uint8_t CMidiTrack::GetProgramAt(std::uint8_t channel, std::int32_t tick, MidiNode* node) const {
    if (channel > 15 || (m_channelUse.m_nMask >> channel & 1u) == 0) return 0;
    const CProgramChangeEvent probe(channel, 0);
    const MidiNode found = probe.FindSameSetting(*this, false, false, tick, kEndNode);
    if (node) *node = found;
    const auto* program = dynamic_cast<const CProgramChangeEvent*>(EventAt(found));
    return program ? program->Program() : 0;
}

std::uint8_t CMidiTrack::GetControllerAt(std::uint8_t channel, std::uint8_t controller, std::int32_t tick,
                                         MidiNode* node) const {
    if (channel > 15 || (m_channelUse.m_nMask >> channel & 1u) == 0) return 0;
    const CControlChangeEvent probe(channel, controller, 0);
    const MidiNode found = probe.FindSameSetting(*this, true, false, tick, kEndNode);
    if (node) *node = found;
    const auto* change = dynamic_cast<const CControlChangeEvent*>(EventAt(found));
    return change ? change->Value() : 0;
}

MidiNode CMidiTrack::InsertControlChange(std::uint8_t channel, std::int32_t tick, std::uint8_t controller,
                                         std::uint8_t value) {
    CControlChangeEvent event(channel, controller, value);
    return InsertChannelSetting(*this, event, tick);
}

MidiNode CMidiTrack::InsertProgramChange(std::uint8_t channel, std::int32_t tick, std::uint8_t program) {
    CProgramChangeEvent event(channel, program);
    const MidiNode node = InsertChannelSetting(*this, event, tick);
    if (CMidiEvent* inserted = EventAt(node)) inserted->NotifyViews(kHintEventChanged, nullptr, 0);
    return node;
}

std::uint8_t CMidiTrack::GetChannelInstrumentName(std::uint8_t channel, std::string* text, int capacity) const {
    MidiNode node = kNoNode;
    const std::uint8_t program = GetProgramAt(channel, 0, &node);
    if (node == kNoNode) {
        if (text) text->clear();
        return 0;
    }
    if (!text) return program;
    text->clear();
    const MidiNode nameNode = PrevNode(*this, node);
    if (const CMetaEvent* name = MetaAt(*this, nameNode, CMetaEvent::kInstrumentName)) {
        // The name counts only with a Channel Prefix of this channel right before it.
        const CMetaEvent* prefix = MetaAt(*this, PrevNode(*this, nameNode), CMetaEvent::kChannelPrefix);
        const std::uint8_t* prefixData = prefix ? prefix->GetData() : nullptr;
        if (prefixData && prefix->m_data.Length() >= 1 && prefixData[0] == channel)
            *text = MetaText(*name).substr(0, static_cast<std::size_t>(capacity > 0 ? capacity - 1 : 0));
    }
    if (text->empty()) GetProgramName(*text, capacity, channel, program);
    return program;
}

}  // namespace lyr
