/*
 * Looks for the next measure with a rhythm error by nesting loops over score parts, pages, systems
 * and staves, with ErrorCheckNextMeasure cutting out each measure and CheckMeasure judging it. The
 * position is both the starting point and the record of progress, so a later call can resume from
 * it. Because a resumed walk has not read the signatures before it, the meter in force is first
 * searched for backwards. The functions share one cursor row, and the public ones hold a RowKeeper
 * while they move it.
 */
#include "tools/check/ErrorCheckWalk.h"

#include <algorithm>

#include "model/elements/RowKeeper.h"
#include "model/elements/ScoreElement.h"
#include "model/score/EMFScore.h"
#include "store/blocks/BlockLayouts.h"
#include "store/cursor/ScoreCursor.h"
#include "store/records/RecordLayouts.h"
#include "store/records/RecordTags.h"
#include "tools/check/MeasureWalk.h"

namespace lyr {

namespace {

constexpr int kRow = kScratchRow;

// The staff-relative x of a record: its box's left plus its anchor word.
int RecordX(CEMFScore& score, int offset) {
    const auto record = RecordSpanOf(CScoreElement(&score, kRow, offset).GetData());
    // Without a record the x is 0, which Highlight turns into the staff's left edge.
    if (record.empty()) return 0;
    return GetField(record, rec::hdr::kBoxLeft) + GetField(record, rec::hdr::kAnchor);
}

void Highlight(CEMFScore& score, ErrorCheckPosition& position, int start, int end) {
    RECT staff{};
    score.GetStaffRect(kRow, &staff);
    position.highlight = 1;
    // Both ends are clamped to the staff. With a staff from 100 to 700, a start at x -10 gives 100
    // instead of 90, and an end at x 620 gives 700 instead of 720.
    position.rect.left = std::max<int>(staff.left, staff.left + RecordX(score, start));
    position.rect.top = staff.top;
    position.rect.right = std::min<int>(staff.right, staff.left + RecordX(score, end));
    position.rect.bottom = staff.bottom;
}

// The last time signature on row 3's staff, if it has one.
bool LastMeterOfStaff(CEMFScore& score, MeterFraction& meter) {
    // The walk does not stop at the first signature: each later one overwrites the meter, so the
    // staff's last one is left at the end.
    bool found = false;
    CScoreElement walk(&score, kRow, 0);
    while (walk.Next() >= 0) {
        const std::uint8_t* record = walk.GetData();
        if (RecordTag(record) != tag::kTmsg) continue;
        ReadTimeSignature(RecordSpanOf(record), meter);
        found = true;
    }
    return found;
}

// Leaves the row on the position's staff when it succeeds, and possibly partway down when it
// fails, so callers keep the row first. The order of the && chain matters: each count is read only
// after the level above has been sought.
bool SeekPosition(CEMFScore& score, const ErrorCheckPosition& position) {
    score.ReleaseLevel(kRow, layout::kDepthScore);
    const auto seek = [](int index, int count) { return index >= 0 && index < count; };
    return seek(position.scorePart, score.GetPartCount(kRow)) && score.SeekPart(kRow, position.scorePart) &&
           seek(position.page, score.GetPageCount(kRow)) && score.SeekPage(kRow, position.page) &&
           seek(position.system, score.GetSystemCount(kRow)) && score.SeekSystem(kRow, position.system) &&
           seek(position.staff, score.GetStaffCount(kRow)) && score.SeekStaff(kRow, position.staff);
}

}  // namespace

bool ErrorCheckPositionExists(CEMFScore& score, const ErrorCheckPosition& position) {
    const RowKeeper keep(&score, kRow);
    return SeekPosition(score, position);
}

MeterFraction ErrorCheckStartingMeter(CEMFScore& score, const ErrorCheckPosition& position) {
    MeterFraction meter;
    const RowKeeper keep(&score, kRow);
    if (!SeekPosition(score, position)) return meter;
    // Starts at the system before the position's own. For system 0 that is -1, so the inner loop
    // is skipped and the search moves to the page before. Only pages of the same score part are
    // searched.
    for (int page = position.page, system = position.system - 1; page >= 0; --page) {
        score.ReleaseLevel(kRow, layout::kDepthPart);
        if (!score.SeekPage(kRow, page)) break;
        // Earlier pages are searched from their last system upwards, which keeps the nearest
        // signature first.
        if (page != position.page) system = score.GetSystemCount(kRow) - 1;
        for (; system >= 0; --system) {
            if (!score.SeekSystem(kRow, system) || !score.SeekStaff(kRow, 0)) continue;
            if (LastMeterOfStaff(score, meter)) return meter;
        }
    }
    return meter;
}

bool FindNextRhythmError(CEMFScore& score, ErrorCheckPosition& position, MeasureFault& fault) {
    // A position the score no longer has (a system deleted since) starts over.
    if (!ErrorCheckPositionExists(score, position)) position.Reset();
    // Worked out after the possible Reset, since the meter depends on where the walk really
    // starts.
    MeterFraction meter = ErrorCheckStartingMeter(score, position);
    const RowKeeper keep(&score, kRow);
    score.ReleaseLevel(kRow, layout::kDepthScore);
    for (int part = position.scorePart; score.SeekPart(kRow, part); ++part) {
        position.scorePart = part;
        for (int page = position.page; score.SeekPage(kRow, page); ++page) {
            position.page = page;
            for (int system = position.system; score.SeekSystem(kRow, system); ++system) {
                position.system = system;
                // The staves of a system sound together, so each one starts from the meter the
                // system began with, not from the one the staff above ended with.
                const MeterFraction systemMeter = meter;
                for (int staff = position.staff; score.SeekStaff(kRow, staff); ++staff) {
                    position.staff = staff;
                    meter = systemMeter;
                    int start = 0, current = 0;
                    // Measures count from 1: for measure 3 this passes over two. They are walked
                    // rather than jumped so that start, current and the meter are right for the
                    // measure to be checked.
                    for (int skip = 1; skip < position.measure; ++skip) {
                        if (!ErrorCheckNextMeasure(score, kRow, start, current, meter)) break;
                    }
                    while (ErrorCheckNextMeasure(score, kRow, start, current, meter)) {
                        if (!CheckMeasure(score, kRow, start, current, meter, fault)) {
                            Highlight(score, position, start, current);
                            // position.measure still names the faulty measure here, so a call with
                            // the same position checks that measure again.
                            return false;
                        }
                        ++position.measure;
                    }
                    // The position's start values hold only for the first staff, system and page
                    // walked. Each is put back once its level is done; otherwise the next staff
                    // would also skip its first measures.
                    position.measure = 1;
                }
                position.staff = 0;
            }
            position.system = 0;
        }
        position.page = 0;
    }
    return true;
}

}  // namespace lyr
