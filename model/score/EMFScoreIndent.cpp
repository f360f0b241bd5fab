// The left indent of a score part's first system, and the rectangles a
// system and its staves take when laid out from a staff table.

#include <cmath>

#include "model/score/ConvertResolution.h"
#include "model/score/EMFScore.h"
#include "model/score/FrameWords.h"
#include "model/score/StaffTable.h"
#include "model/score/StaffTypeTable.h"
#include "store/blocks/BlockFields.h"
#include "store/blocks/BlockLayouts.h"
#include "store/cursor/CursorRow.h"
#include "store/cursor/ScoreCursor.h"
#include "store/records/Rect16.h"
#include "store/spacing/StaffRespacing.h"

namespace lyr {

using namespace layout;

// The indent is the distance from the left margin to the system's left edge. With an edge at 350,
// a margin of 200 and a resolution of 300, the 150 pixels give 0.5 inch. A row without a system
// rectangle gives 0.0.
double CEMFScore::GetSystemIndent(int row) const {
    RECT rect{};
    if (!GetSystemRect(row, &rect)) return 0.0;
    const auto frame = GetFrameInfo(row);
    const int pixels = rect.left - FrameWord(frame, frame::kMarginLeft);
    return ConvertResolution(pixels, kUnitDevice, kUnitInches, FrameWord(frame, frame::kResolution));
}

// Any row not on page 0, system 0 answers -1.0.
double CEMFScore::GetFirstSystemIndent(int row) const {
    return GetCurPage(row) == 0 && GetCurSystem(row) == 0 ? GetSystemIndent(row) : -1.0;
}

void CEMFScore::SetSystemIndent(double inches) {
    RECT rect{};
    if (!GetSystemRect(0, &rect)) return;
    const auto frame = GetFrameInfo(0);
    // Rounded, so that an indent read back in inches sets the same pixels again.
    const int newLeft = static_cast<int>(std::lround(ConvertResolution(inches, kUnitInches, kUnitDevice,
                                                                       FrameWord(frame, frame::kResolution)))) +
                        FrameWord(frame, frame::kMarginLeft);
    // Taken before the old edge is overwritten, and positive when the system moves left: from 350
    // to 200 gives 150. The same shift is passed to the spacing of each staff below.
    const int delta = rect.left - newLeft;
    rect.left = newLeft;
    SetSystemRect(0, &rect);
    EmfReleaseStaff(Data(), kEditRow);
    // Every staff gets the system's new left edge. SeekStaff moves row 0 along and ends the loop
    // when there is no further staff.
    for (int staff = 0; SeekStaff(0, staff); ++staff) {
        RECT staffRect{};
        GetStaffRect(0, &staffRect);
        staffRect.left = newLeft;
        SetStaffRect(0, &staffRect);
        EmfSpaceStaffFrom(Data(), delta);
    }
}

// Covers the systems of the part's first page only: the first takes the indent, and the rest are
// set back to the margin.
void CEMFScore::SetPartFirstSystemIndent(double inches) {
    if (!SeekPage(0, 0)) return;
    for (int system = 0; SeekSystem(0, system); ++system) SetSystemIndent(system == 0 ? inches : 0.0);
}

void CEMFScore::SetFirstSystemIndent(int level, double inches) {
    // The seeks below move the edit row, so its position is saved here and put back at the end.
    SavedCursor saved;
    EmfSaveCursor(Data(), kEditRow, saved);
    // At score level every part is changed, otherwise only the part the edit row is in, if it
    // reaches one.
    if (level == kDepthScore) {
        for (int part = 0; SeekPart(0, part); ++part) SetPartFirstSystemIndent(inches);
    } else if (CursorRow(Data(), kEditRow).Reaches(kLevelPart)) {
        SetPartFirstSystemIndent(inches);
    }
    EmfResetCursor(Data(), kEditRow);
    EmfRestoreCursor(Data(), kEditRow, saved);
}

// Returns the position below the system, which also leaves room for the last staff's size. With
// top 100, a total height of 300 and a last staff of 40, the bottom is 401 and the result 440.
// Without a table or an output rectangle it returns 0.
int CEMFScore::SystemRectFromStaffTable(RECT* out, int top, std::span<std::uint8_t> table,
                                        std::span<const std::uint8_t> frame) const {
    const CStaffTable staves(table);
    if (!staves || !out) return 0;
    const CStaffTypeTable types(GetStaffTypeTable());
    const int height = staves.TotalHeight(types, 1);
    out->left = FrameWord(frame, frame::kMarginLeft) + staves.LeftIndent();
    out->right = FrameWord(frame, frame::kWidth) - FrameWord(frame, frame::kMarginRight) - staves.RightIndent();
    out->top = top;
    out->bottom = top + height + 1;
    const int count = staves.Count();
    const int lastSize = count > 0 ? types.Size(staves.StaffType(count - 1)) : 0;
    return top + height + lastSize;
}

// Returns the top for the next staff, so calls can be chained: top 100, size 40 and distance 60
// give a bottom of 141 and a result of 200. On failure top comes back unchanged. The type and
// distance come from the staff argument but the extra indents from the row's staff block, so both
// must mean the same staff.
int CEMFScore::StaffRectFromStaffTable(RECT* out, int top, int staff, int row) const {
    const CStaffTable staves(EmfCurrentStaffTable(Data(), row));
    if (!staves || !out) return top;
    const CStaffTypeTable types(GetStaffTypeTable());
    const auto frame = GetFrameInfo(row);
    const auto staffBlock = CursorRow(Data(), row).LevelBytes(kLevelStaff);
    out->left = FrameWord(frame, frame::kMarginLeft) + staves.LeftIndent() + fld::I16(staffBlock, staff::kLeftIndent);
    out->right = FrameWord(frame, frame::kWidth) - FrameWord(frame, frame::kMarginRight) - staves.RightIndent() -
                 fld::I16(staffBlock, staff::kRightIndent);
    out->top = top;
    out->bottom = top + types.Size(staves.StaffType(staff)) + 1;
    return out->bottom + staves.Distance(staff) - 1;
}

}  // namespace lyr
