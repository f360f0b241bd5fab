/*
 * Inserts barline anchors into the part tracks of the linked song, mirrors those of staff index 0
 * in the score-part track, and answers questions about ticks, places, meters and clefs from both.
 * ScoreMidi_AddEvent returns the 16-bit id by which later calls find the part anchor again, so it
 * has to run first. Repeat flags and ending passes are written to the copy alone, and code that
 * needs the copy goes from the part anchor through CopyOf. The functions share no state of their
 * own: each lookup opens its own LinkedRender and gives up when that fails.
 */
#include "midi/playback/render/MeasureAnchors.h"

#include <algorithm>
#include <bit>

#include "midi/playback/render/ScoreMidiTracks.h"
#include "midi/sequencer/MidiSequencerHooks.h"
#include "midi/sequencer/MidiSong.h"
#include "midi/sequencer/ScoreAnchor.h"

namespace lyr {

namespace {

// The copy's flags byte.
constexpr std::uint8_t kRepeatOpenFlag = 1;
constexpr std::uint8_t kRepeatCloseFlag = 2;
constexpr std::uint8_t kFirstEndingFlag = 4;
constexpr std::uint8_t kLastEndingFlag = 8;

// The bits are independent: a barline that closes one repeat and opens the next gets 1 + 2 = 3.
// The last ending leaves only its flag here, and its number is not stored.
std::uint8_t RepeatFlags(const BarlineAnchor& barline) {
    std::uint8_t flags = 0;
    if (barline.repeatOpen) flags |= kRepeatOpenFlag;
    if (barline.closing) flags |= kRepeatCloseFlag;
    if (barline.firstEnding != 0) flags |= kFirstEndingFlag;
    if (barline.lastEnding != 0) flags |= kLastEndingFlag;
    return flags;
}

// A repeat's start plays at least twice.
int RepeatCountOf(const BarlineAnchor& barline) {
    // A start with count 0 becomes 2 and one with 5 stays 5. Other barlines keep their count,
    // which EndingPasses raises to at least 1.
    return barline.repeatOpen ? std::max(barline.repeatCount, 2) : barline.repeatCount;
}

// Shared by the insertion and the later update, so both derive flags and passes in the same way.
void SetRepeat(CScoreAnchor& copy, const BarlineAnchor& barline) {
    copy.SetEndingFlags(RepeatFlags(barline));
    copy.SetEndingMask(EndingPasses(barline.firstEnding, RepeatCountOf(barline)));
}

// The score-part track, made when a later score part has none yet.
CMidiTrack* StaffTrackFor(LinkedMidiDoc& doc, int scorePart) {
    // Score part 0 is not given a track here, and the lookup after the creation can still fail, so
    // callers must test for null.
    if (CMidiTrack* track = StaffTrackOf(doc, scorePart)) return track;
    if (scorePart < 1) return nullptr;
    doc.Song().CreateSpecialTrack(true, scorePart);
    return StaffTrackOf(doc, scorePart);
}

// Keys hold one byte per value, so only the low eight bits count. ScoreMidi_FindAnchorTick masks
// its arguments likewise, which keeps the two comparable.
std::uint8_t KeyByte(int value) { return static_cast<std::uint8_t>(value); }

}  // namespace

std::uint32_t EndingPasses(int firstEnding, int repeatCount) {
    if (firstEnding < 1 || firstEnding > 32) return 0;
    const int first = firstEnding - 1;
    // Never past pass 32: the count would shift the bits out of the word.
    const int passes = std::clamp(repeatCount, 1, 32 - first);
    // Shifting a 32-bit value by 32 is undefined in C++, so the full word is spelled out. It
    // arises only for first ending 1 with a count of 32 or more.
    const std::uint32_t bits = passes == 32 ? 0xFFFFFFFFu : (std::uint32_t{1} << passes) - 1;
    return bits << first;
}

std::uint16_t ScoreMidi_AddEvent(ScoreHeader header, ScoreData data, const BarlineAnchor& barline) {
    LinkedRender render(header, data);
    if (!render) return 0;
    LinkedMidiDoc& doc = render.Doc();
    CMidiTrack* track = PartTrackOf(doc, barline.scorePart, barline.part);
    if (!track) return 0;

    const std::int32_t tick = std::max(barline.tick, 0);
    CScoreAnchor anchor;
    anchor.SetAbsTime(tick);
    anchor.SetKey(KeyByte(barline.scorePart), KeyByte(barline.page), KeyByte(barline.system),
                  KeyByte(barline.staffIndex));
    // The insertion stops at the anchor of this node when it stands at the tick.
    if (const CScoreAnchor* next = AnchorById(track, barline.nextAnchor)) anchor.m_nNode = next->m_nNode;
    anchor.SetAbsScoreOffset(static_cast<std::uint16_t>(barline.recordOffset));
    const MidiNode node = anchor.InsertNearAnchor(*track);
    anchor.m_nNode = kNoNode;
    // The stored event is reached through the returned node, because the local anchor's node
    // number served only as the stop for the insertion.
    CScoreAnchor* added = AsScoreAnchor(track->EventAt(node));
    if (!added) return 0;
    // The other staves end here, since only the system's top staff gets a copy.
    if (barline.staffIndex != 0) return added->m_wAnchorId;

    CMidiTrack* staffTrack = StaffTrackFor(doc, barline.scorePart);
    // The part anchor stays in place even without a score-part track, so a nonzero id does not
    // prove that a copy exists.
    if (!staffTrack) return added->m_wAnchorId;
    // The copy the barline's place already has bounds the new one's tick,
    // and the new one goes before it.
    const CScoreAnchor* present = CopyOf(*track, *added, staffTrack);
    CScoreAnchorEx copy;
    copy.SetAbsTime(present ? std::min(tick, present->GetAbsTime()) : tick);
    // The last key byte is the part here, where the part track's anchor has the staff index.
    copy.SetKey(KeyByte(barline.scorePart), KeyByte(barline.page), KeyByte(barline.system), KeyByte(barline.part));
    if (present) copy.m_nNode = present->m_nNode;
    copy.SetAbsScoreOffset(static_cast<std::uint16_t>(barline.recordOffset));
    // The repeat goes onto the local copy before its insertion, as nothing here returns to the
    // stored one.
    SetRepeat(copy, barline);
    copy.SetMarkFlags(0);
    copy.InsertNearAnchor(*staffTrack);
    copy.m_nNode = kNoNode;
    return added->m_wAnchorId;
}

int ScoreMidi_SetAnchorRepeat(ScoreHeader header, ScoreData data, const BarlineAnchor& barline, std::uint16_t anchor,
                              bool skip) {
    if (skip) return 0;
    LinkedRender render(header, data);
    if (!render) return 0;
    CMidiTrack* track = PartTrackOf(render.Doc(), barline.scorePart, barline.part);
    const CScoreAnchor* found = AnchorById(track, anchor);
    CScoreAnchor* copy = found ? CopyOf(*track, *found, StaffTrackOf(render.Doc(), barline.scorePart)) : nullptr;
    if (!copy) return 0;
    // Comes before SetRepeat, which overwrites the flags and passes that an undo would need.
    copy->UndoRecordChange(nullptr);
    SetRepeat(*copy, barline);
    return 1;
}

std::int32_t ScoreMidi_GetAnchorTick(ScoreHeader header, ScoreData data, int scorePart, int part,
                                     std::uint16_t anchor) {
    LinkedRender render(header, data);
    // The failure value is -1 because 0 is a valid tick.
    if (!render) return -1;
    const CScoreAnchor* found = AnchorById(PartTrackOf(render.Doc(), scorePart, part), anchor);
    return found ? found->GetAbsTime() : -1;
}

std::int32_t ScoreMidi_FindAnchorTick(ScoreHeader header, ScoreData data, int system, int page, int scorePart) {
    LinkedRender render(header, data);
    if (!render) return 0;
    const CMidiTrack* track = StaffTrackOf(render.Doc(), scorePart);
    // Besides answering for an empty track, this ensures that `last` below is never null.
    if (!track || !track->m_pFirstAnchor) return 0;
    // Score part 1, page 2, system 3 pack to 0x010203, so a plain comparison orders by score part,
    // then page, then system.
    const std::uint32_t wanted = std::uint32_t(scorePart & 0xFF) << 16 | std::uint32_t(page & 0xFF) << 8 |
                                 std::uint32_t(system & 0xFF);
    // The leaders start the runs of one system, in track order.
    const CScoreAnchor* last = track->m_pFirstAnchor;
    for (const CScoreAnchor* leader = track->m_pFirstLeader; leader; leader = leader->m_pNextLeader) {
        // When the wanted system has no copies the next one present answers: asked for system 3
        // with runs for 2 and 5, it gives the tick of 5.
        if (PlaceOf(*leader) >= wanted) return leader->GetAbsTime();
        // Remembering the latest leader lets the walk to the track's end start at the final run
        // instead of the first anchor.
        last = leader;
    }
    while (last->m_pNextAnchor) last = last->m_pNextAnchor;
    return last->GetAbsTime();
}

int ScoreMidi_GetAnchorKey(ScoreHeader header, ScoreData data, int scorePart, int part, std::uint16_t anchor,
                           AnchorKey& key) {
    LinkedRender render(header, data);
    if (!render) return 0;
    const CScoreAnchor* found = AnchorById(PartTrackOf(render.Doc(), scorePart, part), anchor);
    if (!found) return 0;
    found->GetKey(&key.scorePart, &key.page, &key.system, &key.staff);
    key.recordOffset = found->GetAbsScoreOffset();
    return 1;
}

int ScoreMidi_GetPreviousState(ScoreHeader header, ScoreData data, int scorePart, int part, std::uint16_t anchor,
                               int* beats, int* exponent, std::int32_t* tick, bool after) {
    LinkedRender render(header, data);
    if (!render) return 0;
    CMidiTrack* track = PartTrackOf(render.Doc(), scorePart, part);
    const CScoreAnchor* found = AnchorById(track, anchor);
    // The step is taken in the part track, before the change to the copy; the predecessor is then
    // looked up among the score-part track's anchors.
    if (found && after) found = found->m_pNextAnchor;
    const CScoreAnchor* copy = found ? CopyOf(*track, *found, StaffTrackOf(render.Doc(), scorePart)) : nullptr;
    const CScoreAnchor* previous = copy ? copy->m_pPrevAnchor : nullptr;
    if (!previous) return 0;
    if (beats) *beats = previous->m_byMeterNum;
    // The denominator is a power of two: exponent 3 means eighths. Each of the three outputs may
    // be null.
    if (exponent) *exponent = previous->m_byMeterDen;
    if (tick) *tick = previous->GetAbsTime();
    return 1;
}

namespace {

// The starting anchor is itself a candidate, so a caller that wants to move on must pass its
// neighbour.
std::uint16_t ContentAnchor(ScoreHeader header, ScoreData data, int scorePart, int part, std::uint16_t anchor,
                            bool backward) {
    LinkedRender render(header, data);
    if (!render) return 0;
    const std::int32_t songEnd = MidiCalls().GetSongLength();
    for (const CScoreAnchor* a = AnchorById(PartTrackOf(render.Doc(), scorePart, part), anchor); a;
         a = backward ? a->m_pPrevAnchor : a->m_pNextAnchor) {
        // Skips instead of stopping, so a backward walk that begins past the song's end still
        // reaches the anchors before it.
        if (a->GetAbsTime() >= songEnd) continue;
        const std::int32_t distance = a->GetNeighbourDistance(backward);
        if (distance != 0 && distance != CScoreAnchor::kNoDistance) return a->m_wAnchorId;
    }
    return 0;
}

}  // namespace

std::uint16_t ScoreMidi_NextContentAnchor(ScoreHeader header, ScoreData data, int scorePart, int part,
                                          std::uint16_t anchor) {
    return ContentAnchor(header, data, scorePart, part, anchor, false);
}

std::uint16_t ScoreMidi_PreviousContentAnchor(ScoreHeader header, ScoreData data, int scorePart, int part,
                                              std::uint16_t anchor) {
    return ContentAnchor(header, data, scorePart, part, anchor, true);
}

int ScoreMidi_GetClefKeyAt(ScoreHeader header, ScoreData data, int scorePart, int part, int otherPart,
                           std::uint16_t anchor, std::int32_t offset, int* clef, int* key) {
    if (part == otherPart) return 0;
    LinkedRender render(header, data);
    if (!render) return 0;
    const CScoreAnchor* found = AnchorById(PartTrackOf(render.Doc(), scorePart, part), anchor);
    const CMidiTrack* other = PartTrackOf(render.Doc(), scorePart, otherPart);
    if (!found || !other) return 0;
    const std::int32_t tick = found->GetAbsTime() + offset;
    // The last anchor of the other part at or before the tick.
    const CScoreAnchor* inForce = AsScoreAnchor(other->EventAt(other->FindAnchorAfter(tick)));
    while (inForce && inForce->GetAbsTime() > tick) inForce = inForce->m_pPrevAnchor;
    if (!inForce) return 0;
    if (clef) *clef = inForce->m_byMode & 0x0F;
    // The key signature is signed but stored in an unsigned byte: 0xFD has to come out as -3, not
    // 253.
    if (key) *key = static_cast<std::int8_t>(inForce->m_byKeySig);
    return 1;
}

}  // namespace lyr
