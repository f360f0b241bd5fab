/*
 * Works out how much of the score an undo step must cover when tied notes change, and moves a
 * cursor row to the system before or after. EmfNoteUndoScope reads one note's tie bits, and
 * CombineStemNotes joins the results over the notes behind a stem. That walk is started from one
 * given stem or from the selected stems of a system. A successful move leaves the row on staff 0
 * of the new system.
 */
#include "store/blocks/BlockFields.h"
#include "store/blocks/BlockLayouts.h"
#include "store/clipboard/SelectionMarks.h"
#include "store/cursor/CursorRow.h"
#include "store/cursor/ScoreCursor.h"
#include "store/edits/ChordsAtPoint.h"
#include "store/records/RecordLayouts.h"
#include "store/records/RecordTags.h"
#include "store/records/StaffStream.h"
#include "store/undo/UndoRing.h"

namespace lyr {

using namespace layout;

namespace {

// One scope joined into the result so far: a staff leaves it, ties reaching
// both ways make the whole score.
int CombineScope(int result, int scope) {
    if (scope == kUndoStaff) return result;
    if ((scope == kUndoTwoSystems && result == kScopeWithPreviousSystem) ||
        (scope == kScopeWithPreviousSystem && result == kUndoTwoSystems)) {
        return kUndoFile;
    }
    return scope;
}

bool PassedInStemGroup(std::uint32_t t) {
    return t == tag::kBeam || t == tag::kBeaMember || t == tag::kTupl || t == tag::kTupMember || t == tag::kTieb ||
           t == tag::kTieEnd;
}

// Combines the scopes of the notes after the stem at `offset` into `result`.
int CombineStemNotes(const StaffStreamView& view, int offset, int result) {
    // The walk starts behind the stem itself. A stem with length 0 leaves `at` equal to `offset`,
    // so the loop never begins.
    for (int at = offset + view.LengthAt(offset); at > offset && at <= view.SendOffset();) {
        const int length = view.LengthAt(at);
        if (length == 0) break;  // a broken stream ends the walk
        const std::uint32_t t = view.TagAt(at);
        if (t == tag::kNote) {
            result = CombineScope(result, EmfNoteUndoScope(view.Stream().subspan(static_cast<std::size_t>(at))));
        } else if (!PassedInStemGroup(t)) {
            break;
        }
        at += length;
    }
    return result;
}

}  // namespace

int EmfNoteUndoScope(std::span<const std::uint8_t> note) {
    if (note.size() < 12 || static_cast<std::uint32_t>(GetField(note, rec::hdr::kTag)) != tag::kNote) {
        return kUndoStaff;
    }
    const int ties = GetField(note, rec::note::kTies);
    // The upper four bits describe a tie that starts here, the lower four one that ends here. 0xA0
    // gives two systems, 0x09 the previous system, 0xA9 the file, and 0x80 alone stays at the
    // staff.
    const bool starts = (ties & 0xA0) == 0xA0 || (ties & 0x90) == 0x90;
    const bool ends = (ties & 0x0A) == 0x0A || (ties & 0x09) == 0x09;
    if (starts && ends) return kUndoFile;
    if (ends) return kScopeWithPreviousSystem;
    if (starts) return kUndoTwoSystems;
    return kUndoStaff;
}

int EmfStemUndoScope(std::span<const std::uint8_t> staffBlock, int offset) {
    const StaffStreamView view(staffBlock);
    if (!view || view.TagAt(offset) != tag::kStem) return kUndoStaff;
    return CombineStemNotes(view, offset, kUndoStaff);
}

int EmfSelectedNotesUndoScope(ScoreData data, int rowNumber) {
    const CursorRow row(data, rowNumber);
    ChildTable staves = ChildrenOfBlock(row ? row.LevelBytes(kLevelSystem) : std::span<std::uint8_t>{}, kLevelStaff);
    // Starting at the system makes that the smallest answer, because CombineScope leaves the
    // result alone for a note of staff scope.
    int result = kUndoSystem;
    for (int staff = 0; staff < staves.Count() && result != kUndoFile; ++staff) {
        const StaffStreamView view(staves.Child(staff).Bytes());
        for (int at = 0; view && at <= view.SendOffset() && result != kUndoFile;) {
            const int length = view.LengthAt(at);
            if (length == 0) break;
            // The stem's own mark decides; the marks of its notes are not looked at.
            if (view.TagAt(at) == tag::kStem &&
                (view.Stream()[static_cast<std::size_t>(at) + 5] & rec::hdr::kRecordSelected)) {
                result = CombineStemNotes(view, at, result);
            }
            at += length;
        }
    }
    return result;
}

int EmfMoveToNeighbourSystem(ScoreData data, int rowNumber, int how) {
    const CursorRow row(data, rowNumber);
    if (!row || !row.Reaches(kLevelSystem)) return 0;
    const int page = row.Index(kLevelPage);
    const int system = row.Index(kLevelSystem);
    int targetPage = page;
    int targetSystem = 0;
    if (how == -1) {
        if (system > 0) {
            targetSystem = system - 1;
        } else {
            if (page == 0) return 0;
            targetPage = page - 1;
            // The number is worked out after the page seek, because EmfSystemCount counts on the
            // page where the row then stands. With 4 systems there it becomes 3.
            targetSystem = -1;  // the last one of that page
        }
    } else if (how == kSeekNext) {
        if (system + 1 < EmfSystemCount(data, rowNumber)) {
            targetSystem = system + 1;
        } else {
            if (page + 1 >= EmfPageCount(data, rowNumber)) return 0;
            targetPage = page + 1;
        }
    } else {
        return 0;
    }
    // The row is not put back when a later seek fails. Callers that need the old place save it
    // themselves, as ToolUndoStep does.
    if (targetPage != page && !EmfSeekPage(data, rowNumber, targetPage)) return 0;
    if (targetSystem < 0) targetSystem = EmfSystemCount(data, rowNumber) - 1;
    if (!EmfSeekSystem(data, rowNumber, targetSystem)) return 0;
    return EmfSeekStaff(data, rowNumber, 0) ? 1 : 0;
}

}  // namespace lyr
