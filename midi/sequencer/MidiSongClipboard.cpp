// Copy and paste of the song's selection through "MIDI_EDIT" blocks.

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <utility>

#include "midi/sequencer/MidiClipboard.h"
#include "midi/sequencer/MidiNoteEvent.h"
#include "midi/sequencer/MidiSequencerHooks.h"
#include "midi/sequencer/MidiSong.h"
#include "midi/sequencer/MidiSystemEvents.h"

namespace lyr {
namespace {

// More pasted objects than this repaint every view instead of a list.
constexpr std::size_t kMostListed = 99;
constexpr int kTransportTracksChanged = 14;


// The selection in record order: a note-on with a partner is followed by
// its note-off, a note-off with a partner comes only there, and objects
// that link into their source stay behind.
std::vector<const CMidiEvent*> ClipEvents(const CHandleList& selection) {
    std::vector<const CMidiEvent*> events;
    MidiNode pos = selection.Head();
    while (const CMidiObject* object = selection.Step(pos, true)) {
        const CMidiEvent* event = object->AsEvent();
        if (!event || !IsClipboardEvent(*event)) continue;
        if (event->IsNote() && event->IsNoteOff() && event->GetPartner()) continue;
        events.push_back(event);
        if (event->IsNote() && event->IsNoteOn() && event->GetPartner()) events.push_back(event->GetPartner());
    }
    return events;
}

bool SamePitchAndSlot(const CMidiEvent& on, const CMidiEvent& off) {
    return on.GetPitch() == off.GetPitch() && on.GetChannel() == off.GetChannel();
}

}  // namespace

std::vector<std::uint8_t> CMidiSong::CopySelection(std::int32_t anchor) const {
    const std::vector<const CMidiEvent*> events = ClipEvents(m_selection);
    if (events.empty()) return {};
    MidiClipHeader header;
    header.count = static_cast<std::uint32_t>(events.size());
    std::int32_t earliest = CMidiEvent::kNoTime;
    std::int32_t latest = 0;
    for (const CMidiEvent* event : events) {
        if (const std::uint8_t track = event->GetTrack(); track != kNoTrack) {
            header.lowestTrack = std::min(header.lowestTrack, track);
            header.highestTrack = std::max(header.highestTrack, track);
        }
        const std::int32_t tick = event->GetAbsTime();
        earliest = std::min(earliest, tick);
        latest = std::max(latest, tick);
    }
    MidiSequencerHooks& calls = MidiCalls();
    header.first = calls.SnapToMeasureGrid(earliest);
    header.last = calls.SnapToMeasureGrid(latest);
    header.anchor = anchor == CMidiEvent::kNoTime ? header.first : anchor;
    return WriteMidiClip(header, events);
}

CMidiTrack* CMidiSong::MakeTrack(int number, bool& created) {
    if (number < 0 || number >= kNoTrack) return nullptr;
    if (CMidiTrack* track = GetTrack(number)) return track;
    if (static_cast<std::size_t>(number) < m_tracks.size()) {
        auto* track = new (std::nothrow) CMidiTrack();
        if (!track) return nullptr;
        track->m_nNumber = static_cast<std::int8_t>(number);
        track->m_nDisplayNumber = number;
        m_tracks[static_cast<std::size_t>(number)] = track;
        CMetaEvent end(CMetaEvent::kEndOfTrack, 0, nullptr);
        end.AddToTrack(*track, false, kEndNode);
        created = true;
        return track;
    }
    while (m_tracks.size() <= static_cast<std::size_t>(number)) {
        if (AppendTrack() == kNoTrack) return nullptr;
        created = true;
    }
    return GetTrack(number);
}

int CMidiSong::PasteClip(const MidiClip& clip, int target, std::int32_t tick, int offset) {
    MidiSequencerHooks& calls = MidiCalls();
    std::int32_t selStart = 0;
    std::int32_t selEnd = 0;
    calls.GetTimeRange(selStart, selEnd);
    if (tick == CMidiEvent::kNoTime) tick = selStart;
    const std::int32_t at = calls.SnapToMeasureGrid(tick);

    std::int8_t firstSelected = kNoTrack;
    const std::int32_t selectedTracks = CountSelectedTracks(&firstSelected, nullptr);
    const bool hasTarget = target != kNoTrack;
    const int lowest = clip.header.lowestTrack;
    int shift = 0;
    if (offset + lowest > 0) {
        shift = offset;
    } else if (selectedTracks > 0 && !hasTarget) {
        shift = firstSelected - lowest;
    }

    BeginMidiUndoGroup(nullptr, 0);
    CollapseSelection(false, nullptr);
    const std::int32_t lengthBefore = calls.GetSongLength();
    // 64-bit: the block's anchor and ticks are whatever the clipboard held.
    const std::int64_t timeShift = std::int64_t{at} - clip.header.anchor;

    struct Pasted {
        CMidiTrack* track;
        CMidiEvent* event;
        MidiNode node;  // stays the event's while it is in the track
    };
    std::vector<Pasted> pasted;
    pasted.reserve(clip.records.size());
    bool tracksCreated = false;
    bool keysCopied = false;
    // The note-on pasted from the record before, which a note-off record pairs with.
    const CMidiEvent* openOn = nullptr;
    for (const MidiClipRecord& record : clip.records) {
        const CMidiEvent* pairWith = std::exchange(openOn, nullptr);
        const MidiObjectCopy scratch(CreateMidiObjectFromImage(record.image));
        CMidiEvent* event = scratch ? scratch->AsEvent() : nullptr;
        if (!event) continue;
        event->SetAbsTime(
            static_cast<std::int32_t>(std::clamp<std::int64_t>(event->m_nOffset + timeShift, 0, CMidiEvent::kMaxTime)));
        event->Detach();
        const std::uint8_t slot = event->GetChannel();
        const int recorded = event->GetTrack();
        const int destination = (hasTarget ? target : recorded) + shift;
        if (event->IsEndOfTrackMeta() || (event->IsTempoOrMeter() && destination != 0)) continue;
        // A note-off belongs to the note-on right before it, and to no other.
        const bool noteOff = event->IsNote() && event->IsNoteOff();
        if (noteOff && (!pairWith || pairWith->GetTrack() != destination || !SamePitchAndSlot(*pairWith, *event))) {
            continue;
        }
        // A damaged block may give the note-off a time before its note-on's:
        // it is put at the note-on, and the note of no length is left out.
        if (noteOff) {
            const CNoteEvent* on = pairWith->AsNoteEvent();
            const std::int32_t start = on ? on->OwnTime() : pairWith->GetAbsTime();
            if (event->GetAbsTime() < start) event->SetAbsTime(start);
        }
        CMidiTrack* track = MakeTrack(destination, tracksCreated);
        if (!track) continue;
        event->m_byTrack = static_cast<std::uint8_t>(destination);
        if (!record.data.empty()) {
            if (!event->AllocData(static_cast<std::uint32_t>(record.data.size()))) continue;
            std::memcpy(event->GetDataPointer(), record.data.data(), record.data.size());
            event->UnlockData();
        }
        if (destination != recorded && slot < 16 && (track->m_channelUse.m_nMask & (1u << slot)) == 0) {
            if (const CMidiTrack* source = GetTrack(recorded)) {
                track->m_awRoutes[slot] = source->m_awRoutes[slot];
                keysCopied = true;
            }
        }
        const MidiNode node = event->AddToTrack(*track, false, kEndNode);
        CMidiEvent* added = track->EventAt(node);
        if (!added) continue;
        added->UndoRecordInsertion(nullptr);
        pasted.push_back({track, added, node});
        if (added->IsNote() && added->IsNoteOn()) openOn = added;
    }

    for (bool moved = true; moved;) {
        moved = false;
        for (const Pasted& item : pasted) moved = item.track->ResortObject(item.node) || moved;
    }
    // Same-key notes the paste laid over others are resolved. What went away
    // in it (a pasted note itself, or one a block that overlapped itself
    // laid over another) leaves the list: its node no longer holds it.
    const auto inTrack = [](const Pasted& item) { return item.track->EventAt(item.node) == item.event; };
    for (const Pasted& item : pasted) {
        if (!inTrack(item) || !item.event->IsNote() || !item.event->IsNoteOn() || !item.event->GetPartner()) continue;
        item.track->ResolveNoteOverlaps(item.node, nullptr);
    }
    std::erase_if(pasted, [&inTrack](const Pasted& item) { return !inTrack(item); });
    MidiHint hint;
    for (const Pasted& item : pasted) {
        hint.objects.push_back(item.event);
        if (!(item.event->IsNote() && item.event->IsNoteOff() && item.event->GetPartner())) {
            item.event->SetSelected(true, false, nullptr);
        }
    }
    EndMidiUndoGroup(nullptr, 0);

    hint.track = static_cast<std::uint8_t>(hasTarget ? target : kNoTrack);
    if (calls.GetSongLength() != lengthBefore || pasted.size() > kMostListed || tracksCreated) {
        calls.UpdateViews(kHintSongLength, nullptr, MidiHint{});
    } else {
        calls.UpdateViews(kHintEventInserted, nullptr, hint);
    }
    if ((tracksCreated || keysCopied) && !calls.NotificationsSuspended()) {
        calls.NotifyTransport(0, kTransportTracksChanged, 0);
    }
    calls.SetModifiedFlag();
    return pasted.empty() ? 0 : 1;
}

}  // namespace lyr
