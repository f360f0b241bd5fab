#include "midi/playback/render/SpanUpdate.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <vector>

#include "midi/playback/link/MidiLinkRendering.h"
#include "midi/playback/link/MidiLinkTable.h"
#include "midi/playback/render/AnchorAttributes.h"
#include "midi/playback/render/AnchorEdits.h"
#include "midi/playback/render/MeasureAnchors.h"
#include "midi/playback/render/MeasureClosing.h"
#include "midi/playback/render/MeasureWalk.h"
#include "midi/playback/render/RendererState.h"
#include "midi/playback/render/StaffFromRender.h"
#include "midi/playback/render/StaffRecordBytes.h"
#include "midi/playback/render/StaffRender.h"
#include "store/cursor/ScoreCursor.h"
#include "store/edits/BarlineTiming.h"
#include "store/edits/PartWalk.h"
#include "store/records/RecordLayouts.h"
#include "store/records/RecordTypeTable.h"
#include "store/records/StaffStream.h"

namespace lyr {

namespace {

constexpr std::uint16_t kOpenEndAnchor = kOpenRangeEnd;
// The "repe" code of a repeated last measure and the mark it gives first.
constexpr int kRepeatLastMeasureSign = 10;
constexpr int kRepeatLastMeasureMark = 0x08;

bool OpensOrClosesMeasure(int type) { return type == kTypeBarl || type == kTypeSbeg || type == kTypeSend; }

int SpanTypeAt(ScoreData data, int row, int offset) {
    return StaffStreamView(EmfCurrentStaffBlock(data, row)).TypeAt(offset);
}

std::span<std::uint8_t> SpanRecordAt(ScoreData data, int row, int offset) {
    return StaffRecordBytes(EmfCurrentStaffBlock(data, row), offset);
}

std::uint16_t RecordAnchorId(ScoreData data, int row, int offset) {
    return static_cast<std::uint16_t>(GetField(SpanRecordAt(data, row, offset), rec::barl::kAnchorId));
}

// Past the system of the span's end (the end is never passed when open).
bool PassesEndSystem(const PartPlace& place, bool open, const PartPlace& end) {
    if (open) return false;
    if (place.page != end.page) return place.page > end.page;
    return place.system > end.system;
}

// At or past the span's end; offsets hold only while no measure was rendered.
bool EndsSpan(const PartPlace& place, bool open, const PartPlace& end) {
    if (open || PassesEndSystem(place, open, end)) return !open;
    return place.page == end.page && place.system == end.system && place.offset >= end.offset;
}

// What the span works on once its ends are found.
struct SpanWalk {
    ScoreHeader header;
    ScoreData data;
    int row = 0;
    int scorePart = 0;
    int part = 0;           // the part number of the staff line
    PartPlace opening;      // the boundary the span starts at
    PartPlace closing;      // the boundary it ends at (unused when open)
    bool open = false;
    std::uint16_t openingAnchor = 0;
    std::uint16_t closingAnchor = kOpenEndAnchor;
};

// The boundaries after the opening one and before the end lose their old
// anchors and get new ones, at the end anchor's tick and in front of it;
// each record keeps its new id.
void Reanchor(const SpanWalk& span) {
    std::vector<PartPlace> boundaries;
    PartPlace place = span.opening;
    while (EmfStepStaffLine(span.data, span.row, place, false) && !EndsSpan(place, span.open, span.closing)) {
        if (OpensOrClosesMeasure(SpanTypeAt(span.data, span.row, place.offset))) boundaries.push_back(place);
    }

    std::int32_t tick = ScoreMidi_GetAnchorTick(span.header, span.data, span.scorePart, span.part,
                                                span.open ? span.openingAnchor : span.closingAnchor);
    for (const PartPlace& at : boundaries) {
        if (!EmfGotoPosition(span.data, span.row, at, false)) continue;
        const std::uint16_t old = RecordAnchorId(span.data, span.row, at.offset);
        if (old == span.openingAnchor || old == span.closingAnchor) continue;
        // An open span ends with the line: its anchors go after the last one there was.
        if (span.open) tick = std::max(tick, ScoreMidi_GetAnchorTick(span.header, span.data, span.scorePart, span.part, old));
        ScoreMidi_DeleteAnchor(span.header, span.data, span.scorePart, span.part, old, at.staff != 0);
    }

    for (const PartPlace& at : boundaries) {
        if (!EmfGotoPosition(span.data, span.row, at, false)) continue;
        BarlineAnchor place{};
        place.scorePart = at.part;
        place.page = at.page;
        place.system = at.system;
        place.part = span.part;
        place.tick = tick;
        place.nextAnchor = span.open ? 0 : span.closingAnchor;
        place.staffIndex = at.staff;
        const std::span<std::uint8_t> record = SpanRecordAt(span.data, span.row, at.offset);
        const bool isBarline = SpanTypeAt(span.data, span.row, at.offset) == kTypeBarl;
        const std::uint16_t id = ScoreMidi_AddEvent(span.header, span.data,
                                                    ScoreMidi_BoundaryAnchor(record, isBarline, at.offset, place));
        SetField(record, rec::barl::kAnchorId, id);
    }
}

// A measure that cannot be rendered still closes, as long as its time
// signature says, so that the measures after it keep their places.
void CloseUnrendered(const SpanWalk& span, std::uint16_t anchor, int staffIndex) {
    ScoreMidi_CloseMeasure(span.header, span.data, span.scorePart, span.part, anchor, 0, kContentWholeMeasure,
                           staffIndex);
}

// From the opening boundary to the end: jump flags of repeat signs go at
// once to the anchor of the boundary last passed and again to the next
// boundary's, every boundary hands its anchor the staff-table bytes, and
// the measure each one opens is rendered (the measure render reads the
// running state at its opening anchor and leaves it at its closing one).
void RenderMeasures(const SpanWalk& span) {
    const ScoreHeader h = span.header;
    const ScoreData d = span.data;
    const int scorePart = span.scorePart;
    const int part = span.part;
    int pending = 0;
    std::uint16_t last = span.openingAnchor;
    PartPlace place = span.opening;
    for (bool more = EmfGotoPosition(d, span.row, place, false) != nullptr; more;
         more = EmfStepStaffLine(d, span.row, place, false) != nullptr) {
        const int type = SpanTypeAt(d, span.row, place.offset);
        if (type == kTypeRepe) {
            const int sign = GetField(SpanRecordAt(d, span.row, place.offset), rec::repe::kKind);
            if (sign == kRepeatLastMeasureSign) ScoreMidi_SetAnchorMarks(h, d, scorePart, part, last, kRepeatLastMeasureMark, 0);
            pending |= JumpFlagsOfRepeatSign(sign);
            ScoreMidi_SetAnchorMarks(h, d, scorePart, part, last, pending, 0);
            continue;
        }
        if (!OpensOrClosesMeasure(type)) continue;
        const std::uint16_t anchor = RecordAnchorId(d, span.row, place.offset);
        // The end anchor closes the span's last measure and keeps what it has.
        // (Rendering may have moved the records: the end is known by its anchor.)
        if (place != span.opening && (anchor == span.closingAnchor || PassesEndSystem(place, span.open, span.closing))) {
            break;
        }
        // A system begins with the running state the one before ended with.
        if (type == kTypeSbeg && last != anchor) ScoreMidi_HandOnState(h, d, scorePart, part, last, anchor);
        std::array<std::uint8_t, 4> staffTable{};
        const int copied = EmfStaffTableEntryBytes(d, span.row, staffTable);
        std::uint32_t value = 0;
        for (int i = 0; i < copied; ++i) value |= std::uint32_t{staffTable[static_cast<std::size_t>(i)]} << (8 * i);
        ScoreMidi_SetAnchorValue(h, d, scorePart, part, anchor, static_cast<std::int32_t>(value));
        ScoreMidi_SetAnchorMarks(h, d, scorePart, part, anchor, pending, 0);
        pending = 0;
        last = anchor;
        // A system's end opens no measure.
        if (type == kTypeSend) continue;
        if (ScoreMidi_RenderStaffFrom(h, d, span.row, place.offset, nullptr, 0) != 1) {
            CloseUnrendered(span, anchor, place.staff);
        }
    }
}

}  // namespace

int ScoreMidi_UpdateSpan(ScoreHeader header, ScoreData data, int row, int staff, const SpanPlace& start,
                         const SpanPlace& end, bool byPart) {
    ScoreMidiState& state = ScoreMidi_State();
    const bool open = end.offset < 0 || (end.offset & kSpanToLineEnd) != 0;
    if (state.syncOff || (!open && start.scorePart != end.scorePart)) return 0;
    if (MidiLink_IsInSync(header, data) == 0) {
        MidiLink_ResumeSync(header, data);
        return 1;
    }
    const int undo = MidiLink_SetUndoRecording(header, data, 0);
    auto fail = [&] {
        MidiLink_SetUndoRecording(header, data, undo);
        return 0;
    };

    const int at = std::abs(start.offset);
    if (!EmfGotoPosition(data, row, PartPlace{start.scorePart, start.page, start.system, staff, at}, byPart)) {
        return fail();
    }
    SpanWalk span;
    span.header = header;
    span.data = data;
    span.row = row;
    span.scorePart = start.scorePart;
    span.part = byPart ? staff : EmfPartOfStaff(data, row);
    span.open = open;

    // The span starts at the boundary it names, else at the one before.
    const bool sameRecord = !open && end.offset == start.offset && end.system == start.system && end.page == start.page;
    int opening = at;
    if (start.offset < 0 || sameRecord || !OpensOrClosesMeasure(SpanTypeAt(data, row, at))) {
        EmfFindOwnerRecord(EmfCurrentStaffBlock(data, row), opening);
        if (opening < 0) opening = 0;
    }
    span.opening = PartPlace{start.scorePart, start.page, start.system, EmfCurStaff(data, row), opening};
    span.openingAnchor = RecordAnchorId(data, row, opening);

    if (!open) {
        // Found by part number: the staff line may sit at another index there.
        if (!EmfGotoPosition(data, row, PartPlace{end.scorePart, end.page, end.system, span.part, end.offset}, true)) {
            return fail();
        }
        int closing = end.offset;
        const std::span<const std::uint8_t> block = EmfCurrentStaffBlock(data, row);
        while (!OpensOrClosesMeasure(StaffStreamView(block).TypeAt(closing))) {
            if (!EmfNextBoundaryRecord(block, closing)) return fail();
        }
        span.closing = PartPlace{end.scorePart, end.page, end.system, EmfCurStaff(data, row), closing};
        span.closingAnchor = RecordAnchorId(data, row, closing);
    }

    const bool finalise = state.finalise;
    state.finalise = false;
    MidiLink_EnableMeasureRebuild(header, data, 0);
    ScoreMidi_RemoveRange(header, data, span.scorePart, span.part, span.openingAnchor, span.closingAnchor, true);
    Reanchor(span);
    RenderMeasures(span);

    MidiLink_Rebuild(header, data);
    MidiLink_SetUndoRecording(header, data, undo);
    MidiLink_EnableMeasureRebuild(header, data, 1);
    state.finalise = finalise;
    if (finalise) MidiLink_FinishRender(header, data);
    return 1;
}

}  // namespace lyr
