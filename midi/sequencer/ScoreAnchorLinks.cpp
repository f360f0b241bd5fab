// Inserting and unlinking score anchors: the track order, the groups of one
// page and system with their leaders, and the page heads.

#include "midi/sequencer/MidiTrack.h"
#include "midi/sequencer/ScoreAnchor.h"

namespace lyr {

namespace {

// The code compares only neighbours in the track order, so a group is a run of adjacent anchors
// with equal page and system.
bool SameSystem(const CScoreAnchor& a, const CScoreAnchor& b) {
    return a.m_byPage == b.m_byPage && a.m_bySystem == b.m_bySystem;
}

// The mask keeps the index within 0 to 63, and the returned reference lets callers assign the slot
// as well as read it.
CScoreAnchor*& PageHead(CMidiTrack& track, std::uint8_t page) { return track.m_apPageHeads[page & 63u]; }

// No flag marks a leader. One that stands alone in the leader list has both links null, so only
// m_pFirstLeader tells it from a plain member, and with a null track it does not count as a
// leader.
bool IsLeaderIn(const CMidiTrack* track, const CScoreAnchor& anchor) {
    return anchor.m_pNextLeader || anchor.m_pPrevLeader || (track && track->m_pFirstLeader == &anchor);
}

// Hands the events that follow `from` in the track, up to the next anchor,
// to `parent` (keeping their times).
void Reparent(CMidiTrack& track, const CMidiEvent& from, CMidiEvent* parent) {
    MidiNode pos = from.m_nNode;
    // StepEvent returns the event at pos and moves pos on, so this first call only passes over
    // `from` itself.
    track.StepEvent(pos, true);
    while (CMidiEvent* event = track.StepEvent(pos, true)) {
        if (event->IsAnchor()) break;
        event->SetParent(parent, true, true);
    }
}

// Hands every event of the track that hangs on `anchor` to `parent` (keeping
// their times). They are looked for in the whole track: the note-off of a
// note sounding over the next barline lies beyond the next anchor, and a note
// that a glissando carries into the next system hangs on an anchor after it.
void ReparentChildren(CMidiTrack& track, const CMidiEvent& anchor, CMidiEvent* parent) {
    MidiNode pos = track.m_objects.Head();
    while (CMidiEvent* event = track.StepEvent(pos, true)) {
        if (event->m_pParent == &anchor) event->SetParent(parent, true, true);
    }
}

}  // namespace

bool CScoreAnchor::IsLeader() const { return IsLeaderIn(GetTrackObject(), *this); }

// The base class places the event first, because the id, the reparenting and the links all depend
// on its node. They are applied to the anchor the track holds at that node. A zero node, or an
// object there that is no anchor, skips all of them.
MidiNode CScoreAnchor::InsertNearAnchor(CMidiTrack& track) {
    const MidiNode node = CMidiEvent::InsertNearAnchor(track);
    CScoreAnchor* r = node ? AsScoreAnchor(track.EventAt(node)) : nullptr;
    if (!r) return node;
    ++track.m_nAnchorCount;
    r->m_wAnchorId = track.m_anchorIds.Claim(node);
    Reparent(track, *r, r);
    LinkInserted(track, *r);
    return node;
}

// r must already stand in the track's list with its time, page and system set, since its
// neighbours are found from its node and its group from those fields. The track order is linked
// first, because the leader search at the end walks back through m_pPrevAnchor.
void CScoreAnchor::LinkInserted(CMidiTrack& track, CScoreAnchor& r) {
    // The previous anchor in the track's list.
    CScoreAnchor* p = nullptr;
    MidiNode pos = r.m_nNode;
    track.StepEvent(pos, false);
    while (CMidiEvent* event = track.StepEvent(pos, false)) {
        if ((p = AsScoreAnchor(event))) break;
    }
    const std::int32_t tick = r.GetAbsTime();
    r.m_pPrevAnchor = p;
    if (p) {
        r.m_pNextAnchor = p->m_pNextAnchor;
        p->m_pNextAnchor = &r;
        // The upper four bits stay r's own and the lower four come from p: 0x35 with p at 0x12
        // gives 0x32. If both share a tick, the whole byte is taken from p further down.
        r.m_byMode = static_cast<std::uint8_t>((r.m_byMode & 0xF0u) | (p->m_byMode & 0x0Fu));
        r.m_byKeySig = p->m_byKeySig;
        r.m_byMeterNum = p->m_byMeterNum;
        r.m_byMeterDen = p->m_byMeterDen;
        r.m_placement4 = p->m_placement4;
        r.m_placement16 = p->m_placement16;
        if (p->GetAbsTime() == tick) r.m_byMode = p->m_byMode;
        // A change of page between p and r makes r the first anchor of its page.
        if (p->m_byPage != r.m_byPage) PageHead(track, r.m_byPage) = &r;
    } else {
        r.m_pNextAnchor = track.m_pFirstAnchor;
        track.m_pFirstAnchor = &r;
        PageHead(track, r.m_byPage) = &r;
    }

    if (CScoreAnchor* f = r.m_pNextAnchor) {
        f->m_pPrevAnchor = &r;
        // A following anchor at the same tick overrides what p gave for the mode and the
        // placements, while key signature and meter stay those of p.
        if (f->GetAbsTime() == tick) {
            r.m_byMode = f->m_byMode;
            r.m_placement4 = f->m_placement4;
            r.m_placement16 = f->m_placement16;
        }
        if (SameSystem(*f, r)) {
            // r now starts f's group.
            if (IsLeaderIn(&track, *f)) {
                r.m_pNextLeader = f->m_pNextLeader;
                r.m_pPrevLeader = f->m_pPrevLeader;
                f->m_pNextLeader = f->m_pPrevLeader = nullptr;
                // If f was the only leader, its links were both null and this pointer alone hands
                // the role to r.
                if (track.m_pFirstLeader == f) track.m_pFirstLeader = &r;
                if (r.m_pPrevLeader) r.m_pPrevLeader->m_pNextLeader = &r;
                if (r.m_pNextLeader) r.m_pNextLeader->m_pPrevLeader = &r;
            }
            // If f was not a leader, r lies inside the group and needs no leader links.
            return;
        }
    }
    if (p && SameSystem(*p, r)) return;

    // r starts a group of its own: link it after the nearest leader before it.
    CScoreAnchor* leader = p;
    while (leader && !IsLeaderIn(&track, *leader)) leader = leader->m_pPrevAnchor;
    // With leaders A and C and r placed after a plain member of A's group, the walk back stops at
    // A: r gets A before it and C after it, A points on to r, and the last line of the method
    // points C back to r.
    if (leader) {
        r.m_pPrevLeader = leader;
        r.m_pNextLeader = leader->m_pNextLeader;
        leader->m_pNextLeader = &r;
    } else {
        r.m_pPrevLeader = nullptr;
        r.m_pNextLeader = track.m_pFirstLeader;
        track.m_pFirstLeader = &r;
    }
    if (r.m_pNextLeader) r.m_pNextLeader->m_pPrevLeader = &r;
}

// Children are moved first, while m_pPrevAnchor still names their new parent. The count and the id
// are touched only if the node still resolves to this anchor in the track's list.
bool CScoreAnchor::Unlink(bool reparent, bool remove) {
    CMidiTrack* track = GetTrackObject();
    const bool inTrack = track && m_nNode && track->m_objects.GetAt(m_nNode) == this;
    if (reparent && inTrack) ReparentChildren(*track, *this, m_pPrevAnchor);

    bool wasHead = false;
    if (track && PageHead(*track, m_byPage) == this) {
        // The slot is cleared before the next anchor is looked at, so it stays null when that
        // anchor is on another page.
        PageHead(*track, m_byPage) = nullptr;
        wasHead = true;
    }
    CScoreAnchor* next = m_pNextAnchor;
    CScoreAnchor* prev = m_pPrevAnchor;
    if (next) {
        // Called while the old links still stand, before they are overwritten.
        next->UndoRecordChange(nullptr);
        next->m_pPrevAnchor = prev;
        if (wasHead && next->m_byPage == m_byPage) PageHead(*track, m_byPage) = next;
    }
    if (prev) {
        prev->UndoRecordChange(nullptr);
        prev->m_pNextAnchor = next;
    } else if (track && track->m_pFirstAnchor == this) {
        track->m_pFirstAnchor = next;
    }

    if (IsLeaderIn(track, *this)) {
        // The next anchor inherits the lead if it shares the system; otherwise the group ends and
        // its neighbours are joined. With leaders A, B, C and B alone in its system, A and C come
        // to point at each other. With a second anchor in B's system, that one takes B's place
        // between them.
        CScoreAnchor* successor = next && SameSystem(*next, *this) ? next : nullptr;
        CScoreAnchor* before = m_pPrevLeader;
        CScoreAnchor* after = m_pNextLeader;
        if (before) before->UndoRecordChange(nullptr);
        if (after) after->UndoRecordChange(nullptr);
        if (successor) {
            successor->m_pPrevLeader = before;
            successor->m_pNextLeader = after;
        }
        CScoreAnchor* forBefore = successor ? successor : after;
        CScoreAnchor* forAfter = successor ? successor : before;
        if (before) before->m_pNextLeader = forBefore;
        if (after) after->m_pPrevLeader = forAfter;
        if (track && track->m_pFirstLeader == this) track->m_pFirstLeader = forBefore;
    }

    m_pNextAnchor = m_pPrevAnchor = m_pNextLeader = m_pPrevLeader = nullptr;
    if (inTrack && track->m_nAnchorCount > 0) --track->m_nAnchorCount;
    if (inTrack) track->m_anchorIds.Release(m_wAnchorId, m_nNode);
    // Calls the base version directly, as the override below would unlink a second time.
    if (remove) return CMidiEvent::RemoveFromTrack(track, true, nullptr);
    return true;
}

// Unlinking has to come first: it recognises the anchor as part of the track by its node, which
// must still resolve.
bool CScoreAnchor::RemoveFromTrack(CMidiTrack* track, bool notify, MidiView* source) {
    Unlink(true, false);
    return CMidiEvent::RemoveFromTrack(track, notify, source);
}

bool CScoreAnchor::UndoRestoreRemoval(MidiUndoRecord& record) {
    if (!CMidiEvent::UndoRestoreRemoval(record)) return false;
    CMidiTrack& track = SongTrack(record.m_nTrack);
    // The old id is tried first. If it cannot be claimed, the anchor comes back under a new id.
    if (!track.m_anchorIds.ClaimId(m_wAnchorId, m_nNode)) m_wAnchorId = track.m_anchorIds.Claim(m_nNode);
    return true;
}

bool CScoreAnchor::UndoRemoveInsertion(MidiUndoRecord& record) {
    // Kept from before the base call, so that Release gets the node the id was claimed with.
    const MidiNode node = m_nNode;
    if (!CMidiEvent::UndoRemoveInsertion(record)) return false;
    SongTrack(record.m_nTrack).m_anchorIds.Release(m_wAnchorId, node);
    return true;
}

}  // namespace lyr
