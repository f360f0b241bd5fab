/*
 * Lines up key and time signatures across the staves of a system and opens a gap where a column
 * runs into what follows. EmfAlignSignatures walks the staves one measure at a time, moves the
 * signatures and leaves each staff's current record on one of them. EmfSpreadSignatureColumns then
 * reads those current records to measure the overrun and has EmfRespaceStaff reshape the staves by
 * one common gap. Both move row 0 from staff to staff with EmfSeekStaff, so each puts the starting
 * staff back before it returns.
 */
#include "store/spacing/SignatureAlignment.h"

#include <algorithm>
#include <climits>
#include <vector>

#include "store/cursor/ScoreCursor.h"
#include "store/edits/StaffEditRow.h"
#include "store/spacing/StaffRespacing.h"

namespace lyr {

using namespace layout;

namespace {

bool IsColumnStop(int type) {
    return IsChordRecordType(type) || type == kTypeClef || type == kTypeKysg || type == kTypeTmsg ||
           type == kTypeBarl || type == kTypeSend;
}

int NextStop(const EditStaff& s, int from) {
    for (int at = s.view.NextElement(from); at >= 0; at = s.view.NextElement(at)) {
        if (IsColumnStop(s.TypeAt(at))) return at;
    }
    return -1;
}

// How far the signature at `at` runs into the next element (a system end
// counts as a zero-width box at the staff's right end); INT_MIN when it
// stays more than `unit` clear of it.
int Overrun(const EditStaff& s, int at, int unit, int* next) {
    *next = NextStop(s, at);
    if (*next < 0) return INT_MIN;
    const int left = s.TypeAt(*next) == kTypeSend ? s.Width() : s.BoxAt(*next).left;
    const int right = s.BoxAt(at).right;
    // The result can be negative: right 45, left 48 and unit 5 give -3, while right 40 gives
    // INT_MIN.
    return right + unit >= left ? right - left : INT_MIN;
}

bool BoxesMeet(const CShortRect& a, const CShortRect& b) { return a.left <= b.right && b.left <= a.right; }

// The barline and the signatures after it up to the row's current record,
// kept by the respacing.
std::array<int, 4> KeptColumn(const EditStaff& s) {
    const int current = s.Current();
    int barline = -1;
    int time = -1;
    int key = -1;
    int previous = -1;
    for (int at = 0; at >= 0 && at <= current; at = s.view.NextRecord(at)) {
        const int type = s.TypeAt(at);
        if (type == kTypeBarl) {
            barline = at;
            // Signatures before a barline belong to an earlier measure, so only those behind the
            // last barline survive.
            time = key = -1;
        } else if (type == kTypeKysg) {
            key = at;
        } else if (type == kTypeTmsg) {
            const bool meetsKey = previous >= 0 && s.TypeAt(previous) == kTypeKysg &&
                                  BoxesMeet(s.BoxAt(at), s.BoxAt(previous));
            // A time signature that overlaps a key signature directly before it is not kept and
            // goes through the normal mapping instead.
            if (!meetsKey) time = at;
        }
        previous = at;
    }
    // The barline must come first: EmfRespaceStaff takes slot 0 as the divide between the left and
    // right side.
    return {barline, time, key, -1};
}

}  // namespace

int EmfSpreadSignatureColumns(ScoreData data) {
    const EditStaff first = OpenEditStaff(data, 0);
    if (!first) return 0;
    const int startStaff = first.row.Index(kLevelStaff);
    const int staves = std::min(EmfStaffCount(data, kEditRow), kMaxStaves);
    if (staves <= 0) return 0;
    const int v = first.BoxAt(first.Current()).left;

    int unitSum = 0;
    for (int i = 0; i < staves; ++i) {
        if (EmfSeekStaff(data, kEditRow, i) == 0) continue;
        // A quarter of the height, rounded to nearest: 42 gives 11.
        unitSum += (OpenEditStaff(data, 0).Height() + 2) >> 2;
    }
    const int unit = unitSum / staves;

    int overrun = -1;
    for (int i = 0; i < staves; ++i) {
        if (EmfSeekStaff(data, kEditRow, i) == 0) continue;
        const EditStaff s = OpenEditStaff(data, 0);
        const int at = s.Current();
        const int type = s.TypeAt(at);
        if (type != kTypeKysg && type != kTypeTmsg) continue;
        int next = -1;
        overrun = std::max(overrun, Overrun(s, at, unit, &next));
        // The row stands on the key, so the time signature behind it has to be measured here as
        // well.
        if (type == kTypeKysg && next >= 0 && s.TypeAt(next) == kTypeTmsg) {
            int after = -1;
            overrun = std::max(overrun, Overrun(s, next, unit, &after));
        }
    }
    // Boxes that only touch give 0 and need no gap.
    if (overrun <= 0) {
        EmfSeekStaff(data, kEditRow, startStaff);
        return 0;
    }

    for (int i = 0; i < staves; ++i) {
        if (EmfSeekStaff(data, kEditRow, i) == 0) continue;
        const EditStaff s = OpenEditStaff(data, 0);
        std::array<int, 4> keep = KeptColumn(s);
        int split = s.Width();
        for (int offset : keep) {
            if (offset >= 0) split = std::min(split, static_cast<int>(s.BoxAt(offset).left));
        }
        // A barline left of the staff start has still counted for the split, but it is not to be
        // shifted; with slot 0 empty, the split decides the sides.
        if (keep[0] >= 0 && s.BoxAt(keep[0]).left < 0) keep[0] = -1;
        RespaceMap map;
        map.keep = keep;
        // Equal ends keep the staff's width; the gap comes from compressing the two sides.
        map.x1 = map.y1 = s.Width();
        map.split = split;
        // The same position, gap and unit go to each staff so that the column stays common.
        map.at = v;
        map.extra = overrun;
        map.unit = unit;
        map.shiftKept = true;
        EmfRespaceStaff(data, map);
    }
    EmfSeekStaff(data, kEditRow, startStaff);
    return 1;
}

int EmfAlignSignatures(ScoreData data) {
    const EditStaff first = OpenEditStaff(data, 0);
    if (!first) return 0;
    const SavedRow saved = SaveRow(data, 0);
    const int startStaff = first.row.Index(kLevelStaff);
    const int staves = std::min(EmfStaffCount(data, kEditRow), kMaxStaves);
    const auto count = static_cast<std::size_t>(std::max(staves, 0));

    // Spreading moves the columns, so a second round aligns them again; it is skipped when nothing
    // was spread.
    for (int round = 0; round < 2; ++round) {
        std::vector<int> stopped(count, 0);
        bool spread = false;
        for (bool last = false; !last;) {
            std::vector<int> keys(count, -1);
            std::vector<int> times(count, -1);
            int heightSum = 0;
            for (int i = 0; i < staves; ++i) {
                const auto index = static_cast<std::size_t>(i);
                if (EmfSeekStaff(data, kEditRow, i) == 0) {
                    last = true;
                    continue;
                }
                const EditStaff s = OpenEditStaff(data, 0);
                heightSum += s.Height();
                int at = s.view.NextElement(stopped[index]);
                for (; at >= 0; at = s.view.NextElement(at)) {
                    const int type = s.TypeAt(at);
                    if (type == kTypeKysg) keys[index] = at;
                    if (type == kTypeTmsg) times[index] = at;
                    if (type == kTypeBarl || type == kTypeSend) break;
                }
                // One staff reaching its end makes this the last pass for all staves, but the
                // measure is still finished.
                if (at < 0 || s.TypeAt(at) == kTypeSend) last = true;
                stopped[index] = at < 0 ? s.Send() : at;
            }

            int keyColumn = INT_MIN;
            int keyWidth = 0;
            int timeColumn = INT_MIN;
            for (int i = 0; i < staves; ++i) {
                const auto index = static_cast<std::size_t>(i);
                EmfSeekStaff(data, kEditRow, i);
                const EditStaff s = OpenEditStaff(data, 0);
                if (keys[index] >= 0) {
                    const CShortRect box = s.BoxAt(keys[index]);
                    keyColumn = std::max(keyColumn, static_cast<int>(box.left));
                    keyWidth = std::max(keyWidth, box.right - box.left);
                }
                if (times[index] >= 0) timeColumn = std::max(timeColumn, static_cast<int>(s.BoxAt(times[index]).left));
            }
            // With a key present the time column is derived from it: heights summing to 160 on 4
            // staves give 160 / 20 = 8, so a key column at 50 with width 20 puts the times at 78.
            if (keyColumn != INT_MIN) timeColumn = heightSum / (4 * (staves + 1)) + keyColumn + keyWidth;

            for (int i = 0; i < staves; ++i) {
                const auto index = static_cast<std::size_t>(i);
                if (EmfSeekStaff(data, kEditRow, i) == 0) continue;
                const EditStaff s = OpenEditStaff(data, 0);
                if (keys[index] >= 0) s.MoveBox(keys[index], keyColumn - s.BoxAt(keys[index]).left);
                if (times[index] >= 0) s.MoveBox(times[index], timeColumn - s.BoxAt(times[index]).left);
                // EmfSpreadSignatureColumns looks only at current records: a staff with no
                // signature here stands on its barline or system end and adds no overrun.
                const int stand = keys[index] >= 0 ? keys[index] : times[index] >= 0 ? times[index] : stopped[index];
                CursorRow(data, kEditRow).SetCurrentRecord(stand);
            }
            EmfSeekStaff(data, kEditRow, startStaff);
            if (EmfSpreadSignatureColumns(data) == 1) spread = true;
        }
        if (!spread) break;
    }
    RestoreRow(data, 0, saved);
    return EmfCursorDepth(data, kEditRow);
}

}  // namespace lyr
