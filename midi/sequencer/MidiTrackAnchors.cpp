// The track's lookups of score anchors by key and tick, and the clearing and
// removal of the anchors of a place.

#include "midi/sequencer/MidiEvent.h"
#include "midi/sequencer/MidiSequencerHooks.h"
#include "midi/sequencer/MidiTrack.h"
#include "midi/sequencer/ScoreAnchor.h"

namespace lyr {

namespace {

// Finds score anchors by packed key, id or tick, and deletes the events that hang under them. A
// key holds part, page and system in its upper three bytes and the anchor's ordinal in that place,
// from 1, in the low byte. GetAnchorKey makes such keys and the Find methods turn them back into
// nodes. Key searches start at a page head and follow the leader and next-anchor links, so they
// need the chain in order, with the anchors of one place side by side.
constexpr std::uint8_t kTimeSignature = 0x58;

std::uint8_t PageOf(std::int32_t key) { return static_cast<std::uint8_t>(static_cast<std::uint32_t>(key) >> 16); }
std::uint8_t SystemOf(std::int32_t key) { return static_cast<std::uint8_t>(static_cast<std::uint32_t>(key) >> 8); }
std::uint8_t OrdinalOf(std::int32_t key) { return static_cast<std::uint8_t>(key); }

// The place (part, page, system) of an anchor, packed as in its key.
std::uint32_t PlaceOf(const CScoreAnchor& anchor) {
    return std::uint32_t{anchor.m_byScorePart} << 16 | std::uint32_t{anchor.m_byPage} << 8 | anchor.m_bySystem;
}
std::uint32_t PlaceOfKey(std::int32_t key) { return static_cast<std::uint32_t>(key) >> 8; }

// A page past the table gives null, which ends a caller's walk before its first step.
CScoreAnchor* HeadOfPage(const CMidiTrack& track, std::uint8_t page) {
    return page < track.m_apPageHeads.size() ? track.m_apPageHeads[page] : nullptr;
}

// The page walk from an anchor: within the key's page, systems before the
// wanted one are skipped through their leaders.
const CScoreAnchor* WalkStep(const CScoreAnchor& anchor, std::int32_t key) {
    // Leaders are followed only while the system lies below the wanted one. Inside the wanted
    // system each anchor is visited, which the callers' counting needs.
    if (anchor.m_byPage == PageOf(key) && anchor.m_bySystem < SystemOf(key) && anchor.m_pNextLeader)
        return anchor.m_pNextLeader;
    return anchor.m_pNextAnchor;
}

}  // namespace

// The ordinal is one more than the number of anchors directly before this one in the same place.
// The second anchor of part 1, page 2, system 3 gets 0x01020302. Only the low byte of the ordinal
// is kept, so a 256th anchor would get 0, which the finders answer with kNoNode.
std::int32_t CMidiTrack::GetAnchorKey(MidiNode node) const {
    if (node == kEndNode) return CScoreAnchor::kBadKey;
    const CScoreAnchor* anchor = node ? AsScoreAnchor(EventAt(node)) : nullptr;
    if (!anchor) return CScoreAnchor::kNoKey;
    std::uint32_t ordinal = 1;
    for (const CScoreAnchor* before = anchor->m_pPrevAnchor; before && PlaceOf(*before) == PlaceOf(*anchor);
         before = before->m_pPrevAnchor)
        ++ordinal;
    return static_cast<std::int32_t>(PlaceOf(*anchor) << 8 | (ordinal & 0xFFu));
}

MidiNode CMidiTrack::FindAnchorByKey(std::int32_t key) const {
    if (key == CScoreAnchor::kBadKey) return kEndNode;
    int count = OrdinalOf(key);
    if (count == 0) return kNoNode;
    for (const CScoreAnchor* a = HeadOfPage(*this, PageOf(key)); a; a = WalkStep(*a, key)) {
        // The count drops only on a match of the whole place, part included: for ordinal 2 the
        // first match leaves 1 and the second is returned.
        if (PlaceOf(*a) == PlaceOfKey(key) && --count == 0) return a->m_nNode;
    }
    return kNoNode;
}

MidiNode CMidiTrack::FindAnchorAtOrAfterKey(std::int32_t key) const {
    if (key == CScoreAnchor::kBadKey) return kEndNode;
    if (OrdinalOf(key) == 0) return kNoNode;
    std::uint32_t ordinal = 0;
    const CScoreAnchor* previous = nullptr;
    for (const CScoreAnchor* a = HeadOfPage(*this, PageOf(key)); a; a = WalkStep(*a, key)) {
        ordinal = previous && PlaceOf(*previous) == PlaceOf(*a) ? ordinal + 1 : 1;
        previous = a;
        // With two anchors in system 3, key 0x01020303 passes 0x01020301 and 0x01020302 and
        // returns the next system's first anchor, 0x01020401. The comparison is unsigned so that
        // parts from 128 up still sort last.
        if ((PlaceOf(*a) << 8 | (ordinal & 0xFFu)) >= static_cast<std::uint32_t>(key)) return a->m_nNode;
    }
    return kNoNode;
}

// Part and ordinal of the key play no role here; only page and system are compared.
int CMidiTrack::CountAnchorsAt(std::int32_t key) const {
    if (key == CScoreAnchor::kBadKey) return 0;
    const std::uint32_t wanted = std::uint32_t{PageOf(key)} << 8 | SystemOf(key);
    int count = 0;
    for (const CScoreAnchor* a = HeadOfPage(*this, PageOf(key)); a; a = WalkStep(*a, key)) {
        const std::uint32_t reached = std::uint32_t{a->m_byPage} << 8 | a->m_bySystem;
        if (reached > wanted) break;
        if (reached == wanted) ++count;
    }
    return count;
}

MidiNode CMidiTrack::FindAnchorById(std::uint16_t id) const {
    const MidiNode node = m_anchorIds.NodeOf(id);
    const CScoreAnchor* anchor = node ? AsScoreAnchor(EventAt(node)) : nullptr;
    // The node counts only if its event is an anchor that carries this very id.
    return anchor && anchor->m_wAnchorId == id ? node : kNoNode;
}

// Narrows the start by page heads, then by leaders, then steps anchor by anchor to the first one
// later than the tick. When none is later, the last anchor is returned: with anchors at 0, 480 and
// 960, ticks 480 and 2000 both give the one at 960.
MidiNode CMidiTrack::FindAnchorAfter(std::int32_t tick) const {
    const CScoreAnchor* from = m_apPageHeads[0];
    if (!from) return kNoNode;
    for (const CScoreAnchor* head : m_apPageHeads) {
        if (!head) break;
        if (head->GetAbsTime() <= tick) from = head;
    }
    while (from->m_pNextLeader && from->m_pNextLeader->GetAbsTime() <= tick) from = from->m_pNextLeader;
    const CScoreAnchor* a = from;
    while (a->GetAbsTime() <= tick && a->m_pNextAnchor) a = a->m_pNextAnchor;
    return a->m_nNode;
}

// Without a start node the scan begins at the list's head with no current anchor, so only time
// signatures are removed until an anchor is met. A negative staff matches all staves.
void CMidiTrack::ClearBetween(MidiNode from, MidiNode to, int staff) {
    const bool fromHead = !from || from == kEndNode;
    const CScoreAnchor* current = fromHead ? nullptr : AsScoreAnchor(EventAt(from));
    MidiNode kept = fromHead ? kNoNode : from;
    // After a removal the position read ahead is dropped and the scan resumes behind the last
    // object kept.
    auto restart = [&] {
        MidiNode pos = kept ? kept : m_objects.Head();
        if (kept) StepEvent(pos, true);
        return pos;
    };
    MidiNode pos = restart();
    while (CMidiEvent* event = EventAt(pos)) {
        if (event->IsEndOfTrackMeta()) break;
        const MidiNode here = pos;
        StepEvent(pos, true);
        if (const CScoreAnchor* anchor = AsScoreAnchor(event)) {
            // Without an end node the scan stops at the next anchor. Otherwise anchors on the way
            // stay and become the current one, whose staff decides for the events after it.
            if (!to || here == to) break;
            current = anchor;
            kept = here;
            continue;
        }
        const bool ofStaff = staff < 0 || (current && current->m_byStaff == staff);
        // A note-off whose parent is another anchor is re-sorted instead of removed. It does not
        // become the kept object, so a restart does not depend on where it lands.
        if (event->IsNoteOff() && event->m_pParent != current) {
            event->ResortInTrack();
        } else if ((current && ofStaff) || event->IsMetaType(kTimeSignature)) {
            event->RemoveFromTrack(this, true, nullptr);
            pos = restart();
        } else {
            kept = here;
        }
    }
}

void CMidiTrack::RemoveAnchorsAt(std::uint8_t part, std::uint8_t page, std::uint8_t system, MidiNode* previous,
                                 MidiNode* next, std::int32_t* tick, bool remove) {
    const std::uint32_t place = std::uint32_t{part} << 16 | std::uint32_t{page} << 8 | system;
    CScoreAnchor* before = nullptr;
    CScoreAnchor* first = nullptr;
    CScoreAnchor* last = nullptr;
    CScoreAnchor* after = nullptr;
    for (CScoreAnchor* a = m_pFirstAnchor; a; a = a->m_pNextAnchor) {
        const std::uint32_t at = PlaceOf(*a);
        if (at < place) {
            before = a;
        } else if (at == place) {
            if (!first) first = a;
            last = a;
        } else {
            after = a;
            break;
        }
    }
    // The tick is taken before anything is removed, while the anchor's node can still be stepped
    // from.
    if (tick) {
        const CScoreAnchor* from = last ? last : before ? before : after;
        *tick = 0;
        if (from) {
            MidiNode pos = from->m_nNode;
            StepEvent(pos, true);
            // The first step returned the anchor itself; this one returns the object behind it.
            const CMidiEvent* following = StepEvent(pos, true);
            *tick = following ? following->GetAbsTime() : MidiCalls().GetSongLength();
        }
    }
    const MidiNode beforeNode = before ? before->m_nNode : kNoNode;
    const MidiNode afterNode = after ? after->m_nNode : kNoNode;
    if (remove && first) {
        // A lone anchor is both first and last and must be removed once only. Otherwise the last
        // one has to stay in the list until ClearBetween has used it as its stop.
        if (first != last) {
            ClearBetween(first->m_nNode, last->m_nNode, -1);
            last->RemoveFromTrack(this, true, nullptr);
        }
        first->RemoveFromTrack(this, true, nullptr);
    }
    if (previous) *previous = beforeNode;
    if (next) *next = afterNode;
}

}  // namespace lyr
