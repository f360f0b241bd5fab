/*
 * Puts, changes and removes key signatures, on one staff or as a column through all staves of row
 * 0's system. A column is first checked on every staff, then inserted, and only then are the
 * signatures derived and the MIDI rendered, so a refusal leaves the staves as they were. The work
 * moves row 0 from staff to staff, and the column functions bring it back to where it started.
 * Positions inside a staff count from its left edge, while points are in page coordinates.
 */
#include "store/edits/KeySignatures.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <utility>
#include <vector>

#include "store/cursor/ScoreCursor.h"
#include "store/edits/PartWalk.h"
#include "store/edits/RecordsAtPoint.h"
#include "store/edits/RecordsAtX.h"
#include "store/edits/SignatureDerivation.h"
#include "store/edits/StaffEditRow.h"
#include "store/hooks/StoreHooks.h"
#include "store/records/ToolIds.h"

namespace lyr {

using namespace layout;

namespace {


// (0, 0) stands for no key. Comparison takes in both fields, so two keys with no accidentals still
// differ when their types do.
struct Key {
    int type = 0;
    int count = 0;
    friend bool operator==(const Key&, const Key&) = default;
};

// The per-part slot of a part number (numbers past the arrays use part 0's).

Key Requested(const KeyColumn& column, int part) {
    return {column.types[static_cast<std::size_t>(PartSlot(part))],
            column.counts[static_cast<std::size_t>(PartSlot(part))]};
}

// The key of the last key signature at or left of x; none is (0, 0).
Key KeyInForce(const EditStaff& s, int x) {
    // Relies on the elements standing in order of x: the walk ends at the first key signature
    // right of the point.
    Key key;
    for (int at = 0; at >= 0; at = s.view.NextElement(at)) {
        if (s.TypeAt(at) != kTypeKysg) continue;
        if (s.PositionAt(at) > x) break;
        key = {s.Field(at, rec::kysg::kKeyType), s.Field(at, rec::kysg::kAccidentalCount)};
    }
    return key;
}

// The right edge is outside: a box from 10 to 20 holds 10 but not 20.
bool Holds(const CShortRect& box, int x) { return box.left <= x && x < box.right; }

// Where a key signature may go at x on this staff: the offset to insert at,
// or -1 when the place is refused.
int KeyPlace(const EditStaff& s, int x) {
    // Walks the structural elements up to the point and remembers the barlines, clefs and time
    // signature met since the last music. The tests after the loop refuse places where a key
    // cannot stand, and what is left goes behind the last barline or clef.
    const int height = s.StartHeight();
    const std::vector<int> elements = s.StructuralElements();
    int lastBarline = -1;
    int lastClef = -1;
    int barlines = 0;
    int clefs = 0;
    bool sawTime = false;
    int before = -1;  // index of the structural element before the point
    int stop = -1;    // index of the element at or right of the point
    bool atPoint = false;
    for (std::size_t i = 0; i < elements.size(); ++i) {
        const int at = elements[i];
        const int type = s.TypeAt(at);
        const CShortRect box = s.BoxAt(at);
        if (box.left > x) {
            // A key signature that comes next after the point would end up directly behind the new
            // one.
            if (type == kTypeKysg) return -1;
            stop = static_cast<int>(i);
            break;
        }
        if (Holds(box, x)) {
            stop = static_cast<int>(i);
            atPoint = true;
            break;
        }
        const bool startElement = type == kTypeBarl || type == kTypeClef || type == kTypeKysg || type == kTypeTmsg ||
                                  type == kTypeSbeg || type == kTypeSend;
        // An element of another type, such as a chord, starts the count afresh once it lies more
        // than a staff height from the left. With height 32, a clef at 4, a chord at 60 and a
        // barline at 200, a point at 210 sees only the barline.
        if (!startElement && box.left > height) {
            // The staff start is over.
            lastBarline = lastClef = -1;
            barlines = clefs = 0;
            sawTime = false;
        }
        if (type == kTypeBarl) {
            ++barlines;
            lastBarline = at;
        } else if (type == kTypeClef) {
            ++clefs;
            lastClef = at;
        } else if (type == kTypeTmsg) {
            sawTime = true;
        }
        before = static_cast<int>(i);
    }
    // Nothing stands at or right of the point, so there is no element to insert in front of.
    if (stop < 0) return -1;
    // Music was the last thing before the point, so it lies inside a measure.
    if (lastBarline < 0 && lastClef < 0 && !sawTime) return -1;
    // With two barlines or two clefs, the last barline must come after the last clef. Barline,
    // clef, barline passes; clef, barline, clef is refused.
    if ((barlines >= 2 || clefs >= 2) && (lastBarline < 0 || lastClef > lastBarline)) return -1;

    const int stopAt = elements[static_cast<std::size_t>(stop)];
    const int stopType = s.TypeAt(stopAt);
    // The point is on a time signature that already has a key signature behind it.
    if (atPoint && stopType == kTypeTmsg && static_cast<std::size_t>(stop) + 1 < elements.size() &&
        s.TypeAt(elements[static_cast<std::size_t>(stop) + 1]) == kTypeKysg) {
        return -1;
    }
    if (before >= 0) {
        const int beforeAt = elements[static_cast<std::size_t>(before)];
        const int beforeType = s.TypeAt(beforeAt);
        if (beforeType == kTypeTmsg) {
            // A time signature before the point is accepted only directly behind a barline or
            // clef, because the key is then put between the two.
            const int earlier = before > 0 ? s.TypeAt(elements[static_cast<std::size_t>(before) - 1]) : -1;
            if (earlier != kTypeBarl && earlier != kTypeClef) return -1;
        } else if (beforeType != kTypeBarl && beforeType != kTypeClef && beforeType != kTypeSbeg &&
                   s.BoxAt(beforeAt).left > height) {
            return -1;
        }
    }
    // A clef that starts the staff refuses a point on it, while a clef in mid-staff does not.
    if (atPoint && (stopType == kTypeKysg ||
                    (stopType == kTypeClef && !(s.Field(stopAt, rec::clef::kKind) & rec::clef::kNotAtStaffStart)))) {
        return -1;
    }
    // Right behind the barline or clef before the point, so that a time
    // signature there stays behind the key.
    const int anchor = std::max(lastBarline, lastClef);
    return anchor >= 0 ? s.view.NextElement(anchor) : stopAt;
}

bool SeekStaffOfRow0(ScoreData data, int staff) { return EmfSeekStaff(data, kEditRow, staff) != 0; }

// The x of an existing key signature column near x on the staves of row 0's
// system (looked at through row 3), else x.
int SnapToKeyColumn(ScoreData data, int x) {
    CursorRow row(data, kEditRow);
    PartPlace place{row.Index(kLevelPart), row.Index(kLevelPage), row.Index(kLevelSystem), 0, 0};
    const int staves = EmfStaffCount(data, kEditRow);
    // The first staff with a key signature close enough decides, so a new one lines up with the
    // existing column.
    for (place.staff = 0; place.staff < staves; ++place.staff) {
        if (!EmfGotoPosition(data, kScratchRow, place, false)) continue;
        const EditStaff s = OpenEditStaff(data, 3);
        const int height = s.Height();
        for (int at = 0; at >= 0; at = s.view.NextElement(at)) {
            const CShortRect box = s.BoxAt(at);
            if (box.left > x) break;
            if (s.TypeAt(at) != kTypeKysg) continue;
            // Close means at most one staff height right of the left edge, or less than one from
            // the right edge. For height 32 and a box from 100 to 130, x = 150 fails the first
            // test (50) and passes the second (20).
            if (x - box.left <= height || std::abs(x - box.right) < height) return s.PositionAt(at);
        }
    }
    return x;
}

}  // namespace

bool KeySignatureForTool(int toolId, KeyOfTool& key) {
    if (toolId >= tool::kKeySignature && toolId <= tool::kLastSharpKey) {
        // The sharp range starts with the key without accidentals, so its first id gives 0. The
        // flat range starts at 1: two ids after kFirstFlatKey is 3 flats. `key` is left alone when
        // the id is in neither range.
        key = {rec::kysg::kSharps, toolId - tool::kKeySignature};
        return true;
    }
    if (toolId >= tool::kFirstFlatKey && toolId <= tool::kLastFlatKey) {
        key = {rec::kysg::kFlats, toolId - tool::kFirstFlatKey + 1};
        return true;
    }
    return false;
}

// Unlike the functions that take a point, this one expects x already counted from the staff's left
// edge.
int EmfInsertKeySignature(ScoreData data, int x, int type, int count) {
    const int made = EmfNewRecordAtX(data, kEditRow, x, TypeSize(kTypeKysg), kTypeKysg);
    if (made < 0) return kEditFailed;
    const EditStaff s = OpenEditStaff(data, 0);
    s.SetRecordField(made, rec::kysg::kX, x);
    s.SetRecordField(made, rec::kysg::kKeyType, type);
    s.SetRecordField(made, rec::kysg::kAccidentalCount, count);
    if (EmfRederiveStaffSignatures(data, kEditRow) < 0) return kEditFailed;
    // Read from the row again, not taken from `made`, since the derivation has run in between.
    const int offset = EmfCurRecordOffset(data, kEditRow);
    AlignSignaturesUnless(data, kModeNoAlignInsert);
    return offset;
}

int EmfInsertKeySignatureAllStaves(ScoreData data, std::int32_t point, int type, int count) {
    const EditStaff s = OpenEditStaff(data, 0);
    if (!s) return kEditFailed;
    KeyColumn column;
    column.types.fill(static_cast<std::uint8_t>(type));
    column.counts.fill(static_cast<std::uint8_t>(count));
    // Each box is as wide as the staff is high to begin with.
    column.widths.fill(static_cast<std::int16_t>(s.Height()));
    return EmfInsertKeySignaturesPerPart(data, point, column);
}

int EmfInsertKeySignaturesPerPart(ScoreData data, std::int32_t point, const KeyColumn& column) {
    const EditStaff first = OpenEditStaff(data, 0);
    if (!first) return kEditFailed;
    const int startStaff = first.row.Index(kLevelStaff);
    const int x = PointX(point) - first.Rect().left;
    const int staves = std::min(EmfStaffCount(data, kEditRow), kMaxStaves);
    // Puts the row back on the staff it started from before reporting failure.
    auto fail = [&] {
        SeekStaffOfRow0(data, startStaff);
        return kEditFailed;
    };

    // Something must change, there must be a place on every staff, and the
    // column must show something.
    bool changes = false;
    bool accidentalsInForce = false;
    bool requestsAccidentals = false;
    std::array<int, kMaxStaves> places{};
    for (int i = 0; i < staves; ++i) {
        if (!SeekStaffOfRow0(data, i)) return fail();
        const EditStaff s = OpenEditStaff(data, 0);
        const Key inForce = KeyInForce(s, x);
        const Key wanted = Requested(column, PartNumberOfStaff(data, 0, i));
        // A staff also counts as changing when its key differs from the one asked for part 0. The
        // insert is refused as unchanged only if every staff already has both.
        if (inForce != wanted || inForce != Requested(column, 0)) changes = true;
        if (inForce.count > 0) accidentalsInForce = true;
        if (wanted.count != 0) requestsAccidentals = true;
        places[static_cast<std::size_t>(i)] = KeyPlace(s, x);
    }
    if (!changes) return fail();
    // One staff without a place refuses the whole column, before any stream has been touched.
    for (int i = 0; i < staves; ++i) {
        if (places[static_cast<std::size_t>(i)] < 0) return fail();
    }
    // With no accidentals asked for and none in force there would be neither accidentals nor
    // naturals to show.
    if (!requestsAccidentals && !accidentalsInForce) return fail();

    // Every record goes in, or none: a staff without room takes back the others.
    std::vector<std::pair<int, int>> made;
    for (int i = 0; i < staves; ++i) {
        const Key wanted = Requested(column, PartNumberOfStaff(data, 0, i));
        // A staff whose part asks for (0, 0) gets no record, although its place had to be valid as
        // well.
        if (wanted.type == 0 && wanted.count == 0) continue;
        SeekStaffOfRow0(data, i);
        const int at = places[static_cast<std::size_t>(i)];
        // The place found earlier still holds, because each staff has its own stream and gets at
        // most one record in this loop.
        CursorRow(data, kEditRow).SetCurrentRecord(at);
        std::uint8_t* record = EmfReserveRecordSpace(data, kEditRow, TypeSize(kTypeKysg));
        if (!record) {
            // The offsets noted so far are still right for the same reason, and no signature has
            // been derived yet, so deleting the records is enough.
            for (const auto& [staff, offset] : made) {
                SeekStaffOfRow0(data, staff);
                DeleteRecordAt(data, 0, offset);
            }
            return fail();
        }
        EmfStampRecord(record, kTypeKysg);
        const EditStaff s = OpenEditStaff(data, 0);
        const auto index = static_cast<std::size_t>(i);
        // Offsets and widths are taken by staff index, types and counts by part number. The offset
        // shifts only the box; kX keeps the plain x, so the column has one position on all staves.
        const int left = x + column.offsets[index];
        WriteRect16(s.Record(at), rec::hdr::kBoxOffset,
                    {static_cast<std::int16_t>(left), 0, static_cast<std::int16_t>(left + column.widths[index]),
                     static_cast<std::int16_t>(s.Height())});
        s.SetRecordField(at, rec::kysg::kX, x);
        s.SetRecordField(at, rec::kysg::kKeyType, wanted.type);
        s.SetRecordField(at, rec::kysg::kAccidentalCount, wanted.count);
        made.emplace_back(i, at);
    }

    int inserted = 0;
    // Runs only after every record is in, so a staff without room can no longer stop the column
    // halfway.
    for (const auto& [staff, offset] : made) {
        SeekStaffOfRow0(data, staff);
        CursorRow(data, kEditRow).SetCurrentRecord(offset);
        if (EmfRederiveStaffSignatures(data, kEditRow) < 0) continue;
        const int current = EmfCurRecordOffset(data, kEditRow);
        const EditStaff s = OpenEditStaff(data, 0);
        // Tested after the derivation: a signature showing neither accidentals nor naturals would
        // be invisible, so it is removed and not counted.
        if (s.Field(current, rec::kysg::kAccidentalCount) == 0 && s.Field(current, rec::kysg::kNaturalsShown) == 0) {
            DeleteRecordAt(data, 0, current);
            continue;
        }
        ++inserted;
        UpdateSpanToNextOfType(data, current, kTypeKysg, false);
    }
    AlignSignaturesUnless(data, kModeNoAlignChange);
    if (inserted == 0) return fail();
    SeekStaffOfRow0(data, startStaff);
    // This is the current record of the starting staff, which may have received no record of its
    // own.
    return EmfCurRecordOffset(data, kEditRow);
}

// Changes the signature hit by the point, or inserts one when none is hit. Failure is -1 here and
// not kEditFailed; 0 means that no signature remained.
int EmfSetKeySignatureAtPoint(ScoreData data, std::int32_t point, int type, int count) {
    const EditStaff s = OpenEditStaff(data, 0);
    if (!s) return -1;
    int offset = -1;
    bool deleted = false;
    if (EmfFindRecordOfTypeAtPoint(data, kTypeKysg, point)) {
        offset = EmfCurRecordOffset(data, kEditRow);
        // Asking for no accidentals where no key type came before leaves nothing to show, so the
        // record goes. Otherwise it stays, even with a count of 0.
        if (count == 0 && s.Field(offset, rec::kysg::kPreviousKeyType) == 0) {
            deleted = DeleteRecordAt(data, 0, offset) > 0;
        } else {
            s.SetRecordField(offset, rec::kysg::kKeyType, type);
            s.SetRecordField(offset, rec::kysg::kAccidentalCount, count);
        }
    } else {
        int x = PointX(point) - s.Rect().left;
        if (x <= 0 || !EmfSeekRecordAtX(data, kEditRow, x)) return -1;
        const EditStaff here = OpenEditStaff(data, 0);
        const int atType = here.TypeAt(here.Current());
        const int beforeType = here.TypeAt(here.row.CurEntry(cursor::kPrevElement));
        if (atType == kTypeKysg) return -1;
        // A key may stand only directly behind a clef, a barline or the staff's beginning. The
        // next two tests push it further right: at the beginning it must wait for a following
        // barline or clef, and behind a barline for a following clef.
        if (beforeType != kTypeClef && beforeType != kTypeBarl && beforeType != kTypeSbeg) return -1;
        if (beforeType == kTypeSbeg && (atType == kTypeBarl || atType == kTypeClef)) return -1;
        if (beforeType == kTypeBarl && atType == kTypeClef) return -1;
        // Snapping comes after the tests, which therefore judge the place that was pointed at.
        x = SnapToKeyColumn(data, x);
        offset = EmfInsertKeySignature(data, x, type, count);
        if (offset == kEditFailed) return -1;
    }
    UpdateSpanToNextOfType(data, offset, kTypeKysg, deleted);
    const bool kept = EmfRederiveStaffSignatures(data, kEditRow) > 0;
    offset = EmfCurRecordOffset(data, kEditRow);
    AlignSignaturesUnless(data, kModeNoAlignChange);
    // `offset` is returned only when a record is still there and the derivation gave a positive
    // result.
    return deleted || !kept ? 0 : offset;
}

// Tries every staff of the system at the same page x. The result is the former offset from the
// last staff that lost a signature, or 0xFFFF if none did.
int EmfDeleteKeySignatureAtPoint(ScoreData data, std::int32_t point) {
    const EditStaff first = OpenEditStaff(data, 0);
    if (!first) return kEditFailed;
    const SavedRow saved = SaveRow(data, 0);
    const int x = PointX(point);
    const int staves = EmfStaffCount(data, kEditRow);
    int last = kEditFailed;
    for (int i = 0; i < staves; ++i) {
        if (!SeekStaffOfRow0(data, i)) continue;
        const CShortRect rect = OpenEditStaff(data, 0).Rect();
        const int height = rect.bottom - rect.top;
        // An eighth and a quarter of the staff height, rounded: a height of 32 gives 4 and 8, and
        // 30 gives the same.
        const int q = (height + 4) / 8;
        const int space = (height + 2) / 4;
        const int middle = (rect.top + rect.bottom) / 2;
        // The point's own x is tried first, then a little to the left, then to the right, each at
        // the middle, near the top and near the bottom. For height 32 that is x, x - 4 and x + 8,
        // so a near miss still hits.
        const std::array<std::pair<int, int>, 9> probes = {{
            {x, middle}, {x, rect.top + q}, {x, rect.bottom - q},
            {x - q, middle}, {x - q, rect.top + q}, {x - q, rect.bottom - q},
            {x + space, middle}, {x + space, rect.top + q}, {x + space, rect.bottom - q},
        }};
        int deleted = kEditFailed;
        {
            // The guard ends with this block, before the span behind the deleted signature is
            // updated.
            const MidiSyncOff quiet;
            for (const auto& [px, py] : probes) {
                deleted = EmfDeleteRecordOfTypeAtPoint(data, kTypeKysg, PackStaffPoint(px, py));
                if (deleted != kEditFailed) break;
            }
        }
        if (deleted == kEditFailed) continue;
        last = deleted;
        // The key signatures behind it now follow another key.
        EmfRederiveStaffSignatures(data, kEditRow);
        UpdateSpanToNextOfType(data, deleted, kTypeKysg, true);
    }
    // The loop has moved row 0 through the staves, so its saved position is put back whether or
    // not anything was deleted.
    RestoreRow(data, 0, saved);
    return last;
}

}  // namespace lyr
