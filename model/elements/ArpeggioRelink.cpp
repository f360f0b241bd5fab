// The arpeggio passes after structure changes, and the store's entry points.

#include "model/elements/ArpeggioElement.h"
#include "model/elements/ChordElements.h"
#include "model/elements/RowKeeper.h"
#include "model/score/EMFScore.h"
#include "model/score/OpenScores.h"
#include "store/blocks/BlockLayouts.h"
#include "store/cursor/CursorRow.h"
#include "store/cursor/ScoreCursor.h"
#include "store/records/RecordLayouts.h"
#include "store/records/StaffStream.h"

namespace lyr {

namespace {

// An arpeggio already linked from the staff above during this pass.
constexpr std::uint8_t kLinkedLower = rec::arpg::kLinkedLower;

// The "arpg" with the id on the system's staff `staff`, moving row 3 there; -1 when none.
int FindOnStaff(CEMFScore* score, int row, int staff, int id) {
    // The scratch row is first brought to the same system, so the search on another staff leaves
    // the caller's walk where it is.
    if (row != kScratchRow && score->SyncRow(kScratchRow, row, layout::kDepthSystem) == 0) return -1;
    if (score->SeekStaff(3, staff) == 0) return -1;
    CArpeggioElement walk(score, 3, 0);
    while (walk.FindNext(tag::kArpg) >= 0) {
        if (walk.GetId() == id) return walk.Offset();
    }
    return -1;
}

// Pairs each arpeggio with one of the same id on the staff below, or else makes it a single with a
// new id, or deletes it if it is not needed. With id 7 on all of three staves, staves 0 and 1 pair
// up under one new id and the range 0 to 1; staff 2 finds no partner below.
void RelinkStaff(CEMFScore* score, int row, int staff, int staves) {
    CArpeggioElement arpeggio(score, row, 0);
    while (arpeggio.FindNext(tag::kArpg) >= 0) {
        std::uint8_t* flags = arpeggio.FlagByte();
        if (!flags) continue;
        // This half was paired during the turn of the staff above. Without the mark it would
        // search further down and lose that pairing.
        if (*flags & kLinkedLower) {
            *flags &= static_cast<std::uint8_t>(~kLinkedLower);
            continue;
        }
        const int below = staff + 1 < staves ? FindOnStaff(score, row, staff + 1, arpeggio.GetId()) : -1;
        if (below >= 0) {
            const int id = EmfNextId();
            CArpeggioElement lower(score, 3, below);
            lower.SetStaffRange(staff, staff + 1);
            lower.SetId(id);
            *lower.FlagByte() |= kLinkedLower;
            arpeggio.SetStaffRange(staff, staff + 1);
            arpeggio.SetId(id);
            arpeggio.Update(-1);
            continue;
        }
        arpeggio.SetStaffRange(staff, staff);
        arpeggio.SetId(EmfNextId());
        if (arpeggio.IsNeeded()) {
            arpeggio.Update(-1);
            continue;
        }
        // Gone: the walk goes on from the record before it.
        const int at = arpeggio.Offset();
        arpeggio.DeleteWithMarks();
        // Later records have closed up to `at`, and FindNext looks only past the record it stands
        // on, so the first of them would be missed from here.
        arpeggio.SetOffset(at);
        arpeggio.FindLastBefore(at, 0);
    }
}

}  // namespace

// Staves go from the top down, because RelinkStaff marks the lower half on the next staff and
// counts on meeting that mark there. The answer is 1 once a system is reached, even if no arpeggio
// changed.
int RelinkArpeggios(CEMFScore* score, int row) {
    if (!score || row < 0 || row > 3) return 0;
    const RowKeeper keep(score, row);
    const RowKeeper scratch(score, 3);
    if (!CursorRow(score->GetData(), row).Reaches(layout::kLevelSystem)) return 0;
    const int staves = score->GetStaffCount(row);
    for (int staff = 0; staff < staves; ++staff) {
        if (score->SeekStaff(row, staff) == 0) continue;
        RelinkStaff(score, row, staff, staves);
    }
    return 1;
}

int RelinkAllArpeggios(CEMFScore* score, int row) {
    if (!score || row < 0 || row > 3) return 0;
    const RowKeeper keep(score, row);
    score->ReleaseLevel(row, layout::kDepthScore);
    const int parts = score->GetPartCount(row);
    // A failed seek ends only the loop of its own level, and the answers of the single systems are
    // dropped.
    for (int part = 0; part < parts && score->SeekPart(row, part); ++part) {
        const int pages = score->GetPageCount(row);
        for (int page = 0; page < pages && score->SeekPage(row, page); ++page) {
            const int systems = score->GetSystemCount(row);
            for (int system = 0; system < systems && score->SeekSystem(row, system); ++system) {
                RelinkArpeggios(score, row);
            }
        }
    }
    return 1;
}

int DetachArpeggioAtCursor(ScoreData data, int row) {
    CEMFScore* score = GetScoreOfCurrent(data);
    if (!score || row < 0 || row > 3) return 0;
    score->SelectContext();
    const CursorRow cursor(score->GetData(), row);
    if (!cursor.Reaches(layout::kLevelStaff)) return 0;
    CArpeggioElement arpeggio(score, row, cursor.CurEntry(layout::cursor::kCurRecord));
    if (!arpeggio.SpansStaves()) return 0;
    return arpeggio.DetachStaff() ? 1 : 0;
}

int ChordHasSpanningArpeggio(ScoreData data, int row, int offset) {
    CEMFScore* score = GetScoreOfCurrent(data);
    if (!score || row < 0 || row > 3) return 0;
    const RowKeeper keep(score, row);
    CVrteElement chord(score, row, offset);
    CArpeggioElement arpeggio;
    // FindArpeggio has to come first: only its success puts the handle on a record that
    // SpansStaves can judge.
    return chord.FindArpeggio(&arpeggio) && arpeggio.SpansStaves() ? 1 : 0;
}

}  // namespace lyr
