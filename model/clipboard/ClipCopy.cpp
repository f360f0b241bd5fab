/*
 * Turns the selection of a score into one run of bytes and puts it on the system clipboard. The
 * text styles go first, then a body picked by what is selected: the whole part, else the marked
 * systems, else selected records; a zero byte closes it. The level writers nest, part over page
 * over system over staff: each moves the shared cursor row over its children, appends them behind
 * its own bytes and returns its length for the caller to add up. A 0 from a level writer fails the
 * whole copy.
 */
#include "model/clipboard/ClipCopy.h"

#include <cstring>

#include "model/clipboard/ClipFormat.h"
#include "model/clipboard/ClipScoreTables.h"
#include "model/clipboard/ClipStyles.h"
#include "model/clipboard/ClipboardPort.h"
#include "model/elements/TaggedElements.h"
#include "model/score/EMFScore.h"
#include "model/score/OpenScores.h"
#include "platform/core/Progress.h"
#include "store/blocks/BlockFields.h"
#include "store/blocks/BlockLayouts.h"
#include "store/clipboard/SelectionMarks.h"
#include "store/cursor/CursorRow.h"
#include "store/cursor/ScoreCursor.h"
#include "store/edits/MeasureNumbers.h"
#include "store/records/RecordLayouts.h"
#include "store/records/StaffStream.h"

