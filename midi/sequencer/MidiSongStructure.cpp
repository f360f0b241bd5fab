// The edits that change the song's shape: a new song, tracks added and
// deleted, a range transposed and shifted, a range cleared.

#include <algorithm>
#include <new>
#include <vector>

#include "midi/sequencer/EventIterator.h"
#include "midi/sequencer/HeldEvents.h"
#include "midi/sequencer/MidUndoList.h"
#include "midi/sequencer/MidiSong.h"
#include "midi/sequencer/MidiSystemEvents.h"

namespace lyr {
namespace {

constexpr int kTransportTrackGone = 24;
constexpr std::int32_t kNewSongLength = 10000;

// The undo record of a track added (taken back: deleted) or deleted (taken
// back: added, empty; its objects come back through their own records).
// Taking it back turns it into its own inverse for redo.
class TrackUndoRecord final : public CMidiObject {
public:
    static constexpr std::uint32_t kImageSize = 10;

    TrackUndoRecord(CMidiSong& song, bool added, int number)
        : m_song(song), m_bAdded(added), m_bDeletion(!added), m_nNumber(number) {}

    MidiClassTag GetClassTag() const override { return MidiClassTag::None; }
    std::uint32_t GetObjectSize() const override { return kImageSize; }
    bool ApplyUndo(std::intptr_t /*record*/) override {
        const bool added = m_bAdded;
        m_bAdded = !m_bAdded;
        if (added) return m_song.DeleteTrack(m_nNumber, true, false) != CMidiSong::kNoTrack;
        if (m_song.AddTrack(false, m_nNumber, true, false) == CMidiSong::kNoTrack) return false;
        // A deleted track that comes back gets a window again (its old ones closed with it).
        if (m_bDeletion) MidiCalls().OpenTrackView(m_nNumber);
        return true;
    }

