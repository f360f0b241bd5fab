/*
 * Inserts, changes, deletes and aligns barlines as whole columns, one record per staff in the
 * system cursor row 0 stands in. The point operations first check that every staff can take part,
 * then move row 0 from staff to staff with OnStaff, keep each record paired with its MIDI anchor
 * event, and finish by numbering measures and rebuilding the MIDI link. Alignment builds on them:
 * it collapses close columns through the delete and, unless mode is 1, lifts each column out and
 * inserts it again. Row 0 is shared state: the helpers act on the staff it stands on, so callers
 * must place it first.
 */
#include "store/edits/Barlines.h"

#include <algorithm>
#include <climits>
#include <vector>

#include "store/blocks/BlockFields.h"
#include "store/blocks/PageScale.h"
#include "store/cursor/ScoreCursor.h"
#include "store/edits/BarlineTiming.h"
#include "store/edits/MeasureNumbers.h"
#include "store/edits/PartWalk.h"
#include "store/edits/RecordsAtX.h"
#include "store/edits/StaffEditRow.h"
#include "store/hooks/StoreHooks.h"

namespace lyr {

using namespace layout;

namespace {

// The system's left barline stands right behind the "sbeg" (18 bytes).
constexpr int kLeftBarlineOffset = 18;
// Join bits of a staff-table entry.
constexpr int kNotJoinedAbove = 0x02;
// Both bits are negative: a clear bit lets the barline run into the gap on that side.
constexpr int kNotJoinedBelow = 0x04;
// The head word before the count: the gap above the first staff.
constexpr std::size_t kHeadGap = stafftable::kCount - 2;

// Reads gaps and join bits straight from the staff table's bytes. Each entry stores the gap below
// its staff, so Above(2) is the same word as Below(1); only staff 0 takes its upper gap from the
// table head.
struct StaffGaps {
    std::span<std::uint8_t> table;

