#include "structure/arranger/MergedTies.h"

#include "model/elements/StaffScans.h"
#include "model/score/EMFScore.h"
#include "notation/edit/operations/TieLinking.h"
#include "store/cursor/ScoreCursor.h"
#include "store/records/RecordLayouts.h"
#include "store/records/StaffStream.h"

namespace lyr {

namespace {

// The measure copy's mark in a note's option byte for a tie that went above
// (the other mark: below).
constexpr std::uint8_t kTieAbove = 0x02;

bool OnStaff(CEMFScore& score, int scorePart, int page, int system, int staff) {
    const ScoreData data = score.GetData();
    score.SelectContext();
    EmfResetCursor(data, kEditRow);
    return EmfSeekPart(data, kEditRow, scorePart) && EmfSeekPage(data, kEditRow, page) && EmfSeekSystem(data, kEditRow, system) &&
           EmfSeekStaff(data, kEditRow, staff);
}

// The first marked note of row 0's staff at or after `from`, its marks taken off; -1 when none.
int TakeNextMark(CEMFScore& score, int from, std::uint8_t& marks) {
    const std::span<std::uint8_t> block = EmfCurrentStaffBlock(score.GetData(), kEditRow);
    const StaffStreamView view(block);
    for (int at = from; at >= 0; at = view.NextRecord(at)) {
        if (view.TypeAt(at) != kTypeNote) continue;
        std::uint8_t& options = block[layout::staff::kStream + static_cast<std::size_t>(at) + rec::note::kOptions.offset];
        marks = options & rec::note::kPasteTieMask;
        if (marks == 0) continue;
        options = static_cast<std::uint8_t>(options & ~rec::note::kPasteTieMask);
        return at;
    }
    return -1;
}

}  // namespace

int RelinkMergedTies(CEMFScore& score, int scorePart) {
    int made = 0;
    for (int page = 0; OnStaff(score, scorePart, page, 0, 0); ++page) {
        for (int system = 0; OnStaff(score, scorePart, page, system, 0); ++system) {
            for (int staff = 0; OnStaff(score, scorePart, page, system, staff); ++staff) {
                std::uint8_t marks = 0;
                // A tie goes in behind its note: the records before it stay where they are.
                for (int note = TakeNextMark(score, 0, marks); note >= 0; note = TakeNextMark(score, note, marks)) {
                    const CStemScan left(&score, kEditRow, note);
                    CStemScan right;
                    made += LinkStems(score, left, right, (marks & kTieAbove) ? 1 : -1, nullptr, 0);
                    if (!OnStaff(score, scorePart, page, system, staff)) break;
                }
            }
        }
    }
    return made;
}

}  // namespace lyr
