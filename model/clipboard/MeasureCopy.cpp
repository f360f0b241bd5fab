// One measure of a source staff copied into a measure of the target through
// the record kind of the clipboard data, without the system clipboard.

#include <algorithm>
#include <cmath>
#include <vector>

#include "model/clipboard/ChunkSqueeze.h"
#include "model/clipboard/ClipCopy.h"
#include "model/clipboard/ClipFormat.h"
#include "model/clipboard/ClipPaste.h"
#include "model/clipboard/ClipStyles.h"
#include "model/clipboard/PartAssembly.h"
#include "model/clipboard/PasteState.h"
#include "model/score/EMFScore.h"
#include "store/blocks/BlockLayouts.h"
#include "store/cursor/ScoreCursor.h"
#include "store/edits/ChordRecords.h"
#include "store/edits/MeasureNumbers.h"
#include "store/edits/NotesAtPoint.h"
#include "store/records/RecordLayouts.h"
#include "store/records/StaffStream.h"

namespace lyr {

using namespace layout;

namespace {

constexpr int kWholeRest = 2;

// The left edge a measure starts from: its barline's, 0 for the system begin.
int StartX(const StaffStreamView& view, int offset) {
    return view.TypeAt(offset) == kTypeSbeg ? 0 : view.BoxAt(offset).left;
}

// Where the record that closes a measure stands: a barline's left edge, the
// staff's right end for the system end.
int ClosingX(const StaffStreamView& view, int offset, const CShortRect& staffRect) {
    return view.TypeAt(offset) == kTypeSend ? staffRect.right - staffRect.left : view.BoxAt(offset).left;
}

// The barline or system end after the record at `offset`; -1 when none.
int ClosingOf(const StaffStreamView& view, int offset) {
    for (int at = view.NextRecord(offset); at >= 0; at = view.NextRecord(at)) {
        if (view.TypeAt(at) == kTypeBarl || view.TypeAt(at) == kTypeSend) return at;
    }
    return -1;
}

}  // namespace

int EmfSignatureBlockWidth(std::span<const std::uint8_t> staffBlock, int offset) {
    const StaffStreamView view(staffBlock);
    if (view.TypeAt(offset) != kTypeBarl) return 0;
    static constexpr int kCycle[] = {kTypeClef, kTypeTmsg, kTypeKysg};
    const int barlineRight = view.BoxAt(offset).right;
    int right = barlineRight;
    int step = 0;
    for (int at = view.NextRecord(offset); at >= 0 && view.TypeAt(at) == kCycle[step % 3]; at = view.NextRecord(at)) {
        right = std::max<int>(right, view.BoxAt(at).right);
        ++step;
    }
    return step == 0 ? 0 : right - barlineRight;
}

int EmfCopyMeasureBetweenScores(const MeasureCopyRequest& request) {
    if (!request.source || !request.target || request.startOffset < 0 || request.endOffset <= request.startOffset ||
        request.sourceStart < 0 || request.targetStart < 0 || request.measureWidth <= 0 || request.restLength <= 0 || !EmfClipState()) {
        return 0;
    }
    CEMFScore& source = *request.source;
    CEMFScore& target = *request.target;
    const ScoreData from = source.GetData();
    const ScoreData to = target.GetData();
    if (EmfCursorDepth(from, kScratchRow) < kDepthStaff || EmfCursorDepth(to, kEditRow) < kDepthStaff) return 0;
    // The copied barlines carry their numbers, and the target's are edited.
    EmfEnsureRowMeasureNumbers(from, kScratchRow);
    EmfEnsureRowMeasureNumbers(to, kEditRow);
    const StaffStreamView sourceView = EmfStaffStreamView(from, kScratchRow);
    const StaffStreamView targetView = EmfStaffStreamView(to, kEditRow);
    if (!sourceView.IsKnownAt(request.startOffset) || !sourceView.IsKnownAt(request.endOffset) ||
        !sourceView.IsKnownAt(request.sourceStart) || !targetView.IsKnownAt(request.targetStart)) {
        return 0;
    }

    const ScopedPasteOptions options(kMeasureCopyPasteOptions);
    const std::uint8_t sourceMark = EmfCurrentStaffBlock(from, kScratchRow)[staff::kFlags];
    int result = 1;
    const int first = request.startOffset + sourceView.LengthAt(request.startOffset);
    if (EmfSelectStaffRange(EmfCurrentStaffBlock(from, kScratchRow), first, request.endOffset - 1, nullptr, 1, 1) > 0) {
        MemBlock handle;
        std::size_t total = static_cast<std::size_t>(EmfClipWriteTextStyles(source, handle, false));
        const std::span<std::uint8_t> sourceBlock = EmfCurrentStaffBlock(from, kScratchRow);
        const int start = EmfFirstSelectedSourceRecord(sourceBlock);
        const int referenceX = start >= 0 ? StaffStreamView(sourceBlock).BoxAt(start).left : 0;
        const std::size_t chunkAt = total;
        const int chunk = total > 0 ? EmfClipWriteStaffChunk(source, kScratchRow, handle, total, std::max(start, 0), referenceX) : 0;
        total += static_cast<std::size_t>(chunk);
        if (!handle || (chunk > 0 && !EmfClipGrowBuffer(handle, total, 1))) {
            result = 0;  // the copy's buffer could not be made
        } else if (chunk > 0) {
            handle.Bytes()[total] = 0;
            EmfClipUpdateTextStyleMarks(handle.Bytes());
            std::vector<std::uint8_t> data(handle.Bytes().begin(), handle.Bytes().begin() + static_cast<std::ptrdiff_t>(total + 1));
            handle.Free();

            const int sourceStart = StartX(sourceView, request.sourceStart);
            const int targetStart = StartX(targetView, request.targetStart);
            const CShortRect rect = ReadRect16(EmfCurrentStaffBlock(to, kEditRow), staff::kRect);
            const int sourceContent = sourceStart + EmfSignatureBlockWidth(sourceBlock, request.sourceStart);
            const int targetContent = targetStart + EmfSignatureBlockWidth(EmfCurrentStaffBlock(to, kEditRow), request.targetStart);
            // The records keep their distance from the measure's start, unless
            // the target measure is too narrow to hold them so: then they close
            // up, so that none passes its closing barline.
            int lead = referenceX - sourceContent;
            const int sourceEnd = ClosingX(sourceView, request.endOffset, ReadRect16(sourceBlock, staff::kRect));
            const int closing = ClosingOf(targetView, request.targetStart);
            int targetEnd = targetStart + request.measureWidth;
            if (closing >= 0) targetEnd = std::min(targetEnd, ClosingX(targetView, closing, rect));
            const double ratio = sourceEnd > sourceContent ? static_cast<double>(targetEnd - targetContent) / (sourceEnd - sourceContent) : 1.0;
            const std::span<std::uint8_t> copied = std::span<std::uint8_t>(data).subspan(chunkAt);
            // A chord laid out again may come out wider than its copied box:
            // it is given at least half the staff's height.
            const std::vector<ChunkReach> reaches = EmfChunkReaches(copied, (rect.bottom - rect.top) / 2);
            // Clear of the barline, with a unit for rounding the lead and the positions apart.
            const double factor = EmfChunkFitFactor(reaches, lead, targetEnd - targetContent - 2, ratio);
            if (factor < 1.0 && EmfSqueezeChunk(copied, factor)) lead = static_cast<int>(std::lround(lead * factor));
            int x = targetContent + lead;
            if (x < targetStart) x = targetStart + 1;
            x += rect.left;

            std::size_t next = 0;
            int needsRelayout = 0, clef = 0, key = 0;
            if (EmfClipReadTextStyles(&target, data, next) == clip::kKindRecords) {
                EmfClipPasteStaffRecords(target, std::span<std::uint8_t>(data).subspan(next - 1), x, true,
                                         request.voiceMask, &needsRelayout, clef, key);
            }
            if (needsRelayout) {
                // A whole-measure rest stands in the middle of the target measure.
                int voice = 0;
                while (request.voiceMask && voice < 3 && (*request.voiceMask)[static_cast<std::size_t>(voice)] == 0) ++voice;
                if (!request.voiceMask || (*request.voiceMask)[static_cast<std::size_t>(voice)] == 0) voice = 0;
                const int code = request.restLength == 1 ? kWholeRest : (request.restLength | rec::stem::kMultiMeasureRest);
                target.SelectContext();
                EmfPutNoteAtPoint(to, PackStaffPoint(rect.left + targetStart + request.measureWidth / 2, (rect.top + rect.bottom) / 2),
                                  code, 0, 0, 0, 0, voice, 0);
            }
        }
        handle.Free();
    }
    EmfMarkStaffRecords(EmfCurrentStaffBlock(to, kEditRow), false);
    const std::span<std::uint8_t> sourceBlock = EmfCurrentStaffBlock(from, kScratchRow);
    EmfMarkStaffRecords(sourceBlock, false);
    if (!sourceBlock.empty()) sourceBlock[staff::kFlags] = sourceMark;
    return result;
}

}  // namespace lyr
