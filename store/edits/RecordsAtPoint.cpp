/*
 * Finds, changes, inserts and deletes dynamics, tempos and repeat signs at a page point on row 0's
 * staff, and has the MIDI rendering redone after each edit. Setting and deleting first look for a
 * record of the type whose box holds the point; inserting makes a new record at the point's x.
 * Both ways yield an offset, negative on failure, which the shared fill steps check before writing
 * fields and rendering. The measure search at the end serves the insertion of a repeat sign that
 * stands for the last measure.
 */
#include "store/edits/RecordsAtPoint.h"

#include "store/cursor/ScoreCursor.h"
#include "store/edits/RecordsAtX.h"
#include "store/edits/StaffEditRow.h"
#include "store/hooks/StoreHooks.h"

namespace lyr {

using namespace layout;

namespace {

bool Hits(const CShortRect& box, int x, int y) {
    // Left and top belong to the box, right and bottom do not: with left 10 and right 20, x 10
    // hits and x 20 misses.
    return box.left <= x && x < box.right && box.top <= y && y < box.bottom;
}

void RenderWholeStaff(ScoreData data) {
    CursorRow row(data, kEditRow);
    ScoreMidiCalls().RenderStaff(data, 3, row.Index(kLevelStaff), row.Index(kLevelSystem), row.Index(kLevelPage),
                                 row.Index(kLevelPart));
}

void RenderAfterEdit(ScoreData data, int type, int offset) {
    // A repeat sign has the whole staff rendered again, so its offset goes unused; the other types
    // are rendered from the offset passed in.
    if (type == kTypeRepe) {
        RenderWholeStaff(data);
    } else {
        ScoreMidiCalls().RenderStaffFrom(data, 0, offset);
    }
}

// The offset of the element of `type` hit by the page point, or -1.
int FindAtPoint(ScoreData data, int type, std::int32_t point) {
    return EmfFindRecordOfTypeAtPoint(data, type, point) ? EmfCurRecordOffset(data, kEditRow) : -1;
}

// A measure that may take "Repeat last measure": no chord and no such sign in it yet.
bool MeasureTakesRepeat(ScoreData data, int x) {
    const std::int32_t around = EmfMeasureAround(data, kEditRow, x);
    if (around < 0) return false;
    const int last = around & 0xFFFF;
    // Shifted as unsigned so that the high half comes out without sign bits.
    const int next = static_cast<std::uint32_t>(around) >> 16;
    const EditStaff s = OpenEditStaff(data, 0);
    // Runs from the element after the left barline up to, but not including, the right one. A
    // repeat sign of another kind in the measure does not refuse the new one.
    for (int at = s.view.NextElement(last); at >= 0 && at < next; at = s.view.NextElement(at)) {
        const int type = s.TypeAt(at);
        if (IsChordRecordType(type)) return false;
        if (type == kTypeRepe && s.Field(at, rec::repe::kKind) == kRepeatLastMeasure) return false;
    }
    return true;
}

// A new record of `type` at the point's x; its offset or -1.
int NewRecordAtPoint(ScoreData data, std::int32_t point, int type) {
    const EditStaff s = OpenEditStaff(data, 0);
    if (!s) return -1;
    // The page x is made relative to the staff's left edge; the point's y plays no part in where
    // the record goes.
    return EmfNewRecordAtX(data, kEditRow, PointX(point) - s.Rect().left, TypeSize(type), type);
}

}  // namespace

std::uint8_t* EmfFindRecordOfTypeAtPoint(ScoreData data, int type, std::int32_t point) {
    EditStaff s = OpenEditStaff(data, 0);
    if (!s) return nullptr;
    const CShortRect rect = s.Rect();
    const int x = PointX(point) - rect.left;
    const int y = PointY(point) - rect.top;
    int previous = 0;
    for (int offset = 0; offset >= 0; previous = offset, offset = s.view.NextElement(offset)) {
        // The tag is asked for a box before the box is read. Where boxes of the same type overlap,
        // the first in stream order is taken, and the row moves on a hit alone.
        if (s.TypeAt(offset) != type || !HasBox(s.view.TagAt(offset)) || !Hits(s.BoxAt(offset), x, y)) continue;
        StandOnElement(s.row, offset, previous);
        return s.Record(offset).data();
    }
    return nullptr;
}

int EmfDeleteRecordOfTypeAtPoint(ScoreData data, int type, std::int32_t pointOrOffset) {
    const EditStaff s = OpenEditStaff(data, 0);
    if (!s) return kEditFailed;
    const auto bits = static_cast<std::uint32_t>(pointOrOffset);
    int offset = -1;
    // A low half of 0xFFFF marks an offset in the high half: 0x0078FFFF names the record at 120,
    // which must be of the requested type. With both halves 0xFFFF the value is treated as a
    // point.
    if ((bits & 0xFFFFu) == 0xFFFFu && (bits >> 16) != 0xFFFFu) {
        offset = static_cast<int>(bits >> 16);
        if (s.TypeAt(offset) != type) return kEditFailed;
    } else {
        offset = FindAtPoint(data, type, pointOrOffset);
    }
    // Refuses both a failed search (-1) and offset 0, the stream's first record.
    if (offset <= 0 || DeleteRecordAt(data, 0, offset) == 0) return kEditFailed;
    // The offset goes to the renderer negated after a deletion, while the fill steps pass it as it
    // is. Offset 0 was refused above, so the sign is never lost.
    RenderAfterEdit(data, type, -offset);
    return offset;
}

int EmfDeleteDynamicAtPoint(ScoreData data, std::int32_t point) {
    return EmfDeleteRecordOfTypeAtPoint(data, kTypeDyns, point);
}
int EmfDeleteTempoAtPoint(ScoreData data, std::int32_t point) {
    return EmfDeleteRecordOfTypeAtPoint(data, kTypeTemp, point);
}
int EmfDeleteRepeatSignAtPoint(ScoreData data, std::int32_t point) {
    return EmfDeleteRecordOfTypeAtPoint(data, kTypeRepe, point);
}
int EmfDeleteTempoMarkAtPoint(ScoreData data, std::int32_t point) {
    return EmfDeleteRecordOfTypeAtPoint(data, kTypeTemk, point);
}

// Fills a dynamic or tempo record made or found at `offset` and renders it.
static int FillDynamic(ScoreData data, int offset, int kind) {
    // Covers a point that hit nothing as well as a record that could not be made, since both
    // callers hand their result straight in.
    if (offset < 0) return kEditFailed;
    const EditStaff s = OpenEditStaff(data, 0);
    s.SetRecordField(offset, rec::dyns::kKind, kind);
    // The velocity is derived from the kind and stored beside it, so the two must change together,
    // and before the rendering below.
    s.SetRecordField(offset, rec::dyns::kVelocity, ScoreMidiCalls().DynamicVelocity(kind));
    RenderAfterEdit(data, kTypeDyns, offset);
    return offset;
}

static int FillTempo(ScoreData data, int offset, int index) {
    if (offset < 0) return kEditFailed;
    const EditStaff s = OpenEditStaff(data, 0);
    s.SetRecordField(offset, rec::temp::kIndex, index);
    s.SetRecordField(offset, rec::temp::kValue, ScoreMidiCalls().TempoValue(index));
    RenderAfterEdit(data, kTypeTemp, offset);
    return offset;
}

int EmfSetDynamicAtPoint(ScoreData data, std::int32_t point, int kind) {
    return FillDynamic(data, FindAtPoint(data, kTypeDyns, point), kind);
}

int EmfSetTempoAtPoint(ScoreData data, std::int32_t point, int index) {
    return FillTempo(data, FindAtPoint(data, kTypeTemp, point), index);
}

int EmfSetRepeatSignAtPoint(ScoreData data, std::int32_t point, int kind) {
    const int offset = FindAtPoint(data, kTypeRepe, point);
    if (offset < 0) return kEditFailed;
    OpenEditStaff(data, 0).SetRecordField(offset, rec::repe::kKind, kind);
    RenderAfterEdit(data, kTypeRepe, offset);
    return offset;
}

int EmfInsertDynamic(ScoreData data, std::int32_t point, int kind) {
    return FillDynamic(data, NewRecordAtPoint(data, point, kTypeDyns), kind);
}

int EmfInsertTempo(ScoreData data, std::int32_t point, int index) {
    return FillTempo(data, NewRecordAtPoint(data, point, kTypeTemp), index);
}

int EmfInsertRepeatSign(ScoreData data, std::int32_t point, int kind) {
    const EditStaff s = OpenEditStaff(data, 0);
    if (!s) return kEditFailed;
    // Checked before the record is made, so a refusal leaves the stream as it was.
    if (kind == kRepeatLastMeasure && !MeasureTakesRepeat(data, PointX(point) - s.Rect().left)) return kEditFailed;
    const int offset = NewRecordAtPoint(data, point, kTypeRepe);
    if (offset < 0) return kEditFailed;
    // The staff is opened again because `s` dates from before the insertion changed the stream.
    OpenEditStaff(data, 0).SetRecordField(offset, rec::repe::kKind, kind);
    RenderAfterEdit(data, kTypeRepe, offset);
    return offset;
}

std::int32_t EmfMeasureAround(ScoreData data, int row, int x) {
    const EditStaff s = OpenEditStaff(data, row);
    if (!s) return -1;
    int last = 0;
    // Defaults for a measure without a barline on one side: offset 0 on the left, the stream's end
    // on the right.
    int next = s.Send();
    for (int at = 0; at >= 0; at = s.view.NextElement(at)) {
        if (s.TypeAt(at) != kTypeBarl) continue;
        // A barline exactly at x counts as the left one: with barlines at 0, 100 and 200, x 100
        // gives the measure from 100 to 200.
        if (s.PositionAt(at) > x) {
            next = at;
            break;
        }
        last = at;
    }
    // The right barline's offset goes in the high half: 300 and 120 pack to 0x012C0078.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(next) << 16 | static_cast<std::uint32_t>(last));
}

}  // namespace lyr
