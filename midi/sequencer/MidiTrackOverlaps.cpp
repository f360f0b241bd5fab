// Overlapping notes of a track: detecting them while the document keeps
// linked notes, and resolving them (one note against its neighbours, or the
// whole track) while it does not.

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "midi/sequencer/MidiNoteEvent.h"
#include "midi/sequencer/MidiSequencerHooks.h"
#include "midi/sequencer/MidiTrack.h"
#include "midi/sequencer/items/CoordMap.h"
#include "midi/sequencer/items/MidiView.h"

namespace lyr {
namespace {

bool KeepsLinkedNotes() {
    const MidiTimeBase* base = MidiCalls().TimeBase();
    return base ? base->keepLinkedNotes : MidiTimeBase{}.keepLinkedNotes;
}

// A half's own tick: a tied note's GetAbsTime reaches for the end of its chain.
std::int32_t OwnTime(const CMidiEvent& event) { return event.CMidiEvent::GetAbsTime(); }

bool SameKey(const CMidiEvent& a, const CMidiEvent& b) {
    return a.GetPitch() == b.GetPitch() && a.GetChannel() == b.GetChannel();
}

void Tell(int code, const CMidiTrack& track, std::vector<CMidiObject*> objects) {
    MidiHint hint;
    hint.objects = std::move(objects);
    hint.track = static_cast<std::uint8_t>(track.m_nNumber);
    MidiCalls().UpdateViews(code, nullptr, hint);
}

// A copy of a note's half at the tick, linked in beside `node` as it is:
// no pairing (the caller sets the partners) and recorded as inserted.
CNoteEvent* LinkHalfCopy(const CNoteEvent& half, CMidiTrack& track, bool after, MidiNode node, std::int32_t tick) {
    auto* copy = dynamic_cast<CNoteEvent*>(half.Clone());
    if (!copy) return nullptr;
    copy->m_pItems = nullptr;
    copy->m_nSelectNode = kNoNode;
    copy->SetAbsTime(tick);
    if (!copy->CMidiEvent::LinkIntoTrack(track, after, node)) return nullptr;  // freed there
    copy->AddChannelUse(track);
    copy->UndoRecordInsertion(nullptr);
    return copy;
}

// The rectangle of a note in the view's window, to repaint after a change.
RECT DeviceExtent(MidiView& view, const CMidiEvent& note) {
    RECT device{};
    if (std::unique_ptr<CCoordMap> map = view.GetViewDC()) map->LPtoDPRect(note.GetTimeExtent(&view), &device);
    return device;
}

}  // namespace

bool CMidiTrack::HasOverlappingNotes() const {
    if (!KeepsLinkedNotes()) return false;
    // Per key, the channels with a note sounding.
    std::array<std::uint16_t, 128> sounding{};
    MidiNode pos = m_objects.Head();
    while (const CMidiEvent* event = StepEvent(pos, true)) {
        if (!event->IsNote() || !event->GetPartner()) continue;
        const std::uint8_t channel = event->GetChannel();
        if (channel > 15) continue;
        std::uint16_t& keys = sounding[event->GetPitch() & 0x7F];
        const auto bit = static_cast<std::uint16_t>(1u << channel);
        const bool on = (keys & bit) != 0;
        if (event->IsNoteOn() == on) return true;
        keys = static_cast<std::uint16_t>(keys ^ bit);
    }
    return false;
}

bool CMidiTrack::MergeNotePair(CMidiEvent* other, CMidiEvent* note) {
    auto* mOn = other ? other->AsNoteEvent() : nullptr;
    auto* nOn = note ? note->AsNoteEvent() : nullptr;
    if (!mOn || !nOn || mOn == nOn) return false;
    CNoteEvent* mOff = mOn->m_pPartner;
    CNoteEvent* nOff = nOn->m_pPartner;
    if (!mOff || !nOff) return false;

    const std::int32_t mStart = OwnTime(*mOn);
    const std::int32_t mEnd = OwnTime(*mOff);
    const std::int32_t nStart = OwnTime(*nOn);
    const std::int32_t nEnd = OwnTime(*nOff);
    if (mStart >= mEnd) return false;
    MidiSequencerHooks& calls = MidiCalls();

    if (mStart < nStart) {
        if (nStart >= mEnd) return false;
        if (nEnd < mEnd) {
            // The note lies inside the other one: the other is split around it.
            mOn->UndoRecordChange(nullptr);
            mOff->UndoRecordChange(nullptr);
            CNoteEvent* cut = LinkHalfCopy(*mOff, *this, false, nOn->m_nNode, nStart);
            if (!cut) return false;
            CNoteEvent* resumed = LinkHalfCopy(*mOn, *this, true, nOff->m_nNode, nEnd);
            if (!resumed) {
                cut->RemoveFromTrack(this, false, nullptr);
                return false;
            }
            mOn->m_pPartner = cut;
            cut->m_pPartner = mOn;
            resumed->m_pPartner = mOff;
            mOff->m_pPartner = resumed;
            Tell(kHintEventInserted, *this, {cut, resumed});
        } else {
            // The other ends inside the note: it ends where the note starts.
            mOff->ReleaseItems();
            mOff->UndoRecordChange(nullptr);
            mOff->SetAbsTime(nStart);
            m_objects.MoveBefore(nOn->m_nNode, mOff->m_nNode);
            Tell(kHintEventMoved, *this, {mOff});
        }
    } else {
        if (mStart >= nEnd) return false;
        if (nEnd < mEnd) {
            // The other starts inside the note: it starts where the note ends.
            mOn->ReleaseItems();
            mOn->UndoRecordChange(nullptr);
            mOn->SetAbsTime(nEnd);
            m_objects.MoveAfter(nOff->m_nNode, mOn->m_nNode);
            Tell(kHintEventMoved, *this, {mOn});
        } else {
            // The other lies inside the note: it goes, both halves.
            mOn->RemoveFromTrack(this, true, nullptr);
        }
    }
    calls.SetModifiedFlag();
    return true;
}

std::int32_t CMidiTrack::LongestNote() const {
    std::int32_t longest = 0;
    MidiNode pos = m_objects.Head();
    while (const CMidiEvent* event = StepEvent(pos, true)) {
        if (!event->IsNote() || !event->IsNoteOn()) continue;
        if (const CMidiEvent* off = event->GetPartner()) longest = std::max(longest, OwnTime(*off) - OwnTime(*event));
    }
    return longest;
}

std::int32_t CMidiTrack::ResolveNoteOverlaps(MidiNode node, MidiView* view, std::int32_t longest) {
    if (KeepsLinkedNotes()) return 0;
    CMidiEvent* event = EventAt(node);
    CNoteEvent* note = event ? event->AsNoteEvent() : nullptr;
    if (!note || !note->IsNoteOn()) return 0;
    CNoteEvent* off = note->m_pPartner;
    if (!off) {
        note->RemoveFromTrack(this, false, nullptr);
        return kHintEventRemoved;
    }
    const std::int32_t start = OwnTime(*note);
    const std::int32_t end = OwnTime(*off);
    if (start == end) {
        // A note of no length cannot sound.
        note->RemoveFromTrack(this, true, view);
        MidiCalls().SetModifiedFlag();
        return kHintEventRemoved;
    }

    HandleListLock lock(m_objects);
    // The walk starts at the earliest note-on of the key that starts with the note.
    MidiNode from = kNoNode;
    MidiNode pos = node;
    StepEvent(pos, false);
    for (MidiNode here = pos; const CMidiEvent* before = StepEvent(pos, false); here = pos) {
        if (OwnTime(*before) < start) break;
        if (before->IsNote() && before->IsNoteOn() && SameKey(*before, *note)) from = here;
    }
    if (!from) {
        from = node;
        StepEvent(from, true);
    }

    // Past `end` only the note-off of a note sounding across `start` can
    // overlap; none ends as late as `start` + the longest note.
    const std::int64_t horizon = longest == kNoLongest ? INT64_MAX : std::int64_t{start} + longest;
    bool changed = false;
    MidiNode at = from;
    while (CMidiEvent* object = EventAt(at)) {
        if (OwnTime(*object) >= horizon && OwnTime(*object) >= end) break;
        MidiNode next = at;
        StepEvent(next, true);
        if (object == note || object == off || !object->IsNote() || !SameKey(*object, *note)) {
            at = next;
            continue;
        }
        const bool last = OwnTime(*object) >= end;
        CMidiEvent* other = object->IsNoteOn() ? object : object->GetPartner();
        MidiNode previous = at;
        StepEvent(previous, false);
        RECT repaint{};
        if (view && other && other->GetPartner()) repaint = DeviceExtent(*view, *other->GetPartner());
        const bool merged = other && MergeNotePair(other, note);
        if (view && merged) view->Invalidate(&repaint, false);
        changed = changed || merged;
        if (last) break;
        if (merged) {
            // What now follows the predecessor: a moved-in object or the
            // successor of a removed one is visited too.
            at = previous;
            if (previous) StepEvent(at, true);
            else at = m_objects.Head();
        } else {
            at = next;
        }
    }
    return changed ? kHintEventChanged : 0;
}

bool CMidiTrack::ResolveAllOverlaps(MidiView* view) {
    HandleListLock lock(m_objects);
    MidiNode node = m_objects.Head();
    while (CMidiEvent* event = EventAt(node)) {
        // The step is taken before the call, past the note's own note-off: a
        // note the call removes takes only its two halves with it.
        const CMidiEvent* partner = event->GetPartner();
        MidiNode next = node;
        StepEvent(next, true);
        while (partner && EventAt(next) == partner) StepEvent(next, true);
        ResolveNoteOverlaps(node, view);
        // A note still there steps on from itself (what the call moved in
        // after it is visited).
        if (EventAt(node) == event) StepEvent(node, true);
        else node = next;
    }
    return true;
}

}  // namespace lyr
