// Draws one staff whose stream is made of records with valid headers (tag
// and length of a known type, taken from the input) and arbitrary payloads:
// the staff-row renderer and every routine it dispatches to must neither
// read outside the records nor fail; the score is freed without a leak.

#include <algorithm>
#include <array>
#include <cstdint>

#include "fuzz/FuzzCheck.h"
#include "fuzz/FuzzScoreFormat.h"
#include "fuzz/QuietSink.h"
#include "model/score/EMFScore.h"
#include "notation/layout/NotationDrawOptions.h"
#include "notation/layout/StaffGeometry.h"
#include "notation/layout/StaffRowRenderer.h"
#include "platform/core/MemBlock.h"
#include "platform/core/MessageSink.h"
#include "platform/gfx/RecordingDC.h"
#include "store/blocks/BlockFields.h"
#include "store/blocks/BlockLayouts.h"
#include "store/blocks/LevelEdits.h"
#include "store/blocks/ScoreBlocks.h"
#include "store/cursor/CursorRow.h"
#include "store/cursor/ScoreCursor.h"
#include "store/records/RecordTypeTable.h"
#include "store/records/StaffStream.h"
#include "store/undo/UndoRing.h"

using namespace lyr;

using lyr::fuzz::Check;
using lyr::fuzz::QuietSink;

namespace {

// One part, one page, one system of one five-line staff; row 0 on it.
bool BuildStaff(ScoreHeader header, ScoreData data) {
    if (!fuzz::SetFuzzPageFormat(data)) return false;
    EmfResetCursor(data, kEditRow);
    if (EmfInsertPart(header, data, kSeekNext, "P", "p") != 1) return false;
    if (EmfInsertPage(header, data, kSeekNext) != 1) return false;
    if (EmfInsertSystem(header, data, kSeekNext, CShortRect{50, 100, 2400, 350}) != 1) return false;
    if (EmfInsertStaff(data, kSeekNext, CShortRect{50, 100, 2400, 140}) != 1) return false;
    EmfResetCursor(data, kEditRow);
    return EmfSeekPart(data, kEditRow, 0) && EmfSeekPage(data, kEditRow, 0) && EmfSeekSystem(data, kEditRow, 0) && EmfSeekStaff(data, kEditRow, 0);
}

// Input: records, each a type byte then the payload after the 5-byte header.
void FillStaff(ScoreData data, const std::uint8_t* bytes, std::size_t size) {
    std::size_t at = 0;
    for (int records = 0; at < size && records < 64; ++records) {
        const int type = bytes[at++] % kRecordTypeCount;
        if (type == kTypeSend || type == kTypeSbeg) continue;
        const int length = TypeSize(type);
        const auto block = EmfCurrentStaffBlock(data, kEditRow);
        if (block.empty()) return;
        const int send = fld::U16(block, layout::staff::kSendOffset);
        CursorRow(data, kEditRow).SetCurrentRecord(send);
        std::uint8_t* record = EmfInsertRecord(data, kEditRow, length, type);
        if (!record) return;
        const std::size_t take = std::min<std::size_t>(static_cast<std::size_t>(length) - 5, size - at);
        std::copy_n(bytes + at, take, record + 5);
        at += take;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    static QuietSink sink;
    const ScopedMessageSink quiet(&sink);
    const std::size_t liveBefore = MemLiveBlockCount();
    const ScoreHeader header = EmfAllocScoreHeader();
    const ScoreData data = EmfInitScoreHeader(header);
    SetCurrentScore(header);
    if (data && BuildStaff(header, data)) {
        FillStaff(data, bytes, size);
        CEMFScore score(header, data);
        CStaffGeometry geometry;
        if (geometry.Init(&score, 0, nullptr)) {
            RecordingDC dc(RECT{0, 0, 2600, 600});
            NotationDrawOptions options;
            options.measureNumberMode = 2;
            options.tupletStyle = size > 0 ? bytes[0] % 5 : 0;
            Check(DrawStaffRow(&score, 0, &dc, geometry, options) == 1);
            dc.SetPrinting(true);
            Check(DrawStaffRow(&score, 0, &dc, geometry, options) == 1);
        }
    }
    EmfFreeScoreHeader(header);
    SetCurrentScore({});
    Check(MemLiveBlockCount() == liveBefore);
    return 0;
}