    int Below(int staff) const { return fld::I16(table, stafftable::Entry(staff) + stafftable::kDistance); }
    int Above(int staff) const { return staff == 0 ? fld::I16(table, kHeadGap) : Below(staff - 1); }
    int Joins(int staff) const { return fld::U16(table, stafftable::Entry(staff) + stafftable::kGroupFlags); }
};

// Row 0 on staff `staff` of its system.
bool OnStaff(ScoreData data, int staff) { return EmfSeekStaff(data, kEditRow, staff) != 0; }

// Describes the barline to the MIDI side from the record's current fields, so a changed kind has
// to be written before this is called. Row 0 must stand on the barline's staff, because the part
// number is looked up through it. The time and next anchor are left for AddAnchorFor to fill in.
MidiAnchorRequest AnchorRequest(ScoreData data, const EditStaff& s, int offset, int staff) {
    MidiAnchorRequest request;
    request.header = GetCurrentScore();
    request.data = ResolveScoreData(data);
    const int kind = s.Field(offset, rec::barl::kKind);
    const int endings = s.Field(offset, rec::barl::kEndings);
    request.repeatStart = IsRepeatStartBarline(kind) ? 1 : 0;
    request.repeatEnd = IsRepeatEndBarline(kind) ? 1 : 0;
    request.endingCount = s.Field(offset, rec::barl::kEndingCount);
    // One byte carries two values: 0x21 gives ending numbers 1 and end ending 2.
    request.endingNumbers = endings & 0x0F;
    request.endEnding = endings >> 4;
    request.part = s.row.Index(kLevelPart);
    request.page = s.row.Index(kLevelPage);
    request.system = s.row.Index(kLevelSystem);
    request.recordOffset = offset;
    request.partNumber = EmfPartOfStaff(data, kEditRow);
    request.staffIndex = staff;
    return request;
}

// Gives the barline at `offset` of row 0's staff, which the row stands on,
// a new anchor event at its MIDI time, linked to the next boundary's anchor.
void AddAnchorFor(ScoreData data, int offset, int staff) {
    const EditStaff s = OpenEditStaff(data, 0);
    const std::int32_t time = EmfTimeAtCursor(data, kEditRow, s.Record(offset));
    MidiAnchorRequest request = AnchorRequest(data, s, offset, staff);
    // A negative time is raised to 0 first; cast directly, -1 would become 4294967295.
    request.time = static_cast<std::uint32_t>(std::max(time, 0));
    // The id field is read as the link to the next anchor before the new id overwrites it below,
    // so these steps can't be swapped.
    request.nextAnchor = s.Field(offset, rec::barl::kAnchorId);
    const std::uint16_t id = ScoreMidiCalls().AddEvent(request);
    OpenEditStaff(data, 0).SetRecordField(offset, rec::barl::kAnchorId, id);
}

// Removes anchor event `id` of staff `staff` of row 0's system.
void RemoveAnchor(ScoreData data, std::uint16_t id, int staff) {
    ScoreMidiCalls().RemoveAnchor(GetCurrentScore(), ResolveScoreData(data), CursorRow(data, kEditRow).Index(kLevelPart),
                                  EmfPartOfStaff(data, kEditRow), id, staff);
}

// Takes the id out of the record itself, so it has to run while the record is still in the staff.
void RemoveAnchorOf(ScoreData data, const EditStaff& s, int offset, int staff) {
    RemoveAnchor(data, static_cast<std::uint16_t>(s.Field(offset, rec::barl::kAnchorId)), staff);
}

// The barline of row 0's staff whose box holds the staff-relative point, or -1.
int BarlineHolding(const EditStaff& s, int x, int y) {
    // Offset 0 is the staff's first element and a negative offset ends the walk. If boxes overlap,
    // the leftmost in stream order wins.
    for (int at = 0; at >= 0; at = s.view.NextElement(at)) {
        if (s.TypeAt(at) != kTypeBarl) continue;
        const CShortRect box = s.BoxAt(at);
        if (PtInRect16(&box, static_cast<std::int16_t>(x), static_cast<std::int16_t>(y))) return at;
    }
    return -1;
}

// The barline under the point on every staff (relative to row 0's staff);
// empty when a staff has none.
std::vector<int> ColumnAtPoint(ScoreData data, std::int32_t point, int startStaff) {
    // Row 0 must still stand on startStaff here, as the point is made relative to that staff's
    // rectangle. With the staff at (100, 500), the point (300, 520) becomes (200, 20), and that
    // same pair is tested on every staff.
    const CShortRect rect = OpenEditStaff(data, 0).Rect();
    const int x = PointX(point) - rect.left;
    const int y = PointY(point) - rect.top;
    const int staves = std::min(EmfStaffCount(data, kEditRow), kMaxStaves);
    std::vector<int> column;
    for (int i = 0; i < staves; ++i) {
        const int at = OnStaff(data, i) ? BarlineHolding(OpenEditStaff(data, 0), x, y) : -1;
        // One staff without a hit rejects the whole column, so callers change all staves or none.
        // Row 0 goes back to startStaff on this path; after success it stays on the last staff and
        // the caller has to move it.
        if (at < 0) {
            OnStaff(data, startStaff);
            return {};
        }
        column.push_back(at);
    }
    return column;
}

// The vertical extent of a barline from the staff table: joined staves meet,
// and the system's left barline runs through every staff.
void SetInsertedExtent(const EditStaff& s, const StaffGaps& gaps, int offset, int staff, int staves) {
    // Only top and bottom are worked out here; left and right stay as the record has them. Values
    // are relative to the staff's own top, so 0 to Height() covers just the staff.
    CShortRect box = s.BoxAt(offset);
    box.top = 0;
    box.bottom = static_cast<std::int16_t>(s.Height());
    // On a joined side the box takes in the full gap. With height 32 and gaps of 40 on both sides,
    // the box runs from -40 to 72, so neighbouring barlines overlap across the gap they share.
    if (offset > kLeftBarlineOffset) {
        if (!(gaps.Joins(staff) & kNotJoinedAbove)) box.top = static_cast<std::int16_t>(-gaps.Above(staff));
        if (!(gaps.Joins(staff) & kNotJoinedBelow)) {
            box.bottom = static_cast<std::int16_t>(box.bottom + gaps.Below(staff));
        }
    } else if (offset == kLeftBarlineOffset) {
        // For the left barline the join bits are ignored. Each staff but the last reaches down to
        // the next one, and only staff 0 also reaches up into the head gap.
        if (staff == 0) box.top = static_cast<std::int16_t>(-gaps.Above(0));
        if (staff + 1 < staves) box.bottom = static_cast<std::int16_t>(box.bottom + gaps.Below(staff));
    }
    WriteRect16(s.Record(offset), rec::hdr::kBoxOffset, box);
}

// The extent used by mode 1. Unlike SetInsertedExtent, it tests for the first and last staff as
// well as the join bits, so nothing reaches below the last staff and the first staff's top never
// depends on the head gap.
void SetAlignedExtent(const EditStaff& s, const StaffGaps& gaps, int offset, int staff, int staves) {
    const int height = s.Height();
    const bool firstStaff = staff == 0;
    const bool lastStaff = staff + 1 == staves;
    // The first staff's barlines start half a staff height above it: height 32 gives top -16. The
    // branches below leave this value alone, because they change top only on later staves.
    int top = firstStaff ? -height / 2 : 0;
    int bottom = height;
    if (offset > kLeftBarlineOffset) {
        if (!lastStaff && !(gaps.Joins(staff) & kNotJoinedBelow)) bottom += gaps.Below(staff);
        if (!firstStaff && !(gaps.Joins(staff) & kNotJoinedAbove)) top -= gaps.Above(staff);
    } else if (offset == kLeftBarlineOffset) {
        if (!firstStaff) top = -gaps.Above(staff);
        if (!lastStaff) bottom += gaps.Below(staff);
    }
    CShortRect box = s.BoxAt(offset);
    box.top = static_cast<std::int16_t>(top);
    box.bottom = static_cast<std::int16_t>(bottom);
    WriteRect16(s.Record(offset), rec::hdr::kBoxOffset, box);
}

// What an insert must remember per staff: where the barline went, and the record
// EmfFindOwnerRecord gave for it, from which the staff is rendered as well.
struct MadeBarline {
    int offset;
    int owner;
};

// Takes a half-made column out again: records and anchor events.
void TakeBack(ScoreData data, const std::vector<MadeBarline>& made) {
    // The index doubles as the staff number. That holds because the insert stops at its first
    // failing staff, so the list covers staves 0 up to that one without holes.
    for (int staff = 0; staff < static_cast<int>(made.size()); ++staff) {
        if (!OnStaff(data, staff)) continue;
        const int offset = made[static_cast<std::size_t>(staff)].offset;
        // The anchor goes first, since its id can only be read while the record exists.
        RemoveAnchorOf(data, OpenEditStaff(data, 0), offset, staff);
        DeleteRecordAt(data, 0, offset);
    }
}

// A barline the alignment took out of its staff to put the column in again:
// its offset (-1 when the staff had none in the column) and its bytes.
struct LiftedBarline {
    int offset = -1;
    std::vector<std::uint8_t> bytes;
};

// Takes the column's barlines out with their anchor events.
std::vector<LiftedBarline> LiftColumn(ScoreData data, const std::vector<int>& found) {
    std::vector<LiftedBarline> lifted(found.size());
    for (int i = 0; i < static_cast<int>(found.size()); ++i) {
        const int at = found[static_cast<std::size_t>(i)];
        if (at < 0 || !OnStaff(data, i)) continue;
        const EditStaff s = OpenEditStaff(data, 0);
        const auto record = s.Record(at);
        // Bytes and anchor id are copied out before the delete, because the record is a view into
        // the block that the delete changes.
        std::vector<std::uint8_t> bytes(record.begin(), record.end());
        const auto id = static_cast<std::uint16_t>(s.Field(at, rec::barl::kAnchorId));
        // The anchor is removed only after the delete has worked. A staff whose delete fails keeps
        // both record and anchor, and its entry stays at offset -1, so PutColumnBack won't add a
        // second barline there.
        if (bytes.empty() || DeleteRecordAt(data, 0, at) == 0) continue;
        RemoveAnchor(data, id, i);
        lifted[static_cast<std::size_t>(i)] = {at, std::move(bytes)};
    }
    return lifted;
}

// Puts lifted barlines back where they stood when their column could not go
// in again, each with a new anchor event, and brings the MIDI up to date.
// The deletes left the bytes they need in the block; only a staff already
// under its growing threshold has to grow for them.
void PutColumnBack(ScoreData data, const std::vector<LiftedBarline>& lifted) {
    for (int i = 0; i < static_cast<int>(lifted.size()); ++i) {
        const LiftedBarline& barline = lifted[static_cast<std::size_t>(i)];
        if (barline.offset < 0 || !OnStaff(data, i)) continue;
        // Space is reserved at the row's current record, so the row has to be set to the old
        // offset first. The barline then returns to exactly that offset, which the alignment's
        // cursors still hold.
        CursorRow(data, kEditRow).SetCurrentRecord(barline.offset);
        const auto size = static_cast<int>(barline.bytes.size());
        std::uint8_t* record = EmfReserveRecordSpace(data, kEditRow, size);
        if (!record) continue;
        std::copy(barline.bytes.begin(), barline.bytes.end(), record);
        AddAnchorFor(data, barline.offset, i);
        int owner = barline.offset;
        EmfFindOwnerRecord(OpenEditStaff(data, 0).block, owner);
        ScoreMidiCalls().RenderStaffFrom(data, 0, barline.offset);
        ScoreMidiCalls().RenderStaffFrom(data, 0, owner);
    }
    // The link is rebuilt once, after every staff has its anchors back.
    ScoreMidiCalls().RebuildLink(GetCurrentScore(), ResolveScoreData(data));
}

// Step 1 of the alignment: pairs of barlines on the first staff closer than
// 2 snap distances lose the second one's column. A pair whose column cannot
// be deleted is passed over so the walk always ends.
void CollapseCloseBarlines(ScoreData data) {
    // Holds the x positions, not the offsets, of barlines whose column refused deletion, because
    // offsets shift whenever the walk deletes something and starts over.
    std::vector<int> refused;
    for (bool again = true; again;) {
        again = false;
        if (!OnStaff(data, 0)) return;
        const EditStaff s = OpenEditStaff(data, 0);
        const CShortRect rect = s.Rect();
        int previous = -1;
        for (int at = 0; at >= 0; at = s.view.NextElement(at)) {
            if (s.TypeAt(at) != kTypeBarl) continue;
            const int position = s.PositionAt(at);
            // With a snap distance of 6 the limit is 12: of barlines at 100, 108 and 115, the one
            // at 108 goes, and 115 then stays because it is 15 away from 100.
            if (previous >= 0 && position - s.PositionAt(previous) < 2 * SnapDistance() &&
                std::find(refused.begin(), refused.end(), position) == refused.end()) {
                const std::int32_t point = PackStaffPoint(rect.left + position, (rect.top + rect.bottom) / 2);
                if (EmfDeleteBarlineAtPoint(data, point) != kEditFailed) {
                    // A successful delete makes the staff view and offsets stale, so the walk
                    // starts again from the staff's beginning. A refused one has changed nothing
                    // and left row 0 on staff 0, so the walk can go on with the same view.
                    again = true;
                    break;
                }
                refused.push_back(position);
            }
            previous = at;
        }
    }
}

// Counts over all staves, not columns, which gives the alignment an upper bound for its loop. It
// leaves row 0 on the last staff it reached.
int CountBarlines(ScoreData data, int staves) {
    int count = 0;
    for (int i = 0; i < staves; ++i) {
        if (!OnStaff(data, i)) continue;
        const EditStaff s = OpenEditStaff(data, 0);
        for (int at = 0; at >= 0; at = s.view.NextElement(at)) count += s.TypeAt(at) == kTypeBarl ? 1 : 0;
    }
    return count;
}

// The next barline of the staff after `from`, passing over one element more
// when the first one does not lie right of the previous column; -1 when
// the staff has none left.
int NextColumnBarline(const EditStaff& s, int from, int previousColumn) {
    int at = s.view.NextElement(from);
    // The skip happens once at most. With the previous column at 200, a next element at 200 is
    // passed over, but the one after it is accepted without another position check.
    if (at >= 0 && s.PositionAt(at) <= previousColumn) at = s.view.NextElement(at);
    for (; at >= 0; at = s.view.NextElement(at)) {
        const int type = s.TypeAt(at);
        if (type == kTypeBarl) return at;
        if (type == kTypeSend) return -1;
    }
    return -1;
}

}  // namespace

bool IsRepeatStartBarline(int kind) {
    return kind == 134 || kind == 136 || kind == 138 || kind == 139 || kind == 140 || kind == 143 || kind == 145;
}

// Kinds 138, 139, 140 and 145 are in both lists, so their anchors carry the repeat start and the
// repeat end flag together.
bool IsRepeatEndBarline(int kind) {
    return kind == 135 || kind == 137 || kind == 138 || kind == 139 || kind == 140 || kind == 144 || kind == 145;
}

int EmfInsertBarlineAtPoint(ScoreData data, std::int32_t point, int kind) {
    const EditStaff first = OpenEditStaff(data, 0);
    if (!first) return kEditFailed;
    const int startStaff = first.row.Index(kLevelStaff);
    const CShortRect system = ReadRect16(EmfSystemRect(data, kEditRow), 0);
    const int px = PointX(point);
    const int py = PointY(point);
    // The right and bottom edges are outside: in a system from 100 to 500, x 499 is accepted and
    // 500 is not.
    if (px < system.left || px >= system.right || py < system.top || py >= system.bottom) return kEditFailed;

    const int staves = std::min(EmfStaffCount(data, kEditRow), kMaxStaves);
    PartPlace place{first.row.Index(kLevelPart), first.row.Index(kLevelPage), first.row.Index(kLevelSystem), 0, 0};
    // A dry run on the scratch row: each staff must have an element to insert at before anything
    // is written. Row 0 stays where it was, so these early returns need no restore.
    for (place.staff = 0; place.staff < staves; ++place.staff) {
        if (!EmfGotoPosition(data, kScratchRow, place, false)) return kEditFailed;
        if (!EmfSeekElementAtX(data, kScratchRow, px - OpenEditStaff(data, 3).Rect().left)) return kEditFailed;
    }

    const StaffGaps gaps{EmfCurrentStaffTable(data, kEditRow)};
    std::vector<MadeBarline> made;
    for (int i = 0; i < staves; ++i) {
        if (!OnStaff(data, i)) break;
        // Staves may start at different left edges, so the page x is turned into a staff x for
        // each one.
        const int x = px - OpenEditStaff(data, 0).Rect().left;
        const int offset = EmfNewRecordAtX(data, kEditRow, x, TypeSize(kTypeBarl), kTypeBarl);
        if (offset < 0) break;
        const EditStaff s = OpenEditStaff(data, 0);
        s.SetRecordField(offset, rec::barl::kKey, x);
        s.SetRecordField(offset, rec::barl::kKind, kind);
        SetInsertedExtent(s, gaps, offset, i, staves);

        int owner = offset;
        // The owner is looked up while the staff is open and kept, because rendering waits until
        // the whole column is in.
        EmfFindOwnerRecord(s.block, owner);
        AddAnchorFor(data, offset, i);
        made.push_back({offset, owner});
    }
    // A short list means some staff refused its barline, so the ones already made are taken out
    // and the system has no partial column.
    if (static_cast<int>(made.size()) != staves) {
        TakeBack(data, made);
        OnStaff(data, startStaff);
        return kEditFailed;
    }

    OnStaff(data, startStaff);
    EmfNumberMeasuresFrom(data, place.part, place.page, place.system);
    for (int i = 0; i < staves; ++i) {
        if (!OnStaff(data, i)) continue;
        ScoreMidiCalls().RenderStaffFrom(data, 0, made[static_cast<std::size_t>(i)].offset);
        ScoreMidiCalls().RenderStaffFrom(data, 0, made[static_cast<std::size_t>(i)].owner);
    }
    OnStaff(data, startStaff);
    // Leaves row 0 at the inserted x on the staff where the caller had it.
    EmfSeekElementAtX(data, kEditRow, px - OpenEditStaff(data, 0).Rect().left);
    ScoreMidiCalls().RebuildLink(GetCurrentScore(), ResolveScoreData(data));
    // The list is indexed by staff, so this is the offset on the caller's own staff.
    return made[static_cast<std::size_t>(startStaff)].offset;
}

int EmfSetBarlineKindAtPoint(ScoreData data, std::int32_t point, int kind) {
    const EditStaff first = OpenEditStaff(data, 0);
    if (!first) return kEditFailed;
    const int startStaff = first.row.Index(kLevelStaff);
    const int part = first.row.Index(kLevelPart);
    const int page = first.row.Index(kLevelPage);
    const int system = first.row.Index(kLevelSystem);
    const std::vector<int> column = ColumnAtPoint(data, point, startStaff);
    if (column.empty()) return kEditFailed;
    for (int i = 0; i < static_cast<int>(column.size()); ++i) {
        if (!OnStaff(data, i)) continue;
        const EditStaff s = OpenEditStaff(data, 0);
        const int offset = column[static_cast<std::size_t>(i)];
        // The kind is written before the request is built, because AnchorRequest derives the
        // repeat flags from the record. The write is in place, so the collected offsets stay
        // valid.
        s.SetRecordField(offset, rec::barl::kKind, kind);
        ScoreMidiCalls().SetNoteFlags(AnchorRequest(data, s, offset, i),
                                      static_cast<std::uint16_t>(s.Field(offset, rec::barl::kAnchorId)));
    }
    OnStaff(data, startStaff);
    EmfNumberMeasuresFrom(data, part, page, system);
    ScoreMidiCalls().RebuildLink(GetCurrentScore(), ResolveScoreData(data));
    return column[static_cast<std::size_t>(startStaff)];
}

int EmfDeleteBarlineAtPoint(ScoreData data, std::int32_t point) {
    const EditStaff first = OpenEditStaff(data, 0);
    if (!first) return kEditFailed;
    const int startStaff = first.row.Index(kLevelStaff);
    const int part = first.row.Index(kLevelPart);
    const int page = first.row.Index(kLevelPage);
    const int system = first.row.Index(kLevelSystem);
    // Kept from before the delete so that row 0 can be placed at the same x afterwards.
    const int x = PointX(point) - first.Rect().left;
    const std::vector<int> column = ColumnAtPoint(data, point, startStaff);
    if (column.empty()) return kEditFailed;
    for (int i = 0; i < static_cast<int>(column.size()); ++i) {
        if (!OnStaff(data, i)) continue;
        const EditStaff s = OpenEditStaff(data, 0);
        const int offset = column[static_cast<std::size_t>(i)];
        int owner = offset;
        // The owner has to be found while the barline is still there; after the delete its offset
        // no longer leads to this record.
        EmfFindOwnerRecord(s.block, owner);
        RemoveAnchorOf(data, s, offset, i);
        DeleteRecordAt(data, 0, offset);
        ScoreMidiCalls().RenderStaffFrom(data, 0, owner);
    }
    OnStaff(data, startStaff);
    EmfNumberMeasuresFrom(data, part, page, system);
    EmfSeekElementAtX(data, kEditRow, x);
    ScoreMidiCalls().RebuildLink(GetCurrentScore(), ResolveScoreData(data));
    return EmfCurRecordOffset(data, kEditRow);
}

int EmfAlignSystemBarlines(ScoreData data, int mode) {
    CursorRow row(data, kEditRow);
    if (!row || !row.Reaches(kLevelSystem)) return kEditFailed;
    // A row that stops at the system level has no staff to return to, so it ends on staff 0.
    const int startStaff = row.Reaches(kLevelStaff) ? row.Index(kLevelStaff) : 0;
    const int staves = std::min(EmfStaffCount(data, kEditRow), kMaxStaves);
    if (staves <= 0) return kEditFailed;

    // Runs before any offset or count is taken, since it can delete whole columns.
    CollapseCloseBarlines(data);

    const StaffGaps gaps{EmfCurrentStaffTable(data, kEditRow)};
    // One offset per staff marking how far the walk has come. Starting at 0, the first search
    // already considers the system's left barline.
    std::vector<int> cursors(static_cast<std::size_t>(staves), 0);
    int previousColumn = INT_MIN;
    // Every column uses up at least one barline the walk started with.
    for (int columns = CountBarlines(data, staves); columns >= 0; --columns) {
        std::vector<int> found(static_cast<std::size_t>(staves), -1);
        int leader = -1;
        for (int i = 0; i < staves; ++i) {
            if (!OnStaff(data, i)) continue;
            const EditStaff s = OpenEditStaff(data, 0);
            auto& cursor = cursors[static_cast<std::size_t>(i)];
            const int at = NextColumnBarline(s, cursor, previousColumn);
            found[static_cast<std::size_t>(i)] = at;
            // A staff that has run out is parked at its end, so later rounds don't walk it again
            // from an old place.
            cursor = at >= 0 ? at : s.Send();
            // The topmost staff that still has a barline leads, and its x, kind and endings apply
            // to the column.
            if (at >= 0 && leader < 0) leader = i;
        }
        if (leader < 0) break;

        OnStaff(data, leader);
        const EditStaff lead = OpenEditStaff(data, 0);
        const int leaderAt = found[static_cast<std::size_t>(leader)];
        // Everything needed from the leader is copied now, because lifting the column deletes its
        // record.
        const int position = lead.PositionAt(leaderAt);
        const int kind = lead.Field(leaderAt, rec::barl::kKind);
        const int endings = lead.Field(leaderAt, rec::barl::kEndings);
        const int endingCount = lead.Field(leaderAt, rec::barl::kEndingCount);
        previousColumn = position;

        // Only the value 1 selects the extents; every other mode takes the rebuilding path below.
        if (mode == 1) {
            for (int i = 0; i < staves; ++i) {
                const int at = found[static_cast<std::size_t>(i)];
                if (at >= 0 && OnStaff(data, i)) SetAlignedExtent(OpenEditStaff(data, 0), gaps, at, i, staves);
            }
            continue;
        }

        // Mode 0: the column goes in again at the leader's x. The old
        // barlines take their anchor events with them; when the new column
        // cannot go in (a staff rectangle not laid out yet, a staff that
        // cannot grow) they are put back and the walk goes on past them.
        const std::vector<LiftedBarline> lifted = LiftColumn(data, found);
        OnStaff(data, 0);
        const CShortRect rect = OpenEditStaff(data, 0).Rect();
        // Keeps the column one unit inside the first staff's right edge: for a staff from 100 to
        // 500, position 400 becomes x 399 and page x 499.
        const int x = std::min(position, rect.right - rect.left - 1);
        const std::int32_t point = PackStaffPoint(rect.left + x, (rect.top + rect.bottom) / 2);
        if (EmfInsertBarlineAtPoint(data, point, kind) == kEditFailed) {
            // The barlines return to their old offsets, so the cursors still point at them and the
            // next round searches behind them.
            PutColumnBack(data, lifted);
            continue;
        }
        for (int i = 0; i < staves; ++i) {
            if (!OnStaff(data, i)) continue;
            const EditStaff s = OpenEditStaff(data, 0);
            // The shared page x is converted back for each staff. A staff where no barline is
            // found at that x keeps its cursor and gets no endings.
            if (!EmfSeekElementAtX(data, kEditRow, rect.left + x - s.Rect().left)) continue;
            const int at = EmfCurRecordOffset(data, kEditRow);
            if (s.TypeAt(at) != kTypeBarl) continue;
            // The insert only takes a kind, so the leader's endings are written into the new
            // records afterwards.
            s.SetRecordField(at, rec::barl::kEndings, endings);
            s.SetRecordField(at, rec::barl::kEndingCount, endingCount);
            // The cursor moves to the new barline, including on staves that had none in this
            // column, so the next search starts behind it.
            cursors[static_cast<std::size_t>(i)] = at;
        }
    }
    OnStaff(data, startStaff);
    return 1;
}

int EmfAlignBarlinesInScope(ScoreData data, int scope, int mode) {
    CursorRow row(data, kEditRow);
    // Scope 64 asks only for part depth, because it is handled by the last branch, which walks the
    // whole part.
    const int needed = scope == 64 ? kDepthPart : scope;
    if (!row || (scope != kDepthScore && scope != kDepthPart && scope != kDepthPage && scope != kDepthSystem) ||
        row.Depth() < needed) {
        return kEditFailed;
    }
    // Read before the score scope resets the cursor; -1 means the row named no part, and the
    // numbering at the end is then skipped.
    const int part = row.Reaches(kLevelPart) ? row.Index(kLevelPart) : -1;
    const SavedRow saved = SaveRow(data, 0);

    auto alignPart = [&](int p) {
        if (EmfSeekPart(data, kEditRow, p) == 0) return;
        const int pages = EmfPageCount(data, kEditRow);
        for (int page = 0; page < pages; ++page) {
            // Aligning a system leaves row 0 down on a staff, so part and page are sought again on
            // each pass. A place that can't be reached is skipped, and the walk continues with the
            // next.
            if (EmfSeekPart(data, kEditRow, p) == 0 || EmfSeekPage(data, kEditRow, page) == 0) continue;
            const int systems = EmfSystemCount(data, kEditRow);
            for (int system = 0; system < systems; ++system) {
                if (EmfSeekPage(data, kEditRow, page) == 0 || EmfSeekSystem(data, kEditRow, system) == 0) continue;
                // The result is dropped, so one system that fails doesn't stop the others or
                // change the returned 1.
                EmfAlignSystemBarlines(data, mode);
            }
        }
    };
    if (scope == kDepthScore) {
        EmfResetCursor(data, kEditRow);
        const int parts = EmfPartCount(data, kEditRow);
        for (int p = 0; p < parts; ++p) alignPart(p);
    } else if (scope == kDepthSystem) {
        EmfAlignSystemBarlines(data, mode);
    } else {
        alignPart(part);
    }

    if (part >= 0) EmfNumberMeasures(data, part);
    RestoreRow(data, 0, saved);
    return 1;
}

}  // namespace lyr
