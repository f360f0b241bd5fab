// Copying levels from one score data block into another: the tree copies
// that build the work score of a structure edit. Part, page and system blocks
// are copied; staff blocks are shared (the same handle enters the copy).

#include <cstring>

#include "store/blocks/BlockLayouts.h"
#include "store/blocks/LevelEdits.h"
#include "store/blocks/LevelInternals.h"
#include "store/cursor/CursorRow.h"
#include "store/cursor/ScoreCursor.h"
#include "store/edits/MeasureNumbers.h"

namespace lyr {

using namespace layout;

namespace {


void CopyBytes(std::span<std::uint8_t> to, std::span<const std::uint8_t> from, std::size_t at, std::size_t size) {
    if (to.size() >= at + size && from.size() >= at + size) std::memcpy(to.data() + at, from.data() + at, size);
}

// Walks the children of the source row's current block with row 3 and copies
// each with `copyChild`: the first as entry 0, the others after the previous
// copy, on which row 0 is left standing.
template <typename CopyChild>
int CopyChildren(ScoreData source, Level childLevel, CopyChild copyChild) {
    if (SeekLevel(source, kScratchRow, childLevel, kSeekNext) == 0) return 1;
    int first = 1;
    do {
        if (!copyChild(first ? 0 : kSeekNext)) return 0;
        first = 0;
    } while (SeekLevel(source, kScratchRow, childLevel, kSeekNext) != 0);
    return 1;
}

}  // namespace

int EmfCopyPartFrom(ScoreHeader header, ScoreData data, int n, ScoreData source) {
    // The copy shares or copies the source's staves: they carry their numbers.
    EmfEnsureAllMeasureNumbers(source);
    CursorRow from(source, kScratchRow);
    if (!from || from.Depth() != kDepthPart) return 0;
    auto src = from.LevelBytes(kLevelPart);
    const std::string name(reinterpret_cast<const char*>(src.data() + part::kName),
                           strnlen(reinterpret_cast<const char*>(src.data() + part::kName), part::kNameSize));
    const std::string abbreviation(
        reinterpret_cast<const char*>(src.data() + part::kAbbreviation),
        strnlen(reinterpret_cast<const char*>(src.data() + part::kAbbreviation), part::kAbbreviationSize));
    if (!EmfInsertPart(header, data, n, name, abbreviation)) return 0;
    CursorRow to(data, kEditRow);
    auto dst = to.LevelBytes(kLevelPart);
    CopyBytes(dst, src, part::kFrame, frame::kSize);
    CopyBytes(dst, src, part::kStaffTable, part::kTablesSize);
    CopyBytes(dst, src, part::kFlags, 4);
    CopyBytes(dst, src, part::kTitlePos, 3);
    CopyBytes(to.DataBytes(), from.DataBytes(), data::kTitle, 2 * data::kTitleSize);
    return 1;
}

int EmfCopyPageFrom(ScoreHeader header, ScoreData data, int n, ScoreData source) {
    // The copy shares or copies the source's staves: they carry their numbers.
    EmfEnsureAllMeasureNumbers(source);
    CursorRow from(source, kScratchRow);
    if (!from || from.Depth() < kDepthPage) return 0;
    if (!EmfInsertPage(header, data, n)) return 0;
    CursorRow to(data, kEditRow);
    auto src = from.LevelBytes(kLevelPage);
    auto dst = to.LevelBytes(kLevelPage);
    CopyBytes(dst, src, page::kFrame, frame::kSize);
    CopyBytes(dst, src, page::kImagePath, page::kImagePathSize);
    CopyBytes(dst, src, page::kPageFlags, 2);
    CopyBytes(dst, src, page::kFlags, 1);
    return 1;
}

int EmfCopySystemFrom(ScoreHeader header, ScoreData data, int n, ScoreData source) {
    // The copy shares or copies the source's staves: they carry their numbers.
    EmfEnsureAllMeasureNumbers(source);
    CursorRow from(source, kScratchRow);
    if (!from || from.Depth() != kDepthSystem) return 0;
    auto src = from.LevelBytes(kLevelSystem);
    if (!EmfInsertSystem(header, data, n, ReadRect16(src, system::kRect))) return 0;
    CursorRow to(data, kEditRow);
    auto dst = to.LevelBytes(kLevelSystem);
    CopyBytes(dst, src, system::kStaffTable, stafftable::kSize);
    CopyBytes(dst, src, system::kFlags, 1);
    return 1;
}

int EmfLinkStaffFrom(ScoreData data, int n, ScoreData source) {
    // The copy shares or copies the source's staves: they carry their numbers.
    EmfEnsureAllMeasureNumbers(source);
    CursorRow from(source, kScratchRow);
    if (!from || from.Depth() < kDepthStaff) return 0;
    return InsertLevelBlock(data, kLevelStaff, n, from.Handle(kLevelStaff));
}

int EmfCopySystemTree(ScoreHeader header, ScoreData data, int n, ScoreData source) {
    if (!EmfCopySystemFrom(header, data, n, source)) return 0;
    int ok = CopyChildren(source, kLevelStaff, [&](int at) { return EmfLinkStaffFrom(data, at, source); });
    EmfReleaseStaff(source, kScratchRow);
    return ok;
}

int EmfCopyPageTree(ScoreHeader header, ScoreData data, int n, ScoreData source) {
    if (!EmfCopyPageFrom(header, data, n, source)) return 0;
    int ok = CopyChildren(source, kLevelSystem,
                          [&](int at) { return EmfCopySystemTree(header, data, at, source); });
    EmfReleaseSystem(source, kScratchRow);
    return ok;
}

int EmfCopyPartTree(ScoreHeader header, ScoreData data, int n, ScoreData source) {
    if (!EmfCopyPartFrom(header, data, n, source)) return 0;
    int ok = CopyChildren(source, kLevelPage, [&](int at) { return EmfCopyPageTree(header, data, at, source); });
    EmfReleasePage(source, kScratchRow);
    return ok;
}

int EmfCopyScoreToWork(ScoreHeader header) {
    ScoreData active = EmfActiveScore(header);
    ScoreData work = EmfWorkScore(header);
    if (!active || !work) return 0;
    EmfEnsureAllMeasureNumbers(active);
    if (!EmfCopyScoreData(work, active)) return 0;
    EmfResetCursor(active, kScratchRow);
    int ok = CopyChildren(active, kLevelPart, [&](int at) { return EmfCopyPartTree(header, work, at, active); });
    EmfResetCursor(active, kScratchRow);
    return ok;
}

int EmfCopyWorkToActive(ScoreHeader header) {
    ScoreData active = EmfActiveScore(header);
    ScoreData work = EmfWorkScore(header);
    if (!active || !work) return 0;
    EmfEnsureAllMeasureNumbers(work);
    return EmfCopyScoreData(active, work);
}

}  // namespace lyr