    // Into the document's undo list, which owns it from then on.
    static void Record(CMidiSong& song, bool added, int number) {
        auto* record = new (std::nothrow) TrackUndoRecord(song, added, number);
        if (record && record->UndoRecordCopy(nullptr) != record) record->FreeStorage();
    }

protected:
    TrackUndoRecord(const TrackUndoRecord&) = default;
    CMidiObject* NewCopy() const override { return new (std::nothrow) TrackUndoRecord(*this); }

private:
    CMidiSong& m_song;
    bool m_bAdded;
    bool m_bDeletion;
    int m_nNumber;
};

std::int32_t TimeOf(const CMidiEvent& event) { return event.CMidiEvent::GetAbsTime(); }

// Whether undo is recorded: asked only when the caller wants it (asking
// empties the redo list, which undo and redo themselves must keep).
bool Recording(bool undo) { return undo && MidiCalls().DocumentUndoList() != nullptr; }

void TellTrack(int code, int track) {
    MidiHint hint;
    hint.track = static_cast<std::uint8_t>(track);
    MidiCalls().UpdateViews(code, nullptr, hint);
}

// The objects of tracks first to last that pass the filter with ticks from
// `from` to `to` (both included), each track's in list order.
std::vector<HeldEvent> CollectRange(const CMidiSong& song, int first, int last, std::uint32_t filter, std::int32_t from,
                                    std::int32_t to) {
    std::vector<HeldEvent> range;
    for (int n = std::max(first, 0); n <= last && n < static_cast<int>(song.m_tracks.size()); ++n) {
        CMidiTrack* track = song.m_tracks[static_cast<std::size_t>(n)];
        if (!track) continue;
        HandleListLock lock(track->m_objects);
        MidiNode pos = track->m_objects.Head();
        while (CMidiEvent* event = track->StepEvent(pos, true)) {
            const std::int32_t time = TimeOf(*event);
            if (time > to) break;
            if (time >= from && CTrackCursor::Admits(*event, filter)) range.emplace_back(event);
        }
    }
    return range;
}

// Gives the event a new tick and moves it to its place, recorded for undo when asked.
void MoveTo(CMidiEvent& event, std::int32_t tick, bool record) {
    tick = std::clamp(tick, 0, CMidiEvent::kMaxTime);
    if (tick == TimeOf(event)) return;
    if (record) event.UndoRecordChange(nullptr);
    event.SetAbsTime(tick);
    if (CMidiTrack* track = event.GetTrackObject()) track->ResortObject(event.m_nNode, record);
}

}  // namespace

int CMidiSong::InitNew() {
    MidiSequencerHooks& calls = MidiCalls();
    calls.StoreSongLength(kNewSongLength);
    m_header.m_wFormat = 1;
    if (AddTrack(true, kNoTrack, false, true) == kNoTrack || AddTrack(true, kNoTrack, false, true) == kNoTrack)
        return 0;
    SetSmpteOffset(0, 0, 0, 0, 0);
    SetTempoAt(0, 0, true, true, kEndNode, false, 0);
    SetTimeSignatureAt(4, 2, 0, 8, 0);
    // The setters select what they insert; a new song has nothing selected.
    UnselectAll(nullptr);
    m_undoList.Clear();
    m_redoList.Clear();
    return 1;
}

std::int8_t CMidiSong::AddTrack(bool endOfTrack, int number, bool notify, bool undo) {
    MidiSequencerHooks& calls = MidiCalls();
    if (number != kNoTrack && (number < 0 || number > kNoTrack)) return kNoTrack;
    if (number != kNoTrack && GetTrack(number)) return static_cast<std::int8_t>(number);
    if (number == kNoTrack && m_tracks.size() >= static_cast<std::size_t>(kNoTrack)) return kNoTrack;
    undo = Recording(undo);

    std::int32_t start = 0;
    std::int32_t end = 0;
    calls.GetTimeRange(start, end);
    SelectRange(start, start, nullptr, CTrackCursor::kAllObjects);
    UnselectAll(nullptr);

    auto* track = new (std::nothrow) CMidiTrack();
    if (!track) return kNoTrack;
    if (undo) BeginMidiUndoGroup(nullptr, 0);
    if (number == kNoTrack) number = static_cast<int>(m_tracks.size());
    if (m_tracks.size() <= static_cast<std::size_t>(number)) m_tracks.resize(static_cast<std::size_t>(number) + 1);
    m_tracks[static_cast<std::size_t>(number)] = track;
    track->m_nNumber = static_cast<std::int8_t>(number);
    track->m_nDisplayNumber = GetTrackOrdinal(number);
    if (number == 0) track->m_wFlags |= CMidiTrack::kTempoTrack;
    if (undo) TrackUndoRecord::Record(*this, true, number);

    if (endOfTrack) {
        if (calls.GetSongLength() < 0) calls.SetSongLength(0, true, true);
        CMetaEvent eot(CMetaEvent::kEndOfTrack, 0, nullptr);
        const MidiNode node = eot.AddToTrack(*track, false, kEndNode);
        if (CMidiEvent* added = track->EventAt(node); added && undo) added->UndoRecordInsertion(nullptr);
        calls.RetargetTrackPorts(number);
    }
    ++m_header.m_wTrackCount;
    if (notify) TellTrack(kHintTrackAdded, number);
    for (std::size_t n = static_cast<std::size_t>(number) + 1; n < m_tracks.size(); ++n) {
        if (!m_tracks[n]) continue;
        ++m_tracks[n]->m_nDisplayNumber;
        if (notify) TellTrack(kHintTrackRenamed, static_cast<int>(n));
    }
    if (undo) EndMidiUndoGroup(nullptr, 0);
    return static_cast<std::int8_t>(number);
}

std::int8_t CMidiSong::DeleteTrack(int number, bool notify, bool undo) {
    if (number < 0) return DeleteSpecialTrack(-number, notify ? 1 : 0, undo ? 1 : 0);
    CMidiTrack* track = GetTrack(number);
    if (!track) return kNoTrack;
    MidiSequencerHooks& calls = MidiCalls();
    undo = Recording(undo);
    if (undo) BeginMidiUndoGroup(nullptr, 0);

    std::int32_t start = 0;
    std::int32_t end = 0;
    calls.GetTimeRange(start, end);
    SelectRange(start, start, nullptr, CTrackCursor::kAllObjects);
    UnselectAll(nullptr);
    if (notify && !calls.NotificationsSuspended()) calls.NotifyTransport(0, kTransportTrackGone, number);

    if (undo) {
        // Each object into the undo list, tail first, so that taking the
        // deletion back puts every one at its old node.
        while (CMidiEvent* event = track->EventAt(track->m_objects.Tail())) event->RemoveFromTrack(track, false, nullptr);
    }
    // What is left goes with the track; the song's channel counters let go of it first.
    MidiNode pos = track->m_objects.Head();
    while (CMidiEvent* event = track->StepEvent(pos, true)) event->RemoveChannelUse(*track);
    m_tracks[static_cast<std::size_t>(number)] = nullptr;
    track->ReleaseItems();
    delete track;
    while (!m_tracks.empty() && !m_tracks.back()) m_tracks.pop_back();
    if (m_header.m_wTrackCount > 0) --m_header.m_wTrackCount;

    for (std::size_t n = static_cast<std::size_t>(number) + 1; n < m_tracks.size(); ++n) {
        if (!m_tracks[n]) continue;
        --m_tracks[n]->m_nDisplayNumber;
        if (notify) TellTrack(kHintTrackRenamed, static_cast<int>(n));
    }
    if (undo) {
        TrackUndoRecord::Record(*this, false, number);
        EndMidiUndoGroup(nullptr, 0);
    }
    calls.SetModifiedFlag();
    return static_cast<std::int8_t>(number);
}

void CMidiSong::TransposeAndShift(int pitchDelta, std::int32_t tickDelta, int first, int last, std::uint32_t filter,
                                  std::int32_t from, std::int32_t to, bool noUndo) {
    if (pitchDelta == 0 && tickDelta == 0) return;
    MidiSequencerHooks& calls = MidiCalls();
    const bool record = !noUndo;
    if (record) BeginMidiUndoGroup(nullptr, 0);
    if (tickDelta > 0 && to >= calls.GetSongLength()) {
        const std::int64_t length = std::int64_t{calls.GetSongLength()} + tickDelta;
        calls.SetSongLength(static_cast<std::int32_t>(std::min<std::int64_t>(length, CMidiEvent::kMaxTime)), true, true);
    }
    // Collected first: what moves later in time is not met again.
    std::vector<HeldEvent> range = CollectRange(*this, first, last, filter, from, to);

    if (pitchDelta != 0) {
        for (const HeldEvent& held : range) {
            CMidiEvent* note = held.event;
            if (!note->IsNote() || note->GetNoteOn()) continue;
            const auto pitch = static_cast<std::uint8_t>(std::clamp(note->GetPitch() + pitchDelta, 12, 108));
            for (CMidiEvent* half : {note, note->GetNoteOff()}) {
                if (!half || half->GetPitch() == pitch) continue;
                if (record) half->UndoRecordChange(nullptr);
                half->SetPitch(pitch);
            }
        }
    }

    if (tickDelta != 0) {
        // Later moves go from the end backwards and earlier ones from the
        // start, so that objects keep their order among each other.
        if (tickDelta > 0) std::reverse(range.begin(), range.end());
        for (const HeldEvent& held : range) {
            CMidiEvent* event = held.Live();
            if (!event) continue;
            CMidiEvent* partner = event->GetPartner();
            std::int64_t tick = std::int64_t{TimeOf(*event)} + tickDelta;
            if (partner && event->IsNoteOff() && TimeOf(*partner) < from) {
                // Crossing the start of the range: cut there when the range
                // moves later; kept from running back before its note-on.
                tick = tickDelta > 0 ? from : std::max<std::int64_t>(tick, TimeOf(*partner) + 1);
            } else if (partner && event->IsNoteOn() && TimeOf(*partner) > to) {
                // Crossing the end: cut there when the range moves earlier;
                // moved along rather than ending before its new start.
                if (tickDelta < 0) MoveTo(*partner, to, record);
                else if (TimeOf(*partner) <= tick) MoveTo(*partner, static_cast<std::int32_t>(std::min<std::int64_t>(TimeOf(*partner) + tickDelta, CMidiEvent::kMaxTime)), record);
            }
            MoveTo(*event, static_cast<std::int32_t>(std::clamp<std::int64_t>(tick, 0, CMidiEvent::kMaxTime)), record);
        }
    }

    MidiHint hint;
    hint.track = static_cast<std::uint8_t>(first == last ? first : kNoTrack);
    hint.tickFrom = tickDelta < 0 ? std::max(0, from + tickDelta) : from;
    hint.tickTo = tickDelta > 0 ? static_cast<std::int32_t>(std::min<std::int64_t>(std::int64_t{to} + tickDelta, CMidiEvent::kNoTime)) : to;
    calls.UpdateViews(kHintRangeShifted, nullptr, hint);
    calls.SetModifiedFlag();
    if (record) EndMidiUndoGroup(nullptr, 0);
}

void CMidiSong::DeleteRange(int first, int last, std::uint32_t filter, std::int32_t from, std::int32_t to,
                            bool notify) {
    MidiSequencerHooks& calls = MidiCalls();
    BeginMidiUndoGroup(nullptr, 0);
    const std::vector<HeldEvent> range = CollectRange(*this, first, last, filter, from, to);
    auto inside = [&](const CMidiEvent& event) { return TimeOf(event) >= from && TimeOf(event) <= to; };

    std::vector<HeldEvent> removals;
    std::vector<std::pair<HeldEvent, std::int32_t>> moves;
    auto remove = [&](CMidiEvent* event) {
        const bool listed = std::any_of(removals.begin(), removals.end(),
                                        [event](const HeldEvent& held) { return held.event == event; });
        if (!listed) removals.emplace_back(event);
    };
    for (const HeldEvent& held : range) {
        CMidiEvent* event = held.event;
        CMidiEvent* partner = event->GetPartner();
        if (event->IsNote() && partner) {
            CMidiEvent* on = event->IsNoteOn() ? event : partner;
            // A note crossing a border is cut at it.
            if (inside(*partner) || to == CMidiEvent::kNoTime) remove(on);
            else moves.emplace_back(held, TimeOf(*partner) < from ? from : to);
        } else if (event->IsEndOfTrackMeta()) {
            moves.emplace_back(held, from);
        } else {
            remove(event);
        }
    }

    for (const auto& [held, tick] : moves) {
        CMidiEvent* event = held.Live();
        if (!event) continue;
        MoveTo(*event, tick, true);
        if (notify) event->NotifyViews(kHintEventMoved, nullptr, 0);
    }
    for (const HeldEvent& held : removals) {
        if (CMidiEvent* event = held.Live()) event->RemoveFromTrack(nullptr, false, nullptr);
    }
    if (notify) {
        MidiHint hint;
        hint.track = static_cast<std::uint8_t>(first == last ? first : kNoTrack);
        hint.tickFrom = from;
        hint.tickTo = to;
        calls.UpdateViews(kHintTrackSelected, nullptr, hint);
    }
    calls.SetModifiedFlag();
    EndMidiUndoGroup(nullptr, 0);
}

}  // namespace lyr
