/*
 * Brings one staff's clefs, key and time signatures into agreement with what precedes them, in
 * three passes over the same stream through row 3. Clefs are marked first, then key signatures are
 * filled in and redundant ones deleted, and the layout runs last so that it places only what
 * remains. Deletions shift offsets, so the caller's current record is carried along as a number
 * and written back to its own row at the end.
 */
#include "store/edits/SignatureDerivation.h"

#include <algorithm>

#include "store/cursor/ScoreCursor.h"
#include "store/edits/PartWalk.h"
#include "store/edits/StaffEditRow.h"
#include "store/hooks/StoreHooks.h"

namespace lyr {

using namespace layout;

namespace {


void MarkMidStaffClefs(const EditStaff& s) {
    const int height = s.StartHeight();
    bool first = true;
    for (int at = 0; at >= 0; at = s.view.NextElement(at)) {
        if (s.TypeAt(at) != kTypeClef) continue;
        const int kind = s.Field(at, rec::clef::kKind);
        // The bit is added here and not taken off. With a start box 32 high, a first clef at
        // position 128 stays unmarked and one at 129 gets the bit.
        if (!first || s.PositionAt(at) > 4 * height) {
            s.SetRecordField(at, rec::clef::kKind, kind | rec::clef::kNotAtStaffStart);
        }
        first = false;
    }
}

// Fills the key fields and deletes redundant key signatures; `current`
// follows the deletions, and `gone` tells that its own record went (the
// offset then names the record after it).
void DeriveKeys(ScoreData data, int& current, bool& gone) {
    int runType = 0;
    int runCount = 0;
    int clef = rec::clef::kTreble;
    EditStaff s = OpenEditStaff(data, kScratchRow);
    for (int at = 0; at >= 0;) {
        const int type = s.TypeAt(at);
        if (type == kTypeClef) clef = s.Field(at, rec::clef::kKind) & rec::clef::kKindMask;
        if (type == kTypeKysg) {
            const int keyType = s.Field(at, rec::kysg::kKeyType);
            const int count = s.Field(at, rec::kysg::kAccidentalCount);
            // After a run of 4 accidentals, a count of 1 of the same type shows 3 naturals, a
            // count of 6 shows none, and another type shows all 4.
            const int naturals = keyType == runType ? std::max(0, runCount - count) : runCount;
            s.SetRecordField(at, rec::kysg::kPreviousKeyType, runType);
            s.SetRecordField(at, rec::kysg::kNaturalsShown, naturals);
            s.SetRecordField(at, rec::kysg::kClefKind, clef);
            // A deleted signature leaves the run alone, since the key in force has not changed;
            // one that could not be deleted falls through and becomes the run.
            if ((naturals == 0 && count == 0) || (keyType == runType && count == runCount)) {
                const int length = DeleteRecordAt(data, kScratchRow, at);
                if (length > 0) {
                    if (current == at) {
                        gone = true;
                    } else if (current > at) {
                        // Bytes before the caller's record went, so its offset drops too: 200
                        // becomes 180 after a 20 byte record at 60 goes.
                        current -= length;
                    }
                    s = OpenEditStaff(data, kScratchRow);
                    continue;  // the element after the deleted one now stands at `at`
                }
            }
            runType = keyType;
            runCount = count;
        }
        at = s.view.NextElement(at);
    }
}

void LayOutSignatures(ScoreData data) {
    EditStaff s = OpenEditStaff(data, kScratchRow);
    // For a staff 32 high, space is 8, the gap after a clef or key 6 and the gap after a time
    // signature or barline 4.
    const int space = (s.Height() + 2) / 4;
    const int afterKey = space - (space + 2) / 4;
    const int afterTime = (space + 1) / 2;
    int g = 0;
    for (int at = 0; at >= 0; at = s.view.NextElement(at)) {
        switch (s.TypeAt(at)) {
            case kTypeClef: g = s.BoxAt(at).right + afterKey; break;
            case kTypeKysg:
                NotationLayoutCalls().LayoutKeySignature(data, at, g, kScratchRow);
                s = OpenEditStaff(data, kScratchRow);
                g = s.BoxAt(at).right + afterKey;
                break;
            case kTypeTmsg:
                NotationLayoutCalls().LayoutTimeSignature(data, at, g, kScratchRow);
                s = OpenEditStaff(data, kScratchRow);
                g = s.BoxAt(at).right + afterTime;
                break;
            case kTypeBarl: g = s.BoxAt(at).right + afterTime; break;
            default: break;
        }
    }
}

}  // namespace

int EmfRederiveStaffSignatures(ScoreData data, int row) {
    EditStaff own = OpenEditStaff(data, row);
    if (!own) return -1;
    int current = own.Current();
    bool gone = false;
    if (row != kScratchRow) {
        const PartPlace place{own.row.Index(kLevelPart), own.row.Index(kLevelPage), own.row.Index(kLevelSystem),
                              own.row.Index(kLevelStaff), 0};
        if (!EmfGotoPosition(data, kScratchRow, place, false)) return -1;
    }
    EditStaff walk = OpenEditStaff(data, kScratchRow);
    if (!walk) return -1;

    MarkMidStaffClefs(walk);
    if (!(PartModeByte(data, row) & kModeKeepRedundantKeys)) DeriveKeys(data, current, gone);
    LayOutSignatures(data);

    own = OpenEditStaff(data, row);
    own.row.SetCurEntry(cursor::kCurElement, current);
    own.row.SetCurrentRecord(current);
    // After a deletion another key signature may stand at the same offset, so the type alone
    // cannot tell that the caller's record survived.
    return !gone && own.TypeAt(current) == kTypeKysg ? 1 : -1;
}

}  // namespace lyr
