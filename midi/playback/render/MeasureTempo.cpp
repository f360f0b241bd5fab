/*
 * Writes the tempo points of one measure as tempo events. The barlines on both sides give the
 * range of measure numbers, for which the marks are derived again before the points are fetched
 * one by one. The opening barline must already hold the measure's length, which the measure's
 * emission writes there, since it limits how far a point may lie.
 */
#include "midi/playback/render/MeasureTempo.h"

#include <algorithm>
#include <cstdlib>

#include "midi/playback/link/MidiLinkRendering.h"
#include "midi/playback/render/SignaturesAndTempo.h"
#include "midi/playback/render/StaffRecordBytes.h"
#include "model/score/TempoBufferEntries.h"
#include "store/blocks/BlockFields.h"
#include "store/blocks/BlockLayouts.h"
#include "store/edits/MeasureNumbers.h"
#include "store/records/RecordLayouts.h"
#include "store/records/RecordTags.h"
#include "store/records/StaffStream.h"

namespace lyr {

namespace {

constexpr int kCurveUnit = 0;  // tempo events in microseconds
constexpr std::int32_t kShortestMeasure = 384;

// An empty record, as for a failed lookup, is no barline.
bool IsBarline(std::span<const std::uint8_t> record) {
    return !record.empty() && static_cast<std::uint32_t>(GetField(record, rec::hdr::kTag)) == tag::kBarl;
}

// A chord (or rest) between the records at `from` and `to`.
bool HoldsChord(std::span<const std::uint8_t> block, int from, int to) {
    const StaffStreamView stream(block);
    // The records at both ends are left out.
    for (int at = stream.NextRecord(from); at >= 0 && at < to; at = stream.NextRecord(at))
        if (stream.TagAt(at) == tag::kVrte) return true;
    return false;
}

}  // namespace

void ScoreMidi_EmitMeasureTempo(ScoreHeader header, ScoreData data, int row, const ScoreMidiWork& work) {
    if (IsTempoBufferActive(data) == 0) return;
    const std::span<const std::uint8_t> block = EmfCurrentStaffBlock(data, row);
    const std::span<const std::uint8_t> opening = StaffRecordBytes(block, work.opening);
    const std::span<const std::uint8_t> closing = StaffRecordBytes(block, work.closing);
    // The number's sign is dropped, which leaves -1 free to mean that there is no barline on this
    // side.
    int first = IsBarline(opening) ? std::abs(EmfBarlineMeasure(data, row, opening)) : -1;
    int last = IsBarline(closing) ? std::abs(EmfBarlineMeasure(data, row, closing)) : -1;
    // The signatures' room at a system's start (a barline right after them,
    // such as a repeat's start) is no measure of its own; a first measure
    // with notes is one however narrow it is printed.
    if (!opening.empty() && static_cast<std::uint32_t>(GetField(opening, rec::hdr::kTag)) == tag::kSbeg &&
        IsBarline(closing) && !HoldsChord(block, work.opening, work.closing)) {
        return;
    }
    if (first < 0 && last < 0) return;
    // A missing side is taken from its neighbour: a system begin before barline 5 gives 4 to 5,
    // and barline 8 before a system end gives 8 to 9.
    if (first < 0) first = last - 1;
    if (last < 0) last = first + 1;

    // The former setting is kept and put back at the end; a return added in between would have to
    // restore it too.
    const int undo = MidiLink_SetUndoRecording(header, data, 0);
    RederiveTempoMarks(data, row, work.part, first, last);
    const std::int32_t length = IsBarline(opening) ? GetField(opening, rec::U32(rec::barl::kTransientOffset)) : 0;
    // Ten measure lengths, in 64 bits so that the product cannot overflow. Length 1536 reaches
    // 15360; an unknown length of 0 counts as 384 and reaches 3840.
    const std::int64_t reach = 10LL * std::max(length, kShortestMeasure);
    int cursor = -1;
    std::uint32_t offset = 0;
    int value = 0;
    bool opens = first == 1;
    while (GetNextTempoPoint(data, work.part, first, last, cursor, offset, value, opens) == 1) {
        // The tempo at the song's start takes no anchors. Clearing the flag sends the following
        // points between the measure's own.
        if (opens) {
            ScoreMidi_SetTempo(header, data, work.scorePart, work.part, kCurveUnit, 0, 0, value, 0, true);
            opens = false;
            continue;
        }
        // Only this point is dropped; the loop goes on with the next.
        if (offset >= reach) continue;
        ScoreMidi_SetTempo(header, data, work.scorePart, work.part, kCurveUnit, work.openingAnchor, work.closingAnchor,
                           value, static_cast<std::int32_t>(offset), true);
    }
    MidiLink_SetUndoRecording(header, data, undo);
}

}  // namespace lyr
