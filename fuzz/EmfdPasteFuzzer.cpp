// Pastes "EMFD" clipboard data into a score of two systems of two staves,
// as the score document's Paste does with the bytes another process put on
// the clipboard: the data is checked whole, then pasted at a point of the
// first staff (kinds 1 and 3) or as a new score part (kind 5). Nothing may be
// read outside the bytes or the score's blocks, every walk of the result
// must end, and the score is freed without a leak. The input is also taken
// as clipboard bytes behind their header.

#include <array>
#include <cstdint>
#include <vector>

#include "fuzz/FuzzCheck.h"
#include "fuzz/FuzzScoreFormat.h"
#include "fuzz/FuzzScoreWalk.h"
#include "fuzz/QuietSink.h"
#include "model/clipboard/ClipFormat.h"
#include "model/clipboard/ClipPaste.h"
#include "model/clipboard/PasteState.h"
#include "model/score/EMFScore.h"
#include "platform/core/MemBlock.h"
#include "platform/core/MessageSink.h"
#include "store/blocks/BlockFields.h"
#include "store/blocks/BlockLayouts.h"
#include "store/blocks/LevelEdits.h"
#include "store/blocks/ScoreBlocks.h"
#include "store/cursor/ScoreCursor.h"
#include "store/undo/UndoRing.h"

using namespace lyr;

using lyr::fuzz::Check;
using lyr::fuzz::QuietSink;

namespace {

bool BuildScore(ScoreHeader header, ScoreData data) {
    if (!fuzz::SetFuzzPageFormat(data)) return false;
    EmfResetCursor(data, kEditRow);
    if (EmfInsertPart(header, data, kSeekNext, "P", "p") != 1 || EmfInsertPage(header, data, kSeekNext) != 1) return false;
    for (int system = 0; system < 2; ++system) {
        const auto top = static_cast<std::int16_t>(100 + 300 * system);
        if (EmfInsertSystem(header, data, kSeekNext, CShortRect{50, top, 2400, static_cast<std::int16_t>(top + 250)}) != 1) {
            return false;
        }
        auto table = EmfCurrentStaffTable(data, kEditRow);
        fld::SetU16(table, layout::stafftable::kCount, 2);
        fld::SetU8(table, layout::stafftable::Entry(1) + layout::stafftable::kPartNumber, 1);
        for (int staff = 0; staff < 2; ++staff) {
            const auto y = static_cast<std::int16_t>(top + 80 * staff);
            if (EmfInsertStaff(data, kSeekNext, CShortRect{50, y, 2400, static_cast<std::int16_t>(y + 40)}) != 1) return false;
        }
    }
    EmfResetCursor(data, kEditRow);
    return EmfSeekPart(data, kEditRow, 0) && EmfSeekPage(data, kEditRow, 0) && EmfSeekSystem(data, kEditRow, 0) && EmfSeekStaff(data, kEditRow, 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    static QuietSink sink;
    const ScopedMessageSink quiet(&sink);
    const ClipStateScope state;
    const std::size_t liveBefore = MemLiveBlockCount();
    const std::span<const std::uint8_t> input(bytes, size);
    if (const auto body = clip::ClipBodyOf(input)) Check(body->size() + clip::kHeaderSize == size);

    const ScoreHeader header = EmfAllocScoreHeader();
    const ScoreData data = EmfInitScoreHeader(header);
    SetCurrentScore(header);
    if (data && BuildScore(header, data)) {
        CEMFScore score(header, data);
        std::vector<std::uint8_t> copy(bytes, bytes + size);  // the paste changes the bytes it works on
        ClipPasteRequest request;
        request.point = PackStaffPoint(900, 120);
        const int kind = EmfPasteClipData(score, copy, request, nullptr);
        Check(kind == 0 || kind == EmfCheckClipData(input));
        if (kind != 0) fuzz::WalkEveryStaffRecord(data);
        int staves = 0, right = 0;
        EmfClipSelectionExtent(input.subspan(std::min<std::size_t>(size, 2)), staves, right);
    }
    EmfFreeScoreHeader(header);
    SetCurrentScore({});
    Check(MemLiveBlockCount() == liveBefore);
    return 0;
}
