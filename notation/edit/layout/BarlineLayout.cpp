/*
 * Lays out barlines and keeps their repeat endings numbered. A barline has a copy on the staves of
 * its system, found through a shared key, so a change made from row 0 is carried to the copies by
 * walking the staves with row 3 while row 0 stays on its staff. Changes to endings or kind are
 * also reported to the MIDI rendering, copy by copy. Renumbering reads only the first staff of
 * each system and leaves the other staves to that walk. An endings byte holds the ending that
 * starts at the barline in its low four bits and the one that ends there in its high four.
 */
#include "notation/edit/layout/BarlineLayout.h"

#include <functional>

#include "model/elements/RowKeeper.h"
#include "model/elements/StaffScans.h"
#include "model/score/EMFScore.h"
#include "notation/edit/records/RowRecords.h"
#include "notation/layout/StaffGeometry.h"
#include "store/blocks/BlockLayouts.h"
#include "store/cursor/ScoreCursor.h"
#include "store/edits/Barlines.h"
#include "store/edits/MeasureNumbers.h"
#include "store/edits/PartEndings.h"
#include "store/hooks/ScoreMidiHooks.h"
#include "store/records/RecordTags.h"

namespace lyr {

namespace {


// Width in staff units that a kind needs beyond the plain line, not counting repeat dots; kinds
// not listed need none.
int ExtraUnits(int kind) {
    switch (kind) {
        case 129: return 1;
        case 130: case 131: case 134: case 135: case 138: case 139: return 4;
        case 132: case 133: case 136: case 137: return 6;
        case 140: return 9;
        case 142: case 143: case 144: case 145: return 10;
        case 146: return 7;
        default: return 0;
    }
}

// Calls `visit(staff index, barline offset)` for every copy of the barline
// with the key in row 0's system, row 3 standing on that copy's staff.
void ForEachCopy(CEMFScore& score, int key, const std::function<void(int, int)>& visit) {
    // Staves that cannot be reached or lack the key are skipped, so `visit` may run fewer times
    // than there are staves, or not at all.
    if (!score.SyncRow(kScratchRow, kEditRow, layout::kDepthSystem)) return;
    const int staves = score.GetStaffCount(kScratchRow);
    for (int i = 0; i < staves; ++i) {
        if (!score.SeekStaff(kScratchRow, i)) continue;
        CStaffScan scan;
        scan.Init(&score, kScratchRow);
        const int at = scan.FindBarlineByKey(key);
        if (at >= 0) visit(i, at);
    }
}

// Tells the MIDI rendering the repeat and ending flags of a copy on row 3.
void ReportFlags(CEMFScore& score, int staff, int offset) {
    // Reads the record as it stands, so callers must write their fields first and call while row 3
    // is still on the copy's staff. An endings byte of 0x21 is reported as ending 1 starting and
    // ending 2 closing.
    const RecordSpan record = RowRecord(score, kScratchRow, offset);
    const int kind = GetField(record, rec::barl::kKind);
    const int endings = GetField(record, rec::barl::kEndings);
    MidiAnchorRequest request;
    request.header = score.GetHeader();
    request.data = score.GetData();
    request.repeatStart = IsRepeatStartBarline(kind) ? 1 : 0;
    request.repeatEnd = IsRepeatEndBarline(kind) ? 1 : 0;
    request.endingCount = GetField(record, rec::barl::kEndingCount);
    request.endingNumbers = endings & 0x0F;
    request.endEnding = endings >> 4;
    request.part = score.GetCurPart(kScratchRow);
    request.page = score.GetCurPage(kScratchRow);
    request.system = score.GetCurSystem(kScratchRow);
    request.recordOffset = offset;
    request.partNumber = EmfPartOfStaff(score.GetData(), kScratchRow);
    request.staffIndex = staff;
    ScoreMidiCalls().SetNoteFlags(request, static_cast<std::uint16_t>(GetField(record, rec::barl::kAnchorId)));
}

// Puts one number in both halves of an endings byte: 2 gives 0x22.
int Nibbles(int n) { return (n & 0x0F) | (n & 0x0F) << 4; }

}  // namespace

BarlineShape BarlineShapeOf(int kind) {
    BarlineShape shape;
    shape.dotsBefore = IsRepeatEndBarline(kind);
    shape.dotsAfter = IsRepeatStartBarline(kind);
    shape.extra = ExtraUnits(kind);
    // With 4 extra units and dots on the left only, the width is 4 + 4 + 6 = 14. Those dots also
    // push the line from 2 to 8 units from the box's left edge, leaving them room before it.
    shape.width = 4 + shape.extra + (shape.dotsBefore ? 6 : 0) + (shape.dotsAfter ? 6 : 0);
    shape.lineOffset = shape.dotsBefore ? 8 : 2;
    return shape;
}

int LayoutBarline(CEMFScore& score, int offset) {
    CStaffGeometry g;
    const RecordSpan record = RowRecord(score, 0, offset);
    if (offset < 0 || record.empty() || RecordTag(record.data()) != tag::kBarl || !g.Init(&score, 0, nullptr)) {
        return -1;
    }
    const int key = EmfBarlineKey(score.GetData(), kEditRow, record);
    const BarlineShape shape = BarlineShapeOf(GetField(record, rec::barl::kKind));
    const int u = g.m_nUnit;
    // Box left plus anchor is the line's x. The loop below writes both back with the same sum, so
    // laying the barline out again does not make it drift.
    int x = GetField(record, rec::hdr::kBoxLeft) + GetField(record, rec::hdr::kAnchor);
    // A barline near the staff's end ends flush with it.
    if (g.m_nWidth - x < 2 * g.m_nSpacing) x = g.m_nWidth - shape.extra * u;

    if (!score.SyncRow(kScratchRow, kEditRow, layout::kDepthSystem)) return -1;
    const int staves = score.GetStaffCount(kScratchRow);
    int found = offset;
    for (int i = 0; i < staves; ++i) {
        // Reset for each staff, so the answer is the copy's offset on the last staff, or -1 if
        // none was found there.
        found = -1;
        if (!score.SeekStaff(kScratchRow, i)) continue;
        CStaffScan scan;
        scan.Init(&score, kScratchRow);
        found = scan.FindBarlineByKey(key);
        RECT staff{}, band{};
        if (found < 0 || !score.GetCursorBounds(kScratchRow, &staff, &band)) continue;
        const int height = staff.bottom - staff.top;
        RECT box;
        box.left = x - shape.lineOffset * u;
        box.right = box.left + shape.width * u;
        box.top = i == 0 ? 0 : band.top - staff.top;
        box.bottom = i == staves - 1 ? height : band.bottom - staff.top;
        // A top at or below the staff's own is raised by half the staff height: for a height of
        // 80, top 0 becomes -40. On the first staff that is the height of the strip in which
        // FindEndingAt looks for endings.
        if (box.top >= 0) box.top -= height / 2;
        const RecordSpan copy = RowRecord(score, kScratchRow, found);
        SetBox(copy, box);
        SetField(copy, rec::hdr::kAnchor, shape.lineOffset * u);
    }
    return found;
}

// A repeatCount of 0 keeps the count already stored, which RenumberEndings relies on.
int SetBarlineEndings(CEMFScore& score, int key, int endings, int repeatCount) {
    ForEachCopy(score, key, [&](int staff, int at) {
        const RecordSpan copy = RowRecord(score, kScratchRow, at);
        SetField(copy, rec::barl::kEndings, endings);
        if (repeatCount > 0) SetField(copy, rec::barl::kEndingCount, repeatCount);
        ReportFlags(score, staff, at);
    });
    return endings;
}

// Chooses the kind from the endings byte but does not store that byte: 0x01 gives a single line,
// 0x20 a final one, 0x10 and 0x21 a right repeat. With neither half set nothing changes and the
// answer is 0.
int SetBarlineKind(CEMFScore& score, int key, int endings) {
    const int starts = endings & 0x0F;
    const int ends = endings >> 4 & 0x0F;
    if (starts == 0 && ends == 0) return 0;
    const int kind = starts != 0 && ends == 0 ? rec::barl::kSingle
                     : starts == 0 && ends != 1 ? rec::barl::kFinal
                                                : rec::barl::kRightRepeat;
    ForEachCopy(score, key, [&](int staff, int at) {
        SetField(RowRecord(score, kScratchRow, at), rec::barl::kKind, kind);
        ReportFlags(score, staff, at);
    });
    return kind;
}

int RenumberEndings(CEMFScore& score) {
    const RowKeeper keep(&score, 0);
    score.ReleaseLevel(0, layout::kDepthPart);
    // The last ending number given out. It lives outside the loops because a group of endings may
    // run on over a system or page break.
    int n = 0;
    const int pages = score.GetPageCount(0);
    for (int page = 0; page < pages; ++page) {
        if (!score.SeekPage(0, page)) continue;
        const int systems = score.GetSystemCount(0);
        for (int system = 0; system < systems; ++system) {
            if (!score.SeekSystem(0, system) || !score.SeekStaff(0, 0)) continue;
            const StaffStreamView view = RowStream(score, 0);
            for (int at = 0; view && at >= 0; at = view.NextRecord(at)) {
                if (view.TypeAt(at) != kTypeBarl) continue;
                const RecordSpan barline = RowRecord(score, 0, at);
                const int endings = GetField(barline, rec::barl::kEndings);
                const int kind = GetField(barline, rec::barl::kKind);
                if (endings == 0) {
                    // A repeat starting without an ending begins a new group, so the next ending
                    // is number 1 again.
                    if (kind == rec::barl::kLeftRepeat || kind == rec::barl::kDoubleRepeat) n = 0;
                    continue;
                }
                const bool starts = (endings & 0x0F) != 0;
                const bool ends = (endings & 0xF0) != 0;
                int renumbered = 0;
                if (starts && ends) {
                    renumbered = Nibbles(++n);
                } else if (starts) {
                    // A barline before the staff's start carries an ending over from the system before.
                    n = GetField(barline, rec::hdr::kBoxLeft) < 0 ? n + 1 : 1;
                    renumbered = n & 0x0F;
                } else {
                    renumbered = (n & 0x0F) << 4;
                    // Only a closing barline whose measure is above 0 finishes the group;
                    // otherwise the number is kept for the next ending.
                    if (EmfBarlineMeasure(score.GetData(), kEditRow, barline) > 0) n = 0;
                }
                const int repeats = GetField(barline, rec::barl::kEndingCount);
                SetBarlineEndings(score, EmfBarlineKey(score.GetData(), kEditRow, barline), renumbered, 0);
                // An ending played several times uses up as many numbers: ending 1 with a count of
                // 2 leaves n at 2, so a barline that closes it and opens the next gets 3 in both
                // halves.
                if ((renumbered & 0x0F) != 0 && repeats > 0) n += repeats - 1;
            }
        }
    }
    return n;
}

// Numbers depend on the endings before them, so the whole part is renumbered, not just the system
// of the insertion.
bool RenumberEndingsAfterInsert(CEMFScore& score) {
    if (!EmfEndingsFromRowSystem(score.GetData(), kEditRow)) return false;
    RenumberEndings(score);
    return true;
}

// Searches the systems of row 0's page for an ending that starts at a barline. The answer packs
// the system above the record offset, so offset 0x40 in system 2 gives 0x20040; 0 means none.
std::int32_t FindEndingAt(CEMFScore& score, int x, int y) {
    const RowKeeper keep(&score, 0);
    std::int32_t found = 0;
    const int systems = score.GetSystemCount(0);
    for (int system = 0; system < systems; ++system) {
        if (!score.SeekSystem(0, system) || !score.SeekStaff(0, 0)) break;
        RECT staff{};
        if (!score.GetStaffRect(0, &staff)) break;
        const int side = (staff.bottom - staff.top) / 2;
        const StaffStreamView view = RowStream(score, 0);
        for (int at = 0; view && at >= 0; at = view.NextRecord(at)) {
            if (view.TypeAt(at) != kTypeBarl) continue;
            const RecordSpan barline = RowRecord(score, 0, at);
            if ((GetField(barline, rec::barl::kEndings) & 0x0F) == 0) continue;
            const int left = staff.left + GetField(barline, rec::hdr::kBoxRight);
            // The target is a square above the staff, half its height wide, starting at the
            // barline's right edge: a staff from 200 to 280 takes y from 160 to 199. If squares
            // overlap, the later barline wins.
            if (x >= left && x < left + side && y >= staff.top - side && y < staff.top) {
                found = static_cast<std::int32_t>(system) << 16 | at;
            }
        }
    }
    return found;
}

}  // namespace lyr
