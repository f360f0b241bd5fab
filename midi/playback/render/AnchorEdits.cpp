/*
 * Deletes and moves anchors in a part track and keeps their copies in the staff track in step. The
 * functions resolve ids to anchors through a LinkedRender, and where a copy is involved in a
 * deletion, a range or a move, it is looked up before the part track changes, because the lookup
 * relies on the original's place. Removing a system or a range also stops the player before events
 * disappear. MoveAnchorChain does the work for both tracks when an anchor moves, including the
 * shortening of notes that would now cross it.
 */
#include "midi/playback/render/AnchorEdits.h"

#include <algorithm>

#include "midi/playback/render/ScoreMidiTracks.h"
#include "midi/sequencer/MidiTrack.h"
#include "midi/sequencer/ScoreAnchor.h"

namespace lyr {

namespace {

// Notes before the anchor, back to the anchor before it, that end past it
// end at its tick.
void EndNotesAt(CMidiTrack& track, const CScoreAnchor& anchor) {
    const std::int32_t tick = anchor.GetAbsTime();
    MidiNode pos = anchor.m_nNode;
    // Steps off the anchor's own node; otherwise the loop would meet this anchor first and stop at
    // once.
    track.StepEvent(pos, false);
    while (CMidiEvent* event = track.StepEvent(pos, false)) {
        if (event->IsAnchor()) break;
        if (!event->IsNoteOn()) continue;
        const std::int32_t start = event->GetAbsTime();
        const std::int32_t length = event->GetDuration();
        // Left alone are notes that start at or after the tick, whose length would become zero or
        // negative, notes without a duration, and notes that already end in time.
        if (start >= tick || length == CMidiEvent::kNoTime || start + length <= tick) continue;
        // With the anchor at 1920, a note from 1800 with length 240 would end at 2040 and is cut
        // to 120.
        event->SetDuration(tick - start);
        // The note-off now has an earlier time and has to move to the matching place in the
        // track's order.
        if (CMidiEvent* off = event->GetNoteOff()) off->ResortInTrack();
    }
}

}  // namespace

void MoveAnchorChain(CScoreAnchor& anchor, std::int32_t tick) {
    const std::int32_t delta = anchor.MoveTo(std::max(tick, 0));
    CMidiTrack* track = anchor.GetTrackObject();
    // Only a move back can put the anchor inside a note that used to end before it; a move forward
    // gives the earlier notes more room.
    if (delta < 0 && track) EndNotesAt(*track, anchor);
}

int ScoreMidi_DeleteAnchor(ScoreHeader header, ScoreData data, int scorePart, int part, std::uint16_t anchor,
                           bool partOnly) {
    LinkedRender render(header, data);
    if (!render) return 0;
    CMidiTrack* track = PartTrackOf(render.Doc(), scorePart, part);
    CScoreAnchor* found = AnchorById(track, anchor);
    if (!found) return 0;
    // The copy is found by the anchor's place in its system: look before it goes.
    CScoreAnchor* copy = partOnly ? nullptr : CopyOf(*track, *found, StaffTrackOf(render.Doc(), scorePart));
    found->RemoveFromTrack(track, true, nullptr);
    if (copy) copy->RemoveFromTrack(copy->GetTrackObject(), true, nullptr);
    return 1;
}

int ScoreMidi_RemoveSystemAnchors(ScoreHeader header, ScoreData data, int part, int system, int page, int scorePart,
                                  RemovedSystem& removed, bool alsoCopies) {
    // Reset before the first return, so a failed call leaves no nodes or tick from an earlier one.
    removed = {};
    if (!ScoreMidi_EnsureTrack(header, data, scorePart, part)) return 0;
    LinkedRender render(header, data);
    if (!render) return 0;
    LinkedMidiDoc& doc = render.Doc();
    doc.StopPlayer();
    // The numbers are matched as bytes, so a page of 257 would be taken as 1.
    const auto partByte = static_cast<std::uint8_t>(scorePart);
    const auto pageByte = static_cast<std::uint8_t>(page);
    const auto systemByte = static_cast<std::uint8_t>(system);
    if (CMidiTrack* track = PartTrackOf(doc, scorePart, part)) {
        track->RemoveAnchorsAt(partByte, pageByte, systemByte, &removed.partBefore, &removed.partAfter, &removed.tick,
                               true);
    }
    // Runs without `alsoCopies` too, because the caller still needs the neighbouring nodes in this
    // track; the flag is only handed on.
    if (CMidiTrack* staffTrack = StaffTrackOf(doc, scorePart)) {
        staffTrack->RemoveAnchorsAt(partByte, pageByte, systemByte, &removed.staffBefore, &removed.staffAfter,
                                    &removed.tick, alsoCopies);
    }
    return 1;
}

int ScoreMidi_RemoveRange(ScoreHeader header, ScoreData data, int scorePart, int part, std::uint16_t first,
                          std::uint16_t last, bool alsoCopies) {
    LinkedRender render(header, data);
    if (!render) return 0;
    LinkedMidiDoc& doc = render.Doc();
    CMidiTrack* track = PartTrackOf(doc, scorePart, part);
    const CScoreAnchor* from = AnchorById(track, first);
    const bool open = last == kOpenRangeEnd;
    const CScoreAnchor* to = open ? nullptr : AnchorById(track, last);
    // A missing last anchor is an error unless the range is open. Both ends are checked before the
    // player is stopped, so a failed call does not interrupt playback.
    if (!from || (!to && !open)) return 0;
    doc.StopPlayer();
    CMidiTrack* staffTrack = alsoCopies ? StaffTrackOf(doc, scorePart) : nullptr;
    const CScoreAnchor* copyFrom = staffTrack ? CopyOf(*track, *from, staffTrack) : nullptr;
    const CScoreAnchor* copyTo = staffTrack && to ? CopyOf(*track, *to, staffTrack) : nullptr;
    // The part track is cleared without a part filter (-1). The staff track also holds what other
    // parts hang there, so the call for it passes `part`.
    track->ClearBetween(from->m_nNode, open ? kEndNode : to->m_nNode, -1);
    // When the range has a last anchor but its copy is missing, the staff track is left as it is;
    // clearing without that limit would take later measures too.
    if (copyFrom && (copyTo || open)) staffTrack->ClearBetween(copyFrom->m_nNode, open ? kEndNode : copyTo->m_nNode, part);
    return 1;
}

int ScoreMidi_MoveAnchor(ScoreHeader header, ScoreData data, std::int32_t tick, int scorePart, int part,
                         std::uint16_t anchor, bool alsoCopy) {
    LinkedRender render(header, data);
    if (!render) return 0;
    CMidiTrack* track = PartTrackOf(render.Doc(), scorePart, part);
    CScoreAnchor* found = AnchorById(track, anchor);
    if (!found) return 0;
    CScoreAnchor* copy = alsoCopy ? CopyOf(*track, *found, StaffTrackOf(render.Doc(), scorePart)) : nullptr;
    MoveAnchorChain(*found, tick);
    // The copy goes to the same tick rather than by the same distance, so both line up even if
    // they stood apart before.
    if (copy) MoveAnchorChain(*copy, tick);
    return 1;
}

int ScoreMidi_SetAnchorRecordOffset(ScoreHeader header, ScoreData data, int recordOffset, int scorePart, int part,
                                    std::uint16_t anchor) {
    LinkedRender render(header, data);
    if (!render) return 0;
    CMidiTrack* track = PartTrackOf(render.Doc(), scorePart, part);
    CScoreAnchor* found = AnchorById(track, anchor);
    if (!found) return 0;
    found->MoveScoreOffset(static_cast<std::uint16_t>(recordOffset));
    // The top staff's anchors have copies in the staff track, which carry
    // the same record offsets: they move with them.
    const CMidiTrack* staffTrack = StaffTrackOf(render.Doc(), scorePart);
    // Anchors of other staves have no copies to update, and when both lookups give the same track
    // there is no second set.
    if (found->m_byStaff != 0 || !staffTrack || staffTrack == track) return 1;
    // Starts with the anchor itself and ends at the first one of another score part, page or
    // system.
    for (const CScoreAnchor* moved = found; moved; moved = moved->m_pNextAnchor) {
        if (moved->m_byScorePart != found->m_byScorePart || moved->m_byPage != found->m_byPage ||
            moved->m_bySystem != found->m_bySystem) {
            break;
        }
        // Copies take the finished offset instead of the difference, so one that was out of step
        // is corrected as well. An anchor without a copy is skipped.
        if (CScoreAnchor* copy = CopyOf(*track, *moved, staffTrack)) copy->SetAbsScoreOffset(moved->GetAbsScoreOffset());
    }
    return 1;
}

}  // namespace lyr
