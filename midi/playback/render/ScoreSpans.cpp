// Hairpins, crescendo-text ramps and lyrics of a score's rendering.

#include "midi/playback/render/ScoreSpans.h"

#include <algorithm>

#include "midi/playback/render/AnchorPlacement.h"
#include "midi/sequencer/MidiSpanEvents.h"
#include "midi/sequencer/MidiSystemEvents.h"
#include "midi/sequencer/MidiTrack.h"
#include "midi/sequencer/ScoreAnchor.h"

namespace lyr {
namespace {

constexpr std::uint8_t kLowLevel = 50;
constexpr std::uint8_t kHighLevel = 105;

// The voice must match exactly, while a key of 0 on either side matches whatever the other holds:
// a mark with key 7 pairs with 7 or 0, but not with 8.
bool SameHairpin(const CHairpinEvent& event, const ScoreSpan& span) {
    return event.m_byVoice == span.voice && (span.key == 0 || event.m_wKey == 0 || event.m_wKey == span.key);
}

// Still waiting for its other mark: no partner, or the partner made with it
// at its tick.
bool Waiting(const CHairpinEvent& event) {
    return !event.m_pPartner || event.m_pPartner->GetAbsTime() == event.GetAbsTime();
}

// The hairpin end the opening mark completes: the first waiting end of the
// hairpin at or after the tick. For a closing mark, the last waiting start
// at or before it.
CHairpinEvent* WaitingOtherEnd(CMidiTrack& track, const ScoreSpan& span, std::int32_t tick) {
    // An opening mark walks forward from the head and a closing one backward from the tail, so
    // objects on the wrong side of the tick are met first and skipped. A closing mark at tick 960
    // passes over a start at 1440 and takes a waiting one at 480.
    const bool forward = span.start;
    MidiNode pos = forward ? track.m_objects.Head() : track.m_objects.Tail();
    while (CMidiEvent* event = track.StepEvent(pos, forward)) {
        CHairpinEvent* hairpin = AsHairpin(event);
        if (!hairpin || hairpin->IsSpanStart() == span.start || !SameHairpin(*hairpin, span)) continue;
        const std::int32_t at = hairpin->GetAbsTime();
        if (forward ? at < tick : at > tick) continue;
        if (Waiting(*hairpin)) return hairpin;
    }
    return nullptr;
}

// The link has to be set in both directions, because either end may be the one found first, and
// its partner is then reached through it.
void Link(CHairpinEvent& a, CHairpinEvent& b) {
    a.SetPartner(&b);
    b.SetPartner(&a);
}

// The placeholder an open pair holds for this mark becomes it: moved to the
// mark's tick under the mark's anchor, at the mark's level.
void MovePartner(CHairpinEvent& moved, CScoreAnchor* anchor, std::int32_t tick, const ScoreSpan& span) {
    // The undo record is taken before the first field changes, and the re-sort comes last because
    // the object's place depends on its new tick.
    moved.UndoRecordChange(nullptr);
    moved.SetParent(anchor, false, true);
    moved.SetAbsTime(tick);
    moved.SetAbsScoreOffset(span.recordOffset);
    moved.m_byLevel = span.code;
    moved.ResortInTrack();
}

}  // namespace

int ScoreMidi_AddSpanPair(ScoreHeader header, ScoreData data, int scorePart, int part, std::uint16_t anchorId,
                          const ScoreSpan& span) {
    PartAnchor at(header, data, scorePart, part, anchorId);
    if (!at) return 0;
    CMidiTrack& track = at.Track();
    CScoreAnchor* anchor = at.Anchor();
    // Used just for a new pair; when a waiting end is completed, that end keeps its own level.
    // With no level given, a code of 80 yields 50.
    const std::uint8_t other = span.level ? span.level : span.code == kLowLevel ? kHighLevel : kLowLevel;
    const std::int32_t base = anchor ? anchor->GetAbsTime() : 0;
    // The sum is made in 64 bits so that it cannot overflow before the clamp. With the anchor at
    // 100 and an offset of -300 the tick is 0, and PlaceOnAnchor then gets -100 instead of -300.
    const auto tick = static_cast<std::int32_t>(
        std::clamp<std::int64_t>(std::int64_t{base} + span.offset, 0, CMidiEvent::kMaxTime));

    if (CHairpinEvent* waiting = WaitingOtherEnd(track, span, tick)) {
        // The partner is the placeholder of this mark's own kind. An opening mark at 480 left a
        // start and an end there; a closing mark at 960 finds that start and moves its end to 960.
        auto* made = AsHairpin(waiting->m_pPartner);
        if (made) {
            MovePartner(*made, anchor, tick, span);
        } else {
            // A lone end has no placeholder, so the mark is created here. The link goes on the
            // object PlaceOnAnchor returns, as the local one ends with this block.
            CHairpinEvent mark(span.start, span.voice, span.key, span.code);
            made = AsHairpin(PlaceOnAnchor(track, mark, anchor, tick - base, span.recordOffset, span.replace));
            if (!made) return 0;
            Link(*made, *waiting);
        }
        // Grading waits until the pair is complete, since an open pair has both ends at one tick
        // and spans nothing.
        made->Apply(span.voice, false);
        return 1;
    }

    // An open pair at the mark's tick, the mark's own object first.
    CHairpinEvent mark(span.start, span.voice, span.key, span.code);
    CHairpinEvent rest(!span.start, span.voice, span.key, other);
    auto* first = AsHairpin(PlaceOnAnchor(track, mark, anchor, tick - base, span.recordOffset, span.replace));
    if (!first) return 0;
    auto* second = AsHairpin(PlaceOnAnchor(track, rest, anchor, tick - base, span.recordOffset, span.replace));
    if (!second) return 0;
    Link(*first, *second);
    return 1;
}

int ScoreMidi_AddScoreObject6(ScoreHeader header, ScoreData data, int scorePart, int part, std::uint16_t anchorId,
                              const ScoreRamp& request) {
    PartAnchor at(header, data, scorePart, part, anchorId);
    if (!at) return 0;
    // A negative length is raised to 0, giving a ramp that starts and ends at one tick.
    CVelocityRampEvent ramp(request.startLevel, request.endLevel, request.length > 0 ? request.length : 0);
    auto* placed = AsVelocityRamp(
        PlaceOnAnchor(at.Track(), ramp, at.Anchor(), request.offset, request.recordOffset, request.replace));
    if (!placed) return 0;
    placed->Apply(CHairpinEvent::kNoVoice, false);
    return 1;
}

int ScoreMidi_AddLyric(ScoreHeader header, ScoreData data, int scorePart, int part, std::uint16_t anchorId,
                       std::uint16_t recordOffset, bool replace, std::int32_t offset, const std::string& text) {
    PartAnchor at(header, data, scorePart, part, anchorId);
    if (!at) return 0;
    CMidiTrack& track = at.Track();
    CMetaEvent lyric(CMetaEvent::kLyric, static_cast<std::uint32_t>(text.size()),
                     reinterpret_cast<const std::uint8_t*>(text.data()));
    if (!PlaceOnAnchor(track, lyric, at.Anchor(), offset, recordOffset, replace)) return 0;

    // The lyric just placed is already in the track, so one that landed on tick 0 satisfies this
    // search and no empty event is added. Stopping at the first later event relies on the track
    // being in time order.
    MidiNode pos = track.m_objects.Head();
    while (const CMidiEvent* event = track.StepEvent(pos, true)) {
        if (event->GetAbsTime() > 0) break;
        if (event->IsMetaType(CMetaEvent::kLyric)) return 1;
    }
    CMetaEvent empty(CMetaEvent::kLyric, 0, nullptr);
    empty.InsertIntoTrack(track, true, false, kNoNode, false, true);
    return 1;
}

}  // namespace lyr
