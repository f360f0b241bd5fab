// The undo list: recording, groups, taking back the newest group, clearing.

#include "midi/sequencer/MidUndoList.h"

#include <algorithm>
#include <stdexcept>

#include "midi/sequencer/MidiScoreRef.h"
#include "midi/sequencer/MidiSequencerHooks.h"

namespace lyr {

// Keeps the edit history as a flat list of typed records and plays it backwards. The Add methods
// append records between a group open and a group close. UndoLastGroup measures the newest group
// from the tail, takes its records back newest first through Apply, and tells the views once the
// whole group is done. Given a second list, Apply writes inverse records into it, so redo is the
// same code with the two lists swapped. Ownership governs the order of steps: a dropped record
// frees the object it owns unless Apply has cleared the pointer first.
CMidUndoRecord::CMidUndoRecord(std::int32_t kind, CMidiObject* object, std::int32_t track, MidiNode node,
                               MidiNode prev, MidiNode next)
    : m_nKind(kind), m_nNextNode(next) {
    m_record.m_pObject = object;
    m_record.m_nTrack = track;
    m_record.m_nNode = node;
    m_record.m_nPrevNode = prev;
}

// An inserted object still belongs to its track, so for that kind the pointer is only forgotten.
void CMidUndoRecord::FreeObject() {
    if (m_nKind == kUndoRemoved || m_nKind == kUndoChanged || m_nKind == kUndoCopy) {
        if (m_record.m_pObject) m_record.m_pObject->FreeStorage();
    }
    m_record.m_pObject = nullptr;
}

MidiNode CMidUndoList::Add(CMidUndoRecord* record) {
    const MidiNode node = m_records.AddTail(record);
    // Only the record goes; the object stays with the caller. RecordIntoUndoList relies on this
    // when it frees its own copy after a failed AddChange.
    if (!node) delete record;
    return node;
}

MidiNode CMidUndoList::AddInsertion(CMidiObject* object, std::int32_t track, MidiNode node, MidiNode prev,
                                    MidiNode next) {
    return Add(new CMidUndoRecord(kUndoInserted, object, track, node, prev, next));
}

MidiNode CMidUndoList::AddRemoval(CMidiObject* object, std::int32_t track, MidiNode node, MidiNode prev,
                                  MidiNode next) {
    return Add(new CMidUndoRecord(kUndoRemoved, object, track, node, prev, next));
}

MidiNode CMidUndoList::AddChange(CMidiObject* object, std::int32_t track, MidiNode node, MidiNode prev,
                                 MidiNode next) {
    return Add(new CMidUndoRecord(kUndoChanged, object, track, node, prev, next));
}

MidiNode CMidUndoList::AddCopy(CMidiObject* object) {
    return Add(new CMidUndoRecord(kUndoCopy, object, -1, kNoNode, kNoNode, kNoNode));
}

MidiNode CMidUndoList::OpenGroup(std::uint16_t flags) {
    auto* record = new CMidUndoRecord(kUndoGroupOpen, nullptr, -1, kNoNode, kNoNode, kNoNode);
    record->m_wGroupFlags = flags;
    return Add(record);
}

// Counts back from the new close record to its open record. Open, open, close, close gives walked
// 4 and content 0, so all four are removed; with one insertion inside, content is 1 and the group
// stays.
MidiNode CMidUndoList::CloseGroup(std::uint16_t flags) {
    auto* close = new CMidUndoRecord(kUndoGroupClose, nullptr, -1, kNoNode, kNoNode, kNoNode);
    close->m_wGroupFlags = flags;
    const MidiNode closeNode = Add(close);
    if (!closeNode) return kNoNode;

    std::uint32_t walked = 0;
    std::uint32_t content = 0;
    int depth = 0;
    MidiNode pos = m_records.Tail();
    while (auto* record = static_cast<CMidUndoRecord*>(m_records.Step(pos, false))) {
        ++walked;
        if (record->m_nKind == kUndoGroupClose) ++depth;
        else if (record->m_nKind == kUndoGroupOpen) --depth;
        else ++content;
        // The walk starts on the close record itself, so depth is 1 after the first step and falls
        // to 0 at the matching open; nested pairs cancel out.
        if (depth <= 0) break;
    }
    if (content > 0) return closeNode;

    for (std::uint32_t n = 0; n < walked; ++n) {
        auto* record = static_cast<CMidUndoRecord*>(m_records.RemoveTail());
        record->FreeObject();
        delete record;
    }
    return kNoNode;
}

CMidUndoRecord* CMidUndoList::RecordAt(MidiNode node) const {
    return static_cast<CMidUndoRecord*>(m_records.GetAt(node));
}

// Objects held by removal, change and copy records are freed along with them; inserted objects
// stay in their tracks.
void CMidUndoList::Clear() {
    while (!m_records.IsEmpty()) {
        auto* record = static_cast<CMidUndoRecord*>(m_records.RemoveTail());
        record->FreeObject();
        delete record;
    }
    m_records.Release();
}

namespace {

// Meta type 3 is the track name in standard MIDI files. A track is listed once however many name
// events the group touched.
void CollectRenamedTrack(const CMidiObject& object, std::int32_t track, CMidUndoList::Collected& collected) {
    if (object.IsMetaType(3) && std::find(collected.renamedTracks.begin(), collected.renamedTracks.end(), track) ==
                                    collected.renamedTracks.end())
        collected.renamedTracks.push_back(track);
}

}  // namespace

bool CMidUndoList::Apply(CMidUndoRecord& record, Collected& collected, CMidUndoList* redo) {
    MidiUndoRecord& saved = record.m_record;
    switch (record.m_nKind) {
    case kUndoInserted: {
        CMidiObject* object = saved.m_pObject ? saved.m_pObject->GetObjectAt(saved.m_nTrack, saved.m_nNode) : nullptr;
        // The node may hold another object by now, or none; the song and the redo list are then
        // left alone.
        if (!object || object != saved.m_pObject) return false;
        // Recorded for redo before it leaves, so that the record has its nodes.
        CMidiObject* kept = redo ? object->UndoRecordRemoval(redo) : nullptr;
        CollectRenamedTrack(*object, saved.m_nTrack, collected);
        if (!object->UndoRemoveInsertion(saved)) {
            return false;
        }
        collected.removed.push_back(object);
        // Without a redo record nothing owns the removed object. UndoLastGroup frees it only after
        // the views are told, because the hint still carries its pointer.
        if (!kept) collected.toFree.push_back(object);
        return true;
    }
    case kUndoChanged: {
        CMidiObject* copy = saved.m_pObject;
        // The saved copy is not the object in the track; track and node lead to the live one,
        // which takes the old values back.
        CMidiObject* live = copy ? copy->GetObjectAt(saved.m_nTrack, saved.m_nNode) : nullptr;
        if (!live) return false;
        const RECT extent = live->GetTimeExtent(nullptr);
        // Must come before the restore: redo needs the values that are about to be overwritten.
        if (redo) live->UndoRecordChange(redo);
        if (!live->UndoRestoreChange(saved)) return false;
        CollectRenamedTrack(*live, saved.m_nTrack, collected);
        // Empty extents are left out, so extents and changed cannot be matched by index.
        if (extent.left < extent.right && extent.bottom < extent.top) collected.extents.push_back(extent);
        collected.changed.push_back(live);
        return true;
    }
    case kUndoRemoved: {
        CMidiObject* object = saved.m_pObject;
        if (!object || !object->UndoRestoreRemoval(saved)) return false;
        // The caller runs FreeObject on this record next, and a pointer left here would free an
        // object the track holds again. When the restore fails the pointer stays, and the object
        // goes with the record.
        saved.m_pObject = nullptr;  // back in its track
        if (redo) object->UndoRecordInsertion(redo);
        CollectRenamedTrack(*object, saved.m_nTrack, collected);
        collected.reinserted.push_back(object);
        return true;
    }
    case kUndoCopy: {
        CMidiObject* object = saved.m_pObject;
        if (!object) return false;
        const bool applied = object->ApplyUndo(reinterpret_cast<std::intptr_t>(&record));
        // With a redo list the object moves to the redo record.
        if (redo && RecordIntoUndoList(MidiUndoKind::Copy, *object, *redo)) saved.m_pObject = nullptr;
        return applied;
    }
    default:
        // Group open and close records, nested ones included, end up here and change nothing.
        return true;
    }
}

bool CMidUndoList::UndoLastGroup(CMidUndoList* redo) {
    if (m_records.IsEmpty()) return false;
    MidiSequencerHooks& calls = MidiCalls();

    // The walk: the tail record and, when it closes a group, everything back
    // to the group's open record (nested groups included).
    std::uint32_t walked = 0;
    std::uint16_t flags = 0;
    int depth = 0;
    std::int32_t track = -2;  // none noted yet
    MidiNode pos = m_records.Tail();
    while (auto* record = static_cast<CMidUndoRecord*>(m_records.Step(pos, false))) {
        ++walked;
        if (record->m_nKind == kUndoGroupClose) {
            ++depth;
            // Flags of nested groups are merged in, so one rebuild at the end serves the whole
            // group.
            flags |= record->m_wGroupFlags;
        } else if (record->m_nKind == kUndoGroupOpen) {
            --depth;
            flags |= record->m_wGroupFlags;
        } else if (record->m_nKind != kUndoCopy) {
            const std::int32_t recordTrack = record->m_record.m_nTrack;
            // Tracks 3 and 3 give 3; 3 and 5 give 127, which stays even if another 5 follows. Copy
            // records are passed over since they carry track -1.
            track = (track == -2 || track == recordTrack) ? recordTrack : 127;
        }
        if (depth <= 0) break;
    }
    // Has to be read before the loop below removes the tail.
    const bool group = static_cast<CMidUndoRecord*>(m_records.GetTail())->m_nKind == kUndoGroupClose;

    Collected collected;
    // The same flags go along, so that taking this group back later triggers the same follow-up
    // work. If no inverse gets recorded, CloseGroup drops the pair again.
    if (redo) redo->OpenGroup(flags);
    for (std::uint32_t n = 0; n < walked; ++n) {
        // Newest first: a record's nodes describe the track as it was around its own edit, so
        // later edits must be undone before it.
        auto* record = static_cast<CMidUndoRecord*>(m_records.RemoveTail());
        // A lone record that closes no group is only dropped; a record of a
        // track the song no longer has cannot be taken back.
        if (group && n + 1 < walked) {
            // A record that throws is given up alone; the loop goes on with the rest of the group.
            try {
                Apply(*record, collected, redo);
            } catch (const std::invalid_argument&) {
            }
        }
        record->FreeObject();
        delete record;
    }
    if (redo) redo->CloseGroup(flags);

    // Runs before the object hints, so the measures are already rebuilt when the views hear of the
    // events.
    if (flags & kUndoRebuildsMeasures) {
        calls.RebuildMeasures();
        calls.UpdateViews(kHintSongLength, nullptr, MidiHint{});
        if (!calls.NotificationsSuspended()) calls.NotifyTransport(0, kHintSongLength, 0);
    }
    const std::uint8_t hintTrack = static_cast<std::uint8_t>(track == -2 ? 127 : track);
    auto tell = [&](int code, std::vector<CMidiObject*>& objects, std::vector<RECT>* extents) {
        if (objects.empty()) return;
        MidiHint hint;
        hint.track = hintTrack;
        hint.objects = std::move(objects);
        if (extents) hint.extents = std::move(*extents);
        calls.UpdateViews(code, nullptr, hint);
    };
    tell(kHintEventInserted, collected.reinserted, nullptr);
    tell(kHintEventRemoved, collected.removed, nullptr);
    tell(kHintEventMoved, collected.changed, &collected.extents);
    for (CMidiObject* object : collected.toFree) object->FreeStorage();

    for (std::int32_t renamed : collected.renamedTracks) {
        if (renamed == 127 || !calls.GetTrack(renamed)) continue;
        MidiHint hint;
        hint.track = static_cast<std::uint8_t>(renamed);
        calls.UpdateViews(kHintTrackRenamed, nullptr, hint);
        calls.TrackNameChanged(renamed);
    }
    if ((flags & kUndoTempoCurve) && calls.IsLinkedToScore()) ScoreNoteWriterSlot().Get()->WriteTempoToScore();
    return true;
}

CMidiObject* RecordIntoUndoList(MidiUndoKind kind, CMidiObject& object, CMidUndoList& list) {
    const std::int32_t track = object.GetTrackIndex();
    switch (kind) {
    case MidiUndoKind::Change: {
        // The clone holds the object as it is now, so a change must be recorded before the edit is
        // made.
        CMidiObject* copy = object.Clone();
        if (!copy) return nullptr;
        if (!list.AddChange(copy, track, object.GetNode(1), object.GetPrevNode(), object.GetNextNode())) {
            copy->FreeStorage();
            return nullptr;
        }
        return copy;
    }
    case MidiUndoKind::Removal:
        // The record takes over the object itself, not a copy. Its node and neighbours are read
        // here, so record it while it is still in the track.
        return list.AddRemoval(&object, track, object.GetNode(1), object.GetPrevNode(), object.GetNextNode())
                   ? &object
                   : nullptr;
    case MidiUndoKind::Insertion:
        // The reverse order holds for an insertion: the object must already be in its track to
        // have a node to record.
        return list.AddInsertion(&object, track, object.GetNode(1), object.GetPrevNode(), object.GetNextNode())
                   ? &object
                   : nullptr;
    case MidiUndoKind::Copy:
        return list.AddCopy(&object) ? &object : nullptr;
    }
    return nullptr;
}

MidiNode BeginMidiUndoGroup(CMidUndoList* list, std::uint16_t flags) {
    if (!list) list = MidiCalls().DocumentUndoList();
    return list ? list->OpenGroup(flags) : kNoNode;
}

// Must get the same list as the matching begin call, since CloseGroup looks for the open record in
// its own list.
MidiNode EndMidiUndoGroup(CMidUndoList* list, std::uint16_t flags) {
    if (!list) list = MidiCalls().DocumentUndoList();
    return list ? list->CloseGroup(flags) : kNoNode;
}

}  // namespace lyr
