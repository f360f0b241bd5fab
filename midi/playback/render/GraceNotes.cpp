/*
 * Gives grace chords their place in time inside a collected measure. Runs of graces are found
 * among the measure's positions, moved into the lanes of their main chord, shortened until they
 * fit and laid out one after the other, either taking time from the main chord or from the note
 * before it. A run that opens a measure belongs to the measure before: that one pulls it in from
 * the neighbour row as carried positions at its end, which must happen before the before-the-beat
 * fitting. The work record holds all results; starts and durations are changed in place.
 */
#include "midi/playback/render/GraceNotes.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <vector>

#include "midi/playback/render/AnchorAttributes.h"
#include "midi/playback/render/KeptRow.h"
#include "midi/playback/render/LaneStems.h"
#include "midi/playback/render/MeasureAnchors.h"
#include "midi/playback/render/MeasureCollection.h"
#include "midi/playback/render/StaffRecordBytes.h"
#include "store/records/RecordLayouts.h"
#include "store/records/RecordTags.h"
#include "store/edits/StaffEditRow.h"
#include "store/records/StaffStream.h"

namespace lyr {
namespace {

// Lies above the steps compared, and doubles as the answer for a stem without notes.
constexpr int kNoEdge = 0x7F;

// A run of grace positions [first, end) and its main chord (-1: none).
struct GraceRun {
    int first = 0;
    int end = 0;
    int main = -1;
};

// The runs among the measure's own positions (those carried in from the
// next measure left out).
std::vector<GraceRun> GraceRuns(const ScoreMidiWork& work) {
    std::vector<GraceRun> runs;
    // Carried positions sit behind the measure's own ones, so taking their count off the end
    // leaves them out.
    const int own = work.positionCount - work.carriedPositions;
    for (int p = work.firstPosition; p < own; ++p) {
        if (!lanes::IsGrace(work.positions[p])) continue;
        GraceRun run{p, p, -1};
        while (run.end < own && lanes::IsGrace(work.positions[run.end])) ++run.end;
        // Stays -1 when the measure ends on graces: there is then no chord to borrow time from.
        if (run.end < own) run.main = run.end;
        runs.push_back(run);
        // Lands on the main chord, which is no grace, and the loop's own step moves past it.
        // Positions grace, grace, chord give the run [0, 2) with main 2.
        p = run.end;
    }
    return runs;
}

// Moves each grace stem of the run into a lane of its main chord: its
// explicit voice's, else the nearest by edge (lane 0 without main chord),
// swapping with whatever held that lane. The graces are numbered from the
// end of the run.
void PlaceGraces(ScoreMidiWork& work, std::span<const std::uint8_t> staffBlock, const GraceRun& run) {
    for (int p = run.first; p < run.end; ++p) {
        WorkPosition& position = work.positions[p];
        // A run of three is numbered 3, 2, 1, so the grace next to the main chord is 1. The count
        // stops at 255 to fit the byte.
        position.grace = static_cast<std::uint8_t>(std::min(run.end - p, 255));
        // The stems are listed before any is moved, because the swaps below reorder the very slots
        // being walked. Each stem's lane is then looked up again, since an earlier swap may have
        // moved it.
        std::vector<int> stems;
        for (const WorkSlot& slot : position.slots)
            if (lanes::HasStem(slot)) stems.push_back(slot.stem);
        for (const int stem : stems) {
            const int lane = lanes::LaneOfStem(position, stem);
            if (lane < 0) continue;
            const WorkSlot& slot = position.slots[lane];
            int target = 0;
            if (slot.flags & kSlotExplicitVoice) {
                const std::span<const std::uint8_t> record = StaffRecordBytes(staffBlock, stem);
                target = record.empty() ? lane : GetField(record, rec::stem::kVoice) & rec::stem::kVoiceMask;
            } else if (run.main >= 0) {
                // No lane found comes back as -1 and becomes lane 0.
                target = std::max(ScoreMidi_NearestLane(p, lane, work, staffBlock, run.main), 0);
            }
            if (target == lane) continue;
            std::swap(position.slots[lane], position.slots[target]);
            // A grace can land in a lane beyond those in use so far; the count has to grow to
            // cover it.
            position.laneCount = static_cast<std::uint8_t>(std::max<int>(position.laneCount, target + 1));
        }
    }
}

// The longest stem decides, so the next grace starts only when every stem of this one has ended.
std::int32_t PositionLength(const WorkPosition& position) {
    std::int32_t length = 0;
    for (const WorkSlot& slot : position.slots)
        if (lanes::HasStem(slot)) length = std::max(length, TimeValue(slot.duration));
    return length;
}

std::int32_t RunLength(const ScoreMidiWork& work, const GraceRun& run) {
    std::int32_t total = 0;
    for (int p = run.first; p < run.end; ++p) total += PositionLength(work.positions[p]);
    return total;
}

// Halves the run (every grace of it) until twice its length is less than
// `room`; the run's length.
std::int32_t FitRun(ScoreMidiWork& work, const GraceRun& run, std::int32_t room) {
    std::int32_t total = RunLength(work, run);
    // A run of two graces of 60 with room for 240 has 2 * 120 >= 240, so each becomes 30; 2 * 60
    // is below 240 and the run stays at 60. Whoever lends the time thus keeps more than half of
    // it.
    while (total > 1 && 2 * total >= room) {
        for (int p = run.first; p < run.end; ++p) {
            for (WorkSlot& slot : work.positions[p].slots) {
                if (lanes::HasStem(slot))
                    slot.duration = WithValue(slot.duration, std::max(TimeValue(slot.duration) / 2, 1));
            }
        }
        total = RunLength(work, run);
    }
    return total;
}

// Lays the run's graces one after the other from `start`; where they end.
std::int32_t LayRun(ScoreMidiWork& work, const GraceRun& run, std::int32_t start) {
    for (int p = run.first; p < run.end; ++p) {
        work.positions[p].start = start;
        start += PositionLength(work.positions[p]);
    }
    return start;
}

// The shortest stem with notes sets the limit, so that no sounding stem of the main chord is used
// up by the run. A chord without notes falls back on its longest stem.
std::int32_t ShortestNote(const WorkPosition& position) {
    std::int32_t shortest = std::numeric_limits<std::int32_t>::max();
    for (const WorkSlot& slot : position.slots)
        if (lanes::HasNotes(slot)) shortest = std::min(shortest, TimeValue(slot.duration));
    if (shortest == std::numeric_limits<std::int32_t>::max()) shortest = PositionLength(position);
    return shortest;
}

// On the beat: the run takes its main chord's time, which starts after it
// and is as much shorter.
void FitOnTheBeat(ScoreMidiWork& work, const GraceRun& run) {
    WorkPosition& main = work.positions[run.main];
    // A main chord at 480 lasting 240 with two graces of 60: the run is halved to 60, the graces
    // start at 480 and 510, and the chord starts at 540 with 180 left, still ending at 720.
    const std::int32_t total = FitRun(work, run, ShortestNote(main));
    // Must come before the main chord is moved, as the run starts at its old time.
    LayRun(work, run, main.start);
    main.start += total;
    for (WorkSlot& slot : main.slots) {
        // Stems without notes were not asked for the room and may be shorter than the run; they
        // stop at 0 instead of going negative.
        if (lanes::HasStem(slot)) slot.duration = WithValue(slot.duration, std::max(TimeValue(slot.duration) - total, 0));
    }
}

// The note of the position before a grace, in the grace's lane, ends where
// the run begins.
void CutNoteBefore(ScoreMidiWork& work, const GraceRun& run, int before, std::int32_t runStart) {
    WorkPosition& previous = work.positions[before];
    for (int p = run.first; p < run.end; ++p) {
        for (int lane = 0; lane < kWorkLanes; ++lane) {
            // Only lanes that hold a grace are cut; notes in the other lanes sound on under the
            // run.
            if (!lanes::HasStem(work.positions[p].slots[lane])) continue;
            WorkSlot& cut = previous.slots[lane];
            if (!lanes::HasStem(cut)) continue;
            // A note from 0 lasting 480 before a run at 420 overlaps by 60 and is cut to 420. A
            // second grace in the same lane then finds no overlap.
            const std::int32_t overlap = previous.start + TimeValue(cut.duration) - runStart;
            if (overlap > 0) cut.duration = WithValue(cut.duration, std::max(TimeValue(cut.duration) - overlap, 0));
        }
    }
}

// Before the beat, a run carried in from the next measure ends with this
// measure, fitted into the time from the position before it.
void FitCarriedRun(ScoreMidiWork& work) {
    const GraceRun run{work.positionCount - work.carriedPositions, work.positionCount, -1};
    const std::int32_t end = TimeValue(work.measureEnd);
    const int before = lanes::EarlierMain(work, run.first);
    const bool hasBefore = before >= work.firstPosition;
    // Without a chord before it, the run may borrow from the whole measure, counted from 0.
    const std::int32_t total = FitRun(work, run, end - (hasBefore ? work.positions[before].start : 0));
    const std::int32_t runStart = std::max(end - total, 0);
    LayRun(work, run, runStart);
    if (hasBefore) CutNoteBefore(work, run, before, runStart);
}

}  // namespace

int ScoreMidi_StemEdgePosition(std::span<const std::uint8_t> staffBlock, int stem) {
    const std::span<const std::uint8_t> record = StaffRecordBytes(staffBlock, stem);
    if (record.empty() || static_cast<std::uint32_t>(GetField(record, rec::hdr::kTag)) != tag::kStem) return kNoEdge;
    const bool lowest = (GetField(record, rec::stem::kStemBits) & rec::stem::kStemUp) != 0;
    // The high nibble is the number of notes; the walk ends after that many, or earlier at the
    // next stem or chord. Other records between the notes are passed over.
    int count = GetField(record, rec::stem::kStemBits) >> 4;
    int edge = kNoEdge;
    const StaffStreamView staff(staffBlock);
    int type = -1;
    for (int at = staff.NextRecord(stem, type); count > 0 && at >= 0; at = staff.NextRecord(at, type)) {
        const std::uint32_t recordTag = staff.TagAt(at);
        if (recordTag == tag::kStem || recordTag == tag::kVrte || recordTag == tag::kGrcn) break;
        if (recordTag != tag::kNote) continue;
        --count;
        const int step = GetField(StaffRecordBytes(staffBlock, at), rec::note::kStep);
        // The first note has to be taken unconditionally: when looking for the highest, no step
        // would beat the starting 0x7F.
        if (edge == kNoEdge || (lowest ? step < edge : step > edge)) edge = step;
    }
    return edge;
}

int ScoreMidi_NearestLane(int position, int lane, const ScoreMidiWork& work, std::span<const std::uint8_t> staffBlock,
                          int mainPosition) {
    if (position < 0 || position >= kWorkPositions || mainPosition < 0 || mainPosition >= kWorkPositions) return -1;
    if (lane < 0 || lane >= kWorkLanes) return -1;
    // The lane must hold a stem, since its offset is read without asking.
    const int edge = ScoreMidi_StemEdgePosition(staffBlock, work.positions[position].slots[lane].stem);
    int nearest = -1;
    int distance = std::numeric_limits<int>::max();
    const WorkPosition& main = work.positions[mainPosition];
    for (int l = 0; l < kWorkLanes; ++l) {
        if (!lanes::HasStem(main.slots[l])) continue;
        const int d = std::abs(ScoreMidi_StemEdgePosition(staffBlock, main.slots[l].stem) - edge);
        // Strictly less, so the first lane wins a tie. A grace at step 4 with main stems at 10 and
        // 5 has distances 6 and 1 and takes the second.
        if (d < distance) {
            distance = d;
            nearest = l;
        }
    }
    return nearest;
}

void ScoreMidi_GraceOnTheBeat(const ScoreMidiContext& /*ctx*/, int /*row*/, std::span<const std::uint8_t> staffBlock,
                              ScoreMidiWork& work) {
    for (const GraceRun& run : GraceRuns(work)) {
        PlaceGraces(work, staffBlock, run);
        // Graces at the end of the measure without a main chord get their lanes but keep their
        // times.
        if (run.main >= 0) FitOnTheBeat(work, run);
    }
}

void ScoreMidi_GraceBeforeTheBeat(const ScoreMidiContext& ctx, int /*row*/, std::span<const std::uint8_t> staffBlock,
                                  ScoreMidiWork& work, ScoreMidiWork* /*neighbour*/) {
    for (const GraceRun& run : GraceRuns(work)) {
        PlaceGraces(work, staffBlock, run);
        if (run.main < 0) continue;
        const int before = lanes::EarlierMain(work, run.first);
        // No chord of this measure stands before the run.
        if (before < work.firstPosition) {
            // Played at the end of the measure before; the score's first
            // measure has none, and plays it on the beat.
            if (work.measureStart > 0) work.firstPosition = static_cast<std::int16_t>(run.main);
            else FitOnTheBeat(work, run);
            continue;
        }
        const WorkPosition& main = work.positions[run.main];
        // The room is the time between the two chords. With them at 0 and 480 and a run of 120,
        // the graces start at 360 and the earlier note is cut there.
        const std::int32_t total = FitRun(work, run, main.start - work.positions[before].start);
        const std::int32_t runStart = main.start - total;
        LayRun(work, run, runStart);
        CutNoteBefore(work, run, before, runStart);
    }
    if (work.carriedPositions > 0) FitCarriedRun(work);
    // Both marks are set on each call, with false as well as true, so they follow the current
    // state of the measure. The opening mark is what the measure before looks for when it pulls
    // graces in.
    ScoreMidi_SetMark(ctx.header, ctx.data, work.scorePart, work.part, work.openingAnchor, work.firstPosition > 0,
                      false);
    ScoreMidi_SetMark(ctx.header, ctx.data, work.scorePart, work.part, work.closingAnchor, work.carriedPositions > 0,
                      true);
}

int ScoreMidi_PullNextGraces(int neighbourRow, const ScoreMidiContext& ctx, ScoreMidiWork& work, ScoreMidiWork& next) {
    // Reset first, so that each early return below leaves the measure without carried graces.
    work.carriedPositions = 0;
    // The measure right after this one, when it begins with grace notes.
    const std::uint16_t marked =
        ScoreMidi_FindMarkedAnchor(ctx.header, ctx.data, work.scorePart, work.part, work.closingAnchor);
    // A marked anchor counts only at the same tick as this measure's closing one; a later tick
    // means a measure further on.
    if (!marked || ScoreMidi_GetAnchorTick(ctx.header, ctx.data, work.scorePart, work.part, marked) !=
                       ScoreMidi_GetAnchorTick(ctx.header, ctx.data, work.scorePart, work.part, work.closingAnchor)) {
        return 0;
    }
    AnchorKey key;
    if (ScoreMidi_GetAnchorKey(ctx.header, ctx.data, work.scorePart, work.part, marked, key) != 1) return 0;
    if (ScoreMidi_SeekStaff(ctx.data, neighbourRow, key.scorePart, key.page, key.system, 0) != 1) return 0;
    // The part's staff is looked up in the system that was reached, as its index there may differ
    // from the one in this system.
    const int staff = StaffOfPartNumber(ctx.data, neighbourRow, work.part);
    if (staff < 0 || !EmfSeekStaff(ctx.data, neighbourRow, staff)) return 0;
    const std::span<std::uint8_t> block = EmfCurrentStaffBlock(ctx.data, neighbourRow);
    int opening = key.recordOffset;
    if (ScoreMidi_CollectMeasure(ctx, neighbourRow, block, next, opening) != 1) return 0;

    GraceRun run{0, 0, -1};
    while (run.end < next.positionCount && lanes::IsGrace(next.positions[run.end])) ++run.end;
    if (run.end == 0) return 0;
    if (run.end < next.positionCount) run.main = run.end;
    // In the lanes of their main chord, in its measure.
    PlaceGraces(next, block, run);
    // With 62 positions in use and kWorkPositions at 64, a run of three carries its first two.
    const int count = std::min(run.end, kWorkPositions - work.positionCount);
    for (int p = 0; p < count; ++p) {
        const WorkPosition& carried = next.positions[p];
        // The copy keeps its time from the next measure until FitCarriedRun lays it out at this
        // measure's end.
        work.positions[work.positionCount + p] = carried;
        work.laneCount = std::max<std::int16_t>(work.laneCount, carried.laneCount);
    }
    work.positionCount = static_cast<std::int16_t>(work.positionCount + count);
    work.carriedPositions = static_cast<std::int16_t>(count);
    return count;
}

}  // namespace lyr