namespace lyr {

using namespace layout;
using namespace clip;

namespace {

using Bytes = std::span<std::uint8_t>;

constexpr std::uint8_t kMarked = kBlockSelected;

// Appends `n` bytes at `offset`; the new bytes, or empty with the buffer gone.
Bytes Append(MemBlock& handle, std::size_t offset, std::size_t n) {
    // The span points into the buffer as it stands after this growth, so the callers finish
    // writing through it before they append any children.
    if (!EmfClipGrowBuffer(handle, offset, n)) return {};
    return handle.Bytes().subspan(offset, n);
}

// A level image as the clipboard keeps it: the selected mark cleared and the
// child handles, which name this process's blocks, dropped.
void CopyLevelImage(Bytes to, Bytes block, std::size_t size, std::size_t childCount, std::size_t children) {
    // Everything from `children` to the end of the image is zeroed, so the child handles must be
    // the block's last field. With the count at 0 as well, the children have to be found by the
    // markers that follow the image.
    std::memcpy(to.data(), block.data(), size);
    to[0] = static_cast<std::uint8_t>(to[0] & ~kMarked);
    fld::SetU16(to, childCount, 0);
    std::memset(to.data() + children, 0, size - children);
}

// Calls `write` for every child of a level, the row standing on it, until no
// further child can be sought; false when a writer failed.
template <class Seek, class Write>
bool ForEachChild(Seek seek, Write write) {
    // A seek that gives 0 is the normal end and counts as success, even for a level with no
    // children.
    for (int i = 0; seek(i) != 0; ++i) {
        if (!write()) return false;
    }
    return true;
}

}  // namespace

// Starts at the depth the row already has and falls through the remaining tests. A row on a page,
// say, skips the first two, then seeks system 0 and staff 0. A level without a first child ends
// the descent there, and the caller is not told.
void EmfSeekFirstBelow(ScoreData data, int row) {
    int depth = EmfCursorDepth(data, row);
    if (depth <= kDepthScore) {
        if (EmfSeekPart(data, row, 0) == 0) return;
        depth = kDepthPart;
    }
    if (depth == kDepthPart) {
        if (EmfSeekPage(data, row, 0) == 0) return;
        depth = kDepthPage;
    }
    if (depth == kDepthPage) {
        if (EmfSeekSystem(data, row, 0) == 0) return;
        depth = kDepthSystem;
    }
    if (depth == kDepthSystem) EmfSeekStaff(data, row, 0);
}

// The four positions are read before the reset, so `row` and `fromRow` may be the same. A missing
// part fails, but a negative page, system or staff is passed over: a source standing on a system
// leaves `row` on that system and still gives 1.
int EmfSeekRowLike(ScoreData data, int row, int fromRow) {
    const int part = EmfCurPart(data, fromRow), page = EmfCurPage(data, fromRow);
    const int system = EmfCurSystem(data, fromRow), staff = EmfCurStaff(data, fromRow);
    EmfResetCursor(data, row);
    if (part < 0 || EmfSeekPart(data, row, part) == 0) return 0;
    if (page >= 0 && EmfSeekPage(data, row, page) == 0) return 0;
    if (system >= 0 && EmfSeekSystem(data, row, system) == 0) return 0;
    if (staff >= 0 && EmfSeekStaff(data, row, staff) == 0) return 0;
    return 1;
}

int EmfClipWriteStaff(CEMFScore& score, int row, MemBlock& handle, std::size_t offset) {
    const ScoreData data = score.GetData();
    const Bytes block = CursorRow(data, row).LevelBytes(kLevelStaff);
    // The size the block states, held to the bytes really there. A block too short for its own
    // header fails the copy, and the buffer is freed here because no failed growth has done it.
    const std::size_t size = std::min<std::size_t>(fld::U16(block, staff::kAllocated), block.size());
    if (size < staff::kStream) {
        handle.Free();
        handle = MemBlock{};
        return 0;
    }
    const Bytes out = Append(handle, offset, 1 + size);
    if (out.empty()) return 0;
    out[0] = kKindStaff;
    const Bytes image = out.subspan(1);
    std::memcpy(image.data(), block.data(), size);
    image[staff::kFlags] = static_cast<std::uint8_t>(image[staff::kFlags] & ~kMarked);
    // Reads the source block but edits the image at the same offsets, which works because the
    // image is a byte-for-byte copy. A negative offset ends the walk.
    const StaffStreamView view(block);
    for (int at = 0; at >= 0; at = view.NextRecord(at)) {
        const int type = view.TypeAt(at);
        const auto record = image.subspan(staff::kStream + static_cast<std::size_t>(at), static_cast<std::size_t>(view.LengthAt(at)));
        if (type == kTypeBarl) {
            SetField(record, rec::barl::kAnchorId, 0);
            SetField(record, rec::barl::kMeasure, 0);
        } else if (type == kTypeText) {
            EmfClipMarkStyleUsed(CTextElement(&score, row, at).GetStyleIndex(false));
        }
    }
    return static_cast<int>(1 + size);
}

int EmfClipWriteSystem(CEMFScore& score, int row, MemBlock& handle, std::size_t offset, bool first,
                       ClipIndexMaps& maps) {
    const ScoreData data = score.GetData();
    // The first system has 4 + 20,554 = 20,558 bytes ahead of its image, a later one just its
    // marker. Bytes 1 and 2 wait for the count, known only when EmfCopySelection has written the
    // last system.
    const std::size_t head = first ? kSystemsHead + kTablesSize : 1;
    const Bytes out = Append(handle, offset, head + system::kSize);
    if (out.empty()) return 0;
    out[0] = kKindSystems;
    if (first) {
        out[3] = kKindSystems;
        // Must run before the staff table below is renumbered, since it fills `maps`; later
        // systems use the maps left by this call.
        EmfClipWriteScoreTables(data, row, out.data() + kSystemsHead, maps);
    }
    const Bytes image = out.subspan(head, system::kSize);
    CopyLevelImage(image, CursorRow(data, row).LevelBytes(kLevelSystem), system::kSize, system::kChildCount,
                   system::kChildren);
    EmfRemapStaffTable(image.subspan(system::kStaffTable, stafftable::kSize), maps, true);

    // `total` counts from this system's own start, so each staff lands at offset + total, right
    // behind the one before it.
    std::size_t total = head + system::kSize;
    const bool ok = ForEachChild([&](int i) { return EmfSeekStaff(data, row, i); },
                                 [&] {
                                     const int n = EmfClipWriteStaff(score, row, handle, offset + total);
                                     total += static_cast<std::size_t>(n);
                                     return n > 0;
                                 });
    return ok ? static_cast<int>(total) : 0;
}

int EmfClipWritePage(CEMFScore& score, int row, MemBlock& handle, std::size_t offset, const ClipIndexMaps& maps) {
    const ScoreData data = score.GetData();
    const Bytes out = Append(handle, offset, 1 + page::kSize);
    if (out.empty()) return 0;
    out[0] = kKindPage;
    CopyLevelImage(out.subspan(1), CursorRow(data, row).LevelBytes(kLevelPage), page::kSize, page::kChildCount,
                   page::kChildren);
    std::size_t total = 1 + page::kSize;
    // The system writer wants maps it may change, because a first system fills them. Here `first`
    // is false and the part's tables have filled them already, so a copy is passed.
    ClipIndexMaps systemMaps = maps;
    const bool ok = ForEachChild([&](int i) { return EmfSeekSystem(data, row, i); },
                                 [&] {
                                     const int n = EmfClipWriteSystem(score, row, handle, offset + total, false, systemMaps);
                                     total += static_cast<std::size_t>(n);
                                     return n > 0;
                                 });
    return ok ? static_cast<int>(total) : 0;
}

int EmfClipWritePart(CEMFScore& score, int row, MemBlock& handle, std::size_t offset, ClipIndexMaps& maps) {
    const ScoreData data = score.GetData();
    const Bytes out = Append(handle, offset, 1 + kTablesSize + part::kSize);
    if (out.empty()) return 0;
    out[0] = kKindPart;
    EmfClipWriteScoreTables(data, row, out.data() + 1, maps);
    const Bytes image = out.subspan(1 + kTablesSize, part::kSize);
    // Has to come before the tables are copied in: this image still holds the source's full tables
    // and would overwrite the cut-down ones.
    CopyLevelImage(image, CursorRow(data, row).LevelBytes(kLevelPart), part::kSize, part::kChildCount, part::kChildren);
    // The part's own tables are the cut-down ones its systems are renumbered to.
    std::memcpy(image.data() + part::kStaffTable, out.data() + 1 + kPartTables, part::kTablesSize);

    std::size_t total = 1 + kTablesSize + part::kSize;
    const bool ok = ForEachChild([&](int i) { return EmfSeekPage(data, row, i); },
                                 [&] {
                                     const int n = EmfClipWritePage(score, row, handle, offset + total, maps);
                                     total += static_cast<std::size_t>(n);
                                     return n > 0;
                                 });
    return ok ? static_cast<int>(total) : 0;
}

int EmfCopySelection(CEMFScore& score, std::vector<std::uint8_t>& out) {
    score.SelectContext();
    const ScoreData data = score.GetData();
    // The copy carries the barlines' numbers.
    EmfEnsureAllMeasureNumbers(data);
    ProgressScope progress("Copying, please wait...");
    EmfSeekFirstBelow(data, kEditRow);
    if (!EmfSeekRowLike(data, kScratchRow, 0)) return 0;

    MemBlock handle;
    std::size_t total = static_cast<std::size_t>(EmfClipWriteTextStyles(score, handle, false));
    if (total == 0) return 0;
    // Where the body begins, at its kind byte. With 10 styles that is 2 + 10 x 132 = 1322, so the
    // system count goes to 1323 and the second marker to 1325.
    const std::size_t styles = total;
    ClipIndexMaps maps;
    auto failed = [&] {
        handle.Free();
        return 0;
    };

    if (score.IsPartSelected(kScratchRow)) {
        const int n = EmfClipWritePart(score, kScratchRow, handle, total, maps);
        if (n == 0) return failed();
        total += static_cast<std::size_t>(n);
    } else {
        int systems = 0;
        for (int page = 0; EmfSeekPage(data, kScratchRow, page) != 0; ++page) {
            // The page's flag decides first: on a page without it, the systems are not looked at,
            // whatever their own marks.
            if (!(CursorRow(data, kScratchRow).LevelBytes(kLevelPage)[page::kFlags] & kPageHoldsSelectedSystems)) continue;
            for (int system = 0; EmfSeekSystem(data, kScratchRow, system) != 0; ++system) {
                if (!(CursorRow(data, kScratchRow).LevelBytes(kLevelSystem)[system::kFlags] & kMarked)) continue;
                // The first marked system found, on whichever page, takes the long form with the
                // tables.
                const int n = EmfClipWriteSystem(score, kScratchRow, handle, total, systems == 0, maps);
                if (n == 0) return failed();
                total += static_cast<std::size_t>(n);
                ++systems;
                progress.StepIt();
            }
        }
        if (systems > 0) {
            fld::SetU16(handle.Bytes(), styles + 1, static_cast<std::uint16_t>(systems));
            handle.Bytes()[styles + 3] = kKindSystems;
        } else {
            // The page loop has walked the scratch row away, so it is put back on row 0's
            // position.
            if (!EmfSeekRowLike(data, kScratchRow, 0)) return failed();
            // The first staff holding a selection, on row 0's page.
            bool found = false;
            // `found` is tested before each seek, so the row stays on the staff that ended the
            // search and the record writer starts from it.
            for (int system = 0; !found && EmfSeekSystem(data, kScratchRow, system) != 0; ++system) {
                for (int staff = 0; !found && EmfSeekStaff(data, kScratchRow, staff) != 0; ++staff) {
                    found = (CursorRow(data, kScratchRow).LevelBytes(kLevelStaff)[staff::kFlags] & kMarked) != 0;
                }
            }
            int referenceX = 0;
            const int n = EmfClipWriteSelectedRecords(score, kScratchRow, handle, total, referenceX);
            // A cleared handle means the buffer is gone. A 0 with the handle intact means no
            // record was copied, which the comparison with `styles` below turns into a failure
            // that frees the buffer.
            if (!handle) return 0;
            total += static_cast<std::size_t>(n);
        }
    }
    if (total == styles) return failed();
    // Comes after the body, since the styles were written before the staves reported which of them
    // their texts use.
    EmfClipUpdateTextStyleMarks(handle.Bytes());
    if (!EmfClipGrowBuffer(handle, total, 1)) return 0;
    handle.Bytes()[total] = 0;
    ++total;
    const auto bytes = handle.Bytes();
    out.assign(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(total));
    handle.Free();
    return static_cast<int>(total);
}

// The result leaves out the header: a body of 5,000 bytes travels as 5,020 and gives 5,000.
int EmfCopyToClipboard(ScoreData data) {
    CEMFScore* score = GetScoreOfCurrent(data);
    if (!score) return 0;
    std::vector<std::uint8_t> body;
    if (EmfCopySelection(*score, body) == 0) return 0;
    return ClipboardCalls().Put(clip::WrapClipBody(body)) ? static_cast<int>(body.size()) : 0;
}

}  // namespace lyr
