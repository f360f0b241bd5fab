// A slur that spans a single chord at a system break is a tie the break cut
// in two: its left half (from the system's last chord to the system end)
// becomes a tie of that chord's notes, its right half (ending at the next
// system's first chord) is deleted.
#include <cstdint>

#include "model/elements/ScoreElement.h"
#include "model/elements/StaffScans.h"
#include "model/score/EMFScore.h"
#include "notation/edit/operations/TieLinking.h"
#include "notation/edit/operations/Ties.h"
#include "store/records/RecordLayouts.h"
#include "store/records/RecordTags.h"
#include "structure/passes/CleanUpPasses.h"
#include "structure/passes/StaffRecords.h"

namespace lyr {

namespace {

// The left half's first control point lies this far right of its note.
constexpr int kNoteBeforeCurve = 10;
constexpr int kNoSide = 0xFFFF;

int NextRecord(CEMFScore& score, int row, int at) { return CScoreElement(&score, row, at).Next(); }

int LengthAt(CEMFScore& score, int row, int at) {
    const auto record = PassRecordAt(score, row, at);
    return record.empty() ? 0 : record[4];
}

// Ties the note at `note` forward, bending to `direction`; true when tied.
bool TieNote(CEMFScore& score, int row, int note, int direction) {
    const CStemScan from(&score, row, note);
    CStemScan to;
    return LinkStems(score, from, to, direction, nullptr, 0) != 0;
}

}  // namespace

void CBreakSlurTiePass::TieOtherNotes(int stem) {
    CEMFScore& score = Score();
    const int row = Row();
    const auto stemRecord = PassRecordAt(score, row, stem);
    if (stemRecord.empty()) return;
    int remaining = StemNoteCount(stemRecord);
    int direction = -1;
    int pending = -1;
    for (int at = NextRecord(score, row, stem); at >= 0; at = NextRecord(score, row, at)) {
        const auto record = PassRecordAt(score, row, at);
        if (record.empty()) break;
        const std::uint32_t here = RecordTag(record.data());
        if (here == tag::kTieb) {
            const int bends = CurveBendsDown(score, row, at);
            if (pending < 0) {
                direction = bends;
            } else if (bends == direction) {
                TieNote(score, row, pending, direction);
                pending = -1;
            }
            continue;
        }
        if (remaining == 0 || here != tag::kNote) break;
        --remaining;
        if (record[11] != 0) continue;  // tied already
        if (remaining == 0) {
            TieNote(score, row, at, 1);
        } else if (direction == -1) {
            TieNote(score, row, at, 0);
        } else {
            pending = at;
        }
    }
}

int CBreakSlurTiePass::Process() {
    CEMFScore& score = Score();
    const int row = Row();
    const bool lastPage = score.GetCurPage(row) == score.GetPageCount(row) - 1;
    const int system = score.GetCurSystem(row);
    const bool lastSystem = system == score.GetSystemCount(row) - 1;
    if (!lastPage && system != 0 && !lastSystem) return 1;

    int slur = -1, end = -1, chordsSinceSlur = 0, chords = 0;
    bool secondSlur = false;
    const auto clear = [&] {
        slur = end = -1;
        chordsSinceSlur = 0;
        secondSlur = false;
    };
    for (int at = NextRecord(score, row, 0); at >= 0;) {
        if (!lastSystem && chords > 1) break;
        const auto record = PassRecordAt(score, row, at);
        if (record.empty()) break;
        const std::uint32_t here = RecordTag(record.data());
        int next = -2;  // -2: the record after this one
        if (here == tag::kVrte) {
            ++chords;
            if (slur >= 0 && ++chordsSinceSlur > 1) clear();
        } else if (here == tag::kSlur) {
            if (slur < 0) {
                slur = at;
            } else {
                secondSlur = true;
            }
        } else if (here == tag::kSluEnd && slur >= 0) {
            if (GetField(record, rec::curve::kLinkId) == GetField(PassRecordAt(score, row, slur), rec::curve::kLinkId))
                end = at;
            if (end >= 0 && chords == 1) {
                // The right half of a broken tie: both records go.
                const int slurLength = LengthAt(score, row, slur);
                CScoreElement(&score, row, end).Delete();
                CScoreElement(&score, row, slur).Delete();
                next = end - slurLength;
                clear();
                chords = 0;
            }
        } else if (here == tag::kSend && slur >= 0 && end >= 0 && chordsSinceSlur == 1) {
            // The left half: a tie from the last chord's notes into the next system.
            const auto s = PassRecordAt(score, row, slur);
            POINT origin{};
            score.GetStaffOrigin(&origin, row);
            const int x = origin.x + GetField(s, CurvePointX(0)) - kNoteBeforeCurve;
            const int y = origin.y + GetField(s, CurvePointY(0));
            const int side = CurveBendsDown(score, row, slur);
            CScoreElement(&score, row, end).Delete();
            CScoreElement(&score, row, slur).Delete();
            slur = end = -1;
            chordsSinceSlur = 0;
            CStemScan scan;
            bool tied = false;
            if (scan.BeginAt(&score, row, x, y) != 0 && side != kNoSide && scan.m_nNote >= 0) {
                CStemScan target;
                tied = LinkStems(score, scan, target, side, nullptr, 0) != 0;
            }
            if (tied && !secondSlur) TieOtherNotes(scan.m_nStem);
            if (tied) secondSlur = false;
            break;
        }
        at = next == -2 ? NextRecord(score, row, at) : next;
    }
    return 1;
}

}  // namespace lyr
