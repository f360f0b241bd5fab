// Inserting score parts, pages, systems and staves through cursor row 0, and
// the frame records and page fields that go with them.

#include <array>
#include <cstring>

#include "store/blocks/BlockLayouts.h"
#include "store/blocks/LevelEdits.h"
#include "store/blocks/LevelInternals.h"
#include "store/cursor/CursorRow.h"
#include "store/cursor/ScoreCursor.h"
#include "store/edits/MeasureNumbers.h"
#include "store/parts/VoiceDefaults.h"
#include "store/records/StaffStream.h"

namespace lyr {

using namespace layout;

namespace {

// Only the score part and the page hold a frame record here, so any other level would be read at
// the page's offset. The view comes back empty when the level's bytes are too short, and
// EmfSetFrameInfo then skips the write.
std::span<std::uint8_t> FrameOfLevel(const CursorRow& row, Level level) {
    auto bytes = row.LevelBytes(level);
    const std::size_t at = level == kLevelPart ? part::kFrame : page::kFrame;
    return bytes.size() >= at + frame::kSize ? bytes.subspan(at, frame::kSize) : std::span<std::uint8_t>{};
}

// Gives the level row 0 stands on a copy of the first frame record set above it.
void InheritFrame(ScoreData data) {
    // No record is in force when neither the page, the score part nor the score has its set word
    // on; the new level then keeps the frame it has.
    auto current = EmfCurrentFrameInfo(data, kEditRow);
    if (current.empty()) return;
    // The record is copied out first because `current` is a view into a score block, while
    // EmfSetFrameInfo writes into such blocks and moves row 0 as it goes.
    std::array<std::uint8_t, frame::kSize> copy;
    std::memcpy(copy.data(), current.data(), copy.size());
    EmfSetFrameInfo(data, kEditRow, copy);
}

}  // namespace

int SeekLevel(ScoreData data, int row, Level level, int n) {
    switch (level) {
        case kLevelPart: return EmfSeekPart(data, row, n);
        case kLevelPage: return EmfSeekPage(data, row, n);
        case kLevelSystem: return EmfSeekSystem(data, row, n);
        case kLevelStaff: return EmfSeekStaff(data, row, n);
    }
    // Reached only with a value outside the four levels; callers read the 0 as a failed seek.
    return 0;
}

int ReleaseLevel(ScoreData data, int row, Level level) {
    switch (level) {
        case kLevelPart: return EmfReleasePart(data, row);
        case kLevelPage: return EmfReleasePage(data, row);
        case kLevelSystem: return EmfReleaseSystem(data, row);
        case kLevelStaff: return EmfReleaseStaff(data, row);
    }
    return 0;
}

void DropLevelBlock(ScoreData data, Level level) {
    CursorRow row(data, kEditRow);
    // Index and handle are read while row 0 still stands on the block. The release then comes
    // before the unlinking, and the block is freed last, so the parent's table never lists a freed
    // handle.
    const int index = row.Index(level);
    const MemBlock block = row.Handle(level);
    ReleaseLevel(data, 0, level);
    ChildrenOf(row, level).RemoveAt(index);
    block.Free();
}

int InsertLevelBlock(ScoreData data, Level level, int n, MemBlock existing) {
    CursorRow row(data, kEditRow);
    if (!row) return 0;
    // A score part hangs directly off the score; every other level's parent is the level numbered
    // one lower.
    const int parentDepth = level == kLevelPart ? kDepthScore : DepthOf(static_cast<Level>(level - 1));
    const int depth = row.Depth();
    if (depth < parentDepth) return 0;
    ChildTable children = ChildrenOf(row, level);
    if (!children) return 0;
    const int count = children.Count();
    // A full table is refused before row 0 is touched, so the row keeps its position.
    if (count >= children.capacity) return 0;

    // With three entries and row 0 on index 1, a positive `n` inserts at 2 and a negative one at
    // 1. Zero, or an empty table, gives index 0.
    int index = 0;
    const bool levelIsCurrent = depth > parentDepth;
    if (count > 0 && n != 0) {
        // Inserting before or after needs a current entry at this level; a row that stands only on
        // the parent has none to count from.
        if (!levelIsCurrent) return 0;
        const int current = row.Index(level);
        index = n > 0 ? current + 1 : current;
        if (index > count) index = count;
    }

    // Row 0 lets go of its old entry before the table shifts under it. If the allocation below
    // fails, the table is unchanged but the row stays at the parent's depth.
    ReleaseLevel(data, 0, level);
    MemBlock block = existing;
    if (!block) {
        block = MemBlock::Alloc(kBlockSizeOf[level]);
        if (!block) {
            ReportStoreAllocFailure();
            return 0;
        }
    }
    // The parent stays locked by row 0, so its table is still where it was.
    children.InsertAt(index, block);
    // Seeking to the new index makes the new block current, which the callers need before they
    // fill in its fields.
    return SeekLevel(data, 0, level, index) != 0 ? 1 : 0;
}

int EmfInsertPart(ScoreHeader, ScoreData data, int n, std::string_view name, std::string_view abbreviation) {
    // Owed measure numbers are numbered first: their marks count systems by index.
    EmfEnsureAllMeasureNumbers(data);
    if (!InsertLevelBlock(data, kLevelPart, n, MemBlock{})) return 0;
    CursorRow row(data, kEditRow);
    auto bytes = row.LevelBytes(kLevelPart);
    StoreFixedText(bytes.subspan(part::kName, part::kNameSize), name);
    StoreFixedText(bytes.subspan(part::kAbbreviation, part::kAbbreviationSize), abbreviation);
    EmfResetPartVoices(data, kEditRow);
    // This comes after the insert because the frame is stored at the level row 0 stands on, now
    // the new score part.
    InheritFrame(data);
    return 1;
}

int EmfInsertPage(ScoreHeader, ScoreData data, int n) {
    // Owed measure numbers are numbered first: their marks count systems by index.
    EmfEnsureAllMeasureNumbers(data);
    if (!InsertLevelBlock(data, kLevelPage, n, MemBlock{})) return 0;
    InheritFrame(data);
    return 1;
}

int EmfInsertSystem(ScoreHeader, ScoreData data, int n, const CShortRect& rect) {
    // Owed measure numbers are numbered first: their marks count systems by index.
    EmfEnsureAllMeasureNumbers(data);
    if (!InsertLevelBlock(data, kLevelSystem, n, MemBlock{})) return 0;
    CursorRow row(data, kEditRow);
    auto bytes = row.LevelBytes(kLevelSystem);
    WriteRect16(bytes, system::kRect, rect);
    // The system starts with its own copy of the table in force (the part's).
    auto inForce = EmfCurrentStaffTable(data, kEditRow);
    auto own = bytes.subspan(system::kStaffTable, stafftable::kSize);
    // The table in force can already be the system's own, in which case there is nothing to copy
    // and memcpy would get overlapping ranges.
    if (!inForce.empty() && inForce.data() != own.data()) std::memcpy(own.data(), inForce.data(), own.size());
    // Once marked in force, the system's copy is what EmfCurrentStaffTable returns, so later
    // changes to the score part's table no longer reach this system.
    if (fld::U16(own, stafftable::kInForce) == 0) fld::SetU16(own, stafftable::kInForce, 1);
    return 1;
}

int EmfInsertStaff(ScoreData data, int n, const CShortRect& rect) {
    // Owed measure numbers are numbered first: their marks count systems by index.
    EmfEnsureAllMeasureNumbers(data);
    if (!InsertLevelBlock(data, kLevelStaff, n, MemBlock{})) return 0;
    CursorRow row(data, kEditRow);
    auto bytes = row.LevelBytes(kLevelStaff);
    WriteRect16(bytes, staff::kRect, rect);
    fld::SetU16(bytes, staff::kAllocated, static_cast<std::uint16_t>(staff::kInitialSize));
    // The stream is set up through row 0, so the new staff must be current and its allocated size
    // recorded by now.
    EmfInitStaffStream(data);
    return 1;
}

// Stores the record at the row's level and at each score part and page below it, overwriting
// frames set there. From score depth that is the score, its parts and all their pages.
int EmfSetFrameInfo(ScoreData data, int rowNumber, std::span<const std::uint8_t> frameRecord) {
    CursorRow row(data, rowNumber);
    if (!row || frameRecord.size() < frame::kSize) return 0;
    const int depth = row.Depth();
    // Systems and staves have no frame record, so a row that deep is refused.
    if (depth >= kDepthSystem) return 0;
    auto store = [&](std::span<std::uint8_t> target) {
        if (target.size() >= frame::kSize) std::memcpy(target.data(), frameRecord.data(), frame::kSize);
    };
    // Expects the row at score part depth with no page current, so that the first step forward
    // reaches the first page. When the part has pages, the row ends on page 0.
    auto storePagesOfPart = [&] {
        if (EmfSeekPage(data, rowNumber, kSeekNext) == 0) return;
        do {
            store(FrameOfLevel(row, kLevelPage));
        } while (EmfSeekPage(data, rowNumber, kSeekNext) != 0);
        EmfSeekPage(data, rowNumber, 0);
    };
    if (depth == kDepthPage) {
        store(FrameOfLevel(row, kLevelPage));
    } else if (depth == kDepthPart) {
        store(FrameOfLevel(row, kLevelPart));
        storePagesOfPart();
    } else {
        store(row.DataBytes().subspan(data::kFrame, frame::kSize));
        if (EmfSeekPart(data, rowNumber, kSeekNext) != 0) {
            do {
                store(FrameOfLevel(row, kLevelPart));
                storePagesOfPart();
                // Back to score part depth, so the next part's page walk again starts with no page
                // current.
                EmfReleasePage(data, rowNumber);
            } while (EmfSeekPart(data, rowNumber, kSeekNext) != 0);
            EmfSeekPart(data, rowNumber, 0);
        }
    }
    return 1;
}

std::span<std::uint8_t> EmfPageImagePath(ScoreData data, int rowNumber) {
    CursorRow row(data, rowNumber);
    auto bytes = row ? row.LevelBytes(kLevelPage) : std::span<std::uint8_t>{};
    return bytes.size() >= page::kSize ? bytes.subspan(page::kImagePath, page::kImagePathSize)
                                       : std::span<std::uint8_t>{};
}

std::uint16_t EmfGetPageFlags(ScoreData data, int rowNumber) {
    CursorRow row(data, rowNumber);
    return row ? fld::U16(row.LevelBytes(kLevelPage), page::kPageFlags) : 0;
}

// Returns the flags that were replaced. A 0 can also mean that the row has no page and nothing was
// written.
std::uint16_t EmfSetPageFlags(ScoreData data, int rowNumber, std::uint16_t flags) {
    CursorRow row(data, rowNumber);
    auto bytes = row ? row.LevelBytes(kLevelPage) : std::span<std::uint8_t>{};
    if (bytes.empty()) return 0;
    const std::uint16_t previous = fld::U16(bytes, page::kPageFlags);
    fld::SetU16(bytes, page::kPageFlags, flags);
    return previous;
}

}  // namespace lyr
