// Systems counted through the whole score, and stepping to the next system
// across page ends.

#include "store/clipboard/SelectionMarks.h"
#include "store/cursor/CursorRow.h"
#include "store/cursor/ScoreCursor.h"

namespace lyr {

using namespace layout;

namespace {

// Reads the page block straight from its parent's child table, so no cursor row moves while
// systems are counted.
int SystemsOnPage(const ChildTable& pages, int page) { return ChildrenOfBlock(pages.Child(page).Bytes(), kLevelSystem).Count(); }

}  // namespace

// Starts from the system's index on its own page and adds the systems of all pages before it, so
// the result counts from 0. With 3 and 4 systems in part 0 and the edit row on system 1 of part
// 1's first page, it answers 1 + 3 + 4 = 8. A failure also answers 0, and the scratch row loses
// its former position.
int EmfCurSystemOrdinal(ScoreData data) {
    if (EmfCopyCursor(data, kEditRow, kScratchRow) < 0) return 0;
    const CursorRow row(data, kScratchRow);
    // The copy also answers 1 when the edit row stops above a system, so its success alone does
    // not prove there is a system index to read.
    if (!row || !row.Reaches(kLevelSystem)) return 0;
    const int part = row.Index(kLevelPart);
    const int page = row.Index(kLevelPage);
    std::int16_t ordinal = static_cast<std::int16_t>(row.Index(kLevelSystem));
    ChildTable parts = ChildrenOfBlock(ResolveScoreData(data).Bytes(), kLevelPart);
    for (int p = 0; p <= part && p < parts.Count(); ++p) {
        ChildTable pages = ChildrenOfBlock(parts.Child(p).Bytes(), kLevelPage);
        // Earlier parts count with all their pages; the cursor's own part counts only the pages
        // before the cursor's page, whose share is already in `ordinal`.
        const int pageEnd = p == part ? page : pages.Count();
        for (int g = 0; g < pageEnd && g < pages.Count(); ++g) {
            ordinal = static_cast<std::int16_t>(ordinal + SystemsOnPage(pages, g));
        }
    }
    return ordinal;
}

// Takes each page's system count off `n` until the rest falls inside a page, where it is the
// system's index. With pages of 3 and 4 systems, 5 becomes 2 and lands on system 2 of the second
// page. Pages without systems are passed over.
int EmfGotoSystemOrdinal(ScoreData data, int n) {
    ChildTable parts = ChildrenOfBlock(ResolveScoreData(data).Bytes(), kLevelPart);
    int lastPart = 0;
    int lastPage = 0;
    for (int p = 0; p < parts.Count(); ++p) {
        ChildTable pages = ChildrenOfBlock(parts.Child(p).Bytes(), kLevelPage);
        for (int g = 0; g < pages.Count(); ++g) {
            const int count = SystemsOnPage(pages, g);
            lastPart = p;
            lastPage = g;
            if (n < count) {
                // The reset also brings a row that was never used to score depth, without which
                // the part seek would answer 0.
                EmfResetCursor(data, kEditRow);
                return EmfSeekPart(data, kEditRow, p) && EmfSeekPage(data, kEditRow, g) && EmfSeekSystem(data, kEditRow, n) &&
                               EmfSeekStaff(data, kEditRow, 0)
                           ? 1
                           : 0;
            }
            n -= count;
        }
    }
    // Past the last system: the row stays on the last page reached.
    EmfResetCursor(data, kEditRow);
    if (EmfSeekPart(data, kEditRow, lastPart)) EmfSeekPage(data, kEditRow, lastPage);
    return 0;
}

// Steps within the current part only: after the last system of its last page the answer is 0 and
// the row stays put. A `how` of 0 goes to the first system of the part's first page.
int EmfStepSystem(ScoreData data, int rowNumber, int how) {
    const CursorRow row(data, rowNumber);
    if (!row || !row.Reaches(kLevelPart)) return 0;
    if (how == 0) return EmfSeekPage(data, rowNumber, 0) ? EmfSeekSystem(data, rowNumber, 0) : 0;
    if (how != kSeekNext || !row.Reaches(kLevelSystem)) return 0;
    const int system = row.Index(kLevelSystem);
    if (system + 1 < EmfSystemCount(data, rowNumber)) return EmfSeekSystem(data, rowNumber, system + 1);
    const int page = row.Index(kLevelPage);
    // On system 2 of a page with 3 systems, 2 + 1 < 3 fails, so the step goes on to system 0 of
    // the next page, if the part has one.
    if (page + 1 >= EmfPageCount(data, rowNumber)) return 0;
    return EmfSeekPage(data, rowNumber, page + 1) ? EmfSeekSystem(data, rowNumber, 0) : 0;
}

}  // namespace lyr
