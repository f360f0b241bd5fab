/*
 * Moves cursor rows through the levels of a score, holding a lock on each block along the path.
 * The seeks share one routine that finds the child in its parent's table, releases the old block
 * with all below it, then locks the new one and sets the depth. A level can be sought only while
 * its parent is held, so positions are rebuilt from part down to staff. Copying, restoring and
 * seeking from an image replay indices through these seeks, which gives the row locks of its own.
 */
#include "store/cursor/ScoreCursor.h"

#include "store/blocks/PageScale.h"
#include "store/cursor/CursorRow.h"

namespace lyr {

using namespace layout;

namespace {

int ParentDepth(Level level) { return level == kLevelPart ? kDepthScore : DepthOf(static_cast<Level>(level - 1)); }

// Releases `level` and everything below it; answers the parent's depth, or 0
// when the row does not reach the parent.
int ReleaseLevel(CursorRow& row, Level level) {
    const int parentDepth = ParentDepth(level);
    const int depth = row.Depth();
    if (depth < parentDepth) return 0;
    // The parent is held but this level is not, so there is nothing to unlock and the row is
    // already where a release would leave it.
    if (depth == parentDepth) return parentDepth;
    // Deeper levels go first: releasing the page of a row at staff depth unlocks the staff, then
    // the system, then the page. Each level clears its own fields on the way.
    if (level < kLevelStaff && depth > DepthOf(level)) ReleaseLevel(row, static_cast<Level>(level + 1));
    if (row.IsLocked(level)) row.Handle(level).Unlock();
    row.SetLocked(level, MemBlock{});
    row.SetHandle(level, MemBlock{});
    row.SetIndex(level, -1);
    // The entries describe the staves of the locked system. They outlive the release of a single
    // staff, so each staff keeps its current record while the row moves among them, but they mean
    // nothing in another system.
    if (level == kLevelSystem) row.ClearAllEntries();
    row.SetDepth(parentDepth);
    return parentDepth;
}

// Page seeks refresh the page image descriptor from the page's frame record.
void RefreshPageImage(const CursorRow& row) {
    auto frame = EmfCurrentFrameInfo(row.Data(), row.Row());
    // Without a usable frame record the descriptor keeps the values of an earlier seek. It is not
    // tied to a row, so a page seek on the scratch row refreshes it too.
    if (frame.empty() || fld::U16(frame, frame::kKind) == 0) return;
    PageImageDescriptor& image = EmfPageImage();
    image.width = fld::U16(frame, frame::kWidth);
    image.height = fld::U16(frame, frame::kHeight);
    // Bytes for one bit per pixel, rounded up to a multiple of 4: a width of 32 gives 63 >> 3 = 7,
    // masked to 4, and a width of 33 gives 64 >> 3 = 8.
    image.bytesPerLine = static_cast<std::uint16_t>(((image.width + 31) >> 3) & ~3);
}

int SeekAtLevel(ScoreData data, int rowNumber, Level level, int n) {
    CursorRow row(data, rowNumber);
    if (!row) return 0;
    const int parentDepth = ParentDepth(level);
    const int depth = row.Depth();
    if (depth < parentDepth) return 0;

    // Narrowed to 16 bits, the width in which the row stores its indices; `kSeekNext` is the
    // largest value that fits.
    int index = static_cast<std::int16_t>(n);
    if (depth == parentDepth && index == kSeekNext) {
        index = 0;
    } else {
        // A level not held counts as index -1, so every negative `n` fails there. From entry 3, -1
        // leads to 2, `kSeekNext` to 4, and -5 gives -2, which is refused.
        const int current = depth > parentDepth ? row.Index(level) : -1;
        if (index < 0) index += current;
        if (index == kSeekNext) index = current + 1;
        if (index < 0) return 0;
    }
    ChildTable children = ChildrenOf(row, level);
    // The range is checked before anything is released, so a seek past the end leaves the row on
    // its old entry.
    if (!children || index >= children.Count()) return 0;

    // Seeking the entry already held still releases it, which drops all deeper levels. The parent
    // stays locked, so `children` remains usable afterwards. If the new lock fails, the row is
    // left at the parent's depth.
    ReleaseLevel(row, level);
    const MemBlock child = children.Child(index);
    if (!child.Lock()) return 0;
    row.SetIndex(level, index);
    row.SetHandle(level, child);
    row.SetLocked(level, child);
    row.SetDepth(DepthOf(level));
    if (level == kLevelStaff) {
        // The position is worked out anew from the current record kept in the staff's entry, so
        // returning to a staff of the same system takes up its earlier record.
        row.SetEntry(index, cursor::kRecordPos,
                     static_cast<int>(staff::kStream) + row.Entry(index, cursor::kCurRecord));
    }
    if (level == kLevelPage) RefreshPageImage(row);
    return DepthOf(level);
}

int Release(ScoreData data, int rowNumber, Level level) {
    CursorRow row(data, rowNumber);
    return row ? ReleaseLevel(row, level) : 0;
}

// Answers -1 when the row does not hold the parent, which callers can tell from the 0 of a parent
// without children.
int CountOf(ScoreData data, int rowNumber, Level level) {
    CursorRow row(data, rowNumber);
    ChildTable children = ChildrenOf(row, level);
    return children ? children.Count() : -1;
}

int IndexOf(ScoreData data, int rowNumber, Level level) {
    CursorRow row(data, rowNumber);
    return row && row.Reaches(level) ? row.Index(level) : -1;
}

}  // namespace

int EmfSeekPart(ScoreData data, int row, int n) { return SeekAtLevel(data, row, kLevelPart, n); }
int EmfSeekPage(ScoreData data, int row, int n) { return SeekAtLevel(data, row, kLevelPage, n); }
int EmfSeekSystem(ScoreData data, int row, int n) { return SeekAtLevel(data, row, kLevelSystem, n); }
int EmfSeekStaff(ScoreData data, int row, int n) { return SeekAtLevel(data, row, kLevelStaff, n); }

int EmfReleaseStaff(ScoreData data, int row) { return Release(data, row, kLevelStaff); }
int EmfReleaseSystem(ScoreData data, int row) { return Release(data, row, kLevelSystem); }
int EmfReleasePage(ScoreData data, int row) { return Release(data, row, kLevelPage); }
int EmfReleasePart(ScoreData data, int row) { return Release(data, row, kLevelPart); }

int EmfResetCursor(ScoreData data, int rowNumber) {
    CursorRow row(data, rowNumber);
    if (!row) return 0;
    if (row.Depth() < kDepthScore) {
        // A row that was never used: nothing is locked.
        for (Level level : {kLevelPart, kLevelPage, kLevelSystem, kLevelStaff}) row.SetIndex(level, -1);
        row.SetDepth(kDepthScore);
        return kDepthScore;
    }
    ReleaseLevel(row, kLevelPart);
    return kDepthScore;
}

int EmfCursorDepth(ScoreData data, int rowNumber) {
    CursorRow row(data, rowNumber);
    return row ? row.Depth() : 0;
}

int EmfPartCount(ScoreData data, int row) { return CountOf(data, row, kLevelPart); }
int EmfPageCount(ScoreData data, int row) { return CountOf(data, row, kLevelPage); }
int EmfSystemCount(ScoreData data, int row) { return CountOf(data, row, kLevelSystem); }
int EmfStaffCount(ScoreData data, int row) { return CountOf(data, row, kLevelStaff); }
int EmfCurPart(ScoreData data, int row) { return IndexOf(data, row, kLevelPart); }
int EmfCurPage(ScoreData data, int row) { return IndexOf(data, row, kLevelPage); }
int EmfCurSystem(ScoreData data, int row) { return IndexOf(data, row, kLevelSystem); }
int EmfCurStaff(ScoreData data, int row) { return IndexOf(data, row, kLevelStaff); }

int EmfIsFirstPage(ScoreData data, int row) {
    return EmfCurPart(data, row) == 0 && EmfCurPage(data, row) == 0 ? 1 : 0;
}

int EmfIsLastPage(ScoreData data, int row) {
    const int page = EmfCurPage(data, row);
    // The test for `page >= 0` matters in a part without pages: the unset page is -1, and so is
    // the count of 0 minus 1.
    return page >= 0 && page == EmfPageCount(data, row) - 1 &&
                   EmfCurPart(data, row) == EmfPartCount(data, row) - 1
               ? 1
               : 0;
}

// Walks the target down to the source's position with seeks instead of copying bytes, so the
// target locks the blocks itself and either row can be released on its own. A failed seek answers
// -1 and leaves the target at the level it had reached.
int EmfCopyCursor(ScoreData data, int from, int to) {
    CursorRow source(data, from);
    CursorRow target(data, to);
    if (!source || !target) return -1;
    static constexpr int (*kSeeks[])(ScoreData, int, int) = {EmfSeekPart, EmfSeekPage, EmfSeekSystem,
                                                             EmfSeekStaff};
    for (Level level : {kLevelPart, kLevelPage, kLevelSystem, kLevelStaff}) {
        // A level the source does not hold ends the copy: its -1 would be a
        // step back in the target, not a position.
        if (!source.Reaches(level)) return 1;
        if (kSeeks[level](data, to, source.Index(level)) == 0) return -1;
    }
    const int staffIndex = source.Index(kLevelStaff);
    // The fields lie two bytes apart with the record position last. Only the current staff's entry
    // is carried over; the target's other staves keep what the seeks left them.
    for (std::size_t field = cursor::kPrevElement; field <= cursor::kRecordPos; field += 2) {
        target.SetEntry(staffIndex, field, source.Entry(staffIndex, field));
    }
    return 1;
}

// Slots 0 to 3 take the indices and slots 4 to 9 the staff's fields, ending with the current
// record. A level not held is stored as -1, the mark at which a restore stops.
void EmfSaveCursor(ScoreData data, int rowNumber, SavedCursor& saved) {
    saved.fill(0);
    CursorRow row(data, rowNumber);
    int i = 0;
    for (Level level : {kLevelPart, kLevelPage, kLevelSystem, kLevelStaff}) {
        saved[static_cast<std::size_t>(i++)] =
            static_cast<std::int16_t>(row && row.Reaches(level) ? row.Index(level) : -1);
    }
    if (!row || !row.Reaches(kLevelStaff)) return;
    for (std::size_t field = cursor::kPrevElement; field <= cursor::kCurRecord; field += 2) {
        saved[static_cast<std::size_t>(i++)] = static_cast<std::int16_t>(row.CurEntry(field));
    }
    saved[10] = static_cast<std::int16_t>(row.CurEntry(cursor::kCurRecord));
}

int EmfRestoreCursor(ScoreData data, int rowNumber, const SavedCursor& saved) {
    static constexpr int (*kSeeks[])(ScoreData, int, int) = {EmfSeekPart, EmfSeekPage, EmfSeekSystem,
                                                             EmfSeekStaff};
    for (int level = 0; level < 4; ++level) {
        // A saved -1 means the level was not held: stop there rather than
        // read it as a step back.
        if (saved[static_cast<std::size_t>(level)] < 0) return 1;
        kSeeks[level](data, rowNumber, saved[static_cast<std::size_t>(level)]);
    }
    CursorRow row(data, rowNumber);
    if (!row || !row.Reaches(kLevelStaff)) return 1;
    int i = 4;
    // The staff's fields go in after the seeks, because releasing the old system on the way down
    // clears the entries.
    for (std::size_t field = cursor::kPrevElement; field <= cursor::kCurRecord; field += 2) {
        row.SetCurEntry(field, saved[static_cast<std::size_t>(i++)]);
    }
    // The saved form has no record position, so it is derived again from the record offset in slot
    // 9.
    row.SetCurrentRecord(saved[9]);
    return 1;
}

// Uses only the indices of the image; its handles and lock fields are not taken over, as the seeks
// obtain their own. All four levels are needed: an index of -1 fails on a level not yet held, and
// the row then rests on the levels reached so far.
int EmfSeekRowImage(ScoreData data, int rowNumber, std::span<const std::uint8_t> image) {
    EmfResetCursor(data, rowNumber);
    static constexpr int (*kSeeks[])(ScoreData, int, int) = {EmfSeekPart, EmfSeekPage, EmfSeekSystem,
                                                             EmfSeekStaff};
    for (int level = 0; level < 4; ++level) {
        const auto index = ReadLE<std::int16_t>(image, cursor::kIndices + 2 * static_cast<std::size_t>(level));
        if (!index || kSeeks[level](data, rowNumber, *index) == 0) return 0;
    }
    return 1;
}

}  // namespace lyr
