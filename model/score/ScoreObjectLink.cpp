/*
 * Answers the store's calls by finding the open score that belongs to the given data and asking it
 * for positions; without such a score the position calls answer -1. Those calls hold a
 * KeepCurrentScore, so the header the caller had selected is selected again on return. Hairpin
 * placing needs no score object: it writes straight into the record bytes of the staff the edit
 * row stands on.
 */
#include "model/score/ScoreObjectLink.h"

#include <algorithm>

#include "model/score/EditScore.h"
#include "model/score/OpenScores.h"
#include "model/score/StaffTable.h"
#include "model/score/StaffTypeTable.h"
#include "store/blocks/BlockLayouts.h"
#include "store/cursor/CursorRow.h"
#include "store/cursor/ScoreCursor.h"
#include "store/records/RecordLayouts.h"
#include "store/records/RecordTypeTable.h"
#include "store/records/Rect16.h"
#include "store/records/StaffStream.h"

namespace lyr {
namespace {

using namespace layout;

// The distance between two lines of row 0's staff, as staff drawing takes it.
int LineSpacing(ScoreData data, int height) {
    // Five lines stand unless both tables are there and the current staff names a type the type
    // table holds.
    int lines = 5;
    const CStaffTable table(EmfCurrentStaffTable(data, kEditRow));
    const CStaffTypeTable types(EmfStaffTypeTable(data));
    const int staff = EmfCurStaff(data, kEditRow);
    if (table && types && staff >= 0 && staff < CStaffTable::kMaxEntries) {
        const int type = table.StaffType(staff);
        if (type < types.Count()) lines = types.Lines(type);
    }
    // A staff of one line or none has no space to divide by, so at least one is assumed. Half the
    // divisor is added to round to nearest: height 82 with five lines gives (82 + 2) / 4 = 21.
    const int spaces = std::max(lines - 1, 1);
    return (height + spaces / 2) / spaces;
}

}  // namespace

bool OpenScoreHooks::HasScore(ScoreData data) { return OpenScoreOf(data) != nullptr; }

std::int32_t OpenScoreHooks::PackedPosition(ScoreData data, int row) {
    const KeepCurrentScore keep;
    const CEMFEditScore* score = OpenScoreOf(data);
    return score ? static_cast<std::int32_t>(score->GetPackedPos(row)) : -1;
}

std::int32_t OpenScoreHooks::NextSystemStaffPos(ScoreData data, int row) {
    const KeepCurrentScore keep;
    const CEMFEditScore* score = OpenScoreOf(data);
    if (!score) return -1;
    std::uint32_t next = 0;
    return score->NextSystemStaffPos(score->GetPackedPos(row), &next, 0, row) ? static_cast<std::int32_t>(next) : -1;
}

int OpenScoreHooks::PlaceHairpin(ScoreData data, int above, int startOffset, int endOffset) {
    return PlaceHairpinBox(data, above, startOffset, endOffset);
}

ScoreObjectHooks& OpenScoreObjects() {
    static OpenScoreHooks hooks;
    return hooks;
}

int PlaceHairpinBox(ScoreData data, int above, int startOffset, int endOffset) {
    data = ResolveScoreData(data);
    const CursorRow row(data, kEditRow);
    if (!data || !row || !row.Reaches(kLevelStaff)) return 0;
    const auto block = row.LevelBytes(kLevelStaff);
    const StaffStreamView view(block);
    // Gives an empty span for an offset outside the used stream or a record type without a box, so
    // the caller has one thing to test. The span points into the staff's block, so writing to it
    // changes the stored record.
    auto recordAt = [&](int offset) -> std::span<std::uint8_t> {
        if (offset < 0 || offset >= view.Used() || !TypeHasBox(view.TypeAt(offset))) return {};
        return block.subspan(staff::kStream + static_cast<std::size_t>(offset),
                             static_cast<std::size_t>(view.LengthAt(offset)));
    };
    const auto start = recordAt(startOffset);
    const auto end = recordAt(endOffset);
    // Both records are checked before either is written, so a refused call leaves the staff as it
    // was.
    if (start.empty() || end.empty()) return 0;

    const CShortRect staffRect = ReadRect16(block, staff::kRect);
    const int s = LineSpacing(data, staffRect.bottom - staffRect.top);
    // Read before the loop, which overwrites the start record's own box. With a line spacing of 20
    // the new box runs from -100 to -60 above the staff, or from 140 to 180 below its top line.
    const CShortRect startBox = view.BoxAt(startOffset);
    const CShortRect box{startBox.left, static_cast<std::int16_t>(above ? -5 * s : 7 * s), startBox.right,
                         static_cast<std::int16_t>(above ? -3 * s : 9 * s)};
    for (const auto record : {start, end}) {
        WriteRect16(record, rec::hdr::kBoxOffset, box);
        SetField(record, rec::hdr::kAnchor, 0);
    }
    return 1;
}

}  // namespace lyr
