#include "document/StaffStartRecords.h"

#include <cstring>
#include <vector>

#include "model/score/EMFScore.h"
#include "store/cursor/ScoreCursor.h"
#include "store/edits/ClefRecords.h"
#include "store/edits/StaffEditRow.h"
#include "store/hooks/ScoreApiHooks.h"
#include "store/records/RecordLayouts.h"
#include "store/records/StaffStream.h"

namespace lyr {

namespace {

bool MaskTakes(int type, int mask, const std::uint8_t* record) {
    switch (type) {
    case kTypeBarl: return (mask & startcopy::kBarline) != 0;
    case kTypeClef:
        return (mask & startcopy::kClef) != 0 && (record[rec::clef::kKind.offset] & rec::clef::kNotAtStaffStart) == 0;
    case kTypeKysg: return (mask & startcopy::kKey) != 0;
    case kTypeTmsg: return (mask & startcopy::kTime) != 0;
    default: return false;
    }
}

}  // namespace

int SeekRecord(ScoreData data, int row, int offset) {
    EmfFirstRecord(data, row);
    return EmfSeekRecordAtOffset(data, row, offset);
}

bool CopyStaffStartRecords(CEMFScore& score, int dstRow, int srcRow, int clefFlag, int mask) {
    score.SelectContext();
    const ScoreData data = score.GetData();
    const StaffStreamView target = EmfStaffStreamView(data, dstRow);
    if (!target || target.TypeAt(0) != kTypeSbeg) return false;
    int dstOffset = target.NextRecord(0);
    int srcOffset = EmfCurRecordOffset(data, srcRow);
    std::vector<std::uint8_t> record;
    while (srcOffset >= 0) {
        const StaffStreamView source = EmfStaffStreamView(data, srcRow);
        const int type = source.TypeAt(srcOffset);
        if (type < 0 || type == kTypeSend) return true;
        const int length = source.LengthAt(srcOffset);
        const auto bytes = source.Stream().subspan(static_cast<std::size_t>(srcOffset), static_cast<std::size_t>(length));
        if (MaskTakes(type, mask, bytes.data())) {
            record.assign(bytes.begin(), bytes.end());
            if (dstOffset < 0 || SeekRecord(data, dstRow, dstOffset) < 0) return false;
            std::uint8_t* room = EmfReserveRecordSpace(data, dstRow, length);
            if (room == nullptr) return false;
            std::memcpy(room, record.data(), record.size());
            if (type == kTypeClef && clefFlag == 0) room[rec::clef::kKind.offset] = rec::clef::kTreble;
            dstOffset += length;
            SeekRecord(data, dstRow, dstOffset);
        }
        srcOffset = EmfStaffStreamView(data, srcRow).NextRecord(srcOffset);
    }
    return true;
}

bool InsertStartClef(CEMFScore& score, int clefCode) {
    score.SelectContext();
    const ScoreData data = score.GetData();
    RECT staff{};
    if (score.GetStaffRect(0, &staff) == 0) return false;
    const int space = (staff.bottom - staff.top) / 4;
    const int x = staff.left + space;
    const int offset = EmfInsertClef(data, PackStaffPoint(x, staff.top), clefCode);
    if ((offset & 0x8000) != 0) return false;
    ScoreApiCalls().LayoutClef(data, offset, space, 0);
    return true;
}

void CopyStartSignaturesFromRow3(CEMFScore& score) {
    score.SelectContext();
    const ScoreData data = score.GetData();
    const int staves = EmfStaffCount(data, 0);
    for (int staff = 0; staff < staves; ++staff) {
        if (EmfSeekStaff(data, 0, staff) == 0) continue;
        if (EmfSeekStaff(data, 3, staff) == 0) {
            InsertStartClef(score, rec::clef::kTreble);
            continue;
        }
        const int leading = EmfStartSignatureLength(data, 3);
        if (leading != 0) CopyStaffStartRecords(score, 0, 3, leading, startcopy::kSignatures);
        else InsertStartClef(score, rec::clef::kTreble);
    }
}

}  // namespace lyr
