/*
 * Turns each taken event into at most one message posted to the score window. FollowTakenEvent
 * finds the event by track and node, FollowMessageOf picks the message from its kind and tie
 * state, and FollowPosition packs its place. That place stays in the transport's m_nLastFollow,
 * which the closing kFollowEnd sends back.
 */
#include "midi/document/ScoreFollowing.h"

#include "midi/document/MidDoc.h"
#include "midi/sequencer/MidiEvent.h"
#include "midi/sequencer/MidiTrack.h"

namespace lyr {

std::uint32_t FollowMessageOf(const CMidiEvent& event) {
    if (event.m_byKind == kFollowLastKind) return kFollowShowLast;
    if (!event.IsNote()) return 0;
    // A tied note does not sound again: it continues the note before it.
    if (event.IsNoteOn()) return event.IsSounding() ? kFollowShow : kFollowShowNext;
    return event.IsSounding() ? kFollowRelease : kFollowReleaseNext;
}

std::uint32_t FollowPosition(const CMidDoc& document, const CMidiEvent& event) {
    const CMidiEvent& anchor = event.m_pParent ? *event.m_pParent : event;
    int scorePart = 0;
    // Part 1, page 2, system 3 and staff 4 pack to 0x01020304.
    document.StaffVoiceFromTrack(anchor.GetAnchorPart(), &scorePart, nullptr);
    // The top three bits carry the verse.
    return (static_cast<std::uint32_t>(scorePart) << 24 | std::uint32_t{anchor.GetAnchorPage()} << 16 |
            std::uint32_t{anchor.GetAnchorSystem()} << 8 | anchor.GetAnchorStaff()) &
           0x1FFFFFFFu;
}

void FollowTakenEvent(CMidDoc& document, std::uint32_t verse, std::int32_t reference) {
    if (!document.FollowsScoreWindow()) return;
    MidiTransport& transport = document.Transport();
    if (reference == kFollowNoEvent) {
        document.PostToFollowWindow(kFollowEnd, 0, transport.m_nLastFollow);
        return;
    }
    const auto bits = static_cast<std::uint32_t>(reference);
    // 0x02000010 names node 16 of track 2; kFollowNoEvent has to be caught earlier, as -1 would
    // read as track 255.
    const int trackIndex = static_cast<int>(bits >> 24);
    if (trackIndex >= document.m_Song.CountTracks()) return;
    const CMidiTrack* track = document.m_Song.GetTrack(trackIndex);
    const CMidiEvent* event = track ? track->EventAt(MidiNode(bits & 0xFFFFFFu)) : nullptr;
    if (!event) return;
    const std::uint32_t message = FollowMessageOf(*event);
    if (message == 0 || !transport.FollowEnabled()) return;
    const std::uint16_t offset = event->GetAbsScoreOffset();
    if (offset == 0) return;
    const std::uint32_t position = FollowPosition(document, *event);
    transport.m_nLastFollow = static_cast<std::int32_t>(position);
    // The verse goes into the posted value only, not into m_nLastFollow; verse 2 adds 0x40000000.
    const std::uint32_t packed = message == kFollowShowLast ? position + (verse << 29) : position;
    // Only a successful post is counted, since a failed one would never be acknowledged.
    if (document.PostToFollowWindow(message, offset, static_cast<LPARAM>(static_cast<std::int32_t>(packed))))
        transport.FollowPosted();
}

}  // namespace lyr
